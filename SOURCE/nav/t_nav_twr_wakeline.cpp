// The autopilot-track table: 50 tracks of up to 352 points received from,
// recorded for, or made as back-tracks for the trolling-motor autopilot; their
// header properties, the searches at the cursor, the closest point to the
// boat, and the back-track made from the current track.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "t_nav_twr_private.h"

using namespace twr;

namespace {

// Distances of the back-track in nautical miles: the longest step (one
// eighth of a statute mile) and statute miles as nautical miles.
constexpr DOUBLE BACKTRACK_MAX_STEP_NM = 0.10862203;
constexpr DOUBLE STATUTE_TO_NAUTICAL = 0.86897624;
constexpr U32 BACKTRACK_RING = 4000;
// Starting value for a nearest-point search. It is far above any real distance on the globe (once
// round the equator is about 21,600 nautical miles), so the first point that can be measured
// replaces it.
constexpr DOUBLE NO_DISTANCE = 3141592.653589793;
constexpr U32 STYLE_WIDE = WAKELINE_STYLE_WIDE;
constexpr U32 COLOR_FROM_AUTOPILOT = 17;

// Only the low 16 bits select the slot, so 0x10003 reaches slot 3 just as 3 does, while 50 gives
// null. Functions that compare the whole index with NAV_WAKELINE_SLOTS instead refuse 0x10003.
WAKELINE *pWakelineSlot(U32 nIndex) {
  return (nIndex & 0xFFFF) < NAV_WAKELINE_SLOTS ? &s_Wakeline[nIndex & 0xFFFF] : nullptr;
}
// A slot is free exactly when its point count is zero. Adding, deleting and searching all rest on
// this, whatever else is still in the record.
bool bUsed(const WAKELINE &w) { return w.tHeader.nCount != 0; }
// Capped at the array size, so loops over the points stay inside aTrackPoints even if the header
// holds a larger count.
U32 u32Points(const WAKELINE &w) { return std::min<U32>(w.tHeader.nCount, NAV_WAKELINE_POINTS); }

// Zero points pass this check. What an empty record means is left to the caller: vSave treats it
// as a removal, u16Add leaves the slot free.
bool bCountOk(const WAKELINE *p) {
  if (p == nullptr) return false;
  if (p->tHeader.nCount <= NAV_WAKELINE_POINTS) return true;
  log_me("autopilot track refused: %u points", p->tHeader.nCount);
  return false;
}

// The length comes from the first track alone, so callers must have found both nCount values equal
// before calling.
bool bSamePoints(const WAKELINE &a, const WAKELINE &b) {
  return std::memcmp(a.aTrackPoints, b.aTrackPoints, u32Points(a) * sizeof(POINT)) == 0;
}

// Rhumb-line angle (degrees) and distance (nautical miles) from a position to
// a point; false when either cannot be computed.
bool bRangeBearing(const POINT &from, const POSITION &posFrom, const POINT &to, DOUBLE *pdAngle, DOUBLE *pdNm) {
  POSITION posTo{};
  // The order matters: nv_CalcDistance takes the angle that nv_RouteAngle has just written. The
  // caller passes its start in both forms, so a loop over many points converts the start only
  // once.
  return nv_MeterToDegr(&to, &posTo) == NV_OK && nv_RouteAngle(&from, &to, pdAngle) == NV_OK &&
         nv_CalcDistance(&posFrom, &posTo, *pdAngle, pdNm) == NV_OK;
}

// Turns an east-west difference into the short way round. A difference just over NAV_MAX_X becomes
// a small step past the date line in the other direction. One turn is added or taken off, so the
// input must come from two positions on the chart; 64 bits keep the subtraction from overflowing.
S64 nAcrossDateLine(S64 dx) {
  if (dx > NAV_MAX_X) dx -= NAV_TURN_X;
  if (dx < -NAV_MAX_X) dx += NAV_TURN_X;
  return dx;
}

bool bOnChart(const WAKELINE &w) {
  return bUsed(w) && w.tHeader.u32DateTime != 0 && w.tHeader.u32Visible != 0 && w.tHeader.u32DisplayedOnChart != 0;
}

void vNoteClosest(WAKELINE &w, const POINT &pt) {
  S32 nAngle = 0, nDistance = 0;
  w.tHeader.u32ClosestTP = T_NAV_u32FindClosestWakelinePoint2Pos(&pt, &w, &nAngle, &nDistance);
  w.tHeader.u32ClosestDTG = static_cast<U32>(nDistance);
  w.tHeader.u32ClosestBRG = static_cast<U32>(nAngle);
}

// The score of a start or end point ahead in the direction, or -1 when the
// point is not offered.
S64 nScoreAhead(const POINT &pt, const POINT &from, S32 h, S32 nWidth, S32 nLength, U16 u16Direction) {
  const S64 dx0 = nAcrossDateLine(static_cast<S64>(pt.x) - from.x);
  const S64 dy0 = static_cast<S64>(pt.y) - from.y;
  // A cheap test on the unrotated box comes first. A point exactly at the starting position is
  // refused too, because it lies in no direction.
  if (std::llabs(dx0) > h || std::llabs(dy0) > h || (dx0 == 0 && dy0 == 0)) return -1;
  const S64 s64Sin = U_NAV_nIntSin(u16Direction), s64Cos = U_NAV_nIntCos(u16Direction);
  S64 dx = dx0, dy = dy0;
  // The products are shifted down by 16 bits in total. For large offsets part of that shift is
  // applied to dx and dy before multiplying, and s is what remains. If U_NAV_nIntLog2 gives 14 for
  // 20000, s is 29 - 14 = 15, dx becomes (20000 + 1) >> 1 = 10000, and the product is shifted by
  // the other 15.
  int s = 16;
  if (std::llabs(dx) > 16383 || std::llabs(dy) > 16383) {
    s = std::max(29 - std::max(U_NAV_nIntLog2(static_cast<S32>(dx)), U_NAV_nIntLog2(static_cast<S32>(dy))), 0);
    dx = (dx + (S64{1} << (15 - s))) >> (16 - s);
    dy = (dy + (S64{1} << (15 - s))) >> (16 - s);
  }
  // Rotates the offset into the direction of view, counted from +y towards +x. At direction zero,
  // with sine 0, ahead follows dy and across follows dx. The window reaches nLength forwards and
  // nWidth to either side, with nothing behind.
  const S64 ahead = (s64Cos * dy + s64Sin * dx) >> s;
  const S64 across = (s64Cos * dx - s64Sin * dy) >> s;
  if (ahead <= 0 || ahead > nLength || across < -nWidth || across > nWidth) return -1;
  // The score is the sum of both offsets, not the straight-line distance. Since each offset is at
  // most h, it cannot exceed 2h, which the caller uses for its starting value.
  return std::llabs(dx0) + std::llabs(dy0);
}

// Shared by the two saving functions, which check index and count first. The counter moves only
// when the slot changes between free and used, so overwriting a used slot leaves it alone.
void vSave(U32 nIndex, WAKELINE *pWakeline, BOOLEAN bOverridePointOfSale) {
  WAKELINE &w = s_Wakeline[nIndex];
  // Must be read before the copy below overwrites the old count.
  const bool bWasUsed = bUsed(w);
  w = *pWakeline;
  if (bUsed(w)) {
    if (!bWasUsed) ++s_nWakelinesUsed;
    T_NAV_NVRAM_vSaveWakeline(&w, static_cast<U16>(nIndex), bOverridePointOfSale);
  } else if (bWasUsed) {
    // An empty record leaves no file behind to come back after a restart.
    --s_nWakelinesUsed;
    T_NAV_NVRAM_vDeleteWakeline(static_cast<U16>(nIndex), bOverridePointOfSale);
  }
}

U16 u16Add(WAKELINE *pWakeline) {
  if (!bCountOk(pWakeline)) return NAV_NO_ITEM;
  // The lock spans both the search and the copy, so that no other holder can take the same free
  // slot in between. T_NAV_u16FindAvailableWakeline takes RES_NAV_DATA again, so this relies on a
  // lock that one thread may hold twice.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 slot = T_NAV_u16FindAvailableWakeline();
  if (slot == NAV_NO_ITEM) return NAV_NO_ITEM;
  WAKELINE &w = s_Wakeline[slot];
  w = *pWakeline;
  // A track without a time gets the current one, because bOnChart and T_NAV_TWR_bWakelineExist
  // ignore tracks whose time is zero.
  if (w.tHeader.u32DateTime == 0) w.tHeader.u32DateTime = u32Now();
  if (bUsed(w)) {
    T_NAV_NVRAM_vSaveWakeline(&w, slot, FALSE);
    // Kept as one past the highest slot filled here, ready to serve as a loop bound: filling slot
    // 7 makes it at least 8.
    s_nMaxUsedWakelineIndex = std::max<S32>(s_nMaxUsedWakelineIndex, slot + 1);
    ++s_nWakelinesUsed;
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
  }
  return slot;
}

// Reduces a 64-bit difference to the int that qsort expects. Casting the difference itself could
// lose its sign, since two U32 values may lie up to 4,294,967,295 apart.
int nSign(S64 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The modulo keeps a stray index in the caller's list from reading outside the table while
// sorting.
const WAKELINE &tAt(const void *p) { return s_Wakeline[*static_cast<const U16 *>(p) % NAV_WAKELINE_SLOTS]; }

}  // namespace

// ---- Slots and counters --------------------------------------------------------------------

WAKELINE_HEADER *T_NAV_pGetWakelineHeader(U32 nIndex) {
  WAKELINE *p = pWakelineSlot(nIndex);
  return p == nullptr ? nullptr : &p->tHeader;
}

// A null data space means the built-in table. Otherwise the index is checked against the smaller
// of that space's own count and NAV_WAKELINE_SLOTS.
WAKELINE_HEADER *T_NAV_pGetWakelineHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) return T_NAV_pGetWakelineHeader(nIndex);
  if (pData->pWakelineHeader == nullptr || nIndex >= std::min<U32>(pData->u16WakelineCount, NAV_WAKELINE_SLOTS)) {
    return nullptr;
  }
  return &pData->pWakelineHeader[nIndex];
}

