// The client functions other tasks call to reach the autopilot link: each
// posts one request to the link task's mailbox; the link task sends nothing
// while no autopilot is found or, for navigation, while it may not navigate.
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"

namespace {

// Takes over pMsgData whatever happens: on success it travels with the message, on failure it is
// freed here in the way its command requires. Callers must not touch or free it afterwards, even
// when FALSE comes back.
BOOLEAN s_bPost(KORVEL_CMD eCmd, U32 u32ItemIndex = 0, U32 u32Flags = 0, U32 u32SubIndex = 0,
                void *pMsgData = nullptr) {
  auto *p = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
  if (p == nullptr) {
    T_KORVEL_vFreeRequestData(eCmd, pMsgData);
    return FALSE;
  }
  *p = KORVEL_DATA_MSG{};
  p->msg.Cmd = CMD_ID_KORVEL;
  p->eKorvelCmd = eCmd;
  p->u32ItemIndex = u32ItemIndex;
  p->u32flags = u32Flags;
  p->u32SubIndex = u32SubIndex;
  p->pMsgData = pMsgData;
  if (L_MBOX_Send(M_KORVEL, &p->msg.msghdr, NORMAL_PRIORITY, 0) != 0) {
    // The data goes first, while the message that refers to it still exists.
    T_KORVEL_vFreeRequestData(eCmd, pMsgData);
    H_MEMORY_vDumpMail(&p->msg.msghdr);
    return FALSE;
  }
  return TRUE;
}

// A contour in the layout of an autopilot track: the count, the name (when
// given) and the points; never more points than the block holds.
void s_vPostContour(KORVEL_CMD eCmd, const POINT *pPoints, U32 u32Count, const char *pcName) {
  // A full WAKELINE is allocated however few points there are, so the receiver finds the fixed
  // layout. The points are copied, and the caller keeps its own array.
  auto *pBlock = static_cast<WAKELINE *>(H_MEMORY_pvMallocNoWait(sizeof(WAKELINE)));
  if (pBlock == nullptr) return;
  std::memset(pBlock, 0, sizeof(WAKELINE));
  if (u32Count > NAV_WAKELINE_POINTS) {
    log_me("U_KORVEL: a contour of %u points cut to %u", static_cast<unsigned>(u32Count),
           static_cast<unsigned>(NAV_WAKELINE_POINTS));
    u32Count = NAV_WAKELINE_POINTS;
  }
  // Without points the request is still posted, with a count of 0 and the name if there is one.
  if (pPoints == nullptr) u32Count = 0;
  pBlock->tHeader.nCount = u32Count;
  // The length is capped at the field, so a longer name is cut and then has no terminator; readers
  // must respect the field size.
  if (pcName != nullptr) std::memcpy(pBlock->tHeader.sName, pcName, strnlen(pcName, sizeof pBlock->tHeader.sName));
  if (u32Count > 0) std::memcpy(pBlock->aTrackPoints, pPoints, u32Count * sizeof(POINT));
  s_bPost(eCmd, 0, 0, 0, pBlock);
}

// Both arrays become the property of this call. They are freed here if the carrier block cannot be
// had, and otherwise go with it to s_bPost, which also deals with a failed send.
void s_vPostLists(KORVEL_CMD eCmd, U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  auto *pLists = static_cast<KR_MULTIPOINT_DATA *>(H_MEMORY_pvMallocNoWait(sizeof(KR_MULTIPOINT_DATA)));
  if (pLists == nullptr) {
    if (pu16Waypoints != nullptr) H_MEMORY_vFree(pu16Waypoints);
    if (pu16Wakelines != nullptr) H_MEMORY_vFree(pu16Wakelines);
    return;
  }
  *pLists = KR_MULTIPOINT_DATA{u16Waypoints, 0, pu16Waypoints, u16Wakelines, 0, pu16Wakelines};
  s_bPost(eCmd, 0, 0, 0, pLists);
}

// The autopilot takes over only what lies within 0.25 statute mile of the boat
// (the distance in the internal unit, metres).
BOOLEAN s_bWithinReach(double dInternal) {
  // The limit itself is excluded: a quarter mile is about 402.3 m, so 402 m is within reach and
  // 403 m is not.
  return dConvertFromInternal(dInternal, D_DISTANCE, U_STAT_MILES) < 0.25 ? TRUE : FALSE;
}

// A failed fetch counts as false, so callers cannot tell a missing value from one that is off.
BOOLEAN s_bFetchTrue(FOURCHARID id) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) && b ? TRUE : FALSE;
}

}  // namespace

