// Share state of one item: shared and locked items live in separate slot
// ranges, so an item changes state by a copy in the other state linked where
// it was; a group changes by a deep copy. Links into a group of the other
// state made while browsing or pasting link such a copy.
#include <cstring>
#include <vector>

#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"

namespace {
constexpr U8 MOB_STATUS = 3;
// Deeper nesting than the manager can show is a damaged table's loop.
constexpr U32 MAX_COPY_DEPTH = GROUP_MGR_PATH_LEVELS;
U32 s_u32CopyDepth = 0;

// The waypoint in state bLocked: an identical stored record when asked and
// one exists, else a new slot (*pbAdded); none when the table is full.
U16 u16WaypointIn(const WAYPOINT &w, bool bLocked, bool bReuse, bool *pbAdded = nullptr) {
  WAYPOINT c{};
  c.u8Status = w.u8Status == MOB_STATUS ? MOB_STATUS : static_cast<U8>(WAYPOINT_STATUS_WAYPOINT);
  c.bHide = w.bHide;
  c.bWpNotShared = bLocked ? 1 : 0;
  c.u8Icon = w.u8Icon;
  c.u16Depth = w.u16Depth;
  c.u32DateTime = w.u32DateTime;
  c.pt = w.pt;
  std::memcpy(c.sName, w.sName, sizeof c.sName);
  if (bReuse) {
    const U16 found = T_NAV_TWR_u16FindWaypoint(&c);
    if (found != NAV_NO_ITEM) return found;
  }
  const U16 added = T_NAV_nAddWaypoint(&c, FALSE);
  if (pbAdded != nullptr) *pbAdded = added != NAV_NO_ITEM;
  return added;
}

// The bulk marks of a waypoint copy: during a share a newly added shared copy
// is what the linked unit must learn of; during a lock the locked copy names
// the shared waypoint it replaces (none for a route's points).
void vMarkWaypointCopy(U16 copy, bool bAdded, bool bLocked, U16 replaced) {
  if (copy >= NAV_WAYPOINT_SLOTS) return;
  if (s_BulkShareMode == GROUP_MGR_BULK_SHARE && bAdded && !bLocked) s_u8WptBulkFlag[copy] = GROUP_MGR_BULK_SHARE;
  if (s_BulkShareMode == GROUP_MGR_BULK_LOCK && bLocked && replaced != NAV_NO_ITEM) {
    s_u8WptBulkFlag[copy] = GROUP_MGR_BULK_LOCK;
    s_u16WptDeleteFlag[copy] = replaced;
  }
}

// The points of r in state bLocked into *pOut: a point already in that state
// is carried over as it is, points that are no waypoint are dropped; false
// when a copy found no room.
bool bPointsIn(const ROUTE &r, bool bLocked, ROUTE *pOut, bool bBulkMarks = false) {
  U32 count = 0;
  for (U32 i = 0; i < r.nCount && i < NAV_ROUTE_POINTS; ++i) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(r.anWaypoint[i]);
    if (w == nullptr) continue;
    bool bAdded = false;
    const U16 id = w->bWpNotShared == (bLocked ? 1 : 0) ? r.anWaypoint[i] : u16WaypointIn(*w, bLocked, true, &bAdded);
    if (id == NAV_NO_ITEM) return false;
    if (bBulkMarks) vMarkWaypointCopy(id, bAdded, bLocked, NAV_NO_ITEM);
    pOut->anWaypoint[count++] = id;
  }
  pOut->nCount = count;
  return true;
}

// The route in state bLocked with its points in that state (points that are
// no waypoint are dropped); *pbAdded when a new slot was taken.
U16 u16RouteIndexIn(const ROUTE &r, bool bLocked, bool *pbAdded, ROUTE *pOut, bool bBulkMarks = false) {
  ROUTE n{};
  n.bHide = r.bHide;
  n.bRtNotShared = bLocked ? 1u : 0u;
  n.u32DateTime = r.u32DateTime;
  std::memcpy(n.sName, r.sName, sizeof n.sName);
  if (!bPointsIn(r, bLocked, &n, bBulkMarks)) return NAV_NO_ITEM;
  *pOut = n;
  *pbAdded = false;
  const U16 found = T_NAV_u16FindRoute(&n);
  if (found != NAV_NO_ITEM) return found;
  *pbAdded = true;
  return T_NAV_nAddRoute(&n);
}

