/*
 * Lists the archived replays in a table and acts on the selected ones by file name. ReplayLibrary
 * does the work on the archive: pinning, trashing, deleting and reading the folder. The window
 * turns the selection into names, passes them on and reports what failed. The library's signals
 * bring the summary up to date, and changes in the selection or the model decide which buttons are
 * enabled. Questions and messages go through Seams where one is set, else to dialogs, and the
 * message boxes are opened without blocking.
 */
#include "replayswindow.h"

#include "matchlist/windowplacement.h"
#include "history/replaylibrary.h"
#include "history/replaylistmodel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

ReplaysWindow::ReplaysWindow(ReplayLibrary *library, MatchHistory *history, const Seams &seams,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , library(library)
    , seams(seams)
{
    setWindowTitle(tr("Replays"));
    listModel = new ReplayListModel(library, history, this);
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(listModel);
    // Sorting by the displayed text would put "10" before "9", so the model supplies separate
    // values to sort by.
    proxy->setSortRole(ReplayListModel::SortRole);

    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("archiveLabel"));
    summary->setTextFormat(Qt::PlainText);

    view = new QTableView(this);
    view->setObjectName(QStringLiteral("replayTable"));
    view->setModel(proxy);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(true);
    view->sortByColumn(ReplayListModel::DateColumn, Qt::DescendingOrder);
    view->verticalHeader()->hide();
    // Fixed row heights: thousands of rows are laid out without measuring each.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    // One width for each of the first seven columns, in column order; the loop takes its count
    // from the array.
    const int widths[] = {140, 60, 150, 260, 130, 70, 60};
    for (int column = 0; column < int(sizeof widths / sizeof *widths); ++column)
        view->setColumnWidth(column, widths[column]);

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    showButton = button(QStringLiteral("showInFolderButton"), tr("Show in folder"));
    saveButton = button(QStringLiteral("saveAsButton"), tr("Save as..."));
    pinButton = button(QStringLiteral("pinButton"), tr("Pin"));
    unpinButton = button(QStringLiteral("unpinButton"), tr("Unpin"));
    trashButton = button(QStringLiteral("trashButton"), tr("Move to the trash"));
    pinButton->setToolTip(tr("Pinned replays are kept whatever the retention says."));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {showButton, saveButton, pinButton, unpinButton, trashButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(view);
    layout->addLayout(buttons);

    // Escape closes the window, as it does the statistics and a match's details.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(showButton, &QPushButton::clicked, this, &ReplaysWindow::showInFolder);
    connect(saveButton, &QPushButton::clicked, this, &ReplaysWindow::saveAs);
    connect(pinButton, &QPushButton::clicked, this, [this] { pinSelected(true); });
    connect(unpinButton, &QPushButton::clicked, this, [this] { pinSelected(false); });
    connect(trashButton, &QPushButton::clicked, this, &ReplaysWindow::trashSelected);
    // Must follow setModel() above, which gives the view a new selection model; a connection to
    // the earlier one would hear nothing.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReplaysWindow::updateButtons);
    // A reset drops the selection without emitting selectionChanged, so the buttons need this
    // signal as well.
    connect(listModel, &QAbstractItemModel::modelReset, this, &ReplaysWindow::updateButtons);
    // The pin state can change while the selection stays the same.
    connect(listModel, &QAbstractItemModel::dataChanged, this, &ReplaysWindow::updateButtons);
    connect(library, &ReplayLibrary::listed, this, &ReplaysWindow::updateSummary);
    connect(library, &ReplayLibrary::removed, this, &ReplaysWindow::updateSummary);

    resize(1100, 480);
    // Stands until the library's signals replace it. The signals are connected and this text is
    // set before the refresh below, so a result can neither be missed nor overwritten by it.
    summary->setText(tr("Reading the replay archive..."));
    updateButtons();
    // Read anew at every opening: the player may have moved files meanwhile.
    library->refresh();
}

ReplaysWindow::~ReplaysWindow() = default;

void ReplaysWindow::showEvent(QShowEvent *event)
{
    // A window gets a show event each time it is shown again, and placing it every time would undo
    // a move by the user. Only the first one places it, before the base class handles the event.
    if (!placed) {
        placed = true;
        WindowPlacement::placeOver(this, parentWidget());
    }
    QWidget::showEvent(event);
}

void ReplaysWindow::updateSummary()
{
    const QString folder = QDir::toNativeSeparators(library->folder());
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a folder name containing "%2" or the like could be taken for a marker.
    summary->setText(tr("Archive: %1 in %2")
                         .arg(ReplayLibrary::archiveText(library->files().size(),
                                                         library->totalBytes()),
                              folder));
}

QStringList ReplaysWindow::selectedFiles() const
{
    QStringList names;
    // Gives one index for each selected row. The names are read through the proxy by role, so no
    // mapping to the source model is needed.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        names.append(row.data(ReplayListModel::FileNameRole).toString());
    return names;
}

void ReplaysWindow::updateButtons()
{
    const QStringList names = selectedFiles();
    bool anyPinned = false;
    bool anyUnpinned = false;
    // The conditional picks one of the two flags and sets it. A selection of one pinned and one
    // unpinned replay sets both, which enables Pin and Unpin together.
    for (const QString &name : names)
        (library->isPinned(name) ? anyPinned : anyUnpinned) = true;
    showButton->setEnabled(names.size() == 1);
    saveButton->setEnabled(names.size() == 1);
    pinButton->setEnabled(anyUnpinned);
    unpinButton->setEnabled(anyPinned);
    trashButton->setEnabled(!names.isEmpty());
}

namespace {

QString notRemovedText(int count)
{
    // A free function has no tr() of its own; the class's keeps these texts in the same
    // translation context as the rest of the window.
    return count == 1 ? ReplaysWindow::tr("1 replay could not be removed.")
                      : ReplaysWindow::tr("%n replays could not be removed.", nullptr, count);
}

} // namespace

void ReplaysWindow::error(const QString &text)
{
    // A seam takes the place of the box entirely.
    if (seams.showError) {
        seams.showError(this, text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Replays"), text, QMessageBox::Ok, this);
    // The text can hold file names and system messages, which must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ReplaysWindow::showInFolder()
{
    const QStringList names = selectedFiles();
    // The method is public and can be called whatever the button's state, so it checks the
    // selection itself. An unset revealFile has no fallback: nothing happens.
    if (names.size() != 1 || !seams.revealFile)
        return;
    seams.revealFile(QDir::toNativeSeparators(library->folder() + QLatin1Char('/') + names.first()));
}

void ReplaysWindow::saveAs()
{
    const QStringList names = selectedFiles();
    if (names.size() != 1)
        return;
    const QString source = library->folder() + QLatin1Char('/') + names.first();
    const QString suggested = QDir::homePath() + QLatin1Char('/') + names.first();
    // Both ways of asking return an empty string when the player cancels.
    const QString target = seams.chooseTarget
                               ? seams.chooseTarget(this, suggested)
                               : QFileDialog::getSaveFileName(this, tr("Save replay as"), suggested,
                                                              tr("Replays (*.rec)"));
    // Saving a replay onto itself must stop here, because the next step removes whatever is at the
    // target, and that would be the archive's own file. QFileInfo compares the files rather than
    // the spelling of their paths.
    if (target.isEmpty() || QFileInfo(target) == QFileInfo(source))
        return;
    // The dialog asked before replacing a file there.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    QFile file(source);
    // QFile::copy() never overwrites, which is why an existing target was removed first. The copy
    // is made through this object so that errorString() can tell why it failed.
    if (!file.copy(target))
        error(tr("The replay could not be saved as %1: %2")
                  .arg(QDir::toNativeSeparators(target), file.errorString()));
}

void ReplaysWindow::pinSelected(bool pinned)
{
    // On failure the message is shown and the buttons are still updated, from what the library
    // then holds.
    if (!library->setPinned(selectedFiles(), pinned))
        error(tr("The pins cannot be kept: the match history cannot be written now."));
    updateButtons();
}

void ReplaysWindow::trashSelected()
{
    // Taken once, before anything is removed: the selection changes as rows go, and the question
    // below must concern the same replays that were tried.
    const QStringList names = selectedFiles();
    if (names.isEmpty())
        return;
    ReplayLibrary::Outcome outcome = library->moveToTrash(names);
    // With no trash, the outcome's failures are not reported; the player is asked about all the
    // chosen names instead, and deleteForGood() reports its own failures.
    if (outcome.noTrash) {
        const QString question
            = names.size() == 1 ? tr("This desktop has no trash. Delete the replay %1 for good?")
                                      .arg(names.first())
                                : tr("This desktop has no trash. Delete these %n replays for good?",
                                     nullptr, int(names.size()));
        if (seams.confirmDelete) {
            // The seam answers at once, so the deletion runs before this method returns. With the
            // box it runs later, from the finished signal.
            if (seams.confirmDelete(this, question))
                deleteForGood(names);
            return;
        }
        auto *box = new QMessageBox(QMessageBox::Question, tr("Replays"), question,
                                    QMessageBox::Yes | QMessageBox::No, this);
        box->setTextFormat(Qt::PlainText);
        // Pressing Enter without reading keeps the files.
        box->setDefaultButton(QMessageBox::No);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The names are captured by value, so selecting other rows while the box is open does not
        // change what is deleted. Having the window as context ends the connection if the window
        // goes first.
        connect(box, &QMessageBox::finished, this, [this, box, names] {
            if (box->clickedButton() == box->button(QMessageBox::Yes))
                deleteForGood(names);
        });
        box->open();
        return;
    }
    // With five replays chosen and two left behind, the message says that 2 could not be removed.
    if (!outcome.failed.isEmpty())
        error(notRemovedText(int(outcome.failed.size())));
}

void ReplaysWindow::deleteForGood(const QStringList &names)
{
    // Reached only after a yes, from the seam or from the box.
    const ReplayLibrary::Outcome outcome = library->deleteForGood(names);
    if (!outcome.failed.isEmpty())
        error(notRemovedText(int(outcome.failed.size())));
}
