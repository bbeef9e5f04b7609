// The PC tools' key path against the unit's key reader: the key FIFO outlives
// its writers (the viewer or the key tool may close the key device and open it
// again any number of times, and every key still reaches the reader thread;
// nothing here holds the FIFO open besides the writer of the moment and the
// unit's own process), and each key name of the key tool is the unit's key.
#include <linux/input.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_keyboard.h"
#include "key_device.h"
#include "key_flags.h"
#include "view_keys.h"

TEST(KeyDeviceWriters, EveryKeyArrivesThroughThreeWritersInTurn) {
  BoardRoot board;
  const std::string fifo = board("dev/input/event0");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  DD_KEYBOARD_vInit();

  struct {
    U16 code;
    DKEY_INDEX dkey;
  } const writers[] = {{KEY_M, DKEY_MENU}, {KEY_ESC, DKEY_EXIT}, {KEY_UP, DKEY_CURSOR_UP}};
  for (const auto &w : writers) {
    SCOPED_TRACE(w.code);
    // One writer's whole life: the viewer's key path opened, a press and a
    // release, and closed again.
    KeyDevice keys(fifo, "test");
    ASSERT_TRUE(keys.Open(5000)) << "the reader has stopped reading";
    ASSERT_TRUE(keys.Send(w.code, 1));
    EXPECT_TRUE(WaitKeyFlag(w.dkey, TRUE));
    ASSERT_TRUE(keys.Send(w.code, 0));
    EXPECT_TRUE(WaitKeyFlag(w.dkey, FALSE));
  }
}

TEST(KeyToolNames, EachNameIsTheUnitsKeyOfThatName) {
  struct {
    const char *name;
    DKEY_INDEX dkey;
  } const names[] = {
      {"POWER", DKEY_POWER},        {"MENU", DKEY_MENU},        {"EXIT", DKEY_EXIT},        {"VIEW", DKEY_VIEW},
      {"ZOOMIN", DKEY_ZOOM_IN},     {"ZOOMOUT", DKEY_ZOOM_OUT}, {"MARK", DKEY_MARK},        {"GOTO", DKEY_GOTO},
      {"INFO", DKEY_INFO},          {"UP", DKEY_CURSOR_UP},     {"DOWN", DKEY_CURSOR_DOWN}, {"LEFT", DKEY_CURSOR_LEFT},
      {"right", DKEY_CURSOR_RIGHT}, {"SOFT1", DKEY_SOFT_KEY_1}, {"SOFT2", DKEY_SOFT_KEY_2}, {"Soft3", DKEY_SOFT_KEY_3},
  };
  size_t count = 0;
  VIEW_pUnitKeyTable(count);
  EXPECT_EQ(count, sizeof names / sizeof names[0]) << "every switch has one name";
  for (const auto &n : names) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(DD_KEYBOARD_eSwitchOfCode(VIEW_u16UnitKeyCode(n.name)), n.dkey);
  }
  EXPECT_EQ(VIEW_u16UnitKeyCode("ZOOM"), 0);
  EXPECT_EQ(VIEW_u16UnitKeyCode(""), 0);
}
