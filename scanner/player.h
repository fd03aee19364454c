#pragma once

#include <QByteArray>
#include <QString>

// One participant of a match: a player, an AI player or an observer.
class Player
{
public:
    // From the captured texts of a "Match Started" line: profile number (hex),
    // Steam id, slot and ranking. A text that does not convert gives 0.
    Player(const QString &relicText, const QString &steamText, const QString &slotText,
           const QString &rankingText);
    Player() = default;

    bool hasSteamId(const QByteArray &id) const { return steamId == id; }
    bool operator==(const Player &other) const
    {
        return relicId == other.relicId && steamId == other.steamId;
    }
    bool operator!=(const Player &other) const { return !(*this == other); }

    QByteArray steamId;
    qint64 relicId = 0; // unsigned 32-bit, as the log writes it
    int simId = -1;
    int race = -1;
    int team = -1;
    int slot = 0;
    int ranking = 0;
    QString name;
    QString avatarUrl;
    bool isReporter = false;
    bool isAi = false;
    bool isObserver = true;
};
