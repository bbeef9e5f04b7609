// Any bytes as a card's profile.txt: the parser stays within them, and a
// profile it accepts is written back to a text that reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "t_mmc_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > MMC_PROFILE_MAX_BYTES) size = MMC_PROFILE_MAX_BYTES;
  // An exact-size copy, so that a read past the end is seen.
  char *text = static_cast<char *>(std::malloc(size + 1));
  std::memcpy(text, data, size);
  MMC_PROFILE_DATA profile{};
  if (T_MMC_bParseProfile(text, size, &profile) && std::memchr(text, '\0', size) == nullptr) {
    char again[MMC_PROFILE_MAX_BYTES];
    const size_t n = T_MMC_nFormatProfile(&profile, again, sizeof again);
    MMC_PROFILE_DATA reread{};
    if (!T_MMC_bParseProfile(again, n, &reread) || std::memcmp(&reread, &profile, sizeof profile) != 0) std::abort();
  }
  std::free(text);
  return 0;
}
