// Holding position (Holdfix) and going to a waypoint: the unit's own requests
// from the menus, and the modes the autopilot announces, mirrored into the
// unit's waypoints. A waypoint taken from the autopilot stays temporary until
// it is saved, and a waypoint that Holdfix borrowed gets back its icon and
// status when the hold ends.
#include <cstdio>
#include <cstring>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

using korvel_detail::s_link;

namespace {

constexpr U32 KR_FLAG_REPEATED = 0x4000;  // the autopilot repeats a running mode
constexpr U32 KR_FLAG_RESUMED = 0x200;    // a Holdfix that resumes an earlier one
constexpr U8 KR_STATUS_TEMPORARY = 2;
constexpr double KORVEL_BACKTRACK_SPACING_M = 10.0;

// The waypoint under the cursor, NAV_NO_ITEM for none.
U16 s_u16CursorWaypoint() {
  U32 v = NAV_NO_ITEM;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("ICWP"), &v, &bValid, nullptr) || !bValid || v > NAV_NO_ITEM) return NAV_NO_ITEM;
  return static_cast<U16>(v);
}

// The next Holdfix name: 'SWID' plus one, written back.
void s_vNextHoldfixName(char (&acName)[16]) {
  U32 u32Number = 0;
  H_DATABASE_bFetchU32(FCID("SWID"), &u32Number, nullptr, nullptr);
  ++u32Number;
  H_DATABASE_bUpdateValueU32(FCID("SWID"), u32Number, P_NORMAL);
  std::snprintf(acName, sizeof acName, "HX%03u", static_cast<unsigned>(u32Number % 1000000u));
}

void s_vReplyWaypoint(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, U32 u32Result) {
  GMSG_KRVL_U_WAYPOINT m = *static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  m.u32commFlags = u32Result;
  T_KORVEL_vReplyTo(mbox, pInfo, id, &DT_KRVL_U_WAYPOINT, &m);
}

// The autopilot's go-to target: an existing waypoint of the same content, or
// a new temporary one (its id kept in s_u16TempWaypt). NAV_NO_ITEM when the
// position does not convert or the table has no room.
U16 s_u16TakeGotoWaypoint(const GMSG_KRVL_U_WAYPOINT *pMsg) {
  WAYPOINT w{};
  if (!T_KORVEL_bGmsgToWaypoint(pMsg, &w)) {
    log_me("T_KORVEL: go-to position does not convert");
    return NAV_NO_ITEM;
  }
  U16 id = T_NAV_TWR_u16FindWaypoint(&w);
  if (id == NAV_NO_ITEM) {
    w.u8Status = KR_STATUS_TEMPORARY;
    id = T_NAV_u16SaveWaypointFromKorvel(&w);
    if (id == NAV_NO_ITEM) {
      log_me("T_KORVEL: no room for the autopilot's go-to waypoint");
      return NAV_NO_ITEM;
    }
    s_link.s_u16TempWaypt = id;
  } else {
    s_link.s_u16TempWaypt = NAV_NO_ITEM;
  }
  s_link.s_u16LastSavedWaypt = id;
  return id;
}

// Ends the route the autopilot travelled before it started to hold.
void s_vEndTravelledRoute() {
  if (!s_link.s_bRouteActive) return;
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
  if (!s_link.s_bRouteFromUnified && !s_link.s_bRouteIsTemporary) s_link.s_u16ActiveRouteNdx = NAV_NO_ITEM;
  T_NAV_vSaveChangedRouteAndEndNav(FALSE, nullptr, s_link.s_u16ActiveRouteNdx, s_link.s_bRouteIsTemporary);
  s_link.s_bRouteActive = FALSE;
  s_link.s_bRouteIsTemporary = FALSE;
  s_link.s_bRouteFromUnified = FALSE;
  s_link.s_u16ActiveRouteNdx = NAV_NO_ITEM;
}


}  // namespace

// ---- Menu actions -------------------------------------------------------------------------

