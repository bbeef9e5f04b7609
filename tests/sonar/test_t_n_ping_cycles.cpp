// The ping cycles against the transceiver's model: the depths, the programme
// of each case as the model receives it (byte by byte from the tables), its
// replacement only at the end of a pass, the descriptors that reach mailbox 9,
// and what a failed, short or unfilled echo leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/sonar_model.h"
#include "devices/h_coproc.h"
#include "network/u_ping.h"
#include "programme_bytes.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"

namespace {

using namespace bytes;

// Each ping cycle runs whole against the modelled transceiver: the fixture sets transducer 10, a
// bottom at 20 m and a lower range of 30 m, from which most expected numbers follow. A test runs a
// cycle, compares the programme the model received with one built byte by byte, and takes the
// pings that were handed on. Taking them also returns their descriptors, so a count of 21 free
// ones afterwards shows that none was lost. Sleeps are only recorded here, and no clock moves. The
// decoding tests at the end pass sequences and sample blocks to the decoder directly.
std::vector<U32> g_sleeps;
void RecordSleep(U32 ms) { g_sleeps.push_back(ms); }

class PingCycles : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    H_COPROC_vInitialize();
    MakePool();
    U_PING_vSetSystemState(STATE_NORMAL_RUN);
    g_sPing.bSystemPinging = TRUE;
    g_sPing.db_TransducerSelect.u32Val = 10;
    g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D;
    U32Item("CSF2", 200);
    U32Item("CSFL", 83);
    U32Item("CVEW", SONAR_VIEW_PRIORITY);
    U32Item("SSF4", 455);
    // 'SSSF' holds the name of another item, not a frequency: the imaging pulses get their 455 kHz
    // through 'SSF4'.
    U32Item("SSSF", FCID("SSF4"));
    // A bottom found at 20 m, a lower range of 30 m shown.
    H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 20.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    FloatItem("CSLD", 30.0f);
    g_sleeps.clear();
    T_N_PING_vSetSleep(RecordSleep);
  }
  // Returns an empty vector when no programme was sent, as back() on an empty one is undefined; a
  // caller that indexes the result needs at least one programme.
  static std::vector<U8> LastProgramme() {
    const auto all = Programmes();
    return all.empty() ? std::vector<U8>() : all.back();
  }
};

// ---- Depths --------------------------------------------------------------------------------

TEST_F(PingCycles, DepthToPingAndToListen) {
  float listen = 0;
  // The depth to ping is 1.25 times the lower range, 1.25 x 30 = 37.5 m. The depth to listen has a
  // larger factor, 30 x 2.294 = 68.82 m, so that later echoes of the bottom are still received.
  EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 37.5f);
  EXPECT_FLOAT_EQ(listen, 30.0f * 2.294f);
  // With the low-frequency beam in use the first bottom echo is listened further.
  T_N_PING_vResetState();
  U_PING_vSetBeamSelected(0);
  fLocalFindDepthToPing(&listen);
  EXPECT_FLOAT_EQ(listen, 30.0f * 2.844f);
  // The factor changes from ping to ping and repeats after 16.
  U_PING_vSetBeamSelected(1);
  std::vector<float> listens;
  // The call above used index 0 of the factors, so turn i uses index (i + 1) modulo 16: turn 0 has
  // index 1 and turn 15 has index 0 again.
  for (int i = 0; i < 17; ++i) {
    fLocalFindDepthToPing(&listen);
    listens.push_back(listen);
  }
  EXPECT_NE(listens[0], listens[1]);
  EXPECT_FLOAT_EQ(listens[15], 30.0f * 2.294f) << "index 0 again after 15";
}

TEST_F(PingCycles, WithoutABottomTheSearchDeepensByFiveMetresAPing) {
  // Takes away the bottom the fixture set, which is what starts the search.
  H_DATABASE_vDeleteEntry(FCID("IDEP"));
  U_PING_vSetDepthKnownCnt(3);
  float listen = 0;
  // The pings reach 75, 81.25, 87.5 and 93.75 m. Four are needed because the known count is
  // dropped only after more than three pings without a depth.
  for (float base : {60.0f, 65.0f, 70.0f, 75.0f}) EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 1.25f * base);
  EXPECT_EQ(U_PING_u32GetDepthKnownCnt(), 0u) << "after more than three pings without";
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 20.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 37.5f) << "a depth ends the search";
  // The count was 0 after the search, and the first ping with a depth raises it to 1.
  EXPECT_EQ(U_PING_u32GetDepthKnownCnt(), 1u);
}

