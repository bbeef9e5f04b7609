// What menus, lists and overlays ask of the tables: sorted lists of
// waypoints, routes and selectable points, the waypoint nearest ahead of a
// point, the nearest AIS target, and the per-waypoint duplicate and declutter
// tables that the overlay drawing consults.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

using namespace twr;

namespace {

// ---- Distances from the boat -------------------------------------------------------------

POINT s_ptBoatMM{0, 0};
POSITION s_posBoat{0, 0};
// A waypoint whose distance cannot be computed sorts after every other.
constexpr double UNKNOWN_DISTANCE_NM = 1.0e9;

void vStartDistanceSort(void) {
  s_ptBoatMM = tBoatPosition();
  if (nv_MeterToDegr(&s_ptBoatMM, &s_posBoat) != NV_OK) s_posBoat = POSITION{0, 0};
}

double dDistanceNm(const POINT &from, const POSITION &posFrom, const POINT &to, const POSITION &posTo) {
  DOUBLE dCourse = 0, dNm = 0;
  if (nv_RouteAngle(&from, &to, &dCourse) != NV_OK || nv_CalcDistance(&posFrom, &posTo, dCourse, &dNm) != NV_OK) {
    return UNKNOWN_DISTANCE_NM;
  }
  return dNm;
}

double dDistanceNm(const POINT &from, const POSITION &posFrom, const POINT &to) {
  POSITION posTo{};
  if (nv_MeterToDegr(&to, &posTo) != NV_OK) return UNKNOWN_DISTANCE_NM;
  return dDistanceNm(from, posFrom, to, posTo);
}

// Each waypoint's latitude and longitude, kept with the point they were
// converted from, and its distance, kept with the boat's point it was measured
// from: the conversions are most of a distance's cost, and a waypoint keeps
// its place (and the boat often its own) from one list to the next. Each is
// worked out again when its point changed; a zero slot holds the (correct)
// degrees of point (0, 0) and no distance.
struct WAYPOINT_DISTANCE {
  POINT pt;
  POSITION pos;
  POINT ptBoat;
  double dNm;
  bool bNm;
};
WAYPOINT_DISTANCE s_aWaypointDistance[NAV_WAYPOINT_ID_RANGE];  // under lock 9

bool bSamePoint(const POINT &a, const POINT &b) { return a.x == b.x && a.y == b.y; }

double dWaypointDistance(U16 id) {
  if (id >= NAV_WAYPOINT_ID_RANGE) return UNKNOWN_DISTANCE_NM;
  const WAYPOINT *p = pSlot(id);
  if (p == nullptr) return UNKNOWN_DISTANCE_NM;
  WAYPOINT_DISTANCE &d = s_aWaypointDistance[id];
  if (!bSamePoint(d.pt, p->pt)) {
    POSITION pos{};
    if (nv_MeterToDegr(&p->pt, &pos) != NV_OK) return UNKNOWN_DISTANCE_NM;
    d = WAYPOINT_DISTANCE{p->pt, pos, POINT{0, 0}, 0.0, false};
  }
  if (!d.bNm || !bSamePoint(d.ptBoat, s_ptBoatMM)) {
    d.dNm = dDistanceNm(s_ptBoatMM, s_posBoat, d.pt, d.pos);
    d.ptBoat = s_ptBoatMM;
    d.bNm = true;
  }
  return d.dNm;
}

int nCompareU32Newest(U32 a, U32 b) { return b > a ? 1 : (b < a ? -1 : 0); }

// ---- Entries of point lists ----------------------------------------------------------------

ST_POINT_TYPE_INDEX tEntry(U32 nType, U32 nIndex, U32 nStartEnd) {
  ST_POINT_TYPE_INDEX e{};
  e.nType = nType;
  e.nIndex = nIndex;
  if (nType == ST_POINT_ROUTE) e.nRouteStartEnd = nStartEnd;
  if (nType == ST_POINT_WAKELINE) e.nWakelineStartEnd = nStartEnd;
  return e;
}

U32 u32StartEnd(const ST_POINT_TYPE_INDEX &e) {
  return e.nType == ST_POINT_ROUTE ? e.nRouteStartEnd : (e.nType == ST_POINT_WAKELINE ? e.nWakelineStartEnd : 0);
}

bool bSameTrackOrRoute(const ST_POINT_TYPE_INDEX &a, const ST_POINT_TYPE_INDEX &b) {
  return (a.nType == ST_POINT_ROUTE || a.nType == ST_POINT_WAKELINE) && a.nType == b.nType && a.nIndex == b.nIndex;
}

// The start entry of a route or autopilot track before its end entry.
int nStartBeforeEnd(const ST_POINT_TYPE_INDEX &a, const ST_POINT_TYPE_INDEX &b) {
  if (!bSameTrackOrRoute(a, b)) return 0;
  const U32 sa = u32StartEnd(a), sb = u32StartEnd(b);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

const WAKELINE *pWakeline(U32 nIndex) {
  return nIndex < NAV_WAKELINE_SLOTS && s_Wakeline[nIndex].tHeader.nCount != 0 ? &s_Wakeline[nIndex] : nullptr;
}

// The first or (for an end entry) the last point of a route; false when it has none.
bool bRouteEnd(const ROUTE &r, bool bEnd, POINT *pPoint) {
  const U32 n = u32RoutePoints(r);
  if (n == 0) return false;
  const WAYPOINT *p = pSlot(r.anWaypoint[bEnd ? n - 1 : 0]);
  if (p == nullptr) return false;
  *pPoint = p->pt;
  return true;
}

bool bWakelineEnd(const WAKELINE &w, bool bEnd, POINT *pPoint) {
  const U32 n = std::min<U32>(w.tHeader.nCount, NAV_WAKELINE_POINTS);
  if (n == 0) return false;
  *pPoint = w.aTrackPoints[bEnd ? n - 1 : 0];
  return true;
}

using COMPARE = int (*)(const void *, const void *);

template <class T>
void vSort(T *pBegin, T *pEnd, COMPARE pfnCompare) {
  std::stable_sort(pBegin, pEnd, [pfnCompare](const T &a, const T &b) { return pfnCompare(&a, &b) < 0; });
}

// Whatever the key, a route's or autopilot track's start entry comes before
// its end entry: the two swap places where the sort put the end first.
void vStartsFirst(ST_POINT_TYPE_INDEX *pList, S32 n) {
  for (S32 i = 0; i < n; ++i) {
    if (u32StartEnd(pList[i]) != ST_POINT_END) continue;
    for (S32 j = i + 1; j < n; ++j) {
      if (bSameTrackOrRoute(pList[i], pList[j]) && u32StartEnd(pList[j]) == ST_POINT_START) {
        std::swap(pList[i], pList[j]);
        break;
      }
    }
  }
}

// An entry's date and (when asked) its point, under lock 9.
U32 u32PointDateTime(const ST_POINT_TYPE_INDEX &e, POINT *pPoint) {
  POINT pt{0, 0};
  U32 u32Date = 0;
  if (e.nType == ST_POINT_WAYPOINT) {
    const WAYPOINT *p = pSlot(static_cast<U16>(e.nIndex));
    if (p != nullptr) {
      u32Date = p->u32DateTime;
      pt = p->pt;
    }
  } else if (e.nType == ST_POINT_ROUTE && e.nIndex < NAV_ROUTE_SLOTS) {
    const ROUTE &r = s_Route[e.nIndex];
    u32Date = r.u32DateTime;
    if (pPoint != nullptr) bRouteEnd(r, e.nRouteStartEnd == ST_POINT_END, &pt);
  } else if (e.nType == ST_POINT_WAKELINE && e.nIndex < NAV_WAKELINE_SLOTS) {
    const WAKELINE &w = s_Wakeline[e.nIndex];
    u32Date = w.tHeader.u32DateTime;
    if (pPoint != nullptr) bWakelineEnd(w, e.nWakelineStartEnd == ST_POINT_END, &pt);
  }
  if (pPoint != nullptr) *pPoint = pt;
  return u32Date;
}

// An entry's name into the buffer (empty when it has none), under lock 9;
// false when the entry has no start and end to name.
bool bPointName(const ST_POINT_TYPE_INDEX &e, char *sBuffer, size_t nLimit, U32 *pu32StartEnd) {
  sBuffer[0] = '\0';
  switch (e.nType) {
    case ST_POINT_WAYPOINT: {
      const WAYPOINT *p = pSlot(static_cast<U16>(e.nIndex));
      if (p != nullptr) vCopyName(sBuffer, nLimit, p->sName, NAV_WAYPOINT_NAME_LEN);
      return false;
    }
    case ST_POINT_WAKELINE:
      if (e.nIndex < NAV_WAKELINE_SLOTS)
        vCopyName(sBuffer, nLimit, s_Wakeline[e.nIndex].tHeader.sName, NAV_WAKELINE_NAME_LEN);
      *pu32StartEnd = e.nWakelineStartEnd;
      return true;
    case ST_POINT_ROUTE:
      if (e.nIndex < NAV_ROUTE_SLOTS) vCopyName(sBuffer, nLimit, s_Route[e.nIndex].sName, NAV_ROUTE_NAME_LEN);
      *pu32StartEnd = e.nRouteStartEnd;
      return true;
    default:
      log_me("WRONG TWR nType: %d", static_cast<int>(e.nType));
      return false;
  }
}

// An entry's distance from the boat in nautical miles, under lock 9.
double dPointDistance(const ST_POINT_TYPE_INDEX &e) {
  POINT pt;
  switch (e.nType) {
    case ST_POINT_WAYPOINT:
      return dWaypointDistance(static_cast<U16>(e.nIndex));
    case ST_POINT_ROUTE:
      if (e.nIndex >= NAV_ROUTE_SLOTS || !bRouteEnd(s_Route[e.nIndex], e.nRouteStartEnd == ST_POINT_END, &pt)) {
        return UNKNOWN_DISTANCE_NM;
      }
      return dDistanceNm(s_ptBoatMM, s_posBoat, pt);
    case ST_POINT_WAKELINE:
      if (e.nIndex >= NAV_WAKELINE_SLOTS) return UNKNOWN_DISTANCE_NM;
      return s_Wakeline[e.nIndex].tHeader.u32ClosestDTG / 1852.0;
    default:
      return -1.0;
  }
}

// The point list sorted with each entry's key read once (its name, date or
// distance) into a small record with the entry's place in the unsorted list:
// a list of thousands would otherwise look its names up again at every
// comparison. The places make every key unique, so an unstable sort of the
// records gives the stable order; and since a start entry is always listed
// before its end, the start-before-end rule of equal keys is kept by the
// places too.
struct KEYED_PLACE {
  U64 u64Key;  // for names, the first 8 bytes, most significant first
  U32 u32Place;
};
constexpr size_t NAME_CHARS = 24, NAME_HEAD = 8;
KEYED_PLACE s_aKeyedPlaces[NAV_POINT_LIST_MAX];                   // under lock 9
ST_POINT_TYPE_INDEX s_aUnsorted[NAV_POINT_LIST_MAX];              // under lock 9
char s_aacNameTails[NAV_POINT_LIST_MAX][NAME_CHARS - NAME_HEAD];  // under lock 9

// The bits of a double as an unsigned number of the same order (negative
// ones reversed below the positive); both zeros are the same key.
U64 u64OrderedBits(double d) {
  if (d == 0.0) d = 0.0;
  U64 u = 0;
  std::memcpy(&u, &d, sizeof u);
  return (u >> 63) != 0 ? ~u : u | (U64{1} << 63);
}

// The name's head as a number, its tail (zeros after the name, so that heads
// and tails compare as strcmp would) kept at the entry's place.
U64 u64NameKey(const ST_POINT_TYPE_INDEX &e, S32 nPlace) {
  char acName[NAME_CHARS] = {};
  U32 u32StartEnd = 0;
  bPointName(e, acName, sizeof acName, &u32StartEnd);
  std::memcpy(s_aacNameTails[nPlace], acName + NAME_HEAD, NAME_CHARS - NAME_HEAD);
  U64 u64Head = 0;
  for (size_t b = 0; b < NAME_HEAD; ++b) u64Head = u64Head << 8 | static_cast<unsigned char>(acName[b]);
  return u64Head;
}

void vSortPoints(ST_POINT_TYPE_INDEX *pList, S32 n, NAV_WPT_SORT_ORDER eOrder) {
  if (n < 2) return;
  KEYED_PLACE *const pKeyed = s_aKeyedPlaces;
  const bool bByName = eOrder != NAV_WPT_SORT_BY_DISTANCE && eOrder != NAV_WPT_SORT_BY_TIME;
  for (S32 i = 0; i < n; ++i) {
    const ST_POINT_TYPE_INDEX &e = pList[i];
    s_aUnsorted[i] = e;
    if (eOrder == NAV_WPT_SORT_BY_DISTANCE) {
      pKeyed[i].u64Key = u64OrderedBits(dPointDistance(e));
    } else if (eOrder == NAV_WPT_SORT_BY_TIME) {
      pKeyed[i].u64Key = ~u32PointDateTime(e, nullptr);  // newest first
    } else {
      pKeyed[i].u64Key = u64NameKey(e, i);
    }
    pKeyed[i].u32Place = static_cast<U32>(i);
  }
  std::sort(pKeyed, pKeyed + n, [bByName](const KEYED_PLACE &a, const KEYED_PLACE &b) {
    if (a.u64Key != b.u64Key) return a.u64Key < b.u64Key;
    if (bByName) {
      const int c = std::strncmp(s_aacNameTails[a.u32Place], s_aacNameTails[b.u32Place], NAME_CHARS - NAME_HEAD);
      if (c != 0) return c < 0;
    }
    return a.u32Place < b.u32Place;
  });
  for (S32 i = 0; i < n; ++i) pList[i] = s_aUnsorted[pKeyed[i].u32Place];
}

COMPARE pfnWaypointOrder(NAV_WPT_SORT_ORDER eOrder) {
  if (eOrder == NAV_WPT_SORT_BY_DISTANCE) return T_NAV_nCompareWaypointsByDistance;
  if (eOrder == NAV_WPT_SORT_BY_TIME) return T_NAV_nCompareWaypointsByTime;
  return T_NAV_nCompareWaypointsByName;
}

// Calls f(id, waypoint) for each slot below each searched space's bound.
template <class F>
void vForEachSlot(bool bAllSpaces, F f) {
  const U32 u32Spaces = bAllSpaces ? NAV_DATA_SPACE_COUNT : 1;
  for (U32 space = 0; space < u32Spaces; ++space) {
    const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[space], NAV_WAYPOINT_SLOTS);
    for (S32 slot = 0; slot < bound; ++slot)
      f(U_NAV_TWR_u16WaypointId(space, static_cast<U32>(slot)), s_Waypoint[space][slot]);
  }
}

bool bListed(const WAYPOINT &w, bool bIncludeTemp) {
  return w.u8Status == WAYPOINT_STATUS_WAYPOINT || (bIncludeTemp && w.u8Status == WAYPOINT_STATUS_TEMPORARY);
}

// ---- Duplicates ----------------------------------------------------------------------------

bool bComparable(const WAYPOINT &w) { return w.u8Status != WAYPOINT_STATUS_FREE && !bIsGroupStatus(w.u8Status); }

// A hash of the fields that make two waypoints equal (the name up to its NUL),
// from independent products so that it costs little per slot.
U32 u32ContentHash(const WAYPOINT &w) {
  U64 a = 0;
  U32 b = 0;
  std::memcpy(&a, w.sName, 8);
  std::memcpy(&b, w.sName + 8, 4);
  // Bytes from the first NUL on do not belong to the name.
  constexpr U64 ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
  const U64 zeroA = (a - ONES) & ~a & HIGHS;
  if (zeroA != 0) {
    a &= (U64{1} << (__builtin_ctzll(zeroA) & ~7u)) - 1;
    b = 0;
  } else {
    const U32 zeroB = (b - 0x01010101u) & ~b & 0x80808080u;
    if (zeroB != 0) b &= (U32{1} << (__builtin_ctz(zeroB) & ~7u)) - 1;
  }
  const U64 c = w.u8Icon | (static_cast<U64>(w.u16Depth) << 8) | (static_cast<U64>(w.u32DateTime) << 24);
  const U64 d = static_cast<U32>(w.pt.x) | (static_cast<U64>(static_cast<U32>(w.pt.y)) << 32);
  U64 h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull) ^
          (d * 0xFF51AFD7ED558CCDull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<U32>(h >> 32);
}

// Open addressing over every id; an entry belongs to the current scan only
// when it carries that scan's generation, so the table is cleared only when
// the generation count wraps.
struct DUP_ENTRY {
  U16 u16Generation;
  U16 u16LastId;
  U32 u32Hash;
};
constexpr U32 DUP_TABLE_SIZE = 2 * NAV_WAYPOINT_ID_RANGE;
DUP_ENTRY s_aDup[DUP_TABLE_SIZE];
U16 s_u16DupGeneration = 0;

void vMarkDuplicate(U32 u32Later, U32 u32Earlier) {
  s_bWaypointDuplicateTable[u32Later] = TRUE;
  s_nWaypointDuplicateTable[u32Later] = u32Earlier;
}

// ---- Declutter -----------------------------------------------------------------------------

// The pixel offset of a metre offset is monotone, so "within the icon box" is
// a range of metres, worked out once per scale: an offset d is within W
// pixels when -negX <= d <= posX, and on the same row when -negY <= d <= posY.
struct GEOMETRY {
  S64 posX, negX, posY, negY;  // -1: nothing is within
};

S32 nSat32(S64 v) { return static_cast<S32>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); }

