// Keys: input events written to the key FIFO become key flags, presses,
// releases, timed repeats and cursor directions. The key layers' clock is the
// test's, so repeats are checked to the millisecond without waiting.
#include <fcntl.h>
#include <linux/input.h>

// The PC's arrow codes, before the unit's key states take the names KEY_UP and KEY_DOWN.
constexpr unsigned short PC_KEY_UP = KEY_UP;
constexpr unsigned short PC_KEY_DOWN = KEY_DOWN;
#undef KEY_UP
#undef KEY_DOWN
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_keyboard.h"
#include "devices/h_keyboard.h"
#include "key_flags.h"
#include "LSVC/l_options.h"

namespace {

U32 s_now = 0;
U32 TestNow() { return s_now; }

struct EVENT {
  HKEY_ID key;
  KEY_STATE state;
  U32 count;
  CURSOR_POSITION cursor;
  bool operator==(const EVENT &o) const {
    return key == o.key && state == o.state && count == o.count && cursor == o.cursor;
  }
};

[[maybe_unused]] void PrintTo(const EVENT &e, std::ostream *os) {
  *os << "{key " << e.key << " state " << e.state << " count " << e.count << " cursor " << e.cursor << "}";
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(board_("dev/input/event0").c_str(), 0600), 0);
    DD_KEYBOARD_vSetClock(TestNow);
    s_now = 1000;
    // The writer end is opened read-write so that opening never waits for the reader.
    fifo_ = open(board_("dev/input/event0").c_str(), O_RDWR);
    ASSERT_GE(fifo_, 0);
    DD_KEYBOARD_vInit();
  }
  void TearDown() override { close(fifo_); }

  void Send(U16 code, S32 value, U16 type = EV_KEY) {
    struct input_event ev = {};
    ev.type = type;
    ev.code = code;
    ev.value = value;
    ASSERT_EQ(write(fifo_, &ev, sizeof ev), static_cast<ssize_t>(sizeof ev));
  }

  // Sends the events and waits until the reader thread has taken them all: a
  // marker switch (soft key 3 on "3") goes down after them and up again.
  void Keys(std::initializer_list<std::pair<U16, S32>> events) {
    for (auto [code, value] : events) Send(code, value);
    Send(KEY_3, 1);
    ASSERT_TRUE(WaitKeyFlag(DKEY_SOFT_KEY_3, TRUE));
    Send(KEY_3, 0);
    ASSERT_TRUE(WaitKeyFlag(DKEY_SOFT_KEY_3, FALSE));
  }

  // Polls at the given time and returns every event fetched.
  std::vector<EVENT> PollAt(U32 now) {
    s_now = now;
    H_KEYBOARD_bProcessKeys();
    std::vector<EVENT> out;
    EVENT e;
    while (H_KEYBOARD_bFetchKeyEvent(&e.key, &e.state, &e.count, &e.cursor)) out.push_back(e);
    return out;
  }

  BoardRoot board_;
  int fifo_ = -1;
};

TEST(KeyCodes, EveryUnitSwitchHasAPcKeyAndOtherCodesAreIgnored) {
  int count = 0;
  const DKEY_CODE *codes = DD_KEYBOARD_pKeyCodes(&count);
  bool seen[DKEY_NUM_KEYS] = {};
  for (int i = 0; i < count; ++i) {
    ASSERT_LT(codes[i].dkey, DKEY_NUM_KEYS);
    seen[codes[i].dkey] = true;
    for (int j = 0; j < i; ++j) EXPECT_NE(codes[i].code, codes[j].code) << "code listed twice";
  }
  for (int k = 0; k < DKEY_NUM_KEYS; ++k) EXPECT_TRUE(seen[k]) << "switch " << k;
  EXPECT_EQ(DD_KEYBOARD_eSwitchOfCode(PC_KEY_UP), DKEY_CURSOR_UP);
  EXPECT_EQ(DD_KEYBOARD_eSwitchOfCode(KEY_ESC), DKEY_EXIT);
  EXPECT_EQ(DD_KEYBOARD_eSwitchOfCode(KEY_Z), DKEY_NUM_KEYS);
}

TEST_F(KeyboardTest, KeyHeldAtStartGivesNoPressButItsRelease) {
  Keys({{KEY_M, 1}});
  H_KEYBOARD_vInit();
  EXPECT_TRUE(PollAt(1040).empty());
  EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_MENU));
  Keys({{KEY_M, 0}});
  EXPECT_EQ(PollAt(1080), (std::vector<EVENT>{{HKEY_MENU, KEY_UP, 0, CURSOR_UP}}));
  EXPECT_FALSE(H_KEYBOARD_bIsDown(HKEY_MENU));
}

