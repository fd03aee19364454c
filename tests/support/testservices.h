#pragma once

#include "app/application.h"
#include "app/mainwindow.h"
#include "httpserver.h"
#include "matchlist/matchtable.h"

#include <QStringList>
#include <QUrl>

// What a test's program talks to: the league and Steam served by one local
// HTTP server, no game running unless the test says so, and seams that record
// what would otherwise open a message box, a browser or a file manager.
struct TestSeams
{
    QStringList errors;
    int updateQuestions = 0;
    QString offeredVersion;
    bool answerUpdate = false;
    QList<QUrl> openedUrls;
    QStringList revealedFiles;
    QStringList storeProblems;
};

inline QByteArray currentVersionDocument()
{
    return QByteArrayLiteral("{\"ostrel_reporter\": {\"version\": \"0.3\"}}");
}

// Answers the version check with the program's own version, so that no
// update question comes up.
inline void serveCurrentVersion(HttpServer &server)
{
    HttpResponse version;
    version.contentType = QByteArrayLiteral("application/json");
    version.body = currentVersionDocument();
    server.setResponse(QByteArrayLiteral("/vantor-version.php"), version);
}

inline Application::Services testServices(const QUrl &serverUrl, const QString &logFile,
                                          TestSeams *seams)
{
    Application::Services services;
    services.leagueUrl = serverUrl;
    services.steamUrl = serverUrl;
    services.scan.logFilePath = [logFile] { return logFile; };
    services.scan.isGameRunning = [] { return false; };
    services.scan.idleSleepMs = 200;
    services.scan.pollMs = 20;
    services.lookupTimeoutMs = 3000;
    services.uploadTimeoutMs = 5000;
    services.showError = [seams](const QString &text) { seams->errors << text; };
    services.askForUpdate = [seams](const QString &available) {
        ++seams->updateQuestions;
        seams->offeredVersion = available;
        return seams->answerUpdate;
    };
    services.openUrl = [seams](const QUrl &url) { seams->openedUrls << url; };
    services.revealFile = [seams](const QString &path) { seams->revealedFiles << path; };
    services.showStoreProblem = [seams](const QString &text) { seams->storeProblems << text; };
    services.firstRetryMs = 300;
    services.longestRetryMs = 2000;
    return services;
}

// The window's list of recent matches, found by its name.
inline MatchTable *matchTableOf(const QWidget *window)
{
    return window->findChild<MatchTable *>(QStringLiteral("matchTableView"));
}
