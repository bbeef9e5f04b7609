// The millisecond clock of the service-location client and the server
// monitor: the runtime's free-running tick, or a test's own clock.
#pragma once

#include "types.h"

typedef U32 (*NET_CLOCK_FUNCTION)(void);

U32 NET_u32NowMs(void);
// NULL goes back to the runtime's tick.
void NET_vSetClock(NET_CLOCK_FUNCTION pfnNow);
