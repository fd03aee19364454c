#pragma once

#include "analysis/matchfacts.h"
#include "analysis/matchindex.h"
#include "analysis/statistics.h"
#include "reporting/reportfailure.h"
#include "reporting/retryschedule.h"
#include "scanner/match.h"
#include "store/matchstore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <vector>

class MatchStore;
class ReportUploader;
class SteamProfiles;

// Every registered match, owned by value: registration (a match without a
// number or one already known is dropped), who won, the statistics, the
// report of each match stored first and then handed to the uploader, and
// what the league answered. Rows never move: row n is the n-th match
// registered, so a model can show them as they are.
class MatchHistory : public QObject
{
    Q_OBJECT

public:
    // The store, uploader and profiles outlive the history.
    MatchHistory(MatchStore *store, ReportUploader *uploader, SteamProfiles *profiles,
                 QObject *parent = nullptr);
    ~MatchHistory() override;

    // The Documents folder of the game, where the replays lie; asked once per batch.
    void setDocumentsFolder(std::function<QString()> documents);
    // How many of the newest matches have their unnamed players looked up
    // at load and at a retry.
    void setRecentCount(int count) { recentCount = count; }
    // The pauses between tries of a store write that failed: the first,
    // doubling up to the longest (as for uploads: 30 s to 30 min).
    void setStoreRetryPauses(int firstMs, int longestMs);

    // Lists the stored history in one batch and queues every report that
    // waits. A store that could not be opened yet is tried again with the
    // store-retry pauses, and listed once it opens.
    void load();
    // As load(), but the stored rows without the compact players form (an
    // older version's, slow to read) are left out: the history tasks hand
    // them to listFilled() as they give them that form, and a match handed
    // over meanwhile with the key of one of them counts as listed. Returns
    // how many rows were left out.
    int loadCompactFirst();
    // Lists rows left out by loadCompactFirst().
    void listFilled(std::vector<MatchStore::Entry> entries);
    // The rows were filled, or the filling stopped (`complete` false): what
    // was left out and not handed over yet is listed from the store now.
    void fillingEnded(bool complete);
    // Lists the stored matches written after the store's row `afterRow`
    // (another history merged in), and takes the accepted reports of
    // `accepted` listed already.
    void loadAdded(qint64 afterRow, const QStringList &accepted);

    int count() const { return int(matches.size()); }
    const Match &at(int row) const { return matches.at(std::size_t(row)); }
    // The row of the match, or -1.
    int rowOf(const QString &matchKey) const { return rows.value(matchKey, -1); }
    const Match *find(const QString &matchKey) const;
    // The facts of the match in the row, decided once as it is registered.
    MatchFacts::Result result(int row) const
    {
        return MatchFacts::Result(results.at(std::size_t(row)));
    }
    MatchFacts::Side side(int row) const { return MatchFacts::Side(sides.at(std::size_t(row))); }
    MatchFacts::ReportState reportState(int row) const
    {
        return MatchFacts::ReportState(reportStates.at(std::size_t(row)));
    }
    // How many reports are in the state (all rows).
    int reportCount(MatchFacts::ReportState state) const { return stateCounts[int(state)]; }
    // Reports not yet with the league that go by themselves (MatchFacts::isWaiting).
    int waitingCount() const;
    // What the match in the row adds to the win ratios and the play time.
    const Statistics::Entry &tally(int row) const { return tallies.at(std::size_t(row)); }
    // When the match in the row ended (Match::endTime()), in ms since the epoch.
    qint64 endedMsecs(int row) const { return ends.at(std::size_t(row)); }
    // False while the match in the row waits for its first write to the
    // store; its report is not handed to the uploader before that.
    bool isSaved(int row) const { return !unsaved.contains(row); }
    // A store write failed and waits for its next try.
    bool isStoreFailing() const { return storeFailures > 0; }
    const Statistics &statistics() const { return stats; }
    // What the filter reads of each row, kept up to date as rows come and
    // names change.
    const MatchIndex &index() const { return facts; }
    SteamProfiles *profiles() const { return steam; }
    // The match with the names and avatars known now.
    Match named(int row) const;
    // What a player is called: the name found on Steam, else one kept with
    // the match, else placeholderName(). `known` tells whether it is a name.
    QString nameOf(const Player &player, bool *known = nullptr) const;
    // What a player without a known name is shown as, only to be read: "Player
    // …1234" (the end of the Steam id), "Player 500" (the profile number when
    // there is no Steam id), "AI player". Never stored nor reported.
    static QString placeholderName(const Player &player);
    static QString placeholderName(const QByteArray &steamId);

