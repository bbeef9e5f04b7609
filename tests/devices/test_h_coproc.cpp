// The sonar transceiver: programmes written to the device, echo blocks read
// back from the PC's transceiver model, converter words published.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_root.h"
#include "devices/h_coproc.h"
#include "database/h_database.h"
#include "Platform/sonar_model.h"
#include "LSVC/l_options.h"

namespace {

// The tests drive the transceiver code through one shared buffer: Send copies a programme into
// gpu8NonCachedDataBlock and transfers it, and Receive overwrites the same buffer with the next
// echo block from the model. The driver takes three converter words off the end of a block and
// publishes them in the database, where Item reads them back. Anything needed from the buffer must
// therefore be checked or copied before the next transfer. Model settings such as converter words
// and injected faults have to be made before the Receive they concern. Programme fields are stored
// low byte first, so 1000 (0x03E8) becomes E8 03.
void PutU16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
}

// A programme of `count` sequences; sequence s has 50 noise samples and
// samples[s] echo samples, every pulse a timer-driven 200 kHz pulse on the
// down-looking element.
std::vector<U8> Programme(std::vector<U16> samples) {
  // The block has a fixed size and unused sequences stay zero; the caller must pass at most
  // MULTI_TX_SEQUENCES entries.
  std::vector<U8> p(MULTI_TX_SIZE, 0);
  for (size_t s = 0; s < samples.size(); ++s) {
    U8 *seq = p.data() + s * TX_SEQUENCE_SIZE;
    for (size_t k = 0; k < 3; ++k) {
      PutU16(seq + k * TX_PULSE_SIZE + TX_PULSE_OFS_FREQ, 200);
      seq[k * TX_PULSE_SIZE + TX_PULSE_OFS_CYCLES] = 16;
      seq[k * TX_PULSE_SIZE + TX_PULSE_OFS_MODE] = TXMODE_TIMER;
      seq[k * TX_PULSE_SIZE + TX_PULSE_OFS_OUTPUT] = 1;  // the down-looking element
    }
    PutU16(seq + TX_SEQ_OFS_SAMPLES, samples[s]);
    PutU16(seq + TX_SEQ_OFS_NOISE_SAMPLES, 50);
  }
  p[MULTI_TX_OFS_COUNT] = static_cast<U8>(samples.size());
  return p;
}

// The id needs four characters. 0xDEAD stands for an item that is not in the database; published
// readings are multiples of 64, which this odd number is not, so the two cannot be confused.
U32 Item(const char *id) {
  U32 value = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &value, nullptr, nullptr) ? value : 0xDEADu;
}

class CoprocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    // A plain file is enough for the driver to open; it has to exist before H_COPROC_vInitialize.
    board_.Write("dev/sonar0", "");
    SONAR_MODEL_vReset();
    SONAR_MODEL_vSetPacing(FALSE);
    // The driver's state outlives a test, so it is cleared before each new start.
    H_COPROC_vResetForTest();
    opt_noadc = FALSE;
    H_COPROC_vInitialize();
    ASSERT_TRUE(H_COPROC_bCoprocessorReady());
  }

  U32 Send(const std::vector<U8> &p) {
    std::memcpy(gpu8NonCachedDataBlock, p.data(), p.size());
    return H_COPROC_u32Transfer(gpu8NonCachedDataBlock, MULTI_TX_SIZE, SEND_TO_COPROC);
  }
  U32 Receive() { return H_COPROC_u32Transfer(gpu8NonCachedDataBlock, COPROC_BLOCK_SIZE, RECEIVE_FROM_COPROC); }

  BoardRoot board_;
};

TEST_F(CoprocTest, EchoBlockHasTheLayoutAndItsConverterWordsArePublished) {
  SONAR_MODEL_vSetConverterWords(300, 310, 700);
  const std::vector<U8> p = Programme({1000});
  ASSERT_EQ(Send(p), MULTI_TX_SIZE);
  // Worked out before Receive, from the ping count as it stands after sending. The 50 noise
  // samples come first in the block and shift the bottom by as much.
  const U32 bottom = 50 + SONAR_MODEL_u32BottomSample(SONAR_MODEL_u32Pings());
  const U32 n = Receive();
  // Each sample instant takes three bytes, one per channel: 3 * 1050 = 3150 bytes after the
  // header. The converter words are not counted.
  ASSERT_EQ(n, ECHO_OFS_SAMPLES + 3u * (50 + 1000));
  const U8 *block = gpu8NonCachedDataBlock;
  EXPECT_EQ(0, std::memcmp(block + ECHO_OFS_SEQUENCE, p.data(), TX_SEQUENCE_SIZE)) << "the sequence played";
  // The bottom shows in the down-looking channel; the noise before the pulse stays low.
  EXPECT_GT(block[ECHO_OFS_SAMPLES + 3 * bottom], 200);
  for (U32 i = 0; i < 50; ++i) EXPECT_LT(block[ECHO_OFS_SAMPLES + 3 * i], 16);
  // Readings are published as the raw word times 64, here 300 * 64 = 19200.
  EXPECT_EQ(Item("AD00"), 300u * 64);
  EXPECT_EQ(Item("AD02"), 310u * 64);
  EXPECT_EQ(Item("AD05"), 700u * 64);
}

