// The group tree: links of items in the chains of group bodies, the root with
// its shared and locked chains, membership and visibility, adding, removing
// and replacing links in groups and routes, making and deleting groups, the
// default group and the unit id. The tree lives in slots of the own waypoint
// table (or of a caller's set of tables for the EX forms); every change of the
// own tree is written through to the slots' files at once.
#include "navgroup/t_nav_group_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_version.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "t_nav_group_data_private.h"
#include "t_nav_group_walk.h"
#include "texts/text_tables.h"

using namespace grp;

namespace grp {

// Scratch set of bodies already walked, shared by the functions that clear it first, such as
// tFindPlace. Use it under RES_NAV_DATA; a walk that may run inside another needs a local
// SLOT_SET, as vDeleteGroup has.
SLOT_SET s_Bodies;
SLOT_SET s_Headers;
// The own table's first slot: the table is one array of 3,000 slots.
WAYPOINT *const s_pOwnTable = T_NAV_pGetWaypoint(0);
// NAV_NO_ITEM until T_NAV_GROUP_DATA_vInitGroups finds or builds the root; until then the walks
// from the root answer FALSE.
U16 s_IdRootGroup = NAV_NO_ITEM;
U16 s_DefaultGroupID = NAV_NO_ITEM;

// Headers, bodies and waypoints share one table, so the status byte decides what a slot holds. The
// result points into the table itself: a change through it is live at once, and for the own table
// still needs vWrite to be stored.
GROUP_HEADER *pHeader(NAV_DATA_SPACE *pData, U16 id) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, id);
  return p != nullptr && p->tHeader.u8Status == GROUP_STATUS_HEADER ? &p->tHeader : nullptr;
}

GROUP_BODY *pBody(NAV_DATA_SPACE *pData, U16 id) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, id);
  return p != nullptr && p->tBody.u8Status == GROUP_STATUS_BODY ? &p->tBody : nullptr;
}

void vWrite(NAV_DATA_SPACE *pData, U16 id, const void *pSlot) {
  // A copy's slots are changed in place; the own ones go to flash as well.
  if (pData != nullptr) return;
  // Callers mostly pass a pointer into the very slot being set, so the setter gets a separate
  // copy. The copy reads a whole GROUP_SLOT, whichever of the two records the pointer names.
  GROUP_SLOT copy;
  std::memcpy(&copy, pSlot, sizeof copy);
  T_NAV_bSetGroupSlot(id, &copy);
}

// Begins a new visited set with the first body already in it, for a walk that starts behind that
// body.
void vStartBodies(U16 u16FirstBody) {
  s_Bodies.vClear();
  s_Bodies.bInsert(nGroupSlot(u16FirstBody));
}

U16 u16UnitID(void) { return T_NAV_TWR_u16GetUnitID(); }

// The buffer is zero-filled and the copy is cut at its size, so a name of full length has no
// terminating zero. Compare it with a length limit, as bIsRootName does.
void vRootName(char (&acName)[NAV_GROUP_NAME_LEN]) {
  std::memset(acName, 0, sizeof acName);
  const char *pcHome = Group_Home[nCurrentLanguage()];
  if (pcHome == nullptr) pcHome = Group_Home[0];
  std::memcpy(acName, pcHome, strnlen(pcHome, sizeof acName));
}

bool bIsRootName(const char *sName) {
  char acHome[NAV_GROUP_NAME_LEN];
  vRootName(acHome);
  return std::strncmp(acHome, sName, NAV_GROUP_NAME_LEN) == 0;
}

// Only groups keep a parent; links of other kinds are ignored. The root is left out because its
// parent of NAV_NO_ITEM is the mark by which T_NAV_GROUP_DATA_vInitGroups recognises it.
void vSetParent(NAV_DATA_SPACE *pData, U16 u16Link, U16 u16Target) {
  if (eKind(u16Link) != LINK_GROUP || u16Link == s_IdRootGroup) return;
  GROUP_HEADER *p = pHeader(pData, u16Link);
  if (p == nullptr) return;
  p->u16ParentIndex = u16Target;
  vWrite(pData, u16Link, p);
}

GROUP_BODY tEmptyBody(bool bLocked, U16 u16Next) {
  GROUP_BODY b{};
  b.u8Status = GROUP_STATUS_BODY;
  b.bWpNotShared = bLocked ? 1 : 0;
  b.u16NextIndex = u16Next;
  // The places must be filled with NAV_NO_ITEM, since the zeros of a cleared record would read as
  // links to waypoint 0.
  std::fill(std::begin(b.u16Item), std::end(b.u16Item), NAV_NO_ITEM);
  return b;
}

}  // namespace grp

