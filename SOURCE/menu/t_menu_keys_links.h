// What the key handling and the drawers use of neighbours that menu_links.h
// does not declare: the start-up task's quick set-up menu, the navigation
// note and go-to, and the readout views. Each has a weak default in
// t_menu_keys_links.cpp that acts as if the neighbour were idle; the real
// module replaces it at link time.
#pragma once

#include "database/h_database.h"
#include "types.h"

// The start-up task: takes its quick set-up menu down.
void T_STARTUP_vRemoveQuickConfigMenu(void);

// Navigation: a note shown for 5 seconds; go to the waypoint chosen in the info menu.
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN bParamWyptName);
void T_NAV_vGoToWaypointInMenu(void);

// NMEA 2000 readout views.
void GUI_vUpdateReadoutMenuItems(void);
void GUI_vRegisterReadoutSubMenuItems(U32 u32Index);
BOOLEAN GUI_vGetReadoutSubMenuStatus(void);
void GUI_pGetCurrentItemName(U32 u32Index, const char *(**pSubName)[NUMBER_OF_LANGUAGES]);
BOOLEAN GUI_bIsSourceAvailable(U32 context);
