/*
 * Fetches names and avatar addresses from Steam profile pages and keeps them by Steam id. lookUp()
 * puts an id in the queue, start() sends requests while a slot is free, and done() stores the
 * outcome and calls start() again for the next one. `queued` mirrors the queue for quick checks,
 * and `replies` ties each open request to its id. Ids that gave no name go to `failed` with their
 * time, and a timer asks for them again until each has one.
 */
#include "steamprofiles.h"

#include "steamprofile.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// The designed debug lines of the look-ups belong to the match list's category.
Q_LOGGING_CATEGORY(lcLookups, "ostrel.matchlist")

namespace {

const int maxLookups = 2;
const int defaultRetryIntervalMs = 5 * 60 * 1000;

} // namespace

SteamProfiles::SteamProfiles(QObject *parent)
    : QObject(parent)
{
    retryTimer.setInterval(defaultRetryIntervalMs);
    connect(&retryTimer, &QTimer::timeout, this, [this] { retryFailed(false); });
}

// Replies are cut off from this object before they are aborted, because abort() emits finished at
// once and done() would otherwise run during destruction.
SteamProfiles::~SteamProfiles()
{
    enabled = false;
    queue.clear();
    queued.clear();
    const QList<QNetworkReply *> open = replies.keys();
    replies.clear();
    for (QNetworkReply *reply : open) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void SteamProfiles::setService(QNetworkAccessManager *manager, const QUrl &baseUrl, int timeout)
{
    network = manager;
    steamUrl = baseUrl;
    timeoutMs = timeout;
}

void SteamProfiles::setEnabled(bool on)
{
    enabled = on;
    if (on) {
        if (!failed.isEmpty())
            retryTimer.start();
        return;
    }
    retryTimer.stop();
    queue.clear();
    // The queue is emptied first, so that no done() call finds a next id to send. done() also
    // takes entries out of `replies`, which is why the loop goes over a copy of the keys. Aborted
    // ids land in `failed` and are asked again once look-ups are back on.
    queued.clear();
    // Aborting finishes each reply at once.
    const QList<QNetworkReply *> open = replies.keys();
    for (QNetworkReply *reply : open)
        reply->abort();
}

void SteamProfiles::setRetry(int pauseMs, int intervalMs)
{
    retryPauseMs = pauseMs;
    retryTimer.setInterval(intervalMs);
}

QString SteamProfiles::name(const QByteArray &steamId) const
{
    const auto found = names.constFind(steamId);
    return found == names.constEnd() ? QString() : found->name;
}

QString SteamProfiles::avatarUrl(const QByteArray &steamId) const
{
    const auto found = names.constFind(steamId);
    return found == names.constEnd() ? QString() : found->avatarUrl;
}

int SteamProfiles::count() const
{
    int named = 0;
    for (const Profile &profile : names) {
        if (!profile.name.isNull())
            ++named;
    }
    return named;
}

bool SteamProfiles::hasName(const QByteArray &steamId) const
{
    const auto found = names.constFind(steamId);
    return found != names.constEnd() && !found->name.isNull();
}

// Takes a name learnt elsewhere. It never replaces one that Steam itself gave, but it does count
// as known, so lookUp() no longer asks for that id. An empty avatar leaves an earlier one in
// place.
void SteamProfiles::remember(const QByteArray &steamId, const QString &name,
                             const QString &avatarUrl)
{
    if (steamId.isEmpty() || name.isEmpty())
        return;
    Profile &profile = names[steamId];
    if (profile.found)
        return;
    profile.name = name;
    if (!avatarUrl.isEmpty())
        profile.avatarUrl = avatarUrl;
}

void SteamProfiles::lookUp(const QString &steamId)
{
    if (!enabled || !network || steamId.isEmpty() || hasName(steamId.toUtf8()))
        return;
    if (queued.contains(steamId) || replies.key(steamId) != nullptr)
        return;
    // Steam may be down: an id that just failed is not asked again at every
    // line the scanner reads.
    const auto last = failed.constFind(steamId);
    // With a pause of 60000 ms, an id that failed 20 seconds ago is left out and one that failed
    // 60 seconds ago is asked again.
    if (last != failed.constEnd() && last->msecsTo(QDateTime::currentDateTimeUtc()) < retryPauseMs)
        return;
    queue.append(steamId);
    queued.insert(steamId);
    start();
}

void SteamProfiles::start()
{
    while (enabled && replies.size() < maxLookups && !queue.isEmpty()) {
        const QString steamId = queue.takeFirst();
        queued.remove(steamId);
        QUrl url = steamUrl;
        url.setPath(QStringLiteral("/profiles/") + steamId);
        url.setQuery(QStringLiteral("xml=1"));
        QNetworkRequest request(url);
        // Steam answers its plain address with a redirect to HTTPS.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(timeoutMs);

        QNetworkReply *reply = network->get(request);
        replies.insert(reply, steamId);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { done(reply); });
        // A trickle never trips the transfer timeout: the look-up as a whole
        // has a limit too.
        QTimer::singleShot(timeoutMs, reply, [reply] { reply->abort(); });
        // Checks the announced length and also what has arrived, as the header may be missing.
        // Nothing is read before done(), so bytesAvailable() covers the whole body so far.
        const auto capBody = [reply] {
            const qint64 announced =
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > steamProfileMaxBytes || reply->bytesAvailable() > steamProfileMaxBytes)
                reply->abort();
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, capBody);
        connect(reply, &QNetworkReply::readyRead, reply, capBody);
    }
}

