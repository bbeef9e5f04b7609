// The date and time panel: its set-up, the cursor's way through rows and
// fields, stepping and wrapping of the values, exit with the confirmation,
// saving through the command runner (with a day beyond the month's length
// clamped) and coordinate probes of its drawing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_surface.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "neighbour_mailboxes.h"
#include "datetime/u_datetime.h"

namespace {

using testsupport::kKeyboardMbox;
using testsupport::kViewMbox;
using testsupport::Signalled;
constexpr SEMA kClickGood = 102, kClickBad = 103, kRedraw = 106;

enum Dir { UP, DOWN, RIGHT, LEFT, EXIT, MENU };

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar-datetime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/tmp");
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/tmp").c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    COLOR_vSetStandardPalette();
    U_DATETIME_vDateTimeSetup();
  }
  void TearDown() override {
    for (MBOX m : {kKeyboardMbox, kViewMbox}) testsupport::Drain(m);
    std::filesystem::remove_all(root_);
  }

  // One key press: TRUE when accepted (a good click), FALSE when refused.
  static bool Press(Dir d) {
    for (SEMA s : {kClickGood, kClickBad, kRedraw}) L_SEMA_SetPending(s);
    MSG_KEY_CHANGE msg{};
    msg.header.Cmd = CMD_ID_KEY_CHANGE;
    msg.state = KEY_DOWN;
    msg.key = d == EXIT ? KEY_BIT_EXIT : d == MENU ? KEY_BIT_MENU : KEY_BIT_CURSOR;
    msg.cursor = d == UP      ? CURSOR_NORTH
                 : d == DOWN  ? CURSOR_SOUTH
                 : d == RIGHT ? CURSOR_EAST
                 : d == LEFT  ? CURSOR_WEST
                              : CURSOR_UP;
    U_DATETIME_bHandleKeys(&msg);
    const bool good = Signalled(kClickGood), bad = Signalled(kClickBad);
    EXPECT_NE(good, bad) << "exactly one click for each key";
    EXPECT_EQ(Signalled(kRedraw), good) << "a redraw after every accepted key";
    return good;
  }
  static void Presses(Dir d, int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Press(d));
  }
  static DATE_TIME_MENU_STATE State() { return U_DATETIME_sMenuCtrl().eMenuState; }
  // Walks the fields and steps each up (positive) or down (negative) that many times.
  static void Enter(int hours, int minutes, int seconds, int month, int day, int year) {
    ASSERT_EQ(State(), EDIT_TIME);
    for (int n : {hours, minutes, seconds}) {
      ASSERT_TRUE(Press(RIGHT));
      Presses(n >= 0 ? UP : DOWN, std::abs(n));
    }
    ASSERT_TRUE(Press(RIGHT));
    ASSERT_EQ(State(), EDIT_DATE);
    for (int n : {month, day, year}) {
      ASSERT_TRUE(Press(RIGHT));
      Presses(n >= 0 ? UP : DOWN, std::abs(n));
    }
    ASSERT_TRUE(Press(RIGHT));
    ASSERT_EQ(State(), EDIT_SAVE);
  }
  std::string Commands() {
    std::ifstream in(root_ + "/tmp/commands.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Requests to the view task (+layer, -layer) and keyboard task (+keys, -keys).
  static std::vector<int> Layers() {
    return testsupport::LayerRequests([](const MSG_REGISTER_LAYER &r) {
      EXPECT_EQ(r.where_used, USED_BY_ALL);
      EXPECT_EQ(r.pDrawFunction, &U_DATETIME_vDrawDateTimeMenu);
    });
  }
  static std::vector<long> Keys() {
    std::vector<long> out;
    testsupport::TakeKeyRequests(
        [&](const MSG_REGISTER_FOR_KEYS &r) {
          EXPECT_EQ(r.mailbox, M_SYSTIME_EDIT);
          EXPECT_EQ(r.usage, REGISTER_DIALOG_BOX);
          EXPECT_EQ(r.state, KEY_DOWN);
          const bool cursor = r.keys == KEY_BIT_CURSOR;
          EXPECT_EQ(r.repeat, cursor ? TRUE : FALSE);
          EXPECT_EQ(r.accelerate, cursor ? TRUE : FALSE);
          EXPECT_EQ(r.cursor_mode, cursor ? CURSOR_4 : NOT_CURSOR_KEY);
          out.push_back(r.keys);
        },
        [&](const MSG_UNREGISTER_FOR_KEYS &r) { out.push_back(-static_cast<long>(r.keys)); });
    return out;
  }
  void ExpectClosed() {
    EXPECT_FALSE(U_DATETIME_bIsOpen());
    EXPECT_EQ(Layers(), (std::vector<int>{-DATETIME_MENU_LAYER}));
    EXPECT_EQ(Keys(), (std::vector<long>{-0xFFEF, -0x10}));
  }

  std::string root_;
};

TEST_F(DateTimeTest, SetupShowsThePanelFromZeroAndTakesItsKeys) {
  EXPECT_TRUE(U_DATETIME_bIsOpen());
  EXPECT_EQ(Layers(), (std::vector<int>{DATETIME_MENU_LAYER}));
  EXPECT_EQ(Keys(), (std::vector<long>{0xFFEF, 0x10}));
  EXPECT_EQ(State(), EDIT_TIME);
  EXPECT_FALSE(U_DATETIME_sMenuCtrl().bConfirm);
  const DATE_TIME_VALUES v = U_DATETIME_sValues();
  for (U32 x : {v.u32Hours, v.u32Minutes, v.u32Seconds, v.u32Month, v.u32Day, v.u32Year}) EXPECT_EQ(x, 0u);
}

TEST_F(DateTimeTest, TheCursorWalksRowsAndFields) {
  const struct {
    Dir key;
    bool accepted;
    DATE_TIME_MENU_STATE after;
  } steps[] = {
      {UP, false, EDIT_TIME},      {LEFT, false, EDIT_TIME},   {RIGHT, true, EDIT_HOURS}, {RIGHT, true, EDIT_MINUTES},
      {RIGHT, true, EDIT_SECONDS}, {LEFT, true, EDIT_MINUTES}, {LEFT, true, EDIT_HOURS},  {LEFT, true, EDIT_TIME},
      {DOWN, true, EDIT_DATE},     {LEFT, false, EDIT_DATE},   {RIGHT, true, EDIT_MONTH}, {RIGHT, true, EDIT_DAY},
      {RIGHT, true, EDIT_YEAR},    {LEFT, true, EDIT_DAY},     {LEFT, true, EDIT_MONTH},  {LEFT, true, EDIT_DATE},
      {DOWN, true, EDIT_SAVE},     {DOWN, false, EDIT_SAVE},   {LEFT, false, EDIT_SAVE},  {RIGHT, false, EDIT_SAVE},
      {UP, true, EDIT_DATE},       {UP, true, EDIT_TIME},      {MENU, false, EDIT_TIME},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i);
    EXPECT_EQ(Press(steps[i].key), steps[i].accepted);
    EXPECT_EQ(State(), steps[i].after);
  }
  // Right from the seconds goes on to the Date row, from the year to Save.
  Presses(RIGHT, 4);
  EXPECT_EQ(State(), EDIT_DATE);
  Presses(RIGHT, 4);
  EXPECT_EQ(State(), EDIT_SAVE);
  EXPECT_FALSE(U_DATETIME_sMenuCtrl().bDateTimeChanged) << "walking changes nothing";
}

