// The waypoints of other display units: which address owns which data space,
// applying and handing out slices, and telling the navigation data service of
// every change of the own waypoints (the changes of a bulk operation become
// one whole-table notice at its end).
#include "nav/t_nav_network.h"

#include <arpa/inet.h>

#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "network/gsocket.h"

namespace {

// 127.0.0.1 as the socket layer holds addresses (network byte order in memory).
const U32 LOCALHOST = htonl(INADDR_LOOPBACK);
constexpr int PEER_SPACES = static_cast<int>(NAV_DATA_SPACE_COUNT);

// Entry 0 the own address, entries 1 to 3 the peers of spaces 1 to 3; 0 = free.
U32 s_NavPeers[PEER_SPACES] = {};
NAV_WAYPOINT_CALLBACK *s_pfWaypointCallback = nullptr;
// Own-waypoint changes held back during the current bulk operation.
S32 s_s32BulkTransfer = 0;

// The slots [first, first + count) lie inside a table.
bool bInTable(U32 u32First, U32 u32Count) { return u32First + u32Count <= NAV_WAYPOINT_SLOTS; }

int nSpaceOf(U32 u32IpAddress) {
  if (u32IpAddress == 0 || u32IpAddress == LOCALHOST) return 0;
  for (int n = 0; n < PEER_SPACES; ++n) {
    if (s_NavPeers[n] == u32IpAddress) return n;
  }
  return -1;
}

// Calls the callback, or only counts the change while a bulk operation runs;
// without a callback a change is not even counted. The caller holds RES_NAV_DATA.
void vReport(U32 u32IpAddress, U16 u16First, U16 u16Count, const WAYPOINT *pWaypoints, NAV_NETWORK_OP eOp) {
  if (s_pfWaypointCallback == nullptr) return;
  if (T_NAV_TWR_bGetMultiWaypointFlag()) {
    ++s_s32BulkTransfer;
    return;
  }
  if (!bInTable(u16First, u16Count)) return;
  s_pfWaypointCallback(u32IpAddress, u16First, u16Count, const_cast<WAYPOINT *>(pWaypoints), eOp);
}

// The slots of a space from the first one on (first below 3,000).
WAYPOINT *pSlots(int nSpace, U32 u32First) { return T_NAV_TWR_pGetNetworkWaypoint(static_cast<U16>(u32First), nSpace); }

// The address that a notice about a space goes to; FALSE for a free or bad space.
bool bSpaceAddress(int nSpace, U32 *pu32Address) {
  if (nSpace == 0) {
    *pu32Address = 0;
    return true;
  }
  if (nSpace < 1 || nSpace >= PEER_SPACES || s_NavPeers[nSpace] == 0) return false;
  *pu32Address = s_NavPeers[nSpace];
  return true;
}

}  // namespace

// ---- Binding peers --------------------------------------------------------------------------

BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK *pfnCallback) {
  U32 u32Own = 0;
  if (!GSOCKET_bGetLocalAddress(&u32Own, "eth0") && !GSOCKET_bGetLocalAddress(&u32Own, "eth0:avahi")) return FALSE;
  T_NAV_NETWORK_vStart(u32Own, pfnCallback);
  return TRUE;
}

void T_NAV_NETWORK_vStart(U32 u32OwnAddress, NAV_WAYPOINT_CALLBACK *pfnCallback) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_NavPeers[0] = u32OwnAddress;
  s_pfWaypointCallback = pfnCallback;
}

int T_NAV_NETWORK_nGetPeer(U32 u32IpAddress) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return nSpaceOf(u32IpAddress);
}

int T_NAV_NETWORK_nAddPeer(U32 u32IpAddress) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const int nSpace = nSpaceOf(u32IpAddress);
  if (nSpace != -1) return nSpace;
  for (int n = 1; n < PEER_SPACES; ++n) {
    if (s_NavPeers[n] != 0) continue;
    T_NAV_TWR_vInitWaypointTable(n);
    s_NavPeers[n] = u32IpAddress;
    log_me("T_NAV_NETWORK: %08X followed, its waypoints in space %d", u32IpAddress, n);
    return n;
  }
  log_me("T_NAV_NETWORK: %08X not followed, three units are followed already", u32IpAddress);
  return -1;
}

int T_NAV_NETWORK_nDeletePeer(U32 u32IpAddress) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const int nSpace = nSpaceOf(u32IpAddress);
  if (nSpace <= 0) return -1;
  s_NavPeers[nSpace] = 0;
  T_NAV_TWR_vInitWaypointTable(nSpace);
  log_me("T_NAV_NETWORK: %08X no longer followed, space %d emptied", u32IpAddress, nSpace);
  return nSpace;
}

// ---- Slices ---------------------------------------------------------------------------------

