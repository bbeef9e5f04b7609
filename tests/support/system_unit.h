// The unit's executable booting under a board root of its own, for the system
// tests: the board made by scripts/board, the binary started with arguments
// (its log and errors in files of the root), keys pressed through the key
// FIFO or the key tool, the log waited on, and the screen read from its
// frame buffers as velmar-shot reads them.
// Screenshots a test keeps are written to <build>/<shots directory>/.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "types.h"

namespace systemtest {

// The whole text of a file ("" when it cannot be read).
std::string ReadFile(const std::string &path);

// For a child between fork and exec: a network of its own (only its loopback),
// so that a unit looking for other units and accessories never sends on the
// host's interfaces. As root a new network namespace; otherwise a new user
// namespace with one. Plain system calls only. FALSE when neither was possible.
bool EnterPrivateNetwork();

// The screen as RGB565 values, row 0 at the top.
struct Screen {
  std::vector<uint16_t> px;
  bool empty() const { return px.empty(); }
  // A failed screenshot (an empty screen) or a point off the screen fails the
  // test with an exception, which the test framework reports, instead of
  // reading past the pixels and ending the test program.
  // Inlined even in the lightly optimised sanitizer build: the tests read
  // whole screens through it on every look.
  [[gnu::always_inline]] uint16_t At(int x, int yUp) const {
    if (x < 0 || x >= 800 || yUp < 0 || yUp >= 480 || px.size() != 800u * 480u) OffScreen(x, yUp);
    return px.data()[static_cast<size_t>(479 - yUp) * 800 + static_cast<size_t>(x)];
  }
  [[noreturn]] [[gnu::noinline]] [[gnu::cold]] void OffScreen(int x, int yUp) const {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(yUp) + ") of a screen of " +
                            std::to_string(px.size()) + " pixels");
  }
  // Pixels of one colour in a rectangle (y upwards, inclusive). Its corners
  // are checked as At checks a point, and the rows then read directly: the
  // tests count large rectangles on every look at the screen.
  int Count(uint16_t colour, int x0, int y0, int x1, int y1) const {
    if (x0 > x1 || y0 > y1) return 0;
    (void)At(x0, y0);
    (void)At(x1, y1);
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      const uint16_t *row = px.data() + static_cast<size_t>(479 - y) * 800;
      for (int x = x0; x <= x1; ++x) n += row[x] == colour ? 1 : 0;
    }
    return n;
  }
};

// The centre of one colour's pixels in a rectangle (y upwards), and how many
// there are (none: n 0).
struct Spot {
  int x = 0, y = 0, n = 0;
};
Spot ColourCentre(const Screen &s, uint16_t colour, int x0, int y0, int x1, int y1);

class SystemUnitTest : public ::testing::Test {
 protected:
  // exe: the unit's executable; rootName: part of the board root's name under
  // /tmp; shotsDir: where kept screenshots go in the build tree; shotPollMs:
  // the pause between screenshots while waiting for a screen.
  SystemUnitTest(const char *exe, const char *rootName, const char *shotsDir, int shotPollMs)
      : exe_(exe), rootName_(rootName), shotsDir_(shotsDir), shotPollMs_(shotPollMs) {}

  void SetUp() override;
  void TearDown() override;

