#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the league once which version of the reporter is current and says so
// when it is another than this one. The answer comes while the program is in
// use; nothing waits for it.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    VersionCheck(QNetworkAccessManager *network, const QUrl &leagueUrl, int timeoutMs,
                 QObject *parent = nullptr);
    ~VersionCheck() override;

    // Where a player gets the new version.
    QUrl downloadUrl() const;

public slots:
    // Asks the league, unless it was asked already or the check was stopped.
    void start();
    // No offer comes after this, and a question on the way is dropped.
    void stop();

signals:
    void updateAvailable(const QString &available, const QUrl &downloadUrl);

private:
    QNetworkAccessManager *network;
    QUrl leagueUrl;
    int timeoutMs;
    bool started = false;
    bool stopped = false;
    QPointer<QNetworkReply> reply;
};
