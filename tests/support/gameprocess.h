#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QStringList>

// The game simulator, run as a real "dow2.exe" process that writes the
// game's log into a home folder.
class GameProcess
{
public:
    GameProcess();
    ~GameProcess();

    static QString program();

    // Starts the simulator for the given home with the given options and
    // match kinds; it writes its summary beside the home.
    bool start(const QString &home, const QStringList &arguments);
    bool waitForFinished(int ms = 30000);
    // Ends the process it started, by its id.
    void kill();
    bool isRunning() const;
    qint64 processId() const { return process.processId(); }

    // Whether the simulator has written the head of the log (and its summary).
    bool hasStarted() const;
    // The matches written so far, as the simulator describes them.
    QJsonArray summary() const;

private:
    QProcess process;
    QString summaryPath;
};
