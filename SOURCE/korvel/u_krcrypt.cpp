// The link's key handling and envelope. The authentication key is a build
// setting (VELMAR_KORVEL_AUTH_KEY); the program holds only its scrambled form,
// made at compile time, and the plain key lives briefly in a wiped buffer.
#include "korvel/u_krcrypt.h"

#include <cstring>

#include "LSVC/l_utils.h"
#include "korvel/u_aes.h"
#include "runtime/h_memory.h"

#ifndef KORVEL_AUTH_KEY_HEX
#error "KORVEL_AUTH_KEY_HEX (64 hex digits) comes from the build setting VELMAR_KORVEL_AUTH_KEY"
#endif

namespace {

constexpr int KEY_BYTES = 32;
constexpr int BLOCK = 16;
// All codes are negative, so callers can tell them from a length, which the same functions return
// on success.
constexpr int ERR_LENGTH = -1, ERR_FORMAT = -4, ERR_NO_KEY = -5, ERR_ALLOC = -3, ERR_SHORT = -10;
constexpr U32 IV_STEP = 11;

// Both letter cases are accepted. During constant evaluation the throw cannot be carried out, so a
// wrong character stops the build.
constexpr U8 s_u8Nibble(char c) {
  return static_cast<U8>(c >= '0' && c <= '9'   ? c - '0'
                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : throw "the authentication key must be 64 hex digits");
}

// The unscrambling steps: byte dst ^= byte src, positions modulo 32, never
// a byte into itself, so each step is its own inverse.
struct STEP {
  int dst, src;
};
// Since 11 and 32 share no factor, the first 32 steps reach every target position once and the
// remaining 16 revisit some, so every byte takes part as a target.
constexpr int STEPS = 48;
// Step 0 puts byte 2 into byte 5, and step 1 byte 9 into byte 16. Scrambling and unscrambling both
// use this function, so a change here keeps them matched.
constexpr STEP s_tStep(int k) {
  int dst = (k * 11 + 5) % KEY_BYTES;
  int src = (k * 7 + 2) % KEY_BYTES;
  if (src == dst) src = (src + 1) % KEY_BYTES;
  return STEP{dst, src};
}

// The wrapper lets a constexpr function return the array by value.
struct KEY_TABLE {
  U8 b[KEY_BYTES];
};
constexpr KEY_TABLE s_tScramble(const char *pcHex) {
  KEY_TABLE t{};
  for (int i = 0; i < KEY_BYTES; ++i) {
    // The first digit is tested before the second is read, so a short text is never read past its
    // end.
    if (pcHex[2 * i] == '\0' || pcHex[2 * i + 1] == '\0') throw "the authentication key must be 64 hex digits";
    t.b[i] = static_cast<U8>(s_u8Nibble(pcHex[2 * i]) << 4 | s_u8Nibble(pcHex[2 * i + 1]));
  }
  if (pcHex[2 * KEY_BYTES] != '\0') throw "the authentication key must be 64 hex digits";
  // The reverse order of the unscrambling steps.
  for (int k = STEPS - 1; k >= 0; --k) t.b[s_tStep(k).dst] ^= t.b[s_tStep(k).src];
  return t;
}

// constinit demands evaluation at compile time, which turns the throws above into build errors.
constinit const KEY_TABLE s_au8KorvelKeyInit = s_tScramble(KORVEL_AUTH_KEY_HEX);

// Two independent keys live here: the 256-bit one for authentication records and the 128-bit one
// for message bodies. Each has two schedules because AES decryption needs its own.
struct CRYPT_STATE {
  U32 s_au32AuthEncryptRkey[U_AES_RKLENGTH(256)];
  U32 s_au32AuthDecryptRkey[U_AES_RKLENGTH(256)];
  int s_nAuthRounds;
  U32 s_au32DataEncryptRkey[U_AES_RKLENGTH(128)];
  U32 s_au32DataDecryptRkey[U_AES_RKLENGTH(128)];
  int s_nDataRounds;
  // Goes in front of each outgoing message and is stepped for each one.
  U8 s_au8IVector[BLOCK];
  bool bDataKey;
};
CRYPT_STATE s_crypt{};

// Writing through volatile keeps the compiler from dropping the stores to a buffer that is not
// read again.
void s_vWipe(void *pv, size_t n) {
  volatile U8 *p = static_cast<volatile U8 *>(pv);
  while (n-- > 0) *p++ = 0;
}

U32 s_u32GetLE(const U8 *p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }
void s_vPutLE(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}

// The envelope's first member type describes the real content. Null means there is none, and the
// callers then answer ERR_FORMAT.
const G_DATA_TYPE *s_pInner(const G_DATA_TYPE *t) {
  return t != nullptr && t->DataTypes != nullptr ? t->DataTypes[0] : nullptr;
}

}  // namespace

