// Fish identification on synthetic pings: the scan's search range, echo shape,
// sizes and limits, the merge of a column's pings, the linking of the fish
// history with its removals, reverse scroll, and the fish alarm's semaphores.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "sonar/s_fishid.h"
#include "sonar_test.h"

namespace {

// A synthetic ping and its descriptor, ready for the scan. The descriptor holds a pointer into
// this object's own vector, so a copy of the struct would still scan the samples of the one it was
// copied from.
struct FISH_PING {
  // The buffer has the full sample capacity, whatever count the descriptor gives, so a test can
  // put an echo past the ping's count and still write inside the vector.
  std::vector<U8> tvg = std::vector<U8>(SONAR_MAX_SAMPLES, 0);
  PING_DESCRIPTOR d{};
  // 20 m in fresh water on the 200-kHz beam, 12 cycles.
  explicit FISH_PING(U32 n = 1052, float fDepth = 20.0f) {
    d.Beam = BEAM_200KHZ;
    d.u8TransmitCycles = 12;
    // The default count matches the default depth: 1052 samples of 26 us last 27.35 ms, which at
    // 1463 m/s there and back is 20.0 m.
    d.u32NumberOfSamples = n;
    d.u32SamplePeriodMicroSeconds = 26;
    d.u32TransmitFrequencyHertz = 200000;
    d.fDepthMetres = fDepth;
    d.pu8GainCorrectedData = tvg.data();
  }
  // Overwrites samples from index at onwards, without a bounds check; at plus the echo's length
  // must stay within SONAR_MAX_SAMPLES.
  void Echo(U32 at, std::vector<U8> v) {
    for (U32 k = 0; k < v.size(); ++k) tvg[at + k] = v[k];
  }
  FISH_TARGET_LIST Scan(U32 water = WATER_FRESH, U32 sensitivity = 5) {
    FISH_TARGET_LIST l{};
    // A deliberately wrong count: the scan has to set the number itself, also when it finds
    // nothing.
    l.u8NumberOfTargets = 99;
    S_FISHID_vScanForFish(&l, &d, water, sensitivity);
    return l;
  }
};

// Builds a fish as the scan would deliver it. The criteria are those of the reference ping (fresh
// water, sensitivity 5), and the default peak of 150 lies within their 90 to 175, so a fish is
// rejected by the history only where a test passes a weaker peak.
FISH_TARGET Fish(U32 depth, U8 size, U8 peak = 150, BEAM beam = BEAM_200KHZ) {
  FISH_TARGET f{};
  f.u32DepthInSamples = depth;
  f.u8Size = size;
  f.u8Peak = peak;
  f.beam = beam;
  f.bIdPlusThisFish = TRUE;
  f.criteria = {90, 175, FALSE, 115, 624, 130};
  return f;
}

// Fills the list in the given order and counts as it goes. Nothing checks the capacity, so v must
// fit the target array.
FISH_TARGET_LIST List(std::vector<FISH_TARGET> v) {
  FISH_TARGET_LIST l{};
  for (const FISH_TARGET &f : v) l.target[l.u8NumberOfTargets++] = f;
  return l;
}

// Polls without waiting. A successful wait takes the signal, so the call also serves to clear a
// semaphore when its result is dropped.
bool Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }

class FishId : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    // The scroll direction is not part of the history passed to the other calls, so a new history
    // does not reset it. It is set back here and again in TearDown, or one test's direction would
    // carry over to the next.
    S_FISHID_vSetReverseScroll(FALSE);
    // The fish link to each other by pointers into this ring, so the history has to stay at one
    // address for the whole test.
    history_ = std::make_unique<FISH_TARGET_HISTORY>();
    S_FISHID_vInitialiseHistory(history_.get());
    // Takes signals left by earlier tests, which the alarm test would otherwise count as its own.
    for (SEMA s : {SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL}) Signalled(s);
  }
  void TearDown() override {
    S_FISHID_vSetReverseScroll(FALSE);
    SonarTest::TearDown();
  }
  // Looks the slot up afresh at each call. A reference kept from an earlier call stays on its old
  // slot after the next list is added.
  const FISH_TARGET_LIST &Newest() const { return history_->Items[history_->u16IndexToMostRecentTargets]; }
  std::unique_ptr<FISH_TARGET_HISTORY> history_;
};

