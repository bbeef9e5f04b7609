// The demonstration's neighbours for the tests: a board root with card
// directories, the data store, mailboxes that stand for the view, keyboard and
// key-receiving tasks, the demonstration timer taken by the test, and a view
// look-up that knows two views.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/g_bitmap.h"
#include "demo/t_keyboard_pos.h"

namespace demotest {

constexpr MBOX MB_VIEW = 20;    // published as 'TVUE'
constexpr MBOX MB_KBD = 21;     // published as 'TKBD' (key registrations)
constexpr MBOX MB_KEYS = 22;    // receives every simulated key
constexpr U32 KEY_FLAG = 0x55;  // the flag of the receiving registration
constexpr LAYER_ID VIEW_SONAR = SONAR_SIDEVIEW;
constexpr LAYER_ID VIEW_CHART = CHART_PLUS_2D_VIEW_PRIORITY;

struct KEYMSG {
  U32 key;
  KEY_STATE state;
  U32 count;
  CURSOR_POSITION cursor;
  U32 flag;
};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes text as slot 0's "POSDemo.txt".
  void PutCardScript(const std::string &text, int slot = 0);
  // One tick of the demonstration timer.
  static void Tick();
  // Ticks through the tutorial start and the view-key preamble, until the
  // script's first line is next.
  void StartScript();
  // Ticks until pred holds (at most n ticks); its last answer.
  static bool TickUntil(const std::function<bool()> &pred, int n = 200);
  static std::vector<KEYMSG> DrainKeys();
  static void DrainAll();
  static U32 DelayCount();
  static U32 LastDelay();
  static std::vector<U32> Delays();
  static S32 CurrentView();
  // An 800 x 480 surface filled with colour c.
  BITMAP *Screen(COLOR c);
  static COLOR Pixel(const BITMAP *pBitmap, S32 x, S32 y);
  // When VELMAR_DEMO_SHOTS names a directory, writes the surface there as
  // NAME.ppm, for a person to look at.
  static void Shot(const BITMAP *pBitmap, const char *pcName);
  static COLOR Black();
  static COLOR White();

  std::string root_;
  std::vector<BITMAP *> screens_;
};

}  // namespace demotest
