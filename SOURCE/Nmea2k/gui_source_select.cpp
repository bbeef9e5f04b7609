// What the data-source check lists show of a recorded source.
#include <cstring>
#include <initializer_list>

#include "Nmea2k/gui.h"

void GUI_vSourceDisplayText(const char *pcSource, U32 u32SourceBytes, char *pText) {
  if (pText == nullptr) return;
  pText[0] = '\0';
  if (pcSource == nullptr) return;
  // The text ends at its NUL or at the end of its bytes, whichever comes first.
  const char *end = static_cast<const char *>(std::memchr(pcSource, '\0', u32SourceBytes));
  if (end == nullptr) end = pcSource + u32SourceBytes;
  if (static_cast<size_t>(end - pcSource) == 4 && std::memcmp(pcSource, "None", 4) == 0) {
    std::memcpy(pText, "None", 5);
    return;
  }
  // The device name (the first line) is dropped.
  const char *p = static_cast<const char *>(std::memchr(pcSource, '\n', static_cast<size_t>(end - pcSource)));
  if (p == nullptr) return;
  ++p;
  U32 n = 0;
  auto put = [&](char c) {
    if (n < GUI_SOURCE_DISPLAY_BYTES - 1) pText[n++] = c;
  };
  bool serial = false;
  for (; p < end; ++p) {
    if (*p == '\n' && !serial) {
      // Maker code and model, then the serial number.
      for (char c : {',', ' ', 'S', 'N'}) put(c);
      serial = true;
      continue;
    }
    put(*p);
  }
  pText[n] = '\0';
}
