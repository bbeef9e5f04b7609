// The navigation menus, registered once the first position source is detected
// and refreshed on every later signal: the "Nav" and "Chart" tabs, the settings
// of the "Chart", "Setup", "Alarms" and "Nav" tabs, the Quickpanes of the
// sixteen chart panes, the chart views, the information boxes and layers, the
// mark and go-to keys and the one-second timer; the "Cursor To" item, the
// arrival alarms and the AIS menu.
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "database/u_model.h"
#include "gfx_assets/g_icondata.h"
#include "info/t_info.h"
#include "menu/u_menu.h"
#include "nav/t_nav_ais_draw.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "navinfo/t_nav_infobox_boxes.h"
#include "sema_id.h"
#include "t_nav_cursor_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

using namespace navtask;

// The panes that carry "Cursor To".
const VIEW_AND_SPLIT navtask::s_aChartViews[NAV_CHART_VIEW_COUNT] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
// Set once the whole AIS menu is registered and cleared by vResetMenuState. Being atomic, it can
// be read from another thread without a lock.
std::atomic<BOOLEAN> navtask::s_bAISMenusRegistered{FALSE};

using navdraw::bRead;

namespace {

// Used both as the delay before the first tick and as the period after it.
constexpr S32 NAV_TICK_MS = 1000;

// Guards only the two tabs and their log line. The menu items inside the tabs are registered again
// on each position signal, so that they follow the current chart source and model.
bool s_bNavAndChartTabsRegistered = false;
// The name under which "Cursor To" was registered, null when there is none. It is kept because the
// item must be removed under that same name, and "IPNE", which chose it, may have changed since.
MENU_TEXT_TABLE s_pCursorToWaypointMenuName = nullptr;

#include "t_nav_menu_tables.inc"

// The choice texts and the stored values pair by index: "Off" or "Hidden" stores 0, "On" or
// "Visible" stores 1. Both lists share the one value table, so their order must stay the same.
const MENU_TEXT_TABLE s_apOffOn[] = {&ALARM_Off, &ALARM_On};
const MENU_TEXT_TABLE s_apHiddenVisible[] = {&Hidden, &Visible};
const U32 s_au32ZeroOne[] = {0, 1};

// The domestic zones: "HST (UTC-10)" to "AST (UTC-4)".
constexpr U32 DOMESTIC_FIRST_ZONE = 1, DOMESTIC_ZONES = 7;

// Each row holds a unit, then its lowest value, highest value and step; in km/h the offset speed
// runs from 8 to 95 by 1. No row count goes with these tables when a slider is registered, and
// each one ends in a U_NONE row, so keep that row last when adding a unit.
const MENU_LIMITS s_aOffsetSpeed[] = {{U_KPH, 8, 95, 1}, {U_MPH, 5, 60, 1}, {U_KNOTS, 5, 50, 1}, {U_NONE, 1, 10, 1}};
// Shared by the drift, off-course and arrival alarms. The 0 at the low end is needed in each row,
// since vRegisterAlarm gives that end the text "Off".
const MENU_LIMITS s_aAlarmLimits[] = {{U_METRES, 0, 1000, 10}, {U_FEET, 0, 3000, 25}, {U_NONE, 0, 1000, 10}};
const MENU_LIMITS s_aGridRotation[] = {{U_NONE, 0, 89, 1}};
const MENU_LIMITS s_aCastingRings[] = {{U_METRES, 0, 50, 1}, {U_FEET, 0, 150, 1}, {U_NONE, 0, 50, 1}};
const MENU_LIMITS s_aTrackColorRange[] = {
    {U_METRES, 20, 1000, 20}, {U_FEET, 50, 3000, 50}, {U_FATHOMS, 10, 500, 10}, {U_NONE, 10, 500, 10}};
const MENU_LIMITS s_aTrackMinDistance[] = {{U_METRES, 1, 100, 1}, {U_FEET, 1, 300, 1}, {U_NONE, 1, 100, 1}};
const MENU_LIMITS s_aShadedDepth[] = {
    {U_METRES, 0, 60, 1}, {U_FEET, 0, 180, 1}, {U_FATHOMS, 0, 30, 1}, {U_NONE, 0, 10, 1}};
// From 0 to 3600 in steps of 10, which makes 361 positions. The AIS menu shows the two ends as
// text: 0 as "Off" and 3600 seconds as 60:00.
const MENU_LIMITS s_aCourseLine[] = {{U_NONE, 0, 3600, 10}};

// The count of 2 must match the shared text and value tables, because the menu gets bare pointers
// and cannot tell their length.
void vOffOn(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY e, FOURCHARID id, MENU_USER_LEVEL level) {
  U_MENU_bRegisterMainSelectorMenu(pName, pTab, e, id, 2, s_apOffOn, s_au32ZeroOne, level);
}
// The user level is fixed at M_BASIC here. An advanced item with the same two choices, such as the
// waypoint proximity flags, has to call the selector registration directly.
void vHiddenVisible(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY e, FOURCHARID id) {
  U_MENU_bRegisterMainSelectorMenu(pName, pTab, e, id, 2, s_apHiddenVisible, s_au32ZeroOne, M_BASIC);
}

// Gives each navigation pane its Quickpane and then the hot items shown in it. The track items
// depend on s_bTrackEnable as it stands at this call; a later change shows only when the panes are
// registered again.
void vRegisterQuickpanes(void) {
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterQuickpaneMenu(v.eView, v.eSplit);
    if (s_bTrackEnable) {
      U_MENU_bRegisterHotActionMenu(&NAV_Clear_Current_Track, &quickpane_clear_track_icon, MENU_CLEAR_CTRACK,
                                    T_NAV_vClearCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotActionMenu(&NAV_Save_Current_Track, &quickpane_save_track_icon, MENU_SAVE_CTRACK,
                                    T_NAV_vSaveCurrentTrack, TRUE, M_BASIC, v.eView, v.eSplit);
    }
    // The panes drawn in perspective get no declutter item: the full bird's-eye view and the left
    // half of the chart and bird's-eye pair. The right half of that pair is drawn by
    // T_CHART_vDrawChartView, so it keeps the item.
    const bool b3D = v.eView == BIRDS_EYE_VIEW_PRIORITY ||
                     (v.eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && v.eSplit == SPLIT_LEFT_WINDOW);
    if (!b3D)
      U_MENU_bRegisterHotActionMenu(&NAV_Chart_Declutter, &ChartTab_icon, MENU_CHART_DECLUTTER, T_CHART_vChartDeclutter,
                                    FALSE, M_ADVANCED, v.eView, v.eSplit);
  }
}

void vRegisterChartTab(void) {
  vOffOn(&NAV_Auto_Zoom, &NAV_Tab_Chart, MENU_AUTO_ZOOM, FCID("SAZM"), M_ADVANCED);
  vOffOn(&NAV_Auto_Range, &NAV_Tab_Chart, MENU_AUTO_RANGE, FCID("SARS"), M_ADVANCED);
  vOffOn(&NAV_Vessel_Offset, &NAV_Tab_Chart, MENU_VESSEL_OFFSET, FCID("SVOS"), M_ADVANCED);
  // The three null texts mean that this slider has no special wording for its ends and no unit
  // sign of its own, unlike the alarm and grid rotation sliders.
  U_MENU_bRegisterMainSliderMenu(&NAV_Offset_Speed, &NAV_Tab_Chart, MENU_OFFSET_SPEED, FCID("SNOS"), s_aOffsetSpeed,
                                 nullptr, nullptr, nullptr, M_ADVANCED);
}

void vRegisterSetupTab(void) {
  // The local tables are static so that they outlive this call, since the menu is handed pointers
  // to them. The values run on across the three format lists: dates take 0 to 2, times 3 and 4,
  // positions 5 to 7. Choosing the 24-hour clock therefore stores 4, not its place in its own
  // list.
  static const MENU_TEXT_TABLE apDate[] = {&NAV_Date_mmddyy, &NAV_Date_ddmmyy, &NAV_Date_yymmdd};
  static const U32 au32Date[] = {0, 1, 2};
  static const MENU_TEXT_TABLE apTime[] = {&NAV_12_Hour, &NAV_24_Hour};
  static const U32 au32Time[] = {3, 4};
  static const MENU_TEXT_TABLE apPos[] = {&NAV_Pos_Degrees, &NAV_Pos_Minutes, &NAV_Pos_Seconds};
  static const U32 au32Pos[] = {5, 6, 7};
  const bool bDomestic = MODEL_bDomesticModel();
  // A domestic model gets the short zone list and no choice of date or time format. Daylight
  // saving and position format follow for both kinds of model.
  if (bDomestic) {
    // Both tables are entered at the same offset, which keeps each name with its minutes. The
    // first choice shown is entry 1 and the seventh is entry 7, which covers the whole hours from
    // UTC-10 to UTC-4. Inserting a zone near the start of the tables would shift this window.
    U_MENU_bRegisterMainSelectorMenu(&NAV_Local_Time_Zone, &Startup_Tab_Setup, MENU_TIME_ZONE, FCID("SLTZ"),
                                     DOMESTIC_ZONES, &s_apZoneNames[DOMESTIC_FIRST_ZONE],
                                     &s_au32ZoneMinutes[DOMESTIC_FIRST_ZONE], M_ADVANCED);
  } else {
    // The count is taken from the names alone, so the table of minutes must have at least as many
    // entries, in the same order.
    U_MENU_bRegisterMainSelectorMenu(&NAV_Local_Time_Zone, &Startup_Tab_Setup, MENU_TIME_ZONE, FCID("SLTZ"),
                                     std::size(s_apZoneNames), s_apZoneNames, s_au32ZoneMinutes, M_ADVANCED);
    U_MENU_bRegisterMainSelectorMenu(&NAV_Date_Format, &Startup_Tab_Setup, MENU_DATE_FORMAT, FCID("SIDF"), 3, apDate,
                                     au32Date, M_ADVANCED);
    U_MENU_bRegisterMainSelectorMenu(&NAV_Time_Format, &Startup_Tab_Setup, MENU_TIME_FORMAT, FCID("SITF"), 2, apTime,
                                     au32Time, M_ADVANCED);
  }
  // Registered after the branch because it does not depend on the model.
  vOffOn(&NAV_Daylight_Saving_Time, &Startup_Tab_Setup, MENU_DST, FCID("SDST"), M_ADVANCED);
  U_MENU_bRegisterMainSelectorMenu(&NAV_Position_Format, &Startup_Tab_Setup, MENU_POSITION_FORMAT, FCID("SIPF"), 3,
                                   apPos, au32Pos, M_ADVANCED);
}

// Makes an alarm and its limit one setting: the slider's lowest value, 0, is shown as "Off", so no
// separate switch is registered.
void vRegisterAlarm(MENU_TEXT_TABLE pName, MENU_PRIORITY e, FOURCHARID id) {
  U_MENU_bRegisterMainSliderMenu(pName, &Startup_Tab_Alarms, e, id, s_aAlarmLimits, &ALARM_Off, nullptr, nullptr,
                                 M_BASIC);
}

void vRegisterNavTab(void) {
  static const MENU_TEXT_TABLE apProjection[] = {&Hidden, &NAV_Standard, &NAV_Single_Vector, &NAV_COG_SOG};
  static const U32 au32Projection[] = {0, 1, 2, 3};
  static const MENU_TEXT_TABLE apOrientation[] = {&NAV_North_Up, &NAV_Head_Up, &NAV_Course_Up};
  static const U32 au32Orientation[] = {0, 1, 2};
  static const MENU_TEXT_TABLE apNorth[] = {&NAV_True, &NAV_Magnetic};
  // The stored values are the unit constants themselves and not 0 and 1, so code that reads "SUHD"
  // can compare it with U_DEG_TRUE or U_DEG_MAGNETIC.
  static const U32 au32North[] = {U_DEG_TRUE, U_DEG_MAGNETIC};
  static const MENU_TEXT_TABLE apInterval[] = {&NAV_1_second,   &NAV_5_seconds,  &NAV_10_seconds,
                                               &NAV_15_seconds, &NAV_30_seconds, &NAV_60_seconds};
  // The value stored is the number of seconds, not the index of the choice: the fourth choice
  // stores 15. The two tables must stay in step, and the count of 6 passed below must follow them.
  static const U32 au32Interval[] = {1, 5, 10, 15, 30, 60};
  U_MENU_bRegisterMainActionMenu(&NAVGRP_Menu, &NAV_Tab_Nav, MENU_WAYPOINTS_ROUTES_TRACKS, T_NAV_GROUP_vSetup, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterMainActionMenu(&NAVGRP_Waypoint_Settings, &NAV_Tab_Nav, MENU_WAYPOINT_SETTINGS,
                                 T_NAV_GROUP_vWaypointSettings_Setup, FALSE, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&NAV_Saved_Tracks_Defaults, &NAV_Tab_Nav, MENU_TRACKS, T_NAV_vTrackDefaults, FALSE,
                                 M_BASIC);
  // As with the time zones, only the names are counted; s_au32Datums must match them entry for
  // entry.
  U_MENU_bRegisterMainSelectorMenu(&NAV_Map_Datum, &NAV_Tab_Nav, MENU_MAP_DATUM, FCID("SDTM"),
                                   std::size(s_apDatumNames), s_apDatumNames, s_au32Datums, M_ADVANCED);
  U_MENU_bRegisterMainSelectorMenu(&NAV_Course_Projection_Line, &NAV_Tab_Nav, MENU_COURSE_PROJECTION_LINE, FCID("SCCP"),
                                   4, apProjection, au32Projection, M_BASIC);
  vHiddenVisible(&NAV_3D_View_Outline, &NAV_Tab_Nav, MENU_3D_VIEW_OUTLINE, FCID("SPVO"));
  // The slider stops at 89 because a square grid turned by 90 degrees looks the same as one turned
  // by 0. The last argument adds the degree sign to the value.
  U_MENU_bRegisterMainSliderMenu(&NAV_Trolling_Grid_Rotation, &NAV_Tab_Nav, MENU_GRID_ROTATION, FCID("SNGA"),
                                 s_aGridRotation, nullptr, nullptr, &NAV_Degree_Sign, M_BASIC);
  vOffOn(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav, MENU_CONT_NAV_MODE, FCID("SNCM"), M_BASIC);
  // A radius of 0 is the off state, so the low end of the slider carries that text.
  U_MENU_bRegisterMainSliderMenu(&NAV_Casting_Rings, &NAV_Tab_Nav, MENU_CASTING_RINGS, FCID("SNCR"), s_aCastingRings,
                                 &ALARM_Off, nullptr, nullptr, M_BASIC);
  vOffOn(&NAV_North_Up_Indicator, &NAV_Tab_Nav, MENU_NORTH_UP_INDICATOR, FCID("SNUP"), M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&NAV_Chart_Orientation, &NAV_Tab_Nav, MENU_CHART_ORIENTATION, FCID("SCOR"), 3,
                                   apOrientation, au32Orientation, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&NAV_North_Reference, &NAV_Tab_Nav, MENU_NORTH_REFERENCE, FCID("SUHD"), 2, apNorth,
                                   au32North, M_BASIC);
  U_MENU_bRegisterMainSelectorMenu(&NAV_Trackpoint_Interval, &NAV_Tab_Nav, MENU_TRACKPOINT_INTERVAL, FCID("SNTI"), 6,
                                   apInterval, au32Interval, M_BASIC);
  U_MENU_bRegisterMainSliderMenu(&NAV_Track_Color_Range, &NAV_Tab_Nav, MENU_TRACK_COLOR_BY_DEPTH_RANGE, FCID("SNTN"),
                                 s_aTrackColorRange, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterMainSliderMenu(&NAV_Track_Min_Distance, &NAV_Tab_Nav, MENU_TRACK_MIN_DISTANCE, FCID("SNTD"),
                                 s_aTrackMinDistance, nullptr, nullptr, nullptr, M_ADVANCED);
  U_MENU_bRegisterMainSelectorMenu(&NAV_Waypoint_Proximity_Flags, &NAV_Tab_Nav, MENU_WAYPOINT_PROXIMITY, FCID("SNWP"),
                                   2, s_apHiddenVisible, s_au32ZeroOne, M_ADVANCED);
  vOffOn(&NAV_Waypoint_Decluttering, &NAV_Tab_Nav, MENU_WAYPOINT_DECLUTTERING, FCID("SNWD"), M_ADVANCED);
}

// Registers the whole set and removes nothing, because the lake set adds no item here that the
// standard set lacks. A change from lake to standard charts thus brings back the three items that
// vRegisterLakeChartSet took out.
void vRegisterStandardChartSet(void) {
  static const MENU_TEXT_TABLE apBorders[] = {&Hidden, &NAV_MMC_SD_Only, &NAV_All_Visible};
  static const U32 au32Borders[] = {0, 1, 2};
  U_MENU_bRegisterMainSliderMenu(&NAV_Shaded_Depth, &NAV_Tab_Chart, MENU_SHADED_DEPTH, FCID("SCSD"), s_aShadedDepth,
                                 &ALARM_Off, nullptr, nullptr, M_BASIC);
  T_NAV_vRegisterChartDetailMenuItem();
  U_MENU_bRegisterMainSelectorMenu(&NAV_Map_Borders, &NAV_Tab_Chart, MENU_MAP_BORDERS, FCID("SCMB"), 3, apBorders,
                                   au32Borders, M_BASIC);
  vHiddenVisible(&NAV_Lat_Lon_Grid, &NAV_Tab_Chart, MENU_LAT_LON_GRID, FCID("SCLG"));
  vHiddenVisible(&NAV_Spot_Soundings, &NAV_Tab_Chart, MENU_SPOT_SOUNDINGS, FCID("SCSS"));
  vHiddenVisible(&NAV_Navaids_On_Birds_Eye, &NAV_Tab_Chart, MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, FCID("SCSN"));
  U_MENU_bRegisterMainActionMenu(&NAV_Set_Simulation_Position_Menu, &NAV_Tab_Chart, MENU_SET_SIMULATION_POSITION,
                                 T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
  vStandardChartCardMenus();
}

// Shaded depth, map borders and spot soundings may still be on the tab from an earlier signal with
// another chart source, so they are removed by name. The items common to both sets are registered
// again. An item added to the standard set alone needs its removal added here.
void vRegisterLakeChartSet(void) {
  U_MENU_bUnregisterMainMenuItem(&NAV_Shaded_Depth, &NAV_Tab_Chart);
  T_NAV_vRegisterChartDetailMenuItem();
  U_MENU_bUnregisterMainMenuItem(&NAV_Map_Borders, &NAV_Tab_Chart);
  U_MENU_bUnregisterMainMenuItem(&NAV_Spot_Soundings, &NAV_Tab_Chart);
  vHiddenVisible(&NAV_Lat_Lon_Grid, &NAV_Tab_Chart, MENU_LAT_LON_GRID, FCID("SCLG"));
  vHiddenVisible(&NAV_Navaids_On_Birds_Eye, &NAV_Tab_Chart, MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, FCID("SCSN"));
  U_MENU_bRegisterMainActionMenu(&NAV_Set_Simulation_Position_Menu, &NAV_Tab_Chart, MENU_SET_SIMULATION_POSITION,
                                 T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
  vLakeChartCardMenus();
}

// Writes an item whose value is the name of another item. An information box made this way holds
// no reading itself: "BHDG" points to "IHDG", and the box shows what is found there. The text may
// be null, which gives the item no label, and the entry does not time out.
void vFcid(FOURCHARID id, FOURCHARID value, MENU_TEXT_TABLE pText) {
  H_DATABASE_bUpdateEverythingU32(id, value, P_NORMAL, D_FCID, pText != nullptr ? *pText : nullptr, DB_TIMEOUT_NEVER);
}

// A box that draws itself: the item holds its render function.
void vRenderedBox(FOURCHARID id, INFO_RENDER_FUNCTION *pfnRender, MENU_TEXT_TABLE pText) {
  // The function pointer is stored as a plain data pointer. Whoever draws the box must cast it
  // back to INFO_RENDER_FUNCTION before the call, so a function with another signature must not be
  // passed in.
  H_DATABASE_bUpdateEverythingVoidPointer(id, reinterpret_cast<void *>(pfnRender), P_NORMAL, D_POINTER,
                                          pText != nullptr ? *pText : nullptr, DB_TIMEOUT_NEVER);
}

// Sets up two kinds of box: those that name a data item and those that hold a render function. The
// data items given a value here are written before the boxes that name them, so such a box does
// not point to an item that has yet to be made.
void vWriteInfoBoxDefinitions(void) {
  vFcid(FCID("BHDG"), FCID("IHDG"), &NAV_Box_Course);
  H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), 0, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  vFcid(FCID("BTAW"), FCID("ITAW"), &NAV_Box_Timer);
  H_DATABASE_bUpdateEverythingFloat(FCID("IXTE"), 0.0f, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IBRG"), 0.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IVMG"), 0.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  // Starts at -1 where the other navigation values start at 0, so that this first value differs
  // from a time to go of 0 seconds.
  H_DATABASE_bUpdateEverythingS32(FCID("ITTG"), -1, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  // "QTTG" and "BTTG" both name "ITTG" and so show the same value; only "QTTG" brings a label with
  // it.
  vFcid(FCID("QTTG"), FCID("ITTG"), &NAV_Box_TTG);
  vFcid(FCID("BBRG"), FCID("IBRG"), nullptr);
  vFcid(FCID("BTTG"), FCID("ITTG"), nullptr);
  vFcid(FCID("BXTE"), FCID("IXTE"), nullptr);
  vFcid(FCID("BDTG"), FCID("IDTG"), nullptr);
  vRenderedBox(FCID("BPOS"), IBRF_vRenderPositionInfoBox, &NAV_Box_Position);
  vRenderedBox(FCID("BTIM"), IBRF_vRenderTimeDateInfoBox, &NAV_Box_Time_Date);
  vRenderedBox(FCID("BTMO"), IBRF_vRenderTimeOnlyInfoBox, &NAV_Box_Time);
  vRenderedBox(FCID("BCTD"), IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, nullptr);
  vRenderedBox(FCID("BTSP"), IBRF_vRenderTimeToGoOverSpeedInfoBox, nullptr);
  // Signalled last, so that whoever waits for it finds the full set of definitions.
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

// Each entry points to a text table, and the three are passed by position to each view
// registration below. The second and third are the same on purpose of the call's shape, which
// takes three texts.
const char *const *s_apStates[3] = {NAV_Playback, NAV_Simulation, NAV_Simulation};

// Registers the draw functions of the chart views according to the chart source. It can run again
// after the source has changed, so the branch for the pair with the bird's-eye view either
// registers both halves or removes both.
void vRegisterChartViews(U32 nSource) {
  U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVNA"), TRUE, s_apStates[0],
                        s_apStates[1], s_apStates[2]);
  U_VIEW_bRegisterLayer(T_CHART_3D_vDrawPlatinum, BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVHI"), TRUE,
                        s_apStates[0], s_apStates[1], s_apStates[2]);
  // The lake-chart source has no perspective half beside its chart.
  if (nSource != CSM_SHOALMAP) {
    // The two halves are registered with the same "SVCB" and "SZCB" items, so one setting serves
    // the pair. Only the draw function and the side differ.
    U_VIEW_bRegisterLayerSplit(T_CHART_3D_vDrawPlatinum, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCB"), TRUE, s_apStates[0], s_apStates[1], s_apStates[2], SPLIT_LEFT_WINDOW,
                               FCID("SZCB"));
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCB"), TRUE, s_apStates[0], s_apStates[1], s_apStates[2], SPLIT_RIGHT_WINDOW,
                               FCID("SZCB"));
  } else {
    // An earlier signal with another source may have registered these halves, so they are taken
    // out and not merely skipped.
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  }
  // Both sides of the chart and chart pair use one draw function and the same two items; the side
  // is the only difference.
  for (SPLIT_WINDOW_TYPE e : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW})
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVCC"),
                               TRUE, s_apStates[0], s_apStates[1], s_apStates[2], e, FCID("SZCC"));
}

void vRegisterInfoLayers(void) {
  struct Layer {
    LAYER_ID layer, over;
    U32 user;
  };
  // Each row names an information layer, the view it lies over and a value handed on unchanged
  // with the registration. One draw function serves them all, so a further chart pair needs just a
  // row here.
  static const Layer aLayers[] = {{INFO_CHART_LAYER, CHART_VIEW_PRIORITY, 0},
                                  {INFO_CHART_2D_LAYER, CHART_PLUS_2D_VIEW_PRIORITY, 0x8C8C56},
                                  {INFO_PLUMBVUE_VIEW_CHART_LAYER, CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, 0x8C8C56},
                                  {INFO_CHART_BIRDS_EYE_LAYER, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0},
                                  {INFO_CHART_CHART_LAYER, CHART_PLUS_CHART_VIEW_PRIORITY, 0},
                                  {INFO_CHART_SIDESCAN_LAYER, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, 0}};
  for (const Layer &l : aLayers)
    U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, l.layer, l.over, l.user, 0, TRUE,
                          nullptr, nullptr, nullptr);
  // The big-digit panels fill the whole screen whatever the window.
  U_VIEW_bRegisterLayer([](BITMAP *pBitmap,
                           WINDOW_SPECIFICATION_POINTER) {
                          // The lambda fits this one-argument function to the two-argument form a
                          // layer needs and drops the window. It captures nothing, which lets it
                          // convert to a plain function pointer.
                          T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(pBitmap);
                        },
                        INFO_BIRDS_EYE_LAYER,
                        BIRDS_EYE_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

}  // namespace

// May run many times. The tabs, the "Cursor To" item and the timer are guarded against being made
// twice, while the rest is registered again and so picks up a changed chart source or track
// setting.
void T_NAV_vHandleGPSDetected(void) {
  s_b_GPSDetected = TRUE;
  // FCID takes four separate characters, so each name is split by index; a name in these lists
  // must have at least four. The second list differs from the first only in its last flag.
  for (const char *id : {"ISEN", "YST1", "YST2", "YST3"})
    H_DATABASE_bRegisterForDataWithConditions(FCID(id[0], id[1], id[2], id[3]), M_NAV, TRUE, FALSE, FALSE);
  for (const char *id : {"YST4", "ELPM", "ENPM"})
    H_DATABASE_bRegisterForDataWithConditions(FCID(id[0], id[1], id[2], id[3]), M_NAV, TRUE, FALSE, TRUE);
  vRegisterQuickpanes();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  // The tabs come before the calls below that put items in them.
  if (!s_bNavAndChartTabsRegistered) {
    log_me("navigation: position source detected, navigation menus registered");
    U_MENU_bRegisterTab(&NAV_Tab_Nav, NAV_TAB_PRIORITY, &NavigationTab_icon, M_BASIC);
    U_MENU_bRegisterTab(&NAV_Tab_Chart, CHART_TAB_PRIORITY, &ChartTab_icon, M_BASIC);
  }
  vRegisterChartTab();
  vRegisterSetupTab();
  T_NAV_vRegisterArrivalAlarms(FALSE);
  vRegisterAlarm(&NAV_Drift_Alarm, MENU_DRIFT_ALARM, FCID("CNDA"));
  vRegisterNavTab();
  vRegisterTrackingMenus();
  U32 nSource = 0;
  BOOLEAN bValid = FALSE;
  // A source that cannot be read or is not valid becomes 0, which leads to the standard chart set.
  // The same value then goes to vRegisterChartViews, so both work from one reading.
  if (!H_DATABASE_bFetchU32(FCID("IPCS"), &nSource, &bValid, nullptr) || !bValid) nSource = 0;
  if (nSource == 1)
    vRegisterLakeChartSet();
  else
    vRegisterStandardChartSet();
  vWriteInfoBoxDefinitions();
  vRegisterChartViews(nSource);
  vRegisterInfoLayers();
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK | KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_EXCLUSIVE);
  // The timer is allocated once and then runs on through later signals. If none was free the
  // pointer stays null, so the next signal tries again; the menus work meanwhile without the tick.
  if (s_pUpdateTimer == nullptr) {
    s_pUpdateTimer = L_TIMER_Allocate();
    if (s_pUpdateTimer == nullptr)
      log_me("navigation: no timer free for the one-second tick");
    else
      L_TIMER_Start(s_pUpdateTimer, NAV_TICK_MS, NAV_TICK_MS, SEMA_TIMER_NAV);
  }
  s_bNavAndChartTabsRegistered = true;
}

// The argument reads the opposite way to the function's name: TRUE takes the two alarms away and
// FALSE registers them.
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove) {
  if (bRemove) {
    U_MENU_bUnregisterMainMenuItem(&NAV_Off_Course_Alarm, &Startup_Tab_Alarms);
    U_MENU_bUnregisterMainMenuItem(&NAV_Arrival_Alarm, &Startup_Tab_Alarms);
    return;
  }
  vRegisterAlarm(&NAV_Off_Course_Alarm, MENU_OFF_COURSE_ALARM, FCID("SNAO"));
  vRegisterAlarm(&NAV_Arrival_Alarm, MENU_ARRIVAL_ALARM, FCID("SNAA"));
}

