// What the accessory fuzz targets share: the store set up once, waits that
// never sleep, and every message a handler posted freed after each input, so
// that a long run neither leaks nor empties the message pool.
#pragma once

#include <initializer_list>

#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"

namespace accfuzz {

inline void vNoSleep(U32) {}
inline U32 u32Now() { return 0; }

// Once per process: the data store, the unit conversions and the bus
// writer's mailbox 'TACC'.
inline void vStartOnce() {
  static bool bStarted = false;
  if (bStarted) return;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  bStarted = true;
}

// Every mailbox emptied: bus requests with their frames, gateway-data
// messages with their payloads, anything else as it is (alarms, layers,
// store notices: no task reads them here).
inline void vDrain() {
  for (MBOX b = 1; b <= nmboxes; ++b) {
    while (RTXCMSG *p = L_MBOX_Receive(b)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_SEND_2_ACCESSORY) {
        U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
        continue;
      }
      if (g->Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
      H_MEMORY_vFree(p);
    }
  }
}

}  // namespace accfuzz
