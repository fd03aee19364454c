#pragma once

#include <QString>
#include <QStringList>

class QByteArray;
struct ScanEnvironment;

// Finds the game's log wherever the game runs. On Linux the game runs under
// Proton or Wine and writes into the Documents folder of its prefix, so every
// place it may write is a candidate and the log written last is the one to
// follow. A file named on the command line, or chosen by the user, is the
// only candidate. Nothing is cached: every look asks the disk anew, so a
// game started later is found. Safe to use from any thread.
class LogDiscovery
{
public:
    // Where to look. The defaults are the running system's.
    struct Places
    {
        QString home;       // the user's home folder
        QString winePrefix; // $WINEPREFIX, may be empty
        QString documents;  // the desktop's Documents folder
        bool wine = true;   // look into Proton and Wine prefixes (not on Windows)

        static Places system();
    };

    explicit LogDiscovery(const QString &commandLineFile = QString());
    LogDiscovery(const QString &commandLineFile, const Places &places);

    // The log files to choose from, the most likely first and the desktop's
    // own last; each whether or not it exists.
    QStringList candidates() const;
    // The candidate written last. When no candidate exists, the desktop's
    // log, so that the failure names the place the design knows.
    QString logFilePath() const;
    // The Documents folder of the log to follow: its replays lie there too.
    QString documentsFolder() const;
    // The Documents folder of the log at `logPath`: where it lies when that is
    // the game's own place for its log, else the desktop's.
    QString documentsOfLog(const QString &logPath) const;

    // The log the user chose in the window; empty to find it automatically.
    static QString chosenFile();
    static void setChosenFile(const QString &path);

    // The Documents folder a log path lies in, or `fallback` when the path is
    // not the game's own place for its log.
    static QString documentsOf(const QString &logPath, const QString &fallback);
    // The Steam libraries of every Steam install under `home`: the installs
    // themselves and the libraries their libraryfolders.vdf names.
    static QStringList steamLibraries(const QString &home);
    // The library folders a libraryfolders.vdf names; what it cannot read is
    // passed over.
    static QStringList libraryPaths(const QByteArray &libraryFolders);

    // Makes the scanner follow this discovery's log and archive the replays
    // beside it.
    void serve(ScanEnvironment &environment) const;

private:
    Places currentPlaces() const;

    QString commandLineFile;
    Places places;
    bool fixedPlaces = false;
};
