// Weak stand-ins of the power-key menu (see display_links.h) until its own
// module lands: the menu opens and closes, shows nothing, and takes no other
// key than the two that close it.
#include "display_links.h"

#include "h_backlight.h"
#include "l_sema.h"
#include "t_tone.h"

#define DISPLAY_WEAK __attribute__((weak))

DISPLAY_WEAK void T_DISPLAY_vDrawLayer(BITMAP * /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {}

DISPLAY_WEAK POWER_KEY_MENU_ITEMS T_DISPLAY_eFirstMenuItem(void) { return PwrMnu_Sonar_Control; }

DISPLAY_WEAK void T_DISPLAY_vHandleMenuKey(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->key == KEY_BIT_POWER || pMsg->key == KEY_BIT_EXIT) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_DISPLAY_vRemoveContrastMenu();
    if (!T_DISPLAY_sPowerMenuState().bBacklightChanged) H_BACKLIGHT_vRestore();
    return;
  }
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
