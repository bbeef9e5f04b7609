// The autopilot's side of the cipher for the link's tests: OpenSSL's AES-CBC
// from a zero block without padding (a 32-byte key is AES-256), and hex text.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "types.h"

namespace korvel_oracle {

using Bytes = std::vector<U8>;

inline Bytes cbc(const Bytes &key, const Bytes &in, bool bEncrypt) {
  U8 iv[16] = {};
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, key.size() == 32 ? EVP_aes_256_cbc() : EVP_aes_128_cbc(), nullptr, key.data(), iv,
                    bEncrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes out(in.size() + 16);
  int n1 = 0, n2 = 0;
  EVP_CipherUpdate(ctx, out.data(), &n1, in.data(), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, out.data() + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

inline Bytes hex(const std::string &s) {
  Bytes b;
  for (size_t i = 0; i + 1 < s.size(); i += 2) b.push_back(static_cast<U8>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return b;
}

}  // namespace korvel_oracle
