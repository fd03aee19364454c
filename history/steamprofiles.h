#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The names and avatar addresses of Steam profiles, kept once per Steam id,
// and the look-ups that find them: a queue, two at a time, each with a time
// limit; an id whose look-up failed is asked again after a pause.
class SteamProfiles : public QObject
{
    Q_OBJECT

public:
    explicit SteamProfiles(QObject *parent = nullptr);
    ~SteamProfiles() override;

    // Where and how profiles are looked up.
    void setService(QNetworkAccessManager *network, const QUrl &baseUrl, int timeoutMs);
    // Once off, look-ups answer at once without asking Steam, and those
    // under way give up.
    void setEnabled(bool enabled);
    // How long an id whose look-up failed is left alone, and how often failed
    // look-ups are tried again on their own (only while there are any).
    void setRetry(int pauseMs, int intervalMs);

    // The name found for the id; null when none is known.
    QString name(const QByteArray &steamId) const;
    QString avatarUrl(const QByteArray &steamId) const;
    bool hasName(const QByteArray &steamId) const;
    // Ids with a name.
    int count() const;
    // A name and avatar kept from an earlier run: as good as found, and not
    // asked for. One found in this run wins.
    void remember(const QByteArray &steamId, const QString &name, const QString &avatarUrl);
    // Look-ups waiting or under way.
    int pendingLookups() const { return queue.size() + replies.size(); }
    bool retryActive() const { return retryTimer.isActive(); }

public slots:
    // Asks Steam for the id's profile unless its name is known, it is asked
    // already, or it failed within the pause.
    void lookUp(const QString &steamId);
    // Asks again, at once, for every id whose look-up failed.
    void retryNow();

signals:
    // A name or avatar arrived for the id.
    void profileChanged(const QByteArray &steamId);
    // A look-up has ended, with or without a name.
    void lookupFinished(const QString &steamId);

private:
    struct Profile
    {
        QString name;
        QString avatarUrl;
        bool found = false; // in this run, from Steam
    };

    void start();
    void done(QNetworkReply *reply);
    void retryFailed(bool force);

    QHash<QByteArray, Profile> names;
    QNetworkAccessManager *network = nullptr;
    QUrl steamUrl;
    int timeoutMs = 10000;
    bool enabled = true;
    QStringList queue;
    QSet<QString> queued; // the ids in the queue, to tell at once whether one is
    QHash<QNetworkReply *, QString> replies;
    QHash<QString, QDateTime> failed; // Steam id -> when its look-up last failed
    int retryPauseMs = 60000;
    QTimer retryTimer;
};
