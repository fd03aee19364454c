#include "matchtracker.h"

#include "logging.h"
#include "match.h"

MatchTracker::MatchTracker(Hooks hooks)
    : hooks(std::move(hooks))
{
}

MatchTracker::~MatchTracker() = default;

void MatchTracker::setState(ScanStatus state)
{
    current = state;
    if (state == ScanStatus::Initializing) {
        // A log of its own: nothing of the last one carries over.
        otherModName.clear();
        carried.clear();
        match.reset();
    }
}

void MatchTracker::beginMatch()
{
    match = std::make_unique<Match>();
    ++begun;
    current = ScanStatus::AwaitingMatchStart;
    qCDebug(lcScanner) << " --------- New Match ----------- ";
    if (!carried.isEmpty()) {
        current = LogLine::apply(current, carried, *match, reporter, hooks.actions);
        carried.clear();
    }
}

bool MatchTracker::feed(const char *data, int size)
{
    if (!LogLine::mayMatter(current, data, size))
        return false;

    if (current == ScanStatus::Initializing) {
        const QString line = QString::fromLocal8Bit(data, size);
        QString mod;
        if (LogLine::matchModLine(line, &mod) && mod.toLower() != QLatin1String("vantor")) {
            otherModName = mod;
            current = ScanStatus::Stopped;
        } else if (LogLine::matchProfileLine(line, &reporter)) {
            current = ScanStatus::AwaitingMatchStart;
        }
        return false;
    }

    const LogLine::Text line(data, size);
    if (!match)
        beginMatch();
    if (LogLine::isQuitLine(line)) {
        qCDebug(lcScanner).noquote() << line.toString();
        // A match whose result was logged was decided before the game quit.
        if (!resultRead())
            match->aborted = true;
        match->finished = true;
        current = ScanStatus::Stopped;
        end(true);
        return true;
    }
    if (LogLine::beginsNextMatch(current, line)) {
        // The game set up the next match without ending this one, which was
        // past its start: it ends here, and the line begins the next. One
        // without its result line was not played to its end.
        qCDebug(lcScanner) << "match left without its end";
        match->finished = true;
        if (!resultRead())
            match->aborted = true;
        carried = line.toString();
        current = ScanStatus::AwaitingMatchStart;
        end(true);
        return true;
    }
    current = LogLine::apply(current, line, *match, reporter, hooks.actions);
    if (match->finished) {
        end(true);
        return true;
    }
    return false;
}

void MatchTracker::cutOff(bool gameSeen)
{
    if (!match)
        return;
    // A wait for a match that saw nothing of one is no match.
    const bool empty = match->id == -1 && match->map.isEmpty() && match->players.isEmpty();
    const bool decided = resultRead();
    if (!decided)
        match->aborted = true;
    end(!empty && (decided || gameSeen));
}

bool MatchTracker::resultRead() const
{
    // The result line stamps the match's end; nothing else does.
    return match && !match->endedAt.isEmpty();
}

void MatchTracker::drop()
{
    if (match && match->isPvp())
        qCDebug(lcScanner) << "match dropped at stop, players: " << match->players.size();
    match.reset();
}

void MatchTracker::end(bool handOn)
{
    std::unique_ptr<Match> ended = std::move(match);
    if (!handOn || !ended->isPvp())
        return;
    qCDebug(lcScanner) << "requestNewEntry, players: " << ended->players.size();
    if (hooks.handOn)
        hooks.handOn(std::move(ended));
}
