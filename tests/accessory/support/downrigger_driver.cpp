// The downrigger task driven directly (see downrigger_driver.h).
#include "downrigger_driver.h"

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "t_downrigger_private.h"

namespace drdriver {

void Start(U32 (*pfNowMs)(void), void (*pfSleepMs)(U32)) {
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  // The order matters: the store items above and the clock functions below are in place before
  // T_DOWNRIGGER_vInit runs, so it can already use them.
  downrigger::vResetState();
  downrigger::s_pfNowMs = pfNowMs;
  downrigger::s_pfSleepMs = pfSleepMs;
  T_DOWNRIGGER_vInit();
  downrigger::s_bRunSystemFlag = TRUE;
}

void Found(U16 u16Version) {
  // Fields not set here stay zero. The message lives on this stack frame, so the pointer holds
  // only during the call.
  MSG_UNIT_FOUND m{};
  m.state = TRUE;
  m.versionSoftware = u16Version;
  T_DOWNRIGGER_vHandleUnitFound(&m);
}

void Tick() { T_DOWNRIGGER_vHandleTimer(); }

int Deliver() {
  int n = 0;
  // Ends at the first null receive, so an empty mailbox gives 0. Messages a handler posts back
  // here are taken and counted in the same call.
  for (; RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER); ++n) T_DOWNRIGGER_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  return n;
}

void HandleReply(MSG_SEND_2_ACCESSORY *pMsg) { T_DOWNRIGGER_vHandleReply(pMsg); }

bool bRemoteLink() { return downrigger::s_bGatewayUnit != FALSE; }

void SetUnits(U8 n) { downrigger::s_u8NumDownRiggers = n; }

void Stop() { downrigger::vResetState(); }

}  // namespace drdriver