void U_KORVEL_vStowMotor(void) { s_bPost(KR_CMD_STOW_MOTOR); }
void U_KORVEL_vDeployMotor(void) { s_bPost(KR_CMD_DEPLOY_MOTOR); }
void U_KORVEL_vPauseMotor(void) { s_bPost(KR_CMD_PAUSE_STOWDEPLOY); }
void U_KORVEL_vGotoWaypoint(U32 u32WaypointId, BOOLEAN bHoldPosition) {
  s_bPost(KR_CMD_GOTO_WAYPOINT, u32WaypointId, bHoldPosition ? KORVEL_HOLD_POSITION_FLAG : 0);
}
// The direction goes as given: the link only tests it for non-zero.
void U_KORVEL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bTowardsStart) {
  s_bPost(KR_CMD_GOTO_ROUTE, u32RouteIndex, bTowardsStart);
}
// The starting point travels as the sub-index, next to the route's own index.
void U_KORVEL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32RoutePoint, BOOLEAN bTowardsStart) {
  s_bPost(KR_CMD_GOTO_ROUTE, u32RouteIndex, bTowardsStart, u32RoutePoint);
}
void U_KORVEL_vFollowWakeline(U32 u32Index, BOOLEAN bToStart) {
  s_bPost(KR_CMD_GOTO_WAKELINE, u32Index, bToStart ? 1 : 0);
}
void U_KORVEL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcPickText) {
  s_vPostContour(KR_CMD_START_FTC, pPoints, u32Count, pcPickText);
}
// Extending and offsetting pass no name, so the name field of the block stays zero.
void U_KORVEL_vExtendFTContour(const POINT *pPoints, U32 u32Count) {
  s_vPostContour(KR_CMD_EXTEND_FTC, pPoints, u32Count, nullptr);
}
void U_KORVEL_vOffsetFTContour(const POINT *pPoints, U32 u32Count) {
  s_vPostContour(KR_CMD_OFFSET_FTC, pPoints, u32Count, nullptr);
}
void U_KORVEL_vFollowBackTrack(U32 u32Slot) { s_bPost(KR_CMD_GOTO_BACKTRACK, u32Slot); }
void U_KORVEL_vRecord(U32 bStart) { s_bPost(KR_CMD_START_RECORD, 0, bStart); }
void U_KORVEL_vStopHoldfix(void) { s_bPost(KR_CMD_STOP_HOLDFIX); }
// The command to be forwarded travels in the item index, since the request's own command only says
// that something is to be forwarded.
void U_KORVEL_vSendCommandNoParam(U32 u32Command) { s_bPost(KR_CMD_SEND_CMD_NOPARAM, u32Command); }
// The link task reads the track later, so it gets a copy and the caller may change or free the
// original at once. Without memory the request is dropped.
void U_KORVEL_vDeleteWakeline(const WAKELINE *pWakeline) {
  if (pWakeline == nullptr) return;
  auto *pCopy = static_cast<WAKELINE *>(H_MEMORY_pvMallocNoWait(sizeof(WAKELINE)));
  if (pCopy == nullptr) return;
  *pCopy = *pWakeline;
  s_bPost(KR_CMD_DELETE_WAKELINE, 0, 0, 0, pCopy);
}
// The arrays must come from the H_MEMORY heap, as they are released with H_MEMORY_vFree; this
// holds for the deletion below as well.
void U_KORVEL_vExportToKorvel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  s_vPostLists(KR_CMD_PRESET_DATA, u16Waypoints, pu16Waypoints, u16Wakelines, pu16Wakelines);
}
void U_KORVEL_vDeleteWptsWklns(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  s_vPostLists(KR_CMD_DELETE_DATA, u16Waypoints, pu16Waypoints, u16Wakelines, pu16Wakelines);
}
void U_KORVEL_vReverseRoute(void) { s_bPost(KR_CMD_REVERSE_NAV); }
void U_KORVEL_vSkipNextRoutePt(void) { s_bPost(KR_CMD_SKIP_NEXT_ROUTEPT); }
// As in the form without a parameter, the command is in the item index; the parameter uses the
// flags field.
void U_KORVEL_vSendCommandOneParam(U32 u32Command, U32 u32Parameter) {
  s_bPost(KR_CMD_SEND_CMD_ONEPARAM, u32Command, u32Parameter);
}
void U_KORVEL_vStopGoto(void) { s_bPost(KR_CMD_STOP_GOTO); }
void U_KORVEL_vAdjustAutoPilot(U32 u32HeadingDeg) { s_bPost(KR_CMD_ADJUST_AUTOPILOT, u32HeadingDeg); }
void U_KORVEL_vDeleteAllTWR(void) { s_bPost(KR_CMD_ERASE_TWR); }
// Posts a copy for the same reason as U_KORVEL_vDeleteWakeline, so the waypoint may be removed
// from the unit right after the call.
void U_KORVEL_vDeleteWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return;
  auto *pCopy = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(sizeof(WAYPOINT)));
  if (pCopy == nullptr) return;
  *pCopy = *pWaypoint;
  s_bPost(KR_CMD_DELETE_WAYPOINT, 0, 0, 0, pCopy);
}
// TRUE means only that the request reached the mailbox, not that an update has started.
BOOLEAN U_KORVEL_bRequestSwUpdate(U32 u32ModelCode, U16 u16Port) {
  return s_bPost(KR_CMD_UPDATE_SW, u32ModelCode, u16Port);
}
// Bit 0 asks for the controller and bit 1 for the remote, so asking for both sends 3.
void U_KORVEL_vQuerySoftwareVersions(BOOLEAN bController, BOOLEAN bRemote) {
  s_bPost(KR_CMD_QUERY_SW, 0, (bController ? 1u : 0u) | (bRemote ? 2u : 0u));
}

BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void) { return s_bFetchTrue(FCID("IPNE")); }
BOOLEAN U_NAV_KORVEL_bIsKorvelConnectedBefore(void) { return s_bFetchTrue(FCID("SIUF")); }
// The autopilot follows one of its tracks, towards either end.
BOOLEAN U_NAV_KORVEL_bIsWakelineNavActive(void) {
  if (!T_KORVEL_bIsKorvelNavigating()) return FALSE;
  U32 u32Mode = 0;
  H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr);
  return u32Mode == KORVEL_WAKELINE_REV_MODE || u32Mode == KORVEL_WAKELINE_FWD_MODE ? TRUE : FALSE;
}

// Computes the distance from the boat to the stored waypoint. An unknown waypoint, an invalid boat
// position or a failed calculation gives FALSE, so doubt counts as out of reach.
BOOLEAN U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(U32 u32WaypointId) {
  // Tested before the cast to U16, which would fold larger ids onto valid slots.
  if (u32WaypointId >= 0xFFFF) return FALSE;
  POINT ptWaypoint{0, 0};
  // The position is copied under the lock and the slower calculation runs after it; the pointer
  // must not be followed once the lock is released, since the waypoint may change.
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(static_cast<U16>(u32WaypointId));
  const bool bKnown = pWaypoint != nullptr;
  if (bKnown) ptWaypoint = pWaypoint->pt;
  L_MUTEX_Unlock(RES_NAV_DATA);
  POINT ptBoat{0, 0};
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // Each coordinate needs both a successful fetch and its valid flag.
  if (!bKnown || !H_DATABASE_bFetchS32(FCID("ILAT"), &ptBoat.y, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &ptBoat.x, &bLon, nullptr) || !bLon) {
    return FALSE;
  }
  POSITION boat, waypoint;
  double dCourse = 0.0, dNauticalMiles = 0.0;
  // The navigation library's errors are the codes below 0x10000000.
  auto failed = [](ERRORCODE e) { return e < 0x10000000u; };
  // The steps depend on each other and stop at the first error: metres to degrees for both points,
  // then the course, which the distance calculation takes as input.
  if (failed(nv_MeterToDegr(&ptBoat, &boat)) || failed(nv_MeterToDegr(&ptWaypoint, &waypoint)) ||
      failed(nv_GeoRouteAngle(&boat, &waypoint, &dCourse)) ||
      failed(nv_CalcDistance(&boat, &waypoint, dCourse, &dNauticalMiles))) {
    return FALSE;
  }
  // The distance arrives in nautical miles and is brought to the internal unit first: 0.2 nautical
  // miles are about 370 m and within reach, 0.25 are 463 m and not.
  return s_bWithinReach(dConvertToInternal(dNauticalMiles, D_DISTANCE, U_NAUT_MILES));
}

// Uses the closest distance already kept in the track's header instead of going through its
// points.
BOOLEAN U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(U32 u32Index) {
  if (u32Index >= NAV_WAKELINE_SLOTS) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAKELINE_HEADER *pHeader = T_NAV_pGetWakelineHeader(u32Index);
  // Copied while locked; after the unlock the pointer is only compared with null.
  const U32 u32Metres = pHeader != nullptr ? pHeader->u32ClosestDTG : 0xFFFFFFFFu;
  L_MUTEX_Unlock(RES_NAV_DATA);
  return pHeader != nullptr ? s_bWithinReach(u32Metres) : FALSE;
}

// The distance comes ready from the database in the internal unit, and counts only when it is
// marked valid.
BOOLEAN U_NAV_KORVEL_bIsCursorPointCloseForKorvelNav(void) {
  float fDistance = 0.0f;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID("ICBD"), &fDistance, &bValid, nullptr) && bValid ? s_bWithinReach(fDistance)
                                                                                      : FALSE;
}

// The contour label the navigation task shows becomes the autopilot's active
// name, set in the caller's thread rather than posted.
void U_KORVEL_vUpdateContourStr(const char *pcText) { T_KORVEL_vSetActiveStr(pcText); }
