// The imaging views of the unit's executable pinging the scene of its board
// with the side-looking transducer: the side-looking waterfall with one side,
// the other or both, range lines and its own readouts, the down-looking
// imaging views and the four-beam view in its four layouts; and a unit in
// simulation replaying the echo files that velmar-sonarsim recorded from the
// scene. The scene stops after a number of pings, so each picture stands
// still and is compared with the one a person looked at.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "screen_compare.h"
#include "sonar_screen.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

// A bottom that rises and falls, fish, and an object on each side; the
// unit's clock stands still from the stop, the test stepping it from there.
constexpr const char *kScene =
    "noise 4 8\nloop 420\nstop 900 hold\nclutter 2 70\nsecond 0.45\nseabed 130 45\n"
    "bottom 0 10 200 1.2\nbottom 150 16 190 1.6\nbottom 300 9 210 1\nbottom 420 12 200 1.2\n"
    "fish 80 5 160 0.15\nfish 200 8 170 0.12\nfish 330 4 150 0.2\n"
    "object 120 1 22 12 2 240\nobject 260 2 18 10 3 235\nobject 360 1 14 8 2 230\n";

struct VIEW_CASE {
  const char *name;
  uint32_t transducer;  // 'SSTS': 10 side-looking, 2 four-beam
  int presses;          // VIEW presses from the first view
  uint32_t sides;       // 'SSWV'
  uint32_t fvro;        // info column kept free
  uint32_t lines;       // 'SSVL'
  uint32_t layout;      // 'SSQL'
  // Where the echoes are, as x0, y0, x1, y1 from the top left: the whole
  // screen is compared with the picture a person looked at, and this part
  // must hold echoes, so that a picture taken again without them fails.
  std::array<int, 4> echoes;
};

void PrintTo(const VIEW_CASE &c, std::ostream *os) { *os << c.name; }

class ImagingBase : public systemtest::SystemUnitTest {
 protected:
  ImagingBase() : SystemUnitTest(build_paths::VelmarExe(), "imaging", "imaging-shots", 100) {}

  // The unit started with its clock held from its first reading, taken on
  // until it has sent its tasks the run-system message, then VIEW pressed
  // the times given, each press and the pause after it the unit's time; the
  // clock left held. It runs on one core, its tasks first in first out by
  // their priorities as on the unit, and the held clock is taken on in jumps
  // from one deadline to the next once the unit is quiet: the range the side
  // beams ping at follows the depth, and whether a ping's columns go into the
  // picture before or after the history task takes the depth the processing
  // task published for it decides at which ping the range changes. Taking
  // their turns as on the unit, the tasks make the same picture on every run,
  // on any machine. The unit's work takes none of its time, so the clock's
  // factor does not matter.
  void StartHeldOnView(int presses) {
    clockControl_ = true;
    oneCore_ = true;
    jumpSteps_ = true;
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to", 30000)) << Log();
    // The view keys are registered when their task takes the run-system
    // message: a press that came before, on a busy machine, did not reach it.
    // The board's transducer brings its sonar views a few seconds later.
    ASSERT_TRUE(StepUntilViewsStill(3000, 15000)) << "the views of the start stand still\n" << Log();
    for (int i = 0; i < presses; ++i) {
      Press(KEY_V);
      UnitSleep(350);
    }
  }
  // The clock stepped until the scene has stopped (the pinging unit reads
  // empty echo blocks), then over the last ping's processing: stepped, not
  // run freely and held once the test sees the stop, or the pings after it
  // (empty columns scrolling the picture on) follow the machine's pace.
  void RunToSceneStop() {
    ASSERT_TRUE(StepUntil([this] { return LogHasAfter("STARTUP: system state 3", "T_N_PING: no echo block"); },
                          600000, 200))
        << Log();
    ASSERT_TRUE(StepClock(1000)) << Log();
  }
  bool LogHasAfter(const std::string &first, const std::string &text) const {
    const std::string log = Log();
    const size_t at = log.find(first);
    return at != std::string::npos && log.find(text, at) != std::string::npos;
  }

