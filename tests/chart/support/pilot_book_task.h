// The pilot-book viewer's thread for tests: a body run as task 40 of the
// test task table, then every message waiting in the viewer's mailbox handled
// as its loop would.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "LSVC/l_mbox.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_html_private.h"
#include "test_tasks.h"

inline void InPilotBookTask(const std::function<void()> &body) {
  EXPECT_EQ(TEST_s32StartTask(40,
                              [&] {
                                body();
                                while (RTXCMSG *p = L_MBOX_Receive(M_HTML)) {
                                  T_HTML_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
                                  H_MEMORY_vDumpMail(p);
                                }
                              }),
            0);
  EXPECT_TRUE(TEST_bWaitTaskEnded(40));
}
