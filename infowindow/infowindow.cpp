#include "infowindow.h"

#include "analysis/matchfacts.h"
#include "matchlist/windowplacement.h"
#include "analysis/localformat.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/plaintext.h"
#include "matchlist/plaintooltips.h"
#include "listdelegate.h"
#include "logging.h"
#include "scanner/mapnames.h"
#include "resources/ostrelresources.h"
#include "scanner/match.h"
#include "ui_infowindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QFontDatabase>
#include <QPixmap>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QUrl>

#include <algorithm>

#include <functional>
#include <utility>

namespace {

// Race icons and avatars alike fill the height of a list row.
const QSize rowPictureSize(55, 55);
const int avatarTimeoutMs = 10000;
// Steam's pictures are a few kilobytes; anything this big is no avatar.
const qint64 avatarMaxBytes = 4 * 1024 * 1024;

QString raceIconName(int race)
{
    switch (race) {
    case 0:
        return QStringLiteral(":race_chaos");
    case 1:
        return QStringLiteral(":race_eldar");
    case 2:
        return QStringLiteral(":race_ig");
    case 3:
        return QStringLiteral(":race_ork");
    case 4:
        return QStringLiteral(":race_sm");
    case 5:
        return QStringLiteral(":race_tyranid");
    default:
        return QString();
    }
}

// Scaled for the screens' pixel ratio, so that it stays sharp at 150 or 200 %.
QPixmap scaledInto(const QPixmap &picture, const QSize &size)
{
    if (picture.isNull())
        return picture;
    const qreal ratio = qMax(qApp->devicePixelRatio(), qreal(1));
    QPixmap scaled = picture.scaled(size * ratio, Qt::KeepAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// A resource's picture, its twice as large "@2x" one on a screen that needs it.
QPixmap sharpPicture(const QString &name)
{
    if (qApp->devicePixelRatio() > 1) {
        QPixmap twice(name + QStringLiteral("@2x"));
        if (!twice.isNull())
            return twice;
    }
    return QPixmap(name);
}

// Runs a function when the watched window is about to close. Closing a window
// that is not deleted on close only hides it; without this its avatar
// downloads would go on for a window nobody sees.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QObject *watched, std::function<void()> onClose)
        : QObject(watched)
        , onClose(std::move(onClose))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched == parent())
            onClose();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClose;
};

// The race, and for a player shown under a placeholder the Steam id behind it.
QString playerTip(const Player &player)
{
    const QString race = MatchFacts::shownRaceName(player.race);
    if (player.steamId.isEmpty() || player.name != MatchHistory::placeholderName(player))
        return race;
    //: %1 is the player's Steam id.
    const QString steamId = InfoWindow::tr("Steam id %1, name not known yet")
                                .arg(QString::fromUtf8(player.steamId));
    return race.isEmpty() ? steamId : race + QLatin1Char('\n') + steamId;
}

// What a screen reader says of a player's row: the name as shown, then what
// the colour, the heading and the picture tell the eye.
void describe(QListWidgetItem *item, const Player &player, int winner, bool aborted)
{
    QString name = player.name;
    if (player.isReporter)
        name += QStringLiteral(" (you)");
    item->setData(Qt::AccessibleTextRole, name);
    QStringList parts{InfoWindow::headingText(player.team, winner, aborted)};
    const QString race = MatchFacts::raceName(player.race);
    if (!race.isEmpty())
        parts << race;
    parts << ListDelegate::rankText(QString::number(player.ranking));
    item->setData(Qt::AccessibleDescriptionRole, parts.join(QStringLiteral(", ")));
}

} // namespace

