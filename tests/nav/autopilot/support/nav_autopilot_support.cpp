/*
 * Records what the navigation task asks of the lake-chart library, the autopilot link, the menus
 * and the chart, and answers from values a test can set. Replaced functions that carry out a
 * request store their arguments under a text label in one shared log, which tests query by label;
 * plain getters only answer. The answers come from a shared world object and from a small pool of
 * handles. The fixture resets log, world and pool before each test, then feeds messages through
 * the task's mailbox and serves them at once, so the resulting calls can be checked as soon as
 * Send returns.
 */
#include "nav_autopilot_support.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "call_log.h"
#include "chart/u_chart_generic.h"
#include "korvel/t_korvel.h"
#include "lakechart/shm_korvel.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "navgroup/t_nav_group.h"
#include "runtime/h_memory.h"
#include "t_nav_route_private.h"
#include "t_nav_twr_private.h"

namespace {

testsupport::CallLog<AP_CALL> s_log;
AP_WORLD s_world;

// The fake library's handles: slots of a static block, live until cleared;
// each keeps the track it computed.
constexpr int HANDLES = 64;
// Only the addresses of these bytes matter; nothing reads or writes their contents.
char s_acHandles[HANDLES];
int s_nNextHandle = 0;
// Tells a handle that is still in use from one already cleared, which the address alone cannot
// show.
std::set<void *> s_live;
struct TRACK_OF {
  std::vector<POINT> points;
  std::vector<int> depths;
};
TRACK_OF s_aTracks[HANDLES];

// Turns a handle back into its slot number, so &s_acHandles[5] gives 5. Null and pointers from
// elsewhere give -1, which callers must check before indexing s_aTracks.
int nSlotOf(void *p) {
  const char *c = static_cast<const char *>(p);
  return c >= s_acHandles && c < s_acHandles + HANDLES ? static_cast<int>(c - s_acHandles) : -1;
}
// Slots are handed out in turn and reused after 64, so the 65th handle has the address of the
// first. A test that keeps more than 64 alive would see the live count stop growing.
void *pNewHandle() {
  void *p = &s_acHandles[s_nNextHandle % HANDLES];
  ++s_nNextHandle;
  s_live.insert(p);
  return p;
}
void Add(AP_CALL c) { s_log.Add(std::move(c)); }
// Fields not given here start out empty or zero, so a label's record never carries values from an
// earlier call.
AP_CALL Call(const char *what, U32 a = 0, U32 b = 0) {
  AP_CALL c{};
  c.what = what;
  c.a = a;
  c.b = b;
  return c;
}

}  // namespace

std::vector<AP_CALL> AP_vecCalls(const std::string &what) { return s_log.Of(what); }
int AP_nCount(const std::string &what) { return s_log.Count(what); }
AP_CALL AP_tLast(const std::string &what) { return s_log.Last(what); }
AP_WORLD &AP_tWorld() { return s_world; }
// Selections and computed tracks come from the same pool, so the live count covers both.
void *AP_pNewSelection() { return pNewHandle(); }
int AP_nLiveHandles() { return static_cast<int>(s_live.size()); }

