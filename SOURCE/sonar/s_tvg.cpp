// The time-varied gain: five gain curves (run-length pairs of attenuation and
// duration after the transmit), the surface-clutter suppression that fades out
// over the first 8.2 ms, and its inverse for synthesised echoes.
//
// The curves are tuning data: the 2-D curves share one time grid of 198 runs
// (40 us, 68 us, then 34, 68, 250 ... 136,000 us), the imaging curves one of
// 121 runs (408 us first); the attenuation falls monotonically between the
// telling points of each frequency (0.5, 1, 2, 5, 10, 20, 50, 100, 200 and
// 400 ms), on whose run boundaries the grids are cut.
#include <algorithm>
#include <array>

#include "sonar/s_filter.h"

namespace {

// Run i belongs to entry i of each 2-D attenuation table, so grid and tables must be changed
// together. The odd short runs close a segment on a telling point: 40 + 68 + 11 x 34 + 18 = 500
// us, then 14 x 34 + 24 = 500 us more reaches 1 ms.
constexpr U32 kRun2D[198] = {
    40,    68,     34,     34,     34,     34,    34,    34,    34,    34,    34,    34,    34,    18,    34,    34,
    34,    34,     34,     34,     34,     34,    34,    34,    34,    34,    34,    34,    24,    34,    34,    34,
    34,    34,     34,     34,     34,     34,    34,    34,    34,    34,    34,    34,    34,    7,     34,    34,
    34,    34,     34,     34,     34,     34,    34,    34,    34,    34,    34,    7,     68,    68,    68,    68,
    68,    68,     68,     68,     68,     68,    68,    68,    68,    68,    68,    68,    68,    68,    68,    68,
    68,    68,     68,     68,     68,     68,    68,    68,    68,    68,    68,    68,    68,    68,    68,    68,
    68,    68,     68,     68,     68,     68,    68,    68,    8,     250,   250,   250,   250,   250,   250,   250,
    250,   250,    250,    250,    250,    250,   250,   250,   250,   250,   250,   250,   250,   680,   680,   680,
    680,   680,    680,    680,    680,    680,   680,   680,   680,   680,   680,   480,   2040,  2040,  2040,  2040,
    2040,  2040,   2040,   2040,   2040,   2040,  2040,  2040,  2040,  2040,  1440,  4080,  4080,  4080,  4080,  4080,
    4080,  4080,   4080,   4080,   4080,   4080,  4080,  1040,  8160,  8160,  8160,  8160,  8160,  8160,  8160,  8160,
    8160,  8160,   8160,   8160,   2080,   17000, 17000, 17000, 17000, 17000, 17000, 17000, 17000, 17000, 17000, 17000,
    13000, 136000, 136000, 136000, 135759, 68000,
};

// Cut the same way: 408 + 92 = 500 us, then 14 x 34 + 24 brings it to 1 ms. Both imaging tables
// use this grid by index.
constexpr U32 kRunImaging[121] = {
    408, 92,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,  34,   24,  68,  68,  68,  68,
    68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  48,  204, 204, 204, 204, 204,  204, 204, 204, 204, 204,
    204, 204, 204, 204, 144, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250,  250, 250, 250, 250, 250,
    250, 250, 250, 250, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500,  500, 500, 500, 500, 500,
    500, 500, 500, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810,  810, 810, 810, 810, 810,
    810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 810, 524, 8670,
};

// Stays at 200 for the first 46 runs, which is up to 1,551 us, before it begins to fall.
constexpr U8 kAtt50kHz[198] = {
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
    200, 200, 191, 190, 190, 189, 189, 189, 188, 188, 187, 187, 187, 186, 186, 186, 185, 183, 182, 180, 179, 178,
    177, 175, 174, 173, 172, 171, 170, 169, 168, 167, 166, 165, 164, 163, 162, 162, 161, 160, 159, 158, 158, 157,
    156, 155, 155, 154, 153, 152, 152, 151, 150, 150, 149, 149, 148, 147, 147, 146, 146, 145, 144, 143, 142, 141,
    140, 140, 139, 138, 137, 137, 136, 135, 135, 134, 133, 133, 132, 132, 131, 130, 128, 127, 126, 125, 124, 123,
    122, 121, 121, 120, 119, 118, 117, 117, 115, 113, 111, 109, 107, 106, 104, 103, 101, 100, 99,  98,  97,  96,
    95,  93,  91,  90,  88,  87,  85,  84,  83,  81,  80,  79,  78,  78,  76,  74,  73,  71,  70,  68,  67,  66,
    64,  63,  62,  61,  61,  59,  57,  55,  53,  51,  50,  48,  47,  45,  44,  43,  42,  34,  29,  24,  20,  20,
};

constexpr U8 kAtt83kHz[198] = {
    195, 195, 191, 189, 186, 184, 183, 181, 180, 179, 177, 176, 175, 175, 171, 167, 164, 160, 157, 154, 151, 149,
    146, 144, 141, 139, 137, 134, 133, 132, 131, 130, 130, 129, 128, 127, 126, 126, 125, 124, 124, 123, 122, 122,
    121, 121, 120, 120, 119, 119, 118, 118, 117, 117, 116, 116, 115, 115, 114, 114, 113, 112, 112, 111, 110, 110,
    109, 108, 108, 107, 107, 106, 106, 105, 105, 104, 104, 103, 103, 102, 102, 101, 101, 100, 100, 99,  99,  99,
    98,  98,  98,  97,  97,  96,  96,  96,  95,  95,  95,  94,  94,  94,  93,  93,  93,  92,  91,  90,  89,  88,
    87,  87,  86,  85,  84,  84,  83,  82,  82,  81,  80,  80,  79,  79,  78,  77,  75,  74,  73,  72,  71,  70,
    69,  68,  68,  67,  66,  65,  64,  64,  62,  60,  58,  57,  55,  54,  53,  52,  50,  49,  48,  47,  46,  46,
    45,  43,  42,  41,  39,  38,  37,  36,  35,  34,  33,  32,  31,  31,  29,  28,  27,  25,  24,  23,  22,  21,
    20,  19,  18,  17,  17,  15,  14,  13,  12,  10,  9,   8,   7,   6,   5,   5,   4,   4,   4,   4,   4,   4,
};

// Holds 200 for 14 runs, exactly the first 500 us, and falls from there.
constexpr U8 kAtt200kHz[198] = {
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 194, 189, 184, 179, 174, 170, 166, 162,
    158, 154, 151, 147, 144, 141, 139, 138, 137, 136, 136, 135, 134, 133, 132, 132, 131, 130, 130, 129, 128, 128,
    127, 127, 126, 126, 125, 125, 124, 124, 123, 123, 122, 122, 121, 121, 120, 120, 119, 118, 118, 117, 116, 116,
    115, 114, 114, 113, 113, 112, 112, 111, 111, 110, 110, 109, 109, 108, 108, 107, 107, 106, 106, 105, 105, 105,
    104, 104, 104, 103, 103, 102, 102, 102, 101, 101, 101, 100, 100, 100, 99,  99,  99,  98,  97,  96,  95,  94,
    93,  93,  92,  91,  90,  90,  89,  88,  88,  87,  86,  86,  85,  85,  84,  82,  81,  79,  78,  77,  76,  74,
    73,  72,  71,  70,  69,  68,  68,  67,  65,  63,  61,  60,  58,  57,  56,  55,  53,  52,  51,  50,  49,  49,
    48,  46,  45,  44,  42,  41,  40,  39,  38,  37,  36,  35,  34,  34,  33,  32,  31,  30,  29,  28,  27,  27,
    26,  25,  25,  24,  24,  23,  22,  21,  21,  20,  19,  19,  18,  17,  17,  16,  16,  15,  14,  13,  12,  12,
};

constexpr U8 kAtt455kHz[121] = {
    210, 193, 188, 184, 180, 176, 172, 168, 165, 162, 159, 156, 153, 150, 147, 145, 143, 140, 137, 134, 132,
    129, 127, 124, 122, 120, 118, 116, 115, 113, 111, 110, 106, 102, 99,  95,  92,  90,  87,  85,  82,  80,
    78,  76,  74,  72,  71,  69,  68,  67,  65,  64,  63,  61,  60,  59,  58,  57,  56,  55,  54,  53,  52,
    51,  51,  50,  49,  47,  45,  44,  42,  40,  39,  37,  36,  35,  33,  32,  31,  29,  28,  27,  26,  25,
    24,  23,  22,  21,  20,  20,  19,  18,  18,  17,  16,  16,  15,  15,  14,  13,  13,  12,  12,  11,  11,
    10,  10,  10,  9,   9,   8,   8,   7,   7,   7,   6,   6,   6,   5,   5,   5,
};

// Equal to the 455 kHz table for the first 17 runs, up to 1 ms; the two part after that.
constexpr U8 kAtt800kHz[121] = {
    210, 193, 188, 184, 180, 176, 172, 168, 165, 162, 159, 156, 153, 150, 147, 145, 143, 141, 138, 136, 134,
    132, 131, 129, 127, 126, 124, 123, 121, 120, 119, 118, 112, 107, 102, 97,  93,  89,  85,  82,  78,  75,
    72,  69,  66,  64,  62,  60,  58,  56,  54,  53,  51,  49,  48,  46,  45,  44,  42,  41,  40,  39,  37,
    36,  35,  34,  33,  32,  31,  30,  29,  28,  27,  26,  25,  24,  23,  22,  21,  21,  20,  19,  19,  18,
    17,  17,  16,  15,  15,  15,  14,  14,  13,  13,  12,  12,  12,  11,  11,  10,  10,  10,  9,   9,   9,
    9,   8,   8,   8,   7,   7,   7,   7,   6,   6,   6,   6,   5,   5,   5,   5,
};

// Joins the two arrays index by index at compile time. Both share the one N, so a table whose
// length differs from its grid doesn't compile.
template <size_t N>
constexpr std::array<ATT_DEPTH_PAIR, N> s_Pairs(const U8 (&att)[N], const U32 (&run)[N]) {
  std::array<ATT_DEPTH_PAIR, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {att[i], run[i]};
  return out;
}

constexpr auto TVG_Curve50kHz = s_Pairs(kAtt50kHz, kRun2D);
constexpr auto TVG_Curve83kHz = s_Pairs(kAtt83kHz, kRun2D);
constexpr auto TVG_Curve200kHz = s_Pairs(kAtt200kHz, kRun2D);
constexpr auto TVG_Curve455kHz = s_Pairs(kAtt455kHz, kRunImaging);
constexpr auto TVG_Curve800kHz = s_Pairs(kAtt800kHz, kRunImaging);

constexpr U32 s_u32Length(const U32 *run, size_t n) {
  U32 t = 0;
  for (size_t i = 0; i < n; ++i) t += run[i];
  return t;
}
// Guards the sum of the grid: a mistyped run length would shift all later steps of the three 2-D
// curves, and the build stops instead.
static_assert(s_u32Length(kRun2D, 198) == 1011759, "the 2-D curves end after 1,011,759 us");
static_assert(s_u32Length(kRunImaging, 121) == 55114, "the imaging curves end after 55,114 us");

// Walks a curve sample by sample: the attenuation in force at time t is that of
// the first pair whose cumulative end is at least t; the last pair holds after.
class CURVE_WALK {
 public:
  // Keeps a reference to the descriptor, which must outlive the walk, and reads its first pair at
  // once, so the table must not be empty.
  CURVE_WALK(const RLE_TVG_DESCRIPTOR &c, U32 u32Scale, bool bFirstIsZero)
      : m_c(c), m_u32Scale(u32Scale), m_u64End(c.pAttDepthTable[0].u32RunLengthMicroSeconds) {
    // With bFirstIsZero the first run has no attenuation at all; the curve sets in with the second
    // pair, after 40 us on the 2-D grid or 408 us on the imaging one.
    m_u32Att = bFirstIsZero ? 0 : s_u32Scaled(c.pAttDepthTable[0].u8Attenuation);
  }
  // Times must not decrease from call to call, as the walk only moves forward. On the 2-D grid t =
  // 40 still uses the first pair, 41 to 108 the second, and 109 the third.
  U32 u32At(U64 t) {
    // A loop rather than a single step, because a long sample period can pass several short runs
    // between two samples. At the last pair it stops and the attenuation stays.
    while (t > m_u64End && m_u32Index + 1 < m_c.u32TableLength) {
      ++m_u32Index;
      m_u64End += m_c.pAttDepthTable[m_u32Index].u32RunLengthMicroSeconds;
      m_u32Att = s_u32Scaled(m_c.pAttDepthTable[m_u32Index].u8Attenuation);
    }
    return m_u32Att;
  }

