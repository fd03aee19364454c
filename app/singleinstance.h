#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;

// One copy of the program per user: the first copy holds a lock file in the
// user's data folder and listens on a local socket; a later copy finds the
// lock taken and asks the first, through the socket, to show its window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        First,          // this copy holds the lock
        NoLock,         // the lock cannot be written: run anyway, unguarded
        OtherShown,     // another copy runs and has shown its window
        OtherSilent,    // another copy holds the lock but does not answer
    };

    // `folder` holds the lock file; it is created when missing.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or tells the copy that holds it to show itself, trying
    // to reach it for at most `waitMs` (it may still be starting).
    Outcome start(int waitMs = 10000);
    // Holding the lock, answers later copies from now on; call it once the
    // window is there to be shown.
    bool listen();

    QString lockFilePath() const;

signals:
    // A later copy asked this one to show its window.
    void showRequested();

private:
    bool askOtherToShow(int waitMs);

    QString folder;
    QString name;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
};
