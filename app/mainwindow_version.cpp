// The version check at start-up.

#include "mainwindow.h"

#include "reporting/versiondocument.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

void MainWindow::checkVersion()
{
    const QUrl versionUrl = services.leagueUrl.resolved(
        QUrl(QStringLiteral("/vantor-version.php"), QUrl::TolerantMode));
    QUrl downloadUrl = services.leagueUrl;
    downloadUrl.setScheme(QStringLiteral("https"));
    downloadUrl.setPath(QStringLiteral("/index.php"));
    downloadUrl.setQuery(QStringLiteral("page=download"));

    QNetworkRequest request(versionUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(services.lookupTimeoutMs);
    QNetworkReply *reply = network->get(request);

    // The window is shown only after this: an unreachable service must not
    // keep it hidden.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(services.lookupTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished())
        reply->abort();

    if (reply->error() == QNetworkReply::NoError && isOtherVersion(reply->readAll())) {
        if (services.askForUpdate())
            services.openUrl(downloadUrl);
    }
    reply->deleteLater();
}
