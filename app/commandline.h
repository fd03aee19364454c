#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program was told when it was started.
struct CommandLine
{
    QString logFile;  // --log-file: follow this log, whatever else is found
    QUrl leagueUrl;   // --league-url: report here instead of the built-in address
    bool verbose = false; // --verbose: write the debug lines
    bool hidden = false;  // --hidden: start in the tray, where there is one
    bool quit = false;    // --quit: ask the running copy to quit, wait for it, start nothing

    // What a later start cannot pass on to the copy that runs, one sentence
    // for each option (--log-file is passed on and answered by that copy).
    QStringList notForRunningCopy() const;

    // Parses the arguments; prints help or the version and exits the process
    // for --help and --version, and an error for a bad option.
    static CommandLine parse(const QStringList &arguments);

    // For --help and --version: prints and exits the process before any
    // window system is needed; returns for every other start. Called before
    // the application object is made.
    static void answerWithoutDisplay(int argc, char *argv[]);
};
