#pragma once

#include <QString>

#include <functional>

class QDateTime;

// Where the game keeps its log and replays, whether it runs, and the archive
// of replays that the program keeps beside the game's own.
namespace GameFolders {

QString documentsPath();
QString logFilePath();
QString replayFolderPath();
QString archiveFolderPath();
// The same places under a given Documents folder: the one of the log followed.
QString logFilePath(const QString &documents);
QString replayFolderPath(const QString &documents);
QString archiveFolderPath(const QString &documents);

bool isGameRunning();

// "%1_%2.rec": the match key, then the map.
QString replayFileName(const QString &matchKey, const QString &map);
// Where the match's replay is archived under the given Documents folder;
// empty when its name is no plain file name (such a replay is never archived).
QString archivedReplayPath(const QString &matchKey, const QString &map, const QString &documents);
// A name taken from the log may only name a file directly in the archive,
// and only one that Windows can hold (none of : * ? " < > | or control
// characters, which would otherwise never reach a file name).
bool isPlainFileName(const QString &name);

// Whether a replay last modified at `modified` was written by the recording
// that the log ended at `ended` (full local date and time): within two
// minutes of it. A match of another day at the same hour does not fit.
bool replayFits(const QDateTime &modified, const QDateTime &ended);
// When the game's "temp.rec" under the given Documents folder was last
// written; invalid when there is none.
QDateTime replayModified(const QString &documents);

// Waits up to `ms` milliseconds (0: not at all) and tells whether to go on;
// false once the program is closing.
using Pause = std::function<bool(int ms)>;

// Copies the game's "temp.rec" into the archive as `name`, when it belongs
// to the match whose recording ended at `ended`. A replay the game is still
// writing is copied once its size and time have stopped changing (within a
// bounded wait); the copy goes through a temporary name, so that a partial
// copy never carries the final one. Never overwrites, never writes outside
// the archive folder. True only when a copy was made. `pause` (plain sleeps
// when empty) lets the scanner's stop end the wait and the copy.
bool archiveReplay(const QString &name, const QDateTime &ended, const Pause &pause = Pause());
// The same under the given Documents folder.
bool archiveReplay(const QString &name, const QDateTime &ended, const QString &documents,
                   const Pause &pause = Pause());

} // namespace GameFolders
