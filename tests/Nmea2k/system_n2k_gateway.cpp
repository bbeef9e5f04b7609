// The whole unit in a network of its own ("eth0" a veth inside it), in the
// normal state, fed by the gateway simulator (velmar-n2kgateway) run in that
// network: with a 3.0 m shallow alarm and a +0.5 m depth offset, a depth of
// 2.6 m raises nothing, 2.4 m raises "NMEA2K Shallow Water Alarm" with the
// general alert's tone, and 4.0 m clears it; the two engine instances leave
// both engine pages visible in the settings saved when the unit stops. The
// data page, chosen with VIEW, changes only the depth's cell when only the
// depth changes, and shows dashes there 11 s after the depth stopped.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <map>

#include "n2k_system.h"

namespace {

using n2ksystem::IsDataPage;
constexpr uint32_t kMetres = 10, kAlertHz = 2070;
constexpr const char *kShallowRaised = "raised: NMEA2K Shallow Water Alarm";
constexpr const char *kShallowCleared = "cleared: NMEA2K Shallow Water Alarm";

class N2kGatewaySystem : public n2ksystem::N2kUnitTest {
 protected:
  N2kGatewaySystem() : N2kUnitTest("n2kgateway") {}

  size_t Count(const std::string &text) const {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  size_t Tones(uint32_t hz) const {
    size_t n = 0;
    for (uint32_t t : BuzzerTones()) n += t == hz;
    return n;
  }
  bool Stored(const char (&id)[5], uint32_t *pValue) const {
    return nvrfile::stored(DataDir(), nvrfile::slotOf(id), pValue);
  }
};

}  // namespace

TEST_F(N2kGatewaySystem, ShallowAlarmWithTheDepthOffsetAndBothEnginePagesSaved) {
  using nvrfile::slotOf;
  StartInNetwork({{slotOf("SDA1"), nvrfile::floatBits(3.0f)},
                  {slotOf("SUDP"), kMetres},
                  {slotOf("SOD1"), nvrfile::floatBits(0.5f)}});
  if (HasFatalFailure()) return;

  // 2.6 m + 0.5 m is above 3.0 m: nothing is raised. (Only time shows that
  // nothing came: five seconds of the unit's once-a-second checks.)
  FeedUntil(2.6f, [] { return false; }, 5000);
  EXPECT_EQ(Count(kShallowRaised), 0u) << Log();
  const size_t tonesBefore = Tones(kAlertHz);
  EXPECT_EQ(tonesBefore, 0u);

  // 2.4 m + 0.5 m is below: raised, with the general alert.
  EXPECT_TRUE(FeedUntil(2.4f, [&] { return Count(kShallowRaised) == 1 && Tones(kAlertHz) > tonesBefore; }, 20000))
      << Log();
  // 4.0 m: cleared.
  EXPECT_TRUE(FeedUntil(4.0f, [&] { return Count(kShallowCleared) == 1; }, 20000)) << Log();
  EXPECT_EQ(Count(kShallowRaised), 1u);

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  uint32_t u = 0;
  EXPECT_EQ(WaitExit(), 2) << Log();
  EXPECT_TRUE(Stored("SVNE", &u));
  EXPECT_EQ(u, 1u) << "the two-engine page";
  EXPECT_TRUE(Stored("SVN1", &u));
  EXPECT_EQ(u, 1u) << "the one-engine page";
}

TEST_F(N2kGatewaySystem, TheDataPageChangesOnlyTheDepthsCellAndShowsDashesWhenTheDepthStops) {
  StartInNetwork({{nvrfile::slotOf("SUDP"), kMetres}});
  if (HasFatalFailure()) return;
  // The page is offered once NMEA 2000 data is there; VIEW until it shows.
  bool bShown = false;
  for (int i = 0; i < 24 && !bShown; ++i) {
    ASSERT_TRUE(SendRound(5.0f));
    ASSERT_TRUE(StepClock(250)) << Log();
    bShown = IsDataPage(Shot());
    if (!bShown && i >= 4) Press(KEY_V);
  }
  ASSERT_TRUE(bShown) << Log();

  // Two drawings with the same depth, then one with another depth.
  ASSERT_TRUE(SendRound(5.0f));
  ASSERT_TRUE(StepClock(1000));
  const systemtest::Screen before = Shot();
  const systemtest::Screen after = RoundChangesCell(before, 17.5f, "", 0, 262, 40, 160, "n2k-data-page.png");
  ASSERT_TRUE(IsDataPage(before) && IsDataPage(after));
  const n2ksystem::Changes c = n2ksystem::ChangedPixels(before, after, 0, 262, 40, 160);
  EXPECT_GT(c.changed, 100) << "the depth's value changed";
  EXPECT_EQ(c.outside, 0) << "only the depth's cell (x 0-262, rows 40-160 from the top) changed";

  // 11 s with no depth from the chosen device (another depth device talks, so
  // the gateway stays): dashes, one thin band of black in the depth's value.
  for (int t = 0; t < 12000; t += 500) {
    ASSERT_TRUE(SendRound(9.0f, " --depth-source 'Depth\\nRXN,DST,Instance 0\\n0000000999'"));
    ASSERT_TRUE(StepClock(500));
  }
  const systemtest::Screen stale = Shot("n2k-data-page-stale.png");
  ASSERT_TRUE(IsDataPage(stale));
  int top = 480, bottom = -1;
  for (int y = 480 - 160; y <= 480 - 60; ++y)
    if (stale.Count(0x0000, 0, y, 262, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, 0) << "the depth's value shows something";
  EXPECT_LT(bottom - top, 16) << "dashes, not figures";

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
