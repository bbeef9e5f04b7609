// The autopilot's picture on the unit: its heartbeat and extended status
// (answered with the boat's depth, water temperature and heading), its events
// driving the mode flags and 'IP..' items, the unit's own navigation display, the
// autopilot's alarms and menu entries, its operation status, and the map
// of every message the unit accepts on the link.
#include <cmath>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_nav_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "navinfo/t_nav_alarm.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

using korvel_detail::s_link;

namespace {

// Stands in an event's parameter for the waypoint saved last. The HOLDFIX and HOLDFIX_RESUME cases
// replace it with s_u16LastSavedWaypt, so the common end of T_KORVEL_vStatusChange remembers the
// real number and not this marker.
constexpr U16 LAST_SAVED_HOLDFIX = 0xFFFD;

void s_vWriteU32(FOURCHARID id, U32 v) { H_DATABASE_bUpdateValueU32(id, v, P_NORMAL); }

// A valid float item converted to the given unit and rounded; FALSE when none.
bool s_bRounded(FOURCHARID id, DATA_TYPE t, UNIT_TYPE u, U32 *pu32) {
  // On a false return *pu32 is left as it was; callers rely on this to preload a "no value" code.
  // U_NONE skips the conversion, so the item's internal value is rounded directly.
  float f = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(id, &f, &bValid, nullptr) || !bValid) return false;
  const double d = u == U_NONE ? f : dConvertFromInternal(f, t, u);
  // Written as a negated comparison so that NaN also ends up as 0, since every comparison with NaN
  // is false. The upper bound keeps the cast within the range of U32. Examples: 12.6 gives 13,
  // -0.4 gives 0 through the cast of 0.1, and -3 gives 0 here.
  if (!(d > -0.5)) {
    *pu32 = 0;
  } else {
    *pu32 = d >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<U32>(d + 0.5);
  }
  return true;
}

// Values mirrored from the autopilot are written with the task's own
// subscription suspended, so that they do not go back as commands.
void s_vMirror(FOURCHARID id, float f, bool bFloat, U32 u32) {
  // The three steps must stay in this order: with M_KORVEL still registered during the write, the
  // task would be told of its own change and could send it back. Registering again afterwards lets
  // later changes by others reach the task as before. The last two parameters are alternatives:
  // bFloat selects f or u32, and the other one is ignored.
  H_DATABASE_vUnregisterMailbox(id, M_KORVEL);
  if (bFloat) {
    H_DATABASE_bUpdateValueFloat(id, f, P_NORMAL);
  } else {
    s_vWriteU32(id, u32);
  }
  H_DATABASE_bRegisterForDataWithConditions(id, M_KORVEL, TRUE, FALSE, FALSE);
}
void s_vMirrorThrust(U8 u8HalfSteps) {
  // The raw half steps stay in the link state while the item gets full steps: a report of 15 is
  // stored as 15 and shown as 7.5.
  s_link.s_u8PropThrust = u8HalfSteps;
  s_vMirror(FCID("IPPT"), static_cast<float>(u8HalfSteps) * 0.5f, true, 0);
}

void s_vReplyU32(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, U32 u32) {
  // The answer goes back to the sender of the request and carries that request's token, so the
  // other side can match the two. pInfo and its header must therefore still be valid when this is
  // called.
  GMSG_ADDRESS src = pInfo->pMsgHeader->SrcAddress;
  U_GMSG_bSendMsgNoReply(mbox, &src, id, &DT_UNSIGNED32, &u32, pInfo->pMsgHeader->u64Token);
}

// During start-up the autopilot's reports already count, although the unit is not yet marked as
// found. Outside both states the status handlers answer that nobody is present and take over no
// values.
bool s_bListening() { return s_link.s_bUnitFound || s_link.s_bStartUp; }

// The autopilot's pre-arrival and off-course alarms go down.
void s_vAlarmsOff() { T_NAV_vUpdateKorvelAlarms(FALSE, FALSE); }

// The unit ends what it shows of the navigation, without asking.
void s_vStop() {
  s_vAlarmsOff();
  T_NAV_vStopNavigating(FALSE, nullptr);
}

// A followed route ends: the unit ends it too, offering to keep a changed
// route. The route's slot is kept by the route exchange, not built yet: none.
void s_vEndRoute() {
  // Clears the route and navigation flags itself, so callers must read s_bRouteActive before the
  // call if they choose between this and s_vStop. The two are alternatives: both end the unit's
  // navigation, but only this one goes through the path that can save a changed route.
  s_vWriteU32(FCID("INIP"), 0);
  s_link.s_bRouteActive = FALSE;
  s_link.s_bNavigationActive = FALSE;
  s_link.s_bNavigationPaused = FALSE;
  s_vAlarmsOff();
  T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, NAV_NO_ITEM, FALSE);
}

// A followed track ends on the unit's chart.
void s_vEndPlayBack() {
  // The flag is tested first so that the navigation task is told of an ended track only when one
  // was being followed. A second call in a row therefore just clears a flag that is already clear.
  if (s_link.s_bPlayBackActive) U_NAV_KORVEL_vWklnNavEnded();
  s_link.s_bPlayBackActive = FALSE;
}

void s_vEndContour() {
  s_link.s_bFTContourActive = FALSE;
  s_link.s_bFTCinitiator = FALSE;
  s_link.s_bExtendInProgress = FALSE;
}

// A mode that starts ends what the unit navigated before it.
void s_vStopIfNavigating(bool bWasNavigating) {
  if (bWasNavigating) s_vStop();
}