S64 nAbs(S64 v) { return v < 0 ? -v : v; }

S32 nPixels(S64 d, S32 nPixelsPerMMM) {
  POINT p{nSat32(d), 0};
  const POINT centre{0, 0};
  U_NAV_vConvertMMToPixelNoRotation(&p, &centre, nPixelsPerMMM);
  return p.x;
}

// The largest d >= 0 whose pixel offset (in the sign's direction) stays below
// the limit; -1 when even 0 does not.
S64 nLimit(S64 limit, S64 sign, S32 nPixelsPerMMM) {
  if (limit <= 0) return -1;
  S64 lo = 0, hi = INT32_MAX;
  while (lo < hi) {
    const S64 mid = lo + (hi - lo + 1) / 2;
    if (nAbs(nPixels(sign * mid, nPixelsPerMMM)) < limit) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

// The boxes are 1.5 times the first large waypoint icon, in whole pixels.
bool bGeometry(S32 nChartScale, GEOMETRY *pGeo) {
  if (nChartScale < 2 || nChartScale > 32) {
    // Once per bad value, not on every waypoint change.
    static S32 s_nRefused = INT32_MIN;
    if (nChartScale != s_nRefused) log_me("declutter: chart scale %d out of range", nChartScale);
    s_nRefused = nChartScale;
    return false;
  }
  const S32 nPixelsPerMMM = static_cast<S32>(1u << (32 - nChartScale));
  const ICON *pIcon = g_NAV_Icons_Large[0];
  const S64 W = pIcon == nullptr ? 0 : (3 * static_cast<S64>(pIcon->nWidth)) / 2;
  const S64 H = pIcon == nullptr ? 0 : (3 * static_cast<S64>(pIcon->nHeight)) / 2;
  pGeo->posX = nLimit(W, 1, nPixelsPerMMM);
  pGeo->negX = nLimit(W, -1, nPixelsPerMMM);
  pGeo->posY = nLimit(H, 1, nPixelsPerMMM);
  pGeo->negY = nLimit(H, -1, nPixelsPerMMM);
  return true;
}

bool bDeclutterCandidate(U32 id, const WAYPOINT &w) {
  return w.u8Status != WAYPOINT_STATUS_FREE && !bIsGroupStatus(w.u8Status) && w.u32DateTime != 0 &&
         !s_bWaypointDuplicateTable[id];
}

bool bSameRow(const GEOMETRY &g, S32 ySFirst, S32 yC) {
  const S64 dy = nSat32(static_cast<S64>(yC) - ySFirst);
  return dy >= -g.negY && dy <= g.posY;
}

// One pair with S as the waypoint being entered: both overlap (-1), or the
// western one takes the distance to the eastern one on its row.
void vDeclutterPair(U32 s, const POINT &ptS, U32 c, const POINT &ptC, const GEOMETRY &g, S32 *pTable) {
  if (!bSameRow(g, ptS.y, ptC.y)) return;
  const S64 dx = U_NAV_TWR_nWrapX(static_cast<S64>(ptC.x) - ptS.x);
  if (dx >= -g.negX && dx <= g.posX) pTable[s] = pTable[c] = -1;
  if (dx >= 0) pTable[s] = static_cast<S32>(std::min<S64>(pTable[s], std::min<S64>(dx, INT32_MAX)));
  if (dx <= 0) pTable[c] = static_cast<S32>(std::min<S64>(pTable[c], std::min<S64>(-dx, INT32_MAX)));
}

struct DPOINT {
  S32 x, y;
  S32 row;
  U16 id;
};

S64 nFloorDiv(S64 a, S64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Stable counting sort of the points by a key of at most nBuckets values.
template <class KEY>
void vCountingSort(std::vector<DPOINT> &in, std::vector<DPOINT> &out, std::vector<U32> &count, U32 nBuckets, KEY key) {
  count.assign(nBuckets + 1, 0);
  for (const DPOINT &p : in) ++count[key(p) + 1];
  for (U32 i = 1; i <= nBuckets; ++i) count[i] += count[i - 1];
  out.resize(in.size());
  for (const DPOINT &p : in) out[count[key(p)]++] = p;
  in.swap(out);
}

// Every pair of waypoints at one scale, as if each waypoint were entered with
// the later ones compared to it, but found through rows of the screen instead
// of pair by pair: the points go into rows as high as the icon box reaches,
// each row west to east, so that a waypoint looks only at the three rows about
// it and, for its distance, only eastward up to the nearest one found.
// Waypoints off the plane (beyond the date line) are compared pair by pair.
void vDeclutterAllPairs(const GEOMETRY &g, S32 *pTable) {
  if (g.posY < 0 && g.negY < 0) return;  // no row holds two icons
  static S32 aFresh[NAV_WAYPOINT_ID_RANGE];
  static std::vector<DPOINT> s_points, s_work;
  static std::vector<U32> s_count, s_rowStart;
  static std::vector<U16> s_outliers;
  s_points.clear();
  s_outliers.clear();
  const S64 rowHeight = std::max(g.posY, g.negY) + 1;
  S32 rowMin = INT32_MAX, rowMax = INT32_MIN;
  for (U32 space = 0; space < NAV_DATA_SPACE_COUNT; ++space) {
    const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[space], NAV_WAYPOINT_SLOTS);
    for (S32 slot = 0; slot < bound; ++slot) {
      const U16 id = U_NAV_TWR_u16WaypointId(space, static_cast<U32>(slot));
      const WAYPOINT &w = s_Waypoint[space][slot];
      if (!bDeclutterCandidate(id, w)) continue;
      aFresh[id] = NAV_DECLUTTER_CLEAR;
      if (w.pt.x < -NAV_MAX_X || w.pt.x > NAV_MAX_X) {
        s_outliers.push_back(id);
        continue;
      }
      const S32 row = static_cast<S32>(nFloorDiv(w.pt.y, rowHeight));
      rowMin = std::min(rowMin, row);
      rowMax = std::max(rowMax, row);
      s_points.push_back({w.pt.x, w.pt.y, row, id});
    }
  }
  const size_t n = s_points.size();
  const U32 nRows = n == 0 ? 0 : static_cast<U32>(static_cast<S64>(rowMax) - rowMin + 1);
  if (n > 0 && nRows <= 4 * n + 1024) {
    // West to east in two 13-bit digits, then by row, each pass stable.
    vCountingSort(s_points, s_work, s_count, 1u << 13,
                  [](const DPOINT &p) { return static_cast<U32>(p.x + NAV_MAX_X) & 0x1FFF; });
    vCountingSort(s_points, s_work, s_count, 1u << 13,
                  [](const DPOINT &p) { return static_cast<U32>(p.x + NAV_MAX_X) >> 13; });
    vCountingSort(s_points, s_work, s_count, nRows,
                  [rowMin](const DPOINT &p) { return static_cast<U32>(p.row - rowMin); });
  } else {
    std::sort(s_points.begin(), s_points.end(),
              [](const DPOINT &a, const DPOINT &b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
  }
  // Where each row begins and ends.
  const bool bDense = n > 0 && nRows <= 4 * n + 1024;
  if (bDense) {
    s_rowStart.assign(nRows + 1, 0);
    for (const DPOINT &p : s_points) ++s_rowStart[static_cast<size_t>(p.row - rowMin) + 1];
    for (U32 r = 1; r <= nRows; ++r) s_rowStart[r] += s_rowStart[r - 1];
  }
  auto rowRange = [&](S64 row, size_t *pBegin, size_t *pEnd) {
    *pBegin = *pEnd = 0;
    if (n == 0 || row < rowMin || row > rowMax) return;
    if (bDense) {
      *pBegin = s_rowStart[static_cast<size_t>(row - rowMin)];
      *pEnd = s_rowStart[static_cast<size_t>(row - rowMin) + 1];
      return;
    }
    const auto lo =
        std::lower_bound(s_points.begin(), s_points.end(), row, [](const DPOINT &p, S64 r) { return p.row < r; });
    const auto hi = std::upper_bound(lo, s_points.end(), row, [](S64 r, const DPOINT &p) { return r < p.row; });
    *pBegin = static_cast<size_t>(lo - s_points.begin());
    *pEnd = static_cast<size_t>(hi - s_points.begin());
  };
  auto firstAtLeast = [](size_t begin, size_t end, S64 x) {
    return static_cast<size_t>(std::lower_bound(s_points.begin() + static_cast<std::ptrdiff_t>(begin),
                                                s_points.begin() + static_cast<std::ptrdiff_t>(end), x,
                                                [](const DPOINT &q, S64 v) { return q.x < v; }) -
                               s_points.begin());
  };
  // The pair as the table sees it: the waypoint with the lower id is entered.
  auto pair = [&](const DPOINT &a, const DPOINT &b) {
    if (a.id < b.id) {
      vDeclutterPair(a.id, POINT{a.x, a.y}, b.id, POINT{b.x, b.y}, g, aFresh);
    } else {
      vDeclutterPair(b.id, POINT{b.x, b.y}, a.id, POINT{a.x, a.y}, g, aFresh);
    }
  };
  // Each row is swept west to east with two cursors in each of the three rows
  // about it (the west edge of the box, and the point's own x), so that no
  // search starts from scratch. A waypoint's distance does not depend on
  // whether another one overlaps later: a later overlap simply turns it to -1.
  struct NEIGHBOUR {
    size_t begin, end, lo, east;
  };
  const S64 reachX = std::max(g.posX, g.negX);
  for (size_t rowBegin = 0; rowBegin < n;) {
    const S32 row = s_points[rowBegin].row;
    size_t rowEnd = rowBegin;
    while (rowEnd < n && s_points[rowEnd].row == row) ++rowEnd;
    NEIGHBOUR nb[3];
    for (int k = 0; k < 3; ++k) {
      rowRange(static_cast<S64>(row) + k - 1, &nb[k].begin, &nb[k].end);
      nb[k].lo = nb[k].east = nb[k].begin;
    }
    for (size_t i = rowBegin; i < rowEnd; ++i) {
      const DPOINT &p = s_points[i];
      for (NEIGHBOUR &r : nb) {
        while (r.lo < r.end && s_points[r.lo].x < p.x - reachX) ++r.lo;
        while (r.east < r.end && s_points[r.east].x < p.x) ++r.east;
      }
      // Overlaps: any other icon within the box makes both -1.
      auto visit = [&](size_t from, size_t end, S64 hi) {
        for (size_t j = from; j < end && s_points[j].x <= hi; ++j) {
          if (s_points[j].id == p.id) continue;
          pair(p, s_points[j]);
          if (aFresh[p.id] == -1) return true;
        }
        return false;
      };
      for (const NEIGHBOUR &r : nb) {
        if (reachX < 0 || aFresh[p.id] == -1) break;
        if (reachX >= NAV_MAX_X) {
          visit(r.begin, r.end, INT32_MAX);
          continue;
        }
        if (visit(r.lo, r.end, p.x + reachX)) break;
        // Round the date line.
        if (p.x - reachX < -NAV_MAX_X &&
            visit(firstAtLeast(r.begin, r.end, p.x - reachX + NAV_TURN_X), r.end, INT32_MAX)) {
          break;
        }
        if (p.x + reachX > NAV_MAX_X) visit(r.begin, r.end, p.x + reachX - NAV_TURN_X);
      }
      if (aFresh[p.id] == -1) continue;
      // Distances: the nearest waypoint east on the same row, walking each of
      // the three rows eastward (round the date line) until nothing nearer
      // can follow; the own row first, as its nearest bounds the other walks.
      S64 best = aFresh[p.id];
      for (int k : {1, 0, 2}) {
        const NEIGHBOUR &r = nb[k];
        size_t j = r.east;
        S64 turn = 0;
        for (size_t step = r.end - r.begin; step > 0; --step, ++j) {
          if (j == r.end) {
            j = r.begin;
            turn = NAV_TURN_X;
          }
          const DPOINT &c = s_points[j];
          const S64 east = static_cast<S64>(c.x) - p.x + turn;
          if (east > NAV_MAX_X || east > best) break;
          if (c.id == p.id || !bSameRow(g, p.id < c.id ? p.y : c.y, p.id < c.id ? c.y : p.y)) continue;
          // Exactly half way round counts as east from one side only.
          const S64 w = U_NAV_TWR_nWrapX(static_cast<S64>(c.x) - p.x);
          if (w >= 0) best = std::min(best, w);
        }
      }
      aFresh[p.id] = static_cast<S32>(best);
    }
    rowBegin = rowEnd;
  }
  for (const U16 o : s_outliers) {
    const POINT ptO = pSlot(o)->pt;
    for (U32 space = 0; space < NAV_DATA_SPACE_COUNT; ++space) {
      const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[space], NAV_WAYPOINT_SLOTS);
      for (S32 slot = 0; slot < bound; ++slot) {
        const U16 id = U_NAV_TWR_u16WaypointId(space, static_cast<U32>(slot));
        const WAYPOINT &w = s_Waypoint[space][slot];
        if (id == o || !bDeclutterCandidate(id, w)) continue;
        if (id < o) {
          vDeclutterPair(id, w.pt, o, ptO, g, aFresh);
        } else {
          vDeclutterPair(o, ptO, id, w.pt, g, aFresh);
        }
      }
    }
  }
  for (const DPOINT &p : s_points) pTable[p.id] = std::min(pTable[p.id], aFresh[p.id]);
  for (const U16 o : s_outliers) pTable[o] = std::min(pTable[o], aFresh[o]);
}

bool bFetchScale(FOURCHARID ScaleId, S32 *pnScale) { return H_DATABASE_bFetchS32(ScaleId, pnScale, nullptr, nullptr); }

// Calls f(id, waypoint) for every slot from the given id on, through data space 3.
template <class F>
void vForEachFrom(U32 u32FirstId, F f) {
  U32 space = (u32FirstId >> 12) & 3, slot = u32FirstId & 0xFFF;
  if (u32FirstId >= NAV_WAYPOINT_ID_RANGE) return;
  for (; space < NAV_DATA_SPACE_COUNT; ++space, slot = 0) {
    const U32 bound = static_cast<U32>(std::clamp<S32>(s_nMaxUsedWaypointIndex[space], 0, NAV_WAYPOINT_SLOTS));
    for (; slot < bound; ++slot) f(U_NAV_TWR_u16WaypointId(space, slot), s_Waypoint[space][slot]);
  }
}

}  // namespace

// ---- Comparators -------------------------------------------------------------------------

int T_NAV_nCompareWaypointsByTime(const void *p1, const void *p2) {
  const WAYPOINT *a = pSlot(*static_cast<const U16 *>(p1));
  const WAYPOINT *b = pSlot(*static_cast<const U16 *>(p2));
  return nCompareU32Newest(a ? a->u32DateTime : 0, b ? b->u32DateTime : 0);
}

int T_NAV_nCompareWaypointsByName(const void *p1, const void *p2) {
  const WAYPOINT *a = pSlot(*static_cast<const U16 *>(p1));
  const WAYPOINT *b = pSlot(*static_cast<const U16 *>(p2));
  return nCompareNames(a ? a->sName : "", NAV_WAYPOINT_NAME_LEN, b ? b->sName : "", NAV_WAYPOINT_NAME_LEN);
}

int T_NAV_nCompareWaypointsByDistance(const void *p1, const void *p2) {
  const double a = dWaypointDistance(*static_cast<const U16 *>(p1));
  const double b = dWaypointDistance(*static_cast<const U16 *>(p2));
  return a < b ? -1 : 1;
}

int T_NAV_nCompareRouteNames(const void *p1, const void *p2) {
  const U16 a = *static_cast<const U16 *>(p1), b = *static_cast<const U16 *>(p2);
  return nCompareNames(a < NAV_ROUTE_SLOTS ? s_Route[a].sName : "", NAV_ROUTE_NAME_LEN,
                       b < NAV_ROUTE_SLOTS ? s_Route[b].sName : "", NAV_ROUTE_NAME_LEN);
}

int T_NAV_nCompareTracks(const void *p1, const void *p2) {
  const U16 a = *static_cast<const U16 *>(p1), b = *static_cast<const U16 *>(p2);
  return nCompareNames(a < NAV_TRACK_SLOTS ? s_TrackHeader[a].sName : "", NAV_TRACK_NAME_LEN,
                       b < NAV_TRACK_SLOTS ? s_TrackHeader[b].sName : "", NAV_TRACK_NAME_LEN);
}

int T_NAV_nCompareTwrPointsByTime(const void *p1, const void *p2) {
  const auto *a = static_cast<const ST_POINT_TYPE_INDEX *>(p1);
  const auto *b = static_cast<const ST_POINT_TYPE_INDEX *>(p2);
  U32 da = 0, db = 0;
  POINT pt;
  T_NAV_vGetTwrPointDateTime(a, &da, &pt);
  T_NAV_vGetTwrPointDateTime(b, &db, &pt);
  const int c = nCompareU32Newest(da, db);
  return c != 0 ? c : nStartBeforeEnd(*a, *b);
}

int T_NAV_nCompareTwrPointsByName(const void *p1, const void *p2) {
  const auto *a = static_cast<const ST_POINT_TYPE_INDEX *>(p1);
  const auto *b = static_cast<const ST_POINT_TYPE_INDEX *>(p2);
  char acA[24], acB[24];
  T_NAV_vGetTwrPointName(a, acA, sizeof acA, FALSE);
  T_NAV_vGetTwrPointName(b, acB, sizeof acB, FALSE);
  const int c = std::strcmp(acA, acB);
  if (c != 0) return c < 0 ? -1 : 1;
  return nStartBeforeEnd(*a, *b);
}

int T_NAV_nCompareTwrPointsByDistance(const void *p1, const void *p2) {
  const auto *a = static_cast<const ST_POINT_TYPE_INDEX *>(p1);
  const auto *b = static_cast<const ST_POINT_TYPE_INDEX *>(p2);
  const double da = T_NAV_dGetTwrPointDistance(a), db = T_NAV_dGetTwrPointDistance(b);
  if (da < db) return -1;
  if (da == db) {
    const int c = nStartBeforeEnd(*a, *b);
    if (c != 0) return c;
  }
  return 1;
}

// ---- Facts of a point entry ----------------------------------------------------------------

void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *pEntry, U32 *pu32DateTime, POINT *pPoint) {
  U32 u32Date = 0;
  POINT pt{0, 0};
  if (pEntry != nullptr) {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    u32Date = u32PointDateTime(*pEntry, &pt);
  }
  if (pu32DateTime != nullptr) *pu32DateTime = u32Date;
  if (pPoint != nullptr) *pPoint = pt;
}

void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *pEntry, char *sBuffer, S32 nSize, BOOLEAN bIncludeStartEnd) {
  if (sBuffer == nullptr || nSize <= 0 || pEntry == nullptr) return;
  const size_t nLimit = static_cast<size_t>(nSize);
  U32 u32StartEndValue = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (!bPointName(*pEntry, sBuffer, nLimit, &u32StartEndValue)) return;
  }
  if (!bIncludeStartEnd) return;
  auto append = [&](const char *s) {
    const size_t used = std::strlen(sBuffer);
    const size_t n = std::min(std::strlen(s), nLimit - 1 - used);
    std::memcpy(sBuffer + used, s, n);
    sBuffer[used + n] = '\0';
  };
  append(" ");
  const int nLang = nCurrentLanguage();
  const int nText = nLang >= 0 && nLang < static_cast<int>(NUMBER_OF_LANGUAGES) ? nLang : 0;
  if (u32StartEndValue == ST_POINT_START && to_start[nText] != nullptr) append(to_start[nText]);
  if (u32StartEndValue == ST_POINT_END && to_end[nText] != nullptr) append(to_end[nText]);
}

