// A synchronisation of the navigation-data link task against a link whose
// every answer is the input: byte 0 picks the operation (and bit 7 a full
// one), then each request the task sends is answered by the next chunk: a
// flags byte (bit 0 an exception, bit 1 a transfer failure), a length byte
// and that many bytes after the address and function. Each reply sits in a
// buffer of exactly its length, so the readers of the counts, the tracking
// lists, the hash tables, the waypoints and the route messages may read only
// what arrived. With no request waiting the task's timer ticks; the run is
// bounded, and what is left is freed after the input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "acc_fuzz_fixture.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"

using namespace gateway_nav;

namespace {

constexpr int MAX_STEPS = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  accfuzz::vStartOnce();
  if (size < 1) return 0;
  vResetState();
  vResetTaskState();
  s_pfSleepMs = accfuzz::vNoSleep;
  s_pfNowMs = accfuzz::u32Now;
  s_mboxAccTsk = M_ACC_COMM;
  s_bGatewayFound = TRUE;
  s_bStartupComplete = TRUE;
  const auto eMode = static_cast<GATEWAY_PARTICIPATION_MODE>(data[0] % 8 + 1);
  const BOOLEAN bFull = (data[0] & 0x80) != 0 ? TRUE : FALSE;
  if (eMode == GATEWAY_HASH_COMPARE) {
    vNewSyncRecords(GATEWAY_HASH_COMPARE);
    s_bHashCompare = TRUE;
    T_GATEWAY_NAV_vRequestPreSyncStorage();
  } else if (eMode == GATEWAY_BULK_ADD || eMode == GATEWAY_BULK_SHARE) {
    vNewSyncRecords(eMode);
  }
  if (eMode != GATEWAY_HASH_COMPARE) {
    s_tLocalConnection = bFull ? NAVLINK_CONNECT_FULL : NAVLINK_CONNECT_SEND;
    T_GATEWAY_NAV_vSendStartSync(TRUE, bFull, eMode);
  }
  size_t at = 1;
  for (int nStep = 0; nStep < MAX_STEPS; ++nStep) {
    RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
    if (p == nullptr) {
      if (!s_bLocalSyncInProgress) break;
      T_GATEWAY_NAV_vTimerTick();
      continue;
    }
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
    if (at + 2 > size) {
      U_ACCESSORY_vFreeMessage(m);
      break;
    }
    const U8 u8Flags = data[at], u8Len = data[at + 1];
    at += 2;
    const size_t n = u8Len < size - at ? u8Len : size - at;
    auto *pu8Reply = static_cast<U8 *>(H_MEMORY_pvCalloc(1, n + 2));
    pu8Reply[0] = GATEWAY_ADDRESS;
    pu8Reply[1] = static_cast<U8>(m->pu8Transmit[1] | ((u8Flags & 1) != 0 ? ACC_EXCEPTION_BIT : 0));
    if (n > 0) std::memcpy(pu8Reply + 2, data + at, n);
    at += n;
    if (m->pu8Receive != m->pu8Transmit) H_MEMORY_vFree(m->pu8Receive);
    m->pu8Receive = pu8Reply;
    m->u32RxCount = static_cast<U32>(n + 2);
    m->error = (u8Flags & 2) != 0 ? ERROR_TIMEOUT : ERROR_NO_ERROR;
    T_GATEWAY_NAV_vHandleMessage(&m->header);
  }
  accfuzz::vDrain();
  vResetTaskState();
  vResetState();
  return 0;
}
