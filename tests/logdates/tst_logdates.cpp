// The full date of each line of a log: real log files, their last write set
// as the game would have left it.

#include "scanner/logdates.h"

#include <QtTest>

#include <algorithm>

namespace {

// One line of a made-up log, with the moment that LogDates has to give back for it.
struct Line
{
    QByteArray text;
    QDateTime written; // invalid: a line without a time stamp
};

// Writes the lines as the game does ("HH:MM:SS.cc" and the text, CRLF) and
// sets the file's last write to `lastWrite`; gives each line's offset.
QList<qint64> writeLog(const QString &path, const QList<Line> &lines, const QDateTime &lastWrite)
{
    QList<qint64> offsets;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return offsets;
    for (const Line &line : lines) {
        // Taken before the stamp is written, so an offset points to the first byte of the line and
        // not to its text.
        offsets << file.pos();
        // Cutting 21:00:05.010 to 11 characters gives 21:00:05.01, without a date. Moments in the
        // rows must be whole hundredths of a second, or the date read back would differ from the
        // one expected.
        if (line.written.isValid())
            file.write(line.written.toString(QStringLiteral("HH:mm:ss.zzz")).left(11).toLatin1()
                       + "    ");
        file.write(line.text + "\r\n");
    }
    // Closing writes out what is buffered, since a later write would move the file time again. The
    // second open uses ReadWrite because WriteOnly alone would empty the file. On failure the list
    // comes back empty, which a caller can tell by its size.
    file.close();
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(lastWrite, QFileDevice::FileModificationTime))
        offsets.clear();
    return offsets;
}

// A moment in local time, as QFileInfo::lastModified() gives it, so that expected dates and file
// times can be compared directly.
QDateTime at(const QDate &date, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(date, QTime(h, m, s, ms), Qt::LocalTime);
}

// The stamp just as writeLog() puts it into the file; the tests hand it to dateTime() along with
// the line's offset.
QString stampOf(const QDateTime &written)
{
    return written.toString(QStringLiteral("HH:mm:ss.zzz")).left(11);
}

} // namespace

// addColumn() and QFETCH keep their values by meta type, so the list has to be known as one.
Q_DECLARE_METATYPE(QList<Line>)

class TestLogDates : public QObject
{
    Q_OBJECT

private slots:
    void datesEachLine_data();
    void datesEachLine();
    void sameDatesInAnyPieces();
    void linesWrittenAfterOpening();
    void linesWithAText();
    void unreadableLog();
    void fromRegistration_data();
    void fromRegistration();

private:
    // Shared by all tests of the class. Each test that writes uses a file name of its own, and
    // datesEachLine() empties its file again for each row.
    QTemporaryDir dir;
};

void TestLogDates::datesEachLine_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QDateTime>("lastWrite");

    const QDate today = QDate::currentDate();
    // A fixed day keeps these rows the same whenever they are run.
    const QDate d(2026, 12, 10);
    QTest::newRow("one evening") << QList<Line>{{"a", at(d, 20, 0)}, {"b", at(d, 21, 0, 5, 10)}}
                                 << at(d, 21, 0, 6);
    // The clock runs back twice, from 23:59:59.99 to 00:00:00.01 and from 23:30 to 00:10. With the
    // last write on the 12th, the first two lines belong to the 10th.
    QTest::newRow("two midnights")
        << QList<Line>{{"evening", at(d, 22, 0)},
                       {"before midnight", at(d, 23, 59, 59, 990)},
                       {"after midnight", at(d.addDays(1), 0, 0, 0, 10)},
                       {"noon", at(d.addDays(1), 12, 0)},
                       {"late", at(d.addDays(1), 23, 30)},
                       {"second night", at(d.addDays(2), 0, 10)},
                       {"last", at(d.addDays(2), 1, 0)}}
        << at(d.addDays(2), 1, 0, 2);
    // The last write is on the 11th at 00:00:01, but 23:59:59.90 is later on the clock than that,
    // so the last line belongs to the day before.
    QTest::newRow("last line before midnight, last write just after")
        << QList<Line>{{"a", at(d, 23, 50)}, {"b", at(d, 23, 59, 59, 900)}}
        << at(d.addDays(1), 0, 0, 1);
    QTest::newRow("a log of days ago")
        << QList<Line>{{"a", at(today.addDays(-4), 23, 0)}, {"b", at(today.addDays(-3), 21, 0)}}
        << at(today.addDays(-3), 21, 0, 10);
    // The lambda makes 14 lines, 19:30 and 20:00 on seven days. Each stamp occurs seven times, so
    // only the offset tells its days apart; the six steps from 20:00 back to 19:30 are the
    // midnights.
    QTest::newRow("the same hour on every day of a week")
        << [&] {
               QList<Line> week;
               for (int day = 0; day < 7; ++day) {
                   week << Line{"start", at(d.addDays(day), 19, 30)};
                   week << Line{"end", at(d.addDays(day), 20, 0)};
               }
               return week;
           }()
        << at(d.addDays(6), 20, 0, 30);
    // The step from 23:00 to 00:30 has to be noticed across three lines without a stamp, one of
    // them empty and one that merely starts like a stamp.
    QTest::newRow("lines without a time stamp between")
        << QList<Line>{{"a", at(d, 23, 0)}, {"  continued", QDateTime()}, {"", QDateTime()},
                       {"12:xx:00.00 damaged", QDateTime()}, {"b", at(d.addDays(1), 0, 30)}}
        << at(d.addDays(1), 0, 31);
    // The clock steps back by 0.01 and then by 1.99 seconds here, and neither step may count as a
    // midnight.
    QTest::newRow("lines a moment out of order: the same day")
        << QList<Line>{{"a", at(d, 23, 59, 50)}, {"b", at(d, 23, 59, 49, 990)},
                       {"c", at(d, 23, 59, 48)}, {"d", at(d, 23, 59, 51)}}
        << at(d, 23, 59, 52);
    // From 20:00 to 19:58 the clock steps back by only two minutes, yet this is a new day. What
    // passes for lines out of order must therefore end somewhere between 1.99 seconds and two
    // minutes.
    QTest::newRow("a day without a line at all between two evenings")
        << QList<Line>{{"a", at(d, 20, 0)}, {"b", at(d.addDays(1), 19, 58)}}
        << at(d.addDays(1), 19, 58, 1);
}

