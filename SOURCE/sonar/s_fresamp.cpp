// The resampler that fits any number of samples into a display column, in
// 17.15 fixed point: shrinking keeps the largest sample of each group, so a
// thin echo is never lost; every output is written once.
#include <algorithm>
#include <cstring>

#include "sonar/s_filter.h"

U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement) {
  if (pu8FirstElement == nullptr || pu8LastElement == nullptr || pu8FirstElement > pu8LastElement) return 0;
  return *std::max_element(pu8FirstElement, pu8LastElement + 1);
}

void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength) {
  if (pu8OutData == nullptr || u32OutputLength == 0) return;
  const U32 I = u32InputLength;
  const U32 O = u32OutputLength;
  // Valid data never lie beyond the input.
  const U32 E = std::min(u32ExtentOfInputData, I);
  if (pu8InData == nullptr || I == 0 || E == 0) {
    std::memset(pu8OutData, 0, O);
    return;
  }
  if (O == I) {
    std::memcpy(pu8OutData, pu8InData, E);
    std::memset(pu8OutData + E, 0, O - E);
    return;
  }
  const U64 step = (static_cast<U64>(I) << 15) / O;
  if (O > I) {
    U64 x = 0;
    U32 o = 0;
    for (; o < O && (x >> 15) < E; ++o, x += step) pu8OutData[o] = pu8InData[x >> 15];
    std::memset(pu8OutData + o, 0, O - o);
    return;
  }
  U32 first = 0;
  for (U32 o = 0; o < O; ++o) {
    if (first >= E) {
      pu8OutData[o] = 0;
      continue;
    }
    const U32 last = static_cast<U32>(std::min<U64>(((o + 1) * step) >> 15, E - 1));
    pu8OutData[o] = last < first ? 0 : S_FRESAMPLE_u8FindMax(pu8InData + first, pu8InData + last);
    first = last + 1;
  }
}
