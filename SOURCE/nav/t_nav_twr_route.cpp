// The route table: 50 saved routes, shared ones from index 0 upward and
// locked ones from index 49 downward with a separator between them. Every
// stored route lives in the table, in a backup copy (the route as last stored,
// the old version when the linked unit is told of an edit) and in its file.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_network.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_twr_private.h"
#include "util/u_crc16.h"

using namespace twr;

namespace {

// Signed like the slot counters, so that loops counting down from it can end at -1.
constexpr S16 LAST_ROUTE = NAV_ROUTE_SLOTS - 1;
// The full pass of the statistics only remembers the last 12 shared routes its scan meets. Those
// sit highest in the shared region, and they are the ones to move down first.
constexpr S32 SHARE_RING = 12;
// Marks an unused list entry. No route index can equal it, as the table ends at 49.
constexpr U16 FREE_ENTRY = 0xFFFF;

// A route without points still occupies its slot when it has a date: count 0 with date 5 is not
// free. An add may overwrite only a slot where both are 0.
bool bFree(const ROUTE &r) { return r.nCount == 0 && r.u32DateTime == 0; }
// A count above 50 is damage: such a slot counts as free in the statistics.
bool bUsedForStatistics(const ROUTE &r) {
  // The bounds skip a slot with a count of 60, yet bFree calls it occupied, so the search for a
  // free slot does not hand it out either.
  return (r.nCount >= 1 && r.nCount <= NAV_ROUTE_POINTS) || (r.nCount == 0 && r.u32DateTime != 0);
}
// Functions that loop over a caller's nCount directly rely on this check to stay inside
// anWaypoint.
bool bValidCount(const ROUTE *p) { return p != nullptr && p->nCount <= NAV_ROUTE_POINTS; }

// Continues a running CRC. The first word of a hash goes in separately, with TRUE as the last
// argument.
void vFeed(U16 *pu16Crc, U16 u16Word) { U_CRC16_vCrcU16HighLow(pu16Crc, &u16Word, FALSE); }

void vRehash(U16 index) {
  // A free slot has the entry 0. Call this after the slot has its final content and with the lock
  // held, or the look-ups by hash miss the route.
  s_RouteHashTable[index] = bIsRouteUsed(s_Route[index]) ? T_NAV_TWR_u16HashRoute(&s_Route[index]) : 0;
}

void vRecomputeSeparator(void) {
  // The separator is the middle of the gap: with the highest shared route at 9 and the lowest
  // locked at 40 it becomes 24. When the regions touch or cross there is no gap, and the old
  // separator stays.
  if (s_nMaxShareRouteIndex < s_nMinLockRouteIndex) {
    s_nSeperateRouteIndex = static_cast<S16>((s_nMaxShareRouteIndex + s_nMinLockRouteIndex) / 2);
  }
}

// A free slot on that side (algorithm of the route separator), reserved in the
// bounds at once; -1 when there is none.
S32 nChooseSlot(bool bLocked) {
  S32 slot = -1;
  // With the separator switched off each side may take a slot anywhere, still starting from its
  // own end, and the bounds are left as they are.
  if (s_bDisableShareLockSeperator) {
    if (bLocked) {
      for (S32 i = LAST_ROUTE; i >= 0 && slot < 0; --i) {
        if (bFree(s_Route[i])) slot = i;
      }
    } else {
      for (S32 i = 0; i <= LAST_ROUTE && slot < 0; ++i) {
        if (bFree(s_Route[i])) slot = i;
      }
    }
    return slot;
  }
  // Both searches stop at the separator, so its own slot is not given out: at 24, shared routes
  // get 0 to 23 and locked ones 49 down to 25. A separator of -1 stops neither search, and each
  // then covers the whole table.
  const S32 sep = s_nSeperateRouteIndex;
  if (bLocked) {
    for (S32 i = LAST_ROUTE; i >= 0 && i != sep; --i) {
      if (bFree(s_Route[i])) {
        slot = i;
        break;
      }
    }
    // The bound only ever widens here. Filling a hole inside the locked region leaves it as it
    // was.
    if (slot >= 0) s_nMinLockRouteIndex = static_cast<S16>(std::min<S32>(s_nMinLockRouteIndex, slot));
  } else {
    for (S32 i = 0; i <= LAST_ROUTE && i != sep; ++i) {
      if (bFree(s_Route[i])) {
        slot = i;
        break;
      }
    }
    if (slot >= 0) s_nMaxShareRouteIndex = static_cast<S16>(std::max<S32>(s_nMaxShareRouteIndex, slot));
  }
  // A wider region pushes the separator towards the other side: when the shared bound goes from 9
  // to 10 with the lowest locked route at 40, the separator goes from 24 to 25.
  if (slot >= 0) vRecomputeSeparator();
  return slot;
}

// Saves the slot's file and backup, as every store does.
void vStoreFiles(U16 index, BOOLEAN bOverridePointOfSale) {
  // Both copies are taken from the table, so the route must already be in s_Route[index] when this
  // is called. The previous version in the backup is gone afterwards.
  T_NAV_NVRAM_vSaveRoute(&s_Route[index], index, bOverridePointOfSale);
  s_RouteBackup[index] = s_Route[index];
}

// The first free slot of a caller's route array, garbage-collecting its groups
// once when it is full; -1 when it stays full.
S32 nFindFreeInSpace(NAV_DATA_SPACE *pData) {
  if (pData->pRoute == nullptr) return -1;
  for (int nPass = 0; nPass < 2; ++nPass) {
    // A space that claims more than 50 routes is searched up to 50 only, the same limit that
    // T_NAV_pGetRouteEX puts on an index.
    const U32 u32Count = std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS);
    for (U32 i = 0; i < u32Count; ++i) {
      if (bFree(pData->pRoute[i])) return static_cast<S32>(i);
    }
    // Collecting makes sense only before the second pass. When that pass finds nothing either, the
    // array is really full.
    if (nPass == 0) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
  }
  return -1;
}

bool bRouteContains(const ROUTE &r, U16 id) {
  // Entries behind the count are leftovers and do not match. A damaged count is cut to the size of
  // the array.
  for (U32 p = 0; p < u32RoutePoints(r); ++p) {
    if (r.anWaypoint[p] == id) return true;
  }
  return false;
}

