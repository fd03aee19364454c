/*
 * Turns the state of a row of widgets into a MatchFilter and hands it to the proxy. The widgets
 * themselves hold the settings, apart from the player, which is kept in playerId; filter() reads
 * them afresh for each change. User changes arrive at apply(), the period's by way of
 * periodPicked(), while setFilter() works the other way, writing a filter into the widgets with
 * settingUp raised so that they do not apply it piecemeal. The account choices grow as the history
 * reports new matches.
 */
#include "filterbar.h"

#include "analysis/matchfacts.h"
#include "analysis/localformat.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace {

// A typed filter text is cut here: no name or map is longer.
const int maxTextLength = 200;

// Stores each item's number as its data, which filter() reads back and setFilter() searches for.
// The first item has to be the unrestricted choice, because setFilter() falls back to index 0.
QComboBox *choices(QWidget *parent, const QString &name,
                   const QVector<QPair<QString, int>> &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (const auto &item : items)
        box->addItem(item.first, item.second);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace

// The widgets get their first values before the signals are connected, so building the bar does
// not touch the proxy's filter.
FilterBar::FilterBar(MatchFilterProxy *proxy, QWidget *parent)
    : QWidget(parent)
    , proxy(proxy)
{
    setObjectName(QStringLiteral("filterBar"));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("filterText"));
    text->setPlaceholderText(tr("Find a player or map (Ctrl+F)"));
    text->setMaxLength(maxTextLength);
    text->setMinimumWidth(120);
    using M = MatchFilter::Mode;
    mode = choices(this, QStringLiteral("filterMode"),
                   {{tr("All modes"), int(M::All)},
                    {MatchFacts::shownModeText(MatchFacts::Mode::OneVsOne), int(M::OneVsOne)},
                    {MatchFacts::shownModeText(MatchFacts::Mode::TwoVsTwo), int(M::TwoVsTwo)},
                    {MatchFacts::shownModeText(MatchFacts::Mode::ThreeVsThree), int(M::ThreeVsThree)}});
    using R = MatchFilter::Result;
    result = choices(this, QStringLiteral("filterResult"),
                     {{tr("Any result"), int(R::All)},
                      {MatchFacts::shownResultText(MatchFacts::Result::Won), int(R::Won)},
                      {MatchFacts::shownResultText(MatchFacts::Result::Lost), int(R::Lost)},
                      {MatchFacts::shownResultText(MatchFacts::Result::Aborted), int(R::Aborted)}});
    using P = MatchFilter::Period;
    period = choices(this, QStringLiteral("filterPeriod"),
                     {{tr("All time"), int(P::All)},
                      {tr("Today"), int(P::Today)},
                      {tr("Last 7 days"), int(P::Last7Days)},
                      {tr("Last 30 days"), int(P::Last30Days)},
                      {tr("From... to..."), int(P::Between)}});
    // The dates start as the last 30 days by the proxy's clock: on 31 March they run from 1 March
    // to 31 March.
    const QDate today = proxy->currentTime().date();
    from = new QDateEdit(today.addDays(-30), this);
    from->setObjectName(QStringLiteral("filterFrom"));
    to = new QDateEdit(today, this);
    to->setObjectName(QStringLiteral("filterTo"));
    for (QDateEdit *edit : {from, to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(LocalFormat::dateFormat());
        edit->setVisible(false);
    }
    using S = MatchFilter::ReportState;
    report = choices(this, QStringLiteral("filterReport"),
                     //: Report states to filter by: the league has it, it waits, it was refused.
                     {{tr("Any report state"), int(S::All)},
                      {tr("Sent"), int(S::Accepted)},
                      {tr("Waiting"), int(S::Waiting)},
                      {tr("Refused"), int(S::Refused)}});
    account = new QComboBox(this);
    account->setObjectName(QStringLiteral("filterAccount"));
    account->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // An empty id stands for no restriction. learnAccounts() skips empty ids, so no second entry
    // can carry it.
    account->addItem(tr("All accounts"), QByteArray());
    account->setVisible(false);
    player = new QToolButton(this);
    player->setObjectName(QStringLiteral("filterPlayer"));
    player->setToolTip(tr("Show the matches with every player"));
    player->setVisible(false);
    clearButton = new QToolButton(this);
    clearButton->setObjectName(QStringLiteral("filterClear"));
    //: Clears the filter.
    clearButton->setText(tr("Clear"));
    clearButton->setToolTip(tr("Show every match (Escape)"));

    // What each box narrows, for those who do not see its neighbours.
    text->setAccessibleName(tr("Find a player or map"));
    mode->setAccessibleName(tr("Mode"));
    result->setAccessibleName(tr("Result"));
    period->setAccessibleName(tr("Period"));
    from->setAccessibleName(tr("From"));
    to->setAccessibleName(tr("To"));
    report->setAccessibleName(tr("Report state"));
    account->setAccessibleName(tr("Steam account"));
    clearButton->setAccessibleDescription(tr("Show every match (Escape)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    // A narrow window squeezes the bar rather than the bar widening the window.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The stretch gives spare width to the words, while the other widgets stay near their own
    // size.
    layout->addWidget(text, 1);
    layout->addWidget(mode);
    layout->addWidget(result);
    layout->addWidget(period);
    layout->addWidget(from);
    layout->addWidget(to);
    layout->addWidget(report);
    layout->addWidget(account);
    layout->addWidget(player);
    layout->addWidget(clearButton);

    connect(text, &QLineEdit::textChanged, this, &FilterBar::apply);
    for (QComboBox *box : {mode, result, report, account})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FilterBar::apply);
    // The period does not go straight to apply(), because the date edits have to appear or vanish
    // with it.
    connect(period, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterBar::periodPicked);
    for (QDateEdit *edit : {from, to})
        connect(edit, &QDateEdit::dateChanged, this, &FilterBar::apply);
    connect(clearButton, &QToolButton::clicked, this, &FilterBar::clear);
    // Drops the player alone; the other settings stay, unlike with the clear button.
    connect(player, &QToolButton::clicked, this, [this] { setPlayer(QByteArray(), QString()); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape acts only while the focus is in the bar or one of its children, so the rest of the
    // window keeps the key for itself.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FilterBar::clear);

    // learnAccounts() needs the proxy's list model, so it is run and connected only when there is
    // one. Matches already in the history are read first, later ones as they are added.
    if (MatchListModel *model = proxy->listModel()) {
        const MatchHistory *history = model->history();
        learnAccounts(0, history->count());
        connect(history, &MatchHistory::matchesAdded, this, &FilterBar::learnAccounts);
    }
}

QSize FilterBar::minimumSizeHint() const
{
    // A fixed small width instead of the sum of the children's minimums, which would keep the
    // window from getting narrower than the whole bar.
    return QSize(200, QWidget::minimumSizeHint().height());
}

void FilterBar::addShortcutTo(QWidget *window)
{
    auto *find = new QShortcut(QKeySequence::Find, window);
    find->setContext(Qt::WindowShortcut);
    // The bar is the connection's context, so the shortcut does nothing once the bar is gone.
    // Selecting the old words lets the next typing replace them.
    connect(find, &QShortcut::activated, this, [this] {
        text->setFocus(Qt::ShortcutFocusReason);
        text->selectAll();
    });
}

MatchFilter FilterBar::filter() const
{
    MatchFilter filter;
    filter.setText(text->text());
    filter.setMode(MatchFilter::Mode(mode->currentData().toInt()));
    filter.setResult(MatchFilter::Result(result->currentData().toInt()));
    const auto chosen = MatchFilter::Period(period->currentData().toInt());
    // The date edits keep their dates while hidden, so they are passed on only when the period
    // asks for them.
    if (chosen == MatchFilter::Period::Between)
        filter.setPeriod(chosen, from->date(), to->date());
    else
        filter.setPeriod(chosen);
    filter.setReportState(MatchFilter::ReportState(report->currentData().toInt()));
    filter.setAccount(account->currentData().toByteArray());
    filter.setPlayer(playerId);
    return filter;
}

void FilterBar::setFilter(const MatchFilter &filter)
{
    // The setters below emit change signals; with the flag up apply() returns early, so no
    // half-set filter reaches the proxy.
    settingUp = true;
    text->setText(filter.text());
    // findData() gives -1 for a value the box lacks, and qMax turns that into entry 0, the
    // unrestricted choice. Likewise below, an account not yet learned ends up as all accounts.
    mode->setCurrentIndex(qMax(0, mode->findData(int(filter.mode()))));
    result->setCurrentIndex(qMax(0, result->findData(int(filter.result()))));
    period->setCurrentIndex(qMax(0, period->findData(int(filter.period()))));
    // Without a valid date the edit keeps the one it shows.
    if (filter.from().isValid())
        from->setDate(filter.from());
    if (filter.to().isValid())
        to->setDate(filter.to());
    report->setCurrentIndex(qMax(0, report->findData(int(filter.reportState()))));
    account->setCurrentIndex(qMax(0, account->findData(filter.account())));
    // The filter carries only the id, so that is what the button shows for a new player. For the
    // same player the name already there is kept.
    if (filter.player() != playerId)
        showPlayer(filter.player(), QString::fromLatin1(filter.player()));
    settingUp = false;
    // Called after the flag is lowered: it brings the date edits in line and applies the finished
    // filter once, even if nothing differs from before.
    periodPicked();
}

void FilterBar::clear()
{
    // Going through setFilter() makes the reset of several widgets reach the proxy as one change.
    setFilter(MatchFilter());
}

void FilterBar::setPlayer(const QByteArray &steamId, const QString &name)
{
    showPlayer(steamId, name);
    apply();
}

// Does not apply anything itself, so setFilter() can use it midway. A single ampersand in a
// button's text marks a shortcut letter, so ampersands in the name are doubled: "A&B" is set as
// "A&&B" and shows as "A&B".
void FilterBar::showPlayer(const QByteArray &steamId, const QString &name)
{
    playerId = steamId;
    //: the filter of the matches with one player; the button clears it
    player->setText(steamId.isEmpty() ? QString() : tr("With %1 \u2715").arg(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    player->setVisible(!steamId.isEmpty());
}

void FilterBar::periodPicked()
{
    const bool between = period->currentData().toInt() == int(MatchFilter::Period::Between);
    from->setVisible(between);
    to->setVisible(between);
    apply();
}

void FilterBar::apply()
{
    if (settingUp)
        return;
    // The proxy gets the filter before the signal goes out, so receivers find it already set
    // there.
    const MatchFilter current = filter();
    proxy->setMatchFilter(current);
    emit filterChanged(current);
}

// Adds the accounts seen in `count` history rows from `first` on. An account is named once, from
// the first row it is found in; a name that arrives later does not change its entry.
void FilterBar::learnAccounts(int first, int count)
{
    const MatchHistory *history = proxy->listModel()->history();
    // Keeps the range inside the history: first 5 and count 3 with 7 matches gives end 7, so rows
    // 5 and 6 are read.
    const int end = qMin(first + count, history->count());
    for (int row = qMax(0, first); row < end; ++row) {
        const QByteArray id = MatchFacts::accountOf(history->at(row));
        if (id.isEmpty() || accounts.contains(id))
            continue;
        accounts.insert(id);
        QString name;
        for (const Player &player : history->at(row).players) {
            if (player.isReporter)
                name = history->nameOf(player);
        }
        // Without a known name the id serves as the label. The tooltip set next holds the id
        // either way, which tells apart accounts of the same name.
        account->addItem(name.isEmpty() ? QString::fromLatin1(id) : name, id);
        account->setItemData(account->count() - 1, QString::fromLatin1(id), Qt::ToolTipRole);
    }
    // Counts the learned ids, not the box's entries: one account makes two entries with "All
    // accounts", yet leaves nothing to choose between.
    account->setVisible(accounts.size() > 1);
}
