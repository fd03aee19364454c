#include "matchhistory.h"

#include "logging.h"
#include "reporting/matchreport.h"
#include "reporting/reportuploader.h"
#include "scanner/gamefolders.h"
#include "steamprofiles.h"
#include "store/matchstore.h"

#include <QSet>

#include <algorithm>

namespace {

// A player shows a name of its own, not the profile number put in its place.
bool hasOwnName(const Player &player)
{
    return !player.name.isEmpty() && player.name != QString::number(player.relicId);
}

} // namespace

MatchHistory::MatchHistory(MatchStore *store, ReportUploader *uploader, SteamProfiles *profiles,
                           QObject *parent)
    : QObject(parent)
    , store(store)
    , uploader(uploader)
    , steam(profiles)
{
    if (uploader) {
        connect(uploader, &ReportUploader::sending, this, &MatchHistory::sending);
        connect(uploader, &ReportUploader::accepted, this, &MatchHistory::accepted);
        connect(uploader, &ReportUploader::refused, this, &MatchHistory::refused);
        connect(uploader, &ReportUploader::failingLong, this, &MatchHistory::reportFailingLong);
    }
    if (steam)
        connect(steam, &SteamProfiles::profileChanged, this, &MatchHistory::profileChanged);
    storeRetryTimer.setSingleShot(true);
    connect(&storeRetryTimer, &QTimer::timeout, this, &MatchHistory::retryStore);
}

MatchHistory::~MatchHistory() = default;

void MatchHistory::setStoreRetryPauses(int firstMs, int longestMs)
{
    firstStorePauseMs = qMax(1, firstMs);
    longestStorePauseMs = qMax(firstStorePauseMs, longestMs);
}

void MatchHistory::setDocumentsFolder(std::function<QString()> documents)
{
    documentsFolder = std::move(documents);
}

const Match *MatchHistory::find(const QString &matchKey) const
{
    const int row = rowOf(matchKey);
    return row < 0 ? nullptr : &matches.at(std::size_t(row));
}

int MatchHistory::waitingCount() const
{
    int count = 0;
    for (int state = 0; state < MatchFacts::reportStateCount; ++state) {
        if (MatchFacts::isWaiting(MatchFacts::ReportState(state)))
            count += stateCounts[state];
    }
    return count;
}

void MatchHistory::updateReportState(int row)
{
    const auto state = quint8(MatchFacts::reportState(at(row), isSaved(row)));
    quint8 &kept = reportStates[std::size_t(row)];
    if (kept == state)
        return;
    --stateCounts[kept];
    ++stateCounts[state];
    kept = state;
}

QString MatchHistory::nameOf(const Player &player, bool *known) const
{
    if (known)
        *known = true;
    if (steam) {
        const QString found = steam->name(player.steamId);
        if (!found.isNull())
            return found;
    }
    if (hasOwnName(player))
        return player.name;
    if (known)
        *known = false;
    return placeholderName(player);
}

QString MatchHistory::placeholderName(const Player &player)
{
    if (player.isAi)
        //: A computer player, in place of a name.
        return tr("AI player");
    if (player.steamId.isEmpty())
        //: In place of a name not known yet; %1 is a number the game gave the player.
        return tr("Player %1").arg(player.relicId);
    return placeholderName(player.steamId);
}

QString MatchHistory::placeholderName(const QByteArray &steamId)
{
    // Four digits tell the players of one match apart; the whole id is in the tooltips.
    const QString digits = QString::fromUtf8(steamId);
    //: In place of a name not known yet; %1 is the end of the player's Steam id.
    if (digits.size() <= 4)
        return tr("Player %1").arg(digits);
    return tr("Player %1").arg(QChar(0x2026) + digits.right(4));

}

Match MatchHistory::named(int row) const
{
    Match match = at(row);
    for (Player &player : match.players) {
        player.name = nameOf(player);
        if (steam) {
            const QString avatar = steam->avatarUrl(player.steamId);
            if (!avatar.isEmpty())
                player.avatarUrl = avatar;
        }
    }
    return match;
}

