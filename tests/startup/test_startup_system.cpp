// The unit's executable booting under a board root of its own: the splash
// screen, the start-up menu, the chart disclaimer and the started system state,
// driven through the key device and read back through the screenshot tool and
// the log. Screenshots of each screen are kept in <build>/startup-shots/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_compare.h"
#include "view_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screen as RGB565 values, row 0 at the top.
struct Screen {
  std::vector<uint16_t> px;
  bool empty() const { return px.empty(); }
  uint16_t At(int x, int yUp) const { return px[static_cast<size_t>(479 - yUp) * 800 + static_cast<size_t>(x)]; }
  // Pixels of one colour in a rectangle (y upwards, inclusive).
  int Count(uint16_t colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
};

constexpr uint16_t kWhite = 0xFFFF, kYellow = 0xFEC0, kRowFill = 0xD6DF, kGrey = 0x8C94;

// The splash: the unit graphic's grey frame in the middle and the white
// "Press MENU" line at the bottom.
bool IsSplash(const Screen &s) {
  return s.Count(kGrey, 280, 180, 520, 330) > 500 && s.Count(kWhite, 200, 0, 600, 20) > 50 &&
         s.Count(kRowFill, 0, 0, 799, 479) == 0;
}
// The start-up menu: two light rows and one white (highlighted) row in the middle.
bool IsMenu(const Screen &s) {
  return s.Count(kRowFill, 100, 60, 700, 420) > 2000 && s.Count(kWhite, 100, 60, 700, 420) > 1000;
}
// The highlighted row: 0 (top) to 2, by where the white row lies among the light ones.
int HighlightedRow(const Screen &s) {
  long whiteY = 0, whiteN = 0;
  int lightMin = 480, lightMax = -1;
  for (int y = 60; y <= 420; ++y) {
    for (int x = 100; x <= 700; ++x) {
      if (s.At(x, y) == kWhite) whiteY += y, ++whiteN;
      if (s.At(x, y) == kRowFill) lightMin = std::min(lightMin, y), lightMax = std::max(lightMax, y);
    }
  }
  if (whiteN == 0 || lightMax < 0) return -1;
  const long cy = whiteY / whiteN;
  return cy > lightMax ? 0 : (cy < lightMin ? 2 : 1);
}
// The disclaimer: yellow paragraphs and the white "Press EXIT" line, no rows.
bool IsDisclaimer(const Screen &s) {
  return s.Count(kYellow, 0, 60, 799, 420) > 1000 && s.Count(kWhite, 200, 0, 600, 20) > 50 &&
         s.Count(kRowFill, 0, 0, 799, 479) == 0;
}

class StartupSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *build = std::getenv("VELMAR_BUILD_DIR");
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_NE(source, nullptr);
    build_ = build;
    char pattern[] = "/tmp/velmar-startup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + root_ + " > /dev/null").c_str()), 0);
    // Held open for reading and writing, the key FIFO never blocks us and never
    // shows the unit an end of input.
    keys_ = open((root_ + "/dev/input/event0").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(keys_, 0);
    std::system(("mkdir -p " + build_ + "/startup-shots").c_str());
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (keys_ >= 0) close(keys_);
    if (!HasFailure()) std::system(("rm -rf " + root_).c_str());
  }

