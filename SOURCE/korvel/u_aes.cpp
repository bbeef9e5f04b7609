// The cipher itself is Nettle's; a schedule travels in the caller's word
// array, which has exactly the room of Nettle's context for that key size.
#include "korvel/u_aes.h"

#include <nettle/aes.h>

#include <cstring>

namespace {

static_assert(sizeof(aes128_ctx) == sizeof(U32) * U_AES_RKLENGTH(128));
static_assert(sizeof(aes192_ctx) == sizeof(U32) * U_AES_RKLENGTH(192));
static_assert(sizeof(aes256_ctx) == sizeof(U32) * U_AES_RKLENGTH(256));

template <typename CTX>
void s_vStore(U32 *rk, const CTX &ctx) {
  std::memcpy(rk, &ctx, sizeof ctx);
}
template <typename CTX>
CTX s_tLoad(const U32 *rk) {
  CTX ctx;
  std::memcpy(&ctx, rk, sizeof ctx);
  return ctx;
}

int s_nSetup(U32 *rk, const U8 *key, int keybits, bool bDecrypt) {
  switch (keybits) {
    case 128: {
      aes128_ctx c;
      bDecrypt ? aes128_set_decrypt_key(&c, key) : aes128_set_encrypt_key(&c, key);
      s_vStore(rk, c);
      return 10;
    }
    case 192: {
      aes192_ctx c;
      bDecrypt ? aes192_set_decrypt_key(&c, key) : aes192_set_encrypt_key(&c, key);
      s_vStore(rk, c);
      return 12;
    }
    case 256: {
      aes256_ctx c;
      bDecrypt ? aes256_set_decrypt_key(&c, key) : aes256_set_encrypt_key(&c, key);
      s_vStore(rk, c);
      return 14;
    }
    default:
      return 0;
  }
}

}  // namespace

int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits) { return s_nSetup(rk, key, keybits, false); }
int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits) { return s_nSetup(rk, key, keybits, true); }

namespace {

// One block through the key size's cipher; the input is copied first so the
// output may overwrite it.
template <typename F128, typename F192, typename F256>
void s_vBlock(const U32 *rk, int nrounds, const U8 *in, U8 *out, F128 f128, F192 f192, F256 f256) {
  U8 au8In[16];
  std::memcpy(au8In, in, 16);
  if (nrounds == 10) {
    const auto c = s_tLoad<aes128_ctx>(rk);
    f128(&c, 16, out, au8In);
  } else if (nrounds == 12) {
    const auto c = s_tLoad<aes192_ctx>(rk);
    f192(&c, 16, out, au8In);
  } else if (nrounds == 14) {
    const auto c = s_tLoad<aes256_ctx>(rk);
    f256(&c, 16, out, au8In);
  }
}

}  // namespace

void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 *plaintext, U8 *ciphertext) {
  s_vBlock(rk, nrounds, plaintext, ciphertext, aes128_encrypt, aes192_encrypt, aes256_encrypt);
}

void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 *ciphertext, U8 *plaintext) {
  s_vBlock(rk, nrounds, ciphertext, plaintext, aes128_decrypt, aes192_decrypt, aes256_decrypt);
}