void U_KRCRYPT_vInit(void) {
  U8 au8Key[KEY_BYTES];
  std::memcpy(au8Key, s_au8KorvelKeyInit.b, KEY_BYTES);
  // Runs the steps upwards, undoing the downward run of s_tScramble; both schedules must be made
  // before the wipe below.
  for (int k = 0; k < STEPS; ++k) au8Key[s_tStep(k).dst] ^= au8Key[s_tStep(k).src];
  s_crypt.s_nAuthRounds = U_AES_nSetupEncrypt(s_crypt.s_au32AuthEncryptRkey, au8Key, 256);
  U_AES_nSetupDecrypt(s_crypt.s_au32AuthDecryptRkey, au8Key, 256);
  s_vWipe(au8Key, sizeof au8Key);
  // A fresh start holds no data key: nothing is encrypted until the
  // autopilot authenticates again.
  s_vWipe(s_crypt.s_au32DataEncryptRkey, sizeof s_crypt.s_au32DataEncryptRkey);
  s_vWipe(s_crypt.s_au32DataDecryptRkey, sizeof s_crypt.s_au32DataDecryptRkey);
  // With zero rounds the block functions match no key size and write no output.
  s_crypt.s_nDataRounds = 0;
  s_crypt.bDataKey = false;
}

void U_KRCRYPT_vSetDataKey(U8 *au8DataKey) {
  s_crypt.s_nDataRounds = U_AES_nSetupEncrypt(s_crypt.s_au32DataEncryptRkey, au8DataKey, 128);
  U_AES_nSetupDecrypt(s_crypt.s_au32DataDecryptRkey, au8DataKey, 128);
  s_crypt.bDataKey = true;
}

void U_KRCRYPT_vSetIVector(U8 *pIVector) { std::memcpy(s_crypt.s_au8IVector, pIVector, BLOCK); }

BOOLEAN U_KRCRYPT_bHasDataKey(void) { return s_crypt.bDataKey ? TRUE : FALSE; }

// The data key must be set first. Challenge and response may be the same buffer.
void U_KRCRYPT_vCalculateResponse(U8 *pu8Resp, U8 *pu8Chal) {
  U_AES_vEncrypt(s_crypt.s_au32DataEncryptRkey, s_crypt.s_nDataRounds, pu8Chal, pu8Resp);
}

// Each block is mixed with the encrypted block before it; the first is taken as it is, so a
// varying first block must be supplied by the caller. The length is rounded up, so 33 bytes
// process 48 and the buffer needs that room.
void U_KRCRYPT_vChainEncrypt(void *pvData, U32 u32DataLen, const U32 *rk, int nrounds) {
  U8 *p = static_cast<U8 *>(pvData);
  const U32 n = (u32DataLen + 15) / BLOCK;
  for (U32 i = 0; i < n; ++i) {
    U8 *b = p + i * BLOCK;
    if (i > 0) {
      for (int j = 0; j < BLOCK; ++j) b[j] ^= b[j - BLOCK];
    }
    U_AES_vEncrypt(rk, nrounds, b, b);
  }
}

void U_KRCRYPT_vChainDecrypt(void *pvData, U32 u32DataLen, const U32 *rk, int nrounds) {
  U8 *p = static_cast<U8 *>(pvData);
  const U32 n = (u32DataLen + 15) / BLOCK;
  // Goes from the last block to the first, because each needs its predecessor still encrypted;
  // going forwards would mix in clear text.
  for (U32 i = n; i-- > 0;) {
    U8 *b = p + i * BLOCK;
    U_AES_vDecrypt(rk, nrounds, b, b);
    if (i > 0) {
      for (int j = 0; j < BLOCK; ++j) b[j] ^= b[j - BLOCK];
    }
  }
}

void U_KRCRYPT_vEncryptAuth(KRCRYPT_AUTH *pChal) {
  static_assert(sizeof(KRCRYPT_AUTH) == 3 * BLOCK);
  U_KRCRYPT_vChainEncrypt(pChal, sizeof *pChal, s_crypt.s_au32AuthEncryptRkey, s_crypt.s_nAuthRounds);
}

void U_KRCRYPT_vDecryptAuth(KRCRYPT_AUTH *pChal) {
  U_KRCRYPT_vChainDecrypt(pChal, sizeof *pChal, s_crypt.s_au32AuthDecryptRkey, s_crypt.s_nAuthRounds);
}

// The order matters: the record must be readable before its key is taken, and the response is made
// with that new key. The vector is stored before the random block is incremented, so it keeps the
// received value.
void U_KRCRYPT_vAnswerAuth(KRCRYPT_AUTH *pAuth) {
  U_KRCRYPT_vDecryptAuth(pAuth);
  U_KRCRYPT_vSetDataKey(pAuth->au8Key);
  U_KRCRYPT_vSetIVector(pAuth->au8Random);
  U_KRCRYPT_vCalculateResponse(pAuth->au8Chal, pAuth->au8Chal);
  // Only the first four bytes count up, low byte first; 0xFFFFFFFF wraps to 0 without a carry into
  // the rest.
  s_vPutLE(pAuth->au8Random, s_u32GetLE(pAuth->au8Random) + 1);
  U_KRCRYPT_vEncryptAuth(pAuth);
}

