#include "replayreader.h"

#include "scanner/gamefolders.h"

#include <QDir>
#include <QFile>

bool readArchivedReplay(const QString &name, QByteArray &data)
{
    if (!GameFolders::isPlainFileName(name))
        return false;
    QFile file(GameFolders::archiveFolderPath() + QDir::separator() + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data.append(file.readAll());
    return true;
}