WAKELINE_HEADER *T_NAV_pGetWakelineHeaderFromMMC(U32 nIndex) {
  if (s_pWakelineHeader_MMC == nullptr || nIndex >= NAV_WAKELINE_SLOTS) return nullptr;
  return &s_pWakelineHeader_MMC[nIndex];
}

U16 T_NAV_u16FindAvailableWakeline(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (!bUsed(s_Wakeline[i])) return i;
  }
  return NAV_NO_ITEM;
}

// Returns one past the highest used slot, or 0 for an empty table. With slots 0 and 7 in use the
// answer is 8, although T_NAV_TWR_u16GetWakelineCount would count two.
U16 T_NAV_TWR_u16GetMaxUsedWakeline(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (S32 i = NAV_WAKELINE_SLOTS - 1; i >= 0; --i) {
    if (bUsed(s_Wakeline[i])) return static_cast<U16>(i + 1);
  }
  return 0;
}

U16 T_NAV_TWR_u16GetWakelineCount(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return static_cast<U16>(std::max<S16>(s_nWakelinesUsed, 0));
}

BOOLEAN T_NAV_TWR_bWakelineExist(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (const WAKELINE &w : s_Wakeline) {
    if (bUsed(w) && w.tHeader.u32DateTime != 0) return TRUE;
  }
  return FALSE;
}