TEST_F(CoprocTest, SequencesArePlayedInTurnOnePerPing) {
  Send(Programme({100, 200}));
  std::vector<U32> lengths;
  for (int i = 0; i < 3; ++i) lengths.push_back(Receive());
  // The different lengths identify the sequence: 450 or 750 sample bytes after the header. The
  // third ping starts again with the first sequence.
  const U32 a = ECHO_OFS_SAMPLES + 3 * 150, b = ECHO_OFS_SAMPLES + 3 * 250;
  EXPECT_EQ(lengths, (std::vector<U32>{a, b, a}));
}

TEST_F(CoprocTest, ShortBlockReturnsItsLengthLessTheTrailer) {
  Send(Programme({1000}));
  SONAR_MODEL_vSetConverterWords(1, 2, 3);
  // 1006 bytes are 1000 of echo data and the trailer of three 16-bit words. The trailer is found
  // from the length actually read, not from the length the programme would give.
  SONAR_MODEL_vInjectShortRead(1006);
  EXPECT_EQ(Receive(), 1000u);
  U16 words[3];
  std::memcpy(words, gpu8NonCachedDataBlock + 1000, sizeof words);
  EXPECT_EQ(Item("AD00"), U32{words[0]} * 64);
  EXPECT_EQ(Item("AD02"), U32{words[1]} * 64);
  EXPECT_EQ(Item("AD05"), U32{words[2]} * 64);
  // The checks above only compare the database with the buffer; this one ties it to the word set
  // in the model, 3 * 64 = 192.
  EXPECT_EQ(Item("AD05"), 3u * 64);
}

TEST_F(CoprocTest, FailedAndTinyReadsPublishNothing) {
  Send(Programme({100}));
  SONAR_MODEL_vInjectReadFailure();
  EXPECT_EQ(Receive(), static_cast<U32>(-1));
  SONAR_MODEL_vInjectShortRead(8);
  // A read this small keeps its full length: no trailer is taken off and nothing is published.
  EXPECT_EQ(Receive(), 8u);
  EXPECT_EQ(Item("AD00"), 0xDEADu);
}

TEST_F(CoprocTest, ReadingsArePublishedAtMostEvery500Ms) {
  Send(Programme({100}));
  SONAR_MODEL_vSetConverterWords(100, 100, 100);
  Receive();
  SONAR_MODEL_vSetConverterWords(200, 200, 200);
  Receive();  // moments later
  // The second block came within the interval, so the database still holds the first reading, 100
  // * 64 = 6400.
  EXPECT_EQ(Item("AD05"), 100u * 64);
}

TEST_F(CoprocTest, NoAdcNeverPublishesButStillStripsTheTrailer) {
  opt_noadc = TRUE;
  Send(Programme({100}));
  // The length is the same as with publishing on: 3 * (50 + 100) = 450 bytes after the header.
  EXPECT_EQ(Receive(), ECHO_OFS_SAMPLES + 3u * 150);
  EXPECT_EQ(Item("AD00"), 0xDEADu);
  opt_noadc = FALSE;
}

TEST_F(CoprocTest, SimulationSilencesThePulsesOfTheSequencesInUse) {
  std::vector<U8> p = Programme({1000, 1000, 100, 100, 100, 100});
  // Six sequences are filled in but only two declared in use, so the other four show whether the
  // driver goes beyond the count.
  p[MULTI_TX_OFS_COUNT] = 2;
  H_COPROC_vSimulate(TRUE);
  ASSERT_EQ(Send(p), MULTI_TX_SIZE);
  for (size_t s = 0; s < MULTI_TX_SEQUENCES; ++s)
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(gpu8NonCachedDataBlock[s * TX_SEQUENCE_SIZE + k * TX_PULSE_SIZE + TX_PULSE_OFS_MODE],
                s < 2 ? TXMODE_NONE : TXMODE_TIMER)
          << "sequence " << s << " pulse " << k;
  // Listening only: no bottom in the block.
  const U32 bottom = 50 + SONAR_MODEL_u32BottomSample(SONAR_MODEL_u32Pings());
  // Keeps the index below inside the 50 + 1000 samples of the first sequence.
  ASSERT_LT(bottom, 1050u);
  Receive();
  EXPECT_LT(gpu8NonCachedDataBlock[ECHO_OFS_SAMPLES + 3 * bottom], 16);
}

