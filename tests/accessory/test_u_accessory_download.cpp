// The firmware download against a simulated accessory that takes the frames
// off the bus task's mailbox, checks every block's sequence, size and bytes
// (and block 0's first word) against the image, and answers, well or badly,
// as a table says. The engine's waits are recorded instead of made.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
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

enum class FAULT { NONE, EXCEPTION, TIMEOUT };

U16 Word(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }

// The accessory's side: what it has been sent, in image order.
struct Receiver {
  std::vector<U8> image;
  DESTINATION_ENDIAN_MODE endian = DESTINATION_LITTLE_ENDIAN;
  U32 firstWord = 0;
  std::vector<U8> got;
  bool programMode = false;
  bool ended = false;
  U16 lastSequence = 0;
  U32 lastBytes = 0;
  U32 dataBlocks = 0;
  std::vector<std::string> frames;

  // Checks one write and fills in the reply the bus task would give.
  void Serve(MSG_SEND_2_ACCESSORY *m, FAULT fault) {
    const U8 *f = m->pu8Transmit;
    U8 text[ACC_COMM_TEXT_SIZE];
    frames.emplace_back(reinterpret_cast<char *>(text), T_ACC_COMM_u32FormatTx(f, m->u32TxCount, text));
    ASSERT_EQ(f[1], ACC_PRESET_MULTIPLE_REGISTERS);
    const U16 start = Word(f + 2), count = Word(f + 4);
    ASSERT_EQ(f[6], 2 * count);
    ASSERT_EQ(m->u32TxCount, 7u + 2 * count);
    if (fault == FAULT::NONE) Take(f, start, count);
    m->error = fault == FAULT::TIMEOUT ? ERROR_TIMEOUT : ERROR_NO_ERROR;
    if (fault == FAULT::EXCEPTION) m->pu8Receive[1] = ACC_PRESET_MULTIPLE_REGISTERS | ACC_EXCEPTION_BIT;
  }

  void Take(const U8 *f, U16 start, U16 count) {
    if (start == REG_PROGRAM_MODE) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(Word(f + 7), 2);
      programMode = true;
      return;
    }
    ASSERT_EQ(start, REG_CODE_BLOCK);
    ASSERT_TRUE(programMode);
    const U16 seq = Word(f + 7);
    const U8 *data = f + 9;
    U32 bytes = 2u * (count - 1);
    if (seq == 0) {
      // Block 0 starts the image again.
      ASSERT_EQ(count, 33);
      const U32 w = (static_cast<U32>(Word(f + 9)) << 16) | Word(f + 11);
      EXPECT_EQ(w, endian == DESTINATION_LITTLE_ENDIAN ? (firstWord << 16) | (firstWord >> 16) : firstWord);
      got.clear();
      data += 4;
      bytes -= 4;
    } else {
      ASSERT_EQ(seq & 0x7FFF, lastSequence + 1) << "sequence";
      if (seq & 0x8000) {
        ended = true;
      } else {
        ASSERT_EQ(count, 33);
        ++dataBlocks;
      }
    }
    for (U32 i = 0; i < bytes; i += 2) {
      const bool swap = endian == DESTINATION_LITTLE_ENDIAN;
      got.push_back(data[i + (swap ? 1 : 0)]);
      got.push_back(data[i + (swap ? 0 : 1)]);
    }
    lastSequence = seq & 0x7FFF;
    lastBytes = bytes;
    ASSERT_LE(got.size(), image.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), image.begin())) << "block " << seq;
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
    const U32 lrc = U_ACCESSORY_u32CalculateLRC(r.image.data(), static_cast<U32>(r.image.size()));
    r.firstWord = lrc;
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
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.dataBlocks, c.dataBlocks);
    EXPECT_EQ(r.lastBytes, c.lastBytes);
    EXPECT_EQ(r.lastSequence, c.lastSequence);
    EXPECT_EQ(r.got, r.image);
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
// (none before giving up on the last block) and 2 s after program mode.
TEST_F(Download, RetriesAndWaits) {
  struct Case {
    const char *name;
    size_t size;
    std::map<size_t, FAULT> faults;
    E_STATUS result;
    size_t frames;
    std::vector<S32> waits;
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
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Receiver r;
    r.image = Image(c.size);
    EXPECT_EQ(Run(r, c.faults), c.result);
    EXPECT_EQ(r.frames.size(), c.frames);
    EXPECT_EQ(s_waits, c.waits);
    if (c.result == DOWNLOAD_SUCCESS) {
      EXPECT_EQ(r.got, r.image);
    }
  }
  // 188 bytes: block 0, one data block, a last block of 64 with sequence 2.
  Receiver r;
  r.image = Image(188);
  Run(r, {});
  EXPECT_EQ(r.lastBytes, 64u);
  EXPECT_EQ(r.lastSequence, 2);
  EXPECT_EQ(r.dataBlocks, 1u);
}

}  // namespace
