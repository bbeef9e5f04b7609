// The wireless-remote task's link to its dongle, message by message as the
// NMEA task relays them: the dongle's first message publishes it and asks for
// its mode, a request is repeated until acknowledged, the mode sets the
// remote's item, and a silent remote is dropped after 45 s; the dongle's key
// numbers are checked against the remote's seven keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "t_btremote_private.h"

// The NMEA task's relay of a dongle sentence (checksum already checked).
void T_NMEA_vHandleRemoteSentence(const char *pcSentence);

namespace {

U32 g_now = 1000;
U32 Now() { return g_now; }

// What the task asked the NMEA task to write: "2,1" is a status request for
// the operating mode.
std::vector<std::string> Sent() {
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) {
    const auto *g = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_GENERIC *>(p);
    EXPECT_EQ(g->Header.Cmd, CMD_ID_BLUETOOTH_REMOTE_TX);
    out.push_back(std::to_string(g->eMsgtype) + "," + std::to_string(g->u8Value));
    H_MEMORY_vFree(p);
  }
  return out;
}

class Remote : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    btremote::vResetState();
    btremote::g_pfnNowSeconds = Now;
    g_now = 1000;
    T_BTREMOTE_vInit();
    Sent();
  }
  void TearDown() override {
    Sent();
    while (RTXCMSG *p = L_MBOX_Receive(M_BT_REMOTE)) H_MEMORY_vFree(p);
    btremote::vResetState();
    dbtest::StoreTest::TearDown();
  }
  static void Generic(REMOTE_MSG_TYPE e, U8 v) {
    auto *m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
    m->eMsgtype = e;
    m->u8Value = v;
    T_BTREMOTE_vHandleMessage(&m->Header);
  }
  static void Mode(const char *pcTwoDigits) {
    auto *m = static_cast<MSG_BLUETOOTH_REMOTE_STATUS *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_STATUS)));
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
    m->eMsgtype = BLUETOOTH_TYPE_STATUS;
    m->eStatusType = REMOTE_STATUS_TYPE_OP_MODE;
    std::memcpy(m->au8Status, pcTwoDigits, 2);
    T_BTREMOTE_vHandleMessage(&m->Header);
  }
  static U32 Item(const char (&id)[5]) {
    U32 u = 99;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID(id), &u, &bValid, nullptr) || !bValid) return 99;
    return u;
  }
};

TEST_F(Remote, TheDonglesHelloPublishesItAndAsksForItsModeOnce) {
  EXPECT_EQ(Item("IBTD"), 0u);
  EXPECT_EQ(Item("IBTR"), 0u);
  Generic(BLUETOOTH_TYPE_HELLO, 0);
  EXPECT_EQ(Item("IBTD"), 1u);
  EXPECT_EQ(Item("IBTR"), 0u);  // idle: no remote yet
  EXPECT_EQ(btremote::s_eDongleOpMode, DONGLE_OP_MODE_IDLE);
  EXPECT_TRUE(btremote::bTimerRunning(SEMA_TIMER_BT_HB));
  EXPECT_EQ(Sent(), std::vector<std::string>{"2,1"});
  Generic(BLUETOOTH_TYPE_HELLO, 0);  // a second one changes nothing
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Remote, ARequestIsRepeatedEverySecondUntilItsChecksumIsAcknowledged) {
  Generic(BLUETOOTH_TYPE_HELLO, 0);
  Sent();
  Generic(BLUETOOTH_TYPE_CHECKSUM, 0x02);  // "$PQVL127,01*02" written
  EXPECT_TRUE(btremote::bTimerRunning(SEMA_TIMER_BT_ACK));
  for (int second = 0; second < 3; ++second) {
    T_BTREMOTE_vHandleAckTimer();
    EXPECT_EQ(Sent(), std::vector<std::string>{"2,1"});
    EXPECT_EQ(btremote::s_u8LastMessageChecksum, 0);
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x02);
  }
  // A stale acknowledgement stops the repetition but keeps the request.
  Generic(BLUETOOTH_TYPE_ACK, 0x03);
  EXPECT_FALSE(btremote::bTimerRunning(SEMA_TIMER_BT_ACK));
  EXPECT_EQ(btremote::s_eLastMsgType, BLUETOOTH_TYPE_STATUS);
  // The right one clears it.
  Generic(BLUETOOTH_TYPE_CHECKSUM, 0x02);
  Generic(BLUETOOTH_TYPE_ACK, 0x02);
  EXPECT_FALSE(btremote::bTimerRunning(SEMA_TIMER_BT_ACK));
  EXPECT_EQ(btremote::s_eLastMsgType, BLUETOOTH_TYPE_NONE);
  EXPECT_EQ(btremote::s_u8LastValue, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Remote, TheDonglesModeSetsTheRemoteItem) {
  const struct {
    const char *digits;
    REMOTE_DONGLE_OP_MODE mode;
    U32 remote;
  } cases[] = {{"05", DONGLE_OP_MODE_NORMAL, 1},   {"03", DONGLE_OP_MODE_NOT_PAIRED, 0},
               {"05", DONGLE_OP_MODE_NORMAL, 1},   {"07", static_cast<REMOTE_DONGLE_OP_MODE>(7), 1},  // unknown: kept
               {"00", DONGLE_OP_MODE_FACTORY, 0},  {"06", DONGLE_OP_MODE_IDLE, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.digits);
    Mode(c.digits);
    EXPECT_EQ(btremote::s_eDongleOpMode, c.mode);
    EXPECT_EQ(Item("IBTR"), c.remote);
    EXPECT_EQ(Item("IBTD"), 1u);
  }
  EXPECT_EQ(Sent(), std::vector<std::string>{"2,1"});  // asked once, with the first message
}

