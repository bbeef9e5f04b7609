// Signal conditioning of a ping: the five gain curves at their telling points
// and with the surface-clutter suppression, the 2-of-2 spike filter, the
// exponential average, noise removal, the sharpening of imaging rows and the
// resampler whose groups are worked out from its fixed-point steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "sonar/s_filter.h"

namespace {

PING_DESCRIPTOR Ping(U32 freq, U32 n, U32 period, BEAM beam = 1) {
  PING_DESCRIPTOR d{};
  d.Beam = beam;
  d.u32TransmitFrequencyHertz = freq;
  d.u32NumberOfSamples = n;
  d.u32SamplePeriodMicroSeconds = period;
  return d;
}

// The attenuation the curve of freq applies at each sample: 255 minus the
// corrected full-scale sample.
std::vector<U32> Attenuations(U32 freq, U32 n, U32 period, U32 scale = 0, BEAM beam = 1) {
  PING_DESCRIPTOR d = Ping(freq, n, period, beam);
  std::vector<U8> raw(n, 255), out(n);
  S_TVG_TvgRawSonar(&d, raw.data(), out.data(), 5, FALSE, WATER_FRESH, scale);
  std::vector<U32> a(n);
  for (U32 i = 0; i < n; ++i) a[i] = 255u - out[i];
  return a;
}

TEST(Tvg, CurvesHaveTheirLengthsEndPointsAndTellingPoints) {
  struct CURVE {
    U32 freq;
    U32 pairs;
    U32 length;
    ATT_DEPTH_PAIR first, last;
    U32 at[10];
  } curves[] = {
      {50000, 198, 1011759, {200, 40}, {20, 68000}, {200, 200, 186, 146, 131, 117, 95, 78, 61, 42}},
      {83000, 198, 1011759, {195, 40}, {4, 68000}, {175, 133, 114, 93, 78, 64, 45, 31, 17, 4}},
      {200000, 198, 1011759, {200, 40}, {12, 68000}, {200, 139, 120, 99, 84, 67, 48, 34, 24, 16}},
      {455000, 121, 55114, {210, 408}, {5, 8670}, {193, 143, 110, 71, 49, 22, 5, 5, 5, 5}},
      {800000, 121, 55114, {210, 408}, {5, 8670}, {193, 143, 118, 62, 33, 16, 5, 5, 5, 5}},
  };
  const U32 times[10] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 400000};
  for (const CURVE &c : curves) {
    const RLE_TVG_DESCRIPTOR *t = S_TVG_pGetCurve(c.freq);
    ASSERT_EQ(t->u32TableLength, c.pairs) << c.freq;
    U32 len = 0;
    for (U32 i = 0; i < t->u32TableLength; ++i) {
      len += t->pAttDepthTable[i].u32RunLengthMicroSeconds;
      if (i > 0) {
        EXPECT_LE(t->pAttDepthTable[i].u8Attenuation, t->pAttDepthTable[i - 1].u8Attenuation) << c.freq << " " << i;
      }
    }
    EXPECT_EQ(len, c.length) << c.freq;
    EXPECT_EQ(t->pAttDepthTable[0].u8Attenuation, c.first.u8Attenuation);
    EXPECT_EQ(t->pAttDepthTable[0].u32RunLengthMicroSeconds, c.first.u32RunLengthMicroSeconds);
    EXPECT_EQ(t->pAttDepthTable[c.pairs - 1].u8Attenuation, c.last.u8Attenuation);
    EXPECT_EQ(t->pAttDepthTable[c.pairs - 1].u32RunLengthMicroSeconds, c.last.u32RunLengthMicroSeconds);
    const std::vector<U32> a = Attenuations(c.freq, 40001, 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(a[times[k] / 10], c.at[k]) << c.freq << " Hz at " << times[k] << " us";
  }
  // The frequency classes' edges.
  EXPECT_EQ(S_TVG_pGetCurve(59999), pTvg50kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(60000), pTvg83kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(99999), pTvg83kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(100000), pTvg200kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(299999), pTvg200kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(300000), pTvg455kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(499999), pTvg455kHzTable);
  EXPECT_EQ(S_TVG_pGetCurve(500000), pTvg800kHzTable);
}

TEST(Tvg, NearRunsScalingAndBeamWithoutCurve) {
  std::vector<U32> a = Attenuations(50000, 1600, 1);
  EXPECT_EQ(a[1551], 200u) << "200 for the first 1,551 us";
  EXPECT_LT(a[1552], 200u);
  a = Attenuations(83000, 200, 1);
  EXPECT_EQ(a[0], 195u);
  EXPECT_EQ(a[108], 195u);
  EXPECT_LT(a[109], 195u) << "falls from 108 us on";
  // Scaled curves: 308/1024 of 200 is 60; scale 1 leaves almost nothing.
  a = Attenuations(200000, 10, 1, 308);
  EXPECT_EQ(a[0], 60u);
  a = Attenuations(200000, 10, 1, 1);
  EXPECT_EQ(a[0], 0u);
  // The short transmit's first run has no attenuation.
  a = Attenuations(200000, 100, 1, 0, BEAM_NONE);
  EXPECT_EQ(a[10], 0u);
  EXPECT_EQ(a[99], 200u);
}

TEST(Tvg, SuppressionFadesOverItsZoneAndSaturates) {
  PING_DESCRIPTOR d = Ping(455000, 10000, 1, 2);
  std::vector<U8> raw(10000, 255), plain(10000), out(10000);
  S_TVG_TvgRawSonar(&d, raw.data(), plain.data(), 6, FALSE, WATER_FRESH, 0);
  // Level 6 in fresh water has slope 0: no effect.
  S_TVG_TvgRawSonar(&d, raw.data(), out.data(), 6, TRUE, WATER_FRESH, 0);
  EXPECT_EQ(out, plain);
  // Level 10 (-40): up to 40 more gain at the transmit instant, fading out.
  std::fill(raw.begin(), raw.end(), 200);
  S_TVG_TvgRawSonar(&d, raw.data(), plain.data(), 10, FALSE, WATER_FRESH, 0);
  S_TVG_TvgRawSonar(&d, raw.data(), out.data(), 10, TRUE, WATER_FRESH, 0);
  EXPECT_EQ(out[0], 30) << "200 - max(210 - 40, 0)";
  EXPECT_EQ(out[4096] - plain[4096], 20) << "half the slope half way";
  EXPECT_EQ(out[8192], plain[8192]);
  // Deep salt water, level 1 (+130): above 255 in total gives 0 whatever the sample.
  std::fill(raw.begin(), raw.end(), 255);
  S_TVG_TvgRawSonar(&d, raw.data(), out.data(), 1, TRUE, WATER_SALT_DEEP, 0);
  EXPECT_EQ(out[0], 0);
  // A clutter level outside 1-10 is taken as the nearest level, not read beside the slopes.
  std::vector<U8> lo(10000), hi(10000), l1(10000), l10(10000);
  S_TVG_TvgRawSonar(&d, raw.data(), lo.data(), 0, TRUE, WATER_FRESH, 0);
  S_TVG_TvgRawSonar(&d, raw.data(), l1.data(), 1, TRUE, WATER_FRESH, 0);
  S_TVG_TvgRawSonar(&d, raw.data(), hi.data(), 200, TRUE, WATER_SALT_DEEP, 0);
  S_TVG_TvgRawSonar(&d, raw.data(), l10.data(), 10, TRUE, WATER_SALT_DEEP, 0);
  EXPECT_EQ(lo, l1);
  EXPECT_EQ(hi, l10);
}

TEST(Tvg, ReverseGivesTheRawBack) {
  PING_DESCRIPTOR d = Ping(200000, 3000, 26);
  std::vector<U8> tvgd(3000), raw(3000);
  for (U32 i = 0; i < 3000; ++i) tvgd[i] = static_cast<U8>(i % 90);
  tvgd[2] = 80;
  S_TVG_ReverseTvgSonar(&d, tvgd.data(), raw.data());
  EXPECT_EQ(raw[0], 0) << "a zero sample stays zero";
  EXPECT_EQ(raw[1], 201);
  EXPECT_EQ(raw[2], 255) << "at most 255";
  std::vector<U8> back(3000);
  S_TVG_TvgRawSonar(&d, raw.data(), back.data(), 5, FALSE, WATER_FRESH, 0);
  for (U32 i = 0; i < 3000; ++i)
    if (raw[i] < 255) {
      EXPECT_EQ(back[i], tvgd[i]) << i;
    }
}

TEST(Filters, TwoOfTwoAverageAndNoise) {
  U8 in[2] = {124, 125}, prev[2] = {100, 100}, out[2] = {};
  S_FILTER_v2of2Filter(2, in, prev, out);
  EXPECT_EQ(out[0], 124);
  EXPECT_EQ(out[1], 100) << "a jump of a quarter is a spike";
  EXPECT_EQ(prev[1], 125);

  S_FILTER_vInitExponentialAverageData();
  U8 s = 90, a = 0;
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) {
    S_FILTER_vGetExponentialAverageData(1, 1, &s, &a, 3);
    got.push_back(a);
  }
  EXPECT_EQ(got, (std::vector<int>{30, 50, 63, 72}));
  // Each beam, and the short transmit, has its own average.
  S_FILTER_vGetExponentialAverageData(1, BEAM_NONE, &s, &a, 3);
  EXPECT_EQ(a, 30);
  a = 7;
  S_FILTER_vGetExponentialAverageData(1, 1, &s, &a, 1);
  S_FILTER_vGetExponentialAverageData(1, 9, &s, &a, 3);
  EXPECT_EQ(a, 7) << "factor 1 and a beam without a slot do nothing";
  S_FILTER_vInitExponentialAverageData();
  S_FILTER_vGetExponentialAverageData(1, 1, &s, &a, 3);
  EXPECT_EQ(a, 30);