QString MatchHistory::replayPath(const Match &match, const QString &documents)
{
    return GameFolders::archivedReplayPath(match.matchKey(), match.map, documents);
}

void MatchHistory::append(std::vector<Match> &batch)
{
    if (batch.empty())
        return;
    const int first = count();
    const int added = int(batch.size());
    emit matchesAboutToBeAdded(first, added);
    // Room for the batch, grown by half at least: a match registered at a
    // time must not move every earlier one.
    const std::size_t wanted = matches.size() + batch.size();
    if (wanted > matches.capacity()) {
        const std::size_t room = std::max(wanted, matches.capacity() + matches.capacity() / 2);
        matches.reserve(room);
        results.reserve(room);
        sides.reserve(room);
        reportStates.reserve(room);
        tallies.reserve(room);
        ends.reserve(room);
    }
    rows.reserve(int(wanted));
    for (Match &match : batch) {
        const int row = count();
        // Names kept with a match are as good as found: Steam is not asked.
        if (steam) {
            for (const Player &player : match.players) {
                if (hasOwnName(player))
                    steam->remember(player.steamId, player.name, player.avatarUrl);
            }
        }
        rows.insert(match.matchKey(), row);
        results.push_back(quint8(MatchFacts::result(match)));
        sides.push_back(quint8(MatchFacts::ownSide(match)));
        const auto state = MatchFacts::reportState(match, isSaved(row));
        reportStates.push_back(quint8(state));
        ++stateCounts[int(state)];
        ends.push_back(match.endTime().toMSecsSinceEpoch());
        tallies.push_back(Statistics::entryOf(match));
        stats.add(tallies.back());
        facts.append(match);
        matches.push_back(std::move(match));
    }
    batch.clear();
    emit matchesAdded(first, added);
    emit statisticsChanged();
}

void MatchHistory::load()
{
    if (!store)
        return;
    // A store that could not be opened at start is tried again as a write
    // that failed; the matches wait for it.
    if (store->opensLater()) {
        if (!storeRetryTimer.isActive())
            storeWriteFailed(false);
        return;
    }
    loadEntries(store->load());
}

int MatchHistory::loadCompactFirst()
{
    // Only this version's own file can be filled.
    if (!store || !store->isKept() || store->newerVersion() > 0) {
        load();
        return 0;
    }
    const QStringList later = store->keysWithoutPlayersData();
    if (later.isEmpty()) {
        load();
        return 0;
    }
    awaited = QSet<QString>(later.begin(), later.end());
    loadEntries(store->load(MatchStore::Rows::Compact));
    return awaited.size();
}

void MatchHistory::listFilled(std::vector<MatchStore::Entry> entries)
{
    if (awaited.isEmpty())
        return;
    for (const MatchStore::Entry &entry : entries)
        awaited.remove(entry.match->matchKey());
    loadEntries(std::move(entries), false);
}

void MatchHistory::fillingEnded(bool complete)
{
    if (awaited.isEmpty())
        return;
    // Each row is listed once whatever the store gives again.
    if (!complete && store && store->isKept())
        loadEntries(store->load(MatchStore::Rows::NotCompact), false);
    awaited.clear();
    lookUpRecentNames();
}

void MatchHistory::loadAdded(qint64 afterRow, const QStringList &accepted)
{
    if (!store || store->opensLater())
        return;
    for (const QString &key : accepted) {
        const int row = rowOf(key);
        if (row < 0 || unsaved.contains(row))
            continue;
        Match &shown = matches[std::size_t(row)];
        if (shown.reported || shown.sending)
            continue;
        shown.reported = true;
        shown.importedUnsent = false;
        shown.reportError.clear();
        shown.nextTry = QDateTime();
        shown.lastTry = Match::LastTry::None;
        updateReportState(row);
        emit reportStateChanged(row);
    }
    loadEntries(store->loadAfter(afterRow));
}

