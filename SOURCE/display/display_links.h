// What the display task calls in other modules. The power-key menu (its rows,
// keys and drawing) has weak stand-ins in display_links.cpp that the menu's own
// module replaces at link time.
#pragma once

#include "t_display.h"
#include "u_menu.h"
#include "u_view.h"

// ---- The power-key menu ------------------------------------------------------------
// Its layer's draw function (CONTRAST_LAYER, over every view), in the view task's thread.
void T_DISPLAY_vDrawLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The row selected when the menu opens.
POWER_KEY_MENU_ITEMS T_DISPLAY_eFirstMenuItem(void);
// A key change while the menu is shown, in the display task's thread. It
// plays the click, closes the menu (T_DISPLAY_vRemoveContrastMenu) or moves
// the selection, and asks for a redraw.
void T_DISPLAY_vHandleMenuKey(const MSG_KEY_CHANGE *pMsg);

// ---- The menu client -----------------------------------------------------------------------
// Referenced weakly: a build or test without the menu module skips the entry.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) __attribute__((weak));
