#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

class QFile;

// The few services of the operating system that the program needs. One
// implementation file per platform, chosen by the build.
namespace Platform {

// The current user's Documents folder without a trailing separator, or an
// empty string when it cannot be found.
QString documentsFolder();

// Turns one of the game's backslash path suffixes into a native one.
QString nativeSuffix(const QString &windowsSuffix);

// Whether a process whose executable file name is exeName (compared ignoring
// case) is running.
bool isProcessRunning(const QString &exeName);

// Whether a watched file's change notice comes for every write of another
// program to it (inotify on Linux). Windows tells of a file that another
// program holds open for writing only now and then.
bool changeNoticesAreReliable();

// What tells a file apart from another one of the same name, and whether it
// changed: its identity (device and inode, or volume and file index), its
// size and its last-modified time in the platform's own ticks.
struct FileStamp
{
    bool exists = false;
    quint64 volume = 0;
    quint64 index = 0;
    qint64 size = 0;
    qint64 modified = 0;

    bool sameFileAs(const FileStamp &other) const
    {
        return exists && other.exists && volume == other.volume && index == other.index;
    }
    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && volume == other.volume && index == other.index
               && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// The stamp of the file at path; exists is false when there is none.
FileStamp fileStamp(const QString &path);

// Opens the existing file at path for reading into `file` the way a file the
// game still holds must be opened: on Windows the game may go on writing,
// rename or delete it meanwhile. On failure file.errorString() tells why.
bool openForReading(QFile &file, const QString &path,
                    QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace Platform
