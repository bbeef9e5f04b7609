// The gateway link's navigation side while it is not built: no linked unit
// holds anything, so it always has room; it takes no part in shared
// navigation data; the link's messages go to the alarm task's link slot.
#include "accessory/t_gateway_nav.h"

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "tone/t_tone.h"

namespace {
char s_pMlinkMsgBufr[257];
}  // namespace

char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void) { return s_pMlinkMsgBufr; }

void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pcText) {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr)) return;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = GATEWAY_UI_ALARM;
  p->pMessageString = pcText;
  p->InitialToneID = TONE_GENERAL_ALERT;
  L_MBOX_Send(static_cast<MBOX>(u), &p->header.msghdr, NORMAL_PRIORITY, 0);
}

S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(void) { return 2950; }
S16 T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(void) { return 50; }
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void) { return 50; }
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsParticipating(void) { return FALSE; }
BOOLEAN T_GATEWAY_NAV_bIsSyncInProgress(void) { return FALSE; }
void T_GATEWAY_NAV_vStartBulkDeleteAll(void) {}
