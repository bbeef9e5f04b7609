// A test station's line for the factory test: its bytes put into channel 0's
// receive queue and the receiver run over them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "LSVC/l_queue.h"
#include "t_inlinetest_private.h"

namespace inltest {

constexpr QUEUE RX0 = 2;

// What the factory test sent back for the line; sent collects the reply bytes.
inline std::string RunLine(std::string &sent, const std::string &in) {
  sent.clear();
  for (char c : in) {
    const U16 e = static_cast<U8>(c);
    EXPECT_EQ(L_QUEUE_Put(RX0, &e), 0);
  }
  T_INLINETEST_vHandleRX();
  return sent;
}

}  // namespace inltest