void SteamProfiles::done(QNetworkReply *reply)
{
    reply->deleteLater();
    // abort() and a normal end both come through here; taking the entry out frees the slot that
    // start() counts.
    const QString steamId = replies.take(reply);
    if (steamId.isNull())
        return;

    SteamProfile found;
    if (reply->error() == QNetworkReply::NoError) {
        // One byte more than the cap is asked for, to tell a full body from one too long: 262144
        // bytes pass, 262145 do not.
        const QByteArray body = reply->read(steamProfileMaxBytes + 1);
        if (body.size() <= steamProfileMaxBytes) {
            found = parseSteamProfile(body);
            if (found.avatarUrl.isNull())
                qCDebug(lcLookups) << "no match";
        }
    }

    const QByteArray id = steamId.toUtf8();
    if (found.name.isNull()) {
        // An avatar is kept even without a name; the name is asked again.
        if (!found.avatarUrl.isNull() && !names.value(id).found)
            names[id].avatarUrl = found.avatarUrl;
        failed.insert(steamId, QDateTime::currentDateTimeUtc());
        if (enabled && !retryTimer.isActive())
            retryTimer.start();
    } else {
        failed.remove(steamId);
        if (failed.isEmpty())
            retryTimer.stop();
        Profile &profile = names[id];
        const bool changed = profile.name != found.name
                             || (!found.avatarUrl.isNull() && profile.avatarUrl != found.avatarUrl);
        profile.name = found.name;
        if (!found.avatarUrl.isNull())
            profile.avatarUrl = found.avatarUrl;
        // From here on remember() leaves this profile alone.
        profile.found = true;
        if (changed)
            emit profileChanged(id);
    }
    // Sent after success and failure alike, once the result is stored.
    emit lookupFinished(steamId);
    start();
}

void SteamProfiles::retryNow()
{
    retryFailed(true);
}

// Goes over a copy of the ids, since entries are removed on the way. With `force` the failure time
// is dropped first, so lookUp() finds no pause to wait for; without it, ids that failed too
// recently stay for a later round.
void SteamProfiles::retryFailed(bool force)
{
    if (!enabled || !network)
        return;
    const QStringList ids = failed.keys();
    for (const QString &id : ids) {
        if (force)
            failed.remove(id);
        lookUp(id);
    }
}
