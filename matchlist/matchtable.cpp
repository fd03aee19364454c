#include "matchtable.h"

#include "logging.h"
#include "matchactions.h"
#include "reporting/replywait.h"
#include "scanner/match.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardItemModel>

Q_LOGGING_CATEGORY(lcMatchList, "ostrel.matchlist")

namespace {

const QColor wonColor(150, 240, 150, 90);
const QColor lostColor(240, 150, 150, 90);

} // namespace

MatchTable::MatchTable(QWidget *parent)
    : QTableView(parent)
{
}

MatchTable::~MatchTable()
{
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
    setModel(model);
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    verticalHeader()->setDefaultSectionSize(22);
}

void MatchTable::setSteamService(QNetworkAccessManager *manager, const QUrl &baseUrl,
                                 int timeoutMs)
{
    network = manager;
    steamUrl = baseUrl;
    steamTimeoutMs = timeoutMs;
}

void MatchTable::setLookupsEnabled(bool enabled)
{
    lookupsEnabled = enabled;
    if (!enabled && lookupReply)
        lookupReply->abort();
}

QString MatchTable::playersText(const QStringList &firstSide, const QStringList &secondSide)
{
    if (firstSide.isEmpty() || secondSide.isEmpty())
        return QString();
    return firstSide.join(QStringLiteral(", ")) + QStringLiteral(" vs ")
           + secondSide.join(QStringLiteral(", "));
}

void MatchTable::addEntry(Match *match)
{
    enum { None, Won, Lost } result = None;
    QStringList firstSide;
    QStringList secondSide;
    for (Player &player : match->players) {
        if (player.team == -1)
            continue;
        if (player.isReporter) {
            if (player.team == match->winner) {
                result = Won;
                match->reporterWon = true;
            } else {
                result = Lost;
            }
        }
        const QString key = QString::fromUtf8(player.steamId);
        player.name = steamNames.value(key, QString::number(player.relicId));
        player.avatarUrl = steamAvatars.value(key);
        (player.team == 0 ? firstSide : secondSide).append(player.name);
    }

    const QStringList texts = {match->matchKey(), match->modeText(),
                               playersText(firstSide, secondSide), match->map,
                               match->durationText(), QStringLiteral("not sent"), match->endedAt};
    QList<QStandardItem *> row;
    for (const QString &text : texts)
        row.append(new QStandardItem(text));
    model->appendRow(row);
    if (model->rowCount() == 1) {
        // The columns start at their header widths; let the first match's
        // key, duration and status show in full.
        for (int column : {IdColumn, ModeColumn, DurationColumn, StatusColumn}) {
            const int wanted = sizeHintForColumn(column);
            if (wanted > columnWidth(column))
                setColumnWidth(column, wanted);
        }
    }

    if (result != None) {
        const QBrush brush(result == Won ? wonColor : lostColor);
        const int last = model->rowCount() - 1;
        for (int column = 0; column < model->columnCount(); ++column)
            model->item(last, column)->setBackground(brush);
    }
}

void MatchTable::setStatus(const QString &matchKey, const QString &text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, IdColumn)->text() == matchKey)
            model->item(row, StatusColumn)->setText(text);
    }
}

void MatchTable::showReportState(const Match &match)
{
    QString text = QStringLiteral("not sent");
    if (match.reported)
        text = QStringLiteral("OK");
    else if (match.sending)
        text = QStringLiteral("sending...");
    setStatus(match.matchKey(), text);
}

void MatchTable::sendSteamRequest(QString steamId)
{
    if (steamNames.contains(steamId) || !lookupsEnabled || !network)
        return;

    static const QRegularExpression namePattern(
        QStringLiteral("<steamID><!\\[CDATA\\[(.+)\\]\\]></steamID>"));
    static const QRegularExpression avatarPattern(
        QStringLiteral("<avatarIcon><!\\[CDATA\\[(.+)\\]\\]></avatarIcon>"));

    QUrl url = steamUrl;
    url.setPath(QStringLiteral("/profiles/") + steamId);
    url.setQuery(QStringLiteral("xml=1"));
    QNetworkRequest request(url);
    // Steam answers its plain address with a redirect to HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(steamTimeoutMs);

    // The scanner waits for this lookup: it must end, whatever Steam does.
    QNetworkReply *reply = network->get(request);
    lookupReply = reply;
    waitForReply(reply, steamTimeoutMs);

    if (reply->error() == QNetworkReply::NoError) {
        const QString body = QString::fromUtf8(reply->readAll());
        const QRegularExpressionMatch name = namePattern.match(body);
        if (name.hasMatch())
            steamNames.insert(steamId, name.captured(1));
        const QRegularExpressionMatch avatar = avatarPattern.match(body);
        if (avatar.hasMatch())
            steamAvatars.insert(steamId, avatar.captured(1));
        else
            qCDebug(lcMatchList) << "no match";
    }
    reply->deleteLater();
}

void MatchTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const QString key = model->item(index.row(), IdColumn)->text();
    MatchActions::showInfo(matchMap.value(key), parentWidget());
}