void MatchHistory::loadEntries(std::vector<MatchStore::Entry> entries, bool lookUpNames)
{
    if (entries.empty())
        return;
    // Looking for the game's log takes a walk over the disk: once is enough.
    const QString documents = documentsFolder ? documentsFolder() : QString();
    std::vector<Match> batch;
    batch.reserve(entries.size());
    struct Waiting
    {
        QString key;
        QByteArray document;
        QString replay;
        int tries;
        QDateTime failingSince;
        bool refusedForGood;
    };
    std::vector<Waiting> waiting;
    // A newer version's report is that version's to send.
    const auto queue = [&](MatchStore::Entry &entry, const Match &match) {
        if (match.reported || match.importedUnsent || entry.keptByNewer)
            return;
        if (entry.document.isEmpty())
            entry.document = matchReportDocument(match);
        // Refused for good: it waits to be asked for. One kept only for want
        // of an address goes out once there is one.
        waiting.push_back({match.matchKey(), entry.document, replayPath(match, documents),
                           entry.tries, entry.failingSince,
                           match.lastTry == Match::LastTry::Refused});
    };
    // The store keeps each match key once.
    for (MatchStore::Entry &entry : entries) {
        Match &match = *entry.match;
        const int listed = rowOf(match.matchKey());
        if (listed >= 0) {
            // Listed while the store could not be opened: the stored row
            // wins, and the match is neither written nor sent a second time.
            if (!unsaved.contains(listed)) {
                // Listed already; a history merged in may have brought the
                // league's acceptance of its report.
                Match &shown = matches[std::size_t(listed)];
                if (match.reported && !shown.reported && !shown.sending) {
                    shown.reported = true;
                    shown.importedUnsent = false;
                    shown.reportedAt = match.reportedAt;
                    shown.reportError.clear();
                    shown.nextTry = QDateTime();
                    shown.lastTry = Match::LastTry::None;
                    updateReportState(listed);
                    emit reportStateChanged(listed);
                }
                continue;
            }
            unsaved.remove(listed);
            Match &shown = matches[std::size_t(listed)];
            shown.reported = match.reported;
            shown.reportedAt = match.reportedAt;
            shown.reportError = match.reportError;
            shown.nextTry = match.nextTry;
            shown.lastTry = match.lastTry;
            updateReportState(listed);
            emit reportStateChanged(listed);
            queue(entry, match);
            continue;
        }
        if (!match.registeredAt.isValid())
            match.registeredAt = QDateTime::currentDateTime();
        queue(entry, match);
        batch.push_back(std::move(match));
    }
    append(batch);
    if (uploader) {
        for (const Waiting &report : waiting) {
            if (report.refusedForGood)
                uploader->addRefused(report.key, report.document, report.replay, report.tries,
                                     report.failingSince);
            else
                uploader->add(report.key, report.document, report.replay, QDateTime(),
                              report.tries, report.failingSince);
        }
    }
    if (lookUpNames)
        lookUpRecentNames();
}

void MatchHistory::take(const Match &match)
{
    takeAll({match});
}

void MatchHistory::takeAll(const QVector<Match> &matches)
{
    pending.insert(pending.end(), matches.begin(), matches.end());
    if (flushQueued)
        return;
    // Every match already queued behind this one comes before the flush.
    flushQueued = true;
    QMetaObject::invokeMethod(this, &MatchHistory::flush, Qt::QueuedConnection);
}

