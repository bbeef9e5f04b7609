// Any bytes as a JPEG 2000 photo: opened from the load buffer, described,
// and read through the toolkit whole and by region, with and without caches.
// Nothing is read or written outside the buffers and no decoder context is
// left behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imagery/iit_jp2.h"

namespace {

constexpr S32 kLoadBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> load(kLoadBytes);
  static std::vector<U8> c0(IIT_CACHE_STORAGE(64, 4)), c1(IIT_CACHE_STORAGE(32, 4)), c2(IIT_CACHE_STORAGE(16, 8));
  static const std::string path = "/tmp/fuzz_imagery_jp2_" + std::to_string(getpid()) + ".jp2";
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const S32 sizes[3] = {64, 32, 16}, counts[3] = {4, 4, 8};
  void *const storages[3] = {c0.data(), c1.data(), c2.data()};
  for (S32 caches : {3, 0}) {
    iitInitToolkit(load.data(), kLoadBytes, caches, sizes, counts, storages);
    LwInfo info{};
    if (LwMemOpen(path.c_str()) && LwGetInfo(&info) && LwCompatible(&info) && info.width > 0 && info.height > 0) {
      std::vector<U8> px(32 * 32 * 4);
      ItlImage img{px.data(), 32, 32, info.components > 4 ? 4 : info.components, static_cast<unsigned int>(px.size())};
      const ItlRect r{info.width / 3, info.height / 3, info.width < 32 ? info.width / 2 + 1 : 32,
                      info.height < 32 ? info.height / 2 + 1 : 32};
      LwDecompress(&img, &r, 1);
    }
    LwMemClose();
    std::vector<U16> px(48 * 40);
    ItlImage dst{reinterpret_cast<unsigned char *>(px.data()), 48, 40, 2, static_cast<unsigned int>(px.size() * 2)};
    const ItlRect whole{0, 0, 48, 40}, part{5, 7, 20, 11};
    for (const ItlRect &s : {ItlRect{0, 0, 48, 40}, ItlRect{0, 0, 192, 160}, ItlRect{3, 9, 1 << 12, 1 << 11}}) {
      iitReadImage(path.c_str(), &dst, &s, &whole);
      iitReadImage(path.c_str(), &dst, &s, &part);
    }
    ImageInfo ii{};
    iitGetImageInfo(path.c_str(), &ii);
    iitShutdown();
    if (gLwHandle != nullptr) __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
