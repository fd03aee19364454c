/*
 * Uploads match reports to the league, several at a time, and repeats failed tries after a pause.
 * Each report is a job that moves from Waiting through Queued and Building to Uploading; success
 * erases it, and failure puts it back to Waiting. pump() starts queued jobs while places are free,
 * a worker thread builds the body, and the answer is judged once the reply finishes. The workers
 * touch neither jobs nor uploads: they hand the body back through a queued call. One timer serves
 * the earliest retry of all jobs.
 */
#include "reportuploader.h"

#include "logging.h"
#include "reportbody.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcReporting, "ostrel.reporting")

namespace {

// The league answers a report in a line or two.
constexpr qint64 replyLimit = 256 * 1024;
// Only this much of an answer is kept for the log and the failure text; the rest is counted
// against the limit above and dropped.
constexpr int replyShown = 4 * 1024;
// A report follows this many redirects at most.
constexpr int redirectLimit = 3;
// The slowest uplink a try allows for (128 kbit/s).
constexpr qint64 slowestBytesPerSecond = 16 * 1024;

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isHttp(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

// Filling in the scheme's default port makes an https address without a port equal to one that
// names 443.
int portOf(const QUrl &url)
{
    return url.port(isHttps(url) ? 443 : 80);
}

// What a network error says, in a few words.
ReportFailure networkFailure(QNetworkReply::NetworkError error, const QString &errorString)
{
    ReportFailure failure;
    failure.kind = ReportFailure::Unreachable;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        failure.detail = QStringLiteral("connection refused");
        break;
    case QNetworkReply::HostNotFoundError:
        failure.detail = QStringLiteral("host not found");
        break;
    case QNetworkReply::RemoteHostClosedError:
        failure.detail = QStringLiteral("connection closed");
        break;
    case QNetworkReply::TimeoutError:
    // The uploader's own abort() calls can end with this code too, but judge() deals with overTime
    // and tooLong before it asks here.
    case QNetworkReply::OperationCanceledError: // the transfer time-out
        failure.kind = ReportFailure::TimedOut;
        failure.detail = QStringLiteral("no answer in time");
        break;
    case QNetworkReply::SslHandshakeFailedError:
        failure.detail = QStringLiteral("secure connection failed: ") + errorString;
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        failure.detail = QStringLiteral("proxy: ") + errorString;
        break;
    default:
        failure.detail = errorString;
        break;
    }
    return failure;
}

} // namespace

ReportUploader::ReportUploader(QNetworkAccessManager *network, const Settings &settings,
                               QObject *parent)
    : QObject(parent)
    , network(network)
    , settings(settings)
    , cancelled(std::make_shared<std::atomic_bool>(false))
{
    // Lets a ReportFailure travel as a signal argument through queued connections.
    qRegisterMetaType<ReportFailure>();
    if (this->settings.replayLimit <= 0)
        this->settings.replayLimit = replaySizeLimit;
    // At least one place is needed, or pump() would never start anything.
    this->settings.maxUploads = qMax(1, this->settings.maxUploads);
    // pump() counts bodies being built against the same limit, so more threads than this would
    // stand idle.
    builders.setMaxThreadCount(this->settings.maxUploads);
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &ReportUploader::retryDue);
}

ReportUploader::~ReportUploader()
{
    // Uploads under way end here unanswered; their reports wait in the store.
    cancelled->store(true);
    // The workers hold a plain pointer to this object, so it must not go before they end. The flag
    // set above makes them stop at the next block.
    builders.waitForDone();
    for (const auto &entry : uploads) {
        // Disconnected before the abort, because abort() emits finished(), and that would change
        // `uploads` while this loop walks it.
        entry.first->disconnect(this);
        entry.first->abort();
        entry.first->deleteLater();
    }
}

QUrl ReportUploader::reportUrl(const QUrl &leagueUrl)
{
    // The path starts with a slash, so it replaces the whole path of the league's address; scheme,
    // host and port stay.
    return leagueUrl.resolved(
        QUrl(QStringLiteral("/ostrel/ostrel-report.php"), QUrl::TolerantMode));
}

int ReportUploader::activeCount() const
{
    // Jobs that wait for their next try are not counted, nor are those refused for good.
    return queue.size() + building + int(uploads.size());
}

QStringList ReportUploader::waitingKeys() const
{
    // These are the keys of all jobs held, also of those being sent. sendAllNow() can pass them on
    // as they are, since enqueue() leaves jobs under way alone.
    QStringList keys;
    for (const auto &entry : jobs)
        keys << entry.first;
    return keys;
}

