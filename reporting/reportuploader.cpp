#include "reportuploader.h"

#include "httppost.h"
#include "logging.h"
#include "reportbody.h"

#include <QJsonDocument>
#include <QJsonObject>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcReporting, "ostrel.reporting")

namespace {

// The league answers a report in a line or two.
constexpr qint64 replyLimit = 256 * 1024;
constexpr int replyShown = 4 * 1024;
// What the player is shown of the league's own words.
constexpr int answerShown = 160;

QString refusalReason(const HttpPost *post)
{
    const int status = post->status();
    if (status > 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP %1").arg(status);
    return post->errorString();
}

// A 4xx answer means the league has read the report and said no; sending it
// again changes nothing. "Request Timeout" and "Too Many Requests" ask for a
// later try, though.
bool refusedForGood(int status)
{
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// "Refused by the league: 400 Bad Request", then the league's answer when it
// is a short text (a web page or a long text is left out).
QString finalReason(int status, const QByteArray &phrase, const QByteArray &answer, bool whole)
{
    QString reason = QStringLiteral("Refused by the league: %1").arg(status);
    const QString said = QString::fromUtf8(phrase).simplified().left(answerShown);
    if (!said.isEmpty())
        reason += QLatin1Char(' ') + said;
    const QString text = QString::fromUtf8(answer).simplified();
    if (whole && !text.isEmpty() && text.size() <= answerShown && !text.startsWith(QLatin1Char('<'))
        && text != said)
        reason += QStringLiteral(": ") + text;
    return reason;
}

} // namespace

ReportUploader::ReportUploader(const Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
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
    for (auto it = posts.keyBegin(); it != posts.keyEnd(); ++it)
        (*it)->disconnect(this);
}

const char ReportUploader::noAddressReason[] = "no league address set";

QUrl ReportUploader::reportUrl(const QUrl &leagueUrl)
{
    return leagueUrl.resolved(
        QUrl(QStringLiteral("/ostrel/ostrel-report.php"), QUrl::TolerantMode));
}

int ReportUploader::activeCount() const
{
    return queue.size() + building + posts.size();
}

QStringList ReportUploader::waitingKeys() const
{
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
    while (!queue.isEmpty() && building + posts.size() < limit) {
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
    if (!hasAddress()) {
        // Nothing to try again until the program is given an address: the
        // report waits in the store for a start that has one.
        fail(matchKey, QString::fromLatin1(noAddressReason), Outcome::Final);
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
    it->second.state = State::Uploading;
    auto *upload = new HttpPost(reportUrl(settings.leagueUrl), "application/json", body.bytes,
                                settings.transferTimeoutMs, replyLimit, replyShown, this);
    body.bytes.clear();
    posts.insert(upload, matchKey);
    connect(upload, &HttpPost::finished, this, [this, upload] { finished(upload); });
    upload->start();
}

void ReportUploader::finished(HttpPost *post)
{
    post->deleteLater();
    if (!posts.contains(post))
        return;
    const QString matchKey = posts.take(post);
    const int status = post->status();
    const QByteArray answer = post->answer();
    // Only a 2xx answer means the league took the report, whatever its text
    // says; a redirect or an error leaves it to be sent again, a 4xx refuses
    // it for good.
    if (refusedForGood(status)) {
        fail(matchKey,
             finalReason(status, post->reasonPhrase(), answer, post->answerSize() == answer.size()),
             Outcome::Final);
    } else if (post->error() == HttpPost::NoError && status >= 200 && status < 300) {
        qCDebug(lcReporting).noquote().nospace()
            << "json reply: " << QString::fromUtf8(answer)
            << (post->answerSize() > answer.size() ? QStringLiteral("...") : QString());
        succeed(matchKey);
    } else {
        fail(matchKey, refusalReason(post));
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
    // The league takes reports again: more than one may go at a time. What
    // waits keeps its own time.
    refusing = false;
    emit accepted(matchKey, QDateTime::currentDateTime(), afterFailure);
}

int ReportUploader::pauseFor(int step) const
{
    qint64 pause = settings.firstPauseMs;
    for (int i = 1; i < step && pause < settings.longestPauseMs; ++i)
        pause *= 2;
    return int(qMin<qint64>(pause, settings.longestPauseMs));
}

void ReportUploader::fail(const QString &matchKey, const QString &reason, Outcome outcome)
{
    const auto it = jobs.find(matchKey);
    if (it == jobs.end())
        return;
    Job &job = it->second;
    const QDateTime now = QDateTime::currentDateTime();
    ++job.tries;
    if (!job.failingSince.isValid())
        job.failingSince = now;
    job.state = State::Waiting;
    job.refusedForGood = outcome == Outcome::Final;
    if (job.refusedForGood) {
        // The league answered, so it is there; only this report is refused.
        job.nextTry = QDateTime();
    } else {
        refusing = true;
        job.nextTry = now.addMSecs(pauseFor(job.tries));
    }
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
