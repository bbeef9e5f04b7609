// The firmware download against the bus simulator's download receiver, fed
// the frames off the bus task's mailbox: it checks every block's sequence,
// size and bytes (and block 0's first word) against the image, and the
// replies reach the engine well or badly as a table says. The engine's waits are recorded instead of made.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "acc_sim.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "u_accessory_private.h"

namespace {

// The waits the engine made, in unit milliseconds.
std::vector<S32> s_waits;
void RecordWait(S32 ms) { s_waits.push_back(ms); }

// EXCEPTION and TIMEOUT: the write never reaches the accessory; REPLY_LOST:
// the accessory takes it but its reply is lost.
enum class FAULT { NONE, EXCEPTION, TIMEOUT, REPLY_LOST };

U16 Word(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }

// The accessory: the bus simulator's download receiver at the gateway's
// address, and every frame it was sent, as bus text.
struct Receiver {
  std::vector<U8> image;
  DESTINATION_ENDIAN_MODE endian = DESTINATION_LITTLE_ENDIAN;
  AccessorySim sim;
  std::vector<std::string> frames;

  DownloadReceiver &Side() { return sim.receivers.at(GATEWAY_ADDRESS); }

  // Hands one write to the simulator (unless the fault loses it on the way)
  // and fills in the reply the bus task would give.
  void Serve(MSG_SEND_2_ACCESSORY *m, FAULT fault) {
    const U8 *f = m->pu8Transmit;
    U8 text[ACC_COMM_TEXT_SIZE];
    frames.emplace_back(reinterpret_cast<char *>(text), T_ACC_COMM_u32FormatTx(f, m->u32TxCount, text));
    ASSERT_EQ(f[1], ACC_PRESET_MULTIPLE_REGISTERS);
    const U16 count = Word(f + 4);
    ASSERT_EQ(f[6], 2 * count);
    ASSERT_EQ(m->u32TxCount, 7u + 2 * count);
    m->error = fault == FAULT::TIMEOUT || fault == FAULT::REPLY_LOST ? ERROR_TIMEOUT : ERROR_NO_ERROR;
    if (fault == FAULT::NONE || fault == FAULT::REPLY_LOST) {
      std::vector<U8> reply = sim.Answer(std::vector<U8>(f, f + m->u32TxCount));
      EXPECT_EQ(Side().problems, std::vector<std::string>{}) << frames.back();
      ASSERT_FALSE(reply.empty());
      U8 sum = 0;
      for (U8 b : reply) sum = static_cast<U8>(sum + b);
      reply.push_back(static_cast<U8>(-sum));
      ASSERT_LE(reply.size(), m->u32RxCount);
      if (fault == FAULT::NONE) std::copy(reply.begin(), reply.end(), m->pu8Receive);
    }
    if (fault == FAULT::EXCEPTION) m->pu8Receive[1] = ACC_PRESET_MULTIPLE_REGISTERS | ACC_EXCEPTION_BIT;
  }
};

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    for (MBOX b : {M_ACC_COMM, M_GATEWAY})
      while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
    s_waits.clear();
    accdownload::s_pfWait = RecordWait;
  }
  void TearDown() override { accdownload::s_pfWait = L_CLOCK_Sleep; }

  // Runs a download to its end; faults[n] is the answer to the n-th frame.
  static E_STATUS Run(Receiver &r, const std::map<size_t, FAULT> &faults) {
    s_waits.clear();
    // The receiver works out the first word from the image on its own.
    const U32 lrc = U_ACCESSORY_u32CalculateLRC(r.image.data(), static_cast<U32>(r.image.size()));
    r.sim.AddDownloadReceiver(GATEWAY_ADDRESS, r.image, r.endian == DESTINATION_LITTLE_ENDIAN);
    void *h = U_ACCESSORY_pvStartCodeDownload(GATEWAY_ADDRESS, r.image.data(), static_cast<U32>(r.image.size()),
                                              M_GATEWAY, lrc, 2, r.endian);
    E_STATUS e = DOWNLOAD_RUNNING;
    for (size_t n = 0; e == DOWNLOAD_RUNNING && n < 5000; ++n) {
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
      EXPECT_NE(m, nullptr);
      if (m == nullptr) break;
      EXPECT_EQ(m->private1, 2u);
      EXPECT_EQ(m->replyMailbox, M_GATEWAY);
      const auto f = faults.find(n);
      r.Serve(m, f == faults.end() ? FAULT::NONE : f->second);
      e = U_ACCESSORY_eProcessProgramming(h, m);
    }
    EXPECT_EQ(L_MBOX_Receive(M_ACC_COMM), nullptr) << "nothing more is sent";
    return e;
  }
};