DOUBLE T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pEntry) {
  if (pEntry == nullptr) return -1.0;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return dPointDistance(*pEntry);
}

// ---- Lists ---------------------------------------------------------------------------------

void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eOrder, S32 *pnCount, ST_POINT_TYPE_INDEX *pList,
                                BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints,
                                BOOLEAN bKorvelConnected, BOOLEAN bInclWklnStartEnd) {
  if (pnCount == nullptr || pList == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0, nMob = 0;
  if (eOrder <= NAV_WPT_SORT_BY_WAYPOINTS) {
    vForEachSlot(bIncludeNonLocalWaypoints, [&](U16 id, const WAYPOINT &w) {
      if (w.u8Status == WAYPOINT_STATUS_MOB) pList[n++] = tEntry(ST_POINT_WAYPOINT, id, 0);
    });
    nMob = n;
    vForEachSlot(bIncludeNonLocalWaypoints, [&](U16 id, const WAYPOINT &w) {
      if (!bListed(w, bIncludeTempWaypoints)) return;
      if (eOrder == NAV_WPT_SORT_BY_WAYPOINTS && w.u8Icon == KORVEL_HOLDFIX_ICON) return;
      pList[n++] = tEntry(ST_POINT_WAYPOINT, id, 0);
    });
  }
  if (bKorvelConnected && (eOrder < NAV_WPT_SORT_BY_WAYPOINTS || eOrder == NAV_WPT_SORT_BY_WAKELINES)) {
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
      if (pWakeline(i) == nullptr) continue;
      if (bInclWklnStartEnd) {
        pList[n++] = tEntry(ST_POINT_WAKELINE, i, ST_POINT_START);
        pList[n++] = tEntry(ST_POINT_WAKELINE, i, ST_POINT_END);
      } else {
        pList[n++] = tEntry(ST_POINT_WAKELINE, i, ST_POINT_WHOLE);
      }
    }
  }
  if (eOrder < NAV_WPT_SORT_BY_WAYPOINTS || eOrder == NAV_WPT_SORT_BY_ROUTES) {
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      if (!bIsRouteUsed(s_Route[i])) continue;
      if (bInclWklnStartEnd) {
        pList[n++] = tEntry(ST_POINT_ROUTE, i, ST_POINT_START);
        pList[n++] = tEntry(ST_POINT_ROUTE, i, ST_POINT_END);
      } else {
        pList[n++] = tEntry(ST_POINT_ROUTE, i, ST_POINT_WHOLE);
      }
    }
  }
  if (eOrder == NAV_WPT_SORT_BY_HOLDFIXS) {
    vForEachSlot(bIncludeNonLocalWaypoints, [&](U16 id, const WAYPOINT &w) {
      if (bListed(w, bIncludeTempWaypoints) && w.u8Icon == KORVEL_HOLDFIX_ICON) {
        pList[n++] = tEntry(ST_POINT_WAYPOINT, id, 0);
      }
    });
  }
  if (eOrder == NAV_WPT_SORT_BY_DISTANCE) vStartDistanceSort();
  vSortPoints(pList, nMob, eOrder);
  vSortPoints(pList + nMob, n - nMob, eOrder);
  vStartsFirst(pList + nMob, n - nMob);
  *pnCount = n;
}

