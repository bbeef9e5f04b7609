// Destination tables: registering, refusing the 21st, reusing the lowest free
// slot, removing by word or whatever the word, iterating, looking up words;
// and the lock wrappers' nesting answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "network/u_gmsg.h"

namespace {

GMSG_ADDRESS Peer(U32 n, U32 port = 50752) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, htonl(0x0A000000u + n), port);
  return a;
}

class NetworkDestTest : public ::testing::Test {
 protected:
  void TearDown() override { U_NETWORKDEST_pvFree(table); }
  // The fixture is built for each test, so each test starts with an empty table of its own, which
  // TearDown frees.
  void *table = U_NETWORKDEST_pvNew();
};

TEST_F(NetworkDestTest, TheTwentyFirstIsRefusedAndAFreedSlotIsReusedLowestFirst) {
  for (U32 i = 0; i < 20; ++i) {
    GMSG_ADDRESS a = Peer(i + 1);
    // Peer i + 1 gets word i, so Peer(2) carries word 1. The removal by word further down depends
    // on this.
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(table, &a, TRUE, i));
  }
  GMSG_ADDRESS extra = Peer(99);
  EXPECT_FALSE(U_NETWORKDEST_bRegisterNetworkDestination(table, &extra, TRUE, 0));
  GMSG_ADDRESS fifth = Peer(5), second = Peer(2);
  // Slot 4 is freed before slot 1. The new entry must land in slot 1, which shows that the lower
  // index wins and not the slot freed first.
  EXPECT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(table, &fifth, FALSE, 0xFFFFFFFFu));
  EXPECT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(table, &second, FALSE, 1));
  EXPECT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(table, &extra, TRUE, 7));
  EXPECT_TRUE(GMSG_bAddressEqual(&static_cast<NetworkDestinationsType *>(table)->slot[1], &extra));
}

TEST_F(NetworkDestTest, RegistrationsByAddressAndWord) {
  // The rows share one table and build on each other, so their order matters.
  struct ROW {
    U32 peer;
    BOOLEAN bRegister;
    U32 word;
    BOOLEAN answer;
    int used;  // slots in use afterwards
  } rows[] = {
      {1, TRUE, 3, TRUE, 1},
      {1, TRUE, 3, TRUE, 1},    // same address and word: one slot
      {1, TRUE, 4, TRUE, 2},    // another word: another slot
      {1, FALSE, 9, FALSE, 2},  // no slot with that word
      {1, FALSE, 4, TRUE, 1},
      {1, FALSE, 0xFFFFFFFF, TRUE, 0},  // any word
      {1, FALSE, 0xFFFFFFFF, FALSE, 0},
  };
  for (const ROW &row : rows) {
    GMSG_ADDRESS a = Peer(row.peer);
    EXPECT_EQ(U_NETWORKDEST_bRegisterNetworkDestination(table, &a, row.bRegister, row.word), row.answer);
    int used = 0;
    // The index must start at 0; each call moves it past the slot it returned.
    U32 index = 0, word = 0;
    while (U_NETWORKDEST_gapNext(table, &index, &word) != nullptr) ++used;
    EXPECT_EQ(used, row.used);
  }
}

TEST_F(NetworkDestTest, IterationVisitsUsedSlotsInOrder) {
  auto *t = static_cast<NetworkDestinationsType *>(table);
  // Slots are filled directly because registering would use the lowest ones and leave no gaps to
  // skip.
  t->slot[3] = Peer(3);
  t->userData[3] = 33;
  t->slot[7] = Peer(7);
  t->userData[7] = 77;
  U32 index = 0, word = 0;
  EXPECT_EQ(U_NETWORKDEST_gapNext(table, &index, &word), &t->slot[3]);
  EXPECT_EQ(index, 4u);
  EXPECT_EQ(word, 33u);
  EXPECT_EQ(U_NETWORKDEST_gapNext(table, &index, &word), &t->slot[7]);
  EXPECT_EQ(index, 8u);
  EXPECT_EQ(U_NETWORKDEST_gapNext(table, &index, &word), nullptr);
  // At the end the index equals the number of slots.
  EXPECT_EQ(index, 20u);
  EXPECT_EQ(U_NETWORKDEST_gapNext(nullptr, &index, &word), nullptr);
}

TEST_F(NetworkDestTest, WordsAreFoundByAddressAndStartAtZero) {
  // The port is 1, yet the lookup gets only the address: the port plays no part in it.
  GMSG_ADDRESS a = Peer(4, 1);
  ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(table, &a, TRUE, 12));
  U32 word = 5;
  U_NETWORKDEST_vFindUserData(table, htonl(0x0A000004u), &word);
  EXPECT_EQ(word, 12u);
  word = 5;
  // 0x63 is 99, an address never registered, so the caller's word stays 5. Address 0 does
  // overwrite it, with 0.
  U_NETWORKDEST_vFindUserData(table, htonl(0x0A000063u), &word);
  EXPECT_EQ(word, 5u);
  U_NETWORKDEST_vFindUserData(table, 0, &word);
  EXPECT_EQ(word, 0u);
}

TEST(GmutexTest, ANestedLockAnswersFalseAndOneUnlockLeavesItHeld) {
  // The same thread takes the lock three times, for depths 1, 2 and 3. The first two unlocks leave
  // depths 2 and 1 and answer FALSE; the third frees the lock and answers TRUE. A nested
  // MUTEX_bTryLock answers TRUE where a nested MUTEX_bLock answers FALSE.
  GMUTEX m = RES_GMSG_MBOX_LIST;
  EXPECT_TRUE(MUTEX_bInit(&m, TRUE));
  EXPECT_TRUE(MUTEX_bLock(&m));
  EXPECT_FALSE(MUTEX_bLock(&m));
  EXPECT_TRUE(MUTEX_bTryLock(&m));
  EXPECT_FALSE(MUTEX_bUnlock(&m));
  EXPECT_FALSE(MUTEX_bUnlock(&m));
  EXPECT_TRUE(MUTEX_bUnlock(&m));
  EXPECT_TRUE(MUTEX_bDestroy(&m));
}

}  // namespace
