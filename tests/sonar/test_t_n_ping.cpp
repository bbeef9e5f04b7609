// The ping task: its pool, the choice of each ping, the transmit/listen
// decision, the system states, the pacing while recording, its mailbox
// commands and the transducer change from a sharing unit.
#include <gtest/gtest.h>

#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "Platform/sonar_model.h"
#include "devices/h_coproc.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

namespace {

// The ping task runs here one step at a time on a clock the tests own: a sleep is recorded and
// moves that clock on by the same amount, so pacing can be checked without waiting. Pinging()
// prepares the transceiver, the descriptor pool and the task's state; a test then changes g_sPing
// or a database item and calls a single step, such as a ping, the work before a wait or the
// draining of the mailbox. Results are read from the transceiver model's counters, the pool and
// its semaphore, and the items the task writes back.
U32 g_now = 1000;
std::vector<U32> g_sleeps;
U32 TestNow(void) { return g_now; }
void TestSleep(U32 ms) {
  g_sleeps.push_back(ms);
  g_now += ms;
}

// Looks at the semaphore without waiting on it: lsSEMA_DONE comes back negated, so a semaphore set
// pending and not signalled since gives FALSE.
bool Signalled(SEMA s) { return L_SEMA_GetWaitingTaskID(s) == -lsSEMA_DONE; }

class PingTask : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    // The clock and the recorded sleeps are globals and would carry over from the test before.
    g_now = 1000;
    g_sleeps.clear();
    T_N_PING_vSetClock(TestNow);
    T_N_PING_vSetSleep(TestSleep);
  }
  // A unit with transducer 10 pinging its own 2-D source.
  void Pinging(U32 state) {
    // The transceiver is opened and the pool filled before the rest, because a ping needs a
    // transfer block and a free descriptor. Tests about a missing block or the run command leave
    // this helper out.
    H_COPROC_vInitialize();
    MakePool();
    U_PING_vSetSystemState(static_cast<SYSTEM_STATE>(state));
    g_sPing.bSystemPinging = TRUE;
    // Transducer and mask are written straight into the task's state, so no message has to be
    // drained before the first ping.
    g_sPing.db_TransducerSelect.u32Val = 10;
    g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D;
    U32Item("CSF2", 200);
    U32Item("CSFL", 83);
  }
  // The message must come from the heap, since it is read after this function has returned; it
  // passes to the mailbox and is not freed here.
  static void Post(CMD_ID cmd) {
    auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    m->Cmd = cmd;
    L_MBOX_Send(M_PING, &m->msghdr, NORMAL_PRIORITY, 0);
  }
};

TEST_F(PingTask, ThePoolStartsFullInIndexOrder) {
  // Set pending first, so that the signal seen below can only come from filling the pool.
  L_SEMA_SetPending(SEMA_PING_QNE);
  MakePool();
  EXPECT_TRUE(Signalled(SEMA_PING_QNE));
  ASSERT_EQ(FreeDescriptors(), 21);
  for (U32 i = 0; i < 21; ++i) {
    PING_DESCRIPTOR *p = nullptr;
    ASSERT_EQ(L_QUEUE_Get(Q_PING, &p), 0);
    EXPECT_EQ(p, &PingDescriptor[i]);
  }
  // Each descriptor has 110000 bytes, 55000 raw and then 55000 gain corrected. Seven share one
  // block, so descriptor 6 lies 6 x 110000 = 660000 bytes after descriptor 0, while 7 and 14 begin
  // blocks of their own.
  EXPECT_EQ(PingDescriptor[6].pu8RawSonarData, PingDescriptor[0].pu8RawSonarData + 6 * 110000);
  EXPECT_EQ(PingDescriptor[6].pu8GainCorrectedData, PingDescriptor[6].pu8RawSonarData + 55000);
  EXPECT_NE(PingDescriptor[7].pu8RawSonarData, PingDescriptor[6].pu8RawSonarData + 110000) << "a block of its own";
  EXPECT_EQ(PingDescriptor[20].pu8RawSonarData, PingDescriptor[14].pu8RawSonarData + 6 * 110000);
}

