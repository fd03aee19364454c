#include "temphome.h"

#include <QDir>

TempHome::TempHome()
    : oldHome(qgetenv("HOME"))
    , oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(dir.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QDir(dir.path()).mkpath(QStringLiteral("Documents"));
}

TempHome::~TempHome()
{
    qputenv("HOME", oldHome);
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
}

QString TempHome::documents() const
{
    return dir.path() + QStringLiteral("/Documents");
}

QString TempHome::gameFolder() const
{
    return documents() + QStringLiteral("/My Games/Dawn of War II - Retribution");
}

QString TempHome::logFile() const
{
    return gameFolder() + QStringLiteral("/logfiles/warnings.txt");
}

QString TempHome::playbackFolder() const
{
    return gameFolder() + QStringLiteral("/playback");
}

QString TempHome::archiveFolder() const
{
    return playbackFolder() + QStringLiteral("/OSTREL");
}

void TempHome::createGameFolders() const
{
    QDir().mkpath(gameFolder() + QStringLiteral("/logfiles"));
    QDir().mkpath(playbackFolder());
}
