// The saved-track table: 50 headers in memory, each track's whole record in
// its flash file, and the appearance of each track (colour, line style,
// visibility) in settings. Deleting all navigation data lives here too.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_network.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_twr_private.h"

namespace twr {

void vSleep(U32 u32Milliseconds) { L_CLOCK_Sleep(static_cast<S32>(u32Milliseconds)); }
void (*s_pfnPause)(U32 u32Milliseconds) = vSleep;

}  // namespace twr

using namespace twr;

namespace {

constexpr U32 NIBBLE_NO_COLOR = 16;
constexpr U32 NIBBLE_NO_STYLE = TRACK_STYLE_COLOR_BY_DEPTH;

// ---- Appearance settings ---------------------------------------------------------------------

// 'SNC1'.. or 'SNS1'..: eight tracks per word, four bits each.
FOURCHARID tNibbleWord(char cKind, U32 nIndex) { return FCID('S', 'N', cKind, static_cast<char>('1' + nIndex / 8)); }
U32 nNibbleShift(U32 nIndex) { return 4 * (nIndex % 8); }

bool bFetchWord(FOURCHARID id, U32 *pu32Word) { return H_DATABASE_bFetchU32(id, pu32Word, nullptr, nullptr) != FALSE; }

void vStoreWord(FOURCHARID id, U32 u32Word) {
  H_DATABASE_bUpdateEverythingU32(id, u32Word, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

U32 nGetNibble(char cKind, U32 nIndex, U32 u32NoValue) {
  if (nIndex >= NAV_TRACK_SLOTS) return u32NoValue;
  U32 u32Word = 0;
  if (!bFetchWord(tNibbleWord(cKind, nIndex), &u32Word)) return u32NoValue;
  return (u32Word >> nNibbleShift(nIndex)) & 15;
}

// Replaces the track's nibble; a word without a value holds only that nibble.
void vSetNibble(char cKind, U32 nIndex, U32 u32Value) {
  if (nIndex >= NAV_TRACK_SLOTS) return;
  const FOURCHARID id = tNibbleWord(cKind, nIndex);
  U32 u32Word = 0;
  if (!bFetchWord(id, &u32Word)) u32Word = 0;
  u32Word = (u32Word & ~(15u << nNibbleShift(nIndex))) | ((u32Value & 15) << nNibbleShift(nIndex));
  vStoreWord(id, u32Word);
}

FOURCHARID tVisibilityWord(U32 nIndex) { return nIndex < 32 ? FCID("SNTV") : FCID("SNV2"); }

void vSetVisibility(U32 nIndex, bool bVisible) {
  if (nIndex >= NAV_TRACK_SLOTS) return;
  const FOURCHARID id = tVisibilityWord(nIndex);
  U32 u32Word = 0;
  if (!bFetchWord(id, &u32Word)) u32Word = 0xFFFFFFFFu;
  const U32 u32Bit = 1u << (nIndex % 32);
  vStoreWord(id, bVisible ? (u32Word | u32Bit) : (u32Word & ~u32Bit));
}

// The appearance a new track takes: 'SNDS', 'SNRC' (16: random 0 to 14) and
// 'SNDV'; a default without a value gives style 4, a random colour, visible.
void vGiveNewTrackAppearance(U32 nIndex) {
  U32 u32Style = NIBBLE_NO_STYLE, u32Color = NAV_TRACK_RANDOM_COLOR, u32Visible = 1;
  bFetchWord(FCID("SNDS"), &u32Style);
  bFetchWord(FCID("SNRC"), &u32Color);
  bFetchWord(FCID("SNDV"), &u32Visible);
  if (u32Color == NAV_TRACK_RANDOM_COLOR) u32Color = static_cast<U32>(std::rand()) % 15;
  vSetNibble('S', nIndex, u32Style);
  vSetNibble('C', nIndex, u32Color);
  vSetVisibility(nIndex, (u32Visible & 0xFF) != 0);
}

// ---- Names ----------------------------------------------------------------------------------

// At most 19 characters of the name and a NUL; no name: "%02d" of nSlot + 1.
void vNameTrack(TRACK_HEADER &h, const char *sName, U32 nSlot) {
  std::memset(h.sName, 0, sizeof h.sName);
  if (sName != nullptr) {
    std::strncpy(h.sName, sName, sizeof h.sName - 1);
  } else {
    char acName[12];
    std::snprintf(acName, sizeof acName, "%02u", nSlot + 1);
    std::memcpy(h.sName, acName, std::min(std::strlen(acName), sizeof h.sName - 1));
  }
}

bool bUsed(const TRACK_HEADER &h) { return h.u16Count != 0; }

// The slot of a data space's header array, or null.
TRACK_HEADER *pSpaceHeader(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData->pTrackHeader == nullptr || nIndex >= std::min<U32>(pData->u16TrackCount, NAV_TRACK_SLOTS)) return nullptr;
  return &pData->pTrackHeader[nIndex];
}

// The x difference from the centre the short way across the date line.
S64 nSeamDx(S64 dx) {
  if (dx > NAV_MAX_X) dx -= NAV_TURN_X;
  if (dx < -NAV_MAX_X) dx += NAV_TURN_X;
  return dx;
}

bool bIsItem(U32 u32Item, U32 u32Slot) { return u32Item == u32Slot; }

}  // namespace

// ---- Headers ----------------------------------------------------------------------------------

TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) return T_NAV_pGetTrackHeader(nIndex);
  return pSpaceHeader(pData, nIndex);
}

TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 nIndex) {
  if (s_pTrackHeader_MMC == nullptr || nIndex >= NAV_TRACK_SLOTS) return nullptr;
  return &s_pTrackHeader_MMC[nIndex];
}

// ---- Adding, renaming, deleting ---------------------------------------------------------------

U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *sName, BOOLEAN bOverridePointOfSale) {
  if (pTrack == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 nSlot = 0;
  while (nSlot < NAV_TRACK_SLOTS && bUsed(s_TrackHeader[nSlot])) ++nSlot;
  if (nSlot == NAV_TRACK_SLOTS) return NAV_NO_ITEM;
  pTrack->sHeader.u32DateTime = u32DateTime;
  vNameTrack(pTrack->sHeader, sName, nSlot);
  s_TrackHeader[nSlot] = pTrack->sHeader;
  T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(nSlot), bOverridePointOfSale);
  vGiveNewTrackAppearance(nSlot);
  return static_cast<U16>(nSlot);
}

U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, TRACK *pTrack, U32 u32DateTime, const char *sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex) {
  if (pData == nullptr) return T_NAV_nAddTrack(pTrack, u32DateTime, sName, bOverridePointOfSale);
  if (pTrack == nullptr || pSpaceHeader(pData, u16TrackIndex) == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  bool bFree = false;
  for (U32 i = 0; i < std::min<U32>(pData->u16TrackCount, NAV_TRACK_SLOTS) && !bFree; ++i) {
    bFree = !bUsed(pData->pTrackHeader[i]);
  }
  if (!bFree) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
  pTrack->sHeader.u32DateTime = u32DateTime;
  vNameTrack(pTrack->sHeader, sName, u16TrackIndex);
  pData->pTrackHeader[u16TrackIndex] = pTrack->sHeader;
  return u16TrackIndex;
}

U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime) {
  if (pTrack == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U32 i = 0; s_pTrackHeader_MMC != nullptr && i < NAV_TRACK_SLOTS; ++i) {
    if (bUsed(s_pTrackHeader_MMC[i])) continue;
    pTrack->sHeader.u32DateTime = u32DateTime;
    s_pTrackHeader_MMC[i] = pTrack->sHeader;
    return static_cast<U16>(i);
  }
  return NAV_NO_ITEM;
}

void T_NAV_vRenameTrack(U32 nIndex, const char *sName) {
  if (nIndex >= NAV_TRACK_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(nIndex));
  std::memset(pTrack->sHeader.sName, 0, sizeof pTrack->sHeader.sName);
  if (sName != nullptr) std::strncpy(pTrack->sHeader.sName, sName, sizeof pTrack->sHeader.sName - 1);
  s_TrackHeader[nIndex] = pTrack->sHeader;
  T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(nIndex), FALSE);
  T_NAV_NVRAM_vReleaseTrack();
}

void T_NAV_vDeleteTrack(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_TRACK_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (bUsed(s_TrackHeader[nIndex])) T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(nIndex), bOverridePointOfSale);
  s_TrackHeader[nIndex] = TRACK_HEADER{};
  vSetVisibility(nIndex, true);
}

void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_vDeleteTrack(nIndex, bOverridePointOfSale);
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (TRACK_HEADER *p = pSpaceHeader(pData, nIndex)) *p = TRACK_HEADER{};
}

