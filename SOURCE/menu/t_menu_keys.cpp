// Key changes while the menu task holds keys. This is the least that makes
// the menus usable: MENU opens the hot menu (or, in a hot menu, the main
// menu), EXIT closes, and the cursor moves the highlight. Value editing,
// choice lists, actions and confirmations belong to the full key handling,
// which replaces this file.
#include "l_sema.h"
#include "t_menu_private.h"

void T_MENU_vHandleKeyChange(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return;
  // Any key other than the held-back EXIT gives that EXIT back.
  if (pMsg->key != KEY_BIT_EXIT) T_MENU_vReleaseExitKey();
  if (pMsg->state != KEY_DOWN) return;
  switch (pMsg->key) {
    case KEY_BIT_MENU:
      if (s_activeMenu == NO_MENU) {
        T_MENU_vActivateHotMenu();
      } else if (s_activeMenu == QUICKPANE_MENU) {
        T_MENU_vActivateMainMenu();
      }
      break;
    case KEY_BIT_EXIT:
      if (s_pExitTimer != nullptr) break;  // the menus have just closed: swallowed
      s_bMenuHidden = FALSE;
      if (s_activeMenu != NO_MENU) T_MENU_vDoRemoveMenus(FALSE);
      break;
    case KEY_BIT_CURSOR:
      if (pMsg->cursor == CURSOR_NORTH) {
        T_MENU_bMoveUpMenuList(MENU_WINDOW_ROWS);
      } else if (pMsg->cursor == CURSOR_SOUTH) {
        T_MENU_bMoveDownMenuList(MENU_WINDOW_ROWS);
      }
      break;
    default:
      return;
  }
  L_SEMA_Signal(SEMA_MENU_VIEW_UPDATE);
}
