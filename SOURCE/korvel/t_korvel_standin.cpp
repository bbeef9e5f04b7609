// The autopilot link while it is not built: no autopilot found, so nothing is
// held or paused; the motor commands are still posted, to a mailbox nobody reads.
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"

BOOLEAN T_KORVEL_bIsHoldfixActive(void) { return FALSE; }
BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return FALSE; }

// Nothing reported: every point is (0, 0), bearing and distance 0.
namespace {
void s_vNoReport(POINT *pPoint, const char *pcWhat) {
  log_me("autopilot %s asked for, none reported (no autopilot link yet)", pcWhat);
  if (pPoint != nullptr) *pPoint = POINT{0, 0};
}
}  // namespace
void T_KORVEL_vGetWakelineCurrentPt(POINT *pPoint) { s_vNoReport(pPoint, "current point"); }
void T_KORVEL_vGetWakelineTargetPt(POINT *pPoint) { s_vNoReport(pPoint, "target point"); }
void T_KORVEL_vGetWakelineOriginPt(POINT *pPoint) { s_vNoReport(pPoint, "leg origin"); }
U32 T_KORVEL_u32GetKorvelBearingDeg(void) { return 0; }
U32 T_KORVEL_u32GetKorvelRemainDistFt(void) { return 0; }
U16 T_KORVEL_u16GetHoldfixIndex(void) { return 0xFFFF; }
void T_KORVEL_vGetActiveStr(char *pacDestStr) {
  if (pacDestStr != nullptr) pacDestStr[0] = '\0';
}
// No autopilot link yet: it follows no track.
BOOLEAN U_NAV_KORVEL_bIsWakelineNavActive(void) { return FALSE; }
BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void) {
  BOOLEAN bValue = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("IPNE"), &bValue, nullptr, nullptr)) return FALSE;
  return bValue != 0 ? TRUE : FALSE;
}

namespace {

void s_vSendKorvelCommand(U32 u32SubCommand, U32 u32P0 = 0, U32 u32P1 = 0, U32 u32P2 = 0) {
  auto *pMsg = static_cast<MSG_KORVEL_COMMAND *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_KORVEL_COMMAND)));
  if (pMsg == nullptr) return;
  *pMsg = MSG_KORVEL_COMMAND{};
  pMsg->header.Cmd = CMD_ID_KORVEL;
  pMsg->u32SubCommand = u32SubCommand;
  pMsg->au32Parameters[0] = u32P0;
  pMsg->au32Parameters[1] = u32P1;
  pMsg->au32Parameters[2] = u32P2;
  if (L_MBOX_Send(M_KORVEL, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vDumpMail(&pMsg->header.msghdr);
}

}  // namespace

void U_KORVEL_vStowMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_STOW); }
void U_KORVEL_vDeployMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_DEPLOY); }
void U_KORVEL_vPauseMotor(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_PAUSE); }
void U_KORVEL_vGotoWaypoint(U32 u32WaypointId, BOOLEAN bHoldPosition) {
  s_vSendKorvelCommand(KORVEL_SUBCMD_GOTO_WAYPOINT, u32WaypointId, bHoldPosition ? KORVEL_HOLD_POSITION_FLAG : 0);
}
void U_KORVEL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bTowardsStart) {
  s_vSendKorvelCommand(KORVEL_SUBCMD_FOLLOW_ROUTE, u32RouteIndex, 0, bTowardsStart ? 1 : 0);
}
void U_KORVEL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32RoutePoint, BOOLEAN bTowardsStart) {
  s_vSendKorvelCommand(KORVEL_SUBCMD_FOLLOW_ROUTE, u32RouteIndex, u32RoutePoint, bTowardsStart ? 1 : 0);
}
void U_KORVEL_vReverseRoute(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_REVERSE); }
void U_KORVEL_vSkipNextRoutePt(void) { s_vSendKorvelCommand(KORVEL_SUBCMD_SKIP_ROUTE_POINT); }
void U_KORVEL_vSendCommandOneParam(U32 u32Command, U32 u32Parameter) {
  s_vSendKorvelCommand(KORVEL_SUBCMD_ONE_PARAM, u32Command, u32Parameter);
}
// Nothing is navigated or followed without an autopilot.
void U_KORVEL_vStopGoto(void) {}
void U_KORVEL_vFollowWakeline(U32 /*u32Index*/, BOOLEAN /*bToStart*/) {}
void U_KORVEL_vFollowContour(const POINT * /*pPoints*/, U32 /*u32Count*/, const char * /*pcPickText*/) {}
void U_KORVEL_vExtendFTContour(const POINT * /*pPoints*/, U32 /*u32Count*/) {}
void U_KORVEL_vOffsetFTContour(const POINT * /*pPoints*/, U32 /*u32Count*/) {}
void U_KORVEL_vUpdateContourStr(const char * /*pcText*/) {}
void U_KORVEL_vAdjustAutoPilot(U32 /*u32HeadingDeg*/) {}
void U_KORVEL_vDeleteWakeline(const WAKELINE * /*pWakeline*/) {}
U32 T_KORVEL_vGetWakelineTargetIndex(void) { return 0; }
void T_KORVEL_vGetWakelineEndPt(POINT *pPoint) { s_vNoReport(pPoint, "track end"); }