namespace {

// A link's record is equal to the given one, by the kind the search asks for.
bool bLinkEquals(COMPARE_STYLE eStyle, U16 id, const void *pRecord) {
  // The style also fixes the type behind pRecord, so the two must agree. A link of another kind,
  // or one whose record cannot be fetched, counts as not equal.
  switch (eStyle) {
    case FIND_WAYPOINT_IN_GROUP: {
      const WAYPOINT *p = eKind(id) == LINK_WAYPOINT ? T_NAV_pGetWaypoint(id) : nullptr;
      return p != nullptr && T_NAV_bWaypointCompare(p, static_cast<const WAYPOINT *>(pRecord));
    }
    case FIND_GROUPHEADER_IN_GROUP: {
      const GROUP_HEADER *p = eKind(id) == LINK_GROUP ? pHeader(nullptr, id) : nullptr;
      return p != nullptr && T_NAV_bGroupCompare(p, static_cast<const GROUP_HEADER *>(pRecord));
    }
    case FIND_ROUTE_IN_GROUP: {
      const ROUTE *p = eKind(id) == LINK_ROUTE ? T_NAV_pGetRoute(static_cast<U16>(u32RouteIndex(id))) : nullptr;
      return p != nullptr && T_NAV_bCompareRoutes(p, static_cast<const ROUTE *>(pRecord));
    }
    case FIND_TRACK_IN_GROUP: {
      const TRACK_HEADER *p = eKind(id) == LINK_OWN_TRACK ? T_NAV_pGetTrackHeader(u32TrackIndex(id)) : nullptr;
      return p != nullptr && T_NAV_DATA_bTrackCompareEX(p, static_cast<const TRACK_HEADER *>(pRecord));
    }
    case FIND_WAKELINE_IN_GROUP: {
      const WAKELINE *p = eKind(id) == LINK_WAKELINE ? T_NAV_pGetWakeline(u32WakelineIndex(id)) : nullptr;
      return p != nullptr && T_NAV_DATA_bWakelineCompareEX(&p->tHeader, static_cast<const WAKELINE_HEADER *>(pRecord));
    }
  }
  return false;
}

// Two links of the same kind name items of the same content (autopilot
// tracks never do).
bool bSameContent(U16 a, U16 b) {
  // Links of different kinds never match. For the kinds that fall to the default, duplicates are
  // recognised by id alone, in tFindPlace.
  const LINK_KIND k = eKind(a);
  if (k != eKind(b)) return false;
  switch (k) {
    case LINK_WAYPOINT:
      return bLinkEquals(FIND_WAYPOINT_IN_GROUP, a, T_NAV_pGetWaypoint(b));
    case LINK_GROUP: {
      const GROUP_SLOT *pb = T_NAV_pGetGroupSlot(b);
      return pb != nullptr && bLinkEquals(FIND_GROUPHEADER_IN_GROUP, a, &pb->tHeader);
    }
    case LINK_ROUTE:
      return bLinkEquals(FIND_ROUTE_IN_GROUP, a, T_NAV_pGetRoute(static_cast<U16>(u32RouteIndex(b))));
    case LINK_OWN_TRACK:
      return bLinkEquals(FIND_TRACK_IN_GROUP, a, T_NAV_pGetTrackHeader(u32TrackIndex(b)));
    default:
      return false;
  }
}

// The id must lie below 0x4000 and its low twelve bits must name a slot: with 3,000 slots, 0x1005
// passes as slot 5 and 0x0BB8, which is 3000, does not.
bool bIsWaypointId(U16 id) { return id < 0x4000 && (id & 0xFFF) < NAV_WAYPOINT_SLOTS; }

U16 u16Alloc(NAV_DATA_SPACE *pData, bool bLocked) {
  return pData == nullptr ? T_NAV_nAllocGroupSlot(bLocked ? TRUE : FALSE) : T_NAV_nAllocGroupSlotEX(pData, bLocked);
}

// Where one link is added in a chain: duplicate, first empty place, and the
// last body walked.
struct PLACE {
  // When this is set the walk stopped early, so the other fields may not describe the whole chain.
  bool bPresent = false;
  // Means something only when nEmptyItem is 0 or more.
  U16 u16EmptyBody = NAV_NO_ITEM;
  int nEmptyItem = -1;
  U16 u16Last = NAV_NO_ITEM;
};

// The walk goes on after the first empty place, because a duplicate further along must still stop
// the add. With items 5, empty, 9, empty, adding 7 yields place 1, while adding 9 notes place 1
// and then reports a duplicate.
PLACE tFindPlace(NAV_DATA_SPACE *pData, U16 u16Start, U16 u16Link) {
  PLACE place;
  s_Bodies.vClear();
  place.u16Last = WALK_nChain(pData, u16Start, false, s_Bodies, [&](U16 id, GROUP_BODY &b) {
    for (int i = 0; i < static_cast<int>(NAV_GROUP_BODY_ITEMS); ++i) {
      if (b.u16Item[i] == u16Link) {
        place.bPresent = true;
        return true;
      }
      if (place.nEmptyItem < 0 && b.u16Item[i] == NAV_NO_ITEM) {
        place.u16EmptyBody = id;
        place.nEmptyItem = i;
      }
    }
    return false;
  });
  return place;
}

// Step 8 of adding: a new body at the end of the chain holding the link.
bool bAppendBody(NAV_DATA_SPACE *pData, U16 u16Target, GROUP_HEADER *pGroup, const PLACE &place, U16 u16Link,
                 bool bRoot) {
  bool bLocked;
  GROUP_BODY *pLast = nullptr;
  if (pGroup->u16FirstBodyIndex != NAV_NO_ITEM) {
    pLast = pBody(pData, place.u16Last);
    if (pLast == nullptr) return false;
    // A new body takes the side of the body it follows, and the separator body counts as locked
    // whatever its flag says. A group without bodies passes on the side of its header.
    bLocked = place.u16Last == NAV_ROOT_SEPARATOR_ID || pLast->bWpNotShared;
  } else {
    bLocked = pGroup->bWpNotShared;
  }
  // The last body must really end its chain: with NAV_NO_ITEM, or with the separator where the
  // root's shared chain meets the locked one. Any other successor would be cut off by the new
  // link.
  if (pLast != nullptr && pLast->u16NextIndex != NAV_NO_ITEM && pLast->u16NextIndex != NAV_ROOT_SEPARATOR_ID) {
    return false;
  }
  U16 u16Link2 = u16Link;
  // The id is held as pending during the allocation, because
  // T_NAV_GROUP_DATA_vReplaceLinkInAllGroups reports changed ids to the pending links. From here
  // on u16Link2 is the id to use, not u16Link. The hold must be lifted again before returning.
  WALK_vHoldPending(&u16Link2, 1);
  const U16 u16New = u16Alloc(pData, bLocked);
  WALK_vHoldPending(nullptr, 0);
  if (u16New == NAV_NO_ITEM) return false;
  if (pLast == nullptr) {
    pGroup->u16FirstBodyIndex = u16New;
    vWrite(pData, u16Target, pGroup);
  } else {
    pLast->u16NextIndex = u16New;
    vWrite(pData, place.u16Last, pLast);
  }
  // In the root's shared chain the new body takes over the link to the separator: last ->
  // separator becomes last -> new -> separator. Without it the locked chain could no longer be
  // reached from the root's header.
  GROUP_BODY body = tEmptyBody(bLocked, bRoot && !bLocked ? NAV_ROOT_SEPARATOR_ID : NAV_NO_ITEM);
  body.u16Item[0] = u16Link2;
  vSetParent(pData, u16Link2, u16Target);
  if (pData == nullptr) {
    T_NAV_bSetGroupSlot(u16New, reinterpret_cast<const GROUP_SLOT *>(&body));
  } else {
    T_NAV_bSetGroupSlotEX(pData, u16New, reinterpret_cast<const GROUP_SLOT *>(&body));
  }
  return true;
}

// Steps 6 to 8 of adding one link from a chosen start body.
bool bPlaceLink(NAV_DATA_SPACE *pData, U16 u16Target, GROUP_HEADER *pGroup, U16 u16Start, U16 u16Link, bool bRoot) {
  // A group without bodies has nothing to search; the default PLACE reports no duplicate and no
  // empty place, which leads on to bAppendBody.
  const PLACE place = u16Start == NAV_NO_ITEM ? PLACE{} : tFindPlace(pData, u16Start, u16Link);
  if (place.bPresent) return false;
  // An empty place in an existing body is used before a new body is allocated, so holes left by
  // removed links fill up first.
  if (place.nEmptyItem >= 0) {
    GROUP_BODY *pBodyFound = pBody(pData, place.u16EmptyBody);
    pBodyFound->u16Item[place.nEmptyItem] = u16Link;
    vWrite(pData, place.u16EmptyBody, pBodyFound);
    vSetParent(pData, u16Link, u16Target);
    return true;
  }
  if (pGroup->u16FirstBodyIndex != NAV_NO_ITEM && place.u16Last == NAV_NO_ITEM) return false;  // no body to append to
  return bAppendBody(pData, u16Target, pGroup, place, u16Link, bRoot);
}

// The membership walks. Each group is entered once per walk; the steps are
// counted as the walk goes.
struct MEMBER_WALK {
  U16 u16Item;
  bool bVisible;
  // The counter belongs to the caller, so several walks can draw on one budget. It must be set
  // before the first walk.
  U32 *pu32Steps;
  SLOT_SET groups;
  // Groups, bodies, item places and route points all cost a step, empty places included. A group
  // with one full search of one body costs 2 plus NAV_GROUP_BODY_ITEMS steps, before anything
  // nested.
  bool bStep() { return ++*pu32Steps <= NAV_GROUP_WALK_STEPS; }

