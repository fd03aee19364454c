#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;
class QLocalServer;

// One copy of the program per user: the first copy holds a lock file in the
// user's data folder and listens on a local socket; a later copy finds the
// lock taken and asks the first, through the socket, to show its window and
// to take what it was asked on its command line, or to quit (the installer
// and the uninstaller ask so through --quit). A copy that is closing stops
// answering at once but holds the lock until it has ended; a later copy that
// meets it waits for it and then runs as the first.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // What a later copy passes on beside showing the window.
    struct Request
    {
        QString logFile; // follow this log; empty: nothing asked
        // What this start could not pass on, for the running copy to show
        // in its window (a Windows program has no console to write it to).
        QStringList notes;
    };
    // The running copy's answer to one part of a request, in the user's words.
    struct Answer
    {
        bool applied = false;
        QString text;
    };

    enum class Outcome {
        First,          // this copy holds the lock
        NoLock,         // the lock cannot be written: run anyway, unguarded
        OtherShown,     // another copy runs and has shown its window
        OtherSilent,    // another copy holds the lock but does not answer
    };
    enum class QuitOutcome {
        NoneRunning,    // no copy ran
        Ended,          // the running copy quit when asked and has ended
        StillRunning,   // a copy runs and did not end in time
    };

    // `folder` holds the lock file; it is created when missing.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or tells the copy that holds it to show itself and
    // passes `request` on, trying to reach it for at most `waitMs` (it may
    // still be starting); a copy that is closing meanwhile is waited for,
    // and this one takes the lock once it has ended.
    Outcome start(const Request &request, int waitMs = 15000);
    Outcome start(int waitMs = 15000) { return start(Request(), waitMs); }
    // Asks the running copy to quit as its Quit action does (its reports
    // kept for the next start) and waits at most `waitMs` for its process
    // to end. Holds no lock afterwards.
    QuitOutcome quitRunning(int waitMs = 20000);
    // After start() found another copy: its answers to the request.
    QList<Answer> answers() const { return requestAnswers; }

    // Decides on a later copy's log file, in the copy that holds the lock;
    // unset, such a request is refused. Set it before listen().
    void setLogFileHandler(std::function<Answer(const QString &path)> handler);
    // Holding the lock, answers later copies from now on; call it once the
    // window is there to be shown. The answering ends by itself when the
    // application begins to quit.
    bool listen();
    // Stops answering later copies; they wait until this process has ended
    // (the lock goes with it) and then run. Called when the program begins
    // to close.
    void stopListening();

    QString lockFilePath() const;

    // The program's answer to a later copy's log file: followed from now on
    // (kept as the chosen log, as "Choose log file..." keeps it), unless this
    // copy follows a log named on its own command line, `commandLineLog`.
    static Answer followLogFile(const QString &commandLineLog, const QString &path);

signals:
    // A later copy asked this one to show its window.
    void showRequested();
    // A later copy asked this one to quit; it answers no one any more.
    void quitRequested();
    // What a later start has to tell the player: an option that was not
    // applied, or what became of its log file.
    void noteReceived(const QString &text);

private:
    enum class Asked { Answered, Silent, TookLock };
    Asked askOther(const Request &request, int waitMs);
    QByteArray answerLine(const QByteArray &line);
    bool takeLock();
    qint64 lockOwner() const;

    // The platform's part (singleinstance_win.cpp, singleinstance_unix.cpp).
    // Lets the process `pid` bring its window to the front now.
    static void allowToForeground(qint64 pid);
    // Waits at most `waitMs` for the process `pid` to end; true when it has.
    static bool waitForEnd(qint64 pid, int waitMs);

    QString folder;
    QString name;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
    std::function<Answer(const QString &path)> logFileHandler;
    QList<Answer> requestAnswers;
};