// Every mode ends: a disconnection or a withdrawn permission.
void s_vEndEverything(bool bDisconnected) {
  // IPMD is cleared first, then the navigation is ended by exactly one path: a route through
  // s_vEndRoute, anything else through s_vStop. The tests read the flags that the later lines
  // clear, so the clearing must not move up, or the navigation task would keep drawing a track,
  // contour or recording that is over.
  s_link.s_acActiveNameStr[0] = '\0';
  s_vWriteU32(FCID("IPMD"), 0);
  s_link.s_bNavigationPaused = FALSE;
  if (s_link.s_bRouteActive) {
    s_vEndRoute();
  } else if (s_link.s_bNavigationActive) {
    s_link.s_bNavigationActive = FALSE;
    s_vStop();
  }
  // The navigation task ends what it draws of a followed track, a contour
  // and a recording.
  s_vEndPlayBack();
  if (s_link.s_bFTContourActive) U_NAV_KORVEL_vOnFTCEnded();
  s_vEndContour();
  if (s_link.s_bRecordActive) {
    s_vWriteU32(FCID("IPRA"), 0);
    U_NAV_KORVEL_vWklnRecordingEnded();
  }
  s_link.s_bRecordActive = FALSE;
  s_link.s_bNavigationActive = FALSE;
  s_link.s_bHoldfixActive = FALSE;
  s_link.s_bAutoPilotActive = FALSE;
  s_vWriteU32(FCID("IPAH"), 0);
  // A withdrawn permission leaves cruise control as it is; only a lost autopilot ends it. The
  // record entries are set here for a disconnection because the common end of
  // T_KORVEL_vStatusChange skips them for that event.
  if (bDisconnected) {
    T_KORVEL_vRegister_Record_Menu(TRUE, FALSE);
    s_link.s_bCruiseControlActive = FALSE;
    s_vWriteU32(FCID("IPCA"), 0);
  }
}

// The autopilot turned round: forward becomes reverse, anything else forward.
void s_vReverse(U32 u32Forward, U32 u32Reverse) {
  // The mode stays 0 if the item cannot be fetched, and 0 counts as "anything else", so the result
  // is then the forward mode.
  U32 u32Mode = 0;
  H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr);
  s_vWriteU32(FCID("IPMD"), u32Mode == u32Forward ? u32Reverse : u32Forward);
}

void s_vStartMode(U32 u32Mode) {
  // The flag has to be set along with the mode: the common end of T_KORVEL_vStatusChange writes
  // IPMD back to 0 whenever s_bNavigationActive is not set, which would wipe out a mode written
  // alone.
  s_link.s_bNavigationActive = TRUE;
  s_vWriteU32(FCID("IPMD"), u32Mode);
}

// The end of the followed track the autopilot heads for.
void s_vHeadFor(bool bToStart) {
  s_link.s_tWakelineEndPt = bToStart ? s_link.s_tWakelineFirstPt : s_link.s_tWakelineLastPt;
}

bool s_bHasCurrentTrack() {
  // An item that is missing, marked invalid or false all count as having no track.
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("CTRE"), &b, &bValid, nullptr) && bValid && b;
}

}  // namespace

