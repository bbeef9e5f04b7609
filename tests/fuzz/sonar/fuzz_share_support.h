// Shared by the sonar-sharing fuzz targets: the runtime's data store and ping
// pool, the ping service set up with the message layer's calls answered here
// (a send succeeds or fails as the input says), and the mailboxes the sharing
// posts to emptied after each step.
#pragma once

#include <cstdlib>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "t_n_ping_private.h"

namespace fuzz_share {

inline bool g_bSendsSucceed = true;

inline BOOLEAN Send(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64, U32) {
  return g_bSendsSucceed ? TRUE : FALSE;
}
inline BOOLEAN SendAlt(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *body, U64, GMSG_ALT_TRANSPORT *) {
  if (!g_bSendsSucceed) return FALSE;
  H_MEMORY_vFree(body);
  return TRUE;
}
inline BOOLEAN Disconnect(MBOX, GMSG_ADDRESS *) { return TRUE; }
inline BOOLEAN Register(MBOX, RESOURCE, SEMA, const GMSG_MAP_INFO *, U16) { return TRUE; }
inline const PING_SHARE_SENDS kSends = {Send, Send, SendAlt, Disconnect, Register};

// Once per process.
inline void Start() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  vInitialisePingDescriptorQueue();
  H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x0A0B0C, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_N_PING_vSetShareSends(&kSends);
  T_N_PING_SetupNetworkInterface();
}

// Pings handed to processing go back to the pool; every other mail is released.
inline void Drain() {
  while (RTXCMSG *m = L_MBOX_Receive(M_PROCESS)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      PING_DESCRIPTOR *p = reinterpret_cast<PING_MESSAGE *>(m)->pReturnDescriptor;
      if (p->u32NumberOfSamples > SONAR_MAX_SAMPLES) std::abort();
      L_QUEUE_Put(Q_PING, &p);
    }
    H_MEMORY_vDumpMail(m);
  }
  for (MBOX mbox : {M_SLPCLIENT, M_SUDPIN, M_ALARM, M_PING}) {
    while (RTXCMSG *m = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(m);
  }
}

// Decodes a body from the wire as the message layer would and hands it to a handler.
inline void Deliver(const G_DATA_TYPE *type, GMSG_HANDLER_FP handler, U32 fromIp, const uint8_t *body, size_t n) {
  void *pv = nullptr;
  int remaining = static_cast<int>(n), size = 0;
  if (type->pfDeserialize(&pv, const_cast<uint8_t *>(body), &remaining, &size, type) < 0) {
    if (pv != nullptr) std::abort();  // a failed decode leaves nothing behind
    return;
  }
  GMSG_HEADER header{};
  GMSG_vMakeSocketAddress(&header.SrcAddress, fromIp, SONAR_SERVICE_PORT);
  GMSG_INFO info{};
  info.pMsgHeader = &header;
  info.pStructMsg = pv;
  if (!handler(M_PING, &info, nullptr, nullptr)) std::abort();  // every handler answers TRUE
  type->pfDeallocate(pv, TRUE, type);
}

}  // namespace fuzz_share