TEST_F(Remote, HexPairsAsTheDongleWritesThem) {
  const struct {
    const char *pair;
    U8 value;
  } cases[] = {{"05", 5}, {"1A", 26}, {"FF", 255}, {"a0", 160}};  // 'a' counts 42
  for (const auto &c : cases)
    EXPECT_EQ(T_BTREMOTE_u8StringToInt(reinterpret_cast<const U8 *>(c.pair)), c.value) << c.pair;
}

TEST_F(Remote, ASilentRemoteIsDroppedAfterMoreThan45Seconds) {
  Mode("05");
  ASSERT_EQ(Item("IBTR"), 1u);
  const U32 last = g_now;
  const struct {
    U32 after;
    U32 items;
  } ticks[] = {{15, 1}, {30, 1}, {45, 1}, {46, 0}};
  for (const auto &t : ticks) {
    SCOPED_TRACE(t.after);
    g_now = last + t.after;
    T_BTREMOTE_vHandleHeartbeatTimer();
    EXPECT_EQ(Item("IBTD"), t.items);
    EXPECT_EQ(Item("IBTR"), t.items);
  }
  // The next mode report brings them back.
  Mode("05");
  EXPECT_EQ(Item("IBTD"), 1u);
  EXPECT_EQ(Item("IBTR"), 1u);
  // A heartbeat keeps the link and tells the battery's charge.
  g_now += 40;
  Generic(BLUETOOTH_TYPE_HEARTBEAT, 80);
  g_now += 40;
  T_BTREMOTE_vHandleHeartbeatTimer();
  EXPECT_EQ(Item("IBTR"), 1u);
  EXPECT_EQ(btremote::s_u32BatteryStatus, 80u);
}

TEST_F(Remote, ResetToDefaultsOverridesAndStartDefaultsDoNot) {
  Mode("05");
  T_BTREMOTE_vSetDefaults(FALSE);
  EXPECT_EQ(Item("IBTR"), 1u);
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_RESET_POS;
  T_BTREMOTE_vHandleMessage(m);
  EXPECT_EQ(Item("IBTR"), 0u);
  EXPECT_EQ(Item("IBTD"), 0u);
}

// The dongle numbers the keys 1 (MARK, button code 0x3A) to 7; the NMEA task
// passes the code less 0x39, so 0x39 is no key.
TEST_F(Remote, KeyNumbersFromTheDongleAreTheRemotesSevenKeys) {
  H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  const struct {
    const char *sentence;
    bool key;
    REMOTE_KEY expected;
  } cases[] = {{"PQVL100,3A,01,00*", true, REMOTE_KEY_MARK},   {"PQVL100,3B,00,00*", true, REMOTE_KEY_MINUS},
               {"PQVL100,3D,01,00*", true, REMOTE_KEY_MENU},   {"PQVL100,40,01,00*", true, REMOTE_KEY_VIEW2},
               {"PQVL100,39,01,00*", false, REMOTE_KEY_MARK},  {"PQVL100,41,01,00*", false, REMOTE_KEY_MARK},
               {"PQVL100,00,01,00*", false, REMOTE_KEY_MARK}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sentence);
    T_NMEA_vHandleRemoteSentence(c.sentence);
    RTXCMSG *p = L_MBOX_Receive(M_BT_REMOTE);
    ASSERT_NE(p, nullptr);
    const auto *b = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_BUTTON *>(p);
    REMOTE_KEY key = REMOTE_KEY_VIEW1;
    EXPECT_EQ(T_BTREMOTE_bRemoteKey(b->eRemoteKey, &key) != FALSE, c.key);
    if (c.key) {
      EXPECT_EQ(key, c.expected);
    }
    T_BTREMOTE_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));  // taken in without harm
  }
}

}  // namespace