  U8 noise[3] = {9, 10, 11}, data[3] = {50, 60, 70}, res[3];
  S_FILTER_vNoiseRemoval(3, noise, data, res, 10);
  EXPECT_EQ(res[0], 0);
  EXPECT_EQ(res[1], 60);
  EXPECT_EQ(res[2], 70);
}

TEST(Sharpening, DeliversThePreviousRowSharpened) {
  constexpr U32 W = 800;
  std::vector<U8> ring(3 * W, 0), out(W), row(W, 100);
  S32 line = 0;
  // The first row after a reset of the ring: built from zeros.
  S_FILTER_v2D_Flankvue_Filter(W, row.data(), out.data(), SHARP_FILTER_1L, &line, ring.data(), W);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[400], 0) << "the middle row (zeros) with a flat row above it";
  S_FILTER_v2D_Flankvue_Filter(W, row.data(), out.data(), SHARP_FILTER_1L, &line, ring.data(), W);
  S_FILTER_v2D_Flankvue_Filter(W, row.data(), out.data(), SHARP_FILTER_1L, &line, ring.data(), W);
  EXPECT_EQ(out[400], 100) << "flat areas keep their value";
  // A spike in the middle row stands out, its neighbours dip.
  std::vector<U8> spike(W, 100);
  spike[10] = 140;
  for (FILTER_TYPE f : {SHARP_FILTER_1L, SHARP_FILTER_1M, SHARP_FILTER_1H}) {
    S_FILTER_v2D_Flankvue_Filter(W, spike.data(), out.data(), f, &line, ring.data(), W);
    S_FILTER_v2D_Flankvue_Filter(W, row.data(), out.data(), f, &line, ring.data(), W);
    const int k = f == SHARP_FILTER_1L ? 8 : f == SHARP_FILTER_1M ? 12 : 16;
    EXPECT_EQ(out[10], std::min(255, (100 * 4 + 40 * k) >> 2)) << f;
    EXPECT_EQ(out[11], std::max(0, (100 * 4 - 40 * (k - 4) / 4)) >> 2) << f;
    S_FILTER_v2D_Flankvue_Filter(W, row.data(), out.data(), f, &line, ring.data(), W);
  }
  // Pass-through: no filter, a counter out of range, a row longer than the ring's row.
  std::vector<U8> wide(1000, 77), o2(1000, 0);
  S32 bad = 3;
  S_FILTER_v2D_Flankvue_Filter(50, wide.data(), o2.data(), SHARP_FILTER_1H, &bad, ring.data(), W);
  EXPECT_EQ(o2[49], 77);
  EXPECT_EQ(bad, 3);
  std::vector<U8> small(3 * 100, 0);
  std::fill(o2.begin(), o2.end(), 0);
  line = 0;
  S_FILTER_v2D_Flankvue_Filter(200, wide.data(), o2.data(), SHARP_FILTER_1H, &line, small.data(), 100);
  EXPECT_EQ(o2[199], 77) << "a row longer than the ring's row passes through";
  EXPECT_EQ(line, 0);
  std::fill(o2.begin(), o2.end(), 0);
  S_FILTER_v2D_Flankvue_Filter(1000, wide.data(), o2.data(), SHARP_FILTER_1H, &line, ring.data(), W);
  EXPECT_EQ(o2[799], 77);
  EXPECT_EQ(o2[800], 0) << "at most 800 copied";
}

