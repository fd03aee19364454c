#include "versiondocument.h"

#include "version.h"

#include <QJsonDocument>
#include <QJsonObject>

bool isOtherVersion(const QByteArray &document)
{
    const QJsonObject top = QJsonDocument::fromJson(QString::fromUtf8(document).toUtf8()).object();
    const QJsonValue version =
        top.value(QStringLiteral("ostrel_reporter")).toObject().value(QStringLiteral("version"));
    return version != QJsonValue(programVersion());
}
