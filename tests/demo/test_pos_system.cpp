// The shop demonstration in the unit's executable: a unit that has left the
// factory (a serial number is stored) and finds no transducer starts in the
// point-of-sale state; the keyboard task then plays the built-in tutorial,
// whose first balloon is read back through the screenshot tool. Screenshots
// are kept in <build>/demo-shots/.
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <utility>
#include <vector>

#include "h_nvram.h"
#include "screen_compare.h"
#include "t_nvram.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screen as RGB565 values, y upwards.
struct Screen {
  std::vector<uint16_t> px;
  bool empty() const { return px.empty(); }
  uint16_t At(int x, int yUp) const { return px[static_cast<size_t>(479 - yUp) * 800 + static_cast<size_t>(x)]; }
  int Count(uint16_t colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
};

constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000;

// The script's first balloon ("BALLOON 275 200 420 4"): a white edge, a black
// rim 8 pixels wide, a white face of 420 by 126 pixels with black writing, and
// the black bar under the title.
bool IsWelcomeBalloon(const Screen &s) {
  const int rows = 290 - 230 + 1;
  return s.Count(kWhite, 275, 230, 275, 290) == rows &&          // outer edge, left
         s.Count(kBlack, 277, 230, 282, 290) == 6 * rows &&      // rim, left
         s.Count(kBlack, 705, 230, 710, 290) == 6 * rows &&      // rim, right
         s.Count(kWhite, 712, 230, 712, 290) == rows &&          // outer edge, right
         s.Count(kBlack, 290, 306, 690, 308) == 401 * 3 &&       // title bar
         s.Count(kWhite, 286, 212, 700, 300) > 415 * 89 * 7 / 10 &&  // the face
         s.Count(kBlack, 286, 212, 700, 300) > 300;              // its text
}

class PosSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *build = std::getenv("VELMAR_BUILD_DIR");
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_NE(source, nullptr);
    build_ = build;
    char pattern[] = "/tmp/velmar-pos-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + root_ + " > /dev/null").c_str()), 0);
    // Held open for reading and writing, the key FIFO never shows the unit an end of input.
    keys_ = open((root_ + "/dev/input/event0").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(keys_, 0);
    std::system(("mkdir -p " + build_ + "/demo-shots").c_str());
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (keys_ >= 0) close(keys_);
    if (!HasFailure()) std::system(("rm -rf " + root_).c_str());
  }

  // Stores a programmed serial number in the unit's settings files, as the
  // factory leaves it; done in a child, whose settings module is then gone.
  void StoreSerialNumber() {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
      H_NVRAM_eInit();
      bool bOk = true;
      for (const auto &[id, value] : {std::pair{FCID("NVER"), NVR_LAYOUT_VERSION}, std::pair{FCID("SENU"), 1234u}}) {
        NVR_ENTRY entry{};
        entry.id = id;
        entry.data.u32Val = value;
        bOk = bOk && H_NVRAM_bWriteFCID(&entry) != FALSE;
      }
      H_NVRAM_vFlashWriteBack();
      H_NVRAM_vCloseFiles();
      _exit(bOk ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  void Start(const std::vector<std::string> &args) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
      setenv("VELMAR_FB_VSYNC", "0", 1);
      if (!freopen((root_ + "/log.txt").c_str(), "w", stdout) || !freopen((root_ + "/err.txt").c_str(), "w", stderr)) {
        _exit(98);
      }
      std::vector<char *> argv{const_cast<char *>(VELMAR_EXE)};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(VELMAR_EXE, argv.data());
      _exit(97);
    }
  }

  std::string Log() const { return ReadFile(root_ + "/log.txt"); }

  bool WaitForLog(const std::string &text, int seconds) {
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
    if (!keepAs.empty()) std::system(("cp " + png + " " + build_ + "/demo-shots/" + keepAs).c_str());
    return screen;
  }

  // Screenshots until the screen matches or the wait is over; the last one.
  Screen ShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    Screen s;
    while (Clock::now() < end) {
      s = Shot();
      if (!s.empty() && pred(s)) {
        Shot(keepAs);
        return s;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return s;
  }

  std::string root_, build_;
  int keys_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

// Without a key the start-up timer starts the point-of-sale state (it has no
// disclaimer); after the tutorial's view-key preamble (five presses, ten
// seconds apart, each sent to the task registered for the view key) the first
// balloon of the built-in script is shown.
TEST_F(PosSystem, BuiltInTutorialShowsItsFirstBalloon) {
  StoreSerialNumber();
  Start({"fake_transducer"});
  ASSERT_TRUE(WaitForLog("STARTUP: system state 6", 60)) << Log();
  const Screen s = ShotWhen(IsWelcomeBalloon, "pos-welcome-balloon.png", 150);
  ASSERT_TRUE(IsWelcomeBalloon(s)) << "no balloon; log:\n" << Log();
  EXPECT_EQ(Log().find("demo: nobody takes key"), std::string::npos) << Log();
}