TEST_F(FishId, OneLargeFishOfTheReferencePing) {
  FISH_PING p;
  // Five samples of 26 us make the 130 us elongation, between the limits of 115 and 624. The peak
  // is the third sample, 500 + 2 = 502, and 150 is above the large threshold of 122, which gives
  // size 2.
  p.Echo(500, {100, 120, 150, 120, 100});
  const FISH_TARGET_LIST l = p.Scan();
  ASSERT_EQ(l.u8NumberOfTargets, 1);
  EXPECT_FALSE(l.bSimulatedFishList);
  const FISH_TARGET &f = l.target[0];
  EXPECT_EQ(f.u32DepthInSamples, 502u);
  EXPECT_EQ(f.u8Size, 2);
  EXPECT_EQ(f.u8Peak, 150);
  EXPECT_EQ(f.beam, BEAM_200KHZ);
  EXPECT_TRUE(f.bIdPlusThisFish);
  EXPECT_FALSE(f.bIgnoreThisFish);
  EXPECT_EQ(f.pPreviousInstance, nullptr);
  EXPECT_EQ(f.criteria.u8MinPeakAmplitude, 90);
  EXPECT_EQ(f.criteria.u8MaxPeakAmplitude, 175);
  EXPECT_EQ(f.criteria.u32MinElongationUs, 115u);
  EXPECT_EQ(f.criteria.u32MaxElongationUs, 624u);
  EXPECT_EQ(f.criteria.u32ElongationUs, 130u);
}

// The limits follow from the fresh-water row 5: three quarters of 90 is 67.5, so a peak of 67
// fails, and five quarters of 175 is 218.75, so 220 fails. Forty samples last 1040 us, over the
// 624 allowed. At 10 m the bottom is near sample 526, so an echo at 900 lies below it.
TEST_F(FishId, SizesShapesAndSearchLimits) {
  struct CASE {
    const char *what;
    U32 at;
    std::vector<U8> echo;
    U32 n;
    float depth;
    int fish;  // -1 none
    U8 size;
  } cases[] = {
      {"medium (above 106, not above 122)", 500, {100, 110, 120, 110, 100}, 1052, 20.0f, 502, 1},
      {"small (not above 106)", 500, {90, 95, 100, 95, 90}, 1052, 20.0f, 502, 0},
      {"below 3/4 of the small threshold", 500, {50, 60, 67, 60, 50}, 1052, 20.0f, -1, 0},
      {"above 5/4 of the maximum", 500, {150, 200, 220, 200, 150}, 1052, 20.0f, -1, 0},
      {"peak at the start: not symmetric", 500, {150, 120, 110, 105, 100}, 1052, 20.0f, -1, 0},
      {"peak at the end: not symmetric", 500, {100, 105, 110, 120, 150}, 1052, 20.0f, -1, 0},
      {"too long an echo", 500, std::vector<U8>(40, 120), 1052, 20.0f, -1, 0},
      {"below the bottom", 900, {100, 120, 150, 120, 100}, 1052, 10.0f, -1, 0},
      // A ping shorter than its depth: samples beyond its count are stale.
      {"beyond the ping's samples", 900, {100, 120, 150, 120, 100}, 800, 20.0f, -1, 0},
      {"reaching the end of the search", 1045, {100, 120, 150, 120, 100}, 1052, 20.0f, -1, 0},
  };
  for (const CASE &c : cases) {
    FISH_PING p(c.n, c.depth);
    p.Echo(c.at, c.echo);
    const FISH_TARGET_LIST l = p.Scan();
    if (c.fish < 0) {
      EXPECT_EQ(l.u8NumberOfTargets, 0) << c.what;
    } else {
      // Stops the test here rather than reading a target that was not found; the remaining cases
      // are then not run.
      ASSERT_EQ(l.u8NumberOfTargets, 1) << c.what;
      EXPECT_EQ(l.target[0].u32DepthInSamples, static_cast<U32>(c.fish)) << c.what;
      EXPECT_EQ(l.target[0].u8Size, c.size) << c.what;
    }
  }
}