// Keeps the item in step with what there is to pick: waypoints, or wakelines when "SIUF" is true.
// It can be called after any change, since it does nothing when the item is already as it should
// be.
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {
  const bool bWakelines = bRead(FCID("SIUF")) && T_NAV_TWR_bWakelineExist();
  if (!T_NAV_bWaypointsExist() && !bWakelines) {
    if (s_bCursorToWaypointMenuCreated) T_NAV_vUnregister_CursorTo_Waypoint_Menu();
    return;
  }
  // An item already present keeps its name and action even if "IPNE" has changed since. It must be
  // unregistered first for the new choice to take effect.
  if (s_bCursorToWaypointMenuCreated) return;
  const bool bAutopilot = bRead(FCID("IPNE"));
  s_pCursorToWaypointMenuName = bAutopilot ? &NAV_Cursor_To : &NAV_Cursor_To_Waypoint;
  // The name and the action are chosen from the same reading of "IPNE", so the label always fits
  // the list that opens.
  M_ACTION_FUNCTION *pfn = bAutopilot ? T_NAV_vSelectTWRPointToCursorTo : T_NAV_vSelectWaypointToCursorTo;
  for (const VIEW_AND_SPLIT &v : s_aChartViews)
    U_MENU_bRegisterHotActionMenu(s_pCursorToWaypointMenuName, &quickpane_cursor_to_icon, MENU_CURSOR_WAYPOINT, pfn,
                                  FALSE, M_BASIC, v.eView, v.eSplit);
  s_bCursorToWaypointMenuCreated = TRUE;
}

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void) {
  // With no name stored there is nothing to remove, and the loop is skipped; the two resets below
  // then change nothing or clear a stale flag.
  if (s_pCursorToWaypointMenuName != nullptr) {
    for (const VIEW_AND_SPLIT &v : s_aChartViews)
      U_MENU_bUnregisterHotMenuItem(s_pCursorToWaypointMenuName, v.eView, v.eSplit);
  }
  s_pCursorToWaypointMenuName = nullptr;
  s_bCursorToWaypointMenuCreated = FALSE;
}

