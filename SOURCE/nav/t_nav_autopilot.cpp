// The autopilot's reports in the navigation task (command 90): the track it
// follows or records, held here for drawing with the approach waypoint of a
// followed track, the floating menu of a new autopilot heading and the
// countdown that sends a changed contour offset once the changes settle.
#include <cmath>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "gfx_assets/g_icondata.h"
#include "LSVC/l_utils.h"
#include "korvel/t_korvel.h"
#include "lakechart/shm_korvel.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace navtask {

// State of the contour being followed, shared with the contour functions. pKorvelStructAddr is the
// lake-chart library's handle. Null means no contour is followed, and the offset, extension and
// reversal steps then do nothing.
FTCDATA_STRUCT s_tFTCData{};
// The track computed here from the library's points, as opposed to the track the autopilot sends,
// which s_tNavWklnData holds.
WAKELINE s_tContourWakeline{};
// Chart path of the contour chosen at the cursor. The Selected copy below belongs to the contour
// being followed. One of them is handed back to the chart module before library calls, so the two
// must not be mixed up.
char sDepthloomKorvelPath[8]{};
char sDepthloomKorvelPathSelected[8]{};
// Ticks left before a changed offset is sent: -1 when idle, 3 after a change, and the sending
// happens on reaching 0.
int s_nOffsetWklnTimeout = -1;
// The held track. Its pWakeline block is owned here and must be freed before the pointer is
// replaced. NAV_NO_ITEM as u16wpt means there is no approach waypoint.
ST_NAV_WAKELINE_DATA s_tNavWklnData{nullptr, FALSE, NAV_NO_ITEM, 0, WAKELINE_TYPE_REGULAR, FALSE, POINT{}};
U32 s_u32MoveCopyWklnId = NAV_NO_ITEM;
WAKELINE s_tMoveCopyWkln{};

}  // namespace navtask

