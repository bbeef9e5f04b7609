// The navigation-data link task against a link that answers from a register
// table: the start-up sequence and the connection decision, the keys of the
// link screens and their menus, the data-store notifications, the storage
// status reads and the drain of the other unit's synchronisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "test_surface.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_task.h"
#include "test_tasks.h"
#include "gateway_nav_support.h"

using namespace gateway_nav;
using navtest::Attention;
using navtest::Item;
using navtest::Key;
using navtest::RouteHere;
using navtest::WithStoreHeld;

namespace {

constexpr MBOX kAlarmBox = M_SLPTEST;  // stands in for the alarm task's mailbox

void vCounts(S16 *a, S16 *b, S16 *c, S16 *d) { *a = 10, *b = 0, *c = 2, *d = 0; }
S16 g_s16FreeWpts = 2900, g_s16FreeRtes = 40;
void vFree(S16 *w, S16 *r) { *w = g_s16FreeWpts, *r = g_s16FreeRtes; }

class GatewayNavStartupTask : public ::testing::Test {
 protected:
  // The link's registers as this unit reads them; what it writes lands in
  // the other unit's view and is only logged.
  std::map<U16, U16> m_regs;
  std::vector<std::string> m_log;  // "R<reg>/<n>" reads and "W<reg>=<first value>" writes
  std::map<U16, int> m_failWrites;  // writes of a register answered with a time-out, this many times
  // Reads from these registers answered from their own block rather than the
  // table (a route's messages overlap in register numbers).
  std::map<U16, std::vector<U16>> m_blocks;
  std::map<U16, std::vector<U16>> m_written;  // the last write from each register on

  void SetUp() override {
    navtest::vFreshTask(vCounts, vFree);
    g_s16FreeWpts = 2900, g_s16FreeRtes = 40;
    m_regs[0] = 1;                             // the second unit
    m_regs[48] = 0x0001, m_regs[49] = 0x0002;  // sequence 0x10002
    m_regs[50] = 100, m_regs[51] = 5;          // stored on the link
    m_regs[64] = NAVLINK_CONNECT_UNKNOWN;      // this unit's mode (index 16)
    m_regs[65] = 0;                            // the other unit off line
  }
  void TearDown() override {
    Drain(M_ACC_COMM);
    Drain(M_GATEWAY);
    Drain(kAlarmBox);
    vResetTaskState();
    vResetState();
  }
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) {
      if (m == M_ACC_COMM)
        U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
      else if (m == M_GATEWAY)
        H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata), H_MEMORY_vFree(p);
      else
        H_MEMORY_vFree(p);
    }
  }
  // Answers every request waiting at the bus task from the register table
  // and hands the replies to the task, until no request is left.
  void Serve(int nMax = 40) {
    while (nMax-- > 0) {
      RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
      if (p == nullptr) return;
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
      U8 *t = m->pu8Transmit;
      const U16 reg = static_cast<U16>(t[2] << 8 | t[3]);
      const int n = t[4] << 8 | t[5];
      if (t[1] == ACC_READ_HOLDING_REGISTERS) {
        m_log.push_back("R" + std::to_string(reg) + "/" + std::to_string(n));
        U8 *r = m->pu8Receive;
        r[2] = static_cast<U8>(2 * n);
        const auto block = m_blocks.find(reg);
        for (int i = 0; i < n; ++i) {
          U16 v = 0;
          if (block == m_blocks.end())
            v = m_regs[static_cast<U16>(reg + i)];
          else if (i < static_cast<int>(block->second.size()))
            v = block->second[static_cast<size_t>(i)];
          r[3 + 2 * i] = static_cast<U8>(v >> 8), r[4 + 2 * i] = static_cast<U8>(v);
        }
      } else {
        const U16 v = static_cast<U16>(t[7] << 8 | t[8]);
        m_log.push_back("W" + std::to_string(reg) + "=" + std::to_string(v));
        std::vector<U16> &w = m_written[reg];
        w.clear();
        for (int i = 0; i < n; ++i) w.push_back(static_cast<U16>(t[7 + 2 * i] << 8 | t[8 + 2 * i]));
      }
      m->error = ERROR_NO_ERROR;
      if (t[1] != ACC_READ_HOLDING_REGISTERS && m_failWrites[reg] != 0) {
        if (m_failWrites[reg] > 0) --m_failWrites[reg];
        m->error = ERROR_TIMEOUT;
      }
      T_GATEWAY_NAV_vHandleMessage(&m->header);
    }
  }
  static void NewData(const char *id, U32 v, BOOLEAN bValid = TRUE) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m->dbValue.u32Val = v;
    m->bValid = bValid;
    T_GATEWAY_NAV_vHandleMessage(&m->Header);
  }
  static void NewGridAngle(float fDegrees) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = FCID("SNGA");
    m->dbValue.fVal = fDegrees;
    m->bValid = TRUE;
    T_GATEWAY_NAV_vHandleMessage(&m->Header);
  }
  static std::vector<std::string> MenuTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < s_CurMenuCtrl.s8Count; ++i) out.emplace_back((*s_CurMenuCtrl.pItems[i]->pText)[0]);
    return out;
  }
  void Start() {
    NewData("NLUF", TRUE);
    Serve();
  }
  // The reads and writes that n ticks of the task's timer make.
  std::vector<std::string> Ticks(int n) {
    m_log.clear();
    for (int i = 0; i < n; ++i) {
      T_GATEWAY_NAV_vTimerTick();
      Serve();
    }
    return m_log;
  }
  // The reads and writes that an attention word makes until the link is quiet.
  std::vector<std::string> Exchanges(U16 u16Word) {
    m_log.clear();
    Attention(u16Word);
    Serve();
    return m_log;
  }
};