TEST_F(PingCycles, TheMaximumDepthAndDeepWater) {
  g_sPing.unitsDepth = U_METRES;
  float listen = 0;
  g_sPing.db_MaximumDepthToPing.fVal = 0.7f;  // automatic: the transducer's range
  EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 37.5f);
  g_sPing.db_MaximumDepthToPing.fVal = 1.0f;
  // A limit of 1 m is not used as it stands: both depths come out as 2.1336 m, which is 7 feet,
  // and the listening factor is not applied.
  EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 2.1336f);
  EXPECT_FLOAT_EQ(listen, 2.1336f);
  // With the limit back at 0 and no depth known, deep water mode pings and listens to the same 200
  // m, without the factors used above.
  g_sPing.db_MaximumDepthToPing.fVal = 0.0f;
  U_PING_vSetDeepWaterMode(TRUE);
  U_PING_vSetDepthKnownCnt(0);
  EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&listen), 200.0f);
  EXPECT_FLOAT_EQ(listen, 200.0f);
  // The call itself switches the mode off as soon as the count says a depth is known, so its
  // result does not matter here.
  U_PING_vSetDepthKnownCnt(5);
  fLocalFindDepthToPing(&listen);
  EXPECT_FALSE(U_PING_bGetDeepWaterMode()) << "off once the depth is known";
}

TEST_F(PingCycles, Bandwidths) {
  // The argument is a beam, and each step keeps the settings of the steps before: the 50 kHz set
  // for beam 0, for example, is still in force when the range becomes 400 m.
  EXPECT_EQ(u8FetchBandwidth(1), 3) << "the gain view";
  g_sPing.bSelectTvgView = FALSE;
  EXPECT_EQ(u8FetchBandwidth(1), 1);
  EXPECT_EQ(u8FetchBandwidth(0), 1) << "83 kHz";
  U32Item("CSFL", 50);
  EXPECT_EQ(u8FetchBandwidth(0), 3);
  // The manual lower range counts only with the automatic one off; otherwise the 400 m below would
  // not bring beam 0 past the 350 m limit.
  g_sPing.bAutoDepthRange = FALSE;
  FloatItem("CSLD", 400.0f);
  EXPECT_EQ(u8FetchBandwidth(0), 2) << "50 kHz deeper than 350 m";
  EXPECT_EQ(u8FetchBandwidth(2), 2) << "transducer 10";
  g_sPing.db_TransducerSelect.u32Val = 2;
  EXPECT_EQ(u8FetchBandwidth(3), 3);
  U32Item("SSW3", 0x101);
  EXPECT_EQ(u8FetchBandwidth(3), 1) << "the setting's low byte";
  // 0x100 is not zero as a whole, but its low byte is. The function passes that 0 on, and the ping
  // has to replace it.
  U32Item("SSW2", 0x100);
  EXPECT_EQ(u8FetchBandwidth(1), 0) << "a low byte of 0, which the ping replaces";
  EXPECT_EQ(u8FetchBandwidth(7), 3);
}

// ---- Programmes and pings ---------------------------------------------------------------

