#include "matchtable.h"

#include "infowindow/infowindow.h"
#include "logging.h"
#include "mapnames.h"
#include "matchactions.h"
#include "scanner/match.h"
#include "steamprofile.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

Q_LOGGING_CATEGORY(lcMatchList, "ostrel.matchlist")

namespace {

// A player shows a name of its own, not the profile number put in its place.
bool hasName(const Player &player)
{
    return !player.name.isEmpty() && player.name != QString::number(player.relicId);
}

const QColor wonColor(150, 240, 150, 90);
const QColor lostColor(240, 150, 150, 90);
// A selected row keeps its result in a darker shade of its colour.
const QColor selectedWonColor(40, 115, 40);
const QColor selectedLostColor(150, 40, 40);
const int maxLookups = 2;
const int defaultRetryIntervalMs = 5 * 60 * 1000;
// A 3v3 with long names may not push the map and the time out of sight; the
// whole text is in the cell's tooltip.
const int maxPlayersWidth = 600;

QIcon drawResultIcon(MatchTable::Result result)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(result == MatchTable::Won ? selectedWonColor : selectedLostColor);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A tick and a cross differ in shape, so no colour is needed to tell them apart.
    if (result == MatchTable::Won) {
        const QPointF tick[] = {{4.2, 8.3}, {7.0, 11.0}, {11.8, 5.2}};
        painter.drawPolyline(tick, 3);
    } else {
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    // The same picture on a selected row: a tinted one would blur the mark.
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

QString shortTime(const QDateTime &when, const QDateTime &now)
{
    return when.date() == now.date() ? when.toString(QStringLiteral("HH:mm:ss"))
                                     : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool sortsBefore(const QVariant &left, const QVariant &right)
{
    if (left.type() == QVariant::LongLong && right.type() == QVariant::LongLong)
        return left.toLongLong() < right.toLongLong();
    return left.toString().compare(right.toString()) < 0;
}

// Keeps a selected row's colour and marks won and lost rows with a stripe.
class MatchRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int result = resultOf(index);
        if (result == MatchTable::NoResult || !(option->state & QStyle::State_Selected))
            return;
        const QColor shade = result == MatchTable::Won ? selectedWonColor : selectedLostColor;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            option->palette.setColor(group, QPalette::Highlight, shade);
            option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int result = resultOf(index);
        if (index.column() != MatchTable::IdColumn || result == MatchTable::NoResult)
            return;
        painter->save();
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), 3, option.rect.height()),
                          result == MatchTable::Won ? selectedWonColor : selectedLostColor);
        painter->restore();
    }

private:
    static int resultOf(const QModelIndex &index)
    {
        return index.sibling(index.row(), MatchTable::IdColumn)
            .data(MatchTable::ResultRole)
            .toInt();
    }
};

} // namespace

MatchTable::MatchTable(QWidget *parent)
    : QTableView(parent)
{
    retryTimer.setInterval(defaultRetryIntervalMs);
    connect(&retryTimer, &QTimer::timeout, this, [this] { retryFailedNames(false); });
}

MatchTable::~MatchTable()
{
    lookupsEnabled = false;
    lookupQueue.clear();
    const QList<QNetworkReply *> replies = lookupReplies.keys();
    lookupReplies.clear();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    qDeleteAll(matchMap);
}

void MatchTable::setupModel()
{
    model = new QStandardItemModel(0, 0, this);
    const struct
    {
        const char *text;
        int width;
    } columns[ColumnCount] = {{"Match ID", 70}, {"Mode", 50}, {"Players", 260}, {"Map", 140},
                              {"Duration", 0},  {"Status", 0}, {"Time", 0}};
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QStandardItem(QString::fromLatin1(columns[column].text));
        if (columns[column].width > 0)
            item->setSizeHint(QSize(columns[column].width, 0));
        item->setTextAlignment(Qt::AlignLeft);
        model->setHorizontalHeaderItem(column, item);
    }
    model->setSortRole(SortRole);
    wonIcon = drawResultIcon(Won);
    lostIcon = drawResultIcon(Lost);
    setModel(model);
    setItemDelegate(new MatchRowDelegate(this));
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    verticalHeader()->setDefaultSectionSize(22);
    // Newest first, and the arrow tells the player so.
    sortByColumn(TimeColumn, Qt::DescendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
}

