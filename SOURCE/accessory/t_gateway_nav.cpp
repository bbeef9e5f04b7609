// The navigation-data link task's exchange discipline: how a reply of the
// link is retried, followed up or given up, and the timer tick that takes the
// local changes from mailbox 43 one at a time.
#include <algorithm>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "mbox_id.h"
#include "nav/u_meshlane.h"
#include "runtime/h_memory.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

namespace {
void vSleepMs(U32 u32Ms) { L_CLOCK_Sleep(static_cast<S32>(u32Ms)); }
U32 u32NowMs() { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }
constexpr U32 RETRY_PAUSE_MS = 20;
constexpr int MAX_ATTEMPTS = 5;
// A link that answers "busy" for this long counts one failed attempt, so a
// link stuck in busy ends in the error operation instead of being asked for
// ever.
constexpr U32 BUSY_LIMIT_MS = 1000;
}  // namespace

int s_nRetryCount = 0;
BOOLEAN s_bBusySince = FALSE;
U32 s_u32BusySinceMs = 0;
std::atomic<BOOLEAN> s_bGatewayFound{FALSE};
BOOLEAN s_bNavDataInProgress = FALSE;
std::atomic<BOOLEAN> s_bLocalSyncInProgress{FALSE};
std::atomic<BOOLEAN> s_bRemoteSyncInProgress{FALSE};
void (*s_pfSleepMs)(U32) = vSleepMs;
U32 (*s_pfNowMs)(void) = u32NowMs;

void vResetTaskState(void) {
  s_nRetryCount = 0;
  s_bBusySince = FALSE;
  s_u32BusySinceMs = 0;
  s_bGatewayFound = FALSE;
  s_bNavDataInProgress = FALSE;
  s_u16AttnDue = 0;
  s_bLocalSyncInProgress = FALSE;
  s_bRemoteSyncInProgress = FALSE;
  s_pfSleepMs = vSleepMs;
  s_pfNowMs = u32NowMs;
  s_bIsParticipating = FALSE;
  vResetConnectionState();
}

namespace {

void vRun(GWN_OPERATION pf, const MSG_SEND_2_ACCESSORY *pReply, U32 u32Arg) {
  if (pf != nullptr) pf(pReply, u32Arg);
}

U8 u8ExceptionCode(const MSG_SEND_2_ACCESSORY *pMsg) {
  return pMsg->pu8Receive != nullptr && pMsg->u32RxCount > 2 ? pMsg->pu8Receive[2] : 0;
}

// Releases a mailbox-43 message and frees its payload; bFailed marks a
// change that was not written to the link.
void vRelease(GATEWAY_DATA_MESSAGE *pMsg, bool bFailed) {
  if (pMsg->Header.Cmd == CMD_ID_GATEWAY_DATA) {
    H_MEMORY_vFree(pMsg->gwdata);
    pMsg->gwdata = nullptr;
    if (bFailed) pMsg->completioncode = 0xFFFF;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// While the other unit synchronises: its counts now and then, and the end of
// its synchronisation drained over a few ticks before this unit goes on.
void vRemoteSyncTick(void) {
  if (s_bIsParticipating) s_u16SyncTimer = static_cast<U16>((s_u16SyncTimer + 1) % 7);
  if (s_u16SyncTimer == 0) T_GATEWAY_NAV_vRequestStorageStatus(FALSE);
  if (!s_bSyncCompletionPending) return;
  if (++s_u16SyncTimer <= 5) return;
  s_bSyncCompletionPending = FALSE;
  s_bRemoteSyncInProgress = FALSE;
  s_u16SyncTimer = 0;
  if (s_bStartupComplete)
    T_GATEWAY_NAV_vRemoteSyncComplete();
  else
    T_GATEWAY_NAV_vStartupMeshlaneConnection();
}

}  // namespace

}  // namespace gateway_nav

using namespace gateway_nav;

BOOLEAN T_GATEWAY_NAV_bHandleResponse(MSG_SEND_2_ACCESSORY *pReply, GWN_OPERATION pfRetry, U32 u32RetryArg,
                                      GWN_OPERATION pfFollowOn, U32 u32FollowOnArg, GWN_OPERATION pfError,
                                      U32 u32ErrorArg) {
  BOOLEAN bResult = TRUE;
  const U8 u8Code = u8ExceptionCode(pReply);
  if (U_ACCESSORY_bTransmitGood(pReply)) {
    s_nRetryCount = 0;
    s_bBusySince = FALSE;
    vRun(pfFollowOn, pReply, u32FollowOnArg);
  } else {
    bool bGiveUp = false;
    bool bCount = true;
    if (pReply->error == ERROR_NO_ERROR && u8Code == SLAVE_BUSY) {
      const U32 u32Now = s_pfNowMs();
      if (!s_bBusySince) {
        s_bBusySince = TRUE;
        s_u32BusySinceMs = u32Now;
      }
      bCount = u32Now - s_u32BusySinceMs >= BUSY_LIMIT_MS;
      if (bCount) s_u32BusySinceMs = u32Now;
    } else {
      s_bBusySince = FALSE;
      bGiveUp = pReply->error == ERROR_NO_ERROR &&
                (u8Code == ERROR_ILLEGAL_DATA_ADDRESS || u8Code == ERROR_ILLEGAL_DATA_VALUE);
    }
    if (!bGiveUp && bCount) bGiveUp = ++s_nRetryCount >= MAX_ATTEMPTS;
    if (bGiveUp) {
      s_nRetryCount = 0;
      s_bBusySince = FALSE;
      if (pfError != nullptr) {
        s_pfSleepMs(RETRY_PAUSE_MS);
        pfError(pReply, u32ErrorArg);
      }
      bResult = FALSE;
    } else {
      s_pfSleepMs(RETRY_PAUSE_MS);
      vRun(pfRetry, pReply, u32RetryArg);
    }
  }
  U_ACCESSORY_vFreeMessage(pReply);
  return bResult;
}

void T_GATEWAY_NAV_vTimerTick(void) {
  if (!s_bGatewayFound) {
    // A new link raises its own attention.
    s_u16AttnDue = 0;
    // Changes made while no link is present are dropped, one per tick.
    if (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) vRelease(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p), false);
    return;
  }
  if (s_bRemoteSyncInProgress) {
    vRemoteSyncTick();
    return;
  }
  if (s_bLocalSyncInProgress) {
    vLocalSyncTick();
    return;
  }
  if (s_bNavDataInProgress) return;
  // What the other unit announced goes before this unit's own next change.
  if (T_GATEWAY_NAV_bReadDueAttention()) return;
  if (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) T_GATEWAY_NAV_vHandleNewNavData(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p));
}

