// The data-source menus: "NMEA2K Gateway" in the "Accessories" tab opens
// "NMEA2K Sources", one check list per data kind and instance of the devices
// recorded for it, rebuilt from the current lists at every opening; and the
// pressure and volume unit selectors of international models.
#include <array>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "database/u_model.h"
#include "menu/u_menu.h"
#include "network/t_ethernet.h"
#include "sema_id.h"
#include "texts/text_tables.h"

namespace {

// Builds the source check lists from the recorded sources and answers the clicks on them. Each
// rebuild withdraws the items of the one before, then walks kSourceMenus and gives every entry the
// next slot in a set of parallel arrays shared by all the lists. The slot number goes to the menu
// as the item's context, and the two callbacks use it to find the source again in
// s_aMenuItemContext. The unit selectors at the end stand apart from this: they work through two
// database items, which get a default before a selector is offered.
constexpr MUTEX RES_N2K_SOURCE_MENUS = 96;
// The limit is for all the lists together, not for each. A slot's number is also its offset from
// MENU_DATA_SOURCES_LIST_START, so staying below it keeps the priorities inside the reserved
// range.
constexpr U32 kMaxItems = MENU_DATA_SOURCES_LIST_END - MENU_DATA_SOURCES_LIST_START;  // 128
constexpr U32 kMaxKindSources = 256;

struct SourceMenu {
  MENU_TEXT_TABLE pName;
  MENU_PRIORITY priority;
  E_SOURCE_TYPE eKind;
  U8 u8Instance;
};
// The order matters twice. Entry k belongs to aMenuNamesDataSource[k + 1], so Speed at 4 pairs
// with name 5, and a new kind needs its place in both tables. The slots are also handed out in
// this order, so the last kinds go short first.
const SourceMenu kSourceMenus[] = {
    {&N2K_Src_Engine_1, MENU_DATA_SOURCES_ENGINESOURCES_1, e_NMEA2kSourceEngine, 1},
    {&N2K_Src_Engine_2, MENU_DATA_SOURCES_ENGINESOURCES_2, e_NMEA2kSourceEngine, 2},
    {&N2K_Src_Tank_1, MENU_DATA_SOURCES_FUELTANKSOURCES_1, e_NMEA2kSourceTank, 1},
    {&N2K_Src_Tank_2, MENU_DATA_SOURCES_FUELTANKSOURCES_2, e_NMEA2kSourceTank, 2},
    {&N2K_Src_Speed, MENU_DATA_SOURCES_STW, e_NMEA2kSourceSpeed, 1},
    {&N2K_Src_Depth, MENU_DATA_SOURCES_DEPTH, e_NMEA2kSourceDepth, 1},
    {&N2K_Src_Attitude, MENU_DATA_SOURCES_ATTITUDE, e_NMEA2kSourceAttitude, 1},
    {&N2K_Src_Heading, MENU_DATA_SOURCES_HEADING, e_NMEA2kSourceHeading, 1},
    {&N2K_Src_TempAir, MENU_DATA_SOURCES_TEMPAIR, e_NMEA2kSourceTempAir, 1},
    {&N2K_Src_TempWater, MENU_DATA_SOURCES_TEMPWATER, e_NMEA2kSourceTempWater, 1},
    {&N2K_Src_Humidity, MENU_DATA_SOURCES_HUMIDITY, e_NMEA2kSourceHumidity, 1},
    {&N2K_Src_Pressure, MENU_DATA_SOURCES_PRESSURE, e_NMEA2kSourcePressure, 1},
    {&N2K_Src_Wind, MENU_DATA_SOURCES_WIND, e_NMEA2kSourceWind, 1},
};
constexpr U32 kKinds = sizeof kSourceMenus / sizeof kSourceMenus[0];

// "NMEA2K Sources", then each kind's own name: the single sub-menu each opens.
const MENU_TEXT_TABLE aMenuNamesDataSource[kKinds + 1] = {
    &N2K_Sources,      &N2K_Src_Engine_1, &N2K_Src_Engine_2,  &N2K_Src_Tank_1,   &N2K_Src_Tank_2,
    &N2K_Src_Speed,    &N2K_Src_Depth,    &N2K_Src_Attitude,  &N2K_Src_Heading,  &N2K_Src_TempAir,
    &N2K_Src_TempWater, &N2K_Src_Humidity, &N2K_Src_Pressure, &N2K_Src_Wind};

struct T_MenuItemContext {
  E_SOURCE_TYPE eSourceType;
  U8 u8Instance;
  // The position the source had in its kind's list when the menu was built, which is what the
  // selection calls expect.
  U32 u32Index;
};

T_MenuItemContext s_aMenuItemContext[kMaxItems];
char s_strSourceName[kMaxItems][GUI_SOURCE_DISPLAY_BYTES];
// The language columns of a slot all point to the same s_strSourceName row, as a device's text has
// no translation.
const char *s_MenuItemName[kMaxItems][NUMBER_OF_LANGUAGES];
// The sub-menu each slot was registered under, kept because withdrawing an item needs it.
MENU_TEXT_TABLE s_MenuName[kMaxItems];
// Slots 0 to this count less one are registered; those above it hold nothing the menu knows of.
U32 s_u32CntMenuItems = 0;
BOOLEAN s_bInited = FALSE;
// Working space for one kind at a time, overwritten by the next, so two rebuilds must not overlap.
char optionStrings[kMaxKindSources][NMEA2K_SOURCE_TEXT_BYTES];

// Choices and values pair by position: N2K_inHg_PSI at 1 stores U_PSI at 1.
const MENU_TEXT_TABLE kPressureChoices[] = {&N2K_hPa_kPa, &N2K_inHg_PSI};
const U32 kPressureValues[] = {U_KPA, U_PSI};
const MENU_TEXT_TABLE kVolumeChoices[] = {&N2K_Liters, &N2K_US_Gallons};
const U32 kVolumeValues[] = {U_LITRES, U_USGALLONS};

// Writes the default when the unit item is missing or invalid.
void s_vDefaultUnit(FOURCHARID fcid, U32 u32Default) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  // A valid stored unit is left alone, so the user's choice survives the next registration.
  if (H_DATABASE_bFetchU32(fcid, &v, &bValid, nullptr) && bValid) return;
  H_DATABASE_bUpdateEverythingU32(fcid, u32Default, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

}  // namespace

void GUI_vRegisterGatewayMenus(void) {
  U_MENU_bRegisterMainSubMenuWithAction(&N2K_Gateway, &Startup_Tab_Accessories, MENU_GATEWAY, aMenuNamesDataSource,
                                        aMenuNamesDataSource, nullptr, 1, M_BASIC, GUI_vSetupDataSourceMenus);
  // Name 0 is "N2K_Sources" itself, the parent, hence k + 1 for the kind's own name.
  for (U32 k = 0; k < kKinds; ++k)
    U_MENU_bRegisterSubMenuSubMenu(kSourceMenus[k].pName, &N2K_Sources, nullptr, kSourceMenus[k].priority,
                                   &aMenuNamesDataSource[k + 1], &aMenuNamesDataSource[k + 1], nullptr, 1, M_BASIC);
}

void GUI_vUnRegisterGatewayMenus(void) {
  U_MENU_bUnregisterMainMenuItem(&N2K_Gateway, &Startup_Tab_Accessories);
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(FALSE, 255);
}

// Appends one kind's sources from slot *pu32IndexMenuArray on and moves that index past each item
// registered, so that the next kind goes on from there. FALSE means that there was nothing to
// choose from; TRUE does not promise that every source got an item.
BOOLEAN GUI_bSetupDataSourceMenuItems(const char *(*pMenuName)[NUMBER_OF_LANGUAGES], E_SOURCE_TYPE eType,
                                      U8 u8RequestSourceInstance, U32 *pu32IndexMenuArray) {
  if (pu32IndexMenuArray == nullptr) return FALSE;
  U32 n = NMEA2kSource_u32GetSourceCount(eType);
  if (n > kMaxKindSources) n = kMaxKindSources;  // the rest are not copied
  if (n <= 1) return FALSE;                      // only "None"
  // The fetch does not report here how many rows it filled. A row it leaves out then reads as
  // empty, not as a source of the kind handled before.
  std::memset(optionStrings, 0, sizeof optionStrings);
  NMEA2kSource_u32GetSourceInfo(eType, u8RequestSourceInstance, optionStrings, kMaxKindSources);
  // Ends at the last source or the last slot. With 126 slots taken and five sources, the first two
  // get slots 126 and 127 and the other three are left out.
  for (U32 i = 0; i < n && *pu32IndexMenuArray < kMaxItems; ++i) {
    const U32 c = *pu32IndexMenuArray;
    GUI_vSourceDisplayText(optionStrings[i], NMEA2K_SOURCE_TEXT_BYTES, s_strSourceName[c]);
    // Text and context are set before the item is registered, so the callbacks find this source in
    // the slot and not the one from the last rebuild.
    s_aMenuItemContext[c] = {eType, u8RequestSourceInstance, i};
    if (!U_MENU_bRegisterSubMenuCheckListMenu(&s_MenuItemName[c], pMenuName, nullptr,
                                              static_cast<MENU_PRIORITY>(MENU_DATA_SOURCES_LIST_START + c), c,
                                              GUI_bIsDataSourceSelected, GUI_bUserSelectDataSource, M_BASIC)) {
      log_me("NMEA2K sources: item %u of a list was not registered", static_cast<unsigned>(i));
      break;
    }
    // Noted after the registration succeeded. A refused slot stays outside the count, so it is not
    // withdrawn later and the next kind uses it again.
    s_MenuName[c] = pMenuName;
    *pu32IndexMenuArray = c + 1;
  }
  return TRUE;
}

void GUI_vSetupDataSourceMenus(void) {
  // Held over the withdrawal and the rebuild, since both work on the same count and arrays.
  L_MUTEX_HOLD hold(RES_N2K_SOURCE_MENUS);
  if (!s_bInited) {
    for (U32 i = 0; i < kMaxItems; ++i)
      for (const char *&p : s_MenuItemName[i]) p = s_strSourceName[i];
    s_bInited = TRUE;
  }
  // Must come before the rebuild: it needs the old parent of each slot, which the rebuild
  // overwrites, and the old count, which the next line clears.
  for (U32 i = 0; i < s_u32CntMenuItems; ++i) U_MENU_bUnregisterSubMenuItem(s_MenuName[i], &s_MenuItemName[i]);
  s_u32CntMenuItems = 0;
  for (const SourceMenu &m : kSourceMenus) {
    if (s_u32CntMenuItems >= kMaxItems) break;
    // aMenuNamesDataSource's entries are the sub-menus' own names.
    GUI_bSetupDataSourceMenuItems(m.pName, m.eKind, m.u8Instance, &s_u32CntMenuItems);
  }
}

// Turns the slot back into kind, instance and index and makes that source the selected one. The
// key click tells the user whether the selection was taken.
BOOLEAN GUI_bUserSelectDataSource(U32 context) {
  if (context >= kMaxItems) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return FALSE;
  }
  const T_MenuItemContext &c = s_aMenuItemContext[context];
  const BOOLEAN b = NMEA2kSource_bSetSelectedSource(c.eSourceType, c.u8Instance, c.u32Index);
  L_SEMA_Signal(b ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  return b;
}

BOOLEAN GUI_bIsDataSourceSelected(U32 context) {
  if (context >= kMaxItems) return FALSE;
  const T_MenuItemContext &c = s_aMenuItemContext[context];
  // Asks for the current selection at each call and keeps no flag of its own, so the check mark
  // follows a change made elsewhere.
  return NMEA2kSource_u32GetSourceIndex(c.eSourceType, c.u8Instance) == c.u32Index ? TRUE : FALSE;
}

BOOLEAN GUI_bIsSourceAvailable(U32 /*context*/) { return TRUE; }

void GUI_vRegisterNMEA2KUnits(void) {
  if (MODEL_bDomesticModel()) {
    // Domestic models get the defaults but no selectors, so they return before the registrations
    // below.
    s_vDefaultUnit(FCID("SUPN"), U_PSI);
    s_vDefaultUnit(FCID("SUFR"), U_USGALLONS);
    return;
  }
  s_vDefaultUnit(FCID("SUPN"), U_KPA);
  s_vDefaultUnit(FCID("SUFR"), U_LITRES);
  U_MENU_bRegisterMainSelectorMenu(&N2K_Units_Pressure, &Startup_Tab_Setup, MENU_UNITS_PRESSURE, FCID("SUPN"), 2,
                                   kPressureChoices, kPressureValues, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&N2K_Units_Volume, &Startup_Tab_Setup, MENU_UNITS_VOLUME, FCID("SUFR"), 2,
                                   kVolumeChoices, kVolumeValues, M_BASIC);
}

void GUI_vUnRegisterNMEA2KUnits(void) {
  // No selector was registered on these models, so there is none to withdraw.
  if (MODEL_bDomesticModel()) return;
  U_MENU_bUnregisterMainMenuItem(&N2K_Units_Pressure, &Startup_Tab_Setup);
  U_MENU_bUnregisterMainMenuItem(&N2K_Units_Volume, &Startup_Tab_Setup);
}

// Tests: the lists as a fresh start leaves them.
void GUI_vResetSourceMenusForTest(void) {
  L_MUTEX_HOLD hold(RES_N2K_SOURCE_MENUS);
  // The items are forgotten, not withdrawn. s_bInited can stay, as the name pointers it stands for
  // do not change.
  s_u32CntMenuItems = 0;
}
