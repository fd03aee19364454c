#include "reporting/statistics.h"
#include "scanner/match.h"

#include <QtTest>

#include <vector>

namespace {

// "2w18000 4l24000": humans, won or lost, frames, one match a word.
std::vector<Match> matchesFrom(const QString &description)
{
    std::vector<Match> matches;
    const QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        Match match;
        match.humans = word.left(1).toInt();
        match.reporterWon = word.at(1) == QLatin1Char('w');
        match.frames = word.mid(2).toInt();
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
};

void TestStatistics::text_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *matches, const char *ratios,
                        const char *total) {
        QTest::newRow(name) << QString::fromLatin1(matches)
                            << QStringLiteral("win ratio: %1   total time: %2")
                                   .arg(QLatin1String(ratios), QLatin1String(total));
    };
    row("no match", "", "-/-/-", "00:00");
    row("first match: a won 1v1", "2w18000", "1.00/-/-", "30:00");
    row("then a lost 2v2", "2w18000 4l24000", "1.00/0.00/-", "01:10:00");
    row("three of five 3v3 won", "6w100 6l100 6w100 6l100 6w100", "-/-/0.60", "00:50");
    row("one of three 1v1 won", "2l10 2w10 2l10", "0.33/-/-", "00:03");
    row("two of three 2v2 won", "4w0 4w0 4l0", "-/0.67/-", "00:00");
    row("last stand with three humans", "3w600", "1.00/-/-", "01:00");
    row("five humans count as 2v2", "5w0", "-/1.00/-", "00:00");
    row("seven humans count as 3v3", "7l0", "-/-/0.00", "00:00");
    row("eight and nine humans in the first ratio", "8w0 9l0", "0.50/-/-", "00:00");
    row("no humans: only the time", "0w9000", "-/-/-", "15:00");
    row("one human: only the time", "1w9000 2l9000", "0.00/-/-", "30:00");
    row("just below an hour", "2w35999", "1.00/-/-", "59:59");
    row("an hour", "2w20000 2w16000", "1.00/-/-", "01:00:00");
    row("a day", "2w864000", "1.00/-/-", "24:00:00");
    row("a day and an hour", "2w864000 4w36000", "1.00/1.00/-", "25:00:00");
    row("a hundred hours", "2w3600000", "1.00/-/-", "100:00:00");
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

QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
