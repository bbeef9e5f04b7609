// The ping task running as on the unit, under a board root with the
// transceiver's model answering its scene, with the processing task stood in
// by a recording reader of mailbox 9: after the start-up and the run command
// it pings each case (200 kHz alone, both down beams, side-scan with imaging,
// listen-only); the transceiver receives each programme whole and only at the
// end of a pass, and mailbox 9 gets the scene's echoes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "Platform/sonar_model.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"
#include "test_tasks.h"

namespace {

constexpr U8 kNoise = 7;

class PingingUnit : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    ASSERT_TRUE(SONAR_MODEL_bSetScene("noise 7 0\npacing off\nbottom 0 12 200 1\nseabed 100 60\n"));
    L_MBOX_DefineSema(M_PING, SEMA_MBOX_PING);
    U32Item("TSMG", M_HISTORY, D_MAILBOX);  // the sonar history is running
    U32Item("SMAC", 0x0A0B0C);
    U32Item("ITXD", 1);
    U32Item("CCST", STATE_NORMAL_RUN);
    FloatItem("CSLD", 30.0f);
    FloatItem("IDEP", 20.0f);
    FloatItem("SSSR", 30.0f);
  }

  // What mailbox 9 got since the last look, descriptors returned at once.
  std::vector<TAKEN_PING> Drain9() { return TakePings(); }

  // Serves mailbox 9 until the transceiver has made `pings` more pings.
  std::vector<TAKEN_PING> PingsFor(U32 pings) {
    std::vector<TAKEN_PING> all;
    const U32 until = SONAR_MODEL_u32Pings() + pings;
    EXPECT_TRUE(TEST_bWaitUntil([&] {
      for (TAKEN_PING &t : Drain9()) all.push_back(std::move(t));
      return SONAR_MODEL_u32Pings() >= until;
    }));
    for (TAKEN_PING &t : Drain9()) all.push_back(std::move(t));
    return all;
  }

  // Changes a setting and serves mailbox 9 until the transceiver holds a
  // programme that passes the check.
  template <class CHECK>
  std::vector<U8> SetAndAwait(const char *id, U32 value, CHECK check) {
    if (id != nullptr) U32Item(id, value);
    std::vector<U8> found;
    EXPECT_TRUE(TEST_bWaitUntil([&] {
      Drain9();
      const auto all = Programmes();
      if (!all.empty() && check(all.back())) found = all.back();
      return !found.empty();
    })) << (id != nullptr ? id : "start");
    // Pings of the programme before were sent before this one was written.
    Drain9();
    return found;
  }
};

U16 Samples(const std::vector<U8> &p, int seq) { return static_cast<U16>(p[31 * seq + 23] | p[31 * seq + 24] << 8); }
U16 Freq(const std::vector<U8> &p, int seq, int pulse) {
  return static_cast<U16>(p[31 * seq + 6 * pulse] | p[31 * seq + 6 * pulse + 1] << 8);
}
U8 Cycles(const std::vector<U8> &p, int seq, int pulse) { return p[31 * seq + 6 * pulse + 2]; }
U8 Mode(const std::vector<U8> &p, int seq, int pulse) { return p[31 * seq + 6 * pulse + 3]; }

