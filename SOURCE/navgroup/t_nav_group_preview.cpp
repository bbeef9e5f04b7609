// The manager's chart preview: the members of a highlighted group or route
// gathered for drawing, the zoom level 'INCN' that fits them, and the
// distances from the boat that sorting uses. The walks over the group tree
// mark every body and group they visit, so a chain or a tree that comes back
// on itself (a damaged or imported table) ends them instead of hanging the
// navigation task.
#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <cstdio>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_icon.h"
#include "info/t_info.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

namespace {
constexpr S32 ZOOM_MIN = 8, ZOOM_MAX = 25, ZOOM_WAYPOINT = 16, ZOOM_TRACK = 15;
constexpr U32 METRES_PER_NM = 1852;

// Depth first over the tree below a group, in chain order: f(link) for every
// link that is not a group (false stops the walk). With bCutLoops a body
// whose next link leads back to a walked body gets that link cut, in the
// store too.
template <class F>
void vWalkTree(U16 u16GroupId, bool bCutLoops, F &&f) {
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(u16GroupId);
  if (h == nullptr) return;
  GROUP_MGR_VISITED groups, bodies;
  groups.bFirst(u16GroupId);
  struct FRAME {
    U16 body;
    U8 pos;
  };
  std::vector<FRAME> stack;
  if (h->u16FirstBodyIndex != NAV_NO_ITEM && bodies.bFirst(h->u16FirstBodyIndex))
    stack.push_back({h->u16FirstBodyIndex, 0});
  while (!stack.empty()) {
    FRAME &top = stack.back();
    GROUP_SLOT *p = T_NAV_pGetGroupSlot(top.body);
    if (p == nullptr || p->tBody.u8Status != GROUP_STATUS_BODY) {
      stack.pop_back();
      continue;
    }
    if (top.pos < NAV_GROUP_BODY_ITEMS) {
      const U16 link = p->tBody.u16Item[top.pos++];
      if (link == NAV_NO_ITEM) continue;
      if (T_NAV_GROUP_eKind(link) == GMK_GROUP) {
        const GROUP_HEADER *sub = T_NAV_GROUP_pHeader(link);
        if (sub != nullptr && groups.bFirst(link) && sub->u16FirstBodyIndex != NAV_NO_ITEM &&
            bodies.bFirst(sub->u16FirstBodyIndex))
          stack.push_back({sub->u16FirstBodyIndex, 0});
        continue;
      }
      if (!f(link)) return;
      continue;
    }
    const U16 next = p->tBody.u16NextIndex;
    if (next == NAV_NO_ITEM) {
      stack.pop_back();
    } else if (!bodies.bFirst(next)) {
      if (bCutLoops) {
        log_me("manager: the body chain at %04X comes back to %04X; cut", static_cast<unsigned>(top.body),
               static_cast<unsigned>(next));
        GROUP_SLOT cut = *p;
        cut.tBody.u16NextIndex = NAV_NO_ITEM;
        T_NAV_bSetGroupSlot(top.body, &cut);
      }
      stack.pop_back();
    } else {
      top = FRAME{next, 0};
    }
  }
}

int nSignificantBits(U64 q) {
  int n = 0;
  while (q != 0) {
    ++n;
    q >>= 1;
  }
  return n;
}

// The level at which the box, widened by pad on every side, fits the preview.
// The sizes are 64-bit: a damaged header's corners can lie at the ends of the range.
S32 nLevelFor(const POINT &min, const POINT &max, S64 pad = 0) {
  const U64 h = T_NAV_GROUP_u32FontHeight();
  const S64 dx = std::max<S64>(1, static_cast<S64>(max.x) - min.x + 2 * pad);
  const S64 dy = std::max<S64>(1, static_cast<S64>(max.y) - min.y + 2 * pad);
  const U64 qx = ((311ull << 20) / static_cast<U64>(dx)) / 2;
  const U64 qy = h >= 222 ? 0 : (((222 - h) << 20) / static_cast<U64>(dy)) / 2;
  const S32 lx = 32 - nSignificantBits(qx), ly = 32 - nSignificantBits(qy);
  return std::clamp(std::max(lx, ly), ZOOM_MIN, ZOOM_MAX);
}

void vAppendGathered(U16 id) {
  if (s_u16ShowGroupListCount < GROUP_MGR_LIST_MAX) s_u16ShowGroupListIDs[s_u16ShowGroupListCount++] = id;
}
}  // namespace

