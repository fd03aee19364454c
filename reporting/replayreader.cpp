#include "replayreader.h"

#include "scanner/gamefolders.h"

#include <QDir>
#include <QFile>

QString archivedReplayPath(const QString &name)
{
    if (!GameFolders::isPlainFileName(name))
        return QString();
    return GameFolders::archiveFolderPath() + QDir::separator() + name;
}

bool readArchivedReplay(const QString &name, QByteArray &data)
{
    const QString path = archivedReplayPath(name);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data.append(file.readAll());
    return true;
}
