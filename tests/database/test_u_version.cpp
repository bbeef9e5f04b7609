// The version record and the detection of a version change.
#include <cstring>

#include "db_test_support.h"
#include "database/u_version.h"

using DatabaseVersion = dbtest::StoreTest;

namespace {

// Checks the texts of the version record and how a start compares the version stored in 'SFVR'
// with VERSION_NUMBER. Each detection case builds a store, runs the detection once, and then reads
// the remembered results and the updated item through fetch(), which also fails the test when the
// item is missing.
U32 fetch(const char *id) {
  U32 u32Value = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u32Value, nullptr, nullptr)) << id;
  return u32Value;
}

}  // namespace

TEST_F(DatabaseVersion, VersionRecordTexts) {
  const VERSION_INFO *pInfo = VERSION_pversion_infoGetCurrentVersion();
  EXPECT_STREQ(reinterpret_cast<const char *>(pInfo->version), "7.670");
  EXPECT_STREQ(reinterpret_cast<const char *>(pInfo->date), "Jun  1 2015");
  EXPECT_STREQ(reinterpret_cast<const char *>(pInfo->speed), "550Mhz");
  EXPECT_STREQ(reinterpret_cast<const char *>(pInfo->rev), "---");
  H_DATABASE_bUpdateValueU32(FCID("CREV"), 12, P_NORMAL);
  // The revision is taken from 'CREV' when the record is requested, so the record has to be
  // fetched again after the item changes.
  EXPECT_STREQ(reinterpret_cast<const char *>(VERSION_pversion_infoGetCurrentVersion()->rev), "12");
}

TEST_F(DatabaseVersion, VersionChangeDetection) {
  struct Case {
    const char *what;
    int sfvr, sags, sage;  // -1: not in the store
    // The two results are independent: upgrading depends on 'SAGS' and 'SAGE', and is false only
    // where both are stored and equal.
    BOOLEAN changed, upgrading;
  } cases[] = {
      {"first start", -1, -1, -1, TRUE, TRUE},
      {"same version, groups done", 7670, 3, 3, FALSE, FALSE},
      {"same version, groups differ", 7670, 3, 4, FALSE, TRUE},
      {"older version, groups done", 7600, 3, 3, TRUE, FALSE},
      {"same version, no group marks", 7670, -1, -1, FALSE, TRUE},
  };
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    if (c.sfvr >= 0) H_DATABASE_bUpdateValueU32(FCID("SFVR"), static_cast<U32>(c.sfvr), P_NORMAL);
    if (c.sags >= 0) H_DATABASE_bUpdateValueU32(FCID("SAGS"), static_cast<U32>(c.sags), P_NORMAL);
    if (c.sage >= 0) H_DATABASE_bUpdateValueU32(FCID("SAGE"), static_cast<U32>(c.sage), P_NORMAL);
    // Registering after the set-up writes leaves mailbox 23 to count what the detection itself
    // writes.
    H_DATABASE_bRegisterForDataWithConditions(FCID("SFVR"), 23, FALSE, FALSE, TRUE);
    EXPECT_EQ(VERSION_bDetectVersionChange(), c.changed) << c.what;
    EXPECT_EQ(VERSION_bIsVersionChanged(), c.changed) << c.what;
    EXPECT_EQ(VERSION_bIsUpgradingToGroupedWaypointManagement(), c.upgrading) << c.what;
    EXPECT_EQ(fetch("SFVR"), VERSION_NUMBER) << c.what;
    EXPECT_EQ(dbtest::drain(23).size(), c.changed ? 1u : 0u) << c.what << ": written only when changed";
  }
}