InfoWindow::InfoWindow(const Match &shown, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InfoWindow)
{
    ui->setupUi(this);
    ui->listWidget->viewport()->setAutoFillBackground(false);

    const Match *match = &shown;
    key = match->matchKey();
    // Mode, date and time and the report's state above everything else.
    {
        const QDateTime ended = match->endTime();
        QStringList parts;
        if (!match->modeText().isEmpty())
            parts << MatchFacts::shownModeText(match->mode());
        const MatchFacts::Result result = MatchFacts::result(*match);
        if (result != MatchFacts::Result::Watched)
            parts << MatchFacts::shownResultText(result);
        if (ended.isValid())
            parts << LocalFormat::dateTime(ended);
        parts << MatchListModel::reportStateText(*match, int(MatchFacts::reportState(*match)),
                                                 QDateTime::currentDateTime())
                     .second.section(QLatin1Char('\n'), 0, 0);
        header = new QLabel(parts.join(QStringLiteral(" \u2013 ")), this);
        header->setObjectName(QStringLiteral("headerLabel"));
        header->setTextFormat(Qt::PlainText);
        // A long state wraps rather than widening the window past a small screen.
        header->setWordWrap(true);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
    }
    // Above the players the header line, below them what was sent.
    ui->verticalLayout->insertWidget(0, header);
    auto *sentBox = new QGroupBox(tr("What was sent"), this);
    sentBox->setObjectName(QStringLiteral("sentBox"));
    auto *sentLayout = new QVBoxLayout(sentBox);
    sentLabel = new QLabel(tr("Nothing sent yet."), sentBox);
    sentLabel->setObjectName(QStringLiteral("sentLabel"));
    sentLabel->setTextFormat(Qt::PlainText);
    sentLabel->setWordWrap(true);
    sentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    documentView = new QPlainTextEdit(sentBox);
    documentView->setObjectName(QStringLiteral("sentDocument"));
    documentView->setReadOnly(true);
    documentView->setLineWrapMode(QPlainTextEdit::NoWrap);
    documentView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    documentView->setMaximumHeight(160);
    documentView->hide();
    saveReplay = new QPushButton(tr("Save replay as..."), sentBox);
    saveReplay->setObjectName(QStringLiteral("saveReplayButton"));
    saveReplay->setEnabled(false);
    connect(saveReplay, &QPushButton::clicked, this, &InfoWindow::saveReplayAs);
    sentLayout->addWidget(sentLabel);
    sentLayout->addWidget(documentView);
    sentLayout->addWidget(saveReplay, 0, Qt::AlignLeft);
    ui->verticalLayout->addWidget(sentBox);
    initOstrelResources();
    const QPixmap mapPicture = sharpPicture(QLatin1Char(':') + match->map);
    ui->durationLabel->setText(match->durationText());
    ui->mapNameLabel->setText(mapDisplayName(match->map));
    ui->mapNameLabel->setTextFormat(Qt::PlainText);
    ui->mapNameLabel->setToolTip(PlainText::toolTip(match->map));
    ui->mapLabel->setPixmap(scaledInto(mapPicture, QSize(128, 128)));

    ui->listWidget->setItemDelegate(new ListDelegate(ui->listWidget));
    ui->listWidget->setAccessibleName(tr("Players"));
    ui->mapLabel->setAccessibleName(tr("Map: %1").arg(mapDisplayName(match->map)));
    PlainToolTips::install(ui->listWidget);
    // Counted by item, rows of two heights leave a scroll bar with nothing to scroll.
    ui->listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Team 0 first, as in the match list; those who only watched last.
    QList<int> teams;
    for (const Player &player : qAsConst(match->players)) {
        if (player.team != -1 && !teams.contains(player.team))
            teams.append(player.team);
    }
    std::sort(teams.begin(), teams.end());
    for (const Player &player : qAsConst(match->players)) {
        if (player.team == -1) {
            teams.append(-1);
            break;
        }
    }

    QList<QPair<QString, QString>> wantedAvatars;
    QSet<QString> wantedNames;
    for (int team : qAsConst(teams)) {
        auto *heading = new QListWidgetItem(headingText(team, match->winner, match->aborted));
        heading->setFlags(Qt::NoItemFlags);
        heading->setData(HeadingRole, true);
        heading->setData(TeamRole, team);
        heading->setData(WonRole, team != -1 && team == match->winner);
        ui->listWidget->addItem(heading);

        for (const Player &player : qAsConst(match->players)) {
            if (player.team != team)
                continue;
            qCDebug(lcInfoWindow).nospace()
                << "relic id: " << player.relicId << " steam id: " << player.steamId.constData()
                << " slot: " << player.slot << " team id: " << player.team
                << " race id: " << player.race;

            auto *item = new QListWidgetItem();
            const QString iconName = raceIconName(player.race);
            const QPixmap icon = iconName.isEmpty() ? QPixmap() : QPixmap(iconName);
            item->setData(Qt::DecorationRole, scaledInto(icon, rowPictureSize));
            item->setToolTip(playerTip(player));
            item->setData(Qt::DisplayRole, player.name);
            item->setData(RankingRole, QString::number(player.ranking));
            item->setData(WonRole, player.team == match->winner);
            item->setData(ReporterRole, player.isReporter);
            item->setData(SteamIdRole, QString::fromUtf8(player.steamId));
            item->setData(TeamRole, player.team);
            describe(item, player, match->winner, match->aborted);
            ui->listWidget->insertItem(ui->listWidget->count(), item);

            // One request per name: its reply reaches every item that shows it.
            if (!player.avatarUrl.isEmpty() && !wantedNames.contains(player.name)) {
                wantedNames.insert(player.name);
                wantedAvatars.append(qMakePair(player.name, player.avatarUrl));
            }
        }
    }

    // Rows with and without a picture keep their names aligned.
    if (!wantedAvatars.isEmpty())
        ui->listWidget->setProperty(ListDelegate::avatarColumnProperty, true);
    for (const auto &wanted : qAsConst(wantedAvatars))
        requestAvatar(wanted.first, wanted.second);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    fitToPlayers();
}

