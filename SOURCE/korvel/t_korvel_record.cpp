// Recording a track: the autopilot records and the unit draws along, or, when
// no autopilot can record, the unit records its own position each second,
// keeping a point every 10 m up to the record's 352. The save question ends
// either, and a navigation asked for meanwhile waits as the pending action.
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/u_nav_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_conf.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

// While s_bFFrecord is set the recording is the unit's own, and the step, save and discard
// functions work on it locally; while it is clear, saving and discarding only send commands to the
// autopilot. T_KORVEL_vRecord makes that choice at the start. T_KORVEL_vRecordConfirmation notes
// what is to follow and puts the question, whose two answers are T_KORVEL_vSaveRecording and
// T_KORVEL_vDiscardRecording. Both close the recording first and then run the noted action through
// T_KORVEL_vPostRecordConfirm. The state lies in s_link.
constexpr float KORVEL_RECORD_STEP_M = 10.0f;
constexpr double KORVEL_BACKTRACK_SPACING_M = 10.0;
constexpr double KORVEL_METRES_PER_FOOT = 0.3048;

U32 s_u32Fetch(FOURCHARID id) {
  U32 v = 0;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

void s_vReadBoat(POINT *pt) {
  H_DATABASE_bFetchS32(FCID("ILAT"), &pt->y, nullptr, nullptr);
  H_DATABASE_bFetchS32(FCID("ILON"), &pt->x, nullptr, nullptr);
}

void s_vAskToSave() {
  T_NAV_CONF_vSetup(&KORVEL_Save_Current_Wakeline, T_KORVEL_vSaveRecording, T_KORVEL_vDiscardRecording);
}

}  // namespace

U32 T_KORVEL_u32MetresToFeet(U32 u32Metres) {
  // 100 m gives 328.08 and so 328 ft.
  return static_cast<U32>(static_cast<double>(u32Metres) / KORVEL_METRES_PER_FOOT);
}

void T_KORVEL_vRecord(U32 bStart) {
  if (bStart != 0) {
    if (s_link.s_bNavEnabled && s_link.s_bUnitFound && !s_link.s_bInCmdLockout) {
      T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_START_RECORD);
      return;
    }
    std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
    char acName[16] = {};
    // With 'SIID' at 41 the name is "WL0042". The counter itself advances only when a recording is
    // saved, so a discarded one leaves its number to the next. The largest number has ten digits,
    // which makes exactly the 12 characters copied below.
    std::snprintf(acName, sizeof acName, "WL%04u", static_cast<unsigned>(s_u32Fetch(FCID("SIID")) + 1));
    std::memcpy(s_link.s_acActiveNameStr, acName, std::strlen(acName) < 12 ? std::strlen(acName) : 12);
    s_vReadBoat(&s_link.s_tNavOriginPt);
    // The last point must start at the origin, since the first step measures its distance from
    // there.
    s_link.s_tWakelineStartPt = s_link.s_tWakelineCurrentPt = s_link.s_tWakelineLastPt = s_link.s_tNavOriginPt;
    s_link.s_u32DistTraveled = 0;
    U_NAV_KORVEL_vWklnRecordingStarted(&s_link.s_tWakelineStartPt);
    T_KORVEL_vStatusChange(KORVEL_STATUS_RECORDING, 1);
    // The start point counts as the first, so the limit in T_KORVEL_vRecordStep includes it.
    s_link.s_u32WakelineRecordCount = 1;
    s_link.s_bFFrecord = TRUE;
    s_link.s_bRecordActive = TRUE;
    return;
  }
  // Either flag is enough: a recording that stopped at its point limit has s_bRecordActive clear
  // but s_bFFrecord still set until the question is answered.
  if (!s_link.s_bRecordActive && !s_link.s_bFFrecord) return;
  T_KORVEL_vRecordConfirmation(POSTREC_JUST_CONFIRM, TRUE);
}

void T_KORVEL_vRecordConfirmation(U32 eAction, BOOLEAN bStop) {
  // Stored before the question is put, because the answer's handler reads it.
  s_link.s_eRecordConfirmation = eAction;
  s_vAskToSave();
  if (bStop && !s_link.s_bFFrecord) T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_STOP_RECORD);
}

