// XMODEM on channel 0's rings against Debian's lrzsz (sx, rx) on a
// pseudo-terminal, and against scripted peers for the ends, the aborts and
// the faults; crcmod's 'xmodem' CRC as the independent check of the CRC.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_queue.h"
#include "accessory/u_xmodem.h"
#include "lrzsz_peer.h"

namespace {

constexpr QUEUE TX = 1, RX = 2;  // channel 0
// A peer thread must keep up with the unit's 1-s character waits.
constexpr U32 PEER_SPEEDUP = 20;
constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18;

void Feed(const std::vector<U8> &bytes) {
  for (U8 b : bytes) {
    const U16 e = b;
    ASSERT_EQ(L_QUEUE_Put(RX, &e), 0);
  }
}

std::vector<U8> Sent() {
  std::vector<U8> out;
  U8 c = 0;
  while (L_QUEUE_Get(TX, &c) == 0) out.push_back(c);
  return out;
}

std::vector<U8> Pattern(size_t n, unsigned seed) {
  std::vector<U8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<U8>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return v;
}

// A block as a sender puts it on the line.
std::vector<U8> Block(U8 header, U8 number, const std::vector<U8> &data) {
  std::vector<U8> b = {header, number, static_cast<U8>(~number)};
  b.insert(b.end(), data.begin(), data.end());
  const U16 crc = U_XMODEM_u16Crc(data.data(), static_cast<U32>(data.size()));
  b.push_back(static_cast<U8>(crc >> 8));
  b.push_back(static_cast<U8>(crc & 0xFF));
  return b;
}

using lrzsz::LrzszPeer;
using lrzsz::Pump;

std::string TempPath(const char *name) {
  return std::string("/tmp/velmar-xmodem-") + std::to_string(getpid()) + "-" + name;
}

class Xmodem : public ::testing::Test {
 protected:
  void SetUp() override {
    L_QUEUE_Purge(TX);
    L_QUEUE_Purge(RX);
  }
  void TearDown() override { L_CLOCK_vSetSpeedup(1); }
};

TEST_F(Xmodem, CrcMatchesCheckValueAndCrcmod) {
  const std::string digits = "123456789";
  EXPECT_EQ(U_XMODEM_u16Crc(reinterpret_cast<const U8 *>(digits.data()), 9), 0x31C3);
  const std::vector<U8> data = Pattern(1024, 3);
  std::string hex;
  for (U8 b : data) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", b);
    hex += h;
  }
  const std::string cmd = "/usr/bin/python3 -c \"import crcmod.predefined,sys;print(crcmod.predefined.mkCrcFun('xmodem')"
                          "(bytes.fromhex(sys.argv[1])))\" " + hex;
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  unsigned oracle = 0;
  ASSERT_EQ(fscanf(p, "%u", &oracle), 1);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(U_XMODEM_u16Crc(data.data(), 1024), oracle);
}

// 2,500 bytes without a callback reach rx as three 1,024-byte blocks, the
// last 452 bytes of data and 572 of padding, and rx's ACK of the EOT ends the
// transmission with success.
TEST_F(Xmodem, TransmitToLrzszRx) {
  L_CLOCK_vSetSpeedup(PEER_SPEEDUP / 2);
  const std::string out = TempPath("rx.bin");
  unlink(out.c_str());
  LrzszPeer peer({"rx", "-c", "-U", out});
  std::vector<U8> data = Pattern(2500, 1);
  EXPECT_EQ(U_XMODEM_bTransmit(0, data.data(), 2500, nullptr, nullptr), TRUE);
  EXPECT_EQ(peer.Finish(), 0);
  std::ifstream f(out, std::ios::binary);
  std::vector<U8> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  unlink(out.c_str());
  ASSERT_EQ(got.size(), 3072u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin()));
  EXPECT_EQ(std::count(got.begin() + 2500, got.end(), 0x1A), 572);
}