// The other messages of mailbox 44: the run-system message fetches the bus
// task's mailbox, replies with codes of no operation and link events are
// freed, and the shut-down gives the screen back.
TEST_F(GatewayNavStartupTask, OtherMessagesOfTheMailbox) {
  s_mboxAccTsk = 0;
  H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  run->Cmd = CMD_ID_RUN_SYSTEM;
  T_GATEWAY_NAV_vHandleMessage(run);
  EXPECT_EQ(s_mboxAccTsk, static_cast<MBOX>(M_ACC_COMM));
  // Replies whose codes start nothing here (acknowledge, attention clear, a
  // route read of real-time sharing) are freed; the sanitizer checks it.
  for (U32 code : {1u, 7u, 37u, 99u}) {
    U_ACCESSORY_vSendReceiveMessage(code, 0, M_ACC_COMM, M_GATEWAY_NAV, 0, 1, GATEWAY_ADDRESS);
    Serve();
  }
  EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr);
  for (GATEWAY_DATA_IDS id : {GW_GN_NavData_Attn, GW_GN_StorageStatus_Attn}) {
    auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
    m->Header.Cmd = CMD_ID_GATEWAY_DATA;
    m->datatype = id;
    m->gwdata = H_MEMORY_pvCalloc(1, 2);
    T_GATEWAY_NAV_vHandleMessage(&m->Header);
  }
  Serve();
  // The storage-status attention reads the status block and clears the attention.
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "R0/1", "R0/1", "R0/1", "R48/8", "W4=512"}));
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), 12, P_NORMAL);
  T_GATEWAY_NAV_vMeshlaneStatus();
  EXPECT_EQ(Item("CVEW"), static_cast<U32>(GATEWAY_MENU_LAYER));
  auto *down = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  down->Cmd = CMD_ID_SHUTDOWN;
  T_GATEWAY_NAV_vHandleMessage(down);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(Item("CVEW"), 12u);
  EXPECT_FALSE(s_bKeysRegisterd);
}

// The other unit coming on line after the start-up is identified and its
// status read; "Start Participating" is refused without the link and while
// the other unit synchronises, and otherwise compares and offers the menu.
TEST_F(GatewayNavStartupTask, TheOtherUnitLaterAndStartParticipating) {
  T_GATEWAY_NAV_vStartParticipating();  // no link
  EXPECT_TRUE(L_MBOX_Receive(M_ACC_COMM) == nullptr);
  m_regs[64] = NAVLINK_CONNECT_NONE;
  Start();
  m_log.clear();
  m_regs[65] = 1 | NAVLINK_CONNECT_SEND << 1;
  m_regs[52] = 9;
  m_regs[32 + 8] = 500;
  NewData("RONL", TRUE);
  Serve();
  EXPECT_EQ(m_log, (std::vector<std::string>{"R32/13", "R48/18"}));
  EXPECT_EQ(s_tRemoteConnection, NAVLINK_CONNECT_SEND);
  EXPECT_FALSE(s_bRemoteParticipating);
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 9);
  EXPECT_EQ(s_MlinkStatus.u1MaxWaypoints, 500);
  NewData("RONL", TRUE);  // no change: nothing read
  EXPECT_TRUE(L_MBOX_Receive(M_ACC_COMM) == nullptr);

  s_bRemoteSyncInProgress = TRUE;
  T_GATEWAY_NAV_vStartParticipating();
  EXPECT_TRUE(L_MBOX_Receive(M_ACC_COMM) == nullptr);
  s_bRemoteSyncInProgress = FALSE;
  m_log.clear();
  T_GATEWAY_NAV_vStartParticipating();
  EXPECT_TRUE(s_bKeysRegisterd);
  Serve();
  EXPECT_EQ(m_log, (std::vector<std::string>{"R50/8"}));
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
}

const std::vector<std::string> kSetupAll = {"Fully participate in the network", "Send shared data once",
                                            "Receive shared data once", "Ignore Meshlane Network"};

TEST_F(GatewayNavStartupTask, AFirstStartComparesAndShowsTheSetupMenu) {
  Start();
  // Unit type, this unit's counts, the connection block, the pre-sync block.
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18", "R50/8"}));
  EXPECT_FALSE(s_bPrimaryUnit);
  EXPECT_EQ(s_MlinkStatus.u2Model, 511u);  // a model past 512 is reported as 511
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, 0x10002u);
  EXPECT_EQ(s_MlinkStatus.mLnkWyptFull, 100);
  EXPECT_EQ(s_MlinkStatus.mLnkRteEmpty, 45);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  EXPECT_EQ(MenuTexts(), kSetupAll);
  EXPECT_TRUE(s_bKeysRegisterd);
  EXPECT_TRUE(s_bStartupComplete);
  // The exit key ignores the network: mode NONE through 'CNLC', screen given back.
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_FALSE(s_bKeysRegisterd);
}

// A start-up step the link does not take in five tries (this unit's counts)
// begins the start-up again, which then goes on to the set-up menu.
TEST_F(GatewayNavStartupTask, AStartupStepGivenUpBeginsTheStartupAgain) {
  s_pfSleepMs = [](U32) {};
  m_failWrites[52] = 5;
  Start();
  std::vector<std::string> want = {"R0/1"};
  want.insert(want.end(), 5, "W52=10");
  want.insert(want.end(), {"R0/1", "W52=10", "R48/18", "R50/8"});
  EXPECT_EQ(m_log, want);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
}

TEST_F(GatewayNavStartupTask, AParticipantResumesOrIsAskedByWhatChanged) {
  const struct {
    const char *what;
    U32 sgsq, sgnc;
    U32 state;
  } cases[] = {
      {"nothing changed: full participation without a screen", 0x10002, 0, GWNAVDATA_NO_VIEW},
      {"changes made here", 0x10002, 3, GWNAVDATA_SYNC_MENU},
      {"the link's store moved on", 0x10001, 0, GWNAVDATA_SYNC_MENU},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    m_regs[64] = NAVLINK_CONNECT_FULL;
    H_DATABASE_bUpdateValueU32(FCID("SGSQ"), c.sgsq, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), c.sgnc, P_NORMAL);
    Start();
    EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18"}));
    EXPECT_EQ(s_eNavDataViewState.load(), c.state);
    EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
    EXPECT_TRUE(T_GATEWAY_NAV_bIsParticipating());
    EXPECT_TRUE(s_MlinkStatus.u2Participating);
    m_log.clear();
    TearDown();
  }
}

TEST_F(GatewayNavStartupTask, ADecidedNonParticipantStaysIdleAndTheOtherUnitIsIdentified) {
  m_regs[64] = NAVLINK_CONNECT_NONE;
  Start();
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18"}));
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());

  // The other unit on line, fully participating, with its counts.
  SetUp();
  m_regs[64] = NAVLINK_CONNECT_NONE;
  m_regs[65] = 1 | NAVLINK_CONNECT_FULL << 1;
  m_regs[52] = 7, m_regs[53] = 3;
  m_regs[32 + 4] = 0, m_regs[32 + 5] = 300;  // its model
  m_regs[32 + 8] = 1000, m_regs[32 + 9] = 20;
  m_log.clear();
  Start();
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18", "R32/13"}));
  EXPECT_TRUE(s_bRemoteOnLine.load());
  EXPECT_TRUE(s_bRemoteParticipating);
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 7);
  EXPECT_EQ(s_MlinkStatus.u1Model, 300u);
  EXPECT_EQ(s_MlinkStatus.u1MaxWaypoints, 1000);
  EXPECT_TRUE(s_bStartupComplete);

  // It goes away: its half is cleared.
  NewData("RONL", FALSE);
  EXPECT_FALSE(s_bRemoteOnLine.load());
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 0);
  EXPECT_EQ(s_MlinkStatus.u1MaxWaypoints, 2950);
  EXPECT_EQ(s_tRemoteConnection, NAVLINK_CONNECT_UNKNOWN);
}

