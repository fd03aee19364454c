#include "infowindow.h"

#include "listdelegate.h"
#include "logging.h"
#include "resources/ostrelresources.h"
#include "scanner/match.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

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

QPixmap scaledInto(const QPixmap &picture, const QSize &size)
{
    if (picture.isNull())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Runs a function when the watched window is about to close.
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

} // namespace

void InfoWindowForm::setupUi(QWidget *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("InfoWindow"));
    window->resize(572, 261);

    horizontalLayout_2 = new QHBoxLayout(window);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(-1, -1, -1, 9);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSizeConstraint(QLayout::SetNoConstraint);

    gameInfo = new QGroupBox(window);
    gameInfo->setObjectName(QStringLiteral("gameInfo"));
    QSizePolicy gameInfoPolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    gameInfoPolicy.setHorizontalStretch(0);
    gameInfoPolicy.setVerticalStretch(1);
    gameInfoPolicy.setHeightForWidth(gameInfo->sizePolicy().hasHeightForWidth());
    gameInfo->setSizePolicy(gameInfoPolicy);
    gameInfo->setMinimumSize(QSize(0, 0));
    verticalLayout_2 = new QVBoxLayout(gameInfo);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(-1, 9, -1, -1);

    mapLabel = new QLabel(gameInfo);
    mapLabel->setObjectName(QStringLiteral("mapLabel"));
    mapLabel->setMinimumSize(QSize(128, 128));
    mapLabel->setMaximumSize(QSize(128, 128));
    mapLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout_2->addWidget(mapLabel, 0, Qt::AlignTop);

    // The map name comes from the game's log: never read it as markup.
    mapNameLabel = new QLabel(gameInfo);
    mapNameLabel->setObjectName(QStringLiteral("mapNameLabel"));
    mapNameLabel->setTextFormat(Qt::PlainText);
    mapNameLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(mapNameLabel);

    QSizePolicy fixedPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixedPolicy.setHorizontalStretch(0);
    fixedPolicy.setVerticalStretch(0);

    durationLabel = new QLabel(gameInfo);
    durationLabel->setObjectName(QStringLiteral("durationLabel"));
    fixedPolicy.setHeightForWidth(durationLabel->sizePolicy().hasHeightForWidth());
    durationLabel->setSizePolicy(fixedPolicy);
    durationLabel->setMinimumSize(QSize(128, 15));
    durationLabel->setMaximumSize(QSize(128, 20));
    durationLabel->setTextFormat(Qt::PlainText);
    durationLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout_2->addWidget(durationLabel);

    dateLabel = new QLabel(gameInfo);
    dateLabel->setObjectName(QStringLiteral("dateLabel"));
    fixedPolicy.setHeightForWidth(dateLabel->sizePolicy().hasHeightForWidth());
    dateLabel->setSizePolicy(fixedPolicy);
    dateLabel->setMinimumSize(QSize(128, 15));
    dateLabel->setMaximumSize(QSize(128, 24));
    dateLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout_2->addWidget(dateLabel);

    label = new QLabel(gameInfo);
    label->setObjectName(QStringLiteral("label"));
    QSizePolicy spacerPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    spacerPolicy.setHorizontalStretch(0);
    spacerPolicy.setVerticalStretch(0);
    spacerPolicy.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
    label->setSizePolicy(spacerPolicy);
    verticalLayout_2->addWidget(label);

    horizontalLayout->addWidget(gameInfo);
    horizontalLayout_2->addLayout(horizontalLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(-1, 0, -1, -1);
    playersBox = new QGroupBox(window);
    playersBox->setObjectName(QStringLiteral("playersBox"));
    verticalLayout_3 = new QVBoxLayout(playersBox);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(2, 0, 0, 2);
    listWidget = new QListWidget(playersBox);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setFrameShadow(QFrame::Raised);
    listWidget->setAutoScrollMargin(0);
    verticalLayout_3->addWidget(listWidget);
    verticalLayout->addWidget(playersBox);
    horizontalLayout_2->addLayout(verticalLayout);

    horizontalLayout_2->setStretch(1, 1);

    retranslateUi(window);
}

void InfoWindowForm::retranslateUi(QWidget *window)
{
    window->setWindowTitle(QCoreApplication::translate("InfoWindow", "Replay info"));
    gameInfo->setTitle(QCoreApplication::translate("InfoWindow", "Game info"));
    mapLabel->setText(QString());
    mapNameLabel->setText(QCoreApplication::translate("InfoWindow", "6p_calderis"));
    durationLabel->setText(QCoreApplication::translate("InfoWindow", "19:27"));
    dateLabel->setText(QString());
    label->setText(QString());
    playersBox->setTitle(QCoreApplication::translate("InfoWindow", "Players"));
}

InfoWindow::InfoWindow(Match *match, QWidget *parent)
    : QWidget(parent)
    , ui(new InfoWindowForm)
{
    ui->setupUi(this);
    ui->listWidget->viewport()->setAutoFillBackground(false);

    initOstrelResources();
    const QPixmap mapPicture(QLatin1Char(':') + match->map);
    ui->durationLabel->setText(match->durationText());
    ui->mapNameLabel->setText(match->map);
    ui->mapLabel->setPixmap(scaledInto(mapPicture, QSize(128, 128)));

    ui->listWidget->setItemDelegate(new ListDelegate(ui->listWidget));

    QList<QPair<QString, QString>> wantedAvatars;
    QSet<QString> wantedNames;
    for (int i = 0; i < match->players.size(); ++i) {
        const Player &player = match->players.at(i);
        if (player.team == -1)
            continue;
        qCDebug(lcInfoWindow).nospace()
            << "relic id: " << player.relicId << " steam id: " << player.steamId.constData()
            << " slot: " << player.slot << " team id: " << player.team
            << " race id: " << player.race;

        auto *item = new QListWidgetItem();
        const QString iconName = raceIconName(player.race);
        const QPixmap icon = iconName.isEmpty() ? QPixmap() : QPixmap(iconName);
        item->setData(Qt::DecorationRole, scaledInto(icon, rowPictureSize));
        item->setData(Qt::DisplayRole, player.name);
        item->setData(RankingRole, QString::number(player.ranking));
        item->setData(WonRole, player.team == match->winner);
        ui->listWidget->insertItem(ui->listWidget->count(), item);

        // One request per name: its reply reaches every item that shows it.
        if (!player.avatarUrl.isEmpty() && !wantedNames.contains(player.name)) {
            wantedNames.insert(player.name);
            wantedAvatars.append(qMakePair(player.name, player.avatarUrl));
        }
    }

    for (const auto &wanted : qAsConst(wantedAvatars))
        requestAvatar(wanted.first, wanted.second);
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
        picture.loadFromData(reply->readAll());
        picture = scaledInto(picture, rowPictureSize);
        for (int row = 0; row < ui->listWidget->count(); ++row) {
            QListWidgetItem *item = ui->listWidget->item(row);
            qCDebug(lcInfoWindow).nospace().noquote()
                << "userole " << item->data(RankingRole).toString();
            if (item->data(Qt::DisplayRole).toString() == text)
                item->setData(Qt::DecorationRole, picture);
        }
    }

    qCDebug(lcInfoWindow).nospace().noquote()
        << "id : " << text << " reply: " << reply << " " << avatarReplies;
    avatarReplies.remove(reply);
    reply->deleteLater();
}
