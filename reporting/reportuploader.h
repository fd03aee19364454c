#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
struct ReportBody;

// Sends match reports to the league's web service: one queue, a couple of
// uploads at a time and never two of one match, each body built off the
// window's thread just before it goes, refused reports tried again after
// growing pauses. It tells each outcome by signal and stores nothing itself.
class ReportUploader : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QUrl leagueUrl;
        int transferTimeoutMs = 60000;
        int firstPauseMs = 30 * 1000;       // after a refusal, doubling...
        int longestPauseMs = 30 * 60 * 1000; // ...up to this
        int maxUploads = 2;                 // at a time while the league accepts
        int longFailureTries = 5;           // a report failing this often...
        qint64 longFailureMs = 60 * 60 * 1000; // ...or this long is failing long
        qint64 replayLimit = 0;             // 0: the built-in limit
    };

    explicit ReportUploader(const Settings &settings, QObject *parent = nullptr);
    ~ReportUploader() override;

    // A report to send: `document` is the report without the replay (indented
    // JSON), `replayPath` the archived replay (may be empty). It waits until
    // `nextTry`; an invalid time sends it at once. A key already known keeps
    // its place.
    void add(const QString &matchKey, const QByteArray &document, const QString &replayPath,
             const QDateTime &nextTry = QDateTime(), int tries = 0,
             const QDateTime &failingSince = QDateTime());
    // Tries these waiting reports now, through the queue; returns how many.
    int sendNow(const QStringList &matchKeys);
    int sendAllNow();

    // Queued, being built or on the wire.
    int activeCount() const;
    int uploadsInFlight() const { return replies.size(); }
    QStringList waitingKeys() const;
    int tries(const QString &matchKey) const;
    QDateTime failingSince(const QString &matchKey) const;

    static QUrl reportUrl(const QUrl &leagueUrl);

signals:
    void sending(const QString &matchKey);
    // `afterFailure`: earlier uploads of this report had failed.
    void accepted(const QString &matchKey, const QDateTime &at, bool afterFailure);
    void refused(const QString &matchKey, const QString &reason, const QDateTime &nextTry);
    // Failing for `longFailureTries` tries or `longFailureMs`; once a streak.
    void failingLong(const QString &matchKey, const QDateTime &since);

private:
    enum class State { Waiting, Queued, Building, Uploading };
    struct Job
    {
        QByteArray document;
        QString replayPath;
        State state = State::Waiting;
        QDateTime nextTry;
        int tries = 0;  // failures since the report was registered
        int pauseStep = 0; // failures since any report was last accepted
        QDateTime failingSince;
        bool toldLong = false;
    };
    struct Upload
    {
        QString matchKey;
        QByteArray head;  // the start of the league's answer, for the debug line
        qint64 received = 0;
        bool tooLarge = false;
    };

    void enqueue(const QString &matchKey, Job &job);
    void pump();
    void build(const QString &matchKey, Job &job);
    void post(const QString &matchKey, ReportBody body);
    void readSome(QNetworkReply *reply);
    void finished(QNetworkReply *reply);
    void succeed(const QString &matchKey);
    void fail(const QString &matchKey, const QString &reason);
    void schedule();
    void retryDue();
    int pauseFor(int tries) const;

    Settings settings;
    QNetworkAccessManager *network = nullptr;
    std::map<QString, Job> jobs; // every report not yet accepted
    QStringList queue;
    QHash<QNetworkReply *, Upload> replies;
    int building = 0;
    bool refusing = false;
    QTimer retryTimer;
    QThreadPool builders;
    std::shared_ptr<std::atomic_bool> cancelled;
};
