// Following a contour of a lake chart with the autopilot: the contour track
// computed by the lake-chart library from the contour chosen at the cursor,
// kept for drawing and handed to the autopilot; its extension, reversal and
// offset; the warning when the path runs shallower than 5 feet; and the
// autopilot's own reports of the contour it follows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "alarm/t_alarm.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "database/u_convert.h"
#include "keyboard/u_keyboard.h"
#include "korvel/t_korvel.h"
#include "lakechart/shm_korvel.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "sonar/s_depthalarm.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"

using namespace navtask;

namespace {

// The shallowest depth of a contour path without a warning: 5 feet, in the
// library's tenths of a foot.
constexpr float FTC_MIN_DEPTH_TENTH_FT = 50.0f;
// The figure printed in the warning. It has to agree with the 50 tenths of a foot that the depths
// are compared with.
constexpr int FTC_MIN_DEPTH_FT = 5;
// Added to the whole metres of the offset's size in the library request: an offset of -12.7 gives
// 12 + 15 = 27.
constexpr int FTC_WIDTH_EXTRA = 15;
// vFillContourTrack copies as many bytes as the header's name field holds, so this text with its
// terminator (13 bytes) must not be shorter than that field.
constexpr char CONTOUR_TRACK_NAME[] = "CONTOUR WKLN";
constexpr U32 MIN_DEPTH_TEXT_LEN = 255;

// Guards the indexing of the text tables. Callers fall back to entry 0 when it says no.
bool bLanguage(int nLang) { return nLang >= 0 && static_cast<U32>(nLang) < NUMBER_OF_LANGUAGES; }

// Zero counts as negative: only a flag above 0 gives +1.
int nSignOfDeeperFlag(int nFlag) { return nFlag > 0 ? 1 : -1; }

float fInternalToMetres(float f) { return static_cast<float>(dConvertFromInternal(f, D_DISTANCE, U_METRES)); }
float fMetresToInternal(float f) { return static_cast<float>(dConvertToInternal(f, D_DISTANCE, U_METRES)); }

float fReadOffsetMetres(void) {
  float f = 0.0f;
  // An offset that cannot be read or is not finite counts as 0, which means following the contour
  // itself.
  if (!H_DATABASE_bFetchFloat(FCID("IPFO"), &f, nullptr, nullptr) || !std::isfinite(f)) f = 0.0f;
  return fInternalToMetres(f);
}

// A point of the library (millionths of a degree) in Mercator metres.
POINT ptLibraryToMetres(POINT pt) {
  // y goes in before x, and each is scaled to degrees: 12500000 becomes 12.5.
  const POSITION pos{pt.y / 1.0e6, pt.x / 1.0e6};
  POINT out{};
  nv_DegrToMeter(&pos, &out);
  return out;
}

// The contour track is no longer drawn, and empty.
void vHideContourTrack(void) {
  // The points themselves stay in the array. Readers go by the flag and the count, so the caller
  // holds RES_NAV_DATA while both change.
  s_tContourWakeline.tHeader.u32Visible = 0;
  s_tContourWakeline.tHeader.nCount = 0;
}

// Where an extension starts: the point after the autopilot's target, in
// the library's order of the points.
POINT ptExtensionStart(bool bWasReversed) {
  const int n = s_tFTCData.nCtrPoints;
  if (n <= 0) return POINT{};
  // The target index comes from the autopilot and may lie beyond this track, so it is limited to
  // the last point.
  int i = static_cast<int>(std::min<U32>(T_KORVEL_vGetWakelineTargetIndex(), static_cast<U32>(n - 1)));
  // The points are stored backwards when reversed, so the index is turned into the library's
  // order, advanced and turned back. With 10 points and target 3, the plain case gives index 4.
  // The reversed case goes from 3 to 6, then 7, and returns index 2.
  if (bWasReversed) i = n - 1 - i;
  // At the library's last point there is no next one, and the extension starts from that point
  // itself.
  if (i < n - 1) ++i;
  return s_tFTCData.astCtrPoints[bWasReversed ? n - 1 - i : i];
}

// The contour track from the library's points, in Mercator metres, drawn wide.
void vFillContourTrack(const POINT *pPoints, int n) {
  WAKELINE_HEADER &h = s_tContourWakeline.tHeader;
  // The caller has already limited n to NAV_WAKELINE_POINTS, as the loop below writes both arrays
  // without a check of its own.
  h.nCount = static_cast<U32>(n);
  std::memcpy(h.sName, CONTOUR_TRACK_NAME, sizeof h.sName);
  h.u32DateTime = u32NowOrZero();
  h.u32Visible = n > 0 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    // A reversed track is filled from the back: with 5 points, point 0 lands in slot 4.
    const int k = s_tFTCData.bReverseFTCData ? n - 1 - i : i;
    // Two copies in the same order: the library's units for the autopilot and for extensions,
    // Mercator metres for drawing.
    s_tFTCData.astCtrPoints[k] = pPoints[i];
    s_tContourWakeline.aTrackPoints[k] = ptLibraryToMetres(pPoints[i]);
  }
  T_NAV_KORVEL_vCalculateLLURPoints(&s_tContourWakeline);
  h.u32Color = WKLN_COLOUR_CONTOUR;
  h.u32Style = WAKELINE_STYLE_WIDE;
}