void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eOrder, S32 *pnCount, U16 *pu16Ids, BOOLEAN bIncludeTempWaypoints,
                               BOOLEAN bIncludeNonLocalWaypoints) {
  if (pnCount == nullptr || pu16Ids == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0;
  vForEachSlot(bIncludeNonLocalWaypoints, [&](U16 id, const WAYPOINT &w) {
    if (w.u8Status == WAYPOINT_STATUS_MOB) pu16Ids[n++] = id;
  });
  const S32 nMob = n;
  vForEachSlot(bIncludeNonLocalWaypoints, [&](U16 id, const WAYPOINT &w) {
    if (bListed(w, bIncludeTempWaypoints)) pu16Ids[n++] = id;
  });
  if (eOrder == NAV_WPT_SORT_BY_DISTANCE) vStartDistanceSort();
  const COMPARE pfn = pfnWaypointOrder(eOrder);
  vSort(pu16Ids, pu16Ids + nMob, pfn);
  vSort(pu16Ids + nMob, pu16Ids + n, pfn);
  *pnCount = n;
}

void T_NAV_vGetRoutes(S32 *pnCount, U16 *pu16Indexes) {
  if (pnCount == nullptr || pu16Indexes == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0;
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    if (bIsRouteUsed(s_Route[i])) pu16Indexes[n++] = i;
  }
  vSort(pu16Indexes, pu16Indexes + n, T_NAV_nCompareRouteNames);
  *pnCount = n;
}

void T_NAV_vGetTracks(U32 *pnCount, U16 *pu16Indexes) {
  if (pnCount == nullptr || pu16Indexes == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U32 n = 0;
  for (U16 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (s_TrackHeader[i].u16Count != 0) pu16Indexes[n++] = i;
  }
  vSort(pu16Indexes, pu16Indexes + n, T_NAV_nCompareTracks);
  *pnCount = n;
}

// ---- Searches ------------------------------------------------------------------------------

U16 T_NAV_nFindNearbyWaypoint(S32 x, S32 y, S32 nWidthMM, S32 nLengthMM, U16 nDirection) {
  const S64 max = std::max(nWidthMM, nLengthMM);
  const S64 s = U_NAV_nIntSin(nDirection), c = U_NAV_nIntCos(nDirection);
  S64 bestScore = 2 * max + 1;
  U16 best = NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vForEachSlot(true, [&](U16 id, const WAYPOINT &w) {
    if (w.u8Status == WAYPOINT_STATUS_FREE || bIsGroupStatus(w.u8Status)) return;
    const S64 dx = U_NAV_TWR_nWrapX(static_cast<S64>(w.pt.x) - x);
    const S64 dy = static_cast<S64>(w.pt.y) - y;
    if (dx < -max || dx > max || dy < -max || dy > max || (dx == 0 && dy == 0)) return;
    S64 along, across;
    if (dx >= -16383 && dx <= 16383 && dy >= -16383 && dy <= 16383) {
      along = (dx * s + dy * c) >> 16;
      across = (dx * c - dy * s) >> 16;
    } else {
      // Shifted down first, as far as needed to keep the products within 32 bits.
      const S64 k = std::max<S64>(0, std::min<S64>(29 - U_NAV_nIntLog2(nSat32(dx)), 29 - U_NAV_nIntLog2(nSat32(dy))));
      const S64 sx = (dx + (S64{1} << (15 - k))) >> (16 - k);
      const S64 sy = (dy + (S64{1} << (15 - k))) >> (16 - k);
      along = (sx * s + sy * c) >> k;
      across = (sx * c - sy * s) >> k;
    }
    if (along < 1 || along > nLengthMM || across < -nWidthMM || across > nWidthMM) return;
    const S64 score = nAbs(dx) + nAbs(dy);
    if (score < bestScore) {
      bestScore = score;
      best = id;
    }
  });
  return best;
}

BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT *pPosition, FLOAT fMaxDistNM, ais_DeviceInfo **ppAisInfo) {
  if (ppAisInfo != nullptr) *ppAisInfo = nullptr;
  BOOLEAN bShown = FALSE;
  POSITION from{};
  if (pPosition == nullptr || ppAisInfo == nullptr ||
      !H_DATABASE_bFetchBoolean(FCID("SAIS"), &bShown, nullptr, nullptr) || !bShown ||
      nv_MeterToDegr(pPosition, &from) != NV_OK) {
    return FALSE;
  }
  // No navigation table is read: the caller holds the AIS target lock, which
  // comes after the navigation data lock.
  double best = fMaxDistNM;
  ais_DeviceInfo *pInfo = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pInfo); ++i) {
    if (pInfo == nullptr || !pInfo->aisInfo.validTarget || !pInfo->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) continue;
    const POSITION to{pInfo->aisInfo.Latitude, pInfo->aisInfo.Longitude};
    DOUBLE dCourse = 0, dNm = 0;
    if (nv_GeoRouteAngle(&from, &to, &dCourse) != NV_OK || nv_CalcDistance(&from, &to, dCourse, &dNm) != NV_OK)
      continue;
    if (best <= 0 || dNm <= best) {
      best = dNm;
      *ppAisInfo = pInfo;
    }
  }
  return *ppAisInfo != nullptr ? TRUE : FALSE;
}