// The groups the shrinking resampler takes, worked from its 17.15 steps.
std::vector<std::pair<U32, U32>> Groups(U32 I, U32 O) {
  std::vector<std::pair<U32, U32>> g;
  const unsigned long long step = (static_cast<unsigned long long>(I) << 15) / O;
  U32 first = 0;
  for (U32 o = 0; o < O; ++o) {
    const U32 last = static_cast<U32>(std::min<unsigned long long>(((o + 1) * step) >> 15, I - 1));
    g.push_back({first, last});
    first = last + 1;
  }
  return g;
}

TEST(Resample, ShrinkKeepsEachGroupsPeak) {
  std::vector<U8> in(1000), out(100);
  for (U32 i = 0; i < 1000; ++i) in[i] = static_cast<U8>((i * 37) % 251);
  S_FRESAMPLE_vFastResample(in.data(), 1000, 1000, out.data(), 100);
  const auto g = Groups(1000, 100);
  // The step (327,680 exactly) makes groups of 10 after a first of 11.
  EXPECT_EQ(g[0], (std::pair<U32, U32>{0, 10}));
  EXPECT_EQ(g[1], (std::pair<U32, U32>{11, 20}));
  for (U32 o = 0; o < 100; ++o) {
    if (g[o].first > g[o].second) {
      EXPECT_EQ(out[o], 0);
      continue;
    }
    EXPECT_EQ(out[o], *std::max_element(in.begin() + g[o].first, in.begin() + g[o].second + 1)) << o;
  }
  // A single thin echo survives.
  std::vector<U8> thin(5000, 0);
  thin[3333] = 250;
  std::vector<U8> o3(480);
  S_FRESAMPLE_vFastResample(thin.data(), 5000, 5000, o3.data(), 480);
  EXPECT_EQ(*std::max_element(o3.begin(), o3.end()), 250);
  // An extent of 500 of 1000 inputs zeroes the outputs past it.
  S_FRESAMPLE_vFastResample(in.data(), 1000, 500, out.data(), 100);
  for (U32 o = 50; o < 100; ++o) EXPECT_EQ(out[o], 0) << o;
  EXPECT_NE(out[40], 0);
}

