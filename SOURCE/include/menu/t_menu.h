// The menu task (task 15, mailbox 15, 'TMNU'): the single owner of every menu
// of the unit. Other tasks fill its menus through the client functions of
// u_menu.h; the functions below are the few that they call directly. Each of
// them takes the menu lock (8) itself, waiting for it.
#pragma once

#include "database/h_database.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_svc.h"
#include "types.h"

// A text: the address of a table of one text per language (as in u_menu.h,
// which this header leaves out so that task tables can include it alone).
typedef const char *(*MENU_TEXT_TABLE)[NUMBER_OF_LANGUAGES];

// ---- Runtime objects of the menu task -----------------------------------------
constexpr TASK T_MENU_TASK = 15;
constexpr RESOURCE RES_MENU = 8;           // the menu model

// The open menu, mirrored in 'CMNU'.
typedef enum tag_ACTIVE_MENU : U32 {
  NO_MENU = 0,
  QUICK_SETUP_MENU = 1,
  QUICKPANE_MENU = 2,  // a hot menu
  MAIN_MENU = 3,
  QUICKPANE_SUB_MENU = 4,
  MAIN_SUB_MENU = 5,
  MAIN_SUB_MENU_1 = 6,
  MAIN_SUB_MENU_2 = 7,
  MAIN_SUB_MENU_3 = 8,
  INFO_MENU = 9,
  FLOATING_MENU = 10,
  SINGLE_CENTERED_MENU = 11,
  INFO_SUB_MENU = 12,
  MAIN_GRP_MENU = 13,  // the navigation manager window is up
} ACTIVE_MENU;

// ---- Task entry ----------------------------------------------------------------
void T_MENU_vMain(void);

// ---- Called directly by other tasks ---------------------------------------------------
// Opens the quick set-up menu with the quick items registered so far.
void T_MENU_vActivateQuickMenu(void);
// Opens the hot menu of u32View (the long VIEW press).
void T_MENU_vActivateSpecifiedHotMenu(U32 u32View);
// Records a menu-like window owned by the caller (MAIN_GRP_MENU while the
// navigation manager is up, NO_MENU when it closes); a non-zero state first
// closes the menus.
void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu);
// Closes the menus.
void T_MENU_vRemoveMenus(void);
// Closes an open hot menu that shows only its highlighted item, when that
// item's title is pMenuTitle.
void T_MENU_vRemoveHotMenuListIfActive(MENU_TEXT_TABLE pMenuTitle);
// Closes whichever menu is open (the handheld remote's single-centred menu).
void T_MENU_vDoRemoveSingleCenteredMenu(void);
// While the single-centred menu is open on the item pMenuTitle: copies that
// item's refreshed value text (at most 32 characters with its end) into
// pSelection; otherwise leaves pSelection alone.
void T_MENU_vGetSelection(MENU_TEXT_TABLE pMenuTitle, char *pSelection);
