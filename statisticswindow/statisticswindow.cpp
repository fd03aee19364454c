#include "statisticswindow.h"

#include "chartwidget.h"
#include "opponentmodel.h"
#include "matchlist/windowplacement.h"
#include "analysis/localformat.h"
#include "history/matchfilterproxy.h"

#include "matchlist/plaintooltips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Tally = HistoryStatistics::Tally;

static_assert(int(StatisticsWindow::OpponentName) == OpponentModel::Name
                  && int(StatisticsWindow::OpponentLastPlayed) == OpponentModel::LastPlayed,
              "the window names the opponent model's columns");

QStandardItem *numberItem(int number)
{
    auto *item = new QStandardItem(QString::number(number));
    item->setData(number, Qt::UserRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem *ratioItem(const Tally &tally)
{
    const double ratio = tally.ratio();
    auto *item = new QStandardItem(ratio < 0 ? QString(QChar(0x2013))
                                             : LocalFormat::number(ratio, 2));
    item->setData(ratio, Qt::UserRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem *textItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setData(text.toCaseFolded(), Qt::UserRole);
    return item;
}

// Name, games, wins, losses, ratio.
QList<QStandardItem *> tallyRow(const QString &name, const Tally &tally)
{
    return {textItem(name), numberItem(tally.games), numberItem(tally.wins),
            numberItem(tally.losses), ratioItem(tally)};
}

void resetTallyModel(QStandardItemModel *model, const QString &first)
{
    // Rows only: the header keeps its columns' sizes and its sort arrow.
    model->removeRows(0, model->rowCount());
    model->setHorizontalHeaderLabels({first, StatisticsWindow::tr("Games"), StatisticsWindow::tr("Wins"),
                                      StatisticsWindow::tr("Losses"), StatisticsWindow::tr("Win ratio")});
}

// A table whose first column takes the room the numbers leave, so that names
// are cut only when the window is too narrow for them; the numbers and the
// headers above them are never cut. A sortable one starts ordered by its
// games, most first, as its arrow says.
QTableView *tableOf(QAbstractItemModel *model, QWidget *parent, bool sortable)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control rather than from cell to cell.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setVisible(false);
    QHeaderView *header = view->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (sortable) {
        header->setSortIndicator(1, Qt::DescendingOrder);
        view->setSortingEnabled(true);
    }
    PlainToolTips::install(view);
    return view;
}

// The name column stretches; it is there once the model has its columns.
void stretchNames(QTableView *view)
{
    QHeaderView *header = view->horizontalHeader();
    if (header->count() > 0 && header->sectionResizeMode(0) != QHeaderView::Stretch)
        header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Orders the view's rows again as its arrow says, after its model was filled anew.
void keepOrder(QTableView *view)
{
    const QHeaderView *header = view->horizontalHeader();
    if (view->isSortingEnabled() && header->sortIndicatorSection() >= 0)
        view->model()->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

} // namespace

StatisticsWindow::StatisticsWindow(MatchFilterProxy *proxy, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , proxy(proxy)
    , modes(new QStandardItemModel(this))
    , maps(new QStandardItemModel(this))
    , races(new QStandardItemModel(this))
    , matrix(new QStandardItemModel(this))
    , opponents(new OpponentModel(this))
    , later(new QTimer(this))
{
    setObjectName(QStringLiteral("statisticsWindow"));
    setWindowTitle(tr("Statistics"));
    for (QStandardItemModel *model : {modes, maps, races, matrix})
        model->setSortRole(Qt::UserRole);
    account = new QComboBox(this);
    account->setObjectName(QStringLiteral("statisticsAccount"));
    account->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("statisticsSummary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    chartWidget = new ChartWidget(this);

    // The tables' columns first, so that their headers know them from the start.
    showAccount();
    tabs = new QTabWidget(this);
    auto *overview = new QWidget(tabs);
    // One above the other: side by side, their headers would not fit.
    auto *overviewLayout = new QVBoxLayout(overview);
    overviewLayout->setContentsMargins(0, 0, 0, 0);
    QTableView *modeView = tableOf(modes, overview, false);
    modeView->setObjectName(QStringLiteral("modeTable"));
    // The three modes and their sum, whole, without a scroll bar; the races
    // take the rest.
    modeView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    modeView->setFixedHeight(modeView->horizontalHeader()->sizeHint().height()
                             + 4 * modeView->verticalHeader()->defaultSectionSize()
                             + 2 * modeView->frameWidth());
    overviewLayout->addWidget(modeView);
    QTableView *raceView = tableOf(races, overview, true);
    raceView->setObjectName(QStringLiteral("raceTable"));
    overviewLayout->addWidget(raceView, 3);
    tabs->addTab(overview, tr("Modes and races"));
    matrixView = tableOf(matrix, tabs, false);
    matrixView->setObjectName(QStringLiteral("matrixTable"));
    // Each row is named by the own race, each column by the opposing one.
    matrixView->verticalHeader()->setVisible(true);
    tabs->addTab(matrixView, tr("Race against race"));
    QTableView *mapView = tableOf(maps, tabs, true);
    mapView->setObjectName(QStringLiteral("mapTable"));
    tabs->addTab(mapView, tr("Maps"));
    QTableView *opponentView = tableOf(opponents, tabs, true);
    opponentView->setObjectName(QStringLiteral("opponentTable"));
    tabs->addTab(opponentView, tr("Opponents"));
    sortedViews = {raceView, mapView, opponentView};
    namedViews = {modeView, raceView, mapView, opponentView};
    modeView->setAccessibleName(tr("Win ratio per mode"));
    raceView->setAccessibleName(tr("Win ratio per own race"));
    matrixView->setAccessibleName(tr("Win ratio of each own race against each opposing race"));
    mapView->setAccessibleName(tr("Win ratio per map"));
    opponentView->setAccessibleName(tr("Win ratio per opponent"));
    account->setAccessibleName(tr("Account"));
    chartWidget->setAccessibleName(tr("Chart of the win ratio per week and the matches per day"));
    // Escape closes the window, as it does a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // The chart stays in sight below whichever table is picked.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(tabs);
    split->addWidget(chartWidget);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(summary, 1);
    top->addWidget(account);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    resize(820, 700);

    // Matches arriving one by one or a filter being typed: once, a moment later.
    later->setSingleShot(true);
    later->setInterval(150);
    connect(later, &QTimer::timeout, this, &StatisticsWindow::refresh);
    connect(proxy, &MatchFilterProxy::shownChanged, this, [this] {
        stale = true;
        if (isVisible())
            later->start();
    });
    connect(account, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &StatisticsWindow::showAccount);
    refresh();
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    if (!placed) {
        placed = true;
        WindowPlacement::placeOver(this, parentWidget());
    }
    QWidget::showEvent(event);
    if (stale)
        refresh();
}

void StatisticsWindow::refresh()
{
    later->stop();
    stale = false;
    const MatchFilter &filter = proxy->matchFilter();
    const QDateTime now = proxy->currentTime();
    stats = HistoryStatistics::compute(proxy->shownMatches(), proxy->names(),
                                       filter.firstDay(now), filter.lastDay(now));
    const QByteArray chosen = account->currentData().toByteArray();
    const QSignalBlocker blocker(account);
    account->clear();
    const NameLookup names = proxy->names();
    for (const HistoryStatistics::Account &entry : stats.accounts()) {
        QString name = names && !entry.steamId.isEmpty() ? names(entry.steamId) : QString();
        if (name.isEmpty())
            name = entry.steamId.isEmpty() ? tr("Without a reporter")
                                           : QString::fromLatin1(entry.steamId);
        account->addItem(name, entry.steamId);
    }
    account->setCurrentIndex(qMax(0, account->findData(chosen)));
    account->setVisible(account->count() > 1);
    showAccount();
}

void StatisticsWindow::showAccount()
{
    const HistoryStatistics::Account *shown = nullptr;
    if (account->count() > 0)
        shown = stats.account(account->currentData().toByteArray());
    const HistoryStatistics::Account none;
    const HistoryStatistics::Account &a = shown ? *shown : none;

    const int total = proxy->totalCount();
    const int listed = proxy->rowCount();
    QString text = listed == total
                       ? tr("All %n matches", nullptr, total)
                       : tr("The %1 of %2 matches shown in the list").arg(listed).arg(total);
    //: Follows "All 12 matches" or "The 5 of 12 matches shown in the list".
    text += tr(": %1 played, %2 watched, %3 against the computer, %4 aborted; "
                           "%5 won, %6 lost")
                .arg(a.matches - a.watched - a.leftInLobby)
                .arg(a.watched)
                .arg(a.againstComputer)
                .arg(a.aborted)
                .arg(a.total.wins)
                .arg(a.total.losses);
    if (a.total.ratio() >= 0)
        //: The share of decided matches won, such as 0.67.
        text += tr(" (ratio %1)").arg(LocalFormat::number(a.total.ratio(), 2));
    const qint64 minutes = a.playedFrames / 600;
    //: %1 hours and %2 minutes.
    text += tr(", %1 h %2 min played.").arg(minutes / 60).arg(minutes % 60);
    summary->setText(text);

    resetTallyModel(modes, tr("Mode"));
    const MatchFacts::Mode modeNames[] = {MatchFacts::Mode::OneVsOne, MatchFacts::Mode::TwoVsTwo,
                                          MatchFacts::Mode::ThreeVsThree};
    for (int mode = 0; mode < 3; ++mode)
        modes->appendRow(tallyRow(MatchFacts::shownModeText(modeNames[mode]), a.perMode[std::size_t(mode)]));
    //: The row of every mode together.
    modes->appendRow(tallyRow(tr("All"), a.total));

    resetTallyModel(races, tr("Your race"));
    // Only the races played: the others would be rows of naught.
    for (int race = 0; race < MatchFacts::raceCount; ++race) {
        if (a.perRace[std::size_t(race)].games > 0)
            races->appendRow(tallyRow(MatchFacts::shownRaceName(race), a.perRace[std::size_t(race)]));
    }

    resetTallyModel(maps, tr("Map"));
    for (auto it = a.perMap.cbegin(); it != a.perMap.cend(); ++it) {
        QList<QStandardItem *> row = tallyRow(MatchFacts::mapName(it.key()), it.value());
        row.first()->setToolTip(it.key());
        maps->appendRow(row);
    }

    QStringList raceNames;
    for (int race = 0; race < MatchFacts::raceCount; ++race)
        raceNames << MatchFacts::shownRaceName(race);
    QStringList columns;
    for (const QString &name : raceNames)
        //: A column's header in two lines: "vs", then the opposing race.
        columns << tr("vs\n%1").arg(name);
    matrix->setHorizontalHeaderLabels(columns);
    matrix->setVerticalHeaderLabels(raceNames);
    for (int own = 0; own < MatchFacts::raceCount; ++own) {
        for (int other = 0; other < MatchFacts::raceCount; ++other) {
            const Tally &cell = a.raceMatrix[std::size_t(own)][std::size_t(other)];
            auto *item = new QStandardItem(cell.text());
            item->setData(cell.ratio(), Qt::UserRole);
            //: %1 is the user's race, %2 the opponent's.
            item->setToolTip((cell.games == 1 ? tr("%1 against %2: 1 game, %3 won, %4 lost")
                                              : tr("%1 against %2: %n games, %3 won, %4 lost",
                                                   nullptr, cell.games))
                                 .arg(raceNames.at(own), raceNames.at(other))
                                 .arg(cell.wins)
                                 .arg(cell.losses));
            item->setTextAlignment(Qt::AlignCenter);
            matrix->setItem(own, other, item);
        }
    }

    opponents->setOpponents(a.opponents);
    for (QTableView *view : qAsConst(namedViews))
        stretchNames(view);
    if (matrixView) {
        // Every race against every race in sight, whatever the font: the
        // window is never narrower than the table.
        const QHeaderView *header = matrixView->horizontalHeader();
        int width = 2 * matrixView->frameWidth() + matrixView->verticalHeader()->sizeHint().width();
        for (int column = 0; column < header->count(); ++column) {
            width += qMax(header->sectionSizeHint(column),
                          static_cast<const QAbstractItemView *>(matrixView)->sizeHintForColumn(column));
        }
        matrixView->setMinimumWidth(width);
    }
    for (QTableView *view : qAsConst(sortedViews))
        keepOrder(view);

    chartWidget->setSeries(a.days, a.weeks);
}
