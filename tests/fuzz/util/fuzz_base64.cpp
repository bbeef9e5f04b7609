// Base64 decoding of any text: no read past the text, no write past the buffer,
// and the bytes it gives survive a round trip.
#include <cstdlib>
#include <cstring>

#include "util/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // An exactly sized copy, terminated at its end (or earlier at an embedded 0).
  char *text = static_cast<char *>(std::malloc(size + 1));
  std::memcpy(text, data, size);
  text[size] = '\0';

  int n = -1;
  U8 *decoded = BASE64_pu8Decode(text, &n);
  if (decoded == nullptr || n < 0 || static_cast<size_t>(n) > (std::strlen(text) + 3) / 4 * 3) {
    std::abort();
  }
  // Whatever the text, its bytes encode and decode back to themselves.
  if (n > 0) {
    char *again = BASE64_pcEncode(decoded, n);
    int m = -1;
    U8 *twice = BASE64_pu8Decode(again, &m);
    if (again == nullptr || !BASE64_bIsBase64(again) || twice == nullptr || m != n ||
        std::memcmp(twice, decoded, static_cast<size_t>(n)) != 0) {
      std::abort();
    }
    std::free(twice);
    std::free(again);
  }
  std::free(decoded);
  std::free(text);
  return 0;
}