// A callback fills each block; its short last block is padded.
TEST_F(Xmodem, TransmitThroughCallbackToLrzszRx) {
  L_CLOCK_vSetSpeedup(PEER_SPEEDUP / 2);
  const std::string out = TempPath("rxcb.bin");
  unlink(out.c_str());
  LrzszPeer peer({"rx", "-c", "-U", out});
  struct Source {
    std::vector<U8> data = Pattern(1300, 2);
    size_t at = 0;
  } src;
  std::vector<U8> work(1024);
  auto fill = [](U8 *buf, void *p) -> U32 {
    auto *s = static_cast<Source *>(p);
    const size_t n = std::min<size_t>(1024, s->data.size() - s->at);
    std::copy_n(s->data.begin() + static_cast<long>(s->at), n, buf);
    s->at += n;
    return static_cast<U32>(n);
  };
  EXPECT_EQ(U_XMODEM_bTransmit(0, work.data(), 1024, fill, &src), TRUE);
  EXPECT_EQ(peer.Finish(), 0);
  std::ifstream f(out, std::ios::binary);
  std::vector<U8> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  unlink(out.c_str());
  ASSERT_EQ(got.size(), 2048u);
  EXPECT_TRUE(std::equal(src.data.begin(), src.data.end(), got.begin()));
}

// sx sends 3,000 bytes in 1,024-byte blocks (-k) or 128-byte blocks; with a
// callback every block is handed over and a last call with 0 ends it.
TEST_F(Xmodem, ReceiveFromLrzszSx) {
  const std::vector<U8> data = Pattern(3000, 5);
  const std::string in = TempPath("sx.bin");
  {
    std::ofstream f(in, std::ios::binary);
    f.write(reinterpret_cast<const char *>(data.data()), static_cast<long>(data.size()));
  }
  for (bool k : {true, false}) {
    SCOPED_TRACE(k ? "1k" : "128");
    LrzszPeer peer(k ? std::vector<std::string>{"sx", "-k", in} : std::vector<std::string>{"sx", in});
    std::vector<U8> buf(4096);
    S32 size = 4096;
    EXPECT_EQ(U_XMODEM_bReceive(0, buf.data(), &size, nullptr, nullptr), TRUE);
    EXPECT_EQ(peer.Finish(), 0);
    ASSERT_GE(size, 3000);
    EXPECT_LT(size, 3000 + 1024);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
  }
  struct Sink {
    std::vector<U8> got;
    std::vector<U32> counts;
  } sink;
  LrzszPeer peer({"sx", in});
  std::vector<U8> buf(1024);
  S32 size = 1024;
  auto take = [](U32 n, U8 *b, void *p) {
    auto *s = static_cast<Sink *>(p);
    s->counts.push_back(n);
    if (b != nullptr) s->got.insert(s->got.end(), b, b + n);
  };
  EXPECT_EQ(U_XMODEM_bReceive(0, buf.data(), &size, take, &sink), TRUE);
  EXPECT_EQ(peer.Finish(), 0);
  unlink(in.c_str());
  EXPECT_EQ(size, 128);
  ASSERT_EQ(sink.counts.size(), 25u);
  EXPECT_EQ(sink.counts.back(), 0u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), sink.got.begin()));
}

// The sender's end: the receiver's answers to EOT decide the result.
TEST_F(Xmodem, TransmitEndAnswers) {
  L_CLOCK_vSetSpeedup(PEER_SPEEDUP);
  struct Case {
    std::vector<U8> eotAnswers;
    BOOLEAN result;
    size_t eots;
  } cases[] = {
      {{ACK}, TRUE, 1},
      {{NAK, ACK}, TRUE, 2},
      {{NAK, NAK}, FALSE, 2},
      {{}, FALSE, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.eots);
    L_QUEUE_Purge(RX);
    size_t inBlock = 0, eots = 0;
    Pump pump([&](U8 b) {
      if (inBlock == 0 && b == EOT) {
        if (eots < c.eotAnswers.size()) Feed({c.eotAnswers[eots]});
        ++eots;
        return;
      }
      if (++inBlock == 1029) {
        inBlock = 0;
        Feed({ACK});
      }
    });
    Feed({'C'});
    std::vector<U8> data = Pattern(100, 4);
    EXPECT_EQ(U_XMODEM_bTransmit(0, data.data(), 100, nullptr, nullptr), c.result);
    const std::vector<U8> sent = pump.sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), EOT), static_cast<long>(c.eots));
  }
}

