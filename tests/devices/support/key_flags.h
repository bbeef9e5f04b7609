// Waiting for the key reader thread: true once the switch's flag reads value,
// false when it has not after 3 seconds.
#pragma once

#include <chrono>
#include <thread>

#include "Platform/dd_keyboard.h"

inline bool WaitKeyFlag(int dkey, BOOLEAN value) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  BOOLEAN flags[DKEY_NUM_KEYS];
  do {
    DD_KEYBOARD_vGetState(flags);
    if (flags[dkey] == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}
