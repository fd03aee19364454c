#include "filterbar.h"

#include "analysis/matchfacts.h"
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

FilterBar::FilterBar(MatchFilterProxy *proxy, QWidget *parent)
    : QWidget(parent)
    , proxy(proxy)
{
    setObjectName(QStringLiteral("filterBar"));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("filterText"));
    text->setPlaceholderText(QStringLiteral("Find a player or map (Ctrl+F)"));
    text->setMaxLength(maxTextLength);
    text->setMinimumWidth(120);
    using M = MatchFilter::Mode;
    mode = choices(this, QStringLiteral("filterMode"),
                   {{QStringLiteral("All modes"), int(M::All)},
                    {QStringLiteral("1v1"), int(M::OneVsOne)},
                    {QStringLiteral("2v2"), int(M::TwoVsTwo)},
                    {QStringLiteral("3v3"), int(M::ThreeVsThree)}});
    using R = MatchFilter::Result;
    result = choices(this, QStringLiteral("filterResult"),
                     {{QStringLiteral("Any result"), int(R::All)},
                      {QStringLiteral("Won"), int(R::Won)},
                      {QStringLiteral("Lost"), int(R::Lost)},
                      {QStringLiteral("Aborted"), int(R::Aborted)}});
    using P = MatchFilter::Period;
    period = choices(this, QStringLiteral("filterPeriod"),
                     {{QStringLiteral("All time"), int(P::All)},
                      {QStringLiteral("Today"), int(P::Today)},
                      {QStringLiteral("Last 7 days"), int(P::Last7Days)},
                      {QStringLiteral("Last 30 days"), int(P::Last30Days)},
                      {QStringLiteral("From... to..."), int(P::Between)}});
    const QDate today = proxy->currentTime().date();
    from = new QDateEdit(today.addDays(-30), this);
    from->setObjectName(QStringLiteral("filterFrom"));
    to = new QDateEdit(today, this);
    to->setObjectName(QStringLiteral("filterTo"));
    for (QDateEdit *edit : {from, to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setVisible(false);
    }
    using S = MatchFilter::ReportState;
    report = choices(this, QStringLiteral("filterReport"),
                     {{QStringLiteral("Any report state"), int(S::All)},
                      {QStringLiteral("Sent"), int(S::Accepted)},
                      {QStringLiteral("Waiting"), int(S::Waiting)},
                      {QStringLiteral("Refused"), int(S::Refused)}});
    account = new QComboBox(this);
    account->setObjectName(QStringLiteral("filterAccount"));
    account->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    account->addItem(QStringLiteral("All accounts"), QByteArray());
    account->setVisible(false);
    clearButton = new QToolButton(this);
    clearButton->setObjectName(QStringLiteral("filterClear"));
    clearButton->setText(QStringLiteral("Clear"));
    clearButton->setToolTip(QStringLiteral("Show every match (Escape)"));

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
    layout->addWidget(text, 1);
    layout->addWidget(mode);
    layout->addWidget(result);
    layout->addWidget(period);
    layout->addWidget(from);
    layout->addWidget(to);
    layout->addWidget(report);
    layout->addWidget(account);
    layout->addWidget(clearButton);

    connect(text, &QLineEdit::textChanged, this, &FilterBar::apply);
    for (QComboBox *box : {mode, result, report, account})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FilterBar::apply);
    connect(period, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterBar::periodPicked);
    for (QDateEdit *edit : {from, to})
        connect(edit, &QDateEdit::dateChanged, this, &FilterBar::apply);
    connect(clearButton, &QToolButton::clicked, this, &FilterBar::clear);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FilterBar::clear);

    if (MatchListModel *model = proxy->listModel()) {
        const MatchHistory *history = model->history();
        learnAccounts(0, history->count());
        connect(history, &MatchHistory::matchesAdded, this, &FilterBar::learnAccounts);
    }
}

QSize FilterBar::minimumSizeHint() const
{
    return QSize(200, QWidget::minimumSizeHint().height());
}

void FilterBar::addShortcutTo(QWidget *window)
{
    auto *find = new QShortcut(QKeySequence::Find, window);
    find->setContext(Qt::WindowShortcut);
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
    if (chosen == MatchFilter::Period::Between)
        filter.setPeriod(chosen, from->date(), to->date());
    else
        filter.setPeriod(chosen);
    filter.setReportState(MatchFilter::ReportState(report->currentData().toInt()));
    filter.setAccount(account->currentData().toByteArray());
    return filter;
}

void FilterBar::setFilter(const MatchFilter &filter)
{
    settingUp = true;
    text->setText(filter.text());
    mode->setCurrentIndex(qMax(0, mode->findData(int(filter.mode()))));
    result->setCurrentIndex(qMax(0, result->findData(int(filter.result()))));
    period->setCurrentIndex(qMax(0, period->findData(int(filter.period()))));
    if (filter.from().isValid())
        from->setDate(filter.from());
    if (filter.to().isValid())
        to->setDate(filter.to());
    report->setCurrentIndex(qMax(0, report->findData(int(filter.reportState()))));
    account->setCurrentIndex(qMax(0, account->findData(filter.account())));
    settingUp = false;
    periodPicked();
}

void FilterBar::clear()
{
    setFilter(MatchFilter());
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
    const MatchFilter current = filter();
    proxy->setMatchFilter(current);
    emit filterChanged(current);
}

void FilterBar::learnAccounts(int first, int count)
{
    const MatchHistory *history = proxy->listModel()->history();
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
        account->addItem(name.isEmpty() ? QString::fromLatin1(id) : name, id);
        account->setItemData(account->count() - 1, QString::fromLatin1(id), Qt::ToolTipRole);
    }
    account->setVisible(accounts.size() > 1);
}
