#include "versiondocument.h"

#include "version.h"

#include <QJsonDocument>
#include <QJsonObject>

QString offeredVersion(const QByteArray &document)
{
    if (document.size() > versionDocumentLimit)
        return QString();
    // The document is UTF-8 JSON. The round trip through QString turns bytes
    // that are not UTF-8 into U+FFFD instead of failing the whole parse, as a
    // lenient reader of a hand-edited file should.
    const QJsonObject top = QJsonDocument::fromJson(QString::fromUtf8(document).toUtf8()).object();
    const QJsonValue version =
        top.value(QStringLiteral("ostrel_reporter")).toObject().value(QStringLiteral("version"));
    // Only a version in words counts; a number, null or a huge text is not
    // one we could name to the user.
    const QString offered = version.toString();
    if (!version.isString() || offered.trimmed().isEmpty() || offered.size() > 64)
        return QString();
    return offered == programVersion() ? QString() : offered;
}

bool isOtherVersion(const QByteArray &document)
{
    return !offeredVersion(document).isEmpty();
}