// Empties the alarm mailbox while reading it, so each call returns only what was posted since the
// one before. The fixture also calls it just to discard messages.
std::vector<AP_ALARM> AP_vecAlarms() {
  std::vector<AP_ALARM> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    AP_ALARM a{};
    a.u32Cmd = pMsg->Cmd;
    if (pMsg->Cmd == CMD_ID_SET_EXT_ALARM) {
      auto *pSet = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      a.nPriority = pSet->Priority;
      // The texts are copied into strings, so the result does not depend on the message once it is
      // released below.
      if (pSet->pMessageString != nullptr) a.text = pSet->pMessageString;
      if (pSet->pLeftChoice != nullptr) a.left = pSet->pLeftChoice;
      if (pSet->pRightChoice != nullptr) a.right = pSet->pRightChoice;
      a.bCustomTones = pSet->pInitialCustomTone != nullptr && pSet->pReminderCustomTone != nullptr;
    } else if (pMsg->Cmd == CMD_ID_CLEAR_ALARM) {
      // The command decides which message layout may be read. For commands other than set and
      // clear, only the command itself is recorded.
      a.nPriority = reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority;
    }
    out.push_back(a);
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// ---- The fixture -------------------------------------------------------------------------------

void NavAutopilot::SetUp() {
  NavCursor::SetUp();
  s_log.Clear();
  s_world = AP_WORLD{};
  // Six points in even steps, from (10000000, 45000000) to (10005000, 45002500), with one depth
  // for each in the list below.
  for (int i = 0; i < 6; ++i) s_world.contour.push_back(POINT{10000000 + 1000 * i, 45000000 + 500 * i});
  s_world.depths = {120, 100, 80, 90, 150, 200};
  s_live.clear();
  s_nNextHandle = 0;
  navtask::vResetAutopilotState();
  // Called for its side effect: alarms left in the mailbox must not show up in the first check of
  // the test.
  AP_vecAlarms();
}

void NavAutopilot::TearDown() {
  // Messages are drained while the base fixture is still set up, so its TearDown has to come last.
  AP_vecAlarms();
  navtask::vResetAutopilotState();
  NavCursor::TearDown();
}

// The message comes from the heap because it passes through the mailbox to the task. Serving right
// after posting makes the whole exchange run in the caller's thread, with no waiting needed.
void NavAutopilot::Send(int eKrCmd, int eKrSubCmd, void *pData) {
  auto *pMsg = static_cast<NAV_KORVEL_DATA_MSG *>(H_MEMORY_pvMalloc(sizeof(NAV_KORVEL_DATA_MSG)));
  ASSERT_NE(pMsg, nullptr);
  *pMsg = NAV_KORVEL_DATA_MSG{};
  pMsg->msg.Cmd = CMD_ID_NAV_KORVEL;
  pMsg->eKrCmd = eKrCmd;
  pMsg->eKrSubCmd = eKrSubCmd;
  pMsg->pData = pData;
  ASSERT_EQ(L_MBOX_Send(M_NAV, &pMsg->msg.msghdr, 3, 0), 0);
  T_NAV_vServeMailbox();
}

// Builds a straight track: with p0 (100, 200) and step (10, 0), the third point is (120, 200).
// nCount keeps n even when it is larger than the point array, while the filling stops at the
// array's end, so a test can send a track with an excessive count.
WAKELINE *NavAutopilot::NewTrack(U32 n, POINT p0, POINT step, const char *name) {
  auto *p = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  *p = WAKELINE{};
  p->tHeader.nCount = n;
  // A name as long as the field fills it without a terminating zero; a shorter one is followed by
  // zeros from the initialisation above.
  std::memcpy(p->tHeader.sName, name, std::min(std::strlen(name), sizeof p->tHeader.sName));
  for (U32 i = 0; i < std::min(n, NAV_WAKELINE_POINTS); ++i)
    p->aTrackPoints[i] = POINT{p0.x + static_cast<S32>(i) * step.x, p0.y + static_cast<S32>(i) * step.y};
  return p;
}

WKLN_NAV_START_MSG *NavAutopilot::NewStart(WAKELINE *pWakeline, WAKELINE_TYPE eType, BOOLEAN bToStart, U16 nClosest) {
  auto *p = static_cast<WKLN_NAV_START_MSG *>(H_MEMORY_pvMalloc(sizeof(WKLN_NAV_START_MSG)));
  *p = WKLN_NAV_START_MSG{pWakeline, bToStart, nClosest, eType};
  return p;
}

POINT *NavAutopilot::NewPoint(POINT pt) {
  auto *p = static_cast<POINT *>(H_MEMORY_pvMalloc(sizeof(POINT)));
  *p = pt;
  return p;
}

// Writes straight into the task's table instead of sending a message. n must not exceed
// NAV_WAKELINE_POINTS, and a slot should be filled once per test, because every call raises the
// used count.
void NavAutopilot::PutStoredTrack(U32 slot, const char *name, U32 n, POINT p0, POINT step) {
  WAKELINE &w = twr::s_Wakeline[slot];
  w = WAKELINE{};
  w.tHeader.nCount = n;
  w.tHeader.u32Visible = 1;
  w.tHeader.u32DateTime = 1600000000 + slot;
  std::memcpy(w.tHeader.sName, name, std::min(std::strlen(name), sizeof w.tHeader.sName));
  for (U32 i = 0; i < n; ++i)
    w.aTrackPoints[i] = POINT{p0.x + static_cast<S32>(i) * step.x, p0.y + static_cast<S32>(i) * step.y};
  // Works on the points of the track, so it has to follow the loop that fills them.
  T_NAV_KORVEL_vCalculateLLURPoints(&w);
  ++twr::s_nWakelinesUsed;
  // Holds the highest used slot plus one: filling slot 4 gives 5, and filling slot 2 afterwards
  // leaves it at 5.
  twr::s_nMaxUsedWakelineIndex = std::max<S32>(twr::s_nMaxUsedWakelineIndex, static_cast<S32>(slot) + 1);
}

// Sets up by hand what a pick on the chart would have left behind, then sends the start. The text
// and the depth of 12 have to agree.
bool NavAutopilot::StartContour(float fOffset, int nDeeperFlag) {
  navtask::s_pContourAddr = AP_pNewSelection();
  navtask::s_anDeeperFlag[0] = nDeeperFlag;
  std::strcpy(navtask::s_achPickText, "12 ft contour");
  navtask::s_nPickDepthActual = 12;
  SetFloat("IPFO", fOffset);
  // The results of these two calls are dropped on purpose: they clear earlier outcomes, so the
  // return value speaks of this start alone.
  Accepted();
  Refused();
  Send(NAV_KORVEL_FTC, NAV_KR_FTC_START_1, nullptr);
  return Accepted();
}

// Hands the value directly to the handler, without the mailbox. id must have at least four
// characters. The value is filled in even when bValid is false, so a test can check that an
// invalid value is not used.
void NavAutopilot::NewData(const char *id, float f, bool bValid) {
  MESSAGE_NEW_DATA m{};
  m.Header.Cmd = CMD_ID_NEW_DATA;
  m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
  m.dbValue.fVal = f;
  m.bValid = bValid ? TRUE : FALSE;
  T_NAV_vHandleNewData(&m);
}

// ---- The lake-chart library ---------------------------------------------------------------------

BOOLEAN IsFTCCompatible(void) { return TRUE; }
void SHMKorvelClear(void *pSelection) {
  if (pSelection == nullptr) return;
  AP_CALL c = Call("lake clear", static_cast<U32>(nSlotOf(pSelection)));
  c.p = pSelection;
  // A handle that is not live, because it was cleared before or never given out, gets its own
  // label, so a double clear stands out in the log. Clearing null is ignored and leaves no record.
  if (s_live.erase(pSelection) == 0) c.what = "lake clear unknown";
  Add(c);
}
void SHMKorvelEnableSelectedContourHighlight(void *pSelection, U32 u32Colour, int nValue) {
  AP_CALL c = Call("lake highlight", u32Colour, static_cast<U32>(nValue));
  c.p = pSelection;
  Add(c);
}
void SHMKorvelEnableSelectionImage(void *pSelection, U32 u32Colour1, U32 u32Colour2, int nWidth, int nDashed) {
  AP_CALL c = Call("lake picture", u32Colour1, u32Colour2);
  c.p = pSelection;
  // The width and the dash flag go into the floating-point fields because both integer fields
  // already hold the colours.
  c.d = nWidth;
  c.e = nDashed;
  Add(c);
}
// The request is logged before the outcome is chosen, so failed requests are counted too.
// Longitude is in d and latitude in e, the reverse of the "lake pick" record.
void *SHMKorvelRequestTrack(void *pSelection, int nOption, double dLongitude, double dLatitude, double, double,
                            double dOffsetMetres, int nWidth, int, int) {
  AP_CALL c = Call("lake request", static_cast<U32>(nOption), static_cast<U32>(nWidth));
  c.d = dLongitude;
  c.e = dLatitude;
  c.f = dOffsetMetres;
  c.p = pSelection;
  Add(c);
  if (s_world.bFail) return nullptr;
  // Returns the caller's own handle with no new track computed, so the live count does not change.
  // A failure takes precedence when both flags are set.
  if (s_world.bSameHandle) return pSelection;
  void *p = pNewHandle();
  TRACK_OF &t = s_aTracks[nSlotOf(p)];
  t.points = s_world.contour;
  // The offset moves only x, by whole units with the fraction cut off: 30.7 moves 10000000 to
  // 10000030. This is enough to tell an offset track from the original contour.
  for (POINT &pt : t.points) pt.x += static_cast<S32>(dOffsetMetres);
  t.depths = s_world.depths;
  return p;
}
// The count is set to 0 first, so it is valid even when null is returned for an unknown handle or
// an empty track. The points stay owned by the slot and last until it is filled again.
POINT *GetFTCTrack(void *pSelection, int *pnCount) {
  const int k = nSlotOf(pSelection);
  *pnCount = 0;
  if (k < 0 || s_aTracks[k].points.empty()) return nullptr;
  *pnCount = static_cast<int>(s_aTracks[k].points.size());
  return s_aTracks[k].points.data();
}
int *GetFTCTrackDepths(void *pSelection, int *pnCount) {
  const int k = nSlotOf(pSelection);
  *pnCount = 0;
  if (k < 0 || s_aTracks[k].depths.empty()) return nullptr;
  *pnCount = static_cast<int>(s_aTracks[k].depths.size());
  return s_aTracks[k].depths.data();
}

// ---- The autopilot link -------------------------------------------------------------------------

namespace {
void AddPoints(const char *what, const POINT *pPoints, U32 n, const char *s = nullptr) {
  AP_CALL c = Call(what, n);
  // The copy stops at NAV_WAKELINE_POINTS, while the record's a field keeps the count that was
  // asked for, so an excessive count can still be seen.
  c.points.assign(pPoints, pPoints + std::min(n, NAV_WAKELINE_POINTS));
  if (s != nullptr) c.s = s;
  Add(c);
}
}  // namespace
void U_KORVEL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcPickText) {
  AddPoints("ap follow contour", pPoints, u32Count, pcPickText);
}
void U_KORVEL_vExtendFTContour(const POINT *pPoints, U32 u32Count) { AddPoints("ap extend", pPoints, u32Count); }
void U_KORVEL_vOffsetFTContour(const POINT *pPoints, U32 u32Count) { AddPoints("ap offset", pPoints, u32Count); }
void U_KORVEL_vUpdateContourStr(const char *pcText) {
  AP_CALL c = Call("ap contour text");
  c.s = pcText;
  Add(c);
}
void U_KORVEL_vAdjustAutoPilot(U32 u32HeadingDeg) { Add(Call("ap heading", u32HeadingDeg)); }
void U_KORVEL_vDeleteWakeline(const WAKELINE *pWakeline) {
  AP_CALL c = Call("ap delete track");
  // The length is bounded because a name that fills its field has no terminating zero.
  c.s.assign(pWakeline->tHeader.sName, strnlen(pWakeline->tHeader.sName, NAV_WAKELINE_NAME_LEN));
  Add(c);
}
void U_KORVEL_vFollowWakeline(U32 u32Index, BOOLEAN bToStart) { Add(Call("ap follow track", u32Index, bToStart)); }
void U_KORVEL_vStopGoto(void) { Add(Call("ap stop")); }
U32 T_KORVEL_vGetWakelineTargetIndex(void) { return s_world.u32TargetIndex; }
BOOLEAN U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(U32) { return s_world.bWakelineClose ? TRUE : FALSE; }