BOOLEAN T_NAV_NETWORK_bSetWaypointData(U32 u32IpAddress, U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoints,
                                       NAV_NETWORK_OP eOp) {
  if (eOp != NAV_NETWORK_OP_ADD && eOp != NAV_NETWORK_OP_EDIT && eOp != NAV_NETWORK_OP_DELETE) {
    log_me("T_NAV_NETWORK: slice of %08X with operation %d dropped", u32IpAddress, static_cast<int>(eOp));
    return FALSE;
  }
  if (!bInTable(u16FirstSlot, u16Count) || (eOp != NAV_NETWORK_OP_DELETE && u16Count > 0 && pWaypoints == nullptr)) {
    log_me("T_NAV_NETWORK: slice of %08X (slots %u + %u) dropped", u32IpAddress, u16FirstSlot, u16Count);
    return FALSE;
  }
  bool bBulk = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const int nSpace = nSpaceOf(u32IpAddress);
    if (nSpace < 0) {
      log_me("T_NAV_NETWORK: slice of %08X dropped, that unit is not followed", u32IpAddress);
      return FALSE;
    }
    if (u16Count == 0) return TRUE;
    // One duplicate and declutter rescan at the end instead of one per slot;
    // a bulk operation already running is left to its owner to end.
    if (u16Count > 1 && !T_NAV_TWR_bGetMultiWaypointFlag()) {
      T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
      bBulk = true;
    }
    for (U32 i = 0; i < u16Count; ++i) {
      const U16 slot = static_cast<U16>(u16FirstSlot + i);
      if (eOp == NAV_NETWORK_OP_DELETE) {
        T_NAV_TWR_bDeleteNetworkWaypoint(slot, nSpace);
        continue;
      }
      const U32 u32Status = pWaypoints[i].u8Status;
      if (u32Status >= WAYPOINT_STATUS_WAYPOINT && u32Status <= WAYPOINT_STATUS_MOB) {
        T_NAV_TWR_nAddNetworkWaypoint(slot, &pWaypoints[i], nSpace);
      } else if (eOp == NAV_NETWORK_OP_EDIT && u32Status == WAYPOINT_STATUS_FREE) {
        T_NAV_TWR_bDeleteNetworkWaypoint(slot, nSpace);
      }
    }
    if (bBulk) T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    log_me("T_NAV_NETWORK: slice of %08X applied to space %d: operation %d, slots %u + %u", u32IpAddress, nSpace,
           static_cast<int>(eOp), u16FirstSlot, u16Count);
  }
  T_NAV_GROUP_vRefreshDirectory();
  return TRUE;
}

BOOLEAN T_NAV_NETWORK_bFetchWaypointData(U32 u32IpAddress, U16 u16FirstSlot, U16 u16Count, WAYPOINT *pOut) {
  if (pOut == nullptr || !bInTable(u16FirstSlot, u16Count)) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const int nSpace = nSpaceOf(u32IpAddress);
  if (nSpace < 0) return FALSE;
  if (u16Count > 0) {
    std::memcpy(pOut, pSlots(nSpace, u16FirstSlot), static_cast<size_t>(u16Count) * sizeof(WAYPOINT));
  }
  return TRUE;
}

int T_NAV_NETWORK_nGetMaxWaypointIndex(U32 u32IpAddress) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const int nSpace = nSpaceOf(u32IpAddress);
  return nSpace < 0 ? -1 : static_cast<int>(T_NAV_TWR_nGetMaxUsedWaypointIndex(nSpace));
}

// ---- Change notices -------------------------------------------------------------------------

void T_NAV_NETWORK_vAddWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vReport(0, u16FirstSlot, u16Count, pWaypoint, NAV_NETWORK_OP_ADD);
}

void T_NAV_NETWORK_vEditWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint, int nSpace) {
  if (pWaypoint == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 u32Address = 0;
  if (bSpaceAddress(nSpace, &u32Address)) vReport(u32Address, u16FirstSlot, u16Count, pWaypoint, NAV_NETWORK_OP_EDIT);
}

void T_NAV_NETWORK_vDeleteWaypoint(U16 u16FirstSlot, U16 u16Count, int nSpace) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 u32Address = 0;
  if (!bSpaceAddress(nSpace, &u32Address) || !bInTable(u16FirstSlot, u16Count)) return;
  // The slots' records as they were: the notice names what was deleted.
  vReport(u32Address, u16FirstSlot, u16Count, u16Count > 0 ? pSlots(nSpace, u16FirstSlot) : nullptr,
          NAV_NETWORK_OP_DELETE);
}

void T_NAV_NETWORK_vMultiWaypointTransfer(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_s32BulkTransfer <= 0) return;
  s_s32BulkTransfer = 0;
  if (T_NAV_TWR_bGetMultiWaypointFlag()) {
    // Still inside a bulk operation: the whole table goes at its end.
    s_s32BulkTransfer = 1;
    return;
  }
  if (s_pfWaypointCallback == nullptr) return;
  s_pfWaypointCallback(0, 0, static_cast<U16>(NAV_WAYPOINT_SLOTS), pSlots(0, 0), NAV_NETWORK_OP_EDIT);
}
