#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <vector>

// Dates the lines of one log. The game stamps each line with its local time
// of day only ("HH:MM:SS.cc"); the date follows from the log's last write and
// the day changes counted back through the log, a stamp below the one before
// it beginning a new day. The log is read through a handle of its own:
// once when it is opened, to count the day changes of what it holds, and then
// as far as each later line asked about.
class LogDates
{
public:
    // A stamp more than this below the one before it begins a new day; a
    // smaller step back (lines written a moment out of order) does not.
    static constexpr int newDayDropMs = 60 * 1000;

    // Reads the whole log at `path` as it is now, whose last write was at
    // `lastWrite` (local time); false when it cannot be read, and then every
    // date is invalid.
    bool open(const QString &path, const QDateTime &lastWrite);
    void close();

    // Takes bytes of the log that follow those taken so far (the log itself,
    // or a test). Only whole lines count; a last line without its end is held
    // back until the rest comes.
    void take(const char *data, qint64 size);
    qint64 taken() const { return done; }
    // The lines taken so far end at the log's last write.
    void anchor(const QDateTime &lastWrite);

    // The full local date and time of the line at `offset` (its first byte in
    // the log) that carries `stamp`; invalid when the stamp is no time of day
    // or nothing dates the log. Reads on in the log when the line lies beyond
    // what was read.
    QDateTime dateTime(qint64 offset, const QString &stamp);

    // The dates of the lines after the one at `offset` that contain `text`,
    // in the log as far as it was read.
    QList<QDateTime> linesWith(const QByteArray &text, qint64 offset);

    // Milliseconds since midnight of a stamp "HH:MM:SS" or "HH:MM:SS.cc"
    // (the first 8 or 11 characters of a line), or -1.
    static int msecsOf(const QString &stamp);
    static int msecsOf(const char *data, int size);

    // The way older versions dated a match: the time of day of `endedAt` on
    // the day it was registered, or the day before when that lies more than
    // a few minutes after the registration. The registration itself when
    // `endedAt` is no time of day.
    static QDateTime fromRegistration(const QString &endedAt, const QDateTime &registeredAt);

private:
    void stampAt(qint64 offset, const char *data, int size);
    int dayOf(qint64 offset) const;
    void readOn(qint64 offset);

    QFile file;
    qint64 done = 0;           // bytes taken, up to the end of the last whole line
    QByteArray head;           // the first bytes of a line whose end has not come
    qint64 heldLength = 0;     // and how long it is so far
    int lastMsecs = -1;        // the last stamp taken
    std::vector<qint64> newDays; // offsets of the lines that begin a new day
    int anchorDay = 0;         // the day count at the anchor ...
    QDate anchorDate;          // ... is this date
};