// Appends a replaced waypoint to the deletion queue once; the queue holds 500.
void vQueueForDeletion(U16 id) {
  // One waypoint can be a point of several routes and so be replaced several times; the search
  // keeps it to one entry.
  for (S32 i = 0; i < s_nCheckWptDelCount; ++i) {
    if (s_nCheckWptDelete[i] == id) return;
  }
  // With a full queue the replaced waypoint simply stays in the table. The route's change to its
  // new waypoint goes on regardless.
  if (s_nCheckWptDelCount >= static_cast<S32>(NAV_ROUTE_DELETION_QUEUE)) {
    log_me("route compaction: waypoint %u not queued for deletion, the queue of %u is full", id,
           NAV_ROUTE_DELETION_QUEUE);
    return;
  }
  s_nCheckWptDelete[s_nCheckWptDelCount++] = id;
}

// The own waypoint for a route point: own ids stay, a peer's waypoint becomes
// the equal own one or a temporary copy. 0xFFFF when it cannot be resolved.
U16 u16ResolvePoint(U16 id) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (ref.eKind != NAV_ITEM_WAYPOINT) return NAV_NO_ITEM;
  if (ref.u8Space == 0) return id;
  // Worked on as a copy, because the status is changed below and the peer's own record must keep
  // its status.
  WAYPOINT copy = s_Waypoint[ref.u8Space][ref.u16Index];
  if (!bIsWaypointStatus(copy.u8Status)) return NAV_NO_ITEM;
  const U16 u16Hash = T_NAV_TWR_u16HashWaypoint(&copy);
  const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[0], NAV_WAYPOINT_SLOTS);
  for (S32 slot = 0; slot < bound; ++slot) {
    // The hash only sorts out most candidates. Different waypoints can share a 16-bit hash, so the
    // full comparison decides. The slot number can be returned as the id because data space 0
    // starts at id 0.
    if (s_WaypointHashTable[slot] == u16Hash && T_NAV_bWaypointCompare(&s_Waypoint[0][slot], &copy)) {
      return static_cast<U16>(slot);
    }
  }
  copy.u8Status = WAYPOINT_STATUS_TEMPORARY;
  const U16 u16New = T_NAV_u16WaypointAdd(&copy, FALSE, FALSE);
  if (u16New != NAV_NO_ITEM) U_MESHLANE_u16SendWayPointAdd(&s_Waypoint[0][u16New]);
  return u16New;
}

// The bounds of the two regions from a scan of the table.
void vScanBounds(S16 *pnMaxShare, S16 *pnMinLock) {
  *pnMaxShare = -1;
  *pnMinLock = -1;
  // Going upward, the first locked route met is the lowest and the last shared one met is the
  // highest, so one pass gives both bounds.
  for (S16 i = 0; i <= LAST_ROUTE; ++i) {
    if (!bUsedForStatistics(s_Route[i])) continue;
    if (s_Route[i].bRtNotShared) {
      if (*pnMinLock == -1) *pnMinLock = i;
    } else {
      *pnMaxShare = i;
    }
  }
  // Without a locked route the region is taken to start at the last slot. An empty table thus
  // gives -1 and 49, and a separator of 24.
  if (*pnMinLock == -1) *pnMinLock = LAST_ROUTE;
}

const ROUTE *pOwnRoute(U16 u16RouteId) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(u16RouteId, 0);
  // The pointer leads into the live table, so the caller holds the lock for as long as it reads
  // through it.
  return ref.eKind == NAV_ITEM_ROUTE ? &s_Route[ref.u16Index] : nullptr;
}

}  // namespace

// ---- Access ------------------------------------------------------------------------------

ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U16 index) {
  // In the EX functions a null data space stands for the device's own table. The pointer returned
  // for a given space leads into the caller's array, and no lock is taken here.
  if (pData == nullptr) return T_NAV_pGetRoute(index);
  if (pData->pRoute == nullptr || index >= std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS)) return nullptr;
  return &pData->pRoute[index];
}

void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute) {
  // On a bad index the target is left untouched, so a caller that did not check the index cannot
  // tell old content from a copy.
  if (pRoute == nullptr || nIndex >= NAV_ROUTE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  *pRoute = s_Route[nIndex];
}

BOOLEAN T_NAV_bScanRoutes(S32 *pnPosition, ROUTE **ppRoute) {
  if (pnPosition == nullptr || ppRoute == nullptr) return FALSE;
  // Start with -1; each call steps one slot on and also returns free slots, so the caller tests
  // the route itself. After slot 49 the result is FALSE and the position stays. The pointer is
  // into the live table, without a lock.
  const S32 next = *pnPosition < -1 ? 0 : *pnPosition + 1;
  if (next > LAST_ROUTE) return FALSE;
  *pnPosition = next;
  *ppRoute = &s_Route[next];
  return TRUE;
}

// ---- Adding ------------------------------------------------------------------------------

U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The search moves the bounds, but the slot stays free until a route is stored there. A second
  // call before that can return the same slot.
  const S32 slot = nChooseSlot(bNotShared);
  return slot < 0 ? NAV_NO_ITEM : static_cast<U16>(slot);
}

U16 T_NAV_u16RouteAdd(ROUTE *pRoute) {
  if (!bValidCount(pRoute)) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A route without a date gets the current time. When there is no valid time either, the date
  // stays 0.
  const U32 u32Date = pRoute->u32DateTime != 0 ? pRoute->u32DateTime : u32Now();
  // An empty route that also got no date has no content: its index is returned, but no file,
  // backup or hash is written and the slot still counts as free.
  const bool bContent = pRoute->nCount != 0 || u32Date != 0;
  // The side is settled before the slot is chosen, so that a route stored
  // locked for want of room on the linked unit sits in the locked region.
  if (bContent && !pRoute->bRtNotShared && !bLinkHasRouteRoom()) pRoute->bRtNotShared = 1;
  const S32 slot = nChooseSlot(pRoute->bRtNotShared);
  if (slot < 0) return NAV_NO_ITEM;
  const U16 index = static_cast<U16>(slot);
  ROUTE &r = s_Route[index];
  r = *pRoute;
  // The date goes into the table only, while a forced locked flag is also written to the caller's
  // record. Callers that need the route as stored must copy it back.
  r.u32DateTime = u32Date;
  if (bContent) {
    vRehash(index);
    vStoreFiles(index, FALSE);
  }
  return index;
}

