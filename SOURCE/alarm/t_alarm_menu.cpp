// The alarm settings for data from the NMEA 2000 network: their menus on the
// start-up task's tab "Alarms", offered while NMEA 2000 data are available (and always in the
// simulation and point-of-sale states), and the defaults of every alarm setting.
#include <atomic>

#include "database/h_database.h"
#include "fcid.h"
#include "alarm/t_alarm.h"
#include "t_alarm_private.h"

using namespace alarm_detail;

namespace {

const MENU_LIMITS DepthAlarmLimits[] = {
    {U_FEET, 0.0f, 100.0f, 1.0f},
    {U_METRES, 0.0f, 30.0f, 0.5f},
    {U_FATHOMS, 0.0f, 50.0f, 0.1f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};
// The lower end of -41 for both temperature units is also the default of SATP in s_aSettings; keep
// the two in step.
const MENU_LIMITS EnvironmentSTAlarmLimits[] = {
    {U_FAHRENHEIT, -41.0f, 140.0f, 1.0f},
    {U_CELSIUS, -41.0f, 60.0f, 1.0f},
    {U_NONE, -1.0f, 100.0f, 1.0f},
};
// The two temperature rows start at the same point, as 32 °F equals 0 °C.
const MENU_LIMITS EnvironmentWaterSTAlarmLimits[] = {
    {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f},
    {U_CELSIUS, 0.0f, 50.0f, 1.0f},
    {U_NONE, -1.0f, 100.0f, 1.0f},
};
// The fuel limit is a percentage, so it needs no row for other units; its slider adds the percent
// suffix.
const MENU_LIMITS EngineTotalFuelAlarmLimits[] = {
    {U_NONE, 0.0f, 100.0f, 1.0f},
};

// Text and value belong together by position: index 0 is off with value 0, index 1 is on with
// value 1. The selectors in s_vRegister pass the length 2 explicitly.
const MENU_TEXT_TABLE aAlarmSelectorList[] = {&ALARM_Off, &ALARM_On};
const U32 aAlarmSelectorValue[] = {0, 1};

// The one-entry choice lists of the three groups: each opens a sub-menu of its own name.
const MENU_TEXT_TABLE s_aEngineGroup[] = {&ALARM_NMEA2K_Engine};
const MENU_TEXT_TABLE s_aEnvironmentGroup[] = {&ALARM_NMEA2K_Environment};
const MENU_TEXT_TABLE s_aDepthGroup[] = {&ALARM_NMEA2K_Depth};

// bFloat chooses between the float and the U32 write. The default is held as a float in both
// cases, which is exact for whole numbers up to 16777216.
struct SETTING {
  FOURCHARID id;
  DATA_TYPE type;
  bool bFloat;
  float fDefault;
};

// Every alarm setting with its default, in the order they are written.
const SETTING s_aSettings[] = {
    {FCID("STAW"), D_TIME, false, 0.0f},       {FCID("SDA1"), D_DEPTH, true, 0.0f},
    {FCID("SDA2"), D_DEPTH, true, 0.0f},       {FCID("SATP"), D_TEMPERATURE, true, -41.0f},
    {FCID("SWTP"), D_TEMPERATURE, true, 0.0f}, {FCID("SAI1"), D_PERCENT, true, 0.0f},
    {FCID("SAI2"), D_UNSIGNED32, false, 0.0f}, {FCID("SAI4"), D_UNSIGNED32, false, 0.0f},
    {FCID("SAI5"), D_UNSIGNED32, false, 0.0f}, {FCID("SAI6"), D_UNSIGNED32, false, 0.0f},
    {FCID("SAI7"), D_UNSIGNED32, false, 0.0f}, {FCID("SAI8"), D_UNSIGNED32, false, 0.0f},
    {FCID("SAI9"), D_UNSIGNED32, false, 0.0f}, {FCID("SAIA"), D_UNSIGNED32, false, 0.0f},
    {FCID("SAIC"), D_UNSIGNED32, false, 0.0f},
};

// One engine alarm that is switched on or off. The same table is used to register and to withdraw
// the selectors, so a new row is covered by both; its ID also needs a row in s_aSettings to get a
// default.
struct ENGINE_SELECTOR {
  MENU_TEXT_TABLE name;
  MENU_PRIORITY priority;
  FOURCHARID id;
};

const ENGINE_SELECTOR s_aEngineSelectors[] = {
    {&ALARM_Check_Engine_Alarm, MENU_ENGINE_GROUP_CHECK_ENGINE, FCID("SAI2")},
    {&ALARM_Engine_Over_Temperature_Alarm, MENU_ENGINE_GROUP_OVER_TEMPERATURE, FCID("SAI4")},
    {&ALARM_Engine_Low_Oil_Pressure_Alarm, MENU_ENGINE_GROUP_LOW_OIL_PRESSURE, FCID("SAI5")},
    {&ALARM_Engine_Low_Oil_Level_Alarm, MENU_ENGINE_GROUP_LOW_OIL_LEVEL, FCID("SAI6")},
    {&ALARM_Engine_Low_Fuel_Pressure_Alarm, MENU_ENGINE_GROUP_LOW_FUEL_PRESSURE, FCID("SAI7")},
    {&ALARM_Engine_Low_System_Voltage_Alarm, MENU_ENGINE_GROUP_LOW_SYSTEM_VOLTAGE, FCID("SAI8")},
    {&ALARM_Engine_Low_Coolant_Level_Alarm, MENU_ENGINE_GROUP_LOW_COOLANT_LEVEL, FCID("SAI9")},
    {&ALARM_Engine_Water_Flow_Alarm, MENU_ENGINE_GROUP_WATER_FLOW, FCID("SAIA")},
    {&ALARM_Engine_Charge_Indicator_Alarm, MENU_ENGINE_GROUP_CHARGE_INDICATOR, FCID("SAIC")},
};

std::atomic<BOOLEAN> s_bRegistered{FALSE};

// Writes the item again with its current value (0.0 when it has none), so
// that it carries its data type before its slider is registered.
// An absent setting takes its default, not 0: 0 °F as the air alarm's limit
// would raise it on any fresh unit that hears an air temperature.
void s_vRewriteFloat(FOURCHARID id, DATA_TYPE type) {
  float f = 0.0f;
  // A stored 12.5 is written back as 12.5. A missing SATP is written as -41 and a missing SDA1 as
  // 0, both from s_aSettings; an ID without a row there gets 0.
  if (!H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr)) {
    f = 0.0f;
    for (const SETTING &s : s_aSettings)
      if (s.id == id) f = s.fDefault;
  }
  H_DATABASE_bUpdateEverythingFloat(id, f, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
}

// Fills in what the sliders have in common, among it the "off" text and the menu mode.
void s_vSlider(MENU_TEXT_TABLE name, MENU_TEXT_TABLE subMenu, MENU_PRIORITY priority, FOURCHARID id,
               const MENU_LIMITS *pLimits, MENU_TEXT_TABLE suffix) {
  U_MENU_bRegisterSubMenuSliderMenu(name, subMenu, nullptr, priority, id, pLimits, &ALARM_Off, nullptr, suffix,
                                    M_BASIC);
}

// The three groups come first because the sliders and selectors below name them as their parent.
// Whatever is added here also needs its counterpart in s_vWithdraw.
void s_vRegister() {
  U_MENU_bRegisterMainSubMenuWithIcon(&ALARM_NMEA2K_Engine, &Startup_Tab_Alarms, nullptr, MENU_ENGINE_GROUP, nullptr,
                                      s_aEngineGroup, nullptr, 1, M_BASIC);
  U_MENU_bRegisterMainSubMenuWithIcon(&ALARM_NMEA2K_Environment, &Startup_Tab_Alarms, nullptr, MENU_ENVIRONMENT_GROUP,
                                      nullptr, s_aEnvironmentGroup, nullptr, 1, M_BASIC);
  U_MENU_bRegisterMainSubMenuWithIcon(&ALARM_NMEA2K_Depth, &Startup_Tab_Alarms, nullptr, MENU_SONAR_GROUP, nullptr,
                                      s_aDepthGroup, nullptr, 1, M_BASIC);

  // These writes come before the sliders so that the items exist with their data type. They do not
  // trigger another menu update, since the alarm task is registered only for SNID and CCST.
  s_vRewriteFloat(FCID("SDA1"), D_DEPTH);
  s_vRewriteFloat(FCID("SDA2"), D_DEPTH);
  s_vSlider(&ALARM_NMEA2K_Shallow_Water_Alarm, &ALARM_NMEA2K_Depth, MENU_SONAR_GROUP_SHALLOW_WATER2, FCID("SDA1"),
            DepthAlarmLimits, nullptr);
  s_vSlider(&ALARM_NMEA2K_Deep_Water_Alarm, &ALARM_NMEA2K_Depth, MENU_SONAR_GROUP_DEEP_WATER2, FCID("SDA2"),
            DepthAlarmLimits, nullptr);

  s_vRewriteFloat(FCID("SATP"), D_TEMPERATURE);
  s_vRewriteFloat(FCID("SWTP"), D_TEMPERATURE);
  s_vSlider(&ALARM_NMEA2K_Temperature_Alarm_Air, &ALARM_NMEA2K_Environment, MENU_ENVIRONMENT_GROUP_ST_HIGH1,
            FCID("SATP"), EnvironmentSTAlarmLimits, nullptr);
  s_vSlider(&ALARM_NMEA2K_Temperature_Alarm_Water, &ALARM_NMEA2K_Environment, MENU_ENVIRONMENT_GROUP_ST_HIGH2,
            FCID("SWTP"), EnvironmentWaterSTAlarmLimits, nullptr);

  s_vSlider(&ALARM_Total_Fuel_Alarm, &ALARM_NMEA2K_Engine, MENU_ENGINE_GROUP_TOTAL_FUEL, FCID("SAI1"),
            EngineTotalFuelAlarmLimits, &ALARM_Percent);

  for (const ENGINE_SELECTOR &s : s_aEngineSelectors) {
    U_MENU_bRegisterSubMenuSelectorMenu(s.name, &ALARM_NMEA2K_Engine, nullptr, s.priority, s.id, 2, aAlarmSelectorList,
                                        aAlarmSelectorValue, M_BASIC);
  }
}

// Removes the three groups and then each slider and selector under them. An entry left out here
// would remain registered and be registered a second time when the data return.
void s_vWithdraw() {
  U_MENU_bUnregisterMainMenuItem(&ALARM_NMEA2K_Depth, &Startup_Tab_Alarms);
  U_MENU_bUnregisterMainMenuItem(&ALARM_NMEA2K_Engine, &Startup_Tab_Alarms);
  U_MENU_bUnregisterMainMenuItem(&ALARM_NMEA2K_Environment, &Startup_Tab_Alarms);
  U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Depth, &ALARM_NMEA2K_Shallow_Water_Alarm);
  U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Depth, &ALARM_NMEA2K_Deep_Water_Alarm);
  U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Environment, &ALARM_NMEA2K_Temperature_Alarm_Air);
  U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Environment, &ALARM_NMEA2K_Temperature_Alarm_Water);
  U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Engine, &ALARM_Total_Fuel_Alarm);
  for (const ENGINE_SELECTOR &s : s_aEngineSelectors) U_MENU_bUnregisterSubMenuItem(&ALARM_NMEA2K_Engine, s.name);
}

}  // namespace