QString InfoWindow::raceName(int race)
{
    return MatchFacts::shownRaceName(race);
}

QRect InfoWindow::centredPlace(const QSize &size, const QRect &over, const QRect &screen)
{
    return WindowPlacement::centredOnScreen(size, over, screen);
}

QString InfoWindow::headerText() const
{
    return header->text();
}

void InfoWindow::showSent(const Sent &sent)
{
    QStringList lines;
    if (sent.acceptedAt.isValid())
        //: %1 is a date and time.
        lines << tr("Accepted by the league at %1.")
                     .arg(LocalFormat::dateTimeWithSeconds(sent.acceptedAt.toLocalTime()));
    else
        lines << tr("Not accepted by the league yet.");
    if (sent.tries > 0)
        lines << (sent.tries == 1 ? tr("1 failed try.") : tr("%n failed tries.", nullptr, sent.tries));
    if (!sent.lastRefusal.isEmpty())
        //: %1 is the league's answer, or why the report did not get through.
        lines << tr("Last refusal: %1").arg(sent.lastRefusal);
    if (sent.document.isEmpty())
        lines << tr("The report is not kept.");
    sentLabel->setText(lines.join(QLatin1Char('\n')));
    documentView->setPlainText(QString::fromUtf8(sent.document));
    documentView->setVisible(!sent.document.isEmpty());
    replayPath = sent.replayPath;
    const bool replay = !replayPath.isEmpty() && QFileInfo::exists(replayPath);
    saveReplay->setEnabled(replay);
    saveReplay->setToolTip(replay ? QDir::toNativeSeparators(replayPath)
                                  : tr("The replay of this match was not found"));
}

QString InfoWindow::sentText() const
{
    return sentLabel->text();
}

void InfoWindow::setReplayTarget(std::function<QString(QWidget *, const QString &)> ask)
{
    askReplayTarget = std::move(ask);
}

void InfoWindow::saveReplayAs()
{
    if (replayPath.isEmpty())
        return;
    const QString suggested = QDir::homePath() + QLatin1Char('/') + QFileInfo(replayPath).fileName();
    const QString target = askReplayTarget
                               ? askReplayTarget(this, suggested)
                               : QFileDialog::getSaveFileName(this, tr("Save replay as"),
                                                              suggested,
                                                              tr("Replays (*.rec)"));
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::copy(replayPath, target))
        sentLabel->setText(sentLabel->text()
                           + tr("\nThe replay could not be saved as %1.")
                                 .arg(QDir::toNativeSeparators(target)));
}

QString InfoWindow::headingText(int team, int winner, bool aborted)
{
    if (team == -1)
        return tr("Observers");
    //: %1 is the team's number.
    const QString title = tr("Team %1").arg(team + 1);
    if (winner == -1)
        //: %1 is "Team 1" or "Team 2".
        return aborted ? tr("%1 - aborted").arg(title) : title;
    //: %1 is "Team 1" or "Team 2".
    const QString side = team == winner ? tr("%1 - won").arg(title) : tr("%1 - lost").arg(title);
    // The game may name a winner of an abandoned match; it decides nothing.
    //: %1 is "Team 1 - won" or "Team 1 - lost".
    return aborted ? tr("%1 (aborted)").arg(side) : side;

}

void InfoWindow::fitToPlayers()
{
    // Every player in view without scrolling, as far as the screen allows.
    QListWidget *list = ui->listWidget;
    // The rows' heights follow the font the style gives the list.
    ensurePolished();
    list->ensurePolished();
    // A little room to spare: the list shows its scroll bar at the last pixel.
    int needed = 2 * list->frameWidth() + 2 * list->spacing() + 8;
    for (int row = 0; row < list->count(); ++row)
        needed += list->sizeHintForRow(row);
    const QScreen *shown = screen();
    const int room = shown ? shown->availableGeometry().height() - 80 : needed;
    list->setMinimumHeight(qMin(needed, qMax(room, 200)));
    const QSize wanted = sizeHint();
    resize(qMax(width(), wanted.width()), qMax(height(), wanted.height()));
}

