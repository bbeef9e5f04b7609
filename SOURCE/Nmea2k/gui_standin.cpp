// The NMEA 2000 menus while they are not built: no readout sub-menu or
// view-selection menu exists, and every source is there.
#include "Nmea2k/gui.h"

void GUI_vRegisterGatewayMenus(void) {}
void GUI_vUnRegisterGatewayMenus(void) {}
void GUI_vRegisterNMEA2KUnits(void) {}
void GUI_vUnRegisterNMEA2KUnits(void) {}
void GUI_vSaveN2KViewsVisibility(void) {}
void GUI_vSetViewRegisteration(LAYER_ID /*view*/, BOOLEAN /*bRegistered*/) {}

void GUI_vUpdateReadoutMenuItems(void) {}
void GUI_vRegisterReadoutSubMenuItems(U32 /*u32Index*/) {}
BOOLEAN GUI_vGetReadoutSubMenuStatus(void) { return FALSE; }
void GUI_vResetReadoutSubMenuStatus(void) {}
void GUI_pGetCurrentItemName(U32 /*u32Index*/, const char *(**pSubName)[NUMBER_OF_LANGUAGES]) {
  if (pSubName != nullptr) *pSubName = nullptr;
}
BOOLEAN GUI_bIsSourceAvailable(U32 /*context*/) { return TRUE; }

void GUI_vRegisterSelectViewMenu(void) {}
void GUI_vUnRegisterSelectViewMenu(void) {}
void GUI_unRegisterALLReadoutSubMenuItems(U32 /*u32Index*/) {}