// ---- Distances -----------------------------------------------------------------------------

void T_NAV_GROUP_vBoatPosition(POINT *pBoat) {
  S32 x = 0, y = 0;
  BOOLEAN bx = FALSE, by = FALSE;
  const bool bHave = H_DATABASE_bFetchS32(FCID("ILAT"), &y, &by, nullptr) && by &&
                     H_DATABASE_bFetchS32(FCID("ILON"), &x, &bx, nullptr) && bx;
  *pBoat = bHave ? POINT{x, y} : POINT{0, 0};
}

UNIT_TYPE T_NAV_GROUP_eDistanceUnits(void) {
  U32 u32Units = U_NAUT_MILES;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SUDS"), &u32Units, &bValid, nullptr) || !bValid) u32Units = U_NAUT_MILES;
  return static_cast<UNIT_TYPE>(u32Units);
}

double T_NAV_GROUP_dDistanceFrom(const POINT &boat, const POINT &pt, UNIT_TYPE eUnits) {
  DOUBLE course = 0, nm = 0;
  POSITION from{}, to{};
  nv_RouteAngle(&boat, &pt, &course);
  nv_MeterToDegr(&boat, &from);
  nv_MeterToDegr(&pt, &to);
  nv_CalcDistance(&from, &to, course, &nm);
  return dConvertFromInternal(nm * METRES_PER_NM, D_DISTANCE, eUnits);
}

double T_NAV_GROUP_dGroupDistanceFrom(const POINT &boat, U16 u16GroupId, UNIT_TYPE eUnits) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  double d = 0;
  auto vWaypoint = [&](U16 id) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
    if (w != nullptr) d = std::max(d, T_NAV_GROUP_dDistanceFrom(boat, w->pt, eUnits));
  };
  vWalkTree(u16GroupId, false, [&](U16 link) {
    if (T_NAV_GROUP_eKind(link) == GMK_ROUTE) {
      const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(link));
      if (r != nullptr) std::for_each(r->anWaypoint, r->anWaypoint + std::min<U32>(r->nCount, NAV_ROUTE_POINTS), vWaypoint);
    } else {
      vWaypoint(link);
    }
    return true;
  });
  return d;
}

void T_NAV_GROUP_vCalDistance(POINT ptWaypointMM, FLOAT *pfDistance) {
  if (pfDistance == nullptr) return;
  POINT boat{};
  T_NAV_GROUP_vBoatPosition(&boat);
  *pfDistance = T_NAV_GROUP_dDistanceFrom(boat, ptWaypointMM, T_NAV_GROUP_eDistanceUnits());
}

void T_NAV_GROUP_vCalGroupDistance(U16 u16GroupId, FLOAT *pfDistance) {
  if (pfDistance == nullptr) return;
  POINT boat{};
  T_NAV_GROUP_vBoatPosition(&boat);
  s_u16GroupDistance = T_NAV_GROUP_dGroupDistanceFrom(boat, u16GroupId, T_NAV_GROUP_eDistanceUnits());
  *pfDistance = s_u16GroupDistance;
}

// ---- Gathering and zoom ------------------------------------------------------------------

void T_NAV_GROUP_vShowGroupList(U16 u16GroupId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  std::fill(std::begin(s_u16GroupEntityArray), std::end(s_u16GroupEntityArray), NAV_NO_ITEM);
  s_u16GroupEntityArray[0] = u16GroupId;
  vWalkTree(u16GroupId, true, [](U16 link) {
    switch (T_NAV_GROUP_eKind(link)) {
      case GMK_WAYPOINT:
      case GMK_ROUTE:
      case GMK_TRACK:
      case GMK_WAKELINE:
        vAppendGathered(link);
        break;
      default:
        break;
    }
    return s_u16ShowGroupListCount < GROUP_MGR_LIST_MAX;
  });
}

