#include "matchlistmodel.h"

#include "matchhistory.h"
#include "reporting/reportfailure.h"
#include "scanner/mapnames.h"
#include "scanner/match.h"

namespace {

QString resultWord(MatchHistory::Result result)
{
    switch (result) {
    case MatchHistory::Won:
        return QStringLiteral("Won");
    case MatchHistory::Lost:
        return QStringLiteral("Lost");
    case MatchHistory::NoResult:
        break;
    }
    return QString();
}

// "21:14" today, "2026-03-13 23:59" on another day.
QString clockTime(const QDateTime &when, const QDateTime &now)
{
    return when.date() == now.date() ? when.toString(QStringLiteral("HH:mm"))
                                     : when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

MatchListModel::MatchListModel(const MatchHistory *history, QObject *parent)
    : QAbstractTableModel(parent)
    , matches(history)
{
    connect(history, &MatchHistory::matchesAboutToBeAdded, this, [this](int first, int count) {
        beginInsertRows(QModelIndex(), first, first + count - 1);
    });
    connect(history, &MatchHistory::matchesAdded, this, [this] { endInsertRows(); });
    connect(history, &MatchHistory::reportStateChanged, this, [this](int row) {
        emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
    });
    connect(history, &MatchHistory::playersChanged, this, [this](int row) {
        emit dataChanged(index(row, PlayersColumn), index(row, PlayersColumn));
    });
}

int MatchListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : matches->count();
}

int MatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const struct
    {
        const char *text;
        int width;
    } columns[ColumnCount] = {{"Match ID", 70}, {"Mode", 50}, {"Players", 260}, {"Map", 140},
                              {"Duration", 0},  {"Status", 0}, {"Time", 0}};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromLatin1(columns[section].text);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case HeaderWidthRole:
        return columns[section].width;
    default:
        return QVariant();
    }
}

QVariant MatchListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    return cell(matches->at(index.row()), index.row(), index.column(), role);
}

void MatchListModel::sides(const Match &match, QStringList *first, QStringList *second,
                           QStringList *watchers, int *own, bool steamIds) const
{
    int ownSide = -1;
    int ownIndex = -1;
    for (const Player &player : match.players) {
        bool known = true;
        QString name = matches->nameOf(player, &known);
        if (steamIds) {
            name = isolated(name);
            if (!known && !player.steamId.isEmpty())
                name += QStringLiteral(" (Steam id ") + QString::fromUtf8(player.steamId)
                        + QLatin1Char(')');
        }
        if (player.team == -1) {
            if (watchers)
                watchers->append(name);
            continue;
        }
        QStringList *side = player.team == 0 ? first : second;
        // As for the result: a later flagged player wins.
        if (player.isReporter) {
            ownSide = player.team == 0 ? 0 : 1;
            ownIndex = side->size();
        }
        side->append(name);
    }
    if (own)
        *own = ownSide < 0 ? -1 : ownSide == 0 ? ownIndex : first->size() + ownIndex;
}

