#pragma once

#include <QString>

// The program's version, sent in every report and compared at start-up.
inline QString programVersion()
{
    return QStringLiteral("0.%1").arg(3);
}
