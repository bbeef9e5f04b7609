// The downrigger task against register frames: what it sends on the bus from
// a fresh start, how it handles replies, failures and hostile counts, the
// settings and their two default columns, the sequences and menu actions,
// the water depth, its loss, and the zone alarm.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "acc_sim_downrigger.h"
#include "accessory/u_accessory.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"

namespace {

using namespace downrigger;

// Stands in for the task's sleep, so retries and waits cost no test time.
void vNoSleep(U32) {}
// Time seen by the task in milliseconds. It moves when a test adds to it, so a timeout such as the
// 5 s alarm hold is stepped over exactly and without waiting.
U32 s_u32Clock = 0;
U32 u32Clock() { return s_u32Clock; }

// Runs the task without a scheduler: tests call its handlers directly and then read what it posted
// from the mailboxes. The task keeps its state in file-level variables shared by all tests, hence
// the reset and the emptied mailboxes on both sides of each test.
class Downrigger : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    // The entries TALR and TACC hold the mailbox numbers for alarms and bus requests. The menu
    // mailbox, TMNU, is not set here; the tests that look at menu items register it themselves.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
    vResetState();
    // The two hooks go in after the reset. Tests that reset again halfway through also set the
    // sleep hook again, and a new test that does so should follow them.
    s_pfSleepMs = vNoSleep;
    s_pfNowMs = u32Clock;
    s_u32Clock = 1000;
    Drain();
  }
  void TearDown() override {
    vResetState();
    Drain();
  }
  static void Drain() {
    // Bus requests go through Frames and not through the plain loop below, because such a message
    // has buffers of its own that U_ACCESSORY_vFreeMessage deals with.
    Frames();
    for (MBOX b : {M_ALARM, M_DOWNRIGGER, M_ACCESSORY, M_MENU}) {
      while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
    }
    Gateway();
  }
  // Empties the gateway mailbox into pairs of data type and payload. The payload is a separate
  // allocation, so it is copied out and freed along with its message.
  static std::vector<std::pair<U32, std::vector<U8>>> Gateway() {
    std::vector<std::pair<U32, std::vector<U8>>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      const U8 *d = static_cast<const U8 *>(g->gwdata);
      // A command is compared by two bytes, the unit and the command code; for other types just
      // the first byte is kept, so a test can't check more of them than that.
      out.emplace_back(g->datatype, std::vector<U8>(d, d + (g->datatype == GW_DL_Command ? 2 : 1)));
      H_MEMORY_vFree(g->gwdata);
      H_MEMORY_vFree(p);
    }
    return out;
  }
  // Empties the alarm mailbox into pairs of command and priority, in the order posted. A message
  // that isn't a set is read as a clear, as the two have different layouts.
  static std::vector<std::pair<U32, S32>> Alarms() {
    std::vector<std::pair<U32, S32>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      out.emplace_back(g->Cmd, g->Cmd == CMD_ID_SET_ALARM ? reinterpret_cast<ALARM_SET_MESSAGE *>(p)->Priority
                                                          : reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority);
      H_MEMORY_vFree(p);
    }
    return out;
  }
  // Gives the request in the ASCII form it has on the wire: colon, address, function, data and
  // checksum in hex. The line end is cut off so that expected frames can be written as plain
  // literals. In ":040300230003D3", unit 04 is asked with function 03 for 3 registers from 0x0023,
  // and D3 is the checksum.
  static std::string Text(const MSG_SEND_2_ACCESSORY *m) {
    U8 t[ACC_COMM_TEXT_SIZE];
    std::string s(reinterpret_cast<char *>(t), T_ACC_COMM_u32FormatTx(m->pu8Transmit, m->u32TxCount, t));
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
  }
  static MSG_SEND_2_ACCESSORY *Next() { return reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM)); }
  static void Free(MSG_SEND_2_ACCESSORY *m) {
    U_ACCESSORY_vFreeMessage(m);
  }
  // Takes the requests out without answering them. The task still believes a request is under way
  // afterwards, so use Answer, Fail or Serve where the sequence has to go on.
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    while (MSG_SEND_2_ACCESSORY *m = Next()) {
      out.push_back(Text(m));
      Free(m);
    }
    return out;
  }
  // The one request out, answered: a read with its registers, a write acknowledged.
  static std::string Answer(const std::vector<U16> &regs = {}) {
    // Takes a single request. Where the reply handler posts a follow-up, that one stays in the
    // mailbox for the next Answer, so consecutive calls without a tick between them prove that a
    // step was chained to the reply.
    MSG_SEND_2_ACCESSORY *m = Next();
    EXPECT_NE(m, nullptr);
    if (m == nullptr) return "";
    const std::string t = Text(m);
    U8 *r = m->pu8Receive;
    // The function code is read from the receive buffer before anything is written there, so the
    // request has to arrive with it already filled in. A write needs no data, just the error code
    // set below.
    if (r[1] == ACC_READ_HOLDING_REGISTERS) {
      r[2] = static_cast<U8>(2 * regs.size());
      // Registers go high byte first from byte 3 on: 300 becomes 0x01, 0x2C. The bound stops at
      // the buffer size the request asked for, while the byte count in r[2] still states the full
      // list.
      for (size_t i = 0; i < regs.size() && 4 + 2 * i < m->u32RxCount; ++i) {
        r[3 + 2 * i] = static_cast<U8>(regs[i] >> 8);
        r[4 + 2 * i] = static_cast<U8>(regs[i] & 0xFF);
      }
    }
    m->error = ERROR_NO_ERROR;
    // The handler takes over the message, so it must not be freed or read after this call; that is
    // why the text was taken first.
    T_DOWNRIGGER_vHandleReply(m);
    return t;
  }
  // Ends the one request out with a bus error, or with an exception reply if a code is given. For
  // an exception, pass ERROR_NO_ERROR: the frame itself arrived well and the refusal is inside it.
  static std::string Fail(ACC_COMM_ERROR e, U8 u8Exception = 0) {
    MSG_SEND_2_ACCESSORY *m = Next();
    EXPECT_NE(m, nullptr);
    if (m == nullptr) return "";
    const std::string t = Text(m);
    m->error = e;
    if (u8Exception != 0) {
      // The bit is added to the function code already in the buffer, which is how Modbus marks an
      // exception; the code itself follows in the next byte.
      m->pu8Receive[1] |= ACC_EXCEPTION_BIT;
      m->pu8Receive[2] = u8Exception;
    }
    T_DOWNRIGGER_vHandleReply(m);
    return t;
  }
  // Every request out answered by the simulated link (none: a time-out),
  // until no request is left; returns the request texts.
  static std::vector<std::string> Serve(DownriggerLinkSim &link) {
    std::vector<std::string> out;
    // The loop also picks up requests that the handler posts in answer to a reply, so a whole
    // chained sequence, retries included, runs within one call.
    while (MSG_SEND_2_ACCESSORY *m = Next()) {
      out.push_back(Text(m));
      const std::vector<U8> req(m->pu8Transmit, m->pu8Transmit + m->u32TxCount);
      const std::vector<U8> reply = link.Answer(req);
      m->error = reply.empty() ? ERROR_TIMEOUT : ERROR_NO_ERROR;
      // Copies no more than the receive buffer holds, even if the simulated reply is longer. An
      // empty reply copies nothing and was turned into a time-out above.
      std::copy_n(reply.begin(), std::min<size_t>(reply.size(), m->u32RxCount), m->pu8Receive);
      T_DOWNRIGGER_vHandleReply(m);
    }
    return out;
  }
  // Ticks of the task with the link answering after each.
  static void Run(DownriggerLinkSim &link, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      T_DOWNRIGGER_vHandleTimer();
      Serve(link);
    }
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) T_DOWNRIGGER_vHandleTimer();
  }
  // Reports the link as present with the given software version. The message is a local variable,
  // so it is valid for the length of the call. Version 3000 leads to normal operation, 2999 to a
  // download.
  static void Found(U16 u16Version) {
    s_bRunSystemFlag = TRUE;
    MSG_UNIT_FOUND m{};
    m.state = TRUE;
    m.versionSoftware = u16Version;
    T_DOWNRIGGER_vHandleUnitFound(&m);
  }
  static void NewData(FOURCHARID id, float f, BOOLEAN bValid = TRUE) {
    // On the heap, unlike the message in Found, because T_DOWNRIGGER_vHandleMessage takes over
    // what it is given and nothing here frees it.
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = id;
    m->dbValue.fVal = f;
    m->bValid = bValid;
    T_DOWNRIGGER_vHandleMessage(&m->Header);
  }
  // A local link with the two units of the reference set-up, found and
  // recovered, its configuration written and verified.
  static void TwoUnitsReady() {
    Found(3000);
    // With no units known yet, the first request, the read of the active units, is out by the
    // fourth tick. It remains the single request while it is unanswered.
    Ticks(4);
    EXPECT_EQ(Answer({2, 0, 1}), ":040300230003D3");
    Ticks(1);
    // The status read covers 2 + 2 x units registers: two counts, then mode and depth for each
    // unit. Two units make 6 registers, three make 8.
    EXPECT_EQ(Answer({2, 1, 0, 0, 0, 0}), ":04030170000682");
    Ticks(1);
    // Twelve settings from register 0x53, 24 (0x18) data bytes. Read in hex they are 3, 3, 20, 20,
    // 7, 1600, 0, 10, 1520, 5, 6 and 300. Unit 2's block lies 0x20 registers higher, at 0x73, and
    // its write follows the first acknowledgement without a tick.
    EXPECT_EQ(Answer(), ":04100053000C180003000300140014000706400000000A05F000050006012CC3");
    EXPECT_EQ(Answer(), ":04100073000C180003000300140014000706400000000A05F000050006012CA3");
    // What the verification reads back: 14 registers from 0x52, the mode (1), then the twelve
    // settings as written, then the manual depth (0). A match clears bConfigChanged; changing a
    // default means changing both the frames above and this list.
    const std::vector<U16> block = {1, 3, 3, 20, 20, 7, 1600, 0, 10, 1520, 5, 6, 300, 0};
    EXPECT_EQ(Answer(block), ":04030052000E99");
    EXPECT_EQ(Answer(block), ":04030072000E79");
    EXPECT_EQ(s_nActiveSequence, 0);
    EXPECT_FALSE(s_aDownrigger[0].bConfigChanged);
    EXPECT_FALSE(s_aDownrigger[1].bConfigChanged);
  }
};