// Decides from the database whether the menus should be up and acts only on a change, so it can be
// called for each change of SNID or CCST.
void T_ALARM_vRegisterMenu(void) {
  // Without the item no NMEA 2000 data have been seen: it counts as 0.
  U32 u32Snid = 0;
  if (!H_DATABASE_bFetchU32(SNID, &u32Snid, nullptr, nullptr)) u32Snid = 0;
  U32 u32State = 1;
  if (!H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr)) u32State = 1;
  // With SNID at 0 the menus appear only in the simulation and point-of-sale states; with SNID at
  // 3, for example, they appear in whichever state the unit is.
  if (u32Snid == 0 && u32State != STATE_POINT_OF_SALE && u32State != STATE_SIMULATION) {
    // The exchange returns the previous value, so the menus are withdrawn once, and not at all if
    // they were not registered.
    if (s_bRegistered.exchange(FALSE)) s_vWithdraw();
    return;
  }
  // Same pattern the other way round: the first call registers, and further calls stop here
  // instead of adding the menus twice.
  if (s_bRegistered.exchange(TRUE)) return;
  s_vRegister();
}

// Overwrites all alarm settings with their defaults, including values the user has chosen; the
// parameter makes no difference. The menus are checked afterwards, when the items hold their new
// values.
void T_ALARM_vSetDefaultSettings(BOOLEAN /*bForceFactoryDefaults*/) {
  for (const SETTING &s : s_aSettings) {
    if (s.bFloat) {
      H_DATABASE_bUpdateEverythingFloat(s.id, s.fDefault, P_NORMAL, s.type, nullptr, DB_TIMEOUT_NEVER);
    } else {
      H_DATABASE_bUpdateEverythingU32(s.id, static_cast<U32>(s.fDefault), P_NORMAL, s.type, nullptr, DB_TIMEOUT_NEVER);
    }
  }
  T_ALARM_vRegisterMenu();
}

// The flag is atomic, so other tasks can ask without a lock.
BOOLEAN T_ALARM_bMenusRegistered(void) { return s_bRegistered.load(); }

// Only forgets that the menus were registered and does not withdraw them. T_ALARM_vResetState uses
// it so that the next T_ALARM_vRegisterMenu registers them anew.
void T_ALARM_vResetMenuState(void) { s_bRegistered = FALSE; }
