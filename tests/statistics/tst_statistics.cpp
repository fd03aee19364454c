#include "analysis/statistics.h"
#include "scanner/match.h"

#include <QtTest>

#include <vector>

namespace {

// "2w18000 4l24000": humans, what the user did, frames, one match a word. The
// user won (w) or lost (l), won an aborted match (a), only watched (o), or
// was not there (x).
std::vector<Match> matchesFrom(const QString &description)
{
    std::vector<Match> matches;
    const QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QChar what = word.at(1);
        Match match;
        match.humans = word.left(1).toInt();
        // The user sits on team 0; the other team wins a lost match.
        match.winner = what == QLatin1Char('l') ? 1 : 0;
        match.aborted = what == QLatin1Char('a');
        match.frames = word.mid(2).toInt();
        Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                    QStringLiteral("0"), QStringLiteral("0"));
        user.isReporter = what != QLatin1Char('x');
        user.isObserver = what == QLatin1Char('o');
        user.team = user.isObserver ? -1 : 0;
        match.addPlayer(user);
        Player other(QStringLiteral("0000cafe"), QStringLiteral("76561198000000002"),
                     QStringLiteral("1"), QStringLiteral("0"));
        other.team = 1;
        other.isObserver = false;
        match.addPlayer(other);
        matches.push_back(match);
    }
    return matches;
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void details();
    void wonAndLost_data();
    void wonAndLost();
};

void TestStatistics::text_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *matches, const char *ratios,
                        const char *total) {
        QTest::newRow(name) << QString::fromLatin1(matches)
                            << QStringLiteral("%1   total time: %2")
                                   .arg(QString::fromUtf8(ratios), QLatin1String(total));
    };
    row("no match", "", "1v1 - · 2v2 - · 3v3 -", "00:00");
    row("first match: a won 1v1", "2w18000", "1v1 1.00 · 2v2 - · 3v3 -", "30:00");
    row("then a lost 2v2", "2w18000 4l24000", "1v1 1.00 · 2v2 0.00 · 3v3 -", "01:10:00");
    row("three of five 3v3 won", "6w100 6l100 6w100 6l100 6w100", "1v1 - · 2v2 - · 3v3 0.60", "00:50");
    row("one of three 1v1 won", "2l10 2w10 2l10", "1v1 0.33 · 2v2 - · 3v3 -", "00:03");
    row("two of three 2v2 won", "4w0 4w0 4l0", "1v1 - · 2v2 0.67 · 3v3 -", "00:00");
    // Only two, four and six humans make a mode with a ratio; the time counts.
    row("three humans in no ratio", "3w600", "1v1 - · 2v2 - · 3v3 -", "01:00");
    row("five and seven humans in no ratio", "5w0 7l600", "1v1 - · 2v2 - · 3v3 -", "01:00");
    row("eight and nine humans in no ratio", "8w0 9l0 2w600", "1v1 1.00 · 2v2 - · 3v3 -", "01:00");
    row("no humans: only the time", "0w9000", "1v1 - · 2v2 - · 3v3 -", "15:00");
    row("one human: only the time", "1w9000 2l9000", "1v1 0.00 · 2v2 - · 3v3 -", "30:00");
    row("just below an hour", "2w35999", "1v1 1.00 · 2v2 - · 3v3 -", "59:59");
    row("an hour", "2w20000 2w16000", "1v1 1.00 · 2v2 - · 3v3 -", "01:00:00");
    row("a day", "2w864000", "1v1 1.00 · 2v2 - · 3v3 -", "24:00:00");
    row("a day and an hour", "2w864000 4w36000", "1v1 1.00 · 2v2 1.00 · 3v3 -", "25:00:00");
    row("a hundred hours", "2w3600000", "1v1 1.00 · 2v2 - · 3v3 -", "100:00:00");
    // One won, one watched and one aborted 1v1: only the won one is a game;
    // the aborted one was played, so its time counts.
    row("watched and aborted count in no ratio", "2w600 2o600 2a600", "1v1 1.00 · 2v2 - · 3v3 -", "02:00");
    row("a match without the user", "2x600 4w600", "1v1 - · 2v2 1.00 · 3v3 -", "01:00");
    row("only watched", "2o18000 6o100", "1v1 - · 2v2 - · 3v3 -", "00:00");
    row("an aborted match is no game", "4a3000", "1v1 - · 2v2 - · 3v3 -", "05:00");
}

void TestStatistics::text()
{
    QFETCH(QString, matches);
    QFETCH(QString, expected);

    const std::vector<Match> records = matchesFrom(matches);
    QList<const Match *> list;
    for (const Match &match : records)
        list.append(&match);
    QCOMPARE(statisticsText(list), expected);
}

void TestStatistics::details()
{
    Statistics statistics;
    for (const Match &match : matchesFrom(QStringLiteral("2w0 2l0 2o0 6w0 6a0")))
        statistics.add(match);
    QCOMPARE(statistics.details().split(QLatin1Char('\n')).mid(0, 3),
             (QStringList{QStringLiteral("1v1: 1 won of 2 played"),
                          QStringLiteral("2v2: 0 won of 0 played"),
                          QStringLiteral("3v3: 1 won of 1 played")}));
}

void TestStatistics::wonAndLost_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");

    QTest::newRow("no match") << QString() << 0 << 0;
    QTest::newRow("a won 1v1 and a lost 2v2") << QStringLiteral("2w0 4l0") << 1 << 1;
    // In no ratio, yet won or lost all the same, as the list says.
    QTest::newRow("eight humans won, nine lost") << QStringLiteral("8w0 9l0") << 1 << 1;
    QTest::newRow("three and five humans among modes")
        << QStringLiteral("3w0 2w0 5l0 6w0 4l0") << 3 << 2;
    QTest::newRow("aborted, watched and not there are neither")
        << QStringLiteral("2a0 8a0 2o0 8o0 2x0") << 0 << 0;
}

// The totals count every match won or lost, whatever its mode.
void TestStatistics::wonAndLost()
{
    QFETCH(QString, matches);
    QFETCH(int, won);
    QFETCH(int, lost);

    Statistics statistics;
    for (const Match &match : matchesFrom(matches))
        statistics.add(match);
    QCOMPARE(statistics.won(), won);
    QCOMPARE(statistics.lost(), lost);
    QVERIFY2(statistics.details().split(QLatin1Char('\n'))
                 .contains(QStringLiteral("In all: %1 won, %2 lost").arg(won).arg(lost)),
             qPrintable(statistics.details()));
}

QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
