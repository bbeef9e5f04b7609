// The other unit's waypoint changes read from the link (registers 369-375) and
// applied to this unit's store: new, edited and deleted waypoints, and the
// target, grid, travelled-route and man-overboard waypoints it navigates to.
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_gateway_nav_task.h"

namespace gateway_nav {

// The store is taken without waiting: a task holding it may be waiting for
// this one to write its own change. The block is then left on the link, its
// bit set, and read again at the next tick: a quiet link raises no attention
// for it again.
bool bTakeStore(const char *pWhat) {
  if (L_MUTEX_Lock(RES_NAV_DATA) != -lsMUTEX_BUSY) return true;
  log_me("gateway: navigation data busy, the other unit's %s is read again at the next tick", pWhat);
  s_bNavDataInProgress = FALSE;
  vAttentionDue();
  return false;
}

namespace {

// Registers of the blocks as read: 369 and 371 carry the link header (sequence,
// waypoints stored, the sender's shared and locked waypoints) before the block,
// 370 the sequence and stored count before the old and the new block.
constexpr int HEADER_REGISTERS = 5;
constexpr int EDIT_OLD_AT = 3;
constexpr int EDIT_NEW_AT = EDIT_OLD_AT + WAYPOINT_BLOCK_REGISTERS;

S16 s16At(const U8 *p, int n) { return static_cast<S16>(U_ACCESSORY_vExtractRegister(p, n)); }

void vApplySequenceAndStored(const U8 *p) {
  s_u32MeshlaneSequenceNumber = U_ACCESSORY_vExtractRegister32(p, 0);
  if (s_tLocalConnection == NAVLINK_CONNECT_FULL)
    H_DATABASE_bUpdateValueU32(FCID("SGSQ"), s_u32MeshlaneSequenceNumber, P_NORMAL);
  vApplyStoredCounts(s16At(p, 2), s_MlinkStatus.mLnkRteFull);
}

void vApplyLinkHeader(const U8 *p) {
  vApplySequenceAndStored(p);
  const MESHLANE_STATUS &s = s_MlinkStatus;
  const S16 s16RteShared = s_bPrimaryUnit ? s.u2RteShared : s.u1RteShared;
  const S16 s16RteLocked = s_bPrimaryUnit ? s.u2RteLocked : s.u1RteLocked;
  vApplyOtherCounts(s16At(p, 3), s16At(p, 4), s16RteShared, s16RteLocked);
}

// A reply too short for its block is the link's fault: it is logged and its
// bit cleared, since reading it again gives the same.
bool bBlockArrived(const MSG_SEND_2_ACCESSORY *pReply, int nRegisters, U16 u16Bit) {
  if (bReplyHolds(pReply, nRegisters)) return true;
  log_me("gateway: waypoint block of attention 0x%04X shorter than %d registers, ignored", u16Bit, nRegisters);
  vClearAttention(u16Bit);
  return false;
}

U16 u16AddToRoot(WAYPOINT *pWaypoint, BOOLEAN bFromLink, bool bLinkRoot) {
  const U16 id = T_NAV_u16WaypointAdd(pWaypoint, TRUE, bFromLink);
  if (id == NAV_NO_ITEM) {
    log_me("gateway: no room for the other unit's waypoint");
  } else if (bLinkRoot) {
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id);
  }
  return id;
}

void vRefreshViews() {
  T_NAV_GROUP_vRefreshDirectory();
  T_NAV_vActivateUpdateHideStatus();
}

// The waypoints the other unit navigates to: found here or added, then used.
struct NAV_WAYPOINT_BLOCK {
  U16 u16Bit;
  bool bTemporary;  // added as a temporary waypoint
  bool bLinkRoot;   // an added one goes into the root group
  bool bRefreshHide;
  void (*pfUse)(U16 id);
};

const NAV_WAYPOINT_BLOCK kTarget = {NDA_TARGET_WAYPOINT, false, false, false,
                                    [](U16 id) { T_NAV_vAddWaypointTarget(id); }};
const NAV_WAYPOINT_BLOCK kGrid = {NDA_GRID_WAYPOINT, false, true, true, [](U16 id) { T_NAV_vAddWaypointGrid(id); }};
const NAV_WAYPOINT_BLOCK kTravel = {NDA_TRAVEL_WAYPOINT, true, false, false,
                                    [](U16 id) { T_NAV_bWaypointToCurrentRoute(id); }};
const NAV_WAYPOINT_BLOCK kMob = {NDA_MOB_WAYPOINT, false, true, true, [](U16 id) { T_NAV_vInitiateMOB(id); }};

void vProcessNavWaypoint(const MSG_SEND_2_ACCESSORY *pReply, const NAV_WAYPOINT_BLOCK &b) {
  if (!bBlockArrived(pReply, WAYPOINT_BLOCK_REGISTERS, b.u16Bit)) return;
  WAYPOINT w;
  T_GATEWAY_NAV_vExtractWayPoint(pReply->pu8Receive, 0, &w);
  if (!bTakeStore("navigation waypoint")) return;
  U16 id = T_NAV_TWR_u16FindWaypoint(&w);
  const bool bAdded = id == NAV_NO_ITEM;
  if (bAdded) {
    if (b.bTemporary) w.u8Status = WAYPOINT_STATUS_TEMPORARY;
    id = u16AddToRoot(&w, FALSE, b.bLinkRoot);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bAdded) T_GATEWAY_NAV_vLoadStorageMsg();
  // Navigation is started with the store released: it takes other tasks' locks.
  if (id != NAV_NO_ITEM) b.pfUse(id);
  if (b.bRefreshHide) T_NAV_vActivateUpdateHideStatus();
  vClearAttention(b.u16Bit);
}

}  // namespace

}  // namespace gateway_nav