    // Registers what was handed over and waits; the window calls it at
    // close, before the store goes.
    void flush();
    // No more registrations from now on (the program is ending).
    void close() { closed = true; }

    // Sends every waiting report now; returns how many.
    int sendAllNow();
    // Sends the match's report once more, also one refused for good; false
    // when it has no report waiting (sent already, or not yet saved).
    bool sendNow(const QString &matchKey);
    // The keys of the reports that wait (MatchFacts::isWaiting), oldest first.
    QStringList waitingKeys() const;
    // Where the match's replay is archived, under the game's Documents folder.
    static QString replayPath(const Match &match, const QString &documents);

public slots:
    // A finished match handed over; those arriving together are registered
    // together, once the event loop comes back.
    void take(const Match &match);
    void takeAll(const QVector<Match> &matches);
    // Asks Steam for the unnamed players of the newest matches.
    void lookUpRecentNames();

signals:
    void matchesAboutToBeAdded(int first, int count);
    void matchesAdded(int first, int count);
    // The report state of the match in the row changed.
    void reportStateChanged(int row);
    // Names of players in the row changed.
    void playersChanged(int row);
    void statisticsChanged();
    // A write to the store failed and is tried again; told once until the
    // writes succeed again (storeWritable). `message` is for the player.
    void storeFailed(const QString &message);
    void storeWritable();
    void reportAccepted(const QString &matchKey, const QDateTime &at, bool afterFailure);
    void reportRefused(const QString &matchKey, const QString &reason, const QDateTime &nextTry);
    void reportFailingLong(const QString &matchKey, const QDateTime &since);

private:
    struct Loaded;
    void loadEntries(std::vector<MatchStore::Entry> entries, bool lookUpNames = true);
    void append(std::vector<Match> &batch);
    void sending(const QString &matchKey);
    void accepted(const QString &matchKey, const QDateTime &at, bool afterFailure);
    void refused(const QString &matchKey, const QString &reason, const QDateTime &nextTry,
                 const ReportFailure &failure);
    void saveReportState(int row);
    bool storesReports() const;
    // Writes what waits for the store (new rows first, then report states);
    // false when a write failed again.
    bool writePending();
    bool openStoreLater();
    // `tellNow` false: the player is told once the event loop comes back.
    void storeWriteFailed(bool tellNow = true);
    void retryStore();
    void profileChanged(const QByteArray &steamId);
    // Decides the row's report state again and keeps the counts.
    void updateReportState(int row);

    MatchStore *store;
    ReportUploader *uploader;
    SteamProfiles *steam;
    std::function<QString()> documentsFolder;
    std::vector<Match> matches;
    std::vector<quint8> results;      // MatchFacts::Result
    std::vector<quint8> sides;        // MatchFacts::Side
    std::vector<quint8> reportStates; // MatchFacts::ReportState
    int stateCounts[MatchFacts::reportStateCount] = {};
    std::vector<Statistics::Entry> tallies;
    std::vector<qint64> ends; // Match::endTime() of each row, in ms since the epoch
    QHash<QString, int> rows;
    QSet<QString> awaited; // stored, left out by loadCompactFirst(), not listed yet
    std::vector<Match> pending;
    bool flushQueued = false;
    bool closed = false;
    int recentCount = 50;
    Statistics stats;
    MatchIndex facts;
    // Rows listed but not in the store yet, with their report and replay.
    struct Unsaved
    {
        QByteArray document;
        QString replay;
    };
    QMap<int, Unsaved> unsaved;
    QSet<int> unsavedStates; // rows whose report state waits for the store
    QTimer storeRetryTimer;
    int storeFailures = 0;
    int firstStorePauseMs = RetrySchedule::firstPauseMs;
    int longestStorePauseMs = RetrySchedule::longestPauseMs;
};
