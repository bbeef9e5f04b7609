// The link task's response dispatch fed any reply the bus task could hand
// back: the first byte picks the response code, the second the transfer's
// outcome, the rest is the reply as it stands in the request's buffer. The
// handlers may read only what a reply of that code carries, and every
// request they send on and every message they post is freed after the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_gateway_private.h"

namespace {

constexpr MBOX BUS = M_ACC_COMM;
constexpr U32 LARGEST_READ = 2 * GW_GPS_WITH_SATELLITES_REGISTERS + 7;

void vNoSleep(U32) {}
U32 u32Now() { return 0; }

void vDrain() {
  while (RTXCMSG *p = L_MBOX_Receive(BUS)) {
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
    U_ACCESSORY_vFreeMessage(m);
  }
  // Link data for the navigation-data and downrigger tasks carries a payload
  // of its own.
  for (MBOX b : {M_GWNAVDATA, M_DOWNRIGGER}) {
    while (RTXCMSG *p = L_MBOX_Receive(b)) {
      H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
      H_MEMORY_vFree(p);
    }
  }
  while (RTXCMSG *p = L_MBOX_Receive(M_ACCESSORY)) H_MEMORY_vFree(p);
  // What the link hands the other tasks (the NMEA task's positions, alarms,
  // the view's layers, store notices): no task reads them here, and left in
  // their mailboxes they would empty the message pool over a long run.
  for (MBOX b = 1; b <= nmboxes; ++b) {
    if (b == BUS || b == M_GWNAVDATA || b == M_DOWNRIGGER) continue;
    while (RTXCMSG *p = L_MBOX_Receive(b)) {
      // The sensors' and barometer's data for the link carries a payload too.
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      if (g->Header.Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(g->gwdata);
      H_MEMORY_vFree(p);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool bStarted = false;
  if (!bStarted) {
    H_DATABASE_vInit();
    bStarted = true;
  }
  if (size < 2) return 0;
  gateway::vResetState();
  gateway::s_pfSleepMs = vNoSleep;
  gateway::s_pfNowMs = u32Now;
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  gateway::s_bFirstReset = (data[1] & 0x80) != 0 ? TRUE : FALSE;
  gateway::s_mboxAccTsk = BUS;
  // The reply sits in the request's own buffer, as the read builder makes it.
  const size_t n = size - 2 < LARGEST_READ ? size - 2 : LARGEST_READ;
  auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  m->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  m->u32RxCount = static_cast<U32>(n < 3 ? 3 : n);
  m->pu8Transmit = static_cast<U8 *>(H_MEMORY_pvCalloc(1, m->u32RxCount));
  m->pu8Receive = m->pu8Transmit;
  m->u32TxCount = 6;
  if (n > 0) std::memcpy(m->pu8Receive, data + 2, n);
  m->private1 = data[0] % (LAST_RESPONSE_TYPE + 2);
  m->private2 = data[1] & 0x7F;
  // With 0x40: both units ask for everything, so the sensor and device
  // handlers run; the last two bytes give a sensor read's first and last
  // register of its block.
  if ((data[1] & 0x40) != 0) {
    gateway::s_u16LocalDataRequest = 0x00F4;
    gateway::s_u16RemoteDataRequest = 0x00F4;
    gateway::s_arRemoteHostStatus = 0xBC81;
    if (size >= 4) m->private2 |= (static_cast<U32>(data[size - 2]) << 16) | (static_cast<U32>(data[size - 1]) << 24);
  }
  m->error = (data[1] & 0x0F) % 3 == 0 ? ERROR_TIMEOUT : ERROR_NO_ERROR;
  T_GATEWAY_vHandleRx(m);
  vDrain();
  gateway::vResetState();
  return 0;
}
