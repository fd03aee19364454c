/*
 * Makes an asynchronous reply look synchronous by running a local event loop that the reply or a
 * timer ends.
 */
#include "replywait.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

void waitForReply(QNetworkReply *reply, int timeoutMs)
{
    // A reply that has already finished emits no second signal, so the loop would run until the
    // limit.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        limit.start(timeoutMs);
        loop.exec();
    }
    if (!reply->isFinished())
        reply->abort();
}