  // 1 found, 0 not found, -1 out of steps.
  int nGroup(U16 u16Group) {
    if (!bStep()) return -1;
    const GROUP_HEADER *pGroup = pHeader(nullptr, u16Group);
    // A group met a second time counts as not containing the item, which ends trees that link back
    // into themselves and avoids searching a shared subgroup twice.
    if (pGroup == nullptr || !groups.bInsert(nGroupSlot(u16Group))) return 0;
    if (bVisible && pGroup->bHide) return 0;
    U16 id = pGroup->u16FirstBodyIndex;
    while (id != NAV_NO_ITEM) {
      const GROUP_BODY *b = pBody(nullptr, id);
      if (b == nullptr) return 0;
      if (!bStep()) return -1;
      for (U16 link : b->u16Item) {
        if (!bStep()) return -1;
        if (link == NAV_NO_ITEM) continue;
        // The id is compared before the link is entered, so a hidden group or route is itself
        // found in a visible parent; only what lies inside it is hidden.
        if (link == u16Item) return 1;
        const LINK_KIND k = eKind(link);
        if (k == LINK_GROUP) {
          const int n = nGroup(link);
          // Passes both outcomes up at once: 1 for found and -1 for out of steps.
          if (n != 0) return n;
        } else if (k == LINK_ROUTE) {
          const int n = nRoute(link);
          if (n != 0) return n;
        }
      }
      // Catches a body that names itself as its successor. A longer loop of bodies is ended by the
      // step budget.
      if (nGroupSlot(b->u16NextIndex) == nGroupSlot(id)) return 0;
      id = b->u16NextIndex;
    }
    return 0;
  }

  int nRoute(U16 u16Route) {
    // Plain membership looks into routes for waypoints only; visibility for
    // anything, but not through a hidden route.
    if (!bVisible && !bIsWaypointId(u16Item)) return 0;
    const ROUTE *r = T_NAV_pGetRoute(static_cast<U16>(u32RouteIndex(u16Route)));
    if (r == nullptr || (bVisible && r->bHide)) return 0;
    // The stored count is capped, so a damaged route cannot lead the loop past the end of its
    // point array.
    const U32 n = std::min<U32>(r->nCount, NAV_ROUTE_POINTS);
    for (U32 p = 0; p < n; ++p) {
      if (!bStep()) return -1;
      if (r->anWaypoint[p] == u16Item) return 1;
    }
    return 0;
  }
};

// Each call starts with a fresh budget. Running out of steps is reported as FALSE, the same as not
// being a member.
BOOLEAN bWalkFromRoot(U16 u16Item, bool bVisible) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_IdRootGroup == NAV_NO_ITEM) return FALSE;
  U32 u32Steps = 0;
  MEMBER_WALK walk{u16Item, bVisible, &u32Steps, {}};
  return walk.nGroup(s_IdRootGroup) == 1 ? TRUE : FALSE;
}

// Routes as targets: the route behind a route id, or null.
ROUTE *pRouteOf(U16 u16RouteId) {
  return eKind(u16RouteId) == LINK_ROUTE ? T_NAV_pGetRoute(static_cast<U16>(u32RouteIndex(u16RouteId))) : nullptr;
}

// The waypoint to append to a route of that side: the id, or a copy of the
// waypoint made with the route's side; 0xFFFF when none.
U16 u16OnRouteSide(const ROUTE &r, U16 u16WaypointId) {
  const WAYPOINT *w = T_NAV_pGetWaypoint(u16WaypointId);
  if (w == nullptr) return NAV_NO_ITEM;
  // A route holds waypoints of its own side only. On the other side a copy is added that differs
  // from the original in the side flag, and the original stays unchanged.
  if (w->bWpNotShared == r.bRtNotShared) return u16WaypointId;
  WAYPOINT copy = *w;
  copy.bWpNotShared = r.bRtNotShared;
  return T_NAV_nAddWaypoint(&copy, FALSE);
}

// The shared pre-checks of appending to a route.
bool bRouteTakes(U16 u16RouteId, U16 u16WaypointId) {
  if (u16WaypointId >= NAV_WAYPOINT_SLOTS) return false;
  const ROUTE *r = pRouteOf(u16RouteId);
  const WAYPOINT *w = T_NAV_pGetWaypoint(u16WaypointId);
  // Content is compared only when the sides differ, that is, when a copy would be made. A missing
  // route or waypoint passes here; the callers test for both again under the lock.
  if (r != nullptr && w != nullptr && w->bWpNotShared != r->bRtNotShared &&
      T_NAV_bHasSameContentLinkInTargetRoute(u16RouteId, u16WaypointId)) {
    return false;
  }
  return true;
}

}  // namespace

// ---- State ---------------------------------------------------------------------------------

U16 T_NAV_GROUP_DATA_nGetRootGroup(void) { return s_IdRootGroup; }
// Gives the same value as T_NAV_GROUP_DATA_nGetRootGroup: the group's id, not a table position.
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void) { return s_IdRootGroup; }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void) { return s_DefaultGroupID; }
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void) { return u16UnitID(); }

BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 u16GroupId) {
  // The separator id names a body of the root and not a group, so it cannot be the default.
  if (nGroupSlot(u16GroupId) < 0 || u16GroupId == NAV_ROOT_SEPARATOR_ID) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (T_NAV_pGetGroupSlot(u16GroupId) == nullptr) return FALSE;
  s_DefaultGroupID = u16GroupId;
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), u16GroupId, P_NORMAL);
  return TRUE;
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char * /*pcSource*/, int /*nLine*/) {}

// ---- Tests ---------------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 u16ItemId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  switch (eKind(u16ItemId)) {
    case LINK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_pGetWaypoint(u16ItemId);
      return w != nullptr && w->u8Status >= WAYPOINT_STATUS_WAYPOINT && w->u8Status <= WAYPOINT_STATUS_MOB &&
                     w->u32DateTime != 0
                 ? TRUE
                 : FALSE;
    }
    case LINK_GROUP: {
      const GROUP_SLOT *g = T_NAV_pGetGroupSlot(u16ItemId);
      return g != nullptr && g->tHeader.u8Status != GROUP_STATUS_OLD ? TRUE : FALSE;
    }
    case LINK_ROUTE: {
      const ROUTE *r = pRouteOf(u16ItemId);
      // A dated route without points is valid here, so an empty route can be filed in a group.
      return r != nullptr && r->nCount <= NAV_ROUTE_POINTS && r->u32DateTime != 0 ? TRUE : FALSE;
    }
    case LINK_OWN_TRACK: {
      // A track saved while the clock was unknown has date 0 but points: it
      // must be filed like any other, or the next collection deletes it.
      const TRACK_HEADER *h = T_NAV_pGetTrackHeader(u32TrackIndex(u16ItemId));
      return h != nullptr && (h->u32DateTime != 0 || h->u16Count != 0) && h->sName[0] != '\0' ? TRUE : FALSE;
    }
    case LINK_OTHER_TRACK:
      // Accepted by kind alone, with no lookup in a table.
      return TRUE;
    case LINK_WAKELINE: {
      const WAKELINE *w = T_NAV_pGetWakeline(u32WakelineIndex(u16ItemId));
      return w != nullptr && w->tHeader.u32DateTime != 0 && w->tHeader.sName[0] != '\0' ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 u16ItemId) { return bWalkFromRoot(u16ItemId, false); }
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 u16ItemId) { return bWalkFromRoot(u16ItemId, true); }

