// Sorting the manager's group lists: six orders, each key computed once per
// item, then the library sort with a comparator that is a consistent order
// (equal keys compare equal, a distance that is not a number comes last), so
// that the sort never reads outside the buffer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "LSVC/l_mutex.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"

namespace {
// Kind icons: autopilot tracks, tracks, routes and groups above every waypoint icon.
constexpr U8 ICON_KEY_GROUP = 200, ICON_KEY_ROUTE = 201, ICON_KEY_TRACK = 202, ICON_KEY_WAKELINE = 203;
// A route without waypoints is as far as the equator is long.
constexpr double NO_ROUTE_POINTS_DISTANCE = 40075004.0;

// Gives the width of the name field for the item's kind, which bounds the reads in nCompareNames.
// A kind not listed gives 0, so its name reads as empty there instead of being read without a
// bound.
U32 u32NameLen(U16 id) {
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT:
      return NAV_WAYPOINT_NAME_LEN;
    case GMK_GROUP:
      return NAV_GROUP_NAME_LEN;
    case GMK_ROUTE:
      return NAV_ROUTE_NAME_LEN;
    case GMK_TRACK:
      return NAV_TRACK_NAME_LEN;
    case GMK_WAKELINE:
      return NAV_WAKELINE_NAME_LEN;
    default:
      return 0;
  }
}

// Position by position over names that need not end in NUL, each bounded by
// its field: fold gives the primary difference when bFold, the raw
// characters the secondary one. A missing name comes after every name.
int nCompareNames(const CMP_DATA &x, const CMP_DATA &y, bool bFold) {
  // A missing name yields 1 against a present one and 0 against another missing one, so two such
  // items compare equal.
  const char *px = x.puff.pBuff, *py = y.puff.pBuff;
  if (px == nullptr || py == nullptr) return (px == nullptr) - (py == nullptr);
  const U32 nx = u32NameLen(x.u16ListIDs), ny = u32NameLen(y.u16ListIDs);
  for (U32 i = 0;; ++i) {
    // Characters are read as unsigned, so bytes above 127 rank after ASCII instead of turning
    // negative. Past the field or at its NUL the value is 0, so a shorter name comes before a
    // longer one it begins: "Bay" before "Bay 2".
    const int cx = i < nx ? static_cast<unsigned char>(px[i]) : 0;
    const int cy = i < ny ? static_cast<unsigned char>(py[i]) : 0;
    if (cx == 0 && cy == 0) return 0;
    if (!bFold) {
      if (cx != cy) return cx - cy;
      continue;
    }
    const int fx = cx >= 'A' && cx <= 'Z' ? cx + ('a' - 'A') : cx;
    const int fy = cy >= 'A' && cy <= 'Z' ? cy + ('a' - 'A') : cy;
    // Both differences are taken at one position before moving on. For "a1" and "A2" the folded
    // letters are equal, but the raw ones give 97 - 65 = 32 and decide at once; the digits are
    // never reached.
    if (fx != fy) return fx - fy;
    if (cx != cy) return cx - cy;
  }
}

int nSign(int n) { return (n > 0) - (n < 0); }

const CMP_DATA &Of(const void *p) { return *static_cast<const CMP_DATA *>(p); }

