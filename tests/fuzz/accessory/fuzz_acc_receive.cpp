// The accessory bus task's receiver fed whatever the bus line can carry: the
// input's first bytes choose the request's address and the caller's reply
// capacity, the rest arrives in batches during one exchange. Nothing may be
// written outside the caller's buffer or the receive text, and a good reply
// must be taken afterwards. The hexadecimal converter gets the raw input too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "accessory/u_accessory.h"
#include "accessory/u_hex.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"

namespace {

constexpr QUEUE RX_QUEUE = 4;
constexpr size_t BATCH = 61;

const uint8_t *s_pData = nullptr;
size_t s_size = 0;
U32 s_u32Now = 0;

S32 s32Wait(S32 ticks) {
  if (s_size == 0) {
    s_u32Now += static_cast<U32>(ticks);
    return -1;
  }
  const size_t n = s_size < BATCH ? s_size : BATCH;
  for (size_t i = 0; i < n; ++i) {
    const U16 e = s_pData[i];
    L_QUEUE_Put(RX_QUEUE, &e);
  }
  s_pData += n;
  s_size -= n;
  s_u32Now += 1;
  return 0;
}
void vNoSleep(S32) {}
U32 u32Now(void) { return s_u32Now; }
void vNoWrite(const U8 *, U32) {}

ACC_COMM_ERROR eExchange(U8 address, U32 capacity, const uint8_t *data, size_t size) {
  s_pData = data;
  s_size = size;
  std::vector<U8> request = {address, 3, 0, 0, 0, 1};
  auto *reply = static_cast<U8 *>(std::malloc(capacity == 0 ? 1 : capacity));
  auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  m->pu8Transmit = request.data();
  m->u32TxCount = static_cast<U32>(request.size());
  m->pu8Receive = reply;
  m->u32RxCount = capacity;
  m->replyMailbox = M_ACC_REPLY;
  T_ACC_COMM_vTxRx(m);
  RTXCMSG *back = L_MBOX_Receive(M_ACC_REPLY);
  if (back != &m->header.msghdr) std::abort();
  const ACC_COMM_ERROR e = m->error;
  H_MEMORY_vFree(m);
  std::free(reply);
  L_QUEUE_Purge(RX_QUEUE);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  acccomm::g_seams = acccomm::SEAMS{s32Wait, vNoSleep, u32Now, vNoWrite};
  if (size >= 2) eExchange(data[0], data[1], data + 2, size - 2);

  std::vector<U8> bytes(size / 2 + 1);
  U_HEX_v2Hex(data, bytes.data(), static_cast<U32>(size / 2));

  // A good one-register reply from address 1 (01 03 02 00 04, check F6).
  static const uint8_t good[] = ":01030200" "04F6\r\n";
  if (eExchange(1, 7, good, sizeof good - 1) != ERROR_NO_ERROR) std::abort();
  return 0;
}
