/*
 * Joins the archive folder and a replay's name into a path, once the name has passed as a plain
 * file name.
 */
#include "replayreader.h"

#include "scanner/gamefolders.h"

#include <QDir>

QString archivedReplayPath(const QString &name, const QString &documents)
{
    if (!GameFolders::isPlainFileName(name))
        return QString();
    return GameFolders::archiveFolderPath(documents) + QDir::separator() + name;
}
