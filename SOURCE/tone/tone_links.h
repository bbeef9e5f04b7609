// What the tone task calls in other modules: the sonar history (told when a
// pulse starts and ends; weak default in tone_links.cpp) and the menu client
// for the two sound settings' entries. The menu client is referenced weakly:
// a build or test without the menu module skips the entries.
#pragma once

#include "types.h"
#include "menu/u_menu.h"

// The sonar history starts a fish alarm only after the previous sound: FALSE
// when a pulse starts, TRUE when it ends.
void T_N_HISTORY_vUpdateToneState(BOOLEAN bComplete);

BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) __attribute__((weak));