// The two start choices of the contour menu go to the navigation task's own
// mailbox, which computes the contour track.
namespace {
void s_vPostFollowContour(int nChoice) {
  auto *pMsg = static_cast<NAV_KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(NAV_KORVEL_DATA_MSG)));
  if (pMsg == nullptr) return;
  *pMsg = NAV_KORVEL_DATA_MSG{};
  pMsg->msg.Cmd = CMD_ID_NAV_KORVEL;
  pMsg->eKrCmd = NAV_KORVEL_FTC;
  pMsg->eKrSubCmd = nChoice;
  if (L_MBOX_Send(M_NAV, &pMsg->msg.msghdr, 3, 0) != 0) H_MEMORY_vDumpMail(&pMsg->msg.msghdr);
}
}  // namespace
void U_NAV_KORVEL_vFollowContour_1(void) { s_vPostFollowContour(1); }
void U_NAV_KORVEL_vFollowContour_2(void) { s_vPostFollowContour(2); }

// Without an autopilot no track or waypoint is known to be close to it; the
// cursor is close when its distance from the boat is below 0.25 statute mile.
namespace {
constexpr float KORVEL_NAV_RANGE_M = 402.336f;
}  // namespace
BOOLEAN U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(U32 /*u32Index*/) { return FALSE; }
BOOLEAN U_NAV_KORVEL_bIsWaypointCloseForKorvelNav(U32 /*u32WaypointId*/) { return FALSE; }
BOOLEAN U_NAV_KORVEL_bIsCursorPointCloseForKorvelNav(void) {
  float fDistance = 0.0f;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID("ICBD"), &fDistance, &bValid, nullptr) && bValid &&
                 fDistance < KORVEL_NAV_RANGE_M
             ? TRUE
             : FALSE;
}
BOOLEAN U_NAV_KORVEL_bIsKorvelConnectedBefore(void) {
  BOOLEAN bConnected = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SIUF"), &bConnected, nullptr, nullptr) && bConnected ? TRUE : FALSE;
}
// No autopilot: it holds nothing to erase, nothing to delete and follows
// nothing; the lists handed over are freed.
void U_KORVEL_vDeleteAllTWR(void) {}
void U_KORVEL_vDeleteWptsWklns(U16 /*u16Waypoints*/, U16 *pu16Waypoints, U16 /*u16Wakelines*/, U16 *pu16Wakelines) {
  if (pu16Waypoints != nullptr) H_MEMORY_vFree(pu16Waypoints);
  if (pu16Wakelines != nullptr) H_MEMORY_vFree(pu16Wakelines);
}
void U_KORVEL_vFollowBackTrack(U32 /*u32Slot*/) {}

// Its task: nothing to run yet, so it ends at once.
void T_KORVEL_vMain(void) { L_TASK_Terminate(0); }
