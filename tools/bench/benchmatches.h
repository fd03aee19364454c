/*
 * Builds a repeatable history in memory from a seeded random generator. generate() first fills the
 * caller's table of names by Steam id, then makes the matches, whose players are created without a
 * name. A caller that needs names joins the two by Steam id, which works because both sides derive
 * it from the same player number.
 */
#pragma once

// A year of stored matches for the benchmarks of the filter and statistics.

#include "scanner/match.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>

#include <iterator>
#include <vector>

namespace BenchMatches {

const char *const maps[]
    = {"2p_calderis_river", "2p_mirage",       "2p_fedrid_folly", "2p_sector95",
       "2p_hive_city",      "2p_typhonswamp",  "2p_outerreaches", "jarilosforge",
       "2p_catachanfort",   "2p_leviathan_eye"};
const char *const firstNames[] = {"Warboss",   "Captain",  "Farseer", "Lord", "Hive",
                                  "Commissar", "Sergeant", "Autarch", "Big",  "Brother"};
const char *const lastNames[]
    = {"Grimtooth", "Thule", "Eldrad", "Khorvash", "Tyrant",      "Yarrick",
       "Cyrus",     "Vex",   "Mek",    "Avitus",   "\u0141ukasz", "M\u00FCller"};

inline QByteArray steamIdOf(int player)
{
    return QByteArray::number(76561198000000000LL + player);
}

// For player 5000 the first id is 5001 in hex, "1389", and the last argument is 1000 + 100 = 1100.
inline Player participant(int player, int team, int race, int slot)
{
    Player p(QString::number(player + 1, 16), QString::fromLatin1(steamIdOf(player)),
             QString::number(slot), QString::number(1000 + player % 700));
    p.team = team;
    p.race = race;
    p.isObserver = false;
    return p;
}

// A year of matches of two accounts against 5,000 players.
inline std::vector<Match> generate(int count, QHash<QByteArray, QString> &names)
{
    // With a fixed seed each run sees the same matches; an added or moved draw changes all that
    // follow it.
    QRandomGenerator random(42);
    const int pool = 5000;
    // Numbers 0 to 4999 are the opponents, 5000 and 5001 the two accounts. The number at the end
    // keeps names distinct: 5000 becomes "Warboss Mek5000".
    for (int player = 0; player < pool + 2; ++player) {
        names.insert(steamIdOf(player), QStringLiteral("%1 %2%3")
                                            .arg(QString::fromUtf8(firstNames[player % 10]),
                                                 QString::fromUtf8(lastNames[(player / 10) % 12]))
                                            .arg(player));
    }
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    std::vector<Match> matches;
    matches.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Match m;
        m.id = i;
        const int side = 1 + int(random.bounded(3));
        m.humans = 2 * side;
        m.map = QString::fromLatin1(maps[random.bounded(int(std::size(maps)))]);
        m.frames = 6000 + int(random.bounded(30000));
        m.winner = int(random.bounded(2));
        m.finished = true;
        m.aborted = random.bounded(40) == 0;
        // At 315 seconds apart, 100,000 matches span about 364.6 days.
        m.registeredAt = start.addSecs(qint64(i) * 315);
        m.reported = random.bounded(10) != 0;
        if (!m.reported && random.bounded(2))
            m.reportError = QStringLiteral("HTTP 503");
        const int account = i % 7 == 0 ? pool + 1 : pool; // a second, rarer account
        Player you = participant(account, 0, int(random.bounded(6)), 0);
        you.isReporter = true;
        m.addPlayer(you);
        // Slot 0 is the account itself. With a side of 2, slot 1 joins it in team 0 and slots 2
        // and 3 form team 1.
        for (int slot = 1; slot < m.humans; ++slot)
            m.addPlayer(participant(int(random.bounded(pool)), slot < side ? 0 : 1,
                                    int(random.bounded(6)), slot));
        // The reporter is placed in team 0 above, so the two values must agree.
        m.reporterWon = m.winner == 0;
        matches.push_back(m);
    }
    return matches;
}

} // namespace BenchMatches
