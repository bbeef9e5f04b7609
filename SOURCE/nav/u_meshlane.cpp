// Requests to the linked unit: every change of shared waypoints and routes and
// every navigation event the other unit mirrors becomes one command-88 message
// to the gateway link's navigation task (mailbox 43), which writes it to the
// link's registers. The count of changes not yet synchronised ('SGNC') and the
// switch that quiets single-item requests during bulk operations live here too.
#include "nav/u_meshlane.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "sema_id.h"

namespace {

// The gateway link's navigation task: it never waits on its own requests.
constexpr TASK kGatewayNavTask = 42;
// Reversed travel is marked by adding this to a route copy's point count.
constexpr U32 kReverseTravel = 65536;
// No link payload comes near this; a larger length is a caller's fault.
constexpr U32 kMaxPayload = 0x10000;

std::atomic<BOOLEAN> s_bDisableSingleSend{FALSE};
// Waiting requests all name semaphore 146: made one at a time, each sender is
// released by the disposal of its own request.
std::mutex s_waitLock;

bool bParticipating() { return T_GATEWAY_NAV_bIsParticipating() != FALSE; }

// Whether the calling task holds the navigation store's lock: the link's task
// takes that lock while it writes a request and between the writes, so a
// holder waiting for it would wait for ever.
bool bHoldsNavStore() {
  const S32 r = L_MUTEX_Lock(RES_NAV_DATA);
  if (r == 0 || r == -lsMUTEX_NESTED) L_MUTEX_Unlock(RES_NAV_DATA);
  return r == -lsMUTEX_NESTED;
}
bool bSingleSendsOff() { return s_bDisableSingleSend.load() != FALSE; }

// ---- Messages --------------------------------------------------------------------------

// A request with a copy of the payload, or null (logged) when the allocator
// has no room.
GATEWAY_DATA_MESSAGE *pBuild(GATEWAY_DATA_IDS eType, const void *pData, U32 u32Length) {
  if (u32Length == 0 || u32Length > kMaxPayload || pData == nullptr) {
    log_me("meshlane: request %u with a payload of %u bytes refused", static_cast<unsigned>(eType),
           static_cast<unsigned>(u32Length));
    return nullptr;
  }
  void *pPayload = H_MEMORY_pvMalloc(u32Length);
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GATEWAY_DATA_MESSAGE)));
  if (pPayload == nullptr || m == nullptr) {
    log_me("meshlane: no memory for request %u, not sent", static_cast<unsigned>(eType));
    H_MEMORY_vFree(pPayload);
    H_MEMORY_vFree(m);
    return nullptr;
  }
  std::memcpy(pPayload, pData, u32Length);
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = eType;
  m->datasrc = ID_INVALID;
  m->completioncode = 0;
  m->gwdata = pPayload;
  return m;
}

void vDiscard(GATEWAY_DATA_MESSAGE *m) {
  H_MEMORY_vFree(m->gwdata);
  H_MEMORY_vFree(m);
}

