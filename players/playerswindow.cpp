/*
 * Shows the players of a PlayerDirectory in a sortable table that narrows as the user types. Rows
 * run from PlayersModel through PlayersFilter to the view, so an index from the view must be
 * mapped back before the model is asked about it. Activating a row emits playerOpened() and leaves
 * the rest to the receiver, while the button opens a PlayerNoteDialog on the current row. The
 * count below the table is worked out again when the search text changes or the model is reset.
 */
#include "playerswindow.h"

#include "playernotedialog.h"
#include "history/playerdirectory.h"
#include "history/playersmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

PlayersWindow::PlayersWindow(PlayerDirectory *directory, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , directory(directory)
{
    setObjectName(QStringLiteral("playersWindow"));
    setWindowTitle(tr("Players"));
    players = new PlayersModel(directory, this);
    filter = new PlayersFilter(this);
    filter->setSourceModel(players);

    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("playersFilter"));
    text->setPlaceholderText(tr("Find a player, note or tag"));
    text->setClearButtonEnabled(true);
    text->setMaxLength(200);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("playersCount"));
    noteButton = new QPushButton(tr("Note..."), this);
    noteButton->setObjectName(QStringLiteral("playersNote"));
    noteButton->setToolTip(tr("Write a note and tags about the selected player"));

    view = new QTableView(this);
    view->setObjectName(QStringLiteral("playersTable"));
    view->setModel(filter);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Fixed row heights: a long list paints without measuring every row.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    // Never narrower than the header, whose words differ in length from language to language.
    const auto setWidth = [this](int column, int width) {
        view->setColumnWidth(column,
                             qMax(width, view->horizontalHeader()->sectionSizeHint(column)));
    };
    // Every column is first widened to fit its header; the calls below then ask for more room
    // where the content needs it. Both go through setWidth, so 70 gives way to a header that needs
    // 95.
    for (int column = 0; column < view->horizontalHeader()->count(); ++column)
        setWidth(column, view->columnWidth(column));
    setWidth(PlayersModel::NameColumn, 180);
    for (int column : {PlayersModel::AgainstColumn, PlayersModel::WithColumn})
        setWidth(column, 70);
    for (int column : {PlayersModel::AgainstRecordColumn, PlayersModel::WithRecordColumn})
        setWidth(column, 120);
    setWidth(PlayersModel::NoteColumn, 220);
    // Sets the starting order; a click on a header changes it.
    view->sortByColumn(PlayersModel::AgainstColumn, Qt::DescendingOrder);

    auto *top = new QHBoxLayout;
    top->addWidget(text, 1);
    top->addWidget(noteButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view, 1);
    layout->addWidget(count);

    // Escape empties the search being typed, else closes the window, as it
    // does the statistics and a match's details.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (text->hasFocus() && !text->text().isEmpty())
            text->clear();
        else
            close();
    });

    // Connected before showCount: Qt calls slots in the order of their connection, so the filter
    // has the new text by the time its rows are counted.
    connect(text, &QLineEdit::textChanged, filter, &PlayersFilter::setText);
    connect(text, &QLineEdit::textChanged, this, &PlayersWindow::showCount);
    connect(players, &QAbstractItemModel::modelReset, this, &PlayersWindow::showCount);
    // Double-click, and Enter or Return on a row.
    connect(view, &QTableView::activated, this, &PlayersWindow::open);
    connect(noteButton, &QPushButton::clicked, this, &PlayersWindow::editNote);
    showCount();
    resize(1000, 520);
}

void PlayersWindow::setAccount(const QByteArray &steamId)
{
    players->setAccount(steamId);
}

void PlayersWindow::open(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Sorting and filtering give the view its own row numbers: its row 0 may be row 7 of the
    // model. Without the mapping the signal would name another player.
    const int row = filter->mapToSource(index).row();
    emit playerOpened(players->index(row, 0).data(PlayersModel::SteamIdRole).toByteArray(),
                      players->nameAt(row));
}

void PlayersWindow::editNote()
{
    const QModelIndex current = view->currentIndex();
    // There is no current row when the table is empty or nothing has been picked yet, and the
    // button stays enabled then.
    if (!current.isValid())
        return;
    // The same mapping as in open(), since the current index belongs to the filter too.
    const int row = filter->mapToSource(current).row();
    PlayerNoteDialog::openFor(directory->notes(),
                           players->index(row, 0).data(PlayersModel::SteamIdRole).toByteArray(),
                           players->nameAt(row), this);
}

void PlayersWindow::showCount()
{
    // With 40 players met and no search the label reads "40 players"; a search that leaves 3 makes
    // it "3 of 40 players". tr() fills in %n, then arg() fills in %1. One player has a text of its
    // own because the source text of the plural would read "1 players" where no translation is
    // loaded.
    const int all = players->rowCount();
    const int shown = filter->rowCount();
    //: players shown of all players met
    count->setText(shown == all ? (all == 1 ? tr("1 player") : tr("%n players", nullptr, all))
                                : tr("%1 of %n players", nullptr, all).arg(shown));
}