U32 T_NAV_u32BoatPosToWayptinFt(U16 id) {
  POINT pt{};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const WAYPOINT *p = pSlot(id);
    if (p == nullptr) return 0;
    pt = p->pt;
  }
  const POINT boat = tBoatPosition();
  POSITION posBoat{};
  if (nv_MeterToDegr(&boat, &posBoat) != NV_OK) return 0;
  const double dNm = dDistanceNm(boat, posBoat, pt);
  if (dNm >= UNKNOWN_DISTANCE_NM) return 0;
  const double dFt = dGenericConvert(dNm, U_NAUT_MILES, U_FEET);
  return dFt >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<U32>(dFt);
}

// ---- Duplicates ----------------------------------------------------------------------------

void T_NAV_TWR_vScanForDuplicates(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_bTemporarilyDisableScanForDuplicates != 0) return;
  std::fill(std::begin(s_bWaypointDuplicateTable), std::end(s_bWaypointDuplicateTable), FALSE);
  std::fill(std::begin(s_nWaypointDuplicateTable), std::end(s_nWaypointDuplicateTable), 0);
  if (++s_u16DupGeneration == 0) {
    std::memset(s_aDup, 0, sizeof s_aDup);
    s_u16DupGeneration = 1;
  }
  // The hashes first, in slot order, so that each probe can be fetched ahead.
  static U32 s_au32Hash[NAV_WAYPOINT_ID_RANGE];
  static U16 s_au16Id[NAV_WAYPOINT_ID_RANGE];
  U32 n = 0;
  vForEachSlot(true, [&n](U16 id, const WAYPOINT &w) {
    if (!bComparable(w)) return;
    s_au32Hash[n] = u32ContentHash(w);
    s_au16Id[n++] = id;
  });
  constexpr U32 AHEAD = 8;
  for (U32 k = 0; k < n; ++k) {
    if (k + AHEAD < n) __builtin_prefetch(&s_aDup[s_au32Hash[k + AHEAD] & (DUP_TABLE_SIZE - 1)]);
    const U32 h = s_au32Hash[k];
    const U16 id = s_au16Id[k];
    const WAYPOINT &w = *pSlot(id);
    for (U32 i = h & (DUP_TABLE_SIZE - 1);; i = (i + 1) & (DUP_TABLE_SIZE - 1)) {
      DUP_ENTRY &e = s_aDup[i];
      if (e.u16Generation != s_u16DupGeneration) {
        e = {s_u16DupGeneration, id, h};
        break;
      }
      if (e.u32Hash == h && T_NAV_bWaypointCompare(pSlot(e.u16LastId), &w)) {
        vMarkDuplicate(id, e.u16LastId);
        e.u16LastId = id;
        break;
      }
    }
  }
}

