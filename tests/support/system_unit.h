// The unit's executable booting under a board root of its own, for the system
// tests: the board made by scripts/board, the binary started with arguments
// (its log and errors in files of the root), keys pressed through the key
// FIFO, the log waited on, and the screen read back through velmar-shot.
// Screenshots a test keeps are copied to <build>/<shots directory>/.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "types.h"

namespace systemtest {

// The whole text of a file ("" when it cannot be read).
std::string ReadFile(const std::string &path);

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
  std::string Log() const { return ReadFile(root_ + "/log.txt"); }
  bool WaitForLog(const std::string &text, int seconds = 20);
  // The screen now (empty when the screenshot fails); kept as keepAs when named.
  Screen Shot(const std::string &keepAs = "");
  // Screenshots until the screen matches or the wait is over; the last one.
  Screen ShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs, int seconds = 20);
  // A key held long enough for the keyboard task's 40 ms poll to see it.
  void Press(U16 code);

  std::string root_, build_;
  int keys_ = -1;
  pid_t pid_ = -1;

 private:
  std::string exe_, rootName_, shotsDir_;
  int shotPollMs_;
};

}  // namespace systemtest