void T_KORVEL_vRecordStep(void) {
  if (!s_link.s_bRecordActive || !s_link.s_bFFrecord) return;
  // Tested before the position is read, so no point beyond the limit is passed on. Only
  // s_bRecordActive is cleared: s_bFFrecord has to stay set for the answer to save or discard the
  // unit's own track.
  if (s_link.s_u32WakelineRecordCount >= NAV_WAKELINE_POINTS) {
    s_link.s_bRecordActive = FALSE;
    s_link.s_eRecordConfirmation = POSTREC_JUST_CONFIRM;
    s_vAskToSave();
    return;
  }
  s_vReadBoat(&s_link.s_tWakelineCurrentPt);
  const float fMetres = T_NAV_fDistanceBetweenPoints(&s_link.s_tWakelineLastPt, &s_link.s_tWakelineCurrentPt);
  // Written as a negation so that a distance that is not a number is dropped too. The last point
  // stays where it was, so slow movement adds up: on a straight course at 4 m a second, the
  // distances are 4, 8 and 12 m and the third second keeps a point.
  if (!(fMetres >= KORVEL_RECORD_STEP_M)) return;
  s_link.s_tWakelineLastPt = s_link.s_tWakelineCurrentPt;
  // The fraction is dropped at each step: 12.7 m adds 12.
  s_link.s_u32DistTraveled += static_cast<U32>(fMetres);
  U_NAV_KORVEL_vWklnRecordPoint(&s_link.s_tWakelineCurrentPt);
  ++s_link.s_u32WakelineRecordCount;
}

// The unit's own recording is kept with its length in feet, as every other
// track's: the steps are summed in whole metres while recording.
void T_KORVEL_vSaveRecording(void) {
  if (s_link.s_bFFrecord) {
    WAKELINE *w = T_NAV_KORVEL_vGetRecordedWkln();
    if (w != nullptr) {
      WAKELINE_HEADER &h = w->tHeader;
      h.u32DateTime = h.u32DateTimeLastUsed = s_u32Fetch(FCID("IDTM"));
      h.u32Visible = 1;
      h.u32Style = WAKELINE_STYLE_WIDE;
      h.u32TotalLengthFt = T_KORVEL_u32MetresToFeet(s_link.s_u32DistTraveled);
      h.u32Color = 17;
      std::memcpy(h.sName, s_link.s_acActiveNameStr, NAV_WAKELINE_NAME_LEN);
      // Uses up the number that the name took at the start.
      H_DATABASE_bUpdateValueU32(FCID("SIID"), s_u32Fetch(FCID("SIID")) + 1, P_NORMAL);
      U_KORVEL_COMMON_vGenerateWakelineUID(w);
      GMSG_KRVL_U_WAKELINE m{};
      // The wire copy is made only to compute the hash over the converted points; its point array
      // belongs to this function and is released below. When the conversion fails the track is
      // saved all the same, without a hash set here.
      if (T_KORVEL_bWakelineToGmsg(&m, w, TRUE, TRUE)) {
        h.u32PointsHash = T_KORVEL_u32PointsHash(static_cast<const S32 *>(m.daPoints.pElements),
                                                 static_cast<U32>(m.daPoints.nCount));
        if (m.daPoints.pElements != nullptr) H_MEMORY_vFree(m.daPoints.pElements);
      }
      // A full track list is only logged: the recording still ends below and the pending action
      // still runs.
      if (T_NAV_u16SaveWakelineFromKorvel(w) == NAV_NO_ITEM) log_me("T_KORVEL: no free track slot, recording lost");
    }
    T_KORVEL_vStatusChange(KORVEL_STATUS_RECORDING, 0);
    s_link.s_bFFrecord = FALSE;
  } else {
    // Parameter 1 keeps the autopilot's recording, 0 in T_KORVEL_vDiscardRecording drops it.
    T_KORVEL_vSendGmsgCmdOneParam(KR_CMD_SAVE_RECORD, 1);
  }
  T_KORVEL_vPostRecordConfirm();
}

