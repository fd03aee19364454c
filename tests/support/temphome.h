#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own: HOME points at it while the object lives,
// so the program finds its Documents folder, the game's log and replays there.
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

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldConfigHome;
    bool hadConfigHome = false;
};
