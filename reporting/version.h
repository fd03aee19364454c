#pragma once

#include "ostrelconfig.h"

#include <QString>

// The program's version, sent in every report and compared at start-up.
inline QString programVersion()
{
    return QStringLiteral("%1.%2").arg(OSTREL_VERSION_MAJOR).arg(OSTREL_VERSION_MINOR);
}
