// The other unit's route changes read from the link (new, edited, modified and
// deleted routes, and the route it travels): each arrives as a header message,
// point messages of six waypoints and a status message, read one per reply;
// the whole route is then applied to this unit's store.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

BOOLEAN (*s_pfTravelRoute)(ROUTE *, U32, BOOLEAN) = T_NAV_vTravelMemoryRoute;

namespace {

// Registers 17-30 of message 0 of an edited or modified route: the new header.
constexpr int NEW_HEADER_AT = ROUTE_HEADER_REGISTERS;

// The navigation engine keeps the route it travels by its address.
ROUTE s_tTravelled;

struct ROUTE_KIND {
  U16 u16Bit;
  void (*pfRequest)(void);  // reads message k of s_tRouteRead
  bool bOldFirst;           // the old route's header and points come first
  bool bNewHeader;          // message 0 also holds the new header
  bool bTemporary;          // its points are added as temporary waypoints
};

// In the order they are read when several are pending.
const ROUTE_KIND kKinds[] = {
    {NDA_TRAVEL_ROUTE, T_GATEWAY_NAV_vRequestNextTravelRoute, false, false, true},
    {NDA_NEW_ROUTE, T_GATEWAY_NAV_vRequestNextNewRoute, false, false, false},
    {NDA_EDITTED_ROUTE, T_GATEWAY_NAV_vRequestNextEdittedRoute, true, true, false},
    {NDA_MODIFIED_ROUTE, T_GATEWAY_NAV_vRequestNextModifiedRoute, true, true, false},
    {NDA_DELETED_ROUTE, T_GATEWAY_NAV_vRequestNextDeletedRoute, true, false, false},
};

const ROUTE_KIND &kindOf(U16 u16Bit) {
  for (const ROUTE_KIND &k : kKinds)
    if (k.u16Bit == u16Bit) return k;
  return kKinds[0];
}


bool bNewHeaderRead(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bReplyHolds(pReply, ROUTE_EDIT_HEADER_REGISTERS)) return false;
  ROUTE &r = s_tRouteRead.tNew_Route;
  std::memset(r.anWaypoint, 0xFF, sizeof r.anWaypoint);
  vExtractRouteHeader(pReply->pu8Receive, NEW_HEADER_AT, &r);
  return r.nCount <= NAV_ROUTE_POINTS;
}

// One message of a transfer; TRUE once the status message has arrived, else
// the next message is asked for (or the read given up).
bool bRouteMessage(const MSG_SEND_2_ACCESSORY *pReply, const ROUTE_KIND &k) {
  ROUTE_MULTI_MESSAGE &r = s_tRouteRead;
  const ROUTE_READ_RESULT e = T_GATEWAY_NAV_vProcessRoute(pReply, TRUE, k.bTemporary ? TRUE : FALSE);
  if (e == ROUTE_READ_COMPLETE) return true;
  const U16 u16Now = r.u16Message_Number;
  const bool bFits = e == ROUTE_READ_MORE && r.u16Max_Messages > u16Now &&
                     (u16Now != 0 || !k.bNewHeader || bNewHeaderRead(pReply));
  if (!bFits) {
    log_me("gateway: the other unit's route (attention 0x%04X) could not be read", unsigned{k.u16Bit});
    T_GATEWAY_NAV_vRouteRequestFailed();
    return false;
  }
  const U32 nOld = r.tOld_Route.nCount;
  vNextTransferMessage(&r, k.u16Bit == NDA_MODIFIED_ROUTE, nOld,
                       r.bOldNotNew && k.u16Bit != NDA_MODIFIED_ROUTE ? nOld : r.tNew_Route.nCount);
  k.pfRequest();
  return false;
}

// The route stored in a slot here: the one found by content, else a free one.
U16 u16SlotFor(const ROUTE *pRoute) {
  const U16 u16Found = T_NAV_TWR_u16FindRoute(pRoute);
  return u16Found != NAV_NO_ITEM ? u16Found : T_NAV_u16FindAvailableRoute(FALSE);
}

void vNoSlot(const ROUTE *pRoute) {
  log_me("gateway: no free route slot for the other unit's route \"%.*s\"", static_cast<int>(NAV_ROUTE_NAME_LEN),
         pRoute->sName);
}

// The end of every route read: the store and the views follow, the bit goes.
void vEndRouteRead(bool bStored, U16 u16Bit) {
  s_tRouteRead.bActive = FALSE;
  if (bStored) T_GATEWAY_NAV_vLoadStorageMsg();
  T_NAV_GROUP_vRefreshDirectory();
  vClearAttention(u16Bit);
}