// A line that chatters without ever asking for 'C' ends the sender after
// 120 s in all; a receiver's two CANs cancel a block.
TEST_F(Xmodem, TransmitGivesUp) {
  L_CLOCK_vSetSpeedup(1000);
  std::vector<U8> data = Pattern(10, 6);
  {
    Pump pump([](U8) {}, [] {
      if (L_QUEUE_Inquire(RX) < 4) Feed({'x'});
    });
    const U64 start = L_CLOCK_qwGetTimeInMillis();
    EXPECT_EQ(U_XMODEM_bTransmit(0, data.data(), 10, nullptr, nullptr), FALSE);
    const U64 took = L_CLOCK_qwGetTimeInMillis() - start;
    EXPECT_GE(took, 120000u);
    EXPECT_LT(took, 180000u);  // room for a loaded machine
    EXPECT_TRUE(pump.sent().empty());
  }
  L_CLOCK_vSetSpeedup(PEER_SPEEDUP);
  L_QUEUE_Purge(RX);
  size_t n = 0;
  Pump pump([&](U8) {
    if (++n == 1029) Feed({CAN, CAN});
  });
  Feed({'C'});
  EXPECT_EQ(U_XMODEM_bTransmit(0, data.data(), 10, nullptr, nullptr), FALSE);
  EXPECT_EQ(pump.sent().size(), 1029u);
}

// Scripted senders whose whole transfer fits the receive ring, fed before the
// receiver starts.
TEST_F(Xmodem, ReceiveScripted) {
  L_CLOCK_vSetSpeedup(1000);
  const std::vector<U8> a = Pattern(128, 7), b = Pattern(128, 8), big = Pattern(1024, 9);
  auto cat = [](std::initializer_list<std::vector<U8>> parts) {
    std::vector<U8> v;
    for (const auto &p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  const std::vector<U8> cans(8, CAN);
  struct Case {
    const char *name;
    std::vector<U8> line;
    S32 capacity;
    BOOLEAN result;
    S32 count;
    std::vector<U8> answers;
  } cases[] = {
      // A repeat of block 1 after a lost ACK is acknowledged and dropped.
      {"lost ACK", cat({Block(SOH, 1, a), Block(SOH, 1, a), Block(SOH, 2, b), {EOT, EOT}}), 1024, TRUE, 256,
       {'C', ACK, ACK, ACK, NAK, ACK}},
      {"empty", {EOT, EOT}, 1024, TRUE, 0, {'C', NAK, ACK}},
      {"too small", Block(STX, 1, big), 1000, FALSE, 0, cat({{'C'}, cans})},
      {"exact", cat({Block(STX, 1, big), {EOT, EOT}}), 1024, TRUE, 1024, {'C', ACK, NAK, ACK}},
      {"cancelled", {CAN, CAN}, 1024, FALSE, 0, {'C'}},
      // A block whose data broke on the line is refused and sent again.
      {"bad CRC then good", cat({Block(SOH, 1, a), Block(SOH, 1, a), {EOT, EOT}}), 1024, TRUE, 128,
       {'C', NAK, ACK, NAK, ACK}},
  };
  cases[5].line[3 + 5] ^= 0xFF;
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    L_QUEUE_Purge(RX);
    L_QUEUE_Purge(TX);
    Feed(c.line);
    std::vector<U8> buf(c.capacity);
    S32 size = c.capacity;
    EXPECT_EQ(U_XMODEM_bReceive(0, buf.data(), &size, nullptr, nullptr), c.result);
    EXPECT_EQ(size, c.count);
    EXPECT_EQ(Sent(), c.answers);
    if (c.capacity == 1000) {
      EXPECT_TRUE(std::equal(buf.begin(), buf.end(), big.begin()));
    }
  }
}

TEST_F(Xmodem, ChannelOutOfRange) {
  U8 buf[4] = {};
  S32 size = 4;
  EXPECT_EQ(U_XMODEM_bTransmit(4, buf, 4, nullptr, nullptr), FALSE);
  EXPECT_EQ(U_XMODEM_bReceive(4, buf, &size, nullptr, nullptr), FALSE);
  EXPECT_EQ(size, 0);
}

}  // namespace