TEST_F(PingCycles, TwoHundredKilohertzAlone) {
  vPerformAltDownPing();
  // The sample count comes from the listening depth, 68.82 m, while power and pulse length come
  // from the 37.5 m to ping.
  const U16 n = S_SONAR_u16DepthToSamples(30.0f * 2.294f);
  // 37.5 m: medium power, 12 cycles; the gain view's bandwidth 3.
  EXPECT_EQ(LastProgramme(), Programme({Seq(Pulse(200, 12, TXMODE_TIMER, 1, 1), kEmpty, kEmpty, 2, 2, n, 0, 3, 0xFD)}));
  EXPECT_FLOAT_EQ(FloatOf("CSPD"), 37.5f);
  EXPECT_FLOAT_EQ(FloatOf("CSSD"), 0.0f);
  const std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 1u);
  const PING_DESCRIPTOR &d = pings[0].d;
  EXPECT_EQ(d.Beam, 1);
  EXPECT_EQ(d.u32TransmitFrequencyHertz, 200000u);
  EXPECT_EQ(d.u8TransmitCycles, 12);
  EXPECT_EQ(d.u32NumberOfSamples, n);
  EXPECT_EQ(d.u32SamplePeriodMicroSeconds, 26u);
  EXPECT_EQ(d.u8TransmitPower, 1);
  EXPECT_EQ(d.u8Transducer, 10);
  EXPECT_TRUE(d.bIsLocal);
  EXPECT_FALSE(d.Location.bPositionValid);
  EXPECT_EQ(d.u32PingIndex, 0u);
  // The two neighbouring samples fix the start of the echo exactly: an offset wrong by one would
  // put the bottom on the wrong side of 12 m.
  EXPECT_EQ(pings[0].samples[SamplesOf(12.0f) - 1], 0) << "the quiet scene above its bottom";
  EXPECT_GT(pings[0].samples[SamplesOf(12.0f)], 200) << "its bottom at 12 m";
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(PingCycles, BothDownBeamsLowFrequencyFirstReplacedOnlyAtTheEndOfAPass) {
  U_PING_vSetBeamSelected(4);
  // The position is stored before the first ping, because a descriptor takes its location when the
  // ping is made.
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 1000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -2000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  vPerformAltDownPing();
  // Both sequences use one sample count, taken with the low-frequency factor 2.844, although the
  // second one is the 200 kHz beam.
  const U16 n = S_SONAR_u16DepthToSamples(30.0f * 2.844f);
  EXPECT_EQ(LastProgramme(), Programme({Seq(Pulse(83, 8, TXMODE_TIMER, 1, 1), kEmpty, kEmpty, 2, 2, n, 1, 1, 0xFD),
                                        Seq(Pulse(200, 12, TXMODE_TIMER, 1, 1), kEmpty, kEmpty, 2, 2, n, 0, 3, 0xFD)}));
  g_sPing.db_u32TransmitPower.u32Val = TXPOWER_HI;  // in the middle of the pass
  // One ping was made before the change. The next one finishes the pass of two with the old power,
  // and the new programme goes out before the third, hence the 2 in the list below. The fifth ping
  // starts another pass.
  for (int i = 0; i < 4; ++i) vPerformAltDownPing();
  std::vector<U32> before;
  const auto all = Programmes(&before);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(before, (std::vector<U32>{0, 2})) << "the change waits for the end of the pass";
  // The power follows the three pulses of a sequence, so this is its place in the first sequence
  // of the new programme.
  EXPECT_EQ(all[1][TX_PULSE_SIZE * 3], TXPOWER_HI);
  const std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 5u);
  for (size_t i = 0; i < pings.size(); ++i) {
    EXPECT_EQ(pings[i].d.Beam, i % 2 == 0 ? 0 : 1) << "ping " << i;
    EXPECT_EQ(pings[i].d.u32TransmitFrequencyHertz, i % 2 == 0 ? 83000u : 200000u);
  }
  EXPECT_TRUE(pings[0].d.Location.bPositionValid);
  EXPECT_EQ(pings[0].d.Location.s32LatitudeMM, 1000);
  EXPECT_EQ(pings[0].d.Location.s32LongitudeMM, -2000);
}

TEST_F(PingCycles, SideScanWithImaging) {
  U_PING_vSetBeamSelected(4);
  g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D | SONAR_ELEMENT_FV;
  FloatItem("SSSR", 30.0f);
  vPerformSideScanPing();
  const U16 nDown = S_SONAR_u16DepthToSamples(30.0f * 2.844f), nSide = S_SONAR_u16DepthToSamples(30.0f);
  // The down and side channels are sampled together, so the longer range sets the count for both:
  // 85.32 m for the down beam against 30 m to the side.
  const U16 n = std::max(nDown, nSide);
  const Bytes imaging = Pulse(455, 7, TXMODE_DMA, 6, 0);
  // Here the 200 kHz sequence comes first, the reverse of the alternating down pings, and each
  // sequence starts with the same imaging pulse.
  EXPECT_EQ(LastProgramme(),
            Programme({Seq(imaging, Pulse(200, 12, TXMODE_TIMER, 1, 1), kEmpty, 2, 3, n, 8, 3 + 40, 0xE9),
                       Seq(imaging, Pulse(83, 8, TXMODE_TIMER, 1, 1), kEmpty, 2, 3, n, 8 + 1, 1 + 40, 0xE9)}));
  EXPECT_FLOAT_EQ(FloatOf("CSSD"), 30.0f);
  vPerformSideScanPing();
  const std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 6u);
  // One cycle hands on three pings, the down beam and the two sides. The down beam changes from 1
  // to 0 with the second sequence, while sides 2 and 3 come each time.
  const BEAM beams[6] = {1, 2, 3, 0, 2, 3};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(pings[i].d.Beam, beams[i]) << "ping " << i;
  EXPECT_EQ(pings[1].d.u32TransmitFrequencyHertz, 455000u);
  EXPECT_EQ(pings[1].d.u8TransmitCycles, 7);
  EXPECT_GT(pings[1].samples[SamplesOf(12.0f) + 30], 0) << "the seabed beside the boat";
  EXPECT_EQ(FreeDescriptors(), 21);
  EXPECT_FALSE(g_sPing.bPingMaskChanged) << "cleared once the programme was sent";
}