void T_NAV_vCopyTrackInfo(U32 nIndex, char *sName, U32 nLimit, U16 *pu16Count, U32 *pu32DateTime) {
  if (nIndex >= NAV_TRACK_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const TRACK_HEADER &h = s_TrackHeader[nIndex];
  vCopyName(sName, nLimit, h.sName, NAV_TRACK_NAME_LEN);
  if (pu16Count != nullptr) *pu16Count = h.u16Count;
  if (pu32DateTime != nullptr) *pu32DateTime = h.u32DateTime;
}

// ---- Appearance -------------------------------------------------------------------------------

U32 T_NAV_nGetTrackColor(U32 nIndex) { return nGetNibble('C', nIndex, NIBBLE_NO_COLOR); }
U32 T_NAV_nGetTrackStyle(U32 nIndex) { return nGetNibble('S', nIndex, NIBBLE_NO_STYLE); }
void T_NAV_bSetTrackColor(U32 nIndex, U32 u32Color) { vSetNibble('C', nIndex, u32Color); }
void T_NAV_bSetTrackStyle(U32 nIndex, U32 u32Style) { vSetNibble('S', nIndex, u32Style); }

BOOLEAN T_NAV_bGetTrackVisibility(U32 nIndex) {
  if (nIndex >= NAV_TRACK_SLOTS) return FALSE;
  U32 u32Word = 0;
  if (!bFetchWord(tVisibilityWord(nIndex), &u32Word)) return TRUE;
  return (u32Word >> (nIndex % 32)) & 1 ? TRUE : FALSE;
}

BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) return T_NAV_bGetTrackVisibility(nIndex);
  return nIndex < NAV_TRACK_SLOTS ? TRUE : FALSE;
}

void T_NAV_vSetTrackVisibility(U32 nIndex, BOOLEAN bVisible) { vSetVisibility(nIndex, bVisible != FALSE); }

BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pptCenterMM, S32 nMMClipLimit, S32 *pnIndex,
                                 TRACK_HEADER **ppTrackHeader) {
  if (pptCenterMM == nullptr || pnIndex == nullptr) return FALSE;
  S32 n = *pnIndex < -1 ? 0 : *pnIndex + 1;
  for (; n < static_cast<S32>(NAV_TRACK_SLOTS); ++n) {
    const TRACK_HEADER &h = s_TrackHeader[n];
    // A free slot has nothing to draw.
    if (!bUsed(h) || !T_NAV_bGetTrackVisibility(static_cast<U32>(n))) continue;
    const S64 dxLL = nSeamDx(static_cast<S64>(h.ptLowerLeft.x) - pptCenterMM->x);
    const S64 dxUR = nSeamDx(static_cast<S64>(h.ptUpperRight.x) - pptCenterMM->x);
    const S64 dyLL = static_cast<S64>(h.ptLowerLeft.y) - pptCenterMM->y;
    const S64 dyUR = static_cast<S64>(h.ptUpperRight.y) - pptCenterMM->y;
    if (dxLL <= nMMClipLimit && dyLL <= nMMClipLimit && dxUR >= -static_cast<S64>(nMMClipLimit) &&
        dyUR >= -static_cast<S64>(nMMClipLimit)) {
      *pnIndex = n;
      if (ppTrackHeader != nullptr) *ppTrackHeader = &s_TrackHeader[n];
      return TRUE;
    }
  }
  *pnIndex = static_cast<S32>(NAV_TRACK_SLOTS);
  return FALSE;
}

// ---- Comparing whole tracks ---------------------------------------------------------------------

BOOLEAN T_NAV_DATA_bTrackCompare(const TRACK *pTrack1, const TRACK *pTrack2) {
  if (pTrack1 == nullptr || pTrack2 == nullptr) return FALSE;
  const TRACK_HEADER &a = pTrack1->sHeader, &b = pTrack2->sHeader;
  auto bSame = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
  if (!bSame(a.ptFirst, b.ptFirst) || !bSame(a.ptLast, b.ptLast) || !bSame(a.ptLowerLeft, b.ptLowerLeft) ||
      !bSame(a.ptUpperRight, b.ptUpperRight) || a.u16Count != b.u16Count || a.u16FirstDelta != b.u16FirstDelta ||
      !bNamesEqual(a.sName, b.sName, NAV_TRACK_NAME_LEN)) {
    return FALSE;
  }
  const U32 u32Entries = a.u16Count == 0 ? 0 : std::min<U32>(a.u16Count - 1u, NAV_TRACK_RING);
  for (U32 i = 0; i < u32Entries; ++i) {
    const U32 k = (a.u16FirstDelta + i) % NAV_TRACK_RING;
    const TRACK_DELTA_DEPTH_TRIPLE &p = pTrack1->aDelta[k], &q = pTrack2->aDelta[k];
    if (p.x != q.x || p.y != q.y || p.u16Depth != q.u16Depth) return FALSE;
  }
  return TRUE;
}

