// The millisecond clock shared by the service-location client and the server
// monitor, replaceable by tests.
#include "net_clock.h"

#include <atomic>

#include "LSVC/l_clock.h"

namespace {
std::atomic<NET_CLOCK_FUNCTION> s_pfnNow{H_TICK_u32ReadFreeRunningTimerInMilliSeconds};
}

U32 NET_u32NowMs(void) { return s_pfnNow.load()(); }

void NET_vSetClock(NET_CLOCK_FUNCTION pfnNow) {
  s_pfnNow = pfnNow != nullptr ? pfnNow : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}
