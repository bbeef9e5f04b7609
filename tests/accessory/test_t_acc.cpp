// The accessory manager against simulated accessories through the real bus
// task: the poll order and pace, the hand-over to drivers, attention words,
// lost and returning accessories, the notes, and the PC-connect stop. Polls
// and replies are pumped through the mailboxes by hand, on the simulated
// clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "acc_sim.h"
#include "accessory/t_acc.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_acc_private.h"

namespace {

constexpr QUEUE RX_QUEUE = 4;
constexpr MBOX DRIVER = 60;  // a mailbox nobody else reads in this test

void Drain(MBOX b) {
  while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
}

class AccManager : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    acccomm::vResetState();
    accmgr::vResetState();
    L_QUEUE_Purge(RX_QUEUE);
    for (MBOX b : {M_ACCESSORY, M_ACC_COMM, M_ACC_REPLY, DRIVER}) Drain(b);
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    SetState(STATE_NORMAL_RUN);
    sim_.AddAccessory(1, 0x0101, "SKYVANE", 0);
    sim_.Install();
  }
  void TearDown() override {
    AccessorySim::Uninstall();
    accmgr::vResetState();
    L_QUEUE_Purge(RX_QUEUE);
    for (MBOX b : {M_ACCESSORY, M_ACC_COMM, M_ACC_REPLY, DRIVER}) Drain(b);
  }

  static void SetState(U32 state) {
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), state, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  static void Command(CMD_ID cmd) {
    auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
    m->Cmd = cmd;
    T_ACC_vHandleMessage(m);
  }
  // The manager's own mailbox: new-data messages of 'CCST'.
  static void PumpManager() {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACCESSORY)) T_ACC_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
  static void PublishDriver(U8 address) {
    char id[5] = {'X', 'X', static_cast<char>('0' + address / 10), static_cast<char>('0' + address % 10), 0};
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), DRIVER, P_NORMAL, D_MAILBOX, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  // One whole poll cycle, started by the timer's signal; the addresses polled.
  std::vector<int> Cycle() {
    const size_t first = sim_.heard.size();
    T_ACC_vHandleTimer();
    for (int guard = 0; guard < 100 && accmgr::s_u8PollAddress != 0; ++guard) {
      RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
      if (p == nullptr) break;
      EXPECT_EQ(p->MsgPriority, LOW_PRIORITY);
      T_ACC_COMM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      RTXCMSG *r = L_MBOX_Receive(M_ACC_REPLY);
      EXPECT_NE(r, nullptr);
      if (r == nullptr) break;
      T_ACC_vHandleReply(reinterpret_cast<GENERIC_MESSAGE *>(r));
    }
    std::vector<int> polled;
    for (size_t i = first; i < sim_.heard.size(); ++i) polled.push_back(std::stoi(sim_.heard[i].substr(1, 2), nullptr, 16));
    return polled;
  }
  // What the driver's mailbox got: "FOUND 1", "LOST", "ATTENTION 5".
  static std::vector<std::string> DriverMail() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(DRIVER)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_UNIT_FOUND) {
        auto *f = reinterpret_cast<MSG_UNIT_FOUND *>(p);
        out.push_back(f->state ? "FOUND " + std::to_string(f->unittype) : "LOST");
      } else if (g->Cmd == CMD_ID_ATTENTION) {
        out.push_back("ATTENTION " + std::to_string(reinterpret_cast<MSG_ATTENTION *>(p)->accessory_code));
      }
      H_MEMORY_vFree(p);
    }
    return out;
  }
  static std::vector<std::string> Notes() {
    std::vector<std::string> out;
    for (DISPLAY_MESSAGE *n = accmgr::s_pNotes; n != nullptr; n = n->next) out.push_back(n->string);
    return out;
  }
  static BOOLEAN Online(U8 address) {
    char id[5] = {'A', 'C', static_cast<char>('0' + address / 10), static_cast<char>('0' + address % 10), 0};
    BOOLEAN b = FALSE;
    H_DATABASE_bFetchBoolean(FCID(id[0], id[1], id[2], id[3]), &b, nullptr, nullptr);
    return b;
  }

  AccessorySim sim_;
};

}  // namespace

