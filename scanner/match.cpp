/*
 * Derives what is shown or looked up about a match (mode, duration, key, end time) from its plain
 * fields at each call. Nothing derived is stored, so the fields can change without anything to
 * refresh.
 */
#include "match.h"

#include "logdates.h"

void Match::reset()
{
    id = -1;
    winner = -1;
    aborted = false;
    finished = false;
    map.clear();
    computers = 0;
    humans = 0;
    players.clear();
}

Match::Mode Match::mode() const
{
    // The human count decides first; the map's prefix matters only for counts other than 2, 4 and
    // 6.
    switch (humans) {
    case 2:
        return Mode::OneVsOne;
    case 4:
        return Mode::TwoVsTwo;
    case 6:
        return Mode::ThreeVsThree;
    default:
        return map.startsWith(QLatin1String("survive")) ? Mode::LastStand : Mode::None;
    }
}

QString Match::modeText(Mode mode)
{
    switch (mode) {
    case Mode::OneVsOne:
        return QStringLiteral("1v1");
    case Mode::TwoVsTwo:
        return QStringLiteral("2v2");
    case Mode::ThreeVsThree:
        return QStringLiteral("3v3");
    case Mode::LastStand:
        return QStringLiteral("laststand");
    case Mode::None:
        break;
    }
    return QString();
}

QString Match::durationText() const
{
    return durationText(frames);
}

QString Match::durationText(int frames)
{
    // A negative count is shown as zero, and a started second is dropped: 619 frames give 61
    // seconds, "01:01".
    const qint64 seconds = qMax(0, frames) / 10;
    const QChar zero(QLatin1Char('0'));
    const QString minSec = QStringLiteral("%1:%2")
                               .arg((seconds / 60) % 60, 2, 10, zero)
                               .arg(seconds % 60, 2, 10, zero);
    // 36000 frames are one hour: 35999 still gives "59:59", 36000 gives "01:00:00".
    if (frames < 36000)
        return minSec;
    return QStringLiteral("%1:%2").arg(seconds / 3600, 2, 10, zero).arg(minSec);
}

void Match::addPlayer(const Player &player)
{
    if (!players.contains(player))
        players.append(player);
}

QString Match::keyFor(qint64 id)
{
    // Outside 32 bits the fixed eight digits would cut the number short; 0x100000000 needs nine.
    if (id < 0 || id > 0xffffffffLL)
        return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
    // Eight lower-case hex digits, written in place: a long history makes
    // one for each of its matches at start.
    QString key(8, Qt::Uninitialized);
    // Filled from the last digit backwards, lowest four bits first; all eight passes must run, as
    // the string starts uninitialized. 0x1a2b becomes "00001a2b".
    QChar *digit = key.data() + 8;
    for (int i = 0; i < 8; ++i, id >>= 4)
        *--digit = QLatin1Char("0123456789abcdef"[id & 0xf]);
    return key;
}

QDateTime Match::endTime() const
{
    if (endDateTime.isValid())
        return endDateTime;
    if (!registeredAt.isValid())
        return QDateTime();
    return LogDates::fromRegistration(endedAt, registeredAt);
}
