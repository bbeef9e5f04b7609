// The XMODEM module's clock and its processor yield, which the fuzz target
// replaces to run the waits on a clock of its own.
#pragma once

#include "types.h"

namespace xmodem {

// Milliseconds of the unit clock.
extern U64 (*s_pfNow)(void);
// Called while a ring is empty or full.
extern void (*s_pfYield)(void);

}  // namespace xmodem
