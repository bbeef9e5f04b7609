// Shared by the data-store tests: a store emptied per test, a clock the test
// moves by hand, and a mailbox reader that collects new-data messages.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "temp_dir.h"

namespace dbtest {

// The wall clock the store sees, in seconds.
inline time_t g_tNow = 1'000'000;
inline time_t tTestNow() { return g_tNow; }

struct NewData {
  FOURCHARID id;
  U32 value;
  BOOLEAN valid;
  bool operator==(const NewData &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const NewData &n) {
  const char letters[5] = {static_cast<char>(n.id), static_cast<char>(n.id >> 8), static_cast<char>(n.id >> 16),
                           static_cast<char>(n.id >> 24), 0};
  return os << "{" << letters << ", " << n.value << ", " << (n.valid ? "valid" : "invalid") << "}";
}

// Takes every message waiting in the mailbox, in order, and disposes of it.
inline std::vector<NewData> drain(MBOX mbox) {
  std::vector<NewData> got;
  while (RTXCMSG *pHdr = L_MBOX_Receive(mbox)) {
    const auto *pMsg = reinterpret_cast<const MESSAGE_NEW_DATA *>(pHdr);
    EXPECT_EQ(pMsg->Header.Cmd, CMD_ID_NEW_DATA);
    EXPECT_EQ(pMsg->Header.msghdr.MsgPriority, DATABASE_PRIORITY);
    got.push_back({pMsg->FourCharId, pMsg->dbValue.u32Val, pMsg->bValid});
    H_MEMORY_vDumpMail(pHdr);
  }
  return got;
}

// Data directory of this process, for anything the runtime writes.
inline void vUseTempDataDir() {
  static const bool done = [] {
    const std::string dir = testsupport::MakeProcessTempDir("db");
    if (!dir.empty()) setenv("VELMAR_CWD", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vUseTempDataDir();
    g_tNow = 1'000'000;
    H_DATABASE_vSetClock(&tTestNow);
    H_DATABASE_vInit();
  }
  void TearDown() override {
    H_DATABASE_vInit();
    H_DATABASE_vSetClock(nullptr);
  }
};

}  // namespace dbtest
