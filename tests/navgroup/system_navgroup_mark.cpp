// MARK with the icon chosen first, in the running unit (normal run, its clock
// four times faster, a GPS writing the golden fix 48º07.038' N 11º31.000' E
// into ttyS0 through velmar-pty), 'STOS' 1 and 'SWDI' 5 in the settings:
// MARK opens "New Waypoint Icon", DOWN RIGHT UP steps the icon from 5 to 6 and
// MARK marks one waypoint file with icon 6 at the fix's Mercator position
// (1,282,080, 6,094,667); MARK then EXIT marks nothing.
// Screenshots are kept in <build>/navgroup-shots/.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gps_ais_unit.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav_twr.h"
#include "nvr_files.h"
#include "waypoint_files.h"
#include "build_paths.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// The chooser: 384 wide at x 288, (22 + 15) * 4 high, centred.
constexpr int kX0 = 288, kX1 = 671, kY0 = 166, kY1 = 313;
// Its body's fill (colour 129 of the day palette).
constexpr uint16_t kBody = 0xB5B4;

bool IsChooser(const Screen &s) { return !s.empty() && s.Count(kBody, kX0 + 4, kY0 + 4, kX1 - 4, kY1 - 40) > 12000; }

// Row r's box line (rows of f + 15 = 37 pixels under the title band), a
// point inside its label's box left of the text, and one inside the icon's
// value box (60 % in) beside the icon: white when boxed or edited, else the
// body's fill.
constexpr int RowY(int r) { return kY1 + 1 - 28 - 37 * r; }
bool LabelBoxed(const Screen &s, int r) { return s.At(kX0 + 8, RowY(r) + 3) != kBody; }
bool IconEdited(const Screen &s) { return s.At(kX0 + 230 + 3, RowY(2) + 2) != kBody; }
// The icon's box differs between two screens.
bool IconChanged(const Screen &a, const Screen &b) {
  int n = 0;
  for (int y = RowY(2) + 3; y < RowY(2) + 25; ++y)
    for (int x = kX0 + 233; x < kX0 + 255; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n > 10;
}

bool SameChooserRect(const Screen &a, const Screen &b) {
  for (int y = kY0; y <= kY1; ++y)
    for (int x = kX0; x <= kX1; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

using systemtest::WaypointFiles;

class MarkSystem : public systemtest::GpsAisUnitTest {
 protected:
  MarkSystem() : GpsAisUnitTest(build_paths::VelmarExe(), "navmark", "navgroup-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  // The golden fix, as the GPS repeats it, over ms of the unit's time (once
  // the clock is held, steps of it: the fix never ages while a screenshot is
  // taken on a loaded machine).
  void Feed(int ms) {
    for (int t = 0; t < ms; t += 200) {
      Write(gps_, systemtest::NmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
      Write(gps_, systemtest::NmeaSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"));
      Drained();
      UnitSleep(200);
    }
  }
  // The unit's time moves on only once the unit has read the sentences: a
  // slow build that lags behind the stepped clock would otherwise see the
  // receiver fall silent and cover the screen with its note. Bounded: a unit
  // that stopped reading leaves the check to the test's own conditions.
  void Drained() {
    if (slave_ < 0) slave_ = open((root_ + "/dev/ttyS0").c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    for (int i = 0; i < 400; ++i) {
      int fifo = 0, tty = 0;
      if (ioctl(gps_, FIONREAD, &fifo) != 0) fifo = 0;
      if (slave_ < 0 || ioctl(slave_, FIONREAD, &tty) != 0) tty = 0;
      if (fifo == 0 && tty == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    GpsAisUnitTest::TearDown();
  }
  int slave_ = -1;
  // The fix fed until the condition holds, for at most unitMs of the unit's time.
  bool FeedUntil(const std::function<bool()> &f, int unitMs) {
    for (int t = 0; t < unitMs && !f(); t += 200) Feed(200);
    return f();
  }
  size_t logged_ = 0;
  // The screen once a redraw under way has ended: two screenshots with the
  // chooser's rectangle alike (the clock is held, so nothing new is drawn).
  Screen Settled() {
    Screen last = Shot();
    for (int i = 0; i < 20; ++i) {
      Screen now = Shot();
      if (!now.empty() && !last.empty() && SameChooserRect(now, last)) return now;
      last = now;
    }
    return {};
  }
  // A key, then the fix fed until the screen matches; pressed again (3 times
  // in all) only when 4 s of the unit's time show the press was lost. The
  // last screen.
  Screen Key(U16 code, const std::function<bool(const Screen &)> &pred, const std::string &keepAs = "") {
    Screen s;
    for (int attempt = 0; attempt < 3 && (s.empty() || !pred(s)); ++attempt) {
      // A navigation error note drawn over the screen since the last press
      // may hide what the key opened: wait again instead of pressing twice.
      const size_t logged = Log().size();
      if (attempt == 0 || Log().find("navigation error", logged_) == std::string::npos) Press(code);
      logged_ = logged;
      FeedUntil(
          [&] {
            s = Settled();
            return !s.empty() && pred(s);
          },
          4000);
    }
    Keep(keepAs);
    return s;
  }
};

}  // namespace

TEST_F(MarkSystem, MarkWithTheIconChosenFirst) {
  ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {nvrfile::slotOf("SLNG"), 0},
                                              {nvrfile::slotOf("SMDL"), kDefaultModel},
                                              {nvrfile::slotOf("SQCD"), 1},
                                              {nvrfile::slotOf("STOS"), 1},
                                              {nvrfile::slotOf("SWDI"), 5}}));
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  ASSERT_TRUE(FeedUntil([&] { return Log().find("navigation: position source detected") != std::string::npos; },
                        10000))
      << Log();
  ASSERT_TRUE(HoldClock()) << Log();
  Press(KEY_ESC);
  Feed(600);
  const std::string wpts = DataFile("wpts");
  ASSERT_TRUE(WaypointFiles(wpts).empty());

  // MARK: the chooser, its first row boxed; DOWN to its icon, RIGHT into it,
  // UP to the next icon.
  const Screen chooser = Key(KEY_K, IsChooser, "navgroup-mark-chooser.png");
  ASSERT_TRUE(IsChooser(chooser) && LabelBoxed(chooser, 1) && !IconEdited(chooser)) << Log();
  ASSERT_TRUE(LabelBoxed(Key(KEY_DOWN, [](const Screen &s) { return IsChooser(s) && !LabelBoxed(s, 1) && LabelBoxed(s, 2); }), 2))
      << Log();
  const Screen edited = Key(KEY_RIGHT, [](const Screen &s) { return IsChooser(s) && !LabelBoxed(s, 2) && IconEdited(s); });
  ASSERT_TRUE(IconEdited(edited)) << Log();
  const auto stepped = [&edited](const Screen &s) { return IsChooser(s) && IconEdited(s) && IconChanged(edited, s); };
  ASSERT_TRUE(stepped(Key(KEY_UP, stepped, "navgroup-mark-icon6.png"))) << Log();
  // MARK again: the chooser goes and the waypoint is marked at the fix.
  ASSERT_FALSE(IsChooser(Key(KEY_K, [](const Screen &s) { return !s.empty() && !IsChooser(s); }))) << Log();
  ASSERT_TRUE(FeedUntil([&] { return WaypointFiles(wpts).size() == 1; }, 40000)) << Log();
  const std::vector<WAYPOINT> marked = WaypointFiles(wpts);
  EXPECT_EQ(marked[0].u8Icon, 6);
  EXPECT_EQ(marked[0].pt.x, 1282080);
  EXPECT_EQ(marked[0].pt.y, 6094667);

  // MARK, then EXIT: no waypoint.
  ASSERT_TRUE(IsChooser(Key(KEY_K, IsChooser))) << Log();
  ASSERT_FALSE(IsChooser(Key(KEY_ESC, [](const Screen &s) { return !s.empty() && !IsChooser(s); }))) << Log();
  Feed(2000);
  EXPECT_EQ(WaypointFiles(wpts).size(), 1u);
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(60), 2) << Log();
}
