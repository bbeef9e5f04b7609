// The framing of the navigation data transfers, the counts of '#I' and the
// maintenance commands, with XMODEM, the navigation store, erasing and the
// restart stood in for: a download the computer abandons gives the store
// back, an upload replaces the unit's data only when it ended normally, and
// an erase stops the other tasks before it erases anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_queue.h"
#include "accessory/u_xmodem.h"
#include "database/h_database.h"
#include "nav/t_nav_data_link.h"
#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "keyboard/t_keyboard.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "settings/h_nvram.h"
#include "settings/u_shutdown.h"
#include "t_pcc_private.h"

namespace {

// The functions defined below take the place of the real transfer, store, erase and reset routines
// when the test is linked, and each one of interest notes its call. Run feeds a line to the
// receiver and returns those notes, with reply bytes and calls in one sequence, so a test can
// compare what happened and in which order.
std::string g_sent;
// Holds reply bytes and calls together; two separate logs could not show that the acknowledgement
// left before the transfer began.
std::vector<std::string> g_calls;
BOOLEAN g_bTransferResult = TRUE;
// The block function given to the transmitter, or null if none was started. It tells '#e' from
// '#g', whose call sequences are the same.
TRANSMIT_BLOCK_FUNCTION g_pfFill = nullptr;

// Thrown in place of a restart, because the real reset does not come back to its caller. It
// unwinds out of T_PCC_bHandleRX, so no code after the reset runs, and Run catches it.
struct Restarted {};

void Collect(U8 c) {
  g_sent.push_back(static_cast<char>(c));
  g_calls.push_back("reply");
}

}  // namespace

// Keeps the block function without calling it, so no data moves; the outcome is whatever the test
// put in g_bTransferResult.
BOOLEAN U_XMODEM_bTransmit(U8 u8Channel, U8 *, S32 s32Size, TRANSMIT_BLOCK_FUNCTION pfBlock, void *) {
  EXPECT_EQ(u8Channel, 0);
  EXPECT_EQ(s32Size, 1024);
  g_pfFill = pfBlock;
  g_calls.push_back("transmit");
  return g_bTransferResult;
}
BOOLEAN U_XMODEM_bReceive(U8 u8Channel, U8 *, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION pfBlock, void *) {
  EXPECT_EQ(u8Channel, 0);
  // The size is passed by pointer here, unlike in the transmitter, and must already hold the block
  // size on entry.
  EXPECT_EQ(*ps32Size, 1024);
  EXPECT_EQ(pfBlock, &T_NAV_DATA_vSaveBufferSegment);
  g_calls.push_back("receive");
  return g_bTransferResult;
}
void T_NAV_DATA_vFillBufferInit(void) { g_calls.push_back("fill-init"); }
void T_NAV_DATA_vFillBufferAbandon(void) { g_calls.push_back("abandon"); }
U32 T_NAV_DATA_u32FillBufferSegment(U8 *, void *) { return 0; }
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *, void *) { return 0; }
void T_NAV_DATA_vSaveBufferInit(void) { g_calls.push_back("save-init"); }
void T_NAV_DATA_vSaveBufferSegment(U32, U8 *, void *) {}
void T_NAV_DATA_vSaveBufferCommit(void) { g_calls.push_back("commit"); }
void T_NAV_DATA_vSaveBufferFree(void) { g_calls.push_back("save-free"); }
// The five counts differ from one another, so a reply with two of them exchanged would not match.
S32 T_NAV_TWR_nGetWaypointCount(void) { return 300; }
S32 T_NAV_TWR_nGetGroupVisibleCount(void) { return 2; }
S32 T_NAV_TWR_nGetGroupTotalCount(void) { return 3; }
void T_NAV_vGetTracks(U32 *pnCount, U16 *) { *pnCount = 5; }
void T_NAV_vGetRoutes(S32 *pnCount, U16 *) { *pnCount = 20; }
// Walks the list up to its zero entry and takes each id's four bytes as text, so the kept tasks
// appear by name and in the list's order.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList) {
  std::string kept;
  for (const FOURCHARID *p = pfcidNoKillList; *p != 0; ++p) kept += std::string(reinterpret_cast<const char *>(p), 4);
  g_calls.push_back("shutdown all but " + kept);
  return 0;
}
BOOLEAN H_NVRAM_bScratchNVR(U32 a, U32 b) {
  EXPECT_EQ(a, NVR_SCRATCH_CODE_1);
  EXPECT_EQ(b, NVR_SCRATCH_CODE_2);
  g_calls.push_back("erase settings");
  return TRUE;
}
void T_NAV_NVRAM_vErase(void) { g_calls.push_back("erase nav"); }
void T_NAV_NVRAM_vInit(void) { g_calls.push_back("init nav"); }
void U_RESET_vReset() {
  g_calls.push_back("reset");
  throw Restarted{};
}
void T_KEYBOARD_vRestoreFactoryDefaults(void) { g_calls.push_back("factory defaults"); }

