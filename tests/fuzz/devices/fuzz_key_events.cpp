// Any byte stream from the key device, cut into reads of any size: every
// switch is pressed or released, and whole events of the unit's keys land.
#include <linux/input.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/dd_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first byte chooses the size of the reads the stream arrives in.
  const size_t chunk = size > 0 ? data[0] % 40 + 1 : 1;
  for (size_t i = 1; i < size; i += chunk) DD_KEYBOARD_vTakeBytes(data + i, std::min(chunk, size - i));
  BOOLEAN state[DKEY_NUM_KEYS];
  DD_KEYBOARD_vGetState(state);
  for (BOOLEAN b : state) {
    if (b != TRUE && b != FALSE) std::abort();
  }
  // A whole event after any stream (the stream's partial event completed
  // first): a press of MENU reads as pressed.
  input_event ev{};
  const size_t pending = (size > 0 ? size - 1 : 0) % sizeof ev;
  if (pending != 0) {
    uint8_t fill[sizeof ev] = {};
    DD_KEYBOARD_vTakeBytes(fill, sizeof ev - pending);
  }
  ev.type = EV_KEY;
  ev.code = KEY_M;
  ev.value = 1;
  DD_KEYBOARD_vTakeBytes(reinterpret_cast<const U8 *>(&ev), sizeof ev);
  DD_KEYBOARD_vGetState(state);
  if (state[DKEY_MENU] != TRUE) std::abort();
  return 0;
}