namespace {

constexpr U32 AP_NEW_HEADING_MAX = 360;

// A track handed over by the autopilot link holds at most 352 points; a
// larger count would run every reader past the record.
void vBoundTrack(WAKELINE *pWakeline) {
  if (pWakeline->tHeader.nCount > NAV_WAKELINE_POINTS) {
    log_me("navigation: autopilot track of %u points cut to %u", static_cast<unsigned>(pWakeline->tHeader.nCount),
           static_cast<unsigned>(NAV_WAKELINE_POINTS));
    pWakeline->tHeader.nCount = NAV_WAKELINE_POINTS;
  }
}

// The bounding box of a handed-over track, computed when the link left it unset.
void vBoxWhenUnset(WAKELINE *pWakeline) {
  // A zero in either coordinate counts as unset, so a box that really touches zero is just
  // computed again.
  if (pWakeline->tHeader.ptLowerLeft.x == 0 || pWakeline->tHeader.ptUpperRight.y == 0)
    T_NAV_KORVEL_vCalculateLLURPoints(pWakeline);
}

// Frees the track only. The approach waypoint and the track type stay as they are, and the null
// pointer makes a second call do nothing.
void vFreeHeldTrack(void) {
  if (s_tNavWklnData.pWakeline != nullptr) H_MEMORY_vFree(s_tNavWklnData.pWakeline);
  s_tNavWklnData.pWakeline = nullptr;
}

void vDropApproachWaypoint(void) {
  if (s_tNavWklnData.u16wpt != NAV_NO_ITEM) {
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(s_tNavWklnData.u16wpt);
    // Only a temporary waypoint is deleted. The approach may have reused one of the user's own
    // waypoints at that position, and that one has to survive.
    if (pWaypoint != nullptr && pWaypoint->u8Status == WAYPOINT_STATUS_TEMPORARY)
      T_NAV_bDeleteWaypoint(s_tNavWklnData.u16wpt, FALSE);
  }
  s_tNavWklnData.u16wpt = NAV_NO_ITEM;
  s_tNavWklnData.bValidBoatPos = FALSE;
}

// Without an approach waypoint a followed track cannot be started: the
// error says why and the track is let go.
void vNoApproachWaypoint(bool bPositionKnown) {
  // With a known position the only cause left is a full waypoint memory, otherwise the GPS fix is
  // missing.
  T_NAV_vSetNavUIError(bPositionKnown ? &NAV_Out_Of_Waypoint_Memory : &NAV_GPS_Fix_Required);
  vFreeHeldTrack();
  s_tNavWklnData.u16wpt = NAV_NO_ITEM;
}

// The approach waypoint at a position; FALSE when none could be had.
bool bTakeApproachWaypoint(POINT pt, const WKLN_NAV_START_MSG &start) {
  // The id is checked before anything is stored, so a failure leaves s_tNavWklnData untouched for
  // the caller to clean up.
  const U16 u16Waypoint = T_NAV_KORVEL_u16GetOrCreateWaypointIdAtPos(&pt);
  if (u16Waypoint == NAV_NO_ITEM) return false;
  s_tNavWklnData.bToStart = start.bToStart;
  s_tNavWklnData.u16wpt = u16Waypoint;
  s_tNavWklnData.u32ClosestTP = start.nClosestTP;
  return true;
}

// The approach waypoint at the boat; the error and no track without a fix
// or a free waypoint slot.
void T_NAV_KORVEL_u16GetOrCreateWaypointIdAtBoat(const WKLN_NAV_START_MSG &start) {
  // Returns nothing in spite of its name: the result is either the waypoint in s_tNavWklnData or a
  // UI error with the held track freed.
  POINT boat{};
  if (!bBoat(&boat)) {
    vNoApproachWaypoint(false);
    return;
  }
  if (!bTakeApproachWaypoint(boat, start)) vNoApproachWaypoint(true);
}

void T_NAV_KORVEL_vOnWklnNavStarted(WKLN_NAV_START_MSG *pStart) {
  if (pStart == nullptr || pStart->pWakeline == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The old track and its temporary waypoint go first, since the assignments below overwrite the
  // only references to them.
  vFreeHeldTrack();
  vDropApproachWaypoint();
  WAKELINE *pWakeline = pStart->pWakeline;
  // Takes ownership of the track. The null left in the message keeps vExecuteWklnCmd from freeing
  // it along with the block.
  pStart->pWakeline = nullptr;
  // The count is cut before the box is computed, because that computation walks the counted
  // points.
  vBoundTrack(pWakeline);
  vBoxWhenUnset(pWakeline);
  // Stored before the waypoint is looked for: vNoApproachWaypoint gives the track up by freeing
  // the held one, so it must already be there.
  s_tNavWklnData.pWakeline = pWakeline;
  s_tNavWklnData.eWklnType = pStart->eWklnType;
  if (pStart->eWklnType == WAKELINE_TYPE_REGULAR) {
    POINT at = pWakeline->tHeader.ptOriginPt;
    // An origin with a zero coordinate counts as not given, and the approach then starts from the
    // boat.
    if (at.x == 0 || at.y == 0) {
      T_NAV_KORVEL_u16GetOrCreateWaypointIdAtBoat(*pStart);
    } else if (!bTakeApproachWaypoint(at, *pStart)) {
      vNoApproachWaypoint(true);
    }
  } else if (pStart->eWklnType == WAKELINE_TYPE_FTC) {
    // Only a contour track is restyled here. Other types keep the style and colour they came with.
    pWakeline->tHeader.u32Style = WAKELINE_STYLE_WIDE;
    pWakeline->tHeader.u32Color = WKLN_COLOUR_CONTOUR;
  }
}

void T_NAV_KORVEL_vOnWklnNavReversed(const WKLN_NAV_START_MSG *pStart) {
  if (pStart == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_tNavWklnData.pWakeline == nullptr) return;
  // The held track stays and only its approach is renewed. Dropping the old waypoint first gives a
  // temporary one's slot back before a new one is asked for. The track copy in the message is not
  // used and is freed with its block.
  vDropApproachWaypoint();
  T_NAV_KORVEL_u16GetOrCreateWaypointIdAtBoat(*pStart);
}

void T_NAV_KORVEL_vOnWklnNavEnded(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vFreeHeldTrack();
  vDropApproachWaypoint();
}

void T_NAV_KORVEL_vOnWakelineRecStarted(const POINT *pFirst) {
  if (pFirst == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vFreeHeldTrack();
  vDropApproachWaypoint();
  // The allocation does not wait and may fail. No track is held then, and the points reported
  // later are ignored by vWakelineRecAddPoint.
  auto *pWakeline = static_cast<WAKELINE *>(H_MEMORY_pvMallocNoWait(sizeof(WAKELINE)));
  if (pWakeline == nullptr) {
    log_me("navigation: no memory for the autopilot's recording");
    return;
  }
  *pWakeline = WAKELINE{};
  s_tNavWklnData.pWakeline = pWakeline;
  s_tNavWklnData.u32ClosestTP = NAV_NO_ITEM;
  s_tNavWklnData.eWklnType = WAKELINE_TYPE_RECORDING;
  WAKELINE_HEADER &h = pWakeline->tHeader;
  pWakeline->aTrackPoints[0] = *pFirst;
  h.nCount = 1;
  // The box starts as the single first point, so that the min and max steps for later points have
  // real values to widen.
  h.ptLowerLeft = h.ptUpperRight = *pFirst;
  h.u32DateTime = u32NowOrZero();
  h.u32Style = WAKELINE_STYLE_WIDE;
  h.u32Color = WKLN_COLOUR_RECORDING;
}

void T_NAV_KORVEL_vWakelineRecAddPoint(const POINT *pPoint) {
  if (pPoint == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  WAKELINE *pWakeline = s_tNavWklnData.pWakeline;
  // Points are added only to a recording, never to a followed track. Once 352 points are held,
  // further ones are dropped.
  if (pWakeline == nullptr || s_tNavWklnData.eWklnType != WAKELINE_TYPE_RECORDING ||
      pWakeline->tHeader.nCount >= NAV_WAKELINE_POINTS)
    return;
  WAKELINE_HEADER &h = pWakeline->tHeader;
  // The count is the next free index: with 1 point held, the new one goes to index 1 and the count
  // becomes 2.
  pWakeline->aTrackPoints[h.nCount++] = *pPoint;
  // The box is widened point by point, which spares a walk over the whole track at each report.
  h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, pPoint->x);
  h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, pPoint->y);
  h.ptUpperRight.x = std::max(h.ptUpperRight.x, pPoint->x);
  h.ptUpperRight.y = std::max(h.ptUpperRight.y, pPoint->y);
}

void T_NAV_KORVEL_vOnWklnRecEnded(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_tNavWklnData.pWakeline != nullptr) T_NAV_KORVEL_vClearNavWakelineInfo();
}

void T_NAV_KORVEL_vOnWklnRecSync(WKLN_NAV_START_MSG *pStart) {
  if (pStart == nullptr || pStart->pWakeline == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A sync replaces the whole held track, so whatever was recorded up to now is freed first.
  T_NAV_KORVEL_vClearNavWakelineInfo();
  WAKELINE *pWakeline = pStart->pWakeline;
  pStart->pWakeline = nullptr;
  vBoundTrack(pWakeline);
  vBoxWhenUnset(pWakeline);
  // The type comes from the message. Later points are appended only if it is
  // WAKELINE_TYPE_RECORDING.
  s_tNavWklnData.eWklnType = pStart->eWklnType;
  s_tNavWklnData.u32ClosestTP = NAV_NO_ITEM;
  s_tNavWklnData.pWakeline = pWakeline;
  pWakeline->tHeader.u32Style = WAKELINE_STYLE_WIDE;
  pWakeline->tHeader.u32Color = WKLN_COLOUR_RECORDING;
}

// The sub-commands whose data block carries a track copy.
bool bCarriesTrack(int nSubCmd) {
  // Other sub-commands carry a bare point or nothing. Reading a pWakeline out of such a block
  // would free a meaningless address, so a new sub-command with a track copy must be added here.
  return nSubCmd == NAV_KR_WKLN_NAV_STARTED || nSubCmd == NAV_KR_WKLN_NAV_REVERSED || nSubCmd == NAV_KR_WKLN_REC_SYNC;
}

}  // namespace

// ---- Command 90 --------------------------------------------------------------------------------

void T_NAV_KORVEL_vExecuteKorvelCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  if (pMsg == nullptr) return;
  // Each handler takes over pData and clears it in the message, so the block has one owner
  // whichever branch runs.
  switch (pMsg->eKrCmd) {
    case NAV_KORVEL_FTC:
      T_NAV_KORVEL_vExecuteFTCCmd(pMsg);
      break;
    case NAV_KORVEL_WKLN:
      T_NAV_KORVEL_vExecuteWklnCmd(pMsg);
      break;
    case NAV_KORVEL_MENU:
      T_NAV_KORVEL_vExecuteMenuCmd(pMsg);
      break;
    default:
      log_me("navigation: autopilot command %d ignored", pMsg->eKrCmd);
      // Whatever it carries is ours now and goes.
      if (pMsg->pData != nullptr) H_MEMORY_vFree(pMsg->pData);
      pMsg->pData = nullptr;
      break;
  }
}

