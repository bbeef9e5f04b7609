// Any bytes as a JPEG stream: from memory and as a card photo read through
// the toolkit. The decoders stay within the stream and the output, and a
// stream libjpeg refuses fails the call without ending the program.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imagery/iit_jpeg.h"
#include "imagery/iit_toolkit.h"

namespace {

constexpr S32 kLoadBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> load(kLoadBytes);
  static const std::string path = "/tmp/fuzz_imagery_" + std::to_string(getpid()) + ".jpg";
  // An exact-size copy, so that a read past the end is seen.
  std::vector<U8> bytes(data, data + size);
  JpegJob job{};
  job.input = bytes.data();
  job.inputLength = static_cast<U32>(size);
  if (JpegMemGetInfo(&job) && job.width > 0 && job.height > 0 && job.components > 0 &&
      static_cast<uint64_t>(job.width) * job.height * job.components <= kLoadBytes) {
    std::vector<U8> out(static_cast<size_t>(job.width) * job.height * job.components);
    job.output = out.data();
    job.outputCapacity = static_cast<U32>(out.size());
    JpegMemDecompress(&job);
    JpegMemDecompressScale(&job, 1, 2);
  }
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    iitInitToolkit(load.data(), kLoadBytes, 0, nullptr, nullptr, nullptr);
    std::vector<U16> px(64 * 48);
    ItlImage dst{reinterpret_cast<unsigned char *>(px.data()), 64, 48, 2, static_cast<unsigned int>(px.size() * 2)};
    const ItlRect s{0, 0, 1 << 14, 1 << 14}, d{0, 0, 64, 48};
    iitReadImage(path.c_str(), &dst, &s, &d);
    ImageInfo info{};
    iitGetImageInfo(path.c_str(), &info);
    iitShutdown();
    if (gJpgFileStream != nullptr) __builtin_trap();
    std::remove(path.c_str());
  }
  return 0;
}
