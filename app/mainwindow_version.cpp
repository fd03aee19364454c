// The version check at start-up.

#include "mainwindow.h"

#include "logging.h"
#include "reporting/version.h"
#include "reporting/versiondocument.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

// Fetches the version document from the league's host without blocking. If offeredVersion() finds
// a version in the answer, offerUpdate() gets it with the address of the download page. A network
// error, an oversized document or an empty result ends the check without telling the player.
void MainWindow::checkVersion()
{
    if (closing)
        return;
    const QUrl versionUrl = services.leagueUrl.resolved(
        QUrl(QStringLiteral("/vantor-version.php"), QUrl::TolerantMode));
    // Starts as a copy of the league address, so host and port stay while scheme, path and query
    // are replaced.
    QUrl downloadUrl = services.leagueUrl;
    downloadUrl.setScheme(QStringLiteral("https"));
    downloadUrl.setPath(QStringLiteral("/index.php"));
    downloadUrl.setQuery(QStringLiteral("page=download"));

    QNetworkRequest request(versionUrl);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(services.lookupTimeoutMs);
    QNetworkReply *reply = network->get(request);

    // The answer comes while the window is in use; it never waits for it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // `total` is -1 while the length is unknown, so the received count is checked as well.
        // abort() makes the reply finish with an error, and the handler below then drops it.
        if (received > versionDocumentLimit || total > versionDocumentLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, downloadUrl] {
        reply->deleteLater();
        if (closing || reply->error() != QNetworkReply::NoError)
            return;
        // The extra byte tells a document of exactly the limit, which is accepted, from a longer
        // one.
        const QByteArray body = reply->read(versionDocumentLimit + 1);
        if (body.size() > versionDocumentLimit) {
            qCDebug(lcApp) << "version document too big";
            return;
        }
        const QString available = offeredVersion(body);
        if (!available.isEmpty())
            offerUpdate(available, downloadUrl);
    });
}

void MainWindow::offerUpdate(const QString &available, const QUrl &downloadUrl)
{
    // A hook that is set takes the place of the message box: its result alone decides whether the
    // page opens.
    if (services.askForUpdate) {
        if (services.askForUpdate(available))
            services.openUrl(downloadUrl);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Update OSTREL reporter"),
                                QStringLiteral("There's a new version available.\n\n"
                                               "Version %1 is available; this is version %2.")
                                    .arg(available, programVersion()),
                                QMessageBox::Ok | QMessageBox::Cancel, this);
    // The version text comes from the server, so it must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // When the window emits stopScan the box is rejected; Ok was not clicked then, so no page
    // opens.
    connect(this, &MainWindow::stopScan, box, &QMessageBox::reject);
    connect(box, &QMessageBox::finished, this, [this, box, downloadUrl] {
        if (box->clickedButton() == box->button(QMessageBox::Ok))
            services.openUrl(downloadUrl);
    });
    // open() returns at once, so the answer is handled in the finished connection above.
    box->open();
}