TEST_F(Downrigger, FreshLinkIsFoundRecoveredConfiguredVerifiedThenPolled) {
  TwoUnitsReady();
  EXPECT_EQ(s_eAccesoryStatus, ACCESSORY_READY);
  EXPECT_EQ(s_s32TimerPeriodMs, 500);
  // Two rounds show that the poll repeats: one tick sends the status read, its reply brings on the
  // sensor read, and after that nothing more goes out until the next tick.
  for (int round = 0; round < 2; ++round) {
    Ticks(1);
    EXPECT_EQ(Answer({2, 1, 0, 40, 0, 80}), ":04030170000682");
    EXPECT_EQ(Answer({100, 2150, 35, 120, 64}), ":040301110005E2");
    EXPECT_TRUE(Frames().empty());
  }
  EXPECT_EQ(s_aDownrigger[1].u32CurrentDepthFtX4, 80u);
  EXPECT_EQ(s_aSnTModules[0].u16Light, 99u);
  EXPECT_EQ(s_tWhichSNT, SNT_CALYRA);
  // The water depth goes to register 32 in feet x 4.
  NewData(FCID("IDEP"), 12.0f);  // metres
  Ticks(1);
  const std::vector<std::string> f = Frames();
  ASSERT_FALSE(f.empty());
  // 12 m is 39.37 ft, times 4 gives 157.48, sent as 157 or 0x009D.
  EXPECT_EQ(f[0], ":04100020000102009D2C");
}

