// The link task made ready to be driven directly (tests and benchmarks): the
// store and the task's state fresh, its clock and sleep aimed at the caller's
// and the bus task's mailbox named; and a reply handed back to a request as
// the bus task returns it.
#pragma once

#include <cstring>
#include <vector>

#include "accessory/t_gateway.h"
#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_private.h"

namespace gatewaysim {

inline void vStartLinkTask(void (*pfSleepMs)(U32), U32 (*pfNowMs)(void)) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  gateway::vResetState();
  T_GATEWAY_vInit();
  gateway::s_pfSleepMs = pfSleepMs;
  gateway::s_pfNowMs = pfNowMs;
  gateway::s_bRunSystemFlag = TRUE;
  gateway::s_mboxAccTsk = M_ACC_COMM;
}

// Whatever the task under test left for other tasks (but the bus task's
// requests), freed as those tasks would, payloads too.
inline void vDrainOthers() {
  for (MBOX b = 1; b <= nmboxes; ++b) {
    if (b == M_ACC_COMM) continue;
    while (RTXCMSG *p = L_MBOX_Receive(b)) {
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      if (g->Header.Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(g->gwdata);
      H_MEMORY_vFree(p);
    }
  }
}

// The reply bytes and their check byte into the request's receive buffer
// (none, or too many: a time-out); TRUE when a reply went in.
inline bool bFillReply(MSG_SEND_2_ACCESSORY *m, const std::vector<U8> &bytes) {
  if (bytes.empty() || bytes.size() + 1 > m->u32RxCount) {
    m->error = ERROR_TIMEOUT;
    return false;
  }
  std::memcpy(m->pu8Receive, bytes.data(), bytes.size());
  m->pu8Receive[bytes.size()] = static_cast<U8>(U_ACCESSORY_u32CalculateLRC(bytes.data(), static_cast<U32>(bytes.size())));
  m->error = ERROR_NO_ERROR;
  return true;
}

}  // namespace gatewaysim
