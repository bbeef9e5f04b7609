// Any bytes as an echo block, read to any length: every channel decodes to a
// beam or to none, and the samples taken never exceed the descriptor's buffer
// nor what the bytes read hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sonar/s_coproc.h"
#include "t_n_ping_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> block(COPROC_BLOCK_SIZE);
  static std::vector<U8> raw(SONAR_MAX_SAMPLES);
  if (size < 4) return 0;
  // The first four bytes: the transfer's result (the bytes read less the
  // converter words, or all ones for a failure); the rest: the block.
  U32 result;
  std::memcpy(&result, data, sizeof result);
  const size_t n = std::min(size - 4, block.size());
  std::memset(block.data(), 0, block.size());
  std::memcpy(block.data(), data + 4, n);
  if (result != 0xFFFFFFFFu && result > n) result = static_cast<U32>(n);
  if (!S_DEMULTIPLEX_bEchoRead(result)) return 0;
  TX_SEQUENCE seq;
  U8 *start = nullptr;
  S_DEMULTIPLEX_bExtractTxSequence(block.data(), &seq, &start);
  const U32 held = S_DEMULTIPLEX_u32SamplesHeld(result);
  for (U8 ch = 0; ch < 3; ++ch) {
    PING_DESCRIPTOR d{};
    d.pu8RawSonarData = raw.data();
    vConvertSideScanTxSequenceToPingDescriptor(seq, ch, 200, &d);
    if (d.Beam != BEAM_NONE && d.Beam > BEAM_IMAGING_2) std::abort();
    T_N_PING_vExtractChannel(seq, start, held, ch, &d);
    if (d.u32NumberOfSamples > SONAR_MAX_SAMPLES || d.u32NumberOfSamples > held) std::abort();
  }
  return 0;
}