void T_NAV_KORVEL_vExecuteWklnCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  void *pData = pMsg->pData;
  // From here the block belongs to this function. The handlers only read it or take the track out
  // of it, and it is freed once at the end.
  pMsg->pData = nullptr;
  switch (pMsg->eKrSubCmd) {
    case NAV_KR_WKLN_NAV_STARTED:
      T_NAV_KORVEL_vOnWklnNavStarted(static_cast<WKLN_NAV_START_MSG *>(pData));
      break;
    case NAV_KR_WKLN_NAV_REVERSED:
      T_NAV_KORVEL_vOnWklnNavReversed(static_cast<WKLN_NAV_START_MSG *>(pData));
      break;
    case NAV_KR_WKLN_NAV_ENDED:
      T_NAV_KORVEL_vOnWklnNavEnded();
      break;
    case NAV_KR_WKLN_REC_STARTED:
      T_NAV_KORVEL_vOnWakelineRecStarted(static_cast<const POINT *>(pData));
      break;
    case NAV_KR_WKLN_REC_ADD_POINT:
      T_NAV_KORVEL_vWakelineRecAddPoint(static_cast<const POINT *>(pData));
      break;
    case NAV_KR_WKLN_REC_ENDED:
      T_NAV_KORVEL_vOnWklnRecEnded();
      break;
    case NAV_KR_WKLN_REC_SYNC:
      T_NAV_KORVEL_vOnWklnRecSync(static_cast<WKLN_NAV_START_MSG *>(pData));
      break;
    default:
      break;
  }
  if (pData == nullptr) return;
  // A track copy not taken over (refused, or an unknown sub-command) goes
  // with its block.
  if (bCarriesTrack(pMsg->eKrSubCmd)) {
    auto *pStart = static_cast<WKLN_NAV_START_MSG *>(pData);
    if (pStart->pWakeline != nullptr) H_MEMORY_vFree(pStart->pWakeline);
  }
  H_MEMORY_vFree(pData);
}