// Applies one event to the mode flags and items, then runs a common end that derives IPNO, the
// record entries and the leg counters from the flags the case left behind. A new case therefore
// only has to leave s_bNavigationActive and s_bRecordActive right before its break.
// T_KORVEL_bGmsgOpStatus also calls this, to report a reversal as if it were an event.
void T_KORVEL_vStatusChange(U32 eStatusEnum, U16 u16StatusParam) {
  // An event without a status is dropped when its parameter equals the remembered one. With a new
  // parameter it matches no case that changes a mode, but the common end still refreshes the items
  // and stores the parameter.
  if (eStatusEnum == KORVEL_STATUS_none && u16StatusParam == s_link.s_u16StatusParam) return;
  // Taken before the switch because the cases change the flag. It tells them whether something
  // older must be stopped, and tells the common end whether navigation has just begun.
  const bool bWasNavigating = s_link.s_bNavigationActive != FALSE;
  U16 u16Param = u16StatusParam;
  switch (eStatusEnum) {
    case KORVEL_STATUS_GOWAYPT:
    case KORVEL_STATUS_GOHOLDFIX:
      // The old navigation must be stopped before the new go-to is started; in the opposite order
      // the stop would end the go-to just begun.
      s_vStopIfNavigating(bWasNavigating);
      // The unit shows the go-to from the leg's origin.
      T_NAV_bStartRouteWithWayptOrigin(u16Param, &s_link.s_tNavOriginPt);
      s_link.s_bPlayBackActive = FALSE;
      s_vStartMode(eStatusEnum == KORVEL_STATUS_GOWAYPT ? KORVEL_GOTO_WAYPT_MODE : KORVEL_GOTO_HOLDFIX_MODE);
      T_KORVEL_vRegister_Cancel_Nav(TRUE);
      break;
    case KORVEL_STATUS_GOWAYPT_CANCEL:
      s_link.s_tNavOriginPt = POINT{0, 0};
      s_link.s_bNavigationActive = FALSE;
      s_vStop();
      T_KORVEL_vRegister_Cancel_Nav(FALSE);
      break;
    case KORVEL_STATUS_HOLDFIX:
      // The route branch avoids s_vStop, which would end the route on the unit. Clearing
      // s_bRouteActive still matters: from then on s_vNewLeg no longer leaves the legs to a route.
      // s_vStartMode below sets s_bNavigationActive again. The alarms are taken down separately
      // because the route branch has not done so.
      if (bWasNavigating) {
        // A followed route keeps running on the unit: only its flags go.
        if (s_link.s_bRouteActive) {
          s_link.s_bRouteActive = FALSE;
          s_link.s_bNavigationActive = FALSE;
        } else {
          s_vStop();
        }
        s_vEndPlayBack();
        s_vAlarmsOff();
      }
      if (u16Param == LAST_SAVED_HOLDFIX) u16Param = s_link.s_u16LastSavedWaypt;
      s_link.s_bHoldfixActive = TRUE;
      s_vStartMode(KORVEL_HOLDFIX_MODE);
      T_KORVEL_vRegister_HoldfixNow_Quickpane(TRUE);
      T_KORVEL_vRegister_Cancel_Nav(TRUE);
      break;
    case KORVEL_STATUS_HOLDFIX_SAVE:
      T_KORVEL_vSaveTempWaypoint();
      break;
    case KORVEL_STATUS_HOLDFIX_CANCEL:
      // A borrowed waypoint gets back its icon and status first.
      T_KORVEL_vCancelNavigationPause();
      s_link.s_bNavigationPaused = FALSE;
      s_link.s_bHoldfixActive = FALSE;
      s_link.s_bNavigationActive = FALSE;
      s_vStop();
      T_KORVEL_vRegister_Cancel_Nav(FALSE);
      break;
    case KORVEL_STATUS_WAKELINE_TO_START:
    case KORVEL_STATUS_WAKELINE_TO_END:
      // Ends the earlier navigation, then picks mode and destination from the same event: towards
      // the start means the reverse mode and an end point equal to the track's first point,
      // towards the end means the forward mode and its last point.
      s_vStopIfNavigating(bWasNavigating);
      s_link.s_bPlayBackActive = TRUE;
      s_vStartMode(eStatusEnum == KORVEL_STATUS_WAKELINE_TO_START ? KORVEL_WAKELINE_REV_MODE
                                                                  : KORVEL_WAKELINE_FWD_MODE);
      s_vHeadFor(eStatusEnum == KORVEL_STATUS_WAKELINE_TO_START);
      T_KORVEL_vRegister_ReverseNav_Quickpane(FALSE);
      T_KORVEL_vRegister_Cancel_Nav(TRUE);
      break;
    case KORVEL_STATUS_WAKELINE_CANCEL:
      s_link.s_bNavigationActive = FALSE;
      s_link.s_bPlayBackActive = FALSE;
      s_link.s_bNavigationPaused = FALSE;
      s_vStop();
      T_KORVEL_vRegister_Cancel_Nav(FALSE);
      T_KORVEL_vRegister_ReverseNav_Quickpane(TRUE);
      U_NAV_KORVEL_vWklnNavEnded();
      break;
    case KORVEL_STATUS_WAKELINE_REVERSE: {
      // The mode is read before s_vReverse overwrites it, as the direction from before the turn
      // decides the rest. Example: in KORVEL_WAKELINE_FWD_MODE the item becomes the reverse mode,
      // s_vHeadFor gets true and the end point becomes the track's first point. From any other
      // mode it becomes forward and the last point is used.
      U32 u32Mode = 0;
      H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr);
      s_vReverse(KORVEL_WAKELINE_FWD_MODE, KORVEL_WAKELINE_REV_MODE);
      s_vHeadFor(u32Mode == KORVEL_WAKELINE_FWD_MODE);
      U_NAV_KORVEL_vWklnNavReversed(u32Mode == KORVEL_WAKELINE_FWD_MODE ? TRUE : FALSE, u16Param);
      break;
    }
    case KORVEL_STATUS_ROUTE_TO_START:
    case KORVEL_STATUS_ROUTE_TO_END:
      // Only a parameter of 0 stops what the unit navigated before; with any other value the
      // unit's navigation goes on and just the flags, mode and menu entries are set.
      if (u16Param == 0) s_vStopIfNavigating(bWasNavigating);
      s_link.s_bRouteActive = TRUE;
      s_vStartMode(eStatusEnum == KORVEL_STATUS_ROUTE_TO_START ? KORVEL_ROUTE_REV_MODE : KORVEL_ROUTE_FWD_MODE);
      T_KORVEL_vRegister_Cancel_Nav(TRUE);
      T_KORVEL_vRegister_ReverseNav_Quickpane(TRUE);
      break;
    case KORVEL_STATUS_ROUTE_REVERSE:
      s_vReverse(KORVEL_ROUTE_FWD_MODE, KORVEL_ROUTE_REV_MODE);
      T_NAV_bReverseCurrentRoute();
      break;
    case KORVEL_STATUS_ROUTEPT_ARRIVAL:
      T_NAV_vOnArrival(nullptr);
      break;
    case KORVEL_STATUS_SKIP_ROUTEPT:
      T_NAV_vSkipCurrentRouteWaypoint();
      break;
    case KORVEL_STATUS_ROUTE_CANCEL:
      s_vEndRoute();
      T_KORVEL_vRegister_Cancel_Nav(FALSE);
      break;
    case KORVEL_STATUS_FTCONTOUR:
      s_vStopIfNavigating(bWasNavigating);
      s_link.s_bFTContourActive = TRUE;
      s_vStartMode(KORVEL_CONTOUR_MODE);
      T_KORVEL_vRegister_FTContour_Quickpane(FALSE, TRUE);
      break;
    case KORVEL_STATUS_FTCONTOUR_EXTEND:
      // Only the unit that drew the contour extends it, one extension at a time.
      if (s_link.s_bFTCinitiator && !s_link.s_bExtendInProgress) {
        U_NAV_KORVEL_vExtendFTC();
        s_link.s_bExtendInProgress = TRUE;
      }
      break;
    case KORVEL_STATUS_FTCONTOUR_REVERSE:
      s_vWriteU32(FCID("IPMD"), KORVEL_CONTOUR_MODE);
      break;
    case KORVEL_STATUS_FTCONTOUR_CANCEL:
      s_link.s_bNavigationPaused = FALSE;
      s_vStop();
      U_NAV_KORVEL_vOnFTCEnded();
      T_KORVEL_vRegister_FTContour_Quickpane(TRUE, FALSE);
      // The back track entry depends on CTRE: it is registered again only if that item says there
      // is a current track.
      if (s_bHasCurrentTrack()) T_KORVEL_vRegister_BackTrack_Quickpane(FALSE);
      s_vEndContour();
      s_link.s_bNavigationActive = FALSE;
      break;
    case KORVEL_STATUS_RECORDING:
      // Only the low byte tells on from off, here and for the autopilot, cruise control and
      // lockout events: 0x0100 counts as off, 0x0001 as on.
      if ((u16Param & 0xFF) == 0) {
        s_link.s_bRecordActive = FALSE;
        s_link.s_bNavigationPaused = FALSE;
        U_NAV_KORVEL_vWklnRecordingEnded();
        T_KORVEL_vRegister_StopRecord_Quickpane(TRUE);
      } else {
        // Recording is not counted as navigation, so a navigation under way is stopped and its
        // flag cleared. The common end then writes 0 to IPMD and IPNO while IPRA shows the
        // recording.
        if (bWasNavigating) s_vStop();
        s_link.s_bNavigationActive = FALSE;
        s_link.s_bRecordActive = TRUE;
        T_KORVEL_vRegister_StopRecord_Quickpane(FALSE);
      }
      s_vWriteU32(FCID("IPRA"), s_link.s_bRecordActive);
      break;
    case KORVEL_STATUS_AUTOPILOT: {
      // Without permission to navigate, the event is handled as "off", whatever the autopilot
      // reports.
      if (!s_link.s_bNavAllowed) u16Param = 0;
      s_link.s_bAutoPilotActive = (u16Param & 0xFF) != 0 ? TRUE : FALSE;
      // Steering by the autopilot replaces a navigation under way, so the active name, mode,
      // pause, route or go-to, track and alarms are all ended. With no navigation active this
      // block is skipped and only the items and the menu entry change.
      if (s_link.s_bAutoPilotActive && s_link.s_bNavigationActive) {
        s_link.s_acActiveNameStr[0] = '\0';
        s_vWriteU32(FCID("IPMD"), 0);
        s_link.s_bNavigationPaused = FALSE;
        if (s_link.s_bRouteActive) {
          s_vEndRoute();
        } else {
          s_link.s_bNavigationActive = FALSE;
          s_vStop();
        }
        s_vEndPlayBack();
        s_vAlarmsOff();
        T_KORVEL_vRegister_Cancel_Nav(FALSE);
      }
      s_vWriteU32(FCID("IPAH"), u16Param);
      // IPAO gets the parameter less one, so 1 is written as 0 and 91 as 90. The test on the
      // active flag keeps a parameter of 0 from wrapping round to 0xFFFFFFFF.
      if (s_link.s_bAutoPilotActive) s_vWriteU32(FCID("IPAO"), static_cast<U32>(u16Param) - 1u);
      T_KORVEL_vRegister_AutoPilot_Quickpane(FALSE, s_link.s_bAutoPilotActive);
      break;
    }
    case KORVEL_STATUS_AUTOPILOT_RECORD:
      s_link.s_bAutoPilotActive = TRUE;
      s_link.s_bRecordActive = TRUE;
      s_vAlarmsOff();
      T_NAV_vStopNavigating(FALSE, nullptr);
      T_KORVEL_vRegister_StopRecord_Quickpane(FALSE);
      T_KORVEL_vRegister_AutoPilot_Quickpane(FALSE, TRUE);
      s_vWriteU32(FCID("IPMD"), KORVEL_RECORD_MODE);
      break;
    case KORVEL_STATUS_CRUISECONTROL:
      s_link.s_bCruiseControlActive = (u16Param & 0xFF) != 0 ? TRUE : FALSE;
      s_vWriteU32(FCID("IPCA"), s_link.s_bCruiseControlActive);
      break;
    case KORVEL_STATUS_DISCONNECTED:
    case KORVEL_STATUS_NAVIGATION_CANCELLED:
      s_vEndEverything(eStatusEnum == KORVEL_STATUS_DISCONNECTED);
      break;
    case KORVEL_STATUS_HOLDFIX_RESUME:
      // Zero means that navigation resumes, anything else that it is paused at a holdfix. On a
      // pause the value of IPAH is put aside in s_u32ResumeHeading before the item is set to 0,
      // and the resume writes it back. With IPAH at 46, the pause saves 46 and writes 0, and the
      // resume writes 46 again.
      if (u16Param == 0) {
        s_link.s_bNavigationPaused = FALSE;
        if (s_link.s_bAutoPilotActive) s_vWriteU32(FCID("IPAH"), s_link.s_u32ResumeHeading);
      } else {
        if (u16Param == LAST_SAVED_HOLDFIX) u16Param = s_link.s_u16LastSavedWaypt;
        if (s_link.s_bAutoPilotActive) {
          U32 u32Heading = 0;
          H_DATABASE_bFetchU32(FCID("IPAH"), &u32Heading, nullptr, nullptr);
          s_link.s_u32ResumeHeading = u32Heading;
          s_vWriteU32(FCID("IPAH"), 0);
        }
        T_KORVEL_vRegister_HoldfixNow_Quickpane(TRUE);
        T_KORVEL_vRegister_ResumeNav_Quickpane(FALSE);
        s_link.s_bNavigationPaused = TRUE;
        s_link.s_bHoldfixActive = TRUE;
      }
      break;
    case KORVEL_STATUS_PROP_LOCKOUT:
      T_KORVEL_vSetPropLockout((u16Param & 0xFF) != 0 ? TRUE : FALSE);
      break;
    case KORVEL_STATUS_COMMAND_LOCKOUT:
      T_KORVEL_vSetCmdLockout((u16Param & 0xFF) != 0 ? TRUE : FALSE);
      break;
    case KORVEL_STATUS_TWR_ERASED:
      if (T_KORVEL_bIsExportActive()) T_KORVEL_vPresetData();
      break;
    case KORVEL_STATUS_MOTOR_STATE:
      // Kept twice: in the link state for this task's own use and in IPMS for readers of the
      // database.
      s_link.s_eMotorState = u16Param;
      s_vWriteU32(FCID("IPMS"), u16Param);
      break;
    default:
      break;
  }
  // The common end. The record entries follow the recording; a lost
  // autopilot keeps none.
  s_vWriteU32(FCID("IPNO"), s_link.s_bNavigationActive);
  const bool bRecordMenu = eStatusEnum != KORVEL_STATUS_DISCONNECTED;
  // The record entries follow from two flags. Idle and not recording passes (FALSE, TRUE),
  // navigating and not recording passes (TRUE, FALSE), and a recording passes (FALSE, FALSE) in
  // either case. With no navigation active the mode is forced to 0 whatever the case wrote.
  if (!s_link.s_bNavigationActive) {
    if (bRecordMenu) T_KORVEL_vRegister_Record_Menu(FALSE, s_link.s_bRecordActive ? FALSE : TRUE);
    s_vWriteU32(FCID("IPMD"), 0);
  } else {
    if (bRecordMenu) T_KORVEL_vRegister_Record_Menu(s_link.s_bRecordActive ? FALSE : TRUE, FALSE);
    // The start time, elapsed time and distance are reset only on the step from not navigating to
    // navigating. A change from one mode straight to another, such as from a track to a go-to,
    // keeps them running.
    if (!bWasNavigating) {
      U32 u32Now = 0;
      H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr);
      s_link.s_u32ActiveStartTime = u32Now;
      H_DATABASE_bUpdateValueS32(FCID("IETM"), 0, P_NORMAL);
      H_DATABASE_bUpdateValueFloat(FCID("IDST"), 0.0f, P_NORMAL);
    }
  }
  // Stores the parameter as the cases left it, so after LAST_SAVED_HOLDFIX this is the waypoint
  // number, and after an autopilot event without permission it is 0.
  s_link.s_u16StatusParam = u16Param;
}

