// The factory test's two letters that wipe what the unit keeps: 'e' erases
// the settings and the navigation files after stopping the other tasks, 'c'
// clears the owner's details and deletes the navigation data. The shut-down,
// the stores and the navigation data are stood in for, so each call and its
// order is seen; the settings task is a small task of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "neighbour_mailboxes.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "settings/h_nvram.h"
#include "settings/t_nvram.h"
#include "settings/u_shutdown.h"
#include "system_state.h"
#include "inline_lines.h"
#include "t_inlinetest_private.h"
#include "test_tasks.h"

namespace {

using inltest::RX0;
const std::string ACK = "#ACK\n\r";

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_sent;

void Call(const std::string &what) {
  std::lock_guard<std::mutex> g(g_lock);
  g_calls.push_back(what);
}
std::vector<std::string> Calls() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_calls;
}

}  // namespace

S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList) {
  std::string kept;
  for (const FOURCHARID *p = pfcidNoKillList; *p != 0; ++p) kept += std::string(reinterpret_cast<const char *>(p), 4);
  Call(std::string("shutdown all but ") + kept + " while \"" + inl::s_strStartingTest + "\"");
  return 0;
}
BOOLEAN H_NVRAM_bScratchNVR(U32 a, U32 b) {
  Call(a == NVR_SCRATCH_CODE_1 && b == NVR_SCRATCH_CODE_2 ? "erase settings" : "erase settings without its codes");
  return TRUE;
}
void T_NAV_NVRAM_vErase(void) { Call("erase nav files"); }
void T_NAV_NVRAM_vInit(void) { Call("make nav folders"); }
void T_NVRAM_vInitHardware() { Call("open settings"); }
void H_NVRAM_vFlashWriteBack() { Call("write settings back"); }
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale) {
  Call(bOverridePointOfSale ? "delete nav data, sale protection overridden" : "delete nav data");
}

namespace {

// The settings task: takes the owner's details it is given, wholly, and
// acknowledges.
std::array<U8, sizeof(PERSONALIZATION_DATA_BLOCK)> g_personal{};
void SettingsBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_NVRAM);
    auto *p = reinterpret_cast<MSG_WRITE_PERSONALIZED *>(m);
    if (p->msg.Cmd == CMD_ID_WRITE_PERSONALIZED) {
      {
        std::lock_guard<std::mutex> g(g_lock);
        std::memcpy(g_personal.data(), p->pPersonData, g_personal.size());
      }
      Call("personal details written");
    }
    p->bSuccess = TRUE;
    H_MEMORY_vDumpMail(m);
  }
}

class InlineErase : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    inl::vResetState();
    inl::s_pfPutByte = [](U8 c) { g_sent.push_back(static_cast<char>(c)); };
    inl::s_eTestControl = PC_DRIVEN_TEST;
    inl::s_bInInlineTest = TRUE;
    L_QUEUE_Purge(RX0);
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_INLINE_TEST, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    L_CLOCK_vSetSpeedup(1000);
    std::lock_guard<std::mutex> g(g_lock);
    g_calls.clear();
    g_personal.fill(0xA5);
  }
  void TearDown() override {
    L_CLOCK_vSetSpeedup(1);
    inl::vResetState();
  }
  static std::string Line(const std::string &in) { return inltest::RunLine(g_sent, in); }
  static U32 SystemState() {
    U32 v = 0;
    H_DATABASE_bFetchU32(FCID("CCST"), &v, nullptr, nullptr);
    return v;
  }
};

TEST_F(InlineErase, EraseStopsTheOtherTasksThenErasesAndAnswersNothing) {
  inl::s_eCurrentTest = TESTING_SONAR;
  EXPECT_EQ(Line("#e\r"), "");
  const std::vector<std::string> expected = {
      "shutdown all but TTSTTVUETDSP while \"Erasing NVR\"",
      "erase settings",
      "erase nav files",
      "make nav folders",
      "open settings",
      "write settings back",
  };
  EXPECT_EQ(Calls(), expected);
  EXPECT_STREQ(inl::s_strStartingTest, "NVR Erased");
  EXPECT_EQ(inl::s_eCurrentTest, WAITING_FOR_TEST);
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_UPDATE));
  // The station goes on: serial lines are still read.
  EXPECT_EQ(SystemState(), static_cast<U32>(STATE_INLINE_TEST));
  EXPECT_EQ(Line("#v\r"), "7.670\n\r");
}

TEST_F(InlineErase, EraseBeforeTheTestIsEnteredDoesNothing) {
  inl::s_bInInlineTest = FALSE;
  EXPECT_EQ(Line("#e\r"), "");
  EXPECT_TRUE(Calls().empty());
  EXPECT_STREQ(inl::s_strStartingTest, "Waiting for Test Command");
}

TEST_F(InlineErase, ClearWritesBlankPersonalDetailsAndDeletesTheNavigationData) {
  H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(TEST_s32StartTask(14, SettingsBody), 0);
  EXPECT_EQ(Line("#c\r"), ACK);
  const std::vector<std::string> expected = {"personal details written", "delete nav data, sale protection overridden"};
  EXPECT_EQ(Calls(), expected);
  std::lock_guard<std::mutex> g(g_lock);
  EXPECT_EQ(std::count(g_personal.begin(), g_personal.end(), 0), static_cast<long>(g_personal.size()))
      << "every byte of the details cleared";
}

TEST_F(InlineErase, ClearWithoutTheSettingsTaskStillDeletesTheNavigationData) {
  EXPECT_EQ(Line("#c\r"), ACK);
  EXPECT_EQ(Calls(), std::vector<std::string>{"delete nav data, sale protection overridden"});
}

// A settings task that is registered but never answers holds the clearing
// for 10 s of the unit's time, no longer. The clock is held while the line
// runs and stepped past the wait's end, so that the wait is measured in the
// unit's time whatever the machine's pace (running a thousand times fast, a
// busy machine's late wake once made it 40 s).
TEST_F(InlineErase, ClearWithASilentSettingsTaskGoesOnAfterItsWait) {
  H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  L_CLOCK_vHold();
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  std::string answer;
  std::promise<void> answered;
  std::future<void> done = answered.get_future();
  std::thread line([&] {
    answer = Line("#c\r");
    answered.set_value();
  });
  // A step runs the clock (at its thousandfold pace) to the step's end; the
  // next begins where it stands.
  const auto step = [](U64 ms) {
    L_CLOCK_vStep(ms * 1000000ull);
    for (long i = 0; i < 10000000 && !L_CLOCK_bHeld(); ++i) std::this_thread::yield();
    L_CLOCK_vWaitQuiet();
  };
  // The line's thread is waiting for the settings task's answer before the
  // clock moves, so that its wait starts where this test's reading did.
  L_CLOCK_vWaitQuiet();
  step(9750);
  EXPECT_NE(done.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the clearing went on before 10 s";
  step(500);
  // The line ends once its thread sees the held clock past the wait.
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const U64 waited = L_CLOCK_qwGetTimeInMillis() - start;
  L_CLOCK_vRun();
  line.join();
  EXPECT_EQ(answer, ACK);
  EXPECT_GE(waited, 10000u);
  EXPECT_LT(waited, 20000u);
  EXPECT_EQ(Calls(), std::vector<std::string>{"delete nav data, sale protection overridden"});
  testsupport::Drain(M_NVRAM);
}

}  // namespace