// Builds 16 bytes of vector, a two-byte length, the body and the padding, then encrypts them as
// one chain. Returns the whole envelope's length or a negative code.
int U_KRCRYPT_nGmsgSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                              const G_DATA_TYPE *pDataType) {
  const G_DATA_TYPE *pInner = s_pInner(pDataType);
  if (pInner == nullptr || pvStruct == nullptr) return ERR_FORMAT;
  // Without a data key the body would be readable by nobody: nothing goes out.
  if (!s_crypt.bDataKey) {
    log_me("KRCRYPT: no data key yet (no authentication), %s not sent", pDataType->pTypeId);
    return ERR_NO_KEY;
  }
  const int L = pInner->pfLength(pvStruct, pInner);
  if (L < 0) return L;
  // The length field has two bytes, so a longer body could not be described.
  if (L > 0xFFFF) return ERR_LENGTH;
  const int N = U_KRCRYPT_nEnvelopeLength(L);
  // Remembers who allocated the buffer: on failure only one made here is freed.
  const bool bOwn = *ppvSerialized == nullptr;
  if (bOwn) {
    *ppvSerialized = H_MEMORY_pvMallocNoWait(static_cast<U32>(N));
    if (*ppvSerialized == nullptr) return ERR_ALLOC;
    *pnRemaining = N;
    *pnSize = 0;
  } else if (N > *pnRemaining) {
    return ERR_SHORT;
  }
  U8 *p = static_cast<U8 *>(*ppvSerialized);
  // Fills the last block before the body is written, so what the body leaves free there holds
  // vector bytes instead of old memory contents.
  std::memcpy(p + N - BLOCK, s_crypt.s_au8IVector, BLOCK);
  void *pvInner = p + 18;
  int nInnerRemaining = L, nInnerSize = 0;
  const int r = pInner->pfSerialize(pvStruct, &pvInner, &nInnerRemaining, &nInnerSize, pInner);
  if (r < 0) {
    if (bOwn) {
      H_MEMORY_vFree(*ppvSerialized);
      *ppvSerialized = nullptr;
    }
    return r;
  }
  // Stepped only once the body has serialised, so a failed message uses up no value. The changed
  // first block alters all later ones through the chain, and equal messages look different.
  s_vPutLE(s_crypt.s_au8IVector, s_u32GetLE(s_crypt.s_au8IVector) + IV_STEP);
  std::memcpy(p, s_crypt.s_au8IVector, BLOCK);
  // Stores the length really written, low byte first: 300 goes as 2C 01.
  p[16] = static_cast<U8>(r);
  p[17] = static_cast<U8>(r >> 8);
  U_KRCRYPT_vChainEncrypt(p, static_cast<U32>(N), s_crypt.s_au32DataEncryptRkey, s_crypt.s_nDataRounds);
  *pnRemaining -= N;
  *pnSize += N;
  return N;
}

int U_KRCRYPT_nGmsgDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                const G_DATA_TYPE *pDataType) {
  const G_DATA_TYPE *pInner = s_pInner(pDataType);
  if (pInner == nullptr) return ERR_FORMAT;
  const int n = *pnRemaining;
  // Chained blocks come only whole, and the smallest envelope accepted is 32 bytes.
  if (n < 2 * BLOCK || n % BLOCK != 0) return ERR_LENGTH;
  // Without a key nothing received can be read: refused like a foreign key's body.
  if (!s_crypt.bDataKey) return ERR_LENGTH;
  // The received bytes stay as they came; the clear text is a copy.
  U8 *p = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(n)));
  if (p == nullptr) return ERR_ALLOC;
  std::memcpy(p, pvSerialized, static_cast<size_t>(n));
  U_KRCRYPT_vChainDecrypt(p, static_cast<U32>(n), s_crypt.s_au32DataDecryptRkey, s_crypt.s_nDataRounds);
  const int L = p[16] | p[17] << 8;
  int r = ERR_LENGTH;
  // The decrypted length is checked against the room before use: of 32 bytes 14 can be body, so a
  // length of 15 is refused.
  if (L <= n - 18) {
    int nInnerRemaining = L, nInnerSize = 0;
    r = pInner->pfDeserialize(ppvStruct, p + 18, &nInnerRemaining, &nInnerSize, pInner);
    if (r >= 0) {
      *pnRemaining = 0;
      *pnSize += n;
      r = n;
    }
  }
  // Reached after success and failure alike, so the clear copy does not stay behind in the heap.
  s_vWipe(p, static_cast<size_t>(n));
  H_MEMORY_vFree(p);
  return r;
}

// Length and alignment are not offered for the envelope itself; both answer -1.
int U_KRCRYPT_nGmsgLength(void *, const G_DATA_TYPE *) { return -1; }
int U_KRCRYPT_nGmsgAlignment(ALIGN_TYPE, const G_DATA_TYPE *) { return -1; }

// The structure is the inner type's, so that type also frees it.
int U_KRCRYPT_nGmsgDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType) {
  const G_DATA_TYPE *pInner = s_pInner(pDataType);
  if (pInner == nullptr) return ERR_FORMAT;
  return pInner->pfDeallocate(pvStruct, bTypeAllocated, pInner);
}
