// The version check at start-up.

#include "mainwindow.h"

#include "reporting/replywait.h"
#include "reporting/versiondocument.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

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
    waitForReply(reply, services.lookupTimeoutMs);

    if (reply->error() == QNetworkReply::NoError && isOtherVersion(reply->readAll())) {
        if (services.askForUpdate())
            services.openUrl(downloadUrl);
    }
    reply->deleteLater();
}
