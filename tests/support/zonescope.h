#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <time.h>

// Runs the test in another time zone (a TZ name such as "Europe/Berlin") until
// it ends, then puts the zone it had back.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray &zone)
        : old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    const QByteArray old;
};
