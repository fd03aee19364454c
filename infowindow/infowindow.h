#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class Match;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QVBoxLayout;

// The info window's widgets and layouts, under their object names.
struct InfoWindowForm
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QGroupBox *gameInfo = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *mapLabel = nullptr;
    QLabel *mapNameLabel = nullptr;
    QLabel *durationLabel = nullptr;
    QLabel *dateLabel = nullptr;
    QLabel *label = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *playersBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QListWidget *listWidget = nullptr;

    void setupUi(QWidget *window);
    void retranslateUi(QWidget *window);
};

// One finished match in detail: map picture, map name, duration and the
// players. It copies what it shows out of the match while it is built, then
// asks for the players' avatars, each of which takes the place of the race
// icon when it arrives. Requests still open are dropped when it closes.
class InfoWindow : public QWidget
{
    Q_OBJECT

public:
    // Data of a player item besides its name (display) and picture (decoration).
    enum ItemRole { RankingRole = Qt::UserRole + 1, WonRole = Qt::UserRole + 2 };

    explicit InfoWindow(Match *match, QWidget *parent = nullptr);
    ~InfoWindow() override;

    // Lets `reply` deliver the picture of the items showing `displayText`
    // once it is passed to updateAvatar().
    void addAvatarReply(QNetworkReply *reply, const QString &displayText);
    // The replies still to be handled, with the display text each one is for.
    const QHash<QNetworkReply *, QString> &pendingAvatars() const { return avatarReplies; }

public slots:
    void updateAvatar(QNetworkReply *reply);

private:
    void requestAvatar(const QString &displayText, const QString &address);
    void abortAvatarRequests();

    InfoWindowForm *ui = nullptr;
    QHash<QNetworkReply *, QString> avatarReplies;
    QNetworkAccessManager *network = nullptr;
    QObject *closeWatcher = nullptr;
};