TEST_F(GatewayNavStartupTask, MenuKeys) {
  Start();
  ASSERT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  // Up from the first item wraps to the last; down wraps back.
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_EQ(s_CurMenuCtrl.s8Cursor, 3);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(s_CurMenuCtrl.s8Cursor, 0);
  Key(KEY_BIT_CURSOR, CURSOR_WEST);  // refused
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  // "Fully participate" with changes made here: the sync menu.
  H_DATABASE_bUpdateValueU32(FCID("SGNC"), 2, P_NORMAL);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SYNC_MENU);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Merge Both Sets of Data", "Keep Data on this Unit",
                                                   "Keep Data on the Network", "Return to Previous Menu"}));
  // "Keep Data on this Unit" asks first; left goes back to the menu.
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_OVERWRITE_NETWORK);
  Key(KEY_BIT_CURSOR, CURSOR_WEST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SYNC_MENU);
  // "Return to Previous Menu" rebuilds the set-up menu.
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  EXPECT_EQ(MenuTexts(), kSetupAll);
  // Without changes "Fully participate" takes part and gives the screen back.
  H_DATABASE_bUpdateValueU32(FCID("SGNC"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SGSQ"), 0x10002, P_NORMAL);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  EXPECT_TRUE(T_GATEWAY_NAV_bIsParticipating());
  // No screen: every key is refused and nothing changes.
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  // "Stop Participating".
  T_GATEWAY_NAV_vStopParticipating();
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(s_MlinkStatus.u2Participating);
}

TEST_F(GatewayNavStartupTask, EraseAsksTwiceThenTellsTheLinkTask) {
  T_GATEWAY_NAV_vEraseMeshlane();  // no link: refused
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  m_regs[64] = NAVLINK_CONNECT_NONE;
  Start();
  T_GATEWAY_NAV_vEraseMeshlane();
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_CONFIRM_1);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_CONFIRM_2);
  EXPECT_EQ(L_MBOX_Receive(M_GATEWAY), nullptr);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GATEWAY));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->datatype, GW_ND_Erase_Meshlane);
  EXPECT_EQ(*static_cast<U8 *>(m->gwdata), 0);
  H_MEMORY_vFree(m->gwdata);
  H_MEMORY_vFree(m);
  // The first question's exit removes the screen without a message.
  T_GATEWAY_NAV_vEraseMeshlane();
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(L_MBOX_Receive(M_GATEWAY), nullptr);
}

TEST_F(GatewayNavStartupTask, TheLinkGoingAwayDuringTheSetupMenuStartsAfresh) {
  Start();
  ASSERT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  NewData("NLUF", FALSE);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_FALSE(T_GATEWAY_NAV_bGatewayFound());
  EXPECT_FALSE(s_bKeysRegisterd);
  EXPECT_EQ(s_tLocalConnection, NAVLINK_CONNECT_UNKNOWN);
  EXPECT_EQ(s_MlinkStatus.mLnkWyptFull, 0);
  // Outside the run states the link is not served.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
  m_log.clear();
  Start();
  EXPECT_TRUE(m_log.empty());
  EXPECT_FALSE(T_GATEWAY_NAV_bGatewayFound());
}

TEST_F(GatewayNavStartupTask, GridRotationGoesToAParticipatingOtherUnitOnce) {
  NewData("SNGA", 0);
  EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr);  // nobody to tell
  NewData("RNLC", NAVLINK_CONNECT_FULL);
  EXPECT_TRUE(s_bRemoteParticipating);
  NewGridAngle(45.0f);
  Serve();
  EXPECT_EQ(m_log, (std::vector<std::string>{"W368=32813"}));  // 0x802D
  // A rotation that came from the link is not sent back.
  s_u16DatabaseFlags = 1;
  NewData("SNGA", 0);
  EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr);
  EXPECT_EQ(s_u16DatabaseFlags, 0);
}

// The other unit's attention words: the navigation command block is read and
// applied, then its bit cleared; bits of no block are written back unread.
TEST_F(GatewayNavStartupTask, AttentionWordsAndNavigationCommands) {
  const struct {
    const char *what;
    U16 u16Word, u16Command;
    std::vector<std::string> log;
    U32 u32Menus;  // 'RMNU' after it
  } cases[] = {
      {"nothing pending", 0, 0, {}, 0},
      {"a bit of no block", 0x0080, 0, {"W70=128"}, 0},
      {"menus blocked", 0x8000, 6, {"R368/1", "W70=32768"}, 1},
      {"menus unblocked", 0x8080, 7, {"R368/1", "W70=32768"}, 0},
      {"unknown command", 0x8000, 9, {"R368/1", "W70=32768"}, 0},
  };
  s_bGatewayFound = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("RMNU"), 0, P_NORMAL);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    m_regs[368] = c.u16Command;
    m_log.clear();
    Attention(c.u16Word);
    Serve();
    EXPECT_EQ(m_log, c.log);
    EXPECT_EQ(Item("RMNU"), c.u32Menus);
    EXPECT_FALSE(s_bNavDataInProgress);
  }
  // 0x802D turns the grid to 45 degrees here and is not echoed to the link.
  m_regs[368] = 0x802D;
  s_bRemoteParticipating = TRUE;
  Attention(0x8000);
  Serve();
  float fAngle = 0;
  H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, nullptr, nullptr);
  EXPECT_EQ(fAngle, 45.0f);
  EXPECT_EQ(s_u16DatabaseFlags & 1, 1);
  m_log.clear();
  NewGridAngle(45.0f);
  Serve();
  EXPECT_TRUE(m_log.empty());
}

// A clear of an attention bit that keeps failing is written again, but not
// without end: after ten rounds of attempts the bit is left for the next
// attention and the task takes other work again.
TEST_F(GatewayNavStartupTask, AClearThatKeepsFailingIsGivenUp) {
  s_pfSleepMs = [](U32) {};
  s_bGatewayFound = TRUE;
  const struct {
    int nFailures;  // -1: for ever
    size_t nWrites;
  } cases[] = {{7, 8}, {-1, 50}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.nFailures);
    m_failWrites[70] = c.nFailures;
    m_log.clear();
    Attention(0x0080);
    Serve(200);
    EXPECT_EQ(m_log, std::vector<std::string>(c.nWrites, "W70=128"));
    EXPECT_FALSE(s_bNavDataInProgress);
    EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr);
  }
}

