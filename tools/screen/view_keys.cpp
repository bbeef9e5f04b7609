// PC key to Linux key code: the codes are those of the same keys on a Linux
// keyboard, unchanged.
#include "view_keys.h"

#include <linux/input.h>
#include <sys/time.h>

#include <strings.h>

#include <cstring>

namespace {

// Two constant tables and the searches over them: one takes a PC key to its Linux code for the
// viewer, the other a unit key's name to the code that tools send. Either code then goes through
// VIEW_nEncodeKey, which turns it into the bytes written to the key device. SDL scancodes name
// positions on the keyboard, not letters, so the PC's layout does not change which code is sent.
// Code 0 stands for "not found" in both searches, so no entry may use it.
constexpr VIEW_KEY s_keys[] = {
    {SDL_SCANCODE_UP, KEY_UP, "Up"},
    {SDL_SCANCODE_DOWN, KEY_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, KEY_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT, "Right"},
    {SDL_SCANCODE_RETURN, KEY_ENTER, "Enter"},
    {SDL_SCANCODE_KP_ENTER, KEY_KPENTER, "Keypad Enter"},
    {SDL_SCANCODE_ESCAPE, KEY_ESC, "Escape"},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, KEY_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, KEY_SPACE, "Space"},
    {SDL_SCANCODE_F1, KEY_F1, "F1"},
    {SDL_SCANCODE_F2, KEY_F2, "F2"},
    {SDL_SCANCODE_F3, KEY_F3, "F3"},
    {SDL_SCANCODE_F4, KEY_F4, "F4"},
    {SDL_SCANCODE_F5, KEY_F5, "F5"},
    {SDL_SCANCODE_F6, KEY_F6, "F6"},
    {SDL_SCANCODE_F7, KEY_F7, "F7"},
    {SDL_SCANCODE_F8, KEY_F8, "F8"},
    {SDL_SCANCODE_F9, KEY_F9, "F9"},
    {SDL_SCANCODE_F10, KEY_F10, "F10"},
    {SDL_SCANCODE_F11, KEY_F11, "F11"},
    {SDL_SCANCODE_F12, KEY_F12, "F12"},
    {SDL_SCANCODE_PAGEUP, KEY_PAGEUP, "Page Up"},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN, "Page Down"},
    {SDL_SCANCODE_HOME, KEY_HOME, "Home"},
    {SDL_SCANCODE_END, KEY_END, "End"},
    {SDL_SCANCODE_INSERT, KEY_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, KEY_DELETE, "Delete"},
    {SDL_SCANCODE_MINUS, KEY_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, KEY_EQUAL, "="},
    {SDL_SCANCODE_KP_PLUS, KEY_KPPLUS, "Keypad +"},
    {SDL_SCANCODE_KP_MINUS, KEY_KPMINUS, "Keypad -"},
    {SDL_SCANCODE_1, KEY_1, "1"},
    {SDL_SCANCODE_2, KEY_2, "2"},
    {SDL_SCANCODE_3, KEY_3, "3"},
    {SDL_SCANCODE_4, KEY_4, "4"},
    {SDL_SCANCODE_5, KEY_5, "5"},
    {SDL_SCANCODE_6, KEY_6, "6"},
    {SDL_SCANCODE_7, KEY_7, "7"},
    {SDL_SCANCODE_8, KEY_8, "8"},
    {SDL_SCANCODE_9, KEY_9, "9"},
    {SDL_SCANCODE_0, KEY_0, "0"},
    {SDL_SCANCODE_A, KEY_A, "A"},
    {SDL_SCANCODE_B, KEY_B, "B"},
    {SDL_SCANCODE_C, KEY_C, "C"},
    {SDL_SCANCODE_D, KEY_D, "D"},
    {SDL_SCANCODE_E, KEY_E, "E"},
    {SDL_SCANCODE_F, KEY_F, "F"},
    {SDL_SCANCODE_G, KEY_G, "G"},
    {SDL_SCANCODE_H, KEY_H, "H"},
    {SDL_SCANCODE_I, KEY_I, "I"},
    {SDL_SCANCODE_J, KEY_J, "J"},
    {SDL_SCANCODE_K, KEY_K, "K"},
    {SDL_SCANCODE_L, KEY_L, "L"},
    {SDL_SCANCODE_M, KEY_M, "M"},
    {SDL_SCANCODE_N, KEY_N, "N"},
    {SDL_SCANCODE_O, KEY_O, "O"},
    {SDL_SCANCODE_P, KEY_P, "P"},
    {SDL_SCANCODE_Q, KEY_Q, "Q"},
    {SDL_SCANCODE_R, KEY_R, "R"},
    {SDL_SCANCODE_S, KEY_S, "S"},
    {SDL_SCANCODE_T, KEY_T, "T"},
    {SDL_SCANCODE_U, KEY_U, "U"},
    {SDL_SCANCODE_V, KEY_V, "V"},
    {SDL_SCANCODE_W, KEY_W, "W"},
    {SDL_SCANCODE_X, KEY_X, "X"},
    {SDL_SCANCODE_Y, KEY_Y, "Y"},
    {SDL_SCANCODE_Z, KEY_Z, "Z"},
};