// Follows the same start-up against a link that keeps its own registers, then works the menu
// commands and checks where the weights end up, not just which frames were sent.
TEST_F(Downrigger, TheSimulatedLinkIsConfiguredFromTheDefaultsAndItsWeightsFollowTheMenus) {
  AccessorySim bus;
  DownriggerLinkSim link(bus, 2, 1);
  Found(3000);
  std::vector<std::string> sent;
  for (int i = 0; i < 8; ++i) {
    Ticks(1);
    for (const std::string &t : Serve(link)) sent.push_back(t);
  }
  // The fresh unit's defaults go to both units and come back verified.
  const std::vector<std::string> first = {
      ":040300230003D3", ":04030170000682",
      ":04100053000C180003000300140014000706400000000A05F000050006012CC3",
      ":04100073000C180003000300140014000706400000000A05F000050006012CA3", ":04030052000E99", ":04030072000E79",
      ":04030170000682", ":040301110005E2"};
  ASSERT_GE(sent.size(), first.size());
  // Only the start of the traffic is compared, since after the eighth request the poll repeats and
  // the number of rounds depends on the tick count.
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + static_cast<long>(first.size())), first);
  EXPECT_EQ(s_u8NumDownRiggers, 2);
  EXPECT_EQ(s_u8ActiveSnts, 1);
  EXPECT_FALSE(s_aDownrigger[0].bConfigChanged);
  // Activate All (a fresh unit is in manual at 0 ft: 10 ft of 400 ft of reel
  // and 380 ft max depth are set here), then Stop All, then Park All.
  for (U8 k = 0; k < 2; ++k) s_aDownrigger[k].u32ManualDepth = 40;
  T_DOWNRIGGER_vActivateAllMenuCmd();
  Run(link, 12);
  EXPECT_EQ(link.Mode(0), DL_MODE_MANUAL);
  EXPECT_EQ(link.Depth(1), 40);
  EXPECT_EQ(s_aDownrigger[1].u32CurrentDepthFtX4, 40u);
  EXPECT_TRUE(s_aDownrigger[1].bDownriggerActive);
  T_DOWNRIGGER_vParkAllMenuCmd();
  Run(link, 12);
  EXPECT_EQ(link.Mode(0), DL_MODE_OFF);
  EXPECT_EQ(link.Depth(0), 0);
  EXPECT_FALSE(s_aDownrigger[0].bDownriggerActive);
  // A stop holds the weights where they are on their way down.
  T_DOWNRIGGER_vActivateAllMenuCmd();
  // Few enough ticks that the weights are still moving when the stop comes; the twelve ticks above
  // let them arrive.
  Run(link, 3);
  T_DOWNRIGGER_vStopAllMenuCmd();
  Run(link, 1);
  // Read after the tick that carries the stop to the link, as the weights go on moving until then.
  // Six more ticks must not change it.
  const U16 held = link.Depth(0);
  Run(link, 6);
  EXPECT_EQ(link.Reg(50), 0xFFFF);
  EXPECT_EQ(link.Depth(0), held);
  EXPECT_EQ(link.Heard(":041000320001020001B6"), 1u);  // register 50 := 1 once
}

TEST_F(Downrigger, TheSimulatedLinksFaultsAreRetriedOrGivenUp) {
  using F = DownriggerLinkSim::FAULT;
  struct Case {
    std::vector<F> faults;
    size_t statusReads;  // of the first tick
  };
  // Two silences leave the third try to succeed, three use up all tries, and exceptions 2 and 3
  // end the step after one. The first two cases therefore show the same three reads but end
  // differently.
  for (const Case &c : {Case{{F::SILENT, F::SILENT}, 3}, Case{{F::SILENT, F::SILENT, F::SILENT}, 3},
                        Case{{F::EXCEPTION_2}, 1}, Case{{F::EXCEPTION_3}, 1}}) {
    SCOPED_TRACE(c.faults.size() * 10 + static_cast<size_t>(c.faults[0]));
    vResetState();
    s_pfSleepMs = vNoSleep;
    AccessorySim bus;
    DownriggerLinkSim link(bus, 2, 0);
    Found(3000);
    // A known unit count makes the very first tick send the status read instead of searching for
    // units. The last count is set alike because a difference between the two counts as a change
    // and rebuilds the menus.
    s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
    link.faults.assign(c.faults.begin(), c.faults.end());
    Ticks(1);
    const std::vector<std::string> sent = Serve(link);
    EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), ":04030170000682")), c.statusReads);
    EXPECT_EQ(s_nActiveSequence, 0);
    link.Power(false);
    Ticks(1);
    EXPECT_EQ(Serve(link).size(), 3u);  // a silent link: three tries
    Drain();
  }
}

// The check is not a plain minimum: 0xFFFF is above 3000 and still leads to a download, as does
// 2999.
TEST_F(Downrigger, VersionDecidesBetweenReadyAndDownload) {
  struct Case {
    U16 version;
    ACCESSORY_STATUS status;
  };
  for (const Case &c : {Case{3000, ACCESSORY_READY}, Case{0xFFFF, ACCESSORY_PROGRAMMING}, Case{2999, ACCESSORY_PROGRAMMING}}) {
    SCOPED_TRACE(c.version);
    vResetState();
    s_pfSleepMs = vNoSleep;
    Found(c.version);
    EXPECT_EQ(s_eAccesoryStatus, c.status);
    const std::vector<std::string> f = Frames();
    if (c.status == ACCESSORY_READY) {
      EXPECT_TRUE(f.empty());
    } else {
      ASSERT_EQ(f.size(), 1u);
      EXPECT_EQ(f[0].substr(0, 11), ":0410000500");  // program mode first
      // The periodic timer is off during a download, so no status poll gets between the
      // programming frames.
      EXPECT_EQ(s_s32TimerPeriodMs, 0);
      // The download is cut off here before it can finish, so the test frees the control block
      // itself.
      H_MEMORY_vFree(s_vpDownloadControl);
    }
    Drain();
  }
}

