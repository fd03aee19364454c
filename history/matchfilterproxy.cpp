#include "matchfilterproxy.h"

#include "matchhistory.h"
#include "matchlistmodel.h"
#include "reporting/statistics.h"
#include "steamprofiles.h"

#include <QLocale>

MatchFilterProxy::MatchFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(MatchListModel::SortRole);
    // Matches arrive while a filter is set: they are judged as they come.
    setDynamicSortFilter(true);
    // New rows may come in many small ranges: those who follow the shown
    // matches hear of them once, when the event loop comes back.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(this, signal, this, [this] {
            if (shownChangePending)
                return;
            shownChangePending = true;
            QMetaObject::invokeMethod(this, [this] {
                shownChangePending = false;
                emit shownChanged();
            }, Qt::QueuedConnection);
        });
    }
    connect(this, &QAbstractItemModel::modelReset, this, [this] { emit shownChanged(); });
}

void MatchFilterProxy::setListModel(MatchListModel *model)
{
    list = model;
    lookup = names();
    filterTime = currentTime();
    judge = IndexedFilter(current, list ? &list->history()->index() : nullptr, lookup, filterTime);
    setSourceModel(model);
}

void MatchFilterProxy::setMatchFilter(const MatchFilter &filter)
{
    if (filter == current && filterTime.date() == currentTime().date())
        return;
    current = filter;
    filterTime = currentTime();
    judge = IndexedFilter(current, list ? &list->history()->index() : nullptr, lookup, filterTime);
    // Rows are mapped anew in one layout change: removing and inserting each
    // run of rows a new filter drops or keeps would cost the view a signal per run.
    invalidate();
    emit shownChanged();
}

NameLookup MatchFilterProxy::names() const
{
    const SteamProfiles *profiles = list ? list->history()->profiles() : nullptr;
    if (!profiles)
        return NameLookup();
    return [profiles](const QByteArray &steamId) { return profiles->name(steamId); };
}

bool MatchFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || !list)
        return false;
    if (current.isEmpty())
        return true;
    const MatchHistory *history = list->history();
    if (sourceRow < 0 || sourceRow >= history->count())
        return false;
    return judge.accepts(sourceRow, history->at(sourceRow));
}

bool MatchFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The numbers straight from the history: a sort of every match asks
    // this millions of times.
    const MatchHistory *history = list ? list->history() : nullptr;
    const int a = left.row();
    const int b = right.row();
    if (!history || left.column() != right.column() || a < 0 || b < 0 || a >= history->count()
        || b >= history->count())
        return QSortFilterProxyModel::lessThan(left, right);
    qint64 first = 0;
    qint64 second = 0;
    switch (left.column()) {
    case MatchListModel::IdColumn:
        first = qint64(quint32(history->at(a).id));
        second = qint64(quint32(history->at(b).id));
        break;
    case MatchListModel::DurationColumn:
        first = history->at(a).frames;
        second = history->at(b).frames;
        break;
    case MatchListModel::TimeColumn:
        first = history->endedMsecs(a);
        second = history->endedMsecs(b);
        break;
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
    // Equal ones keep the order of registration.
    return first != second ? first < second : a < b;
}

QVector<const Match *> MatchFilterProxy::shownMatches() const
{
    QVector<const Match *> matches;
    if (!list)
        return matches;
    const int count = rowCount();
    matches.reserve(count);
    const MatchHistory *history = list->history();
    for (int row = 0; row < count; ++row)
        matches.append(&history->at(mapToSource(index(row, 0)).row()));
    return matches;
}

QVector<const Match *> MatchFilterProxy::matchesAt(const QList<int> &rows) const
{
    QVector<const Match *> matches;
    if (!list)
        return matches;
    const MatchHistory *history = list->history();
    for (int row : rows) {
        const QModelIndex source = mapToSource(index(row, 0));
        if (source.isValid())
            matches.append(&history->at(source.row()));
    }
    return matches;
}

int MatchFilterProxy::totalCount() const
{
    return list ? list->history()->count() : 0;
}

QString MatchFilterProxy::shownStatisticsText() const
{
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    QList<const Match *> shown;
    for (const Match *match : shownMatches())
        shown.append(match);
    return QStringLiteral("Shown: %1 of %2 matches   ")
               .arg(numbers.toString(rowCount()), numbers.toString(totalCount()))
           + statisticsText(shown);
}