TEST_F(DateTimeTest, ValuesStepAndWrapAtTheirEnds) {
  // Up and down from the start (0), and down then up across the wrap.
  Enter(-1, -1, 1, 1, -1, -1);
  DATE_TIME_VALUES v = U_DATETIME_sValues();
  EXPECT_EQ(v.u32Hours, 23u);
  EXPECT_EQ(v.u32Minutes, 59u);
  EXPECT_EQ(v.u32Seconds, 1u);
  EXPECT_EQ(v.u32Month, 1u) << "the month starts at 0: up makes it 1";
  EXPECT_EQ(v.u32Day, 31u) << "the day starts at 0: down makes it 31";
  EXPECT_EQ(v.u32Year, 38u);
  EXPECT_TRUE(U_DATETIME_sMenuCtrl().bDateTimeChanged);
  // Back on each field, the other way across the wrap.
  Presses(UP, 1);  // Save -> Date
  Presses(RIGHT, 1);
  Presses(DOWN, 2);  // month 1 -> 12 -> 11
  Presses(RIGHT, 1);
  Presses(UP, 1);  // day 31 -> 1
  Presses(RIGHT, 1);
  Presses(UP, 1);  // year 38 -> 0
  v = U_DATETIME_sValues();
  EXPECT_EQ(v.u32Month, 11u);
  EXPECT_EQ(v.u32Day, 1u);
  EXPECT_EQ(v.u32Year, 0u);
  Presses(UP, 1);  // year 0 -> 1
  Presses(LEFT, 3);
  Presses(UP, 1);  // Date -> Time
  Presses(RIGHT, 1);
  Presses(UP, 1);  // hours 23 -> 0
  EXPECT_EQ(U_DATETIME_sValues().u32Hours, 0u);
}

