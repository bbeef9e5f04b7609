// The client functions other tasks call to reach the autopilot link: each
// posts one request to the link task's mailbox; the link task sends nothing
// while no autopilot is found or, for navigation, while it may not navigate.
#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "runtime/h_memory.h"

namespace {

BOOLEAN s_bPost(KORVEL_CMD eCmd, U32 u32ItemIndex = 0, U32 u32Flags = 0, U32 u32SubIndex = 0,
                void *pMsgData = nullptr) {
  auto *p = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
  if (p == nullptr) {
    if (pMsgData != nullptr) H_MEMORY_vFree(pMsgData);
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
    if (pMsgData != nullptr) H_MEMORY_vFree(pMsgData);
    H_MEMORY_vDumpMail(&p->msg.msghdr);
    return FALSE;
  }
  return TRUE;
}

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
void U_KORVEL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bTowardsStart) {
  s_bPost(KR_CMD_GOTO_ROUTE, u32RouteIndex, bTowardsStart ? 1 : 0);
}
void U_KORVEL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32RoutePoint, BOOLEAN bTowardsStart) {
  s_bPost(KR_CMD_GOTO_ROUTE, u32RouteIndex, bTowardsStart ? 1 : 0, u32RoutePoint);
}
void U_KORVEL_vReverseRoute(void) { s_bPost(KR_CMD_REVERSE_NAV); }
void U_KORVEL_vSkipNextRoutePt(void) { s_bPost(KR_CMD_SKIP_NEXT_ROUTEPT); }
void U_KORVEL_vSendCommandOneParam(U32 u32Command, U32 u32Parameter) {
  s_bPost(KR_CMD_SEND_CMD_ONEPARAM, u32Command, u32Parameter);
}
void U_KORVEL_vStopGoto(void) { s_bPost(KR_CMD_STOP_GOTO); }
void U_KORVEL_vAdjustAutoPilot(U32 u32HeadingDeg) { s_bPost(KR_CMD_ADJUST_AUTOPILOT, u32HeadingDeg); }
void U_KORVEL_vDeleteAllTWR(void) { s_bPost(KR_CMD_ERASE_TWR); }
void U_KORVEL_vDeleteWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return;
  auto *pCopy = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(sizeof(WAYPOINT)));
  if (pCopy == nullptr) return;
  *pCopy = *pWaypoint;
  s_bPost(KR_CMD_DELETE_WAYPOINT, 0, 0, 0, pCopy);
}
BOOLEAN U_KORVEL_bRequestSwUpdate(U32 u32ModelCode, U16 u16Port) {
  return s_bPost(KR_CMD_UPDATE_SW, u32ModelCode, u16Port);
}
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
