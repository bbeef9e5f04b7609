// Transmit programmes written byte by byte from the documented tables and
// compared with what the builders make; transmit cycles per beam; depths in
// samples; echo blocks taken apart.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "programme_bytes.h"
#include "sonar/s_coproc.h"
#include "sonar_test.h"

namespace {

using namespace bytes;

// Runs a builder on a zeroed programme and returns its encoded bytes. Zeroing matters: builders
// leave fields they do not use untouched, and the comparison covers all MULTI_TX_SIZE bytes,
// unused sequences included.
template <class BUILD>
Bytes Built(BUILD build) {
  MULTI_TX m{};
  build(&m);
  Bytes b(MULTI_TX_SIZE);
  S_COPROC_vEncodeMultiTx(&m, b.data());
  return b;
}

class Programmes : public SonarTest {};

// The example: both down beams alternating, each with the imaging pulse.
Bytes Example(U16 n200, U16 nLF, U16 nImaging, BOOLEAN bNoTransmit, BOOLEAN bShort) {
  // Cycles, powers and frequencies are fixed; only the three sample counts and the two flags vary
  // between tests.
  return Built([&](MULTI_TX *m) {
    S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(m, 10, TXPOWER_MED, 1, n200, 200, 8, TXPOWER_MED, 3,
                                                                   nLF, 83, 7, TXPOWER_HI, 2, nImaging, 455,
                                                                   bNoTransmit, bShort);
  });
}

TEST_F(Programmes, BothDownBeamsWithImagingAsTheTableSays) {
  const Bytes imaging = Pulse(455, 7, TXMODE_DMA, 6, 0);
  // 1027 is the larger of 513 and the imaging count. The last sum joins the down pulse's own
  // argument 1 with 20 times the imaging pulse's 2, making 41; the low-frequency sequence has 3
  // instead, making 43.
  const Bytes seq0 = Seq(imaging, Pulse(200, 10, TXMODE_TIMER, 1, 1), kEmpty, 2, 3, 1027, 8, 1 + 20 * 2, 0xE9);
  // The tuning code adds up too: 8 for 455 kHz and 1 for 83 kHz.
  const Bytes seq1 = Seq(imaging, Pulse(83, 8, TXMODE_TIMER, 1, 1), kEmpty, 2, 3, 1027, 8 + 1, 3 + 20 * 2, 0xE9);
  EXPECT_EQ(Example(513, 770, 1027, FALSE, FALSE), Programme({seq0, seq1}));
  EXPECT_EQ(Example(513, 770, 1027, FALSE, TRUE), Programme({seq0, seq1, Short()}));
  // Each sequence takes the larger of its down count and the imaging count.
  const Bytes b = Example(1280, 256, 80, FALSE, FALSE);
  // Counts are stored low byte first. 1280 is 0x0500 and beats the imaging count of 80, so swapped
  // bytes would read 5.
  EXPECT_EQ(b[TX_SEQ_OFS_SAMPLES] | b[TX_SEQ_OFS_SAMPLES + 1] << 8, 1280);
  EXPECT_EQ(b[TX_SEQUENCE_SIZE + TX_SEQ_OFS_SAMPLES] | b[TX_SEQUENCE_SIZE + TX_SEQ_OFS_SAMPLES + 1] << 8, 256);
}

TEST_F(Programmes, ListenOnlyDiffersInTheModesOfTheUsedPulsesOnly) {
  const Bytes transmit = Example(513, 770, 1027, FALSE, TRUE), listen = Example(513, 770, 1027, TRUE, TRUE);
  for (size_t i = 0; i < MULTI_TX_SIZE; ++i) {
    // Picks out the mode byte of each of the three pulse slots in the first two sequences. The
    // short pulse is in the third sequence, so it falls outside and must match exactly.
    const bool bMode = i < 2 * TX_SEQUENCE_SIZE && i % TX_SEQUENCE_SIZE < 3 * TX_PULSE_SIZE &&
                       i % TX_SEQUENCE_SIZE % TX_PULSE_SIZE == TX_PULSE_OFS_MODE;
    // A slot without a pulse already has TXMODE_NONE in both programmes and goes to the plain
    // comparison.
    if (bMode && transmit[i] != TXMODE_NONE) {
      EXPECT_EQ(listen[i], TXMODE_NONE) << "byte " << i;
    } else {
      EXPECT_EQ(listen[i], transmit[i]) << "byte " << i << " (the short pulse keeps its mode)";
    }
  }
}

TEST_F(Programmes, TheDownBeamsAloneAndTheirOrder) {
  // With no imaging pulse alongside, each down sequence keeps its own count, 900 or 1200.
  const Bytes down200 = Seq(Pulse(200, 12, TXMODE_TIMER, 1, 1), kEmpty, kEmpty, 2, 2, 900, 0, 3, 0xFD);
  const Bytes down83 = Seq(Pulse(83, 9, TXMODE_TIMER, 1, 1), kEmpty, kEmpty, 2, 2, 1200, 1, 1, 0xFD);
  // The side-scan ping's programme: 200 kHz first.
  EXPECT_EQ(Built([](MULTI_TX *m) {
              S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(m, 12, TXPOWER_MED, 3, 900, 200, 9, TXPOWER_MED, 1, 1200,
                                                             83, FALSE, FALSE);
            }),
            Programme({down200, down83}));
  // The alternating down ping's: the low frequency first.
  EXPECT_EQ(Built([](MULTI_TX *m) {
              // The arguments still come with 200 kHz first, as in the builder above; only the
              // order of the sequences in the result is reversed.
              S_COPROC_vBuildTxSequence200kHzAltLFAltShortTransmit(m, 12, TXPOWER_MED, 3, 900, 200, 9, TXPOWER_MED, 1,
                                                                   1200, 83, FALSE, 236, FALSE);
            }),
            Programme({down83, down200}));
  EXPECT_EQ(Built([](MULTI_TX *m) {
              // The final TRUE appends the short sequence after the single down pulse.
              S_COPROC_vBuildTxSequence200kHzAltShortTransmit(m, 12, TXPOWER_MED, 3, 900, 200, FALSE, TRUE);
            }),
            Programme({down200, Short()}));
  // One 200 kHz pulse: the single-down tuning of a frequency above 150 kHz.
  EXPECT_EQ(Built([](MULTI_TX *m) {
              S_COPROC_vBuildTxSequenceForSingleDownAltShortTransmit(m, 12, TXPOWER_MED, 3, 900, 200, 0, FALSE, 236,
                                                                     FALSE);
            }),
            Programme({down200}));
}

TEST_F(Programmes, ImagingAloneAnd200kHzWithImaging) {
  // 800 kHz has tuning code 0, and with no down pulse to add, the sum is just 2 * 20 = 40.
  const Bytes imaging = Seq(Pulse(800, 17, TXMODE_DMA, 6, 0), kEmpty, kEmpty, 3, 3, 700, 0, 2 * 20, 0xEB);
  // The beam does not alter the programme: even 255 must give the same bytes.
  for (BEAM beam : {0, 1, 2, 3, 255}) {
    EXPECT_EQ(Built([&](MULTI_TX *m) {
                S_COPROC_vBuildSingleBeamSSPing455kHzLR(m, beam, 17, TXPOWER_HI, 2, 700, 800, FALSE);
              }),
              Programme({imaging}))
        << "beam " << static_cast<int>(beam);
  }
  // Here the down count is the larger, 600 against 400. 262 kHz gives tuning code 12 and 200 kHz
  // adds nothing to it.
  const Bytes with =
      Seq(Pulse(262, 7, TXMODE_DMA, 6, 0), Pulse(200, 5, TXMODE_TIMER, 1, 1), kEmpty, 1, 3, 600, 12, 1 + 20 * 2, 0xE9);
  EXPECT_EQ(Built([](MULTI_TX *m) {
              S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(m, 5, TXPOWER_LOW, 1, 600, 200, 7,
                                                                              TXPOWER_HI, 2, 400, 262, FALSE, TRUE);
            }),
            Programme({with, Short()}));
  // The 360 head: one element per beam, half duty.
  EXPECT_EQ(Built([](MULTI_TX *m) { S_COPROC_vBuildSingleBeamMSSPing455kHzLR(m, 2, 7, TXPOWER_HI, 1, 500, 455); }),
            Programme({Seq(Pulse(455, 7, TXMODE_DMA, 2, 1), kEmpty, kEmpty, 3, 3, 500, 8, 20, 0xEB)}));
  EXPECT_EQ(Built([](MULTI_TX *m) { S_COPROC_vBuildSingleBeamMSSPing455kHzLR(m, 3, 7, TXPOWER_HI, 1, 500, 455); })[4],
            4);
}

TEST_F(Programmes, TwoDownPulsesSentTogether) {
  // The low-frequency pulse takes the first slot although its arguments come second. 4000 is the
  // larger count, code 3 belongs to 50 kHz, and the sum is the 200 kHz argument 1 times 4 plus the
  // low-frequency argument 2, which is 6.
  const Bytes par = Seq(Pulse(50, 20, TXMODE_TIMER, 1, 1), Pulse(200, 30, TXMODE_TIMER, 1, 1), kEmpty, 3, 2, 4000, 3,
                        1 * 4 + 2, 0x20);
  EXPECT_EQ(Built([](MULTI_TX *m) {
              S_COPROC_vBuildTxSequence200kHzParLF(m, 30, 1, 2000, 200, TXPOWER_MED, 20, 2, 4000, 50, TXPOWER_HI, TRUE,
                                                   0);
            }),
            Programme({par}));
  EXPECT_EQ(Built([](MULTI_TX *m) {
              S_COPROC_vBuildTxSequence200kHzParLFAltShortTransmit(m, 30, 1, 2000, 200, TXPOWER_MED, 20, 2, 4000, 50,
                                                                   TXPOWER_HI, FALSE, 0, TRUE);
            }),
            Programme({par, Short(12, 0xF5)}));
}

TEST_F(Programmes, TuningCodesFollowTheFrequencies) {
  // The rows sit on either side of each limit. Imaging changes code at 400 and 700 kHz and the low
  // frequency at 60; for a single down pulse 150 still has code 1 and 151 has 0.
  struct {
    U16 f;
    U8 code;
  } imaging[] = {{399, 12}, {400, 8}, {699, 8}, {700, 0}}, low[] = {{59, 3}, {60, 1}},
    single[] = {{59, 3}, {150, 1}, {151, 0}};
  for (const auto &c : imaging) {
    MULTI_TX m{};
    S_COPROC_vBuildSingleBeamSSPing455kHzLR(&m, 2, 7, TXPOWER_HI, 1, 100, c.f, FALSE);
    EXPECT_EQ(m.MultiSonar[0].bRxFrequency, c.code) << "imaging " << c.f;
  }
  for (const auto &c : low) {
    MULTI_TX m{};
    S_COPROC_vBuildTxSequence200kHzAltLFAltShortTx(&m, 5, TXPOWER_LOW, 1, 100, 200, 5, TXPOWER_LOW, 1, 100, c.f, FALSE,
                                                   FALSE);
    // The low frequency is in the second sequence, because this builder puts 200 kHz first.
    EXPECT_EQ(m.MultiSonar[1].bRxFrequency, c.code) << "low frequency " << c.f;
    EXPECT_EQ(m.MultiSonar[0].bRxFrequency, 0) << "200 kHz alone";
  }
  for (const auto &c : single) {
    MULTI_TX m{};
    S_COPROC_vBuildTxSequenceForSingleDown(&m, 5, TXPOWER_LOW, 1, 100, c.f, 9, FALSE, 9);
    EXPECT_EQ(m.MultiSonar[0].bRxFrequency, c.code) << "single down " << c.f;
  }
  // The code is a sum that depends on position: 260 kHz second gives 12 and 50 kHz third gives 3,
  // together 15. In the last case below 50 kHz comes first and adds nothing.
  EXPECT_EQ(S_COPROC_u8SetRxFrequencies(RXFREQ_UNUSED, RXFREQ_260KHZ, RXFREQ_50KHZ), 15);
  EXPECT_EQ(S_COPROC_u8SetRxFrequencies(RXFREQ_800KHZ, RXFREQ_455KHZ, RXFREQ_83KHZ), 9);
  EXPECT_EQ(S_COPROC_u8SetRxFrequencies(RXFREQ_50KHZ, RXFREQ_800KHZ, RXFREQ_200KHZ), 0);
}

TEST_F(Programmes, BuildersLeaveWhatTheyDoNotUse) {
  MULTI_TX m;
  // A pattern instead of zeros, so that a field the builder does not write still reads 0xAA
  // afterwards. Callers who encode the whole programme must therefore clear it first.
  std::memset(&m, 0xAA, sizeof m);
  S_COPROC_vBuildTxSequenceForShortTransmit(&m, 3, TXPOWER_LOW, 3, 100, 200);
  EXPECT_EQ(m.u8NumberOfSequences, 1);
  EXPECT_EQ(m.MultiSonar[0].TxPulse[0].eTxMode, TXMODE_DMA);
  EXPECT_EQ(m.MultiSonar[0].bRxFrequency, 0);
  EXPECT_EQ(m.MultiSonar[0].u8Tx0Level, 0xAA);
  EXPECT_EQ(m.MultiSonar[0].u8Tx1Level, 0xAA);
  EXPECT_EQ(m.MultiSonar[0].bTxFail, 0xAA);
  EXPECT_EQ(m.MultiSonar[1].u16Samples, 0xAAAA);
}

TEST_F(Programmes, TheDeviceBytesRoundTripAndPutTheCountsAtOddOffsets) {
  MULTI_TX m{};
  S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequencyAltShortTx(
      &m, 10, TXPOWER_MED, 1, 0x1234, 200, 8, TXPOWER_LOW, 3, 0x0456, 83, 7, TXPOWER_HI, 2, 0x0222, 455, FALSE, TRUE);
  // Sequence 5 lies beyond the three that the builder fills; a flag there shows that encoding and
  // decoding cover unused sequences too.
  m.MultiSonar[5].bTxFail = 1;
  Bytes b(MULTI_TX_SIZE);
  S_COPROC_vEncodeMultiTx(&m, b.data());
  // 0x1234 wins over the imaging count 0x0222 and is stored low byte first at offset 23, where a
  // U16 is not aligned.
  EXPECT_EQ(b[23], 0x34);
  EXPECT_EQ(b[24], 0x12);
  EXPECT_EQ(b[25], 50);
  MULTI_TX back{};
  S_COPROC_vDecodeMultiTx(b.data(), &back);
  Bytes again(MULTI_TX_SIZE);
  // Encoding again and comparing bytes avoids comparing the structures, whose padding has no
  // defined contents.
  S_COPROC_vEncodeMultiTx(&back, again.data());
  EXPECT_EQ(again, b);
  EXPECT_EQ(back.MultiSonar[5].bTxFail, 1);
}

TEST_F(Programmes, DepthsInSamples) {
  EXPECT_EQ(S_SONAR_u16DepthToSamples(10.0f), 526);
  EXPECT_EQ(S_SONAR_u16DepthToSamples(350.0f), 18403);
  EXPECT_EQ(S_SONAR_u16DepthToSamples(0.0f), 0);
  EXPECT_EQ(S_SONAR_u16DepthToSamples(-3.0f), 0);
  EXPECT_EQ(S_SONAR_u16DepthToSamples(5000.0f), 0xFFFF) << "held as U16";
  g_u32SpeedOfSoundInWater = 1500;
  // Down and back is 20 m; at 1500 m/s that takes 13,333 us, or 512.8 samples of 26 us, rounded to
  // 513.
  EXPECT_EQ(S_SONAR_u16DepthToSamples(10.0f), 513);
  MULTI_TX m{};
  S_COPROC_vBuildTxSequence200kHzAltShortTransmit(&m, 5, TXPOWER_LOW, 1, 100, 200, FALSE, TRUE);
  // The short sequence has a count of its own, not the 100 passed in: 40 m of travel at 1500 m/s
  // is 26,666 us, and adding half of 26 before dividing rounds it to 1026.
  EXPECT_EQ(m.MultiSonar[1].u16Samples, (40000000 / 1500 + 13) / 26);
}

TEST_F(Programmes, TransmitCyclesPerBeam) {
  U32Item("CSFL", 83);
  // 14.99 m gives 4 cycles and 15.0 m gives 5, so a depth on the limit belongs to the deeper step.
  // The transducer matters as well: at 15.0 m number 11 gives 10 cycles where number 10 gives 5.
  struct {
    BEAM beam;
    float depth;
    U32 transducer;
    U8 cycles;
  } cases[] = {
      {1, 1.52f, 10, 3},   {1, 14.99f, 10, 4},  {1, 15.0f, 10, 5}, {1, 15.0f, 11, 10},  {1, 152.4f, 10, 50},
      {1, 200.0f, 10, 50}, {1, 200.0f, 11, 55}, {0, 60.0f, 10, 8}, {0, 100.0f, 10, 11}, {0, 300.0f, 10, 20},
      {2, 30.0f, 2, 40},   {3, 30.0f, 3, 40},   {2, 30.0f, 10, 7}, {2, 30.0f, 5, 7},    {3, 30.0f, 16, 7},
  };
  for (const auto &c : cases)
    EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(c.beam, c.depth, 0.0f, c.transducer), c.cycles)
        << "beam " << int(c.beam) << " at " << c.depth << " m, transducer " << c.transducer;
  U32Item("CSFL", 50);
  // At 50 kHz a depth on the limit stays with the shallower step, 15 m giving 2 cycles and 16 m
  // giving 3, and beyond 500 m the count stays at 50.
  struct {
    float depth;
    U8 cycles;
  } fifty[] = {{15, 2}, {16, 3}, {25, 3}, {35, 4}, {45, 5}, {55, 6}, {60, 7}, {100, 10}, {500, 50}, {900, 50}};
  for (const auto &c : fifty) EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(0, c.depth, 0.0f, 4), c.cycles) << c.depth;
  // 800 kHz on the transducers that offer it.
  U32Item("SSF5", 800);
  // SSSF holds the code of another item, here SSF5, and the 800 is read through it; both have to
  // be set.
  U32Item("SSSF", FCID("SSF5"));
  EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(2, 10.0f, 0.0f, 10), 17);
  EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(3, 10.0f, 0.0f, 16), 17);
  // The same setting on transducer 9 leaves the count at 7, so the choice of 800 kHz has no effect
  // there.
  EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(2, 10.0f, 0.0f, 9), 7);
}