// Links the route copy into the group, with its backup, saving a new one.
bool bLinkRoute(U16 group, const ROUTE &r, bool bLocked) {
  bool bAdded = false;
  ROUTE n{};
  const U16 index = u16RouteIndexIn(r, bLocked, &bAdded, &n);
  if (index == NAV_NO_ITEM) return false;
  const bool bLinked = T_NAV_GROUP_DATA_bAddLink(group, U_NAV_TWR_u16RouteId(index)) != FALSE;
  T_NAV_bStoreOldRoute(index);
  if (bAdded && bLinked) T_NAV_bSaveRoute(index, &n, FALSE);
  return true;
}

// The other state's copy replaces the item's link in the parent; the item
// goes when nothing links it any more.
void vRelink(U16 parent, U16 oldId, U16 newId) {
  T_NAV_GROUP_DATA_bRemoveLink(parent, oldId);
  T_NAV_GROUP_DATA_bAddLink(parent, newId);
}
}  // namespace

S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared) {
  const bool bLocked = bDestNotShared != FALSE;
  switch (T_NAV_GROUP_eKind(uId)) {
    case GMK_GROUP: {
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(uId);
      if (h == nullptr || (h->bWpNotShared != 0) == bLocked) return 1;
      const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(uId, uParentGpIndex, bDestNotShared);
      if (copy == NAV_NO_ITEM) return -1;
      if (T_NAV_GROUP_DATA_nGetDefaultGroup() == uId) T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
      T_NAV_GROUP_DATA_bRemoveLink(uParentGpIndex, uId);
      return 1;
    }
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(uId);
      if (w == nullptr || (w->bWpNotShared != 0) == bLocked) return 1;
      bool bAdded = false;
      const U16 copy = u16WaypointIn(*w, bLocked, true, &bAdded);
      if (copy == NAV_NO_ITEM) return -1;
      vMarkWaypointCopy(copy, bAdded, bLocked, uId);
      vRelink(uParentGpIndex, uId, copy);
      if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId)) T_NAV_bDeleteWaypoint(uId, FALSE);
      return 1;
    }
    case GMK_ROUTE: {
      const U16 oldIndex = T_NAV_GROUP_u16Index(uId);
      const ROUTE *r = T_NAV_pGetRoute(oldIndex);
      if (r == nullptr || (r->bRtNotShared != 0) == bLocked) return 1;
      bool bAdded = false;
      ROUTE n{};
      const U16 index = u16RouteIndexIn(*r, bLocked, &bAdded, &n, true);
      if (index == NAV_NO_ITEM) return -1;
      if (index < NAV_ROUTE_SLOTS) {
        if (s_BulkShareMode == GROUP_MGR_BULK_SHARE && bAdded && !bLocked) s_u8RtBulkFlag[index] = GROUP_MGR_BULK_SHARE;
        if (s_BulkShareMode == GROUP_MGR_BULK_LOCK && bLocked) {
          s_u8RtBulkFlag[index] = GROUP_MGR_BULK_LOCK;
          s_u16RtDeleteFlag[index] = oldIndex;
        }
      }
      T_NAV_GROUP_DATA_bRemoveLink(uParentGpIndex, uId);
      const bool bLinked = T_NAV_GROUP_DATA_bAddLink(uParentGpIndex, U_NAV_TWR_u16RouteId(index)) != FALSE;
      if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId)) T_NAV_bDeleteRoute(oldIndex, FALSE);
      T_NAV_bStoreOldRoute(index);
      if (bAdded && bLinked) T_NAV_bSaveRoute(index, &n, FALSE);
      return 1;
    }
    default:
      return 1;
  }
}

U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE *pEditRoute) {
  if (pEditRoute == nullptr) return NAV_NO_ITEM;
  const bool bLocked = pEditRoute->bRtNotShared != 0;
  ROUTE n{};
  n.bHide = pEditRoute->bHide;
  n.bRtNotShared = pEditRoute->bRtNotShared;
  n.u32DateTime = pEditRoute->u32DateTime;
  std::memcpy(n.sName, pEditRoute->sName, sizeof n.sName);
  T_NAV_vActivateUpdateHideStatus();
  const U16 index = T_NAV_nAddRoute(&n);
  if (index == NAV_NO_ITEM) return NAV_NO_ITEM;
  // The empty route stays added when a point finds no room.
  if (!bPointsIn(*pEditRoute, bLocked, &n)) return NAV_NO_ITEM;
  T_NAV_bSaveRoute(index, &n, FALSE);
  return U_NAV_TWR_u16RouteId(index);
}