void InfoWindow::setCentredOn(QWidget *over)
{
    centredOn = over;
}

void InfoWindow::showEvent(QShowEvent *event)
{
    // The platform's fonts are known for sure once the window shows.
    fitToPlayers();
    if (centredOn && !placed) {
        placed = true;
        WindowPlacement::placeOver(this, centredOn);
    }
    QWidget::showEvent(event);
}

void InfoWindow::updatePlayers(const Match &match)
{
    for (const Player &player : match.players) {
        const QString steamId = QString::fromUtf8(player.steamId);
        if (steamId.isEmpty())
            continue;
        for (int row = 0; row < ui->listWidget->count(); ++row) {
            QListWidgetItem *item = ui->listWidget->item(row);
            if (item->data(HeadingRole).toBool() || item->data(SteamIdRole).toString() != steamId)
                continue;
            const QString shown = item->text();
            if (shown != player.name) {
                item->setData(Qt::DisplayRole, player.name);
                item->setToolTip(playerTip(player));
                describe(item, player, match.winner, match.aborted);
                for (auto pending = avatarReplies.begin(); pending != avatarReplies.end(); ++pending) {
                    if (pending.value() == shown)
                        pending.value() = player.name;
                }
            }
            const bool asked = std::find(avatarReplies.cbegin(), avatarReplies.cend(), player.name)
                               != avatarReplies.cend();
            if (!player.avatarUrl.isEmpty() && item->data(AvatarRole).isNull() && !asked)
                requestAvatar(player.name, player.avatarUrl);
        }
    }
}

InfoWindow::~InfoWindow()
{
    // Our own requests go with the manager, a child of the window; none of
    // them may reach a window that is being taken apart. Replies recorded by
    // others are not ours to touch.
    delete closeWatcher;
    if (network) {
        disconnect(network, nullptr, this, nullptr);
        const QList<QNetworkReply *> own = network->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : own)
            reply->abort();
    }
    delete ui;
}

void InfoWindow::requestAvatar(const QString &displayText, const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCDebug(lcInfoWindow).nospace().noquote() << "no avatar request for " << address;
        return;
    }

    if (!network) {
        network = new QNetworkAccessManager(this);
        connect(network, &QNetworkAccessManager::finished, this, &InfoWindow::updateAvatar);
        closeWatcher = new CloseWatcher(this, [this] { abortAvatarRequests(); });
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(avatarTimeoutMs);
    // The reply finishes in a later turn of the event loop at the earliest.
    QNetworkReply *reply = network->get(request);
    addAvatarReply(reply, displayText);
    const auto tooLarge = [reply] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > avatarMaxBytes || reply->bytesAvailable() > avatarMaxBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, tooLarge);
    connect(reply, &QNetworkReply::readyRead, reply, tooLarge);
}

void InfoWindow::addAvatarReply(QNetworkReply *reply, const QString &displayText)
{
    avatarReplies.insert(reply, displayText);
}

void InfoWindow::abortAvatarRequests()
{
    if (!network)
        return;
    // Aborting finishes a reply at once, which hands it to updateAvatar().
    const QList<QNetworkReply *> own = network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : own) {
        if (avatarReplies.contains(reply))
            reply->abort();
    }
}

void InfoWindow::updateAvatar(QNetworkReply *reply)
{
    const QString text = avatarReplies.value(reply);
    qCDebug(lcInfoWindow).nospace().noquote() << "updateAvatar id: " << text;

    if (reply->error() == QNetworkReply::NoError) {
        QPixmap picture;
        picture.loadFromData(reply->read(avatarMaxBytes));
        picture = scaledInto(picture, rowPictureSize);
        for (int row = 0; row < ui->listWidget->count(); ++row) {
            QListWidgetItem *item = ui->listWidget->item(row);
            if (item->data(HeadingRole).toBool())
                continue;
            qCDebug(lcInfoWindow).nospace().noquote()
                << "userole " << item->data(RankingRole).toString();
            // A body that is no picture leaves the row as it was.
            if (!picture.isNull() && item->data(Qt::DisplayRole).toString() == text)
                item->setData(AvatarRole, picture);
        }
    }

    qCDebug(lcInfoWindow).nospace().noquote()
        << "id : " << text << " reply: " << reply << " " << avatarReplies;
    avatarReplies.remove(reply);
    reply->deleteLater();
}