void MatchHistory::flush()
{
    flushQueued = false;
    if (pending.empty())
        return;
    std::vector<Match> batch;
    batch.reserve(pending.size());
    QSet<QString> keys;
    for (Match &match : pending) {
        const QString key = match.matchKey();
        if (match.id == -1 || rows.contains(key) || awaited.contains(key) || keys.contains(key))
            continue;
        keys.insert(key);
        batch.push_back(std::move(match));
    }
    pending.clear();
    if (batch.empty())
        return;

    const QDateTime now = QDateTime::currentDateTime();
    QVector<QByteArray> documents;
    documents.reserve(int(batch.size()));
    for (Match &match : batch) {
        if (!match.registeredAt.isValid())
            match.registeredAt = now;
        match.reporterWon = MatchFacts::ownSide(match) == MatchFacts::Side::Won;
        documents.append(matchReportDocument(match));
    }
    qCDebug(lcHistory) << "registered" << batch.size() << "matches";

    const QString documentsPath = (!closed && documentsFolder) ? documentsFolder() : QString();
    QStringList unnamed;
    for (const Match &match : batch) {
        for (const Player &player : match.players) {
            if (!player.isAi && !player.steamId.isEmpty() && !hasOwnName(player))
                unnamed.append(QString::fromUtf8(player.steamId));
        }
    }
    const int first = count();
    for (int i = 0; i < int(batch.size()); ++i)
        unsaved.insert(first + i,
                       {documents.at(i), replayPath(batch.at(std::size_t(i)), documentsPath)});
    // Listed at once, stored first and only then sent, so a report is never
    // lost nor sent again after it was taken. A store that cannot write now
    // is tried again; the reports wait for it.
    append(batch);
    if (!storeRetryTimer.isActive())
        writePending();
    if (steam && !closed) {
        for (const QString &id : qAsConst(unnamed))
            steam->lookUp(id);
    }
}

bool MatchHistory::storesReports() const
{
    return store && store->isKept();
}

// The store that could not be opened at start, tried again: what it holds
// is listed, and the matches that waited for it are then written unless it
// holds them already.
bool MatchHistory::openStoreLater()
{
    const MatchStore::Opened opened = store->open();
    if (opened == MatchStore::Opened::NotYet)
        return false;
    qCDebug(lcHistory).noquote() << "store opened on a later try:" << store->writtenPath();
    load();
    return true;
}

bool MatchHistory::writePending()
{
    if (store && store->opensLater() && !openStoreLater()) {
        storeWriteFailed();
        return false;
    }
    if (!unsaved.isEmpty()) {
        const QList<int> waitingRows = unsaved.keys();
        if (storesReports()) {
            QVector<const Match *> written;
            QVector<QByteArray> documents;
            written.reserve(waitingRows.size());
            documents.reserve(waitingRows.size());
            for (int row : waitingRows) {
                written.append(&at(row));
                documents.append(unsaved.value(row).document);
            }
            if (!store->insertAll(written, documents)) {
                storeWriteFailed();
                return false;
            }
        }
        // Nothing can be kept this time (the player was told at start): the
        // reports go all the same.
        const QMap<int, Unsaved> written = unsaved;
        unsaved.clear();
        for (int row : waitingRows) {
            updateReportState(row);
            emit reportStateChanged(row);
        }
        // At close the reports wait in the store for the next start.
        if (uploader && !closed) {
            for (auto it = written.cbegin(); it != written.cend(); ++it)
                uploader->add(at(it.key()).matchKey(), it.value().document, it.value().replay);
        }
    }
    if (!unsavedStates.isEmpty() && storesReports()) {
        const QList<int> rowsToSave = unsavedStates.values();
        for (int row : rowsToSave) {
            const Match &match = at(row);
            const QString key = match.matchKey();
            if (!store->saveReportState(match, uploader ? uploader->tries(key) : 0,
                                        uploader ? uploader->failingSince(key) : QDateTime())) {
                storeWriteFailed();
                return false;
            }
            unsavedStates.remove(row);
        }
    }
    unsavedStates.clear();
    if (storeFailures > 0) {
        storeFailures = 0;
        qCDebug(lcHistory) << "store writes again";
        emit storeWritable();
    }
    return true;
}

void MatchHistory::storeWriteFailed(bool tellNow)
{
    ++storeFailures;
    const int pause = RetrySchedule::pauseAfter(storeFailures, firstStorePauseMs, longestStorePauseMs);
    qCDebug(lcHistory).noquote() << "store write failed:" << store->lastError() << "- next try in"
                                 << pause << "ms";
    // After close the store goes with the program: no later try.
    if (!closed)
        storeRetryTimer.start(pause);
    if (storeFailures != 1)
        return;
    const QString message = store->opensLater()
        ? tr("The list of matches could not be opened (%1). The matches played now "
                         "are listed and their reports wait until they are saved; opening it is "
                         "tried again on its own. Close the program that holds the file or free "
                         "disk space, and keep this program running.")
              .arg(store->lastError())
        : tr("The list of matches could not be saved (%1). The new matches are kept "
                         "in memory and their reports wait until they are saved; saving is tried "
                         "again on its own. Free disk space or close the program that holds the "
                         "file, and keep this program running.")
              .arg(store->lastError());
    if (tellNow) {
        emit storeFailed(message);
        return;
    }
    // At start: told once the window listens, unless the store opened by then.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (storeFailures > 0)
                emit storeFailed(message);
        },
        Qt::QueuedConnection);
}

