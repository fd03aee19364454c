/*
 * Carries out the import, export and restore commands for the match history from the user's side.
 * Each command asks its questions through the replaceable functions in asks, shows a progress
 * dialog and hands the work to HistoryTasks; the outcome comes back later as a signal handled
 * here. The flag busy, set by startProgress() and cleared by endProgress(), keeps a second command
 * from starting while a task runs. A restore ends with restoreRequested(): the replacing of the
 * history is left to whoever receives it.
 */
#include "historyfileactions.h"

#include "history/matchhistory.h"
#include "store/historytasks.h"
#include "store/matchstore.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns false when the user cancels, and then leaves *sendUnsent as it was.
bool confirmImportDialog(QWidget *parent, const QString &file, bool *sendUnsent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(HistoryFileActions::tr("Import history"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(
        HistoryFileActions::tr("The matches, notes and pins of %1 are added to this history. "
                               "Matches already here are not added twice.")
            .arg(QDir::toNativeSeparators(file)),
        &dialog);
    // The file's name is part of the text and could otherwise be read as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *send = new QCheckBox(
        HistoryFileActions::tr("Also send the reports of imported matches the league has not "
                               "accepted"),
        &dialog);
    send->setObjectName(QStringLiteral("sendImportedReports"));
    // Sending is something the user has to choose: an import by itself leaves the old reports
    // unsent.
    send->setChecked(false);
    layout->addWidget(send);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(HistoryFileActions::tr("Import"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *sendUnsent = send->isChecked();
    return true;
}

// Returns an empty name when the user cancels, without asking about the replays; *withReplays is
// written only once a file is chosen. The question names the folder that HistoryTasks derives from
// that file, so it can be asked only after it.
QString chooseExportDialog(QWidget *parent, const QString &suggested, bool *withReplays)
{
    const QString file = QFileDialog::getSaveFileName(
        parent, HistoryFileActions::tr("Export history"), suggested,
        HistoryFileActions::tr("Match history (*.sqlite);;All files (*)"));
    if (file.isEmpty())
        return file;
    const auto answer = QMessageBox::question(
        parent, HistoryFileActions::tr("Export history"),
        HistoryFileActions::tr("Also copy the replays of the matches into the folder %1?")
            .arg(QDir::toNativeSeparators(HistoryTasks::replaysFolder(file))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    *withReplays = answer == QMessageBox::Yes;
    return file;
}

// Returns the path of the chosen backup, or an empty string both for Cancel and for OK with
// nothing usable selected. The caller treats the two alike. The rows keep the order of the given
// list.
QString chooseBackupDialog(QWidget *parent, const QVector<HistoryBackups::Backup> &backups)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(HistoryFileActions::tr("Restore history"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(
        HistoryFileActions::tr("Choose the backup to put in place of the history. The history "
                               "as it is now is kept in a file beside it. The program closes to "
                               "do it: start it again to see the restored history."),
        &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("backupList"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({HistoryFileActions::tr("Date"), HistoryFileActions::tr("Matches"),
                           HistoryFileActions::tr("Size")});
    const QLocale locale;
    for (const HistoryBackups::Backup &backup : backups) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, locale.toString(backup.date, QLocale::ShortFormat));
        //: in the Matches column of a backup that cannot be restored
        item->setText(1, backup.damaged        ? HistoryFileActions::tr("damaged")
                         : backup.matches < 0 ? HistoryFileActions::tr("unreadable")
                                              : locale.toString(backup.matches));
        item->setText(2, locale.formattedDataSize(backup.size));
        // The path travels with the row, in its first column, and is read back from there at the
        // end; the visible texts are for the reader and name no file.
        item->setData(0, Qt::UserRole, backup.path);
        if (backup.damaged) {
            const QString why = HistoryFileActions::tr(
                "SQLite's check of this backup finds errors: it cannot be restored.");
            for (int column = 0; column < list->columnCount(); ++column)
                item->setToolTip(column, why);
        }
        // The row stays in the list, so the user sees that the backup exists, but it cannot be
        // selected. A negative count of matches stands for a backup that could not be read; one
        // that is damaged as well is shown as damaged.
        item->setDisabled(backup.damaged || backup.matches < 0);
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(HistoryFileActions::tr("Restore and close"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // OK stays enabled without a selection, so the choice is checked here.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()
        || list->currentItem()->isDisabled())
        return QString();
    return list->currentItem()->data(0, Qt::UserRole).toString();
}

} // namespace

// The defaults are the real dialogs. Another set of functions can take their place, so the code
// that uses them may not rely on what these dialogs rule out.
HistoryFileActions::Seams::Seams()
    : chooseImportFile([](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, HistoryFileActions::tr("Import history"),
                                            QString(),
                                            HistoryFileActions::tr(
                                                "Match history (*.sqlite);;All files (*)"));
    })
    , confirmImport(confirmImportDialog)
    , chooseExportFile(chooseExportDialog)
    , chooseBackup(chooseBackupDialog)
    , tell([](QWidget *parent, const QString &title, const QString &text) {
        // open() returns at once, unlike the other dialogs here, which wait for an answer. The box
        // therefore outlives this call and deletes itself when closed. The texts carry file names
        // and error messages, hence plain text.
        auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    })
{
}

HistoryFileActions::HistoryFileActions(QWidget *window, HistoryTasks *tasks,
                                       MatchHistory *history, MatchStore *store,
                                       std::function<QString()> gameDocuments, QObject *parent)
    : QObject(parent)
    , window(window)
    , tasks(tasks)
    , history(history)
    , store(store)
    , documents(std::move(gameDocuments))
{
    // In these functions the members window and history need this->, because the constructor's
    // parameters of the same names hide them and are not captured.
    connect(tasks, &HistoryTasks::progress, this, [this](int done, int total) {
        if (!progress)
            return;
        // The maximum goes first, so that the value falls within the new range. setValue() goes
        // last: for a modal dialog it may process events, and a result arriving there ends the
        // progress and clears the pointer.
        progress->setMaximum(total);
        progress->setValue(done);
    });
    connect(tasks, &HistoryTasks::exported, this,
            [this](bool ok, bool cancelled, int replays, const QString &why) {
                endProgress();
                const QString title = tr("Export history");
                // Cancelled is looked at before failure, because a stop can come with either value
                // of ok. Stopped with ok true and replays 3, the history file is complete and
                // three replays were copied; with ok false the export itself was stopped.
                if (cancelled)
                    asks.tell(this->window, title, ok ? tr("The history was exported; copying the "
                                                     "replays was stopped after %n.", nullptr, replays)
                                                : tr("The export was stopped."));
                else if (!ok)
                    asks.tell(this->window, title, tr("The history could not be exported: %1").arg(why));
                else if (replays > 0)
                    asks.tell(this->window, title, tr("The history was exported with %n replays.",
                                                nullptr, replays));
                else
                    asks.tell(this->window, title, tr("The history was exported."));
                emit finished();
            });
    connect(tasks, &HistoryTasks::backupsListed, this, &HistoryFileActions::offerBackups);
    // Arrives ahead of imported() and is kept for it: loadAdded() there needs both values to bring
    // the new rows into the list.
    connect(tasks, &HistoryTasks::importedRows, this,
            [this](qint64 afterRow, const QStringList &accepted) {
                addedAfter = afterRow;
                acceptedHere = accepted;
            });
    connect(tasks, &HistoryTasks::imported, this,
            [this](bool ok, bool cancelled, int added, int skipped, int merged, const QString &why) {
                endProgress();
                // What was merged so far is listed, also after a stop or a failure.
                if (added > 0 || merged > 0)
                    this->history->loadAdded(addedAfter, acceptedHere);
                const QString title = tr("Import history");
                const QString summary = importSummary(added, skipped, merged);
                // A failure after some rows still shows the counts. Added 2, skipped 1 and merged
                // 0 give 3, so the summary follows the reason on a second line; with all three at
                // 0 the reason stands alone.
                if (!ok)
                    asks.tell(this->window, title,
                              tr("The history could not be imported: %1").arg(why)
                                  + (added + skipped + merged > 0 ? QStringLiteral("\n") + summary
                                                                  : QString()));
                else if (cancelled)
                    asks.tell(this->window, title, tr("The import was stopped.") + QLatin1Char('\n') + summary);
                else
                    asks.tell(this->window, title, summary);
                emit finished();
            });
}

HistoryFileActions::~HistoryFileActions()
{
    // The dialog belongs to the window, not to this object, and would stay open without this. When
    // the window has already deleted it the QPointer is null, and deleting null does nothing.
    delete progress.data();
}

// The numbers bring no new % marks into the text, so the arg() calls can follow one another.
QString HistoryFileActions::importSummary(int added, int skipped, int merged)
{
    return tr("Added %1, skipped %2 already here, merged %3")
        .arg(added)
        .arg(skipped)
        .arg(merged);
}

// Must be paired with endProgress(), which the handlers of the three results call: until then busy
// turns further commands away. The range 0 to 0 shows a bar without an end until the first
// progress signal brings a total.
void HistoryFileActions::startProgress(const QString &title, const QString &label)
{
    busy = true;
    progress = new QProgressDialog(label, tr("Cancel"), 0, 0, window);
    progress->setObjectName(QStringLiteral("historyProgress"));
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::WindowModal);
    // Left on, these two would reset and hide the dialog as soon as the value reaches the maximum,
    // while the task may still be at work. The result's handler ends it instead.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Shown only when it takes longer than a moment.
    progress->setMinimumDuration(500);
    connect(progress, &QProgressDialog::canceled, tasks, &HistoryTasks::cancel);
    progress->setValue(0);
}

void HistoryFileActions::endProgress()
{
    busy = false;
    if (progress) {
        // The dialog lives on until the event loop deletes it. Cut off from the tasks, it can no
        // longer cancel one that is started in the meantime.
        progress->disconnect(tasks);
        progress->deleteLater();
        progress = nullptr;
    }
}

void HistoryFileActions::restoreHistory()
{
    if (busy)
        return;
    // Checking each backup reads it whole: done beside the window.
    listing = true;
    // The flag listing is set before the tasks are asked, so that offerBackups() knows the answer
    // as one to this command.
    startProgress(tr("Restore history"), tr("Checking the backups..."));
    tasks->listBackups();
}

void HistoryFileActions::offerBackups(const QVector<HistoryBackups::Backup> &backups)
{
    // A list that was not asked for by restoreHistory() opens no dialog.
    if (!listing)
        return;
    listing = false;
    // Must be read before endProgress(), which clears the pointer. After a cancel the list is
    // dropped without a word, even if it came in whole.
    const bool cancelled = progress && progress->wasCanceled();
    endProgress();
    if (cancelled)
        return;
    const QString title = tr("Restore history");
    if (backups.isEmpty()) {
        asks.tell(window, title, tr("There is no backup of the history yet. One is made each "
                                    "day the program runs, in %1.")
                                     .arg(QDir::toNativeSeparators(
                                         HistoryBackups(tasks->storePath()).folder())));
        return;
    }
    const QString chosen = asks.chooseBackup(window, backups);
    if (chosen.isEmpty())
        return;
    // The list dialog disables such rows, but the function that chooses can be replaced, so its
    // answer is checked against the list again.
    for (const HistoryBackups::Backup &backup : backups) {
        if (backup.path == chosen && (backup.damaged || backup.matches < 0)) {
            asks.tell(window, title, tr("The backup %1 is damaged or cannot be read: it is not "
                                        "restored.")
                                         .arg(QDir::toNativeSeparators(chosen)));
            return;
        }
    }
    emit restoreRequested(chosen);
}

// Checks come in order of cost to the user: a running task and a history without a file end it
// before any question, and the target is checked before the replays are gathered.
void HistoryFileActions::exportHistory()
{
    if (busy)
        return;
    const QString title = tr("Export history");
    if (!store || !store->isKept()) {
        asks.tell(window, title, tr("The history is not kept in a file this time: there is "
                                    "nothing to export."));
        return;
    }
    const QString suggested = QDir(QStandardPaths::writableLocation(
                                       QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("ostrel-history-%1.sqlite")
                                                .arg(QDate::currentDate().toString(Qt::ISODate)));
    bool withReplays = false;
    const QString target = asks.chooseExportFile(window, suggested, &withReplays);
    if (target.isEmpty())
        return;
    // Also where a link leads there: the open history would be replaced.
    if (HistoryTasks::isHistoryFile(target, tasks->storePath())
        || HistoryTasks::isHistoryFile(target, store->filePath())) {
        asks.tell(window, title, tr("The history cannot be exported onto itself: %1 is the "
                                    "history the program keeps, or a file of it. Choose "
                                    "another file.")
                                     .arg(QDir::toNativeSeparators(target)));
        return;
    }
    QStringList replays;
    if (withReplays) {
        const QString folder = documents ? documents() : QString();
        // One path for each match in the list, in its order. Without a function for the game's
        // folder replayPath() gets an empty one.
        for (int row = 0; row < history->count(); ++row)
            replays.append(MatchHistory::replayPath(history->at(row), folder));
    }
    startProgress(title, tr("Exporting the history..."));
    tasks->exportTo(target, replays);
}

void HistoryFileActions::importHistory()
{
    if (busy)
        return;
    const QString title = tr("Import history");
    if (!store || !store->isKept()) {
        asks.tell(window, title, tr("The history is not kept in a file this time: nothing can "
                                    "be imported into it."));
        return;
    }
    const QString source = asks.chooseImportFile(window);
    if (source.isEmpty())
        return;
    // Stays false unless the confirmation sets it. Nothing has been started up to here, so leaving
    // either dialog needs no clean-up.
    bool sendUnsent = false;
    if (!asks.confirmImport(window, source, &sendUnsent))
        return;
    startProgress(title, tr("Importing the history..."));
    tasks->importFrom(source, sendUnsent);
}
