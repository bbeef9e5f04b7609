// Any bytes as a tiled photo container: its header, tile table and tiles read
// through the toolkit at several levels, with and without caches, and its
// metadata section read and written back. Nothing is read or written outside
// the buffers, and every file is closed afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imagery/iit_tpg.h"

namespace {

constexpr S32 kLoadBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> load(kLoadBytes);
  static std::vector<U8> c0(IIT_CACHE_STORAGE(64, 4)), c1(IIT_CACHE_STORAGE(32, 4)), c2(IIT_CACHE_STORAGE(16, 8));
  static const std::string path = "/tmp/fuzz_imagery_tpg_" + std::to_string(getpid()) + ".tpg";
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const S32 sizes[3] = {64, 32, 16}, counts[3] = {4, 4, 8};
  void *const storages[3] = {c0.data(), c1.data(), c2.data()};
  for (S32 caches : {3, 0}) {
    iitInitToolkit(load.data(), kLoadBytes, caches, sizes, counts, storages);
    std::vector<U16> px(64 * 48);
    ItlImage dst{reinterpret_cast<unsigned char *>(px.data()), 64, 48, 2, static_cast<unsigned int>(px.size() * 2)};
    const ItlRect whole{0, 0, 64, 48}, part{5, 7, 20, 11};
    for (const ItlRect &s : {ItlRect{0, 0, 64, 48}, ItlRect{0, 0, 256, 192}, ItlRect{3, 9, 1 << 12, 1 << 11}}) {
      iitReadImage(path.c_str(), &dst, &s, &whole);
      iitReadImage(path.c_str(), &dst, &s, &part);
    }
    ImageInfo info{};
    iitGetImageInfo(path.c_str(), &info);
    iitShutdown();
    if (gTpgDecomp.file != nullptr || gTpgDecomp.table != nullptr) __builtin_trap();
  }
  if (FILE *m = std::fopen(path.c_str(), "r+b")) {
    TpgMetadataSection s;
    TpgMetadata_InitMetadataSection(&s);
    if (TpgMetadata_Read(m, &s) == 0) {
      U8 value[64];
      for (S32 i = 0; i < s.count; ++i) {
        U32 sz = 0, n = 0;
        TpgMetadata_GetKeyInfo(&s, s.keys[i]->id, &sz, &n);
        if (U64{sz} * n <= sizeof value) TpgMetadata_GetValue(&s, s.keys[i]->id, 0, n, value);
      }
      TpgMetadata_Write(m, &s);
    }
    TpgMetadata_ReleaseMetadataSection(&s);
    std::fclose(m);
  }
  std::remove(path.c_str());
  return 0;
}