TEST_F(PingCycles, ImagingAloneAndNothingButThe360) {
  // Without the 2-D bit a single sequence is left, as there are no down beams to alternate
  // between, and its sample count follows the side range alone.
  g_sPing.u32LocalPingMask = SONAR_ELEMENT_FV;
  FloatItem("SSSR", 30.0f);
  vPerformSideScanPing();
  EXPECT_EQ(LastProgramme(), Programme({Seq(Pulse(455, 7, TXMODE_DMA, 6, 0), kEmpty, kEmpty, 3, 3,
                                            S_SONAR_u16DepthToSamples(30.0f), 8, 40, 0xEB)}));
  std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 2u) << "the down channel was not received";
  EXPECT_EQ(pings[0].d.Beam, 2);
  EXPECT_EQ(pings[1].d.Beam, 3);
  g_sPing.u32LocalPingMask = SONAR_ELEMENT_360;
  const U32 programmes = SONAR_MODEL_u32Programmes();
  vPerformSideScanPing();
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), programmes);
  EXPECT_TRUE(TakePings().empty());
  EXPECT_EQ(FreeDescriptors(), 21);
  // The only sleep is the one from the 360 case, which waits 100 ms instead of reading an echo;
  // without it the loop would spin. The imaging ping before it did not pause.
  EXPECT_EQ(g_sleeps, std::vector<U32>{100});
}

TEST_F(PingCycles, ListenOnlyInSimulationAndTheSimulatedHeadTurns) {
  U_PING_vSetSystemState(STATE_SIMULATION);
  g_sPing.bSimulateCoprocessor = TRUE;
  // The model is told to simulate as well as the task, since the flag in g_sPing does not reach it
  // by itself.
  H_COPROC_vSimulate(TRUE);
  g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D | SONAR_ELEMENT_FV;
  vPerformSideScanPing();
  const std::vector<U8> p = LastProgramme();
  ASSERT_FALSE(p.empty());
  // Every pulse slot of every sequence is checked, because one slot with a transmitting mode would
  // be enough to send.
  for (size_t s = 0; s < p[MULTI_TX_OFS_COUNT]; ++s)
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(p[s * TX_SEQUENCE_SIZE + k * TX_PULSE_SIZE + TX_PULSE_OFS_MODE], TXMODE_NONE) << s << "/" << k;
  // Without replay files the simulator fills nothing: nothing stale is processed.
  EXPECT_TRUE(TakePings().empty());
  EXPECT_EQ(FreeDescriptors(), 21);
  // The position is kept from before the failing ping, so the step is measured for a cycle that
  // got no echo.
  const S16 before = g_sPing.s16PPIStepperPosition;
  SONAR_MODEL_vInjectReadFailure();
  vPerformSideScanPing();
  EXPECT_NE(g_sPing.s16PPIStepperPosition, before) << "one step per ping, even without an echo";
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(PingCycles, ANullPingIsSentOnceAndForcesTheNextProgramme) {
  vPerformAltDownPing();
  vPerformAltDownPing();
  // An unchanged programme is not sent again: the transceiver keeps the last one and runs it for
  // the second ping.
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), 1u) << "nothing changed";
  vPerformNullPing();
  vPerformNullPing();
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), 2u) << "the null programme once";
  std::vector<U8> null = Programmes()[1];
  // The null programme has two sequences that take no samples and transmit nothing.
  EXPECT_EQ(null[MULTI_TX_OFS_COUNT], 2);
  EXPECT_EQ(null[TX_SEQ_OFS_SAMPLES], 0);
  EXPECT_EQ(null[TX_PULSE_OFS_MODE], TXMODE_NONE);
  vPerformAltDownPing();
  EXPECT_EQ(SONAR_MODEL_u32Programmes(), 3u) << "a new programme after the null pings";
  // Three down pings were made and two null pings, and only the down pings hand on a descriptor.
  EXPECT_EQ(TakePings().size(), 3u);
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(PingCycles, NoEchoBlockGivesTheDescriptorBack) {
  vPerformAltDownPing();
  // Removes the good ping first, so that the empty result below speaks for the three failing ones
  // alone.
  TakePings();
  // Each injected fault holds for one read: a short block, then a failed read, then an empty one.
  // The last ping of the test therefore works again without any reset.
  SONAR_MODEL_vInjectShortRead(20);
  vPerformAltDownPing();
  SONAR_MODEL_vInjectReadFailure();
  vPerformAltDownPing();
  SONAR_MODEL_vInjectEmptyRead();
  vPerformAltDownPing();
  EXPECT_TRUE(TakePings().empty()) << "nothing decoded stale";
  EXPECT_EQ(FreeDescriptors(), 21);
  EXPECT_EQ(g_sleeps, (std::vector<U32>{20, 20, 20})) << "a brief pause after each";
  vPerformAltDownPing();
  EXPECT_EQ(TakePings().size(), 1u);
}