 private:
  U32 s_u32Scaled(U8 a) const {
    // Scale 0 means the table value as it is; otherwise 1024 stands for a factor of one. With 2048
    // an attenuation of 200 becomes 400. The product is formed in 64 bits, so it can't overflow
    // before the cap.
    if (m_u32Scale == 0) return a;
    return static_cast<U32>(std::min<U64>((static_cast<U64>(m_u32Scale) * a) >> 10, 0xFFFFu));
  }
  const RLE_TVG_DESCRIPTOR &m_c;
  U32 m_u32Scale;
  U64 m_u64End;
  U32 m_u32Index = 0;
  U32 m_u32Att = 0;
};

// Caps the count from the descriptor, so a larger number there can't carry the loops past
// SONAR_MAX_SAMPLES.
U32 s_u32Samples(const PING_DESCRIPTOR *p) { return std::min(p->u32NumberOfSamples, SONAR_MAX_SAMPLES); }

}  // namespace

// The lengths here are written by hand and must match the arrays, since the walk trusts them as
// its end.
const RLE_TVG_DESCRIPTOR DefaultTvg50kHzTable = {198, TVG_Curve50kHz.data()};
const RLE_TVG_DESCRIPTOR DefaultTvg83kHzTable = {198, TVG_Curve83kHz.data()};
const RLE_TVG_DESCRIPTOR DefaultTvg200kHzTable = {198, TVG_Curve200kHz.data()};
const RLE_TVG_DESCRIPTOR DefaultTvg455kHzTable = {121, TVG_Curve455kHz.data()};
const RLE_TVG_DESCRIPTOR DefaultTvg800kHzTable = {121, TVG_Curve800kHz.data()};
const RLE_TVG_DESCRIPTOR *const pTvg50kHzTable = &DefaultTvg50kHzTable;
const RLE_TVG_DESCRIPTOR *const pTvg83kHzTable = &DefaultTvg83kHzTable;
const RLE_TVG_DESCRIPTOR *const pTvg200kHzTable = &DefaultTvg200kHzTable;
const RLE_TVG_DESCRIPTOR *const pTvg455kHzTable = &DefaultTvg455kHzTable;
const RLE_TVG_DESCRIPTOR *const pTvg800kHzTable = &DefaultTvg800kHzTable;