TEST(TransmitCyclesDeathTest, ABeamBeyondTheImagingChannelsIsFatal) {
  // The call ends the process with exit code 10, so the test framework runs it in a child process
  // and checks the code there.
  EXPECT_EXIT(S_TXCYCLES_u8CalculateTxCycles(4, 10.0f, 0.0f, 10), ::testing::ExitedWithCode(10), "");
}

class EchoBlocks : public SonarTest {};

TEST_F(EchoBlocks, AChannelIsTakenOutOfTheInterleavedSamples) {
  Bytes block(COPROC_BLOCK_SIZE);
  // 251 is prime, so the pattern does not line up with the three-byte step or with powers of two,
  // and a wrong offset shows up as a wrong value.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<U8>(i % 251);
  MULTI_TX m{};
  S_COPROC_vBuildTxSequence200kHzAltShortTransmit(&m, 5, TXPOWER_LOW, 1, 100, 200, FALSE, FALSE);
  // Written after the pattern, so that the block's header holds a real sequence with a count of
  // 100.
  S_COPROC_vEncodeTxSequence(&m.MultiSonar[0], block.data() + ECHO_OFS_SEQUENCE);
  TX_SEQUENCE seq{};
  U8 *start = nullptr;
  EXPECT_TRUE(S_DEMULTIPLEX_bExtractTxSequence(block.data(), &seq, &start));
  EXPECT_EQ(start, block.data() + 35);
  EXPECT_EQ(seq.u16Samples, 100);
  U8 noise[50], echo[100];
  // Three channels are interleaved, so sample k of channel 2 is at 35 + 2 + 3k. The 50 noise
  // samples run from 37 to 184, and the echo starts at 187.
  S_DEMULTIPLEX_vGetExtractRxData(start, 2, 50, 100, noise, echo);
  EXPECT_EQ(noise[0], block[37]);
  EXPECT_EQ(noise[1], block[40]);
  EXPECT_EQ(noise[49], block[37 + 3 * 49]);
  EXPECT_EQ(echo[0], block[187]);
  EXPECT_EQ(echo[99], block[187 + 3 * 99]);
  // Without a noise buffer the echo still starts after the noise.
  U8 again[100];
  // The noise count must still be given: it is what moves the start of the echo, with or without a
  // buffer.
  S_DEMULTIPLEX_vGetExtractRxData(start, 2, 50, 100, nullptr, again);
  EXPECT_EQ(0, std::memcmp(again, echo, sizeof echo));
}

TEST_F(EchoBlocks, WhatAReadHolds) {
  // 35 bytes of header must be there before a read counts as an echo, then three bytes make one
  // sample per channel: 37 holds none, 38 holds one, and 165185 holds (165185 - 35) / 3 = 55050.
  // 0xFFFFFFFF, which is -1 as a U32, is refused although it is larger than 35.
  struct {
    U32 result;
    BOOLEAN echo;
    U32 held;
  } cases[] = {{0xFFFFFFFFu, FALSE, 0}, {0, FALSE, 0}, {8, FALSE, 0}, {34, FALSE, 0},
               {35, TRUE, 0},           {37, TRUE, 0}, {38, TRUE, 1}, {165185, TRUE, 55050}};
  for (const auto &c : cases) {
    EXPECT_EQ(S_DEMULTIPLEX_bEchoRead(c.result), c.echo) << c.result;
    EXPECT_EQ(S_DEMULTIPLEX_u32SamplesHeld(c.result), c.held) << c.result;
  }
}

}  // namespace
