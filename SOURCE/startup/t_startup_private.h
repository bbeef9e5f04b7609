// Shared between the start-up task and its screens only.
#pragma once

#include "card/u_movinand.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "LSVC/l_svc.h"
#include "menu/t_menu.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "sonar/s_sonar.h"
#include "types.h"
#include "view/u_view.h"

// The menu's user level and tab slots under the start-up task's names.
constexpr MENU_USER_LEVEL STARTUP_M_BASIC = M_BASIC;
constexpr TAB_PRIORITY STARTUP_ALARM_TAB = ALARM_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_SETUP_TAB = SETUP_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_SELECT_VIEWS_TAB = SELECT_VIEWS_TAB_PRIORITY;
constexpr TAB_PRIORITY STARTUP_ACCESSORY_TAB = ACCESSORY_TAB_PRIORITY;

constexpr int STARTUP_PERSONAL_STRING_SIZE = 253;  // the 252-byte block and a terminating zero
constexpr int STARTUP_MENU_ROWS = 3;

// The text of a start-up menu row (0..2).
const char **T_STARTUP_ppcMenuRowText(S32 s32Row);
