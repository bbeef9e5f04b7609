// The downrigger task's replies and the other unit's downrigger payloads fed
// anything: the first byte picks a reply code (or, with its top bit, a
// gateway-data kind), the second the transfer's outcome and how many units
// the task believes in, the rest is the reply frame as it stands in the
// request's buffer. Nothing may be read beyond the frame, no count may run
// past the six records, and every request and message posted is freed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "acc_fuzz_fixture.h"
#include "t_downrigger_private.h"

namespace {

constexpr U32 LARGEST_READ = 2 * (14 + 5) + 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  accfuzz::vStartOnce();
  if (size < 2) return 0;
  downrigger::vResetState();
  downrigger::s_pfSleepMs = accfuzz::vNoSleep;
  downrigger::s_pfNowMs = accfuzz::u32Now;
  downrigger::s_eAccesoryStatus = ACCESSORY_READY;
  downrigger::s_bAccessoryUnit = downrigger::s_bUnitFound = TRUE;
  downrigger::s_bGatewayUnit = (data[1] & 0x40) != 0 ? TRUE : FALSE;
  downrigger::s_u8NumDownRiggers = downrigger::s_u8LastNumDwnrggrs = static_cast<U8>(data[1] % 7);
  downrigger::s_u8CurrentDownrigger = static_cast<U8>((data[1] >> 3) % 7);
  const size_t n = size - 2 < LARGEST_READ ? size - 2 : LARGEST_READ;
  if (data[0] & 0x80) {
    // A payload from the other unit: the link task copies the reply frame.
    auto *pay = static_cast<U8 *>(H_MEMORY_pvCalloc(1, n < 3 ? 3 : n));
    if (n > 0) std::memcpy(pay, data + 2, n);
    // The frame's byte count is all the task knows of its length.
    pay[2] = static_cast<U8>(pay[2] > (n < 3 ? 0 : n - 3) ? (n < 3 ? 0 : n - 3) : pay[2]);
    T_DOWNRIGGER_vHandleGatewayData(GW_DL_Unit_OnOffLine + 1 + (data[0] & 0x7F) % 11, pay);
    H_MEMORY_vFree(pay);
  } else {
    auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    m->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    m->u32RxCount = static_cast<U32>(n < 3 ? 3 : n);
    m->pu8Transmit = static_cast<U8 *>(H_MEMORY_pvCalloc(1, m->u32RxCount));
    m->pu8Receive = m->pu8Transmit;
    m->u32TxCount = 6;
    if (n > 0) std::memcpy(m->pu8Receive, data + 2, n);
    // Downloads run elsewhere: their code is not fed here.
    U32 code = data[0] % (RESPONSE_SEQ_ACKNOWLEDGE + 2);
    if (code == RESPONSE_PROGRAMMING) code = RESPONSE_ACKNOWLEDGE;
    m->private1 = code;
    m->error = (data[1] & 0x80) != 0 ? ERROR_TIMEOUT : ERROR_NO_ERROR;
    T_DOWNRIGGER_vHandleReply(m);
  }
  accfuzz::vDrain();
  downrigger::vResetState();
  return 0;
}
