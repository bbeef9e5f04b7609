// A position source was detected, while the navigation menus are not built:
// no menus or layers are registered, only the MARK and GOTO keys and the
// one-second navigation timer (once), so that the tick runs from now on.
#include "LSVC/l_utils.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "t_nav_private.h"

namespace {
constexpr S32 NAV_TICK_MS = 1000;
}  // namespace

void T_NAV_vHandleGPSDetected(void) {
  navtask::s_b_GPSDetected = TRUE;
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK | KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_EXCLUSIVE);
  if (navtask::s_pUpdateTimer != nullptr) return;
  navtask::s_pUpdateTimer = L_TIMER_Allocate();
  if (navtask::s_pUpdateTimer == nullptr) {
    log_me("navigation: no timer free for the one-second tick");
    return;
  }
  L_TIMER_Start(navtask::s_pUpdateTimer, NAV_TICK_MS, NAV_TICK_MS, SEMA_TIMER_NAV);
}