void T_KORVEL_vDiscardRecording(void) {
  if (s_link.s_bFFrecord) {
    T_KORVEL_vStatusChange(KORVEL_STATUS_RECORDING, 0);
    s_link.s_bFFrecord = FALSE;
  } else {
    T_KORVEL_vSendGmsgCmdOneParam(KR_CMD_SAVE_RECORD, 0);
  }
  T_KORVEL_vPostRecordConfirm();
}

void T_KORVEL_vPostRecordConfirm(void) {
  // Taken and reset before the action runs, so that a new confirmation set by the action would not
  // be wiped afterwards.
  const U32 eAction = s_link.s_eRecordConfirmation;
  s_link.s_eRecordConfirmation = POSTREC_JUST_CONFIRM;
  switch (eAction) {
    case POSTREC_JUST_CONFIRM:
      break;
    case POSTREC_GOTO_WAYPOINT:
      // s_u32ConfirmIndex is a waypoint id here, a track slot or a route slot in the cases below,
      // so whoever sets the action must set the matching index and flags with it.
      T_KORVEL_vGotoWaypointIndex(s_link.s_u32ConfirmIndex, s_link.s_u32ConfirmFlags);
      break;
    case POSTREC_GOTO_WAKELINE:
      T_KORVEL_vGotoWakelineIndex(s_link.s_u32ConfirmIndex, s_link.s_u32ConfirmFlags);
      break;
    case POSTREC_START_BACKTRACK:
      T_NAV_TWR_vCreateBackTrackWkln(KORVEL_BACKTRACK_SPACING_M);
      break;
    case POSTREC_TRAVEL_ROUTE:
      T_KORVEL_vFollowRouteSlot(s_link.s_u32ConfirmIndex, s_link.s_u32ConfirmSubIndex, s_link.s_u32ConfirmFlags);
      break;
    case POSTREC_START_FTC:
      T_KORVEL_vStartFollowContourData(s_link.s_pConfirmContour);
      // The pending contour block is owned by s_link until this point; clearing the pointer after
      // the release keeps it from being released twice.
      if (s_link.s_pConfirmContour != nullptr) H_MEMORY_vFree(s_link.s_pConfirmContour);
      s_link.s_pConfirmContour = nullptr;
      break;
    default:
      log_me("T_KORVEL: pending action %u after recording unknown", static_cast<unsigned>(eAction));
      break;
  }
}

BOOLEAN T_KORVEL_bGmsgRecordWakeline(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAKELINE_HDR *>(pInfo->pStructMsg);
  // With navigation disabled or an empty message nothing is drawn, yet the acknowledgement below
  // still reports success.
  if (s_link.s_bNavEnabled && p != nullptr) {
    POINT pt{};
    T_KORVEL_bConvertLL2MM(&pt, p->s32Lat, p->s32Lon);
    UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
    std::memcpy(auName, p->uName, sizeof p->uName);
    // Ends the name inside the field, so at most KORVEL_NAME_LEN - 1 characters of it are used.
    auName[KORVEL_NAME_LEN - 1] = 0;
    char acName[KORVEL_NAME_LEN + 1] = {};
    U_UNICODE_vToVC(acName, auName, KORVEL_NAME_LEN + 1, T_KORVEL_u32Language());
    // Copies the size of the destination, which must therefore not exceed the KORVEL_NAME_LEN + 1
    // bytes of acName.
    std::memcpy(s_link.s_acActiveNameStr, acName, sizeof s_link.s_acActiveNameStr);
    U_NAV_KORVEL_vWklnRecordingStarted(&pt);
    T_KORVEL_vStatusChange(KORVEL_STATUS_RECORDING, 1);
  }
  U32 u32One = KR_STATUS_SUCCESS;
  T_KORVEL_vReplyTo(mbox, pInfo, GMSG_ID_KORVEL_ACK, &DT_UNSIGNED32, &u32One);
  return TRUE;
}
