// The PC keys the viewer passes to the unit, as Linux input key codes. The one
// table of PC key to code; the unit's key-input layer decides what each code means.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstddef>

#include "types.h"

struct VIEW_KEY {
  SDL_Scancode scancode;
  U16 code;  // Linux KEY_*
  const char *name;
};

// The code of a PC key, 0 when the key is not passed on.
U16 VIEW_u16KeyCode(SDL_Scancode scancode);
const VIEW_KEY *VIEW_pKeyTable(size_t &count);

// Encodes one key event (value 1 press, 0 release, 2 repeat) followed by a
// synchronisation event, as the kernel's input devices deliver them, into buf.
// The bytes written (two struct input_event).
size_t VIEW_nEncodeKey(U16 code, int value, unsigned char *buf, size_t size);

// The unit's keys by name, for tools that send keys without a keyboard
// ("MENU", "UP", ...): each with the code the unit takes for it.
struct VIEW_UNIT_KEY {
  const char *name;
  U16 code;  // Linux KEY_*
};
const VIEW_UNIT_KEY *VIEW_pUnitKeyTable(size_t &count);
// The code of a unit key's name (any case), 0 for no such key.
U16 VIEW_u16UnitKeyCode(const char *name);