// The cursor goes to a waypoint picked from the list, networked ones included;
// with none to pick, the note of an empty list.
void T_NAV_vSelectWaypointToCursorTo(void) {
  // The call returns false when there is nothing to pick. The cursor is not moved here:
  // T_NAV_vCursorToWaypoint is handed over to receive the choice.
  if (T_NAV_EDIT_bSelectWaypointSetup(T_NAV_vCursorToWaypoint, nullptr, &SEL_Cursor_To_Title, TRUE)) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  T_NAV_vSetNavUIError(&NAV_No_Saved_Waypoints);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
// With the autopilot the cursor goes to a waypoint or an autopilot track of
// the point list; the list opens even when empty, so the click is always good.
void T_NAV_vSelectTWRPointToCursorTo(void) {
  T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vCursorToTWRPoint, nullptr, &NAV_Select_Point_To_Cursor_To, TRUE, FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Builds the AIS entry on the accessories tab. The submenu is registered first, because the items
// after it name &NAV_AIS as the menu they belong to.
void T_NAV_vSetupAISMenuItems(void) {
  static const MENU_TEXT_TABLE apChoices[] = {&NAV_AIS};
  static const MENU_TEXT_TABLE apNames[] = {&NAV_AIS};
  U_MENU_bRegisterMainSubMenu(&NAV_AIS, &Startup_Tab_Accessories, MENU_AIS, apChoices, apNames, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&NAV_Tracking_Target, &NAV_AIS, nullptr, MENU_AIS_TRACK_OPTION, FCID("SAIS"), 2,
                                      s_apOffOn, s_au32ZeroOne, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&NAV_CPA_Limits, &NAV_AIS, nullptr, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit, FALSE,
                                    M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&NAV_Target_List, &NAV_AIS, nullptr, MENU_AIS_TARGET_LIST, T_NAV_vAisTargetList,
                                    FALSE, M_BASIC);
  // The top of the range is 3600 and is shown by the text for 60:00; the bottom, 0, switches the
  // line off.
  U_MENU_bRegisterSubMenuSliderMenu(&NAV_Target_Course_Line, &NAV_AIS, nullptr, MENU_AIS_COURSE_LINE, FCID("STCL"),
                                    s_aCourseLine, &ALARM_Off, &NAV_60_00, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&NAV_MMSI_Label, &NAV_AIS, nullptr, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                      s_apHiddenVisible, s_au32ZeroOne, M_BASIC);
  T_CHART_INFO_vAddNearestTargetVessel();
  // Set last, so a reader that sees TRUE can count on the items above having been registered.
  s_bAISMenusRegistered = TRUE;
}

// Only forgets what was registered and removes no menu itself. The next position signal then
// registers the two tabs anew; the timer is left as it is and is not allocated a second time.
void navtask::vResetMenuState(void) {
  s_bNavAndChartTabsRegistered = false;
  s_pCursorToWaypointMenuName = nullptr;
  s_bAISMenusRegistered = FALSE;
}
