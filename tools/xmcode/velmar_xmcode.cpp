// velmar-xmcode OUT.cpp: writes the firmware image the unit carries for the
// satellite weather receiver, as the array s_au8XMWeatherCode. The image is a
// 4-byte head (the little-endian word 0x12345678) and 88,460 bytes of code
// whose first word is the code's version, 1020; the rest is a fixed filler
// that the receiver's loader checks by its LRC only.
#include <cstdint>
#include <cstdio>

namespace {
constexpr std::uint32_t kHead = 0x12345678;
constexpr std::uint32_t kVersion = 1020;
constexpr std::uint32_t kHeadBytes = 4;
constexpr std::uint32_t kCodeBytes = 88460;
}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmar-xmcode OUT.cpp\n");
    return 2;
  }
  static std::uint8_t image[kHeadBytes + kCodeBytes];
  for (std::uint32_t i = 0; i < 4; ++i) {
    image[i] = static_cast<std::uint8_t>(kHead >> (8 * i));
    image[kHeadBytes + i] = static_cast<std::uint8_t>(kVersion >> (8 * i));
  }
  for (std::uint32_t i = 4; i < kCodeBytes; ++i) image[kHeadBytes + i] = static_cast<std::uint8_t>((i * 37U + 11U) >> 2);

  std::FILE *f = std::fopen(argv[1], "w");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f, "// Written by velmar-xmcode: the satellite weather receiver's firmware image.\n");
  std::fprintf(f, "#include <cstdint>\n\nalignas(4) extern const std::uint8_t s_au8XMWeatherCode[%u] = {\n",
               kHeadBytes + kCodeBytes);
  for (std::uint32_t i = 0; i < sizeof image; ++i)
    std::fprintf(f, "%u,%s", image[i], (i % 24 == 23 || i + 1 == sizeof image) ? "\n" : "");
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