// The steps are added to the caller's counter, which is not reset here. A counter already past the
// limit makes the walk fail at once with FALSE.
BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 u16GroupId, U16 u16ItemId, U32 *pu32Steps) {
  if (pu32Steps == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  MEMBER_WALK walk{u16ItemId, false, pu32Steps, {}};
  return walk.nGroup(u16GroupId) == 1 ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 u16GroupId, U16 u16ItemId, U32 *pu32Steps) {
  if (pu32Steps == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  MEMBER_WALK walk{u16ItemId, true, pu32Steps, {}};
  return walk.nGroup(u16GroupId) == 1 ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 u16BodyId) {
  if (u16BodyId == NAV_NO_ITEM) return TRUE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return WALK_bUniqueBody(pData, u16BodyId, s_Bodies) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 u16GroupId, U16 u16ItemId) {
  if (u16ItemId == NAV_NO_ITEM || eKind(u16GroupId) != LINK_GROUP) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  // The root has two chains: a locked item is looked for from the separator on, a shared one from
  // the first body. An ordinary group has one chain.
  const U16 u16Start = u16GroupId == s_IdRootGroup && T_NAV_bIsNotSharedLink(u16ItemId) ? NAV_ROOT_SEPARATOR_ID
                                                                                        : pGroup->u16FirstBodyIndex;
  bool bFound = false;
  SLOT_SET bodies;
  WALK_nChain(nullptr, u16Start, false, bodies, [&](U16, GROUP_BODY &b) {
    for (U16 link : b.u16Item) {
      if (link != NAV_NO_ITEM && bSameContent(link, u16ItemId)) bFound = true;
    }
    return bFound;
  });
  return bFound ? TRUE : FALSE;
}

// Returns the first match in chain order, looking at the group's own links without entering
// subgroups. The record must be of the type that eStyle stands for.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE eStyle, const void *pRecord, U16 u16GroupId) {
  if (pRecord == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return NAV_NO_ITEM;
  U16 u16Found = NAV_NO_ITEM;
  SLOT_SET bodies;
  WALK_nChain(nullptr, pGroup->u16FirstBodyIndex, true, bodies, [&](U16, GROUP_BODY &b) {
    for (U16 link : b.u16Item) {
      if (link != NAV_NO_ITEM && bLinkEquals(eStyle, link, pRecord)) {
        u16Found = link;
        return true;
      }
    }
    return false;
  });
  return u16Found;
}

BOOLEAN T_NAV_bFindRouteInGroup(const ROUTE *pRoute, NAV_DATA_SPACE *pData, U16 u16GroupId) {
  if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_POINTS) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  bool bFound = false;
  SLOT_SET bodies;
  WALK_nChain(nullptr, pGroup->u16FirstBodyIndex, true, bodies, [&](U16, GROUP_BODY &b) {
    for (U16 link : b.u16Item) {
      const ROUTE *own = pRouteOf(link);
      if (own == nullptr) continue;
      // Without a table set both routes use the own waypoint table and can be compared directly.
      // With one, the point ids refer to different tables, so contents are compared instead.
      if (pData == nullptr) {
        bFound = T_NAV_bCompareRoutes(own, pRoute) != FALSE;
      } else if (own->nCount == pRoute->nCount && own->u32DateTime == pRoute->u32DateTime &&
                 std::strncmp(own->sName, pRoute->sName, NAV_ROUTE_NAME_LEN) == 0) {
        bFound = true;
        // The own points 4 and 9 match the copy's points 1 and 2 when waypoint 4 equals the copy's
        // 1, and 9 its 2, in every byte. The first difference ends the loop and leaves bFound
        // false.
        for (U32 p = 0; p < pRoute->nCount && bFound; ++p) {
          const WAYPOINT *a = T_NAV_pGetWaypoint(own->anWaypoint[p]);
          const WAYPOINT *c = T_NAV_pGetWaypointEX(pData, pRoute->anWaypoint[p]);
          bFound = a != nullptr && c != nullptr && std::memcmp(a, c, sizeof(WAYPOINT)) == 0;
        }
      }
      if (bFound) return true;
    }
    return false;
  });
  return bFound ? TRUE : FALSE;
}

// ---- Adding links ----------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 u16GroupId, U16 u16ItemId) {
  if (eKind(u16GroupId) != LINK_GROUP) {
    // A route takes waypoints only. The status is tested as well as the id, because group headers
    // and bodies occupy slots of the same table.
    if (eKind(u16GroupId) == LINK_ROUTE && bIsWaypointId(u16ItemId)) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(u16ItemId);
      if (w != nullptr && w->u8Status != WAYPOINT_STATUS_FREE && w->u8Status != GROUP_STATUS_HEADER &&
          w->u8Status != GROUP_STATUS_BODY) {
        return T_NAV_GROUP_DATA_bRouteAddLink(u16GroupId, u16ItemId);
      }
    }
    return FALSE;
  }
  // The root can never be linked into a group. A link of equal content is refused even under
  // another id; tFindPlace later refuses the same id.
  if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16ItemId) || u16ItemId == s_IdRootGroup ||
      T_NAV_bHasSameContentLinkInTargetGroup(u16GroupId, u16ItemId)) {
    return FALSE;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  const bool bRoot = u16GroupId == s_IdRootGroup;
  U16 u16Link = u16ItemId;
  U16 u16Start = pGroup->u16FirstBodyIndex;
  if (bRoot) {
    // Locked items go into the chain that starts at the separator, which keeps the root's two
    // sides apart.
    if (T_NAV_bIsNotSharedLink(u16Link)) {
      u16Start = NAV_ROOT_SEPARATOR_ID;
    } else if (pGroup->u16FirstBodyIndex == NAV_ROOT_SEPARATOR_ID) {
      // The root has no shared body left: one comes first.
      U16 u16Held = u16Link;
      // Held as pending as in bAppendBody, and read back afterwards in case the id was replaced
      // during the allocation.
      WALK_vHoldPending(&u16Held, 1);
      const U16 u16New = T_NAV_nAllocGroupSlot(FALSE);
      WALK_vHoldPending(nullptr, 0);
      if (u16New == NAV_NO_ITEM) return FALSE;
      u16Link = u16Held;
      // The new shared body must lead on to the separator before the header points to it, or the
      // locked chain would drop out of the root.
      const GROUP_BODY body = tEmptyBody(false, NAV_ROOT_SEPARATOR_ID);
      T_NAV_bSetGroupSlot(u16New, reinterpret_cast<const GROUP_SLOT *>(&body));
      pGroup->u16FirstBodyIndex = u16New;
      vWrite(nullptr, u16GroupId, pGroup);
      u16Start = u16New;
    }
  } else {
    const LINK_KIND k = eKind(u16Link);
    // Tracks and autopilot tracks are linked as they are. Waypoints, routes and groups first go
    // through the copy function with the group's side, and the id that comes back is the one
    // linked.
    if (k != LINK_OWN_TRACK && k != LINK_OTHER_TRACK && k != LINK_WAKELINE) {
      const U16 u16Copy = T_NAV_GROUP_u16CopyContentForAddLink(pGroup->bWpNotShared, u16GroupId, u16Link);
      if (k == LINK_GROUP && u16Copy != u16Link) return TRUE;  // the manager filed the copy itself
      if (u16Copy == NAV_NO_ITEM) return FALSE;
      // When the side of the returned item still differs from the group's, no link is placed here
      // although the call reports TRUE. The comparisons turn both values into plain booleans
      // first.
      if ((T_NAV_bIsNotSharedLink(u16Copy) != FALSE) != (pGroup->bWpNotShared != 0)) return TRUE;
      u16Link = u16Copy;
    }
  }
  return bPlaceLink(nullptr, u16GroupId, pGroup, u16Start, u16Link, bRoot) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16ItemId) {
  // Without a table set the call works on the own tree and reports a fixed TRUE. A caller that
  // needs the outcome calls T_NAV_GROUP_DATA_bAddLink itself.
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bAddLink(u16GroupId, u16ItemId);
    return TRUE;
  }
  if (eKind(u16GroupId) == LINK_ROUTE) return T_NAV_GROUP_DATA_bRouteAddLinkEX(pData, u16GroupId, u16ItemId);
  if (eKind(u16GroupId) != LINK_GROUP || u16ItemId == NAV_NO_ITEM) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(pData, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  const bool bRoot = u16GroupId == s_IdRootGroup;
  const U16 u16Start =
      bRoot && T_NAV_bIsNotSharedLinkEX(pData, u16ItemId) ? NAV_ROOT_SEPARATOR_ID : pGroup->u16FirstBodyIndex;
  // The parent of a linked group is left as it is in a copy.
  const PLACE place = u16Start == NAV_NO_ITEM ? PLACE{} : tFindPlace(pData, u16Start, u16ItemId);
  if (place.bPresent) return FALSE;
  if (place.nEmptyItem >= 0) {
    // The copy is changed in place, and nothing is written to the slots' files.
    pBody(pData, place.u16EmptyBody)->u16Item[place.nEmptyItem] = u16ItemId;
    return TRUE;
  }
  if (pGroup->u16FirstBodyIndex != NAV_NO_ITEM && place.u16Last == NAV_NO_ITEM) return FALSE;
  GROUP_BODY *pLast = pGroup->u16FirstBodyIndex == NAV_NO_ITEM ? nullptr : pBody(pData, place.u16Last);
  // The same rule as in bAppendBody: a body may be appended only where the chain really ends.
  if (pLast != nullptr && pLast->u16NextIndex != NAV_NO_ITEM && pLast->u16NextIndex != NAV_ROOT_SEPARATOR_ID) {
    return FALSE;
  }
  const bool bLocked = pLast == nullptr ? pGroup->bWpNotShared != 0
                                        : (place.u16Last == NAV_ROOT_SEPARATOR_ID || pLast->bWpNotShared != 0);
  const U16 u16New = T_NAV_nAllocGroupSlotEX(pData, bLocked);
  if (u16New == NAV_NO_ITEM) return FALSE;
  GROUP_BODY body = tEmptyBody(bLocked, bRoot && !bLocked ? NAV_ROOT_SEPARATOR_ID : NAV_NO_ITEM);
  body.u16Item[0] = u16ItemId;
  if (pLast == nullptr) {
    pGroup->u16FirstBodyIndex = u16New;
  } else {
    pLast->u16NextIndex = u16New;
  }
  T_NAV_bSetGroupSlotEX(pData, u16New, reinterpret_cast<const GROUP_SLOT *>(&body));
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 u16GroupId, U16 *pu16Ids, U32 u32Count) {
  if (u32Count == 0 || pu16Ids == nullptr) return FALSE;
  if (eKind(u16GroupId) == LINK_ROUTE) {
    // Stops at the first waypoint refused; those before it stay in the route.
    for (U32 i = 0; i < u32Count; ++i) {
      if (!T_NAV_GROUP_DATA_bRouteAddLink(u16GroupId, pu16Ids[i])) return FALSE;
    }
    return TRUE;
  }
  if (eKind(u16GroupId) != LINK_GROUP) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  const bool bRoot = u16GroupId == s_IdRootGroup;
  // The first id alone chooses the chain for the whole batch, so shared and locked items must not
  // be mixed in one call to the root.
  const bool bLockedChain = bRoot && T_NAV_bIsNotSharedLink(pu16Ids[0]);
  U16 u16Start = bLockedChain ? NAV_ROOT_SEPARATOR_ID : pGroup->u16FirstBodyIndex;
  // A root without a shared body: its shared chain is empty.
  const bool bNoSharedBody = bRoot && !bLockedChain && u16Start == NAV_ROOT_SEPARATOR_ID;
  if (bNoSharedBody) u16Start = NAV_NO_ITEM;
  return WALK_bFillChain(u16GroupId, pGroup, u16Start, bRoot && !bLockedChain, bNoSharedBody, pu16Ids, u32Count)
             ? TRUE
             : FALSE;
}