// Registers the navigation mailbox for both offset values. vEndFTC undoes it.
void vSubscribeOffsets(void) {
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPFO"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPOT"), M_NAV, TRUE, TRUE, FALSE);
}

// The autopilot's track of a contour it reports (sub-commands 7 to 10): the
// followed track from now on, drawn wide in the contour colour.
void vTakeReportedContour(WAKELINE *pWakeline, bool bSegmentStart) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The track computed here is hidden, since the reported one is drawn in its place.
  s_tContourWakeline.tHeader.u32Visible = 0;
  // Frees the track held so far and marks the boat position invalid, so without a fix
  // bValidBoatPos stays FALSE below.
  T_NAV_KORVEL_vClearNavWakelineInfo();
  if (bSegmentStart) {
    POINT boat{};
    if (bBoat(&boat)) {
      s_tNavWklnData.ptBoatAtFTCSegStart = boat;
      s_tNavWklnData.bValidBoatPos = TRUE;
    }
    s_tNavWklnData.u32ClosestTP = 0;
  }
  // Cut before the box is computed, so that the computation stays within the record.
  if (pWakeline->tHeader.nCount > NAV_WAKELINE_POINTS) pWakeline->tHeader.nCount = NAV_WAKELINE_POINTS;
  T_NAV_KORVEL_vCalculateLLURPoints(pWakeline);
  if (pWakeline->tHeader.u32DateTime == 0) pWakeline->tHeader.u32DateTime = u32NowOrZero();
  pWakeline->tHeader.u32Style = WAKELINE_STYLE_WIDE;
  pWakeline->tHeader.u32Color = WKLN_COLOUR_CONTOUR;
  // The held data now owns the track. The caller has to forget its pointer, or the block would be
  // freed twice.
  s_tNavWklnData.pWakeline = pWakeline;
  s_tNavWklnData.eWklnType = WAKELINE_TYPE_FTC;
}

void vStartChoice(int nChoice) {
  // nChoice counts from 1, so only the two start sub-commands may come here.
  const int nSign = nSignOfDeeperFlag(s_anDeeperFlag[nChoice - 1]);
  const float fOffset = fReadOffsetMetres();
  // The current chart path is noted for the choice and for the contour about to be followed.
  // T_NAV_KORVEL_bFollowContour sets the second one before it asks the library.
  U_CHART_GENERIC_vGetCurrentPathName(sDepthloomKorvelPath);
  std::memcpy(sDepthloomKorvelPathSelected, sDepthloomKorvelPath, sizeof sDepthloomKorvelPathSelected);
  BOOLEAN bDone = FALSE;
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    bDone = T_NAV_KORVEL_bFollowContour(s_pContourAddr, nChoice, static_cast<float>(nSign) * fOffset);
    // The selection was freed with the track's making: forgotten under the
    // same hold, so that a menu's exit cannot free it a second time.
    if (bDone) s_pContourAddr = nullptr;
  }
  // On failure the menu and the chosen contour stay, so the user can choose again.
  if (!bDone) {
    vClick(false);
    return;
  }
  vClick(true);
  U_MENU_vClearMenus();
  // Sign and size are kept apart: a reversal flips only the sign and an offset change replaces
  // only the size.
  s_tFTCData.nOffsetSign = nSign;
  s_tFTCData.fCtrOffsetInMeters = fOffset;
  T_NAV_KORVEL_vOnFTCStarted();
}

