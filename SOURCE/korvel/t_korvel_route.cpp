// Routes the autopilot travels: each announced route is mirrored on the unit,
// its points found among the unit's waypoints or stored as new ones, the
// route kept (or the same saved route reused) and travelled here as well.
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

// Converts routes between the unit's records and the autopilot's messages and keeps the travelled
// route in step with the autopilot. Outgoing, T_KORVEL_vFollowRouteSlot builds the message with
// T_KORVEL_bRouteToGmsg, sends it and releases its points. Incoming, both handlers decode through
// T_KORVEL_bGmsgToRoutePoints and then turn each point into a waypoint id.
// T_KORVEL_bGmsgFollowRoute leaves the route's slot and its temporary mark in s_link, where a
// later T_KORVEL_bGmsgUpdateRoute finds them; an update that arrives while no route is active is
// handled as a new route.
constexpr U32 KR_ROUTE_REVERSED = 0x1, KR_ROUTE_REPEATED = 0x4000, KR_ROUTE_UNIFIED = 0x20000,
              KR_ROUTE_TEMPORARY = 0x40000;

// Bounded by the field's length, so a name that fills it without a terminator is not read past its
// end.
bool s_bIsPoint(const char *pcName) { return std::strncmp(pcName, "Point", NAV_WAYPOINT_NAME_LEN) == 0; }

void s_vReplyU32(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, U32 u32) {
  T_KORVEL_vReplyTo(mbox, pInfo, id, &DT_UNSIGNED32, &u32);
}

}  // namespace

BOOLEAN T_KORVEL_bRouteToGmsg(GMSG_KRVL_U_ROUTE *p, const ROUTE *pRoute) {
  if (p == nullptr) return FALSE;
  *p = GMSG_KRVL_U_ROUTE{};
  if (pRoute == nullptr || pRoute->nCount == 0) return FALSE;
  // A damaged count never reads past the route's ids.
  const U32 n = pRoute->nCount > NAV_ROUTE_POINTS ? NAV_ROUTE_POINTS : pRoute->nCount;
  // Taken without waiting: when no memory is free the route is simply not sent.
  auto *pw = static_cast<GMSG_KRVL_U_WAYPOINT *>(H_MEMORY_pvMallocNoWait(n * sizeof(GMSG_KRVL_U_WAYPOINT)));
  if (pw == nullptr) return FALSE;
  for (U32 i = 0; i < n; ++i) {
    pw[i] = GMSG_KRVL_U_WAYPOINT{};
    const WAYPOINT *w = T_NAV_pGetWaypoint(pRoute->anWaypoint[i]);
    // One unusable point gives up the whole route, since leaving it out would change the path
    // travelled.
    if (w == nullptr || w->u8Status == 0 || !T_KORVEL_bWaypointToGmsg(w, &pw[i])) {
      log_me("T_KORVEL: route point %u has no position to send", static_cast<unsigned>(i));
      H_MEMORY_vFree(pw);
      return FALSE;
    }
  }
  char acName[NAV_ROUTE_NAME_LEN + 1] = {};
  std::memcpy(acName, pRoute->sName, NAV_ROUTE_NAME_LEN);
  UCHAR16 auName[KORVEL_ROUTE_NAME_LEN + 1] = {};
  U_UNICODE_vFromVC(auName, acName, KORVEL_ROUTE_NAME_LEN + 1, T_KORVEL_u32Language());
  std::memcpy(p->uName, auName, sizeof p->uName);
  p->u32DateTime = p->u32LastUsed = pRoute->u32DateTime;
  p->u32Count = n;
  // The block is handed to the record only here, after every point has converted, so a caller that
  // gets FALSE has nothing to release.
  p->daWaypts = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(n), pw};
  return TRUE;
}