// A request gets three tries in all for time-outs, checksum errors and exception 4. Exceptions 2
// and 3 are answers that a repeat would not change, so they end the sequence after one try.
TEST_F(Downrigger, FailuresAreRetriedTwiceButExceptionsTwoAndThreeGiveUpAtOnce) {
  struct Case {
    ACC_COMM_ERROR error;
    U8 exception;
    int tries;
  };
  for (const Case &c : {Case{ERROR_TIMEOUT, 0, 3}, Case{ERROR_LRC, 0, 3}, Case{ERROR_NO_ERROR, 4, 3},
                        Case{ERROR_NO_ERROR, 2, 1}, Case{ERROR_NO_ERROR, 3, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.error) * 10 + c.exception);
    vResetState();
    s_pfSleepMs = vNoSleep;
    Found(3000);
    s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
    int tries = 0;
    Ticks(1);
    // Each failed try makes the handler post the next request at once, so the tries are counted
    // without further ticks. The loop ends when the task gives up.
    for (;;) {
      MSG_SEND_2_ACCESSORY *m = Next();
      if (m == nullptr) break;
      ++tries;
      EXPECT_EQ(Text(m), ":04030170000682");
      m->error = c.error;
      if (c.exception != 0) {
        m->pu8Receive[1] |= ACC_EXCEPTION_BIT;
        m->pu8Receive[2] = c.exception;
      }
      T_DOWNRIGGER_vHandleReply(m);
    }
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(s_nActiveSequence, 0);  // the sequence ended: the next tick polls again
    // A count left over here would take tries away from the next request.
    EXPECT_EQ(s_nResponseRetryCount, 0);
  }
}

TEST_F(Downrigger, HostileCountsAndShortRepliesAreLimitedOrDropped) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
  s_u8ActiveSnts = s_u8LastNumSNTs = 0;
  Ticks(1);
  // 200 downriggers claimed: the counts stop at six, and the reply of 6
  // registers is too short for six units: nothing beyond it is read.
  EXPECT_EQ(Answer({200, 300, 1, 4, 1, 8}), ":04030170000682");
  EXPECT_EQ(s_u8NumDownRiggers, 2);
  EXPECT_EQ(s_nActiveSequence, 0);
  // A recovery answered by a stray reply of no registers (a late write
  // acknowledgement) is asked again on the next tick.
  s_nPendingSequence |= 0x01;
  Ticks(1);
  EXPECT_EQ(Answer({}), ":04030170000682");
  EXPECT_EQ(s_nActiveSequence, 0);
  Ticks(1);
  EXPECT_EQ(Answer({2, 0, 1, 0, 1, 0}), ":04030170000682");
  Ticks(1);  // the configuration follows
  const std::vector<std::string> f = Frames();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f[0].substr(0, 9), ":04100053");
  // The same counts from the active-unit read: limited to six.
  T_DOWNRIGGER_vParseActiveUnits(nullptr, 0);
  const U8 frame[] = {4, 3, 6, 0, 200, 0, 0, 0xFF, 0xFF};
  T_DOWNRIGGER_vParseActiveUnits(frame, 3);
  EXPECT_EQ(s_u8NumDownRiggers, 6);
  EXPECT_EQ(s_u8ActiveSnts, 6);
  // A payload from the other unit that says it has more registers than it has.
  EXPECT_EQ(T_DOWNRIGGER_u32ReplyRegisters(frame, sizeof frame), 3u);
  const U8 liar[] = {4, 3, 250, 0, 1};
  EXPECT_EQ(T_DOWNRIGGER_u32ReplyRegisters(liar, sizeof liar), 1u);
}

// Which settings are adopted depends on the unit's mode: the upper limit when cycling, the offset
// when tracking the bottom, the manual depth in manual mode. The reel is taken in all three. A
// reply one register short changes none of them.
TEST_F(Downrigger, RecoveryReadsBackTheConfigurationOfMarkedUnits) {
  struct Case {
    DL_MODE mode;
    size_t registers;  // in the reply
    U32 upper, offset, manual, reel;
  };
  // Reply register i is block register i + 1: speed up, speed down, cycle
  // time, wave, ion volts, reel, park, offset, max depth, upper, lower, max
  // bottom, manual depth.
  const std::vector<U16> regs = {4, 5, 30, 6, 9, 800, 8, 12, 700, 44, 88, 240, 52};
  for (const Case &c : {Case{DL_MODE_CYCLE, 13, 44, 0, 0, 800}, Case{DL_MODE_BOTTOM_TRACK, 13, 0, 12, 0, 800},
                        Case{DL_MODE_MANUAL, 13, 0, 0, 52, 800}, Case{DL_MODE_MANUAL, 12, 0, 0, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + static_cast<int>(c.registers));
    vResetState();
    s_pfSleepMs = vNoSleep;
    Found(3000);
    Drain();
    s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
    // Starts from an empty record, so a setting the task did not adopt shows as 0 and can't be
    // mistaken for a default.
    s_aDownrigger[1] = DOWNRIGGER_CONTROL{};
    s_aDownrigger[1].u32Mode = c.mode;
    s_aDownrigger[1].bReadConfig = TRUE;
    s_nPendingSequence |= 0x01;  // recovery
    Ticks(1);
    EXPECT_EQ(Answer({2, 0, 1, 0, 1, 0}), ":04030170000682");
    // Register 0x73 is unit 2's block without its mode register. Unit 1 is not marked and so isn't
    // read.
    EXPECT_EQ(Answer(std::vector<U16>(regs.begin(), regs.begin() + static_cast<long>(c.registers))), ":04030073000D79");
    // The mark is cleared even after the short reply, so the read is not repeated forever.
    EXPECT_FALSE(s_aDownrigger[1].bReadConfig);
    EXPECT_EQ(s_nActiveSequence, 0);
    EXPECT_EQ(s_aDownrigger[1].u32Reel, c.reel);
    EXPECT_EQ(s_aDownrigger[1].u32UpperLimit, c.upper);
    EXPECT_EQ(s_aDownrigger[1].u32Offset, c.offset);
    EXPECT_EQ(s_aDownrigger[1].u32ManualDepth, c.manual);
    Drain();
  }
}

// The menu items registered since the last call: {view or tab text, item
// text, choices}; removals are counted apart.
struct MenuItem {
  LAYER_ID view;
  MENU_TEXT_TABLE name;
  U32 priority;
  bool operator<(const MenuItem &o) const {
    return view != o.view ? view < o.view : priority < o.priority;
  }
};
// Empties the menu mailbox, so a call whose result is ignored serves to discard earlier items.
// Removals are added to the caller's counter, which has to start at 0.
std::vector<MenuItem> MenuItems(int *pRemoved = nullptr) {
  std::vector<MenuItem> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
    auto *m = reinterpret_cast<MSG_ADD_MENU_ITEM *>(p);
    if (m->header.Cmd == CMD_ID_REGISTER_MENU_ITEM)
      out.push_back({m->view, m->descriptor.pMenuName, static_cast<U32>(m->descriptor.menuPriority)});
    else if (m->header.Cmd == CMD_ID_UNREGISTER_MENU_ITEM && pRemoved != nullptr)
      ++*pRemoved;
    H_MEMORY_vFree(p);
  }
  return out;
}

