#pragma once

#include <QString>

// The path of the archived replay `name` in the archive under the given
// Documents folder; empty for a name that is no plain file name, which never
// names an archived replay.
QString archivedReplayPath(const QString &name, const QString &documents);