TEST_F(PingingUnit, PingsTheSceneInEveryCase) {
  U32Item("SSTS", 10);
  U32Item("SSSV", 4);
  ASSERT_EQ(TEST_s32StartTask(12, T_N_PING_vMain), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return Item("TPNG") == M_PING; }));
  auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  run->Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_Send(M_PING, &run->msghdr, NORMAL_PRIORITY, 0);

  // Side-scan with imaging: a side-looking transducer, both down beams; the
  // 200 kHz sequence first, each with the imaging pulse.
  std::vector<U8> p = SetAndAwait(nullptr, 0, [](const std::vector<U8> &q) {
    return q[MULTI_TX_OFS_COUNT] == 2 && Freq(q, 0, 0) == 455 && Freq(q, 0, 1) == 200 && Freq(q, 1, 1) == 83;
  });
  EXPECT_EQ(Item("ELPM"), SONAR_ELEMENT_2D | SONAR_ELEMENT_FV) << "its own 2-D and side-looking sources";
  std::vector<TAKEN_PING> pings = PingsFor(12);
  std::map<BEAM, int> beams;
  for (const TAKEN_PING &t : pings) {
    ++beams[t.d.Beam];
    EXPECT_EQ(t.d.u8Transducer, 10);
    EXPECT_EQ(t.d.u8NoiseLevel, kNoise);
    if (t.d.Beam >= 2) {
      EXPECT_EQ(t.d.u32TransmitFrequencyHertz, 455000u);
      EXPECT_EQ(t.d.u8TransmitCycles, Cycles(p, 0, 0));
      EXPECT_GT(t.samples[SamplesOf(12.0f) + 40], kNoise) << "the seabed beside the boat";
    } else {
      EXPECT_EQ(t.d.u32TransmitFrequencyHertz, t.d.Beam == 0 ? 83000u : 200000u);
      EXPECT_GT(t.samples[SamplesOf(12.0f)], 200) << "the bottom under the boat";
    }
  }
  for (BEAM b : {0, 1}) EXPECT_GE(beams[b], 4) << int(b);
  for (BEAM b : {2, 3}) EXPECT_GE(beams[b], 8) << int(b);

  // 200 kHz alone: a 2-D transducer, the 200 kHz beam chosen.
  U32Item("SSSV", 1);
  p = SetAndAwait("SSTS", 1, [](const std::vector<U8> &q) {
    return q[MULTI_TX_OFS_COUNT] == 1 && Freq(q, 0, 0) == 200 && Mode(q, 0, 0) == TXMODE_TIMER;
  });
  EXPECT_EQ(Item("ELPM"), SONAR_ELEMENT_2D);
  pings = PingsFor(10);
  ASSERT_GE(pings.size(), 5u);
  for (const TAKEN_PING &t : pings) {
    EXPECT_EQ(t.d.Beam, 1);
    EXPECT_EQ(t.d.u32TransmitFrequencyHertz, 200000u);
    EXPECT_EQ(t.d.u8TransmitCycles, Cycles(p, 0, 0));
    EXPECT_EQ(t.d.u8Transducer, 1);
    EXPECT_EQ(t.d.u32NumberOfSamples, Samples(p, 0));
    EXPECT_EQ(t.d.u8NoiseLevel, kNoise);
    EXPECT_EQ(t.d.u8PeakNoiseLevel, kNoise);
    ASSERT_GT(t.d.u32NumberOfSamples, SamplesOf(12.0f));
    EXPECT_EQ(t.samples[SamplesOf(12.0f) - 1], kNoise) << "water above the scene's bottom";
    EXPECT_GT(t.samples[SamplesOf(12.0f)], 200) << "its bottom";
  }

  // Both down beams: the low frequency first.
  p = SetAndAwait("SSSV", 4, [](const std::vector<U8> &q) {
    return q[MULTI_TX_OFS_COUNT] == 2 && Freq(q, 0, 0) == 83 && Freq(q, 1, 0) == 200;
  });
  pings = PingsFor(12);
  beams.clear();
  for (const TAKEN_PING &t : pings) {
    ++beams[t.d.Beam];
    EXPECT_EQ(t.d.u32TransmitFrequencyHertz, t.d.Beam == 0 ? 83000u : 200000u);
    EXPECT_EQ(t.d.u32NumberOfSamples, Samples(p, t.d.Beam == 0 ? 0 : 1));
  }
  EXPECT_GE(beams[0], 4);
  EXPECT_GE(beams[1], 4);
  // A new power reaches the transceiver only when a pass through the two
  // sequences is complete.
  const size_t before = Programmes().size();
  SetAndAwait("SSTP", TXPOWER_HI, [](const std::vector<U8> &q) { return q[18] == TXPOWER_HI; });
  std::vector<U32> pingsBefore;
  const auto all = Programmes(&pingsBefore);
  ASSERT_EQ(all.size(), before + 1);
  EXPECT_EQ((pingsBefore[before] - pingsBefore[before - 1]) % 2, 0u);

  // Listen-only: in simulation the transceiver only listens.
  SetAndAwait("CCST", STATE_SIMULATION, [](const std::vector<U8> &q) {
    return q[MULTI_TX_OFS_COUNT] == 2 && Freq(q, 0, 0) != 0 && Mode(q, 0, 0) == TXMODE_NONE &&
           Mode(q, 1, 0) == TXMODE_NONE;
  });
  PingsFor(6);
}

}  // namespace
