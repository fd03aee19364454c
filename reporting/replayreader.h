#pragma once

#include <QByteArray>
#include <QString>

// Appends the bytes of the archived replay `name` to `data`. False when there
// is no such replay (a name that is no plain file name never names one).
bool readArchivedReplay(const QString &name, QByteArray &data);
// The same from the archive under the given Documents folder.
bool readArchivedReplay(const QString &name, QByteArray &data, const QString &documents);

// The path of the archived replay `name`; empty for a name that is no plain
// file name.
QString archivedReplayPath(const QString &name);
QString archivedReplayPath(const QString &name, const QString &documents);
