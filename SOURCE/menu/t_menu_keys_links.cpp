// Weak defaults of the neighbours in t_menu_keys_links.h.
#include "t_menu_keys_links.h"

#define MENU_KEYS_WEAK __attribute__((weak))

// Without the start-up task no quick set-up menu of its own is up.
MENU_KEYS_WEAK void T_STARTUP_vRemoveQuickConfigMenu(void) {}

// Without navigation no note is shown and nothing is navigated to.
MENU_KEYS_WEAK void T_NAV_vSetNavUINote(const char *(* /*pMessageText*/)[NUMBER_OF_LANGUAGES], char * /*sParam*/,
                                        BOOLEAN /*bParamWyptName*/) {}
MENU_KEYS_WEAK void T_NAV_vGoToWaypointInMenu(void) {}

// Without the readout views no readout sub-menu exists and every source is there.
MENU_KEYS_WEAK void GUI_vUpdateReadoutMenuItems(void) {}
MENU_KEYS_WEAK void GUI_vRegisterReadoutSubMenuItems(U32 /*u32Index*/) {}
MENU_KEYS_WEAK BOOLEAN GUI_vGetReadoutSubMenuStatus(void) { return FALSE; }
MENU_KEYS_WEAK void GUI_pGetCurrentItemName(U32 /*u32Index*/, const char *(**pSubName)[NUMBER_OF_LANGUAGES]) {
  if (pSubName != nullptr) *pSubName = nullptr;
}
MENU_KEYS_WEAK BOOLEAN GUI_bIsSourceAvailable(U32 /*context*/) { return TRUE; }