TEST_F(Downrigger, QuickpaneItemsFollowTheReportedCount) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  struct Case {
    U8 count;
    size_t itemsPerView;
  };
  // One unit gets three items in each view; from two units on there are five, and six units add no
  // more. With none, the old items are removed and nothing is put in their place.
  for (const Case &c : {Case{0, 0}, Case{1, 3}, Case{2, 5}, Case{6, 5}}) {
    SCOPED_TRACE(c.count);
    s_u8NumDownRiggers = c.count;
    T_DOWNRIGGER_vSetupMenus();
    int removed = 0;
    const std::vector<MenuItem> items = MenuItems(&removed);
    EXPECT_EQ(removed, 10);  // five items from each of the two views first
    std::set<LAYER_ID> views;
    for (const MenuItem &i : items) views.insert(i.view);
    EXPECT_EQ(items.size(), 2 * c.itemsPerView);
    EXPECT_EQ(views.size(), c.itemsPerView > 0 ? 2u : 0u);
    for (const MenuItem &i : items) {
      if (i.name == &DR_Park_Single) {
        EXPECT_EQ(i.priority, static_cast<U32>(MENU_PARK_DOWNRIGGER));
      }
      if (i.name == &DR_Stop_All) {
        EXPECT_EQ(i.priority, static_cast<U32>(MENU_STOP_ALL_DOWNRIGGERS));
      }
    }
  }
  // A status that reports another count rebuilds them.
  Found(3000);
  // Throws away whatever was registered so far, so that the count below comes from the status
  // reply alone.
  MenuItems();
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 1;
  Ticks(1);
  // The reply says 2 units where 1 was known: five items in each of two views make 10.
  Answer({2, 0, 0, 40, 0, 80});
  EXPECT_EQ(MenuItems().size(), 10u);
}

TEST_F(Downrigger, AccessoryMenuAndZoneAlarmSlider) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  struct Case {
    BOOLEAN bSuperUser, bDepth;
    size_t subItems;
    bool bSlider;
  };
  // The case without depth has to come first, since the depth sent in the second would still be
  // valid afterwards. A super user gets a third sub-item, and the slider needs a water depth.
  for (const Case &c : {Case{FALSE, FALSE, 2, false}, Case{TRUE, TRUE, 3, true}}) {
    SCOPED_TRACE(c.bSuperUser * 10 + c.bDepth);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), c.bSuperUser, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    if (c.bDepth) NewData(FCID("IDEP"), 20.0f);
    T_DOWNRIGGER_vSetupAccessoryMenu(TRUE);
    T_DOWNRIGGER_vRegisterZoneAlarmSlider();
    size_t sub = 0;
    bool bSlider = false, bTab = false;
    for (const MenuItem &i : MenuItems()) {
      sub += i.priority == MENU_SETUP_DOWNRIGGERS || i.priority == MENU_DOWNRIGGER_MODEDISPLAY ||
             i.priority == MENU_DOWNRIGGER_POS_CONTROL;
      bTab = bTab || (i.name == &DR_TrolvaneLink && i.priority == MENU_DOWNRIGGER);
      bSlider = bSlider || (i.name == &DR_Zone_Alarm && i.priority == MENU_DOWNRIGGER_ZONE_ALARM);
    }
    EXPECT_EQ(sub, c.subItems);
    EXPECT_EQ(bSlider, c.bSlider);
    int removed = 0;
    T_DOWNRIGGER_vSetupAccessoryMenu(FALSE);
    MenuItems(&removed);
    // Three removals go out in both cases, even where only two sub-items had been added.
    EXPECT_EQ(removed, 3);
  }
}

