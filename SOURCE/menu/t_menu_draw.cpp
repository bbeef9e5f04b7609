// The draw functions of the menu layers, called in the view task's thread.
// They measure the open menu under the menu lock; the drawing of rows and
// controls belongs to the full menu drawing, which replaces this file.
#include "l_mutex.h"
#include "t_menu_private.h"

namespace {

void s_vMeasure(void) {
  L_MUTEX_LockWait(RES_MENU);
  if (s_bActivatingMainMenu && s_activeMenu == MAIN_MENU) {
    T_MENU_vUpdateActiveMenuList();
    s_bActivatingMainMenu = FALSE;
  }
  if (!s_bMenuHidden) T_MENU_u32FindMinMenuWidths(s_numActiveMenuItems);
  L_MUTEX_Unlock(RES_MENU);
}

}  // namespace

void T_MENU_vDrawHotMenuLayer(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) { s_vMeasure(); }
void T_MENU_vDrawMainMenuLayer(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) { s_vMeasure(); }
void T_MENU_vDrawSubMenuLayer(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) { s_vMeasure(); }
void T_MENU_vDrawConfirmMenuLayer(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {}
void T_MENU_vDrawQuickMenuLayer(BITMAP* /*pBitmap*/, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) { s_vMeasure(); }