using namespace gateway_nav;

void T_GATEWAY_NAV_vProcessAddWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bBlockArrived(pReply, HEADER_REGISTERS + WAYPOINT_BLOCK_REGISTERS, NDA_NEW_WAYPOINT)) return;
  const U8 *p = pReply->pu8Receive;
  WAYPOINT w;
  T_GATEWAY_NAV_vExtractWayPoint(p, HEADER_REGISTERS, &w);
  if (!bTakeStore("new waypoint")) return;
  vApplyLinkHeader(p);
  const U16 id = T_NAV_TWR_u16FindWaypoint(&w);
  bool bStored = true;
  if (id == NAV_NO_ITEM) {
    u16AddToRoot(&w, TRUE, true);
  } else if (const WAYPOINT *pHere = T_NAV_pGetWaypoint(id); pHere != nullptr && pHere->bWpNotShared) {
    T_NAV_vSaveWaypoint(id, &w, TRUE, TRUE);  // shared again, as received
  } else {
    bStored = false;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bStored) T_GATEWAY_NAV_vLoadStorageMsg();
  vRefreshViews();
  vClearAttention(NDA_NEW_WAYPOINT);
}

void T_GATEWAY_NAV_vProcessEditWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bBlockArrived(pReply, EDIT_NEW_AT + WAYPOINT_BLOCK_REGISTERS, NDA_MODIFIED_WAYPOINT)) return;
  const U8 *p = pReply->pu8Receive;
  WAYPOINT old, now;
  T_GATEWAY_NAV_vExtractWayPoint(p, EDIT_OLD_AT, &old);
  T_GATEWAY_NAV_vExtractWayPoint(p, EDIT_NEW_AT, &now);
  if (!bTakeStore("edited waypoint")) return;
  vApplySequenceAndStored(p);
  // A new version that is here already was changed here too: nothing to do.
  const bool bChange = T_NAV_TWR_u16FindWaypoint(&now) == NAV_NO_ITEM;
  if (bChange) {
    const U16 idOld = T_NAV_TWR_u16FindWaypoint(&old);
    if (idOld != NAV_NO_ITEM) {
      T_NAV_vSaveWaypoint(idOld, &now, TRUE, TRUE);
    } else {
      u16AddToRoot(&now, TRUE, true);
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bChange) {
    T_GATEWAY_NAV_vLoadStorageMsg();
    vRefreshViews();
  }
  vClearAttention(NDA_MODIFIED_WAYPOINT);
}

void T_GATEWAY_NAV_vProcessDeleteWaypoint(const MSG_SEND_2_ACCESSORY *pReply) {
  if (!bBlockArrived(pReply, HEADER_REGISTERS + WAYPOINT_BLOCK_REGISTERS, NDA_DELETED_WAYPOINT)) return;
  const U8 *p = pReply->pu8Receive;
  WAYPOINT w;
  T_GATEWAY_NAV_vExtractWayPoint(p, HEADER_REGISTERS, &w);
  if (!bTakeStore("deleted waypoint")) return;
  vApplyLinkHeader(p);
  const U16 id = T_NAV_TWR_u16FindWaypoint(&w);
  if (id != NAV_NO_ITEM) {
    // One that a saved route here uses stays with the route, no longer shared;
    // a removal also takes it out of every group.
    if (T_NAV_bWaypointUsedInSavedRoute(id)) {
      T_NAV_vLockWaypoint(id, TRUE);
    } else {
      T_NAV_vRemoveWaypoint(id, TRUE);
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  vRefreshViews();
  vClearAttention(NDA_DELETED_WAYPOINT);
}

void T_GATEWAY_NAV_vProcessTargetWaypoint(const MSG_SEND_2_ACCESSORY *pReply) { vProcessNavWaypoint(pReply, kTarget); }
void T_GATEWAY_NAV_vProcessGridWaypoint(const MSG_SEND_2_ACCESSORY *pReply) { vProcessNavWaypoint(pReply, kGrid); }
void T_GATEWAY_NAV_vProcessTravelWaypoint(const MSG_SEND_2_ACCESSORY *pReply) { vProcessNavWaypoint(pReply, kTravel); }
void T_GATEWAY_NAV_vProcessMOBWaypoint(const MSG_SEND_2_ACCESSORY *pReply) { vProcessNavWaypoint(pReply, kMob); }
