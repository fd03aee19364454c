#include "reportuploader.h"

#include "logging.h"
#include "reportbody.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcReporting, "ostrel.reporting")

namespace {

// The league answers a report in a line or two.
constexpr qint64 replyLimit = 256 * 1024;
constexpr int replyShown = 4 * 1024;

QString refusalReason(QNetworkReply *reply, int status)
{
    if (status > 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP %1").arg(status);
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("refused");
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("timed out");
    default:
        return reply->errorString();
    }
}

} // namespace

ReportUploader::ReportUploader(const Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
    , network(new QNetworkAccessManager(this))
    , cancelled(std::make_shared<std::atomic_bool>(false))
{
    if (this->settings.replayLimit <= 0)
        this->settings.replayLimit = replaySizeLimit;
    this->settings.maxUploads = qMax(1, this->settings.maxUploads);
    builders.setMaxThreadCount(this->settings.maxUploads);
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &ReportUploader::retryDue);
}

ReportUploader::~ReportUploader()
{
    // Uploads under way end here unanswered; their reports wait in the store.
    cancelled->store(true);
    builders.waitForDone();
    network->disconnect(this);
    for (auto it = replies.keyBegin(); it != replies.keyEnd(); ++it)
        (*it)->disconnect(this);
}

QUrl ReportUploader::reportUrl(const QUrl &leagueUrl)
{
    return leagueUrl.resolved(
        QUrl(QStringLiteral("/ostrel/ostrel-report.php"), QUrl::TolerantMode));
}

int ReportUploader::activeCount() const
{
    return queue.size() + building + replies.size();
}

QStringList ReportUploader::waitingKeys() const
{
    QStringList keys;
    for (const auto &entry : jobs)
        keys << entry.first;
    return keys;
}

int ReportUploader::tries(const QString &matchKey) const
{
    const auto it = jobs.find(matchKey);
    return it == jobs.end() ? 0 : it->second.tries;
}

QDateTime ReportUploader::failingSince(const QString &matchKey) const
{
    const auto it = jobs.find(matchKey);
    return it == jobs.end() ? QDateTime() : it->second.failingSince;
}

void ReportUploader::add(const QString &matchKey, const QByteArray &document,
                         const QString &replayPath, const QDateTime &nextTry, int tries,
                         const QDateTime &failingSince)
{
    if (jobs.count(matchKey))
        return;
    Job &job = jobs[matchKey];
    job.document = document;
    job.replayPath = replayPath;
    job.nextTry = nextTry;
    job.tries = tries;
    job.pauseStep = tries;
    job.failingSince = failingSince;
    if (!nextTry.isValid() || nextTry <= QDateTime::currentDateTimeUtc())
        enqueue(matchKey, job);
    else
        schedule();
    pump();
}

int ReportUploader::sendNow(const QStringList &matchKeys)
{
    int count = 0;
    for (const QString &key : matchKeys) {
        const auto it = jobs.find(key);
        if (it == jobs.end())
            continue;
        enqueue(key, it->second);
        ++count;
    }
    pump();
    return count;
}

int ReportUploader::sendAllNow()
{
    return sendNow(waitingKeys());
}

void ReportUploader::enqueue(const QString &matchKey, Job &job)
{
    if (job.state != State::Waiting)
        return;
    job.state = State::Queued;
    queue.append(matchKey);
    qCDebug(lcReporting).nospace() << "match json: " << QJsonDocument::fromJson(job.document).object();
}

void ReportUploader::pump()
{
    // While the league refuses, one report at a time finds out whether it is back.
    const int limit = refusing ? 1 : settings.maxUploads;
    while (!queue.isEmpty() && building + replies.size() < limit) {
        const QString key = queue.takeFirst();
        const auto it = jobs.find(key);
        if (it != jobs.end() && it->second.state == State::Queued)
            build(key, it->second);
    }
    if (activeCount() == 0) {
#ifdef __GLIBC__
        // A burst of bodies leaves megabytes in the allocator's free lists.
        malloc_trim(0);
#endif
    }
}

void ReportUploader::build(const QString &matchKey, Job &job)
{
    job.state = State::Building;
    emit sending(matchKey);
    if (!settings.leagueUrl.isValid() || settings.leagueUrl.host().isEmpty()) {
        fail(matchKey, QStringLiteral("no league address set"));
        return;
    }
    ++building;
    const QByteArray document = job.document;
    const QString replayPath = job.replayPath;
    const qint64 limit = settings.replayLimit;
    const std::shared_ptr<std::atomic_bool> cancel = cancelled;
    builders.start([this, matchKey, document, replayPath, limit, cancel] {
        ReportBody body = buildReportBody(document, replayPath, limit, cancel.get());
        if (cancel->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, matchKey, body = std::move(body)]() mutable { post(matchKey, std::move(body)); },
            Qt::QueuedConnection);
    });
}

