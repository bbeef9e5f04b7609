// Changing the members or order of a route or group from the option menus,
// travelling a route, and the search for a stored waypoint equal to one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

namespace {
void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
const char *Text(GROUP_MGR_TEXT t) { return t[nCurrentLanguage()]; }

// "Save <name>" on the lower bar and "Edit Route: <name>, then select Save" above the list.
void vEditPrompts(GROUP_MGR_TEXT kind, const char *name, size_t len) {
  const int n = static_cast<int>(strnlen(name, len));
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s %.*s", Text(NAVGRP_Save), n, name);
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s: %.*s, %s %s", Text(kind), n, name,
                Text(NAVGRP_Then_Select), Text(NAVGRP_Save));
}

bool bRouteInUse(U16 id) {
  if (!T_NAV_bIsRouteActive(T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_GROUP_u16Index(id) : NAV_NO_ITEM))
    return false;
  T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
  vClick(false);
  return true;
}

ROUTE *pShownRoute() {
  return T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(s_u16CurrentGroupID))
                                                               : nullptr;
}

void vTravel(bool bReverse) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != GMK_ROUTE) return;
  if (T_NAV_bIsMOBInProgress()) {
    T_NAV_vSetNavUINoteWithTimeout(&NAV_MOB_In_Progress, nullptr, 2, FALSE);
    vClick(false);
    return;
  }
  T_NAV_vTravelSelectedRoute(T_NAV_GROUP_u16Index(id), 0, bReverse ? TRUE : FALSE);
  T_NAV_GROUP_vExitMainWindow();
}
}  // namespace

void T_NAV_GROUP_vAddRemoveGroup(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
  if (h == nullptr) {
    vClick(false);
    return;
  }
  vEditPrompts(NAVGRP_Edit_Group, h->sName, sizeof h->sName);
  s_u16CurrentEditGroupID = id;
  s_GroupMgrMode = MODE_EDIT_GROUP;
  s_u32GroupEditUndoListCount = 0;
}

void T_NAV_GROUP_vAddRemoveRoute(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (bRouteInUse(id)) return;
  const ROUTE *r = T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
  if (r == nullptr) {
    vClick(false);
    return;
  }
  vEditPrompts(NAVGRP_Edit_Route, r->sName, sizeof r->sName);
  s_u16CurrentEditGroupID = id;
  s_GroupMgrMode = MODE_EDIT_ROUTE;
  s_RouteBackupForEdit = *r;
  s_u16RouteIndexBackupForEdit = id;
}

void T_NAV_GROUP_vRouteEditReorder(U32 /*u32Unused*/) {
  const ROUTE *r = pShownRoute();
  const U16 id = r != nullptr ? s_u16CurrentGroupID : NAV_NO_ITEM;
  if (bRouteInUse(id)) return;
  s_u16CurrentEditGroupID = id;
  if (r == nullptr || r->nCount <= 1) {
    vClick(true);
    return;
  }
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Reorder_Instruction));
  s_GroupMgrMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
}

void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 Index, BOOLEAN IsUp) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *r = pShownRoute();
  if (r == nullptr) return;
  const S32 count = static_cast<S32>(std::min<U32>(r->nCount, NAV_ROUTE_POINTS));
  if (count <= 1) return;
  if (IsUp) {
    if (Index >= 1 && Index < count) std::swap(r->anWaypoint[Index - 1], r->anWaypoint[Index]);
  } else if (Index >= 0 && Index < count - 1) {
    std::swap(r->anWaypoint[Index], r->anWaypoint[Index + 1]);
  }
  // The listing again with the same first row and highlight.
  s_u16ListCount = static_cast<U16>(count);
  std::copy_n(r->anWaypoint, count, s_u16ListIDs);
  const U16 first = std::min<U16>(s_u16FirstShowItemIndexInList, static_cast<U16>(count - 1));
  T_NAV_GROUP_vShowPage(first, s_u16HighlightIndex);
}

void T_NAV_GROUP_vRouteEditDelete(U32 /*u32Unused*/) {
  const U16 route = s_u16CurrentGroupID;
  if (pShownRoute() == nullptr) return;
  const U16 row = s_u16HighlightIndex;
  T_NAV_GROUP_DATA_bRouteRemoveLink(route, T_NAV_GROUP_u16HighlightedItem());
  // The point that moved into the deleted row keeps the highlight.
  T_NAV_GROUP_bEnterRoute(route, NAV_NO_ITEM);
  if (s_u16ShowItemsCount > 0) s_u16HighlightIndex = std::min<U16>(row, static_cast<U16>(s_u16ShowItemsCount - 1));
}

void T_NAV_GROUP_vTravelRouteForward(U32 /*u32Unused*/) { vTravel(false); }
void T_NAV_GROUP_vTravelRouteReverse(U32 /*u32Unused*/) { vTravel(true); }

U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return NAV_NO_ITEM;
  const WAYPOINT &p = *pWaypoint;
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(slot));
    if (w == nullptr || (w->u8Status != WAYPOINT_STATUS_WAYPOINT && w->u8Status != WAYPOINT_STATUS_MOB)) continue;
    if (w->bWpNotShared == p.bWpNotShared && w->u8Status == p.u8Status && w->u8Icon == p.u8Icon &&
        w->u16Depth == p.u16Depth && w->u32DateTime == p.u32DateTime && w->pt.x == p.pt.x && w->pt.y == p.pt.y &&
        std::memcmp(w->sName, p.sName, sizeof w->sName) == 0)
      return static_cast<U16>(slot);
  }
  return NAV_NO_ITEM;
}
