// Registration of finished matches, the match history, the statistics, and
// the reports to the league's web service.

#include "mainwindow.h"

#include "logging.h"
#include "matchlist/matchtable.h"
#include "reporting/replayreader.h"
#include "reporting/reportuploader.h"
#include "scanner/gamefolders.h"
#include "scanner/match.h"
#include "store/matchstore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The replay lies in the archive beside the log that the match came from.
QString replayPathOf(const Match &match, const QString &documents)
{
    return archivedReplayPath(GameFolders::replayFileName(match.matchKey(), match.map), documents);
}

QString countOfReports(int count)
{
    return count == 1 ? QStringLiteral("1 report") : QStringLiteral("%1 reports").arg(count);
}

} // namespace

// Must run before loadHistory, registerMatch, saveReportState and sendReports, which use store and
// uploader without a null check. The results of an upload come back through the signals connected
// here.
void MainWindow::openStore()
{
    QString path = services.storePath;
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
               + QStringLiteral("/matches.sqlite");
    }
    store = std::make_unique<MatchStore>(path);
    // No result stops the start: after Replaced the window goes on with a new list, and after
    // NotKept with one that lasts for this session. The empty text in the last case makes
    // tellStoreProblem choose its own message.
    switch (store->open()) {
    case MatchStore::Opened::Kept:
        break;
    case MatchStore::Opened::Replaced:
        tellStoreProblem(
            QStringLiteral("The list of earlier matches could not be read, so a new one was "
                           "started. The old file was kept as %1.")
                .arg(QDir::toNativeSeparators(store->movedAsidePath())));
        break;
    case MatchStore::Opened::NotKept:
        tellStoreProblem(QString());
        break;
    }

    ReportUploader::Settings settings;
    settings.leagueUrl = services.leagueUrl;
    settings.transferTimeoutMs = services.uploadTimeoutMs;
    settings.firstPauseMs = services.firstRetryMs;
    settings.longestPauseMs = services.longestRetryMs;
    uploader = new ReportUploader(settings, this);
    connect(uploader, &ReportUploader::sending, this, &MainWindow::reportSending);
    connect(uploader, &ReportUploader::accepted, this, &MainWindow::reportAccepted);
    connect(uploader, &ReportUploader::refused, this, &MainWindow::reportRefused);
    // Passed on signal to signal, so the match and its row stay as they are.
    connect(uploader, &ReportUploader::failingLong, this, &MainWindow::reportFailingLong);
    connect(matchTable(), &MatchTable::namesChanged, this, &MainWindow::storeNamesOf);
}

// Lists the stored history and sends everything that waits.
void MainWindow::loadHistory()
{
    std::vector<MatchStore::Entry> entries = store->load();
    if (entries.empty())
        return;
    MatchTable *table = matchTable();
    // A reference to the table's own map, so every insert below is seen by the table at once.
    QMap<QString, Match *> &matches = *table->matches();
    // Looking for the game's log takes a walk over the disk: once is enough.
    const QString documents = gameDocuments();
    // Both switches are turned back after the loop. The early return for an empty history comes
    // before them, so it leaves nothing switched off.
    table->setUpdatesEnabled(false);
    table->setBulkLoading(true);
    for (MatchStore::Entry &entry : entries) {
        const QString key = entry.match->matchKey();
        // The first entry with a key wins. A duplicate is skipped before release(), so its entry
        // still owns the match and frees it.
        if (matches.contains(key))
            continue;
        Match *match = entry.match.release();
        // Kept across addEntry and put back after it, so the statistics count the result that was
        // stored, whatever addEntry does to the field.
        const bool won = match->reporterWon;
        matches.insert(key, match);
        table->addEntry(match); // shows the stored names and report state
        match->reporterWon = won;
        statistics.add(*match);
        if (!match->reported) {
            // An entry without a stored document gets one built from the match, in the same way as
            // in registerMatch.
            if (entry.document.isEmpty()) {
                QJsonObject report;
                match->writeReport(report);
                entry.document = QJsonDocument(report).toJson();
            }
            // The stored tries and the time of the first failure go along, so the uploader
            // continues the earlier count instead of starting afresh.
            uploader->add(key, entry.document, replayPathOf(*match, documents), QDateTime(),
                          entry.tries, entry.failingSince);
        }
    }
    table->setBulkLoading(false);
    table->setUpdatesEnabled(true);
}

// Tells only the first problem; later calls return before the log line too. An empty text stands
// for "cannot be saved" and is replaced by a message that names the store's folder.
void MainWindow::tellStoreProblem(const QString &text)
{
    if (storeProblemShown)
        return;
    storeProblemShown = true;
    const QString message = text.isEmpty()
        ? QStringLiteral("The list of matches cannot be saved in %1, so the matches of this "
                         "session will be forgotten when the program ends. They are still "
                         "listed and reported to the league.")
              .arg(QDir::toNativeSeparators(QFileInfo(store->filePath()).absolutePath()))
        : text;
    qCDebug(lcApp).noquote() << "store problem:" << message << store->lastError();
    if (services.showStoreProblem) {
        services.showStoreProblem(message);
        return;
    }
    // Shown once the window is up; it waits for nothing.
    QTimer::singleShot(0, this, [this, message] {
        // open() returns at once, so the box has to outlive this lambda: it is created on the heap
        // and deletes itself when closed.
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Match history"),
                                    message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The message can hold a file path, whose characters must not be read as markup.
        box->setTextFormat(Qt::PlainText);
        box->open();
    });
}

