#pragma once

#include "reportfailure.h"
#include "retryschedule.h"

#include <QByteArray>
#include <QDateTime>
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

// Sends match reports to the league's web service through the program's
// network access manager (its proxy settings included): one queue, a couple
// of uploads at a time and never two of one match, each body built off the
// window's thread just before it goes. A report that could not be delivered
// (no connection, no answer, a 5xx, a wrong or closed address) is tried again
// after growing pauses of its own; one the league has judged wrong (400, 409,
// 413, 422) is refused for good and goes again only when asked to (sendNow).
// It tells each outcome by signal and stores nothing itself.
class ReportUploader : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QUrl leagueUrl;
        int transferTimeoutMs = 60000;      // no byte either way this long ends a try
        int firstPauseMs = RetrySchedule::firstPauseMs;     // after a failure, doubling...
        int longestPauseMs = RetrySchedule::longestPauseMs; // ...up to this
        int maxUploads = 2;                 // at a time while the league accepts
        int longFailureTries = 5;           // a report failing this often...
        qint64 longFailureMs = 60 * 60 * 1000; // ...or this long is failing long
        qint64 replayLimit = 0;             // 0: the built-in limit
    };

    ReportUploader(QNetworkAccessManager *network, const Settings &settings,
                   QObject *parent = nullptr);
    ~ReportUploader() override;

    // A report to send: `document` is the report without the replay (indented
    // JSON), `replayPath` the archived replay (may be empty). It waits until
    // `nextTry`; an invalid time sends it at once. A key already known keeps
    // its place.
    void add(const QString &matchKey, const QByteArray &document, const QString &replayPath,
             const QDateTime &nextTry = QDateTime(), int tries = 0,
             const QDateTime &failingSince = QDateTime());
    // A report the league has refused for good: it waits for sendNow.
    void addRefused(const QString &matchKey, const QByteArray &document,
                    const QString &replayPath, int tries = 0,
                    const QDateTime &failingSince = QDateTime());
    // Tries these waiting reports now, through the queue, also those refused
    // for good; returns how many.
    int sendNow(const QStringList &matchKeys);
    int sendAllNow();

    // Queued, being built or on the wire.
    int activeCount() const;
    int uploadsInFlight() const { return int(uploads.size()); }
    QStringList waitingKeys() const;
    int tries(const QString &matchKey) const;
    QDateTime failingSince(const QString &matchKey) const;
    bool isRefusedForGood(const QString &matchKey) const;

    static QUrl reportUrl(const QUrl &leagueUrl);
    // The reason a report keeps while the program has no league address.
    static constexpr const char *noAddressReason = ReportFailure::noAddressReason;
    // A report follows a 307 or 308 only on the league's own host, and never
    // from https to http: its body goes nowhere else.
    static bool followsRedirect(const QUrl &from, const QUrl &to);
    // The longest a whole try may take: a slow uplink's time for the body,
    // plus twice the transfer time-out. A league trickling its answer gives the
    // upload slot back then.
    static qint64 tryLimitMs(qint64 bodySize, int transferTimeoutMs);

signals:
    void sending(const QString &matchKey);
    // `afterFailure`: earlier uploads of this report had failed.
    void accepted(const QString &matchKey, const QDateTime &at, bool afterFailure);
    // An invalid `nextTry`: the league refused the report for good
    // (`failure.isFinal()`); it is not tried again unless sendNow asks for
    // it. `reason` is `failure.text()`.
    void refused(const QString &matchKey, const QString &reason, const QDateTime &nextTry,
                 const ReportFailure &failure);
    // Failing for `longFailureTries` tries or `longFailureMs`; once a streak.
    void failingLong(const QString &matchKey, const QDateTime &since);

private:
    // Whether reports can go anywhere: without a league address every report
    // is kept, as refused for good, until a start that has one.
    bool hasAddress() const;
    enum class State { Waiting, Queued, Building, Uploading };
    struct Job
    {
        QByteArray document;
        QString replayPath;
        State state = State::Waiting;
        QDateTime nextTry;
        int tries = 0;  // failures since the report was registered; sets the pause
        bool refusedForGood = false;
        QDateTime failingSince;
        bool toldLong = false;
    };
    // A new job for the key, or null when the key is known already.
    Job *newJob(const QString &matchKey, const QByteArray &document, const QString &replayPath,
                int tries, const QDateTime &failingSince);
    void enqueue(const QString &matchKey, Job &job);
    void pump();
    void build(const QString &matchKey, Job &job);
    struct Upload
    {
        QString matchKey;
        QByteArray body; // kept for a redirect; shared with the reply's copy
        QUrl url;
        int redirects = 0;
        int status = 0;
        QString phrase;
        QByteArray answer; // its first bytes
        qint64 answerSize = 0;
        bool tooLong = false;
        bool overTime = false;
    };
    void post(const QString &matchKey, ReportBody body);
    void send(Upload upload);
    void readAnswer(QNetworkReply *reply);
    void finished(QNetworkReply *reply);
    // What the answer means; on Failed, `failure` says why, on Redirected
    // `upload.url` is where the report goes next.
    enum class Verdict { Taken, Redirected, Failed };
    Verdict judge(QNetworkReply *reply, Upload &upload, ReportFailure *failure);
    void succeed(const QString &matchKey);
    void fail(const QString &matchKey, const ReportFailure &failure);
    void schedule();
    void retryDue();

    QNetworkAccessManager *network;
    Settings settings;
    std::map<QString, Job> jobs; // every report not yet accepted
    QStringList queue;
    std::map<QNetworkReply *, Upload> uploads; // on the wire
    int building = 0;
    bool refusing = false;
    QTimer retryTimer;
    QThreadPool builders;
    std::shared_ptr<std::atomic_bool> cancelled;
};
