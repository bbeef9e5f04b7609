// SHA-1 (FIPS 180-1) in steps: reset, input any number of times, final.
#pragma once

#include "types.h"

typedef struct _tag_SHA1_CTX {
  U32 H[5];           // chaining words; the digest once computed
  U32 u32LengthLow;   // message length in bits, low word
  U32 u32LengthHigh;  // message length in bits, high word
  U8 au8Block[64];    // the block being filled
  int nIndex;         // bytes in au8Block
  BOOLEAN bComputed;
  BOOLEAN bCorrupted;
} SHA1_CTX;

void U_SHA1_vReset(SHA1_CTX *pContext);

// Appends bytes. Input after the digest was computed, a NULL pointer with a
// length, or a message longer than 2^64 - 1 bits marks the context corrupted; a
// corrupted context ignores input.
void U_SHA1_vInput(SHA1_CTX *pContext, const void *pvData, U32 u32Length);

// Pads and finishes the digest into H[0..4] (printed as "%08x%08x%08x%08x%08x").
// Returns bCorrupted: FALSE means success.
BOOLEAN U_SHA1_bFinal(SHA1_CTX *pContext);

// The compression of one full block (au8Block) into H.
void U_SHA1_vProcessBlock(SHA1_CTX *pContext);

U32 U_SHA1_u32CircularShift(int nBits, U32 u32Word);