TEST_F(DateTimeTest, SavingSetsTheClockThroughTheCommandRunnerAndCloses) {
  Layers();
  Keys();
  Enter(13, 45, 30, 2, 29, 24);
  ASSERT_TRUE(Press(RIGHT));
  EXPECT_EQ(Commands(), "date -u -s 2024.02.29-13:45:30 > /dev/null\n");
  const DATE_TIME_MENU_CTRL c = U_DATETIME_sMenuCtrl();
  EXPECT_FALSE(c.bDateTimeChanged);
  EXPECT_FALSE(c.bConfirm);
  EXPECT_EQ(c.eMenuState, EDIT_TIME);
  ExpectClosed();
  // Within the hour of the last setting nothing is set again.
  U_DATETIME_vDateTimeSetup();
  Enter(14, 15, 0, 2, 29, 24);
  ASSERT_TRUE(Press(RIGHT));
  EXPECT_EQ(Commands(), "date -u -s 2024.02.29-13:45:30 > /dev/null\n");
}

TEST_F(DateTimeTest, ADayBeyondTheMonthIsItsLastDay) {
  const struct {
    U32 month, day, year;
    const char *date;  // as "date -u -s" is given it
  } cases[] = {
      {2, 31, 23, "2023.02.28"},  {2, 30, 24, "2024.02.29"}, {4, 31, 25, "2025.04.30"},
      {12, 31, 25, "2025.12.31"}, {0, 0, 25, "2025.01.01"},  {2, 29, 0, "2000.02.29"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.date);
    const U32 t = U_DATETIME_u32ClockTime(DATE_TIME_VALUES{10, 0, 0, c.month, c.day, c.year});
    const time_t tt = t;
    std::tm tm{};
    ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    EXPECT_STREQ(buf, c.date);
    EXPECT_EQ(tm.tm_hour, 10);
  }
  // Through the keys: 31 February 2023.
  Enter(0, 0, 0, 2, -1, 23);
  ASSERT_TRUE(Press(RIGHT));
  EXPECT_EQ(Commands(), "date -u -s 2023.02.28-00:00:00 > /dev/null\n");
}

