// CRC-16, SHA-1 and Base64 against published vectors and the unit's own choices.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/base64.h"
#include "util/u_crc16.h"
#include "util/u_sha1.h"

namespace {

// Feeds fixed inputs to the CRC-16, SHA-1 and Base64 routines and compares the outcome with known
// results or with a second route to the same result. The CRC remainder lives in the caller's
// variable, where TRUE starts afresh and FALSE carries on from the last call. SHA-1 keeps its
// state in a context that must pass through reset, input and final, in that order, before its
// digest is read. The two Base64 helpers copy the returned heap block into a string and free it,
// so the tests compare plain values.
const U8 *Bytes(const char *s) { return reinterpret_cast<const U8 *>(s); }

TEST(Crc16, AbcGivesRemainderAndTwoZeroBytesGiveXmodem) {
  // A nonzero start value shows that TRUE discards the old remainder.
  U16 crc = 0xFFFF;
  U_CRC16_vCrc16(&crc, Bytes("abc"), 3, TRUE);
  EXPECT_EQ(crc, 0x1EE4);
  // The routine leaves the 16 closing zero bits to the caller: 0x1EE4 is the bare remainder, and
  // two zero bytes turn it into the XMODEM value.
  const U8 zeros[2] = {0, 0};
  U_CRC16_vCrc16(&crc, zeros, 2, FALSE);
  EXPECT_EQ(crc, 0x9DD6);

  // CRC-16/XMODEM check value of "123456789", chaining over two calls.
  U_CRC16_vCrc16(&crc, Bytes("1234"), 4, TRUE);
  U_CRC16_vCrc16(&crc, Bytes("56789"), 5, FALSE);
  U_CRC16_vCrc16(&crc, zeros, 2, FALSE);
  EXPECT_EQ(crc, 0x31C3);
}

TEST(Crc16, ByteStepAndWordFeedAgreeWithBufferFeed) {
  U16 byStep = 0;
  for (const char *p = "hello"; *p; p++) {
    byStep = U_CRC16_u16CrcByte(static_cast<U8>(*p), byStep);
  }
  U16 byBuffer = 0;
  U_CRC16_vCrc16(&byBuffer, Bytes("hello"), 5, TRUE);
  EXPECT_EQ(byStep, byBuffer);

  const U16 word = 0x1234;
  U16 crc = 0xABCD;
  U_CRC16_vCrcU16HighLow(&crc, &word, TRUE);
  // The first 16 bits only fill the register, so no reduction has happened yet and the word itself
  // comes back.
  EXPECT_EQ(crc, 0x1234);
  U_CRC16_vCrcU16HighLow(&crc, &word, FALSE);
  U16 expect = 0;
  // The word counts as its high byte, then its low byte, whatever the machine's byte order.
  const U8 bytes[4] = {0x12, 0x34, 0x12, 0x34};
  U_CRC16_vCrc16(&expect, bytes, 4, TRUE);
  EXPECT_EQ(crc, expect);

  crc = 0x5555;
  U_CRC16_vCrc16(&crc, nullptr, 0, FALSE);
  EXPECT_EQ(crc, 0x5555);  // no bytes: unchanged
  U_CRC16_vCrc16(&crc, nullptr, 0, TRUE);
  EXPECT_EQ(crc, 0);
}

std::string Digest(const SHA1_CTX &ctx) {
  // Five words of eight hex digits and the terminator; %08x keeps leading zeros.
  char text[41];
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", ctx.H[0], ctx.H[1], ctx.H[2], ctx.H[3], ctx.H[4]);
  return text;
}

// The chunk must not be 0, or the loop would never advance. An empty message makes no input call,
// so final alone pads and hashes it.
std::string Sha1(const std::string &message, size_t chunk) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  for (size_t i = 0; i < message.size(); i += chunk) {
    const size_t n = std::min(chunk, message.size() - i);
    U_SHA1_vInput(&ctx, message.data() + i, static_cast<U32>(n));
  }
  EXPECT_FALSE(U_SHA1_bFinal(&ctx));
  return Digest(ctx);
}

TEST(Sha1, FipsVectorsWhateverTheChunking) {
  struct Case {
    std::string message;
    const char *digest;
  };
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto &c : cases) {
    // Chunks of 7 straddle the 64-byte block edge (9 x 7 = 63), while chunks of 64 meet it
    // exactly.
    const size_t chunks[] = {1, 7, 64, 1000000};
    for (size_t chunk : chunks) {
      EXPECT_EQ(Sha1(c.message, chunk), c.digest) << c.message.size() << " bytes in chunks of " << chunk;
    }
  }
  // Around the padding limits (55 bytes fit one block, 56 need two).
  for (size_t len : {55u, 56u, 63u, 64u, 65u, 119u, 120u}) {
    const std::string m(len, 'q');
    // No published digest is needed here: bytewise and single-call feeding must agree. 119 = 64 +
    // 55 is the same limit one block later.
    EXPECT_EQ(Sha1(m, 1), Sha1(m, len)) << len;
  }
}