void T_KORVEL_vHoldfixHere(void) {
  if (s_u16CursorWaypoint() == NAV_NO_ITEM) {
    char acName[16] = {};
    s_vNextHoldfixName(acName);
    T_NAV_vHandleNamedMarkWithIcon(acName, KORVEL_HOLDFIX_ICON, nullptr, nullptr);
  }
  const U16 u32Id = s_u16CursorWaypoint();
  const WAYPOINT *w = u32Id != NAV_NO_ITEM ? T_NAV_pGetWaypoint(u32Id) : nullptr;
  if (w == nullptr || w->u8Status == 0) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  T_KORVEL_vGotoWaypointIndex(u32Id, KORVEL_HOLD_POSITION_FLAG);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// With the cursor out, or no autopilot to ask, the unit marks the point itself.
void T_KORVEL_vMarkHoldfix(void) {
  BOOLEAN bCursor = FALSE;
  H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr);
  if (bCursor || !s_link.s_bUnitFound) {
    char acName[16] = {};
    s_vNextHoldfixName(acName);
    T_NAV_vHandleNamedMarkWithIcon(acName, KORVEL_HOLDFIX_ICON, nullptr, nullptr);
  } else {
    T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_MARK_HOLDFIX);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// A recording is saved or discarded first; the back track follows the answer.
void T_KORVEL_vStartBackTrack(void) {
  if (s_link.s_bRecordActive) {
    T_KORVEL_vRecordConfirmation(POSTREC_START_BACKTRACK, TRUE);
  } else {
    T_NAV_TWR_vCreateBackTrackWkln(KORVEL_BACKTRACK_SPACING_M);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- Temporary waypoints ----------------------------------------------------------------------

void T_KORVEL_vSaveTempWaypoint(void) {
  const U16 id = s_link.s_u16TempWaypt;
  if (id == NAV_NO_ITEM) return;
  const WAYPOINT *pw = T_NAV_pGetWaypoint(id);
  if (pw != nullptr && pw->u8Status != 0) {
    WAYPOINT w = *pw;
    w.u8Status = 1;
    T_NAV_vSaveWaypoint(id, &w, TRUE, FALSE);
    const U16 u16GroupId = id > 2999 ? NAV_NO_ITEM : id;
    T_NAV_GROUP_vSetWaypointVisible(u16GroupId);
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16GroupId);
    T_NAV_GROUP_vSetCurrentHighlight(u16GroupId);
  }
  s_link.s_u16TempWaypt = NAV_NO_ITEM;
  T_KORVEL_vRegister_SaveHoldfix_Quickpane(TRUE);
}

void T_KORVEL_vForgetTempWaypoint(void) {
  s_link.s_u16TempWaypt = NAV_NO_ITEM;
  s_link.s_HoldfixStatusRestore = 0;
}

void T_KORVEL_vCancelNavigationPause(void) {
  if (s_link.s_bHoldfixActive) {
    s_link.s_bHoldfixActive = FALSE;
    s_link.s_bNavigationPaused = FALSE;
    s_link.s_tNavOriginPt = POINT{0, 0};
    H_DATABASE_bUpdateValueU32(FCID("IPSL"), NAV_NO_ITEM, P_NORMAL);
    if (s_link.s_bNavAllowed) T_KORVEL_vRegister_HoldfixNow_Quickpane(FALSE);
    T_KORVEL_vRegister_SaveHoldfix_Quickpane(TRUE);
    T_KORVEL_vRegister_ResumeNav_Quickpane(TRUE);
    const WAYPOINT *pw = T_NAV_pGetWaypoint(s_link.s_u16LastSavedWaypt);
    if (s_link.s_HoldfixIconRestore != 0 && pw != nullptr && pw->u8Status != 0) {
      WAYPOINT w = *pw;
      w.u8Icon = static_cast<U8>(s_link.s_HoldfixIconRestore - 1);
      T_NAV_vSaveWaypoint(s_link.s_u16LastSavedWaypt, &w, TRUE, FALSE);
    }
    s_link.s_HoldfixIconRestore = 0;
  }
  if (s_link.s_u16TempWaypt != NAV_NO_ITEM && s_link.s_HoldfixStatusRestore != 0) {
    const U8 u8Old = s_link.s_HoldfixStatusRestore;
    const WAYPOINT *pw = T_NAV_pGetWaypoint(s_link.s_u16TempWaypt);
    s_link.s_u16TempWaypt = NAV_NO_ITEM;
    s_link.s_HoldfixStatusRestore = 0;
    if (pw != nullptr && pw->u8Status != 0 && u8Old == KR_STATUS_TEMPORARY) {
      // The waypoint was the autopilot's own temporary one: it goes again.
      T_NAV_bDeleteWaypoint(s_link.s_u16LastSavedWaypt, TRUE);
      return;
    }
  }
}

// ---- Announcements from the autopilot ---------------------------------------------------------

namespace {

// The go-to target and its leg origin taken over, the status mirror told;
// false when the waypoint cannot be had.
bool s_bTakeAnnouncedGoto(const GMSG_KRVL_U_WAYPOINT *p, U32 eStatus) {
  POINT ptOrigin{};
  if (!T_KORVEL_bConvertLL2MM(&ptOrigin, p->s32OriginPtY, p->s32OriginPtX)) ptOrigin = POINT{0, 0};
  const U16 id = s_u16TakeGotoWaypoint(p);
  if (id == NAV_NO_ITEM) return false;
  s_link.s_tNavOriginPt = ptOrigin;
  T_KORVEL_vStatusChange(eStatus, id);
  return true;
}

}  // namespace

BOOLEAN T_KORVEL_bGmsgGoToWaypoint(MBOX, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  if (p == nullptr || !s_link.s_bNavAllowed) return TRUE;
  if ((p->u32commFlags & KR_FLAG_REPEATED) != 0 && s_link.s_bNavigationActive) return TRUE;
  s_bTakeAnnouncedGoto(p, KORVEL_STATUS_GOWAYPT);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgGoToHoldfix(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  const bool bRepeated = (p->u32commFlags & KR_FLAG_REPEATED) != 0 && s_link.s_bNavigationActive;
  const bool bOk = bRepeated || s_bTakeAnnouncedGoto(p, KORVEL_STATUS_GOHOLDFIX);
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_GOTO_HX_ACK, bOk ? KR_STATUS_SUCCESS : KR_STATUS_FAIL);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgStartHoldfix(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  if ((p->u32commFlags & KR_FLAG_REPEATED) != 0 && s_link.s_bHoldfixActive) {
    s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_START_HX_ACK, KR_STATUS_SUCCESS);
    return TRUE;
  }
  WAYPOINT w{};
  const BOOLEAN bConverted = T_KORVEL_bGmsgToWaypoint(p, &w);
  s_link.s_HoldfixIconRestore = 0;
  s_link.s_u16LastSavedWaypt = NAV_NO_ITEM;
  s_link.s_u16TempWaypt = NAV_NO_ITEM;
  if (!bConverted) {
    log_me("T_KORVEL: Holdfix position does not convert");
    s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_START_HX_ACK, KR_STATUS_FAIL);
    return TRUE;
  }
  s_vEndTravelledRoute();
  U16 id = T_NAV_nFindWaypointAtPosition(w.pt.x, w.pt.y, FALSE);
  if (id != NAV_NO_ITEM) {
    const WAYPOINT *pw = T_NAV_pGetWaypoint(id);
    if (pw != nullptr && pw->u8Status == KR_STATUS_TEMPORARY) {
      s_link.s_HoldfixStatusRestore = KR_STATUS_TEMPORARY;
      T_NAV_vMakeWaypointPermanent(id);
      s_link.s_u16TempWaypt = id;
    }
    pw = T_NAV_pGetWaypoint(id);
    if (pw != nullptr && pw->u8Icon != KORVEL_HOLDFIX_ICON) {
      s_link.s_HoldfixIconRestore = static_cast<U8>(pw->u8Icon + 1);
      WAYPOINT wIcon = *pw;
      wIcon.u8Icon = KORVEL_HOLDFIX_ICON;
      T_NAV_vSaveWaypoint(id, &wIcon, TRUE, FALSE);
    }
  } else {
    id = T_NAV_u16SaveWaypointFromKorvel(&w);
    if (id != NAV_NO_ITEM && w.u8Status == KR_STATUS_TEMPORARY) s_link.s_u16TempWaypt = id;
  }
  if (id == NAV_NO_ITEM) {
    log_me("T_KORVEL: no room for the Holdfix waypoint");
    s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_START_HX_ACK, KR_STATUS_FAIL);
    return TRUE;
  }
  s_link.s_u16LastSavedWaypt = id;
  H_DATABASE_bUpdateValueU32(FCID("IPSL"), id, P_NORMAL);
  if ((p->u32commFlags & KR_FLAG_RESUMED) != 0) {
    T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX_RESUME, s_link.s_u16TempWaypt);
  } else {
    s_link.s_tNavOriginPt = w.pt;
    T_NAV_vUpdateKorvelOWT(&s_link.s_tNavOriginPt, TRUE);
    T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX, s_link.s_u16TempWaypt);
    if (s_link.s_u16TempWaypt != NAV_NO_ITEM) T_KORVEL_vRegister_SaveHoldfix_Quickpane(FALSE);
  }
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KORVEL_START_HX_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