// "Delete All Shared Data" while something is navigated shows why it is
// refused and deletes nothing; its yes, while participating, writes the delete
// command to the link, whose end frees the link for the next exchange.
TEST_F(GatewayNavStartupTask, DeleteAllSharedData) {
  H_DATABASE_bUpdateValueU32(FCID("TALR"), kAlarmBox, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
  s_bIsParticipating = TRUE;
  T_GATEWAY_NAV_vDeleteSharedNavData();
  Serve();
  EXPECT_TRUE(m_log.empty());
  std::vector<std::string> notes;
  while (RTXCMSG *p = L_MBOX_Receive(kAlarmBox)) {
    if (reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd == CMD_ID_SET_ALARM)
      notes.emplace_back(reinterpret_cast<ALARM_SET_MESSAGE *>(p)->pMessageString);
    H_MEMORY_vFree(p);
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"Some navigation data is being used for navigation and cannot be "
                                             "deleted.  Delete all has been canceled."}));
  s_bNavDataInProgress = TRUE;
  T_GATEWAY_NAV_vDoDeleteSharedNavData();
  Serve();
  EXPECT_EQ(m_log, (std::vector<std::string>{"W376=2"}));
  EXPECT_FALSE(s_bNavDataInProgress);
  while (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) {
    H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
    H_MEMORY_vFree(p);
  }
}

// The other unit's delete command: 2 deletes the shared data here and writes
// this unit's counts, and the deletion, which came from the link, is not left
// counted as changes to synchronise; any other value only clears the bit.
// The navigation command goes before it.
TEST_F(GatewayNavStartupTask, TheOtherUnitsDeleteCommand) {
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  const struct {
    U16 u16Word, u16Value;
    std::vector<std::string> log;
    U32 u32Offline;
  } cases[] = {
      {0x2000, 2, {"R376/1", "W52=10", "W70=8192"}, 5},
      {0x2000, 3, {"R376/1", "W70=8192"}, 5},
      {0xA000, 2, {"R368/1", "W70=32768"}, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.u16Value);
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), 5, P_NORMAL);
    m_regs[376] = c.u16Value;
    m_log.clear();
    Attention(c.u16Word);
    Serve();
    EXPECT_EQ(m_log, c.log);
    EXPECT_EQ(Item("SGNC"), c.u32Offline);
    EXPECT_FALSE(s_bNavDataInProgress);
  }
  // While another task holds the navigation data the command is left on the
  // link for the next attention: that task may be waiting for this one.
  m_regs[376] = 2;
  m_log.clear();
  WithStoreHeld([this] {
    Attention(0x2000);
    Serve();
  });
  EXPECT_EQ(m_log, (std::vector<std::string>{"R376/1"}));
  EXPECT_FALSE(s_bNavDataInProgress);
  // The link raises no attention for it again: the next tick reads it.
  EXPECT_EQ(Ticks(1), (std::vector<std::string>{"R376/1", "W52=10", "W70=8192"}));
}

// A name as the link holds it, two characters a register, the first high.
void AppendName(std::vector<U16> &regs, const char *name, size_t nChars) {
  std::vector<char> s(nChars, '\0');
  std::memcpy(s.data(), name, strnlen(name, nChars));
  for (size_t i = 0; i + 1 < nChars; i += 2)
    regs.push_back(static_cast<U16>(static_cast<U8>(s[i]) << 8 | static_cast<U8>(s[i + 1])));
}

// A waypoint block's registers.
std::vector<U16> WaypointRegs(const char *name, S32 x, U8 u8Status = WAYPOINT_STATUS_WAYPOINT) {
  std::vector<U16> a = {u8Status, 0, 0, 0, 1000, static_cast<U16>(static_cast<U32>(x) >> 16), static_cast<U16>(x), 0, 50};
  AppendName(a, name, NAV_WAYPOINT_NAME_LEN);
  return a;
}

// A waypoint block as the link holds it, from register reg on.
void PutWaypointBlock(std::map<U16, U16> &regs, U16 reg, const char *name, S32 x, U8 u8Status = WAYPOINT_STATUS_WAYPOINT) {
  const std::vector<U16> a = WaypointRegs(name, x, u8Status);
  for (size_t i = 0; i < a.size(); ++i) regs[static_cast<U16>(reg + i)] = a[i];
}

WAYPOINT Waypoint(const char *name, S32 x) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1000;
  w.pt = {x, 50};
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  return w;
}

bool Here(const char *name, S32 x) {
  const WAYPOINT w = Waypoint(name, x);
  return T_NAV_TWR_u16FindWaypoint(&w) != NAV_NO_ITEM;
}