namespace {

// No settings are stored at the start, so a test that needs a neighbour's mailbox must publish it.
class PccActions : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    pcc::vResetState();
    pcc::s_pfPutByte = Collect;
    L_QUEUE_Purge(2);
  }
  void TearDown() override { pcc::vResetState(); }
  // The calls the line made, the reply bytes folded into one "reply" each run.
  static std::vector<std::string> Run(const std::string &in) {
    g_sent.clear();
    g_calls.clear();
    g_pfFill = nullptr;
    for (char c : in) {
      const U16 e = static_cast<U8>(c);
      EXPECT_EQ(L_QUEUE_Put(2, &e), 0);
    }
    try {
      T_PCC_bHandleRX();
    } catch (const Restarted &) {
      // The throw cut the command short, so the receiver is put back to its start state before the
      // next line is fed.
      pcc::vResetState();
    }
    // Just neighbouring replies are joined: the six bytes of an acknowledgement become one
    // "reply", while a byte sent after a transfer would show as a second entry.
    std::vector<std::string> folded;
    for (const std::string &s : g_calls)
      if (folded.empty() || s != "reply" || folded.back() != "reply") folded.push_back(s);
    return folded;
  }
};

TEST_F(PccActions, Transfers) {
  struct Case {
    const char *name;
    std::string line;
    BOOLEAN bResult;
    std::vector<std::string> calls;
    TRANSMIT_BLOCK_FUNCTION fill;
  };
  // The reply stands first because the acknowledgement must be out before the blocks start. A
  // failed upload differs from a good one by the missing "commit" alone; the buffer is freed in
  // both. A download calls "abandon" only when the transfer failed.
  const std::vector<Case> cases = {
      {"download with groups", "#e\r", TRUE, {"reply", "fill-init", "transmit"}, T_NAV_DATA_u32FillBufferSegment},
      {"abandoned download", "#e\r", FALSE, {"reply", "fill-init", "transmit", "abandon"},
       T_NAV_DATA_u32FillBufferSegment},
      {"download without groups", "#g\r", TRUE, {"reply", "fill-init", "transmit"},
       T_NAV_DATA_u32FillNoGroupBufferSegment},
      {"abandoned download without groups", "#g\r", FALSE, {"reply", "fill-init", "transmit", "abandon"},
       T_NAV_DATA_u32FillNoGroupBufferSegment},
      {"upload", "#E\r", TRUE, {"reply", "save-init", "receive", "commit", "save-free"}, nullptr},
      {"failed upload keeps the data", "#E\r", FALSE, {"reply", "save-init", "receive", "save-free"}, nullptr},
  };
  for (const Case &c : cases) {
    g_bTransferResult = c.bResult;
    EXPECT_EQ(Run(c.line), c.calls) << c.name;
    EXPECT_EQ(g_sent, "#ACK\n\r") << c.name;
    // Uploads expect null, which shows that no transmitter was started for them.
    EXPECT_EQ(g_pfFill, c.fill) << c.name;
  }
}

TEST_F(PccActions, ErasesStopTheOtherTasksFirstAndRestart) {
  const std::string stop = "shutdown all but TPCCTVUETDSP";
  // ALL is the settings erase followed by the navigation erase, with one shutdown in front and one
  // reset at the end. Navigation storage is set up again right after its erase, before the
  // restart.
  EXPECT_EQ(Run("#WALL\r"), (std::vector<std::string>{stop, "erase settings", "erase nav", "init nav", "reset"}));
  EXPECT_EQ(Run("#WNVR\r"), (std::vector<std::string>{stop, "erase settings", "reset"}));
  EXPECT_EQ(Run("#WNAV\r"), (std::vector<std::string>{stop, "erase nav", "init nav", "reset"}));
  // Run empties g_sent at its start, so this looks at the last erase: the unit restarts without
  // having acknowledged.
  EXPECT_EQ(g_sent, "");
}

TEST_F(PccActions, FactorySettingsThenARestartByTheKeyboardTask) {
  constexpr MBOX kKeyboard = 10;
  for (const char *line : {"#B\r", "#d\r"}) {
    // A new store for each command, so that SSRD set by the first cannot pass for the second's.
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeyboard, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    EXPECT_EQ(Run(line), std::vector<std::string>{"factory defaults"}) << line;
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SSRD"), &v, nullptr, nullptr));
    EXPECT_EQ(v, static_cast<U32>(TRUE));
    // The restart arrives as a message to the keyboard task; Run's log has no "reset", so the
    // command does not restart the unit itself.
    RTXCMSG *p = L_MBOX_Receive(kKeyboard);
    ASSERT_NE(p, nullptr) << line;
    auto *m = reinterpret_cast<MSG_INITIATE_SHUTDOWN *>(p);
    EXPECT_EQ(m->header.Cmd, CMD_ID_INITIATE_SHUTDOWN);
    // The message has separate flags for restarting and for switching off, so both are checked.
    EXPECT_TRUE(m->bReset);
    EXPECT_FALSE(m->bPowerOff);
    H_MEMORY_vDumpMail(p);
  }
}

TEST_F(PccActions, CountsAndLimits) {
  Run("#I\r");
  // Groups read as visible over total, 2/3, while the other three are counts over fixed limits,
  // the same limits an empty unit reports.
  EXPECT_EQ(g_sent, "#W:300/3000,G:2/3,R:20/50,T:5/50\r\n");
}

}  // namespace