QVariant MatchListModel::cell(const Match &match, int row, int column, int role) const
{
    if (role == KeyRole)
        return match.matchKey();
    if (role == ResultRole)
        return int(matches->result(row));
    if (role == SavedRole)
        return matches->isSaved(row);
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (column) {
    case IdColumn:
        if (text)
            return match.matchKey();
        if (role == SortRole)
            return qint64(quint32(match.id));
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
            const QString word = resultWord(matches->result(row));
            return word.isEmpty() ? QVariant() : word;
        }
        break;
    case ModeColumn:
        if (text || role == SortRole)
            return match.modeText();
        break;
    case PlayersColumn:
        if (text || role == SortRole) {
            QStringList first;
            QStringList second;
            sides(match, &first, &second, nullptr);
            return playersText(first, second);
        }
        if (role == OwnNameRole) {
            QStringList first;
            QStringList second;
            int own = -1;
            sides(match, &first, &second, nullptr, &own);
            QPair<int, int> place;
            playersText(first, second, own, &place);
            return QVariant::fromValue(place);
        }
        if (role == Qt::ToolTipRole) {
            QStringList first;
            QStringList second;
            QStringList watchers;
            sides(match, &first, &second, &watchers, nullptr, true);
            QStringList tip;
            const auto line = [&tip](const QString &title, const QStringList &names) {
                if (!names.isEmpty())
                    tip.append(title + names.join(QStringLiteral(", ")));
            };
            line(QStringLiteral("Team 1: "), first);
            line(QStringLiteral("Team 2: "), second);
            line(QStringLiteral("Observers: "), watchers);
            return tip.join(QLatin1Char('\n'));
        }
        break;
    case MapColumn:
        if (text || role == SortRole)
            return mapDisplayName(match.map);
        if (role == MapRole || role == Qt::ToolTipRole)
            return match.map;
        break;
    case DurationColumn:
        if (text)
            return match.durationText();
        if (role == SortRole)
            return qint64(match.frames);
        break;
    case StatusColumn:
        if (text || role == SortRole)
            return reportStateText(match, QDateTime::currentDateTime()).first;
        if (role == Qt::ToolTipRole) {
            const QString tip = reportStateText(match, QDateTime::currentDateTime()).second;
            if (matches->isSaved(row))
                return tip;
            const QString notSaved = QStringLiteral(
                "Not yet saved: the match is kept in memory and its report is sent once it "
                "is saved.");
            return tip.isEmpty() ? notSaved : notSaved + QLatin1Char('\n') + tip;
        }
        break;
    case TimeColumn:
        if (text)
            return QDateTime::fromMSecsSinceEpoch(matches->endedMsecs(row))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        if (role == SortRole)
            return matches->endedMsecs(row);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Ended at ") + match.endedAt
                   + QStringLiteral(" by the game's log");
        break;
    default:
        break;
    }
    return QVariant();
}

QString MatchListModel::isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

QString MatchListModel::playersText(const QStringList &firstSide, const QStringList &secondSide)
{
    return playersText(firstSide, secondSide, -1, nullptr);
}

QString MatchListModel::playersText(const QStringList &firstSide, const QStringList &secondSide,
                                    int marked, QPair<int, int> *place)
{
    if (place)
        *place = qMakePair(-1, 0);
    if (firstSide.isEmpty() || secondSide.isEmpty())
        return QString();
    QString text;
    const int count = firstSide.size() + secondSide.size();
    for (int i = 0; i < count; ++i) {
        const bool first = i < firstSide.size();
        const QString &name = first ? firstSide.at(i) : secondSide.at(i - firstSide.size());
        if (i == firstSide.size())
            text += QStringLiteral(" vs ");
        else if (i > 0)
            text += QStringLiteral(", ");
        if (i == marked && place)
            *place = qMakePair(text.size() + 1, name.size());
        text += isolated(name);
    }
    return text;
}

QPair<QString, QString> MatchListModel::reportStateText(const Match &match, const QDateTime &now)
{
    // The cell keeps its short word; the tooltip says who failed and what
    // happens next.
    if (match.reported) {
        if (!match.reportedAt.isValid())
            return {QStringLiteral("OK"), QStringLiteral("Reported to the league")};
        return {QStringLiteral("OK"),
                QStringLiteral("Reported at ") + clockTime(match.reportedAt.toLocalTime(), now)};
    }
    if (match.sending)
        return {QStringLiteral("sending..."), QStringLiteral("Sending the report to the league")};
    return {QStringLiteral("not sent"), waitingText(match.reportError, match.nextTry, now)};
}

QString MatchListModel::waitingText(const QString &reason, const QDateTime &nextTry,
                                    const QDateTime &now)
{
    return ReportFailure::waitingText(
        reason, nextTry.isValid() ? clockTime(nextTry.toLocalTime(), now) : QString());
}

QString MatchListModel::matchTitle(const Match &match, const QDateTime &ended, const QDateTime &now)
{
    // "2v2 on Hive City, 21:14": how a player remembers a match.
    QString title = match.modeText();
    const QString map = mapDisplayName(match.map);
    if (!map.isEmpty())
        title = title.isEmpty() ? map : title + QStringLiteral(" on ") + map;
    if (title.isEmpty())
        title = QStringLiteral("A match");
    if (ended.isValid())
        title += QStringLiteral(", ") + clockTime(ended.toLocalTime(), now);
    return title;
}

QString MatchListModel::matchTitle(int row) const
{
    if (row < 0 || row >= matches->count())
        return QString();
    return matchTitle(matches->at(row), QDateTime::fromMSecsSinceEpoch(matches->endedMsecs(row)),
                      QDateTime::currentDateTime());
}