// The other unit's new, edited and deleted waypoints arrive in this unit's
// store; an edit whose new version is here already changes nothing but still
// clears its bit; the man-overboard block goes before a new waypoint. Each
// block is put on the link just before its attention (their areas overlap in
// this register table).
TEST_F(GatewayNavStartupTask, TheOtherUnitsWaypointBlocks) {
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  // Sequence 0x10009, 120 stored on the link, and for 369 and 371 the sender's 7 shared and 1 locked.
  auto Header = [this](U16 base, bool bSenderCounts) {
    m_regs[base] = 1, m_regs[base + 1] = 9, m_regs[base + 2] = 120;
    if (bSenderCounts) m_regs[base + 3] = 7, m_regs[base + 4] = 1;
  };
  struct Case {
    const char *what;
    U16 u16Word;
    std::function<void()> put;
    std::vector<std::string> log;
    std::vector<std::pair<const char *, S32>> here, gone;
  };
  const Case cases[] = {
      {"new waypoint", 0x0001, [&] { Header(369, true), PutWaypointBlock(m_regs, 374, "NEWONE", 1000); },
       {"R369/20", "W52=10", "W70=1"}, {{"NEWONE", 1000}}, {}},
      {"the same again", 0x0001, [] {}, {"R369/20", "W70=1"}, {{"NEWONE", 1000}}, {}},
      {"edited", 0x0002,
       [&] { Header(370, false), PutWaypointBlock(m_regs, 373, "NEWONE", 1000), PutWaypointBlock(m_regs, 388, "EDITED", 2000); },
       {"R370/33", "W52=10", "W70=2"}, {{"EDITED", 2000}}, {{"NEWONE", 1000}}},
      {"edited again: its new version is here", 0x0002, [] {}, {"R370/33", "W70=2"}, {{"EDITED", 2000}}, {}},
      {"deleted", 0x0004, [&] { Header(371, true), PutWaypointBlock(m_regs, 376, "EDITED", 2000); },
       {"R371/20", "W70=4"}, {}, {{"EDITED", 2000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.put();
    EXPECT_EQ(Exchanges(c.u16Word), c.log);
    for (const auto &[name, x] : c.here) EXPECT_TRUE(Here(name, x)) << name;
    for (const auto &[name, x] : c.gone) EXPECT_FALSE(Here(name, x)) << name;
    EXPECT_FALSE(s_bNavDataInProgress);
  }
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, 0x10009u);
  EXPECT_EQ(s_MlinkStatus.mLnkWyptFull, 120);
  // The man-overboard block is read before the new waypoint.
  PutWaypointBlock(m_regs, 375, "MOB", 3000, WAYPOINT_STATUS_MOB);
  m_log.clear();
  Attention(0x0041);
  Serve();
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.front(), "R375/15");
  EXPECT_EQ(m_log.back(), "W70=64");
  // While another task holds the navigation data the block is left on the
  // link for the next attention: that task may be waiting for this one.
  Header(369, true);
  PutWaypointBlock(m_regs, 374, "LATER", 4000);
  m_log.clear();
  WithStoreHeld([this] {
    Attention(0x0001);
    Serve();
  });
  EXPECT_EQ(m_log, (std::vector<std::string>{"R369/20"}));
  EXPECT_FALSE(Here("LATER", 4000));
  EXPECT_FALSE(s_bNavDataInProgress);
  // The link raises no attention for it again: the next tick reads it.
  EXPECT_EQ(Ticks(1), (std::vector<std::string>{"R369/20", "W52=10", "W70=1"}));
  EXPECT_TRUE(Here("LATER", 4000));
  // A newer word from the link goes before the one left: it is read once.
  PutWaypointBlock(m_regs, 374, "NEWER", 5000);
  WithStoreHeld([this] {
    Attention(0x0001);
    Serve();
  });
  EXPECT_EQ(Exchanges(0x0001), (std::vector<std::string>{"R369/20", "W52=10", "W70=1"}));
  EXPECT_TRUE(Here("NEWER", 5000));
  const std::vector<std::string> later = Ticks(2);
  EXPECT_EQ(std::find(later.begin(), later.end(), "R369/20"), later.end());
}

// A route as the link hands it over: its point names (each at x = 100 times
// its number) and its count, which may carry more than the points.
struct LinkRoute {
  const char *name;
  std::vector<int> points;
  U32 u32Count;
};
void AppendRouteHeader(std::vector<U16> &regs, const LinkRoute &r) {
  regs.insert(regs.end(), {static_cast<U16>(r.u32Count >> 16), static_cast<U16>(r.u32Count), 0, 2000});
  AppendName(regs, r.name, NAV_ROUTE_NAME_LEN);
}
std::string PointName(int n) { return "P" + std::to_string(n); }

// The messages of a transfer from register base on: the header (with the new
// header for an edit or modify), six points a message (the old route's, then
// the new one's for a modify), and the status message. u16BadAt, when not 0,
// names a point message that claims another transfer's length.
void PutRoute(std::map<U16, std::vector<U16>> &blocks, U16 base, const LinkRoute &first, const LinkRoute *second,
              bool bSecondPoints, U16 u16BadAt = 0) {
  std::vector<std::vector<int>> chunks;
  auto Chunk = [&chunks](const std::vector<int> &pts) {
    for (size_t i = 0; i < pts.size(); i += 6)
      chunks.emplace_back(pts.begin() + static_cast<long>(i), pts.begin() + static_cast<long>(std::min(i + 6, pts.size())));
  };
  Chunk(first.points);
  if (second != nullptr && bSecondPoints) Chunk(second->points);
  const U16 m = static_cast<U16>(chunks.size() + 1);
  std::vector<U16> head = {0, m, 0};
  AppendRouteHeader(head, first);
  if (second != nullptr) AppendRouteHeader(head, *second);
  blocks[base] = head;
  for (U16 k = 1; k < m; ++k) {
    const auto &pts = chunks[k - 1];
    std::vector<U16> msg = {k, k == u16BadAt ? static_cast<U16>(m + 2) : m, static_cast<U16>(pts.size())};
    for (int n : pts) {
      const std::vector<U16> w = WaypointRegs(PointName(n).c_str(), 100 * n);
      msg.insert(msg.end(), w.begin(), w.end());
    }
    blocks[static_cast<U16>(base + k)] = msg;
  }
  // Sequence 0x10010, 130 waypoints and 3 routes on the link, the sender's counts.
  blocks[static_cast<U16>(base + m)] = {m, m, 0, 1, 0x10, 130, 3, 9, 0, 1, 0};
}

std::vector<std::string> Names(const std::vector<int> &points) {
  std::vector<std::string> out;
  for (int n : points) out.push_back(PointName(n));
  return out;
}

// The other unit's routes arrive message by message: a new route of eight
// points, its name edited, its points changed, the route deleted, and routes
// to travel forwards and backwards (bit 16 of the count), whose points come
// as temporary waypoints. A message of another transfer ends the read and
// leaves the bit on the link.
TEST_F(GatewayNavStartupTask, TheOtherUnitsRoutes) {
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  struct Travelled {
    int nCalls = 0;
    BOOLEAN bReverse = FALSE;
    std::vector<std::string> points;
    bool bTemporary = true;
  };
  static Travelled travelled;
  travelled = {};
  s_pfTravelRoute = [](ROUTE *r, U32, BOOLEAN bReverse) -> BOOLEAN {
    ++travelled.nCalls;
    travelled.bReverse = bReverse;
    travelled.points.clear();
    for (U32 j = 0; j < r->nCount; ++j) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(r->anWaypoint[j]);
      travelled.points.emplace_back(w == nullptr ? "?" : std::string(w->sName, strnlen(w->sName, NAV_WAYPOINT_NAME_LEN)));
      travelled.bTemporary = travelled.bTemporary && w != nullptr && w->u8Status == WAYPOINT_STATUS_TEMPORARY;
    }
    return TRUE;
  };
  const std::vector<int> eight = {1, 2, 3, 4, 5, 6, 7, 8}, three = {1, 9, 8};
  const LinkRoute harbour{"HARBOUR", eight, 8}, renamed{"HARBOUR2", eight, 8}, changed{"HARBOUR2", three, 3};
  struct Case {
    const char *what;
    U16 u16Word;
    std::function<void()> put;
    std::vector<std::string> log;
    const char *name;  // a route expected here with these points (none: not here)
    std::vector<int> points;
    const char *gone;  // a route no longer here
  };
  const Case cases[] = {
      {"a message of another transfer", 0x0100, [&] { PutRoute(m_blocks, 384, harbour, nullptr, false, 1); },
       {"R384/17", "R385/93"}, "HARBOUR", {}, nullptr},
      {"new", 0x0100, [&] { PutRoute(m_blocks, 384, harbour, nullptr, false); },
       {"R384/17", "R385/93", "R386/33", "R387/11", "W52=10", "W70=256"}, "HARBOUR", eight, nullptr},
      {"the same again", 0x0100, [] {}, {"R384/17", "R385/93", "R386/33", "R387/11", "W70=256"}, "HARBOUR", eight,
       nullptr},
      {"renamed", 0x0200, [&] { PutRoute(m_blocks, 416, harbour, &renamed, false); },
       {"R416/31", "R417/93", "R418/33", "R419/11", "W52=10", "W70=512"}, "HARBOUR2", eight, "HARBOUR"},
      {"points changed", 0x0400, [&] { PutRoute(m_blocks, 448, renamed, &changed, true); },
       {"R448/31", "R449/93", "R450/33", "R451/48", "R452/11", "W52=10", "W70=1024"}, "HARBOUR2", three, nullptr},
      {"deleted", 0x0800, [&] { PutRoute(m_blocks, 496, changed, nullptr, false); },
       {"R496/17", "R497/48", "R498/11", "W70=2048"}, "HARBOUR2", {}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.put();
    EXPECT_EQ(Exchanges(c.u16Word), c.log);
    EXPECT_EQ(RouteHere(c.name), Names(c.points));
    if (c.gone != nullptr) {
      EXPECT_TRUE(RouteHere(c.gone).empty()) << c.gone;
    }
    EXPECT_FALSE(s_bNavDataInProgress);
    EXPECT_FALSE(s_tRouteRead.bActive);
  }
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, 0x10010u);
  EXPECT_EQ(s_MlinkStatus.mLnkRteFull, 3);
  // A waypoint the other unit deleted that a saved route here uses stays
  // with the route, locked: no longer shared, not removed.
  PutRoute(m_blocks, 384, LinkRoute{"KEEP", {21, 22}, 2}, nullptr, false);
  Exchanges(0x0100);
  ASSERT_EQ(RouteHere("KEEP"), Names({21, 22}));
  m_regs[371] = 1, m_regs[372] = 9, m_regs[373] = 120, m_regs[374] = 7, m_regs[375] = 1;
  PutWaypointBlock(m_regs, 376, "P21", 2100);
  EXPECT_EQ(Exchanges(0x0004), (std::vector<std::string>{"R371/20", "W70=4"}));
  EXPECT_EQ(RouteHere("KEEP"), Names({21, 22}));
  const WAYPOINT *pUsed = nullptr;
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i)
    if (const ROUTE *r = T_NAV_pGetRoute(i); r != nullptr && r->nCount > 0 && strncmp(r->sName, "KEEP", 4) == 0)
      pUsed = T_NAV_pGetWaypoint(r->anWaypoint[0]);
  ASSERT_NE(pUsed, nullptr);
  EXPECT_TRUE(pUsed->bWpNotShared);
  EXPECT_EQ(pUsed->u8Status, WAYPOINT_STATUS_WAYPOINT);
  // Routes to travel: read before a new route; bit 16 of the count asks for
  // the reverse and is not part of the route.
  for (const U32 u32Reverse : {0u, 0x10000u}) {
    SCOPED_TRACE(u32Reverse);
    travelled = {};
    PutRoute(m_blocks, 528, LinkRoute{"BACK", {11, 12}, 2 | u32Reverse}, nullptr, false);
    EXPECT_EQ(Exchanges(0x1100), (std::vector<std::string>{"R528/17", "R529/33", "R530/11", "W70=4096"}));
    EXPECT_EQ(travelled.nCalls, 1);
    EXPECT_EQ(travelled.bReverse, u32Reverse != 0 ? TRUE : FALSE);
    EXPECT_EQ(travelled.points, Names({11, 12}));
    EXPECT_TRUE(travelled.bTemporary);
    EXPECT_TRUE(RouteHere("BACK").empty());
  }
  s_pfTravelRoute = T_NAV_vTravelMemoryRoute;
}

