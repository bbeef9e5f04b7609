// The key pad's reader thread and the fake-key test aid (see dd_keyboard.h).
#include "Platform/dd_keyboard.h"

#include <linux/input.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "Platform/dd_keyboard_host.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

// Input key codes and the unit's switches. On a PC the codes are those of the
// PC keyboard (the viewer passes them on unchanged), chosen so that the keys
// read naturally: arrows move the cursor, Escape exits, M opens the menu.
constexpr DKEY_CODE s_KeyCodes[] = {
    {KEY_P, DKEY_POWER},
    {KEY_M, DKEY_MENU},
    {KEY_ESC, DKEY_EXIT},
    {KEY_BACKSPACE, DKEY_EXIT},
    {KEY_V, DKEY_VIEW},
    {KEY_ENTER, DKEY_VIEW},
    {KEY_EQUAL, DKEY_ZOOM_IN},
    {KEY_KPPLUS, DKEY_ZOOM_IN},
    {KEY_PAGEUP, DKEY_ZOOM_IN},
    {KEY_MINUS, DKEY_ZOOM_OUT},
    {KEY_KPMINUS, DKEY_ZOOM_OUT},
    {KEY_PAGEDOWN, DKEY_ZOOM_OUT},
    {KEY_K, DKEY_MARK},
    {KEY_G, DKEY_GOTO},
    {KEY_I, DKEY_INFO},
    {KEY_UP, DKEY_CURSOR_UP},
    {KEY_DOWN, DKEY_CURSOR_DOWN},
    {KEY_LEFT, DKEY_CURSOR_LEFT},
    {KEY_RIGHT, DKEY_CURSOR_RIGHT},
    {KEY_F1, DKEY_SOFT_KEY_1},
    {KEY_1, DKEY_SOFT_KEY_1},
    {KEY_F2, DKEY_SOFT_KEY_2},
    {KEY_2, DKEY_SOFT_KEY_2},
    {KEY_F3, DKEY_SOFT_KEY_3},
    {KEY_3, DKEY_SOFT_KEY_3},
};

// Written only by the reader thread (and the fake key in the poller's thread,
// for its own switch); read whole, without a lock.
std::atomic<BOOLEAN> s_state[DKEY_NUM_KEYS];
// A press not yet read by a scan. When the scanning task is held up (a busy
// PC), a press and its release can both arrive between two scans; the scan
// still reads the switch as down once, so the key is not lost.
std::atomic<BOOLEAN> s_unseen[DKEY_NUM_KEYS];
pthread_t s_thread = 0;

// Fake key: the switch's state and the time of its next toggle.
BOOLEAN s_bFakeState = 0;
U32 s_u32FakeNext = 200;
constexpr U32 fk_timeouts[2] = {250, 100};  // by the new state: after a release, after a press

std::atomic<DD_KEYBOARD_CLOCK> s_pfnNow{nullptr};

U32 u32RuntimeNow() { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }

void *DD_KEYBOARD_vThread(void *) {
  L_TASK_vRaiseSelf();
  pthread_detach(pthread_self());
  show_linux_priority("key thread");

  int keepOpen = -1;
  int fd = DD_KEYBOARD_HOST_nOpen(L_PATH_Board("/dev/input/event0").c_str(), &keepOpen);
  if (fd < 0) return nullptr;
  U8 buffer[8 * sizeof(struct input_event)];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    DD_KEYBOARD_vTakeBytes(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (keepOpen >= 0) close(keepOpen);
  return nullptr;
}

// The part of an event that a read ended in the middle of.
U8 s_aPending[sizeof(struct input_event)];
size_t s_nPending = 0;

}  // namespace

const DKEY_CODE *DD_KEYBOARD_pKeyCodes(int *pnCount) {
  if (pnCount != nullptr) *pnCount = static_cast<int>(sizeof s_KeyCodes / sizeof s_KeyCodes[0]);
  return s_KeyCodes;
}

DKEY_INDEX DD_KEYBOARD_eSwitchOfCode(U16 u16Code) {
  for (const DKEY_CODE &k : s_KeyCodes)
    if (k.code == u16Code) return k.dkey;
  return DKEY_NUM_KEYS;
}

void DD_KEYBOARD_vTakeBytes(const U8 *pData, size_t size) {
  if (pData == nullptr) return;
  // One event at a time; a part of one is completed by the next bytes.
  for (size_t i = 0; i < size;) {
    const size_t n = std::min(size - i, sizeof s_aPending - s_nPending);
    std::memcpy(s_aPending + s_nPending, pData + i, n);
    s_nPending += n;
    i += n;
    if (s_nPending < sizeof s_aPending) break;
    s_nPending = 0;
    struct input_event ev;
    std::memcpy(&ev, s_aPending, sizeof ev);
    if (ev.type != EV_KEY || (ev.value != 0 && ev.value != 1)) continue;  // value 2: the driver's repeat
    const DKEY_INDEX dkey = DD_KEYBOARD_eSwitchOfCode(ev.code);
    if (dkey >= DKEY_NUM_KEYS) continue;
    s_state[dkey].store(ev.value == 1 ? TRUE : FALSE);
    if (ev.value == 1) s_unseen[dkey].store(TRUE);
  }
}

void DD_KEYBOARD_vSetClock(DD_KEYBOARD_CLOCK pfnNow) { s_pfnNow.store(pfnNow); }

U32 DD_KEYBOARD_u32Now(void) {
  DD_KEYBOARD_CLOCK pfn = s_pfnNow.load();
  return pfn != nullptr ? pfn() : u32RuntimeNow();
}

void DD_KEYBOARD_vInit(void) {
  if (s_thread != 0) return;
  for (auto &flag : s_state) flag.store(FALSE);
  for (auto &flag : s_unseen) flag.store(FALSE);
  s_thread = L_UTILS_threadCreateSimpleThread("keyboard", DD_KEYBOARD_vThread, nullptr);
}

void DD_KEYBOARD_vGetState(BOOLEAN *pbList) {
  if (opt_fakekey < DKEY_NUM_KEYS) {  // other values name no switch: ignored
    const U32 now = DD_KEYBOARD_u32Now();
    if (now > s_u32FakeNext) {
      s_bFakeState = s_bFakeState ? FALSE : TRUE;
      s_state[opt_fakekey].store(s_bFakeState);
      s_u32FakeNext = now + fk_timeouts[s_bFakeState ? 1 : 0];
    }
  }
  if (pbList == nullptr) return;
  for (int i = 0; i < DKEY_NUM_KEYS; ++i) {
    const BOOLEAN bUnseen = s_unseen[i].exchange(FALSE);
    pbList[i] = (s_state[i].load() || bUnseen) ? TRUE : FALSE;
  }
}

void DD_KEYBOARD_vPhasedScan(void) {}
