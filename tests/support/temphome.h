#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own: HOME points at it while the object lives,
// so the program finds its Documents folder, the game's log and replays there,
// and keeps its match history there (XDG_DATA_HOME is unset meanwhile).
class TempHome
{
public:
    TempHome();
    ~TempHome();

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString documents() const;
    QString gameFolder() const;
    QString logFile() const;
    QString playbackFolder() const;
    QString archiveFolder() const;

    // Creates the game's log and playback folders.
    void createGameFolders() const;
    // The match history a program started in this home keeps (application
    // data folder of `application`, organisation `organisation`).
    QString storePath(const QString &application, const QString &organisation = QString()) const;

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldConfigHome;
    bool hadConfigHome = false;
    QByteArray oldDataHome;
    bool hadDataHome = false;
};
