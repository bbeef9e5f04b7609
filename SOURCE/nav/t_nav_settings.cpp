// The navigation settings and their defaults: at the task's start they fill
// only what the settings task did not restore (priority 14), on a reset to
// defaults they replace the user's values (priority 2). A reset also leaves
// the navigation engine clean: no navigation, man-overboard, grid or target,
// the view and chart-key items reset and the current track recording again.
#include "LSVC/l_sema.h"
#include "card/u_movinand.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "database/u_model.h"
#include "menu/u_menu.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_alarm.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

// 5 statute miles per hour.
constexpr float OFFSET_SPEED_DEFAULT = 2.2352045f;

// Like the three writers after it, this stores the value without expiry; the priority p decides
// whether a value already there gives way.
void vU32(FOURCHARID id, U32 u, U32 p, DATA_TYPE eType = D_UNSIGNED32, const char *const *pText = nullptr) {
  H_DATABASE_bUpdateEverythingU32(id, u, p, eType, pText, DB_TIMEOUT_NEVER);
}
void vS32(FOURCHARID id, S32 s, U32 p, DATA_TYPE eType = D_SIGNED32, const char *const *pText = nullptr) {
  H_DATABASE_bUpdateEverythingS32(id, s, p, eType, pText, DB_TIMEOUT_NEVER);
}
void vFloat(FOURCHARID id, float f, U32 p, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(id, f, p, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vBool(FOURCHARID id, BOOLEAN b, U32 p, const char *const *pText = nullptr) {
  H_DATABASE_bUpdateEverythingBoolean(id, b, p, D_UNKNOWN, pText, DB_TIMEOUT_NEVER);
}

// True for an item that exists and is still valid; a stored but expired value counts as missing.
bool bHasValidValue(FOURCHARID id) {
  DB_DATA_TYPE v{};
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetch(id, &v, &bValid, nullptr) && bValid;
}

// Metres, or feet given in feet and converted, by model class.
float fMetric(bool bDomestic, float fMetres, float fFeet, DATA_TYPE eType) {
  // The feet are round numbers of their own, not the metres converted: SNTN is 20 m for one class
  // and 50 ft, stored as 15.24 m, for the other.
  return bDomestic ? static_cast<float>(dConvertToInternal(fFeet, eType, U_FEET)) : fMetres;
}

// Step 2: 'SUHD' to 'SNUP'.
void vFirstTable(U32 p, bool bDomestic) {
  vU32(FCID("SUHD"), U_DEG_TRUE, p, D_UNITS);
  vU32(FCID("SCOR"), 0, p);
  vS32(FCID("SNTI"), 1, p, D_TIME);
  vFloat(FCID("SNTN"), fMetric(bDomestic, 20.0f, 50.0f, D_DEPTH), p, D_DEPTH);
  vFloat(FCID("SNTD"), fMetric(bDomestic, 5.0f, 16.0f, D_DISTANCE), p, D_DISTANCE);
  vFloat(FCID("SNCR"), 0.0f, p, D_DISTANCE);
  vBool(FCID("SNWP"), FALSE, p);
  vBool(FCID("SNWD"), TRUE, p);
  vU32(FCID("SSCW"), 266, p);
  vU32(FCID("SSDW"), 266, p);
  // The tick reads SNAO as the off-course limit and SNAA as the arrival radius when IPNO is not
  // set; on a domestic model 300 ft is stored as 91.44 m.
  vFloat(FCID("SNAO"), fMetric(bDomestic, 100.0f, 300.0f, D_DISTANCE), p, D_DISTANCE);
  vFloat(FCID("SNAA"), fMetric(bDomestic, 50.0f, 150.0f, D_DISTANCE), p, D_DISTANCE);
  vFloat(FCID("CNDA"), 0.0f, p, D_DISTANCE);
  vU32(FCID("SDTM"), 0, p);
  vU32(FCID("SCCP"), 1, p);
  vBool(FCID("SPVO"), TRUE, p);
  vFloat(FCID("SNGA"), 0.0f, p, D_FLOAT);
  vU32(FCID("ITWP"), NAV_NO_ITEM, p, D_WAYPOINT);
  vU32(FCID("IGWP"), NAV_NO_ITEM, p, D_WAYPOINT);
  vBool(FCID("SNCM"), FALSE, p);
  vBool(FCID("SNUP"), FALSE, p);
}

// Step 3: the vessel offset and the automatic zoom and range.
void vOffsetAndAuto(bool bForce, U32 p) {
  if (bForce) {
    vFloat(FCID("SNOS"), OFFSET_SPEED_DEFAULT, p, D_SPEED);
    vU32(FCID("SVOS"), 0, P_NORMAL);
    vBool(FCID("SAZM"), FALSE, P_NORMAL);
    vBool(FCID("SARS"), FALSE, P_NORMAL);
    return;
  }
  float fSpeed = OFFSET_SPEED_DEFAULT;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("SNOS"), &fSpeed, &bValid, nullptr) || !bValid) fSpeed = OFFSET_SPEED_DEFAULT;
  // Writing back the value just read cannot change a restored speed, whether or not the write is
  // accepted at this priority.
  vFloat(FCID("SNOS"), fSpeed, P_DEFAULT_SETTING, D_SPEED);
  // These go in at P_NORMAL, which would win over a restored value, so each is written for a
  // missing or invalid item alone.
  if (!bHasValidValue(FCID("SVOS"))) vU32(FCID("SVOS"), 0, P_NORMAL);
  if (!bHasValidValue(FCID("SAZM"))) vBool(FCID("SAZM"), FALSE, P_NORMAL);
  if (!bHasValidValue(FCID("SARS"))) vBool(FCID("SARS"), FALSE, P_NORMAL);
}

