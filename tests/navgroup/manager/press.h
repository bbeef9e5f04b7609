// Keys through the manager's handler as the navigation task hands them on,
// each answered with the click it gave.
#pragma once

#include <gtest/gtest.h>

#include "LSVC/l_sema.h"
#include "key_click.h"
#include "key_message.h"
#include "keyboard/u_keyboard.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"

using testsupport::Click;

// One key through the handler; its click.
inline char Press(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
  MSG_KEY_CHANGE k = testsupport::Key(key, cursor);
  Click();
  EXPECT_TRUE(T_NAV_GROUP_bHandleKeys(&k)) << key;
  return Click();
}
inline char Up() { return Press(KEY_BIT_CURSOR, CURSOR_NORTH); }
inline char Down() { return Press(KEY_BIT_CURSOR, CURSOR_SOUTH); }
inline char Left() { return Press(KEY_BIT_CURSOR, CURSOR_WEST); }
inline char Right() { return Press(KEY_BIT_CURSOR, CURSOR_EAST); }
