// The whole unit fed by the gateway simulator: a long VIEW press offers the
// data page under "Data", and choosing it shows the page; the data page saved
// as the last run's view shows once NMEA 2000 data arrives, and a change of
// the speed through water alone changes only that speed's cell.
#include <signal.h>


#include "n2k_system.h"

namespace {

using n2ksystem::IsDataPage;

constexpr uint32_t kDataView = 67;  // the data page's view number

// The hot menu's column of white and pale rows at the top of the screen's middle.
bool IsHotMenu(const systemtest::Screen &s) { return !s.empty() && s.Count(0xFFFF, 430, 360, 530, 475) > 2000; }

// The hot menu's rows (59 pixels each from the top): its right edge is white
// or pale in each.
int HotMenuRows(const systemtest::Screen &s) {
  int n = 0;
  while (n < 8) {
    const uint16_t c = s.At(531, 479 - (8 + 59 * n));
    if (c != 0xFFFF && (c & 0x1F) < 0x1C) break;  // neither white nor the pale blue
    ++n;
  }
  return n;
}

class N2kViewsSystem : public n2ksystem::N2kUnitTest {
 protected:
  N2kViewsSystem() : N2kUnitTest("n2kviews") {}
  bool FeedUntilDataPage(int unitMs, const std::string &extra = "") {
    return FeedUntil(5.0f, [this] { return IsDataPage(Shot()); }, unitMs, extra);
  }
  // Rounds until no view has come for stillMs of the unit's time: the views
  // the start brings stand still.
  bool FeedUntilViewsStill(int stillMs, int unitMs) { return FeedUntil(5.0f, ViewsStillFor(stillMs, 250), unitMs); }
};

}  // namespace

TEST_F(N2kViewsSystem, TheViewMenuOffersTheDataPageUnderDataAndShowsIt) {
  StartInNetwork({});
  if (HasFatalFailure()) return;
  // NMEA 2000 data for a while: the pages become views.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(SendRound(5.0f) && StepClock(250)) << Log();
  // This board has a transducer of its own: its sonar views come once its
  // sources have settled, as late as the sonar's 2 s transducer-selection
  // delay after that, and each stand-in view they bring takes the place of an
  // open long-press menu. The menu is opened once the views stand still.
  ASSERT_TRUE(FeedUntilViewsStill(3000, 10000)) << "the views of the start stand still\n" << Log();
  ASSERT_FALSE(IsDataPage(Shot())) << "another view shows first";

  // The long press's menu: its groups, then "Data" and its first item.
  Hold(KEY_V, 1500);
  ASSERT_TRUE(SendRound(5.0f) && StepClock(1000));
  ASSERT_TRUE(IsHotMenu(Shot())) << Log();
  // The groups stand in the order Sonar, Chart, Radar, Data, System, as far as
  // this board has them: "Data" is the last but one. Down to "System" first
  // and back up to it.
  const int groups = HotMenuRows(Shot());
  ASSERT_GE(groups, 2) << "\"Data\" and \"System\"";
  for (int i = 0; i < groups - 1; ++i) {
    Press(KEY_DOWN);
    ASSERT_TRUE(StepClock(600));
  }
  Press(KEY_UP);
  ASSERT_TRUE(StepClock(600));
  Press(KEY_RIGHT);
  ASSERT_TRUE(SendRound(5.0f) && StepClock(1000));
  const systemtest::Screen items = Shot("n2k-view-menu-data.png");
  // The list's first row, highlighted white: "NMEA2K Data Box".
  EXPECT_GT(items.Count(0xFFFF, 340, 400, 650, 440), 5000) << "the list of Data's pages is open";
  Press(KEY_RIGHT);
  EXPECT_TRUE(FeedUntilDataPage(2000)) << "the menu's \"NMEA2K Data Box\" brought the page\n" << Log();

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

// The data page saved as the view of the last run: at start the page still
// waits for NMEA 2000 data and another view stands in; once the data arrives
// the page shows without a key.
TEST_F(N2kViewsSystem, TheSavedDataPageShowsOnceNmea2000DataArrives) {
  StartInNetwork({{nvrfile::slotOf("SVEW"), kDataView}});
  if (HasFatalFailure()) return;
  EXPECT_FALSE(IsDataPage(Shot())) << "no data yet";
  EXPECT_TRUE(FeedUntilDataPage(6000)) << Log();

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

// The data page's middle right cell shows the speed through water: a round
// with only that speed changed redraws only pixels of that cell (x 538-799,
// rows 200-318 from the top).
TEST_F(N2kViewsSystem, OnlyTheSpeedThroughWatersCellChangesWithThatSpeed) {
  StartInNetwork({{nvrfile::slotOf("SVEW"), kDataView}});
  if (HasFatalFailure()) return;
  const std::string slow = " --stw 7.5", fast = " --stw 18.5";
  ASSERT_TRUE(FeedUntilDataPage(6000, slow)) << Log();

  ASSERT_TRUE(SendRound(5.0f, slow) && StepClock(1000));
  const systemtest::Screen before = Shot();
  const systemtest::Screen after = RoundChangesCell(before, 5.0f, fast, 538, 799, 200, 318, "n2k-data-page-stw.png");
  ASSERT_TRUE(IsDataPage(before) && IsDataPage(after));
  // Figures, not dashes, in the cell's value line before the change.
  EXPECT_GT(before.Count(0x0000, 538, 480 - 312, 799, 480 - 262), 50) << "the speed shows before";
  const n2ksystem::Changes c = n2ksystem::ChangedPixels(before, after, 538, 799, 200, 318);
  EXPECT_GT(c.changed, 100) << "the speed's value changed";
  EXPECT_EQ(c.outside, 0) << "only the speed's cell changed";

  ASSERT_TRUE(RunClock());
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