// The caller's array needs room for NAV_WAKELINE_SLOTS entries, because its size is not passed in.
// The indexes come back sorted by name, not by slot.
void T_NAV_vGetWakelines(U32 *pnCount, U16 *pu16Indexes) {
  if (pnCount == nullptr || pu16Indexes == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 n = 0;
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (bUsed(s_Wakeline[i])) pu16Indexes[n++] = i;
  }
  std::qsort(pu16Indexes, n, sizeof(U16), T_NAV_nCompareWakelineNames);
  *pnCount = n;
}

// Reorders the caller's list in place. Sorting by distance compares the stored u32ClosestDTG
// values and measures nothing, so T_NAV_vSetAllWakelineClosest or its sibling for a given position
// has to run first for the order to be current.
void T_NAV_vGetSortedWakelines(NAV_WPT_SORT_ORDER eOrder, U32 u32Count, U16 *pu16Indexes) {
  if (pu16Indexes == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const auto pfn = eOrder == NAV_WPT_SORT_BY_TIME       ? T_NAV_nCompareWakelinesByTime
                   : eOrder == NAV_WPT_SORT_BY_DISTANCE ? T_NAV_nCompareWakelinesByDistance
                                                        : T_NAV_nCompareWakelinesByName;
  std::qsort(pu16Indexes, std::min<U32>(u32Count, NAV_WAKELINE_SLOTS), sizeof(U16), pfn);
}

// ---- Properties ---------------------------------------------------------------------------

BOOLEAN T_NAV_bGetWakelineVisibility(U32 nIndex) {
  const WAKELINE *p = pWakelineSlot(nIndex);
  return p != nullptr && p->tHeader.u32Visible != 0 ? TRUE : FALSE;
}

// Like the style, colour and name setters below, this changes the table in memory only; none of
// them saves the record.
void T_NAV_vSetWakelineVisibility(U32 nIndex, BOOLEAN bVisible) {
  if (WAKELINE *p = pWakelineSlot(nIndex)) p->tHeader.u32Visible = bVisible ? 1 : 0;
}

U32 T_NAV_nGetWakelineStyle(U32 nIndex) {
  const WAKELINE *p = pWakelineSlot(nIndex);
  return p != nullptr && p->tHeader.u32Style == STYLE_WIDE ? STYLE_WIDE : WAKELINE_STYLE_THIN;
}

// Any non-zero style is stored as the wide one, so the getter can answer with just two values.
BOOLEAN T_NAV_bSetWakelineStyle(U32 nIndex, U32 u32Style) {
  WAKELINE *p = pWakelineSlot(nIndex);
  if (p == nullptr) return FALSE;
  p->tHeader.u32Style = u32Style != 0 ? STYLE_WIDE : WAKELINE_STYLE_THIN;
  return TRUE;
}

U32 T_NAV_nGetWakelineColor(U32 nIndex) {
  const WAKELINE *p = pWakelineSlot(nIndex);
  return p == nullptr ? 0 : p->tHeader.u32Color;
}

BOOLEAN T_NAV_bSetWakelineColor(U32 nIndex, U32 u32Color) {
  WAKELINE *p = pWakelineSlot(nIndex);
  if (p == nullptr) return FALSE;
  p->tHeader.u32Color = u32Color;
  return TRUE;
}

void T_NAV_vRenameWakeline(U32 nIndex, const char *sName) {
  WAKELINE *p = pWakelineSlot(nIndex);
  if (p == nullptr || sName == nullptr) return;
  // Clearing the whole field first removes the tail of a longer old name. The copy stops one byte
  // short of the field, so the name stays zero-terminated even when it is cut.
  std::memset(p->tHeader.sName, 0, sizeof p->tHeader.sName);
  std::memcpy(p->tHeader.sName, sName, strnlen(sName, sizeof p->tHeader.sName - 1));
}

void T_NAV_vCopyWakelineHeader(U32 nIndex, WAKELINE_HEADER *pHeader) {
  if (pHeader == nullptr || nIndex >= NAV_WAKELINE_SLOTS) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  *pHeader = s_Wakeline[nIndex].tHeader;
}

// ---- Adding, saving, deleting -----------------------------------------------------------------

U16 T_NAV_u16WakelineAdd(WAKELINE *pWakeline) { return u16Add(pWakeline); }

U16 T_NAV_u16SaveWakelineFromKorvel(WAKELINE *pWakeline) {
  if (pWakeline == nullptr) return NAV_NO_ITEM;
  // Style and colour are written into the caller's own record before it is copied to a slot, so
  // the caller sees them changed as well.
  pWakeline->tHeader.u32Style = STYLE_WIDE;
  pWakeline->tHeader.u32Color = COLOR_FROM_AUTOPILOT;
  const U16 slot = u16Add(pWakeline);
  if (slot != NAV_NO_ITEM) {
    // The link is made only once a slot is known, because the identifier put into the default
    // group is derived from the slot number.
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), U_NAV_TWR_u16WakelineId(slot));
  }
  return slot;
}