void TestLogDates::datesEachLine()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QDateTime, lastWrite);
    const QString path = dir.filePath(QStringLiteral("warnings.txt"));
    const QList<qint64> offsets = writeLog(path, lines, lastWrite);
    QCOMPARE(offsets.size(), lines.size());

    LogDates dates;
    QVERIFY(dates.open(path, QFileInfo(path).lastModified()));
    // Asked for in the order the scanner asks, and then backwards: the
    // answer depends on the line alone.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < lines.size(); ++j) {
            const int i = pass == 0 ? j : int(lines.size()) - 1 - j;
            if (!lines.at(i).written.isValid())
                continue;
            QCOMPARE(dates.dateTime(offsets.at(i), stampOf(lines.at(i).written)),
                     lines.at(i).written);
        }
    }
    // The last line has a valid stamp in every row, so it is the text handed in that makes the
    // answer invalid.
    QVERIFY(!dates.dateTime(offsets.last(), QStringLiteral("no time")).isValid());
}

// The log taken in pieces of any size (a line cut anywhere, its stamp too)
// is dated as when it is taken whole.
void TestLogDates::sameDatesInAnyPieces()
{
    const QDate d(2026, 12, 10);
    QList<Line> lines;
    QDateTime t = at(d, 21, 0);
    for (int i = 0; i < 400; ++i) {
        lines << Line{QByteArray("line ") + QByteArray::number(i), t};
        t = t.addSecs(173);
    }
    const QString path = dir.filePath(QStringLiteral("pieces.txt"));
    const QList<qint64> offsets = writeLog(path, lines, t);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // A stamp is 11 characters long, so the small sizes cut inside it, just at its end and shortly
    // after it, while 4096 takes many lines at once.
    for (int piece : {1, 2, 5, 11, 12, 13, 64, 4096}) {
        LogDates dates;
        // `at` is a byte offset in this loop and hides the helper of that name. The last piece may
        // be shorter than the others.
        for (qint64 at = 0; at < bytes.size(); at += piece)
            dates.take(bytes.constData() + at, qMin<qint64>(piece, bytes.size() - at));
        QCOMPARE(dates.taken(), qint64(bytes.size()));
        // The bytes hold clock times but no day. anchor() supplies the last write from which the
        // days follow, once the whole log has been taken.
        dates.anchor(lines.last().written.addSecs(1));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(dates.dateTime(offsets.at(i), stampOf(lines.at(i).written)), lines.at(i).written);
    }
}