void vExtend(void) {
  if (s_tFTCData.pKorvelStructAddr == nullptr) return;
  BOOLEAN bDone = FALSE;
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    // The current handle goes in and is released on success, when pKorvelStructAddr already points
    // to its successor.
    bDone = T_NAV_KORVEL_bFollowContour(s_tFTCData.pKorvelStructAddr, NAV_KR_FTC_EXTEND,
                                        static_cast<float>(s_tFTCData.nOffsetSign) * s_tFTCData.fCtrOffsetInMeters);
  }
  if (!bDone) return;
  T_CHART_vReRenderAll();
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The autopilot gets the complete new point list, read under the lock because the contour hold
  // has already ended.
  U_KORVEL_vExtendFTContour(s_tFTCData.astCtrPoints, static_cast<U32>(s_tFTCData.nCtrPoints));
}

void vReverse(void) {
  if (s_tFTCData.pKorvelStructAddr == nullptr) return;
  // The other side of the contour; a failed recomputation keeps this one.
  const int nSign = -s_tFTCData.nOffsetSign;
  // The contour lock is taken again inside T_NAV_KORVEL_bFollowContour, so this relies on a task
  // being able to hold the resource twice.
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  if (T_NAV_KORVEL_bFollowContour(s_tFTCData.pKorvelStructAddr, NAV_KR_FTC_REVERSE,
                                  static_cast<float>(nSign) * s_tFTCData.fCtrOffsetInMeters))
    s_tFTCData.nOffsetSign = nSign;
}

// The warning's text in the language of its first use: the language's
// sentence with '#' replaced by "5ft".
const char *pcMinDepthText(void) {
  // Static because the alarm message carries only the pointer, which another task reads after this
  // function has returned.
  static char s_acText[MIN_DEPTH_TEXT_LEN + 1];
  static bool s_bComposed = false;
  if (s_bComposed) return s_acText;
  const int nLang = nCurrentLanguage();
  const char *pcSentence = NAV_Path_Below_Depth[bLanguage(nLang) ? nLang : 0];
  if (pcSentence == nullptr) pcSentence = NAV_Path_Below_Depth[0];
  const char *pcHash = std::strchr(pcSentence, '#');
  // A sentence without '#' is used whole. It goes through "%s" so that a percent sign in it is not
  // taken as a format.
  if (pcHash == nullptr) {
    std::snprintf(s_acText, sizeof s_acText, "%s", pcSentence);
  } else {
    const int nBefore = static_cast<int>(pcHash - pcSentence);
    // For example "Below # ahead" has 6 characters before the mark and becomes "Below 5ft ahead".
    std::snprintf(s_acText, sizeof s_acText, "%.*s%d%s%s", nBefore, pcSentence, FTC_MIN_DEPTH_FT, "ft", pcHash + 1);
  }
  s_bComposed = true;
  return s_acText;
}

void vSendAlarm(RTXCMSG *pMsg) {
  // A message that was sent belongs to the receiver. One that could not be sent is freed here, so
  // callers never touch it afterwards.
  if (L_MBOX_Send(M_ALARM, pMsg, 3, 0) != 0) {
    log_me("navigation: shallow-path alarm not sent");
    H_MEMORY_vFree(pMsg);
  }
}

}  // namespace

// ---- The contour track ---------------------------------------------------------------------------

