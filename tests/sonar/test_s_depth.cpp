// The bottom finder on synthetic pings: the threshold, the regions and their
// tests, the tracker's window, slew, re-lock and lost lock, second returns,
// the near zone, the depth offset, the half-second smoothing and the choice of
// a standard depth range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonar/s_depth.h"

namespace {

constexpr U32 P = 26;
constexpr double kC = 1463.0;

struct SYNTH {
  std::vector<U8> raw = std::vector<U8>(SONAR_MAX_SAMPLES, 0);
  std::vector<U8> tvg = std::vector<U8>(SONAR_MAX_SAMPLES, 0);
  PING_DESCRIPTOR d{};
  SYNTH(BEAM b, U32 freq, U32 n, U32 ts, U8 noise = 5) {
    d.Beam = b;
    d.u32TransmitFrequencyHertz = freq;
    d.u32NumberOfSamples = n;
    d.u32SamplePeriodMicroSeconds = P;
    d.u32TimeStampMilliSeconds = ts;
    d.pu8RawSonarData = raw.data();
    d.pu8GainCorrectedData = tvg.data();
    for (U32 i = 0; i < n; ++i) raw[i] = tvg[i] = noise;
  }
  void Echo(U32 at, U32 len, U8 level, U8 rawPeak) {
    for (U32 i = at; i < at + len; ++i) {
      tvg[i] = level;
      raw[i] = rawPeak;
    }
  }
  U32 Find(U32 startUs = 0) { return S_DEPTH_u32FindDepth(&d, startUs, d.u32NumberOfSamples * P); }
  // The tracker knows nothing of a first ping's bottom beyond its first
  // window: the same ping 100 ms later is found.
  U32 Settle(U32 startUs = 0) {
    Find(startUs);
    d.u32TimeStampMilliSeconds += 100;
    return Find(startUs);
  }
};

U32 FeetToIndex(double ft) { return static_cast<U32>(ft * 609600.0 / kC) / P; }

class Depth : public ::testing::Test {
 protected:
  void SetUp() override {
    g_u32SpeedOfSoundInWater = 1463;
    S_DEPTH_vResetTrackers();
  }
};

TEST_F(Depth, AntiLogTable) {
  EXPECT_EQ(g_pu32AntiLogTable[0], 4u);
  EXPECT_EQ(g_pu32AntiLogTable[128], 141451u);
  EXPECT_EQ(g_pu32AntiLogTable[255], 0xFFFFFFFFu);
  for (int i = 1; i < 256; ++i) EXPECT_GE(g_pu32AntiLogTable[i], g_pu32AntiLogTable[i - 1]);
}

TEST_F(Depth, NothingToFind) {
  SYNTH zero(1, 200000, 2000, 1000, 0);
  EXPECT_EQ(zero.Find(), 0u) << "an all-zero ping";
  SYNTH flat(1, 200000, 2000, 1000, 5);
  EXPECT_EQ(flat.Find(), 0u) << "no echo above the threshold";
  SYNTH shortPing(2, 455000, 300, 1000, 0);
  EXPECT_EQ(shortPing.Find(), 0u) << "300 samples use the single mean threshold: all zero";
  SYNTH beamless(7, 200000, 2000, 1000);
  beamless.Echo(600, 40, 200, 240);
  EXPECT_EQ(beamless.Find(), 0u) << "a beam without a tracker";
}

TEST_F(Depth, FindsTheBottomOfEachBeam) {
  // Beam 1 (and the short transmit): the peak less 7 samples; beam 0: the
  // region's start, where the 8-sample average first reaches the threshold.
  SYNTH b1(1, 200000, 3000, 1000);
  b1.Echo(600, 40, 200, 240);
  EXPECT_EQ(b1.Find(), 0u) << "the first ping primes the tracker";
  b1.d.u32TimeStampMilliSeconds += 100;
  EXPECT_EQ(b1.Find(), (600u - 7) * P);
  SYNTH b0(0, 83000, 3000, 1000);
  b0.Echo(600, 40, 200, 240);
  EXPECT_EQ(b0.Settle(), (600u - 3) * P);
  // The single threshold of a short ping.
  S_DEPTH_vResetTrackers();
  SYNTH s(1, 200000, 300, 1000);
  s.Echo(200, 30, 200, 240);
  EXPECT_EQ(s.Settle(), 193u * P);
  // The search starts where it is told.
  SYNTH late(1, 200000, 3000, 1000);
  late.Echo(600, 40, 200, 240);
  late.Echo(1500, 40, 250, 240);
  S_DEPTH_vResetTrackers();
  EXPECT_EQ(late.Settle(700 * P), (1500u - 7) * P);
}

TEST_F(Depth, RegionsTooShortOrInTheNearZoneAreNoBottom) {
  // At 200 kHz deeper than 20 ft a region must last 600 us: 16 samples (+6 of the window) do not.
  SYNTH shortEcho(1, 200000, 3000, 1000);
  shortEcho.Echo(600, 16, 200, 240);
  EXPECT_EQ(shortEcho.Settle(), 0u);
  SYNTH longEnough(1, 200000, 3000, 1000);
  longEnough.Echo(600, 18, 200, 240);
  EXPECT_EQ(longEnough.Settle(), 593u * P);
  // The near zone: 4 ft at 1463 m/s and 26 us is below sample 64.
  EXPECT_EQ(FeetToIndex(4.0), 64u);
  S_DEPTH_vResetTrackers();
  SYNTH ring(1, 200000, 3000, 1000);
  ring.Echo(30, 40, 200, 200);
  EXPECT_EQ(ring.Find(), 0u) << "a weak raw echo in the near zone is ringing";
  S_DEPTH_vResetTrackers();
  SYNTH strong(1, 200000, 3000, 1000);
  strong.Echo(30, 40, 200, 235);
  EXPECT_EQ(strong.Find(), 23u * P) << "a strong raw echo in the near zone is a bottom";
  // A depth offset moves the near zone deeper.
  S_DEPTH_vResetTrackers();
  SYNTH offset(1, 200000, 3000, 1000);
  offset.d.fDepthOffsetFeet = 10.0f;
  offset.Echo(150, 40, 200, 200);
  EXPECT_EQ(offset.Find(), 0u);
  S_DEPTH_vResetTrackers();
  SYNTH noOffset(1, 200000, 3000, 1000);
  noOffset.Echo(150, 40, 200, 200);
  EXPECT_EQ(noOffset.Find(), 143u * P);
}

TEST_F(Depth, SamplesPastTheCountReadAsZero) {
  // A search starting beyond 750 m (64-sample window) in a ping with old
  // contents beyond its count.
  SYNTH deep(1, 100000, 45000, 1000, 0);
  for (U32 i = 45000; i < SONAR_MAX_SAMPLES; ++i) deep.tvg[i] = deep.raw[i] = 255;
  EXPECT_EQ(deep.Settle(44000 * P), 0u);
}

TEST_F(Depth, MedianThresholdSaturates) {
  std::vector<U8> data(5000), thr(5000);
  // Every window's samples (at 30 j and 1 + 50 k + 30 j) are 200, the rest 0:
  // medians of 200 and a mean deviation of about 160.
  for (U32 i = 0; i < 5000; ++i) data[i] = i % 10 <= 1 ? 200 : 0;
  PING_DESCRIPTOR d{};
  d.u32NumberOfSamples = 5000;
  S_DEPTH_vMedianThreshold(&d, thr.data(), data.data());
  for (U32 i = 0; i < 5000; ++i) ASSERT_EQ(thr[i], 255) << i;
  // A quiet ping: the floor of 10 plus the mean deviation.
  std::fill(data.begin(), data.end(), 4);
  S_DEPTH_vMedianThreshold(&d, thr.data(), data.data());
  EXPECT_EQ(thr[0], 10 + 6 * 4280 / 4250);
  EXPECT_EQ(thr[4999], thr[0]);
  // This transducer's medians are scaled by 1/1.7.
  std::fill(data.begin(), data.end(), 170);
  S_DEPTH_vMedianThreshold(&d, thr.data(), data.data());
  EXPECT_EQ(thr[2000], 170);
  d.u8Transducer = 8;
  S_DEPTH_vMedianThreshold(&d, thr.data(), data.data());
  EXPECT_EQ(thr[2000], 99 + 71 * 4280 / 4250);
}

TEST_F(Depth, CandidateListKeepsEnergyOrder) {
  TARGETCANDIDATE list[3];
  U32 n = 0;
  auto add = [&](U64 e, U32 start) {
    TARGETCANDIDATE c{};
    c.u64Energy = e;
    c.u32StartIndex = start;
    S_DEPTH_vAddCandidateToList(list, &n, &c, 3);
  };
  add(50, 1);
  add(50, 2);
  EXPECT_EQ(list[0].u32StartIndex, 2u) << "the later of two equal ones first";
  add(100, 3);
  add(10, 4);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(list[0].u32StartIndex, 3u);
  EXPECT_EQ(list[2].u32StartIndex, 1u) << "the weakest dropped";
  add(5, 5);
  EXPECT_EQ(list[2].u32StartIndex, 1u) << "no room beyond the list";
}

TEST_F(Depth, WindowGrowsWithTheTimeSinceTheLock) {
  const U32 thirtyFt = static_cast<U32>(30 * 609600 / kC);
  BOTTOMTRACKER t{};
  t.u8LockedCounter = 5;
  t.u32LastLockedDepthMicroseconds = thirtyFt;
  t.u32LastLockTimeMs = 1000;
  t.u64LockedEnergy = 1000;
  TARGETCANDIDATE far{};
  far.u32PeakIndex = (thirtyFt + 60000) / P;
  far.u64Energy = 1000;
  EXPECT_EQ(S_DEPTHALGORITHMS_u8WindowTest(&far, 1, P, &t, TRUE, 1000), 255);
  EXPECT_EQ(t.u32DepthWindowSizeDividedBy2, static_cast<U32>(6096000 / 1463) + thirtyFt / 50) << "10 ft + 2 %";
  t.u32LastLockTimeMs = 700;
  EXPECT_EQ(S_DEPTHALGORITHMS_u8WindowTest(&far, 1, P, &t, TRUE, 1000), 255);
  EXPECT_EQ(t.u32DepthWindowSizeDividedBy2, static_cast<U32>(6096000 / 1463) + thirtyFt / 50 + 3 * 609600 / 1463)
      << "1 ft more per 100 ms";
  EXPECT_EQ(t.u8LockedCounter, 5) << "still locked";
  t.u32LastLockTimeMs = 2499;
  EXPECT_EQ(S_DEPTHALGORITHMS_u8WindowTest(&far, 1, P, &t, TRUE, 5000), 255);
  EXPECT_EQ(t.u8LockedCounter, 0) << "lost after 2.5 s";
}

TEST_F(Depth, ReLocksToAMuchStrongerEcho) {
  BOTTOMTRACKER t{};
  t.u8LockedCounter = 6;
  t.u32LastLockedDepthMicroseconds = 400 * P;
  t.u32PrevTallestDepthMicroseconds = 700 * P;
  t.u32LastLockTimeMs = 900;
  TARGETCANDIDATE c[2] = {};
  c[0].u32PeakIndex = 702;
  c[0].u64Energy = 100000;
  c[1].u32PeakIndex = 401;
  c[1].u64Energy = 5000;
  EXPECT_EQ(S_DEPTHALGORITHMS_u8WindowTest(c, 2, P, &t, TRUE, 1000), 0);
  EXPECT_EQ(t.u8LockedCounter, 3);
  EXPECT_EQ(t.u32LastLockedDepthMicroseconds, 702u * P);
  EXPECT_EQ(t.u64LockedEnergy, 100000u);
}

TEST_F(Depth, FollowsATwentyFootStepAtTenFeetPerSecond) {
  const U32 from = FeetToIndex(30.0), to = FeetToIndex(50.0);
  U32 ts = 1000;
  U32 found = 0;
  for (int k = 0; k < 10; ++k, ts += 100) {
    SYNTH s(1, 200000, 5000, ts);
    s.Echo(from + 7, 40, 200, 240);
    found = s.Find();
  }
  EXPECT_EQ(found, from * P);
  ASSERT_GT(S_DEPTH_pGetBottomTracker(1)->u8LockedCounter, 3);
  U32 prevTracked = S_DEPTH_pGetBottomTracker(1)->u32LastLockedDepthMicroseconds;
  const U32 stepStart = ts;
  const U32 tenFtPerS = static_cast<U32>(6096000 / kC);
  U32 reached = 0;
  const U32 base = prevTracked;
  for (int k = 0; k < 40; ++k, ts += 100) {
    SYNTH s(1, 200000, 5000, ts);
    s.Echo(to + 7, 40, 200, 240);
    found = s.Find();
    const U32 tracked = S_DEPTH_pGetBottomTracker(1)->u32LastLockedDepthMicroseconds;
    EXPECT_LE(tracked, base + tenFtPerS * (ts - stepStart + 100) / 1000 + 1) << "no faster than 10 ft/s";
    EXPECT_GE(tracked, prevTracked);
    EXPECT_GT(S_DEPTH_pGetBottomTracker(1)->u8LockedCounter, 0) << "never lost";
    prevTracked = tracked;
    if (reached == 0 && tracked == (to + 7) * P) reached = ts;
  }
  EXPECT_EQ(found, to * P);
  ASSERT_NE(reached, 0u);
  EXPECT_LE(reached - stepStart, 3000u) << "20 ft in about 2 s";
  EXPECT_GE(reached - stepStart, 1500u);
}

TEST_F(Depth, SecondReturnWinsInShallowWater) {
  // A 200 kHz bottom at 150 with a stronger echo at twice its depth.
  SYNTH s(1, 200000, 3000, 1000);
  s.Echo(150, 40, 150, 235);
  s.Echo(300, 60, 220, 250);
  EXPECT_EQ(s.Find(), 143u * P);
  EXPECT_EQ(S_DEPTH_pGetBottomTracker(1)->u32LastLockedDepthMicroseconds, 150u * P);
  // Beyond 10,399 us the strongest echo stands.
  S_DEPTH_vResetTrackers();
  SYNTH deep(1, 200000, 3000, 1000);
  deep.Echo(450, 40, 150, 235);
  deep.Echo(900, 60, 220, 250);
  EXPECT_EQ(deep.Settle(), 893u * P);
  // The modified form: an echo at twice and three times the depth.
  TARGETCANDIDATE c[3] = {};
  c[0].u32PeakIndex = 200;
  c[1].u32PeakIndex = 100;
  c[2].u32PeakIndex = 300;
  EXPECT_EQ(S_DEPTHALGORITHMS_u8SecondReturnTest(c, 3, P, nullptr, TRUE, TRUE), 1);
}

TEST_F(Depth, HalfSecondSmoothing) {
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 102, 1000), 102u);
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 0, 1100), 102u) << "a ping without a bottom keeps the recent depth";
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 100, 1200), 101u);
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 100, 1300), 100u) << "weights 500, 400 and 200";
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 0, 2000), 0u) << "nothing within 500 ms";
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(BEAM_NONE, 50, 2000), 50u) << "the short transmit has its own history";
  EXPECT_EQ(S_DEPTH_u32SmoothDepthIndex(1, 0, 2100), 0u);
}

TEST_F(Depth, StandardRangesAndSlopes) {
  struct {
    U16 d;
    UNIT_TYPE u;
    U16 r;
  } cases[] = {{0, U_METRES, 5},       {30, U_METRES, 40},   {34, U_METRES, 50}, {10, U_FEET, 20},
               {8, U_FEET, 10},        {3000, U_FEET, 3280}, {2, U_FATHOMS, 3},  {600, U_FATHOMS, 545},
               {1000, U_METRES, 1000}, {10, U_NONE, 11}};
  for (const auto &c : cases) EXPECT_EQ(S_DEPTH_u16SelectDepthRange(c.d, c.u), c.r) << c.d << " " << c.u;
  U32 next = 0;
  EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&next, 100, g_BottomSlopeTestValues, 26), 5);
  EXPECT_EQ(next, 241u);
  EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&next, 241, g_BottomSlopeTestValues, 26), 4);
  EXPECT_EQ(next, 801u);
  EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&next, 100, g_BottomSlopeTestValues, 13), 5);
  EXPECT_EQ(next, 481u);
  EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&next, 50000, g_BottomSlopeTestValues, 26), 2);
  EXPECT_EQ(next, 0xFFFFFFFFu);
}

}  // namespace