void MatchTable::setSteamService(QNetworkAccessManager *manager, const QUrl &baseUrl,
                                 int timeoutMs)
{
    network = manager;
    steamUrl = baseUrl;
    steamTimeoutMs = timeoutMs;
    retryTimer.start();
}

void MatchTable::setLookupsEnabled(bool enabled)
{
    lookupsEnabled = enabled;
    if (enabled) {
        retryTimer.start();
        return;
    }
    retryTimer.stop();
    lookupQueue.clear();
    // Aborting finishes each reply at once.
    const QList<QNetworkReply *> replies = lookupReplies.keys();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

void MatchTable::setNameRetry(int pauseMs, int intervalMs)
{
    retryPauseMs = pauseMs;
    retryTimer.setInterval(intervalMs);
}

QString MatchTable::isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

QString MatchTable::playersText(const QStringList &firstSide, const QStringList &secondSide)
{
    if (firstSide.isEmpty() || secondSide.isEmpty())
        return QString();
    const auto joined = [](const QStringList &names) {
        QStringList parts;
        for (const QString &name : names)
            parts.append(isolated(name));
        return parts.join(QStringLiteral(", "));
    };
    return joined(firstSide) + QStringLiteral(" vs ") + joined(secondSide);
}

QDateTime MatchTable::matchTime(const QString &endedAt, const QDateTime &registeredAt)
{
    const QDateTime registered =
        registeredAt.isValid() ? registeredAt : QDateTime::currentDateTime();
    // "HH:MM:SS.cc", the game's local time of day.
    const QStringList parts = endedAt.trimmed().split(QLatin1Char('.'));
    QTime time = QTime::fromString(parts.value(0), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return registered;
    const int hundredths = parts.size() > 1 ? parts.at(1).left(2).toInt() : 0;
    time = time.addMSecs(10 * qBound(0, hundredths, 99));
    QDateTime ended(registered.date(), time, registered.timeSpec());
    // A match is registered moments after it ends; a time of day later than
    // that belongs to the day before (the match ended before midnight).
    if (ended > registered.addSecs(5 * 60))
        ended = ended.addDays(-1);
    return ended;
}

QPair<QString, QString> MatchTable::reportStateText(const Match &match, const QDateTime &now)
{
    if (match.reported) {
        if (!match.reportedAt.isValid())
            return {QStringLiteral("OK"), QStringLiteral("Accepted by the league")};
        return {QStringLiteral("OK"), QStringLiteral("Accepted by the league at ")
                                          + shortTime(match.reportedAt.toLocalTime(), now)};
    }
    if (match.sending)
        return {QStringLiteral("sending..."), QStringLiteral("Sending the report to the league")};
    QString tip = match.reportError.isEmpty() ? QStringLiteral("Not sent yet")
                                              : QStringLiteral("Not sent: ") + match.reportError;
    if (match.nextTry.isValid())
        tip += QStringLiteral("\nNext try at ") + shortTime(match.nextTry.toLocalTime(), now);
    return {QStringLiteral("not sent"), tip};
}

void MatchTable::setBulkLoading(bool on)
{
    if (bulkLoading == on)
        return;
    bulkLoading = on;
    if (on)
        return;
    sortByColumn(horizontalHeader()->sortIndicatorSection(), horizontalHeader()->sortIndicatorOrder());
    // The rows in view at first decide the widths; later rows only widen.
    for (int row = 0; row < qMin(model->rowCount(), 200); ++row)
        fitColumns(row);
    scrollToTop();
}

int MatchTable::rowOf(const QString &matchKey) const
{
    const QStandardItem *cell = idCells.value(matchKey);
    return cell ? cell->row() : -1;
}

void MatchTable::fillPlayers(Match *match, QStandardItem *playersCell)
{
    QStringList firstSide;
    QStringList secondSide;
    QStringList watchers;
    for (Player &player : match->players) {
        const QString key = QString::fromUtf8(player.steamId);
        // A name found in this run wins; one kept from an earlier run is as
        // good as found, so a long history asks Steam for nothing it knows.
        if (steamNames.contains(key) || !hasName(player))
            player.name = steamNames.value(key, QString::number(player.relicId));
        else if (!key.isEmpty())
            steamNames.insert(key, player.name);
        if (steamAvatars.contains(key))
            player.avatarUrl = steamAvatars.value(key);
        else if (!key.isEmpty() && !player.avatarUrl.isEmpty())
            steamAvatars.insert(key, player.avatarUrl);
        if (player.team == -1)
            watchers.append(player.name);
        else
            (player.team == 0 ? firstSide : secondSide).append(player.name);
    }
    const QString text = playersText(firstSide, secondSide);
    playersCell->setText(text);
    playersCell->setData(text, SortRole);

    QStringList tip;
    const auto line = [&tip](const QString &title, const QStringList &names) {
        QStringList parts;
        for (const QString &name : names)
            parts.append(isolated(name));
        if (!parts.isEmpty())
            tip.append(title + parts.join(QStringLiteral(", ")));
    };
    line(QStringLiteral("Team 1: "), firstSide);
    line(QStringLiteral("Team 2: "), secondSide);
    line(QStringLiteral("Observers: "), watchers);
    playersCell->setToolTip(tip.join(QLatin1Char('\n')));
}

void MatchTable::addEntry(Match *match)
{
    if (!match->registeredAt.isValid())
        match->registeredAt = QDateTime::currentDateTime();

    Result result = NoResult;
    for (const Player &player : qAsConst(match->players)) {
        if (player.team == -1 || !player.isReporter)
            continue;
        if (player.team == match->winner) {
            result = Won;
            match->reporterWon = true;
        } else {
            result = Lost;
        }
    }

    QList<QStandardItem *> row;
    for (int column = 0; column < ColumnCount; ++column)
        row.append(new QStandardItem());

    QStandardItem *id = row[IdColumn];
    id->setText(match->matchKey());
    id->setData(qint64(quint32(match->id)), SortRole);
    if (result != NoResult) {
        const QString word = result == Won ? QStringLiteral("Won") : QStringLiteral("Lost");
        id->setData(result, ResultRole);
        id->setIcon(result == Won ? wonIcon : lostIcon);
        id->setToolTip(word);
        id->setData(word, Qt::AccessibleDescriptionRole);
    }

    row[ModeColumn]->setText(match->modeText());
    row[ModeColumn]->setData(match->modeText(), SortRole);

    fillPlayers(match, row[PlayersColumn]);

    QStandardItem *map = row[MapColumn];
    map->setText(mapDisplayName(match->map));
    map->setData(map->text(), SortRole);
    map->setData(match->map, MapRole);
    map->setToolTip(match->map);

    row[DurationColumn]->setText(match->durationText());
    row[DurationColumn]->setData(qint64(match->frames), SortRole);

    const QPair<QString, QString> state = reportStateText(*match, QDateTime::currentDateTime());
    row[StatusColumn]->setText(state.first);
    row[StatusColumn]->setData(state.first, SortRole);
    row[StatusColumn]->setToolTip(state.second);

    const QDateTime ended = matchTime(match->endedAt, match->registeredAt);
    row[TimeColumn]->setText(ended.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    row[TimeColumn]->setData(ended.toMSecsSinceEpoch(), SortRole);
    row[TimeColumn]->setToolTip(QStringLiteral("Ended at ") + match->endedAt
                                + QStringLiteral(" by the game's log"));

    if (result != NoResult) {
        const QBrush brush(result == Won ? wonColor : lostColor);
        for (QStandardItem *cell : qAsConst(row))
            cell->setBackground(brush);
    }

    if (bulkLoading) {
        // Sorted and fitted once, when the load is over.
        model->appendRow(row);
        idCells.insert(match->matchKey(), row[IdColumn]);
        return;
    }

    // The newest match stays in view unless the player has scrolled away
    // from where it lands.
    const int at = insertionRow(row.value(horizontalHeader()->sortIndicatorSection()));
    const QScrollBar *bar = verticalScrollBar();
    const bool follow = bar->minimum() == bar->maximum()
                        || (at == 0 && bar->value() == bar->minimum())
                        || (at == model->rowCount() && bar->value() == bar->maximum());
    model->insertRow(at, row);
    idCells.insert(match->matchKey(), row[IdColumn]);
    fitColumns(at);
    if (follow)
        scrollTo(model->index(at, IdColumn));

    retryFailedNames(false, match);
}

int MatchTable::insertionRow(QStandardItem *sortCell) const
{
    const int column = horizontalHeader()->sortIndicatorSection();
    if (!sortCell || column < 0 || column >= ColumnCount)
        return model->rowCount();
    const bool ascending = horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    const QVariant value = sortCell->data(SortRole);
    int low = 0;
    int high = model->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QVariant other = model->item(middle, column)->data(SortRole);
        const bool before = ascending ? sortsBefore(value, other) : sortsBefore(other, value);
        if (before)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void MatchTable::fitColumns(int row)
{
    // Only widen: a column the player has made wider stays so.
    for (int column = 0; column < TimeColumn; ++column) {
        int wanted = qMax(sizeHintForIndex(model->index(row, column)).width(),
                          horizontalHeader()->sectionSizeHint(column));
        if (column == PlayersColumn)
            wanted = qMin(wanted, maxPlayersWidth);
        if (wanted > columnWidth(column))
            setColumnWidth(column, wanted);
    }
}

void MatchTable::setStatus(const QString &matchKey, const QString &text)
{
    const QList<QStandardItem *> cells = idCells.values(matchKey);
    for (const QStandardItem *cell : cells) {
        const int row = cell->row();
        model->item(row, StatusColumn)->setText(text);
        model->item(row, StatusColumn)->setData(text, SortRole);
        fitColumns(row);
    }
}

void MatchTable::showReportState(const Match &match)
{
    const QPair<QString, QString> state = reportStateText(match, QDateTime::currentDateTime());
    const QList<QStandardItem *> cells = idCells.values(match.matchKey());
    for (const QStandardItem *idCell : cells) {
        const int row = idCell->row();
        QStandardItem *cell = model->item(row, StatusColumn);
        cell->setText(state.first);
        cell->setData(state.first, SortRole);
        cell->setToolTip(state.second);
        fitColumns(row);
    }
}

InfoWindow *MatchTable::showInfo(const QString &matchKey, QWidget *parent)
{
    InfoWindow *window = MatchActions::showInfo(matchMap.value(matchKey), parent);
    if (window) {
        connect(this, &MatchTable::namesChanged, window, [this, window, matchKey](const QString &key) {
            if (key != matchKey)
                return;
            if (const Match *match = matchMap.value(matchKey))
                window->updatePlayers(*match);
        });
    }
    return window;
}

void MatchTable::sendSteamRequest(QString steamId)
{
    if (!lookupsEnabled || !network || steamId.isEmpty() || steamNames.contains(steamId))
        return;
    if (lookupQueue.contains(steamId) || lookupReplies.key(steamId) != nullptr)
        return;
    // Steam may be down: an id that just failed is not asked again at every
    // line the scanner reads.
    const auto failed = failedLookups.constFind(steamId);
    if (failed != failedLookups.constEnd()
        && failed->msecsTo(QDateTime::currentDateTimeUtc()) < retryPauseMs)
        return;
    lookupQueue.append(steamId);
    startLookups();
}

void MatchTable::startLookups()
{
    while (lookupsEnabled && lookupReplies.size() < maxLookups && !lookupQueue.isEmpty()) {
        const QString steamId = lookupQueue.takeFirst();
        QUrl url = steamUrl;
        url.setPath(QStringLiteral("/profiles/") + steamId);
        url.setQuery(QStringLiteral("xml=1"));
        QNetworkRequest request(url);
        // Steam answers its plain address with a redirect to HTTPS.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(steamTimeoutMs);

        QNetworkReply *reply = network->get(request);
        lookupReplies.insert(reply, steamId);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { lookupDone(reply); });
        // A trickle never trips the transfer timeout: the lookup as a whole
        // has a limit too.
        QTimer::singleShot(steamTimeoutMs, reply, [reply] { reply->abort(); });
        const auto capBody = [reply] {
            const qint64 announced =
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > steamProfileMaxBytes || reply->bytesAvailable() > steamProfileMaxBytes)
                reply->abort();
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, capBody);
        connect(reply, &QNetworkReply::readyRead, reply, capBody);
    }
}

void MatchTable::lookupDone(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString steamId = lookupReplies.take(reply);
    if (steamId.isNull())
        return;

    SteamProfile profile;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->read(steamProfileMaxBytes + 1);
        if (body.size() <= steamProfileMaxBytes) {
            profile = parseSteamProfile(body);
            if (!profile.name.isNull())
                steamNames.insert(steamId, profile.name);
            if (!profile.avatarUrl.isNull())
                steamAvatars.insert(steamId, profile.avatarUrl);
            else
                qCDebug(lcMatchList) << "no match";
        }
    }

    if (profile.name.isNull()) {
        failedLookups.insert(steamId, QDateTime::currentDateTimeUtc());
    } else {
        failedLookups.remove(steamId);
        applyProfile(steamId);
    }
    emit lookupFinished(steamId);
    startLookups();
}

void MatchTable::applyProfile(const QString &steamId)
{
    const QString name = steamNames.value(steamId);
    const QString avatar = steamAvatars.value(steamId);
    const QByteArray id = steamId.toUtf8();
    for (Match *match : qAsConst(matchMap)) {
        bool changed = false;
        for (const Player &player : qAsConst(match->players)) {
            if (player.steamId == id && (player.name != name || player.avatarUrl != avatar))
                changed = true;
        }
        if (!changed)
            continue;
        const QString key = match->matchKey();
        const int row = rowOf(key);
        if (row < 0) {
            for (Player &player : match->players) {
                if (player.steamId == id) {
                    player.name = name;
                    player.avatarUrl = avatar;
                }
            }
        } else {
            fillPlayers(match, model->item(row, PlayersColumn));
            fitColumns(row);
        }
        emit namesChanged(key);
    }
}

void MatchTable::retryNames()
{
    retryFailedNames(true);
}

void MatchTable::retryFailedNames(bool force, const Match *only)
{
    if (!lookupsEnabled || !network)
        return;
    QSet<QString> wanted;
    for (auto failed = failedLookups.cbegin(); failed != failedLookups.cend(); ++failed)
        wanted.insert(failed.key());
    const auto unnamed = [&](const Match *match) {
        for (const Player &player : match->players) {
            const QString id = QString::fromUtf8(player.steamId);
            if (!player.isAi && !id.isEmpty() && !steamNames.contains(id))
                wanted.insert(id);
        }
    };
    // A new match asks for its own players; the timer and F5 for everyone.
    if (only) {
        unnamed(only);
    } else {
        for (const Match *match : qAsConst(matchMap))
            unnamed(match);
    }
    for (const QString &id : qAsConst(wanted)) {
        if (force)
            failedLookups.remove(id);
        sendSteamRequest(id);
    }
}

void MatchTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    showInfo(model->item(index.row(), IdColumn)->text(), parentWidget());
}
