// The weather alert banner: advisory codes reported near the boat wait in a
// ring of 50 slots and are shown one at a time on layer 287 until EXIT. A
// code already waiting is not queued again; while every slot waits, new codes
// are dropped (with a log line) rather than overwriting the one shown.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "t_xmweather_alert_private.h"
#include "view/u_view.h"
#include "weather/t_xmweather.h"

namespace {

constexpr U32 DIALOG_KEYS = 0xFFEF;
constexpr U32 KEYS_RELEASED = 0xFFFE;
constexpr S8 CODE_NONE = static_cast<S8>(XMWEATHER_NO_ALERT);

// Guards the ring between the task's messages and keys and the view task's
// drawing of the banner.
std::mutex s_RingLock;
xmweather::ALERT_RING s_Ring = {{}, 0, 0, false};

U32 u32Step(U32 i) { return (i + 1) % xmweather::ALERT_RING_SLOTS; }

// TRUE when the code waits between the shown slot and the next free one.
bool bWaiting(S8 s8Code) {
  if (s_Ring.u32Current >= s_Ring.u32Next) return false;
  for (U32 i = s_Ring.u32Current; i < s_Ring.u32Next; ++i)
    if (s_Ring.as8Code[i] == s8Code) return true;
  return false;
}

}  // namespace

xmweather::ALERT_RING xmweather::sAlertRing(void) {
  std::scoped_lock hold(s_RingLock);
  return s_Ring;
}

void xmweather::vResetAlertRing(void) {
  std::scoped_lock hold(s_RingLock);
  s_Ring.as8Code.fill(ALERT_EMPTY);
  s_Ring.u32Current = s_Ring.u32Next = 0;
  s_Ring.bBannerInUse = false;
}

void xmweather::vQueueWarningAlert(U8 u8AlertType) {
  const S8 s8Code = static_cast<S8>(u8AlertType);
  // "None" is no alert: it neither opens the banner nor waits in the ring.
  if (s8Code == CODE_NONE) return;
  bool bOpen = false;
  {
    std::scoped_lock hold(s_RingLock);
    if (bWaiting(s8Code)) return;
    if (s_Ring.as8Code[s_Ring.u32Next] != ALERT_EMPTY) {
      log_me("xmweather: %u alerts wait, advisory %u dropped", ALERT_RING_SLOTS, static_cast<unsigned>(u8AlertType));
      return;
    }
    s_Ring.as8Code[s_Ring.u32Next] = s8Code;
    s_Ring.u32Next = u32Step(s_Ring.u32Next);
    bOpen = !s_Ring.bBannerInUse;
    s_Ring.bBannerInUse = true;
  }
  if (bOpen) {
    log_me("xmweather: alert banner open, advisory %u", static_cast<unsigned>(u8AlertType));
    U_KEYBOARD_bRegisterKeys(M_XMWEATHER, DIALOG_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawWarningAlert, XMWEATHER_ALERT_BANNER_LAYER, USED_BY_ALL, 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

bool xmweather::bHandleBannerKey(const MSG_KEY_CHANGE *pKey) {
  bool bClose = false;
  {
    std::scoped_lock hold(s_RingLock);
    if (!s_Ring.bBannerInUse || pKey->key != KEY_BIT_EXIT) return false;
    s_Ring.as8Code[s_Ring.u32Current] = ALERT_EMPTY;
    s_Ring.u32Current = u32Step(s_Ring.u32Current);
    bClose = s_Ring.as8Code[s_Ring.u32Current] == ALERT_EMPTY;
    if (bClose) s_Ring.bBannerInUse = false;
  }
  if (bClose) {
    log_me("xmweather: alert banner closed");
    U_KEYBOARD_bUnregisterKeys(M_XMWEATHER, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(XMWEATHER_ALERT_BANNER_LAYER);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return true;
}

void T_XMWEATHER_vDrawWarningAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  S8 s8Code;
  {
    std::scoped_lock hold(s_RingLock);
    if (!s_Ring.bBannerInUse) return;
    s8Code = s_Ring.as8Code[s_Ring.u32Current];
  }
  char text[50];
  const S32 nLang = std::max(nCurrentLanguage(), 0);
  const char *pcTitle = nLang < static_cast<S32>(NUMBER_OF_LANGUAGES) && WX_Weather_Alert[nLang] != nullptr
                            ? WX_Weather_Alert[nLang]
                            : WX_Weather_Alert[0];
  std::snprintf(text, sizeof text, "%s: %s", pcTitle, T_XMWEATHER_pGetAdvisoryText(static_cast<U8>(s8Code)));
  U_DIALOG_vDrawDialog(pBitmap, text, std_16x17_font_def_ptr, 2, 426, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}
