// A position source was detected, while the navigation menus are not built:
// no menus, layers or keys are registered, only the one-second navigation
// timer is started (once), so that the tick runs from now on.
#include "LSVC/l_utils.h"
#include "sema_id.h"
#include "t_nav_private.h"

namespace {
constexpr S32 NAV_TICK_MS = 1000;
}  // namespace

void T_NAV_vHandleGPSDetected(void) {
  navtask::s_b_GPSDetected = TRUE;
  if (navtask::s_pUpdateTimer != nullptr) return;
  navtask::s_pUpdateTimer = L_TIMER_Allocate();
  if (navtask::s_pUpdateTimer == nullptr) {
    log_me("navigation: no timer free for the one-second tick");
    return;
  }
  L_TIMER_Start(navtask::s_pUpdateTimer, NAV_TICK_MS, NAV_TICK_MS, SEMA_TIMER_NAV);
}
