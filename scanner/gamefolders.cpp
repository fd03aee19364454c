#include "gamefolders.h"

#include "logging.h"
#include "platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const char logSuffix[] = "\\My Games\\Dawn of War II - Retribution\\logfiles\\warnings.txt";
const char replaySuffix[] = "\\My Games\\Dawn of War II - Retribution\\playback";
const char archiveName[] = "OSTREL";
const char gameReplayName[] = "temp.rec";
const char gameExecutable[] = "dow2.exe";

QString pathWith(const QString &documents, const char *suffix)
{
    return documents + Platform::nativeSuffix(QLatin1String(suffix));
}

constexpr int settleStepMs = 250;
constexpr int settleSteps = 40;  // at most 10 s for the game to finish writing
constexpr qint64 restingSecs = 3; // a file untouched this long is no longer written
constexpr qint64 copyBlock = 1024 * 1024;

// Waits until the file's size and time have stopped changing, or the bounded
// wait has passed; false when asked to stop or when the file is gone.
bool waitUntilSettled(const QString &path, const GameFolders::Pause &pause)
{
    Platform::FileStamp before = Platform::fileStamp(path);
    for (int step = 0; step < settleSteps; ++step) {
        if (!before.exists)
            return false;
        if (QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > restingSecs)
            return true;
        if (!pause(settleStepMs))
            return false;
        const Platform::FileStamp now = Platform::fileStamp(path);
        if (now == before)
            return true;
        before = now;
    }
    qCDebug(lcScanner) << "replay still changing, copied as it is: " << path;
    return before.exists;
}

enum class Copy { Made, SourceChanged, Failed };

// Copies in blocks through `temporary`, looking at the stop between blocks;
// the copy takes the final name only when the source did not change meanwhile.
Copy copyThrough(const QString &source, const QString &temporary, const QString &destination,
                 const GameFolders::Pause &pause)
{
    const Platform::FileStamp before = Platform::fileStamp(source);
    QFile from;
    QFile to(temporary);
    if (!Platform::openForReading(from, source))
        return Copy::Failed;
    QFile::remove(temporary); // left by a copy that was cut off
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Copy::Failed;
    bool ok = true;
    for (;;) {
        if (!pause(0)) {
            ok = false;
            break;
        }
        const QByteArray block = from.read(copyBlock);
        if (block.isEmpty()) {
            ok = from.atEnd();
            break;
        }
        if (to.write(block) != block.size()) {
            ok = false;
            break;
        }
    }
    to.close();
    ok = ok && to.error() == QFileDevice::NoError;
    if (ok && Platform::fileStamp(source) != before) {
        QFile::remove(temporary);
        return Copy::SourceChanged;
    }
    // QFile::rename never replaces an existing file.
    if (!ok || !QFile::rename(temporary, destination)) {
        QFile::remove(temporary);
        return Copy::Failed;
    }
    return Copy::Made;
}

} // namespace

namespace GameFolders {

QString documentsPath()
{
    return Platform::documentsFolder();
}

QString logFilePath()
{
    return logFilePath(documentsPath());
}

QString replayFolderPath()
{
    return replayFolderPath(documentsPath());
}

QString archiveFolderPath()
{
    return archiveFolderPath(documentsPath());
}

QString logFilePath(const QString &documents)
{
    return pathWith(documents, logSuffix);
}

QString replayFolderPath(const QString &documents)
{
    return pathWith(documents, replaySuffix);
}

QString archiveFolderPath(const QString &documents)
{
    return replayFolderPath(documents) + QDir::separator() + QLatin1String(archiveName);
}

bool isGameRunning()
{
    return Platform::isProcessRunning(QLatin1String(gameExecutable));
}

QString replayFileName(const QString &matchKey, const QString &map)
{
    return QStringLiteral("%1_%2.rec").arg(matchKey, map);
}

QString archivedReplayPath(const QString &matchKey, const QString &map, const QString &documents)
{
    const QString name = replayFileName(matchKey, map);
    if (!isPlainFileName(name))
        return QString();
    return archiveFolderPath(documents) + QDir::separator() + name;
}

bool isPlainFileName(const QString &name)
{
    // Besides the separators, what Windows refuses in a file name: a colon
    // would even name a hidden stream of another file.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

bool replayFits(const QDateTime &modified, const QDateTime &ended)
{
    if (!modified.isValid() || !ended.isValid())
        return false;
    return qAbs(modified.msecsTo(ended)) <= 2 * 60 * 1000;
}

QDateTime replayModified(const QString &documents)
{
    const QFileInfo replay(replayFolderPath(documents) + QDir::separator()
                           + QLatin1String(gameReplayName));
    return replay.exists() ? replay.lastModified() : QDateTime();
}

bool archiveReplay(const QString &name, const QDateTime &ended, const Pause &pausing)
{
    return archiveReplay(name, ended, documentsPath(), pausing);
}

bool archiveReplay(const QString &name, const QDateTime &ended, const QString &documents,
                   const Pause &pausing)
{
    const Pause pause = pausing ? pausing : [](int ms) {
        QThread::msleep(unsigned(ms));
        return true;
    };
    const QString replayFolder = replayFolderPath(documents);
    const QString archiveFolder = replayFolder + QDir::separator() + QLatin1String(archiveName);
    const QString destination = archiveFolder + QDir::separator() + name;
    const QString source = replayFolder + QDir::separator() + QLatin1String(gameReplayName);

    if (!QFileInfo::exists(archiveFolder))
        QDir(replayFolder).mkdir(QLatin1String(archiveName));

    // The game overwrites temp.rec with every match: an older match read
    // from the log must not take the newest match's replay.
    const QFileInfo replay(source);
    if (!isPlainFileName(name) || !replay.exists()
        || !replayFits(replay.lastModified(), ended) || QFileInfo::exists(destination))
        return false;
    // The game may still be writing it; a copy taken meanwhile is taken again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!waitUntilSettled(source, pause)
            || !replayFits(QFileInfo(source).lastModified(), ended))
            return false;
        const Copy copy = copyThrough(source, destination + QStringLiteral(".part"), destination,
                                      pause);
        if (copy != Copy::SourceChanged)
            return copy == Copy::Made;
    }
    return false;
}

} // namespace GameFolders