BOOLEAN T_NAV_KORVEL_bFollowContour(void *pHandle, int nOptionSelected, float fCountourOffset) {
  // Any new request stops a pending countdown, even one refused below. An offset change starts it
  // again after success.
  s_nOffsetWklnTimeout = -1;
  if (nOptionSelected < NAV_KR_FTC_START_1 || nOptionSelected > 6 || pHandle == nullptr) return FALSE;
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  // Remembered because the flag is changed before the library answers, and both failure paths must
  // put it back.
  const bool bWasReversed = s_tFTCData.bReverseFTCData != FALSE;
  int nOption = nOptionSelected;
  POSITION start{0.0, 0.0};
  if (nOption == NAV_KR_FTC_EXTEND) {
    // An extension goes to the library as option 6 with a start point. The other options pass 0, 0
    // as the start.
    nOption = 6;
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const POINT pt = ptExtensionStart(bWasReversed);
    start = POSITION{pt.y / 1.0e6, pt.x / 1.0e6};
  }
  // A reversal toggles the order. An offset change, option 5, keeps it, and a start or extension
  // returns to the library's own order.
  if (nOption == NAV_KR_FTC_REVERSE)
    s_tFTCData.bReverseFTCData = bWasReversed ? FALSE : TRUE;
  else if (nOption != 5)
    s_tFTCData.bReverseFTCData = FALSE;
  // The library has to work on the chart the contour came from, which need not be the one now
  // under the cursor.
  T_CHART_vSetKorvelPath(sDepthloomKorvelPathSelected);
  const double dOffset = fCountourOffset;
  void *pResult = SHMKorvelRequestTrack(pHandle, nOption, start.lon, start.lat, 0.0, 0.0, dOffset,
                                        static_cast<int>(std::fabs(dOffset)) + FTC_WIDTH_EXTRA, 0, 1);
  // The library answering with the handle it was given computed nothing; that
  // handle still belongs to its holder.
  if (pResult == nullptr || pResult == pHandle) {
    s_tFTCData.bReverseFTCData = bWasReversed ? TRUE : FALSE;
    return FALSE;
  }
  int nCount = 0;
  const POINT *pPoints = GetFTCTrack(pResult, &nCount);
  if (pPoints == nullptr || nCount <= 0) {
    // A result without points is released here. The handle passed in is left alone, so the caller
    // keeps a working contour.
    SHMKorvelClear(pResult);
    s_tFTCData.bReverseFTCData = bWasReversed ? TRUE : FALSE;
    return FALSE;
  }
  // Both point arrays are filled up to nCount, so a longer result has to be cut before it is
  // copied.
  if (nCount > static_cast<int>(NAV_WAKELINE_POINTS)) {
    log_me("navigation: contour track of %d points cut to %u", nCount, static_cast<unsigned>(NAV_WAKELINE_POINTS));
    nCount = static_cast<int>(NAV_WAKELINE_POINTS);
  }
  {
    // Points, count and handle change under one hold, so that nobody holding the lock sees a mix
    // of old and new track.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // An offset change skips the check, because the countdown makes it once the value has settled.
    // Otherwise the alarm could sound at each step.
    if (nOption != 5) T_NAV_KORVEL_vCheckForMinDepth(pResult);
    vFillContourTrack(pPoints, nCount);
    T_NAV_KORVEL_vClearNavWakelineInfo();
    s_tNavWklnData.u16wpt = NAV_NO_ITEM;
    s_tFTCData.nCtrPoints = nCount;
    s_tNavWklnData.bValidBoatPos = FALSE;
    // The previous result is released here only if it is not the handle passed in. That one is
    // cleared at the end, so no handle is cleared twice.
    if (s_tFTCData.pKorvelStructAddr != pHandle) SHMKorvelClear(s_tFTCData.pKorvelStructAddr);
    s_tFTCData.pKorvelStructAddr = pResult;
    SHMKorvelEnableSelectedContourHighlight(pResult, 0, 1);
    if (nOption != NAV_KR_FTC_REVERSE && nOption != 5) T_CHART_vReRenderAll();
  }
  // Comes last, once the new result is in place. After TRUE the handle passed in is gone and the
  // caller must forget it. After FALSE it is still the caller's.
  SHMKorvelClear(pHandle);
  return TRUE;
}