void ReportUploader::post(const QString &matchKey, ReportBody body)
{
    --building;
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    if (body.replay == ReportBody::TooLarge) {
        qCDebug(lcReporting).nospace()
            << "replay of " << matchKey << " is " << body.replaySize
            << " bytes, above the limit of " << settings.replayLimit
            << ": kept in the archive, report sent without it";
    }
    QNetworkRequest request(reportUrl(settings.leagueUrl));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(settings.transferTimeoutMs);
    it->second.state = State::Uploading;
    QNetworkReply *reply = network->post(request, body.bytes);
    body.bytes.clear();
    reply->setReadBufferSize(64 * 1024);
    Upload upload;
    upload.matchKey = matchKey;
    replies.insert(reply, upload);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readSome(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void ReportUploader::readSome(QNetworkReply *reply)
{
    const auto it = replies.find(reply);
    if (it == replies.end())
        return;
    Upload &upload = it.value();
    const QByteArray chunk = reply->read(reply->bytesAvailable());
    upload.received += chunk.size();
    if (upload.head.size() < replyShown)
        upload.head.append(chunk.left(replyShown - upload.head.size()));
    if (upload.received > replyLimit && !upload.tooLarge) {
        upload.tooLarge = true;
        reply->abort();
    }
}

void ReportUploader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!replies.contains(reply))
        return;
    readSome(reply);
    const Upload upload = replies.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a 2xx answer means the league took the report; a redirect or an
    // error leaves it to be sent again.
    if (!upload.tooLarge && reply->error() == QNetworkReply::NoError && status >= 200
        && status < 300) {
        qCDebug(lcReporting).noquote().nospace()
            << "json reply: " << QString::fromUtf8(upload.head)
            << (upload.received > upload.head.size() ? QStringLiteral("...") : QString());
        succeed(upload.matchKey);
    } else {
        fail(upload.matchKey, upload.tooLarge ? QStringLiteral("answer too long")
                                              : refusalReason(reply, status));
    }
    pump();
}

void ReportUploader::succeed(const QString &matchKey)
{
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    const bool afterFailure = it->second.tries > 0;
    jobs.erase(it);
    refusing = false;
    // The league is back: what waits goes now, and pauses start short again.
    for (auto &entry : jobs) {
        entry.second.pauseStep = 0;
        enqueue(entry.first, entry.second);
    }
    emit accepted(matchKey, QDateTime::currentDateTime(), afterFailure);
    schedule();
}

int ReportUploader::pauseFor(int step) const
{
    qint64 pause = settings.firstPauseMs;
    for (int i = 1; i < step && pause < settings.longestPauseMs; ++i)
        pause *= 2;
    return int(qMin<qint64>(pause, settings.longestPauseMs));
}

void ReportUploader::fail(const QString &matchKey, const QString &reason)
{
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    Job &job = it->second;
    const QDateTime now = QDateTime::currentDateTime();
    if (job.state == State::Building && reason == QStringLiteral("no league address set")) {
        // Nothing was built.
    }
    refusing = true;
    ++job.tries;
    ++job.pauseStep;
    if (!job.failingSince.isValid())
        job.failingSince = now;
    job.nextTry = now.addMSecs(pauseFor(job.pauseStep));
    job.state = State::Waiting;
    emit refused(matchKey, reason, job.nextTry);
    if (!job.toldLong
        && (job.tries >= settings.longFailureTries
            || job.failingSince.msecsTo(now) >= settings.longFailureMs)) {
        job.toldLong = true;
        emit failingLong(matchKey, job.failingSince);
    }
    schedule();
}

void ReportUploader::schedule()
{
    QDateTime first;
    for (const auto &entry : jobs) {
        const Job &job = entry.second;
        if (job.state == State::Waiting && job.nextTry.isValid()
            && (!first.isValid() || job.nextTry < first))
            first = job.nextTry;
    }
    if (!first.isValid()) {
        retryTimer.stop();
        return;
    }
    const qint64 wait = qBound<qint64>(0, QDateTime::currentDateTime().msecsTo(first),
                                       settings.longestPauseMs);
    retryTimer.start(int(wait));
}

void ReportUploader::retryDue()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &entry : jobs) {
        if (entry.second.state == State::Waiting && entry.second.nextTry.isValid()
            && entry.second.nextTry <= now)
            enqueue(entry.first, entry.second);
    }
    schedule();
    pump();
}
