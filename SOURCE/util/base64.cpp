/*
 * Converts bytes to Base64 text and back, and checks whether a string has that form. The encoder
 * indexes the alphabet directly, while the decoder and the checker share an inverse table built
 * from it at compile time, so a change to the alphabet reaches all three. Both conversions return
 * a malloc buffer that the caller must release with free, or null when they fail. The decoder does
 * not run the checker itself.
 */
#include "util/base64.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char s_cBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr U8 BASE64_PAD = 64;    // "="
constexpr U8 BASE64_OTHER = 65;  // any byte outside the alphabet

// The inverse of the alphabet: 0-63 for its characters, 64 for "=", 65 else.
constexpr std::array<U8, 256> MakeDecodeTable() {
  std::array<U8, 256> table{};
  for (auto &v : table) {
    v = BASE64_OTHER;
  }
  for (U8 i = 0; i < 64; i++) {
    table[static_cast<U8>(s_cBase64Chars[i])] = i;
  }
  table[static_cast<U8>('=')] = BASE64_PAD;
  return table;
}

constexpr std::array<U8, 256> s_u8Base64Decode = MakeDecodeTable();

// The mask turns the 64 of "=" into 0, so padding adds no bits to a group.
U8 SextetOf(char c) { return static_cast<U8>(s_u8Base64Decode[static_cast<U8>(c)] & 0x3F); }

}  // namespace

// Takes three bytes at a time as a 24-bit group and writes four characters. The single byte 0x4D
// gives sextets 19 and 16, then padding: "TQ==". Null or empty input returns null, not an empty
// string.
char *BASE64_pcEncode(const U8 *pu8Buffer, int nBufferLen) {
  if (pu8Buffer == nullptr || nBufferLen <= 0) {
    return nullptr;
  }
  const size_t len = static_cast<size_t>(nBufferLen);
  // Four characters for each started group of three: 4 bytes need 8, and the terminator is added
  // in the allocation.
  const size_t outLen = (len + 2) / 3 * 4;
  char *pcOut = static_cast<char *>(std::malloc(outLen + 1));
  if (pcOut == nullptr) {
    return nullptr;
  }
  size_t o = 0;
  for (size_t i = 0; i < len; i += 3) {
    const size_t n = (len - i < 3) ? len - i : 3;
    U32 group = static_cast<U32>(pu8Buffer[i]) << 16;
    if (n > 1) {
      group |= static_cast<U32>(pu8Buffer[i + 1]) << 8;
    }
    if (n > 2) {
      group |= pu8Buffer[i + 2];
    }
    pcOut[o++] = s_cBase64Chars[(group >> 18) & 0x3F];
    pcOut[o++] = s_cBase64Chars[(group >> 12) & 0x3F];
    pcOut[o++] = (n > 1) ? s_cBase64Chars[(group >> 6) & 0x3F] : '=';
    pcOut[o++] = (n > 2) ? s_cBase64Chars[group & 0x3F] : '=';
  }
  pcOut[o] = '\0';
  return pcOut;
}

U8 *BASE64_pu8Decode(const char *pcInput, int *pnBufferLen) {
  if (pnBufferLen != nullptr) {
    *pnBufferLen = 0;
  }
  if (pcInput == nullptr) {
    return nullptr;
  }
  const size_t len = std::strlen(pcInput);
  // Rounded up to whole groups, so it can exceed the count reported: 6 characters reserve 6 bytes
  // and yield 4.
  const size_t capacity = (len + 3) / 4 * 3;
  if (capacity > static_cast<size_t>(INT_MAX)) {
    return nullptr;  // the count could not be reported
  }
  // One byte at least, so that an empty text still gives a buffer to free.
  U8 *pu8Out = static_cast<U8 *>(std::malloc(capacity > 0 ? capacity : 1));
  if (pu8Out == nullptr) {
    return nullptr;
  }
  size_t o = 0;
  for (size_t i = 0; i < len; i += 4) {
    const size_t n = (len - i < 4) ? len - i : 4;
    if (n < 2) {
      break;  // a lone character carries less than one byte
    }
    // Characters beyond the end of the text count as "=" and are never read.
    char c[4] = {'=', '=', '=', '='};
    for (size_t k = 0; k < n; k++) {
      c[k] = pcInput[i + k];
    }
    const U32 group = (static_cast<U32>(SextetOf(c[0])) << 18) | (static_cast<U32>(SextetOf(c[1])) << 12) |
                      (static_cast<U32>(SextetOf(c[2])) << 6) | SextetOf(c[3]);
    size_t bytes = 3;
    // The third place is tested first because "TQ==" has both places padded and must give one
    // byte, not two.
    if (c[2] == '=') {
      bytes = 1;
    } else if (c[3] == '=') {
      bytes = 2;
    }
    pu8Out[o++] = static_cast<U8>(group >> 16);
    if (bytes > 1) {
      pu8Out[o++] = static_cast<U8>(group >> 8);
    }
    if (bytes > 2) {
      pu8Out[o++] = static_cast<U8>(group);
    }
  }
  if (pnBufferLen != nullptr) {
    *pnBufferLen = static_cast<int>(o);
  }
  return pu8Out;
}

// An empty string passes; spaces and line breaks fail.
BOOLEAN BASE64_bIsBase64(const char *pcInput) {
  if (pcInput == nullptr) {
    return FALSE;
  }
  const size_t len = std::strlen(pcInput);
  if (len % 4 != 0) {
    return FALSE;
  }
  for (size_t i = 0; i < len; i++) {
    const U8 v = s_u8Base64Decode[static_cast<U8>(pcInput[i])];
    if (v == BASE64_OTHER) {
      return FALSE;
    }
    if (v == BASE64_PAD && i + 3 < len) {
      return FALSE;  // "=" only among the last three
    }
  }
  return TRUE;
}