BOOLEAN T_KORVEL_bGmsgStatusChange(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const U32 *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  // One word carries both parts: the event in the upper 16 bits, its parameter in the lower 16.
  // 0x00050001 is event 5 with parameter 1.
  const U32 u32Event = *p >> 16;
  T_KORVEL_vStatusChange(u32Event, static_cast<U16>(*p & 0xFFFF));
  // The event is applied before it is acknowledged. An upload start has its own acknowledgement;
  // all other events share the general one, and success is reported even for events the switch
  // does not know.
  s_vReplyU32(mbox, pInfo,
              u32Event == KORVEL_STATUS_START_UPLOAD ? GMSG_ID_KORVEL_START_UPLOAD_ACK : GMSG_ID_KORVEL_ACK,
              KR_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgStatusReport(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_STATUS *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  if (!s_bListening()) {
    // The answer 0 has bit 31 clear, which sets it apart from the answer below, where that bit is
    // always set even if depth and temperature are unknown.
    s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_STATUS_ACK, 0);
    return TRUE;
  }
  s_vMirror(FCID("IPRP"), 0.0f, false, p->u8PropStatus);
  s_vMirrorThrust(p->u8PropThrust);
  s_link.s_u16MotorHeading = p->u16MotorHeading;
  // The preset values mean "unknown" and survive when s_bRounded finds no valid item. A real
  // reading that would reach them is lowered by one, so depths from 4095 feet up are sent as 4094
  // and temperatures from 127 up as 126.
  U32 u32Depth = 0xFFF, u32Temp = 0x7F;
  if (s_bRounded(FCID("IDEP"), D_DEPTH, U_FEET, &u32Depth) && u32Depth >= 0xFFF) u32Depth = 0xFFE;
  if (s_bRounded(FCID("ITMP"), D_TEMPERATURE, U_FAHRENHEIT, &u32Temp) && u32Temp >= 0x7F) u32Temp = 0x7E;
  // Restarts the link timeout; reached only while the unit listens.
  s_link.s_u32TimeoutCounter = 0;
  // Bit 31 marks the unit as present, the temperature starts at bit 16 and the depth fills the low
  // 12 bits. The limits above keep the fields from running into each other. Example: 25 feet and
  // 68 degrees give 0x80440019.
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_STATUS_ACK, 0x80000000u | (u32Temp << 16) | u32Depth);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgExtStatus(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  // Four slots match the most this handler can add: presence, depth, water temperature and
  // heading. The add helper does not check the bound, so another kind of answer item needs a
  // larger array.
  GMSG_KORVEL_DBCONFIG items[4] = {};
  GMSG_KORVEL_CFGLIST answer{0, 0, {0, items}};
  auto add = [&](U32 id, U32 v) {
    // The count is held in two places, nNumberConfig and the array's nCount, and both must agree
    // for the list to be sent whole.
    items[answer.nNumberConfig++] = GMSG_KORVEL_DBCONFIG{id, v};
    answer.daConfigItems.nCount = static_cast<S32>(answer.nNumberConfig);
  };
  if (!s_bListening()) {
    add(KR_EXT_PRESENT, 0);
  } else {
    const auto *p = static_cast<const GMSG_KORVEL_CFGLIST *>(pInfo->pStructMsg);
    if (p != nullptr && p->daConfigItems.pElements != nullptr) {
      // The sender states the count twice, too; the smaller one limits the loop, so neither can
      // lead past the elements the other one covers. A negative count gives no pass at all.
      const S64 n = std::min<S64>(p->nNumberConfig, p->daConfigItems.nCount);
      const auto *pIn = static_cast<const GMSG_KORVEL_DBCONFIG *>(p->daConfigItems.pElements);
      for (S64 i = 0; i < n; ++i) {
        const U32 v = pIn[i].u32ConfigValu;
        switch (pIn[i].tConfigId) {
          case KR_EXT_PROP_RUNNING:
            s_vMirror(FCID("IPRP"), 0.0f, false, v);
            break;
          case KR_EXT_THRUST:
            s_vMirrorThrust(static_cast<U8>(v));
            break;
          case KR_EXT_MOTOR_HEADING:
            s_link.s_u16MotorHeading = static_cast<U16>(v);
            break;
          case KR_EXT_TRIM_POSITION:
            s_link.s_u8NgTrimPosition = static_cast<U8>(v);
            break;
          default:
            break;
        }
      }
    }
    add(KR_EXT_PRESENT, 1);
    U32 v = 0;
    // Unlike the packed status answer, this list has no "unknown" codes: an item without a valid
    // value is simply left out.
    if (s_bRounded(FCID("IDEP"), D_DEPTH, U_FEET, &v)) add(KR_EXT_DEPTH, v);
    if (s_bRounded(FCID("ITMP"), D_TEMPERATURE, U_FAHRENHEIT, &v)) add(KR_EXT_WATER_TEMP, v);
    if (s_bRounded(FCID("IHDM"), D_HEADING, U_NONE, &v)) add(KR_EXT_HEADING, v);
  }
  s_link.s_u32TimeoutCounter = 0;
  GMSG_ADDRESS src = pInfo->pMsgHeader->SrcAddress;
  U_GMSG_bSendMsgNoReply(mbox, &src, GMSG_ID_KORVEL_EXT_STATUS_ACK, &DT_KORVEL_CFGLIST, &answer,
                         pInfo->pMsgHeader->u64Token);
  return TRUE;
}

namespace {

void s_vWriteDistance(FOURCHARID id, double dInternal) {
  H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(dInternal), P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
}

// A new leg: unless a route is followed (the unit keeps its own legs), the
// desired track runs from the leg's start to the target and the unit counts
// the leg's time from pOwt.
void s_vNewLeg(const POINT &from, POINT *pOwt) {
  // While a route is followed, neither ITRK nor the leg time is touched here.
  if (s_link.s_bRouteActive) return;
  DOUBLE dTrack = 0.0;
  // If no angle can be computed, ITRK keeps its former value, but the leg's time is started all
  // the same.
  if (nv_RouteAngle(&from, &s_link.s_tWakelineTargetPt, &dTrack) == NV_OK) {
    H_DATABASE_bUpdateValueFloat(FCID("ITRK"), static_cast<float>(dTrack), P_NORMAL);
  }
  T_NAV_vUpdateKorvelOWT(pOwt, FALSE);
}

// How far the boat is off the contour: the distance to the target across
// the angle between the desired track and the bearing to the target.
void s_vContourXte() {
  // Any failed step returns early and leaves IXTE at its last value. The course has to be computed
  // before the distance, because nv_CalcDistance takes it as an input.
  float fTrack = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("ITRK"), &fTrack, nullptr, nullptr)) return;
  POSITION a{}, b{};
  DOUBLE dCourse = 0.0, dNm = 0.0;
  if (nv_MeterToDegr(&s_link.s_tWakelineCurrentPt, &a) != NV_OK ||
      nv_MeterToDegr(&s_link.s_tWakelineTargetPt, &b) != NV_OK ||
      nv_RouteAngle(&s_link.s_tWakelineCurrentPt, &s_link.s_tWakelineTargetPt, &dCourse) != NV_OK ||
      nv_CalcDistance(&a, &b, dCourse, &dNm) != NV_OK) {
    return;
  }
  const double dTrackDeg = dConvertFromInternal(fTrack, D_HEADING, U_NONE);
  // Adding 360 before fmod keeps the result from going negative, as fmod keeps the sign of its
  // first argument. Example: track 90 and bearing 80 give 10 degrees, and 0.1 nautical mile to the
  // target gives about 0.017 off the track. With bearing 100 the angle is 350 and the result has
  // the opposite sign.
  const double dAngle = std::fmod(dTrackDeg - static_cast<double>(s_link.s_u32Bearing) + 360.0, 360.0);
  s_vWriteDistance(FCID("IXTE"), dConvertToInternal(dNm, D_DISTANCE, U_NAUT_MILES) * std::sin(dAngle * M_PI / 180.0));
}

}  // namespace

