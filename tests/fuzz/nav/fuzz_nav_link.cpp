// PC-link blocks as a PC may send them: any bytes cut into blocks of 1,024
// bytes (or of the lengths the first bytes pick), put together into records.
// Every record handed on must be as long as its header says and fit the
// staging buffer; each is then brought to the current layout as a receive does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nav/t_nav_data_link.h"
#include "runtime/h_memory.h"

namespace {

void Sink(U8 *p, U32 n, void * /*param*/) {
  if (n < NAV_DATA_HEADER_SIZE || n > NAV_DATA_TRACK_RECORD_SIZE) std::abort();
  const U32 u32Size = (U32(p[2]) << 8) | p[3];
  if (u32Size != 0 ? n != u32Size : (p[0] != 1 || p[1] != 3 || n != NAV_DATA_TRACK_RECORD_SIZE)) std::abort();
  if (T_NAV_DATA_bRecordToHost(p, n) == FALSE) return;
  static std::vector<U8> dest(sizeof(TRACK));
  NAV_DATA_STRUCTURE_HEADER d;
  if (T_NAV_DATA_nConvertRecord(&d, dest.data(), p, S32(n)) >= 0 && T_NAV_DATA_bRecordInRange(&d, dest.data()) == FALSE)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> buffer(NAV_DATA_TRACK_RECORD_SIZE);
  NAV_DATA_REASSEMBLY state{buffer.data(), 0, 0};
  const bool bShort = size > 0 && (data[0] & 1) != 0;
  std::vector<U8> block(NAV_DATA_LINK_BLOCK);
  for (size_t at = 0; at < size;) {
    const size_t n = std::min<size_t>(bShort ? 1 + data[at] % 64 : NAV_DATA_LINK_BLOCK, size - at);
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), data + at, n);
    T_NAV_DATA_vReassembleBlock(&state, block.data(), bShort ? U32(n) : NAV_DATA_LINK_BLOCK, Sink, nullptr);
    if (state.nExpecting < -1 || state.nPosition < 0 || state.nPosition > S32(NAV_DATA_TRACK_RECORD_SIZE)) std::abort();
    at += n;
  }
  return 0;
}
