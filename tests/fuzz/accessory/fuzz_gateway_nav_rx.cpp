// The navigation area's readers fed any reply the other unit's writes could
// leave on the link. Byte 0 picks the reader: a route transfer (a series of
// messages, each one length byte and its reply), the storage status block of
// 2, 8, 14 or 18 registers, or the pre-synchronisation block. Byte 1's bits
// pick the transfer's flags. Every reply sits in a buffer of exactly its
// length, so a reader that looks past what arrived is caught; a decoded
// route is written back out, and every request posted is freed. The task's
// start-up steps (unit type, connection block, identification, storage
// status, pre-sync block) take the same replies as their follow-ons, and so
// do the navigation and delete command blocks and the waypoint blocks after an
// attention word (byte 1 and the reply's first byte). The other unit's route
// transfers go through their own processors too (byte 1 picks the kind), into
// this unit's store, until a transfer ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav_route.h"
#include "runtime/h_memory.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"

using namespace gateway_nav;

namespace {

constexpr MBOX BUS = M_ACC_COMM;
WAYPOINT g_aTable[64];
U16 g_u16Used = 0;

BOOLEAN bCopy(U16 id, WAYPOINT *p) {
  if (id >= g_u16Used) return FALSE;
  *p = g_aTable[id];
  return TRUE;
}
U16 u16Local(WAYPOINT *p) {
  for (U16 i = 0; i < g_u16Used; ++i)
    if (std::memcmp(&g_aTable[i], p, sizeof *p) == 0) return i;
  if (g_u16Used >= 64) return NAV_NO_ITEM;
  g_aTable[g_u16Used] = *p;
  return g_u16Used++;
}
void vCounts(S16 *a, S16 *b, S16 *c, S16 *d) { *a = 1, *b = 2, *c = 3, *d = 4; }
void vFree(S16 *w, S16 *r) { *w = 2000, *r = 30; }

void vDrain() {
  for (MBOX b = 1; b <= nmboxes; ++b) {
    while (RTXCMSG *p = L_MBOX_Receive(b)) {
      if (b == BUS)
        U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
      else
        H_MEMORY_vFree(p);
    }
  }
}

// One reply of exactly n bytes.
struct Reply {
  std::vector<U8> bytes;
  MSG_SEND_2_ACCESSORY msg{};
  Reply(const uint8_t *p, size_t n) : bytes(p, p + n) {
    msg.pu8Receive = bytes.data();
    msg.u32RxCount = static_cast<U32>(n);
    msg.error = ERROR_NO_ERROR;
  }
};

void vRouteTransfer(const uint8_t *data, size_t size, U8 u8Flags) {
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  s_tRouteRead.bOldNotNew = (u8Flags & 1) != 0 ? TRUE : FALSE;
  s_tRouteRead.u16Index_Offset = static_cast<U16>((u8Flags >> 1 & 3) * ROUTE_POINTS_PER_MESSAGE);
  const BOOLEAN bStatus = (u8Flags & 8) != 0 ? TRUE : FALSE;
  const BOOLEAN bTemporary = (u8Flags & 16) != 0 ? TRUE : FALSE;
  size_t at = 0;
  while (at < size) {
    const size_t n = data[at++];
    if (n == 0 || at + n > size) break;
    Reply r(data + at, n);
    at += n;
    const ROUTE_READ_RESULT e = T_GATEWAY_NAV_vProcessRoute(&r.msg, bStatus, bTemporary);
    if (e != ROUTE_READ_MORE) break;
    T_GATEWAY_NAV_vRequestNextNewRoute();
  }
  // What was taken in goes out again, message by message.
  s_tRouteWrite = s_tRouteRead;
  const ROUTE &rt = s_tRouteRead.bOldNotNew ? s_tRouteRead.tOld_Route : s_tRouteRead.tNew_Route;
  s_tRouteWrite.u16Max_Messages = u16RouteMessages(rt.nCount <= NAV_ROUTE_POINTS ? rt.nCount : 0);
  s_tRouteWrite.u16Index_Offset = 0;
  for (U16 k = 0; k <= s_tRouteWrite.u16Max_Messages; ++k) {
    s_tRouteWrite.u16Message_Number = k;
    s_tRouteWrite.u16Waypoint_Count = (k == 0 || k == s_tRouteWrite.u16Max_Messages) ? 0 : ROUTE_POINTS_PER_MESSAGE;
    H_MEMORY_vFree(T_GATEWAY_NAV_pSetupRouteWriteMsg(GWN_REG_NEW_ROUTE));
  }
}

// A route transfer as the task reads it: the attention of the kind, then each
// message handed to its processor until the transfer is over.
void vRouteProcessors(const uint8_t *data, size_t size, U8 u8Kind) {
  static const struct {
    U16 u16Bit;
    void (*pfProcess)(const MSG_SEND_2_ACCESSORY *);
  } kKinds[] = {{NDA_NEW_ROUTE, T_GATEWAY_NAV_vProcessAddRoute},
                {NDA_EDITTED_ROUTE, T_GATEWAY_NAV_vProcessEditRoute},
                {NDA_MODIFIED_ROUTE, T_GATEWAY_NAV_vProcessModifyRoute},
                {NDA_DELETED_ROUTE, T_GATEWAY_NAV_vProcessDeleteRoute},
                {NDA_TRAVEL_ROUTE, T_GATEWAY_NAV_vHandleTravelRoute}};
  const auto &k = kKinds[u8Kind % 5];
  s_bGatewayFound = TRUE;
  s_pfTravelRoute = [](ROUTE *r, U32, BOOLEAN) -> BOOLEAN { return r->nCount <= NAV_ROUTE_POINTS ? TRUE : FALSE; };
  T_GATEWAY_NAV_vHandleNDAttn(k.u16Bit);
  size_t at = 0;
  while (at < size && s_tRouteRead.bActive) {
    const size_t n = data[at++];
    if (n == 0 || at + n > size) break;
    Reply r(data + at, n);
    at += n;
    k.pfProcess(&r.msg);
  }
  s_pfTravelRoute = T_NAV_vTravelMemoryRoute;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool bStarted = false;
  if (!bStarted) {
    H_DATABASE_vInit();
    bStarted = true;
  }
  if (size < 2) return 0;
  vResetState();
  vResetTaskState();
  s_pfLocalFree = vFree;
  s_pfCopyWaypoint = bCopy;
  s_pfLocalWaypoint = u16Local;
  s_pfLocalCounts = vCounts;
  s_mboxAccTsk = BUS;
  g_u16Used = 0;
  const U8 u8Op = data[0] % 13;
  const uint8_t *rest = data + 2;
  const size_t n = size - 2;
  static const int kBlocks[] = {2, 8, 14, 18};
  if (u8Op == 0) {
    vRouteTransfer(rest, n, data[1]);
  } else if (u8Op <= 4) {
    Reply r(rest, n);
    STORAGE_STATUS_BLOCK s;
    if (bReadStorageStatus(&r.msg, kBlocks[u8Op - 1], &s)) vApplyStoredCounts(s.s16WaypointsStored, s.s16RoutesStored);
  } else if (u8Op == 5) {
    Reply r(rest, n);
    PRESYNC_BLOCK p;
    if (bReadPreSync(&r.msg, &p)) vApplyStoredCounts(p.s16WaypointsStored, p.s16RoutesStored);
  } else if (u8Op == 12) {
    vRouteProcessors(rest, n, data[1]);
  } else if (u8Op == 11) {
    Reply r(rest, n);
    s_bGatewayFound = TRUE;
    T_GATEWAY_NAV_vHandleNDAttn(static_cast<U16>(data[1] << 8 | (n > 0 ? rest[0] : 0)));
    T_GATEWAY_NAV_vProcessNavDataCmd(&r.msg);
    T_GATEWAY_NAV_vProcessNavDataDeleteCmd(&r.msg);
    for (auto pfProcess : {T_GATEWAY_NAV_vProcessAddWaypoint, T_GATEWAY_NAV_vProcessEditWaypoint,
                           T_GATEWAY_NAV_vProcessDeleteWaypoint, T_GATEWAY_NAV_vProcessTargetWaypoint,
                           T_GATEWAY_NAV_vProcessGridWaypoint, T_GATEWAY_NAV_vProcessTravelWaypoint,
                           T_GATEWAY_NAV_vProcessMOBWaypoint}) {
      pfProcess(&r.msg);
    }
    T_GATEWAY_NAV_vClearNDAttnFailed(NDA_NAV_COMMAND);
  } else {
    Reply r(rest, n);
    s_tLocalConnection = static_cast<NAVLINK_CONNECTION_MODE>(data[1] % 7);
    s_bHashCompare = (data[1] & 8) != 0 ? TRUE : FALSE;
    switch (u8Op) {
      case 6: T_GATEWAY_NAV_vProcessUnitType(&r.msg); break;
      case 7: T_GATEWAY_NAV_vStartupConnectionInfo(&r.msg); break;
      case 8: T_GATEWAY_NAV_vStartupRemoteIdentify(&r.msg); break;
      case 9: T_GATEWAY_NAV_vHandleStorageStatus(&r.msg, TRUE); break;
      default: T_GATEWAY_NAV_vProcessPreSyncStorage(&r.msg); break;
    }
  }
  vDrain();
  vResetTaskState();
  vResetState();
  return 0;
}
