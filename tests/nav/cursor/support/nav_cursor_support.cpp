#include "nav_cursor_support.h"

#include <filesystem>

#include "LSVC/l_sema.h"
#include "call_log.h"
#include "card/t_mmc_snapshot.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/u_chart_generic.h"
#include "database/u_convert.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_meshlane.h"
#include "nav_data_dir.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "sema_id.h"
#include "t_nav_neighbours.h"
#include "t_nav_twr_private.h"
#include "view/u_view.h"

namespace {

testsupport::CallLog<CURSOR_CALL> s_log;
CURSOR_WORLD s_world;

void Add(CURSOR_CALL c) { s_log.Add(std::move(c)); }
// Logs the address of the text table rather than its text, so tests compare tables by identity and
// don't depend on language or wording.
void AddText(const char *what, const void *p, const char *s = nullptr, U32 a = 0) { s_log.AddText(what, p, s, a); }
// Common form of the calls tied to a pane: the menu's name goes to p, the pane to view and side,
// and a is left to the caller.
CURSOR_CALL Pane(const char *what, const void *p, LAYER_ID view, SPLIT_WINDOW_TYPE side, U32 a = 0) {
  CURSOR_CALL c{what, a};
  c.p = p;
  c.view = view;
  c.side = side;
  return c;
}

}  // namespace

std::vector<CURSOR_CALL> CUR_vecCalls(const std::string &what) { return s_log.Of(what); }
int CUR_nCount(const std::string &what) { return s_log.Count(what); }
CURSOR_CALL CUR_tLast(const std::string &what) { return s_log.Last(what); }
void CUR_vClearCalls() { s_log.Clear(); }
CURSOR_WORLD &CUR_tWorld() { return s_world; }

// ---- The fixture ----------------------------------------------------------------------------------

void NavCursor::SetUp() {
  FreshStore();
  // These defaults never time out, so a test of any length can rely on them.
  H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPNE"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_world = CURSOR_WORLD{};
  s_log.Clear();
  // Puts the three signals back to not given, so a click or redraw left by an earlier test isn't
  // taken for one of this test's.
  for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_UPDATE}) L_SEMA_SetPending(s);
}

// The tables and the task's state are globals that outlive the fixture; without this the next test
// would start with this one's waypoints and track.
void NavCursor::TearDown() {
  navtask::vResetState();
  twr::vResetAll();
}

// y is the latitude and x the longitude. Unlike the defaults of SetUp(), these items get a limited
// timeout, as live sensor data would.
void NavCursor::Gps(POINT ptBoat, float fHeading) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), ptBoat.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, 4);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), ptBoat.x, P_NORMAL, D_POSITION_LON_MM, nullptr, 4);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), fHeading, P_NORMAL, D_HEADING, nullptr, 4);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, P_NORMAL, D_DATETIME, nullptr, 4);
}

void NavCursor::Scale(S32 s32Scale, const char *id) { SetS32(id, s32Scale); }

// The cursor is switched on as well as moved. y goes to 'ICLT' and x to 'ICLN', and CursorAt()
// reads them back the same way round.
void NavCursor::Cursor(POINT pt, float fHeading) {
  SetBool("ICAC", true);
  SetS32("ICLT", pt.y);
  SetS32("ICLN", pt.x);
  SetFloat("ICHD", fHeading);
}

POINT NavCursor::CursorAt() { return POINT{S32Of("ICLN"), S32Of("ICLT")}; }

// The message is built on the stack and handled in this very call, without a mailbox, so its
// effects can be checked as soon as the helper returns.
void NavCursor::Key(U32 u32Key, KEY_STATE eState, U32 u32Count, CURSOR_POSITION eCursor) {
  MSG_KEY_CHANGE m{};
  m.header.Cmd = CMD_ID_KEY_CHANGE;
  m.key = u32Key;
  m.state = eState;
  m.count = u32Count;
  m.cursor = eCursor;
  T_NAV_vHandleKeys(&m);
}

void NavCursor::CursorKey(CURSOR_POSITION eCursor, U32 u32Count) { Key(KEY_BIT_CURSOR, KEY_DOWN, u32Count, eCursor); }

// A wait of zero ticks doesn't block; it returns 0 only if the signal was given. It also takes the
// signal, so a second look without a new click is false.
bool NavCursor::Accepted() { return L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0; }
bool NavCursor::Refused() { return L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0; }
bool NavCursor::Redrawn() { return L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0) == 0; }