// Step 4: 'SDST' to 'INCN'.
void vTimeAndZoom(U32 p) {
  vBool(FCID("SDST"), FALSE, p);
  vS32(FCID("SLTZ"), -300, p);
  vU32(FCID("SIDF"), 0, p);
  vU32(FCID("SITF"), 3, p);
  vU32(FCID("SIPF"), 6, p);
  vS32(FCID("SNBS"), 18, p);
  vS32(FCID("SNCS"), 17, p);
  vS32(FCID("SNCL"), 17, p);
  vS32(FCID("SNCW"), 17, p);
  // INCN keeps the default priority even on a reset, unlike the items above it, which take the
  // caller's p.
  vS32(FCID("INCN"), 16, P_DEFAULT_SETTING);
}

// Step 5: the simulator's start; a demonstration unit keeps its own.
void vSimulatorStart(bool bForce, bool bDomestic) {
  U32 u32State = 0;
  const bool bHasState = H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE;
  // A reset replaces the start at P_NORMAL when the state is known and is not point of sale. An
  // unreadable CCST counts like point of sale, and the write then stays at default priority.
  const U32 p = (bHasState && u32State != STATE_POINT_OF_SALE && bForce) ? P_NORMAL : P_DEFAULT_SETTING;
  S32 s32Lat = 6532084, s32Lon = -117220;
  // Latitude and longitude are chosen together under one test, so that the pair names a single
  // place; T_NAV_vInitSimulation reads them back as the boat's start.
  if (bDomestic) {
    const bool bOwnDepthChart = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BATHYVEIL;
    s32Lat = bOwnDepthChart ? 4030779 : 2944465;
    s32Lon = bOwnDepthChart ? -9350309 : -8930670;
  }
  vS32(FCID("SNLT"), s32Lat, p, D_POSITION_LAT_MM);
  vS32(FCID("SNLN"), s32Lon, p, D_POSITION_LON_MM);
}

// Step 6: 'SNTV' to 'SP3O' and the four unread items.
void vTracksAndPhotos(U32 p) {
  vU32(FCID("SNTV"), 0xFFFFFFFFu, p);
  vU32(FCID("SNV2"), 0xFFFFFFFFu, p);
  for (char c = '1'; c <= '8'; ++c) vU32(FCID('S', 'N', 'S', c), 0, p);
  for (char c = '1'; c <= '8'; ++c) vU32(FCID('S', 'N', 'C', c), 0, p);
  vU32(FCID("SNRC"), 0, p);
  vU32(FCID("SNDC"), 0, p);
  vU32(FCID("SNDS"), 0, p);
  vU32(FCID("SNDV"), 0xFFFFFFFFu, p);
  vU32(FCID("SNCC"), 7, p);
  vU32(FCID("SNCP"), 3, p);
  vBool(FCID("IPEN"), FALSE, P_DEFAULT_SETTING);
  vBool(FCID("IPPB"), FALSE, P_DEFAULT_SETTING);
  vU32(FCID("SPOT"), 60, p);
  vU32(FCID("SPVT"), 1, p);
  vU32(FCID("SPCO"), 0, p);
  vBool(FCID("SP3E"), TRUE, p);
  vBool(FCID("SP3O"), TRUE, p);
  for (const char *id : {"SP23", "SPNI", "SPRG", "SPRB"}) vBool(FCID(id[0], id[1], id[2], id[3]), FALSE, p);
}

