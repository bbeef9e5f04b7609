// The navigation tables themselves, the unit id, the decoding of item ids and
// the plain record accessors.
#include "nav/t_nav_twr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "fcid.h"
#include "t_nav_twr_private.h"

namespace twr {

WAYPOINT s_Waypoint[NAV_DATA_SPACE_COUNT][NAV_WAYPOINT_SLOTS];
S32 s_nMaxUsedWaypointIndex[NAV_DATA_SPACE_COUNT];
U16 s_WaypointHashTable[NAV_WAYPOINT_SLOTS];
ROUTE s_Route[NAV_ROUTE_SLOTS];
ROUTE s_RouteBackup[NAV_ROUTE_SLOTS];
U16 s_RouteHashTable[NAV_ROUTE_SLOTS];
TRACK_HEADER s_TrackHeader[NAV_TRACK_SLOTS];
WAKELINE s_Wakeline[NAV_WAKELINE_SLOTS];
WAYPOINT *s_pWaypoint_MMC = nullptr;
ROUTE *s_pRoute_MMC = nullptr;
TRACK_HEADER *s_pTrackHeader_MMC = nullptr;
WAKELINE_HEADER *s_pWakelineHeader_MMC = nullptr;
S32 s_nMaxUsedWaypointIndex_MMC = 0;
S16 s_nWakelinesUsed = 0;
S32 s_nMaxUsedWakelineIndex = 0;

S32 s_nMaxShareWaypointIndex = -1;
S32 s_nMinLockWaypointIndex = NAV_WAYPOINT_SLOTS - 1;
S32 s_nSeperateWaypointIndex = -1;
BOOLEAN s_bDisableShareLockSeperator = FALSE;
BOOLEAN s_bMultiWaypointAddDelete = FALSE;
S32 s_bTemporarilyEnableCLWCUpdateForAllModels = 0;
S32 s_bTemporarilyDisableScanForDuplicates = 0;
S32 s_bTemporarilyDisableDeclutterScan = 0;

S16 s_nMaxShareRouteIndex = -1;
S16 s_nMinLockRouteIndex = NAV_ROUTE_SLOTS - 1;
S16 s_nSeperateRouteIndex = -1;
U16 s_nCheckWptDelete[NAV_ROUTE_DELETION_QUEUE];
S32 s_nCheckWptDelCount = 0;

BOOLEAN s_bWaypointDuplicateTable[NAV_WAYPOINT_ID_RANGE];
U32 s_nWaypointDuplicateTable[NAV_WAYPOINT_ID_RANGE];
S32 s_bDeclutterWaypoints[NAV_WAYPOINT_ID_RANGE];
S32 s_bDeclutterWaypointsLeft[NAV_WAYPOINT_ID_RANGE];

void vResetAll(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  std::memset(s_Waypoint, 0, sizeof s_Waypoint);
  vForgetFreeSlots();
  vDropHeldWaypointFiles();
  std::fill(std::begin(s_nMaxUsedWaypointIndex), std::end(s_nMaxUsedWaypointIndex), 0);
  std::fill(std::begin(s_WaypointHashTable), std::end(s_WaypointHashTable), 0);
  vWaypointHashesWritten();
  std::memset(s_Route, 0, sizeof s_Route);
  std::memset(s_RouteBackup, 0, sizeof s_RouteBackup);
  std::fill(std::begin(s_RouteHashTable), std::end(s_RouteHashTable), 0);
  std::memset(s_TrackHeader, 0, sizeof s_TrackHeader);
  std::memset(s_Wakeline, 0, sizeof s_Wakeline);
  s_pWaypoint_MMC = nullptr;
  s_pRoute_MMC = nullptr;
  s_pTrackHeader_MMC = nullptr;
  s_pWakelineHeader_MMC = nullptr;
  s_nMaxUsedWaypointIndex_MMC = 0;
  s_nWakelinesUsed = 0;
  s_nMaxUsedWakelineIndex = 0;
  s_nMaxShareWaypointIndex = -1;
  s_nMinLockWaypointIndex = NAV_WAYPOINT_SLOTS - 1;
  s_nSeperateWaypointIndex = -1;
  s_bDisableShareLockSeperator = FALSE;
  s_bMultiWaypointAddDelete = FALSE;
  s_bTemporarilyEnableCLWCUpdateForAllModels = 0;
  s_bTemporarilyDisableScanForDuplicates = 0;
  s_bTemporarilyDisableDeclutterScan = 0;
  s_nMaxShareRouteIndex = -1;
  s_nMinLockRouteIndex = NAV_ROUTE_SLOTS - 1;
  s_nSeperateRouteIndex = -1;
  s_nCheckWptDelCount = 0;
  std::fill(std::begin(s_bWaypointDuplicateTable), std::end(s_bWaypointDuplicateTable), FALSE);
  std::fill(std::begin(s_nWaypointDuplicateTable), std::end(s_nWaypointDuplicateTable), 0);
  std::fill(std::begin(s_bDeclutterWaypoints), std::end(s_bDeclutterWaypoints), NAV_DECLUTTER_CLEAR);
  std::fill(std::begin(s_bDeclutterWaypointsLeft), std::end(s_bDeclutterWaypointsLeft), NAV_DECLUTTER_CLEAR);
}

U32 u32Now(void) {
  U32 u32Time = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) || !bValid) return 0;
  return u32Time;
}