// ---- Routes as targets -------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 u16RouteId, U16 u16WaypointId) {
  if (!bRouteTakes(u16RouteId, u16WaypointId)) return FALSE;
  ROUTE copy;
  U16 index;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    ROUTE *r = pRouteOf(u16RouteId);
    const WAYPOINT *w = T_NAV_pGetWaypoint(u16WaypointId);
    if (r == nullptr || r->nCount >= NAV_ROUTE_POINTS || w == nullptr ||
        (w->u8Status < WAYPOINT_STATUS_WAYPOINT || w->u8Status > WAYPOINT_STATUS_MOB)) {
      return FALSE;
    }
    const U16 u16Point = u16OnRouteSide(*r, u16WaypointId);
    if (u16Point == NAV_NO_ITEM) return FALSE;
    // Only the last point is compared, so a route may return to an earlier waypoint: A, B plus A
    // gives A, B, A, while A, B plus B is refused.
    if (r->nCount > 0) {
      const WAYPOINT *pLast = T_NAV_pGetWaypoint(r->anWaypoint[r->nCount - 1]);
      if (pLast != nullptr && T_NAV_bWaypointCompare(pLast, T_NAV_pGetWaypoint(u16Point))) return FALSE;
    }
    // The new point goes into a copy, and the stored route stays as it was until T_NAV_bSaveRoute
    // takes that copy after the lock is released.
    copy = *r;
    copy.anWaypoint[copy.nCount] = u16Point;
    copy.nCount = copy.nCount + 1;
    index = static_cast<U16>(u32RouteIndex(u16RouteId));
  }
  return T_NAV_bSaveRoute(index, &copy, FALSE);
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 u16RouteId, U16 u16WaypointId, U32 u32PointsSoFar,
                                             U32 *pu32NextPosition, U16 *pu16PreviousId) {
  if (pu32NextPosition == nullptr || pu16PreviousId == nullptr) return FALSE;
  if (u16WaypointId > NAV_WAYPOINT_SLOTS) {
    // The note keeps the pointer and not the text, so the buffer has to outlive this call.
    static char s_acNote[] = "CANNOT ADD this data!";
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
    return FALSE;
  }
  if (!bRouteTakes(u16RouteId, u16WaypointId)) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *r = pRouteOf(u16RouteId);
  if (r == nullptr || *pu32NextPosition >= NAV_ROUTE_POINTS) return FALSE;
  const U16 u16Point = u16OnRouteSide(*r, u16WaypointId);
  if (u16Point == NAV_NO_ITEM) return FALSE;
  // With no points so far, the previous id has no meaning yet and is not looked at.
  if (u32PointsSoFar != 0) {
    const WAYPOINT *pPrevious = T_NAV_pGetWaypoint(*pu16PreviousId);
    if (pPrevious != nullptr && T_NAV_bWaypointCompare(pPrevious, T_NAV_pGetWaypoint(u16Point))) {
      // This function never raises nCount; it fills positions under a count set beforehand. A
      // dropped repeat therefore lowers it: with a count of 3 and the points A, B, B, the third is
      // refused and the count becomes 2.
      if (r->nCount > 0) r->nCount = r->nCount - 1;
      return FALSE;
    }
  }
  ROUTE copy = *r;
  // The caller's position and previous id move on only after a point is accepted, so the point
  // after a refused one takes the same position.
  copy.anWaypoint[*pu32NextPosition] = u16Point;
  *pu32NextPosition += 1;
  *pu16PreviousId = u16Point;
  T_NAV_vRouteStore(static_cast<U16>(u32RouteIndex(u16RouteId)), &copy, TRUE, FALSE);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 u16RouteId, U16 u16WaypointId) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRouteAddLink(u16RouteId, u16WaypointId);
    return TRUE;
  }
  if (eKind(u16RouteId) != LINK_ROUTE) return FALSE;
  const U16 u16Point = u16WaypointId < NAV_WAYPOINT_SLOTS ? u16WaypointId : NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *r = T_NAV_pGetRouteEX(pData, static_cast<U16>(u32RouteIndex(u16RouteId)));
  if (r == nullptr || r->nCount >= NAV_ROUTE_POINTS) return FALSE;
  // In a copy a waypoint may occur once in the whole route, while the own form compares just the
  // last point.
  for (U32 p = 0; p < r->nCount; ++p) {
    if (r->anWaypoint[p] == u16Point) return FALSE;
  }
  r->anWaypoint[r->nCount] = u16Point;
  r->nCount = r->nCount + 1;
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 u16RouteId, U16 u16WaypointId) {
  ROUTE copy;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const ROUTE *r = pRouteOf(u16RouteId);
    if (r == nullptr || r->nCount == 0 || r->nCount > NAV_ROUTE_POINTS) return FALSE;
    // The route is copied under the lock, and search, shift and save then work on the copy without
    // holding it.
    copy = *r;
  }
  const U32 n = copy.nCount;
  U32 p = 0;
  while (p < n && copy.anWaypoint[p] != u16WaypointId) ++p;
  if (p == n) return FALSE;
  // Only the first occurrence goes: removing 4 from 4, 7, 4, 9 leaves 7, 4, 9 and a count of 3.
  // The old last entry remains in the array behind the count.
  for (; p + 1 < n; ++p) copy.anWaypoint[p] = copy.anWaypoint[p + 1];
  copy.nCount = n - 1;
  return T_NAV_bSaveRoute(static_cast<U16>(u32RouteIndex(u16RouteId)), &copy, FALSE);
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 u16RouteId, U16 u16WaypointId) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRouteRemoveLink(u16RouteId, u16WaypointId);
    return FALSE;
  }
  if (eKind(u16RouteId) != LINK_ROUTE) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *r = T_NAV_pGetRouteEX(pData, static_cast<U16>(u32RouteIndex(u16RouteId)));
  if (r == nullptr || r->nCount == 0 || r->nCount > NAV_ROUTE_POINTS) return FALSE;
  const U32 n = r->nCount;
  U32 p = 0;
  while (p < n && r->anWaypoint[p] != u16WaypointId) ++p;
  if (p == n) return FALSE;
  for (; p + 1 < n; ++p) r->anWaypoint[p] = r->anWaypoint[p + 1];
  // Changed directly in the caller's tables, with no save to follow.
  r->nCount = n - 1;
  return TRUE;
}