TEST_F(AccManager, SixFastCyclesFrom30DownThenEvery15s) {
  Command(CMD_ID_RUN_SYSTEM);
  EXPECT_TRUE(accmgr::s_bPolling);
  EXPECT_TRUE(accmgr::s_bPowerOn);
  EXPECT_EQ(accmgr::s_s32NextCycleMs, ACC_FAST_CYCLE_MS);
  std::vector<int> order;
  for (int a = 30; a >= 1; --a) order.push_back(a);
  std::vector<S32> delays;
  for (int cycle = 0; cycle < 7; ++cycle) {
    const U32 before = sim_.u32NowMs;
    EXPECT_EQ(Cycle(), order) << cycle;
    // 29 silent addresses, each at least the 40 ms of silence.
    EXPECT_GE(sim_.u32NowMs - before, 29u * 40u);
    delays.push_back(accmgr::s_s32NextCycleMs);
  }
  EXPECT_EQ(delays, (std::vector<S32>{200, 200, 200, 200, 200, 15000, 15000}));
  // Every poll was an identity poll: 14 registers from 0.
  EXPECT_EQ(sim_.heard[0], ":1E030000000ED1\r\n");
}

TEST_F(AccManager, NoDriverGivesOneNoteAtTheFourthGoodPoll) {
  Command(CMD_ID_RUN_SYSTEM);
  for (int cycle = 1; cycle <= 3; ++cycle) Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_STARTUP_ONLINE_NO_DRIVER);
  EXPECT_TRUE(Notes().empty());
  Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_NO_DRIVER);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Accessory SKYVANE not supported. Update Unit Software."}));
  // A driver published later is not looked up again.
  PublishDriver(1);
  Cycle();
  Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_NO_DRIVER);
  EXPECT_EQ(Notes().size(), 1u);
  EXPECT_TRUE(DriverMail().empty());
  // Silent addresses went offline without a note.
  EXPECT_EQ(accmgr::s_aUnit[2].unitStatus, CONNECT_OFFLINE);
}

TEST_F(AccManager, DriverFoundAttentionLostAndBack) {
  PublishDriver(1);
  Command(CMD_ID_RUN_SYSTEM);
  Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_ONLINE);
  EXPECT_EQ(DriverMail(), (std::vector<std::string>{"FOUND 257"}));
  EXPECT_TRUE(Online(1));
  EXPECT_TRUE(Notes().empty());

  // Online: attention polls; a zero word sends nothing, a set one is passed on.
  Cycle();
  EXPECT_EQ(sim_.heard.back(), ":010300040001F7\r\n");
  EXPECT_TRUE(DriverMail().empty());
  sim_.banks[1][REG_ATTENTION] = 5;
  Cycle();
  EXPECT_EQ(DriverMail(), (std::vector<std::string>{"ATTENTION 5"}));
  // An exception reply answers but carries no word.
  sim_.faults = {SIM_FAULT::EXCEPTION};
  for (int i = 0; i < 29; ++i) sim_.faults.push_front(SIM_FAULT::NONE);
  Cycle();
  EXPECT_TRUE(DriverMail().empty());
  EXPECT_EQ(accmgr::s_aUnit[1].u32OfflineCount, 0u);

  // Unplugged: the fourth failed attention poll reports it lost.
  auto bank = sim_.banks[1];
  sim_.banks.erase(1);
  for (int i = 0; i < 3; ++i) Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_ONLINE);
  EXPECT_TRUE(DriverMail().empty());
  Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_OFFLINE);
  EXPECT_EQ(DriverMail(), (std::vector<std::string>{"LOST"}));
  EXPECT_FALSE(Online(1));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Accessory SKYVANE Disconnected"}));

  // Plugged in again: the next identity poll finds it.
  sim_.banks[1] = bank;
  Cycle();
  EXPECT_EQ(DriverMail(), (std::vector<std::string>{"FOUND 257"}));
  EXPECT_TRUE(Online(1));
  EXPECT_EQ(Notes().back(), "Accessory SKYVANE Connected");
}

