// A noise measure of a ping: the mean and the largest of its raw samples
// after the transmit's ring-down (832 us). Nothing calls it yet.
#include <algorithm>

#include "sonar/s_filter.h"

U8 S_NOISE_u8Measure(const PING_DESCRIPTOR *pPing, U8 *pu8Max) {
  if (pu8Max != nullptr) *pu8Max = 0;
  if (pPing == nullptr || pPing->pu8RawSonarData == nullptr) return 0;
  const U32 n = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  if (n == 0) return 0;
  const U32 p = pPing->u32SamplePeriodMicroSeconds;
  const U32 skip = std::min(n - 1, p != 0 ? 832 / p : n - 1);
  U64 sum = 0;
  U8 max = 0;
  for (U32 i = skip; i < n; ++i) {
    sum += pPing->pu8RawSonarData[i];
    max = std::max(max, pPing->pu8RawSonarData[i]);
  }
  if (pu8Max != nullptr) *pu8Max = max;
  return static_cast<U8>(std::min<U64>(sum / (n - skip), 255));
}