  // The log's lines about views and keys: what a picture of the wrong view
  // shows happened.
  std::string ViewTrail() const {
    std::istringstream log(Log());
    std::string trail;
    for (std::string line; std::getline(log, line);)
      if (line.find("T_VIEW") != std::string::npos || line.find("CVEW") != std::string::npos ||
          line.find("KEY") != std::string::npos || line.find("run system sent") != std::string::npos)
        trail += line + "\n";
    return trail;
  }

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }
  // Transducer 10 with both down beams, a side range of 30 m, depths in
  // feet, the view saved, the quick set-up done.
  std::map<uint32_t, uint32_t> Base(uint32_t transducer) {
    return {{slotOf("SLNG"), 0}, {slotOf("SMDL"), 291}, {slotOf("SSTS"), transducer},
            {slotOf("SSSV"), 4}, {slotOf("SUDP"), 11},  {slotOf("SQCD"), 0}};
  }

  // The screen once it stands still: two equal screenshots a step of the
  // held clock apart.
  systemtest::Screen StillScreen(const std::string &name) {
    const systemtest::Screen s = Settled(systemtest::Screen{}, 10000);
    Keep(name);
    return s;
  }
};

class ImagingSystem : public ImagingBase, public ::testing::WithParamInterface<VIEW_CASE> {};

