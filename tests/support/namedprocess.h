#pragma once

#include <QProcess>
#include <QString>

// A real process under a name no other program on the machine has, for the
// tests that run the program's own game check (Platform::isProcessRunning)
// rather than an injected one.
//
// Its launcher either collects it when it ends, as a shell or Steam does at
// once, or leaves it uncollected for as long as the launcher lives: an ended
// process then keeps its entry, name and all, in the process table.
class NamedProcess
{
public:
    enum Launcher { Collects, LeavesUncollected };

    // The name for this test program's `index`th process: short enough to be
    // a process's whole name on Linux (15 characters).
    static QString uniqueName(int index = 0);

    NamedProcess() = default;
    ~NamedProcess();
    NamedProcess(const NamedProcess &) = delete;
    NamedProcess &operator=(const NamedProcess &) = delete;

    // Starts a copy of sleep named `name` in `folder`.
    bool start(const QString &folder, const QString &name, Launcher launcher);
    // Ends the named process by its id; left uncollected, it stays in the
    // process table until the launcher goes.
    void end();
    qint64 processId() const { return pid; }
    // Whether the process has ended without being collected yet.
    bool isUncollected() const;

private:
    QProcess launcher;
    qint64 pid = 0;
    bool ended = false;
};