void T_NAV_KORVEL_vExecuteFTCCmd(NAV_KORVEL_DATA_MSG *pMsg) {
  auto *pWakeline = static_cast<WAKELINE *>(pMsg->pData);
  // The track is taken out of the message. A branch that keeps it sets the local pointer to null,
  // and what is left over is freed at the end.
  pMsg->pData = nullptr;
  const int nSub = pMsg->eKrSubCmd;
  switch (nSub) {
    case NAV_KR_FTC_START_1:
    case NAV_KR_FTC_START_2:
      vStartChoice(nSub);
      break;
    case NAV_KR_FTC_EXTEND:
      vExtend();
      break;
    case NAV_KR_FTC_REVERSE:
      vReverse();
      break;
    case NAV_KR_FTC_END:
      T_NAV_KORVEL_vEndFTC();
      break;
    case NAV_KR_FTC_STARTED:
    case NAV_KR_FTC_EXTENDED:
    case NAV_KR_FTC_NEW_OFFSET:
    case NAV_KR_FTC_REVERSED:
      if (pWakeline == nullptr) break;
      if (nSub == NAV_KR_FTC_STARTED) {
        // A start that was not asked for here replaces the contour followed so far. After our own
        // request the report is only an answer, and ending the contour would destroy the handle
        // just made. The flag covers one report.
        if (!s_tFTCData.bInitiatedByMe) T_NAV_KORVEL_vEndFTC();
        s_tFTCData.bInitiatedByMe = FALSE;
      }
      // Must come before the reported track is taken over: the recomputation clears the held track
      // and shows the computed one, which vTakeReportedContour then hides again.
      if (nSub == NAV_KR_FTC_REVERSED) vReverse();
      vTakeReportedContour(pWakeline, nSub == NAV_KR_FTC_STARTED || nSub == NAV_KR_FTC_EXTENDED);
      pWakeline = nullptr;
      break;
    case NAV_KR_FTC_ENDED: {
      // Releases the library's side first. T_NAV_KORVEL_vEndFTC leaves the held track alone, so
      // that is cleared separately under its lock.
      T_NAV_KORVEL_vEndFTC();
      L_MUTEX_HOLD hold(RES_NAV_DATA);
      T_NAV_KORVEL_vClearNavWakelineInfo();
      break;
    }
    default:
      break;
  }
  // A track not taken over goes.
  if (pWakeline != nullptr) H_MEMORY_vFree(pWakeline);
}

void T_NAV_KORVEL_vOnFTCStarted(void) {
  s_pContourAddr = nullptr;
  s_nContourPath = -1;
  s_bChartRefreshReqd = FALSE;
  vWriteBool(FCID("ICAC"), FALSE);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
  T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
  std::memcpy(s_tFTCData.achPickText, s_achPickText, sizeof s_tFTCData.achPickText);
  // The copy may fill the whole field, so its last byte is forced to be the terminator.
  s_tFTCData.achPickText[sizeof s_tFTCData.achPickText - 1] = '\0';
  s_tFTCData.nPickDepthActual = s_nPickDepthActual;
  // Set before the request goes out, so that the autopilot's report of the start already finds it.
  s_tFTCData.bInitiatedByMe = TRUE;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    U_KORVEL_vFollowContour(s_tFTCData.astCtrPoints, static_cast<U32>(s_tFTCData.nCtrPoints), s_tFTCData.achPickText);
  }
  vSubscribeOffsets();
}

void T_NAV_KORVEL_vEndFTC(void) {
  // Stopped even when no contour is followed, so that no late offset goes out.
  s_nOffsetWklnTimeout = -1;
  // Makes a second call harmless: the end may come both as a command and as the autopilot's
  // report.
  if (s_tFTCData.pKorvelStructAddr == nullptr) return;
  T_NAV_KORVEL_vPlayWaterDepthAlarmSound(FALSE);
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    // The followed contour's chart path is set before its handle is cleared, as with the request
    // that made it.
    T_CHART_vSetKorvelPath(sDepthloomKorvelPathSelected);
    SHMKorvelClear(s_tFTCData.pKorvelStructAddr);
    s_tFTCData.pKorvelStructAddr = nullptr;
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    vHideContourTrack();
    s_tFTCData.nCtrPoints = 0;
  }
  T_CHART_vReRenderAll();
  H_DATABASE_vUnregisterMailbox(FCID("IPFO"), M_NAV);
  H_DATABASE_vUnregisterMailbox(FCID("IPOT"), M_NAV);
}

// ---- The shallow-path warning ----------------------------------------------------------------------

void T_NAV_KORVEL_vCheckForMinDepth(void *pHandle) {
  int nCount = 0;
  // Without a handle or depths nothing counts as shallow, and the warning is taken back.
  const int *pDepths = pHandle != nullptr ? GetFTCTrackDepths(pHandle, &nCount) : nullptr;
  bool bShallow = false;
  // Stops at the first point that is too shallow: 49 tenths of a foot warns, 50 does not.
  for (int i = 0; pDepths != nullptr && i < nCount && !bShallow; ++i)
    bShallow = static_cast<float>(pDepths[i]) < FTC_MIN_DEPTH_TENTH_FT;
  // Called with either result, so a new path that is deep enough also clears a warning raised by
  // the old one.
  T_NAV_KORVEL_vPlayWaterDepthAlarmSound(bShallow ? TRUE : FALSE);
}

