// A 352-point track through the encrypting serializer and back through the
// decrypting deserializer, beside OpenSSL's EVP AES-128-CBC encrypting and
// decrypting the same 2,928 bytes (the baseline, measured in the same run).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <vector>

#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "runtime/h_memory.h"

namespace {

// Each point is two S32 values, so the track is 704 values or 2,816 bytes; the serialized message
// comes to 2,928 bytes, which is 183 AES blocks of 16.
constexpr int kPoints = 352;

// The serialize and deserialize calls take no key, so both must be set here before the first
// round. The values match those of the OpenSSL baseline.
void s_vKey() {
  U8 key[16] = {0x2b, 0x7e, 0x15, 0x16}, iv[16] = {};
  U_KRCRYPT_vSetDataKey(key);
  U_KRCRYPT_vSetIVector(iv);
}

void BM_EnvelopeRoundTrip(benchmark::State &state) {
  s_vKey();
  std::vector<S32> points(2 * kPoints);
  for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<S32>(i * 977);
  GMSG_KRVL_U_WAKELINE w{};
  // The message only points into the vector, which must therefore outlive every serialize call.
  w.daPoints = {2 * kPoints, points.data()};
  for (auto _ : state) {
    void *pOut = nullptr;
    int nRemaining = 0, nSize = 0;
    const int n = DT_KRVL_U_WAKELINE.pfSerialize(&w, &pOut, &nRemaining, &nSize, &DT_KRVL_U_WAKELINE);
    if (n != 2928) std::abort();
    void *pv = nullptr;
    // Both counters are reset because the serializer was given them too; the deserializer starts
    // with exactly the n bytes just produced.
    nRemaining = n;
    nSize = 0;
    if (DT_KRVL_U_WAKELINE.pfDeserialize(&pv, pOut, &nRemaining, &nSize, &DT_KRVL_U_WAKELINE) < 0) std::abort();
    benchmark::DoNotOptimize(pv);
    DT_KRVL_U_WAKELINE.pfDeallocate(pv, TRUE, &DT_KRVL_U_WAKELINE);
    H_MEMORY_vFree(pOut);
  }
}
BENCHMARK(BM_EnvelopeRoundTrip);

void BM_OpenSslCbcRoundTrip(benchmark::State &state) {
  const U8 key[16] = {0x2b, 0x7e, 0x15, 0x16}, iv[16] = {};
  std::vector<U8> plain(2928, 0x5A), cipher(2928 + 16), back(2928 + 16);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
    // Without padding, the 2,928 bytes encrypt to the same length, which the decryption below
    // relies on; padding would add a seventeenth-byte-to-block remainder of 16 more.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, cipher.data(), &n1, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, cipher.data() + n1, &n2);
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, back.data(), &n1, cipher.data(), 2928);
    EVP_DecryptFinal_ex(ctx, back.data() + n1, &n2);
    benchmark::DoNotOptimize(back.data());
  }
  EVP_CIPHER_CTX_free(ctx);
}
BENCHMARK(BM_OpenSslCbcRoundTrip);

}  // namespace

BENCHMARK_MAIN();