void T_NAV_TWR_vSetDuplicateFlag(U32 id, U32 u32FirstId) {
  if (id >= NAV_WAYPOINT_ID_RANGE) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *pW = pSlot(static_cast<U16>(id));
  if (pW == nullptr || !bComparable(*pW)) return;
  vForEachFrom(u32FirstId, [&](U16 other, const WAYPOINT &w) {
    if (other == id || !bComparable(w) || !T_NAV_bWaypointCompare(pW, &w)) return;
    if (other > id) {
      vMarkDuplicate(other, id);
    } else {
      vMarkDuplicate(id, other);
    }
  });
}

BOOLEAN T_NAV_TWR_bIsDuplicateWaypoint(U32 id) {
  return id < NAV_WAYPOINT_ID_RANGE ? s_bWaypointDuplicateTable[id] : FALSE;
}

U32 T_NAV_TWR_nGetDuplicateWaypointIndex(U32 id) {
  return id < NAV_WAYPOINT_ID_RANGE ? s_nWaypointDuplicateTable[id] : 0;
}

// ---- Declutter -----------------------------------------------------------------------------

void T_NAV_TWR_vSetDeclutterFlag(U32 id, U32 u32FirstId, S32 nChartScale, S32 *pTable) {
  if (pTable == nullptr || id >= NAV_WAYPOINT_ID_RANGE) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *pS = pSlot(static_cast<U16>(id));
  GEOMETRY g;
  if (pS == nullptr || s_bWaypointDuplicateTable[id] || !bGeometry(nChartScale, &g)) return;
  const POINT ptS = pS->pt;
  vForEachFrom(u32FirstId, [&](U16 c, const WAYPOINT &w) {
    if (c != id && bDeclutterCandidate(c, w)) vDeclutterPair(id, ptS, c, w.pt, g, pTable);
  });
}