// ---- Removing and replacing links --------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 u16GroupId, U16 u16ItemId) {
  if (eKind(u16GroupId) == LINK_ROUTE) return T_NAV_GROUP_DATA_bRouteRemoveLink(u16GroupId, u16ItemId);
  if (eKind(u16GroupId) != LINK_GROUP || u16ItemId == NAV_NO_ITEM) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  // The item's present side picks the root chain to search, so remove a link before changing the
  // item's side.
  const U16 u16Start = u16GroupId == s_IdRootGroup && T_NAV_bIsNotSharedLink(u16ItemId) ? NAV_ROOT_SEPARATOR_ID
                                                                                        : pGroup->u16FirstBodyIndex;
  // A link to a group that is gone is cleared wherever it is, in memory only.
  const bool bDeadGroup = eKind(u16ItemId) == LINK_GROUP && pHeader(nullptr, u16ItemId) == nullptr;
  return WALK_bRemoveFromChain(nullptr, u16GroupId, pGroup, u16Start, u16ItemId, bDeadGroup, true) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16ItemId) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRemoveLink(u16GroupId, u16ItemId);
    return FALSE;
  }
  if (eKind(u16GroupId) == LINK_ROUTE) return T_NAV_GROUP_DATA_bRouteRemoveLinkEX(pData, u16GroupId, u16ItemId);
  if (eKind(u16GroupId) != LINK_GROUP || u16ItemId == NAV_NO_ITEM) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(pData, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  return WALK_bRemoveFromChain(pData, u16GroupId, pGroup, pGroup->u16FirstBodyIndex, u16ItemId, false, false) ? TRUE
                                                                                                              : FALSE;
}

namespace {

// Replaces the first matching link and stops. The new id is not tested for validity or duplicates,
// and a group's parent index is not adjusted; that is left to the caller.
BOOLEAN bReplace(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16OldId, U16 u16NewId) {
  if (eKind(u16GroupId) != LINK_GROUP || u16OldId == NAV_NO_ITEM) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const GROUP_HEADER *pGroup = pHeader(pData, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  bool bDone = false;
  SLOT_SET bodies;
  WALK_nChain(pData, pGroup->u16FirstBodyIndex, true, bodies, [&](U16 id, GROUP_BODY &b) {
    for (U16 &link : b.u16Item) {
      if (link == u16OldId) {
        link = u16NewId;
        vWrite(pData, id, &b);
        bDone = true;
        return true;
      }
    }
    return false;
  });
  return bDone ? TRUE : FALSE;
}

}  // namespace

BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 u16GroupId, U16 u16OldId, U16 u16NewId) {
  return bReplace(nullptr, u16GroupId, u16OldId, u16NewId);
}

BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16OldId, U16 u16NewId) {
  if (pData == nullptr) {
    // The own tree is changed, but the result reported is a fixed FALSE;
    // T_NAV_GROUP_DATA_bReplaceLink gives the real one.
    bReplace(nullptr, u16GroupId, u16OldId, u16NewId);
    return FALSE;
  }
  return bReplace(pData, u16GroupId, u16OldId, u16NewId);
}