// A transceiver that keeps failing (or is not there at all) is told at its
// first failed read and then ever more seldom, not every 2 s for as long as
// the unit runs.
TEST_F(PingCycles, FailedReadsAreLoggedEverMoreSeldom) {
  testing::internal::CaptureStdout();
  // 1200 failures pass the marks at 1, 100 and 1000 and stop well short of 10000. Each null ping
  // reads once and so uses up one injected failure.
  for (int i = 0; i < 1200; ++i) {
    SONAR_MODEL_vInjectReadFailure();
    vPerformNullPing();
  }
  const std::string log = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  // Searching on from at + 1 finds each further line, and npos ends the loop.
  for (size_t at = log.find("no echo block"); at != std::string::npos; at = log.find("no echo block", at + 1)) ++lines;
  EXPECT_EQ(lines, 3u) << "the 1st, the 100th and the 1000th failed read";
  EXPECT_EQ(FreeDescriptors(), 21);
}

TEST_F(PingCycles, JiggingFollowsTheLowerRange) {
  g_sPing.bJiggingModeOn = TRUE;
  FloatItem("YSLD", 20.0f);
  vPerformAltDownPing();
  // With jigging on the depth follows 'YSLD' and not the 30 m in 'CSLD': 20 x 1.1 = 22 m, used for
  // pinging and listening alike.
  EXPECT_FLOAT_EQ(FloatOf("CSPD"), 22.0f);
  // The sample count is stored low byte first, so the second byte is shifted up by 8 before the
  // two are joined.
  EXPECT_EQ(LastProgramme()[TX_SEQ_OFS_SAMPLES] | LastProgramme()[TX_SEQ_OFS_SAMPLES + 1] << 8,
            S_SONAR_u16DepthToSamples(22.0f));
}

// ---- Decoding an echo ---------------------------------------------------------------------

class Decoding : public PingCycles {
 protected:
  // Fills the unused pulse slots with TXMODE_NONE, so a case names only the pulses it is about; a
  // sequence has three slots, and pulses beyond them are dropped.
  static TX_SEQUENCE Sequence(std::vector<TX_PULSE> pulses, U8 enable, U16 noise, U16 samples) {
    TX_SEQUENCE s{};
    for (size_t i = 0; i < 3; ++i) s.TxPulse[i] = i < pulses.size() ? pulses[i] : TX_PULSE{0, 0, TXMODE_NONE, 0, 1};
    s.bRxEnable = enable;
    s.u16NoiseSamples = noise;
    s.u16Samples = samples;
    return s;
  }
};

