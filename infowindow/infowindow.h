#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class Match;
class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class InfoWindow;
}

// One finished match in detail: map picture, map name, duration and the
// players by team, the winners and the reporter marked. It copies what it
// shows out of the match while it is built, then asks for the players'
// avatars, each drawn beside the race icon when it arrives. Requests still
// open are dropped when it closes.
class InfoWindow : public QWidget
{
    Q_OBJECT

public:
    // Data of a list item besides its name (display) and race icon (decoration).
    enum ItemRole {
        RankingRole = Qt::UserRole + 1,
        WonRole = Qt::UserRole + 2,
        AvatarRole,    // the player's Steam picture, when one arrived
        ReporterRole,  // the player who runs this program
        SteamIdRole,
        TeamRole,      // -1 for an observer
        HeadingRole,   // a team's heading, not a player
    };

    explicit InfoWindow(const Match &match, QWidget *parent = nullptr);
    ~InfoWindow() override;

    // Lets `reply` deliver the picture of the items showing `displayText`
    // once it is passed to updateAvatar().
    void addAvatarReply(QNetworkReply *reply, const QString &displayText);
    // The replies still to be handled, with the display text each one is for.
    const QHash<QNetworkReply *, QString> &pendingAvatars() const { return avatarReplies; }
    // Takes names and avatar addresses that arrived after the window opened.
    void updatePlayers(const Match &match);

    // "Team 1 - won", "Team 2 - lost", "Observers".
    static QString headingText(int team, int winner);

public slots:
    void updateAvatar(QNetworkReply *reply);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void requestAvatar(const QString &displayText, const QString &address);
    void abortAvatarRequests();
    void fitToPlayers();

    Ui::InfoWindow *ui = nullptr;
    QHash<QNetworkReply *, QString> avatarReplies;
    QNetworkAccessManager *network = nullptr;
    QObject *closeWatcher = nullptr;
};