void T_NAV_GROUP_vComputeCenterPosition(POINT *pPosition, POINT *pPositionMin, POINT *pPositionMax) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  bool bAny = false;
  POINT min{}, max{};
  for (U16 i = 0; i < s_u16ShowGroupListCount; ++i) {
    const U16 id = s_u16ShowGroupListIDs[i];
    if (T_NAV_GROUP_pWaypoint(id) == nullptr) continue;
    POINT pt{};
    T_NAV_vCopyWaypointPoint(id, &pt);
    if (!bAny) {
      min = max = pt;
      bAny = true;
      continue;
    }
    min = POINT{std::min(min.x, pt.x), std::min(min.y, pt.y)};
    max = POINT{std::max(max.x, pt.x), std::max(max.y, pt.y)};
  }
  if (!bAny) return;
  if (pPositionMin != nullptr) *pPositionMin = min;
  if (pPositionMax != nullptr) *pPositionMax = max;
  if (pPosition != nullptr)
    *pPosition = POINT{static_cast<S32>((static_cast<S64>(min.x) + max.x) / 2),
                       static_cast<S32>((static_cast<S64>(min.y) + max.y) / 2)};
}

// The gathered members of the highlighted group or route.
static void vGatherHighlighted(U16 id) {
  // Only the entries of the last gathering are in use: each key of the list comes here.
  std::fill_n(s_u16ShowGroupListIDs, std::min<U16>(s_u16ShowGroupListCount, GROUP_MGR_LIST_MAX), NAV_NO_ITEM);
  s_u16ShowGroupListCount = 0;
  if (T_NAV_GROUP_eKind(id) == GMK_ROUTE) {
    const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id));
    if (r != nullptr && r->nCount >= 1 && r->nCount <= NAV_ROUTE_POINTS) {
      for (U32 i = 0; i < r->nCount; ++i) {
        if (T_NAV_GROUP_eKind(r->anWaypoint[i]) == GMK_WAYPOINT) vAppendGathered(r->anWaypoint[i]);
      }
    }
  } else if (T_NAV_GROUP_eKind(id) == GMK_GROUP) {
    T_NAV_GROUP_vShowGroupList(id);
  }
}

void T_NAV_GROUP_vComputeChartScale(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 id = s_u16HighlightIndex < s_u16ShowItemsCount ? s_u16ShowItemIDs[s_u16HighlightIndex] : NAV_NO_ITEM;
  vGatherHighlighted(id);
  S32 nLevel = 0;
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT:
      nLevel = ZOOM_WAYPOINT;
      break;
    case GMK_TRACK:
      nLevel = ZOOM_TRACK;
      break;
    case GMK_WAKELINE: {
      const WAKELINE_HEADER *k = T_NAV_pGetWakelineHeader(T_NAV_GROUP_u16Index(id));
      if (k == nullptr || k->nCount == 0) return;
      const S64 half = G_ICON_u32GetWidth(&Korvel_Wakeline_Start_icon) / 2;
      nLevel = nLevelFor(k->ptLowerLeft, k->ptUpperRight, half);
      break;
    }
    case GMK_GROUP:
    case GMK_ROUTE: {
      // Members without any waypoint have no box: the zoom stays.
      POINT min{}, max{}, centre{INT32_MIN, INT32_MIN};
      T_NAV_GROUP_vComputeCenterPosition(&centre, &min, &max);
      if (centre.x == INT32_MIN && centre.y == INT32_MIN) return;
      nLevel = nLevelFor(min, max);
      break;
    }
    default:
      return;
  }
  H_DATABASE_bUpdateEverythingS32(FCID("INCN"), nLevel, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

// ---- Texts -------------------------------------------------------------------------------

char *T_NAV_GROUP_sGetCreateTimeText(U32 u32DateTime) {
  static char s_acText[96];
  char acTime[32] = "", acDate[32] = "";
  BOOLEAN bBlink = TRUE;
  T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, &bBlink);
  std::snprintf(s_acText, sizeof s_acText, "%s: %s %s", NAVGRP_Created[nCurrentLanguage()], acTime, acDate);
  return s_acText;
}