TEST_F(KeyboardTest, RepeatsComeAt500ThenEvery200WithCounts) {
  H_KEYBOARD_vInit();
  H_KEYBOARD_vSetupKey(HKEY_ZOOM_IN, TRUE, TRUE, NOT_CURSOR_KEY);
  H_KEYBOARD_vSetupKey(HKEY_ZOOM_OUT, TRUE, FALSE, NOT_CURSOR_KEY);
  Keys({{KEY_EQUAL, 1}});
  EXPECT_EQ(PollAt(1000), (std::vector<EVENT>{{HKEY_ZOOM_IN, KEY_DOWN, 1, CURSOR_UP}}));
  // Polls every 40 ms: repeats at the first poll at or after 500, 700, 900 ms.
  std::vector<std::pair<U32, U32>> repeats;
  for (U32 t = 1040; t <= 2000; t += 40)
    for (const EVENT &e : PollAt(t)) repeats.push_back({t - 1000, e.count});
  EXPECT_EQ(repeats, (std::vector<std::pair<U32, U32>>{{520, 2}, {720, 3}, {920, 4}}));

  // Without acceleration every repeat counts 1.
  Keys({{KEY_EQUAL, 0}, {KEY_MINUS, 1}});
  PollAt(3000);
  EXPECT_EQ(PollAt(3500), (std::vector<EVENT>{{HKEY_ZOOM_OUT, KEY_DOWN, 1, CURSOR_UP}}));
  EXPECT_EQ(PollAt(3700), (std::vector<EVENT>{{HKEY_ZOOM_OUT, KEY_DOWN, 1, CURSOR_UP}}));
}

TEST_F(KeyboardTest, KeyWithoutRepeatReportsCountZeroAndOneEventPerChange) {
  H_KEYBOARD_vInit();
  Keys({{KEY_G, 1}});
  EXPECT_EQ(PollAt(1000), (std::vector<EVENT>{{HKEY_GOTO, KEY_DOWN, 0, CURSOR_UP}}));
  EXPECT_TRUE(PollAt(5000).empty());
  // Pressed and released between two polls: nothing at all.
  Keys({{KEY_G, 0}, {KEY_I, 1}, {KEY_I, 0}});
  EXPECT_EQ(PollAt(5040), (std::vector<EVENT>{{HKEY_GOTO, KEY_UP, 0, CURSOR_UP}}));
}

TEST_F(KeyboardTest, CursorDirectionsFollowTheSwitchesAndTheMode) {
  H_KEYBOARD_vInit();
  const struct {
    std::vector<U16> keys;
    CURSOR_MODE mode;
    CURSOR_POSITION direction;
  } cases[] = {
      {{PC_KEY_UP}, CURSOR_4, CURSOR_NORTH},
      {{PC_KEY_DOWN}, CURSOR_4, CURSOR_SOUTH},
      {{KEY_LEFT}, CURSOR_4, CURSOR_WEST},
      {{KEY_RIGHT}, CURSOR_4, CURSOR_EAST},
      {{PC_KEY_UP, KEY_RIGHT}, CURSOR_8, CURSOR_NORTH_EAST},
      {{PC_KEY_UP, KEY_LEFT}, CURSOR_8, CURSOR_NORTH_WEST},
      {{PC_KEY_DOWN, KEY_LEFT}, CURSOR_8, CURSOR_SOUTH_WEST},
      {{PC_KEY_DOWN, KEY_RIGHT}, CURSOR_8, CURSOR_SOUTH_EAST},
      {{PC_KEY_UP, KEY_RIGHT}, CURSOR_4, CURSOR_ILLEGAL},
      {{PC_KEY_UP, PC_KEY_DOWN}, CURSOR_8, CURSOR_ILLEGAL},
      {{KEY_LEFT, KEY_RIGHT, PC_KEY_UP}, CURSOR_8, CURSOR_ILLEGAL},
  };
  U32 t = 1000;
  for (const auto &c : cases) {
    H_KEYBOARD_vSetupKey(HKEY_CURSOR, FALSE, FALSE, c.mode);
    for (U16 k : c.keys) Keys({{k, 1}});
    EXPECT_EQ(PollAt(t += 40), (std::vector<EVENT>{{HKEY_CURSOR, KEY_DOWN, 0, c.direction}}))
        << "case " << (&c - cases);
    for (U16 k : c.keys) Keys({{k, 0}});
    EXPECT_EQ(PollAt(t += 40), (std::vector<EVENT>{{HKEY_CURSOR, KEY_UP, 0, CURSOR_UP}}));
  }
}

TEST_F(KeyboardTest, TurningTheHeldCursorGivesAnotherPressWithTheNewDirection) {
  H_KEYBOARD_vInit();
  H_KEYBOARD_vSetupKey(HKEY_CURSOR, FALSE, FALSE, CURSOR_8);
  Keys({{PC_KEY_UP, 1}});
  EXPECT_EQ(PollAt(1040), (std::vector<EVENT>{{HKEY_CURSOR, KEY_DOWN, 0, CURSOR_NORTH}}));
  Keys({{KEY_RIGHT, 1}});
  EXPECT_EQ(PollAt(1080), (std::vector<EVENT>{{HKEY_CURSOR, KEY_DOWN, 0, CURSOR_NORTH_EAST}}));
}

