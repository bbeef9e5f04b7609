// The key pad for keyboard tests: a FIFO in a throw-away board root that the
// key reader thread reads, and the key layers' clock set by the test.
#pragma once

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// The PC's arrow codes, before the unit's key states take the names KEY_UP and KEY_DOWN.
constexpr unsigned short PC_KEY_UP = KEY_UP;
#undef KEY_UP
#undef KEY_DOWN

#include "board_root.h"
#include "Platform/dd_keyboard.h"

namespace kbdtest {

inline U32 s_now = 1000;
inline U32 Now() { return s_now; }

class KeyPad {
 public:
  KeyPad() {
    mkfifo(board_("dev/input/event0").c_str(), 0600);
    DD_KEYBOARD_vSetClock(Now);
    s_now = 1000;
    // Read-write, so that opening never waits for the reader.
    fd_ = open(board_("dev/input/event0").c_str(), O_RDWR);
  }
  ~KeyPad() {
    close(fd_);
    DD_KEYBOARD_vSetClock(nullptr);
  }
  KeyPad(const KeyPad &) = delete;
  KeyPad &operator=(const KeyPad &) = delete;

  bool ok() const { return fd_ >= 0; }
  const BoardRoot &board() const { return board_; }

  // Sets the switch of the PC key code and waits until the reader has seen it.
  bool Set(unsigned short code, bool down) {
    struct input_event ev = {};
    ev.type = EV_KEY;
    ev.code = code;
    ev.value = down ? 1 : 0;
    if (write(fd_, &ev, sizeof ev) != static_cast<ssize_t>(sizeof ev)) return false;
    const DKEY_INDEX dkey = DD_KEYBOARD_eSwitchOfCode(code);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    BOOLEAN flags[DKEY_NUM_KEYS];
    do {
      DD_KEYBOARD_vGetState(flags);
      if ((flags[dkey] != FALSE) == down) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

 private:
  BoardRoot board_;
  int fd_ = -1;
};

}  // namespace kbdtest
