#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class Match;
class QNetworkAccessManager;
class QNetworkReply;
class QLabel;
class QPlainTextEdit;
class QPushButton;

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

    // What became of the match's report: the document as it was sent (without
    // the replay), the tries, the last refusal and when the league took it.
    struct Sent
    {
        QByteArray document;
        int tries = 0;
        QString lastRefusal;
        QDateTime acceptedAt;
        QString replayPath; // the replay sent with it, empty when none
    };

    explicit InfoWindow(const Match &match, QWidget *parent = nullptr);
    ~InfoWindow() override;

    QString matchKey() const { return key; }
    // "2v2 - 2026-03-13 21:14 - Reported at 21:15".
    QString headerText() const;
    // Shows what was sent in the window's "What was sent" part.
    void showSent(const Sent &sent);
    QString sentText() const;
    QPlainTextEdit *sentDocument() const { return documentView; }
    QPushButton *saveReplayButton() const { return saveReplay; }
    // Asks where to save the replay; the default is the file dialog.
    void setReplayTarget(std::function<QString(QWidget *parent, const QString &suggested)> ask);
    // The name of a race, for the tooltip of its icon; empty when unknown.
    static QString raceName(int race);
    // Where a window of `size` stands centred on `over`, kept inside `screen`.
    static QRect centredPlace(const QSize &size, const QRect &over, const QRect &screen);
    // Opens centred on `over`, inside its screen, once its size is known.
    void setCentredOn(QWidget *over);

    // Lets `reply` deliver the picture of the items showing `displayText`
    // once it is passed to updateAvatar().
    void addAvatarReply(QNetworkReply *reply, const QString &displayText);
    // The replies still to be handled, with the display text each one is for.
    const QHash<QNetworkReply *, QString> &pendingAvatars() const { return avatarReplies; }
    // Takes names and avatar addresses that arrived after the window opened.
    void updatePlayers(const Match &match);

    // "Team 1 - won", "Team 2 - lost", "Observers".
    static QString headingText(int team, int winner, bool aborted = false);

public slots:
    void updateAvatar(QNetworkReply *reply);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void requestAvatar(const QString &displayText, const QString &address);
    void abortAvatarRequests();
    void fitToPlayers();
    void saveReplayAs();

    Ui::InfoWindow *ui = nullptr;
    QHash<QNetworkReply *, QString> avatarReplies;
    QNetworkAccessManager *network = nullptr;
    QObject *closeWatcher = nullptr;
    QString key;
    QLabel *header = nullptr;
    QLabel *sentLabel = nullptr;
    QPlainTextEdit *documentView = nullptr;
    QPushButton *saveReplay = nullptr;
    QString replayPath;
    QWidget *centredOn = nullptr;
    bool placed = false;
    std::function<QString(QWidget *, const QString &)> askReplayTarget;
};