// Lines the game writes after the log was opened, past midnight: dated from
// the log's new last write.
void TestLogDates::linesWrittenAfterOpening()
{
    // Two days back, so that the line added on the following day still lies in the past.
    const QDate d = QDate::currentDate().addDays(-2);
    const QString path = dir.filePath(QStringLiteral("growing.txt"));
    const QList<Line> first{{"a", at(d, 23, 58)}, {"b", at(d, 23, 59)}};
    writeLog(path, first, at(d, 23, 59, 1));
    LogDates dates;
    QVERIFY(dates.open(path, QFileInfo(path).lastModified()));
    QCOMPARE(dates.dateTime(0, stampOf(first.at(0).written)), first.at(0).written);

    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // Append starts at the end of the file, so this is where the new line will begin.
    const qint64 offset = file.pos();
    const QDateTime later = at(d.addDays(1), 0, 2, 3, 40);
    file.write(stampOf(later).toLatin1() + "    later\r\n");
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set after the write, which itself moves the file time to the present.
    QVERIFY(file.setFileTime(later.addSecs(1), QFileDevice::FileModificationTime));
    file.close();
    // There is no second open(): being asked for an offset past the old end must be enough for the
    // new line and the new last write to count.
    QCOMPARE(dates.dateTime(offset, stampOf(later)), later);
    // The last write is now a day later, but there is also one more midnight to count back, so the
    // first line keeps its date.
    QCOMPARE(dates.dateTime(0, stampOf(first.at(0).written)), first.at(0).written);
}

void TestLogDates::linesWithAText()
{
    const QDate d(2026, 12, 10);
    const QList<Line> lines{{"GAME -- PerformanceRecorder::EndRecording", at(d, 23, 0)},
                            {"noise", at(d, 23, 10)},
                            {"GAME -- PerformanceRecorder::EndRecording", at(d, 23, 30)},
                            {"GAME -- PerformanceRecorder::EndRecording", at(d.addDays(1), 0, 5)},
                            {"noise", at(d.addDays(1), 0, 6)}};
    const QString path = dir.filePath(QStringLiteral("marked.txt"));
    const QList<qint64> offsets = writeLog(path, lines, at(d.addDays(1), 0, 7));
    LogDates dates;
    QVERIFY(dates.open(path, QFileInfo(path).lastModified()));
    const QByteArray marker("PerformanceRecorder::EndRecording");
    QCOMPARE(dates.linesWith(marker, offsets.at(0)),
             (QList<QDateTime>{lines.at(2).written, lines.at(3).written}));
    QCOMPARE(dates.linesWith(marker, offsets.at(2)), QList<QDateTime>{lines.at(3).written});
    QVERIFY(dates.linesWith(marker, offsets.at(3)).isEmpty());
}

// After a failed open() the object can still be asked, and it answers with an invalid date or an
// empty list.
void TestLogDates::unreadableLog()
{
    LogDates dates;
    QVERIFY(!dates.open(dir.filePath(QStringLiteral("none.txt")), QDateTime::currentDateTime()));
    QVERIFY(!dates.dateTime(0, QStringLiteral("21:00:00.00")).isValid());
    QVERIFY(dates.linesWith("x", 0).isEmpty());
}

void TestLogDates::fromRegistration_data()
{
    QTest::addColumn<QString>("endedAt");
    QTest::addColumn<QDateTime>("registeredAt");
    QTest::addColumn<QDateTime>("expected");

    const QDate d(2026, 3, 14);
    // The digits after the point are hundredths, so .07 is 70 milliseconds.
    QTest::newRow("moments before") << "21:09:08.07" << at(d, 21, 9, 30) << at(d, 21, 9, 8, 70);
    // 23:59:50 is later on the clock than 00:00:20, so the match ended on the 13th, the day before
    // the registration.
    QTest::newRow("before midnight, registered after")
        << "23:59:50.00" << at(d, 0, 0, 20) << at(d.addDays(-1), 23, 59, 50);
    // Without a readable end time the moment of registration itself is the answer, as in the next
    // row.
    QTest::newRow("no end time") << "" << at(d, 21, 9, 30) << at(d, 21, 9, 30);
    QTest::newRow("damaged end time") << "2x:09" << at(d, 21, 9, 30) << at(d, 21, 9, 30);
    // A registration read back from the store keeps the offset it was written with.
    const int east = 3600;
    QTest::newRow("registered east of UTC")
        << "21:09:08.07" << QDateTime(d, QTime(21, 9, 30), Qt::OffsetFromUTC, east)
        << QDateTime(d, QTime(21, 9, 8, 70), Qt::OffsetFromUTC, east);
    // The step to the day before is taken in the registration's own offset, not in the zone of the
    // machine.
    QTest::newRow("registered west of UTC after midnight")
        << "23:59:50.00" << QDateTime(d, QTime(0, 0, 20), Qt::OffsetFromUTC, -5 * 3600)
        << QDateTime(d.addDays(-1), QTime(23, 59, 50), Qt::OffsetFromUTC, -5 * 3600);
}

void TestLogDates::fromRegistration()
{
    QFETCH(QString, endedAt);
    QFETCH(QDateTime, registeredAt);
    QTEST(LogDates::fromRegistration(endedAt, registeredAt), "expected");
}

QTEST_GUILESS_MAIN(TestLogDates)
#include "tst_logdates.moc"
