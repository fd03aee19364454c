/*
 * Runs a helper program as a child process for tests and reads the JSON summary from the path it
 * was given. Launches that succeed raise a process-wide count, and the finished signal or the
 * destructor lowers it again through forget(). That count lets anyRunning() answer across
 * instances.
 */
#include "gameprocess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace {

std::atomic<int> runningGames{0};

} // namespace

GameProcess::GameProcess()
{
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [this] { forget(); });
}

GameProcess::~GameProcess()
{
    kill();
    forget();
}

bool GameProcess::anyRunning()
{
    return runningGames.load() > 0;
}

void GameProcess::forget()
{
    // The flag makes repeat calls harmless: the finished signal and the destructor may both get
    // here, yet one start is subtracted once.
    if (counted) {
        counted = false;
        runningGames.fetch_sub(1);
    }
}

QString GameProcess::program()
{
#ifdef OSTREL_GAMESIM_PATH
    return QStringLiteral(OSTREL_GAMESIM_PATH);
#else
    return QString();
#endif
}

bool GameProcess::start(const QString &home, const QStringList &arguments)
{
    summaryPath = home + QStringLiteral("/gamesim-summary.json");
    QStringList all{QStringLiteral("--home"), home, QStringLiteral("--summary"), summaryPath};
    all += arguments;
    process.start(program(), all);
    if (!process.waitForStarted(10000))
        return false;
    if (!counted) {
        counted = true;
        runningGames.fetch_add(1);
    }
    return true;
}

bool GameProcess::waitForFinished(int ms)
{
    // QProcess::waitForFinished() returns false when nothing is running, so an already exited
    // child must be checked first.
    return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

void GameProcess::kill()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

bool GameProcess::isRunning() const
{
    return process.state() != QProcess::NotRunning;
}

bool GameProcess::hasStarted() const
{
    // Tests for the summary file, not the process state.
    return QFile::exists(summaryPath);
}

QJsonArray GameProcess::summary() const
{
    QFile file(summaryPath);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    // Malformed JSON or a missing key falls through to an empty array.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("matches")).toArray();
}
