// The navigation task's reactions to the data-store items it subscribes to:
// the navigation hot items that follow the last created waypoint, the last
// saved route and the route being travelled; the key registration and the
// cursor that follow the view; the chart panes' zoom and offset state; the
// playback state with the current track; the drift alarm's anchor; the
// sonar split views; the aerial-photo slider; the network registration.
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "chart/t_html.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_sonar.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "system_state.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

// Bit position in the ping masks, tested by vSonarViewsEnabled: a mask of 0x08 shifted right by 3
// leaves 1, so the 360 views may be shown, while 0x07 leaves 0.
constexpr U32 SONAR_360_ELEMENT = 3;

// Both masks are only stored when 'ELPM' or 'ENPM' arrives; they take effect at the next 'ISEN'
// message, when vSonarViewsEnabled combines them.
U32 s_u32LocalPingMask = 0;
U32 s_u32NetworkPingMask = 0;
U32 nLastState = 0;
BOOLEAN s_bHeadingLine = FALSE;

// Choices, actions and confirm flags are parallel arrays: entry n of each belongs to the same menu
// line, so a change in one needs the same change in the others. NAV_Holdfix has to stay last,
// because passing a count of 5 is what leaves it out.
const MENU_TEXT_TABLE kLastWaypointChoices[] = {&NAV_Edit,   &NAV_Delete, &NAV_Go_To,
                                                &NAV_Target, &NAV_Grid,   &NAV_Holdfix};
M_ACTION_FUNCTION *const kLastWaypointActions[] = {T_NAV_vEditLastWaypoint, T_NAV_vDeleteLastWaypoint,
                                                   T_NAV_vGoToLastWaypoint, T_NAV_vTargetLastWaypoint,
                                                   T_NAV_vGridLastWaypoint, T_NAV_vHoldfixLastWaypoint};
const BOOLEAN kLastWaypointConfirm[] = {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE};

const MENU_TEXT_TABLE kLastRouteChoices[] = {&NAV_Travel_Forward, &NAV_Travel_Reverse, &NAV_Edit, &NAV_Delete};
M_ACTION_FUNCTION *const kLastRouteActions[] = {T_NAV_vTravelForward, T_NAV_vTravelReverse, T_NAV_vEditLastSavedRoute,
                                                T_NAV_vDeleteLastSavedRoute};
const BOOLEAN kLastRouteConfirm[] = {FALSE, FALSE, FALSE, TRUE};

const MENU_LIMITS kTransparency[] = {{U_NONE, 0, 100, 10}};

U32 u32ItemOrNone(FOURCHARID id) {
  U32 u = NAV_NO_ITEM;
  return bHasU32(id, &u) ? u : NAV_NO_ITEM;
}

// The sixth choice is offered only while 'IPNE' is true and the waypoint does not already carry
// the holdfix icon. The count is settled at registration, so a change of 'IPNE' needs the item
// unregistered and registered again, as vAutopilotNavigation does.
void vRegisterLastWaypointItem(U32 u32Waypoint) {
  const bool bSix = bIsTrue(FCID("IPNE")) && T_NAV_u8GetWaypointIcon(u32Waypoint) != KORVEL_HOLDFIX_ICON;
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionListMenu(&NAV_Last_Waypoint, nullptr, MENU_LAST_CREATED_WYPT, kLastWaypointChoices,
                                      kLastWaypointActions, bSix ? 6 : 5, M_BASIC, v.eView, v.eSplit, FCID("CLWC"),
                                      kLastWaypointConfirm);
  }
  s_bLastWaypointMenuCreated = TRUE;
}

// While the flag is set nothing is registered again; a missing or negative 'CCRT' means no route
// is being travelled and changes nothing.
void vCurrentTravellingRoute(void) {
  S32 s32Route = -1;
  if (s_bCurrentActiveRouteMenuCreated || !H_DATABASE_bFetchS32(FCID("CCRT"), &s32Route, nullptr, nullptr) ||
      s32Route < 0) {
    return;
  }
  vRegisterOnNavPanes(&NAV_Reverse, &quickpane_route_icon, MENU_CURRENT_ACTIVE_ROUTE, T_NAV_vReverseRoute, FALSE);
  s_bCurrentActiveRouteMenuCreated = TRUE;
  U32 u32View = 0, u32Split = 0;
  vSlotPane(&u32View, &u32Split);
  for (U32 k = 0; k < NAV_ROUTE_SLOT_COUNT; ++k) {
    if (s_aRoutesUnderCursor[k] != s32Route) continue;
    // Registered again, the item takes the two-choice form of a route being travelled.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(u32View, u32Split, static_cast<S32>(k));
    T_NAV_vRegister_Routes_Under_Cursor_Menu(u32View, u32Split, k, static_cast<U32>(s32Route));
    break;
  }
}