TEST_F(Decoding, TheEchoedSequenceTellsTheBeamOfEachChannel) {
  const TX_PULSE down200{200, 10, TXMODE_TIMER, 1, 1}, down50{50, 9, TXMODE_TIMER, 1, 1},
      short400{400, 1, TXMODE_DMA, 1, 1}, imaging{800, 17, TXMODE_DMA, 6, 0}, left{455, 7, TXMODE_DMA, 2, 1};
  // 255 means that the channel yields no beam. Pulses and enable byte decide together: imaging
  // with the 200 kHz pulse gives three beams under 0xE9, but under 0xFB only channel 1 keeps one.
  // The short 400 kHz pulse gives no beam on any channel.
  struct {
    std::vector<TX_PULSE> pulses;
    U8 enable;
    BEAM beams[3];
  } cases[] = {
      {{down200}, 0xFD, {1, 255, 255}},
      {{down50}, 0xFD, {0, 255, 255}},
      {{short400}, 0xFD, {255, 255, 255}},
      {{imaging, down200}, 0xE9, {1, 2, 3}},
      {{imaging, down200}, 0xFB, {255, 2, 255}},
      {{left}, 0xE9, {255, 2, 255}},
      {{imaging}, 0xEB, {255, 2, 3}},
  };
  for (const auto &c : cases) {
    const TX_SEQUENCE s = Sequence(c.pulses, c.enable, 50, 300);
    for (U8 ch = 0; ch < 3; ++ch) {
      // A fresh descriptor for each channel, so a beam left by the channel before cannot pass for
      // an answer.
      PING_DESCRIPTOR d{};
      vConvertSideScanTxSequenceToPingDescriptor(s, ch, 200, &d);
      EXPECT_EQ(d.Beam, c.beams[ch]) << "enable " << int(c.enable) << " channel " << int(ch);
      if (d.Beam != 255) {
        EXPECT_EQ(d.u32NumberOfSamples, 300u);
      }
    }
  }
}

TEST_F(Decoding, CountsAreBoundedByTheBufferAndByTheBytesRead) {
  std::vector<U8> block(COPROC_BLOCK_SIZE);
  // The values run from 1 to 200 and repeat, so neighbouring samples differ and none is 0; reading
  // the wrong channel or a wrong offset gives another value.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<U8>(1 + i % 200);
  const U8 *start = block.data() + ECHO_OFS_SAMPLES;
  // A copy of a pooled descriptor, because the extraction writes through its pointer into a real
  // buffer of 55000 raw bytes.
  PING_DESCRIPTOR d = PingDescriptor[0];
  // The result is the smallest of the samples echoed, the samples held less the noise, and the
  // buffer of 55000. For 1000 echoed and 500 held it is 500 - 50 = 450. With 40 held, fewer than
  // the 50 noise samples, it must be 0 and not wrap round to a huge count.
  struct {
    U16 noise, samples;
    U32 held, got;
  } cases[] = {{50, 60000, 55050, 55000}, {50, 1000, 500, 450}, {50, 1000, 40, 0}, {50, 300, 55050, 300}};
  for (const auto &c : cases) {
    T_N_PING_vExtractChannel(Sequence({}, 0xFD, c.noise, c.samples), start, c.held, 0, &d);
    EXPECT_EQ(d.u32NumberOfSamples, c.got) << c.samples << " echoed, " << c.held << " held";
  }
  // More noise samples than kept: the echo still starts after all of them.
  T_N_PING_vExtractChannel(Sequence({}, 0xFD, 300, 10), start, 1000, 1, &d);
  // The three channels are interleaved, so sample 300 of channel 1 lies at 3 x 300 + 1 = 901, just
  // after all the noise samples.
  EXPECT_EQ(d.pu8RawSonarData[0], start[3 * 300 + 1]);
  EXPECT_EQ(d.u32NumberOfSamples, 10u);
  U32 sum = 0;
  U8 peak = 0;
  // Only the first 50 of the 300 noise samples count towards the level, an average rounded down,
  // and the peak.
  for (U32 k = 0; k < 50; ++k) {
    sum += start[3 * k + 1];
    peak = std::max(peak, start[3 * k + 1]);
  }
  EXPECT_EQ(d.u8NoiseLevel, sum / 50);
  EXPECT_EQ(d.u8PeakNoiseLevel, peak);
}

}  // namespace
