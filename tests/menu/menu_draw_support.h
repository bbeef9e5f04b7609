// Test support for the menu drawing: a bitmap surface of exactly its size,
// probes by logical coordinates, the menus driven by scripted key messages,
// and whole screens compared with the PNGs in tests/menu/expected/.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "g_bitmap.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "menu_fixture.h"
#include "menu_png.h"

namespace menutest {

struct Surface {
  std::vector<U32> buffer;
  BITMAP bm{};
  Surface(U32 w, U32 h, COLOR fill) {
    const U32 stride = (w + 1) / 2 * 2, rows = (h + 1) / 2 * 2;
    buffer.assign(stride * rows / 2, 0);
    G_BUFFERS_pCreateBitmap(w, h, &bm, buffer.data());
    COLOR *p = reinterpret_cast<COLOR *>(bm.pBuffer);
    std::fill(p, p + stride * rows, fill);
  }
  COLOR At(S32 x, S32 y) const {
    const COLOR *p = reinterpret_cast<const COLOR *>(bm.pBuffer);
    return p[static_cast<size_t>(bm.pixels_high_full_screen - 1 - y) * bm.__u32PixelWidthOfBuffer + x];
  }
  std::vector<U16> TopDown() const {
    std::vector<U16> out(static_cast<size_t>(bm.pixels_wide) * bm.pixels_high);
    for (S32 y = 0; y < bm.pixels_high; ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x)
        out[static_cast<size_t>(bm.pixels_high - 1 - y) * bm.pixels_wide + x] = At(x, y);
    return out;
  }
  // Columns x0..x1 of row y, '#' where the colour is c.
  std::string Row(S32 y, S32 x0, S32 x1, COLOR c) const {
    std::string s;
    for (S32 x = x0; x <= x1; ++x) s += At(x, y) == c ? '#' : '.';
    return s;
  }
  // The smallest box holding every pixel of colour c, as {left, bottom, right, top}; all -1 when none.
  std::array<S32, 4> Bounds(COLOR c) const {
    std::array<S32, 4> b{bm.pixels_wide, bm.pixels_high, -1, -1};
    for (S32 y = 0; y < bm.pixels_high; ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x)
        if (At(x, y) == c) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    if (b[2] < 0) return {-1, -1, -1, -1};
    return b;
  }
};

inline std::string EnvOr(const char *name, const char *fallback) {
  const char *v = getenv(name);
  return v != nullptr && *v != 0 ? v : fallback;
}

// Writes the screen for a person to look at (build tree, menu_<name>.png) and
// compares it byte for byte with tests/menu/expected/<name>.png; with
// VELMAR_UPDATE_EXPECTED=1 it replaces the expected one instead.
inline void CheckScreen(const Surface &s, const std::string &name) {
  const std::vector<uint8_t> png =
      menupng::Encode(s.TopDown(), static_cast<uint32_t>(s.bm.pixels_wide), static_cast<uint32_t>(s.bm.pixels_high));
  const std::string drawn = EnvOr("VELMAR_BUILD_DIR", ".") + "/menu_" + name + ".png";
  ASSERT_TRUE(menupng::Write(drawn, png)) << drawn;
  const std::string expected = EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/menu/expected/" + name + ".png";
  if (EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    ASSERT_TRUE(menupng::Write(expected, png)) << expected;
    GTEST_SKIP() << "wrote " << expected << ": look at it before keeping it";
  }
  std::vector<uint8_t> want;
  ASSERT_TRUE(menupng::Read(expected, want)) << "cannot read " << expected;
  EXPECT_TRUE(want == png) << "the screen differs from " << expected << "; drawn: " << drawn;
}

// The menu task with the view and keyboard stand-ins, driven by key messages.
class MenuScript : public MenuTest {
 protected:
  std::deque<TextTable> names_;
  void SetUp() override {
    MenuTest::SetUp();
    PublishViewAndKeyboard();
    GENERIC_MESSAGE run{};
    run.Cmd = CMD_ID_RUN_SYSTEM;
    T_MENU_vHandleMessage(&run);
    Serve();
    SetUserLevel(M_ADVANCED);
    Serve();
    SetView(static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  }
  MENU_TEXT_TABLE Name(const char *s) {
    names_.emplace_back(s);
    return names_.back().table();
  }
  static void Key(U32 key, KEY_STATE state = KEY_DOWN, U32 count = 1, CURSOR_POSITION cursor = CURSOR_UP) {
    auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *m = MSG_KEY_CHANGE{};
    m->header.Cmd = CMD_ID_KEY_CHANGE;
    m->key = key;
    m->state = state;
    m->count = count;
    m->cursor = cursor;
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
