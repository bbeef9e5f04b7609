// The ping data director (where every ping goes: processing, back to the
// pool, a blank column, the 3-D task) and the recorded-ping reader's pacing
// and its record of the beams a recording holds ('CSBP').
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

namespace {

// The tests' clock: TestNow returns this value, so time stands still until a test sets it, and due
// times can be compared to the millisecond.
U32 g_now = 1000;
// Each requested sleep is noted here instead of waited for, so a test can compare the exact
// lengths and their order.
std::vector<U32> g_sleeps;
U32 TestNow(void) { return g_now; }
void TestSleep(U32 ms) { g_sleeps.push_back(ms); }

class Director : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    MakePool();
    U_PING_vSetSystemState(STATE_NORMAL_RUN);
  }
  // A descriptor from the pool holding a ping of the beam with n samples of 0xAA.
  static PING_DESCRIPTOR *Ping(BEAM beam, U32 n = 100) {
    // The descriptor leaves the pool here, so every caller must pass it to the director or return
    // it; otherwise the later count of 21 comes out short.
    PING_DESCRIPTOR *p = T_N_PING_pTakeDescriptor();
    p->Beam = beam;
    p->u32NumberOfSamples = n;
    p->u32TransmitFrequencyHertz = 83000;
    // A filling other than zero lets a test tell cleared samples from samples that were kept.
    std::memset(p->pu8RawSonarData, 0xAA, n);
    return p;
  }
  // Where a ping of the beam goes: 'P' processed, 'R' returned to the pool.
  char Route(BEAM beam, BOOLEAN bRecorded = FALSE) {
    // Beams 2 and 3 are sent as the FV source and every other beam as 2D, so the source and the
    // beam agree.
    X_pingDataDirector(beam == 2 || beam == 3 ? SONAR_SOURCE_FV : SONAR_SOURCE_2D, bRecorded, NETWORK_SONAR_PROCESS, 0,
                       Ping(beam), nullptr, nullptr);
    // The mailbox is emptied before the pool is counted. Whichever way the ping went, its
    // descriptor must be back by then, so a lost one fails here even though the route letter looks
    // right.
    const size_t n = TakePings().size();
    EXPECT_EQ(FreeDescriptors(), 21);
    return n == 1 ? 'P' : 'R';
  }
};

TEST_F(Director, InPlaybackLivePingsGoBackAndRecordedOnesAreShown) {
  U_PING_vSetSystemState(STATE_PLAYBACK);
  EXPECT_EQ(Route(1), 'R');
  EXPECT_EQ(Route(1, TRUE), 'P');
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  // Back in the normal state the same live ping is processed, so it was the playback state that
  // turned it away.
  EXPECT_EQ(Route(1), 'P');
}

TEST_F(Director, APeersSourceIsShownInsteadOfThisUnitsPings) {
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_2D);
  EXPECT_EQ(Route(1), 'R');
  // The peer is still connected as the source; this state alone lets the unit's own ping through
  // again.
  g_u32MSSState = 2;
  EXPECT_EQ(Route(1), 'P') << "the 360 head deployed";
  g_u32MSSState = 0;
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, SONAR_SOURCE_2D);
  // With no peer connected, the mask decides by element: the 2D bit turns beam 0 away but leaves
  // beam 2 alone, and the FV bit below does the opposite.
  g_u32NetworkPingMask = SONAR_ELEMENT_2D;
  EXPECT_EQ(Route(0), 'R');
  EXPECT_EQ(Route(2), 'P');
  g_u32NetworkPingMask = SONAR_ELEMENT_FV;
  EXPECT_EQ(Route(3), 'R');
  EXPECT_EQ(Route(1), 'P');
  g_u32NetworkPingMask = SONAR_ELEMENT_360;
  U32Item("YST3", 16);
  EXPECT_EQ(Route(2), 'R') << "the 360 head serves the side images from another unit";
  U_PING_vSetSystemState(STATE_SIMULATION);
  EXPECT_EQ(Route(2), 'P') << "not in simulation";
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  // The mask is cleared so that the next refusal can come only from the head's state together with
  // the selected view.
  g_u32NetworkPingMask = 0;
  g_u32MSSState = 2;
  U32Item("CVEW", SONAR_PPI_DISPLAY_VIEW_PRIORITY);
  EXPECT_EQ(Route(2), 'R') << "the sweep is shown";
  EXPECT_EQ(Route(0), 'P');
}

TEST_F(Director, AUnitThatOnlyListensClearsItsSamplesAndAnEmptyPingIsProcessedToo) {
  // The flag stays set for the rest of the test, so the recorded ping further down shows that
  // recorded samples are exempt from the clearing.
  g_sPing.bZeroAllPingDataBeforeSending = TRUE;
  PING_DESCRIPTOR *p = Ping(1, 300);
  X_pingDataDirector(SONAR_SOURCE_2D, FALSE, NETWORK_SONAR_PROCESS, 0, p, nullptr, nullptr);
  std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].samples, std::vector<U8>(300, 0));
  EXPECT_TRUE(pings[0].d.bIsLocal);
  // A recorded ping keeps its samples.
  X_pingDataDirector(SONAR_SOURCE_2D, TRUE, NETWORK_SONAR_PROCESS, 0, Ping(1, 10), nullptr, nullptr);
  EXPECT_EQ(TakePings()[0].samples, std::vector<U8>(10, 0xAA));
  PING_DESCRIPTOR *none = Ping(255);
  X_pingDataDirector(SONAR_SOURCE_2D, FALSE, NETWORK_SONAR_PROCESS, 0, none, nullptr, nullptr);
  pings = TakePings();
  ASSERT_EQ(pings.size(), 1u);
  // Ping() filled in 83000, so 200000 shows that the frequency was replaced on the way to the
  // mailbox.
  EXPECT_EQ(pings[0].d.u32TransmitFrequencyHertz, 200000u);
}