void T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(U16 u16OldId, U16 u16NewId) {
  if (u16OldId == NAV_NO_ITEM || u16OldId == u16NewId) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Links held by a running add are not in any body yet, so the scan below would miss them; they
  // are told of the new id separately.
  WALK_vFollowPending(u16OldId, u16NewId);
  // Scans every slot instead of walking the tree, so bodies that the root does not reach are
  // corrected too. Each changed body is written once, however many links in it changed.
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    const U16 id = U_NAV_TWR_u16GroupId(slot);
    GROUP_BODY *b = pBody(nullptr, id);
    if (b == nullptr) continue;
    bool bChanged = false;
    for (U16 &link : b->u16Item) {
      if (link == u16OldId) {
        link = u16NewId;
        bChanged = true;
      }
    }
    if (bChanged) vWrite(nullptr, id, b);
  }
}

// ---- Making, changing and deleting groups ------------------------------------------------------

U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER *pHeaderRecord) {
  return T_NAV_GROUP_DATA_nNewGroupEX(nullptr, pHeaderRecord);
}

// Makes the header only. The new group has no place in the tree until its id is linked into
// another group.
U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, GROUP_HEADER *pHeaderRecord) {
  if (pHeaderRecord == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The allocation is told the side in advance, because shared and locked slots are requested
  // separately.
  const U16 id = u16Alloc(pData, pHeaderRecord->bWpNotShared != 0);
  if (id == NAV_NO_ITEM) return NAV_NO_ITEM;
  // The status is set in a copy, so the caller's record is not altered and need not carry the
  // header status.
  GROUP_HEADER h = *pHeaderRecord;
  h.u8Status = GROUP_STATUS_HEADER;
  const BOOLEAN bWritten = pData == nullptr
                               ? T_NAV_bSetGroupSlot(id, reinterpret_cast<const GROUP_SLOT *>(&h))
                               : T_NAV_bSetGroupSlotEX(pData, id, reinterpret_cast<const GROUP_SLOT *>(&h));
  if (!bWritten) {
    // A slot that could not be written is given back, so a failed call does not use up room.
    T_NAV_vFreeGroupSlotEX(pData, id);
    return NAV_NO_ITEM;
  }
  return id;
}

// The record replaces the slot as it stands, including status, parent and first body. Start from
// the current header: a record with another first body index would cut the group off from its
// links.
BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 u16GroupId, GROUP_HEADER *pHeaderRecord) {
  if (pHeaderRecord == nullptr) return FALSE;
  return T_NAV_bSetGroupSlot(u16GroupId, reinterpret_cast<const GROUP_SLOT *>(pHeaderRecord));
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 u16GroupId, GROUP_HEADER *pHeaderRecord) {
  if (pHeaderRecord == nullptr) return FALSE;
  return T_NAV_bSetGroupSlotEX(pData, u16GroupId, reinterpret_cast<const GROUP_SLOT *>(pHeaderRecord));
}

namespace {

// Depth first: the subgroups' headers go before the group's own; each group
// is entered once, so a tree that links back into itself ends.
void vDeleteGroup(NAV_DATA_SPACE *pData, U16 u16GroupId, SLOT_SET &groups, SLOT_SET &bodies) {
  const GROUP_HEADER *pGroup = pHeader(pData, u16GroupId);
  if (pGroup == nullptr || !groups.bInsert(nGroupSlot(u16GroupId))) return;
  WALK_nChain(pData, pGroup->u16FirstBodyIndex, true, bodies, [&](U16, GROUP_BODY &b) {
    // Only links to groups are followed. Waypoints, routes and tracks in the group stay in their
    // tables.
    for (U16 link : b.u16Item) {
      if (eKind(link) == LINK_GROUP) vDeleteGroup(pData, link, groups, bodies);
    }
    return false;
  });
  T_NAV_vFreeGroupSlotEX(pData, u16GroupId);
}

BOOLEAN bDeleteGroup(NAV_DATA_SPACE *pData, U16 u16GroupId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Tested here because vDeleteGroup has no result of its own; an id without a header returns
  // FALSE.
  if (pHeader(pData, u16GroupId) == nullptr) return FALSE;
  SLOT_SET groups, bodies;
  vDeleteGroup(pData, u16GroupId, groups, bodies);
  return TRUE;
}

}  // namespace

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 u16GroupId) { return bDeleteGroup(nullptr, u16GroupId); }

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 u16GroupId) {
  if (pData == nullptr) {
    bDeleteGroup(nullptr, u16GroupId);
    return TRUE;
  }
  return bDeleteGroup(pData, u16GroupId);
}

// ---- The unit id -------------------------------------------------------------------------------

namespace {

// 1 when the walk ran out of steps, else 0.
int nRewriteTracks(U16 u16Group, U16 u16Old, U16 u16New, U32 &u32Steps, SLOT_SET &groups) {
  // Counts steps in the same way as MEMBER_WALK, with one counter and one set of groups for the
  // whole recursion.
  if (++u32Steps > NAV_GROUP_WALK_STEPS) return 1;
  const GROUP_HEADER *pGroup = pHeader(nullptr, u16Group);
  if (pGroup == nullptr || !groups.bInsert(nGroupSlot(u16Group))) return 0;
  U16 id = pGroup->u16FirstBodyIndex;
  while (id != NAV_NO_ITEM) {
    GROUP_BODY *b = pBody(nullptr, id);
    if (b == nullptr) return 0;
    if (++u32Steps > NAV_GROUP_WALK_STEPS) return 1;
    bool bChanged = false;
    for (U16 &link : b->u16Item) {
      if (++u32Steps > NAV_GROUP_WALK_STEPS) return 1;
      // An own track id combines 0x8000, the unit id and the track slot in the low six bits.
      // Changing the unit from 64 to 128 turns 0x8041 into 0x8081: slot 1 is kept. Track links
      // that carry another unit id stay unchanged.
      if ((link & 0xC800) == 0x8000 && (link & 0x3F) < NAV_TRACK_SLOTS && (link & 0x17C0) == u16Old) {
        link = static_cast<U16>(0x8000 | (link & 0x3F) | u16New);
        bChanged = true;
      } else if (eKind(link) == LINK_GROUP && nRewriteTracks(link, u16Old, u16New, u32Steps, groups) != 0) {
        return 1;
      }
    }
    if (bChanged) vWrite(nullptr, id, b);
    if (nGroupSlot(b->u16NextIndex) == nGroupSlot(id)) return 0;
    id = b->u16NextIndex;
  }
  return 0;
}

}  // namespace

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u16NewUnitID) {
  // Valid ids are the 31 multiples of 64 from 64 to 1984. They leave the low six bits free for the
  // track slot, so the two parts can be joined without overlap.
  if (u16NewUnitID < 64 || u16NewUnitID > 1984 || (u16NewUnitID & 63) != 0) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_IdRootGroup == NAV_NO_ITEM) return FALSE;
  U32 u32Steps = 0;
  SLOT_SET groups;
  // The links are rewritten while u16UnitID still returns the old id, which is needed to recognise
  // them; the new id is set afterwards.
  const bool bDone = nRewriteTracks(s_IdRootGroup, u16UnitID(), u16NewUnitID, u32Steps, groups) == 0;
  T_NAV_TWR_vSetUnitID(u16NewUnitID);
  H_DATABASE_bUpdateValueU32(FCID("SUID"), u16NewUnitID, P_NORMAL);
  return bDone ? TRUE : FALSE;
}