U16 T_NAV_nAddRoute(ROUTE *pRoute) {
  const U16 index = T_NAV_u16RouteAdd(pRoute);
  if (index == NAV_NO_ITEM) return index;
  H_DATABASE_bUpdateValueU32(FCID("CLRT"), index, P_NORMAL);
  log_me("[%d]%s: CLRT updated to %d", __LINE__, __func__, index);
  ROUTE stored;
  // The stored copy is used from here on, since the add may have set the date or turned the route
  // into a locked one. A route locked that way is not sent. The lock is held only for the copy,
  // not during the link requests.
  T_NAV_vCopyRoute(index, &stored);
  if (!stored.bRtNotShared && bIsRouteUsed(stored)) {
    T_NAV_vShareAllRouteWaypoints(&stored);
    U_MESHLANE_u16SendRouteAdd(&stored);
  }
  return index;
}

U16 T_NAV_u16SaveRouteFromKorvel(ROUTE *pRoute) {
  const U16 index = T_NAV_nAddRoute(pRoute);
  if (index != NAV_NO_ITEM) {
    // The group link takes a route id, not the bare table index, hence the conversion.
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), U_NAV_TWR_u16RouteId(index));
  }
  return index;
}

U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
  if (pData == nullptr) return T_NAV_nAddRoute(pRoute);
  return T_NAV_u16RouteAddEX(pData, pRoute);
}

U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
  if (pData == nullptr) return T_NAV_u16RouteAdd(pRoute);
  if (!bValidCount(pRoute)) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nFindFreeInSpace(pData);
  if (slot < 0) return NAV_NO_ITEM;
  // Stored as given: a caller's space gets no date, hash, file, backup or link request, unlike the
  // device's own table.
  pData->pRoute[slot] = *pRoute;
  return static_cast<U16>(slot);
}

U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
  if (pData == nullptr) return T_NAV_u16FindAvailableRoute(bNotShared);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A caller's space has no shared and locked regions, so bNotShared matters only for the device's
  // own table.
  const S32 slot = nFindFreeInSpace(pData);
  return slot < 0 ? NAV_NO_ITEM : static_cast<U16>(slot);
}

// ---- Saving ------------------------------------------------------------------------------

// The link requests wait for the gateway link's navigation task, which takes
// the navigation data lock itself: the points are resolved under the lock and
// the requests made after it is released, or the two would wait on each other.
BOOLEAN T_NAV_bSaveRoute(U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (index >= NAV_ROUTE_SLOTS || !bValidCount(pRoute)) return FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // The points are replaced in the caller's route. If one cannot be resolved, the save ends
    // before the route is sent or stored, but the points before it already carry their new ids and
    // temporary waypoints added for them remain.
    for (U32 p = 0; p < pRoute->nCount; ++p) {
      const U16 u16Own = u16ResolvePoint(pRoute->anWaypoint[p]);
      if (u16Own == NAV_NO_ITEM) return FALSE;
      pRoute->anWaypoint[p] = u16Own;
    }
  }
  if (!pRoute->bRtNotShared) T_NAV_vShareAllRouteWaypoints(pRoute);
  // The request comes before the store, because the store overwrites the backup, which until then
  // still holds the old version of the route.
  U_MESHLANE_u16SendRouteSave(index, pRoute);
  T_NAV_vRouteStore(index, pRoute, bOverridePointOfSale, FALSE);
  return TRUE;
}

void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_bSaveRoute(index, pRoute, bOverridePointOfSale);
    return;
  }
  if (!bValidCount(pRoute) || pData->pRoute == nullptr ||
      index >= std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS)) {
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const ROUTE &cur = pData->pRoute[index];
  // Only the step from locked to shared needs a free local route. Without one the route is still
  // stored, but locked, and the caller's record shows that.
  if (bIsRouteUsed(cur) && cur.bRtNotShared && !pRoute->bRtNotShared && T_GATEWAY_NAV_s16AvailableLocalRoutes() < 1) {
    pRoute->bRtNotShared = 1;
  }
  pData->pRoute[index] = *pRoute;
}

void T_NAV_vRouteStore(U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway) {
  if (index >= NAV_ROUTE_SLOTS || !bValidCount(pRoute)) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE &r = s_Route[index];
  // Only a locked route that turns shared takes up new room on the linked unit. A change that
  // comes from the gateway is not held back, and a route that was already shared is not checked
  // again.
  if (bIsRouteUsed(r) && r.bRtNotShared && !pRoute->bRtNotShared && !bFromGateway && !bLinkHasRouteRoom()) {
    pRoute->bRtNotShared = 1;
  }
  r = *pRoute;
  if (bFree(r)) {
    // An empty record leaves no file behind that would bring the old route
    // back after a restart.
    T_NAV_NVRAM_vDeleteRoute(index, bOverridePointOfSale);
    // Backup and hash are emptied with the file, so that neither an old version nor a look-up by
    // hash finds the former route.
    s_RouteBackup[index] = ROUTE{};
    s_RouteHashTable[index] = 0;
    return;
  }
  vStoreFiles(index, bOverridePointOfSale);
  U_MESHLANE_u16SendStorageUpdate();
  vRehash(index);
}

void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_vRouteStore(index, pRoute, bOverridePointOfSale, FALSE);
  } else {
    T_NAV_vSaveRouteEX(pData, index, pRoute, bOverridePointOfSale);
  }
}