TEST_F(PingTask, WithoutATransducerInTheStartUpStateNothingPingsUntilTheStateChanges) {
  Pinging(STATE_STARTUP);
  g_bTestTransducerDetected = FALSE;
  L_SEMA_SetPending(SEMA_PING_QNE);
  T_N_PING_vPing();
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 0u) << "no transceiver access";
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), 0u);
  EXPECT_FALSE(Signalled(SEMA_PING_QNE)) << "no descriptor came back";
  // The state changes: the drained mailbox looks at the full pool and wakes the loop.
  U32Item("CCST", STATE_SIMULATION);
  // The notice of the change is posted by hand: the task follows 'CCST' by itself only from the
  // run command on, which this test does not send.
  MESSAGE_NEW_DATA *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = CCST;
  m->dbValue.u32Val = STATE_SIMULATION;
  m->bValid = TRUE;
  L_MBOX_Send(M_PING, &m->Header.msghdr, NORMAL_PRIORITY, 0);
  T_N_PING_vDrainMailbox();
  EXPECT_TRUE(Signalled(SEMA_PING_QNE));
}

TEST_F(PingTask, APingBeforeTheRunCommandOpensTheTransceiverFirst) {
  // The state can reach the task before the run command: no transfer block yet.
  ASSERT_EQ(gpu8NonCachedDataBlock, nullptr);
  // Pinging() is not used here because it would open the transceiver beforehand; only the pool,
  // the state and the choice of ping are prepared.
  MakePool();
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  g_sPing.bSystemPinging = TRUE;
  g_sPing.db_TransducerSelect.u32Val = 1;
  g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D;
  T_N_PING_vPing();
  EXPECT_NE(gpu8NonCachedDataBlock, nullptr);
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), 1u);
  EXPECT_EQ(TakePings().size(), 1u);
}

TEST_F(PingTask, TheRotatingHeadAloneMakesNoPingButThePacingRuns) {
  Pinging(STATE_NORMAL_RUN);
  g_sPing.db_TransducerSelect.u32Val = 16;
  // A time unlike the fixture's 1000, so the time stamp checked below must come from this ping.
  g_now = 5000;
  T_N_PING_vPing();
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 0u);
  EXPECT_EQ(g_sPing.TimeStampOfLastPing, 5000u);
  // A transducer without a ping of its own, or beyond the table: null pings.
  for (U32 t : {0u, 6u, 17u, 300u}) {
    g_sPing.db_TransducerSelect.u32Val = t;
    const U32 before = SONAR_MODEL_u32Pings();
    T_N_PING_vPing();
    EXPECT_EQ(SONAR_MODEL_u32Pings(), before + 1) << t;
    EXPECT_TRUE(g_sPing.bLastPingWasNullPing);
  }
  // Neither the skipped ping nor the null pings keep a descriptor, or the pool would run dry after
  // 21 of them.
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(PingTask, NobodyUsingTheTransceiverMakesItListenAndClearsItsEchoes) {
  Pinging(STATE_NORMAL_RUN);
  T_N_PING_vBeforeWait();
  // Two flags carry the decision: the first makes the transceiver listen without transmitting, the
  // second blanks its echoes. Both are set when nobody uses it, neither when its own source is in
  // use, and only the first in simulation.
  EXPECT_TRUE(g_sPing.bSimulateCoprocessor);
  EXPECT_TRUE(g_sPing.bZeroAllPingDataBeforeSending);
  // Its own 2-D source in use: it transmits.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, SONAR_SOURCE_2D);
  T_N_PING_vBeforeWait();
  EXPECT_FALSE(g_sPing.bSimulateCoprocessor);
  EXPECT_FALSE(g_sPing.bZeroAllPingDataBeforeSending);
  // Sonar off: it listens again.
  g_sPing.bSonarEnabled = FALSE;
  T_N_PING_vBeforeWait();
  EXPECT_TRUE(g_sPing.bZeroAllPingDataBeforeSending);
  // Simulation: listens, its echoes kept, the sonar shown.
  U_PING_vSetSystemState(STATE_SIMULATION);
  T_N_PING_vBeforeWait();
  EXPECT_TRUE(g_sPing.bSimulateCoprocessor);
  EXPECT_FALSE(g_sPing.bZeroAllPingDataBeforeSending);
  EXPECT_EQ(Item("ISEN"), TRUE);
}