// The autopilot moved the waypoint it goes to, or renamed it. A waypoint of a
// kept route is saved over; the one of a temporary route changes in memory
// only. Either way the go-to follows it.
BOOLEAN T_KORVEL_bGmsgUpdateWaypoint(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  WAYPOINT w{};
  const U16 id = s_link.s_u16LastSavedWaypt;
  WAYPOINT *pOld = id != NAV_NO_ITEM ? T_NAV_pGetWaypoint(id) : nullptr;
  if (!s_link.s_bNavigationActive || !T_KORVEL_bGmsgToWaypoint(p, &w) || pOld == nullptr || pOld->u8Status == 0) {
    s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KRVL_UPDATE_WAYPOINT_ACK, KR_STATUS_FAIL);
    return TRUE;
  }
  const bool bPoint = std::strncmp(w.sName, "Point", NAV_WAYPOINT_NAME_LEN) == 0;
  const bool bOldPoint = std::strncmp(pOld->sName, "Point", NAV_WAYPOINT_NAME_LEN) == 0;
  if (!s_link.s_bRouteIsTemporary && w.u8Status != KR_STATUS_TEMPORARY) {
    if (bPoint) std::memcpy(w.sName, pOld->sName, sizeof w.sName);
    w.bWpNotShared = pOld->bWpNotShared;
    w.bHide = pOld->bHide;
    w.u8Status = pOld->u8Status;
    w.u32DateTime = pOld->u32DateTime;
    T_NAV_vSaveWaypoint(id, &w, TRUE, FALSE);
    const U16 u16GroupId = id > 2999 ? NAV_NO_ITEM : id;
    T_NAV_GROUP_vSetWaypointVisible(u16GroupId);
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16GroupId);
    T_NAV_GROUP_vSetCurrentHighlight(u16GroupId);
  } else {
    if (bOldPoint) {
      std::memset(w.sName, 0, sizeof w.sName);
      std::memcpy(w.sName, "Point", 5);
    }
    pOld->u8Status = KR_STATUS_TEMPORARY;
    pOld->u8Icon = w.u8Icon;
    pOld->u32DateTime = w.u32DateTime;
    pOld->pt = w.pt;
  }
  T_NAV_bUpdateCurrentGoToWayPt(&w, id);
  s_vReplyWaypoint(mbox, pInfo, GMSG_ID_KRVL_UPDATE_WAYPOINT_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

// A point the autopilot added to the route it travels (or to a hold, which
// then becomes a route from the Holdfix point).
BOOLEAN T_KORVEL_bGmsgRouteAdd(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_WAYPOINT *>(pInfo->pStructMsg);
  U32 u32Result = KR_STATUS_FAIL;
  const U16 u16Holdfix = s_link.s_u16LastSavedWaypt;
  const U16 id = p != nullptr ? s_u16TakeGotoWaypoint(p) : NAV_NO_ITEM;
  if (id != NAV_NO_ITEM) {
    const bool bNoRoute = !s_link.s_bRouteActive;
    if (bNoRoute && s_link.s_bHoldfixActive && u16Holdfix != NAV_NO_ITEM) {
      T_KORVEL_vStatusChange(KORVEL_STATUS_HOLDFIX_RESUME, u16Holdfix);
      T_NAV_bWaypointToCurrentRoute(u16Holdfix);
    }
    T_NAV_bWaypointToCurrentRoute(id);
    s_link.s_u16TempWaypt = NAV_NO_ITEM;
    if (bNoRoute) T_KORVEL_vStatusChange(KORVEL_STATUS_ROUTE_TO_END, id);
    u32Result = KR_STATUS_SUCCESS;
  }
  T_KORVEL_vReplyTo(mbox, pInfo, GMSG_ID_KORVEL_ROUTE_ADD_ACK, &DT_UNSIGNED32, &u32Result);
  return TRUE;
}
