// The result report's members, written by the records themselves.

#include "reporting/version.h"
#include "scanner/match.h"

#include <QJsonArray>
#include <QJsonObject>

void Player::writeReport(QJsonObject &object) const
{
    object.insert(QStringLiteral("relic_id"), relicId);
    object.insert(QStringLiteral("steam_id"), QString::fromUtf8(steamId));
    object.insert(QStringLiteral("team"), team);
    object.insert(QStringLiteral("race"), race);
    object.insert(QStringLiteral("slot"), slot);
    if (!isObserver)
        object.insert(QStringLiteral("sim_id"), simId);
    if (isAi)
        object.insert(QStringLiteral("ai"), true);
}

void Match::writeReport(QJsonObject &report, const QDateTime &now) const
{
    report.insert(QStringLiteral("id"), id);
    report.insert(QStringLiteral("map"), map);
    report.insert(QStringLiteral("frames"), frames);
    report.insert(QStringLiteral("winner"), winner);
    report.insert(QStringLiteral("aborted"), aborted);
    report.insert(QStringLiteral("ended_at"), endedAt);

    QJsonArray playerArray;
    QJsonArray observerArray;
    QJsonObject reporter;
    for (const Player &player : players) {
        QJsonObject object;
        player.writeReport(object);
        if (player.isObserver)
            observerArray.append(object);
        else
            playerArray.append(object);
        if (player.isReporter) {
            reporter.insert(QStringLiteral("steam_id"), object.value(QStringLiteral("steam_id")));
            reporter.insert(QStringLiteral("date"), now.toUTC().toString(Qt::ISODate));
            reporter.insert(QStringLiteral("version"), programVersion());
        }
    }
    report.insert(QStringLiteral("players"), playerArray);
    report.insert(QStringLiteral("observers"), observerArray);
    report.insert(QStringLiteral("reporter"), reporter);
}