// Local changes taken from mailbox 43 and written to the link: each kind to
// its register, with this unit's counts where the other unit wants them; a
// waypoint add, edit or delete the link took counts one change less to
// synchronise, and a change the link never takes is given up.
TEST_F(GatewayNavStartupTask, LocalChangesWrittenToTheLink) {
  s_pfSleepMs = [](U32) {};
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  s_bRemoteOnLine = TRUE;
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  std::memcpy(w.sName, "ABCDEFGHIJKL", 12);
  const std::string st = std::to_string(WAYPOINT_STATUS_WAYPOINT);  // the block's first register
  const struct {
    const char *what;
    U32 eType;
    bool bFails;
    std::vector<std::string> log;
    U32 u32Offline;
  } cases[] = {
      {"added", GW_WP_Add_Waypoint, false, {"W369=" + st}, 4},
      {"edited", GW_WP_Edit_Waypoint, false, {"W370=" + st}, 4},
      {"deleted", GW_WP_Delete_Waypoint, false, {"W371=" + st}, 4},
      {"man overboard", GW_WP_MOB_Waypoint, false, {"W375=" + st}, 5},
      {"added, never taken", GW_WP_Add_Waypoint, true, std::vector<std::string>(5, "W369=" + st), 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), 5, P_NORMAL);
    m_failWrites[369] = c.bFails ? -1 : 0;
    m_log.clear();
    auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
    m->Header.Cmd = CMD_ID_GATEWAY_DATA;
    m->datatype = static_cast<GATEWAY_DATA_IDS>(c.eType);
    m->gwdata = H_MEMORY_pvCalloc(2, sizeof(ROUTE));
    std::memcpy(m->gwdata, &w, sizeof w);
    std::memcpy(static_cast<U8 *>(m->gwdata) + sizeof w, &w, sizeof w);
    T_GATEWAY_NAV_vHandleNewNavData(m);
    Serve();
    EXPECT_EQ(m_log, c.log);
    EXPECT_EQ(Item("SGNC"), c.u32Offline);
    EXPECT_FALSE(s_bNavDataInProgress);
  }
}

