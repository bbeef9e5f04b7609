// The NMEA 2000 instrument views' calls that other modules make: their start
// and tick, new data, their menus and units, the readout sub-menus, the
// view-selection menu, and the start of their data sources.
#pragma once

#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "types.h"

BOOLEAN GUI_bStart(void);
BOOLEAN GUI_bRunStart(void);
void GUI_OnTick(void);
void GUI_vHandleNewData(MESSAGE_NEW_DATA *pMsg);
void GUI_vRegisterGatewayMenus(void);
void GUI_vUnRegisterGatewayMenus(void);
void GUI_vRegisterNMEA2KUnits(void);
void GUI_vUnRegisterNMEA2KUnits(void);
void GUI_vRestoreSlotsDefault(void);
void GUI_vSaveN2KViewsVisibility(void);
void GUI_vSetRedrawStaticPart(void);
void GUI_vSetViewRegisteration(LAYER_ID view, BOOLEAN bRegistered);
BOOLEAN NMEA2kSource_bInit(void);
// Raises an alarm with a 22-language text in the alarm manager's slot; FALSE
// when the alarm manager is not there.
BOOLEAN GUI_vSetUIError(const char *const (*pText)[NUMBER_OF_LANGUAGES], U32 u32AlarmId);
// Tests: the tick runs again at once, as after start.
void GUI_vResetTickForTest(void);

// The readout views' sub-menus.
void GUI_vUpdateReadoutMenuItems(void);
void GUI_vRegisterReadoutSubMenuItems(U32 u32Index);
BOOLEAN GUI_vGetReadoutSubMenuStatus(void);
void GUI_unRegisterALLReadoutSubMenuItems(U32 u32Index);
void GUI_vResetReadoutSubMenuStatus(void);
void GUI_pGetCurrentItemName(U32 u32Index, const char *(**pSubName)[NUMBER_OF_LANGUAGES]);
BOOLEAN GUI_bIsSourceAvailable(U32 context);
// The data-source check lists: rebuilt from the current source lists when
// "NMEA2K Gateway" opens; one kind's items (FALSE when it has only "None"),
// numbered on from *pu32IndexMenuArray; a check list's set and get calls.
void GUI_vSetupDataSourceMenus(void);
BOOLEAN GUI_bSetupDataSourceMenuItems(const char *(*pMenuName)[NUMBER_OF_LANGUAGES], E_SOURCE_TYPE eType,
                                      U8 u8RequestSourceInstance, U32 *pu32IndexMenuArray);
BOOLEAN GUI_bUserSelectDataSource(U32 context);
BOOLEAN GUI_bIsDataSourceSelected(U32 context);
void GUI_vResetSourceMenusForTest(void);
// A data-source check list's text for a recorded source text of at most
// u32SourceBytes bytes: its second line (maker code, model, instance), ", SN"
// and the rest (the serial number); "None" stays "None". pText holds
// GUI_SOURCE_DISPLAY_BYTES bytes and is cut to fit.
constexpr U32 GUI_SOURCE_DISPLAY_BYTES = 64;
void GUI_vSourceDisplayText(const char *pcSource, U32 u32SourceBytes, char *pText);

// The view-selection menu's items, withdrawn and registered again before the
// view-selection hot menu opens.
void GUI_vRegisterSelectViewMenu(void);
void GUI_vUnRegisterSelectViewMenu(void);
// Brings the view-selection menu up to date, sending only what changed.
void GUI_vSyncSelectViewMenu(void);
// The four page-visibility selectors of the "Views" tab, and the offset menu,
// offered while NMEA 2000 data is present. bNmea2kConnected chooses the
// water-temperature sliders the offset menu holds.
void GUI_vRegisterN2KViewSelectors(BOOLEAN bRegister);
void GUI_vRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);
void GUI_vUnRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected);

// The menu entries above are built by the menu side, which hands its calls over
// at its start (the menus include this folder, so it cannot call them); until
// then, and with null, the calls do nothing.
typedef struct tag_GUI_MENU_CALLS {
  void (*pfnViewSelectors)(BOOLEAN bRegister);
  void (*pfnDataOffsetMenu)(BOOLEAN bRegister, BOOLEAN bNmea2kConnected);
} GUI_MENU_CALLS;
void GUI_vSetMenuCalls(const GUI_MENU_CALLS *pCalls);

// ---- The gateway GPS and the unit's position ---------------------------------------------
// The NMEA 0183 GPS devices that the gateway GPS items can be handed to.
typedef enum tag_NMEA0183_DEVICE : U32 {
  NMEA0183_GPS_DEVICE = 0,
  EXTERNAL_NMEA0183_DEVICE = 3,
} NMEA0183_DEVICE;

// Makes the source (its 64-byte text) the selected NMEA 2000 GPS, and with
// bSave also the saved one.
void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave);
// The gateway GPS items feed only the NMEA 2000 views (register), or the
// unit's position items again (unregister).
void U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_DEVICE eDevice, NMEA0183_DEVICE eExternal);
void U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_DEVICE eDevice);