// After a power loss, what a unit is doing is compared with what its record says. The same mode is
// adopted as active, a different running mode is stopped, and a parked unit is inactive.
TEST_F(Downrigger, StatusAdoptsUnitsAfterPowerLossAndStopsThoseInAnotherMode) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 3;
  s_aDownrigger[0].u32Mode = DL_MODE_MANUAL;  // found cycling: stopped where it is
  s_aDownrigger[1].u32Mode = DL_MODE_CYCLE;   // found cycling: adopted
  s_aDownrigger[2].u32Mode = DL_MODE_MANUAL;  // found parked: inactive
  for (auto &d : s_aDownrigger) d.bCommsPowerLoss = TRUE;
  Ticks(1);
  // After the two counts come mode and depth in pairs: units 1 and 2 cycling (2) at 30 ft and 15
  // ft, unit 3 off (0) at 0.
  EXPECT_EQ(Answer({3, 0, 2, 120, 2, 60, 0, 0}), ":04030170000880");
  EXPECT_TRUE(s_aDownrigger[0].bStopPending);
  EXPECT_FALSE(s_aDownrigger[0].bDownriggerActive);
  EXPECT_TRUE(s_aDownrigger[1].bDownriggerActive);
  EXPECT_FALSE(s_aDownrigger[1].bCommsPowerLoss);
  EXPECT_FALSE(s_aDownrigger[2].bDownriggerActive);
  // The stop: current depth to the manual-depth register, then manual mode.
  Ticks(1);
  // Depth before mode: if manual mode came first, the weight would set off for the old manual
  // depth. Register 0x5F is unit 1's manual depth, 13 above its mode register 0x52.
  EXPECT_EQ(Answer().substr(0, 15), ":0410005F000102");
  EXPECT_EQ(Answer().substr(0, 19), ":041000520001020001");
  EXPECT_FALSE(s_aDownrigger[0].bStopPending);
  EXPECT_EQ(s_nActiveSequence, 0);
}

TEST_F(Downrigger, ParkSingleParksTheLinkMatesOneAfterTheOther) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 4;
  // Each entry is a link's set of units, unit 1 in bit 5 down to unit 6 in bit 0; entry 0 holds
  // those without a link. 0x14 has bits 4 and 2, units 2 and 4; 0x2B is the other four.
  s_aSavedLinks = {0x2B, 0x14, 0, 0};
  s_aDownrigger[1].u8LinkNo = 1;
  s_aDownrigger[3].u8LinkNo = 1;
  T_DOWNRIGGER_vPark2MenuCmd();
  Ticks(1);
  // Mode 0 to register 0x72, unit 2. Unit 4 follows at 0xB2, 0x52 + 3 x 0x20, once this write is
  // acknowledged.
  EXPECT_EQ(Answer(), ":04100072000102000077");
  EXPECT_EQ(Answer(), ":041000B2000102000037");
  EXPECT_TRUE(Frames().empty());
  EXPECT_FALSE(s_aDownrigger[1].bParkPending);
  EXPECT_FALSE(s_aDownrigger[3].bParkPending);
  EXPECT_EQ(s_nActiveSequence, 0);
}

TEST_F(Downrigger, ManualActivationWritesDepthThenModeAndRetriesTheDepth) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 1;
  s_aDownrigger[0].u32Mode = DL_MODE_MANUAL;
  s_aDownrigger[0].u32ManualDepth = 40;
  s_aDownrigger[0].u32Reel = 1600;
  s_aDownrigger[0].u32MaxDepth = 1520;
  T_DOWNRIGGER_vActivate1MenuCmd();
  Ticks(1);
  // The time-out must repeat the depth write, not move on to the mode, or the unit would start
  // with a depth it never received. 0x28 is 40, or 10 ft.
  EXPECT_EQ(Fail(ERROR_TIMEOUT), ":0410005F000102002862");
  EXPECT_EQ(Answer(), ":0410005F000102002862");
  EXPECT_EQ(Answer(), ":04100052000102000196");
  EXPECT_TRUE(s_aDownrigger[0].bDownriggerActive);
  EXPECT_FALSE(s_aDownrigger[0].bModeChanged);
}

TEST_F(Downrigger, ActivateAllWithAUnitOffMarksAllButRefuses) {
  Found(3000);
  s_bGwReady = TRUE;
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
  for (auto &d : s_aDownrigger) {
    d.u32Reel = 1600;
    d.u32MaxDepth = 1520;
    d.u32LowerLimit = 80;
  }
  s_aDownrigger[0].u32Mode = DL_MODE_OFF;
  s_aDownrigger[1].u32Mode = DL_MODE_CYCLE;
  T_DOWNRIGGER_vActivateAllMenuCmd();
  EXPECT_TRUE(s_aDownrigger[0].bModeChanged);
  EXPECT_TRUE(s_aDownrigger[1].bModeChanged);
  // The refusal shows in the accessory status. The marks stay on both units, and the command still
  // goes out to the gateway once.
  EXPECT_EQ(s_eAccesoryStatus, ACCESSORY_DEPTH_TOO_SHALLOW);
  const auto g = Gateway();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].first, static_cast<U32>(GW_DL_Command));
  EXPECT_EQ(g[0].second, (std::vector<U8>{0, DL_CMD_ACTIVATE_ALL}));
}

// When the link hangs on another unit, data comes in and commands go out through the gateway. The
// bus mailbox has to stay empty throughout.
TEST_F(Downrigger, RemoteLinkActsOnRecordsAndNeverUsesTheBus) {
  T_DOWNRIGGER_vGatewayUnitFound(TRUE);
  // Asked from the link's thread: the downrigger task does the work.
  EXPECT_FALSE(s_bGatewayUnit);
  while (RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER)) T_DOWNRIGGER_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  EXPECT_TRUE(s_bGatewayUnit);
  EXPECT_EQ(s_s32TimerPeriodMs, 500);
  // The payload has the layout of a status reply on the bus: 12 data bytes hold 2 units, no
  // sensors, then mode 2 at 10 ft and mode 2 at 20 ft.
  const U8 opData[] = {4, 3, 12, 0, 2, 0, 0, 0, 2, 0, 40, 0, 2, 0, 80};
  T_DOWNRIGGER_vHandleGatewayData(GW_DL_OpData, opData);
  EXPECT_EQ(s_u8NumDownRiggers, 2);
  T_DOWNRIGGER_vParkAllMenuCmd();
  Ticks(6);
  EXPECT_TRUE(Frames().empty());
  for (U8 k = 0; k < 2; ++k) {
    // No reply is simulated after the park command, so the reported mode of 0 comes from the task
    // updating its own records.
    EXPECT_EQ(s_aDownrigger[k].u32ReportedMode, 0u);
    EXPECT_FALSE(s_aDownrigger[k].bDownriggerActive);
  }
  EXPECT_EQ(Gateway().size(), 1u);
}