void T_NAV_TWR_vDeclutterTable(S32 *pTable, FOURCHARID ScaleId) {
  S32 nScale = 0;
  GEOMETRY g;
  if (pTable == nullptr || !bFetchScale(ScaleId, &nScale) || !bGeometry(nScale, &g)) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vDeclutterAllPairs(g, pTable);
}

void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_bTemporarilyDisableDeclutterScan != 0) return;
  if (eTable == DCLTR_TABLE_RIGHT || eTable == DCLTR_TABLE_BOTH) {
    std::fill(std::begin(s_bDeclutterWaypoints), std::end(s_bDeclutterWaypoints), NAV_DECLUTTER_CLEAR);
    T_NAV_TWR_vDeclutterTable(s_bDeclutterWaypoints, FCID("SNCS"));
  }
  if (eTable == DCLTR_TABLE_LEFT || eTable == DCLTR_TABLE_BOTH) {
    std::fill(std::begin(s_bDeclutterWaypointsLeft), std::end(s_bDeclutterWaypointsLeft), NAV_DECLUTTER_CLEAR);
    T_NAV_TWR_vDeclutterTable(s_bDeclutterWaypointsLeft, FCID("SNCL"));
  }
}

void T_NAV_TWR_vDeclutterWaypointsAdd(U32 id) {
  S32 nScale = 0;
  if (bFetchScale(FCID("SNCS"), &nScale)) T_NAV_TWR_vSetDeclutterFlag(id, 0, nScale, s_bDeclutterWaypoints);
  if (bFetchScale(FCID("SNCL"), &nScale)) T_NAV_TWR_vSetDeclutterFlag(id, 0, nScale, s_bDeclutterWaypointsLeft);
}

S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane) {
  return bLeftPane ? s_bDeclutterWaypointsLeft : s_bDeclutterWaypoints;
}
