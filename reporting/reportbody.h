#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// The body of one upload: the report document as written at registration,
// with the archived replay's Base64 spliced in as "replay" where Qt's writer
// would have put it, so the bytes are the document the design gives.
struct ReportBody
{
    enum Replay { Sent, Missing, TooLarge, Cancelled };

    QByteArray bytes;
    Replay replay = Missing;
    qint64 replaySize = -1;
};

// A real replay is a few MB; a file of 64 MB or more is damaged or no replay,
// and its Base64 would hold 85 MB in memory for each try.
constexpr qint64 replaySizeLimit = 64 * 1024 * 1024;

// Reads the replay at `replayPath` (empty: none) in blocks and encodes it into
// the body as it goes: the body is the only copy. `cancel` ends the work early.
ReportBody buildReportBody(const QByteArray &document, const QString &replayPath,
                           qint64 sizeLimit = replaySizeLimit,
                           const std::atomic_bool *cancel = nullptr);