POINT tBoatPosition(void) {
  S32 x = 0, y = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILON"), &x, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILAT"), &y, nullptr, nullptr)) {
    return POINT{0, 0};
  }
  return POINT{x, y};
}

WAYPOINT *pSlot(U16 id) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (ref.eKind != NAV_ITEM_WAYPOINT && ref.eKind != NAV_ITEM_GROUP) return nullptr;
  return &s_Waypoint[ref.u8Space][ref.u16Index];
}

S32 nOwnSlot(U16 id) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if ((ref.eKind != NAV_ITEM_WAYPOINT && ref.eKind != NAV_ITEM_GROUP) || ref.u8Space != 0) return -1;
  return ref.u16Index;
}

bool bNamesEqual(const char *a, const char *b, size_t nField) { return std::strncmp(a, b, nField) == 0; }

int nCompareNames(const char *a, size_t nFieldA, const char *b, size_t nFieldB) {
  const size_t na = strnlen(a, nFieldA), nb = strnlen(b, nFieldB);
  const int c = std::memcmp(a, b, std::min(na, nb));
  if (c != 0) return c < 0 ? -1 : 1;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

void vCopyName(char *sOut, size_t nLimit, const char *sField, size_t nField) {
  if (sOut == nullptr || nLimit == 0) return;
  const size_t n = std::min(strnlen(sField, nField), nLimit - 1);
  std::memcpy(sOut, sField, n);
  sOut[n] = '\0';
}

bool bLinkHasWaypointRoom(void) { return T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints() >= 1; }
bool bLinkHasRouteRoom(void) { return T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes() >= 1; }

}  // namespace twr

using namespace twr;

namespace {

// The unit id in bits 6 to 10; 0 until it is known. Read by every thread.
std::atomic<U16> s_u7UnitID{0};

bool bIsUnitID(U32 u32Value) { return u32Value >= 64 && u32Value <= 1984 && (u32Value & 63) == 0; }

}  // namespace

// ---- The unit id -------------------------------------------------------------------------