bool ReportUploader::hasAddress() const
{
    return settings.leagueUrl.isValid() && !settings.leagueUrl.host().isEmpty();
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

ReportUploader::Job *ReportUploader::newJob(const QString &matchKey, const QByteArray &document,
                                            const QString &replayPath, int tries,
                                            const QDateTime &failingSince)
{
    // A key already held keeps its job untouched, so adding a report twice neither sends it twice
    // nor resets its tries.
    if (jobs.count(matchKey))
        return nullptr;
    Job &job = jobs[matchKey];
    job.document = document;
    job.replayPath = replayPath;
    job.tries = tries;
    job.failingSince = failingSince;
    return &job;
}

void ReportUploader::add(const QString &matchKey, const QByteArray &document,
                         const QString &replayPath, const QDateTime &nextTry, int tries,
                         const QDateTime &failingSince)
{
    Job *job = newJob(matchKey, document, replayPath, tries, failingSince);
    if (!job)
        return;
    job->nextTry = nextTry;
    // No time, or one already past, means the report is due at once; a later one is left to the
    // retry timer.
    if (!nextTry.isValid() || nextTry <= QDateTime::currentDateTimeUtc())
        enqueue(matchKey, *job);
    else
        schedule();
    pump();
}

void ReportUploader::addRefused(const QString &matchKey, const QByteArray &document,
                                const QString &replayPath, int tries,
                                const QDateTime &failingSince)
{
    // No time for a next try is set, so schedule() and retryDue() pass the job over until
    // sendNow() names it.
    if (Job *job = newJob(matchKey, document, replayPath, tries, failingSince))
        job->refusedForGood = true;
}

bool ReportUploader::isRefusedForGood(const QString &matchKey) const
{
    const auto it = jobs.find(matchKey);
    return it != jobs.end() && it->second.refusedForGood;
}

int ReportUploader::sendNow(const QStringList &matchKeys)
{
    int count = 0;
    for (const QString &key : matchKeys) {
        const auto it = jobs.find(key);
        if (it == jobs.end())
            continue;
        // Neither the time of the next try nor an earlier refusal holds a job back here. The count
        // also takes in jobs already under way.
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
    // Only a waiting job may enter the queue, which keeps a key from standing in it twice.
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
    // With a limit of 4, one body being built and two uploads in flight leave room for one more. A
    // job that fails in build() for lack of an address takes no place, so the loop then runs
    // through the whole queue.
    while (!queue.isEmpty() && building + uploadsInFlight() < limit) {
        const QString key = queue.takeFirst();
        const auto it = jobs.find(key);
        // The queue holds keys, not jobs, so the job is looked up and its state checked before it
        // starts.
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
    if (!hasAddress()) {
        // Nothing to try again until the program is given an address: the
        // report waits in the store for a start that has one.
        ReportFailure failure;
        failure.kind = ReportFailure::NoAddress;
        fail(matchKey, failure);
        return;
    }
    // The place is taken here and given back in post(), which runs on this object's thread, so the
    // counter needs no lock.
    ++building;
    // The worker gets copies, so it reads neither the job nor the settings while this thread may
    // change them. Qt shares the bytes, so the copies are cheap.
    const QByteArray document = job.document;
    const QString replayPath = job.replayPath;
    const qint64 limit = settings.replayLimit;
    const std::shared_ptr<std::atomic_bool> cancel = cancelled;
    builders.start([this, matchKey, document, replayPath, limit, cancel] {
        ReportBody body = buildReportBody(document, replayPath, limit, cancel.get());
        // The flag is set only by the destructor, so nothing is posted to an object that is going
        // away.
        if (cancel->load())
            return;
        // The queued call brings the body back to this object's thread, where jobs and uploads may
        // be changed.
        QMetaObject::invokeMethod(
            this, [this, matchKey, body = std::move(body)]() mutable { post(matchKey, std::move(body)); },
            Qt::QueuedConnection);
    });
}

void ReportUploader::post(const QString &matchKey, ReportBody body)
{
    // Comes before the early return, or a job that is gone would hold its place for good.
    --building;
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    // A replay that is too large or missing does not stop the report: the body then holds the
    // document alone. Only the first case is logged.
    if (body.replay == ReportBody::TooLarge) {
        qCDebug(lcReporting).nospace()
            << "replay of " << matchKey << " is " << body.replaySize
            << " bytes, above the limit of " << settings.replayLimit
            << ": kept in the archive, report sent without it";
    }
    it->second.state = State::Uploading;
    Upload upload;
    upload.matchKey = matchKey;
    upload.body = std::move(body.bytes);
    upload.url = reportUrl(settings.leagueUrl);
    send(std::move(upload));
}

bool ReportUploader::followsRedirect(const QUrl &from, const QUrl &to)
{
    // The host must stay the same, whatever the ports, so a report is not carried off to another
    // server.
    if (!to.isValid() || to.host().isEmpty()
        || from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    // From https nothing leads back to http, and the port must match. From http on port 80, https
    // on port 8443 of the same host is followed.
    if (isHttps(from))
        return isHttps(to) && portOf(from) == portOf(to);
    // http may become https on the same host, wherever its port is.
    return isHttps(to) || (isHttp(to) && portOf(from) == portOf(to));
}

qint64 ReportUploader::tryLimitMs(qint64 bodySize, int transferTimeoutMs)
{
    // The transfer time-out only notices silence, so a trickling answer needs a limit on the whole
    // try. A body of 8 MB (8388608 bytes) with a time-out of 30000 ms gets 60000 + 512000 = 572000
    // ms.
    return 2 * qint64(qMax(0, transferTimeoutMs))
           + qMax<qint64>(0, bodySize) * 1000 / slowestBytesPerSecond;
}

void ReportUploader::send(Upload upload)
{
    QNetworkRequest request(upload.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Qt would turn the report into a GET on a 301 to 303, and follow a 307
    // anywhere: the redirects are looked at here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(settings.transferTimeoutMs);
    QNetworkReply *reply = network->post(request, upload.body);
    // As a child of the reply the timer goes when the reply does, so it cannot fire for a deleted
    // one.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, reply] {
        const auto it = uploads.find(reply);
        if (it == uploads.end())
            return;
        // Set before abort(), which may run finished() before it returns; judge() reads the flag
        // there to tell this end from others.
        it->second.overTime = true;
        reply->abort();
    });
    // QTimer takes an int, so a limit beyond its range is cut to the largest value instead of
    // wrapping round.
    limit->start(int(qMin<qint64>(tryLimitMs(upload.body.size(), settings.transferTimeoutMs),
                                  std::numeric_limits<int>::max())));
    // Moved only now, because the lines above still read the body and its size. From here on the
    // reply is the key to its upload.
    uploads.emplace(reply, std::move(upload));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const auto it = uploads.find(reply);
        if (it == uploads.end())
            return;
        Upload &upload = it->second;
        upload.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        upload.phrase = QString::fromUtf8(
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length above the limit ends the try before the body arrives; an answer that
        // declares none is measured in readAnswer().
        if (length.isValid() && length.toLongLong() > replyLimit) {
            // The flag must be set before abort(), and `upload` must not be used after it:
            // finished() may have erased the entry by then.
            upload.tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readAnswer(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    // TLS errors are never ignored: the try fails and says why.
}

void ReportUploader::readAnswer(QNetworkReply *reply)
{
    const auto it = uploads.find(reply);
    if (it == uploads.end())
        return;
    Upload &upload = it->second;
    while (!upload.tooLong && reply->bytesAvailable() > 0) {
        const QByteArray part = reply->read(64 * 1024);
        if (part.isEmpty())
            break;
        // Reading goes on after the kept part is full, for the count. An answer of 10000 bytes
        // leaves 4096 in `answer` and 10000 in `answerSize`.
        if (upload.answer.size() < replyShown)
            upload.answer.append(part.left(replyShown - upload.answer.size()));
        upload.answerSize += part.size();
        if (upload.answerSize > replyLimit) {
            upload.tooLong = true;
            reply->abort();
            // Leaves at once, since abort() can lead to finished(), which erases the entry
            // `upload` refers to.
            return;
        }
    }
}

void ReportUploader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (uploads.find(reply) == uploads.end())
        return;
    // Fetches what arrived after the last readyRead. The entry is looked up again afterwards,
    // because this call can abort the reply.
    readAnswer(reply);
    const auto it = uploads.find(reply);
    if (it == uploads.end())
        return;
    Upload upload = std::move(it->second);
    // Erased before the verdict is acted on, so the place is free when pump() counts, and a
    // redirect can enter the same upload under its new reply.
    uploads.erase(it);
    // If metaDataChanged left no status, the finished reply is asked once more; a status still 0
    // then means there was no HTTP answer.
    if (upload.status == 0) {
        upload.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        upload.phrase = QString::fromUtf8(
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    }
    ReportFailure failure;
    const QString matchKey = upload.matchKey;
    const Verdict verdict = judge(reply, upload, &failure);
    if (verdict == Verdict::Taken) {
        // Only a 2xx answer means the league took the report, whatever its
        // text says.
        qCDebug(lcReporting).noquote().nospace()
            << "json reply: " << QString::fromUtf8(upload.answer)
            << (upload.answerSize > upload.answer.size() ? QStringLiteral("...") : QString());
        succeed(matchKey);
    } else if (verdict == Verdict::Redirected) {
        // Redirected: the same upload goes on elsewhere.
        send(std::move(upload));
        // No pump() here: the redirected upload has taken its place again, so none became free.
        return;
    } else {
        fail(matchKey, failure);
    }
    pump();
}

ReportUploader::Verdict ReportUploader::judge(QNetworkReply *reply, Upload &upload,
                                              ReportFailure *failure)
{
    const int status = upload.status;
    const QNetworkReply::NetworkError error = reply->error();
    // The uploader's own aborts are checked first, since the reply's error would show them as a
    // mere cancellation.
    if (upload.overTime) {
        failure->kind = ReportFailure::TimedOut;
        failure->detail = QStringLiteral("the answer took too long");
        return Verdict::Failed;
    }
    // From 400 up the status counts even when the answer was cut off: a 413 with an endless page
    // is still a refusal.
    if (upload.tooLong && status < 400) {
        failure->kind = ReportFailure::BadAnswer;
        failure->detail = QStringLiteral("answer too long");
        return Verdict::Failed;
    }
    // A 2xx status whose answer broke off is not taken as success. For other statuses the error is
    // not consulted, as Qt reports one for 4xx and 5xx answers as well.
    if (status <= 0 || (status >= 200 && status < 300 && error != QNetworkReply::NoError)) {
        *failure = networkFailure(error, reply->errorString());
        return Verdict::Failed;
    }
    if (status >= 200 && status < 300)
        return Verdict::Taken;
    failure->httpStatus = status;
    failure->statusText = upload.phrase.simplified().left(80);
    if (status >= 300 && status < 400) {
        const QUrl target = upload.url.resolved(
            reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        // Only 307 and 308 require the same method and body at the new address. Three redirects
        // are followed; a fourth ends as a wrong address.
        if ((status == 307 || status == 308) && upload.redirects < redirectLimit
            && followsRedirect(upload.url, target)) {
            qCDebug(lcReporting).noquote() << "report redirected to" << target.toString();
            upload.url = target;
            ++upload.redirects;
            // The traces of this answer are cleared so the next reply starts from nothing; the
            // body stays for the new request, which gets a time limit of its own.
            upload.status = 0;
            upload.phrase.clear();
            upload.answer.clear();
            upload.answerSize = 0;
            return Verdict::Redirected;
        }
        failure->kind = ReportFailure::AddressWrong;
        // The player sees this address, so a user name or password in it is left out.
        failure->detail = target.toDisplayString(QUrl::RemoveUserInfo).left(200);
        return Verdict::Failed;
    }
    failure->kind = ReportFailure::kindOfStatus(status);
    // An answer cut short is not shown: only its status speaks.
    if (!upload.tooLong)
        failure->serverText = ReportFailure::answerText(upload.answer);
    return Verdict::Failed;
}

void ReportUploader::succeed(const QString &matchKey)
{
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    // Read before the erase, which ends the job. Listeners learn from it that an earlier try had
    // failed.
    const bool afterFailure = it->second.tries > 0;
    jobs.erase(it);
    // The league takes reports again: more than one may go at a time. What
    // waits keeps its own time.
    refusing = false;
    // Sent last, when the job is gone and `refusing` is cleared, so a listener that calls back
    // finds the new state.
    emit accepted(matchKey, QDateTime::currentDateTime(), afterFailure);
}

void ReportUploader::fail(const QString &matchKey, const ReportFailure &failure)
{
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    Job &job = it->second;
    const QDateTime now = QDateTime::currentDateTime();
    ++job.tries;
    // Keeps the time of the first failure, also one handed over by add(), so the length of the
    // trouble is measured from its start.
    if (!job.failingSince.isValid())
        job.failingSince = now;
    job.state = State::Waiting;
    job.refusedForGood = failure.isFinal();
    if (job.refusedForGood) {
        // The league answered, so it is there; only this report is refused.
        job.nextTry = QDateTime();
    } else {
        // From here pump() lets a single report through at a time, until succeed() clears the
        // flag.
        refusing = true;
        // The pause counts from the end of the failed try, and `tries` already includes it: the
        // first failure passes 1.
        job.nextTry = now.addMSecs(
            RetrySchedule::pauseAfter(job.tries, settings.firstPauseMs, settings.longestPauseMs));
    }
    emit refused(matchKey, failure.text(), job.nextTry, failure);
    // Either enough tries or enough time counts as long, and `toldLong` keeps the signal from
    // being repeated for this job.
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
        // Jobs under way and those refused for good are passed over, so they cannot hold the timer
        // at a time that will not be served.
        if (job.state == State::Waiting && job.nextTry.isValid()
            && (!first.isValid() || job.nextTry < first))
            first = job.nextTry;
    }
    if (!first.isValid()) {
        retryTimer.stop();
        return;
    }
    // A time already past gives 0. One further off than the longest pause wakes the timer early;
    // retryDue() then finds nothing due and schedules again.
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
    // Runs after the loop, so the jobs just queued no longer count and the timer is set for the
    // next one still waiting.
    schedule();
    pump();
}