  void Start(const std::vector<std::string> &args) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
      setenv("VELMAR_FB_VSYNC", "0", 1);
      const std::string out = root_ + "/log.txt";
      if (!freopen(out.c_str(), "w", stdout) || !freopen((root_ + "/err.txt").c_str(), "w", stderr)) _exit(98);
      std::vector<char *> argv{const_cast<char *>(VELMAR_EXE)};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(VELMAR_EXE, argv.data());
      _exit(97);
    }
  }

  std::string Log() const { return ReadFile(root_ + "/log.txt"); }

  bool WaitForLog(const std::string &text, int seconds = 20) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  Screen Shot(const std::string &keepAs = "") {
    const std::string png = root_ + "/shot.png";
    Screen screen;
    if (std::system((build_ + "/velmar-shot " + root_ + " " + png + " 2>/dev/null").c_str()) != 0) return screen;
    std::vector<U16> px;
    U32 w = 0, h = 0;
    if (!screentest::ReadPng565(png, px, w, h) || w != 800 || h != 480) return screen;
    screen.px.assign(px.begin(), px.end());
    if (!keepAs.empty()) std::system(("cp " + png + " " + build_ + "/startup-shots/" + keepAs).c_str());
    return screen;
  }

  // Screenshots until the screen matches (at most about 20 s); the last one.
  Screen ShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int seconds = 20) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    Screen s;
    while (Clock::now() < end) {
      s = Shot();
      if (!s.empty() && pred(s)) {
        Shot(keepAs);
        return s;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return s;
  }

  // A key held long enough for the keyboard task's 40 ms poll to see it.
  void Press(U16 code) {
    unsigned char buf[64];
    size_t n = VIEW_nEncodeKey(code, 1, buf, sizeof buf);
    ASSERT_EQ(write(keys_, buf, n), static_cast<ssize_t>(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    n = VIEW_nEncodeKey(code, 0, buf, sizeof buf);
    ASSERT_EQ(write(keys_, buf, n), static_cast<ssize_t>(n));
  }

  std::string root_, build_;
  int keys_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

// MENU opens the start-up menu, DOWN highlights "Simulator", RIGHT chooses it,
// the disclaimer comes first and EXIT accepts it: the simulation state starts
// and every task of the list receives the run-system message.
TEST_F(StartupSystem, KeysChooseSimulatorThroughMenuAndDisclaimer) {
  Start({});
  Screen s = ShotWhen(IsSplash, "startup-splash.png");
  ASSERT_TRUE(IsSplash(s)) << "no splash screen; log:\n" << Log();
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos) << "started before any key or time-out";

  Press(KEY_M);
  s = ShotWhen(IsMenu, "startup-menu.png");
  ASSERT_TRUE(IsMenu(s)) << Log();
  EXPECT_EQ(HighlightedRow(s), 0) << "a transducer is fitted: Normal first";

  Press(KEY_DOWN);
  s = ShotWhen([](const Screen &x) { return IsMenu(x) && HighlightedRow(x) == 1; }, "startup-menu-simulator.png");
  EXPECT_EQ(HighlightedRow(s), 1);

  Press(KEY_RIGHT);
  s = ShotWhen(IsDisclaimer, "startup-disclaimer.png");
  ASSERT_TRUE(IsDisclaimer(s)) << Log();
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos) << "nothing starts before the disclaimer is accepted";

  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
  EXPECT_EQ(Log().find("run system not sent"), std::string::npos) << Log();
  // The start-up screens are gone.
  s = ShotWhen([](const Screen &x) { return !IsDisclaimer(x) && !IsMenu(x) && !IsSplash(x); }, "startup-started.png");
  EXPECT_FALSE(IsDisclaimer(s));
}

// Without a key the 8-second timer starts the normal state, whose disclaimer
// any key accepts.
TEST_F(StartupSystem, TimerStartsNormalStateAfterTheDisclaimer) {
  const auto t0 = Clock::now();
  Start({});
  Screen s = ShotWhen(IsDisclaimer, "startup-disclaimer-timer.png", 30);
  ASSERT_TRUE(IsDisclaimer(s)) << Log();
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(7500)) << "the disclaimer came before the start timer";
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos);
  Press(KEY_K);  // MARK: any key accepts
  EXPECT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
  EXPECT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
}

// "nodisclaimer": EXIT on the splash starts the normal state at once.
TEST_F(StartupSystem, NoDisclaimerOptionSkipsTheDisclaimer) {
  Start({"nodisclaimer"});
  Screen s = ShotWhen(IsSplash, "");
  ASSERT_TRUE(IsSplash(s)) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
  EXPECT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
  s = Shot();
  EXPECT_FALSE(IsDisclaimer(s));
}
