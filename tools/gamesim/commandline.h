#pragma once

#include "options.h"

#include <QStringList>

namespace GameSim {

extern const char usageText[];

// Reads the command line (program name first) into options: 0 when it is
// usable, 1 when help was asked for and 2 (with a message printed) when it
// is not.
int parseArguments(const QStringList &arguments, Options *options);

} // namespace GameSim
