// The navigation-data link task itself: its mailbox and timer, the messages
// of mailbox 44, the dispatch of the link's replies by their response code and
// the data-store notifications that start and follow the link.
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "runtime/u_reset.h"
#include "system_state.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

namespace {
// Stays null until T_GATEWAY_NAV_vInit allocates it. vStartTimer and vStopTimer test for that, so
// both may be called earlier and then do nothing.
TIMER_INFO *s_pTimer = nullptr;

// The error is recorded before the reset, which ends the running program. Callers bring no
// recovery of their own: the mailbox and the timer are both things the task cannot run without.
void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

using REPLY_OP = void (*)(const MSG_SEND_2_ACCESSORY *);

// Adapters from the dispatch's (reply, argument) operations to the task's own.
template <void (*F)(void)>
void vNoArg(const MSG_SEND_2_ACCESSORY *, U32) {
  F();
}
// The function is a template argument, so each use yields an ordinary function of the table's type
// with no stored state. The reply is dropped: F sees the request's parameter, or 0 where the row's
// flag is false.
template <void (*F)(U32)>
void vWithArg(const MSG_SEND_2_ACCESSORY *, U32 a) {
  F(a);
}
template <REPLY_OP F>
void vWithReply(const MSG_SEND_2_ACCESSORY *p, U32) {
  F(p);
}
// The request sent its store-the-sequence flag as its parameter and the reply brings it back, so
// an answer is handled the way it was asked for, whatever else was requested in between.
void vStorageStatus(const MSG_SEND_2_ACCESSORY *p, U32 a) { T_GATEWAY_NAV_vHandleStorageStatus(p, a ? TRUE : FALSE); }
// This request carries parameter 0, so the flag is taken from s_bIsParticipating at the moment the
// reply is handled, not when the read was sent.
void vStorageDBSeq(const MSG_SEND_2_ACCESSORY *p, U32) {
  T_GATEWAY_NAV_vHandleStorageStatus(p, s_bIsParticipating.load());
}
void vRequestStorageStatus(U32 a) { T_GATEWAY_NAV_vRequestStorageStatus(a ? TRUE : FALSE); }
// The parameter is the response code itself. A status read sent with code 4 also carries 4 as its
// parameter, so a retry asks with 4 again and its reply reaches the same table row; with 12 it
// reaches the row of RESPONSE_REMOTE_CONNECTION_STATUS.
void vConnectStatus(U32 a) { T_GATEWAY_NAV_vRequestConnectStatus(a); }
void vRetryChange(const MSG_SEND_2_ACCESSORY *, U32 a) { T_GATEWAY_NAV_vNewNavDataRetry(a); }
// The menu's own delete command (parameter 0) is written again too.
void vRetryDelete(const MSG_SEND_2_ACCESSORY *p, U32 a) {
  // The delete command is one fixed register value, so it can be built afresh; any other parameter
  // names a change and goes the common way.
  if (a == 0)
    T_GATEWAY_NAV_vSendNDDeleteCommand();
  else
    vRetryChange(p, a);
}
void vChangeFailed(const MSG_SEND_2_ACCESSORY *, U32 a) { T_GATEWAY_NAV_vNewNavDataFailed(a); }
// The parameter is the 16-bit mask that T_GATEWAY_NAV_vClearNDAttnFlags both wrote and sent along,
// so the cast back to U16 loses no bits.
void vClearAttention(U32 a) { T_GATEWAY_NAV_vClearNDAttnFlags(static_cast<U16>(a)); }
void vClearAttentionFailed(U32 a) { T_GATEWAY_NAV_vClearNDAttnFailed(static_cast<U16>(a)); }
// A start-up step given up (the link did not answer in time, a busy line)
// begins the start-up again while the link is there: otherwise this unit
// never compares with the link nor offers its set-up.
void vStartupStepFailed(const MSG_SEND_2_ACCESSORY *, U32) {
  // With the link gone a new request would have nobody to answer it. The NLUF notification starts
  // the sequence when the link is back.
  if (!s_bGatewayFound) return;
  log_me("gateway nav: the start-up begins again");
  // Whichever of the four start-up steps failed, the sequence restarts at its first request and
  // not at the failed one.
  T_GATEWAY_NAV_vRequestUnitType();
}
void vIdentification(U32 a) { T_GATEWAY_NAV_vRequestIdentification(a); }

// A comparison that cannot read the link's counts gives the screen back: the
// unit stays as it was until the user starts again.
// A synchronisation that cannot read them fails.
void vPreSyncFailed(const MSG_SEND_2_ACCESSORY *, U32) {
  // A missing synchronisation record is treated like a comparison. With a record in another mode
  // the failure leaves through T_GATEWAY_NAV_vSyncFailed and skips the clean-up below.
  if (s_ptMlinkSync != nullptr && s_ptMlinkSync->eSyncMode != GATEWAY_HASH_COMPARE) {
    T_GATEWAY_NAV_vSyncFailed();
    return;
  }
  vFreeSyncData();
  s_bHashCompare = FALSE;
  T_GATEWAY_NAV_vRemoveNavDataView();
}

// One row per response code. The retry and the follow-on get the request's parameter when their
// flag is true and 0 otherwise; the error operation has no flag because it is given the parameter
// in each case. A null operation means the row names nothing to run for that outcome.
struct DISPATCH {
  U32 u32Code;
  GWN_OPERATION pfRetry;
  bool bRetryPrivate2;  // the retry gets the request's parameter back, else 0
  GWN_OPERATION pfFollowOn;
  bool bFollowPrivate2;
  GWN_OPERATION pfError;
};

// The first row with a matching code is taken, so a code must stand here once: a second row would
// not be reached. Codes left out are offered to bHandleSyncReply. For a change written to the link
// the parameter follows all three outcomes: RESPONSE_NEW_WAYPOINT sent with 7 gives 7 to
// vRetryChange, to T_GATEWAY_NAV_vNewNavDataSuccess and to vChangeFailed.
const DISPATCH kDispatch[] = {
    {RESPONSE_STARTUP_SEQUENCE__IDENTIFY_UNITTYPE, vNoArg<T_GATEWAY_NAV_vRequestUnitType>, false,
     vWithReply<T_GATEWAY_NAV_vProcessUnitType>, false, vStartupStepFailed},
    {RESPONSE_STARTUP_SEQUENCE__INIT_STORAGE, vNoArg<T_GATEWAY_NAV_vHandleStartupStorage>, false,
     [](const MSG_SEND_2_ACCESSORY *, U32) { T_GATEWAY_NAV_vRequestConnectStatus(4); }, false, vStartupStepFailed},
    {RESPONSE_STARTUP_SEQUENCE__FETCH_CONNECTION_STATUS, vWithArg<vConnectStatus>, true,
     vWithReply<T_GATEWAY_NAV_vStartupConnectionInfo>, false, vStartupStepFailed},
    {RESPONSE_STARTUP_SEQUENCE__IDENTIFY_REMOTE, vWithArg<vIdentification>, true,
     vWithReply<T_GATEWAY_NAV_vStartupRemoteIdentify>, false, vStartupStepFailed},
    {RESPONSE_IDENTIFY_REMOTE, vWithArg<vIdentification>, true, vWithReply<T_GATEWAY_NAV_vRuntimeRemoteIdentify>, false,
     nullptr},
    {RESPONSE_STORAGE_STATUS_DATA, vNoArg<T_GATEWAY_NAV_vHandleNewStorageStatus>, false, nullptr, false, nullptr},
    {REQUEST_STORAGE_STATUS, vWithArg<vRequestStorageStatus>, true, vStorageStatus, true, nullptr},
    {REQUEST_STORAGE_DBSEQ_STATUS, vNoArg<T_GATEWAY_NAV_vRequestStorageDBSeqStatus>, false, vStorageDBSeq, false,
     nullptr},
    {RESPONSE_REMOTE_CONNECTION_STATUS, vWithArg<vConnectStatus>, true, vWithReply<T_GATEWAY_NAV_vRemoteConnectionInfo>,
     false, nullptr},
    {REQUEST_PRESYNC_STORAGE, vNoArg<T_GATEWAY_NAV_vRequestPreSyncStorage>, false,
     vWithReply<T_GATEWAY_NAV_vProcessPreSyncStorage>, false, vPreSyncFailed},
    {RESPONSE_CLEAR_ND_ATTENTION, vWithArg<vClearAttention>, true, vNoArg<T_GATEWAY_NAV_vClearNDAttnSuccess>, false,
     vWithArg<vClearAttentionFailed>},
    {RESPONSE_NEW_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataSuccess>, true, vChangeFailed},
    {RESPONSE_MODIFIED_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataSuccess>, true, vChangeFailed},
    {RESPONSE_DELETED_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataSuccess>, true, vChangeFailed},
    {RESPONSE_TARGET_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {RESPONSE_GRID_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {RESPONSE_TRAVEL_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {RESPONSE_MOB_WAYPOINT, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {RESPONSE_NAVDATA_COMMAND, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {RESPONSE_NEW_ROUTE, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vRouteMessageWritten>, true, vChangeFailed},
    {RESPONSE_MODIFIED_ROUTE, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vRouteMessageWritten>, true, vChangeFailed},
    {RESPONSE_EDITTED_ROUTE, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vRouteMessageWritten>, true, vChangeFailed},
    {RESPONSE_DELETED_ROUTE, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vRouteMessageWritten>, true, vChangeFailed},
    {RESPONSE_TRAVEL_ROUTE, vRetryChange, true, vWithArg<T_GATEWAY_NAV_vRouteMessageWritten>, true, vChangeFailed},
    {RESPONSE_NAVDATA_DELETE_COMMAND, vRetryDelete, true, vWithArg<T_GATEWAY_NAV_vNewNavDataClean>, true, vChangeFailed},
    {REQUEST_NAVDATA_DELETE_COMMAND, vNoArg<T_GATEWAY_NAV_vRequestNDDeleteCommand>, false,
     vWithReply<T_GATEWAY_NAV_vProcessNavDataDeleteCmd>, false, vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_NAVDATA_SYNC_COMMAND, vNoArg<T_GATEWAY_NAV_vRequestNDSyncCommand>, false,
     vWithReply<T_GATEWAY_NAV_vProcessNavDataSyncCmd>, false, vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_NAVDATA_COMMAND, vNoArg<T_GATEWAY_NAV_vRequestNDCommand>, false,
     vWithReply<T_GATEWAY_NAV_vProcessNavDataCmd>, false, vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_NEW_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestNewWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessAddWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_MODIFIED_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestModifiedWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessEditWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_DELETED_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestDeletedWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessDeleteWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_TARGET_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestTargetWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessTargetWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_GRID_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestGridWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessGridWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_TRAVEL_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestTravelWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessTravelWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    {REQUEST_MOB_WAYPOINT, vNoArg<T_GATEWAY_NAV_vRequestMOBWaypoint>, false, vWithReply<T_GATEWAY_NAV_vProcessMOBWaypoint>, false,
     vNoArg<T_GATEWAY_NAV_vWaypointRequestFailed>},
    // A route message is asked for again as it stands; a read that fails ends the transfer.
    {REQUEST_NEW_ROUTE, vNoArg<T_GATEWAY_NAV_vRequestNextNewRoute>, false, vWithReply<T_GATEWAY_NAV_vProcessAddRoute>,
     false, vNoArg<T_GATEWAY_NAV_vRouteRequestFailed>},
    {REQUEST_EDITTED_ROUTE, vNoArg<T_GATEWAY_NAV_vRequestNextEdittedRoute>, false,
     vWithReply<T_GATEWAY_NAV_vProcessEditRoute>, false, vNoArg<T_GATEWAY_NAV_vRouteRequestFailed>},
    {REQUEST_MODIFIED_ROUTE, vNoArg<T_GATEWAY_NAV_vRequestNextModifiedRoute>, false,
     vWithReply<T_GATEWAY_NAV_vProcessModifyRoute>, false, vNoArg<T_GATEWAY_NAV_vRouteRequestFailed>},
    {REQUEST_DELETED_ROUTE, vNoArg<T_GATEWAY_NAV_vRequestNextDeletedRoute>, false,
     vWithReply<T_GATEWAY_NAV_vProcessDeleteRoute>, false, vNoArg<T_GATEWAY_NAV_vRouteRequestFailed>},
    {REQUEST_TRAVEL_ROUTE, vNoArg<T_GATEWAY_NAV_vRequestNextTravelRoute>, false,
     vWithReply<T_GATEWAY_NAV_vHandleTravelRoute>, false, vNoArg<T_GATEWAY_NAV_vRouteRequestFailed>},
};

// Takes over the payload in gwdata and frees it before returning, while the message itself stays
// with the caller. A handler called from here must be finished with the payload, or hold its own
// copy, when it returns.
void vHandleLinkEvent(GATEWAY_DATA_MESSAGE *pMsg) {
  // Compared as a plain number ahead of the switch, which has no case for it; the message still
  // runs on to the common release of the payload below.
  if (static_cast<U32>(pMsg->datatype) == GW_ND_BULK_REQUEST && pMsg->gwdata != nullptr)
    vStartBulk(static_cast<BULK_REQUEST *>(pMsg->gwdata));
  switch (pMsg->datatype) {
    // Nothing is taken from the message itself: it causes a read of the storage block, and the
    // counts arrive later as a REQUEST_STORAGE_DBSEQ_STATUS reply.
    case GW_GN_StorageStatus_Attn:
      T_GATEWAY_NAV_vRequestStorageDBSeqStatus();
      break;
    case GW_ND_Remote_SyncStatus:
      // The other unit starts or ends a synchronisation; its end is drained
      // over the next ticks.
      if (pMsg->gwdata != nullptr) {
        s_bRemoteSyncStatus = *static_cast<U8 *>(pMsg->gwdata) != 0;
        if (s_bRemoteSyncStatus) {
          vRemoteSyncStarted();
        } else if (s_bRemoteSyncInProgress) {
          // An end with no remote synchronisation in progress is ignored. Otherwise the end is
          // just marked here, and the counter goes back to 0 so that ticks are counted from this
          // message.
          s_bSyncCompletionPending = TRUE;
          s_u16SyncTimer = 0;
        }
      }
      break;
    case GW_GN_NavData_Attn:
      // The payload is read as a full 16-bit attention word, so the sender must supply at least
      // two bytes.
      if (pMsg->gwdata != nullptr) T_GATEWAY_NAV_vHandleNDAttn(*static_cast<U16 *>(pMsg->gwdata));
      break;
    default:
      break;
  }
  H_MEMORY_vFree(pMsg->gwdata);
  // The caller still holds the message and releases it next; the cleared pointer keeps it from
  // referring to freed memory.
  pMsg->gwdata = nullptr;
}

void vShutDown(void) {
  vStopTimer();
  // The stopped timer brings no more signals, so the semaphore is signalled by hand: this wakes
  // the wait in T_GATEWAY_NAV_vMain for one more tick.
  L_SEMA_Signal(SEMA_TIMER_GATEWAY_NAV);
  T_GATEWAY_NAV_vRemoveNavDataView();
}

}  // namespace

// The timer is stopped before it is started, so a running one takes the new first delay and period
// at once. Both expiries signal the semaphore T_GATEWAY_NAV_vMain waits on.
void vStartTimer(S32 s32FirstMs, S32 s32PeriodMs) {
  if (s_pTimer == nullptr) return;
  L_TIMER_Stop(s_pTimer);
  L_TIMER_Start(s_pTimer, s32FirstMs, s32PeriodMs, SEMA_TIMER_GATEWAY_NAV);
}

void vStopTimer(void) {
  if (s_pTimer != nullptr) L_TIMER_Stop(s_pTimer);
}

}  // namespace gateway_nav

using namespace gateway_nav;

// Takes over the reply, which ends with T_GATEWAY_NAV_bHandleResponse, with bHandleSyncReply or in
// the release at the end. The caller must not touch it afterwards.
void T_GATEWAY_NAV_vHandleReply(MSG_SEND_2_ACCESSORY *pReply) {
  for (const DISPATCH &d : kDispatch) {
    if (d.u32Code != pReply->private1) continue;
    // One parameter serves three operations. A clearing of attention bits sent with 256 gives 256
    // to its retry, 0 to its follow-on, whose flag is false, and 256 to its error operation.
    const U32 u32Private2 = pReply->private2;
    T_GATEWAY_NAV_bHandleResponse(pReply, d.pfRetry, d.bRetryPrivate2 ? u32Private2 : 0, d.pfFollowOn,
                                  d.bFollowPrivate2 ? u32Private2 : 0, d.pfError, u32Private2);
    return;
  }
  // TRUE means the reply was taken over. FALSE must leave it whole, because it is released just
  // below.
  if (bHandleSyncReply(pReply)) return;
  // Codes without an operation are released.
  U_ACCESSORY_vFreeMessage(pReply);
}

// Cmd alone decides which structure the message is cast to, so a sender must supply the whole
// structure of its command. Unknown commands do nothing but are still released after the switch.
void T_GATEWAY_NAV_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      vShutDown();
      break;
    case CMD_ID_NEW_DATA:
      T_GATEWAY_NAV_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_KEY_CHANGE:
      T_GATEWAY_NAV_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    // s_mboxAccTsk starts as 0, and vRead and vSendWrite address the accessory task with it, so
    // this command has to come before the first request to the link.
    case CMD_ID_RUN_SYSTEM:
      s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
      break;
    case CMD_ID_SEND_2_ACCESSORY:
      // The reply is freed by its handling.
      T_GATEWAY_NAV_vHandleReply(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      // A break here would pass the same message on to H_MEMORY_vDumpMail and release it a second
      // time.
      return;
    case CMD_ID_GATEWAY_DATA:
      vHandleLinkEvent(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_GATEWAY_NAV_vInit(void) {
  // A true result means failure here: the mailbox name could not be registered for this task.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TGWN"), M_GATEWAY_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Gateway NavData Task Maibox");
  // An existing timer is kept, so a second initialisation restarts it and does not allocate
  // another.
  if (s_pTimer == nullptr) s_pTimer = L_TIMER_Allocate();
  if (s_pTimer == nullptr) vFatal("NO TIMER");
  vStartTimer(GWN_FIRST_MS, GWN_IDLE_MS);
  // The NLUF notification is what sets s_bGatewayFound and sends the first start-up request;
  // initialisation itself asks nothing of the link.
  H_DATABASE_bRegisterForDataWithConditions(FCID("NLUF"), M_GATEWAY_NAV, TRUE, FALSE, FALSE);
  vClearStatus();
}

void T_GATEWAY_NAV_vMain(void) {
  T_GATEWAY_NAV_vInit();
  // The closing 0 ends the list for L_SEMA_WaitMultiple.
  const SEMA kWaitList[] = {SEMA_MBOX_GATEWAY_NAV, SEMA_TIMER_GATEWAY_NAV, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_GATEWAY_NAV:
        // The mailbox is emptied on each wake-up, so several messages behind one signal are all
        // handled before the task waits again.
        while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY_NAV))
          T_GATEWAY_NAV_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_GATEWAY_NAV:
        T_GATEWAY_NAV_vTimerTick();
        break;
      default:
        break;
    }
  }
}

void T_GATEWAY_NAV_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 u32Value = pMsg->dbValue.u32Val;
  if (pMsg->FourCharId == FCID("NLUF")) {
    U32 u32State = 0;
    H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    // In other system states the notification is dropped whole: neither s_bGatewayFound nor the
    // timer changes.
    if (u32State != STATE_NORMAL_RUN && u32State != STATE_SIMULATION) return;
    if (pMsg->bValid && u32Value != 0) {
      // Set before the first request goes out, because vStartupStepFailed begins again only while
      // it is TRUE.
      s_bGatewayFound = TRUE;
      vStartTimer(GWN_FIRST_MS, GWN_IDLE_MS);
      T_GATEWAY_NAV_vSetupMenuItems(FALSE);
      T_GATEWAY_NAV_vRequestUnitType();
    } else {
      // Cleared before the reset, so a start-up step that fails from now on does not start the
      // sequence again.
      s_bGatewayFound = FALSE;
      T_GATEWAY_NAV_vResetEverythingGateway();
    }
  } else if (pMsg->FourCharId == FCID("RONL")) {
    const BOOLEAN bOnLine = pMsg->bValid && u32Value != 0;
    // A repeated notification with the same state ends here; otherwise each repeat would ask for
    // the identification or reset the remote side again.
    if (bOnLine == s_bRemoteOnLine.load()) return;
    s_bRemoteOnLine = bOnLine;
    if (bOnLine)
      T_GATEWAY_NAV_vRequestIdentification(RESPONSE_IDENTIFY_REMOTE);
    else
      T_GATEWAY_NAV_vResetEverythingRemote();
  } else if (pMsg->FourCharId == FCID("RNLC")) {
    const auto eMode = static_cast<NAVLINK_CONNECTION_MODE>(u32Value);
    if (eMode == s_tRemoteConnection) return;
    s_tRemoteConnection = eMode;
    // Full connection alone counts as participating. The flag also goes into the other unit's half
    // of the status record, which is u2 when this unit is the primary one.
    s_bRemoteParticipating = eMode == NAVLINK_CONNECT_FULL;
    (s_bPrimaryUnit ? s_MlinkStatus.u2Participating : s_MlinkStatus.u1Participating) = s_bRemoteParticipating;
  } else if (pMsg->FourCharId == FCID("SNGA")) {
    // Bit 0 lets exactly one change of this value pass unsent. It is cleared before the
    // participation test, so it is used up even when nothing would have been sent.
    if ((s_u16DatabaseFlags & 1u) != 0) {
      s_u16DatabaseFlags = static_cast<U16>(s_u16DatabaseFlags & ~1u);
      return;
    }
    if (!s_bRemoteParticipating) return;
    const float fDegrees = pMsg->dbValue.fVal;
    // The fraction is cut off, so 45.9 is sent as 45. Zero, negative values and NaN fail the
    // comparison and give 0, which avoids converting a negative float to an unsigned number.
    const U16 u16Degrees = fDegrees > 0 ? static_cast<U16>(static_cast<U32>(fDegrees)) : 0;
    T_GATEWAY_NAV_vSendNavCommand(u16GridRotateCommand(u16Degrees));
  }
}