void vLastSavedRoute(void) {
  if (s_bLastRouteMenuCreated) return;
  const U32 W = u32ItemOrNone(FCID("ICWP"));
  log_me("navigation: route %d saved last", static_cast<int>(u32ItemOrNone(FCID("CLRT"))));
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionListMenu(&NAV_Route, &quickpane_route_icon, MENU_LAST_SAVED_ROUTE, kLastRouteChoices,
                                      kLastRouteActions, 4, M_BASIC, v.eView, v.eSplit, FCID("CLRT"),
                                      kLastRouteConfirm);
  }
  if (W != NAV_NO_ITEM) {
    U32 u32View = 0, u32Split = 0;
    vSlotPane(&u32View, &u32Split);
    vRebuildRouteSlots(u32View, u32Split, W);
  }
  s_bLastRouteMenuCreated = TRUE;
}

// The menu item is registered only while its flag is clear, but the cursor registration and the
// group handler run on each message, whether or not 'CLWC' holds a value.
void vLastCreatedWaypoint(MESSAGE_NEW_DATA *pMsg) {
  U32 u32Waypoint = NAV_NO_ITEM;
  if (!s_bLastWaypointMenuCreated && bHasU32(FCID("CLWC"), &u32Waypoint)) vRegisterLastWaypointItem(u32Waypoint);
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_GROUP_vHandleNewData(pMsg);
}

// 'IPNE' decides how many choices the last-waypoint item has, so that item is dropped and
// registered anew. The unregister call also clears s_bLastWaypointMenuCreated; with no last
// waypoint it stays clear, and the next 'CLWC' message does the registration.
void vAutopilotNavigation(void) {
  T_NAV_vUnregister_CursorTo_Waypoint_Menu();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_vUnregister_Last_Waypoint_Menu();
  U32 u32Waypoint = NAV_NO_ITEM;
  if (bHasU32(FCID("CLWC"), &u32Waypoint)) vRegisterLastWaypointItem(u32Waypoint);
  const U32 u32Cursor = u32ItemOrNone(FCID("ICWP"));
  // The number is read before the clearing call, so putting it back does not depend on what that
  // call leaves in 'ICWP'. The update thus runs once for the loss and once for the return of the
  // waypoint; the wakeline below is treated the same way.
  if (u32Cursor != NAV_NO_ITEM) {
    T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
    T_NAV_vUpdateCursorWaypoint(u32Cursor);
  }
  const U32 u32Track = u32ItemOrNone(FCID("ICIT"));
  if (u32Track != NAV_NO_ITEM) {
    T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
    T_NAV_vUpdateCursorWakeline(u32Track);
  }
}

void vViewChanged(LAYER_ID eView) {
  T_NAV_vCheckKeyRegistration(eView, UNKNOWN_SPLIT);
  // s_bOpenPilotBook spares the cursor for one view change and is then cleared. The 'CVAS' branch
  // of T_NAV_vHandleNewData honours the flag too but leaves it set.
  if (!s_bOpenPilotBook) {
    T_NAV_vMakeCursorInactive();
  } else {
    s_bOpenPilotBook = FALSE;
  }
  vWriteS32(FCID("KZMC"), 0);
  vWriteS32(FCID("KZLC"), 0);
  vWriteFloat(FCID("KSMC"), 0.0f);
  vWriteFloat(FCID("KSLC"), 0.0f);
  vWriteS32(FCID("KTMC"), 0);
  vWriteS32(FCID("KTLC"), 0);
  vWriteFloat(FCID("OMLC"), -380.0f);
  vWriteFloat(FCID("OLLC"), -380.0f);
  vWriteFloat(FCID("OLPC"), 0.0f);
  vWriteFloat(FCID("OMPC"), 0.0f);
  vWriteS32(FCID("OMCC"), 0);
  vWriteS32(FCID("OLCC"), 0);
}