TEST_F(Downrigger, LinkLostWithARequestOutEndsTheSequenceSoPollingResumes) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 2;
  Ticks(1);
  EXPECT_EQ(s_nActiveSequence, SEQ_STATUS);
  MSG_UNIT_FOUND off{};
  off.state = FALSE;
  T_DOWNRIGGER_vHandleUnitFound(&off);
  // The reply that was under way still arrives after the loss. It has to end the sequence, or
  // s_nActiveSequence would block all later polling.
  Answer({2, 0, 0, 0, 0, 0});  // released unread
  EXPECT_EQ(s_nActiveSequence, 0);
  Found(3000);
  // The link is searched again from the active-unit read, although two units were known before the
  // loss.
  Ticks(4);
  EXPECT_EQ(Frames(), (std::vector<std::string>{":040300230003D3"}));
}

TEST_F(Downrigger, DefaultsFillOnlyMissingSettingsAndPointOfSaleForcesItsColumn) {
  H_DATABASE_bUpdateEverythingU32(FCID("SD1R"), 800, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_DOWNRIGGER_vSetDefaults(FALSE);
  U32 u = 0;
  H_DATABASE_bFetchU32(FCID("SD1R"), &u, nullptr, nullptr);
  // The value stored beforehand survives. The values expected one after another differ, so a fetch
  // that failed and left u alone would show.
  EXPECT_EQ(u, 800u);
  H_DATABASE_bFetchU32(FCID("SD2R"), &u, nullptr, nullptr);
  EXPECT_EQ(u, 1600u);
  H_DATABASE_bFetchU32(FCID("SD1B"), &u, nullptr, nullptr);
  EXPECT_EQ(u, 300u);
  // The maximum depth follows the stored reel at 95 percent: 800 gives 760, just as the default
  // 1600 gives 1520.
  EXPECT_EQ(s_aDownrigger[0].u32MaxDepth, 760u);
  // The point-of-sale simulation.
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_RUN_SYSTEM;
  T_DOWNRIGGER_vHandleMessage(m);
  EXPECT_TRUE(s_bSimulationStarted);
  EXPECT_EQ(s_s32TimerPeriodMs, 250);
  const U32 modes[6] = {2, 3, 2, 1, 1, 3};
  for (U8 k = 0; k < 6; ++k) {
    EXPECT_EQ(s_aDownrigger[k].u32Mode, modes[k]);
    EXPECT_TRUE(s_aDownrigger[k].bDownriggerActive);
  }
  // Same bit order as in the park test: 0x28 is units 1 and 3, 0x11 units 2 and 6, 0x06 units 4
  // and 5. The members of each link have equal modes in the list above.
  EXPECT_EQ(s_aSavedLinks, (std::array<U8, 4>{0, 0x28, 0x11, 0x06}));
  for (const auto &[id, want] : std::vector<std::pair<FOURCHARID, U32>>{
           {FCID("SD1R"), 1600}, {FCID("SD1B"), 200}, {FCID("SD3O"), 40}, {FCID("SD6H"), 80}, {FCID("SD2M"), 3}}) {
    // Here stored settings are overwritten: SD1R goes from 800 to 1600 and SD1B from 300 to 200.
    H_DATABASE_bFetchU32(id, &u, nullptr, nullptr);
    EXPECT_EQ(u, want);
  }
  Ticks(8);
  EXPECT_TRUE(Frames().empty());  // the simulation sends nothing
}

TEST_F(Downrigger, TabDepthsAreRoundedToWholeFeet) {
  struct Case {
    float feet;
    U32 ftx4;
  };
  // Rounding is to the nearest foot before the conversion to quarter feet: 10.4 becomes 10 and 40,
  // where a direct conversion would give 41 or 42. A half goes up, so 10.5 becomes 11 and 44.
  for (const Case &c : {Case{10.4f, 40}, Case{10.5f, 44}, Case{0.0f, 0}, Case{400.0f, 1600}}) {
    SCOPED_TRACE(c.feet);
    DL_MENU_TAB &t = s_aMenuTabs[1];
    t = {};
    t.u8NumLinks = 1;
    t.pDownrigger[0] = &s_aDownrigger[2];
    // The unit number counts from 0 but the database keys count from 1, so unit 2 is stored under
    // SD3D.
    s_aDownrigger[2].u8DrNo = 2;
    t.fManualDepth = c.feet;
    t.fReel = 400;
    T_DOWNRIGGER_vSaveSettings(1);
    EXPECT_EQ(s_aDownrigger[2].u32ManualDepth, c.ftx4);
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID("SD3D"), &u, nullptr, nullptr);
    EXPECT_EQ(u, c.ftx4);
    EXPECT_TRUE(s_aDownrigger[2].bConfigChanged);
  }
}