void T_NAV_vLockRoute(U16 index, BOOLEAN /*bUpdateStorage*/) {
  if (index >= NAV_ROUTE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE &r = s_Route[index];
  // Nothing is written for a route that is already locked or has no points.
  if (r.bRtNotShared || r.nCount == 0) return;
  // The route keeps its slot even inside the shared region. With shared routes at 0 to 9, locking
  // number 3 makes 3 the lowest locked one at the next statistics, and the full pass then sees the
  // regions overlap and tries to move it up.
  r.bRtNotShared = 1;
  vStoreFiles(index, FALSE);
  U_MESHLANE_u16SendStorageUpdate();
  vRehash(index);
}

// ---- Deleting ----------------------------------------------------------------------------

// The delete request waits for the gateway link's navigation task, which takes
// the navigation data lock itself: the route is copied under the lock and the
// request made after it is released. A route changed meanwhile by another task
// keeps that change.
BOOLEAN T_NAV_bDeleteRoute(U16 index, BOOLEAN bOverridePointOfSale) {
  if (index >= NAV_ROUTE_SLOTS) return FALSE;
  ROUTE old;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (!bIsRouteUsed(s_Route[index])) return FALSE;
    // Copied byte by byte because memcmp below compares the whole record. A plain assignment need
    // not carry padding bytes over, and a difference there would look like a change.
    std::memcpy(&old, &s_Route[index], sizeof(ROUTE));
  }
  if (!old.bRtNotShared) U_MESHLANE_u16SendRouteDelete(&old);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    ROUTE &r = s_Route[index];
    if (std::memcmp(&r, &old, sizeof(ROUTE)) != 0) {
      log_me("route %u changed while its delete waited for the link: kept as it is", static_cast<unsigned>(index));
      return FALSE;
    }
    if (old.bRtNotShared) {
      T_NAV_vDeleteRouteMenuInQuickpaneMenu(&old);
      U_MESHLANE_u16SendStorageUpdate();
    }
    s_RouteHashTable[index] = 0;
    T_NAV_NVRAM_vDeleteRoute(index, bOverridePointOfSale);
    std::memset(&s_RouteBackup[index], 0, sizeof(ROUTE));
    std::memset(&r, 0, sizeof(ROUTE));
    // The deleted route may have been a bound of its region, so bounds, separator and hashes are
    // taken afresh. TRUE keeps this to counting: no route is moved while the lock is held here.
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    U_MESHLANE_u16SendStorageUpdate();
  }
  U32 u32Last = NAV_NO_ITEM;
  // Only when the deleted route is the one last published in 'CLRT' does its menu entry have to go
  // as well.
  if (H_DATABASE_bFetchU32(FCID("CLRT"), &u32Last, nullptr, nullptr) && u32Last == index) {
    T_NAV_vUnregister_Last_Saved_Route_Menu();
  }
  return TRUE;
}

BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U16 index, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) return T_NAV_bDeleteRoute(index, bOverridePointOfSale);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *p = T_NAV_pGetRouteEX(pData, index);
  if (p == nullptr || !bIsRouteUsed(*p)) return FALSE;
  // Clearing the record is all there is to do: the functions for a caller's space write no file,
  // backup or hash.
  std::memset(p, 0, sizeof(ROUTE));
  return TRUE;
}

void T_NAV_vRouteDelete(U16 index, BOOLEAN bUpdateStorage) {
  if (index >= NAV_ROUTE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE &r = s_Route[index];
  // A route that has only a date and no points is left alone here, whereas T_NAV_bDeleteRoute
  // deletes it.
  if (r.nCount == 0) return;
  s_RouteHashTable[index] = 0;
  T_NAV_NVRAM_vDeleteRoute(index, FALSE);
  std::memset(&s_RouteBackup[index], 0, sizeof(ROUTE));
  // Deleted at the linked unit's request: only the two flags stay.
  ROUTE cleared{};
  // The slot is free in spite of the flags, since count and date are 0.
  cleared.bHide = r.bHide;
  cleared.bRtNotShared = r.bRtNotShared;
  r = cleared;
  if (bUpdateStorage) U_MESHLANE_u16SendStorageUpdate();
}

// ---- Moving and the sharing state of a route's waypoints -------------------------------------

// The route's link requests wait for the gateway link's navigation task, which
// takes the navigation data lock itself: the move and the new waypoints are
// settled under the lock and the requests made after it is released.
U16 T_NAV_u16MoveRoute(U16 index) {
  if (index >= NAV_ROUTE_SLOTS) return NAV_NO_ITEM;
  S32 dest = -1;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (!bIsRouteUsed(s_Route[index])) return NAV_NO_ITEM;
    // The search runs up to the other region's bound and not to the separator, so a move can use
    // the free slots on both sides of it. The slot found may lie on the wrong side of the old one:
    // a locked route at 30 can land at 20 if nothing higher is free, which is why the full pass
    // first looks for room above.
    if (s_Route[index].bRtNotShared) {
      for (S32 i = LAST_ROUTE; i > s_nMaxShareRouteIndex; --i) {
        if (bFree(s_Route[i])) {
          dest = i;
          break;
        }
      }
    } else {
      for (S32 i = 0; i < s_nMinLockRouteIndex && i <= LAST_ROUTE; ++i) {
        if (bFree(s_Route[i])) {
          dest = i;
          break;
        }
      }
    }
  }
  if (dest < 0) return NAV_NO_ITEM;
  // The result says nothing about whether the save worked, so success is read from the destination
  // slot further down.
  T_NAV_bProcessRouteWaypoints(index, static_cast<U16>(dest));
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A route that could not be stored at its new place (a point that no longer
  // resolves) stays where it is rather than being lost.
  if (!bIsRouteUsed(s_Route[dest])) return NAV_NO_ITEM;
  // The old slot, its file and its backup go only once the route stands at its new place. The
  // bounds are not updated here; that is left to the statistics.
  T_NAV_NVRAM_vDeleteRoute(index, FALSE);
  std::memset(&s_RouteBackup[index], 0, sizeof(ROUTE));
  std::memset(&s_Route[index], 0, sizeof(ROUTE));
  s_RouteHashTable[index] = 0;
  return static_cast<U16>(dest);
}

BOOLEAN T_NAV_bProcessRouteWaypoints(U16 u16OldIndex, U16 u16NewIndex) {
  if (u16OldIndex >= NAV_ROUTE_SLOTS) return FALSE;
  ROUTE copy;
  // Each point adds at most one waypoint, so 50 entries are enough. They are copies, because the
  // requests are made after the lock is released and the slots may change by then.
  WAYPOINT aAdded[NAV_ROUTE_POINTS];
  U32 nAdded = 0;
  bool bChanged = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    copy = s_Route[u16OldIndex];
    for (U32 p = 0; p < u32RoutePoints(copy); ++p) {
      const U16 id = copy.anWaypoint[p];
      const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
      if (ref.eKind != NAV_ITEM_WAYPOINT || ref.u8Space != 0) continue;
      const WAYPOINT &w = s_Waypoint[0][ref.u16Index];
      // Only waypoints on the other side from the route need replacing; when both flags agree the
      // point keeps its id.
      if (!bIsWaypointStatus(w.u8Status) || w.bWpNotShared == copy.bRtNotShared) continue;
      // The new waypoint has the content of the old one but the sharing flag of the route, and it
      // is stored as a normal waypoint whatever status the old one had.
      WAYPOINT side{};
      side.u8Status = WAYPOINT_STATUS_WAYPOINT;
      side.bWpNotShared = copy.bRtNotShared;
      side.bHide = w.bHide;
      side.u8Icon = w.u8Icon;
      side.u16Depth = w.u16Depth;
      side.u32DateTime = w.u32DateTime;
      side.pt = w.pt;
      std::memcpy(side.sName, w.sName, sizeof side.sName);
      const U16 u16New = T_NAV_u16WaypointAdd(&side, FALSE, FALSE);
      // With no room for another waypoint the point keeps the old one, and the route stays usable.
      if (u16New == NAV_NO_ITEM) continue;
      aAdded[nAdded++] = s_Waypoint[0][u16New];
      // The old waypoint may still be a point of other routes, so it is only queued. The full pass
      // deletes it once no route holds it.
      vQueueForDeletion(id);
      copy.anWaypoint[p] = u16New;
      bChanged = true;
    }
  }
  for (U32 i = 0; i < nAdded; ++i) U_MESHLANE_u16SendWayPointAdd(&aAdded[i]);
  // NAV_NO_ITEM means to save in place, which is needed only after a change. With a real new index
  // the route is saved even unchanged, as T_NAV_u16MoveRoute relies on this call to fill the new
  // slot.
  if (bChanged || u16NewIndex != NAV_NO_ITEM) {
    T_NAV_bSaveRoute(u16NewIndex == NAV_NO_ITEM ? u16OldIndex : u16NewIndex, &copy, FALSE);
  }
  return TRUE;
}