U16 T_NAV_TWR_u16InitUnitID(void) {
  U32 u32Stored = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("SUID"), &u32Stored, &bValid, nullptr) && bValid && bIsUnitID(u32Stored)) {
    s_u7UnitID = static_cast<U16>(u32Stored);
    return static_cast<U16>(u32Stored);
  }
  U32 u32Model = 0, u32Serial = 0;
  if (!H_DATABASE_bFetchU32(SMDL, &u32Model, nullptr, nullptr)) u32Model = 0;
  if (!H_DATABASE_bFetchU32(FCID("SENU"), &u32Serial, nullptr, nullptr)) u32Serial = 0;
  const U64 u64Key = (static_cast<U64>(u32Model) << 32) | u32Serial;
  const U16 u16UnitID = static_cast<U16>((u64Key % 31 + 1) * 64);
  s_u7UnitID = u16UnitID;
  H_DATABASE_bUpdateValueU32(FCID("SUID"), u16UnitID, P_NORMAL);
  return u16UnitID;
}

U16 T_NAV_TWR_u16GetUnitID(void) { return s_u7UnitID; }

void T_NAV_TWR_vSetUnitID(U16 u16UnitID) {
  if (!bIsUnitID(u16UnitID)) {
    log_me("unit id %u refused: not a multiple of 64 from 64 to 1984", u16UnitID);
    return;
  }
  s_u7UnitID = u16UnitID;
}

NAV_ITEM_REF T_NAV_TWR_tDecodeItemId(U16 id) { return U_NAV_TWR_tDecodeItemId(id, s_u7UnitID); }

// ---- Record access -----------------------------------------------------------------------

WAYPOINT *T_NAV_pGetWaypoint(U16 id) { return pSlot(id); }

WAYPOINT *T_NAV_TWR_pGetNetworkWaypoint(U16 id, S32 nTable) {
  const U16 u16Combined = static_cast<U16>(id | ((nTable & 3) << 12));
  if (u16Combined == NAV_NO_ITEM || id >= 0x4000 || (id & 0xFFF) >= NAV_WAYPOINT_SLOTS) return nullptr;
  return &s_Waypoint[((id >> 12) & 3) | (nTable & 3)][id & 0xFFF];
}

BOOLEAN T_NAV_TWR_bIsLocalWaypoint(U16 id) { return (id & 0x3000) == 0; }

ROUTE *T_NAV_pGetRoute(U16 index) { return index < NAV_ROUTE_SLOTS ? &s_Route[index] : nullptr; }

TRACK_HEADER *T_NAV_pGetTrackHeader(U32 nIndex) { return nIndex < NAV_TRACK_SLOTS ? &s_TrackHeader[nIndex] : nullptr; }

WAKELINE *T_NAV_pGetWakeline(U32 nIndex) { return nIndex < NAV_WAKELINE_SLOTS ? &s_Wakeline[nIndex] : nullptr; }

BOOLEAN T_NAV_bIsNotSharedLink(U16 id) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  switch (ref.eKind) {
    case NAV_ITEM_WAYPOINT:
    case NAV_ITEM_GROUP:
      return s_Waypoint[ref.u8Space][ref.u16Index].bWpNotShared;
    case NAV_ITEM_ROUTE:
      return s_Route[ref.u16Index].bRtNotShared;
    default:
      return FALSE;
  }
}

BOOLEAN T_NAV_bIsNotSharedLinkEX(const NAV_DATA_SPACE *pData, U16 id) {
  if (pData == nullptr) return T_NAV_bIsNotSharedLink(id);
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  switch (ref.eKind) {
    case NAV_ITEM_WAYPOINT:
    case NAV_ITEM_GROUP: {
      // A copy has one waypoint array: a waypoint id indexes it whole.
      const U32 u32Index = ref.eKind == NAV_ITEM_GROUP ? ref.u16Index : id;
      if (pData->pWaypoint == nullptr || u32Index >= std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS)) {
        return FALSE;
      }
      return pData->pWaypoint[u32Index].bWpNotShared;
    }
    case NAV_ITEM_ROUTE:
      if (pData->pRoute == nullptr || ref.u16Index >= std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS)) {
        return FALSE;
      }
      return pData->pRoute[ref.u16Index].bRtNotShared;
    default:
      return FALSE;
  }
}