// Playback is recognised from the message's value, point of sale and simulation from 'CCST'
// itself. Going from normal run to playback ends navigation and empties the current track; a
// repeated playback message leaves the track alone; going back to normal run reads it again from
// the ring files.
void vSystemState(U32 u32New) {
  U32 u32State = 0;
  const bool bRead = bHasU32(FCID("CCST"), &u32State);
  if (bRead && (u32State == STATE_POINT_OF_SALE || u32State == STATE_SIMULATION)) T_NAV_vInitSimulation();
  if (u32New == STATE_PLAYBACK) {
    T_NAV_vEndNavigation(TRUE, nullptr);
    H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    if (nLastState != STATE_PLAYBACK) {
      L_MUTEX_HOLD hold(RES_NAV_DATA);
      U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
    }
  } else if (nLastState == STATE_PLAYBACK) {
    // The rescan returns at once unless 'CCST' is normal run, so leaving playback for another
    // state does not bring the recorded track back. The lock is held because the scan rewrites the
    // shared s_CurrentTrack.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_NVRAM_vScanCurrentTrack(&s_CurrentTrack);
  }
  // Set last, since both branches above compare against the previous state; an unreadable 'CCST'
  // leaves 0 here.
  nLastState = u32State;
}

// Without a boat position only the error is raised, so an anchor already stored stays as it was.
void vDriftAnchor(void) {
  POINT ptBoat{};
  if (!bBoat(&ptBoat)) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    return;
  }
  vWriteS32(FCID("IDLT"), ptBoat.y);
  vWriteS32(FCID("IDLN"), ptBoat.x);
}

U32 u32Read(const char *id) {
  U32 u = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr) ? u : 0;
}

// The local mask counts only when bEnabled is set, the network mask in both cases. With bEnabled
// FALSE and a network mask of 0x08 the 2D and advanced views go off, while the 360 views still
// follow 'YST4'.
void vSonarViewsEnabled(BOOLEAN bEnabled) {
  U32 M = s_u32NetworkPingMask;
  if (bEnabled) M |= s_u32LocalPingMask;
  const U32 u32Yst1 = u32Read("YST1"), u32Yst3 = u32Read("YST3"), u32Yst4 = u32Read("YST4");
  T_NAV_vEnableSonar2DDisplays(bEnabled && u32Yst1 != 0 ? TRUE : FALSE);
  T_NAV_vEnableSonarAdvancedDisplays(bEnabled && u32Yst3 != 0 ? TRUE : FALSE, u32Yst3);
  if ((M >> SONAR_360_ELEMENT) & 1u)
    T_NAV_vEnableSonar360Displays(u32Yst4 != 0 ? TRUE : FALSE);
  else
    T_NAV_vEnableSonar360Displays(FALSE);
}

// The chart + pilot-book view, offered while a card with a pilot book is in:
// the chart on the left, the viewer's pages on the right.
void vPilotBookView(bool bShow) {
  if (!bShow) {
    for (SPLIT_WINDOW_TYPE e : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW})
      U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, e);
    return;
  }
  U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, USED_BY_NONE, 0,
                             FCID("SVCH"), TRUE, nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, FCID("SZCH"));
  U_VIEW_bRegisterLayerSplit(T_HTML_vDrawHtmlView, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, USED_BY_NONE, 0,
                             FCID("SVCH"), TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZCH"));
}

// The aerial-photo transparency slider: offered while a card with aerial
// photos is in use and an overlay is chosen.
void vAerialTransparency(void) {
  // Either 'SPCO' or 'IPEN' may have led here and a message brings only one of them, so both are
  // read afresh.
  const bool bShow = u32Read("SPCO") != 0 && bIsTrue(FCID("IPEN"));
  for (const VIEW_AND_SPLIT &v : s_aChartViews) {
    if (bShow) {
      U_MENU_bRegisterHotSliderMenu(&NAV_Aerial_Overlay_Transparency, nullptr, MENU_PLATINUM_OVERLAY_TRANSPARENCY,
                                    FCID("SPOT"), kTransparency, nullptr, nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    } else {
      U_MENU_bUnregisterHotMenuItem(&NAV_Aerial_Overlay_Transparency, v.eView, v.eSplit);
    }
  }
}

}  // namespace

