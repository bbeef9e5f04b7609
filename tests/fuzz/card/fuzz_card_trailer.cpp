// Any 512 bytes as an update file's trailer: the scan stays within them and a
// value found is at most 63 characters without white space.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "t_mmc_update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The trailer is always 512 bytes: the input, cut or padded with 'x' (never NUL).
  char *trailer = static_cast<char *>(std::malloc(MMC_TRAILER_BYTES));
  std::memset(trailer, 'x', MMC_TRAILER_BYTES);
  std::memcpy(trailer, data, size < MMC_TRAILER_BYTES ? size : MMC_TRAILER_BYTES);
  for (const char *name : {"model", "version", "x", ""}) {
    char out[MMC_TRAILER_VALUE_CHARS + 1];
    std::memset(out, 0x55, sizeof out);
    if (bGetUpdateString(trailer, name, out)) {
      const size_t n = strnlen(out, sizeof out);
      if (n == 0 || n > MMC_TRAILER_VALUE_CHARS) std::abort();
      for (size_t i = 0; i < n; ++i) {
        if (std::isspace(static_cast<unsigned char>(out[i]))) std::abort();
      }
    }
  }
  std::free(trailer);
  return 0;
}
