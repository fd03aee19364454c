#include "replayreader.h"

#include "scanner/gamefolders.h"

#include <QDir>
#include <QFile>

QString archivedReplayPath(const QString &name)
{
    return archivedReplayPath(name, GameFolders::documentsPath());
}

QString archivedReplayPath(const QString &name, const QString &documents)
{
    if (!GameFolders::isPlainFileName(name))
        return QString();
    return GameFolders::archiveFolderPath(documents) + QDir::separator() + name;
}

bool readArchivedReplay(const QString &name, QByteArray &data)
{
    return readArchivedReplay(name, data, GameFolders::documentsPath());
}

bool readArchivedReplay(const QString &name, QByteArray &data, const QString &documents)
{
    const QString path = archivedReplayPath(name, documents);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data.append(file.readAll());
    return true;
}