// Route changes taken from mailbox 43 go to the link message by message: the
// header (both headers for an edit or a modify), six points a message (the
// old route's, then the new one's for a modify) and the status message with
// this unit's counts. A completed change counts one change less to
// synchronise, except a route to travel; a message the link never takes
// gives the change up. A route of 13 points written here and read back by
// the other side's reader arrives with its 13 points.
TEST_F(GatewayNavStartupTask, LocalRoutesWrittenMessageByMessage) {
  s_pfSleepMs = [](U32) {};
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  s_bRemoteOnLine = TRUE;
  std::vector<U16> ids;
  for (int n = 1; n <= 13; ++n) {
    WAYPOINT w = Waypoint(PointName(n).c_str(), 100 * n);
    ids.push_back(T_NAV_u16WaypointAdd(&w, TRUE, TRUE));
    ASSERT_NE(ids.back(), NAV_NO_ITEM);
  }
  auto Route = [&ids](const char *name, U32 nPoints, U32 u32Extra = 0) {
    ROUTE r{};
    r.nCount = nPoints | u32Extra;
    for (U32 i = 0; i < nPoints; ++i) r.anWaypoint[i] = ids[i];
    std::memcpy(r.sName, name, strnlen(name, sizeof r.sName));
    return r;
  };
  const struct {
    const char *what;
    U32 eType;
    ROUTE first, second;
    int nFailAt;  // a register whose write the link never takes, or 0
    std::vector<std::string> log;
    std::vector<U16> counts;  // the points of each message after the header
    U32 u32Offline;
  } cases[] = {
      {"new, 13 points", GW_RT_Add_Route, Route("LOOP", 13), {}, 0,
       {"W384=0", "W385=1", "W386=2", "W387=3", "W388=4"}, {6, 6, 1, 0}, 4},
      {"edited: the old route's points", GW_RT_Edit_Route, Route("OLD", 8), Route("NEW", 8), 0,
       {"W416=0", "W417=1", "W418=2", "W419=3"}, {6, 2, 0}, 4},
      {"modified: old points, then new", GW_RT_Modify_Route, Route("OLD", 8), Route("OLD", 3), 0,
       {"W448=0", "W449=1", "W450=2", "W451=3", "W452=4"}, {6, 2, 3, 0}, 4},
      {"deleted", GW_RT_Delete_Route, Route("GONE", 3), {}, 0, {"W496=0", "W497=1", "W498=2"}, {3, 0}, 4},
      {"travelled backwards", GW_RT_Travel_Route, Route("BACK", 2, 0x10000), {}, 0,
       {"W528=0", "W529=1", "W530=2"}, {2, 0}, 5},
      {"never taken", GW_RT_Add_Route, Route("LOST", 13), {}, 386,
       {"W384=0", "W385=1", "W386=2", "W386=2", "W386=2", "W386=2", "W386=2"}, {}, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), 5, P_NORMAL);
    m_failWrites.clear();
    if (c.nFailAt != 0) m_failWrites[static_cast<U16>(c.nFailAt)] = -1;
    m_log.clear();
    m_written.clear();
    auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
    m->Header.Cmd = CMD_ID_GATEWAY_DATA;
    m->datatype = static_cast<GATEWAY_DATA_IDS>(c.eType);
    auto *pRoutes = static_cast<ROUTE *>(H_MEMORY_pvCalloc(2, sizeof(ROUTE)));
    pRoutes[0] = c.first, pRoutes[1] = c.second;
    m->gwdata = pRoutes;
    T_GATEWAY_NAV_vHandleNewNavData(m);
    Serve();
    EXPECT_EQ(m_log, c.log);
    EXPECT_EQ(Item("SGNC"), c.u32Offline);
    EXPECT_FALSE(s_bNavDataInProgress);
    EXPECT_FALSE(s_tRouteWrite.bActive);
    if (c.nFailAt != 0) continue;
    const U16 base = static_cast<U16>(std::stoi(c.log.front().substr(1)));
    for (size_t k = 1; k <= c.counts.size(); ++k) {
      const std::vector<U16> &w = m_written[static_cast<U16>(base + k)];
      ASSERT_GE(w.size(), 3u) << k;
      EXPECT_EQ(w[2], c.counts[k - 1]) << "message " << k;
    }
    // Message 0's first count: bit 16 of a route to travel goes with it.
    const std::vector<U16> &head = m_written[base];
    EXPECT_EQ(head.size(), c.second.nCount != 0 ? 31u : 17u);
    EXPECT_EQ((U32{head[3]} << 16) | head[4], U32{c.first.nCount});
  }
  // The new route of 13 points read back through the other side's reader:
  // its messages as written, the status message as the link hands it on.
  SCOPED_TRACE("read back");
  H_DATABASE_bUpdateValueU32(FCID("SGNC"), 5, P_NORMAL);
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = GW_RT_Add_Route;
  auto *pRoute = static_cast<ROUTE *>(H_MEMORY_pvCalloc(1, sizeof(ROUTE)));
  *pRoute = Route("LOOP", 13);
  m->gwdata = pRoute;
  m_written.clear();
  m_failWrites.clear();
  T_GATEWAY_NAV_vHandleNewNavData(m);
  Serve();
  ASSERT_EQ(m_written.count(388), 1u);
  for (U16 k = 0; k < 4; ++k) m_blocks[static_cast<U16>(384 + k)] = m_written[static_cast<U16>(384 + k)];
  m_blocks[388] = {4, 4, 0, 1, 0x20, 140, 4, 10, 0, 2, 0};
  ASSERT_TRUE(RouteHere("LOOP").empty());
  EXPECT_EQ(Exchanges(NDA_NEW_ROUTE), (std::vector<std::string>{"R384/17", "R385/93", "R386/93", "R387/18", "R388/11",
                                                                 "W52=10", "W70=256"}));
  std::vector<int> thirteen;
  for (int n = 1; n <= 13; ++n) thirteen.push_back(n);
  EXPECT_EQ(RouteHere("LOOP"), Names(thirteen));
}

TEST_F(GatewayNavStartupTask, StorageStatusKeepsTheSequenceOnlyForAParticipant) {
  for (NAVLINK_CONNECTION_MODE mode : {NAVLINK_CONNECT_NONE, NAVLINK_CONNECT_FULL}) {
    SCOPED_TRACE(mode);
    H_DATABASE_bUpdateValueU32(FCID("SGSQ"), 5, P_NORMAL);
    s_tLocalConnection = mode;
    s_bIsParticipating = mode == NAVLINK_CONNECT_FULL;
    m_log.clear();
    T_GATEWAY_NAV_vRequestStorageStatus(TRUE);
    Serve();
    EXPECT_EQ(m_log, (std::vector<std::string>{"R48/8", "W4=512"}));
    EXPECT_EQ(Item("SGSQ"), mode == NAVLINK_CONNECT_FULL ? 0x10002u : 5u);
    EXPECT_EQ(s_MlinkStatus.mLnkWyptEmpty, 2850);
  }
}

