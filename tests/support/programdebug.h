#pragma once

// The program's debug lines are part of what tests check: keeps them on,
// whatever the environment's logging rules say. Call once, before the
// program's categories are first used.
void keepProgramDebugOn();