// What the pictures' sameness rests on: every thread of the unit may run on
// one core only, the same one, and its tasks are first in first out at
// priorities from their table's (the table's least urgent 100 at 2, the
// processing task's 81 at 21), above the threads of its devices and runtime
// that raise themselves (at 1: the world outside wakes them at any moment).
TEST_F(ImagingBase, TheUnitOnOneCoreRunsItsTasksFirstInFirstOut) {
  std::ofstream(root_ + "/dev/sonar0.scene") << kScene;
  WriteSettings(Base(10));
  StartHeldOnView(0);
  std::set<std::string> cores;
  std::set<int> fifo;
  int threads = 0, fifoThreads = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
    ++threads;
    std::istringstream status(systemtest::ReadFile(entry.path().string() + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Cpus_allowed_list:", 0) == 0) cores.insert(line.substr(line.find_first_not_of(" \t", 18)));
    // The fields after the name's closing parenthesis, from the state on.
    const std::string stat = systemtest::ReadFile(entry.path().string() + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    ASSERT_GT(f.size(), 38u) << stat;
    if (f[38] == "1") {  // policy 1, SCHED_FIFO, at its priority
      fifo.insert(std::stoi(f[37]));
      ++fifoThreads;
    }
  }
  ASSERT_GT(threads, 20);
  EXPECT_EQ(cores.size(), 1u) << "the unit's threads may run on " << cores.size() << " sets of cores";
  EXPECT_EQ(cores.begin()->find_first_of(",-"), std::string::npos) << "more than one core: " << *cores.begin();
  EXPECT_GT(fifoThreads, 20) << "threads first in first out";
  EXPECT_TRUE(fifo.count(1) == 1 && fifo.count(2) == 1 && fifo.count(21) == 1)
      << "first-in-first-out priorities: " << fifo.size();
}

TEST_P(ImagingSystem, TheViewShowsTheScene) {
  const VIEW_CASE &c = GetParam();
  std::ofstream(root_ + "/dev/sonar0.scene") << kScene;
  auto slots = Base(c.transducer);
  slots[slotOf("SSWV")] = c.sides;
  slots[slotOf("FVRO")] = c.fvro;
  slots[slotOf("SSVL")] = c.lines;
  slots[slotOf("SSQL")] = c.layout;
  WriteSettings(slots);
  // The views come in their order from the first one.
  StartHeldOnView(c.presses);
  RunToSceneStop();
  const systemtest::Screen s = StillScreen(c.name);
  ASSERT_FALSE(s.empty());
  {
    SCOPED_TRACE("the views and keys the unit took:\n" + ViewTrail());
    sonartest::CheckSonarScreen(s, c.name);
  }
  // Echoes: the picture is far from one colour.
  std::map<uint16_t, int> colours;
  for (int y = c.echoes[1]; y <= c.echoes[3]; y += 2)
    for (int x = c.echoes[0]; x <= c.echoes[2]; x += 2) ++colours[s.px[static_cast<size_t>(y) * 800 + x]];
  EXPECT_GT(colours.size(), 8u) << "no echoes in the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Views, ImagingSystem,
    ::testing::Values(
        VIEW_CASE{"side_both", 10, 4, 3, 0, 0, 1, {170, 40, 790, 470}},
        VIEW_CASE{"side_left_lines", 10, 4, 1, 1, 1, 1, {170, 50, 790, 470}},
        VIEW_CASE{"side_right_lines", 10, 4, 2, 0, 1, 1, {170, 50, 790, 470}},
        VIEW_CASE{"side_both_lines", 10, 4, 3, 1, 1, 1, {170, 50, 790, 470}},
        VIEW_CASE{"down_imaging", 10, 0, 3, 1, 0, 1, {170, 100, 760, 470}},
        VIEW_CASE{"down_plus_side", 10, 1, 3, 1, 0, 1, {360, 40, 790, 470}},
        VIEW_CASE{"down_over_2d_plus_side", 10, 3, 3, 1, 0, 1, {360, 40, 790, 470}},
        VIEW_CASE{"two_d_plus_side", 10, 7, 3, 1, 0, 1, {360, 40, 790, 470}},
        VIEW_CASE{"quad_vertical", 2, 0, 3, 1, 0, 0, {170, 20, 790, 230}},
        VIEW_CASE{"quad_horizontal", 2, 0, 3, 1, 0, 1, {170, 20, 790, 230}},
        VIEW_CASE{"quad_flat", 2, 0, 3, 1, 0, 2, {380, 20, 740, 470}},
        VIEW_CASE{"quad_slanted", 2, 0, 3, 1, 0, 3, {380, 100, 580, 470}}),
    [](const ::testing::TestParamInfo<VIEW_CASE> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

class SimulatorReplay : public ImagingBase {
 protected:
  // Pixels of the picture that are neither the background of its first row
  // nor the screen's white: echoes drawn.
  static int Echoes(const systemtest::Screen &s, int x0, int x1) {
    int n = 0;
    for (int y = 20; y < 440; y += 4)
      for (int x = x0; x <= x1; x += 4) n += (s.At(x, y) != 0xFFFF && s.At(x, y) != s.At(x0, 2)) ? 1 : 0;
    return n;
  }
};

// In simulation the unit replays the echo files that velmar-sonarsim recorded
// from the scene, in a loop; the down-looking and side-looking pictures show them.
TEST_F(SimulatorReplay, TheRecordedEchoesPlayInALoopAndShowTheirPictures) {
  ASSERT_EQ(std::system((build_ + "/velmar-sonarsim " + DataDir() + " 120 > /dev/null").c_str()), 0);
  WriteSettings(Base(10));
  // The replay is paced by the unit's clock: on the sonar tests' faster one
  // its loop comes round sooner. Into the simulator with the clock held, each
  // start-up key once the one before it has changed the screen: with the
  // clock running, a loaded machine lost the first while the start-up still
  // looked for the transducer, and the unit went on to its normal run. From
  // there the clock runs freely.
  speedup_ = sonartest::kSonarSpeedup;
  clockControl_ = true;
  ASSERT_NO_FATAL_FAILURE(StartHeldInSimulator({"nodisclaimer"}));
  ASSERT_TRUE(RunClock()) << Log();
  ASSERT_TRUE(WaitForLog("S_SYNTHSIM: replaying 360 echo records", 30)) << Log();
  // 120 pings of three records: the stream starts again within a few seconds.
  ASSERT_TRUE(WaitForLog("S_SYNTHSIM: the echo stream starts again", 60)) << Log();
  for (const char *beam : {"beam 0: 83000 Hz", "beam 1: 200000 Hz", "beam 2: 455000 Hz", "beam 3: 455000 Hz"})
    EXPECT_NE(Log().find(std::string("T_N_PROCESS: first ping of ") + beam), std::string::npos) << beam;
  EXPECT_EQ(Log().find("is skipped"), std::string::npos) << Log();
  // From the simulator's first view on to the down-looking and side-looking pane.
  ASSERT_EQ(KeyTool({"VIEW", "VIEW", "VIEW", "VIEW"}), 0);
  const systemtest::Screen side = ShotWhen(
      [](const systemtest::Screen &s) { return !s.empty() && Echoes(s, 170, 790) > 50; }, "simulator_side", 20);
  EXPECT_GT(Echoes(side, 170, 790), 50) << "the side-looking picture shows no echoes";
}

}  // namespace

namespace {

// The side-looking view of the scene once it stopped, and what the menus and
// the enhance dialog change on it.
class SideViewMenus : public ImagingBase {
 protected:
  // Both sides without range lines; the scene pinged to its end unless
  // bRunning, then only until the side beams' first ping. The menus and the
  // dialog look at the picture once it stands still (or at the readout
  // while it runs).
  void StartSideView(bool bRunning = false) {
    std::ofstream(root_ + "/dev/sonar0.scene") << kScene;
    auto slots = Base(10);
    slots[slotOf("SSWV")] = 3;
    slots[slotOf("SSVL")] = 0;
    WriteSettings(slots);
    StartHeldOnView(4);
    if (bRunning) {
      ASSERT_TRUE(StepUntilLog("T_N_PROCESS: first ping of beam 2", 60000)) << Log();
      return;
    }
    RunToSceneStop();
    ASSERT_FALSE(StillScreen("").empty());
  }
  void Key(U16 code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Press(code);
      UnitSleep(350);
    }
  }
  // The buzzer's pulses since the unit started, one frequency each.
  std::vector<uint32_t> Pulses() {
    const std::string log = systemtest::ReadFile(root_ + "/dev/buzzer0");
    std::vector<uint32_t> f(log.size() / 4);
    if (!f.empty()) std::memcpy(f.data(), log.data(), f.size() * 4);
    return f;
  }
};

// The pane's pixels that differ between two screens (the side-looking
// picture right of the info column, above the dialog).
int Changed(const systemtest::Screen &a, const systemtest::Screen &b) {
  int n = 0;
  for (size_t row = 30; row < 355; ++row)
    for (size_t x = 162; x < 800; ++x) n += a.px[row * 800 + x] != b.px[row * 800 + x] ? 1 : 0;
  return n;
}
// The mean of the green bits over the pane: how bright the picture is.
double Brightness(const systemtest::Screen &s) {
  double sum = 0;
  int n = 0;
  for (size_t row = 30; row < 355; row += 2)
    for (size_t x = 162; x < 800; x += 2, ++n) sum += (s.px[row * 800 + x] >> 5) & 0x3F;
  return sum / n;
}

// "Enhance" of the side-looking view's Quickpane opens its dialog; the cursor
// pad steps sensitivity, contrast, sharpness and contour mode, each step with
// its click (a refused one with the two-pulse click), and the standing picture
// is drawn again with every value; EXIT closes the dialog.
TEST_F(SideViewMenus, TheEnhanceDialogStepsThePicture) {
  StartSideView();
  const systemtest::Screen start = StillScreen("");
  Key(KEY_M);
  Key(KEY_DOWN, 2);  // "Side View", "Sensitivity", "Enhance"
  const size_t before = Pulses().size();
  Key(KEY_RIGHT);
  const systemtest::Screen open = StillScreen("fv_enhance_open.png");
  sonartest::CheckSonarScreen(open, "fv_enhance_open");
  EXPECT_EQ(Changed(start, open), 0) << "the picture is the same until a value changes";

  Key(KEY_UP);        // above the first row: refused
  Key(KEY_RIGHT, 3);  // sensitivity 10 to 13
  const systemtest::Screen sensitive = StillScreen("fv_enhance_sensitivity.png");
  sonartest::CheckSonarScreen(sensitive, "fv_enhance_sensitivity");
  EXPECT_GT(Changed(open, sensitive), 20000);
  EXPECT_GT(Brightness(sensitive), Brightness(open)) << "a stronger picture";

  Key(KEY_DOWN);
  Key(KEY_RIGHT, 4);  // contrast 10 to 14
  const systemtest::Screen contrast = StillScreen("fv_enhance_contrast.png");
  sonartest::CheckSonarScreen(contrast, "fv_enhance_contrast");
  EXPECT_GT(Changed(sensitive, contrast), 20000);

  Key(KEY_DOWN);
  Key(KEY_RIGHT, 4);  // sharpness "Off" to "High", then refused
  const systemtest::Screen sharp = StillScreen("fv_enhance_sharpness.png");
  sonartest::CheckSonarScreen(sharp, "fv_enhance_sharpness");
  EXPECT_GT(Changed(contrast, sharp), 20000);

  Key(KEY_DOWN);
  Key(KEY_RIGHT, 2);  // contour mode on, then refused
  const systemtest::Screen contour = StillScreen("fv_enhance_contour.png");
  sonartest::CheckSonarScreen(contour, "fv_enhance_contour");
  EXPECT_GT(Changed(sharp, contour), 20000);
  // The water column under the boat, dark before, is left out of the picture
  // in contour mode: the sea floor fills the pane.
  constexpr size_t kWater = 250 * 800 + 470;
  EXPECT_EQ(sharp.px[kWater], sharp.px[300 * 800 + 440]) << "the water column before";
  EXPECT_GT(Brightness(contour), Brightness(sharp)) << "no water column in contour mode";

  Key(KEY_DOWN);  // below the last row: refused
  Key(KEY_ESC);
  // The pixels of the dialog's box that differ from the screen with it open.
  const auto dialogChanged = [&contour](const systemtest::Screen &s) {
    int n = 0;
    for (size_t row = 362; row < 480; ++row)
      for (size_t x = 378; x < 584; ++x) n += contour.px[row * 800 + x] != s.px[row * 800 + x] ? 1 : 0;
    return n;
  };
  // A loaded machine can give two alike screenshots before the unit has drawn
  // the closing: the box is looked for first, the still screen after it.
  StepShotWhen([&](const systemtest::Screen &s) { return !s.empty() && dialogChanged(s) > 5000; }, "", 10000);
  const systemtest::Screen closed = StillScreen("fv_enhance_closed.png");
  EXPECT_GT(dialogChanged(closed), 5000) << "the dialog closed";
  EXPECT_EQ(Changed(contour, closed), 0) << "the picture keeps the values";

  // One pulse a step taken (and for opening and closing), two for a refused one.
  constexpr uint32_t kGood = 1010, kBad = 990;
  std::vector<uint32_t> want = {kGood};                        // opened
  want.insert(want.end(), {kGood, kBad});                      // up: refused
  want.insert(want.end(), 3, kGood);                           // sensitivity
  want.insert(want.end(), 5, kGood);                           // down, contrast
  want.insert(want.end(), 4, kGood);                           // down, sharpness
  want.insert(want.end(), {kGood, kBad});                      // past "High": refused
  want.insert(want.end(), 2, kGood);                           // down, contour on
  want.insert(want.end(), {kGood, kBad, kGood, kBad, kGood});  // refused twice, closed
  const std::vector<uint32_t> all = Pulses();
  ASSERT_GE(all.size(), before);
  EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), want);
}

// "FV Readouts" off from the "Sonar" tab of the main menu: the side-looking
// view gives up the info column and spreads over the whole screen, drawing
// the depth itself at the bottom left while the depth is known.
TEST_F(SideViewMenus, TheReadoutsSwitchedOffFreeTheWholeScreen) {
  // Switched while the scene runs, so that the depth is known and the view
  // shows its own readout.
  StartSideView(true);
  Key(KEY_M, 2);
  Key(KEY_RIGHT);     // "Sonar"
  Key(KEY_DOWN, 14);  // "FV Readouts"
  Key(KEY_LEFT);      // "On" to "Off"
  Key(KEY_ESC, 2);
  // The view's own depth readout while the scene runs: white digits at the
  // bottom left, where the info column's white was.
  auto white = [](const systemtest::Screen &s, size_t x0, size_t row0, size_t x1, size_t row1) {
    int n = 0;
    for (size_t row = row0; row < row1; ++row)
      for (size_t x = x0; x < x1; ++x) n += s.px[row * 800 + x] == 0xFFFF ? 1 : 0;
    return n;
  };
  auto readout = [&](const systemtest::Screen &s) {
    return !s.empty() && white(s, 10, 400, 150, 476) > 800 && white(s, 10, 400, 150, 476) < 5000;
  };
  EXPECT_TRUE(readout(StepShotWhen(readout, "side_both_no_readouts_running.png", 20000))) << "no depth readout";
  RunToSceneStop();
  const systemtest::Screen s = StillScreen("side_both_no_readouts.png");
  screentest::CheckScreen(s.px, 800, 480, "sonar", "side_both_no_readouts", {});
  // Between the data boxes (depth and water temperature), which every view
  // keeps, and the view's own readouts of temperature and depth.
  EXPECT_LT(white(s, 0, 200, 158, 360), 200) << "the picture, not the info column, at the left";
}

}  // namespace