BOOLEAN T_NAV_bSaveWakeline(U32 nIndex, WAKELINE *pWakeline, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_WAKELINE_SLOTS || !bCountOk(pWakeline)) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vSave(nIndex, pWakeline, bOverridePointOfSale);
  return TRUE;
}

void T_NAV_vWakelineStore(U32 nIndex, WAKELINE *pWakeline, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_WAKELINE_SLOTS || !bCountOk(pWakeline)) return;
  vSave(nIndex, pWakeline, bOverridePointOfSale);
}

BOOLEAN T_NAV_bDeleteWakeline(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  bool bDeleted = false;
  if (nIndex < NAV_WAKELINE_SLOTS) {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    WAKELINE &w = s_Wakeline[nIndex];
    if (bUsed(w)) {
      --s_nWakelinesUsed;
      T_NAV_NVRAM_vDeleteWakeline(static_cast<U16>(nIndex), bOverridePointOfSale);
      // Clearing the count is enough to free the slot. Name, points and time stay behind until the
      // next track overwrites them, so readers must test the count first.
      w.tHeader.nCount = 0;
      bDeleted = true;
    }
  }
  // Runs after the lock has been released, and also when there was nothing to delete.
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  return bDeleted ? TRUE : FALSE;
}

U16 T_NAV_nAddWakelineHeaderFromMMC(WAKELINE_HEADER *pHeader, U32 u32DateTime, char * /*sName*/, BOOLEAN /*bUnused*/) {
  if (pHeader == nullptr || s_pWakelineHeader_MMC == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (s_pWakelineHeader_MMC[i].nCount != 0) continue;
    s_pWakelineHeader_MMC[i] = *pHeader;
    // The time passed in replaces the one in the header; the name argument is ignored.
    s_pWakelineHeader_MMC[i].u32DateTime = u32DateTime;
    return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_nAddWakelineHeaderEX(NAV_DATA_SPACE *pData, WAKELINE_HEADER *pHeader, BOOLEAN /*bUnused*/) {
  if (pData == nullptr) {
    log_me("WakelineHeaderEX is called for DEFAULT_NAV_DATA_SPACE. We shouldn't be here");
    return NAV_NO_ITEM;
  }
  if (pHeader == nullptr || pData->pWakelineHeader == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 u32Count = std::min<U32>(pData->u16WakelineCount, NAV_WAKELINE_SLOTS);
  // Two passes: if the first finds no free header, a garbage collection from the root group may
  // release some, and the second pass looks again. No collection follows the second, so a table
  // that is still full ends in NAV_NO_ITEM.
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (U16 i = 0; i < u32Count; ++i) {
      if (pData->pWakelineHeader[i].nCount != 0) continue;
      pData->pWakelineHeader[i] = *pHeader;
      return i;
    }
    if (nPass == 0) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
  }
  return NAV_NO_ITEM;
}

void T_NAV_vDeleteWakelineEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN /*bUnused*/) {
  if (pData == nullptr) {
    log_me("DeleteWakeline EX function is called with DEFAULT_NAV_DATA_SPACE. We shouldn't be here");
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Unlike deletion from the main table, the entire header is reset here, which also zeroes the
  // count that marks it as free.
  if (WAKELINE_HEADER *p = T_NAV_pGetWakelineHeaderEX(pData, nIndex)) *p = WAKELINE_HEADER{};
}

// ---- Searches ------------------------------------------------------------------------------

U16 T_NAV_u16FindWakelineByUid(U64 u64UID) {
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (bUsed(s_Wakeline[i]) && s_Wakeline[i].tHeader.u64UID == u64UID) return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_u16FindWakeline(const WAKELINE *pWakeline) {
  if (pWakeline == nullptr) return NAV_NO_ITEM;
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (bUsed(s_Wakeline[i]) && T_NAV_bCompareWakelines(&s_Wakeline[i], pWakeline)) return i;
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_u16FindWakelineTrackPoints(const WAKELINE *pWakeline) {
  if (pWakeline == nullptr || pWakeline->tHeader.nCount == 0) return NAV_NO_ITEM;
  const S32 nBound = std::min<S32>(s_nMaxUsedWakelineIndex, NAV_WAKELINE_SLOTS);
  for (S32 i = 0; i < nBound; ++i) {
    if (s_Wakeline[i].tHeader.nCount == pWakeline->tHeader.nCount && bSamePoints(s_Wakeline[i], *pWakeline)) {
      return static_cast<U16>(i);
    }
  }
  return NAV_NO_ITEM;
}

BOOLEAN T_NAV_bCompareWakelines(const WAKELINE *pWakeline1, const WAKELINE *pWakeline2) {
  if (pWakeline1 == nullptr || pWakeline2 == nullptr) return FALSE;
  const WAKELINE_HEADER &a = pWakeline1->tHeader, &b = pWakeline2->tHeader;
  // The cheap comparisons come first, and the equal counts are what allow bSamePoints to use one
  // length for both tracks.
  return a.nCount == b.nCount && a.u32DateTime == b.u32DateTime &&
                 std::strncmp(a.sName, b.sName, NAV_WAKELINE_NAME_LEN) == 0 && bSamePoints(*pWakeline1, *pWakeline2)
             ? TRUE
             : FALSE;
}

// Measures every stored point and skips those whose angle or distance cannot be computed. If none
// can be, the answer is index 0 with angle 0 and the converted NO_DISTANCE, so index 0 alone does
// not prove a match. Either output pointer may be null.
U32 T_NAV_u32FindClosestWakelinePoint2Pos(const POINT *pPosition, const WAKELINE *pWakeline, S32 *pnAngle,
                                          S32 *pnDistance) {
  if (pPosition == nullptr || pWakeline == nullptr) return 0;
  POSITION posFrom{};
  nv_MeterToDegr(pPosition, &posFrom);
  DOUBLE dBest = NO_DISTANCE, dBestAngle = 0;
  U32 u32Best = 0;
  for (U32 i = 0; i < u32Points(*pWakeline); ++i) {
    DOUBLE dAngle = 0, dNm = 0;
    if (!bRangeBearing(*pPosition, posFrom, pWakeline->aTrackPoints[i], &dAngle, &dNm)) continue;
    // Strictly nearer only: of equal distances the first point stays.
    if (dNm < dBest) {
      dBest = dNm;
      dBestAngle = dAngle;
      u32Best = i;
    }
  }
  const DOUBLE dMetres = dConvertToInternal(dBest, D_DISTANCE, U_NAUT_MILES);
  // Clamping comes before the cast because converting a double outside the U32 range is undefined.
  // Values above 2,147,483,647 appear negative in the S32, but vNoteClosest casts them back to U32
  // and regains the original number. Fractions are dropped, not rounded.
  if (pnDistance != nullptr) pnDistance[0] = static_cast<S32>(static_cast<U32>(std::clamp(dMetres, 0.0, 4294967295.0)));
  if (pnAngle != nullptr) pnAngle[0] = static_cast<S32>(static_cast<U32>(std::clamp(dBestAngle, 0.0, 4294967295.0)));
  return u32Best;
}

U32 T_NAV_u32FindClosestWakelinePoint(const WAKELINE *pWakeline, S32 *pnAngle, S32 *pnDistance) {
  const POINT boat = tBoatPosition();
  return T_NAV_u32FindClosestWakelinePoint2Pos(&boat, pWakeline, pnAngle, pnDistance);
}

void T_NAV_vSetWakelineClosest(U32 nIndex) {
  if (nIndex >= NAV_WAKELINE_SLOTS) return;
  vNoteClosest(s_Wakeline[nIndex], tBoatPosition());
}

void T_NAV_vSetAllWakelineClosest(void) {
  // Read once, so that all tracks are measured from the same place even if the boat moves during
  // the loop.
  const POINT boat = tBoatPosition();
  for (WAKELINE &w : s_Wakeline) {
    if (bUsed(w)) vNoteClosest(w, boat);
  }
}

void T_NAV_vSetAllWakelineClosest2Pos(const POINT *pPosition) {
  if (pPosition == nullptr) return;
  for (WAKELINE &w : s_Wakeline) {
    if (bUsed(w)) vNoteClosest(w, *pPosition);
  }
}

// Returns the first slot in table order whose closest point lies in the square around the
// position, not the nearest track of all. The square's half side is the larger of width and
// length. A hit also records the point's index in the track's header; -1 means no hit.
S32 T_NAV_nFindNearbyWakeline(POINT ptPosition, S32 nWidth, S32 nLength) {
  const S64 h = std::max(nWidth, nLength);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (S32 i = 0; i < static_cast<S32>(NAV_WAKELINE_SLOTS); ++i) {
    WAKELINE &w = s_Wakeline[i];
    if (!bOnChart(w)) continue;
    S32 nAngle = 0, nDistance = 0;
    const U32 u32Closest = T_NAV_u32FindClosestWakelinePoint2Pos(&ptPosition, &w, &nAngle, &nDistance);
    const POINT &pt = w.aTrackPoints[u32Closest];
    const S64 dx = nAcrossDateLine(static_cast<S64>(pt.x) - ptPosition.x);
    const S64 dy = static_cast<S64>(pt.y) - ptPosition.y;
    if (std::llabs(dx) <= h && std::llabs(dy) <= h) {
      w.tHeader.u32ClosestTP = u32Closest;
      return i;
    }
  }
  return -1;
}

U16 T_NAV_nFindNearbyWakelineStartEnd(POINT ptPosition, S32 nWidth, S32 nLength, U16 u16Direction, POINT *pPoint) {
  const S32 h = std::max(nWidth, nLength);
  // One more than the highest possible score, so any offered point beats it. With width 100 and
  // length 300, h is 300, scores reach at most 600 and the search starts at 601.
  S64 nBest = 2 * static_cast<S64>(h) + 1;
  U16 u16Answer = NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U16 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    const WAKELINE &w = s_Wakeline[i];
    if (!bOnChart(w)) continue;
    // The end point is tried only when the start point is not offered.
    for (U32 u32End : {0u, u32Points(w) - 1}) {
      const POINT &pt = w.aTrackPoints[u32End];
      const S64 nScore = nScoreAhead(pt, ptPosition, h, nWidth, nLength, u16Direction);
      if (nScore < 0) continue;
      // Strictly smaller, so of two equal scores the lower slot wins.
      if (nScore < nBest) {
        nBest = nScore;
        u16Answer = i;
        if (pPoint != nullptr) *pPoint = pt;
      }
      break;
    }
  }
  return u16Answer;
}

// Works on the stored points alone, so it has to run after they are filled in and before the
// record is copied to a slot.
void T_NAV_KORVEL_vCalculateLLURPoints(WAKELINE *pWakeline) {
  if (pWakeline == nullptr) return;
  WAKELINE_HEADER &h = pWakeline->tHeader;
  const U32 n = u32Points(*pWakeline);
  if (n == 0) {
    h.ptLowerLeft = h.ptUpperRight = POINT{0, 0};
    return;
  }
  h.ptLowerLeft = h.ptUpperRight = pWakeline->aTrackPoints[0];
  for (U32 i = 1; i < n; ++i) {
    const POINT &p = pWakeline->aTrackPoints[i];
    h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, p.x);
    h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, p.y);
    h.ptUpperRight.x = std::max(h.ptUpperRight.x, p.x);
    h.ptUpperRight.y = std::max(h.ptUpperRight.y, p.y);
  }
}

// ---- The back-track -----------------------------------------------------------------------

void T_NAV_TWR_vCreateBackTrackWkln(DOUBLE dSpacingM) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const TRACK *pCurrent = T_NAV_pGetCurrentTrackPtr();
  // Tracks of four points or fewer are too short and produce no back-track.
  if (pCurrent == nullptr || pCurrent->sHeader.u16Count <= 4) return;
  auto *pTrack = static_cast<WAKELINE *>(H_MEMORY_pvMallocNoWait(sizeof(WAKELINE)));
  auto *pRing = static_cast<POINT *>(H_MEMORY_pvMallocNoWait(BACKTRACK_RING * sizeof(POINT)));
  if (pTrack == nullptr || pRing == nullptr) {
    if (pTrack != nullptr) H_MEMORY_vFree(pTrack);
    if (pRing != nullptr) H_MEMORY_vFree(pRing);
    return;
  }
  std::memset(pTrack, 0, sizeof(WAKELINE));
  // The newest 4,000 points of the current track, oldest first.
  U32 u32Total = 0;
  U16 u16Iterator = 0, u16Depth = 0;
  POINT pt{};
  while (U_NAV_eScanTrack(pCurrent, &u16Iterator, &pt, &u16Depth) != TRACKPOINT_INVALID) {
    // Once the ring is full, each new point replaces the oldest, so a track of any length needs
    // the same memory. After 4,500 points, entries 0 to 499 hold the newest 500.
    pRing[u32Total % BACKTRACK_RING] = pt;
    ++u32Total;
  }
  const U32 n = std::min(u32Total, BACKTRACK_RING);
  // Translates an age rank to a ring entry. With 4,500 points read, n is 4,000, rank 0 is entry
  // 500 and the newest, rank 3,999, is 4,499 % 4,000 = entry 499.
  auto point = [&](U32 k) -> const POINT & { return pRing[(u32Total - n + k) % BACKTRACK_RING]; };  // k = 0 oldest

  float fLongest = 528.0f;
  if (!H_DATABASE_bFetchFloat(FCID("SIBT"), &fLongest, nullptr, nullptr)) fLongest = 528.0f;
  // Whatever the database holds, the length limit stays between 0.1 and 2 statute miles, about
  // 0.087 to 1.738 nautical miles. A setting of 5 miles is treated as 2.
  const DOUBLE dLongestMiles = std::clamp(dConvertFromInternal(fLongest, D_DISTANCE, U_STAT_MILES), 0.1, 2.0);
  const DOUBLE dLongestNm = STATUTE_TO_NAUTICAL * dLongestMiles;
  const DOUBLE dSpacingNm = dGenericConvert(dSpacingM, U_METRES, U_NAUT_MILES);

  U32 u32Count = 0;
  POINT from = point(n - 1);
  pTrack->aTrackPoints[u32Count++] = from;
  DOUBLE dLength = 0;
  // Walks from the newest point back to the oldest, so the result leads the boat back the way it
  // came. The index is signed to let the loop end below zero.
  for (S32 k = static_cast<S32>(n) - 2; k >= 0 && u32Count < NAV_WAKELINE_POINTS; --k) {
    POSITION posFrom{};
    DOUBLE dAngle = 0, dNm = 0;
    if (nv_MeterToDegr(&from, &posFrom) != NV_OK || !bRangeBearing(from, posFrom, point(k), &dAngle, &dNm)) continue;
    // Points too close to the last kept one are dropped, and since from stays put, the next is
    // measured from that same kept point. The oldest point is exempt from the spacing so that the
    // track can reach its true start.
    if (dNm <= dSpacingNm && k != 0) continue;
    // A step this long counts as a gap, and the back-track ends before it. It also ends before the
    // point that would bring the total up to the limit, so the finished length stays below it.
    if (dNm >= BACKTRACK_MAX_STEP_NM || dLength + dNm >= dLongestNm) break;
    from = point(k);
    pTrack->aTrackPoints[u32Count++] = from;
    dLength += dNm;
  }

  WAKELINE_HEADER &h = pTrack->tHeader;
  h.u32Visible = 1;
  h.u32DateTime = u32Now();
  h.nCount = u32Count;
  U32 u32Number = 1;
  if (!H_DATABASE_bFetchU32(FCID("SIID"), &u32Number, nullptr, nullptr)) u32Number = 1;
  char acName[NAV_WAKELINE_NAME_LEN + 8];
  // At least four digits and at most eight: 7 gives WK0007 and 12345 gives WK12345. The modulo
  // limits only the name; the stored number keeps counting.
  std::snprintf(acName, sizeof acName, "WK%04u", u32Number % 100000000u);
  std::memcpy(h.sName, acName, std::min(std::strlen(acName), sizeof h.sName - 1));
  H_DATABASE_bUpdateValueU32(FCID("SIID"), u32Number + 1, P_NORMAL);
  h.u32TotalLengthFt = static_cast<U32>(dGenericConvert(dLength, U_NAUT_MILES, U_FEET));
  T_NAV_KORVEL_vCalculateLLURPoints(pTrack);
  U_KORVEL_COMMON_vGenerateWakelineUID(pTrack);
  // Bounds and UID must be complete by now, because the slot receives a copy and later changes to
  // pTrack would not reach it. For the same reason pTrack can be freed below.
  const U16 slot = T_NAV_u16SaveWakelineFromKorvel(pTrack);
  if (slot != NAV_NO_ITEM) U_KORVEL_vFollowBackTrack(slot);
  H_MEMORY_vFree(pRing);
  H_MEMORY_vFree(pTrack);
}

// ---- Sorting -------------------------------------------------------------------------------

int T_NAV_nCompareWakelinesByTime(const void *p1, const void *p2) {
  // The second time minus the first puts the newest track first: comparing times 100 and 200 gives
  // +1, so 200 moves ahead. Widening to S64 keeps the unsigned values from wrapping.
  return nSign(static_cast<S64>(tAt(p2).tHeader.u32DateTime) - tAt(p1).tHeader.u32DateTime);
}

int T_NAV_nCompareWakelinesByDistance(const void *p1, const void *p2) {
  // First minus second, the reverse of the time order, so the smallest stored distance comes
  // first.
  return nSign(static_cast<S64>(tAt(p1).tHeader.u32ClosestDTG) - tAt(p2).tHeader.u32ClosestDTG);
}

int T_NAV_nCompareWakelinesByName(const void *p1, const void *p2) {
  return nCompareNames(tAt(p1).tHeader.sName, NAV_WAKELINE_NAME_LEN, tAt(p2).tHeader.sName, NAV_WAKELINE_NAME_LEN);
}

int T_NAV_nCompareWakelineNames(const void *p1, const void *p2) { return T_NAV_nCompareWakelinesByName(p1, p2); }