namespace {

// The full pass lets go of the navigation data lock while a route is moved or
// given waypoints of its side: those make link requests that wait for the
// gateway link's task, which takes the lock itself.
template <typename F>
auto tWithStoreReleased(F f) {
  // Other tasks can change the tables while f runs, so nothing read from them before the call may
  // be taken as still valid after it. Call the full pass without holding the lock, since an outer
  // hold could remain in force despite this unlock.
  L_MUTEX_Unlock(RES_NAV_DATA);
  const auto result = f();
  L_MUTEX_LockWait(RES_NAV_DATA);
  return result;
}

}  // namespace

// With TRUE only bounds, separator and hashes are worked out. With FALSE the pass also pulls apart
// regions that have come too close, gives routes waypoints of their own side and deletes the
// replaced waypoints that no route uses any more.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U16 au16Locked[NAV_ROUTE_SLOTS];
  U16 au16Ring[SHARE_RING];
  S32 nLocked = 0, nRing = 0;
  s_nMaxShareRouteIndex = -1;
  s_nSeperateRouteIndex = -1;
  s_nMinLockRouteIndex = -1;
  std::fill(std::begin(au16Locked), std::end(au16Locked), FREE_ENTRY);
  std::fill(std::begin(au16Ring), std::end(au16Ring), FREE_ENTRY);
  if (!bOnlyStatistic) s_nCheckWptDelCount = 0;
  for (S16 i = 0; i <= LAST_ROUTE; ++i) {
    const ROUTE &r = s_Route[i];
    if (!bUsedForStatistics(r)) continue;
    if (r.bRtNotShared) {
      if (s_nMinLockRouteIndex == -1) s_nMinLockRouteIndex = i;
      // The list fills in rising order, so its first entry is the lowest locked route, the one
      // that has to move up first.
      au16Locked[nLocked++] = static_cast<U16>(i);
    } else {
      s_nMaxShareRouteIndex = i;
      // nRing is the entry to be written next, and the newest one lies just before it. With routes
      // 0 to 2 shared it ends at 3 and entry 2 holds route 2. From the thirteenth shared route on,
      // the oldest entries are overwritten.
      au16Ring[nRing] = static_cast<U16>(i);
      nRing = (nRing + 1) % SHARE_RING;
    }
  }
  if (s_nMinLockRouteIndex == -1) s_nMinLockRouteIndex = LAST_ROUTE;

  if (!bOnlyStatistic) {
    bool bMoved = false;
    S32 nNext = 0;
    // At least two slots must lie between the regions. Shared up to 20 and locked from 22 gives 22
    // >= 22, so routes are moved; locked from 23 is far enough. Without a shared route there is
    // nothing to separate.
    while (s_nMaxShareRouteIndex + 2 >= s_nMinLockRouteIndex && s_nMaxShareRouteIndex != -1) {
      if (s_nMaxShareRouteIndex > static_cast<S16>(NAV_ROUTE_SLOTS) ||
          s_nMinLockRouteIndex > static_cast<S16>(NAV_ROUTE_SLOTS)) {
        TWR_GROUP_DATA_ERROR();
        break;
      }
      // A locked route only gains room when it can move up.
      const U16 u16Old = nNext < nLocked ? au16Locked[nNext] : FREE_ENTRY;
      bool bRoomAbove = false;
      for (S32 i = LAST_ROUTE; u16Old != FREE_ENTRY && i > u16Old; --i) bRoomAbove = bRoomAbove || bFree(s_Route[i]);
      const U16 u16New = bRoomAbove ? tWithStoreReleased([u16Old] { return T_NAV_u16MoveRoute(u16Old); }) : NAV_NO_ITEM;
      if (u16New != NAV_NO_ITEM) {
        bMoved = true;
        ++nNext;
        // The next entry in the list is now the lowest locked route. After the last one, the slot
        // just filled serves as the bound for the loop test, and the exact bounds are read from
        // the table once the loop is done.
        s_nMinLockRouteIndex = nNext < nLocked ? static_cast<S16>(au16Locked[nNext]) : static_cast<S16>(u16New);
        continue;
      }
      // When the lowest locked route cannot move up, the highest shared one is moved down instead;
      // stepping back once from the write position finds it.
      nRing = (nRing + SHARE_RING - 1) % SHARE_RING;
      if (nRing == 0) {
        TWR_GROUP_DATA_ERROR();
        return;
      }
      if (au16Ring[nRing] == FREE_ENTRY) {
        TWR_GROUP_DATA_ERROR();
        break;
      }
      const U16 u16Moving = au16Ring[nRing];
      const U16 u16Shared = tWithStoreReleased([u16Moving] { return T_NAV_u16MoveRoute(u16Moving); });
      if (u16Shared == NAV_NO_ITEM) {
        TWR_GROUP_DATA_ERROR();
        return;
      }
      bMoved = true;
      // The entry before the moved route is the next lower shared one and becomes the bound. If
      // there is none the bound is -1, which ends the loop.
      const U16 u16Below = au16Ring[(nRing + SHARE_RING - 1) % SHARE_RING];
      s_nMaxShareRouteIndex = u16Below == FREE_ENTRY ? -1 : static_cast<S16>(u16Below);
    }
    if (bMoved) {
      // Take the bounds from the table as it now stands, so that the
      // separator ends between the regions.
      S16 nMaxShare, nMinLock;
      vScanBounds(&nMaxShare, &nMinLock);
      s_nMaxShareRouteIndex = nMaxShare;
      s_nMinLockRouteIndex = nMinLock;
    }
    // Starts at the highest shared route and goes through the locked region. Free slots pass
    // through without effect: they have no points, so nothing changes and nothing is saved.
    for (S32 i = std::max<S32>(s_nMaxShareRouteIndex, 0); i <= LAST_ROUTE; ++i) {
      tWithStoreReleased([i] { return T_NAV_bProcessRouteWaypoints(static_cast<U16>(i), NAV_NO_ITEM); });
    }
    for (S32 q = 0; q < s_nCheckWptDelCount; ++q) {
      const U16 id = s_nCheckWptDelete[q];
      // Checked only now, after every route has been given its new waypoints. Before that, a route
      // not yet handled could still hold the old id.
      bool bUsed = false;
      for (const ROUTE &r : s_Route) {
        if (r.nCount != 0 && bRouteContains(r, id)) bUsed = true;
      }
      const S32 slot = nOwnSlot(id);
      if (bUsed || slot < 0) continue;
      T_NAV_NVRAM_vDeleteWaypoint(id, FALSE);
      std::memset(&s_Waypoint[0][slot], 0, sizeof(WAYPOINT));
      // The slot's hash has to be cleared through this helper, or the hash index and the free-slot
      // search would not learn that the slot is free.
      vClearWaypointHash(slot);
      T_NAV_NETWORK_vDeleteWaypoint(id, 1, 0);
    }
    s_nCheckWptDelCount = 0;
  }
  // If the regions still overlap, say shared up to 9 and locked from 5, the separator keeps the -1
  // set at the start, and nChooseSlot then searches the whole table for either side.
  if (s_nMinLockRouteIndex >= s_nMaxShareRouteIndex) {
    s_nSeperateRouteIndex = static_cast<S16>((s_nMinLockRouteIndex + s_nMaxShareRouteIndex) / 2);
  }
  T_NAV_TWR_vHashRoutes();
}

