// The link's cipher, authentication answer and envelope. OpenSSL is the
// independent oracle: it makes the autopilot's side of every exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvel/t_korvel_msgs.h"
#include "korvel_oracle.h"
#include "korvel/u_aes.h"
#include "korvel/u_crcst.h"
#include "korvel/u_krcrypt.h"
#include "runtime/h_memory.h"

namespace {

using korvel_oracle::Bytes;
using korvel_oracle::cbc;
using korvel_oracle::hex;

Bytes sequence(int n) {
  Bytes b(n);
  for (int i = 0; i < n; ++i) b[i] = static_cast<U8>(i);
  return b;
}

const Bytes kAuthKey = sequence(32);  // the build's default key
const Bytes kDataKey = hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kChallenge = hex("6bc1bee22e409f96e93d7e117393172a");

// Runs an authentication as the autopilot would and answers the opened reply.
KRCRYPT_AUTH s_tAuthenticate(const Bytes &random) {
  Bytes plain = random;
  plain.insert(plain.end(), kDataKey.begin(), kDataKey.end());
  plain.insert(plain.end(), kChallenge.begin(), kChallenge.end());
  const Bytes sent = cbc(kAuthKey, plain, true);
  KRCRYPT_AUTH a;
  std::memcpy(&a, sent.data(), sizeof a);
  U_KRCRYPT_vInit();
  U_KRCRYPT_vAnswerAuth(&a);
  const Bytes answer = cbc(kAuthKey, Bytes(reinterpret_cast<U8 *>(&a), reinterpret_cast<U8 *>(&a) + sizeof a), false);
  std::memcpy(&a, answer.data(), sizeof a);
  return a;
}

Bytes s_tSerialize(GMSG_KORVEL_CMD cmd) {
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  const int n = DT_KORVEL_COMMAND.pfSerialize(&cmd, &pOut, &nRemaining, &nSize, &DT_KORVEL_COMMAND);
  if (n < 0) return {};
  Bytes b(static_cast<U8 *>(pOut), static_cast<U8 *>(pOut) + n);
  H_MEMORY_vFree(pOut);
  return b;
}

U32 le32(const U8 *p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }

TEST(KorvelAes, StandardVectorsBothWays) {
  const Bytes plain = hex("00112233445566778899aabbccddeeff");
  struct CASE {
    int bits, rounds;
    const char *cipher;
  };
  for (const CASE &c : {CASE{128, 10, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                        CASE{192, 12, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                        CASE{256, 14, "8ea2b7ca516745bfeafc49904b496089"}}) {
    const Bytes key = sequence(c.bits / 8);
    U32 rkE[U_AES_RKLENGTH(256)], rkD[U_AES_RKLENGTH(256)];
    ASSERT_EQ(U_AES_nSetupEncrypt(rkE, key.data(), c.bits), c.rounds);
    ASSERT_EQ(U_AES_nSetupDecrypt(rkD, key.data(), c.bits), c.rounds);
    Bytes block = plain;
    U_AES_vEncrypt(rkE, c.rounds, block.data(), block.data());
    EXPECT_EQ(block, hex(c.cipher)) << c.bits;
    U_AES_vDecrypt(rkD, c.rounds, block.data(), block.data());
    EXPECT_EQ(block, plain) << c.bits;
  }
  U32 rk[U_AES_RKLENGTH(256)];
  EXPECT_EQ(U_AES_nSetupEncrypt(rk, plain.data(), 100), 0);
}

TEST(KorvelAuth, AnswerCarriesResponseAndCountedRandomWord) {
  Bytes random = hex("ffffffff0102030405060708090a0b0c");
  const KRCRYPT_AUTH a = s_tAuthenticate(random);
  EXPECT_EQ(Bytes(a.au8Chal, a.au8Chal + 16), hex("3ad77bb40d7a3660a89ecaf32466ef97"));
  EXPECT_EQ(le32(a.au8Random), 0u);
  EXPECT_EQ(Bytes(a.au8Random + 4, a.au8Random + 16), Bytes(random.begin() + 4, random.end()));
  EXPECT_EQ(Bytes(a.au8Key, a.au8Key + 16), kDataKey);
  // The random block becomes the chaining block: the next body's counter is
  // 0xFFFFFFFF + 11.
  const Bytes wire = s_tSerialize({12, 0, 0});
  ASSERT_EQ(wire.size(), 48u);
  EXPECT_EQ(le32(cbc(kDataKey, wire, false).data()), 10u);
}

TEST(KorvelEnvelope, CommandLayoutAndCounterSteps) {
  const Bytes random = hex("050000001112131415161718191a1b1c");
  s_tAuthenticate(random);
  const Bytes wire = s_tSerialize({12, 0, 0});
  ASSERT_EQ(wire.size(), 48u);
  const Bytes plain = cbc(kDataKey, wire, false);
  Bytes expected = random;
  expected[0] = 5 + 11;
  expected.insert(expected.end(), {0x10, 0x00});
  const Bytes inner = hex("010000000c0000000000000000000000");
  expected.insert(expected.end(), inner.begin(), inner.end());
  expected.insert(expected.end(), random.begin() + 2, random.end());  // the old chaining block's tail
  EXPECT_EQ(plain, expected);
  const Bytes second = cbc(kDataKey, s_tSerialize({12, 0, 0}), false);
  EXPECT_EQ(le32(second.data()), 5u + 22u);
}

TEST(KorvelEnvelope, NothingEncryptedBeforeAuthentication) {
  U_KRCRYPT_vInit();  // as the link task starts, whatever ran before
  GMSG_KORVEL_CMD cmd{12, 0, 0};
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  EXPECT_LT(DT_KORVEL_COMMAND.pfSerialize(&cmd, &pOut, &nRemaining, &nSize, &DT_KORVEL_COMMAND), 0);
  EXPECT_EQ(pOut, nullptr);
  U8 body[48] = {};
  void *pv = nullptr;
  nRemaining = 48;
  EXPECT_LT(DT_KORVEL_COMMAND.pfDeserialize(&pv, body, &nRemaining, &nSize, &DT_KORVEL_COMMAND), 0);
}

TEST(KorvelEnvelope, ReceivedBodiesDecodeOrAreRefused) {
  s_tAuthenticate(hex("00000000000000000000000000000000"));
  // A body from the autopilot: chaining block, length, inner command, filler.
  auto make = [](int nLength, int nWire) {
    Bytes plain(static_cast<size_t>(nWire), 0xA5);
    plain[16] = static_cast<U8>(nLength);
    plain[17] = 0;
    const Bytes inner = hex("01000000180000000100000000000000");
    std::copy(inner.begin(), inner.end(), plain.begin() + 18);
    return cbc(kDataKey, plain, true);
  };
  struct CASE {
    int nLength, nWire;
    bool bAccepted;
  };
  for (const CASE &c : {CASE{16, 48, true}, CASE{30, 48, true}, CASE{31, 48, false}, CASE{16, 64, true}}) {
    Bytes wire = make(c.nLength, c.nWire);
    const Bytes sent = wire;
    void *pv = nullptr;
    int nRemaining = static_cast<int>(wire.size()), nSize = 0;
    const int r = DT_KORVEL_COMMAND.pfDeserialize(&pv, wire.data(), &nRemaining, &nSize, &DT_KORVEL_COMMAND);
    EXPECT_EQ(r >= 0, c.bAccepted) << c.nLength << " in " << c.nWire;
    EXPECT_EQ(wire, sent) << "the received bytes stay as they came";
    if (pv != nullptr) {
      const auto *cmd = static_cast<GMSG_KORVEL_CMD *>(pv);
      EXPECT_EQ(cmd->u32Command, 24u);
      EXPECT_EQ(cmd->u32CmdParam1, 1u);
      DT_KORVEL_COMMAND.pfDeallocate(pv, TRUE, &DT_KORVEL_COMMAND);
    }
  }
  for (int n : {0, 16, 40, 47}) {
    Bytes body(static_cast<size_t>(n) + 1, 0);
    void *pv = nullptr;
    int nRemaining = n, nSize = 0;
    EXPECT_EQ(DT_KORVEL_COMMAND.pfDeserialize(&pv, body.data(), &nRemaining, &nSize, &DT_KORVEL_COMMAND), -1) << n;
    EXPECT_EQ(pv, nullptr);
  }
}

TEST(KorvelEnvelope, TrackRoundTripAndShortBuffer) {
  s_tAuthenticate(hex("01000000000000000000000000000000"));
  GMSG_KRVL_U_WAKELINE w{};
  std::vector<S32> points(704);
  for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<S32>(i * 1000) - 350000;
  w.daPoints.nCount = 704;
  w.daPoints.pElements = points.data();
  w.u32UID_H = 0x6123;
  ASSERT_EQ(uDT_KRVL_U_WAKELINE.pfLength(&w, &uDT_KRVL_U_WAKELINE), 2900);
  U8 small[64];
  void *pOut = small;
  int nRemaining = sizeof small, nSize = 0;
  EXPECT_EQ(DT_KRVL_U_WAKELINE.pfSerialize(&w, &pOut, &nRemaining, &nSize, &DT_KRVL_U_WAKELINE), -10);
  pOut = nullptr;
  const int n = DT_KRVL_U_WAKELINE.pfSerialize(&w, &pOut, &nRemaining, &nSize, &DT_KRVL_U_WAKELINE);
  ASSERT_EQ(n, 2928);
  EXPECT_EQ(nSize, 2928);
  void *pv = nullptr;
  nRemaining = n;
  nSize = 0;
  ASSERT_GE(DT_KRVL_U_WAKELINE.pfDeserialize(&pv, pOut, &nRemaining, &nSize, &DT_KRVL_U_WAKELINE), 0);
  const auto *back = static_cast<GMSG_KRVL_U_WAKELINE *>(pv);
  EXPECT_EQ(back->u32UID_H, 0x6123u);
  ASSERT_EQ(back->daPoints.nCount, 704);
  EXPECT_EQ(std::memcmp(back->daPoints.pElements, points.data(), points.size() * 4), 0);
  DT_KRVL_U_WAKELINE.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAKELINE);
  H_MEMORY_vFree(pOut);
}

// Bit by bit, most significant first: the reference of the table-driven CRC.
U32 crcReference(U32 crc, const std::vector<U32> &words) {
  for (U32 w : words) {
    for (int i = 31; i >= 0; --i) {
      const bool top = ((crc >> 31) ^ ((w >> i) & 1u)) != 0;
      crc = (crc << 1) ^ (top ? 0x04C11DB7u : 0u);
    }
  }
  return crc;
}

TEST(KorvelCrc, WordsMostSignificantByteFirst) {
  std::vector<U32> zero{0};
  EXPECT_EQ(U_CRCST_u32Calc(0xFFFFFFFF, zero.data(), 1), 0xC704DD7Bu);
  for (const std::vector<U32> &words : {std::vector<U32>{}, std::vector<U32>{0x31323334, 0x35363738},
                                        std::vector<U32>{0xDEADBEEF, 0x12345678, 0xFFFFFFFF}}) {
    std::vector<U32> w = words;
    EXPECT_EQ(U_CRCST_u32Calc(0xFFFFFFFF, w.data(), static_cast<int>(w.size())), crcReference(0xFFFFFFFF, words));
  }
}

}  // namespace