namespace gateway_nav {

namespace {

GATEWAY_DATA_MESSAGE *s_ptActiveNavDataMsg = nullptr;
// The parameter of a queued change's writes, so that their ends are told from
// those of the task's own writes with the same code.
constexpr U32 QUEUED_CHANGE = 1;

struct WAYPOINT_WRITE {
  U32 eType;
  U16 u16Register;
  U32 u32Code;
  bool bCounts;       // this unit's shared and locked waypoint counts follow the block
  bool bOtherOnLine;  // only while the other unit is there to follow it
};

const WAYPOINT_WRITE kWaypointWrites[] = {
    {GW_WP_Add_Waypoint, GWN_REG_NEW_WAYPOINT, RESPONSE_NEW_WAYPOINT, true, false},
    {GW_WP_Delete_Waypoint, GWN_REG_DELETED_WAYPOINT, RESPONSE_DELETED_WAYPOINT, true, false},
    {GW_WP_Target_Waypoint, GWN_REG_TARGET_WAYPOINT, RESPONSE_TARGET_WAYPOINT, false, true},
    {GW_WP_Grid_Waypoint, GWN_REG_GRID_WAYPOINT, RESPONSE_GRID_WAYPOINT, false, true},
    {GW_WP_Add_Waypoint2_Current, GWN_REG_TRAVEL_WAYPOINT, RESPONSE_TRAVEL_WAYPOINT, false, true},
    {GW_WP_MOB_Waypoint, GWN_REG_MOB_WAYPOINT, RESPONSE_MOB_WAYPOINT, true, true},
};

void vEndChange(bool bFailed);

// Route changes go over in messages: header, points six at a time, status.
struct ROUTE_WRITE {
  U32 eType;
  U16 u16Register;
  U32 u32Code;
  bool bTwoRoutes;  // the payload holds the old route, then the new one
};

const ROUTE_WRITE kRouteWrites[] = {
    {GW_RT_Add_Route, GWN_REG_NEW_ROUTE, RESPONSE_NEW_ROUTE, false},
    {GW_RT_Modify_Route, GWN_REG_MODIFIED_ROUTE, RESPONSE_MODIFIED_ROUTE, true},
    {GW_RT_Edit_Route, GWN_REG_EDITTED_ROUTE, RESPONSE_EDITTED_ROUTE, true},
    {GW_RT_Delete_Route, GWN_REG_DELETED_ROUTE, RESPONSE_DELETED_ROUTE, false},
    {GW_RT_Travel_Route, GWN_REG_TRAVEL_ROUTE, RESPONSE_TRAVEL_ROUTE, false},
};

const ROUTE_WRITE *pRouteWriteOf(U32 eType) {
  for (const ROUTE_WRITE &w : kRouteWrites)
    if (w.eType == eType) return &w;
  return nullptr;
}

// The points a route carries: a route to travel backwards has bit 16 of its
// count set, which is not a point.
U32 u32Points(const ROUTE &r, U32 eType) {
  const U32 n = eType == GW_RT_Travel_Route ? r.nCount & 0xFFFFu : r.nCount;
  return std::min<U32>(n, NAV_ROUTE_POINTS);
}

U16 u16PointMessages(U32 nPoints) { return static_cast<U16>(u16RouteMessages(nPoints) - 1); }

void vSendRouteMessage(const ROUTE_WRITE &w) {
  vSendWrite(T_GATEWAY_NAV_pSetupRouteWriteMsg(w.u16Register), w.u32Code, QUEUED_CHANGE);
}

// Message 0 of a route change: the transfer set up from the payload.
void vStartRouteWrite(const GATEWAY_DATA_MESSAGE *pMsg, const ROUTE_WRITE &w) {
  const auto *pRoutes = static_cast<const ROUTE *>(pMsg->gwdata);
  ROUTE_MULTI_MESSAGE &t = s_tRouteWrite;
  t = ROUTE_MULTI_MESSAGE{};
  t.bActive = TRUE;
  const U32 eType = pMsg->datatype;
  if (w.bTwoRoutes) {
    t.tOld_Route = pRoutes[0];
    t.tNew_Route = pRoutes[1];
  } else if (eType == GW_RT_Delete_Route) {
    t.tOld_Route = pRoutes[0];
  } else {
    t.tNew_Route = pRoutes[0];
  }
  t.bOldNotNew = w.bTwoRoutes || eType == GW_RT_Delete_Route ? TRUE : FALSE;
  const U32 nFirst = u32Points(t.bOldNotNew ? t.tOld_Route : t.tNew_Route, eType);
  // A modify's old and new points share one transfer.
  const U32 nSecond = u32Points(t.tNew_Route, eType);
  t.u16Max_Messages = eType == GW_RT_Modify_Route
                          ? static_cast<U16>(u16PointMessages(nFirst) + u16RouteMessages(nSecond))
                          : u16RouteMessages(nFirst);
  vSendRouteMessage(w);
}

// The link took message k of the active route change: message k + 1, or the
// change is complete.
void vNextRouteMessage() {
  ROUTE_MULTI_MESSAGE &t = s_tRouteWrite;
  const U32 eType = s_ptActiveNavDataMsg->datatype;
  const ROUTE_WRITE *pWrite = pRouteWriteOf(eType);
  const U16 k = t.u16Message_Number;
  if (k >= t.u16Max_Messages || pWrite == nullptr) {
    if (eType != GW_RT_Travel_Route) U_MESHLANE_vDecOfflineOperation();
    vEndChange(false);
    return;
  }
  const U32 nOld = u32Points(t.tOld_Route, eType);
  const bool bModify = eType == GW_RT_Modify_Route;
  vNextTransferMessage(&t, bModify, nOld, t.bOldNotNew && !bModify ? nOld : u32Points(t.tNew_Route, eType));
  vSendRouteMessage(*pWrite);
}

// Writes the active change to the link; FALSE when it is not one to write now.
bool bWriteChange(const GATEWAY_DATA_MESSAGE *pMsg) {
  if (const ROUTE_WRITE *pRoute = pRouteWriteOf(pMsg->datatype)) {
    vStartRouteWrite(pMsg, *pRoute);
    return true;
  }
  const auto *pWaypoint = static_cast<const WAYPOINT *>(pMsg->gwdata);
  for (const WAYPOINT_WRITE &w : kWaypointWrites) {
    if (w.eType != pMsg->datatype) continue;
    if (w.bOtherOnLine && !s_bRemoteOnLine) return false;
    const int nRegisters = WAYPOINT_BLOCK_REGISTERS + (w.bCounts ? 2 : 0);
    U8 *p = pu8WriteFrame(w.u16Register, nRegisters);
    T_GATEWAY_NAV_vInsertWayPoint(p, 0, pWaypoint);
    if (w.bCounts) {
      S16 as16[4];
      vLocalCounts(as16);
      U_ACCESSORY_vInsertRegister(p, WAYPOINT_BLOCK_REGISTERS, static_cast<U16>(as16[0]));
      U_ACCESSORY_vInsertRegister(p, WAYPOINT_BLOCK_REGISTERS + 1, static_cast<U16>(as16[1]));
    }
    vSendWrite(p, w.u32Code, QUEUED_CHANGE);
    return true;
  }
  switch (pMsg->datatype) {
    case GW_WP_Edit_Waypoint: {
      U8 *p = pu8WriteFrame(GWN_REG_MODIFIED_WAYPOINT, 2 * WAYPOINT_BLOCK_REGISTERS);
      T_GATEWAY_NAV_vInsertWayPoint(p, 0, &pWaypoint[0]);
      T_GATEWAY_NAV_vInsertWayPoint(p, WAYPOINT_BLOCK_REGISTERS, &pWaypoint[1]);
      vSendWrite(p, RESPONSE_MODIFIED_WAYPOINT, QUEUED_CHANGE);
      return true;
    }
    case GW_ND_NavData_Command:
      if (!s_bRemoteOnLine) return false;
      vWriteOne(GWN_REG_ND_COMMAND, *static_cast<const U16 *>(pMsg->gwdata), RESPONSE_NAVDATA_COMMAND, QUEUED_CHANGE);
      return true;
    case GW_ND_NavDataDelete_Command:
      vWriteOne(GWN_REG_ND_DELETE_COMMAND, *static_cast<const U16 *>(pMsg->gwdata), RESPONSE_NAVDATA_DELETE_COMMAND,
                QUEUED_CHANGE);
      return true;
    default:
      return false;
  }
}

// The end of the active change: its sender goes on with the completion code.
void vEndChange(bool bFailed) {
  s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
  GATEWAY_DATA_MESSAGE *pMsg = s_ptActiveNavDataMsg;
  s_ptActiveNavDataMsg = nullptr;
  s_bNavDataInProgress = FALSE;
  if (pMsg != nullptr) vRelease(pMsg, bFailed);
}

}  // namespace

}  // namespace gateway_nav

