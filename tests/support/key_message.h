// A key as the keyboard task sends it to the task that holds it: a key-down
// message (command 37), its count (1: the first message of a press) and the
// cursor pad's direction.
#pragma once

#include "cmd_id.h"
#include "keyboard/u_keyboard.h"

namespace testsupport {

inline MSG_KEY_CHANGE Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 1) {
  MSG_KEY_CHANGE k{};
  k.header.Cmd = CMD_ID_KEY_CHANGE;
  k.key = key;
  k.state = KEY_DOWN;
  k.count = count;
  k.cursor = cursor;
  return k;
}

}  // namespace testsupport
