// The key layer over the device flags (see h_keyboard.h). Owned by the
// keyboard task's thread; only H_KEYBOARD_bIsDown is read from elsewhere.
#include "devices/h_keyboard.h"

#include <atomic>

#include "Platform/dd_keyboard.h"

namespace {

constexpr S32 FIRST_REPEAT_MS = 500;
constexpr S32 REPEAT_MS = 200;

H_KEY_STATE s_keyState[HKEY_NUM_KEYS];
std::atomic<KEY_STATE> s_published[HKEY_NUM_KEYS];  // state as seen by other threads
BOOLEAN s_bState[DKEY_NUM_KEYS];

void vSetState(HKEY_ID id, KEY_STATE state) {
  s_keyState[id].state = state;
  s_published[id].store(state);
}

void H_KEYBOARD_vInitRepeat(H_KEY_STATE &key) {
  key.acceleration_count = 1;
  key.count_down = FIRST_REPEAT_MS;
  key.elapsed = DD_KEYBOARD_u32Now();
}

bool H_KEYBOARD_bRepeatCheck(H_KEY_STATE &key) {
  if (!key.repeat || key.count_down == 0) return false;
  const TICKS now = DD_KEYBOARD_u32Now();
  key.count_down -= static_cast<S32>(now - key.elapsed);
  key.elapsed = now;
  if (key.count_down > 0) return false;
  key.count_down += REPEAT_MS;  // the remainder carries: repeats stay on the 200 ms grid
  key.changed = TRUE;
  if (key.accelerate) ++key.acceleration_count;
  return true;
}

bool H_KEYBOARD_bCheck(HKEY_ID id, bool bPressed) {
  H_KEY_STATE &key = s_keyState[id];
  if (bPressed) {
    if (key.state != KEY_DOWN) {
      vSetState(id, KEY_DOWN);
      key.changed = TRUE;
      if (key.repeat) H_KEYBOARD_vInitRepeat(key);
      return true;
    }
    return H_KEYBOARD_bRepeatCheck(key);
  }
  if (key.state != KEY_UP) {
    vSetState(id, KEY_UP);
    key.changed = TRUE;
    return true;
  }
  return false;
}

CURSOR_POSITION eDirection(U32 mask, CURSOR_MODE mode) {
  CURSOR_POSITION d;
  switch (mask) {
    case 0:
      return CURSOR_UP;
    case 1:
      return CURSOR_NORTH;
    case 2:
      return CURSOR_SOUTH;
    case 4:
      return CURSOR_WEST;
    case 8:
      return CURSOR_EAST;
    case 5:
      d = CURSOR_NORTH_WEST;
      break;
    case 6:
      d = CURSOR_SOUTH_WEST;
      break;
    case 9:
      d = CURSOR_NORTH_EAST;
      break;
    case 10:
      d = CURSOR_SOUTH_EAST;
      break;
    default:
      return CURSOR_ILLEGAL;  // opposite switches together
  }
  return mode == CURSOR_4 ? CURSOR_ILLEGAL : d;
}

bool H_KEYBOARD_bProcCursor() {
  const U32 mask = (s_bState[DKEY_CURSOR_UP] ? 1u : 0u) | (s_bState[DKEY_CURSOR_DOWN] ? 2u : 0u) |
                   (s_bState[DKEY_CURSOR_LEFT] ? 4u : 0u) | (s_bState[DKEY_CURSOR_RIGHT] ? 8u : 0u);
  H_KEY_STATE &key = s_keyState[HKEY_CURSOR];
  bool changed = false;
  const CURSOR_POSITION direction = eDirection(mask, key.c_mode);
  if (direction != key.cursor) {
    key.cursor = direction;
    key.changed = TRUE;
    changed = true;
  }
  if (H_KEYBOARD_bCheck(HKEY_CURSOR, mask != 0)) changed = true;
  return changed;
}

// The plain keys in the order they are checked, with their switches.
struct PLAIN_KEY {
  HKEY_ID id;
  DKEY_INDEX dkey;
};
constexpr PLAIN_KEY s_CheckOrder[] = {
    {HKEY_POWER, DKEY_POWER},
    {HKEY_MENU, DKEY_MENU},
    {HKEY_VIEW, DKEY_VIEW},
    {HKEY_EXIT, DKEY_EXIT},
    {HKEY_ZOOM_IN, DKEY_ZOOM_IN},
    {HKEY_ZOOM_OUT, DKEY_ZOOM_OUT},
    {HKEY_MARK, DKEY_MARK},
    {HKEY_INFO, DKEY_INFO},
    {HKEY_GOTO, DKEY_GOTO},
    {HKEY_SOFT_KEY_1, DKEY_SOFT_KEY_1},
    {HKEY_SOFT_KEY_2, DKEY_SOFT_KEY_2},
    {HKEY_SOFT_KEY_3, DKEY_SOFT_KEY_3},
};

}  // namespace

void H_KEYBOARD_vInit(void) {
  DD_KEYBOARD_vInit();
  for (U32 i = 0; i < HKEY_NUM_KEYS; ++i) {
    H_KEY_STATE &key = s_keyState[i];
    key = H_KEY_STATE{};
    s_published[i].store(static_cast<KEY_STATE>(0));
    key.repeat = FALSE;
    key.accelerate = FALSE;
    key.elapsed = 0;
    key.cursor = CURSOR_UP;
    key.c_mode = (i == HKEY_CURSOR) ? CURSOR_4 : NOT_CURSOR_KEY;
  }
  H_KEYBOARD_bProcessKeys();
  for (H_KEY_STATE &key : s_keyState) key.changed = FALSE;  // keys held at start give no press
}

BOOLEAN H_KEYBOARD_bProcessKeys(void) {
  DD_KEYBOARD_vGetState(s_bState);
  bool changed = false;
  for (const PLAIN_KEY &k : s_CheckOrder)
    if (H_KEYBOARD_bCheck(k.id, s_bState[k.dkey] != FALSE)) changed = true;
  if (H_KEYBOARD_bProcCursor()) changed = true;
  return changed ? TRUE : FALSE;
}

BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID *phKey, KEY_STATE *pState, U32 *pu32RepeatCount, CURSOR_POSITION *pCursor) {
  for (U32 i = 0; i < HKEY_NUM_KEYS; ++i) {
    H_KEY_STATE &key = s_keyState[i];
    if (!key.changed) continue;
    key.changed = FALSE;
    if (phKey != nullptr) *phKey = static_cast<HKEY_ID>(i);
    if (pState != nullptr) *pState = key.state;
    if (pu32RepeatCount != nullptr) *pu32RepeatCount = key.acceleration_count;
    if (pCursor != nullptr) *pCursor = key.cursor;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey) {
  if (hKey >= HKEY_NUM_KEYS) return FALSE;
  return s_published[hKey].load() == KEY_DOWN ? TRUE : FALSE;
}

BOOLEAN H_KEYBOARD_bIsPowerPressed(void) {
  BOOLEAN flags[DKEY_NUM_KEYS];
  DD_KEYBOARD_vGetState(flags);
  return flags[DKEY_POWER];
}

void H_KEYBOARD_vSetupKey(HKEY_ID key, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE cursor_mode) {
  if (key >= HKEY_NUM_KEYS) return;
  H_KEY_STATE &k = s_keyState[key];
  k.c_mode = cursor_mode;
  k.accelerate = bAccelerate;
  k.repeat = bRepeat;
  k.changed = FALSE;
  if (bRepeat) {
    H_KEYBOARD_vInitRepeat(k);
  } else {
    k.count_down = 0;
    k.acceleration_count = 0;
    k.elapsed = 0;
  }
}
