// Test support for the menu drawing: the shared test surfaces (whole screens
// are compared with the PNGs in tests/menu/expected/ by CheckScreen of
// test_surface.h), boxes of a colour, and the menus driven by scripted key
// messages.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "graphics/g_bitmap.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "menu_fixture.h"
#include "test_surface.h"

namespace menutest {

using ::Surface;

// The smallest box holding every pixel of colour c, as {left, bottom, right, top}; all -1 when none.
inline std::array<S32, 4> Box(const Surface &s, COLOR c) {
  const Extent e = s.Bounds(c);
  if (e.Empty()) return {-1, -1, -1, -1};
  return {e.left, e.bottom, e.right, e.top};
}

// The menu task with the view and keyboard stand-ins, driven by key messages.
class MenuScript : public MenuTest {
 protected:
  std::deque<TextTable> names_;
  void SetUp() override {
    MenuTest::SetUp();
    RunAdvancedWithView(static_cast<LAYER_ID>(31));
  }
  MENU_TEXT_TABLE Name(const char *s) {
    names_.emplace_back(s);
    return names_.back().table();
  }
  static void Key(U32 key, KEY_STATE state = KEY_DOWN, U32 count = 1, CURSOR_POSITION cursor = CURSOR_UP) {
    MSG_KEY_CHANGE *m = NewKeyChange(key, state, count, cursor);
    EXPECT_EQ(L_MBOX_Send(M_MENU, &m->header.msghdr, 1, 0), 0);
    Serve();
  }
  static void Cursor(CURSOR_POSITION dir) {
    s_timer -= 1000;  // no hold-off of east and west in a script
    Key(KEY_BIT_CURSOR, KEY_DOWN, 1, dir);
    Key(KEY_BIT_CURSOR, KEY_UP, 0, CURSOR_UP);
    s_timer -= 1000;
  }
};

}  // namespace menutest