std::vector<U8> Image(size_t n) {
  std::vector<U8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<U8>(i * 29 + (i >> 8) + 1);
  return v;
}

// The three images the program carries, by size: blocks, last block, its sequence.
TEST_F(Download, ImagesOfTheCallers) {
  struct Case {
    size_t size;
    U32 dataBlocks, lastBytes;
    U16 lastSequence;
  } cases[] = {
      {71552, 1117, 4, 0x045E},
      {19708, 306, 64, 0x0133},
      {88460, 1381, 16, 0x0566},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    Receiver r;
    r.image = Image(c.size);
    EXPECT_EQ(Run(r, {}), DOWNLOAD_SUCCESS);
    EXPECT_EQ(r.frames.front(), ":031000050001020002E3\r\n");
    EXPECT_TRUE(r.Side().ended);
    EXPECT_EQ(r.Side().dataBlocks, c.dataBlocks);
    EXPECT_EQ(r.Side().lastBytes, c.lastBytes);
    EXPECT_EQ(r.Side().lastSequence, c.lastSequence);
    EXPECT_EQ(r.Side().got, r.image);
    EXPECT_EQ(r.frames.size(), 2 + c.dataBlocks + 1);
  }
}

// Byte order on the bus: stored 11 22 33 44 go out as 22 11 44 33 to a
// little-endian accessory, the first word AA BB CC DD as CC DD AA BB.
TEST_F(Download, ByteOrderOfTheDestination) {
  for (DESTINATION_ENDIAN_MODE mode : {DESTINATION_LITTLE_ENDIAN, DESTINATION_BIG_ENDIAN}) {
    Receiver r;
    r.endian = mode;
    r.image = Image(64);
    r.image[60] = 0x11, r.image[61] = 0x22, r.image[62] = 0x33, r.image[63] = 0x44;
    const bool little = mode == DESTINATION_LITTLE_ENDIAN;
    void *h = U_ACCESSORY_pvStartCodeDownload(1, r.image.data(), 64, M_GATEWAY, 0xAABBCCDD, 2, mode);
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
    ASSERT_NE(m, nullptr);
    m->error = ERROR_NO_ERROR;
    ASSERT_EQ(U_ACCESSORY_eProcessProgramming(h, m), DOWNLOAD_RUNNING);
    m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
    ASSERT_NE(m, nullptr);
    const std::vector<U8> word(m->pu8Transmit + 9, m->pu8Transmit + 13);
    EXPECT_EQ(word, little ? std::vector<U8>({0xCC, 0xDD, 0xAA, 0xBB}) : std::vector<U8>({0xAA, 0xBB, 0xCC, 0xDD}));
    m->error = ERROR_NO_ERROR;
    ASSERT_EQ(U_ACCESSORY_eProcessProgramming(h, m), DOWNLOAD_RUNNING);
    m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Word(m->pu8Transmit + 7), 0x8001);
    const std::vector<U8> tail(m->pu8Transmit + 9, m->pu8Transmit + 13);
    EXPECT_EQ(tail, little ? std::vector<U8>({0x22, 0x11, 0x44, 0x33}) : std::vector<U8>({0x11, 0x22, 0x33, 0x44}));
    m->error = ERROR_NO_ERROR;
    EXPECT_EQ(U_ACCESSORY_eProcessProgramming(h, m), DOWNLOAD_SUCCESS);
  }
}

