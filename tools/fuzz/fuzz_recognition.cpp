// The recognition driven as a state machine over a sequence of lines: the
// input is a log, from its head on, read as the scanner reads it. Whatever the
// lines, every match handed on is whole and the states stay the designed ones.

#include "scanner/linereader.h"
#include "scanner/match.h"
#include "scanner/matchtracker.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool knownState(ScanStatus state)
{
    switch (state) {
    case ScanStatus::Initializing:
    case ScanStatus::AwaitingMatchStart:
    case ScanStatus::GameLoading:
    case ScanStatus::GameInProgress:
    case ScanStatus::ReportingResult:
    case ScanStatus::Stopped:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("ostrel.*.debug=false"));
        return true;
    }();
    (void)quiet;

    MatchTracker::Hooks hooks;
    hooks.actions.requestSteamLookup = [](const QString &steamId) {
        for (QChar c : steamId) {
            if (!c.isDigit())
                std::abort(); // a lookup is only ever asked for digits
        }
    };
    hooks.actions.archiveReplay = [](const QString &name, const QDateTime &) {
        if (name.isEmpty())
            std::abort();
    };
    // Only a match cut off by the game's end is handed on unfinished: aborted,
    // unless its result line was read (a decided match keeps its winner).
    bool cuttingOff = false;
    hooks.handOn = [&cuttingOff](std::unique_ptr<Match> match) {
        const bool cutOffRightly = cuttingOff && (match->aborted || !match->endedAt.isEmpty());
        if (!match || !match->isPvp() || (!match->finished && !cutOffRightly)
            || match->id < -1 || match->id > 0xffffffffLL) {
            std::fprintf(stderr, "bad match: pvp %d finished %d id %lld\n", int(match->isPvp()),
                         int(match->finished), static_cast<long long>(match->id));
            std::abort();
        }
        for (const Player &player : match->players) {
            if (player.relicId < 0 || player.relicId > 0xffffffffLL)
                std::abort();
        }
        match->matchKey();
        match->modeText();
        match->durationText();
    };

    MatchTracker tracker(hooks);
    tracker.setState(ScanStatus::Initializing);
    LineReader reader;
    reader.append(reinterpret_cast<const char *>(data), qint64(size));
    reader.append("\n", 1);
    LineReader::Line line;
    const auto find = [&tracker](const char *bytes, qint64 length) {
        return tracker.findCandidate(bytes, length);
    };
    while (reader.nextFound(find, &line)) {
        tracker.feed(line.data, line.size);
        if (!knownState(tracker.state()))
            std::abort();
        if (tracker.state() == ScanStatus::Stopped)
            tracker.setState(ScanStatus::Initializing); // as when the game writes a new log
    }
    cuttingOff = true;
    tracker.cutOff();
    return 0;
}
