// The exchange of tracks, contours, waypoints and routes with the autopilot is
// not built yet: these requests reach nothing, and no track or waypoint is
// known to be close to the autopilot; lists handed over are freed.
#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "runtime/h_memory.h"

void U_KORVEL_vFollowWakeline(U32 /*u32Index*/, BOOLEAN /*bToStart*/) {}
void U_KORVEL_vFollowContour(const POINT * /*pPoints*/, U32 /*u32Count*/, const char * /*pcPickText*/) {}
void U_KORVEL_vExtendFTContour(const POINT * /*pPoints*/, U32 /*u32Count*/) {}
void U_KORVEL_vOffsetFTContour(const POINT * /*pPoints*/, U32 /*u32Count*/) {}
void U_KORVEL_vUpdateContourStr(const char * /*pcText*/) {}
void U_KORVEL_vDeleteWakeline(const WAKELINE * /*pWakeline*/) {}
void U_KORVEL_vDeleteWptsWklns(U16 /*u16Waypoints*/, U16 *pu16Waypoints, U16 /*u16Wakelines*/, U16 *pu16Wakelines) {
  if (pu16Waypoints != nullptr) H_MEMORY_vFree(pu16Waypoints);
  if (pu16Wakelines != nullptr) H_MEMORY_vFree(pu16Wakelines);
}
void U_KORVEL_vFollowBackTrack(U32 /*u32Slot*/) {}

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
constexpr float KORVEL_NAV_RANGE_M = 402.336f;  // 0.25 statute mile
}  // namespace
void U_NAV_KORVEL_vFollowContour_1(void) { s_vPostFollowContour(1); }
void U_NAV_KORVEL_vFollowContour_2(void) { s_vPostFollowContour(2); }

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
void U_KORVEL_vRecord(BOOLEAN bStart) { log_me("autopilot: %s recording (not sent)", bStart ? "start" : "stop"); }