BOOLEAN T_KORVEL_bGmsgOpStatus(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_OPSTATUS *>(pInfo->pStructMsg);
  // Reports that arrive while no mode is active change nothing, but like a missing structure they
  // are still acknowledged at the end.
  if (p != nullptr && (s_link.s_bNavigationActive || s_link.s_bRecordActive || s_link.s_bAutoPilotActive)) {
    POINT pt{};
    // A position that does not convert keeps the previous point.
    const bool bPoint = T_KORVEL_bConvertLL2MM(&pt, p->s32Lat, p->s32Lon) != FALSE;
    // Distances and bearing arrive in tenths and the integer division drops the fraction: 1239
    // becomes 123 feet and 905 becomes 90 degrees.
    s_link.s_u32DistTraveled = p->u32Distance1 / 10;
    s_link.s_u32Bearing = p->u32Bearing / 10;
    H_DATABASE_bUpdateValueFloat(
        FCID("IDST"), static_cast<float>(dConvertToInternal(s_link.s_u32DistTraveled, D_DISTANCE, U_FEET)), P_NORMAL);
    const float fBearing = static_cast<float>(dConvertToInternal(s_link.s_u32Bearing, D_HEADING, U_NONE));
    switch (p->u32Command) {
      case KR_CMD_UPDATE_PLAYBACK:
        s_link.s_u32DistRemaining = p->u32Distance2 / 10;
        H_DATABASE_bUpdateValueFloat(FCID("IBRG"), fBearing, P_NORMAL);
        // bNewTarget is an index as well as a flag. At 0 the reported point is the boat's
        // position; otherwise it is the next target and the value is that target's index. The old
        // target is copied to the origin before it is overwritten, so the new leg starts where the
        // last one ended.
        if (bPoint && p->bNewTarget == 0) {
          s_link.s_tWakelineCurrentPt = pt;
        } else if (bPoint) {
          s_link.s_tNavOriginPt = s_link.s_tWakelineTargetPt;
          s_link.s_u16WakelineTargetIndex = static_cast<U16>(p->bNewTarget);
          s_link.s_tWakelineTargetPt = pt;
          s_vNewLeg(s_link.s_tNavOriginPt, &s_link.s_tWakelineTargetPt);
        }
        if (s_link.s_bFTContourActive) s_vContourXte();
        break;
      case KR_CMD_REVERSE_NAV:
        // After a turn the leg starts at the boat's last known point, not at a track point.
        // Without a usable position the points and the desired track stay as they were, but
        // bearing, distances and the mode change are still applied.
        if (bPoint) {
          s_link.s_u16WakelineTargetIndex = static_cast<U16>(p->bNewTarget);
          s_link.s_tWakelineTargetPt = pt;
          s_link.s_tNavOriginPt = s_link.s_tWakelineCurrentPt;
          s_link.s_tWakelineStartPt = s_link.s_tWakelineCurrentPt;
        }
        H_DATABASE_bUpdateValueFloat(FCID("IBRG"), fBearing, P_NORMAL);
        s_link.s_u32DistRemaining = p->u32Distance2 / 10;
        s_vWriteDistance(FCID("IDTG"), dConvertToInternal(s_link.s_u32DistRemaining, D_DISTANCE, U_FEET));
        if (bPoint) s_vNewLeg(s_link.s_tWakelineCurrentPt, &s_link.s_tWakelineStartPt);
        // The report names no kind of navigation, so it is taken from the flags: contour first,
        // then route, otherwise a track. The new target's index goes along as the parameter.
        T_KORVEL_vStatusChange(s_link.s_bFTContourActive ? KORVEL_STATUS_FTCONTOUR_REVERSE
                               : s_link.s_bRouteActive   ? KORVEL_STATUS_ROUTE_REVERSE
                                                         : KORVEL_STATUS_WAKELINE_REVERSE,
                               static_cast<U16>(p->bNewTarget));
        break;
      case KR_CMD_UPDATE_RECORD:
        // For a recording the second distance field holds the stored percentage, so it is not
        // divided by ten as in the other cases.
        s_link.s_u32PercentStored = p->u32Distance2;
        if (bPoint) U_NAV_KORVEL_vWklnRecordPoint(&pt);
        break;
      case KR_CMD_UPDATE_WAYPOINT:
      case KR_CMD_UPDATE_AUTOPILOT:
      case KR_CMD_UPDATE_HOLDFIX:
        H_DATABASE_bUpdateValueFloat(FCID("IBRG"), fBearing, P_NORMAL);
        break;
      default:
        break;
    }
  }
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

// ---- Queries of other tasks -------------------------------------------------------------

BOOLEAN T_KORVEL_bIsKorvelNavigating(void) { return s_link.s_bNavigationActive; }
BOOLEAN T_KORVEL_bIsWakelineRecordActive(void) { return s_link.s_bRecordActive; }
BOOLEAN T_KORVEL_bIsHoldfixActive(void) { return s_link.s_bHoldfixActive; }
BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return s_link.s_bNavigationPaused; }
// The link state starts zeroed, so 0 means no waypoint saved yet and is reported as 0xFFFF, the
// value for "none".
U16 T_KORVEL_u16GetHoldfixIndex(void) { return s_link.s_u16LastSavedWaypt == 0 ? 0xFFFF : s_link.s_u16LastSavedWaypt; }
void T_KORVEL_vGetWakelineCurrentPt(POINT *pPoint) {
  if (pPoint != nullptr) *pPoint = s_link.s_tWakelineCurrentPt;
}
void T_KORVEL_vGetWakelineTargetPt(POINT *pPoint) {
  if (pPoint != nullptr) *pPoint = s_link.s_tWakelineTargetPt;
}
void T_KORVEL_vGetWakelineOriginPt(POINT *pPoint) {
  if (pPoint != nullptr) *pPoint = s_link.s_tNavOriginPt;
}
void T_KORVEL_vGetWakelineEndPt(POINT *pPoint) {
  if (pPoint != nullptr) *pPoint = s_link.s_tWakelineEndPt;
}
U32 T_KORVEL_vGetWakelineTargetIndex(void) { return s_link.s_u16WakelineTargetIndex; }
U32 T_KORVEL_u32GetKorvelBearingDeg(void) { return s_link.s_u32Bearing; }
U32 T_KORVEL_u32GetKorvelRemainDistFt(void) { return s_link.s_u32DistRemaining; }
void T_KORVEL_vGetActiveStr(char *pacDestStr) {
  // The caller's buffer must hold at least 13 characters: all 12 stored ones are copied, even
  // after an early end of the name, and the terminator is added behind them because the stored
  // name may fill its field completely.
  if (pacDestStr == nullptr) return;
  for (int i = 0; i < 12; ++i) pacDestStr[i] = s_link.s_acActiveNameStr[i];
  pacDestStr[12] = '\0';
}
U16 T_KORVEL_u16GetVersion(void) { return s_link.s_u16KorvelSwVersion; }
U16 T_KORVEL_u16GetRemoteSwVersion(void) { return s_link.s_u16RemoteSwVersion; }