// The key of one item for the order; a missing record gets none.
void vFillKey(CMP_DATA &d, SORTBY_ORDER eOrder, const POINT &boat, UNIT_TYPE eUnits) {
  // Writes only the member of puff that the comparator for this order reads. An early return
  // leaves the entry as the caller cleared it.
  const U16 id = d.u16ListIDs;
  const U16 index = T_NAV_GROUP_u16Index(id);
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  if (eOrder == SORTBY_ATOZ || eOrder == SORTBY_ZTOA) {
    U32 len = 0;
    // The key is a pointer to the name, not a copy, so the name has to stay in place until the
    // sort is done. It may be null, which nCompareNames handles.
    d.puff.pBuff = T_NAV_GROUP_pcName(id, &len);
    return;
  }
  U32 len = 0;
  if (T_NAV_GROUP_pcName(id, &len) == nullptr) return;
  U32 u32Time = 0;
  U8 u8Icon = 0;
  double dDistance = 0;
  const bool bDistance = eOrder == SORTBY_DISTANCE;
  switch (kind) {
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      if (w == nullptr) return;
      u32Time = w->u32DateTime;
      u8Icon = w->u8Icon;
      if (bDistance) dDistance = T_NAV_GROUP_dDistanceFrom(boat, w->pt, eUnits);
      break;
    }
    case GMK_GROUP: {
      const GROUP_HEADER *g = T_NAV_GROUP_pHeader(id);
      if (g == nullptr) return;
      u32Time = g->u32DateTime;
      u8Icon = ICON_KEY_GROUP;
      if (bDistance) dDistance = T_NAV_GROUP_dGroupDistanceFrom(boat, id, eUnits);
      break;
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(index);
      if (r == nullptr) return;
      u32Time = r->u32DateTime;
      u8Icon = ICON_KEY_ROUTE;
      if (bDistance) {
        // The nearest point counts. Starting from the upper limit, points that are no waypoint
        // leave it unchanged, and so does a distance that is not a number, because std::min keeps
        // its first argument then. The count is capped so that a damaged one cannot read past
        // anWaypoint.
        dDistance = NO_ROUTE_POINTS_DISTANCE;
        const U32 n = std::min<U32>(r->nCount, NAV_ROUTE_POINTS);
        for (U32 i = 0; i < n; ++i) {
          const WAYPOINT *w = T_NAV_GROUP_pWaypoint(r->anWaypoint[i]);
          if (w != nullptr) dDistance = std::min(dDistance, T_NAV_GROUP_dDistanceFrom(boat, w->pt, eUnits));
        }
      }
      break;
    }
    case GMK_TRACK: {
      const TRACK_HEADER *t = T_NAV_pGetTrackHeader(index);
      if (t == nullptr) return;
      u32Time = t->u32DateTime;
      // No distance is worked out for this kind, so in the distance order its key stays 0, ahead
      // of any positive distance.
      u8Icon = ICON_KEY_TRACK;
      break;
    }
    case GMK_WAKELINE: {
      // Called before the record is read, because u32ClosestTP is taken from it below. An index
      // outside the stored points leaves the distance at 0.
      if (bDistance) T_NAV_vSetWakelineClosest(index);
      const WAKELINE *k = T_NAV_pGetWakeline(index);
      if (k == nullptr) return;
      u32Time = k->tHeader.u32DateTime;
      u8Icon = ICON_KEY_WAKELINE;
      const U32 closest = k->tHeader.u32ClosestTP;
      if (bDistance && closest < std::min<U32>(k->tHeader.nCount, NAV_WAKELINE_POINTS))
        dDistance = T_NAV_GROUP_dDistanceFrom(boat, k->aTrackPoints[closest], eUnits);
      break;
    }
    default:
      return;
  }
  switch (eOrder) {
    case SORTBY_NEWEST:
    case SORTBY_OLDEST:
      d.puff.u32Buff = u32Time;
      break;
    case SORTBY_DISTANCE:
      d.puff.fBuff = static_cast<float>(dDistance);
      break;
    case SORTBY_ICON:
      d.puff.u8Buff = u8Icon;
      break;
    default:
      break;
  }
}

// Names ascend within each run of one icon.
void vSortRunsByName(U16 u16Count) {
  // Needs s_CmpDataList already sorted by icon and aligned with s_u16ListIDs. With icon keys 200,
  // 5, 5, 3 the runs are [0,1), [1,3) and [3,4), and only the middle one is reordered.
  CMP_DATA *p = s_CmpDataList;
  for (U16 i = 0; i < u16Count;) {
    U16 j = i;
    while (j < u16Count && p[j].puff.u8Buff == p[i].puff.u8Buff) ++j;
    if (j - i > 1) {
      // The run is sorted as a copy whose keys become name pointers; s_CmpDataList keeps its icon
      // keys, and only the ids go back to the list.
      std::vector<CMP_DATA> run(p + i, p + j);
      for (CMP_DATA &d : run) {
        U32 len = 0;
        d.puff.pBuff = T_NAV_GROUP_pcName(d.u16ListIDs, &len);
      }
      std::stable_sort(run.begin(), run.end(),
                       [](const CMP_DATA &a, const CMP_DATA &b) { return nCompareNames(a, b, false) < 0; });
      for (U16 k = i; k < j; ++k) s_u16ListIDs[k] = run[k - i].u16ListIDs;
    }
    i = j;
  }
}
}  // namespace

// Compares raw characters, so capitals come before small letters: 'Z' (90) before 'a' (97).
int T_NAV_GROUP_iCmpA2Z(const void *pDataX, const void *pDataY) {
  return nSign(nCompareNames(Of(pDataX), Of(pDataY), false));
}

int T_NAV_GROUP_iiCmpZ2A(const void *pDataX, const void *pDataY) {
  // Case is folded here, unlike in T_NAV_GROUP_iCmpA2Z. The negation also turns the place of
  // missing names round: they come first.
  return -nSign(nCompareNames(Of(pDataX), Of(pDataY), true));
}