void T_NAV_KORVEL_vPlayWaterDepthAlarmSound(BOOLEAN bAlarmOn) {
  if (!bAlarmOn) {
    auto *pClear = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMallocNoWait(sizeof(ALARM_CLEAR_MESSAGE)));
    if (pClear == nullptr) return;
    *pClear = ALARM_CLEAR_MESSAGE{};
    pClear->header.Cmd = CMD_ID_CLEAR_ALARM;
    // The same priority as in the set message below, so that the clearing refers to this warning.
    pClear->Priority = FTC_MINDEPTH_ALARM;
    vSendAlarm(&pClear->header.msghdr);
    return;
  }
  auto *pSet = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMallocNoWait(sizeof(ALARM_SET_MESSAGE)));
  if (pSet == nullptr) return;
  *pSet = ALARM_SET_MESSAGE{};
  pSet->header.Cmd = CMD_ID_SET_EXT_ALARM;
  pSet->Priority = FTC_MINDEPTH_ALARM;
  pSet->pMessageString = pcMinDepthText();
  const int nLang = bLanguage(nCurrentLanguage()) ? nCurrentLanguage() : 0;
  // A table entry may be missing for a language, and the first language's text then stands in.
  pSet->pLeftChoice = NAV_No[nLang] != nullptr ? NAV_No[nLang] : NAV_No[0];
  pSet->pRightChoice = NAV_Yes[nLang] != nullptr ? NAV_Yes[nLang] : NAV_Yes[0];
  // The left key, No, stops following the contour. The right key, Yes, lets the autopilot carry
  // on.
  pSet->pFunctionCbLeftKeyAction = T_NAV_KORVEL_vCancelFTCNavReqFromUser;
  pSet->pFunctionCbRightKeyAction = T_NAV_KORVEL_vContinueFTCNavReqFromUser;
  pSet->InitialToneID = TONE_USE_CUSTOM;
  pSet->pInitialCustomTone = &g_tDepthAlarmTone;
  pSet->ReminderToneID = TONE_USE_CUSTOM;
  pSet->pReminderCustomTone = &g_tDepthAlarmReminderTone;
  vSendAlarm(&pSet->header.msghdr);
}

void T_NAV_KORVEL_vCancelFTCNavReqFromUser(void) {
  T_NAV_KORVEL_vPlayWaterDepthAlarmSound(FALSE);
  U32 u32Mode = 0;
  // The autopilot is stopped only if it is known to be in contour mode, so a late answer does not
  // interrupt another mode.
  if (H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr) && u32Mode == KORVEL_CONTOUR_MODE) {
    U_KORVEL_vStopGoto();
    vWriteBool(FCID("IPRP"), FALSE);
  }
}

// ---- The contour chosen at the cursor, a new lake-chart card ---------------------------------------

void T_NAV_vClearContour(void) {
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  // The null left below makes a repeated call skip the release. The two flags at the end are reset
  // in either case.
  if (s_pContourAddr != nullptr) {
    // The chosen contour's own path is needed here, not the Selected one that belongs to the
    // followed contour.
    T_CHART_vSetKorvelPath(sDepthloomKorvelPath);
    SHMKorvelClear(s_pContourAddr);
    s_pContourAddr = nullptr;
    s_nContourPath = -1;
    if (s_bChartRefreshReqd) {
      // The followed contour gets its highlight back before the chart is drawn again, unless the
      // go-to-contour menu is active.
      if (s_tFTCData.pKorvelStructAddr != nullptr && !s_bInGoToContourMenu)
        SHMKorvelEnableSelectedContourHighlight(s_tFTCData.pKorvelStructAddr, 0, 1);
      T_CHART_vReRenderAll();
    }
    if (bIsTrue(FCID("IPNO")) && s_tFTCData.pKorvelStructAddr != nullptr) {
      // Puts the stored offset back to the one the followed contour was last computed with, so
      // that the database and the track agree.
      H_DATABASE_bUpdateValueFloat(FCID("IPFO"), fMetresToInternal(s_tFTCData.fCtrOffsetInMeters), P_NORMAL);
      H_DATABASE_bRegisterForDataWithConditions(FCID("IPFO"), M_NAV, TRUE, FALSE, FALSE);
    }
  }
  s_bInGoToContourMenu = FALSE;
  s_bChartRefreshReqd = FALSE;
}

