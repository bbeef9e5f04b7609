// The block cipher of the autopilot link: one 16-byte block at a time under a
// key schedule held in a caller's word array (128, 192 or 256-bit keys).
#pragma once

#include "types.h"

// Words of a key schedule for a key of that many bits (60 for 256 bits).
constexpr int U_AES_RKLENGTH(int nKeyBits) { return nKeyBits / 8 + 28; }

// Both answer the number of rounds (10, 12, 14), or 0 for another key size.
int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits);
int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits);
// Plain and cipher text may be the same buffer.
void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 *plaintext, U8 *ciphertext);
void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 *ciphertext, U8 *plaintext);
