// A line read from its bytes and the same line read by the full patterns:
// whatever the line, in whatever state, both readings leave the match, the
// state and the asked-for actions the same. The input is one or more lines.

#include "scanner/logline.h"
#include "scanner/match.h"
#include "scanner/scanstatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Holds all that one reading of a line leaves behind, so that two readings can be compared as
// values. The fuzz entry splits its input into lines and, for each plain one, calls read() twice
// per scan state: once with the text made from bytes and once with the text held to the patterns.
// read() starts from the same small match each time, records what the line asks for and flattens
// the match with describe(). Any difference is printed and aborts the process.
struct Outcome
{
    int state = 0;
    QString match;
    QStringList asked;
    bool quits = false;
    bool beginsNext = false;

    // A field added to the struct has to be added here too, or a difference in it goes unnoticed.
    bool operator==(const Outcome &other) const
    {
        return state == other.state && match == other.match && asked == other.asked
               && quits == other.quits && beginsNext == other.beginsNext;
    }
};

// The text stands in for the match in the comparison, so only fields written here are checked.
// Players are written in list order, which makes a different order count as a difference.
QString describe(const Match &m)
{
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(m.id)
                       .arg(m.map)
                       .arg(m.humans)
                       .arg(m.computers)
                       .arg(m.frames)
                       .arg(m.winner)
                       .arg(int(m.finished))
                       .arg(int(m.aborted))
                       .arg(m.endedAt);
    for (const Player &p : m.players) {
        text += QStringLiteral(" [%1 %2 %3 %4 %5 %6 %7 %8 %9 %10]")
                    .arg(QString::fromLatin1(p.steamId))
                    .arg(p.relicId)
                    .arg(p.slot)
                    .arg(p.ranking)
                    .arg(p.simId)
                    .arg(p.race)
                    .arg(p.team)
                    .arg(int(p.isReporter))
                    .arg(int(p.isAi))
                    .arg(int(p.isObserver));
    }
    return text;
}

// The match is built anew on each call, so nothing one reading changes can reach the other.
Outcome read(ScanStatus state, const LogLine::Text &line)
{
    Match match;
    match.id = 42;
    match.map = QStringLiteral("2p_mirage");
    // This player's second argument is the "7" that apply() is given below; the other player has
    // "9", so a line can concern either one.
    match.addPlayer(Player(QStringLiteral("0000000a"), QStringLiteral("7"), QStringLiteral("0"),
                           QStringLiteral("0")));
    match.addPlayer(Player(QStringLiteral("0000000b"), QStringLiteral("9"), QStringLiteral("1"),
                           QStringLiteral("0")));
    Outcome outcome;
    LogLine::Actions actions;
    // The actions do no real work, they only note their argument. All share one list, so the order
    // of the calls is compared as well.
    actions.requestSteamLookup = [&outcome](const QString &id) { outcome.asked << id; };
    actions.archiveReplay = [&outcome](const QString &name, const QDateTime &) {
        outcome.asked << name;
    };
    // Always answers with a null date, which keeps the clock and the time zone out of the outcome.
    actions.dateOfLine = [&outcome](const QString &stamp) {
        outcome.asked << stamp;
        return QDateTime();
    };
    outcome.quits = LogLine::isQuitLine(line);
    outcome.beginsNext = LogLine::beginsNextMatch(state, line);
    // describe() must follow this call, since it is to show the match as the line left it.
    outcome.state = int(LogLine::apply(state, line, match, "7", actions));
    outcome.match = describe(match);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The initialiser of a static runs once per process, so the filter is set on the first input
    // only.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("ostrel.*.debug=false"));
        return true;
    }();
    (void)quiet;

    // The raw data is not copied here, which is fine because the input outlives this call. An
    // empty input still gives one empty line.
    const QList<QByteArray> lines =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)).split('\n');
    for (const QByteArray &bytes : lines) {
        // Lines that are not plain ASCII are read by the patterns either way.
        const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
        const LogLine::Text fromBytes(bytes.constData(), bytes.size());
        if (!fromBytes.isPlain())
            continue;
        const LogLine::Text byPatterns = LogLine::Text::patternsOnly(text);
        // Each line is tried in each listed state with a fresh match, so no state carries over
        // from the line before.
        for (ScanStatus state : {ScanStatus::AwaitingMatchStart, ScanStatus::GameLoading,
                                 ScanStatus::GameInProgress, ScanStatus::ReportingResult}) {
            const Outcome a = read(state, fromBytes);
            const Outcome b = read(state, byPatterns);
            if (!(a == b)) {
                std::fprintf(stderr, "readings differ in state %d:\n%s\nbytes:    %d %s | %s\npatterns: %d %s | %s\n",
                             int(state), bytes.constData(), a.state, qPrintable(a.match),
                             qPrintable(a.asked.join(QLatin1Char(','))), b.state,
                             qPrintable(b.match), qPrintable(b.asked.join(QLatin1Char(','))));
                // Aborting is how the fuzzer learns of a failure and keeps the input; the message
                // goes to stderr first so that it is not lost.
                std::abort();
            }
        }
    }
    return 0;
}
