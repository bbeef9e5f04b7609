// The remotes' waypoint lists: a query lists the waypoints near a position
// for the asking remote (sorted by distance, name or age), pages of it are
// fetched afterwards, and single waypoints are handed out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "util/u_unicode.h"

namespace {

constexpr U32 KORVEL_REMOTES = 7;
// Entries added each time a list is full, so a query matching 61 waypoints allocates twice on a
// new list.
constexpr U32 KORVEL_QUERY_GROWTH = 60;
constexpr double KORVEL_FEET_PER_NM = 1852.0 / 0.3048;

// One remote's last query result. u32WayptCount entries are valid out of u32WayptListSize
// allocated ones, and the storage is kept and refilled by the next query.
struct RMT_QUERY_INFO {
  U32 u32WayptCount;
  KR_WAYPT_ENTRY *pWayptList;
  U32 u32WayptListSize;
};
RMT_QUERY_INFO s_aRmtQuery[KORVEL_REMOTES];

RMT_QUERY_INFO &s_tRemote(U64 u64Token) {
  // An id of 7 or more falls back to list 0, so the index stays in range but such a remote shares
  // that list.
  const U8 u8Id = T_KORVEL_tSplitToken(u64Token).u8RemoteId;
  return s_aRmtQuery[u8Id < KORVEL_REMOTES ? u8Id : 0];
}

void s_vReply(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  T_KORVEL_vReplyTo(mbox, pInfo, id, t, pv);
}

// A waypoint that no longer exists yields an empty name, so the name comparison never receives a
// null pointer.
const char *s_pcName(U16 id) {
  const WAYPOINT *w = T_NAV_pGetWaypoint(id);
  return w != nullptr ? w->sName : "";
}
U32 s_u32Time(U16 id) {
  const WAYPOINT *w = T_NAV_pGetWaypoint(id);
  return w != nullptr ? w->u32DateTime : 0;
}

}  // namespace

// Both 16-bit distances are widened first, so the difference cannot overflow: 10 against 65535
// gives -65525.
int T_KORVEL_nCompareWayptsByDist(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b) {
  return static_cast<int>(a->u16Distance) - static_cast<int>(b->u16Distance);
}
int T_KORVEL_nCompareWayptsByName(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b) {
  // The length limit matters because a name may fill its field without a closing zero.
  return std::strncmp(s_pcName(a->u16Index), s_pcName(b->u16Index), NAV_WAYPOINT_NAME_LEN);
}
// Newest first; the times are compared, not subtracted, so that times more
// than 2^31 s apart still sort.
int T_KORVEL_nCompareWayptsByTime(const KR_WAYPT_ENTRY *a, const KR_WAYPT_ENTRY *b) {
  const U32 ta = s_u32Time(a->u16Index), tb = s_u32Time(b->u16Index);
  return tb > ta ? 1 : (tb < ta ? -1 : 0);
}

U32 T_KORVEL_u32QueryWaypoints(U64 u64Token, const GMSG_KORVEL_QUERY *q) {
  RMT_QUERY_INFO &r = s_tRemote(u64Token);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Reset before the checks, so a query that fails leaves an empty list and later page requests do
  // not return the previous result.
  r.u32WayptCount = 0;
  POINT ptAt{};
  POSITION posAt{};
  if (q == nullptr || !T_KORVEL_bConvertLL2MM(&ptAt, q->s32coordY, q->s32coordX) ||
      nv_MeterToDegr(&ptAt, &posAt) != NV_OK) {
    return 0;
  }
  // Brings the range to map units with the scale at the asking position. Multiplying before
  // dividing keeps the precision: range 500 with a scale of 2048 gives 1000.
  const U32 u32Radius = static_cast<U32>(q->u16range) * U_NAV_u16ScalingMMPerKm(ptAt.y) / 1024u;
  S32 nPos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &w, FALSE)) {
    const U16 id = static_cast<U16>(nPos);
    if (!(w->u8Status == 1 || (w->u8Status == 2 && id <= 4095))) continue;
    const bool bHoldfix = w->u8Icon == KORVEL_HOLDFIX_ICON;
    // Bit 0 of the mask asks for waypoints with the holdfix icon and bit 1 for the others; 3 lists
    // both kinds and 0 none.
    if (!(bHoldfix ? (q->u8typeMask & 1) : (q->u8typeMask & 2))) continue;
    if (!U_NAV_bDistanceLessThanOrEqual(POINT{w->pt.x - ptAt.x, w->pt.y - ptAt.y}, static_cast<S32>(u32Radius))) {
      continue;
    }
    DOUBLE dAngle = 0.0, dNm = 0.0;
    POSITION posTo{};
    nv_RouteAngle(&ptAt, &w->pt, &dAngle);
    if (nv_MeterToDegr(&w->pt, &posTo) == NV_OK) nv_CalcDistance(&posAt, &posTo, dAngle, &dNm);
    if (r.u32WayptCount == r.u32WayptListSize) {
      const U32 u32Size = r.u32WayptListSize + KORVEL_QUERY_GROWTH;
      // The result goes to a separate pointer, because a failed reallocation leaves the old block
      // valid. The entries found so far are then still sorted and returned.
      void *pv = H_MEMORY_pvRealloc(r.pWayptList, u32Size * sizeof(KR_WAYPT_ENTRY));
      if (pv == nullptr) {
        log_me("T_KORVEL: no memory to list more than %u waypoints", static_cast<unsigned>(r.u32WayptCount));
        break;
      }
      r.pWayptList = static_cast<KR_WAYPT_ENTRY *>(pv);
      r.u32WayptListSize = u32Size;
    }
    const double dFeet = dNm * KORVEL_FEET_PER_NM;
    // The bearing is rounded and wrapped, so 359.6 becomes 0 and not 360. The distance is in feet
    // and capped at 65535, about 10.8 nautical miles, to fit its 16 bits.
    r.pWayptList[r.u32WayptCount++] =
        KR_WAYPT_ENTRY{id, static_cast<U16>(static_cast<U32>(dAngle + 0.5) % 360u),
                       static_cast<U16>(dFeet >= 65535.0 ? 65535u : static_cast<U32>(dFeet)), 0};
  }
  // Distance is the order for any sort value other than name or creation time.
  int (*pfCompare)(const KR_WAYPT_ENTRY *, const KR_WAYPT_ENTRY *) = T_KORVEL_nCompareWayptsByDist;
  if (q->u8SortOrder == KORVEL_SORT_NAME) pfCompare = T_KORVEL_nCompareWayptsByName;
  if (q->u8SortOrder == KORVEL_SORT_CREATE_TIME) pfCompare = T_KORVEL_nCompareWayptsByTime;
  // Ties keep the scan order. The lock is still held, as the name and time comparisons look the
  // waypoints up again.
  std::stable_sort(r.pWayptList, r.pWayptList + r.u32WayptCount,
                   [pfCompare](const KR_WAYPT_ENTRY &a, const KR_WAYPT_ENTRY &b) { return pfCompare(&a, &b) < 0; });
  return r.u32WayptCount;
}