U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared) {
  const GROUP_HEADER *from = T_NAV_GROUP_pHeader(FromIndexGroup);
  if (from == nullptr) return NAV_NO_ITEM;
  const bool bLocked = bNotShared != FALSE;
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.bWpNotShared = bLocked ? 1 : 0;
  h.bHide = from->bHide;
  h.u8Icon = from->u8Icon;
  h.u32DateTime = from->u32DateTime;
  std::memcpy(h.sName, from->sName, sizeof h.sName);
  h.u16ParentIndex = ToParentIndexGroup;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  const U16 copy = T_NAV_GROUP_DATA_nNewGroup(&h);
  if (copy == NAV_NO_ITEM) return NAV_NO_ITEM;
  if (T_NAV_GROUP_DATA_nGetDefaultGroup() == FromIndexGroup) T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
  T_NAV_GROUP_DATA_bAddLink(ToParentIndexGroup, copy);
  // The members first, so that a copy linking into its own source cannot grow the walk.
  std::vector<U16> members;
  GROUP_MGR_VISITED bodies;
  T_NAV_GROUP_vForEachLink(T_NAV_GROUP_pHeader(FromIndexGroup), bodies, [&](U16 link) {
    if (link == NAV_ROOT_SEPARATOR_ID) return false;
    members.push_back(link);
    return true;
  });
  for (U16 link : members) {
    switch (T_NAV_GROUP_eKind(link)) {
      case GMK_WAYPOINT:
        if (const WAYPOINT *w = T_NAV_GROUP_pWaypoint(link)) {
          const U16 id = u16WaypointIn(*w, bLocked, true);
          if (id != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(copy, id);
        }
        break;
      case GMK_GROUP:
        if (link != FromIndexGroup && s_u32CopyDepth < MAX_COPY_DEPTH) {
          ++s_u32CopyDepth;
          T_NAV_GROUP_u16CopySelectedGroupContent(link, copy, bNotShared);
          --s_u32CopyDepth;
        }
        break;
      case GMK_TRACK:
      case GMK_WAKELINE:
        T_NAV_GROUP_DATA_bAddLink(copy, link);
        break;
      case GMK_ROUTE:
        if (const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(link))) bLinkRoute(copy, *r, bLocked);
        break;
      default:
        break;
    }
  }
  return copy;
}

U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestinationLocked, U16 u16ParentId, U16 u16ItemId) {
  if (s_GroupMgrMode != MODE_BROWSE && s_GroupMgrMode != MODE_EDIT_GROUP && s_GroupMgrMode != MODE_EDIT_ROUTE &&
      s_GroupMgrMode != MODE_PASTE)
    return u16ItemId;
  const bool bLocked = bDestinationLocked != FALSE;
  switch (T_NAV_GROUP_eKind(u16ItemId)) {
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(u16ItemId);
      if (w == nullptr) return NAV_NO_ITEM;
      if ((w->bWpNotShared != 0) == bLocked) return u16ItemId;
      WAYPOINT c = *w;
      c.bWpNotShared = bLocked ? 1 : 0;
      return T_NAV_nAddWaypoint(&c, FALSE);
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(u16ItemId));
      if (r == nullptr) return NAV_NO_ITEM;
      if ((r->bRtNotShared != 0) == bLocked) return u16ItemId;
      ROUTE c = *r;
      c.bRtNotShared = bLocked ? 1u : 0u;
      const U16 index = T_NAV_nAddRoute(&c);
      return index == NAV_NO_ITEM ? NAV_NO_ITEM : U_NAV_TWR_u16RouteId(index);
    }
    case GMK_GROUP: {
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(u16ItemId);
      if (h == nullptr || (h->bWpNotShared != 0) == bLocked) return u16ItemId;
      return T_NAV_GROUP_u16CopySelectedGroupContent(u16ItemId, u16ParentId, bDestinationLocked);
    }
    default:
      return u16ItemId;
  }
}
