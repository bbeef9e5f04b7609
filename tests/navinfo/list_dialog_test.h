// A list dialog's test (the select lists, the lake list): what the list's pick
// handed over, and keys pressed one by one with the click each plays.
#pragma once

#include <string>
#include <vector>

#include "navinfo_test.h"

namespace navinfotest {

// The ids or indexes the pick handed over, in order.
inline std::vector<U32> g_picked;
inline void Picked(U32 id) { g_picked.push_back(id); }

class ListDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_picked.clear();
  }
  // Keys one by one; each one's click: "+" accepted, "-" refused, "." none.
  static std::string Clicks(const std::string &keys) {
    std::string out;
    for (char c : keys) {
      ClearSemas();
      PressKeys(std::string(1, c));
      out += Signalled(SEMA_KEYCLICK_BAD) ? "-" : Signalled(SEMA_KEYCLICK_GOOD) ? "+" : ".";
    }
    return out;
  }
};

}  // namespace navinfotest