// ---- The message map --------------------------------------------------------------------

const GMSG_MAP_INFO s_KORVEL_MsgMapInfo[KORVEL_MSG_MAP_ROWS] = {
    {GMSG_ID_STATUS, T_KORVEL_bGmsgStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_KORVEL_REGISTER, T_KORVEL_bGmsgKorvelRegister, &DT_KORVEL_REGISTER, nullptr, nullptr},
    {GMSG_ID_KRVL_U_STORE_WAKELINE, T_KORVEL_bGmsgStoreWakeline, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_STORE_WAKELINE_ACK, T_KORVEL_bGmsgStoreAck, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KORVEL_QUERY_WAKELINES, T_KORVEL_bGmsgQueryWakelines, &DT_KORVEL_QUERY, nullptr, nullptr},
    {GMSG_ID_KORVEL_GET_WAKELINE_DATA, T_KORVEL_bGmsgGetWakelineData, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KRVL_U_FOLLOW_WAKELINE, T_KORVEL_bGmsgFollowWakeline, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_FOLLOW_WAKELINE_ACK, T_KORVEL_bGmsgFollowWakelineAck, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_START_RECORDING, T_KORVEL_bGmsgRecordWakeline, &DT_KRVL_U_WAKELINE_HDR, nullptr, nullptr},
    {GMSG_ID_KORVEL_UPLOAD_WAKELINE, T_KORVEL_bGmsgUploadWakeline, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_DELETE_WAKELINE, T_KORVEL_bGmsgDeleteWakeline, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KORVEL_MARKFOR_UID_ACK, T_KORVEL_bGmsgMarkMultiple, &DT_UNSIGNED64, nullptr, nullptr},
    {GMSG_ID_KRVL_U_STORE_WAYPOINT, T_KORVEL_bGmsgStoreWaypoint, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_STORE_WP_ACK, T_KORVEL_bGmsgStoreAck, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_GOTO_WAYPOINT, T_KORVEL_bGmsgGoToWaypoint, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KORVEL_QUERY_WAYPOINTS, T_KORVEL_bGmsgQueryWaypoints, &DT_KORVEL_QUERY, nullptr, nullptr},
    {GMSG_ID_KORVEL_GET_WAYPOINTS, T_KORVEL_bGmsgGetWaypoints, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KRVL_U_START_HOLDFIX, T_KORVEL_bGmsgStartHoldfix, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_GOTO_HOLDFIX, T_KORVEL_bGmsgGoToHoldfix, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_UPLOAD_WAYPT, T_KORVEL_bGmsgUploadWaypoint, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KORVEL_GET_WAYPOINT_DATA, T_KORVEL_bGmsgGetWaypointData, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KRVL_U_DELETE_WAYPOINT, T_KORVEL_bGmsgDeleteWaypoint, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_UPDATE_WAYPOINT, T_KORVEL_bGmsgUpdateWaypoint, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_FOLLOW_ROUTE, T_KORVEL_bGmsgFollowRoute, &DT_KRVL_U_ROUTE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_UPDATE_ROUTE, T_KORVEL_bGmsgUpdateRoute, &DT_KRVL_U_ROUTE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_ROUTE_ADD, T_KORVEL_bGmsgRouteAdd, &DT_KRVL_U_WAYPOINT, nullptr, nullptr},
    {GMSG_ID_KRVL_U_FOLLOW_CONTOUR, T_KORVEL_bGmsgFollowContour, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KRVL_U_UPDATE_CONTOUR, T_KORVEL_bGmsgUpdateContour, &DT_KRVL_U_WAKELINE, nullptr, nullptr},
    {GMSG_ID_KORVEL_STATUS_REPORT, T_KORVEL_bGmsgStatusReport, &DT_KORVEL_STATUS, nullptr, nullptr},
    {GMSG_ID_KORVEL_EXT_STATUS, T_KORVEL_bGmsgExtStatus, &DT_KORVEL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_KORVEL_STATUS_CHANGE, T_KORVEL_bGmsgStatusChange, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KORVEL_COMMAND, T_KORVEL_bGmsgCommand, &DT_KORVEL_COMMAND, nullptr, nullptr},
    {GMSG_ID_KORVEL_OPERATION_STATUS, T_KORVEL_bGmsgOpStatus, &DT_KORVEL_OPSTATUS, nullptr, nullptr},
    {GMSG_ID_KORVEL_CONFIG_ITEM, T_KORVEL_bGmsgConfigItem, &DT_KORVEL_CFGITEM, nullptr, nullptr},
    {GMSG_ID_KORVEL_CONFIG_LIST, T_KORVEL_bGmsgConfigList, &DT_KORVEL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_KORVEL_STARTUPCONFIG_ACK, T_KORVEL_bGmsgStartupConfigAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KRVL_MOTORINIT_ACK, T_KORVEL_bGmsgStartupMotorInit, &DT_KORVEL_CFGLIST, nullptr, nullptr},
    {GMSG_ID_KRVL_U_NAME_CHANGE, T_KORVEL_bGmsgNameChange, &DT_KRVL_U_NAME_CHANGE, nullptr, nullptr},
    {GMSG_ID_KORVEL_SWUPDATE, T_KORVEL_bGmsgSwUpdate, &DT_KORVEL_SWUPD, nullptr, nullptr},
    {GMSG_ID_KORVEL_SCREENSHOT, T_KORVEL_bGmsgScreenshot, &DT_KORVEL_SCREENSHOT, nullptr, nullptr},
    {GMSG_ID_KORVEL_DELETE_WAYPT_ACK, T_KORVEL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KORVEL_DELETE_WAKELINE_ACK, T_KORVEL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {GMSG_ID_KORVEL_AUTH, T_KORVEL_bGmsgAuthenticate, &DT_KORVEL_AUTH, nullptr, nullptr},
    {GMSG_ID_KORVEL_ACK, T_KORVEL_bGmsgAck, &DT_UNSIGNED32, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};