TEST_F(KeyboardTest, KeysChangingInOnePollAreFetchedInIdOrder) {
  H_KEYBOARD_vInit();
  Keys({{KEY_I, 1}, {PC_KEY_UP, 1}, {KEY_EQUAL, 1}, {KEY_M, 1}, {KEY_P, 1}});
  EXPECT_EQ(PollAt(1040), (std::vector<EVENT>{{HKEY_POWER, KEY_DOWN, 0, CURSOR_UP},
                                              {HKEY_MENU, KEY_DOWN, 0, CURSOR_UP},
                                              {HKEY_CURSOR, KEY_DOWN, 0, CURSOR_NORTH},
                                              {HKEY_ZOOM_IN, KEY_DOWN, 0, CURSOR_UP},
                                              {HKEY_INFO, KEY_DOWN, 0, CURSOR_UP}}));
  EXPECT_TRUE(H_KEYBOARD_bIsPowerPressed());
}

// A busy PC can hold the scanning task up past a whole press: a press and
// its release taken before the next scan still give that scan a press, and the
// scan after it the release. A key that stays down is unaffected.
TEST_F(KeyboardTest, APressReleasedBeforeTheScanIsStillSeenOnce) {
  H_KEYBOARD_vInit();
  const auto take = [](U16 code, S32 value) {
    struct input_event ev = {};
    ev.type = EV_KEY;
    ev.code = code;
    ev.value = value;
    DD_KEYBOARD_vTakeBytes(reinterpret_cast<const U8 *>(&ev), sizeof ev);
  };
  take(KEY_M, 1);
  take(KEY_M, 0);
  take(PC_KEY_DOWN, 1);
  take(PC_KEY_DOWN, 0);
  EXPECT_EQ(PollAt(1040), (std::vector<EVENT>{{HKEY_MENU, KEY_DOWN, 0, CURSOR_UP},
                                              {HKEY_CURSOR, KEY_DOWN, 0, CURSOR_SOUTH}}));
  EXPECT_EQ(PollAt(1080), (std::vector<EVENT>{{HKEY_MENU, KEY_UP, 0, CURSOR_UP},
                                              {HKEY_CURSOR, KEY_UP, 0, CURSOR_UP}}));
  EXPECT_TRUE(PollAt(1120).empty());
  take(KEY_V, 1);
  EXPECT_EQ(PollAt(1160).size(), 1u);
  EXPECT_TRUE(PollAt(1200).empty());
  EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_VIEW));
  take(KEY_V, 0);
  EXPECT_EQ(PollAt(1240), (std::vector<EVENT>{{HKEY_VIEW, KEY_UP, 0, CURSOR_UP}}));
}

TEST_F(KeyboardTest, DriverRepeatsOtherTypesAndUnknownCodesAreIgnored) {
  H_KEYBOARD_vInit();
  Keys({{KEY_V, 1}});
  EXPECT_EQ(PollAt(1040).size(), 1u);
  Send(KEY_V, 2);          // the driver's own auto-repeat
  Send(KEY_V, 0, EV_REL);  // not a key event
  Keys({{KEY_Z, 1}, {KEY_V, 2}});
  EXPECT_TRUE(PollAt(1080).empty());
  EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_VIEW));
}

TEST_F(KeyboardTest, SetupKeyDropsAWaitingEvent) {
  H_KEYBOARD_vInit();
  Keys({{KEY_K, 1}});
  s_now = 1040;
  ASSERT_TRUE(H_KEYBOARD_bProcessKeys());
  H_KEYBOARD_vSetupKey(HKEY_MARK, TRUE, FALSE, NOT_CURSOR_KEY);
  EXPECT_FALSE(H_KEYBOARD_bFetchKeyEvent(nullptr, nullptr, nullptr, nullptr));
  // Armed as a fresh press: the first repeat 500 ms after the set-up.
  EXPECT_TRUE(PollAt(1500).empty());
  EXPECT_EQ(PollAt(1540), (std::vector<EVENT>{{HKEY_MARK, KEY_DOWN, 1, CURSOR_UP}}));
}

TEST_F(KeyboardTest, FakeKeyCyclesItsSwitch) {
  opt_fakekey = DKEY_VIEW;
  H_KEYBOARD_vInit();  // at 1000 ms: later than the first toggle time, so the switch goes down
  H_KEYBOARD_vSetupKey(HKEY_VIEW, FALSE, FALSE, NOT_CURSOR_KEY);
  ASSERT_TRUE(H_KEYBOARD_bIsDown(HKEY_VIEW));
  // With 40 ms polls: 120 ms pressed, 280 ms released, over and over.
  std::vector<std::pair<U32, KEY_STATE>> changes;
  for (U32 t = 1040; t <= 1900; t += 40)
    for (const EVENT &e : PollAt(t)) changes.push_back({t, e.state});
  EXPECT_EQ(changes, (std::vector<std::pair<U32, KEY_STATE>>{
                         {1120, KEY_UP}, {1400, KEY_DOWN}, {1520, KEY_UP}, {1800, KEY_DOWN}}));
  opt_fakekey = OPTIONS_FAKEKEY_OFF;
}

}  // namespace