// ---- The root ------------------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 u16GroupId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER *pGroup = pHeader(nullptr, u16GroupId);
  if (pGroup == nullptr) return FALSE;
  // For a newly made group: its first body index is overwritten, so a chain it already had would
  // be lost. The shared body is stored with no successor and gets its link to the separator only
  // once the locked body has been allocated.
  const U16 u16Shared = T_NAV_nAllocGroupSlot(FALSE);
  if (u16Shared == NAV_NO_ITEM) return FALSE;
  GROUP_BODY shared = tEmptyBody(false, NAV_NO_ITEM);
  T_NAV_bSetGroupSlot(u16Shared, reinterpret_cast<const GROUP_SLOT *>(&shared));
  pGroup->u16FirstBodyIndex = u16Shared;
  vWrite(nullptr, u16GroupId, pGroup);
  const U16 u16Locked = T_NAV_nAllocGroupSlot(TRUE);
  if (u16Locked == NAV_NO_ITEM) return FALSE;
  // The first locked body of an empty table is slot 2999, which 0xCFFF names.
  shared.u16NextIndex = NAV_ROOT_SEPARATOR_ID;
  T_NAV_bSetGroupSlot(u16Shared, reinterpret_cast<const GROUP_SLOT *>(&shared));
  const GROUP_BODY locked = tEmptyBody(true, NAV_NO_ITEM);
  T_NAV_bSetGroupSlot(u16Locked, reinterpret_cast<const GROUP_SLOT *>(&locked));
  return TRUE;
}

// Needs two slots more than the header, one for each side. The root id is set before the bodies
// are made, so it can be set even when the result is FALSE.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.u8Icon = 1;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  char acName[NAV_GROUP_NAME_LEN];
  vRootName(acName);
  std::memcpy(h.sName, acName, sizeof h.sName);
  const U16 id = T_NAV_nAllocGroupSlot(FALSE);
  if (id == NAV_NO_ITEM) return FALSE;
  T_NAV_bSetGroupSlot(id, reinterpret_cast<const GROUP_SLOT *>(&h));
  s_IdRootGroup = id;
  s_DefaultGroupID = id;
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), id, P_NORMAL);
  return T_NAV_GROUP_DATA_bAddShareLockBody(id);
}

// Run this before other calls that need the root. It finds or rebuilds the tree, then settles the
// default group, which can be checked only once the headers are in place.
void T_NAV_GROUP_DATA_vInitGroups(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_TWR_u16InitUnitID();
  U32 u32Value = 0;
  if (!H_DATABASE_bFetchU32(FCID("CGRP"), &u32Value, nullptr, nullptr)) {
    H_DATABASE_bUpdateValueU32(FCID("CGRP"), 1, P_NORMAL);
  }
  s_IdRootGroup = NAV_NO_ITEM;
  bool bFound = false;
  // During the upgrade no root is looked for, so the branch below clears the group slots and
  // builds a new tree.
  if (!VERSION_bIsUpgradingToGroupedWaypointManagement()) {
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS && !bFound; ++slot) {
      const GROUP_HEADER *p = pHeader(nullptr, U_NAV_TWR_u16GroupId(slot));
      // The root is the first header without a parent in slot order; its name plays no part here,
      // unlike in a copy.
      if (p != nullptr && p->u16ParentIndex == NAV_NO_ITEM) {
        s_IdRootGroup = U_NAV_TWR_u16GroupId(slot);
        bFound = true;
      }
    }
  }
  if (bFound) {
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(s_IdRootGroup);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
  } else {
    // Without a root the remaining headers and bodies are of no use. They are deleted first, which
    // frees their slots for the new root, and the items are then linked into it.
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      if (T_NAV_pGetGroupSlot(U_NAV_TWR_u16GroupId(slot)) != nullptr) T_NAV_vDeleteGpWpSlot(U_NAV_TWR_u16GroupId(slot));
    }
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    T_NAV_TWR_vStatisticRouteStore(FALSE);
    if (!T_NAV_GROUP_DATA_bBuildRootGroup()) log_me("groups: the root group cannot be built, the table is full");
    T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
  }
  U32 u32Default = NAV_NO_ITEM;
  const bool bStored = H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr) != FALSE;
  // The stored value has 32 bits, so its range is tested before it is narrowed; 65536 would
  // otherwise become id 0. A value that names no existing group is replaced by the root, in memory
  // and in the database.
  if (bStored && u32Default <= 0xFFFF && eKind(static_cast<U16>(u32Default)) == LINK_GROUP &&
      u32Default != NAV_ROOT_SEPARATOR_ID && pHeader(nullptr, static_cast<U16>(u32Default)) != nullptr) {
    s_DefaultGroupID = static_cast<U16>(u32Default);
  } else {
    s_DefaultGroupID = s_IdRootGroup;
    H_DATABASE_bUpdateValueU32(FCID("SNDG"), s_IdRootGroup, P_NORMAL);
  }
}

U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData) {
  if (pData == nullptr || pData->pWaypoint == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The copy's own count limits the scan, since its table may be shorter than the own one.
  const U32 u32Count = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
  for (U32 slot = 0; slot < u32Count; ++slot) {
    const GROUP_HEADER *p = reinterpret_cast<const GROUP_HEADER *>(&pData->pWaypoint[slot]);
    // Waypoint slots are read as headers here, so the name alone proves nothing: status and
    // missing parent must fit too. The name is compared in the current language, and the lowest
    // matching slot wins.
    if (bIsRootName(p->sName) && p->u8Status == GROUP_STATUS_HEADER && p->u16ParentIndex == NAV_NO_ITEM) {
      return U_NAV_TWR_u16GroupId(slot);
    }
  }
  return NAV_NO_ITEM;
}

GROUP_HEADER *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData) {
  const U16 id = T_NAV_vGetRootGroupIDEx(pData);
  // The low twelve bits of a group id are its slot, so the result points into the caller's table
  // and is valid only as long as that table.
  return id == NAV_NO_ITEM ? nullptr : reinterpret_cast<GROUP_HEADER *>(&pData->pWaypoint[id & 0xFFF]);
}

GROUP_HEADER *T_NAV_pGetRootSlotFromMMC(void) {
  WAYPOINT *pTable = T_NAV_pGetWaypointDataSpaceOnMMC();
  if (pTable == nullptr) return nullptr;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // No count comes with this table, so it must hold at least NAV_WAYPOINT_SLOTS entries. The tests
  // are those of T_NAV_vGetRootGroupIDEx, and the result points into the table.
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    auto *p = reinterpret_cast<GROUP_HEADER *>(&pTable[slot]);
    if (p->u8Status == GROUP_STATUS_HEADER && bIsRootName(p->sName) && p->u16ParentIndex == NAV_NO_ITEM) return p;
  }
  return nullptr;
}