// Step 11: which chart views the rotation offers ('SV..') and where their
// splits sit ('SZ..', percent), each with its view's name.
void vViews(U32 p) {
  vBool(FCID("SVNA"), TRUE, p, NAV_Chart_View);
  vBool(FCID("SVHI"), TRUE, p, NAV_Birds_Eye_View);
  struct SPLIT_VIEW {
    FOURCHARID offered, split;
    BOOLEAN bOffered;
    S32 s32Percent;
    const char *const *pName, *const *pSplitName;
  };
  // A row ties the offer of a view to its split, because the ids do not follow from each other:
  // SVCQ goes with SZCD. The names may differ too, as in the SVCO row.
  const SPLIT_VIEW views[] = {
      {FCID("SVCH"), FCID("SZCH"), FALSE, 50, NAV_Chart_Pilot_Book_View, NAV_Chart_Pilot_Book_View},
      {FCID("SVCB"), FCID("SZCB"), TRUE, 50, NAV_Chart_Birds_Eye_Combo_View, NAV_Chart_Birds_Eye_Combo_View},
      {FCID("SVCC"), FCID("SZCC"), TRUE, 50, NAV_Chart_Chart_Combo_View, NAV_Chart_Chart_Combo_View},
      {FCID("SVCO"), FCID("SZCO"), TRUE, 40, NAV_Chart_Sonar_Combo_View, NAV_Chart_2D_Combo_View},
      {FCID("SVCQ"), FCID("SZCD"), TRUE, 40, NAV_Chart_Down_Combo_View, NAV_Chart_Down_Combo_View},
      {FCID("SVCS"), FCID("SZCS"), TRUE, 50, NAV_Chart_Side_Combo_View, NAV_Chart_Side_Combo_View},
  };
  for (const SPLIT_VIEW &v : views) {
    vBool(v.offered, v.bOffered, p, v.pName);
    vS32(v.split, v.s32Percent, p, D_PERCENT, v.pSplitName);
  }
}

// Step 12: the chart's vessel-offset shift and zoom-change state of both panes.
void vChartKeyItems(void) {
  for (const char *id : {"OSXS", "OSYS", "OSXL", "OSYL", "KSMC", "KSLC"}) {
    // Written at P_NORMAL at the start as well as on a reset, so shifts and zoom changes kept from
    // earlier do not outlast either.
    H_DATABASE_bUpdateValueFloat(FCID(id[0], id[1], id[2], id[3]), 0.0f, P_NORMAL);
  }
  for (const char *id : {"KZMC", "KZLC", "KTMC", "KTLC"}) {
    H_DATABASE_bUpdateValueS32(FCID(id[0], id[1], id[2], id[3]), 0, P_NORMAL);
  }
}

}  // namespace

// The flag picks the priority for both uses. The settings are written first, then the running
// state is cleared, and tracking is switched on at the end.
void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const bool bForce = bForceFactoryDefaults != FALSE;
  const U32 p = bForce ? P_NORMAL : P_DEFAULT_SETTING;
  if (bForce) {
    vU32(FCID("SWDI"), 0, P_NORMAL);
    vBool(FCID("STOS"), FALSE, P_NORMAL);
  }
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;

  vFirstTable(p, bDomestic);
  vOffsetAndAuto(bForce, p);
  vTimeAndZoom(p);
  vSimulatorStart(bForce, bDomestic);
  vTracksAndPhotos(p);

  T_NAV_CONF_vReset(p);
  T_NAV_EDIT_vReset(p);
  T_NAV_GROUP_vReset(p);

  // Must come before the next call, which then finds no completion function left over from an
  // earlier request to end navigation.
  s_pEndNavigationComplete = nullptr;
  T_NAV_vEndNavigationNow();
  vRestartAutoZoomTimer();

  // vNavigate takes any other value for a running man-overboard case and then leaves out the
  // arrival and off-course alarms.
  s_u16MOBWaypoint = NAV_NO_ITEM;
  // The Now variants clear the item and its pane action without sending a cancel, so a reset here
  // does not remove the target on the linked unit.
  T_NAV_vRemoveGridNow();
  T_NAV_vRemoveTargetNow();

  vViews(p);
  vChartKeyItems();
  T_NAV_INFO_vReset(p);

  // With tracking enabled already, writing CTRE is enough. Otherwise the switch goes through
  // vSwitchTrackingOn, followed by the accepting click.
  if (s_bTrackEnable) {
    H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), TRUE, P_NORMAL);
  } else {
    vSwitchTrackingOn();
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
}
