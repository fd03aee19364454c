/*
 * Gives a test a home folder of its own by pointing the environment and QSettings at a temporary
 * folder, and puts the variables back at the end. The other methods build paths below that folder;
 * only createGameFolders() makes any of them.
 */
#include "temphome.h"

#include <QDir>
#include <QSettings>

TempHome::TempHome()
    : oldHome(qgetenv("HOME"))
    , oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    , oldDataHome(qgetenv("XDG_DATA_HOME"))
    , hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("HOME", QFile::encodeName(dir.path()));
    // With these unset, the config and data folders fall back to their places under HOME.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QDir(dir.path()).mkpath(QStringLiteral("Documents"));
    // QSettings finds its folder once per process: tell it the new one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.path() + QStringLiteral("/.config"));
}

TempHome::~TempHome()
{
    qputenv("HOME", oldHome);
    // A variable that was not set before stays unset rather than becoming empty.
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
}

// "App" and "Org" give .local/share/Org/App/matches.sqlite; an empty organisation drops its level.
QString TempHome::storePath(const QString &application, const QString &organisation) const
{
    QString folder = dir.path() + QStringLiteral("/.local/share/");
    if (!organisation.isEmpty())
        folder += organisation + QLatin1Char('/');
    return folder + application + QStringLiteral("/matches.sqlite");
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

// Makes missing parents too, but neither the log file nor the archive folder.
void TempHome::createGameFolders() const
{
    QDir().mkpath(gameFolder() + QStringLiteral("/logfiles"));
    QDir().mkpath(playbackFolder());
}