TEST_F(Director, ABlankColumnAndThreePingsTogether) {
  PING_DESCRIPTOR *p = Ping(3);
  X_pingDataDirector(SONAR_SOURCE_FV, TRUE, NETWORK_SONAR_PROCESS_BLANK, 0, p, nullptr, nullptr);
  // Counted before the message is received: the blank message carries just the beam, so nothing in
  // it may depend on the descriptor.
  EXPECT_EQ(FreeDescriptors(), 21) << "back before the message goes";
  RTXCMSG *m = L_MBOX_Receive(M_PROCESS);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<GENERIC_MESSAGE *>(m)->Cmd, CMD_ID_BLANK_SCROLL_PING);
  EXPECT_EQ(reinterpret_cast<MSG_BLANK_SCROLL_PING *>(m)->Beam, 3);
  H_MEMORY_vDumpMail(m);
  PING_DESCRIPTOR *a = Ping(1), *b = Ping(2), *c = Ping(3);
  X_pingDataDirector(SONAR_SOURCE_FV, FALSE, NETWORK_SONAR_PROCESS_3D, 1, a, b, c);
  m = L_MBOX_Receive(M_3D_PROCESS);
  ASSERT_NE(m, nullptr);
  const auto *t = reinterpret_cast<TRIPLE_PING_MESSAGE *>(m);
  EXPECT_EQ(t->Header.Cmd, CMD_ID_SONAR_PROCESS_TRIPLE_PING);
  EXPECT_EQ(t->apReturnDescriptor[2], c);
  EXPECT_TRUE(t->bBlankPing);
  EXPECT_TRUE(c->bIsLocal);
  // The triple message still refers to its three descriptors, and whoever receives it has to
  // return them. The test does so here before it frees the message.
  for (PING_DESCRIPTOR *p3 : {a, b, c}) T_N_PING_vReturnDescriptor(p3);
  H_MEMORY_vDumpMail(m);
}

class BeamsPinging : public SonarTest {};

TEST_F(BeamsPinging, ABeamCountsAsPresentForTwelveReadsAfterItsLast) {
  // CSBP holds one bit per beam, 1 << beam: beam 1 alone reads 2, and beams 0 and 1 together read
  // 3.
  vUpdateReadBeamPinging(0, TRUE, FALSE);
  EXPECT_EQ(Item("CSBP"), 0u);
  vUpdateReadBeamPinging(1, FALSE, FALSE);
  EXPECT_EQ(Item("CSBP"), 2u);
  vUpdateReadBeamPinging(1, FALSE, TRUE);
  EXPECT_EQ(Item("CSBP"), 0u) << "its recording ended";
  // Beam 0 is read once, then only beam 1. Reads 1 to 12 of beam 1 still give 3; the 13th drops
  // beam 0's bit and leaves 2.
  vUpdateReadBeamPinging(0, FALSE, FALSE);
  for (int i = 1; i <= 13; ++i) {
    vUpdateReadBeamPinging(1, FALSE, FALSE);
    EXPECT_EQ(Item("CSBP"), i <= 12 ? 3u : 2u) << "read " << i << " of beam 1";
  }
  // Beam 4 would be bit value 16; the item stays at 2, so no bit is added for it.
  vUpdateReadBeamPinging(4, FALSE, FALSE);
  EXPECT_EQ(Item("CSBP"), 2u) << "no beam of a recording's picture";
}

class Reader : public Director {
 protected:
  void SetUp() override {
    Director::SetUp();
    g_now = 1000;
    g_sleeps.clear();
    // Both hooks go in after the base set-up, so the reader takes its time from g_now and its
    // sleeps return at once.
    T_N_PING_vSetClock(TestNow);
    T_N_PING_vSetSleep(TestSleep);
  }
};

TEST_F(Reader, IdleOutsidePlaybackAndWhilePaused) {
  // This call comes before playback is switched on; with the three paused modes below it makes the
  // four idle sleeps of 500 ms.
  T_N_PING_vRecordPlayback();
  U_PING_vSetPlayback(TRUE);
  for (U32 mode : {PLAYBACK_MODE_PAUSED, PLAYBACK_MODE_PAUSED_BEGIN, PLAYBACK_MODE_PAUSED_END}) {
    g_u32PlaybackMode = mode;
    T_N_PING_vRecordPlayback();
  }
  EXPECT_EQ(g_sleeps, (std::vector<U32>{500, 500, 500, 500}));
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(Reader, WhileAClientIsConnectedItSleepsUntilThePingIsDue) {
  U_PING_vSetPlayback(TRUE);
  g_u32PlaybackMode = PLAYBACK_MODE_FORWARD;
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_FV);
  // Due at 1040 with the clock at 1000, which leaves a sleep of 40 ms.
  g_u32TimeOfNextRecordedPing = 1040;
  T_N_PING_vRecordPlayback();
  EXPECT_EQ(g_sleeps, std::vector<U32>{40}) << "asleep, not spinning";
  EXPECT_EQ(FreeDescriptors(), 21) << "no descriptor taken";
  // Now 4000 ms remain, and the sleep is cut to 500.
  g_u32TimeOfNextRecordedPing = 5000;
  T_N_PING_vRecordPlayback();
  EXPECT_EQ(g_sleeps.back(), 500u) << "at most the idle sleep, so that a new mode is seen";
}

}  // namespace