void T_NAV_KORVEL_vOnShoalmapCardOpen(void) {
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_pContourAddr != nullptr && !s_bInGoToContourMenu) U_MENU_vClearMenus();
  s_pContourAddr = nullptr;
  s_nContourPath = -1;
  U32 u32Mode = 0;
  // The followed contour is dropped only while the autopilot is in contour mode. The null handle
  // also keeps a running countdown from sending anything.
  if (s_tFTCData.pKorvelStructAddr != nullptr && H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr) &&
      u32Mode == KORVEL_CONTOUR_MODE) {
    SHMKorvelClear(s_tFTCData.pKorvelStructAddr);
    U_KORVEL_vStopGoto();
    s_tFTCData.pKorvelStructAddr = nullptr;
    vHideContourTrack();
    s_tFTCData.nCtrPoints = 0;
  }
}

void T_NAV_KORVEL_vOnSetNewAPHeading(void) {
  // The menu's angle item keeps its value in IPAO, so the heading is read from there rather than
  // passed in.
  U32 u32Heading = 0;
  if (!H_DATABASE_bFetchU32(FCID("IPAO"), &u32Heading, nullptr, nullptr)) u32Heading = 0;
  U_KORVEL_vAdjustAutoPilot(u32Heading);
  s_bDisplayAPNewHeadingLine = FALSE;
}

// ---- The offset and the lake level ----------------------------------------------------------------

void T_NAV_KORVEL_vHandleContourOffsetChange(float fValue) {
  // Only passes the value on to IPOT, without recomputing. While another contour is being chosen,
  // the offset belongs to that choice and the followed one is left alone.
  if (s_pContourAddr == nullptr && s_tFTCData.pKorvelStructAddr != nullptr)
    H_DATABASE_bUpdateValueFloat(FCID("IPOT"), fValue, P_NORMAL);
}

void T_NAV_KORVEL_vProcessContourOffsetChange(float fValue, BOOLEAN bValid) {
  // A value flagged as valid is not applied: it only stops the countdown.
  if (bValid) {
    s_nOffsetWklnTimeout = -1;
    return;
  }
  if (s_pContourAddr != nullptr || s_tFTCData.pKorvelStructAddr == nullptr || !std::isfinite(fValue)) return;
  const float fMetres = fInternalToMetres(fValue);
  // An unchanged offset needs no new track and must not restart the countdown.
  if (fMetres == s_tFTCData.fCtrOffsetInMeters) return;
  L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
  if (T_NAV_KORVEL_bFollowContour(s_tFTCData.pKorvelStructAddr, 5,
                                  fMetres * static_cast<float>(s_tFTCData.nOffsetSign))) {
    // Set after the call, which resets the countdown to -1. Each further change starts again at 3,
    // so only an offset left alone for three ticks is sent.
    s_nOffsetWklnTimeout = 3;
    s_tFTCData.fCtrOffsetInMeters = fMetres;
  } else {
    // The library refused the offset, so the database gets back the value the present track was
    // made with.
    H_DATABASE_bUpdateValueFloat(FCID("IPFO"), fMetresToInternal(s_tFTCData.fCtrOffsetInMeters), P_NORMAL);
  }
}

void T_NAV_KORVEL_vProcessLakeLevelOffsetChange(float fValue) {
  if (s_tFTCData.pKorvelStructAddr == nullptr) return;
  {
    L_MUTEX_HOLD contour(RES_LAKE_CONTOUR);
    // The depths are checked again for the followed path, because the lake level has changed.
    T_NAV_KORVEL_vCheckForMinDepth(s_tFTCData.pKorvelStructAddr);
  }
  const double dFeet = std::isfinite(fValue) ? dConvertFromInternal(fValue, D_DEPTH, U_FEET) : 0.0;
  // The limits keep the conversion to int within range and the sum below from overflowing. The
  // fraction is cut off, so 2.9 becomes 2.
  const int nFeet = static_cast<int>(std::clamp(dFeet, -1.0e6, 1.0e6));
  char acText[32];
  // The level is added to the depth picked with the contour: 2 and 12 give "14 feet". A negative
  // sum, such as -20 and 12, is shown as "0 feet".
  std::snprintf(acText, sizeof acText, "%d feet", std::max(0, nFeet + s_tFTCData.nPickDepthActual));
  U_KORVEL_vUpdateContourStr(acText);
}