void T_NAV_KORVEL_vExecuteMenuCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  // The menu needs no data, so a block that came along is released before the sub-command is even
  // checked.
  if (pMsg->pData != nullptr) H_MEMORY_vFree(pMsg->pData);
  pMsg->pData = nullptr;
  if (pMsg->eKrSubCmd != NAV_KR_MENU_SHOW_AP_OFFSET) return;
  U_MENU_vClearMenus();
  float fBearing = 0.0f;
  U32 u32Heading = 0;
  // A missing, negative or non-finite bearing gives heading 0. Otherwise the fraction is dropped
  // and the value wrapped: 372.6 becomes 372 and then 12, and 360 becomes 0.
  if (H_DATABASE_bFetchFloat(FCID("IBRG"), &fBearing, nullptr, nullptr) && std::isfinite(fBearing) && fBearing >= 0.0f)
    u32Heading = static_cast<U32>(fBearing) % AP_NEW_HEADING_MAX;
  // Written before the menu is built, because its angle item edits IPAO and should start at the
  // present bearing.
  H_DATABASE_bUpdateValueU32(FCID("IPAO"), u32Heading, P_NORMAL);
  U_MENU_bRegisterFloatingMenu(&NAV_Navigate_Wakeline, nullptr, T_NAV_KORVEL_vOnNewAPHeadingMenuExit, TRUE, "");
  U_MENU_bRegisterFloatingMenuAngleAdjustItem(
      &NAV_Navigate_Wakeline, &NAV_Adjust_Direction, nullptr, T_NAV_KORVEL_vOnSetNewAPHeading, MENU_WKLN_NAV_TO_START,
      FCID("IPAO"), 0, AP_NEW_HEADING_MAX, 1, TRUE, &NAV_Set_New_Heading, &downrigger_check_icon, M_BASIC);
  U_MENU_ActivateFloatingMenu(&NAV_Navigate_Wakeline);
  // Shows the new heading line. Leaving the menu or setting the heading turns it off again.
  s_bDisplayAPNewHeadingLine = TRUE;
  vClick(true);
}

// ---- The offset countdown --------------------------------------------------------------------------