// Sends a request; waiting, the link's completion code once it has disposed of
// it. The receiver frees the payload, and without waiting the message too.
// The gateway link's own navigation task would wait on itself for ever, and
// a task holding the navigation store on the link's task, so from those
// every request goes without waiting: its payload is a copy and the link
// takes requests in their order all the same.
U16 u16Send(GATEWAY_DATA_IDS eType, const void *pData, U32 u32Length, bool bWait) {
  GATEWAY_DATA_MESSAGE *m = pBuild(eType, pData, u32Length);
  if (m == nullptr) return 0;
  if (!bWait || L_TASK_GetID(0) == kGatewayNavTask || bHoldsNavStore()) {
    if (L_MBOX_Send(M_GWNAVDATA, &m->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
      log_me("meshlane: request %u not queued", static_cast<unsigned>(eType));
      vDiscard(m);
    }
    return 0;
  }
  // L_MBOX_SendWait in two steps, so that a request never queued is freed
  // while one the link holds is left to it.
  std::lock_guard<std::mutex> g(s_waitLock);
  L_SEMA_SetPending(SEMA_GWNAVDATA_ACK);
  if (L_MBOX_Send(M_GWNAVDATA, &m->Header.msghdr, NORMAL_PRIORITY, SEMA_GWNAVDATA_ACK) != 0) {
    log_me("meshlane: request %u not queued", static_cast<unsigned>(eType));
    vDiscard(m);
    return 0;
  }
  if (L_SEMA_Wait(SEMA_GWNAVDATA_ACK) != 0) {
    log_me("meshlane: stopped waiting for request %u", static_cast<unsigned>(eType));
    return 0;
  }
  const U16 u16Answer = m->completioncode;
  H_MEMORY_vFree(m);
  return u16Answer;
}

// Only the delete-all command looks at the link's answer: every other request
// answers 0 to its caller.
U16 u16Post(GATEWAY_DATA_IDS eType, const void *pData, U32 u32Length, bool bWait) {
  u16Send(eType, pData, u32Length, bWait);
  return 0;
}

U16 u16SendCommand(U16 u16Command) {
  const U8 abWord[2] = {static_cast<U8>(u16Command & 0xFF), static_cast<U8>(u16Command >> 8)};
  return u16Post(GW_ND_NavData_Command, abWord, sizeof abWord, false);
}

U16 u16SendParticipatingCommand(U16 u16Command) { return bParticipating() ? u16SendCommand(u16Command) : 0; }

void vPutU16(U8 *p, U16 u16Value) {
  p[0] = static_cast<U8>(u16Value & 0xFF);
  p[1] = static_cast<U8>(u16Value >> 8);
}

// ---- Records ---------------------------------------------------------------------------

// The table's record for an id; FALSE for a free slot or a bad id.
bool bCopyWaypoint(U32 id, WAYPOINT *pWaypoint) {
  *pWaypoint = WAYPOINT{};
  T_NAV_vCopyWaypoint(id, pWaypoint);
  return pWaypoint->u8Status != WAYPOINT_STATUS_FREE;
}

bool bIsTemporary(const WAYPOINT &w) { return w.u8Status == WAYPOINT_STATUS_TEMPORARY; }

bool bRouteHasPointsAndDate(const ROUTE &r) { return r.nCount != 0 && r.u32DateTime != 0; }

bool bSamePoints(const ROUTE &a, const ROUTE &b) {
  if (a.nCount != b.nCount) return false;
  const U32 n = std::min<U32>(a.nCount, NAV_ROUTE_POINTS);
  return std::equal(a.anWaypoint, a.anWaypoint + n, b.anWaypoint);
}

U16 u16SendWaypoint(GATEWAY_DATA_IDS eType, const WAYPOINT &w, bool bWait) {
  return u16Post(eType, &w, sizeof w, bWait);
}

U16 u16SendTwoWaypoints(GATEWAY_DATA_IDS eType, const WAYPOINT &a, const WAYPOINT &b) {
  WAYPOINT pair[2] = {a, b};
  return u16Post(eType, pair, sizeof pair, true);
}

U16 u16SendTwoRoutes(GATEWAY_DATA_IDS eType, const ROUTE &a, const ROUTE &b) {
  ROUTE pair[2] = {a, b};
  return u16Post(eType, pair, sizeof pair, true);
}

// A stored waypoint by id, for the navigation events; nothing for a bad id.
U16 u16SendWaypointById(GATEWAY_DATA_IDS eType, U16 id, bool bOnlyShared) {
  if (!bParticipating()) return 0;
  WAYPOINT w;
  if (!bCopyWaypoint(id, &w)) {
    log_me("meshlane: no waypoint %u for request %u", static_cast<unsigned>(id), static_cast<unsigned>(eType));
    return 0;
  }
  if (bOnlyShared && w.bWpNotShared) return 0;
  return u16SendWaypoint(eType, w, false);
}

U16 u16SendTravel(ROUTE route, BOOLEAN bReverse) {
  if (bReverse) route.nCount = route.nCount + kReverseTravel;
  return u16Post(GW_RT_Travel_Route, &route, sizeof route, false);
}

// ---- 'SGNC' ----------------------------------------------------------------------------

// An absent or invalid count, or one that went below zero as a signed number
// (a fault of older software), counts as 0.
U32 u32OfflineCount() {
  U32 n = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SGNC"), &n, &bValid, nullptr) || !bValid || n > 0x7FFFFFFFu) return 0;
  return n;
}

void vWriteOfflineCount(U32 n) {
  H_DATABASE_bUpdateEverythingU32(FCID("SGNC"), n, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

}  // namespace

// ---- Switch and count ------------------------------------------------------------------

BOOLEAN U_MESHLANE_bEnableSingleSend(BOOLEAN bEnable) {
  s_bDisableSingleSend = bEnable == FALSE ? TRUE : FALSE;
  return TRUE;
}

void U_MESHLANE_vIncOfflineOperation(void) {
  const U32 n = u32OfflineCount();
  vWriteOfflineCount(n < 0x7FFFFFFFu ? n + 1 : n);
}

void U_MESHLANE_vDecOfflineOperation(void) {
  if (!bParticipating()) return;
  const U32 n = u32OfflineCount();
  vWriteOfflineCount(n > 0 ? n - 1 : 0);
}

// ---- Storage notices -------------------------------------------------------------------

U16 U_MESHLANE_u16SendStorageRequest(void) {
  if (T_GATEWAY_NAV_bIsSyncInProgress()) return 0;
  const U8 b = 0;
  return u16Post(GW_ND_Storage_Request, &b, 1, false);
}

U16 U_MESHLANE_u16SendStorageUpdate(void) {
  if (bSingleSendsOff() || T_GATEWAY_NAV_bIsSyncInProgress() || !T_GATEWAY_NAV_bGatewayFound()) return 0;
  const U8 b = 0;
  return u16Post(GW_ND_Storage_Update, &b, 1, false);
}

// ---- Navigation commands ---------------------------------------------------------------

U16 U_MESHLANE_u16SendMOBCancel(void) { return u16SendParticipatingCommand(NDC_CANCEL_MOB); }
U16 U_MESHLANE_u16SendGridCancel(void) { return u16SendParticipatingCommand(NDC_REMOVE_GRID); }
U16 U_MESHLANE_u16SendTargetCancel(void) { return u16SendParticipatingCommand(NDC_REMOVE_TARGET); }
U16 U_MESHLANE_u16SendStopNavigation(void) { return u16SendParticipatingCommand(NDC_CANCEL_NAVIGATION); }
U16 U_MESHLANE_u16SendSkipWaypoint(void) { return u16SendParticipatingCommand(NDC_SKIP_WAYPOINT); }
U16 U_MESHLANE_u16SendRemoteMenuBlock(BOOLEAN bBlock) {
  return u16SendParticipatingCommand(bBlock ? NDC_BLOCK_REMOTE_MENUS : NDC_UNBLOCK_REMOTE_MENUS);
}

U16 U_MESHLANE_u16SendRotateGrid(void) {
  if (!bParticipating()) return 0;
  float fAngle = 0.0f;
  BOOLEAN bValid = FALSE;
  // Without a valid angle the grid stands square (0 degrees).
  if (!H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, &bValid, nullptr) || !bValid ||
      !(fAngle > -1e6f && fAngle < 1e6f)) {
    fAngle = 0.0f;
  }
  const U16 u16Angle = static_cast<U16>(static_cast<S32>(fAngle) & 0x7F);
  return u16SendCommand(static_cast<U16>(NDC_ROTATE_GRID | u16Angle));
}

// ---- Navigation events -----------------------------------------------------------------

U16 U_MESHLANE_u16SendMOBStart(U16 u16WaypointId) {
  return u16SendWaypointById(GW_WP_MOB_Waypoint, u16WaypointId, false);
}
U16 U_MESHLANE_u16SendTargetWaypoint(U16 u16WaypointId) {
  return u16SendWaypointById(GW_WP_Target_Waypoint, u16WaypointId, true);
}
U16 U_MESHLANE_u16SendGridWaypoint(U16 u16WaypointId) {
  return u16SendWaypointById(GW_WP_Grid_Waypoint, u16WaypointId, true);
}
U16 U_MESHLANE_u16SendAddToTravelRoute(U16 u16WaypointId) {
  return u16SendWaypointById(GW_WP_Add_Waypoint2_Current, u16WaypointId, false);
}

U16 U_MESHLANE_u16SendTravelRoute(U16 u16RouteIndex, BOOLEAN bReverse) {
  if (!bParticipating()) return 0;
  if (u16RouteIndex >= NAV_ROUTE_SLOTS) {
    log_me("meshlane: no route %u to travel", static_cast<unsigned>(u16RouteIndex));
    return 0;
  }
  ROUTE route{};
  T_NAV_vCopyRoute(u16RouteIndex, &route);
  return u16SendTravel(route, bReverse);
}

U16 U_MESHLANE_u16SendCurrentRoute(const ROUTE *pRoute, BOOLEAN bReverse) {
  if (!bParticipating() || pRoute == nullptr) return 0;
  return u16SendTravel(*pRoute, bReverse);
}

U16 U_MESHLANE_u16SendDeleteSharedNavData(void) {
  if (!bParticipating()) return 0;
  const U8 abCommand[4] = {static_cast<U8>(NDDC_DELETE_ALL_SHARED), 0, 0, 0};
  return u16Send(GW_ND_NavDataDelete_Command, abCommand, sizeof abCommand, true);
}

// ---- Shared waypoints and routes -------------------------------------------------------

namespace {

// Adding or deleting a waypoint or route: shared ones go item by item while
// participating, everything else is one storage update.
U16 u16SendItem(bool bShared, GATEWAY_DATA_IDS eType, const void *pData, U32 u32Length) {
  if (bShared) {
    U_MESHLANE_vIncOfflineOperation();
    if (bParticipating()) return u16Post(eType, pData, u32Length, true);
  }
  return U_MESHLANE_u16SendStorageUpdate();
}

U16 u16SendWaypointChange(const WAYPOINT *pWaypoint, GATEWAY_DATA_IDS eType) {
  if (pWaypoint == nullptr || bSingleSendsOff() || bIsTemporary(*pWaypoint)) return 0;
  return u16SendItem(!pWaypoint->bWpNotShared, eType, pWaypoint, sizeof *pWaypoint);
}

}  // namespace

U16 U_MESHLANE_u16SendWayPointAdd(const WAYPOINT *pWaypoint) {
  return u16SendWaypointChange(pWaypoint, GW_WP_Add_Waypoint);
}

U16 U_MESHLANE_u16SendWayPointDel(const WAYPOINT *pWaypoint) {
  return u16SendWaypointChange(pWaypoint, GW_WP_Delete_Waypoint);
}

U16 U_MESHLANE_u16SendWayPointEdit(U32 id, WAYPOINT *pNewWaypoint) {
  if (pNewWaypoint == nullptr || bSingleSendsOff()) return 0;
  WAYPOINT old;
  if (!bCopyWaypoint(id, &old)) {
    log_me("meshlane: edit of waypoint %u, which the table does not hold", static_cast<unsigned>(id));
    return U_MESHLANE_u16SendStorageUpdate();
  }
  WAYPOINT &now = *pNewWaypoint;
  if (!(old.bWpNotShared && now.bWpNotShared)) U_MESHLANE_vIncOfflineOperation();
  if (!bParticipating()) return U_MESHLANE_u16SendStorageUpdate();

  const bool bOldTemporary = bIsTemporary(old);
  // A locked waypoint never leaves this unit: its change is a storage update.
  if (old.bWpNotShared && now.bWpNotShared && !bOldTemporary) return U_MESHLANE_u16SendStorageUpdate();
  if (old.bWpNotShared == now.bWpNotShared && !bOldTemporary) {
    return u16SendTwoWaypoints(GW_WP_Edit_Waypoint, old, now);
  }
  if (!old.bWpNotShared && !bOldTemporary) {
    // Locked now: the linked unit deletes the man-overboard point by its new record.
    return u16SendWaypoint(GW_WP_Delete_Waypoint, old.u8Status == WAYPOINT_STATUS_MOB ? now : old, true);
  }
  if (!bOldTemporary) return u16SendWaypoint(GW_WP_Add_Waypoint, now, true);
  if (now.bWpNotShared) return 0;
  now.u8Status = WAYPOINT_STATUS_WAYPOINT;
  return u16SendWaypoint(GW_WP_Add_Waypoint, now, true);
}

U16 U_MESHLANE_u16SendRouteAdd(const ROUTE *pRoute) {
  if (pRoute == nullptr || bSingleSendsOff()) return 0;
  return u16SendItem(!pRoute->bRtNotShared, GW_RT_Add_Route, pRoute, sizeof *pRoute);
}

U16 U_MESHLANE_u16SendRouteDelete(const ROUTE *pRoute) {
  if (pRoute == nullptr || bSingleSendsOff()) return 0;
  return u16SendItem(true, GW_RT_Delete_Route, pRoute, sizeof *pRoute);
}

U16 U_MESHLANE_u16SendRouteSave(U16 index, const ROUTE *pRoute) {
  if (pRoute == nullptr || bSingleSendsOff()) return 0;
  U_MESHLANE_vIncOfflineOperation();
  if (!bParticipating()) return U_MESHLANE_u16SendStorageUpdate();
  ROUTE backup{};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const ROUTE *pOld = T_NAV_pGetOldRoute(index);
    if (pOld != nullptr) backup = *pOld;
  }
  const ROUTE &now = *pRoute;
  if (!bRouteHasPointsAndDate(backup) || backup.bRtNotShared) {
    return now.bRtNotShared ? 0 : u16Post(GW_RT_Add_Route, &now, sizeof now, true);
  }
  if (now.bRtNotShared) return u16Post(GW_RT_Delete_Route, &backup, sizeof backup, true);
  return u16SendTwoRoutes(bSamePoints(backup, now) ? GW_RT_Edit_Route : GW_RT_Modify_Route, backup, now);
}