  void Start(const std::vector<std::string> &args);
  // A process of the unit on this board root and data directory, its log and
  // errors in the files named; its pid.
  pid_t Spawn(const std::vector<std::string> &args, const std::string &logPath, const std::string &errPath);
  // The exit status of the unit started by Start, or -1 when it has not
  // ended within the wait (or ended by a signal).
  int WaitExit(int seconds = 30);
  static int WaitExitOf(pid_t pid, int seconds);
  std::string Log() const { return ReadFile(root_ + "/log.txt"); }
  // The tones the buzzer played since the unit started, one frequency in Hz
  // each, in their order.
  std::vector<uint32_t> BuzzerTones() const;
  bool WaitForLog(const std::string &text, int seconds = 20);
  // Looks until done holds or the wait (real time, an upper bound on a loaded
  // machine) is over; done's last answer.
  static bool WaitUntil(const std::function<bool()> &done, int seconds = 20);
  // The screen now (empty when the screenshot fails); kept as keepAs when named.
  Screen Shot(const std::string &keepAs = "");
  // Screenshots until the screen matches or the wait is over; the last one.
  Screen ShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int seconds = 20);
  // A key held long enough for the keyboard task's 40 ms poll to see it.
  // Key hold times and the pauses between keys are the unit's time.
  void Press(U16 code);
  // The key pressed, then screenshots until the screen matches; pressed again
  // (up to attempts in all) when it does not within the wait, as a press the
  // poll missed on a loaded machine is lost. The last screenshot.
  Screen PressUntil(U16 code, const std::function<bool(const Screen &)> &pred, int seconds = 5, int attempts = 3);
  // The key pressed until the screen is another than before it (a screen
  // that changes by itself, a moving chart, ends the wait at once); TRUE when
  // it changed.
  bool PressUntilChanged(U16 code, int seconds = 5, int attempts = 3);
  // A key that goes round screens (VIEW) pressed until the screen matches:
  // after each press the screen is looked at once it has changed (at most a
  // second) for lookMs more, so that each screen passed costs that look
  // instead of a whole wait; at most attempts presses. The last screenshot.
  Screen PressRoundUntil(U16 code, const std::function<bool(const Screen &)> &pred, int lookMs, int attempts);
  // The clock held: screenshots a step of 100 ms of the unit's time apart until
  // the screen matches or unitMs have passed; the last one, kept as keepAs
  // when it matched.
  Screen StepShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int unitMs);
  // The screen once what a key brought stands still: screenshots a step of
  // the unit's time apart (stepped while the test holds the clock) until one
  // differs from before and the next is the same, or unitMs have passed (a
  // key that changes nothing); the last screenshot. An empty before asks only
  // for two equal screens in a row.
  Screen Settled(const Screen &before, int unitMs = 2000);
  // The same for what the unit does besides its screen (a log line, a file):
  // the key pressed until done holds, at most attempts times; done's last answer.
  bool PressUntilDone(U16 code, const std::function<bool()> &done, int seconds = 5, int attempts = 3);
  // From the splash (the screen given) through the start-up menu to
  // "Simulator" chosen in it: each key waits for the screen it changes, as a
  // key pressed too early is lost. The unit then logs its state.
  void SplashToSimulator(const Screen &splash);
  // A key held for ms milliseconds, then let go. A key pressed again is first
  // left up a while after the last release, or the poll may never see it up.
  void Hold(U16 code, int ms);
  // Returns once the unit has read the keys written to its key device.
  void KeysTaken();
  // Lets ms milliseconds of the unit's time pass (shorter in real time when
  // its clock runs faster); while the test holds the unit's clock, a step of
  // exactly that much.
  void UnitSleep(int ms);
  // The unit's clock in the test's hands (clockControl_ set before Start), so
  // that what the test looks at does not follow the machine's pace:
  // HoldClock stands it still, StepClock lets ms of unit time pass and holds
  // it again, RunClock lets it run freely. Each returns once the unit has
  // done it; FALSE when the unit did not answer within a minute.
  bool HoldClock();
  bool StepClock(int ms);
  bool RunClock();
  // The unit's clock reading (ms of unit time) its last answer to a hold, step
  // or run gave; -1 before the first.
  long long ClockMs() const { return clockMs_; }
  // The clock held: stepped stepMs at a time until done holds or unitMs of the
  // unit's time have passed; done's last answer (FALSE, with a failure added,
  // when the clock stopped answering).
  bool StepUntil(const std::function<bool()> &done, int unitMs, int stepMs = 100);
  bool StepUntilLog(const std::string &text, int unitMs);
  // The held clock stepped until the start-up takes keys, when the sonar
  // history runs (at most 10 s of the unit's time): a key the start-up task
  // takes while the unit still looks for its transducer can be lost.
  void StepUntilStartTakesKeys();
  // How many views the view task has taken in so far (its log).
  size_t ViewsTakenIn() const;
  // A look, made once every stepMs of the unit's time, that holds once no
  // view has come for stillMs of it.
  std::function<bool()> ViewsStillFor(int stillMs, int stepMs) const;
  // The clock held: stepped until no view has come for stillMs of the unit's
  // time, at most unitMs. A board's own transducer brings its sonar views
  // some 3 s after the start (2 s later again when its sources change), and
  // each re-chooses the view shown: VIEW presses before then can end one view
  // off.
  bool StepUntilViewsStill(int stillMs, int unitMs);
  // The unit started with args (clockControl_ set), its clock held from its
  // first moment and stepped through the splash and EXIT until it has sent
  // its tasks the run-system message: the normal state reached in the same
  // unit time on any machine. Failures are fatal (see HasFatalFailure).
  void StartHeldToNormalState(const std::vector<std::string> &args);
  // The same into the simulator state: on the splash the start-up menu
  // (MENU), "Simulator" (DOWN) and RIGHT, each key once the one before it has
  // changed the screen (pressed again, three times at most, when it has not
  // within 10 s of the unit's time), the first once the start-up takes keys.
  void StartHeldInSimulator(const std::vector<std::string> &args);
  // A command run inside the unit's network; its exit status.
  int InUnitsNetwork(const std::string &command) const;
  // "eth0" in the unit's network (a veth whose far end stays there too), up
  // with the address given as "a.b.c.d/bits"; TRUE when made.
  bool AddUnitsEth0(const std::string &address) const;
  // Milliseconds of the unit's time as real time, rounded up.
  int RealMs(int unitMs) const { return (unitMs + static_cast<int>(speedup_) - 1) / static_cast<int>(speedup_); }
  // The data directory and one of its files.
  std::string DataDir() const { return root_ + "/usr/velmar"; }
  std::string DataFile(const std::string &name) const { return DataDir() + "/" + name; }
  // The last screenshot taken copied to the shots directory as keepAs ("":
  // not kept).
  void Keep(const std::string &keepAs);
  // Presses keys by name through the key tool, a writer of the key device that
  // comes and goes; the tool's exit status.
  int KeyTool(const std::vector<std::string> &keys);
  // The demonstration chart card (velmar-chartgen --demo) in slot 0, as
  // scripts/run puts it there; before Start. TRUE when it is in.
  bool InsertDemoCard();
  // velmar-pty on this board root: the unit's serial ports as pseudo-terminals
  // (stopped by TearDown).
  void StartSerialPorts();
  // The FIFO that feeds a port ("ttyS0") once velmar-pty has made it; -1 when
  // it did not.
  int OpenSerialInput(const std::string &port);

  // StepShotWhen with stepMs of the unit's time between screenshots, where a
  // screenshot costs more of the test's time than the step (a held clock
  // running fast).
  Screen StepShotEvery(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int unitMs,
                       int stepMs);

  std::string root_, build_;
  // The unit runs without the power to pass over file permissions (as root it
  // otherwise opens any file), so that a file of mode 0 cannot be opened.
  bool respectFileModes_ = false;
  // How many times faster than real time the unit's clock runs (its
  // VELMAR_SPEEDUP); set before Start. Waits of the unit's time (hold times,
  // UnitSleep) follow it; the time-outs of WaitForLog, ShotWhen and WaitExit
  // stay real time, as upper bounds on a loaded machine.
  U32 speedup_ = 1;
  // The unit's clock takes the test's hold, step and run (see HoldClock).
  bool clockControl_ = false;
  // StepClock takes the held clock on in jumps, from one of the unit's
  // deadlines to the next once it is quiet (L_CLOCK_vJump): its work takes
  // none of its time, so that what it does with the time is the same on any
  // machine.
  bool jumpSteps_ = false;
  // Spawn runs the unit on one core with its tasks first in first out, its
  // clock held from its first reading (L_CLOCK_bOneCore): with jumpSteps_,
  // which task runs when follows the unit's order alone, so that a picture
  // holds the same columns on every run.
  bool oneCore_ = false;
  // Spawn gives the unit a network of its own (only its loopback); a test
  // that has made a network for it (a namespace of its own) clears this.
  bool privateNetwork_ = true;
  // Shot reads the unit's frame buffers in the test's own process. Looks at
  // a unit whose clock runs freely come at most every 20 ms, 60 under the
  // sanitizers (about the pace of the screenshot tool the tests once ran for
  // each look), unless this is set: a test whose looks follow each other
  // closely by design (a view at a time on its way round) looks as often as
  // it asks.
  bool directShots_ = false;
  int keys_ = -1;
  pid_t pid_ = -1;
  pid_t pty_ = -1;

 private:
  std::string exe_, rootName_, shotsDir_;
  int shotPollMs_;
  int clockIn_ = -1, clockOut_ = -1;  // the clock's control FIFOs
  bool clockHeld_ = false;
  long long clockMs_ = -1;
  // A line to the unit's clock and its answer ("" when none came).
  std::string ClockCommand(const std::string &line);
  // The line sent; TRUE when the answer is the state named, its reading kept.
  bool ClockAnswer(const std::string &line, const std::string &state);
  std::chrono::steady_clock::time_point lastRelease_{};
  std::vector<U16> lastShot_;  // the last screen read
  std::chrono::steady_clock::time_point lastLook_{};
};

// The splash: the unit graphic's grey frame in the middle and the white
// "Press MENU" line at the bottom.
bool IsSplash(const Screen &s);

// The chart pane's scale bar: the column of its dark line, upright through the
// middle row beside its light line, left of x = 200; -1 without one.
int ChartScaleBarX(const Screen &s);
// The full chart view in the day palette: white water (or the background
// where no chart is) over most of the screen, the scale bar, and no split
// line down the middle part of the screen.
bool IsFullChartView(const Screen &s);
// The pane's centre in the full chart view, right of the data column.
constexpr int kChartCentreX = 480, kChartCentreY = 240;
// How many VIEW presses a test makes at most to reach a view: the unit's whole
// view cycle twice, so that a press a loaded unit misses does not end the search.
constexpr int kViewPresses = 40;
// The settings of the sonar views, which come before the chart's in VIEW's
// round: a test on the chart writes them 0 (off), and VIEW comes to the
// chart view at once.
constexpr char kSonarViewSettings[][5] = {"SV2D", "SVDS", "SVDZ", "SVSB", "SVSV", "SVSO",
                                          "SVSZ", "SVSS", "SVS2", "SVDO", "SVPD", "SVP2"};

}  // namespace systemtest