// A change of the local store written to the link; its sender waits until the
// link has taken it or it is given up.
void T_GATEWAY_NAV_vHandleNewNavData(GATEWAY_DATA_MESSAGE *pMsg) {
  if (!s_bGatewayFound) {
    vRelease(pMsg, false);
    return;
  }
  if (pMsg->datatype == GW_ND_Storage_Update || pMsg->datatype == GW_ND_Storage_Request) {
    if (pMsg->datatype == GW_ND_Storage_Update)
      T_GATEWAY_NAV_vLoadStorageMsg();
    else
      T_GATEWAY_NAV_vRequestStorageStatus(TRUE);
    vRelease(pMsg, false);
    return;
  }
  if (!s_bIsParticipating || pMsg->gwdata == nullptr) {
    vRelease(pMsg, false);
    return;
  }
  if (!bWriteChange(pMsg)) {
    vRelease(pMsg, true);
    return;
  }
  s_bNavDataInProgress = TRUE;
  s_ptActiveNavDataMsg = pMsg;
}

void T_GATEWAY_NAV_vNewNavDataRetry(U32 u32Queued) {
  if (u32Queued != QUEUED_CHANGE || s_ptActiveNavDataMsg == nullptr) return;
  // A route change sends the message the link did not take again.
  if (const ROUTE_WRITE *pRoute = pRouteWriteOf(s_ptActiveNavDataMsg->datatype); pRoute && s_tRouteWrite.bActive) {
    vSendRouteMessage(*pRoute);
    return;
  }
  if (!bWriteChange(s_ptActiveNavDataMsg)) vEndChange(true);
}

void T_GATEWAY_NAV_vRouteMessageWritten(U32 u32Queued) {
  if (u32Queued == QUEUED_CHANGE && s_ptActiveNavDataMsg != nullptr && s_tRouteWrite.bActive) vNextRouteMessage();
}

void T_GATEWAY_NAV_vNewNavDataSuccess(U32 u32Queued) {
  if (u32Queued != QUEUED_CHANGE) return;
  U_MESHLANE_vDecOfflineOperation();
  vEndChange(false);
}

void T_GATEWAY_NAV_vNewNavDataClean(U32 u32Queued) {
  if (u32Queued == QUEUED_CHANGE)
    vEndChange(false);
  else if (s_ptActiveNavDataMsg == nullptr)
    s_bNavDataInProgress = FALSE;
}

void T_GATEWAY_NAV_vNewNavDataFailed(U32 u32Queued) {
  if (u32Queued == QUEUED_CHANGE) vEndChange(true);
}
