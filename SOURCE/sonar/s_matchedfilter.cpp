// A matched filter for the transmit pulse: each output is the weighted sum of
// the next 64 inputs with the row of weights that matches the pulse length.
// The weights are tuning data: row k is a raised window of min(k, 64) taps
// (a pulse of k units of 1,664 us / stretch), scaled so that a flat input
// keeps its level. Nothing calls the filter yet.
#include <algorithm>
#include <array>
#include <cstring>

#include "sonar/s_filter.h"

namespace {

constexpr U32 MF_ROWS = 128;
constexpr U32 MF_TAPS = 64;
constexpr S32 MF_SHIFT = 10;

// A window of L taps rising and falling linearly (1, 2, ..., peak, ..., 2, 1)
// whose weights add up to about 1 << MF_SHIFT; taps beyond L are 0.
constexpr std::array<std::array<S16, MF_TAPS>, MF_ROWS> s_Weights() {
  std::array<std::array<S16, MF_TAPS>, MF_ROWS> w{};
  for (U32 k = 2; k < MF_ROWS; ++k) {
    const U32 L = std::min(k, MF_TAPS);
    S32 sum = 0;
    for (U32 j = 0; j < L; ++j) sum += static_cast<S32>(std::min(j + 1, L - j));
    for (U32 j = 0; j < L; ++j)
      w[k][j] = static_cast<S16>((static_cast<S32>(std::min(j + 1, L - j)) * (1 << MF_SHIFT) + sum / 2) / sum);
  }
  return w;
}
constexpr auto kMatchedFilterWeights = s_Weights();

}  // namespace

void S_MATCHEDFILTER_vFilter(const U8 *pu8Input, U8 *pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor) {
  if (pu8Input == nullptr || pu8Output == nullptr || u32OutLength == 0) return;
  const U32 n = std::min(u32OutLength, SONAR_MAX_SAMPLES);
  U32 k = 0;
  if (u32TxFrequencyHertz != 0) {
    const U64 num = static_cast<U64>(u8PulseStretchingFactor) * u8TxCycles * 1000000u;
    const U64 den = static_cast<U64>(1664) * u32TxFrequencyHertz;
    k = static_cast<U32>(std::min<U64>((num + den / 2) / den, MF_ROWS - 1));
  }
  if (k < 2) {
    if (pu8Input != pu8Output) std::memmove(pu8Output, pu8Input, n);
    return;
  }
  const auto &w = kMatchedFilterWeights[k];
  for (U32 i = 0; i < n; ++i) {
    S32 v = 0;
    const U32 taps = std::min(MF_TAPS, n - i);
    for (U32 j = 0; j < taps; ++j) v += w[j] * pu8Input[i + j];
    pu8Output[i] = static_cast<U8>(std::clamp(v >> MF_SHIFT, 0, 255));
  }
}
