// The weather alert banner's ring of pending advisory codes, shared by the
// weather view task's message and key handling and its tests.
#pragma once

#include <array>

#include "keyboard/u_keyboard.h"
#include "types.h"

namespace xmweather {

constexpr U32 ALERT_RING_SLOTS = 50;
constexpr S8 ALERT_EMPTY = -1;

struct ALERT_RING {
  std::array<S8, ALERT_RING_SLOTS> as8Code;
  U32 u32Current;
  U32 u32Next;
  bool bBannerInUse;
};

// A copy of the ring as it stands.
ALERT_RING sAlertRing(void);
// Empties the ring and closes the banner without telling anyone (start-up).
void vResetAlertRing(void);
// Command 105: queues an advisory code for the banner and opens it.
void vQueueWarningAlert(U8 u8AlertType);
// TRUE when the key was the banner's: EXIT shows the next alert or closes it.
bool bHandleBannerKey(const MSG_KEY_CHANGE *pKey);

}  // namespace xmweather