TEST_F(Downrigger, ZoneAlarmByClearanceAboveTheBottom) {
  // Bottom at 100 ft (400 ft x 4); set point 10 ft.
  s_u8NumDownRiggers = 1;
  s_aDownrigger[0].bDownriggerActive = TRUE;
  // The set point is held in metres while the weight and bottom depths are in quarter feet, so the
  // check has to convert between them.
  db_fDownriggerAlarm = 10 * 0.3048f;
  s_u16DrAvgDepth = 400;
  struct Step {
    U32 weight;     // feet x 4
    U32 advanceMs;
    bool active;
    std::vector<std::pair<U32, S32>> alarms;
  };
  const std::pair<U32, S32> raise{CMD_ID_SET_ALARM, DOWNRIGGER_DEPTH_ALARM}, clear{CMD_ID_CLEAR_ALARM, DOWNRIGGER_DEPTH_ALARM};
  const Step steps[] = {
      {400 - 44, 0, false, {}},          // 11 ft above: clear
      {400 - 36, 0, true, {raise}},      // 9 ft above
      {400 - 36, 0, true, {}},           // raised once
      {400 - 48, 0, false, {clear}},     // 12 ft: none within 5 ft, lowered at once
      {410, 0, true, {raise}},           // below the averaged bottom: no clearance
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE(i);
    s_aDownrigger[0].u32CurrentDepthFtX4 = steps[i].weight;
    s_u32Clock += steps[i].advanceMs;
    T_DOWNRIGGER_vCheckZoneAlarm();
    EXPECT_EQ(s_bAlarmActive != FALSE, steps[i].active);
    EXPECT_EQ(Alarms(), steps[i].alarms);
  }
  // Set point 3 ft, weight held 4 ft above: out of the zone but within the
  // clear depth, lowered only 5 s after the last alarm condition.
  db_fDownriggerAlarm = 3 * 0.3048f;
  // The alarm is still raised from the last step. 4 ft is outside the 3 ft zone but inside the 5
  // ft clear depth, so the wait applies.
  s_aDownrigger[0].u32CurrentDepthFtX4 = 400 - 16;
  T_DOWNRIGGER_vCheckZoneAlarm();
  EXPECT_TRUE(s_bAlarmActive);
  s_u32Clock += 5001;
  T_DOWNRIGGER_vCheckZoneAlarm();
  EXPECT_FALSE(s_bAlarmActive);
  EXPECT_EQ(Alarms(), (std::vector<std::pair<U32, S32>>{clear}));
  // Set point 0: a raised alarm is cleared on the next check.
  s_aDownrigger[0].u32CurrentDepthFtX4 = 400;
  db_fDownriggerAlarm = 10 * 0.3048f;
  T_DOWNRIGGER_vCheckZoneAlarm();
  // Discards the raise just posted, leaving the clear as the one message to be compared below.
  Alarms();
  db_fDownriggerAlarm = 0;
  T_DOWNRIGGER_vCheckZoneAlarm();
  EXPECT_FALSE(s_bAlarmActive);
  EXPECT_EQ(Alarms(), (std::vector<std::pair<U32, S32>>{clear}));
}

TEST_F(Downrigger, ThreeTicksWithoutDepthParkBottomTrackersAndTheirMates) {
  Found(3000);
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = 3;
  s_aDownrigger[0].u32Mode = DL_MODE_BOTTOM_TRACK;
  s_aDownrigger[0].u8LinkNo = 2;
  // 0x30 has bits 5 and 4 set, units 1 and 2, in entry 2, which matches u8LinkNo above. Unit 3,
  // 0x08, has no link.
  s_aSavedLinks = {0x08, 0, 0x30, 0};  // units 1 and 2 in link B
  s_aDownrigger[2].u32Mode = DL_MODE_CYCLE;
  s_Depth.bValid = FALSE;
  s_nActiveSequence = SEQ_STATUS;  // keep the poll out of the way
  Ticks(2);
  EXPECT_FALSE(s_aDownrigger[0].bParkPending);
  Ticks(1);
  EXPECT_TRUE(s_aDownrigger[0].bParkPending);
  // Unit 2 was not set to bottom tracking; it is parked because it shares unit 1's link. Unit 3
  // cycles on its own and is left alone.
  EXPECT_TRUE(s_aDownrigger[1].bParkPending);
  EXPECT_FALSE(s_aDownrigger[2].bParkPending);
  // The park is waiting and not started, as the status sequence set above still counts as active.
  EXPECT_NE(s_nPendingSequence & SEQ_PARK, 0);
}

}  // namespace

// A link that stays silent through all three tries of one step of bringing
// it up (the recovery's status read, a configuration write, a verification
// read) ends that sequence, but the configuration still reaches both units
// and is verified on later ticks: nothing else would ask for it again.
TEST_F(Downrigger, AStepGivenUpWhileConfiguringTheLinkIsTakenUpAgainOnALaterTick) {
  using F = DownriggerLinkSim::FAULT;
  struct Case {
    const char *step;
    size_t answeredBefore;  // replies the link gives before it falls silent
  };
  // The count follows the start-up order: active-unit read, recovery status read, write to unit 1,
  // write to unit 2, verification of unit 1. With 2 replies given, the silence falls on the write
  // to unit 1.
  for (const Case &c : {Case{"recovery status read", 1}, Case{"unit 1's configuration write", 2},
                        Case{"unit 2's configuration write", 3}, Case{"unit 1's verification read", 4}}) {
    SCOPED_TRACE(c.step);
    vResetState();
    s_pfSleepMs = vNoSleep;
    AccessorySim bus;
    DownriggerLinkSim link(bus, 2, 0);
    link.faults.assign(c.answeredBefore, F::NONE);
    link.faults.insert(link.faults.end(), {F::SILENT, F::SILENT, F::SILENT});
    Found(3000);
    Run(link, 12);
    // Shows that the silences were really used up; otherwise the checks below would pass on a
    // start-up without a fault.
    EXPECT_TRUE(link.faults.empty());
    EXPECT_GE(link.Heard(":04030052000E99"), 1u) << "unit 1 verified";
    EXPECT_GE(link.Heard(":04030072000E79"), 1u) << "unit 2 verified";
    EXPECT_FALSE(s_aDownrigger[0].bConfigChanged);
    EXPECT_FALSE(s_aDownrigger[1].bConfigChanged);
    // Read from the simulated unit's own registers, so the setting is known to have arrived and
    // not just to have been sent.
    EXPECT_EQ(link.Reg(82 + 1), 3u);  // unit 1's speed up, as configured
    EXPECT_EQ(link.Reg(114 + 1), 3u);
    Drain();
  }
}