TEST_F(FishId, ShallowPingSearchesFromTheTransmit) {
  // 7 samples deep: the range is 0 to the stop index, no zero run needed.
  FISH_PING p(1052, 0.135f);
  // 0.135 m is 185 us there and back, or 7 samples. The peak of 150 is at index 3, with an equal
  // slope on either side.
  p.Echo(0, {0, 100, 120, 150, 120, 100, 0});
  const FISH_TARGET_LIST l = p.Scan();
  ASSERT_EQ(l.u8NumberOfTargets, 1);
  EXPECT_EQ(l.target[0].u32DepthInSamples, 3u);
}

TEST_F(FishId, SixStrongestOfMany) {
  FISH_PING p;
  const U8 peaks[] = {100, 140, 110, 150, 120, 160, 130, 105, 145};
  // The echoes start 60 samples apart, so zeros separate them, and the last ends at sample 584,
  // well above the bottom. All nine peaks are within the scan's limits, so only the list's
  // capacity decides which are lost.
  for (U32 k = 0; k < 9; ++k)
    p.Echo(100 + 60 * k, {static_cast<U8>(peaks[k] - 20), static_cast<U8>(peaks[k] - 10), peaks[k],
                          static_cast<U8>(peaks[k] - 10), static_cast<U8>(peaks[k] - 20)});
  const FISH_TARGET_LIST l = p.Scan();
  ASSERT_EQ(l.u8NumberOfTargets, 6);
  // Ordered by falling peak, not by depth; 110, 105 and 100 are the ones dropped.
  const U8 want[] = {160, 150, 145, 140, 130, 120};
  for (U32 k = 0; k < 6; ++k) EXPECT_EQ(l.target[k].u8Peak, want[k]) << k;
}

TEST_F(FishId, SaltWaterAndSensitivityChooseTheRow) {
  FISH_PING p;
  p.Echo(500, {100, 120, 150, 120, 100});
  // Salt, row 5: 124/146/168, maximum 208: a medium fish.
  FISH_TARGET_LIST l = p.Scan(WATER_SALT_DEEP, 5);
  ASSERT_EQ(l.u8NumberOfTargets, 1);
  // 150 is above 146 but not above 168. The same echo counts as large in fresh water at the same
  // sensitivity.
  EXPECT_EQ(l.target[0].u8Size, 1);
  EXPECT_EQ(l.target[0].criteria.u8MaxPeakAmplitude, 208);
  // Fresh, row 0: 114/130/146: large; row 10 (56/72/88) too.
  l = p.Scan(WATER_FRESH, 0);
  EXPECT_EQ(l.target[0].criteria.u8MinPeakAmplitude, 114);
  l = p.Scan(WATER_FRESH, 10);
  EXPECT_EQ(l.target[0].criteria.u8MinPeakAmplitude, 56);
}

TEST_F(FishId, MergeKeepsTheFirstAndRaisesSizeAndBeam) {
  // The merge window depends on this global, so it is set before the first merge.
  g_u32SpeedOfSoundInWater = 1463;  // W = (208 + 13) / 26 = 8 samples
  FISH_TARGET_LIST column = List({Fish(500, 0, 100, BEAM_LOW_FREQUENCY)});
  // The first fish is 7 samples from the column's, inside the window of 8, and is merged into it.
  // The second, at 528, is 28 away and is appended.
  const FISH_TARGET_LIST ping = List({Fish(507, 2, 150, BEAM_200KHZ), Fish(508 + 20, 1)});
  S_FISHID_vMergeFishTargetLists(&column, &ping);
  ASSERT_EQ(column.u8NumberOfTargets, 2);
  EXPECT_EQ(column.target[0].u32DepthInSamples, 500u);
  EXPECT_EQ(column.target[0].u8Peak, 100);
  EXPECT_EQ(column.target[0].u8Size, 2);
  EXPECT_EQ(column.target[0].beam, BEAM_200KHZ);
  EXPECT_EQ(column.target[1].u32DepthInSamples, 528u);
  // 8 apart is another fish; a seventh is dropped; a simulated ping marks the column.
  FISH_TARGET_LIST more = List({Fish(508, 0), Fish(600, 0), Fish(700, 0), Fish(800, 0), Fish(900, 0)});
  more.bSimulatedFishList = TRUE;
  S_FISHID_vMergeFishTargetLists(&column, &more);
  EXPECT_EQ(column.u8NumberOfTargets, 6);
  // The column held two fish; 508, 600, 700 and 800 fill it to six, and 900 finds no room.
  EXPECT_EQ(column.target[5].u32DepthInSamples, 800u);
  EXPECT_TRUE(column.bSimulatedFishList);
}

