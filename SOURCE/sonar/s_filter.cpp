// Ping-to-ping filters (the 2-of-2 spike filter and the exponential average),
// noise removal and the 3 x 3 sharpening of imaging rows.
#include <algorithm>
#include <cstring>

#include "sonar/s_filter.h"

namespace {

// The running averages of beams 0-3 and, in the last slot, of the short
// transmit (beam 255), which would otherwise share another beam's average.
constexpr U32 AVERAGE_SLOTS = 5;
// Kept between calls: the average left by one ping is an input to the next, so pings of a beam
// must arrive in order. Static storage starts at zero.
U8 s_u8ExponentialAverageData[AVERAGE_SLOTS][SONAR_MAX_SAMPLES];

int s_nSlot(BEAM b) {
  if (b <= BEAM_IMAGING_2) return b;
  return b == BEAM_NONE ? 4 : -1;
}

// Kernels, rows oldest, middle, newest; each sums to 4, so flat areas keep their value.
const S32 sharpFilter1_low[3][3] = {{0, -1, 0}, {-1, 8, -1}, {0, -1, 0}};
// With a centre of 120 and neighbours of 100, the low kernel gives 140, this one 160 and the high
// one 180.
const S32 sharpFilter1_med[3][3] = {{0, -2, 0}, {-2, 12, -2}, {0, -2, 0}};
const S32 sharpFilter1_high[3][3] = {{0, -3, 0}, {-3, 16, -3}, {0, -3, 0}};

constexpr U32 SHARPEN_MAX_ROW = 800;

U32 s_u32Bounded(U32 n) { return std::min(n, SONAR_MAX_SAMPLES); }

}  // namespace

void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, U8 *pu8RawSonarData,
                                         U8 *pu8DecayedAverageData, U8 u8AveragingFactor) {
  const int slot = s_nSlot(Beam);
  // On any of these cases neither the output nor the stored average is written, so a caller gets
  // no plain copy for a factor of 0 or 1. The factor test also keeps the divisions below away from
  // zero.
  if (slot < 0 || pu8RawSonarData == nullptr || pu8DecayedAverageData == nullptr || u8AveragingFactor <= 1 ||
      u32NumberOfSamples == 0)
    return;
  const U32 f = u8AveragingFactor;
  U8 *h = s_u8ExponentialAverageData[slot];
  const U32 n = s_u32Bounded(u32NumberOfSamples);
  for (U32 i = 0; i < n; ++i) {
    // With a factor of 4, a stored 100 and a new 200 give 300 / 4 + 200 / 4 = 125. Both divisions
    // round down, so the sum cannot exceed 255 and fits the byte.
    const U32 a = ((f - 1) * h[i]) / f + pu8RawSonarData[i] / f;
    h[i] = static_cast<U8>(a);
    pu8DecayedAverageData[i] = static_cast<U8>(a);
  }
}

void S_FILTER_vInitExponentialAverageData(void) {
  std::memset(s_u8ExponentialAverageData, 0, sizeof s_u8ExponentialAverageData);
}

void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, U8 *pu8Input, U8 *pu8PrevInput, U8 *pu8Output) {
  if (pu8Input == nullptr || pu8PrevInput == nullptr || pu8Output == nullptr) return;
  const U32 n = s_u32Bounded(u32NumberOfSamples);
  for (U32 i = 0; i < n; ++i) {
    const U32 in = pu8Input[i];
    const U32 prev = pu8PrevInput[i];
    // A sample passes while it is below 5/4 of the previous ping's; otherwise the previous one
    // replaces it. After 100 the limit is 125, so 124 passes and 125 becomes 100. After 0 the
    // output is 0, which removes an echo seen in one ping.
    pu8Output[i] = static_cast<U8>(in < ((5 * prev) >> 2) ? in : prev);
    // The raw sample is stored, not the filtered one, so an echo that lasts into a second ping
    // gets through.
    pu8PrevInput[i] = static_cast<U8>(in);
  }
}

