// The screen tools as a person uses them: velmar-view shows the unit's screen in
// a window (on a private X server), follows its changes and passes a key press
// to the key device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board.h"

// After the test framework: Xlib's macros (None, True, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// The X test extension's key injection (libXtst), declared here as it is called.

namespace {

pid_t Spawn(const std::vector<std::string> &args, const std::string &display = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    std::vector<char *> argv;
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace

class ScreenViewTest : public BoardRoot {
 protected:
  void TearDown() override {
    Stop(viewer_);
    Stop(server_);
    BoardRoot::TearDown();
  }
  pid_t server_ = -1, viewer_ = -1;
};

TEST_F(ScreenViewTest, ViewerShowsTheShownPageAndPassesKeys) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";

  // Page 1 shown: red on top, the key colour below, where the blue 3-D plane shows.
  {
    std::vector<uint16_t> fb1(800 * 1920, 0), fb0(800 * 480, 0x001F);
    for (size_t i = 0; i < 800 * 480; ++i) fb1[800 * 480 + i] = i < 800 * 240 ? 0xF800 : 0x8401;
    std::ofstream(root_ + "/dev/fb1", std::ios::binary).write(reinterpret_cast<char *>(fb1.data()), fb1.size() * 2);
    std::ofstream(root_ + "/dev/fb0", std::ios::binary).write(reinterpret_cast<char *>(fb0.data()), fb0.size() * 2);
    std::ofstream(root_ + "/dev/fb1.state") << "xoffset 0\nyoffset 480\nkey_type 2\ntrans_key 33793\n";
  }
  ASSERT_EQ(mkfifo((root_ + "/dev/input/event0").c_str(), 0600), 0);
  const int keys = open((root_ + "/dev/input/event0").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(keys, 0);

  // A private X server; it tells its display number through a pipe.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x480x24", "-nolisten", "tcp"});
  close(fds[1]);
  char number[16] = {};
  ASSERT_GT(read(fds[0], number, sizeof(number) - 1), 0);
  close(fds[0]);
  const std::string display = ":" + std::string(number, strcspn(number, "\n"));

  viewer_ = Spawn({std::string(build) + "/velmar-view", root_}, display);
  Display *x = XOpenDisplay(display.c_str());
  ASSERT_NE(x, nullptr);
  // Wait (up to 10 s) until the window shows the picture.
  auto pixel = [&](int px, int py) {
    XImage *image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
    const unsigned long p = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return p & 0xFFFFFF;
  };
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    shown = pixel(400, 100) == 0xFF0000 && pixel(400, 400) == 0x0000FF;
    if (!shown) usleep(50000);
  }
  EXPECT_TRUE(shown) << std::hex << pixel(400, 100) << " " << pixel(400, 400);

  // The viewer draws only what changed, but every change: the shown page
  // turns green in the top half, the 3-D plane below turns white.
  {
    std::vector<uint16_t> green(800 * 240, 0x07E0), white(800 * 480, 0xFFFF);
    std::fstream fb1(root_ + "/dev/fb1", std::ios::binary | std::ios::in | std::ios::out);
    fb1.seekp(800 * 480 * 2);
    fb1.write(reinterpret_cast<char *>(green.data()), green.size() * 2);
    fb1.close();
    std::fstream fb0(root_ + "/dev/fb0", std::ios::binary | std::ios::in | std::ios::out);
    fb0.write(reinterpret_cast<char *>(white.data()), white.size() * 2);
  }
  // Each channel near full (above 0xF0) or near none (below 0x10).
  auto near = [](unsigned long p, unsigned long rgb) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const unsigned long got = (p >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
      if (want != 0 ? got < 0xF0 : got > 0x10) return false;
    }
    return true;
  };
  shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    shown = near(pixel(400, 100), 0x00FF00) && near(pixel(400, 400), 0xFFFFFF);
    if (!shown) usleep(50000);
  }
  EXPECT_TRUE(shown) << std::hex << pixel(400, 100) << " " << pixel(400, 400);

  // F1 pressed and released reaches the key device as EV_KEY KEY_F1 1, then 0.
  XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 400, 240);
  const unsigned int f1 = XKeysymToKeycode(x, XK_F1);
  XTestFakeKeyEvent(x, f1, True, 0);
  XTestFakeKeyEvent(x, f1, False, 0);
  XFlush(x);
  std::vector<input_event> events;
  for (int i = 0; i < 200 && events.size() < 4; ++i) {
    input_event ev;
    if (read(keys, &ev, sizeof(ev)) == sizeof(ev)) {
      events.push_back(ev);
    } else {
      usleep(20000);
    }
  }
  close(keys);
  XCloseDisplay(x);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, EV_KEY);
  EXPECT_EQ(events[0].code, KEY_F1);
  EXPECT_EQ(events[0].value, 1);
  EXPECT_EQ(events[1].type, EV_SYN);
  EXPECT_EQ(events[2].code, KEY_F1);
  EXPECT_EQ(events[2].value, 0);
}