TEST_F(AccManager, PcConnectStopsPollingAndPowerThenRestartsFast) {
  Command(CMD_ID_RUN_SYSTEM);
  Cycle();
  SetState(STATE_PC_CONNECT);
  PumpManager();
  EXPECT_FALSE(accmgr::s_bPolling);
  EXPECT_FALSE(accmgr::s_bPowerOn);
  EXPECT_EQ(accmgr::s_s32NextCycleMs, -1);
  EXPECT_TRUE(Cycle().empty());  // a late timer signal polls nothing
  SetState(STATE_NORMAL_RUN);
  PumpManager();
  EXPECT_TRUE(accmgr::s_bPolling);
  EXPECT_TRUE(accmgr::s_bPowerOn);
  EXPECT_EQ(accmgr::s_u32StartupCycles, ACC_STARTUP_CYCLES);
  EXPECT_EQ(accmgr::s_s32NextCycleMs, ACC_FAST_CYCLE_MS);
  EXPECT_EQ(Cycle().size(), 30u);
}

TEST_F(AccManager, UnitResetGatewayAndShutDown) {
  PublishDriver(1);
  Command(CMD_ID_RUN_SYSTEM);
  Cycle();
  DriverMail();
  auto *r = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  r->header.Cmd = CMD_ID_UNIT_RESET;
  r->unitID = 1;
  T_ACC_vHandleMessage(&r->header);
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_OFFLINE);
  Cycle();
  EXPECT_EQ(accmgr::s_aUnit[1].unitStatus, CONNECT_ONLINE);
  EXPECT_EQ(DriverMail(), (std::vector<std::string>{"FOUND 257"}));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Accessory SKYVANE Disconnected", "Accessory SKYVANE Connected"}));

  // Seen through the gateway: the local polls leave the address alone.
  T_ACC_vAddGatewayAccessory(TRUE, "BAROMETER-LINKED", 2);
  EXPECT_EQ(accmgr::s_aUnit[2].unitStatus, CONNECT_GATEWAY);
  EXPECT_EQ(Notes().back(), "Accessory BAROMETER-LI Connected");
  for (int i = 0; i < 5; ++i) Cycle();
  EXPECT_EQ(accmgr::s_aUnit[2].unitStatus, CONNECT_GATEWAY);
  T_ACC_vAddGatewayAccessory(FALSE, nullptr, 2);
  EXPECT_EQ(accmgr::s_aUnit[2].unitStatus, CONNECT_OFFLINE);

  Command(CMD_ID_SHUTDOWN);
  EXPECT_FALSE(accmgr::s_bPolling);
  EXPECT_FALSE(accmgr::s_bPowerOn);
  Command(CMD_ID_RUN_SYSTEM);
  EXPECT_FALSE(accmgr::s_bPolling);
  EXPECT_TRUE(Cycle().empty());
}

// A gateway accessory that comes and goes faster than its notes are shown:
// the notes waiting stop at their limit instead of taking the unit's memory.
TEST_F(AccManager, NotesOfALinkThatComesAndGoesStopAtTheirLimit) {
  for (int i = 0; i < 200; ++i) T_ACC_vAddGatewayAccessory(i % 2 == 0 ? TRUE : FALSE, "SKYVANE", 2);
  const std::vector<std::string> notes = Notes();
  ASSERT_EQ(notes.size(), ACC_NOTES_QUEUED_MAX);
  EXPECT_EQ(notes.front(), "Accessory SKYVANE Connected");
  EXPECT_EQ(notes.back(), "Accessory SKYVANE Disconnected");
}