S16 T_NAV_s16GetMaxShareRouteIndex(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_nMaxShareRouteIndex;
}
S16 T_NAV_s16GetMinLockRouteIndex(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_nMinLockRouteIndex;
}

// Copies nothing and only checks the index; the backup itself is written by vStoreFiles with every
// store.
BOOLEAN T_NAV_bStoreOldRoute(U16 index) { return index < NAV_ROUTE_SLOTS ? TRUE : FALSE; }

// Points into the live backup table without taking the lock, so the next store of that route
// changes what the caller sees.
ROUTE *T_NAV_pGetOldRoute(U16 index) { return index < NAV_ROUTE_SLOTS ? &s_RouteBackup[index] : nullptr; }

// ---- Hashes ------------------------------------------------------------------------------

U16 T_NAV_TWR_u16HashRoute(const ROUTE *pRoute) {
  if (pRoute == nullptr) return 0;
  // The words go in a fixed order: count, date, name, then points. The hidden and locked flags are
  // not part of it, so a shared and a locked copy of the same route have equal hashes and only the
  // full comparison tells them apart.
  const U32 u32Count = pRoute->nCount;
  U16 u16Crc = 0;
  const U16 u16First = static_cast<U16>((u32Count >> 16) & 0x3FFF);
  U_CRC16_vCrcU16HighLow(&u16Crc, &u16First, TRUE);
  vFeed(&u16Crc, static_cast<U16>(u32Count & 0xFFFF));
  vFeed(&u16Crc, static_cast<U16>(pRoute->u32DateTime >> 16));
  vFeed(&u16Crc, static_cast<U16>(pRoute->u32DateTime & 0xFFFF));
  for (U32 i = 0; i < NAV_ROUTE_NAME_LEN; i += 2) {
    // Two characters make one word, the first in the high byte: "AB" gives 0x4142. The whole field
    // is fed, including bytes behind a terminator, so leftovers after a short name change the
    // hash.
    vFeed(&u16Crc, static_cast<U16>((static_cast<U8>(pRoute->sName[i]) << 8) | static_cast<U8>(pRoute->sName[i + 1])));
  }
  for (U32 p = 0; p < u32RoutePoints(*pRoute); ++p) vFeed(&u16Crc, pRoute->anWaypoint[p]);
  return u16Crc;
}

void T_NAV_TWR_vHashRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) vRehash(i);
}

void T_NAV_vUpdateRouteHashTableItem(U16 index) {
  if (index >= NAV_ROUTE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vRehash(index);
}

// ---- Queries -----------------------------------------------------------------------------

S16 T_NAV_vGetRouteStatus(S16 *ps16Shared, S16 *ps16Locked, S16 *ps16Available) {
  S16 nShared = 0, nLocked = 0, nFree = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (const ROUTE &r : s_Route) {
      // Each slot is counted exactly once, so the three numbers add up to 50. A damaged count is
      // counted as used here, although the bounds leave it out.
      if (!bIsRouteUsed(r)) {
        ++nFree;
      } else {
        ++(r.bRtNotShared ? nLocked : nShared);
      }
    }
  }
  if (ps16Shared != nullptr) *ps16Shared = nShared;
  if (ps16Locked != nullptr) *ps16Locked = nLocked;
  if (ps16Available != nullptr) *ps16Available = nFree;
  return nLocked;
}

U16 T_NAV_TWR_u16GetMaxUsedRoute(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (S32 i = LAST_ROUTE; i >= 0; --i) {
    // The result is one past the highest route with points: 8 when that is slot 7, and 0 for none.
    // Routes that have only a date do not count.
    if (s_Route[i].nCount != 0) return static_cast<U16>(i + 1);
  }
  return 0;
}

BOOLEAN T_NAV_TWR_bIsRouteShared(U16 index) {
  if (index >= NAV_ROUTE_SLOTS) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Reads the flag alone. A free slot with a cleared flag also reports TRUE, so callers must check
  // separately that the slot is used.
  return s_Route[index].bRtNotShared ? FALSE : TRUE;
}

