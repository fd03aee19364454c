#include "reportbody.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Top-level members sit four blanks in; a string value can hold no line break.
const QByteArray reporterMember = QByteArrayLiteral("\n    \"reporter\": ");

} // namespace

ReportBody buildReportBody(const QByteArray &document, const QString &replayPath,
                           qint64 sizeLimit, const std::atomic_bool *cancel)
{
    ReportBody body;
    QFile file(replayPath);
    if (replayPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        body.bytes = document;
        return body;
    }
    body.replaySize = file.size();
    if (body.replaySize >= sizeLimit) {
        body.replay = ReportBody::TooLarge;
        body.bytes = document;
        return body;
    }

    const int at = document.indexOf(reporterMember);
    if (at < 0) {
        // Not the indented form: let Qt's writer place the member.
        QJsonObject report = QJsonDocument::fromJson(document).object();
        report.insert(QStringLiteral("replay"), QString::fromLatin1(file.readAll().toBase64()));
        body.bytes = QJsonDocument(report).toJson();
        body.replay = ReportBody::Sent;
        return body;
    }

    const QByteArray head = QByteArrayLiteral("    \"replay\": \"");
    const QByteArray tail = QByteArrayLiteral("\",\n");
    body.bytes.reserve(int(document.size() + head.size() + (body.replaySize + 2) / 3 * 4
                           + tail.size()));
    body.bytes.append(document.constData(), at + 1);
    body.bytes.append(head);
    // A multiple of three bytes, so the pieces' Base64 joins without padding.
    constexpr qint64 blockSize = 3 * 64 * 1024;
    QByteArray block;
    qint64 total = 0;
    while (!file.atEnd()) {
        if (cancel && cancel->load()) {
            body.replay = ReportBody::Cancelled;
            body.bytes = document;
            return body;
        }
        block = file.read(blockSize);
        if (block.isEmpty())
            break;
        total += block.size();
        if (total >= sizeLimit) {
            body.replay = ReportBody::TooLarge;
            body.bytes = document;
            return body;
        }
        // A short read in the middle: top the block up to a whole number of triples.
        while (block.size() % 3 != 0 && !file.atEnd()) {
            const QByteArray rest = file.read(3 - block.size() % 3);
            if (rest.isEmpty())
                break;
            block.append(rest);
            total += rest.size();
        }
        body.bytes.append(block.toBase64());
    }
    body.replaySize = total;
    body.bytes.append(tail);
    body.bytes.append(document.constData() + at + 1, document.size() - at - 1);
    body.replay = ReportBody::Sent;
    return body;
}
