// Registration of finished matches, the statistics, and the reports to the
// league's web service.

#include "mainwindow.h"

#include "logging.h"
#include "matchlist/matchtable.h"
#include "reporting/replayreader.h"
#include "reporting/statistics.h"
#include "scanner/gamefolders.h"
#include "scanner/match.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

void MainWindow::registerMatch(Match *match)
{
    QMap<QString, Match *> &matches = *matchTable()->matches();
    const QString key = match->matchKey();
    if (closing || match->id == -1 || matches.contains(key)) {
        delete match;
        return;
    }
    matches.insert(key, match);
    matchTable()->addEntry(match);

    QList<const Match *> all;
    const QStringList keys = matches.keys();
    for (const QString &each : keys) {
        Match *registered = matches.value(each);
        if (!registered->isReported())
            sendReport(registered);
        all.append(registered);
    }
    statsLabel->setText(statisticsText(all));
}

void MainWindow::sendReports()
{
    const QMap<QString, Match *> &matches = *matchTable()->matches();
    const QStringList keys = matches.keys();
    for (const QString &key : keys) {
        Match *match = matches.value(key);
        if (!match->isReported())
            sendReport(match);
    }
}

bool MainWindow::isUploading(const QString &matchKey) const
{
    for (const QString &key : pendingReplies) {
        if (key == matchKey)
            return true;
    }
    return false;
}

void MainWindow::sendReport(Match *match)
{
    const QString key = match->matchKey();
    // One upload of a match at a time: the next chance to send comes soon
    // enough if this one fails.
    if (isUploading(key))
        return;

    QNetworkRequest request(services.leagueUrl.resolved(
        QUrl(QStringLiteral("/ostrel/ostrel-report.php"), QUrl::TolerantMode)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(services.uploadTimeoutMs);

    QJsonObject report;
    match->writeReport(report);
    qCDebug(lcApp).nospace() << "match json: " << report;

    QByteArray replay;
    if (readArchivedReplay(GameFolders::replayFileName(key, match->map), replay, gameDocuments()))
        report.insert(QStringLiteral("replay"), QString::fromLatin1(replay.toBase64()));

    if (!uploads) {
        uploads = new QNetworkAccessManager(this);
        connect(uploads, &QNetworkAccessManager::finished, this,
                &MainWindow::registerMatchRequestFinished);
    }
    QNetworkReply *reply = uploads->post(request, QJsonDocument(report).toJson());
    pendingReplies.insert(reply, key);
}

void MainWindow::registerMatchRequestFinished(QNetworkReply *reply)
{
    const auto pending = pendingReplies.find(reply);
    if (pending == pendingReplies.end()) {
        reply->deleteLater();
        return;
    }
    const QString key = pending.value();
    pendingReplies.erase(pending);

    // Only a 2xx answer means the service took the report; a redirect or an
    // error leaves it to be sent again.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        qCDebug(lcApp).noquote().nospace() << "json reply: " << QString::fromUtf8(reply->readAll());
        if (Match *match = matchTable()->matches()->value(key))
            match->reported = true;
        matchTable()->setStatus(key, QStringLiteral("OK"));
    }
    reply->deleteLater();
}