TEST_F(FishId, AFishIsKeptOnlyAtItsNewestColumn) {
  const FISH_TARGET_LIST first = List({Fish(500, 0, 100)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &first);
  EXPECT_EQ(history_->u16IndexToMostRecentTargets, 1);
  EXPECT_EQ(Newest().target[0].pPreviousInstance, nullptr);
  // Stays valid through the adds below, as the ring moves on to other slots and is far from coming
  // round to slot 1.
  FISH_TARGET *pFirst = &history_->Items[1].target[0];
  // A few empty columns, then the same fish 3 samples deeper and larger.
  for (int k = 0; k < 3; ++k) S_FISHID_vAddEmptyFishTargetListToHistory(history_.get());
  const FISH_TARGET_LIST again = List({Fish(503, 2, 150, BEAM_LOW_FREQUENCY)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &again);
  const FISH_TARGET &f = Newest().target[0];
  EXPECT_EQ(f.pPreviousInstance, pFirst);
  EXPECT_FALSE(f.bIgnoreThisFish);
  EXPECT_TRUE(pFirst->bIgnoreThisFish);
  EXPECT_EQ(f.u8Size, 2);
  EXPECT_EQ(f.beam, BEAM_200KHZ) << "a fish once seen in the 200-kHz beam stays beam 1";
  // A fish more than 16 samples below its match is the deeper echo of it: ignored.
  const FISH_TARGET_LIST deeper = List({Fish(520, 0, 100)});
  // Moves the stored fish from 503 to 500, so that the one at 520 is 20 samples below it, clearly
  // past the 16.
  history_->Items[history_->u16IndexToMostRecentTargets].target[0].u32DepthInSamples = 500;
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &deeper);
  EXPECT_TRUE(Newest().target[0].bIgnoreThisFish);
}

TEST_F(FishId, AnUnmatchedFishMustPassTheStrictLimits) {
  // Peak 80: inside the scan's 3/4 tolerance (67) but below the small threshold (90).
  const FISH_TARGET_LIST weak = List({Fish(500, 0, 80), Fish(700, 0, 100)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &weak);
  const FISH_TARGET &w = Newest().target[0];
  EXPECT_TRUE(w.bIgnoreThisFish);
  EXPECT_TRUE(w.criteria.bRemovedFish);
  // A rejected fish links to itself. Code that follows the links back has to stop there as well as
  // at null, or it would never end.
  EXPECT_EQ(w.pPreviousInstance, &w);
  EXPECT_FALSE(Newest().target[1].bIgnoreThisFish);
  // A removed fish is never matched again.
  const FISH_TARGET_LIST next = List({Fish(501, 0, 100)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &next);
  // The fish at 501 is one sample from the removed one and would otherwise have been linked to it.
  EXPECT_EQ(Newest().target[0].pPreviousInstance, nullptr);
  // A simulated list is stored as it is.
  FISH_TARGET_LIST sim = List({Fish(300, 0, 80)});
  sim.bSimulatedFishList = TRUE;
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &sim);
  // The peak of 80 is the one that got the fish at 500 removed above; the simulated flag skips
  // that check.
  EXPECT_FALSE(Newest().target[0].bIgnoreThisFish);
}

TEST_F(FishId, LinksReachTwelveColumnsBack) {
  const FISH_TARGET_LIST one = List({Fish(500, 1)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &one);
  // The first fish is in slot 1 and the empty columns fill 2 to 12, so the next add lands in 13,
  // 12 columns on. The second round goes from 13 to 26, one column too far.
  for (int k = 0; k < 11; ++k) S_FISHID_vAddEmptyFishTargetListToHistory(history_.get());
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &one);
  EXPECT_NE(Newest().target[0].pPreviousInstance, nullptr) << "12 columns back";
  for (int k = 0; k < 12; ++k) S_FISHID_vAddEmptyFishTargetListToHistory(history_.get());
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &one);
  EXPECT_EQ(Newest().target[0].pPreviousInstance, nullptr) << "13 columns back";
}

TEST_F(FishId, RingRunsBothWaysAndDuplicates) {
  // Starts at the last of the 820 slots, so a single add shows the wrap to 0.
  history_->u16IndexToMostRecentTargets = 819;
  const FISH_TARGET_LIST one = List({Fish(500, 1)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &one);
  EXPECT_EQ(history_->u16IndexToMostRecentTargets, 0);
  S_FISHID_vDuplicateFishTargetListInHistory(history_.get());
  EXPECT_EQ(history_->u16IndexToMostRecentTargets, 1);
  // Duplicating acts like seeing the same fish again: the copy becomes the visible one and links
  // back to the original, which is ignored.
  EXPECT_TRUE(history_->Items[0].target[0].bIgnoreThisFish);
  EXPECT_EQ(history_->Items[1].target[0].pPreviousInstance, &history_->Items[0].target[0]);
  S_FISHID_vSetReverseScroll(TRUE);
  S_FISHID_vAddEmptyFishTargetListToHistory(history_.get());
  EXPECT_EQ(history_->u16IndexToMostRecentTargets, 0);
  S_FISHID_vAddEmptyFishTargetListToHistory(history_.get());
  EXPECT_EQ(history_->u16IndexToMostRecentTargets, 819);
  EXPECT_EQ(history_->Items[819].u8NumberOfTargets, 0);
}

// When several new fish qualify, only the largest size signals: sizes 1 and 0 under
// FISH_SIZE_ALARM_SML give the medium semaphore and not the small one as well.
TEST_F(FishId, AlarmSignalsOneSemaphoreForNewFish) {
  struct CASE {
    std::vector<U8> sizes;
    FISH_SIZE_ALARM alarm;
    SEMA want;  // 0 none
  } cases[] = {
      {{0, 2}, FISH_SIZE_ALARM_ML, SEMA_FISH_ALARM_LARGE},
      {{0}, FISH_SIZE_ALARM_ML, 0},
      {{0}, FISH_SIZE_ALARM_SML, SEMA_FISH_ALARM_SMALL},
      {{1, 0}, FISH_SIZE_ALARM_SML, SEMA_FISH_ALARM_MEDIUM},
      {{1}, FISH_SIZE_ALARM_L, 0},
      {{2}, FISH_SIZE_ALARM_OFF, 0},
  };
  for (const CASE &c : cases) {
    // Without a fresh history the fish at 300 would link to the one of the case before and no
    // longer count as new.
    S_FISHID_vInitialiseHistory(history_.get());
    std::vector<FISH_TARGET> v;
    for (U32 k = 0; k < c.sizes.size(); ++k) v.push_back(Fish(300 + 100 * k, c.sizes[k]));
    const FISH_TARGET_LIST l = List(v);
    S_FISHID_vAddFishTargetListToHistory(history_.get(), &l);
    S_FISHID_vCheckAlarm(history_.get(), c.alarm);
    // All three are polled, which shows that no second semaphore was signalled and also leaves
    // them clear for the next case.
    for (SEMA s : {SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL})
      EXPECT_EQ(Signalled(s), s == c.want) << "semaphore " << s << " alarm " << c.alarm;
  }
  // The same fish again is not new.
  S_FISHID_vInitialiseHistory(history_.get());
  const FISH_TARGET_LIST l = List({Fish(500, 2)});
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &l);
  Signalled(SEMA_FISH_ALARM_LARGE);
  // This second add links the fish to the column before. The alarm is checked only now, so it sees
  // a fish with a previous instance and stays silent.
  S_FISHID_vAddFishTargetListToHistory(history_.get(), &l);
  S_FISHID_vCheckAlarm(history_.get(), FISH_SIZE_ALARM_SML);
  EXPECT_FALSE(Signalled(SEMA_FISH_ALARM_LARGE));
}

}  // namespace
