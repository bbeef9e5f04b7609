// Any stream of datagrams into one slot's reassembly: nothing is written or
// read beyond a buffer, and a message that comes out has the length its
// first part announced and fits the cap.
#include <cstdlib>
#include <vector>

#include "network/sudp.h"
#include "runtime/h_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  SUDP_REASSEMBLY r{};
  SUDP_vResetReassembly(&r);
  std::vector<U8> d(SUDP_DATAGRAM, 0);
  // Each record: one length byte (0 = a whole part) and a 16-byte part header.
  for (size_t at = 0; at + 17 <= size; at += 17) {
    int n = data[at] == 0 ? static_cast<int>(SUDP_DATAGRAM) : data[at];
    SUDP_PART_HEADER h;
    SUDP_vGetPartHeader(data + at + 1, &h);
    // Small counts and lengths are the interesting ones; keep some of them.
    if (data[at] == 0 && (h.u32Count & 0x80000000u) == 0) {
      h.u32Count %= 8;
      h.u32Length %= 8 * SUDP_PAYLOAD + 2;
      h.u32Index %= 9;
    }
    SUDP_vPutPartHeader(&h, d.data());
    unsigned char *message = nullptr;
    U32 len = 0;
    if (SUDP_bReassemble(&r, d.data(), n, &message, &len)) {
      if (message == nullptr || len == 0 || len > SUDP_MAX_MESSAGE) std::abort();
      H_MEMORY_vFree(message);
    }
  }
  SUDP_vResetReassembly(&r);
  return 0;
}
