#include "logdates.h"

#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace {

constexpr int stampLength = 11; // "HH:MM:SS.cc"
constexpr qint64 readBlock = 1024 * 1024;

int twoDigits(const char *p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

QDateTime at(const QDate &date, int msecs)
{
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs), Qt::LocalTime);
}

} // namespace

int LogDates::msecsOf(const char *p, int size)
{
    if (size < 8 || p[2] != ':' || p[5] != ':')
        return -1;
    const int h = twoDigits(p);
    const int m = twoDigits(p + 3);
    const int s = twoDigits(p + 6);
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return -1;
    int centis = 0;
    if (size >= stampLength && p[8] == '.')
        centis = qMax(0, twoDigits(p + 9));
    return ((h * 60 + m) * 60 + s) * 1000 + centis * 10;
}

int LogDates::msecsOf(const QString &stamp)
{
    const QByteArray bytes = stamp.left(stampLength).toLatin1();
    return msecsOf(bytes.constData(), bytes.size());
}

bool LogDates::open(const QString &path, const QDateTime &lastWrite)
{
    close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    readOn(-1);
    anchor(lastWrite);
    return true;
}

void LogDates::close()
{
    file.close();
    done = 0;
    head.clear();
    heldLength = 0;
    lastMsecs = -1;
    newDays.clear();
    anchorDay = 0;
    anchorDate = QDate();
}

void LogDates::stampAt(qint64 offset, const char *data, int size)
{
    const int msecs = msecsOf(data, size);
    if (msecs < 0)
        return;
    if (lastMsecs >= 0 && lastMsecs - msecs > newDayDropMs)
        newDays.push_back(offset);
    lastMsecs = msecs;
}

void LogDates::take(const char *data, qint64 size)
{
    const char *p = data;
    const char *end = data + size;
    while (p < end) {
        const void *newline = std::memchr(p, '\n', size_t(end - p));
        const char *next = newline ? static_cast<const char *>(newline) + 1 : end;
        if (heldLength > 0 || !newline) {
            // A line that began in earlier bytes, or ends in later ones: only
            // its first bytes matter.
            if (head.size() < stampLength)
                head.append(p, int(qMin<qint64>(next - p, stampLength - head.size())));
            heldLength += next - p;
            if (newline) {
                stampAt(done, head.constData(), head.size());
                done += heldLength;
                heldLength = 0;
                head.clear();
            }
        } else {
            stampAt(done, p, int(qMin<qint64>(next - p, stampLength)));
            done += next - p;
        }
        p = next;
    }
}

void LogDates::anchor(const QDateTime &lastWrite)
{
    if (!lastWrite.isValid() || lastMsecs < 0) {
        anchorDate = QDate();
        return;
    }
    // The last line was written at, or just before, the last write: of the
    // days around it, the one that puts the line nearest to it.
    const QDateTime written = lastWrite.toLocalTime();
    QDate best;
    qint64 bestDistance = 0;
    for (int shift = -1; shift <= 1; ++shift) {
        const QDate date = written.date().addDays(shift);
        const qint64 distance = qAbs(at(date, lastMsecs).msecsTo(written));
        if (!best.isValid() || distance < bestDistance) {
            best = date;
            bestDistance = distance;
        }
    }
    anchorDate = best;
    anchorDay = int(newDays.size());
}

int LogDates::dayOf(qint64 offset) const
{
    return int(std::upper_bound(newDays.begin(), newDays.end(), offset) - newDays.begin());
}

void LogDates::readOn(qint64 offset)
{
    if (!file.isOpen())
        return;
    if (offset >= 0 && offset < done)
        return;
    QByteArray block;
    for (;;) {
        block.resize(int(readBlock));
        const qint64 got = file.read(block.data(), readBlock);
        if (got <= 0)
            break;
        take(block.constData(), got);
        if (got < readBlock)
            break;
    }
}

QDateTime LogDates::dateTime(qint64 offset, const QString &stamp)
{
    const int msecs = msecsOf(stamp);
    if (msecs < 0)
        return QDateTime();
    if (offset >= done && file.isOpen()) {
        // A line written since the log was opened: read on, and date from
        // the log's last write again.
        readOn(offset);
        anchor(QFileInfo(file.fileName()).lastModified());
    }
    if (!anchorDate.isValid())
        return QDateTime();
    return at(anchorDate.addDays(dayOf(offset) - anchorDay), msecs);
}

QList<QDateTime> LogDates::linesWith(const QByteArray &text, qint64 offset)
{
    QList<QDateTime> dates;
    if (!file.isOpen() || text.isEmpty())
        return dates;
    readOn(offset);
    QFile again(file.fileName());
    if (!again.open(QIODevice::ReadOnly) || !again.seek(offset))
        return dates;
    // Past the line at `offset`, whole lines up to what was read.
    qint64 position = offset;
    bool first = true;
    QByteArray line;
    while (position < done) {
        line = again.readLine(qMin<qint64>(done - position, 1024 * 1024) + 1);
        if (line.isEmpty())
            break;
        const qint64 start = position;
        position += line.size();
        if (first) {
            first = false;
            continue;
        }
        if (line.contains(text))
            dates << dateTime(start, QString::fromLatin1(line.left(stampLength)));
    }
    return dates;
}

QDateTime LogDates::fromRegistration(const QString &endedAt, const QDateTime &registeredAt)
{
    const QDateTime registered =
        registeredAt.isValid() ? registeredAt : QDateTime::currentDateTime();
    const int msecs = msecsOf(endedAt.trimmed());
    if (msecs < 0)
        return registered;
    // The registration's day, kept in the zone or offset it was read with.
    QDateTime ended = registered;
    ended.setTime(QTime::fromMSecsSinceStartOfDay(msecs));
    // A match is registered moments after it ends; a time of day later than
    // that belongs to the day before (the match ended before midnight).
    if (ended > registered.addSecs(5 * 60))
        ended = ended.addDays(-1);
    return ended;
}
