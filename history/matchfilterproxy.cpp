#include "matchfilterproxy.h"

#include "matchhistory.h"
#include "matchlistmodel.h"
#include "analysis/statistics.h"
#include "scanner/mapnames.h"
#include "steamprofiles.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

const quint32 noRank = std::numeric_limits<quint32>::max();

} // namespace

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
    disconnect(playersChangedConnection);
    mapRanks.clear();
    forgetPlayers();
    list = model;
    lookup = names();
    // Before the proxy's own handling of the change, which sorts the row anew.
    if (model) {
        playersChangedConnection = connect(
            model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.column() > MatchListModel::PlayersColumn
                    || bottomRight.column() < MatchListModel::PlayersColumn)
                    return;
                const int last = qMin(bottomRight.row(), int(playersKnown.size()) - 1);
                for (int row = qMax(0, topLeft.row()); row <= last; ++row) {
                    playersKnown[std::size_t(row)] = false;
                    if (std::size_t(row) < playersRanks.size()
                        && playersRanks[std::size_t(row)] != noRank) {
                        playersRanks[std::size_t(row)] = noRank;
                        ++unrankedPlayers;
                    }
                }
            });
    }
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
    // Many rows renamed or added since the players were ranked: ranked anew
    // once, rather than compared by text on every keystroke.
    if (sortColumn() == MatchListModel::PlayersColumn && list
        && unrankedPlayers + (list->history()->count() - int(playersRanks.size()))
               > list->history()->count() / 8)
        rankPlayers();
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

void MatchFilterProxy::sort(int column, Qt::SortOrder order)
{
    // Names may have changed unseen since the last sort by players, and
    // the keys are kept only while the list is sorted by them.
    forgetPlayers();
    if (column == MatchListModel::PlayersColumn && list)
        rankPlayers();
    QSortFilterProxyModel::sort(column, order);
}

void MatchFilterProxy::forgetPlayers()
{
    std::vector<QString>().swap(playersKeys);
    std::vector<bool>().swap(playersKnown);
    std::vector<quint32>().swap(playersRanks);
    unrankedPlayers = 0;
}

void MatchFilterProxy::rankPlayers()
{
    const int rows = list->history()->count();
    std::vector<int> order(std::size_t(rows), 0);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return playersKey(a) < playersKey(b); });
    playersRanks.assign(std::size_t(rows), 0);
    for (std::size_t place = 1; place < order.size(); ++place) {
        const int previous = order[place - 1];
        const int current = order[place];
        playersRanks[std::size_t(current)] = playersKey(current) == playersKey(previous)
                                                 ? playersRanks[std::size_t(previous)]
                                                 : quint32(place);
    }
    unrankedPlayers = 0;
}

const std::vector<int> &MatchFilterProxy::mapOrder() const
{
    const QVector<QString> &maps = list->history()->index().maps();
    if (int(mapRanks.size()) == maps.size())
        return mapRanks;
    QVector<QString> shown;
    shown.reserve(maps.size());
    for (const QString &map : maps)
        shown.append(mapDisplayName(map));
    std::vector<int> byName(std::size_t(maps.size()));
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&shown](int a, int b) { return shown.at(a) < shown.at(b); });
    // Maps shown under one name share their rank.
    mapRanks.assign(byName.size(), 0);
    for (std::size_t place = 1; place < byName.size(); ++place) {
        const int previous = byName[place - 1];
        const int current = byName[place];
        mapRanks[std::size_t(current)] = shown.at(current) == shown.at(previous)
                                             ? mapRanks[std::size_t(previous)]
                                             : int(place);
    }
    return mapRanks;
}

QString MatchFilterProxy::playersKey(int row) const
{
    const auto at = std::size_t(row);
    if (at >= playersKnown.size()) {
        const auto rows = std::size_t(list->history()->count());
        playersKeys.resize(rows);
        playersKnown.resize(rows, false);
    }
    if (!playersKnown[at]) {
        playersKeys[at] = list->index(row, MatchListModel::PlayersColumn)
                              .data(MatchListModel::SortRole)
                              .toString();
        playersKnown[at] = true;
    }
    return playersKeys[at];
}

bool MatchFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The keys straight from the history: a sort of every match asks this
    // millions of times. Each orders as the column's sort role does.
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
    case MatchListModel::ModeColumn:
        // A handful of fixed texts, made without allocating.
        return history->at(a).modeText() < history->at(b).modeText();
    case MatchListModel::MapColumn: {
        const MatchIndex &index = history->index();
        if (a >= index.count() || b >= index.count())
            return QSortFilterProxyModel::lessThan(left, right);
        const std::vector<int> &ranks = mapOrder();
        return ranks[std::size_t(index.mapOf(a))] < ranks[std::size_t(index.mapOf(b))];
    }
    case MatchListModel::StatusColumn: {
        // "OK" < "Refused" < "not sent" < "sending...", the texts of the states.
        const auto rank = [history](int row) {
            switch (history->reportState(row)) {
            case MatchFacts::ReportState::Sent:
                return 0;
            case MatchFacts::ReportState::Refused:
                return 1;
            case MatchFacts::ReportState::Sending:
                return 3;
            default:
                return 2;
            }
        };
        return rank(a) < rank(b);
    }
    case MatchListModel::PlayersColumn: {
        // Ranks agree with the texts they were made from.
        const auto rank = [this](int row) {
            return std::size_t(row) < playersRanks.size() ? playersRanks[std::size_t(row)] : noRank;
        };
        const quint32 rankA = rank(a);
        const quint32 rankB = rank(b);
        if (rankA != noRank && rankB != noRank)
            return rankA < rankB;
        return playersKey(a) < playersKey(b);
    }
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
    const QLocale numbers;
    // Asked at every keystroke in the filter: from what the history keeps
    // per match for it, without a list of the shown matches.
    Statistics statistics;
    const int count = rowCount();
    if (list) {
        const MatchHistory *history = list->history();
        for (int row = 0; row < count; ++row)
            statistics.add(history->tally(mapToSource(index(row, 0)).row()));
    }
    //: %1 matches are shown of %2; the statistics follow on the same line.
    return tr("Shown: %1 of %2 matches   ")

               .arg(numbers.toString(count), numbers.toString(totalCount()))
           + statistics.text();
}
