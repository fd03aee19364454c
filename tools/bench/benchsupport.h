#pragma once

// Small helpers the benchmark programs share: memory of this process, the
// median, and one line per goal.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

// A field of /proc/self/status in KB ("VmRSS", "VmHWM").
inline qint64 statusKb(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Points the program's home (its store, settings and Documents) at `home`
// and keeps its windows off screen. Call before the application object exists.
inline void useBenchHome(const QTemporaryDir &home)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main() does.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

inline qint64 residentKb() { return statusKb("VmRSS"); }
inline qint64 peakResidentKb() { return statusKb("VmHWM"); }

// Starts the peak anew (Linux 4.0 and later).
inline void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// Bytes the heap hands out now, in every arena: what is live, without the
// pages the allocator keeps for later.
inline qint64 heapInUseKb()
{
#ifdef __GLIBC__
    return qint64(mallinfo2().uordblks / 1024);
#else
    return 0;
#endif
}

inline void giveBackMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Runs the event loop until `done` holds, for at most `ms`. Unlike
// QTest::qWaitFor it never sleeps between events, so transfers run at speed.
template<typename Predicate>
bool waitFor(Predicate done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > ms)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

// The median of a QList or std::vector; a value-initialised one of none.
template<typename Container>
typename Container::value_type median(Container values)
{
    if (values.empty())
        return typename Container::value_type();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Time this thread spent on a core: on a machine shared with other work the
// wall clock also counts the waits for a core.
inline double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// "name: figure unit (goal <= goal unit, ratio r) met|NOT MET"
inline void report(const char *name, double figure, const char *unit, double goal)
{
    const double ratio = goal > 0 ? figure / goal : 0;
    std::printf("%-48s %10.2f %-3s goal <= %.2f %-3s ratio %.2f  %s\n", name, figure, unit, goal,
                unit, ratio, figure <= goal ? "met" : "NOT MET");
    std::fflush(stdout);
}

inline void note(const char *name, double figure, const char *unit)
{
    std::printf("%-48s %10.2f %s\n", name, figure, unit);
    std::fflush(stdout);
}

} // namespace bench
