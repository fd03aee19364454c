#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

class Match;

// The result report of a match: its members, "players", "observers" and
// "reporter"; "date" is `now` in UTC.
QJsonObject matchReport(const Match &match,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());
// The report as it is stored and sent (indented JSON, without the replay).
QByteArray matchReportDocument(const Match &match,
                               const QDateTime &now = QDateTime::currentDateTimeUtc());