// ---- Deleting all navigation data --------------------------------------------------------------

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale) {
  bool bCursor = false, bLastCreated = false, bTarget = false, bGrid = false;
  U32 u32Cursor = NAV_NO_ITEM, u32LastCreated = NAV_NO_ITEM, u32Target = NAV_NO_ITEM, u32Grid = NAV_NO_ITEM;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("CLWC"), &u32LastCreated, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("ITWP"), &u32Target, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("IGWP"), &u32Grid, nullptr, nullptr);

    for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) T_NAV_vDeleteTrack(i, bOverridePointOfSale);

    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, bOverridePointOfSale);

    U_KORVEL_vDeleteAllTWR();
    H_DATABASE_bUpdateEverythingS32(FCID("SIID"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  // The link's delete command waits for the link's task, which takes the
  // store itself: it is made with the store free, so that its answer (whether
  // the bulk delete must follow) comes back instead of both waiting for ever.
  const U16 u16LinkAnswer = U_MESHLANE_u16SendDeleteSharedNavData();
  s_pfnPause(1000);
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      L_MUTEX_HOLD slot(RES_NAV_DATA);
      // A used route without points has a file too.
      if (bIsRouteUsed(s_Route[i])) {
        s_RouteHashTable[i] = 0;
        T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), bOverridePointOfSale);
        s_RouteBackup[i] = ROUTE{};
      }
      s_Route[i] = ROUTE{};
    }
    U_MESHLANE_vIncOfflineOperation();

    T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    bool bFilesRemoved = false;
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      L_MUTEX_HOLD one(RES_NAV_DATA);
      WAYPOINT &w = s_Waypoint[0][slot];
      if (w.u8Status == WAYPOINT_STATUS_FREE) continue;
      // Group slots have files as waypoints do: all of them go at once.
      if (!bFilesRemoved) {
        T_NAV_NVRAM_vDeleteAllWaypoints(bOverridePointOfSale);
        bFilesRemoved = true;
      }
      vClearStatus(w);
      if (s_nMaxUsedWaypointIndex[0] == static_cast<S32>(slot) + 1) s_nMaxUsedWaypointIndex[0] = static_cast<S32>(slot);
      vClearWaypointHash(slot);
      bCursor = bCursor || bIsItem(u32Cursor, slot);
      bLastCreated = bLastCreated || bIsItem(u32LastCreated, slot);
      bTarget = bTarget || bIsItem(u32Target, slot);
      bGrid = bGrid || bIsItem(u32Grid, slot);
    }
    s_nMaxUsedWaypointIndex[0] = 0;
    H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
    U_MESHLANE_vIncOfflineOperation();

    T_NAV_GROUP_DATA_bBuildRootGroup();
    if (T_NAV_GROUP_vWindowExist()) T_NAV_GROUP_vRefreshData();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);

    if ((u16LinkAnswer & 0xFF) != 0) {
      T_GATEWAY_NAV_vStartBulkDeleteAll();
    } else {
      U_MESHLANE_u16SendStorageUpdate();
      U_MESHLANE_u16SendStorageRequest();
      U_MESHLANE_vDecOfflineOperation();
      U_MESHLANE_vDecOfflineOperation();
    }
    // The rescans come back on before the bulk flag is cleared, so that its
    // rescan empties the duplicate and declutter tables of the deleted slots.
    T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    T_NAV_NETWORK_vDeleteWaypoint(0, static_cast<U16>(NAV_WAYPOINT_SLOTS), 0);
  }
  if (bCursor) T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  if (bLastCreated) T_NAV_vUnregister_Last_Waypoint_Menu();
  if (bTarget) T_NAV_vRemoveTargetNow();
  if (bGrid) T_NAV_vRemoveGridNow();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_vUnregister_Last_Saved_Route_Menu();
  if (T_GATEWAY_NAV_bGatewayFound()) s_pfnPause(5000);
}

void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (bUsed(s_TrackHeader[i])) T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(i), bOverridePointOfSale);
    s_TrackHeader[i] = TRACK_HEADER{};
    vSetVisibility(i, false);
  }
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) T_NAV_bDeleteRoute(static_cast<U16>(i), bOverridePointOfSale);
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), bOverridePointOfSale);
  }
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}