// ---- Requests the gateway link makes of itself -----------------------------------------

U16 U_MESHLANE_u16SendGPWPGndAdd(GATEWAY_DATA_IDS eType, U16 u16Slot, const U8 *pData, U32 u32Length) {
  if ((pData == nullptr && u32Length != 0) || u32Length > kMaxPayload - 4) {
    log_me("meshlane: request %u with %u bytes refused", static_cast<unsigned>(eType),
           static_cast<unsigned>(u32Length));
    return 0;
  }
  std::vector<U8> buffer(u32Length + 4);
  vPutU16(buffer.data(), u16Slot);
  vPutU16(buffer.data() + 2, 0);
  if (u32Length != 0) std::memcpy(buffer.data() + 4, pData, u32Length);
  return u16Post(eType, buffer.data(), static_cast<U32>(buffer.size()), true);
}

U16 U_MESHLANE_u16SendGndCommand(GATEWAY_DATA_IDS eType, U16 u16Register, U16 u16Value) {
  U8 ab[4];
  vPutU16(ab, u16Register);
  vPutU16(ab + 2, u16Value);
  return u16Post(eType, ab, sizeof ab, true);
}

U16 U_MESHLANE_u16SendGndU32Command(GATEWAY_DATA_IDS eType, U16 u16Register, U32 u32Value) {
  U8 ab[6];
  vPutU16(ab, u16Register);
  vPutU16(ab + 2, static_cast<U16>(u32Value & 0xFFFF));
  vPutU16(ab + 4, static_cast<U16>(u32Value >> 16));
  return u16Post(eType, ab, sizeof ab, true);
}

U16 U_MESHLANE_u16SendRouteGndAdd(GATEWAY_DATA_IDS eType, const U8 *pData, U32 u32Length) {
  return u16Post(eType, pData, u32Length, true);
}
