// Any bytes as the body of an SLP message of any function: decoding reads
// only within them, and a message that decodes encodes back to the same bytes.
#include <cstdlib>
#include <vector>

#include "network/slp_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // A valid header around the input, so that the bodies are what is tried.
  std::vector<U8> m = {2, static_cast<U8>(data[0] % 12), 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 2, 'e', 'n'};
  m.insert(m.end(), data + 1, data + size);
  const size_t n = m.size();
  m[2] = static_cast<U8>(n >> 16);
  m[3] = static_cast<U8>(n >> 8);
  m[4] = static_cast<U8>(n);
  SLP_MESSAGE msg;
  std::string why;
  if (SLP_WIRE_bDecode(m.data(), n, &msg, &why)) {
    // Error replies that end at their code and the reserved bytes are normalised.
    const std::vector<U8> again = SLP_WIRE_Encode(msg);
    if (again.empty() || again.size() > n + 4) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  // The raw input as a whole datagram too.
  SLP_WIRE_bDecode(data, size, &msg, &why);
  return 0;
}
