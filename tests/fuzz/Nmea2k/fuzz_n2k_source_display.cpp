// Any 64 bytes as a recorded source text: the check list's text is always a
// NUL-ended string within its 64 bytes, and nothing is read past the source.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Nmea2k/gui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The source text's slot is 64 bytes; the copy has exactly the input's size.
  const size_t n = size < 64 ? size : 64;
  std::vector<char> source(data, data + n);
  char text[GUI_SOURCE_DISPLAY_BYTES];
  GUI_vSourceDisplayText(source.data(), static_cast<U32>(source.size()), text);
  if (std::memchr(text, '\0', sizeof text) == nullptr) std::abort();
  return 0;
}