int T_NAV_GROUP_iCmpNewest(const void *pDataX, const void *pDataY) {
  const U32 x = Of(pDataX).puff.u32Buff, y = Of(pDataY).puff.u32Buff;
  // Compared, not subtracted: a difference of two U32 times, such as 3000000000 - 0, does not fit
  // an int.
  return x == y ? 0 : (x > y ? -1 : 1);
}

int T_NAV_GROUP_iCmpOldest(const void *pDataX, const void *pDataY) {
  const U32 x = Of(pDataX).puff.u32Buff, y = Of(pDataY).puff.u32Buff;
  return x == y ? 0 : (x < y ? -1 : 1);
}

int T_NAV_GROUP_iCmpDistance(const void *pDataX, const void *pDataY) {
  const float x = Of(pDataX).puff.fBuff, y = Of(pDataY).puff.fBuff;
  const bool nx = std::isnan(x), ny = std::isnan(y);
  // Without this step a NaN would give -1 whichever side it stood on, and the sort would have no
  // consistent order. Two NaNs compare equal.
  if (nx || ny) return static_cast<int>(nx) - static_cast<int>(ny);
  return x == y ? 0 : (x > y ? 1 : -1);
}

int T_NAV_GROUP_iCmpIcon(const void *pDataX, const void *pDataY) {
  const U8 x = Of(pDataX).puff.u8Buff, y = Of(pDataY).puff.u8Buff;
  // The larger key comes first, so the kind icons from 203 down to 200 precede the waypoint icons.
  return x == y ? 0 : (x > y ? -1 : 1);
}

void T_NAV_GROUP_vSortByOrder(SORTBY_ORDER eOrder) {
  using CMP = int (*)(const void *, const void *);
  // Indexed by the value of SORTBY_ORDER, so the entries must stay in the order of that enum.
  static const CMP s_apCmp[] = {T_NAV_GROUP_iCmpA2Z,    T_NAV_GROUP_iiCmpZ2A,     T_NAV_GROUP_iCmpNewest,
                                T_NAV_GROUP_iCmpOldest, T_NAV_GROUP_iCmpDistance, T_NAV_GROUP_iCmpIcon};
  // Done before the keys are filled, so that key and comparator agree. The unsigned cast catches
  // negative values as well.
  if (static_cast<U32>(eOrder) >= std::size(s_apCmp)) eOrder = SORTBY_ATOZ;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 n = std::min<U16>(s_u16ListCount, GROUP_MGR_LIST_MAX);
  POINT boat{};
  UNIT_TYPE eUnits = U_NAUT_MILES;
  if (eOrder == SORTBY_DISTANCE) {
    T_NAV_GROUP_vBoatPosition(&boat);
    eUnits = T_NAV_GROUP_eDistanceUnits();
  }
  for (U16 i = 0; i < n; ++i) {
    s_CmpDataList[i] = CMP_DATA{};
    s_CmpDataList[i].u16ListIDs = s_u16ListIDs[i];
    vFillKey(s_CmpDataList[i], eOrder, boat, eUnits);
  }
  // qsort promises no order among equal keys, which is why the icon order needs the pass by name
  // below.
  std::qsort(s_CmpDataList, n, sizeof(CMP_DATA), s_apCmp[eOrder]);
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 kept = 0;
  for (U16 i = 0; i < n; ++i) {
    const U16 id = s_CmpDataList[i].u16ListIDs;
    // The root group is dropped, also when listed without its top two bits: for a root of 0xC001
    // both 0xC001 and 0x0001 go. As kept never exceeds i, closing the gaps in place overwrites no
    // unread entry.
    if (id == root || id == (root & 0x3FFF)) continue;
    s_CmpDataList[kept] = s_CmpDataList[i];
    s_u16ListIDs[kept++] = id;
  }
  // With 5 items and one root entry, kept is 4 and slot 4 is set to NAV_NO_ITEM.
  std::fill(s_u16ListIDs + kept, s_u16ListIDs + n, NAV_NO_ITEM);
  s_u16ListCount = kept;
  if (eOrder == SORTBY_ICON) vSortRunsByName(kept);
  // Clears the name pointers too, so none outlives the lock.
  std::memset(static_cast<void *>(s_CmpDataList), 0, sizeof s_CmpDataList);
}

void T_NAV_GROUP_vShowItemListSortByOrder(void) {
  // T_NAV_GROUP_vSortByOrder takes the same lock again, so it must allow nesting. Holding it here
  // keeps the list unchanged between sorting and showing its first page.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_GROUP_vSortByOrder(s_SortByOrder);
  T_NAV_GROUP_vShowPage(0, NAV_NO_ITEM);
  if (s_u16ListCount == 0) s_u16ShowItemIDs[0] = NAV_NO_ITEM;
}
