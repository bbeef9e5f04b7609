// What the tests of the whole-store commands replace: the pause that lets the
// view draw a notice first, and the end of the process after a format.
#pragma once

#include "types.h"

namespace navcmds {
extern void (*s_pfnPause)(U32 u32Milliseconds);
// Stops the unit (keys, tasks) and ends the process with the status.
extern void (*s_pfnRestart)(int nStatus);
}  // namespace navcmds