BOOLEAN T_NAV_TWR_bIsWaypointInSharedRoute(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (const ROUTE &r : s_Route) {
    if (!r.bRtNotShared && r.nCount != 0 && bRouteContains(r, id)) return TRUE;
  }
  return FALSE;
}

BOOLEAN T_NAV_bWaypointUsedInRoute(U16 id, const ROUTE *pRoute) {
  if (pRoute == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The route may be the caller's own or one in the table; the lock covers the second case.
  return bRouteContains(*pRoute, id) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (const ROUTE &r : s_Route) {
    if (r.nCount != 0 && bRouteContains(r, id)) return TRUE;
  }
  return FALSE;
}

S32 T_NAV_vGetRoutesUsingWaypoint(U16 id, S32 as32List[5]) {
  struct Use {
    S32 index;
    U32 date;
  };
  Use aUses[NAV_ROUTE_SLOTS];
  S32 n = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (S32 i = 0; i <= LAST_ROUTE; ++i) {
      if (s_Route[i].nCount != 0 && bRouteContains(s_Route[i], id)) aUses[n++] = {i, s_Route[i].u32DateTime};
    }
  }
  // Newest first; equal dates keep the lower index first.
  std::stable_sort(aUses, aUses + n, [](const Use &a, const Use &b) { return a.date > b.date; });
  const S32 nShown = std::min<S32>(n, 5);
  // The list must have room for five entries; unused ones become -1. The result is the number
  // listed, not the number found: with seven routes using the waypoint, the newest five are listed
  // and 5 is returned.
  for (S32 k = 0; k < 5; ++k) as32List[k] = k < nShown ? aUses[k].index : -1;
  return nShown;
}

S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(U16 id) {
  if (id == NAV_NO_ITEM) return -1;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 best = -1;
  for (S32 i = 0; i <= LAST_ROUTE; ++i) {
    const ROUTE &r = s_Route[i];
    if (r.bHide || r.nCount == 0 || r.anWaypoint[0] != id) continue;
    // Hidden routes were skipped above. Of equal dates the lower index wins, since only a later
    // date replaces the best so far.
    if (best < 0 || r.u32DateTime > s_Route[best].u32DateTime) best = i;
  }
  return best;
}

BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U16 id, char *sName) {
  if (sName == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 index = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(id);
  if (index < 0) return FALSE;
  // The index is looked up and used under one hold of the lock, so the route cannot change in
  // between. The target needs the full field length, and a name that fills the field arrives
  // without a terminator.
  std::memcpy(sName, s_Route[index].sName, NAV_ROUTE_NAME_LEN);
  return TRUE;
}

U16 T_NAV_TWR_u16FindRoute(const ROUTE *pRoute) {
  if (!bValidCount(pRoute)) return NAV_NO_ITEM;
  const U16 u16Hash = T_NAV_TWR_u16HashRoute(pRoute);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    // The hash spares most full comparisons. The comparison also takes in the sharing flag, so a
    // locked copy of a shared route is not found.
    if (s_RouteHashTable[i] == u16Hash && T_NAV_bCompareRoutes(&s_Route[i], pRoute)) return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_u16FindRoute(const ROUTE *pRoute) { return T_NAV_TWR_u16FindRoute(pRoute); }

U16 T_NAV_TWR_u16FindRouteHash(U16 u16Hash) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    // Matches on the hash alone, so the first of several routes with the same hash is returned.
    // Free slots have the entry 0 and can match a request for 0.
    if (s_RouteHashTable[i] == u16Hash) return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_u16FindRouteEx(const ROUTE *pRoute, const NAV_DATA_SPACE *pData) {
  if (!bValidCount(pRoute)) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    const ROUTE &own = s_Route[i];
    if (pData == nullptr) {
      if (T_NAV_bCompareRoutes(&own, pRoute)) return i;
      continue;
    }
    // The point ids of another data space mean nothing in this one, so only count, date and name
    // are compared directly. The points are then compared by the waypoints behind them.
    if (own.nCount != pRoute->nCount || own.u32DateTime != pRoute->u32DateTime ||
        !bNamesEqual(own.sName, pRoute->sName, NAV_ROUTE_NAME_LEN) || pData->pWaypoint == nullptr) {
      continue;
    }
    bool bEqual = true;
    for (U32 p = 0; p < pRoute->nCount && bEqual; ++p) {
      const WAYPOINT *pOwn = pSlot(own.anWaypoint[p]);
      const U16 u16Theirs = pRoute->anWaypoint[p];
      // Compared byte for byte, flags included: a waypoint that differs only in being hidden makes
      // the routes differ. An id beyond the other space's waypoints counts as unequal and is not
      // read.
      bEqual = pOwn != nullptr && u16Theirs < std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS) &&
               std::memcmp(pOwn, &pData->pWaypoint[u16Theirs], sizeof(WAYPOINT)) == 0;
    }
    if (bEqual) return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute) {
  if (!bValidCount(pRoute)) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    const ROUTE &r = s_Route[i];
    // Only the ids count; name, date and flags are ignored. An empty route matches the first slot
    // without points, even a free one.
    if (r.nCount == pRoute->nCount &&
        std::memcmp(r.anWaypoint, pRoute->anWaypoint, pRoute->nCount * sizeof(U16)) == 0) {
      return i;
    }
  }
  return NAV_NO_ITEM;
}

BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pRoute1, const ROUTE *pRoute2) {
  if (!bValidCount(pRoute1) || !bValidCount(pRoute2)) return FALSE;
  // Everything but the hidden flag is compared, so hiding a route does not make it a different
  // one.
  return pRoute1->nCount == pRoute2->nCount && pRoute1->bRtNotShared == pRoute2->bRtNotShared &&
         pRoute1->u32DateTime == pRoute2->u32DateTime &&
         std::memcmp(pRoute1->anWaypoint, pRoute2->anWaypoint, pRoute1->nCount * sizeof(U16)) == 0 &&
         bNamesEqual(pRoute1->sName, pRoute2->sName, NAV_ROUTE_NAME_LEN);
}

BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *pCurrentRoute, const ROUTE *pSavedRoute) {
  // Point p of the saved route is compared with point p + 1 of the current one, which has an extra
  // point in front. The saved route may therefore have 49 points at most: its last, p = 48, is
  // compared with entry 49.
  if (pCurrentRoute == nullptr || pSavedRoute == nullptr || pSavedRoute->nCount >= NAV_ROUTE_POINTS) return FALSE;
  for (U32 p = 0; p < pSavedRoute->nCount; ++p) {
    if (pCurrentRoute->anWaypoint[p + 1] != pSavedRoute->anWaypoint[p]) return FALSE;
  }
  return bNamesEqual(pCurrentRoute->sName, pSavedRoute->sName, NAV_ROUTE_NAME_LEN) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bCheckCurrentRoute(const ROUTE *pSavedRoute) {
  if (!bValidCount(pSavedRoute)) return TRUE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  // A current route that is not exactly one point longer cannot be this saved route under way.
  // That gives TRUE, as an invalid argument does; only a differing waypoint gives FALSE.
  if (pCurrent == nullptr || pCurrent->nCount != pSavedRoute->nCount + 1 || pCurrent->nCount > NAV_ROUTE_POINTS) {
    return TRUE;
  }
  for (U32 p = 1; p < pCurrent->nCount; ++p) {
    const WAYPOINT *pTemp = pSlot(pCurrent->anWaypoint[p]);
    if (pTemp == nullptr || pTemp->u8Status != WAYPOINT_STATUS_TEMPORARY) continue;
    // The current route holds temporary copies of the saved waypoints. Giving a local copy the
    // normal status removes that expected difference, so memcmp reports only real edits.
    WAYPOINT asSaved = *pTemp;
    asSaved.u8Status = WAYPOINT_STATUS_WAYPOINT;
    const WAYPOINT *pSaved = pSlot(pSavedRoute->anWaypoint[p - 1]);
    if (pSaved == nullptr || std::memcmp(&asSaved, pSaved, sizeof(WAYPOINT)) != 0) return FALSE;
  }
  return TRUE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 u16RouteId, U16 u16WaypointId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const ROUTE *pRoute = pOwnRoute(u16RouteId);
  const WAYPOINT *pGiven = pSlot(u16WaypointId);
  if (pRoute == nullptr || pGiven == nullptr || pRoute->nCount == 0 || pRoute->nCount > NAV_ROUTE_POINTS) {
    return FALSE;
  }
  // Only the last point is looked at, and by content: a waypoint stored under another id but with
  // the same data counts as the same.
  const WAYPOINT *pLast = pSlot(pRoute->anWaypoint[pRoute->nCount - 1]);
  return pLast != nullptr && T_NAV_bWaypointCompare(pLast, pGiven);
}

BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *pWaypoint1, const WAYPOINT *pWaypoint2) {
  if (pWaypoint1 == nullptr || pWaypoint2 == nullptr) return FALSE;
  // Status, hidden flag and sharing flag are left out on purpose of matching by content: a peer's
  // waypoint or a temporary copy can equal an own one that differs only there.
  return pWaypoint1->u8Icon == pWaypoint2->u8Icon && pWaypoint1->u16Depth == pWaypoint2->u16Depth &&
         pWaypoint1->u32DateTime == pWaypoint2->u32DateTime && pWaypoint1->pt.x == pWaypoint2->pt.x &&
         pWaypoint1->pt.y == pWaypoint2->pt.y &&
         bNamesEqual(pWaypoint1->sName, pWaypoint2->sName, NAV_WAYPOINT_NAME_LEN);
}

BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *pGroup1, const GROUP_HEADER *pGroup2) {
  if (pGroup1 == nullptr || pGroup2 == nullptr) return FALSE;
  // Unlike the waypoint comparison, this one includes status and both flags.
  return pGroup1->u8Status == pGroup2->u8Status && pGroup1->bHide == pGroup2->bHide &&
         pGroup1->bWpNotShared == pGroup2->bWpNotShared && pGroup1->u8Icon == pGroup2->u8Icon &&
         pGroup1->u16Depth == pGroup2->u16Depth && pGroup1->u32DateTime == pGroup2->u32DateTime &&
         bNamesEqual(pGroup1->sName, pGroup2->sName, NAV_GROUP_NAME_LEN);
}

// ---- The card-import space -----------------------------------------------------------------

ROUTE *T_NAV_pGetRouteFromMMC(U16 index) {
  // The import table exists only while an import runs, so a null result can mean either no import
  // or a bad index.
  if (s_pRoute_MMC == nullptr || index >= NAV_ROUTE_SLOTS) return nullptr;
  return &s_pRoute_MMC[index];
}

void T_NAV_vSaveRouteFromMMC(U16 index, const ROUTE *pRoute) {
  if (s_pRoute_MMC == nullptr || index >= NAV_ROUTE_SLOTS || pRoute == nullptr) return;
  s_pRoute_MMC[index] = *pRoute;
}

U16 T_NAV_u16FindAvailableRouteFromMMC(void) {
  if (s_pRoute_MMC == nullptr) return NAV_NO_ITEM;
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    if (bFree(s_pRoute_MMC[i])) return i;
  }
  return NAV_NO_ITEM;
}

// ---- Slot helpers --------------------------------------------------------------------------

void T_NAV_vDeleteRouteSlot(U16 index) {
  if (index >= NAV_ROUTE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  std::memset(&s_Route[index], 0, sizeof(ROUTE));
  std::memset(&s_RouteBackup[index], 0, sizeof(ROUTE));
  // Run after the slot is cleared, so the entry becomes 0. Neither the bounds nor the linked unit
  // are told of the deletion here.
  vRehash(index);
  T_NAV_NVRAM_vDeleteRoute(index, FALSE);
}

void T_NAV_vSaveRouteSlot(U16 index, const U8 *pu8Route) {
  if (index >= NAV_ROUTE_SLOTS || pu8Route == nullptr) return;
  U8 au8[sizeof(ROUTE)];
  // The conversion works in place, so it gets a copy and the caller's bytes stay as they came.
  std::memcpy(au8, pu8Route, sizeof au8);
  T_NAV_DATA_vGNDBigEndianToHost(3, 3, au8);
  ROUTE r;
  std::memcpy(&r, au8, sizeof r);
  // The count can be judged only after the bytes are in host order. A bad record is refused before
  // the lock is taken, and the slot keeps its old route.
  if (r.nCount > NAV_ROUTE_POINTS) {
    log_me("route slot %u refused: %u points", index, static_cast<U32>(r.nCount));
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_Route[index] = r;
  vRehash(index);
  vStoreFiles(index, FALSE);
}
