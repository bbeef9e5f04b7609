// The XMODEM receiver fed whatever a serial line can carry: the input arrives
// in batches whenever the receiver waits on an empty ring, its answers are
// taken off the transmit ring, and its waits run on a clock of this target's
// own. Nothing may be written outside the caller's buffer, and the count it
// reports must lie within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LSVC/l_queue.h"
#include "accessory/u_xmodem.h"
#include "u_xmodem_private.h"

namespace {

constexpr QUEUE TX = 1, RX = 2;
constexpr size_t BATCH = 97;

const uint8_t *s_pData = nullptr;
size_t s_size = 0;
U64 s_now = 0;

U64 u64Now(void) { return s_now; }

void vYield(void) {
  U8 c = 0;
  while (L_QUEUE_Get(TX, &c) == 0) {
  }
  const size_t n = s_size < BATCH ? s_size : BATCH;
  size_t put = 0;
  for (; put < n; ++put) {
    const U16 e = s_pData[put];
    if (L_QUEUE_Put(RX, &e) != 0) break;
  }
  s_pData += put;
  s_size -= put;
  s_now += put == 0 ? 250 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  xmodem::s_pfNow = u64Now;
  xmodem::s_pfYield = vYield;
  L_QUEUE_Purge(TX);
  L_QUEUE_Purge(RX);
  // The first byte chooses the buffer's size and whether a callback takes the blocks.
  const bool bCallback = size > 0 && (data[0] & 0x80);
  const S32 capacity = size > 0 ? 100 * (data[0] & 0x1F) : 1024;
  s_pData = size > 0 ? data + 1 : data;
  s_size = size > 0 ? size - 1 : 0;
  std::vector<U8> buffer(static_cast<size_t>(capacity == 0 ? 1 : capacity));
  S32 count = capacity;
  auto take = [](U32 n, U8 *b, void *p) {
    if (b != nullptr && static_cast<S64>(n) > *static_cast<S32 *>(p)) std::abort();
  };
  S32 room = capacity;
  U_XMODEM_bReceive(0, buffer.data(), &count, bCallback ? +take : nullptr, &room);
  if (count < 0 || count > capacity) std::abort();
  return 0;
}
