// The hooks through which the autopilot link (and the menus) tell the
// navigation task what the autopilot does: each posts one command-90 event
// to the navigation task's mailbox, which then owns its payload.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "korvel/t_korvel.h"
#include "korvel/u_nav_korvel.h"
#include "nav/t_nav.h"
#include "runtime/h_memory.h"

namespace {

// Posts the event; when it cannot go, its payload and a track buffer handed
// in (which the navigation task would have owned) are released.
void s_vPost(int eCmd, int eSubCmd, void *pData = nullptr, WAKELINE *pTrack = nullptr) {
  auto *pMsg = static_cast<NAV_KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(NAV_KORVEL_DATA_MSG)));
  if (pMsg != nullptr) {
    *pMsg = NAV_KORVEL_DATA_MSG{};
    pMsg->msg.Cmd = CMD_ID_NAV_KORVEL;
    pMsg->eKrCmd = eCmd;
    pMsg->eKrSubCmd = eSubCmd;
    pMsg->pData = pData;
    if (L_MBOX_Send(M_NAV, &pMsg->msg.msghdr, NORMAL_PRIORITY, 0) == 0) return;
    H_MEMORY_vDumpMail(&pMsg->msg.msghdr);
  }
  if (pData != nullptr && pData != pTrack) H_MEMORY_vFree(pData);
  if (pTrack != nullptr) H_MEMORY_vFree(pTrack);
}

// A track event's data block, or nothing (and the track released) without memory.
void s_vPostTrackEvent(int eSubCmd, WAKELINE *pTrack, BOOLEAN bToStart, U16 nIndex, WAKELINE_TYPE eType) {
  auto *pStart = static_cast<WKLN_NAV_START_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(WKLN_NAV_START_MSG)));
  if (pStart == nullptr) {
    if (pTrack != nullptr) H_MEMORY_vFree(pTrack);
    return;
  }
  *pStart = WKLN_NAV_START_MSG{pTrack, bToStart, nIndex, eType};
  s_vPost(NAV_KORVEL_WKLN, eSubCmd, pStart, pTrack);
}

void s_vPostPoint(int eSubCmd, const POINT *pPoint) {
  if (pPoint == nullptr) return;
  auto *pCopy = static_cast<POINT *>(H_MEMORY_pvMallocNoWait(sizeof(POINT)));
  if (pCopy == nullptr) return;
  *pCopy = *pPoint;
  s_vPost(NAV_KORVEL_WKLN, eSubCmd, pCopy);
}

}  // namespace

void U_NAV_KORVEL_vFollowContour_1(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_START_1); }
void U_NAV_KORVEL_vFollowContour_2(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_START_2); }
void U_NAV_KORVEL_vExtendFTC(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_EXTEND); }
void U_NAV_KORVEL_vReverseFTC(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSE); }
void U_NAV_KORVEL_vEndFTC(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_END); }
void U_NAV_KORVEL_vOnFTCStarted(WAKELINE *pTrack) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_STARTED, pTrack, pTrack); }
void U_NAV_KORVEL_vOnFTCExtended(WAKELINE *pTrack) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_EXTENDED, pTrack, pTrack); }
void U_NAV_KORVEL_vOnFTCNewOffset(WAKELINE *pTrack) {
  s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_NEW_OFFSET, pTrack, pTrack);
}
void U_NAV_KORVEL_vOnFTCReversed(WAKELINE *pTrack) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_REVERSED, pTrack, pTrack); }
void U_NAV_KORVEL_vOnFTCEnded(void) { s_vPost(NAV_KORVEL_FTC, NAV_KR_FTC_ENDED); }

void U_NAV_KORVEL_vWklnNavStarted(WAKELINE *pTrack, BOOLEAN bToStart, U16 nStartIndex, WAKELINE_TYPE eType) {
  s_vPostTrackEvent(NAV_KR_WKLN_NAV_STARTED, pTrack, bToStart, nStartIndex, eType);
}
void U_NAV_KORVEL_vWklnNavReversed(BOOLEAN bNewToStart, U16 nStartIndex) {
  s_vPostTrackEvent(NAV_KR_WKLN_NAV_REVERSED, nullptr, bNewToStart, nStartIndex, static_cast<WAKELINE_TYPE>(0));
}
void U_NAV_KORVEL_vWklnNavEnded(void) { s_vPost(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_ENDED); }
void U_NAV_KORVEL_vWklnRecordingStarted(const POINT *pStart) { s_vPostPoint(NAV_KR_WKLN_REC_STARTED, pStart); }
void U_NAV_KORVEL_vWklnRecordPoint(const POINT *pPoint) { s_vPostPoint(NAV_KR_WKLN_REC_ADD_POINT, pPoint); }
void U_NAV_KORVEL_vWklnRecordingEnded(void) { s_vPost(NAV_KORVEL_WKLN, NAV_KR_WKLN_REC_ENDED); }
void U_NAV_KORVEL_vWklnRecordingSync(WAKELINE *pTrack) {
  s_vPostTrackEvent(NAV_KR_WKLN_REC_SYNC, pTrack, FALSE, 0, WAKELINE_TYPE_RECORDING);
}
void U_NAV_KORVEL_vDisplayAutopilotAdjustMenu(void) { s_vPost(NAV_KORVEL_MENU, NAV_KR_MENU_SHOW_AP_OFFSET); }
