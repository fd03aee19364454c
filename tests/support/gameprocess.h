#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QStringList>

// The game simulator, run as a real "dow2.exe" process that writes the
// game's log into a home folder.
//
// A test asks whether the game runs through anyRunning(), never through the
// machine's process list: another "dow2.exe" on the machine (a benchmark,
// another checkout's simulator) is none of the test's business.
class GameProcess
{
public:
    GameProcess();
    ~GameProcess();

    static QString program();
    // Whether a simulator started by this test program still runs, as its
    // process object last saw it. Safe from any thread: the scanner asks it.
    static bool anyRunning();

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
    void forget();

    QProcess process;
    QString summaryPath;
    bool counted = false; // among the running ones
};