void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, U8 *pu8NoiseIn, U8 *pu8FilterIn, U8 *pu8FilterOut,
                            U8 u8NoiseLevel) {
  if (pu8NoiseIn == nullptr || pu8FilterIn == nullptr || pu8FilterOut == nullptr) return;
  const U32 n = s_u32Bounded(u32NumberOfSamples);
  // One buffer decides and the other supplies the value; a sample equal to the noise level is
  // kept.
  for (U32 i = 0; i < n; ++i) pu8FilterOut[i] = pu8NoiseIn[i] < u8NoiseLevel ? 0 : pu8FilterIn[i];
}

void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, U8 *pu8RawSonarData, U8 *pu8FilteredData,
                                     U8 *pu8PreviousRawData, BOOLEAN b2Of2FilterActive, U8 u8BackgroundNoiseLevel) {
  if (pu8RawSonarData == nullptr || pu8FilteredData == nullptr || pu8PreviousRawData == nullptr) return;
  const U32 n = s_u32Bounded(u32NumberOfSamples);
  for (U32 i = 0; i < n; ++i) {
    // Noise is cut before the comparison, and the cut value is what the next ping compares with.
    const U32 s = pu8RawSonarData[i] < u8BackgroundNoiseLevel ? 0 : pu8RawSonarData[i];
    const U32 prev = pu8PreviousRawData[i];
    pu8FilteredData[i] = static_cast<U8>(!b2Of2FilterActive || s < ((5 * prev) >> 2) ? s : prev);
    // Stored even with the filter off, so switching it on finds a valid previous ping.
    pu8PreviousRawData[i] = static_cast<U8>(s);
  }
}

void S_FILTER_v2D_Flankvue_Filter(U32 u32NumberOfSamples, U8 *pu8In, U8 *pu8Out, FILTER_TYPE eFilter, S32 *ps32Line,
                                  U8 *pu8FilterBuffer, U32 u32PixelsInRow) {
  if (pu8In == nullptr || pu8Out == nullptr) return;
  const U32 n = u32NumberOfSamples;
  const S32 L = ps32Line != nullptr ? *ps32Line : -1;
  // A row longer than the caller's ring row would run past the ring: such a
  // row passes unfiltered like one beyond the screen's 800 columns.
  if (eFilter == NO_FILTER || L < 0 || L > 2 || n > SHARPEN_MAX_ROW || n > u32PixelsInRow ||
      pu8FilterBuffer == nullptr) {
    if (pu8In != pu8Out) std::memmove(pu8Out, pu8In, std::min(n, SHARPEN_MAX_ROW));
    return;
  }
  const S32(*k)[3] = eFilter == SHARP_FILTER_1L   ? sharpFilter1_low
                     : eFilter == SHARP_FILTER_1M ? sharpFilter1_med
                     : eFilter == SHARP_FILTER_1H ? sharpFilter1_high
                                                  : nullptr;
  if (k == nullptr) return;
  // The three ring rows rotate instead of being moved: with L = 0 the middle row is 2 and the
  // oldest is 1. The output is the sharpened middle row, so it lags the input by one call.
  U8 *newest = pu8FilterBuffer + static_cast<U32>(L) * u32PixelsInRow;
  const U8 *middle = pu8FilterBuffer + static_cast<U32>((L + 2) % 3) * u32PixelsInRow;
  const U8 *oldest = pu8FilterBuffer + static_cast<U32>((L + 1) % 3) * u32PixelsInRow;
  // Copied before any output is written, which lets input and output be the same buffer.
  std::memcpy(newest, pu8In, n);
  const U8 *rows[3] = {oldest, middle, newest};
  for (U32 i = 1; i + 1 < n; ++i) {
    S32 v = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) v += k[r][c] * rows[r][i - 1 + static_cast<U32>(c)];
    // The shift divides by the kernel sum of 4, and 1020 is 255 * 4. A centre of 120 among
    // neighbours of 100 gives 960 - 400 = 560 with the low kernel, so 140.
    pu8Out[i] = v < 0 ? 0 : v >= 1020 ? 255 : static_cast<U8>(v >> 2);
  }
  if (n > 0) {
    // The end pixels lack a neighbour on one side and come unfiltered from the middle row, the
    // same row as the rest of the output.
    pu8Out[0] = middle[0];
    pu8Out[n - 1] = middle[n - 1];
  }
  *ps32Line = (L + 1) % 3;
}