BOOLEAN T_KORVEL_bGmsgQueryWaypoints(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  // Only the count is sent back; the entries wait in the remote's list for
  // T_KORVEL_bGmsgGetWaypoints.
  U32 u32Found = T_KORVEL_u32QueryWaypoints(pInfo->pMsgHeader->u64Token,
                                            static_cast<const GMSG_KORVEL_QUERY *>(pInfo->pStructMsg));
  s_vReply(mbox, pInfo, GMSG_ID_KORVEL_WAYPOINT_INFO, &DT_UNSIGNED32, &u32Found);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgGetWaypoints(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *pu32 = static_cast<const U32 *>(pInfo->pStructMsg);
  const RMT_QUERY_INFO &r = s_tRemote(pInfo->pMsgHeader->u64Token);
  // The upper half of the request is the first entry and the lower half the number wanted:
  // 0x000A0005 asks for 5 entries from index 10. No payload gives an empty page.
  const U32 u32First = pu32 != nullptr ? *pu32 >> 16 : 0, u32Wanted = pu32 != nullptr ? *pu32 & 0xFFFFu : 0;
  std::vector<QUERY_LIST_DATA> page;
  // This test keeps the subtraction below from wrapping. With 12 entries listed, a request for 5
  // from index 10 returns 2.
  if (u32First <= r.u32WayptCount) {
    const U32 n = std::min(u32Wanted, r.u32WayptCount - u32First);
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const U32 u32Language = T_KORVEL_u32Language();
    for (U32 i = 0; i < n; ++i) {
      const KR_WAYPT_ENTRY &e = r.pWayptList[u32First + i];
      QUERY_LIST_DATA d{};
      d.u16Index = e.u16Index;
      d.u16Distance = e.u16Distance;
      d.u16Bearing = e.u16Bearing;
      // A waypoint deleted since the query keeps its row with index, distance and bearing but an
      // empty name, so the page positions do not shift.
      if (const WAYPOINT *w = T_NAV_pGetWaypoint(e.u16Index)) {
        char acName[NAV_WAYPOINT_NAME_LEN + 1] = {};
        std::memcpy(acName, w->sName, NAV_WAYPOINT_NAME_LEN);
        UCHAR16 auName[NAV_WAYPOINT_NAME_LEN + 1] = {};
        U_UNICODE_vFromVC(auName, acName, NAV_WAYPOINT_NAME_LEN + 1, u32Language);
        std::memcpy(d.uName, auName, sizeof d.uName);
        // A waypoint has a single time here, so it serves as both creation and last use.
        d.u32CreationTime = d.u32LastUsed = w->u32DateTime;
      }
      page.push_back(d);
    }
  }
  DATATYPE_DYNAMIC_ARRAY a{static_cast<S32>(page.size()), page.empty() ? nullptr : page.data()};
  s_vReply(mbox, pInfo, GMSG_ID_KRVL_U_WAYPOINT_LIST, &DT_KRVL_U_QUERY_LIST, &a);
  return TRUE;
}