TEST(Sha1, InputAfterFinalCorruptsAndFinalIsIdempotent) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  U_SHA1_vInput(&ctx, "abc", 3);
  EXPECT_FALSE(U_SHA1_bFinal(&ctx));
  EXPECT_EQ(Digest(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_FALSE(U_SHA1_bFinal(&ctx));  // already computed: digest kept
  EXPECT_EQ(Digest(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");

  // The late input is reported by the next final, and only a reset makes the context usable again.
  U_SHA1_vInput(&ctx, "d", 1);
  EXPECT_TRUE(U_SHA1_bFinal(&ctx));
  U_SHA1_vReset(&ctx);
  EXPECT_FALSE(ctx.bCorrupted);
}

TEST(Sha1, LengthBeyondTwoToTheSixtyFourBitsCorrupts) {
  SHA1_CTX ctx;
  U_SHA1_vReset(&ctx);
  // Setting the bit counter directly spares feeding 2^61 bytes; the 8 bits of one more byte carry
  // it past 64 bits.
  ctx.u32LengthHigh = 0xFFFFFFFFu;
  ctx.u32LengthLow = 0xFFFFFFF8u;  // one byte short of 2^64 bits
  U_SHA1_vInput(&ctx, "a", 1);
  EXPECT_TRUE(ctx.bCorrupted);
  EXPECT_TRUE(U_SHA1_bFinal(&ctx));
}

// Takes a std::string with its size, so zero bytes inside the data are encoded too. A null result
// becomes "(null)", which no Base64 text can equal because of the brackets.
std::string Encode(const std::string &s) {
  char *p = BASE64_pcEncode(reinterpret_cast<const U8 *>(s.data()), static_cast<int>(s.size()));
  std::string out = p ? p : "(null)";
  std::free(p);
  return out;
}

std::string Decode(const char *text) {
  // Stays -1 if the decoder sets no count; the string built from it would then throw instead of
  // passing unnoticed.
  int n = -1;
  U8 *p = BASE64_pu8Decode(text, &n);
  if (p == nullptr) {
    return "(null)";
  }
  std::string out(reinterpret_cast<char *>(p), static_cast<size_t>(n));
  std::free(p);
  return out;
}

TEST(Base64, Rfc4648VectorsBothWays) {
  const std::pair<const char *, const char *> vectors[] = {
      {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
  };
  for (const auto &[plain, coded] : vectors) {
    EXPECT_EQ(Encode(plain), coded);
    EXPECT_EQ(Decode(coded), plain);
    EXPECT_TRUE(BASE64_bIsBase64(coded));
  }
  EXPECT_EQ(Encode(std::string(1, '\0')), "AA==");
  // Empty input is not symmetric: encoding it gives null, decoding it gives an empty text.
  EXPECT_EQ(Encode(""), "(null)");
  EXPECT_EQ(BASE64_pcEncode(nullptr, 3), nullptr);
  EXPECT_EQ(Decode(""), "");
  EXPECT_EQ(Decode(nullptr), "(null)");

  // 256 bytes are 85 groups of three and one byte over, so this also covers a padded end.
  std::string all;
  for (int i = 0; i < 256; i++) {
    all.push_back(static_cast<char>(i));
  }
  EXPECT_EQ(Decode(Encode(all).c_str()), all);
}

// The decoder must not read past a text whose length is no multiple of 4, nor
// write past its buffer; under AddressSanitizer each text sits in an exactly
// sized heap block.
TEST(Base64, DecoderStaysInsideShortAndOddTexts) {
  const std::pair<const char *, std::string> cases[] = {
      {"Z", ""},          {"Zg", "f"},          {"Zm8", "fo"},    {"Zm9vY", "foo"},
      {"Zm9vYg", "foob"}, {"Zm9vYmE", "fooba"}, {"Zm9v=", "foo"}, {"====", std::string(1, '\0')},
  };
  for (const auto &[text, plain] : cases) {
    const size_t len = std::strlen(text);
    char *exact = static_cast<char *>(std::malloc(len + 1));
    std::memcpy(exact, text, len + 1);
    int n = -1;
    U8 *out = BASE64_pu8Decode(exact, &n);
    ASSERT_NE(out, nullptr) << text;
    // The bound rounds up to whole groups: 5 characters allow 2 x 3 = 6 bytes.
    EXPECT_LE(static_cast<size_t>(n), (len + 3) / 4 * 3) << text;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(n)), plain) << text;
    std::free(out);
    std::free(exact);
  }
}

TEST(Base64, IsBase64ChecksLengthAlphabetAndPadPlace) {
  // A pad is refused only as the first character of a group of four, as in "=abc" and "abcd====";
  // "a=bc" passes although letters follow the pad.
  const std::pair<const char *, BOOLEAN> cases[] = {
      {"", TRUE},      {"abc", FALSE},   {"a=bc", TRUE},      {"=abc", FALSE},    {"ab==", TRUE},
      {"ab.=", FALSE}, {"abcd=", FALSE}, {"abcd====", FALSE}, {"abcda===", TRUE}, {"+/09", TRUE},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(BASE64_bIsBase64(text), expected) << text;
  }
  EXPECT_FALSE(BASE64_bIsBase64(nullptr));
}

}  // namespace