// Row 1 is for deep salt water, row 0 for the other water types; the column is the level less one.
// A positive slope adds attenuation near the transmit, a negative one takes some away.
const S16 s16SuppressionSlopes[2][10] = {
    {90, 60, 40, 20, 10, 0, -10, -20, -30, -40},
    {130, 110, 100, 90, 80, 60, 40, 20, 10, 0},
};

// The limits lie between the nominal frequencies, so one in between takes the curve of its band:
// 262,000 Hz uses the 200 kHz curve.
const RLE_TVG_DESCRIPTOR *S_TVG_pGetCurve(U32 f) {
  if (f <= 59999) return pTvg50kHzTable;
  if (f <= 99999) return pTvg83kHzTable;
  if (f <= 299999) return pTvg200kHzTable;
  if (f <= 499999) return pTvg455kHzTable;
  return pTvg800kHzTable;
}

void S_TVG_TvgRawSonar(PING_DESCRIPTOR *pPing, U8 *pu8RawData, U8 *pu8TvgdData, U8 u8SuppressionLevel,
                       BOOLEAN bUseSuppression, WATER_TYPE eWaterType, U32 u32TvgScale) {
  // With a missing pointer nothing is written, and the output buffer keeps its old contents.
  if (pPing == nullptr || pu8RawData == nullptr || pu8TvgdData == nullptr) return;
  const U32 n = s_u32Samples(pPing);
  const U64 p = pPing->u32SamplePeriodMicroSeconds;
  CURVE_WALK walk(*S_TVG_pGetCurve(pPing->u32TransmitFrequencyHertz), u32TvgScale, pPing->Beam == BEAM_NONE);
  // A level outside the menu's 1-10 would index beside the slopes.
  const U32 level = std::clamp<U32>(u8SuppressionLevel, 1, 10);
  const S32 slope = s16SuppressionSlopes[eWaterType == WATER_SALT_DEEP ? 1 : 0][level - 1];
  for (U32 i = 0; i < n; ++i) {
    // The period was widened to 64 bits, so the product of index and period doesn't wrap.
    const U64 t = i * p;
    const S32 a = static_cast<S32>(walk.u32At(t));
    const S32 raw = pu8RawData[i];
    S32 total = a;
    if (bUseSuppression && t < TVG_SUPPRESSION_US) {
      // The extra part shrinks linearly to 0 at the end of the window: with slope 90 it is 90 at t
      // = 0 and 45 halfway. Multiplying before dividing matters, as the fraction alone would be
      // cut to 0 by the integer division.
      total = a + slope * static_cast<S32>(TVG_SUPPRESSION_US - t) / static_cast<S32>(TVG_SUPPRESSION_US);
      if (total > 255) {
        pu8TvgdData[i] = 0;
        continue;
      }
      // A negative slope can push the sum below 0; without this limit the subtraction below would
      // raise the sample instead and could exceed a byte.
      total = std::max(total, 0);
    }
    // A raw 180 with a total of 150 gives 30; a sample at or below the total becomes 0 and doesn't
    // wrap round.
    pu8TvgdData[i] = raw > total ? static_cast<U8>(raw - total) : 0;
  }
}

// Adds back the plain curve, without scale, suppression or the zero first run, so it undoes only a
// forward pass made without them.
void S_TVG_ReverseTvgSonar(PING_DESCRIPTOR *pPing, U8 *pu8TvgdData, U8 *pu8RawData) {
  if (pPing == nullptr || pu8RawData == nullptr || pu8TvgdData == nullptr) return;
  const U32 n = s_u32Samples(pPing);
  const U64 p = pPing->u32SamplePeriodMicroSeconds;
  CURVE_WALK walk(*S_TVG_pGetCurve(pPing->u32TransmitFrequencyHertz), 0, false);
  for (U32 i = 0; i < n; ++i) {
    const U32 a = walk.u32At(i * p);
    const U32 v = pu8TvgdData[i];
    // A stored 0 stays 0, since the forward pass gives it for each sample at or below the
    // attenuation and the original can't be recovered. Otherwise 30 with an attenuation of 150
    // returns to 180, and sums above 255 are held at 255.
    pu8RawData[i] = v == 0 ? 0 : static_cast<U8>(std::min<U32>(v + a, 255));
  }
}
