// The PC tools' key path against the unit's key reader: the key FIFO outlives
// its writers (the viewer may close the key device and open it again any number
// of times, and every key still reaches the reader thread; nothing here holds
// the FIFO open besides the writer of the moment and the unit's own process).
#include <linux/input.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_keyboard.h"
#include "key_device.h"
#include "key_flags.h"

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
