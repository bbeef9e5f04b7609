// The selection toggle of the highlighted row. A row may be selected through
// a selected group or route above it; deselecting it then replaces that
// ancestor by everything it held except the row, so the rest stays selected.
#include <algorithm>
#include <vector>

#include "LSVC/l_mutex.h"
#include "nav/t_nav_twr.h"
#include "t_nav_group_priv.h"

namespace {
struct ENTRY {
  U16 s, p, gp;
};

U16 u16Parent(U16 id) {
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
  return h != nullptr ? h->u16ParentIndex : NAV_NO_ITEM;
}

// TRUE when target is u16From or one of its ancestors; a parent cycle ends the walk.
bool bReachedWalkingUp(U16 u16From, U16 u16Target) {
  GROUP_MGR_VISITED seen;
  for (U16 g = u16From; g != NAV_NO_ITEM && T_NAV_GROUP_eKind(g) == GMK_GROUP && seen.bFirst(g); g = u16Parent(g))
    if (g == u16Target) return true;
  return false;
}

class SELECTION {
 public:
  SELECTION() {
    for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i)
      m_v.push_back({s_u16SelectedIDs[i], s_u16SelectedIDParents[i], s_u16SelectedIDGrandparents[i]});
  }
  bool bAdd(U16 s, U16 p, U16 gp) {
    if (m_v.size() >= GROUP_MGR_LIST_MAX) return false;
    m_v.push_back({s, p, gp});
    return true;
  }
  std::vector<ENTRY> m_v;
  void vStore() {
    std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), NAV_NO_ITEM);
    std::fill(std::begin(s_u16SelectedIDParents), std::end(s_u16SelectedIDParents), NAV_NO_ITEM);
    std::fill(std::begin(s_u16SelectedIDGrandparents), std::end(s_u16SelectedIDGrandparents), NAV_NO_ITEM);
    s_u16SelectedCount = static_cast<U16>(m_v.size());
    for (size_t i = 0; i < m_v.size(); ++i) {
      s_u16SelectedIDs[i] = m_v[i].s;
      s_u16SelectedIDParents[i] = m_v[i].p;
      s_u16SelectedIDGrandparents[i] = m_v[i].gp;
    }
  }
};

// Replaces the selected ancestor S (entry at index) by everything it holds
// but the path down to the row C shown in D (whose parent is G).
void vExpand(SELECTION &sel, size_t index, U16 C, U16 D, U16 G) {
  const U16 S = sel.m_v[index].s;
  sel.m_v.erase(sel.m_v.begin() + static_cast<std::ptrdiff_t>(index));
  const bool bRoute = T_NAV_GROUP_eKind(D) == GMK_ROUTE;
  if (bRoute) {
    const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(D));
    const U32 n = r != nullptr ? std::min<U32>(r->nCount, NAV_ROUTE_POINTS) : 0;
    for (U32 i = 0; i < n; ++i) {
      if (r->anWaypoint[i] == C) continue;
      if (!sel.bAdd(r->anWaypoint[i], D, G)) return;
      s_bSelectedWaypointInRoute[i] = TRUE;
    }
    if (S == D) return;
  }
  U16 X = bRoute ? G : D, Y = bRoute ? D : C;
  GROUP_MGR_VISITED groups;
  while (X != NAV_NO_ITEM && groups.bFirst(X)) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(X);
    if (h == nullptr) return;
    GROUP_MGR_VISITED bodies;
    bool bFull = false;
    T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
      if (link != Y && !sel.bAdd(link, X, h->u16ParentIndex)) bFull = true;
      return !bFull;
    });
    if (bFull || X == S) return;
    Y = X;
    X = h->u16ParentIndex;
  }
}
}  // namespace

void T_NAV_GROUP_vSelectItem(U32 /*u32Unused*/) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 C = T_NAV_GROUP_u16HighlightedItem(), D = s_u16CurrentGroupID, G = s_u16ParentGroupID;
  std::fill(std::begin(s_bSelectedWaypointInRoute), std::end(s_bSelectedWaypointInRoute), FALSE);
  if (C == NAV_NO_ITEM) return;
  const bool bRouteShown = T_NAV_GROUP_eKind(D) == GMK_ROUTE;
  const GROUP_MGR_KIND kindC = T_NAV_GROUP_eKind(C);
  SELECTION sel;
  std::vector<bool> removed(sel.m_v.size(), false);
  bool bDeselected = false;
  for (size_t i = 0; i < sel.m_v.size(); ++i) {
    const ENTRY e = sel.m_v[i];
    if (removed[i]) continue;
    if (e.s == C && e.p == D) {
      removed[i] = true;
      bDeselected = true;
      break;
    }
    const GROUP_MGR_KIND kindS = T_NAV_GROUP_eKind(e.s);
    const bool bAbove = (kindS == GMK_ROUTE && bRouteShown && e.s == D) ||
                        (kindS == GMK_GROUP && bReachedWalkingUp(bRouteShown ? G : D, e.s));
    if (bAbove) {
      // Entries already dropped go first, so that the index stays right.
      SELECTION kept;
      kept.m_v.clear();
      size_t at = 0;
      for (size_t j = 0; j < sel.m_v.size(); ++j) {
        if (j == i) at = kept.m_v.size();
        if (!removed[j]) kept.m_v.push_back(sel.m_v[j]);
      }
      vExpand(kept, at, C, D, G);
      kept.vStore();
      return;
    }
    if (kindC == GMK_GROUP && bReachedWalkingUp(T_NAV_GROUP_eKind(e.p) == GMK_GROUP ? e.p : e.gp, C))
      removed[i] = true;
    else if (kindC == GMK_ROUTE && e.p == C)
      removed[i] = true;
  }
  SELECTION out;
  out.m_v.clear();
  for (size_t j = 0; j < sel.m_v.size(); ++j)
    if (!removed[j]) out.m_v.push_back(sel.m_v[j]);
  if (!bDeselected) out.bAdd(C, D, G);
  out.vStore();
}