// Overwrites the slot without going through the route functions. The list must fit anWaypoint, and
// the ids aren't checked, so a test can build a route through waypoints that don't exist.
void NavCursor::PutRoute(U32 slot, std::initializer_list<U16> ids) {
  ROUTE &r = twr::s_Route[slot];
  r = ROUTE{};
  for (U16 id : ids) r.anWaypoint[r.nCount++] = id;
  // Gives each slot its own date, 1003 for slot 3 for instance, so routes can be told apart or
  // sorted by it.
  r.u32DateTime = 1000 + slot;
  r.sName[0] = 'R';
}

// ---- Views, panes, notes ------------------------------------------------------------------------

LAYER_ID U_VIEW_eCurrentView(void) { return s_world.eView; }
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void) { return s_world.eSplit; }
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID eLayer) {
  Add({"layer removed", static_cast<U32>(eLayer)});
  return TRUE;
}
BOOLEAN T_INFO_bIsMssView(void) { return s_world.bMssView ? TRUE : FALSE; }
// The pane asked about is ignored: the world gives one answer for all of them, here and for the
// radar.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID, SPLIT_WINDOW_TYPE) { return s_world.bSonarCursorView ? TRUE : FALSE; }
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID, SPLIT_WINDOW_TYPE) { return s_world.bRadarView ? TRUE : FALSE; }

void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN) {
  AddText("note", pMessageText, sParam);
}
void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, S32 nTicks,
                                    BOOLEAN) {
  // Logged under the same name as a note without a timeout; the ticks in a tell them apart, since
  // the plain note leaves 0 there.
  AddText("note", pMessageText, sParam, static_cast<U32>(nTicks));
}
void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) { AddText("error", pMessageText); }

// ---- Keys and menus -------------------------------------------------------------------------------

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mbox, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat, BOOLEAN bAccelerate,
                                 CURSOR_MODE cursorMode, KEY_USAGE usage) {
  // Repeat is bit 0 and acceleration bit 1 of the third number, so a key with both gives 3. No
  // pane is involved, so view and side carry the cursor mode and the usage, and values[0] the
  // mailbox.
  CURSOR_CALL c{"keys", u32Keys, state, static_cast<U32>(bRepeat) | (static_cast<U32>(bAccelerate) << 1)};
  c.view = static_cast<S32>(cursorMode);
  c.side = static_cast<S32>(usage);
  c.values = {static_cast<U32>(mbox)};
  Add(c);
  return TRUE;
}
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX, U32 u32Keys) {
  Add({"keys removed", u32Keys});
  return TRUE;
}

BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT_TABLE pMenuName, const ICON *, MENU_PRIORITY menuPriority,
                                      M_ACTION_FUNCTION *, BOOLEAN bConfirm, MENU_USER_LEVEL, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) {
  // The confirmation is packed above the priority as bit 16: priority 5 with confirmation reads
  // 0x10005. A test that compares a with a bare priority therefore also checks that none is asked
  // for.
  Add(Pane("hot", pMenuName, view, splitType, static_cast<U32>(menuPriority) | (bConfirm ? 0x10000u : 0u)));
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  Add(Pane("hot remove", pMenuName, view, splitType));
  return TRUE;
}
BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT_TABLE pMenuName, const ICON *, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pChoices, M_ACTION_FUNCTION *const *, U32 u32Count,
                                          MENU_USER_LEVEL, LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                                          FOURCHARID FourCharId, const BOOLEAN *bConfirm) {
  CURSOR_CALL c = Pane("hot list", pMenuName, view, splitType, static_cast<U32>(menuPriority));
  c.b = FourCharId;
  for (U32 i = 0; i < u32Count; ++i) {
    c.texts.push_back(pChoices[i]);
    // One character per choice in list order: two choices of which only the first asks for
    // confirmation give "c-".
    c.s += bConfirm[i] ? 'c' : '-';
  }
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType) {
  CURSOR_CALL c = Pane("hot selector", pMenuName, view, splitType, static_cast<U32>(menuPriority));
  c.b = FourCharId;
  // texts and values grow together, so index i in both describes the same choice.
  for (U32 i = 0; i < numSelctions; ++i) {
    c.texts.push_back(pSelectionList[i]);
    c.values.push_back(pSelectionValues[i]);
  }
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *, MENU_TEXT_TABLE, MENU_TEXT_TABLE,
                                      MENU_TEXT_TABLE, MENU_USER_LEVEL, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  // The limits and the three labels aren't logged, so a test can check only that the slider is
  // there, where it is and which item it sets.
  CURSOR_CALL c = Pane("hot slider", pMenuName, view, splitType, static_cast<U32>(menuPriority));
  c.b = FourCharId;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues, MENU_USER_LEVEL) {
  // Main menus belong to a tab instead of a pane, so tab is filled in while view and side keep
  // their defaults.
  CURSOR_CALL c{"main selector", static_cast<U32>(menuPriority), FourCharId};
  c.p = pMenuName;
  c.tab = pTabName;
  for (U32 i = 0; i < numSelctions; ++i) {
    c.texts.push_back(pSelectionList[i]);
    c.values.push_back(pSelectionValues[i]);
  }
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *, MENU_TEXT_TABLE, MENU_TEXT_TABLE,
                                       MENU_TEXT_TABLE, MENU_USER_LEVEL) {
  CURSOR_CALL c{"main slider", static_cast<U32>(menuPriority), FourCharId};
  c.p = pMenuName;
  c.tab = pTabName;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *, BOOLEAN bConfirm, MENU_USER_LEVEL) {
  // Here the confirmation has a field of its own, b, and isn't packed into a as for the hot action
  // menu.
  CURSOR_CALL c{"main action", static_cast<U32>(menuPriority), bConfirm};
  c.p = pMenuName;
  c.tab = pTabName;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName) {
  CURSOR_CALL c{"main remove"};
  c.p = pMenuName;
  c.tab = pTabName;
  Add(c);
  return TRUE;
}
void U_MENU_ActivateInfoMenu(MENU_TEXT_TABLE pInfoMenuName, const MENU_TEXT_TABLE *pActiveMenus, U8 u8numActiveMenus) {
  CURSOR_CALL c{"info menu", u8numActiveMenus};
  c.p = pInfoMenuName;
  // The order of the active menus is kept, and their number is also in a.
  for (U8 i = 0; i < u8numActiveMenus; ++i) c.texts.push_back(pActiveMenus[i]);
  Add(c);
}
void U_MENU_vClearMenus(void) { Add({"menus cleared"}); }

