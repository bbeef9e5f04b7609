/*
 * Computes a SHA-1 digest over data that may arrive in pieces. A context is reset first, then fed
 * by any number of input calls, then finished once; the digest is left in H as five 32-bit words.
 * Input gathers bytes in au8Block and hashes each full 64 bytes, and finishing pads the rest
 * through the same block routine. Misuse latches bCorrupted until the next reset.
 */
#include "util/u_sha1.h"

#include <cstring>

U32 U_SHA1_u32CircularShift(int nBits, U32 u32Word) {
  nBits &= 31;
  // Without this case the right shift below would be by 32, which is undefined for a 32-bit word.
  if (nBits == 0) {
    return u32Word;
  }
  return (u32Word << nBits) | (u32Word >> (32 - nBits));
}

void U_SHA1_vReset(SHA1_CTX *pContext) {
  if (pContext == nullptr) {
    return;
  }
  pContext->H[0] = 0x67452301u;
  pContext->H[1] = 0xEFCDAB89u;
  pContext->H[2] = 0x98BADCFEu;
  pContext->H[3] = 0x10325476u;
  pContext->H[4] = 0xC3D2E1F0u;
  pContext->u32LengthLow = 0;
  pContext->u32LengthHigh = 0;
  std::memset(pContext->au8Block, 0, sizeof pContext->au8Block);
  pContext->nIndex = 0;
  pContext->bComputed = FALSE;
  pContext->bCorrupted = FALSE;
}

void U_SHA1_vProcessBlock(SHA1_CTX *pContext) {
  static constexpr U32 K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
  U32 W[80];
  for (int t = 0; t < 16; t++) {
    const U8 *p = &pContext->au8Block[t * 4];
    W[t] = (static_cast<U32>(p[0]) << 24) | (static_cast<U32>(p[1]) << 16) | (static_cast<U32>(p[2]) << 8) | p[3];
  }
  for (int t = 16; t < 80; t++) {
    W[t] = U_SHA1_u32CircularShift(1, W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16]);
  }
  U32 A = pContext->H[0];
  U32 B = pContext->H[1];
  U32 C = pContext->H[2];
  U32 D = pContext->H[3];
  U32 E = pContext->H[4];
  for (int t = 0; t < 80; t++) {
    U32 f;
    if (t < 20) {
      f = (B & C) | (~B & D);
    } else if (t < 40) {
      f = B ^ C ^ D;
    } else if (t < 60) {
      f = (B & C) | (B & D) | (C & D);
    } else {
      f = B ^ C ^ D;
    }
    // Unsigned wraparound supplies the addition modulo 2^32. K changes every 20 rounds, in step
    // with f.
    const U32 temp = U_SHA1_u32CircularShift(5, A) + f + E + W[t] + K[t / 20];
    E = D;
    D = C;
    C = U_SHA1_u32CircularShift(30, B);
    B = A;
    A = temp;
  }
  pContext->H[0] += A;
  pContext->H[1] += B;
  pContext->H[2] += C;
  pContext->H[3] += D;
  pContext->H[4] += E;
  // Input and the padding both rely on this to start filling the next block from its first byte.
  pContext->nIndex = 0;
}

void U_SHA1_vInput(SHA1_CTX *pContext, const void *pvData, U32 u32Length) {
  if (pContext == nullptr || u32Length == 0) {
    return;
  }
  // A finished context takes no more data until it is reset. Zero-length input has already
  // returned, so it does no harm even with a null pointer.
  if (pContext->bComputed || pvData == nullptr) {
    pContext->bCorrupted = TRUE;
  }
  if (pContext->bCorrupted) {
    return;
  }
  const U8 *pu8Data = static_cast<const U8 *>(pvData);
  for (U32 i = 0; i < u32Length; i++) {
    pContext->au8Block[pContext->nIndex++] = pu8Data[i];
    pContext->u32LengthLow += 8;
    if (pContext->u32LengthLow == 0) {
      pContext->u32LengthHigh++;
      if (pContext->u32LengthHigh == 0) {
        // 2^64 bits: the length field cannot hold it.
        pContext->bCorrupted = TRUE;
        return;
      }
    }
    // Hashing at once keeps nIndex below 64 between calls, which leaves room for the 0x80 byte in
    // U_SHA1_bFinal.
    if (pContext->nIndex == 64) {
      U_SHA1_vProcessBlock(pContext);
    }
  }
}

BOOLEAN U_SHA1_bFinal(SHA1_CTX *pContext) {
  if (pContext == nullptr) {
    return TRUE;
  }
  // TRUE means failure. Repeating the call after success returns FALSE and leaves H as it was.
  if (pContext->bCorrupted || pContext->bComputed) {
    return pContext->bCorrupted;
  }
  // 0x80, zeros, then the 64-bit big-endian bit length in the last 8 bytes;
  // an extra block when fewer than 9 bytes remain.
  pContext->au8Block[pContext->nIndex++] = 0x80;
  // With 55 bytes pending, 0x80 brings nIndex to 56 and the length still fits; with 56 it becomes
  // 57, so this block is hashed and another follows.
  if (pContext->nIndex > 56) {
    while (pContext->nIndex < 64) {
      pContext->au8Block[pContext->nIndex++] = 0;
    }
    U_SHA1_vProcessBlock(pContext);
  }
  while (pContext->nIndex < 56) {
    pContext->au8Block[pContext->nIndex++] = 0;
  }
  for (int i = 0; i < 4; i++) {
    pContext->au8Block[56 + i] = static_cast<U8>(pContext->u32LengthHigh >> (24 - 8 * i));
    pContext->au8Block[60 + i] = static_cast<U8>(pContext->u32LengthLow >> (24 - 8 * i));
  }
  U_SHA1_vProcessBlock(pContext);
  // The message is no longer needed once hashed.
  std::memset(pContext->au8Block, 0, sizeof pContext->au8Block);
  pContext->u32LengthLow = 0;
  pContext->u32LengthHigh = 0;
  pContext->bComputed = TRUE;
  return FALSE;
}