TEST_F(CoprocTest, WithoutTheDeviceEveryTransferFails) {
  H_COPROC_vResetForTest();
  std::remove(board_("dev/sonar0").c_str());
  EXPECT_FALSE(H_COPROC_bCoprocessorReady());
  U8 buffer[MULTI_TX_SIZE] = {};
  EXPECT_EQ(H_COPROC_u32Transfer(buffer, MULTI_TX_SIZE, SEND_TO_COPROC), static_cast<U32>(-1)) << "never opened";
  H_COPROC_vInitialize();
  // Ready says only that opening was tried. A missing device shows in the transfers, which return
  // -1 as an unsigned value.
  EXPECT_TRUE(H_COPROC_bCoprocessorReady()) << "an open was attempted";
  EXPECT_EQ(H_COPROC_u32Transfer(buffer, MULTI_TX_SIZE, SEND_TO_COPROC), static_cast<U32>(-1));
  EXPECT_EQ(H_COPROC_u32Transfer(buffer, sizeof buffer, RECEIVE_FROM_COPROC), static_cast<U32>(-1));
  EXPECT_EQ(H_COPROC_u32Transfer(buffer, sizeof buffer, COPROC_INVALID), static_cast<U32>(-1));
}

TEST(TransmitPower, ChosenByDepth) {
  // Both limits belong to the medium power: 15.0 is no longer low and 55.0 is not yet high.
  const struct {
    float depth;
    TXPOWER power;
  } cases[] = {{0.0f, TXPOWER_LOW},  {14.9f, TXPOWER_LOW}, {15.0f, TXPOWER_MED},
               {55.0f, TXPOWER_MED}, {55.1f, TXPOWER_HI},  {300.0f, TXPOWER_HI}};
  for (const auto &c : cases) EXPECT_EQ(H_XMITPOWER_eSelectTransmitPower(c.depth), c.power) << c.depth;
}

TEST(ReceiverControls, ValidBeamsAndBandwidthsAreAccepted) {
  // Beam 255 is accepted beside 0 to 3. There is nothing to compare here: an invalid value would
  // end the process, as the death test shows.
  for (BEAM b : {0, 1, 2, 3, 255}) {
    H_RECSELECT_vConnectElementToReceiver(b, 200000);
    H_BPF_vSetReceiverCenterFrequency(b, 200000);
  }
  for (U8 bw = 0; bw <= 3; ++bw) DD_MUTE_vSetBandwidth(bw);
  DD_MUTE_vRequestBandwidth(2);
  DD_PING_vRestoreBandwidth();
}

TEST(ReceiverControlsDeathTest, InvalidBeamOrBandwidthIsFatal) {
  BoardRoot board;
  // Set before the first EXPECT_EXIT, because each statement runs in a child process that inherits
  // the environment.
  setenv("VELMAR_CWD", board("tmp").c_str(), 1);  // FATAL.LOG goes here
  EXPECT_EXIT(H_RECSELECT_vConnectElementToReceiver(4, 0), ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(H_BPF_vSetReceiverCenterFrequency(7, 0), ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(DD_MUTE_vSetBandwidth(4), ::testing::ExitedWithCode(10), "");
  // Request and restore are tested as a pair; the exit may come from either call.
  EXPECT_EXIT(
      {
        DD_MUTE_vRequestBandwidth(9);
        DD_PING_vRestoreBandwidth();
      },
      ::testing::ExitedWithCode(10), "");
  // The children are gone, but their log is a file in the board root, so the parent can read what
  // they wrote.
  const std::string log = board.Read("tmp/FATAL.LOG");
  size_t beams = 0, bandwidths = 0;
  for (size_t at = 0; (at = log.find("Invalid beam", at)) != std::string::npos; ++at) ++beams;
  for (size_t at = 0; (at = log.find("Invalid bandwidth", at)) != std::string::npos; ++at) ++bandwidths;
  // One entry from each of the two beam calls. Both are found only if a later child adds to the
  // log instead of replacing it.
  EXPECT_EQ(beams, 2u) << log;
  EXPECT_EQ(bandwidths, 2u) << log;
}

}  // namespace
