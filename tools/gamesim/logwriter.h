#pragma once

#include "options.h"

namespace GameSim {

// Plans the session and writes it: the log line by line (paced or at once),
// the replay after each match and the summary; then holds as the running
// game. Returns the process's exit code.
int writeSession(const Options &options);

} // namespace GameSim
