// Any run of dongle messages of every kind, as the NMEA task relays them,
// through the wireless-remote task's receive step and its two timers: the
// link's items stay 0 or 1, at most one request waits for its acknowledgement,
// and every request goes to the NMEA task as a status request or nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_btremote_private.h"

namespace {

U32 g_now = 0;
U32 Now() { return g_now; }

void CheckItem(FOURCHARID id) {
  U32 u = 0;
  if (H_DATABASE_bFetchU32(id, &u, nullptr, nullptr) && u > 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    H_DATABASE_vInit();
    return true;
  }();
  (void)ready;
  btremote::vResetState();
  btremote::g_pfnNowSeconds = Now;
  g_now = 1;
  T_BTREMOTE_vSetDefaults(TRUE);
  // Each 12 bytes: a kind (its low nibble, any value), seconds passing, then
  // the message's bytes after its kind (key, state, status kind, status text
  // or value); kinds 14 and 15 run the acknowledgement and heartbeat timers.
  for (size_t i = 0; i + 12 <= size; i += 12) {
    const U8 *d = data + i;
    g_now += d[1];
    const U32 kind = d[0] & 0x0F;
    if (kind == 14) {
      T_BTREMOTE_vHandleAckTimer();
    } else if (kind == 15) {
      T_BTREMOTE_vHandleHeartbeatTimer();
    } else {
      auto *m = static_cast<MSG_BLUETOOTH_REMOTE_STATUS *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_STATUS)));
      m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
      m->eMsgtype = static_cast<REMOTE_MSG_TYPE>(kind == 13 ? 0xFFFFFFFFu : kind);
      U32 w = 0;
      std::memcpy(&w, d + 2, 2);
      m->eStatusType = static_cast<REMOTE_STATUS_TYPE>(w);
      std::memcpy(m->au8Status, d + 4, sizeof m->au8Status);
      // The button and generic messages are shorter: their fields lie inside.
      T_BTREMOTE_vHandleMessage(&m->Header);
    }
    CheckItem(FCID("IBTD"));
    CheckItem(FCID("IBTR"));
    while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) {
      const auto *g = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_GENERIC *>(p);
      if (g->Header.Cmd != CMD_ID_BLUETOOTH_REMOTE_TX ||
          (g->eMsgtype != BLUETOOTH_TYPE_STATUS && g->eMsgtype != BLUETOOTH_TYPE_NONE))
        std::abort();
      H_MEMORY_vFree(p);
    }
  }
  btremote::vResetState();
  return 0;
}
