/*
 * Asks the league's server once for its version document and emits updateAvailable when that
 * offers a version. start() sends the request, and its finished handler checks the size before the
 * content is parsed. Both flags are only ever set, so one object sends at most one request, and
 * none after stop().
 */
#include "versioncheck.h"

#include "leagueaddress.h"
#include "logging.h"
#include "reporting/versiondocument.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

VersionCheck::VersionCheck(QNetworkAccessManager *network, const QUrl &leagueUrl, int timeoutMs,
                           QObject *parent)
    : QObject(parent)
    , network(network)
    , leagueUrl(leagueUrl)
    , timeoutMs(timeoutMs)
{
}

// The reply belongs to the network manager, so it would run on if it were not stopped here.
VersionCheck::~VersionCheck()
{
    stop();
}

QUrl VersionCheck::downloadUrl() const
{
    QUrl url = leagueUrl;
    url.setScheme(QStringLiteral("https"));
    url.setPath(QStringLiteral("/index.php"));
    url.setQuery(QStringLiteral("page=download"));
    return url;
}

void VersionCheck::start()
{
    // Without a league there is nobody to ask.
    if (started || stopped || reportsGoNowhere(leagueUrl))
        return;
    started = true;
    // The leading slash resolves against the root of the host, dropping any path in the league's
    // address.
    const QUrl versionUrl
        = leagueUrl.resolved(QUrl(QStringLiteral("/vantor-version.php"), QUrl::TolerantMode));

    QNetworkRequest request(versionUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *answer = network->get(request);
    reply = answer;

    // The total is -1 while the size is unknown, so the bytes received are checked as well.
    // Aborting ends in the finished handler with an error.
    connect(answer, &QNetworkReply::downloadProgress, answer,
            [answer](qint64 received, qint64 total) {
                if (received > versionDocumentLimit || total > versionDocumentLimit)
                    answer->abort();
            });
    connect(answer, &QNetworkReply::finished, this, [this, answer] {
        answer->deleteLater();
        if (stopped || answer->error() != QNetworkReply::NoError)
            return;
        // One byte beyond the limit is enough to tell a document that is too big from one that
        // just fits.
        const QByteArray body = answer->read(versionDocumentLimit + 1);
        if (body.size() > versionDocumentLimit) {
            qCDebug(lcApp) << "version document too big";
            return;
        }
        const QString available = offeredVersion(body);
        if (!available.isEmpty())
            emit updateAvailable(available, downloadUrl());
    });
}

void VersionCheck::stop()
{
    stopped = true;
    if (reply) {
        QNetworkReply *answer = reply.data();
        reply.clear();
        // abort() emits finished at once, so the handler is disconnected first, and the deletion
        // it would have done is done here.
        disconnect(answer, nullptr, this, nullptr);
        answer->abort();
        answer->deleteLater();
    }
}
