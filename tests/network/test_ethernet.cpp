// The Ethernet task's own logic, driven message by message: the unit's id
// from its serial number and date code, the interface and address state by
// the event table, and one alarm per fault event.
#include <gtest/gtest.h>

#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "tone/t_tone.h"

namespace {

// IEIF follows the interface and IERD the address; SIPD is TRUE for DHCP and FALSE for a fixed
// address.
constexpr FOURCHARID SMAC = FCID("SMAC"), SENU = FCID("SENU"), SEDU = FCID("SEDU"), IEIF = FCID("IEIF"),
                     IERD = FCID("IERD"), SIPD = FCID("SIPD"), SFEF = FCID("SFEF"), SITP = FCID("SITP");

// The fetch's own result is not checked; v starts at 0, so an item the fetch does not fill reads
// as FALSE.
BOOLEAN Bool(FOURCHARID id) {
  U32 v = 0;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v != 0 ? TRUE : FALSE;
}

// Gives the task's handler one event on the calling thread, so the database items and alarms it
// causes are in place on return.
void Event(ETHERNET_EVENT e) {
  auto *m = static_cast<MSG_ETHERNET_EVENT *>(H_MEMORY_pvMalloc(sizeof(MSG_ETHERNET_EVENT)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_ETHERNET_EVENT;
  m->eEvent = e;
  T_ETHERNET_vHandleMessage(&m->header);
}

// The alarms the task sent, each released.
std::vector<std::pair<S32, std::string>> Alarms() {
  // Besides collecting, this checks what the alarms have in common: the same tone, no reminder
  // tone, no left icon or choice and no cancel function. They differ in priority and text, which
  // are returned.
  std::vector<std::pair<S32, std::string>> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *a = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
    EXPECT_EQ(a->header.Cmd, CMD_ID_SET_ALARM);
    EXPECT_FALSE(a->bExtended);
    EXPECT_EQ(a->InitialToneID, TONE_GENERAL_ALERT);
    EXPECT_EQ(static_cast<U32>(a->ReminderToneID), 0u);
    EXPECT_EQ(a->pLeftIcon, nullptr);
    EXPECT_EQ(a->pLeftChoice, nullptr);
    EXPECT_EQ(a->pFunctionAlarmCancel, nullptr);
    // The text is copied into a string of its own here, before the message is released.
    out.emplace_back(a->Priority, a->pMessageString);
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Starts each test from a fresh database and a reset task, so items set by one test are gone in
// the next.
class EthernetTest : public testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    T_ETHERNET_vResetState();
  }
};

TEST_F(EthernetTest, TheUnitIdComesFromSerialNumberAndDateCodeWhenItHoldsThePlaceholder) {
  // In the first row 1234 is 0x04D2, and the low byte 0x12 of the date code goes above it:
  // 0x1204D2. The placeholder is id 1; with a serial of 0, 1 or all ones, or a date of 0 or all
  // ones, it becomes 0.
  struct CASE {
    const char *what;
    bool macValid;
    U32 mac, serial, date;
    U32 expected;
    // Where this is true, the default-priority write at the end of the loop must return FALSE.
    bool userWriteWins;  // a later default (priority 14) write replaces it
  } cases[] = {
      {"serial 1234, date 0x0812", true, 1, 1234, 0x0812, 0x1204D2, false},
      {"serial 1", true, 1, 1, 0x0812, 0, true},
      {"serial 0", true, 1, 0, 0x0812, 0, true},
      {"serial all ones", true, 1, 0xFFFFFFFF, 0x0812, 0, true},
      {"date 0", true, 1, 1234, 0, 0, true},
      {"date all ones", true, 1, 1234, 0xFFFFFFFF, 0, true},
      {"an id already", true, 0x0A0B0C, 1234, 0x0812, 0x0A0B0C, true},
      {"no id", false, 0, 1234, 0x0812, 0, true},
  };
  for (const CASE &c : cases) {
    H_DATABASE_vInit();
    // In the row without an id the item is not entered before the call; afterwards it must still
    // be valid, with 0.
    if (c.macValid)
      H_DATABASE_bUpdateEverythingU32(SMAC, c.mac, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(SENU, c.serial, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(SEDU, c.date, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETHERNET_vHackInitialMACAddress();
    // 0xDEAD is no row's expected id, so a fetch that writes nothing is noticed.
    U32 mac = 0xDEAD;
    BOOLEAN valid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchU32(SMAC, &mac, &valid, nullptr)) << c.what;
    EXPECT_TRUE(valid) << c.what;
    EXPECT_EQ(mac, c.expected) << c.what;
    // Priority 2 keeps the id against defaults; priority 14 does not.
    EXPECT_EQ(H_DATABASE_bUpdateValueU32(SMAC, 0x777, P_DEFAULT_SETTING) == FALSE, c.userWriteWins) << c.what;
  }
}

TEST_F(EthernetTest, InterfaceAndAddressFollowTheEventsAndEachFaultRaisesOneAlarm) {
  H_DATABASE_bUpdateEverythingBoolean(SITP, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(CCST, STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(SIPD, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // The rows are one continuing run in which each expects the state left by the events before it,
  // so their order matters. DHCP_UP between the faults brings the interface back, so that the next
  // one can be seen to take it down. A connection fault raises its alarm but changes neither item.
  // A lost link clears just the address, and the link's return does not bring it back. The unknown
  // event 77 changes nothing.
  struct STEP {
    ETHERNET_EVENT event;
    BOOLEAN ieif, ierd;
    S32 alarm;  // -1: none
    const char *text;
  } steps[] = {
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_ADDRESS_READY, TRUE, TRUE, -1, ""},
      {ETHERNET_EVENT_ADDRESS_READY, TRUE, TRUE, -1, ""},
      {ETHERNET_EVENT_CONNECTION_FAULT, TRUE, TRUE, ETHERNET_CONNECTION_FAULT_ALARM, "Ethernet Connection Fault"},
      {ETHERNET_EVENT_ADDRESS_DOWN, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_ADDRESS_READY, TRUE, TRUE, -1, ""},
      {ETHERNET_EVENT_NETLINK_DOWN, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_NETLINK_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_DHCP_ERROR, FALSE, FALSE, DHCP_ERROR_ALARM, "DHCP Error"},
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_IP_CONFLICT, FALSE, FALSE, IP_ADDRESS_CONFLICT_ALARM, "IP Address Conflict"},
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_MAC_CONFLICT, FALSE, FALSE, MAC_ADDRESS_CONFLICT_ALARM, "MAC Address Conflict"},
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_SETUP_ERROR, FALSE, FALSE, IP_SETUP_ERROR_ALARM, "IP Setup Error"},
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_FATAL_ERROR, FALSE, FALSE, FATAL_ETHERNET_ERROR_ALARM, "Fatal Ethernet Error"},
      {ETHERNET_EVENT_DHCP_UP, TRUE, FALSE, -1, ""},
      {ETHERNET_EVENT_DHCP_DOWN, FALSE, FALSE, -1, ""},
      {static_cast<ETHERNET_EVENT>(77), FALSE, FALSE, -1, ""},
  };
  for (const STEP &s : steps) {
    Event(s.event);
    EXPECT_EQ(Bool(IEIF), s.ieif) << s.event;
    EXPECT_EQ(Bool(IERD), s.ierd) << s.event;
    const auto alarms = Alarms();
    if (s.alarm < 0) {
      EXPECT_TRUE(alarms.empty()) << s.event;
    } else {
      ASSERT_EQ(alarms.size(), 1u) << s.event;
      EXPECT_EQ(alarms[0].first, s.alarm);
      EXPECT_EQ(alarms[0].second, s.text);
    }
  }
  // The first ready address marked the network as found on this unit.
  EXPECT_TRUE(Bool(SFEF));
  // A fixed address keeps the interface up when DHCP goes down.
  H_DATABASE_bUpdateValueBoolean(SIPD, FALSE, P_NORMAL);
  // In the table, with SIPD still TRUE, the same two events ended with IEIF FALSE.
  Event(ETHERNET_EVENT_DHCP_UP);
  Event(ETHERNET_EVENT_DHCP_DOWN);
  EXPECT_TRUE(Bool(IEIF));
}

TEST_F(EthernetTest, NoNetworkIsPersistedDuringTheInlineTest) {
  H_DATABASE_bUpdateEverythingBoolean(SITP, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(CCST, STATE_INLINE_TEST, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Event(ETHERNET_EVENT_ADDRESS_READY);
  // In STATE_NORMAL_RUN this event sets SFEF, as the test above shows; in the inline test it must
  // leave it unset.
  EXPECT_FALSE(Bool(SFEF));
}

}  // namespace