void T_KORVEL_vFollowRouteSlot(U32 u32Slot, U32 u32StartPoint, U32 u32TowardsStart) {
  // The range is tested before the cast, which would otherwise turn slot 0x10002 into slot 2.
  const ROUTE *pRoute = u32Slot <= 0xFFFF ? T_NAV_pGetRoute(static_cast<U16>(u32Slot)) : nullptr;
  GMSG_KRVL_U_ROUTE m{};
  if (!T_KORVEL_bRouteToGmsg(&m, pRoute)) {
    log_me("T_KORVEL: route %u not sent", static_cast<unsigned>(u32Slot));
    return;
  }
  if (u32TowardsStart != 0) m.u32commFlags = KR_ROUTE_REVERSED;
  // The message counts its target one higher than the caller's start point: 3 is sent as 4. A
  // start point of 0 leaves the field as initialised.
  if (u32StartPoint != 0) m.u32TargetPt = u32StartPoint + 1;
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_FOLLOW_ROUTE, &DT_KRVL_U_ROUTE, &m);
  // The point records are this function's to release, and only after the send has returned.
  H_MEMORY_vFree(m.daWaypts.pElements);
}

// The route record's header and point records; FALSE (nothing kept) when it
// has no points, more than a route holds, or a point does not convert.
BOOLEAN T_KORVEL_bGmsgToRoutePoints(const GMSG_KRVL_U_ROUTE *p, ROUTE *pRoute, WAYPOINT *paPoints) {
  *pRoute = ROUTE{};
  // The count is signed, so zero and negative values are refused here before the cast to unsigned
  // in the limit test.
  if (p == nullptr || p->daWaypts.pElements == nullptr || p->daWaypts.nCount <= 0) return FALSE;
  if (static_cast<U32>(p->daWaypts.nCount) > NAV_ROUTE_POINTS) {
    log_me("T_KORVEL: route of %d points refused, a route holds %u", static_cast<int>(p->daWaypts.nCount),
           static_cast<unsigned>(NAV_ROUTE_POINTS));
    return FALSE;
  }
  UCHAR16 auName[KORVEL_ROUTE_NAME_LEN + 1] = {};
  std::memcpy(auName, p->uName, sizeof p->uName);
  char acName[NAV_ROUTE_NAME_LEN + 1] = {};
  U_UNICODE_vToVC(acName, auName, NAV_ROUTE_NAME_LEN + 1, T_KORVEL_u32Language());
  std::memcpy(pRoute->sName, acName, NAV_ROUTE_NAME_LEN);
  pRoute->nCount = static_cast<U32>(p->daWaypts.nCount);
  pRoute->u32DateTime = p->u32DateTime;
  const auto *pw = static_cast<const GMSG_KRVL_U_WAYPOINT *>(p->daWaypts.pElements);
  for (U32 i = 0; i < pRoute->nCount; ++i) {
    // A failure here leaves the name, the count and the earlier points filled in, so the caller
    // may use the outputs only on TRUE.
    if (!T_KORVEL_bGmsgToWaypoint(&pw[i], &paPoints[i])) return FALSE;
  }
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgFollowRoute(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_ROUTE *>(pInfo->pStructMsg);
  const U32 u32Flags = p != nullptr ? p->u32commFlags : 0;
  // A repeat of a route already under way is only acknowledged, which avoids storing and starting
  // it again. If no route is active, the repeat is handled like a first announcement.
  if ((u32Flags & KR_ROUTE_REPEATED) != 0 && s_link.s_bRouteActive) {
    s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK, KR_STATUS_SUCCESS);
    return TRUE;
  }
  ROUTE r{};
  // Has room for exactly the number of points that T_KORVEL_bGmsgToRoutePoints lets through.
  WAYPOINT aPoints[NAV_ROUTE_POINTS] = {};
  s_link.s_bRouteIsTemporary = (u32Flags & KR_ROUTE_TEMPORARY) != 0 ? TRUE : FALSE;
  s_link.s_bRouteFromUnified = (u32Flags & KR_ROUTE_UNIFIED) != 0 ? TRUE : FALSE;
  if (!T_KORVEL_bGmsgToRoutePoints(p, &r, aPoints)) {
    s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK, KR_STATUS_FAIL);
    return TRUE;
  }
  bool bNewStored = false;
  for (U32 i = 0; i < r.nCount; ++i) {
    WAYPOINT &w = aPoints[i];
    U16 id = NAV_NO_ITEM;
    // In a unified route "Point" is a placeholder, so the position decides instead of the name. A
    // waypoint at that place with a name of its own is used; otherwise the id stays NAV_NO_ITEM
    // and the point is stored below without a name.
    if (s_link.s_bRouteFromUnified && s_bIsPoint(w.sName)) {
      const U16 at = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
      const WAYPOINT *pAt = at != NAV_NO_ITEM ? T_NAV_pGetWaypoint(at) : nullptr;
      if (pAt != nullptr && !s_bIsPoint(pAt->sName)) {
        id = at;
      } else {
        std::memset(w.sName, 0, sizeof w.sName);
        w.u8Status = s_link.s_bRouteIsTemporary ? WAYPOINT_STATUS_TEMPORARY : WAYPOINT_STATUS_WAYPOINT;
      }
    } else {
      id = T_NAV_TWR_u16FindWaypoint(&w);
      if (id == NAV_NO_ITEM) {
        if (s_link.s_bRouteFromUnified && !s_link.s_bRouteIsTemporary) {
          w.u8Status = WAYPOINT_STATUS_WAYPOINT;
        } else {
          // A point unknown to the unit is stored as temporary here and makes the whole route
          // temporary, even when the message did not carry the 0x40000 flag. Only a unified route
          // that is not temporary gets lasting waypoints.
          w.u8Status = WAYPOINT_STATUS_TEMPORARY;
          s_link.s_bRouteIsTemporary = TRUE;
        }
      }
    }
    if (id == NAV_NO_ITEM) {
      id = T_NAV_u16SaveWaypointFromKorvel(&w);
      if (id == NAV_NO_ITEM) {
        log_me("T_KORVEL: no room for a point of the autopilot's route");
        s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK, KR_STATUS_FAIL);
        return TRUE;
      }
      bNewStored = true;
    }
    r.anWaypoint[i] = id;
  }
  // p cannot be null from here on, because the conversion above refuses a null record. The
  // latitude is in Y and is passed first.
  POINT ptOrigin{};
  T_KORVEL_bConvertLL2MM(&ptOrigin, p->s32OriginPtY, p->s32OriginPtX);
  s_link.s_u32TotalDist = p->u32TotalLengthFt;
  U16 u16Slot = NAV_NO_ITEM;
  {
    // Holds the navigation data only for the search; the lock is released at the end of this
    // block, before the route is saved.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // A route with a newly stored point is taken as new without a search. Otherwise a saved route
    // with the same points is reused, so travelling it again adds no second copy.
    if (!bNewStored) u16Slot = T_NAV_u16FindRouteByPts(&r);
  }
  if (u16Slot == NAV_NO_ITEM) u16Slot = T_NAV_u16SaveRouteFromKorvel(&r);
  if (u16Slot == NAV_NO_ITEM) {
    log_me("T_KORVEL: no room for the autopilot's route");
    s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK, KR_STATUS_FAIL);
    return TRUE;
  }
  // Kept for s_bApplyUpdate, which changes the route in this slot.
  s_link.s_u16ActiveRouteNdx = u16Slot;
  T_NAV_vTravelRoute(&r, u16Slot, static_cast<U16>(p->u32TargetPt), (u32Flags & KR_ROUTE_REVERSED) != 0, &ptOrigin);
  // An active navigation gives way to the route: its alarms are updated and its flag cleared
  // before the new status goes out.
  if (s_link.s_bNavigationActive) {
    T_NAV_vUpdateKorvelAlarms(FALSE, FALSE);
    s_link.s_bNavigationActive = FALSE;
  }
  // The direction comes from bit 0 alone: flags 0x20001 report a route to the start, 0x20000 one
  // to the end.
  T_KORVEL_vStatusChange((u32Flags & KR_ROUTE_REVERSED) != 0 ? KORVEL_STATUS_ROUTE_TO_START : KORVEL_STATUS_ROUTE_TO_END,
                         0);
  if (s_link.s_bRouteFromUnified && s_link.s_bRouteIsTemporary) T_NAV_vSetRouteHasChanged();
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

