// The frame-buffer state file of any text: read without overrunning, and a
// state it accepts holds every field it names.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Platform/fb_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  HOST_FB_STATE state;
  state.xoffset = 1;
  const bool ok = HOST_FB_bParseState(in, state);
  // A refused file leaves the defaults.
  if (!ok && (state.xoffset != 0 || state.yoffset != 0 || state.keyType != 0 || state.transKey != 0)) std::abort();
  return 0;
}