void T_NAV_KORVEL_vHandleNavTimer(void) {
  // Both -1 and 0 mean idle, so an offset is sent once per countdown.
  if (s_nOffsetWklnTimeout <= 0) return;
  --s_nOffsetWklnTimeout;
  // From 3 the third call gets here. If the contour was ended in the meantime, its handle is null
  // and nothing is sent.
  if (s_nOffsetWklnTimeout == 0 && s_tFTCData.pKorvelStructAddr != nullptr)
    T_NAV_KORVEL_vCheckMinDepthAndSendOffsetWkln();
}

void T_NAV_KORVEL_vCheckMinDepthAndSendOffsetWkln(void) {
  {
    // The depths are checked only now, as an offset change skips that check while the value is
    // still moving. This hold ends before RES_NAV_DATA is taken.
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    T_NAV_KORVEL_vCheckForMinDepth(s_tFTCData.pKorvelStructAddr);
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U_KORVEL_vOffsetFTContour(s_tFTCData.astCtrPoints, static_cast<U32>(s_tFTCData.nCtrPoints));
}

// ---- Offered to the others -----------------------------------------------------------------------

WAKELINE *T_NAV_KORVEL_vGetRecordedWkln(void) { return s_tNavWklnData.pWakeline; }

void T_NAV_KORVEL_vOnNewAPHeadingMenuExit(void) { s_bDisplayAPNewHeadingLine = FALSE; }

// The Yes choice of the shallow-path warning. The autopilot is already following the path, so
// there is nothing to do.
void T_NAV_KORVEL_vContinueFTCNavReqFromUser(void) {}

BOOLEAN T_NAV_KORVEL_bIsShoalmapFTCActive(void) {
  U32 u32Mode = 0;
  if (!H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr)) u32Mode = 0;
  // A contour chosen at the cursor counts as active too, even before the autopilot follows it.
  return u32Mode == KORVEL_CONTOUR_MODE || s_pContourAddr != nullptr ? TRUE : FALSE;
}

// Takes no lock itself: the caller has to hold RES_NAV_DATA.
void T_NAV_KORVEL_vClearNavWakelineInfo(void) {
  vFreeHeldTrack();
  vDropApproachWaypoint();
}

U16 T_NAV_KORVEL_u16GetOrCreateWaypointIdAtPos(POINT *ptPosMM) {
  if (ptPosMM == nullptr) return NAV_NO_ITEM;
  // An existing waypoint at the position is reused, whatever its status. Only a newly made one is
  // temporary and goes again with the approach.
  const U16 u16Found = T_NAV_nFindWaypointAtPosition(ptPosMM->x, ptPosMM->y, FALSE);
  if (u16Found != NAV_NO_ITEM) return u16Found;
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_TEMPORARY;
  w.pt = *ptPosMM;
  float fDepth = 0.0f;
  BOOLEAN bValid = FALSE;
  // The depth is stored in hundredths, so 12.34 becomes 1234. The limit of 655.35 gives 65535, the
  // largest value a U16 holds. An invalid or non-positive depth leaves the field at 0.
  if (H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) && bValid && std::isfinite(fDepth) &&
      fDepth > 0.0f)
    w.u16Depth = static_cast<U16>(std::lround(std::min(fDepth, 655.35f) * 100.0f));
  w.u32DateTime = u32NowOrZero();
  return T_NAV_nAddWaypoint(&w, FALSE);
}

void navtask::vResetAutopilotState(void) {
  // Must come before the structure is overwritten, which would lose the only pointer to the block.
  if (s_tNavWklnData.pWakeline != nullptr) H_MEMORY_vFree(s_tNavWklnData.pWakeline);
  s_tNavWklnData = ST_NAV_WAKELINE_DATA{nullptr, FALSE, NAV_NO_ITEM, 0, WAKELINE_TYPE_REGULAR, FALSE, POINT{}};
  s_tFTCData = FTCDATA_STRUCT{};
  s_tContourWakeline = WAKELINE{};
  std::memset(sDepthloomKorvelPath, 0, sizeof sDepthloomKorvelPath);
  std::memset(sDepthloomKorvelPathSelected, 0, sizeof sDepthloomKorvelPathSelected);
  s_nOffsetWklnTimeout = -1;
  s_u32MoveCopyWklnId = NAV_NO_ITEM;
  s_tMoveCopyWkln = WAKELINE{};
  s_bDisplayAPNewHeadingLine = FALSE;
}