// Another task switches a sonar source after the sonar view was judged (the
// network set-up makes this unit's transducer the 2-D source once the start
// has judged it): the ping task's next wait judges it again, either way.
TEST_F(PingTask, ASourceSwitchedAfterTheSonarViewWasJudgedIsJudgedAgainAtTheNextWait) {
  Pinging(STATE_NORMAL_RUN);
  // The other conditions for showing the sonar are met here, so the FALSE below is due to the
  // missing source alone.
  U32Item("ITXD", 1);
  U32Item("SSEN", TRUE);
  T_N_PING_vSetSonarViewEnable();
  ASSERT_EQ(Item("ISEN"), FALSE) << "no source of its own yet";
  const struct {
    NETWORK_CLIENT_STATE state;
    BOOLEAN isen;
  } cases[] = {{NETWORK_CLIENT_STATE_LOCAL, TRUE}, {NETWORK_CLIENT_STATE_DISCONNECTED, FALSE}};
  // The second case starts from what the first leaves behind, so the item is seen to go up and
  // then down again.
  for (const auto &c : cases) {
    U_PING_vSetNetworkClientState(c.state, SONAR_SOURCE_2D);
    T_N_PING_vBeforeWait();
    EXPECT_EQ(Item("ISEN"), c.isen) << c.state;
  }
}

TEST_F(PingTask, RecordingWithAMaximumRateSpacesThePings) {
  Pinging(STATE_NORMAL_RUN);
  g_sPing.bRecordingActive = TRUE;
  g_sPing.u32MaxPingsPerSecond = 4;
  g_sPing.TimeStampOfLastPing = g_now;
  // Four pings a second means 1000 / 4 = 250 ms. The first delay sleeps from 1000 to 1250 and
  // moves the time stamp along; at 1350 only 100 ms have passed, so the second sleeps 150. Without
  // the moved time stamp it would not sleep at all.
  vRecordPingRateDelay();
  g_now += 100;
  vRecordPingRateDelay();
  EXPECT_EQ(g_sleeps, (std::vector<U32>{250, 150})) << "each ping at least 250 ms after the last";
  g_sleeps.clear();
  // 11 counts as no limit, so this call does not sleep, although hardly any time has passed.
  g_sPing.u32MaxPingsPerSecond = 11;
  vRecordPingRateDelay();
  g_sPing.u32MaxPingsPerSecond = 4;
  g_sPing.bRecordingActive = FALSE;
  vRecordPingRateDelay();
  EXPECT_TRUE(g_sleeps.empty()) << "no limit, or not recording";
  // Pings in a row while recording at 4 a second.
  g_sPing.bRecordingActive = TRUE;
  // The sleeps move the test clock, so the time stamps show the spacing a recording would get.
  std::vector<U32> times;
  for (int i = 0; i < 4; ++i) {
    T_N_PING_vPing();
    times.push_back(g_sPing.TimeStampOfLastPing);
  }
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 250u);
  EXPECT_EQ(TakePings().size(), 4u);
}