TEST_F(GatewayNavStartupTask, TheEndOfTheOtherUnitsSyncIsDrainedBeforeTheDecision) {
  m_regs[65] = 1 | 0x100 | NAVLINK_CONNECT_FULL << 1;  // on line and synchronising
  m_regs[64] = NAVLINK_CONNECT_NONE;
  Start();
  EXPECT_TRUE(T_GATEWAY_NAV_bIsSyncInProgress());
  EXPECT_FALSE(s_bStartupComplete);
  s_bGatewayFound = TRUE;
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = GW_ND_Remote_SyncStatus;
  m->gwdata = H_MEMORY_pvCalloc(1, 1);  // 0: it ended
  T_GATEWAY_NAV_vHandleMessage(&m->Header);
  for (int i = 0; i < 5; ++i) T_GATEWAY_NAV_vTimerTick();
  EXPECT_TRUE(T_GATEWAY_NAV_bIsSyncInProgress());
  T_GATEWAY_NAV_vTimerTick();
  EXPECT_FALSE(T_GATEWAY_NAV_bIsSyncInProgress());
  EXPECT_TRUE(s_bStartupComplete);
}

TEST_F(GatewayNavStartupTask, FeedbackMessagesReplaceEachOther) {
  T_GATEWAY_NAV_vSetGatewayFeedbackMsg("no alarm task");
  EXPECT_TRUE(s_bUIMsgActive.load());  // still marked up
  H_DATABASE_bUpdateValueU32(FCID("TALR"), kAlarmBox, P_NORMAL);
  T_GATEWAY_NAV_vSetGatewayFeedbackMsg("Waypoint shared");
  std::vector<U32> cmds;
  while (RTXCMSG *p = L_MBOX_Receive(kAlarmBox)) {
    auto *h = reinterpret_cast<GENERIC_MESSAGE *>(p);
    cmds.push_back(h->Cmd);
    if (h->Cmd == CMD_ID_SET_ALARM) {
      auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      EXPECT_STREQ(s->pMessageString, "Waypoint shared");
      EXPECT_EQ(s->Priority, GATEWAY_UI_ALARM);
      ASSERT_NE(s->pFunctionAlarmCancel, nullptr);
      s->pFunctionAlarmCancel();
    }
    H_MEMORY_vFree(p);
  }
  EXPECT_EQ(cmds, (std::vector<U32>{CMD_ID_CLEAR_ALARM, CMD_ID_SET_ALARM}));
  EXPECT_FALSE(s_bUIMsgActive.load());
}

// The set-up menu of a first start and the erase question, as drawn on layer 289.
TEST_F(GatewayNavStartupTask, SetupMenuAndQuestionPictures) {
  COLOR_vSetStandardPalette();
  Start();
  ASSERT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  Surface s(800, 480, 0);
  WINDOW_SPECIFICATION spec{};
  T_GATEWAY_NAV_vDrawSyncView(&s.bm, &spec);
  CheckScreen(s.bm, "accessory", "gateway_nav_setup");
  Key(KEY_BIT_EXIT);
  T_GATEWAY_NAV_vEraseMeshlane();
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  Surface q(800, 480, 0);
  T_GATEWAY_NAV_vDrawSyncView(&q.bm, &spec);
  CheckScreen(q.bm, "accessory", "gateway_nav_erase");
  // The summary of a synchronisation started here that changed only this unit.
  s_ptSyncResults = static_cast<MESHLANE_SYNC_RESULTS *>(H_MEMORY_pvCalloc(1, sizeof(MESHLANE_SYNC_RESULTS)));
  s_ptSyncResults->bUnitChanged = TRUE;
  s_ptSyncResults->u16UnitWayptAdds = 25;
  s_ptSyncResults->u16UnitRouteAdds = 3;
  s_bSyncInitiatedLocal = TRUE;
  T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_SYNC_COMPLETE);
  Surface r(800, 480, 0);
  T_GATEWAY_NAV_vDrawSyncView(&r.bm, &spec);
  CheckScreen(r.bm, "accessory", "gateway_nav_summary");
  Key(KEY_BIT_EXIT);  // the results are freed, the status stays
  EXPECT_EQ(s_ptSyncResults, nullptr);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SYNC_VIEW);
}

TEST(GatewayNavSyncView, SummaryLines) {
  char lines[SYNC_SUMMARY_MAX_LINES][SYNC_SUMMARY_LINE];
  auto Lines = [&](const MESHLANE_SYNC_RESULTS &r, BOOLEAN bLocal) {
    const int n = nSyncSummary(&r, bLocal, lines);
    return std::vector<std::string>(lines, lines + n);
  };
  const MESHLANE_SYNC_RESULTS none{};
  // Started here with nothing changed: the two no-change lines; started on
  // the other unit: never the link's no-change line.
  EXPECT_EQ(Lines(none, TRUE), (std::vector<std::string>{"No Change in Unit Data", "No Change in Meshlane Data"}));
  EXPECT_EQ(Lines(none, FALSE), (std::vector<std::string>{"No Change in Unit Data"}));
  MESHLANE_SYNC_RESULTS all{};
  all.bUnitChanged = all.bmLinkChanged = TRUE;
  U16 *counts[] = {&all.u16UnitWayptAdds,  &all.u16UnitWayptDels,  &all.u16UnitWayptLocks, &all.u16UnitWayptShares,
                   &all.u16UnitRouteAdds,  &all.u16UnitRouteDels,  &all.u16UnitRouteLocks, &all.u16UnitRouteShares,
                   &all.u16mLinkWayptAdds, &all.u16mLinkWayptDels, &all.u16mLinkRouteAdds, &all.u16mLinkRouteDels};
  U16 v = 1;
  for (U16 *p : counts) *p = v++;
  const std::vector<std::string> l = Lines(all, TRUE);
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l.front(), "   4 Waypoints Shared");
  EXPECT_EQ(l[2], "   1 Waypoints added to Unit");
  EXPECT_EQ(l[5], "  10 Waypoints removed from Meshlane");
  EXPECT_EQ(l.back(), "  12 Routes removed from Meshlane");
}

TEST(GatewayNavSyncView, AnimationAdvancesPerRedrawOnlyWhileSynchronising) {
  vResetTaskState();
  s_u16SyncIconCnt = 0;
  EXPECT_EQ(nNextSyncIconFrame(GWNAVDATA_SYNC_VIEW), -1);  // nothing runs
  s_bRemoteSyncInProgress = TRUE;
  for (U32 state : {GWNAVDATA_STATUS_VIEW, GWNAVDATA_CONFIRM_3}) EXPECT_EQ(nNextSyncIconFrame(state), -1);
  std::vector<int> frames;
  for (int i = 0; i < 13; ++i)
    frames.push_back(nNextSyncIconFrame(i % 2 ? GWNAVDATA_SYNC_COMPLETE : GWNAVDATA_SYNC_VIEW));
  // Frames 1..11, then the first again after the twelfth.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
  vResetTaskState();
}

}  // namespace