// Clearing the flag is what lets vLastCreatedWaypoint register the item again; without that, a
// later 'CLWC' message would be passed over.
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {
  vUnregisterFromNavPanes(&NAV_Last_Waypoint);
  s_bLastWaypointMenuCreated = FALSE;
}

// The value is taken as u32 up front, but the offset branches that need a float read fVal, and the
// route and waypoint branches ignore it and read the data store themselves.
void T_NAV_vHandleNewData(MESSAGE_NEW_DATA *pMsg) {
  if (pMsg == nullptr) return;
  const FOURCHARID id = pMsg->FourCharId;
  const U32 u32 = pMsg->dbValue.u32Val;
  if (id == FCID("CCRT")) {
    vCurrentTravellingRoute();
  } else if (id == FCID("CLRT")) {
    vLastSavedRoute();
  } else if (id == FCID("CLWC")) {
    vLastCreatedWaypoint(pMsg);
  } else if (id == FCID("IPNE")) {
    vAutopilotNavigation();
  } else if (id == FCID("CVEW")) {
    vViewChanged(static_cast<LAYER_ID>(u32));
  } else if (id == FCID("CVAS")) {
    T_NAV_vCheckKeyRegistration(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(u32));
    if (!s_bOpenPilotBook) T_NAV_vMakeCursorInactive();
  } else if (id == FCID("CCST")) {
    vSystemState(u32);
  } else if (id == FCID("CNDA")) {
    vDriftAnchor();
  } else if (id == FCID("SNTN")) {
    T_CHART_vReRenderAll();
    vRedraw();
  } else if (id == FCID("SNLF")) {
    // The order matters: for a nonzero value the table is updated before the menu items are
    // registered, and for zero it is reset only after them, so registration runs with the table
    // not yet reset.
    if (u32 != 0) T_NAV_EDIT_vUpdateWyptStateTable();
    if (s_b_GPSDetected) T_NAV_vRegisterWaypointAndRouteMenuItems();
    if (u32 == 0) T_NAV_EDIT_vResetWyptStateTable();
  } else if (id == FCID("SNHL")) {
    s_bHeadingLine = u32 != 0 ? TRUE : FALSE;
  } else if (id == FCID("IERD")) {
    T_NAV_SetupNetworkInterface();
  } else if (id == FCID("ELPM")) {
    s_u32LocalPingMask = u32;
  } else if (id == FCID("ENPM")) {
    s_u32NetworkPingMask = u32;
  } else if (id == FCID("ISEN")) {
    vSonarViewsEnabled(u32 != 0 ? TRUE : FALSE);
  } else if (id == FCID("YST1")) {
    T_NAV_vEnableSonar2DDisplays(u32 != 0 ? TRUE : FALSE);
  } else if (id == FCID("YST2") || id == FCID("YST3")) {
    T_NAV_vEnableSonarAdvancedDisplays(u32 != 0 ? TRUE : FALSE, u32);
  } else if (id == FCID("YST4")) {
    T_NAV_vEnableSonar360Displays(u32 != 0 ? TRUE : FALSE);
  } else if (id == FCID("SPCO") || id == FCID("IPEN")) {
    vAerialTransparency();
  } else if (id == FCID("IPPB")) {
    vPilotBookView(u32 != 0);
  } else if (id == FCID("IPFO")) {
    T_NAV_KORVEL_vHandleContourOffsetChange(pMsg->dbValue.fVal);
  } else if (id == FCID("IPOT")) {
    T_NAV_KORVEL_vProcessContourOffsetChange(pMsg->dbValue.fVal, pMsg->bValid);
  } else if (id == FCID("SCLO")) {
    T_NAV_KORVEL_vProcessLakeLevelOffsetChange(pMsg->dbValue.fVal);
  } else if (id == FCID("IPID") || id == FCID("IPIO")) {
    T_NAV_KORVEL_vProcessWakelineOffsetChange();
  }
}

// Puts the statics back to the values they are declared with; a new static that remembers earlier
// messages needs its line here as well.
void navtask::vResetNewDataState(void) {
  s_u32LocalPingMask = s_u32NetworkPingMask = 0;
  nLastState = 0;
  s_bHeadingLine = FALSE;
}