TEST(Resample, StretchCopyAndEmpty) {
  std::vector<U8> in(100), out(1000);
  std::iota(in.begin(), in.end(), 1);
  S_FRESAMPLE_vFastResample(in.data(), 100, 100, out.data(), 1000);
  // The step 100 x 32768 / 1000 = 3276 lags a little behind a tenth: each
  // sample is repeated 10 times, now and then 11.
  std::vector<int> repeats(101, 0);
  for (U32 o = 0; o < 1000; ++o) {
    EXPECT_EQ(out[o], in[(o * 3276u) >> 15]) << o;
    ++repeats[out[o]];
  }
  for (int v = 1; v < 100; ++v) EXPECT_TRUE(repeats[v] == 10 || repeats[v] == 11) << v;
  S_FRESAMPLE_vFastResample(in.data(), 100, 50, out.data(), 1000);
  EXPECT_EQ(out[500], 50);
  EXPECT_EQ(out[501], 0) << "an extent of 50 of 100 zeroes the second half";
  std::vector<U8> same(100, 9);
  S_FRESAMPLE_vFastResample(in.data(), 100, 60, same.data(), 100);
  EXPECT_EQ(same[59], 60);
  EXPECT_EQ(same[60], 0);
  std::fill(out.begin(), out.end(), 9);
  S_FRESAMPLE_vFastResample(in.data(), 0, 100, out.data(), 1000);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0) << "nothing to resample: every output 0";
  EXPECT_EQ(S_FRESAMPLE_u8FindMax(in.data() + 5, in.data() + 4), 0);
  EXPECT_EQ(S_FRESAMPLE_u8FindMax(in.data() + 5, in.data() + 9), 10);
}

TEST(NoiseAndMatchedFilter, MeasureAndPassThrough) {
  std::vector<U8> raw(100, 10);
  raw[0] = 250;  // the transmit, skipped (832 / 26 = 32 samples)
  raw[50] = 110;
  PING_DESCRIPTOR d = Ping(200000, 100, 26);
  d.pu8RawSonarData = raw.data();
  U8 max = 0;
  EXPECT_EQ(S_NOISE_u8Measure(&d, &max), (10 * 67 + 110) / 68);
  EXPECT_EQ(max, 110);
  std::vector<U8> out(100);
  S_MATCHEDFILTER_vFilter(raw.data(), out.data(), 100, 200000, 1, 1);
  EXPECT_EQ(out, raw) << "a short pulse copies";
  std::vector<U8> flat(200, 100), o2(200);
  S_MATCHEDFILTER_vFilter(flat.data(), o2.data(), 200, 50000, 200, 4);
  EXPECT_NEAR(o2[10], 100, 2) << "a flat input keeps its level";
}

}  // namespace
