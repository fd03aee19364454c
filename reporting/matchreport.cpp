/*
 * Turns a match into the JSON report that is stored and sent. Each player is written by the same
 * helper and then put into the player or the observer array, and the one marked as reporter also
 * fills the "reporter" member. matchReportDocument() gives the text form of the same object, which
 * an upload later extends with the replay.
 */
#include "matchreport.h"

#include "reporting/version.h"
#include "scanner/match.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void writePlayer(const Player &player, QJsonObject &object)
{
    object.insert(QStringLiteral("relic_id"), player.relicId);
    object.insert(QStringLiteral("steam_id"), QString::fromUtf8(player.steamId));
    object.insert(QStringLiteral("team"), player.team);
    object.insert(QStringLiteral("race"), player.race);
    object.insert(QStringLiteral("slot"), player.slot);
    // An observer has no "sim_id" member at all, and "ai" below appears only when true, so whoever
    // reads the report must take a missing member as an answer.
    if (!player.isObserver)
        object.insert(QStringLiteral("sim_id"), player.simId);
    if (player.isAi)
        object.insert(QStringLiteral("ai"), true);
}

} // namespace

QJsonObject matchReport(const Match &match, const QDateTime &now)
{
    QJsonObject report;
    report.insert(QStringLiteral("id"), match.id);
    report.insert(QStringLiteral("map"), match.map);
    report.insert(QStringLiteral("frames"), match.frames);
    report.insert(QStringLiteral("winner"), match.winner);
    report.insert(QStringLiteral("aborted"), match.aborted);
    report.insert(QStringLiteral("ended_at"), match.endedAt);

    QJsonArray playerArray;
    QJsonArray observerArray;
    QJsonObject reporter;
    for (const Player &player : match.players) {
        QJsonObject object;
        writePlayer(player, object);
        if (player.isObserver)
            observerArray.append(object);
        else
            playerArray.append(object);
        // With no reporter among the players, "reporter" is still written, as an empty object;
        // with several, the last one overwrites the others.
        if (player.isReporter) {
            reporter.insert(QStringLiteral("steam_id"), object.value(QStringLiteral("steam_id")));
            reporter.insert(QStringLiteral("date"), now.toUTC().toString(Qt::ISODate));
            reporter.insert(QStringLiteral("version"), programVersion());
        }
    }
    report.insert(QStringLiteral("players"), playerArray);
    report.insert(QStringLiteral("observers"), observerArray);
    report.insert(QStringLiteral("reporter"), reporter);
    return report;
}

QByteArray matchReportDocument(const Match &match, const QDateTime &now)
{
    // toJson() indents by default, and buildReportBody() relies on that: it looks for "reporter"
    // behind a line break and four blanks to find where the replay goes.
    return QJsonDocument(matchReport(match, now)).toJson();
}