void MatchHistory::retryStore()
{
    writePending();
}

void MatchHistory::lookUpRecentNames()
{
    if (!steam)
        return;
    const int from = qMax(0, count() - recentCount);
    for (int row = count() - 1; row >= from; --row) {
        for (const Player &player : at(row).players) {
            if (!player.isAi && !player.steamId.isEmpty() && !steam->hasName(player.steamId))
                steam->lookUp(QString::fromUtf8(player.steamId));
        }
    }
}

int MatchHistory::sendAllNow()
{
    return uploader ? uploader->sendAllNow() : 0;
}

bool MatchHistory::sendNow(const QString &matchKey)
{
    return uploader && uploader->sendNow({matchKey}) > 0;
}

QStringList MatchHistory::waitingKeys() const
{
    QStringList keys;
    for (int row = 0; row < count(); ++row) {
        if (MatchFacts::isWaiting(reportState(row)))
            keys.append(at(row).matchKey());
    }
    return keys;
}

void MatchHistory::saveReportState(int row)
{
    updateReportState(row);
    unsavedStates.insert(row);
    // Behind a failed write, it waits for the next try.
    if (!storeRetryTimer.isActive())
        writePending();
    emit reportStateChanged(row);
}

void MatchHistory::sending(const QString &matchKey)
{
    const int row = rowOf(matchKey);
    if (row < 0)
        return;
    matches[std::size_t(row)].sending = true;
    updateReportState(row);
    emit reportStateChanged(row);
}

void MatchHistory::accepted(const QString &matchKey, const QDateTime &at, bool afterFailure)
{
    const int row = rowOf(matchKey);
    if (row >= 0) {
        Match &match = matches[std::size_t(row)];
        match.sending = false;
        match.reported = true;
        match.reportedAt = at;
        match.reportError.clear();
        match.nextTry = QDateTime();
        match.lastTry = Match::LastTry::None;
        saveReportState(row);
    }
    emit reportAccepted(matchKey, at, afterFailure);
}

void MatchHistory::refused(const QString &matchKey, const QString &reason,
                           const QDateTime &nextTry, const ReportFailure &failure)
{
    qCDebug(lcHistory).noquote() << "report of" << matchKey << "not sent:" << reason;
    const int row = rowOf(matchKey);
    if (row >= 0) {
        Match &match = matches[std::size_t(row)];
        match.sending = false;
        match.reportError = reason;
        match.nextTry = nextTry;
        match.lastTry = failure.kind == ReportFailure::NoAddress ? Match::LastTry::NoAddress
                        : failure.isFinal()                     ? Match::LastTry::Refused
                                                                : Match::LastTry::Failed;
        saveReportState(row);
    }
    emit reportRefused(matchKey, reason, nextTry);
}

void MatchHistory::profileChanged(const QByteArray &steamId)
{
    const QString name = steam->name(steamId);
    const QString avatar = steam->avatarUrl(steamId);
    for (int row = 0; row < count(); ++row) {
        Match &match = matches[std::size_t(row)];
        bool changed = false;
        for (Player &player : match.players) {
            if (player.steamId != steamId)
                continue;
            if (player.name != name || player.avatarUrl != avatar) {
                // Kept with the match, so that the next start knows it.
                player.name = name;
                player.avatarUrl = avatar;
                changed = true;
            }
        }
        if (!changed)
            continue;
        facts.updatePlayers(row, match);
        if (store)
            store->updatePlayers(match);
        emit playersChanged(row);
    }
}
