#include "replayreader.h"

#include "scanner/gamefolders.h"

#include <QDir>
#include <QFile>

bool readArchivedReplay(const QString &name, QByteArray &data)
{
    return readArchivedReplay(name, data, GameFolders::documentsPath());
}

bool readArchivedReplay(const QString &name, QByteArray &data, const QString &documents)
{
    if (!GameFolders::isPlainFileName(name))
        return false;
    QFile file(GameFolders::archiveFolderPath(documents) + QDir::separator() + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data.append(file.readAll());
    return true;
}
