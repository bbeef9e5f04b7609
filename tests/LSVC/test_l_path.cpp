/*
 * Checks that L_PATH_Board and L_PATH_bBoard prefix paths with VELMAR_ROOT while it is set,
 * calling L_PATH_vReset after each change to the environment.
 */
#include "LSVC/l_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(BoardRoot, PrefixesAbsolutePathsAndRefusesTooLong) {
  setenv("VELMAR_ROOT", "/tmp/board/", 1);
  L_PATH_vReset();
  EXPECT_EQ(L_PATH_Board("/dev/fb1"), "/tmp/board/dev/fb1");
  // The result needs 27 characters; 15 fit.
  char buf[16];
  EXPECT_FALSE(L_PATH_bBoard("/dev/input/event0", buf, sizeof buf));
  EXPECT_STREQ(buf, "");
  char big[64];
  EXPECT_TRUE(L_PATH_bBoard("/dev/fb1", big, sizeof big));
  EXPECT_STREQ(big, "/tmp/board/dev/fb1");

  unsetenv("VELMAR_ROOT");
  L_PATH_vReset();
  EXPECT_EQ(L_PATH_Board("/dev/fb1"), "/dev/fb1");
}
