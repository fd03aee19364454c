#pragma once

class QNetworkReply;

// Waits in a nested event loop until the reply has finished, for at most
// `timeoutMs`; a reply still unfinished then is aborted and so reports an
// error. Other events are served meanwhile.
void waitForReply(QNetworkReply *reply, int timeoutMs);
