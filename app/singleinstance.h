#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QLocalServer;

// One copy of the program per user: the first copy holds a lock file in the
// user's data folder and listens on a local socket; a later copy finds the
// lock taken and asks the first, through the socket, to show its window and
// to take what it was asked on its command line.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // What a later copy passes on beside showing the window.
    struct Request
    {
        QString logFile; // follow this log; empty: nothing asked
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

    // `folder` holds the lock file; it is created when missing.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or tells the copy that holds it to show itself and
    // passes `request` on, trying to reach it for at most `waitMs` (it may
    // still be starting).
    Outcome start(const Request &request, int waitMs = 10000);
    Outcome start(int waitMs = 10000) { return start(Request(), waitMs); }
    // After start() found another copy: its answers to the request.
    QList<Answer> answers() const { return requestAnswers; }

    // Decides on a later copy's log file, in the copy that holds the lock;
    // unset, such a request is refused. Set it before listen().
    void setLogFileHandler(std::function<Answer(const QString &path)> handler);
    // Holding the lock, answers later copies from now on; call it once the
    // window is there to be shown.
    bool listen();

    QString lockFilePath() const;

    // The program's answer to a later copy's log file: followed from now on
    // (kept as the chosen log, as "Choose log file..." keeps it), unless this
    // copy follows a log named on its own command line, `commandLineLog`.
    static Answer followLogFile(const QString &commandLineLog, const QString &path);

signals:
    // A later copy asked this one to show its window.
    void showRequested();

private:
    bool askOtherToShow(const Request &request, int waitMs);
    QByteArray answerLine(const QByteArray &line);

    QString folder;
    QString name;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
    std::function<Answer(const QString &path)> logFileHandler;
    QList<Answer> requestAnswers;
};