// Gives 0 while openStore has not yet created the uploader.
int MainWindow::pendingUploads() const
{
    return uploader ? uploader->activeCount() : 0;
}

// Takes ownership: a match turned away by the check below is deleted on return, so the caller must
// not use the pointer afterwards.
void MainWindow::registerMatch(Match *handedOver)
{
    std::unique_ptr<Match> match(handedOver);
    QMap<QString, Match *> &matches = *matchTable()->matches();
    const QString key = match->matchKey();
    if (closing || match->id == -1 || matches.contains(key))
        return;

    // Set before the row, the report and the store entry are made, so all three can use it.
    match->registeredAt = QDateTime::currentDateTime();
    matchTable()->addEntry(match.get());
    QJsonObject report;
    match->writeReport(report);
    // The same bytes go to the store and to the uploader, so a report sent again after a restart
    // is the one made here. If the insert fails, the upload still goes ahead.
    const QByteArray document = QJsonDocument(report).toJson();
    // Stored before the upload starts, so a report is never lost nor sent
    // again after it was taken.
    if (!store->insert(*match, document))
        tellStoreProblem(QString());
    Match *registered = match.release();
    matches.insert(key, registered);
    uploader->add(key, document, replayPathOf(*registered, gameDocuments()));

    statistics.add(*registered);
    statsLabel->setText(statistics.text());
    statsLabel->setToolTip(statistics.details());
}

void MainWindow::storeNamesOf(const QString &matchKey)
{
    if (Match *match = matchTable()->matches()->value(matchKey))
        store->updatePlayers(*match);
}

// Starts a new F5 round and drops the counts of an unfinished one. The keys waiting now are noted;
// reports added later do not belong to the round.
void MainWindow::sendReports()
{
    const int count = uploader->sendAllNow();
    f5Waiting.clear();
    f5Accepted = 0;
    f5Refused = 0;
    f5Reason.clear();
    const QStringList keys = uploader->waitingKeys();
    for (const QString &key : keys)
        f5Waiting.insert(key);
    reportsLabel->setText(count == 0 ? QStringLiteral("Every report has been sent.")
                                     : QStringLiteral("Sending %1...").arg(countOfReports(count)));
    // Starting a running QTimer restarts it, so a new text gets the full interval.
    reportsLabelClear->start();
}

// Tries and first failure are read from the uploader, not from the match. The row is refreshed
// even when saving fails.
void MainWindow::saveReportState(Match *match)
{
    const QString key = match->matchKey();
    if (!store->saveReportState(*match, uploader->tries(key), uploader->failingSince(key))
        && store->isKept())
        tellStoreProblem(QString());
    matchTable()->showReportState(*match);
}

void MainWindow::reportSending(const QString &matchKey)
{
    if (Match *match = matchTable()->matches()->value(matchKey)) {
        // Only shown, not saved here; reportAccepted and reportRefused both clear it.
        match->sending = true;
        matchTable()->showReportState(*match);
    }
}

void MainWindow::reportAccepted(const QString &matchKey, const QDateTime &at, bool afterFailure)
{
    if (Match *match = matchTable()->matches()->value(matchKey)) {
        match->sending = false;
        match->reported = true;
        match->reportedAt = at;
        match->reportError.clear();
        match->nextTry = QDateTime();
        saveReportState(match);
    }
    if (afterFailure)
        emit reportAcceptedAfterFailure(matchKey);
    countSentByF5(matchKey, QString());
}

// Leaves `reported` untouched, so a refused report is queued again by loadHistory at the next
// start.
void MainWindow::reportRefused(const QString &matchKey, const QString &reason,
                               const QDateTime &nextTry)
{
    qCDebug(lcApp).noquote() << "report of" << matchKey << "not sent:" << reason;
    if (Match *match = matchTable()->matches()->value(matchKey)) {
        match->sending = false;
        match->reportError = reason;
        match->nextTry = nextTry;
        saveReportState(match);
    }
    countSentByF5(matchKey, reason);
}

// An empty reason means accepted, so a refusal must bring a text. Keys outside the F5 round, or
// already counted in it, are ignored.
void MainWindow::countSentByF5(const QString &matchKey, const QString &reason)
{
    if (!f5Waiting.remove(matchKey))
        return;
    if (reason.isEmpty()) {
        ++f5Accepted;
    } else {
        ++f5Refused;
        f5Reason = reason;
    }
    // The summary waits for the last outcome. With three reports, two accepted and one refused for
    // "timeout", it reads "2 reports sent, 1 report not sent (timeout)."
    if (!f5Waiting.isEmpty())
        return;
    // At least one count is above zero here. The arg() calls with several texts fill all places in
    // one pass, so a "%1" inside the reason stays as it is.
    QString text;
    if (f5Refused == 0)
        text = QStringLiteral("%1 sent.").arg(countOfReports(f5Accepted));
    else if (f5Accepted == 0)
        text = QStringLiteral("%1 not sent (%2).").arg(countOfReports(f5Refused), f5Reason);
    else
        text = QStringLiteral("%1 sent, %2 not sent (%3).")
                   .arg(countOfReports(f5Accepted), countOfReports(f5Refused), f5Reason);
    reportsLabel->setText(text);
    reportsLabelClear->start();
}