// Failed replies: each step is tried three times, with 250 ms before a retry
// (none before giving up on the last block) and 2 s after program mode. A
// block whose reply was lost reaches the accessory twice, the same both times.
TEST_F(Download, RetriesAndWaits) {
  struct Case {
    const char *name;
    size_t size;
    std::map<size_t, FAULT> faults;
    E_STATUS result;
    size_t frames;
    std::vector<S32> waits;
    U32 repeats = 0;
  } cases[] = {
      {"program mode refused three times", 188,
       {{0, FAULT::EXCEPTION}, {1, FAULT::EXCEPTION}, {2, FAULT::EXCEPTION}}, DOWNLOAD_FAIL, 3, {250, 250, 250}},
      {"block 0 fails once and starts again", 188, {{1, FAULT::TIMEOUT}}, DOWNLOAD_SUCCESS, 5, {2000, 250}},
      {"a data block times out once", 252, {{2, FAULT::TIMEOUT}}, DOWNLOAD_SUCCESS, 6, {2000, 250}},
      {"a good reply gives the retries back", 252,
       {{1, FAULT::TIMEOUT}, {2, FAULT::TIMEOUT}, {4, FAULT::TIMEOUT}, {5, FAULT::TIMEOUT}}, DOWNLOAD_SUCCESS, 9,
       {2000, 250, 250, 250, 250}},
      {"the last block refused three times", 188,
       {{3, FAULT::EXCEPTION}, {4, FAULT::EXCEPTION}, {5, FAULT::EXCEPTION}}, DOWNLOAD_FAIL, 6, {2000, 250, 250}},
      {"60 + 64k bytes end with a full last block", 188, {}, DOWNLOAD_SUCCESS, 4, {2000}},
      {"a data block's reply is lost once", 252, {{2, FAULT::REPLY_LOST}}, DOWNLOAD_SUCCESS, 6, {2000, 250}, 1},
      {"the last block's reply is lost once", 188, {{3, FAULT::REPLY_LOST}}, DOWNLOAD_SUCCESS, 5, {2000, 250}, 1},
      {"block 0's reply is lost once", 188, {{1, FAULT::REPLY_LOST}}, DOWNLOAD_SUCCESS, 5, {2000, 250}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Receiver r;
    r.image = Image(c.size);
    EXPECT_EQ(Run(r, c.faults), c.result);
    EXPECT_EQ(r.frames.size(), c.frames);
    EXPECT_EQ(s_waits, c.waits);
    EXPECT_EQ(r.Side().repeats, c.repeats);
    if (c.result == DOWNLOAD_SUCCESS) {
      EXPECT_EQ(r.Side().got, r.image);
    }
  }
  // 188 bytes: block 0, one data block, a last block of 64 with sequence 2.
  Receiver r;
  r.image = Image(188);
  Run(r, {});
  EXPECT_EQ(r.Side().lastBytes, 64u);
  EXPECT_EQ(r.Side().lastSequence, 2);
  EXPECT_EQ(r.Side().dataBlocks, 1u);
}

}  // namespace

// The receiver is the check of the cases above, so it must refuse what a
// faulty engine would send: each script's writes are taken but the last.
TEST(DownloadReceiver, RefusesBadWrites) {
  const std::vector<U8> image = Image(188);
  U32 sum = 0;
  for (U8 b : image) sum += b;
  const U32 first = 0u - sum;
  // A code-block write: sequence, then the first word (block 0) and the image
  // bytes from `at`, words exchanged for the little-endian receiver.
  auto block = [&](U16 seq, size_t at, size_t n, U32 word = 0) {
    std::vector<U8> f = {1, 0x10, 0, 16, 0, 0, 0, static_cast<U8>(seq >> 8), static_cast<U8>(seq)};
    if (seq == 0) {
      const U32 w = (word << 16) | (word >> 16);
      for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<U8>(w >> s));
    }
    for (size_t i = 0; i < n; i += 2) f.insert(f.end(), {image[at + i + 1], image[at + i]});
    f[5] = static_cast<U8>((f.size() - 7) / 2);
    f[6] = static_cast<U8>(f.size() - 7);
    return f;
  };
  const std::vector<U8> program = {1, 0x10, 0, 5, 0, 1, 2, 0, 2};
  struct Case {
    const char *name;
    std::vector<std::vector<U8>> writes;
  } cases[] = {
      {"a block before program mode", {block(0, 0, 60, first)}},
      {"program mode with another value", {{1, 0x10, 0, 5, 0, 1, 2, 0, 1}}},
      {"a wrong first word", {program, block(0, 0, 60, first + 1)}},
      {"a sequence skipped", {program, block(0, 0, 60, first), block(2, 60, 64)}},
      {"a short data block", {program, block(0, 0, 60, first), block(1, 60, 62)}},
      {"bytes from elsewhere in the image", {program, block(0, 0, 60, first), block(1, 62, 64)}},
      {"a last block that leaves the image short", {program, block(0, 0, 60, first), block(0x8001, 60, 64)}},
      {"a block sent again with other bytes", {program, block(0, 0, 60, first), block(1, 60, 64), block(1, 124, 64)}},
      {"a block after the last", {program, block(0, 0, 60, first), block(1, 60, 64), block(0x8002, 124, 64),
                                  block(3, 124, 64)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AccessorySim sim;
    DownloadReceiver &r = sim.AddDownloadReceiver(1, image);
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const std::vector<U8> reply = sim.Answer(c.writes[i]);
      const bool refused = i + 1 == c.writes.size();
      ASSERT_EQ(reply.size(), refused ? 3u : 6u) << "write " << i;
      EXPECT_EQ(reply[1], refused ? 0x90 : 0x10);
      EXPECT_EQ(r.problems.size(), refused ? 1u : 0u);
    }
  }
}