TEST_F(PingTask, WhetherTheSystemPings) {
  // A missing transducer stops the pings in the normal run only when the network is there; in
  // simulation the same pair still pings. The playback mode stays at 13, so it cannot explain a
  // difference between the rows.
  struct {
    U32 state;
    BOOLEAN network, detected;
    U32 mode;
    BOOLEAN pings;
  } cases[] = {
      {0, FALSE, TRUE, 13, FALSE},
      {STATE_NORMAL_RUN, FALSE, FALSE, 13, TRUE},
      {STATE_NORMAL_RUN, TRUE, FALSE, 13, FALSE},
      {STATE_NORMAL_RUN, TRUE, TRUE, 13, TRUE},
      {STATE_PC_CONNECT, FALSE, TRUE, 13, FALSE},
      {STATE_SIMULATION, TRUE, FALSE, 13, TRUE},
      {STATE_POINT_OF_SALE, FALSE, FALSE, 13, TRUE},
  };
  for (const auto &c : cases) {
    U_PING_vSetSystemState(static_cast<SYSTEM_STATE>(c.state));
    H_DATABASE_bUpdateEverythingBoolean(FCID("SFEF"), c.network, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    g_bTestTransducerDetected = c.detected;
    g_u32PlaybackMode = c.mode;
    EXPECT_EQ(bShouldSystemPing(), c.pings) << "state " << c.state << " network " << int(c.network);
  }
  U_PING_vSetSystemState(STATE_PLAYBACK);
  // Running through all the modes from 1 to 16 shows that only the three named ones ping, and a
  // mode added to the condition would fail here.
  for (U32 mode = 1; mode <= 16; ++mode) {
    g_u32PlaybackMode = mode;
    const BOOLEAN pings = mode == PLAYBACK_MODE_BEGIN || mode == PLAYBACK_MODE_END || mode == PLAYBACK_MODE_END_FILL;
    EXPECT_EQ(bShouldSystemPing(), pings) << "playback mode " << mode;
  }
}

TEST_F(PingTask, EnteringAndLeavingPlayback) {
  H_COPROC_vInitialize();
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  // These values all differ from what playback leaves, so each check below proves that entering it
  // cleared or changed the item.
  g_sPing.bSimulateCoprocessor = TRUE;
  g_u32TimeOfNextRecordedPing = 77;
  U32Item("CSBP", 3);
  FloatItem("IDE2", 5.0f);
  vUpdateSystemState(STATE_PLAYBACK);
  EXPECT_EQ(U_PING_eGetSystemState(), STATE_PLAYBACK);
  EXPECT_TRUE(U_PING_bGetPlayback());
  EXPECT_FALSE(g_sPing.bSimulateCoprocessor);
  EXPECT_EQ(g_u32TimeOfNextRecordedPing.load(), 0u);
  EXPECT_EQ(Item("CSBP"), 0u);
  EXPECT_EQ(FloatOf("IDE2"), 0.0f);
  EXPECT_EQ(FloatOf("IDE8"), 0.0f);
  EXPECT_EQ(Item("ISEN"), TRUE) << "a recording is shown";
  // Written while playback runs: leaving it copies 'SSQS' into 'SSPS', so the 9 must turn up
  // there.
  U32Item("SSQS", 9);
  vUpdateSystemState(STATE_NORMAL_RUN);
  EXPECT_FALSE(U_PING_bGetPlayback());
  EXPECT_EQ(Item("SSPS"), 9u) << "the sweep step factor saved before playback";
  vUpdateSystemState(STATE_SIMULATION);
  EXPECT_TRUE(g_sPing.bSimulateCoprocessor);
}

TEST_F(PingTask, TheRunCommandOpensTheTransceiverAndFollowsTheStateFromThen) {
  MakePool();  // the reactions' null pings take descriptors
  // The items are in place before the command is posted, because the run command takes over the
  // values it finds; later changes reach the task as messages.
  U32Item("CCST", STATE_NORMAL_RUN);
  U32Item("CPSP", PLAYBACK_MODE_STOP);
  H_DATABASE_bUpdateEverythingBoolean(CSRE, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Post(CMD_ID_RUN_SYSTEM);
  T_N_PING_vDrainMailbox();
  EXPECT_EQ(U_PING_eGetSystemState(), STATE_NORMAL_RUN);
  EXPECT_TRUE(g_sPing.bSystemPinging);
  EXPECT_TRUE(g_sPing.bRecordingActive);
  EXPECT_EQ(SONAR_MODEL_u32Pings(), 1u) << "one echo block read and dropped";
  // No message is posted by hand this time: writing the item is enough to put a notice into the
  // mailbox, which the drain then handles.
  U32Item("CCST", STATE_PC_CONNECT);
  T_N_PING_vDrainMailbox();
  EXPECT_EQ(U_PING_eGetSystemState(), STATE_PC_CONNECT) << "followed through 'CCST'";
  EXPECT_FALSE(g_sPing.bSystemPinging);
  // A reset writes the defaults again.
  U32Item("SSTC", 30);
  Post(CMD_ID_RESET_POS);
  T_N_PING_vDrainMailbox();
  EXPECT_EQ(Item("SSTC"), 0u);
  // After the shut-down, changes are no longer followed.
  Post(CMD_ID_SHUTDOWN);
  T_N_PING_vDrainMailbox();
  EXPECT_TRUE(g_sPing.bShutDown);
  U32Item("CCST", STATE_NORMAL_RUN);
  T_N_PING_vDrainMailbox();
  EXPECT_EQ(U_PING_eGetSystemState(), STATE_PC_CONNECT);
}

TEST_F(PingTask, ATransducerChangeFromTheServerOfASource) {
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, 0x0501A8C0, 50688);
  // This server serves the 2-D and the 360 source but not the side-looking one, which decides
  // which items may change below.
  U_PING_vSetServerAddress(server, SONAR_SOURCE_2D);
  U_PING_vSetServerAddress(server, SONAR_SOURCE_360);
  g_u32NetworkPingMask = 0x9;
  // Calls the handler directly with a message on the stack, valid only during the call. The header
  // gives an address and no port, so a server is recognised by its address. The handler returns
  // TRUE even for a message it ignores.
  auto change = [](U32 sender, U32 transducer) {
    GMSG_HEADER header{};
    header.SrcAddress.uAddr.Socket.u32Address = sender;
    sonarTransducerChangeType body{0x3, transducer};
    GMSG_INFO info{};
    info.pMsgHeader = &header;
    info.pStructMsg = &body;
    EXPECT_TRUE(T_N_PING_bHandleTransducerChange(M_PING, &info, nullptr, nullptr));
  };
  change(0x0601A8C0, 4);
  // 0xAB is the answer for a missing item, so an item never written can be told from one written
  // with 0.
  EXPECT_EQ(Item("YST1", 0xAB), 0xABu) << "not a server of ours";
  change(0x0501A8C0, 4);
  // 'YST1' and 'YST4' follow the two sources of this server; 'YST3' stays unwritten, since its
  // source is not served from there.
  EXPECT_EQ(Item("YST1"), 4u);
  EXPECT_EQ(Item("YST4"), 4u);
  EXPECT_EQ(Item("YST3", 0xAB), 0xABu);
  change(0x0501A8C0, 0x104);
  EXPECT_EQ(Item("YST1"), 4u) << "an id beyond the table is ignored, not cut to 4";
  change(0x0501A8C0, 19);
  EXPECT_EQ(Item("YST4"), 4u);
}

TEST(PingTaskDeathTest, ADescriptorReturnedTwiceIsFatal) {
  // The statement runs in a child process, so the exit does not end the test program. Descriptor 0
  // never left the freshly filled pool, and giving it back again must end with code 10.
  EXPECT_EXIT(
      {
        vInitialisePingDescriptorQueue();
        U_PING_vSetSystemState(STATE_PLAYBACK);
        // A live ping in playback goes back to the pool: this one is there already.
        X_pingDataDirector(SONAR_SOURCE_2D, FALSE, NETWORK_SONAR_PROCESS, 0, &PingDescriptor[0], nullptr, nullptr);
      },
      ::testing::ExitedWithCode(10), "");
}

}  // namespace