// ---- The chart, the card, the manager ------------------------------------------------------------

U32 T_CHART_vGetDepthloomMask(U32 nDevice) { return nDevice < 2 ? s_world.au32FolderMasks[nDevice] : 0; }
// The world names each device's folders as a mask, bit n for folder row n;
// the test's chart hands that mask on where the real one hands on a count.
BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32Mask, U32 u32Device, U32 u32Row) {
  // Rows from 32 on have no bit in the mask, and shifting a 32-bit value that far is undefined, so
  // they are refused before the shift.
  if (u32Device > 1 || u32Row >= 32 || u32Row == 37 || u32Row == 38) return FALSE;
  // A mask of 5 has bits 0 and 2 set, so rows 0 and 2 are on the card and row 1 isn't.
  return (u32Mask >> u32Row) & 1u ? TRUE : FALSE;
}
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return s_world.bChartCardOpen ? TRUE : FALSE; }
void T_CHART_vReRenderAll(void) { Add({"chart rendered"}); }
void T_CHART_vChartDeclutterHandleZoom(void) { Add({"declutter"}); }
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void) { return s_world.bCustomLayersNeeded ? TRUE : FALSE; }
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bCustom) { Add({"custom layers", bCustom}); }
void T_CHART_INFO_vHandlePortInfoMenu(const POINT *ppt, const POSITION *) {
  // Negative coordinates wrap when stored unsigned, -1 becoming 0xFFFFFFFF; a test has to cast its
  // expected value the same way.
  Add({"port info", static_cast<U32>(ppt->x), static_cast<U32>(ppt->y)});
}
// No position ever has a picture, so callers take their path without one.
THUMBNAIL_HEADER_TYPE *T_MMC_pFindThumbNailInListByLocation(U32) { return nullptr; }
void T_NAV_GROUP_vSelectWaypointIconForMark(void) { Add({"icon chooser"}); }
void T_NAV_NVRAM_vScanCurrentTrack(TRACK *) { Add({"track reloaded"}); }
void T_NAV_vHandleGoTo(void) { Add({"goto"}); }

// ---- The autopilot link and the link requests ----------------------------------------------------

void U_KORVEL_vGotoWaypoint(U32 u32WaypointId, BOOLEAN bHoldPosition) {
  Add({"autopilot goto", u32WaypointId, bHoldPosition});
}
// The distance isn't worked out from the id; the world's flag decides, and it says close unless a
// test changes it.
BOOLEAN U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(U32) { return s_world.bWaypointClose ? TRUE : FALSE; }
// Target and grid requests are logged under separate names, so a test can tell which of the two
// was sent or cancelled. All four return 0, whatever the id.
U16 U_MESHLANE_u16SendTargetWaypoint(U16 id) {
  Add({"link target", id});
  return 0;
}
U16 U_MESHLANE_u16SendGridWaypoint(U16 id) {
  Add({"link grid", id});
  return 0;
}
U16 U_MESHLANE_u16SendTargetCancel(void) {
  Add({"link target cancel"});
  return 0;
}
U16 U_MESHLANE_u16SendGridCancel(void) {
  Add({"link grid cancel"});
  return 0;
}