namespace {

// A received point stored for the route: named like the waypoint it replaces
// when the autopilot calls it "Point", else with the name cleared.
U16 s_u16StorePoint(WAYPOINT w, const WAYPOINT *pReplaced) {
  // w is a copy, so renaming it leaves the caller's received points as they were. A point with a
  // name of its own keeps it.
  if (s_bIsPoint(w.sName)) {
    if (pReplaced != nullptr) {
      std::memcpy(w.sName, pReplaced->sName, sizeof w.sName);
    } else {
      std::memset(w.sName, 0, sizeof w.sName);
    }
  }
  return T_NAV_u16SaveWaypointFromKorvel(&w);
}

void s_vDeleteIfTemporary(U16 id) {
  const WAYPOINT *w = T_NAV_pGetWaypoint(id);
  // A lasting waypoint that drops out of the route stays in the unit's list.
  if (w != nullptr && w->u8Status == WAYPOINT_STATUS_TEMPORARY) T_NAV_bDeleteWaypoint(id, TRUE);
}

// The travelled route brought to the autopilot's new list. Every id of the
// active list must name a waypoint, and neither list may hold more than a
// route's 50 points; otherwise nothing changes and the update fails.
bool s_bApplyUpdate(const GMSG_KRVL_U_ROUTE *p) {
  ROUTE tNew{};
  WAYPOINT aPoints[NAV_ROUTE_POINTS] = {};
  if (!T_KORVEL_bGmsgToRoutePoints(p, &tNew, aPoints)) return false;
  // The mark is only ever raised here: an update without the flag leaves a temporary route
  // temporary.
  if ((p->u32commFlags & KR_ROUTE_TEMPORARY) != 0) s_link.s_bRouteIsTemporary = TRUE;
  s_link.s_u32TotalDist = p->u32TotalLengthFt;
  // A route with a slot is edited in its saved record, one without in the current route itself.
  const bool bSaved = s_link.s_u16ActiveRouteNdx != NAV_NO_ITEM;
  ROUTE *pActive = bSaved ? T_NAV_pGetRoute(s_link.s_u16ActiveRouteNdx) : T_NAV_vGetCurrentRoute();
  if (pActive == nullptr) return false;
  // The current route's first point is the leg start, kept ahead of the list.
  const U32 nLead = bSaved ? 0 : 1;
  if (!bSaved && pActive->nCount == 0) return false;
  U16 au16New[NAV_ROUTE_POINTS + 1] = {};
  const U32 nNew = tNew.nCount + nLead;
  // The lead counts towards the limit: 50 received points fit a saved route, but with the lead
  // they make 51 and are refused, leaving 49 as the most.
  if (nNew > NAV_ROUTE_POINTS) {
    log_me("T_KORVEL: route update of %u points refused", static_cast<unsigned>(nNew));
    return false;
  }
  if (nLead != 0) au16New[0] = pActive->anWaypoint[0];
  for (U32 i = 0; i < tNew.nCount; ++i) {
    WAYPOINT &w = aPoints[i];
    // A point received as temporary stays so; any other takes its status from the route.
    if (w.u8Status != WAYPOINT_STATUS_TEMPORARY) {
      w.u8Status = s_link.s_bRouteIsTemporary ? WAYPOINT_STATUS_TEMPORARY : WAYPOINT_STATUS_WAYPOINT;
    }
    U16 id = T_NAV_TWR_u16FindWaypoint(&w);
    // The position is tried only when no matching waypoint was found. An entry still at
    // NAV_NO_ITEM afterwards marks a point to be stored further down.
    if (id == NAV_NO_ITEM) id = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
    au16New[nLead + i] = id;
  }
  const U32 nOld = pActive->nCount;
  // Done ahead of the first change to the list, because the code below reads and deletes waypoints
  // through these ids.
  for (U32 i = 0; i < nOld; ++i) {
    if (T_NAV_pGetWaypoint(pActive->anWaypoint[i]) == nullptr ||
        T_NAV_pGetWaypoint(pActive->anWaypoint[i])->u8Status == 0) {
      log_me("T_KORVEL: travelled route names a missing waypoint, update refused");
      return false;
    }
  }
  // Translates a place in the new list to the received array: with a lead, place 3 is received
  // point 2. k must not be below nLead.
  auto received = [&](U32 k) -> const WAYPOINT & { return aPoints[k - nLead]; };
  // With a lead, place 0 is equal in both lists by construction, so the first difference is at
  // least 1 and received() is never asked for the lead.
  U32 nFirstDiff = 0;
  while (nFirstDiff < nOld && nFirstDiff < nNew && pActive->anWaypoint[nFirstDiff] == au16New[nFirstDiff]) ++nFirstDiff;
  // At equal length each place is compared on its own. Active 4 7 9 against 4, unknown, 9 stores
  // one point under the name of waypoint 7, deletes 7 if it is temporary and puts the new id in
  // its place.
  if (nNew == nOld) {
    for (U32 k = nLead; k < nNew; ++k) {
      if (au16New[k] == pActive->anWaypoint[k]) continue;
      if (au16New[k] == NAV_NO_ITEM) {
        const U16 old = pActive->anWaypoint[k];
        const U16 id = s_u16StorePoint(received(k), T_NAV_pGetWaypoint(old));
        if (id == NAV_NO_ITEM) return false;
        // Must follow the storing, which still reads the old waypoint's name; if storing fails,
        // the old one is still there.
        s_vDeleteIfTemporary(old);
        au16New[k] = id;
      }
      pActive->anWaypoint[k] = au16New[k];
    }
  } else {
    // One point fewer: the point left out goes; otherwise the new points
    // from the first difference on are taken.
    if (nNew + 1 == nOld && nFirstDiff < nOld) T_NAV_bDeleteWaypoint(pActive->anWaypoint[nFirstDiff], TRUE);
    // Places before the first difference already match. Active 4 7 9 12 against 4 9 12 differs at
    // index 1, so waypoint 7 is deleted and 9 and 12 move up. Active 4 7 against 4, 7, unknown
    // differs at index 2, where the new point is stored and appended.
    for (U32 k = nFirstDiff; k < nNew; ++k) {
      if (au16New[k] == NAV_NO_ITEM) {
        au16New[k] = s_u16StorePoint(received(k), nullptr);
        if (au16New[k] == NAV_NO_ITEM) return false;
      }
      pActive->anWaypoint[k] = au16New[k];
    }
    // Set after the ids are in place, so the count does not cover an entry that is not yet filled.
    pActive->nCount = nNew;
  }
  const U16 u16Target = static_cast<U16>(p->u32TargetPt);
  if (bSaved) {
    // The slot is written first, then the route being travelled is brought to the same list.
    T_NAV_bSaveRoute(s_link.s_u16ActiveRouteNdx, pActive, TRUE);
    return T_NAV_bUpdateCurrentRoute(pActive, u16Target, (p->u32commFlags & KR_ROUTE_REVERSED) != 0) != FALSE;
  }
  auto *pu16 = static_cast<U16 *>(H_MEMORY_pvMalloc(nNew * sizeof(U16)));
  if (pu16 == nullptr) return false;
  // pActive is the current route itself here, so the reload is given a separate copy of the ids.
  std::memcpy(pu16, pActive->anWaypoint, nNew * sizeof(U16));
  return T_NAV_bReLoadCurrentRoute(pu16, u16Target, nNew) != FALSE;
}

}  // namespace

BOOLEAN T_KORVEL_bGmsgUpdateRoute(MBOX mbox, GMSG_INFO *pInfo, void *pv1, void *pv2) {
  // In this case the answer is the follow acknowledgement, not the update one.
  if (!s_link.s_bRouteActive) return T_KORVEL_bGmsgFollowRoute(mbox, pInfo, pv1, pv2);
  const bool bDone = s_bApplyUpdate(static_cast<const GMSG_KRVL_U_ROUTE *>(pInfo->pStructMsg));
  // The outcome travels only in the reply; the handler returns TRUE either way. An empty message
  // ends as a failure, since the conversion refuses a null record.
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_UPDATE_ROUTE_ACK, bDone ? KR_STATUS_SUCCESS : KR_STATUS_FAIL);
  return TRUE;
}