// An edit or a modify: the new route replaces the old one found here, else
// takes a free slot.
void vReplaceRoute(const MSG_SEND_2_ACCESSORY *pReply, U16 u16Bit) {
  if (!bRouteMessage(pReply, kindOf(u16Bit))) return;
  ROUTE_MULTI_MESSAGE &r = s_tRouteRead;
  if (u16Bit == NDA_EDITTED_ROUTE) {
    // Only the header changed: the points are the old route's.
    r.tNew_Route.nCount = r.tOld_Route.nCount;
    std::memcpy(r.tNew_Route.anWaypoint, r.tOld_Route.anWaypoint, sizeof r.tNew_Route.anWaypoint);
  }
  if (!bTakeStore("route")) {
    s_tRouteRead = ROUTE_MULTI_MESSAGE{};
    return;
  }
  const U16 u16Slot = u16SlotFor(&r.tOld_Route);
  if (u16Slot != NAV_NO_ITEM) {
    T_NAV_vRouteStore(u16Slot, &r.tNew_Route, FALSE, TRUE);
  } else {
    vNoSlot(&r.tNew_Route);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  vEndRouteRead(u16Slot != NAV_NO_ITEM, u16Bit);
}

}  // namespace

}  // namespace gateway_nav

using namespace gateway_nav;

void T_GATEWAY_NAV_vRequestRoute(U16 u16Bit) {
  const ROUTE_KIND &k = kindOf(u16Bit);
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  s_tRouteRead.bOldNotNew = k.bOldFirst ? TRUE : FALSE;
  k.pfRequest();
}

void T_GATEWAY_NAV_vRouteRequestFailed(void) {
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_bNavDataInProgress = FALSE;
}

void T_GATEWAY_NAV_vProcessAddRoute(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteMessage(pReply, kindOf(NDA_NEW_ROUTE))) return;
  ROUTE route = s_tRouteRead.tNew_Route;
  if (!bTakeStore("new route")) {
    s_tRouteRead = ROUTE_MULTI_MESSAGE{};
    return;
  }
  bool bStored = false;
  const U16 u16Found = T_NAV_TWR_u16FindRoute(&route);
  if (u16Found == NAV_NO_ITEM) {
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
    if (u16Slot != NAV_NO_ITEM) {
      T_NAV_vRouteStore(u16Slot, &route, TRUE, TRUE);
      T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(u16Slot));
      bStored = true;
    } else {
      vNoSlot(&route);
    }
    // The route the other unit sent may be the one travelled here.
    if (T_NAV_bCheckCurrentRoute(&route)) T_NAV_vUpdateCurrentRoute(&route);
  } else if (const ROUTE *pHere = T_NAV_pGetRoute(u16Found); pHere != nullptr && pHere->bRtNotShared) {
    T_NAV_vRouteStore(u16Found, &route, TRUE, TRUE);  // shared again, as received
    bStored = true;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  vEndRouteRead(bStored, NDA_NEW_ROUTE);
}

void T_GATEWAY_NAV_vProcessEditRoute(const MSG_SEND_2_ACCESSORY *pReply) { vReplaceRoute(pReply, NDA_EDITTED_ROUTE); }
void T_GATEWAY_NAV_vProcessModifyRoute(const MSG_SEND_2_ACCESSORY *pReply) {
  vReplaceRoute(pReply, NDA_MODIFIED_ROUTE);
}

void T_GATEWAY_NAV_vProcessDeleteRoute(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteMessage(pReply, kindOf(NDA_DELETED_ROUTE))) return;
  if (!bTakeStore("deleted route")) {
    s_tRouteRead = ROUTE_MULTI_MESSAGE{};
    return;
  }
  const U16 u16Found = T_NAV_TWR_u16FindRoute(&s_tRouteRead.tOld_Route);
  if (u16Found != NAV_NO_ITEM) {
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16RouteId(u16Found));
    T_NAV_vRouteDelete(u16Found, TRUE);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  vEndRouteRead(false, NDA_DELETED_ROUTE);
}

void T_GATEWAY_NAV_vHandleTravelRoute(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bRouteMessage(pReply, kindOf(NDA_TRAVEL_ROUTE))) return;
  s_tTravelled = s_tRouteRead.tNew_Route;
  const BOOLEAN bReverse = s_tRouteRead.bReverse;
  s_tRouteRead.bActive = FALSE;
  s_pfTravelRoute(&s_tTravelled, 0, bReverse);
  vClearAttention(NDA_TRAVEL_ROUTE);
}
