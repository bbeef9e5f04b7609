// What the start-up task calls in other modules. The dialog drawing, the menu
// clients and control drawing, the quick menu and the info task's draw
// function come from their own headers. The IP address editor, the system
// status view, the transducer detection, the internal map storage state and
// the font sets are not in every build yet: each has a weak default in
// startup_links.cpp that does the least the start-up needs; the real module
// replaces it at link time.
#pragma once

#include "graphics/g_bitmap.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "database/h_database.h"
#include "LSVC/l_svc.h"
#include "info/t_info.h"
#include "menu/t_menu.h"
#include "types.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "view/u_view.h"

// ---- Dialogs, menu clients and controls, the menu task's calls: their own headers ------
// The menu's user level and tab slots under the start-up task's names.
constexpr MENU_USER_LEVEL STARTUP_M_BASIC = M_BASIC;
constexpr TAB_PRIORITY STARTUP_ALARM_TAB = ALARM_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_SETUP_TAB = SETUP_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_SELECT_VIEWS_TAB = SELECT_VIEWS_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_ACCESSORY_TAB = ACCESSORY_TAB_PRIORITY;

// ---- System status view, IP address editor (the info task's draw function: t_info.h) --
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *pKeyMsg);
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *pKeyMsg);
void T_STARTUP_EDIT_vResetState(void);

// ---- Sonar, internal map storage, fonts ----------------------------------------------
BOOLEAN S_DETECT_bTransducerConnected(void);

typedef enum tag_MOVINAND_STATE : U32 {
  MOVINAND_STATE_BLANK = 1,
  MOVINAND_STATE_INCOMPLETE = 2,
  MOVINAND_STATE_GRIDUM = 3,
  MOVINAND_STATE_NVB = 4,
  MOVINAND_STATE_BATHYVEIL = 5,
} MOVINAND_STATE;
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);

// Points the standard 11x14 and 16x17 font pointers at the font set of a language.
void U_FONTS_vSelectFontSet(U32 nLang);