TEST_F(DateTimeTest, ExitClosesOrAsksFirstWhenSomethingChanged) {
  Layers();
  Keys();
  // Nothing changed: EXIT closes; right on Save is refused.
  Presses(DOWN, 2);
  EXPECT_FALSE(Press(RIGHT)) << "nothing to save";
  ASSERT_TRUE(Press(EXIT));
  ExpectClosed();

  // Changed: EXIT asks, a second EXIT keeps asking, left drops the changes.
  U_DATETIME_vDateTimeSetup();
  Layers();
  Keys();
  Presses(RIGHT, 1);
  Presses(UP, 5);
  ASSERT_TRUE(Press(EXIT));
  EXPECT_TRUE(U_DATETIME_sMenuCtrl().bConfirm);
  EXPECT_TRUE(Press(EXIT));
  EXPECT_TRUE(U_DATETIME_sMenuCtrl().bConfirm);
  EXPECT_TRUE(U_DATETIME_bIsOpen());
  ASSERT_TRUE(Press(LEFT));
  EXPECT_FALSE(U_DATETIME_sMenuCtrl().bDateTimeChanged);
  ExpectClosed();
  EXPECT_EQ(Commands(), "");

  // On Save with the confirmation shown EXIT is refused; right saves.
  U_DATETIME_vDateTimeSetup();
  Layers();
  Keys();
  Enter(1, 0, 0, 1, 1, 20);
  ASSERT_TRUE(Press(EXIT));
  EXPECT_FALSE(Press(EXIT));
  ASSERT_TRUE(Press(RIGHT));
  ExpectClosed();
  EXPECT_EQ(Commands(), "date -u -s 2020.01.01-01:00:00 > /dev/null\n");
}

TEST_F(DateTimeTest, DrawingProbes) {
  const COLOR c64 = gCOLOR_pcolColorTable[64], c67 = gCOLOR_pcolColorTable[67];
  const COLOR c71 = gCOLOR_pcolColorTable[71], c129 = gCOLOR_pcolColorTable[129];
  constexpr COLOR kScreen = 0x2945;
  Surface s(800, 480, kScreen);
  U_DATETIME_vDrawDateTimeMenu(&s.bm, nullptr);
  // The panel: 384 x 227 from (288, 126), outlined twice, filled with 129.
  EXPECT_EQ(s.At(287, 200), kScreen);
  EXPECT_EQ(s.At(288, 200), c67);
  EXPECT_EQ(s.At(289, 200), c67);
  EXPECT_EQ(s.At(290, 200), c129);
  EXPECT_EQ(s.At(671, 200), c67);
  EXPECT_EQ(s.At(672, 200), kScreen);
  EXPECT_EQ(s.At(400, 125), kScreen);
  EXPECT_EQ(s.At(400, 126), c67);
  // The title bar: 51 high from the panel's y + 225, filled with 64.
  EXPECT_EQ(s.At(292, 126 + 225 + 5), c64);
  EXPECT_EQ(s.At(292, 126 + 225 + 50), c67);
  EXPECT_EQ(s.At(292, 126 + 225 + 51), kScreen);
  // The Time row's button is the current one (filled 64), the Date row's is not.
  EXPECT_EQ(s.At(288 + 20 + 3, 126 + 151 + 3), c64);
  EXPECT_EQ(s.At(288 + 20 + 3, 126 + 63 + 3), c129);
  EXPECT_EQ(s.At(288 + 20, 126 + 63 + 14), c67);
  // The hours field, being edited, is filled 64; the minutes field is not.
  Press(RIGHT);
  U_DATETIME_vDrawDateTimeMenu(&s.bm, nullptr);
  EXPECT_EQ(s.At(288 + 128 + 2, 126 + 140 + 3), c64);
  EXPECT_EQ(s.At(288 + 218 + 2, 126 + 140 + 3), c129);
  EXPECT_EQ(s.At(288 + 128, 126 + 140 + 26), c67);
  EXPECT_EQ(s.At(288 + 128 + 2, 126 + 140 + 52), c129) << "52 high";
  // The confirmation box (filled 71) over the panel.
  Press(UP);
  Press(EXIT);
  ASSERT_TRUE(U_DATETIME_sMenuCtrl().bConfirm);
  U_DATETIME_vDrawDateTimeMenu(&s.bm, nullptr);
  const Extent box = s.Bounds(c71);
  ASSERT_FALSE(box.Empty());
  EXPECT_EQ(box.Height(), 102 - 4) << "102 high with its two outlines";
  EXPECT_GE(box.left, 288);
  EXPECT_LE(box.right, 288 + 383);
}

}  // namespace