// One PC key per unit key, among those the viewer passes on for it.
constexpr VIEW_UNIT_KEY s_unitKeys[] = {
    {"POWER", KEY_P},      {"MENU", KEY_M},        {"EXIT", KEY_ESC},  {"VIEW", KEY_V},
    {"ZOOMIN", KEY_EQUAL}, {"ZOOMOUT", KEY_MINUS}, {"MARK", KEY_K},    {"GOTO", KEY_G},
    {"INFO", KEY_I},       {"UP", KEY_UP},         {"DOWN", KEY_DOWN}, {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},  {"SOFT1", KEY_F1},      {"SOFT2", KEY_F2},  {"SOFT3", KEY_F3},
};

}  // namespace

// Searches from the top and takes the first match, so a second row for the same scancode would
// never be reached.
U16 VIEW_u16KeyCode(SDL_Scancode scancode) {
  for (const auto &k : s_keys) {
    if (k.scancode == scancode) {
      return k.code;
    }
  }
  return 0;
}

// Hands out the table itself, not a copy; it is constant and lives as long as the program.
const VIEW_KEY *VIEW_pKeyTable(size_t &count) {
  count = sizeof(s_keys) / sizeof(s_keys[0]);
  return s_keys;
}

// Returns 0 and leaves buf untouched when it cannot hold both records, so a caller never gets half
// an event.
size_t VIEW_nEncodeKey(U16 code, int value, unsigned char *buf, size_t size) {
  if (size < 2 * sizeof(input_event)) {
    return 0;
  }
  input_event ev[2] = {};
  timeval now{};
  gettimeofday(&now, nullptr);
  // Both records carry the same time, as they belong to one event.
  ev[0].time = now;
  ev[0].type = EV_KEY;
  ev[0].code = code;
  ev[0].value = value;
  ev[1].time = now;
  // The report record closes the group; a reader of input events acts on the key once it has seen
  // it.
  ev[1].type = EV_SYN;
  ev[1].code = SYN_REPORT;
  ev[1].value = 0;
  // The reader takes the kernel's records as they are in memory on this machine.
  std::memcpy(buf, ev, sizeof(ev));
  return sizeof(ev);
}

const VIEW_UNIT_KEY *VIEW_pUnitKeyTable(size_t &count) {
  count = sizeof(s_unitKeys) / sizeof(s_unitKeys[0]);
  return s_unitKeys;
}

// The name must not be null. "menu" and "MENU" both give KEY_M; velmar-key takes 0 as an unknown
// name and stops before sending anything.
U16 VIEW_u16UnitKeyCode(const char *name) {
  for (const auto &k : s_unitKeys) {
    if (strcasecmp(k.name, name) == 0) {
      return k.code;
    }
  }
  return 0;
}