// ---- Menus, chart, manager ------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT_TABLE pMenuTitle, M_ACTION_FUNCTION *, M_ACTION_FUNCTION *fnCbOnExit,
                                     BOOLEAN bDisplayAltName, const char *pStrAltName) {
  AP_CALL c = Call("float", bDisplayAltName);
  c.p = pMenuTitle;
  // Only the presence of the exit callback is recorded, as 1 or 0; the callback is never called
  // here.
  c.d = fnCbOnExit != nullptr ? 1.0 : 0.0;
  if (pStrAltName != nullptr) c.s = pStrAltName;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterFloatingMenuAngleAdjustItem(MENU_TEXT_TABLE, MENU_TEXT_TABLE pMenuItemName, const ICON *,
                                                    M_ACTION_FUNCTION *, MENU_PRIORITY, FOURCHARID FourCharId,
                                                    S32 s32MinVal, S32 s32MaxVal, S32 s32StepVal, BOOLEAN bWrapOver,
                                                    MENU_TEXT_TABLE, const ICON *pChkIcon, MENU_USER_LEVEL) {
  AP_CALL c = Call("float angle", FourCharId, bWrapOver);
  c.p = pMenuItemName;
  c.d = s32MinVal;
  c.e = s32MaxVal;
  c.f = s32StepVal;
  c.s = pChkIcon != nullptr ? "icon" : "";
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT_TABLE, MENU_TEXT_TABLE pSliderName, const ICON *,
                                               MENU_PRIORITY, FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_USER_LEVEL) {
  // Only the first limits entry is recorded, so pLimits must point to at least one.
  AP_CALL c = Call("float slider", FourCharId, static_cast<U32>(pLimits[0].Units));
  c.p = pSliderName;
  c.d = pLimits[0].fMinimum;
  c.e = pLimits[0].fMaximum;
  c.f = pLimits[0].fIncrement;
  Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT_TABLE, MENU_TEXT_TABLE pFloatingMenuItemName, const ICON *,
                                                  BOOLEAN, BOOLEAN, MENU_PRIORITY, M_ACTION_FUNCTION *, BOOLEAN,
                                                  MENU_USER_LEVEL) {
  AP_CALL c = Call("float action");
  c.p = pFloatingMenuItemName;
  Add(c);
  return TRUE;
}
void U_MENU_ActivateFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName) {
  AP_CALL c = Call("float shown");
  c.p = pFloatingMenuName;
  Add(c);
}
void T_CHART_vSetKorvelPath(const char *pcPath) {
  AP_CALL c = Call("chart path");
  c.s.assign(pcPath, strnlen(pcPath, 8));
  Add(c);
}
int T_CHART_nGetFTCPaths(char (*pacPaths)[8]) {
  const std::vector<std::string> &paths = AP_tWorld().ftcPaths;
  // At most two paths are written, each cut to 7 characters plus the zero, but the full number is
  // returned. With three paths set, the caller gets two names and a count of 3.
  for (size_t i = 0; i < paths.size() && i < 2; ++i) std::snprintf(pacPaths[i], 8, "%s", paths[i].c_str());
  return static_cast<int>(paths.size());
}
// A pick succeeds only if the path last given to T_CHART_vSetKorvelPath equals the world's
// contourPath, so the log serves as state here and the path must be set before the pick. The
// output pointers are left untouched.
void *U_CHART_GENERIC_vSHMPilotInit(double dLatitude, double dLongitude, int nMaxPoints, double dSpacing, char *,
                                    int *, int *, int *, int *) {
  AP_CALL c = Call("lake pick", static_cast<U32>(nMaxPoints));
  c.d = dLatitude;
  c.e = dLongitude;
  c.f = dSpacing;
  const std::vector<AP_CALL> paths = AP_vecCalls("chart path");
  c.s = paths.empty() ? std::string() : paths.back().s;
  Add(c);
  return c.s == AP_tWorld().contourPath ? AP_pNewSelection() : nullptr;
}
void U_CHART_GENERIC_vGetCurrentPathName(char *pcOut) {
  // All 8 bytes are cleared first, so the five-character name is followed by three zeros.
  std::memset(pcOut, 0, 8);
  std::memcpy(pcOut, "0LAKE", 5);
}
void T_NAV_GROUP_vEditSelectedWakeline_Setup(U32 u32Index, U32) { Add(Call("edit track", u32Index)); }
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16GroupId, U16 u16ItemId) {
  Add(Call("group unlink", u16GroupId, u16ItemId));
}
