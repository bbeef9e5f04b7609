// The speed alarm's states per source and its box. The comparison runs in the
// history task; the callbacks, box and key hook in the alarm task; each state
// change is one store.
#include "sonar/s_speedalarm.h"

#include <atomic>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "menu/u_menu_controls.h"
#include "s_alarm_post.h"
#include "tone/t_tone.h"

namespace {

// Only the first entry of each text table is filled. If NUMBER_OF_LANGUAGES is above one, the
// remaining entries are null pointers, and S_ALARM_pcText is handed the table with them in it.
const char *s_ReachedText[NUMBER_OF_LANGUAGES] = {"360 Sonar Speed Alarm has been reached."};
const char *s_RemoteText[NUMBER_OF_LANGUAGES] = {"Remote Speed Alarm"};
const char *s_RetractText[NUMBER_OF_LANGUAGES] = {"Retract Sweeping Sonar?"};
const char *s_YesText[NUMBER_OF_LANGUAGES] = {"Yes"};
const char *s_NoText[NUMBER_OF_LANGUAGES] = {"No"};

const TONE_BURST SpeedAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST SpeedAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};

// One state per source, indexed by DEPTH_SOURCE. Reaching the set point takes CLEARED to ACTIVE,
// the cancel callbacks set MANUALLY_CANCELLED, and a drop in speed or a set point near zero leads
// back to CLEARED.
std::atomic<DEPTH_ALARM_STATE> s_bAlarmActive[2] = {DEPTH_ALARM_CLEARED, DEPTH_ALARM_CLEARED};
std::atomic<U32> TimeLastTriggered{0};
// Millisecond time before which no alarm is raised. Only the local cancel and the key hook push it
// forward, but the comparison applies it to both sources.
std::atomic<U32> s_u32SpeedAlarmNextAvailableTime{0};
// Null selects the free-running timer.
std::atomic<U32 (*)(void)> s_pfnNow{nullptr};

U32 s_u32Now() {
  U32 (*pfn)(void) = s_pfnNow;
  return pfn != nullptr ? pfn() : H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

// The state keeps the alarm quiet while the speed stays high; the hold-off covers a dip and
// return. Cancelled at 20000 ms, dipping at 21000 and back over the set point at 23000, it is
// raised again only from 25000.
void vAlarmCancelledCallback(void) {
  s_bAlarmActive[DEPTH_SOURCE_LOCAL_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED;
  s_u32SpeedAlarmNextAvailableTime = s_u32Now() + 5000;
}
void vRemoteAlarmCancelledCallback(void) { s_bAlarmActive[DEPTH_SOURCE_REMOTE_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED; }

// The clear goes ahead of other mails; the set at the normal priority.
void vPostSpeedAlarmMessage(DEPTH_SOURCE eSource, DEPTH_ALARM_STATE eState) {
  const bool bLocal = eSource == DEPTH_SOURCE_LOCAL_DEPTH;
  // The second argument tells a set (TRUE) from a clear (FALSE); the rest is the same for both, so
  // a clear names the same alarm as its set.
  S_ALARM_vPost(bLocal ? SPEED_ALARM : REMOTE_SPEED_ALARM, eState == DEPTH_ALARM_ACTIVE,
                S_ALARM_pcText(bLocal ? s_ReachedText : s_RemoteText), &SpeedAlarmTone, &SpeedAlarmReminderTone,
                bLocal ? vAlarmCancelledCallback : vRemoteAlarmCancelledCallback, HIGH_PRIORITY);
}

// A text cut at 100 characters.
const BYTE *s_pText(char (&buffer)[102], const char *pcText) {
  // strncpy writes no terminator when the text has 100 characters or more, hence the explicit one.
  // The result points into the caller's buffer, so the next call with that buffer overwrites it.
  std::strncpy(buffer, pcText, 100);
  buffer[100] = '\0';
  return reinterpret_cast<const BYTE *>(buffer);
}

}  // namespace

// The static initialisers already give cleared states and no hold-off.
void S_SPEEDALARM_vInitSpeedAlarms(void) {}

void S_SPEEDALARM_vCompareNewSpeedAgainstAlarmSetPoint(DEPTH_SOURCE eSource, float fCurrentSpeed,
                                                       float fAlarmSetPoint) {
  if (eSource > DEPTH_SOURCE_REMOTE_DEPTH) return;
  std::atomic<DEPTH_ALARM_STATE> &s = s_bAlarmActive[eSource];
  // A set point under 0.1 means off. It also ends a manual cancel, and posts the clear once, since
  // the next call finds CLEARED.
  if (fAlarmSetPoint < 0.1f) {
    if (s != DEPTH_ALARM_CLEARED) {
      s = DEPTH_ALARM_CLEARED;
      vPostSpeedAlarmMessage(eSource, DEPTH_ALARM_CLEARED);
    }
    return;
  }
  if (fCurrentSpeed >= fAlarmSetPoint) {
    // For example, a hold-off set at 0xFFFFFFF0 ends at 4984 after wrapping; the signed difference
    // is then -5000, still negative, so the call returns.
    const U32 now = s_u32Now();
    // The hold-off ends when the timer passes it (wrap-around safe).
    if (static_cast<S32>(now - s_u32SpeedAlarmNextAvailableTime.load()) < 0) return;
    TimeLastTriggered = now;
    // Only CLEARED may raise, so an active alarm is not posted on every sample and a cancelled one
    // stays silent.
    if (s == DEPTH_ALARM_CLEARED) {
      s = DEPTH_ALARM_ACTIVE;
      vPostSpeedAlarmMessage(eSource, DEPTH_ALARM_ACTIVE);
    }
    return;
  }
  // The 0.2 mph margin applies only to re-arming after a cancel. With a set point of 5 mph, 4.9
  // clears an active alarm at once, but a cancelled one stays cancelled until the speed is below
  // 4.8.
  const float h = static_cast<float>(dConvertToInternal(0.2, D_SPEED, U_MPH));
  if (fCurrentSpeed < fAlarmSetPoint - h && s == DEPTH_ALARM_MANUALLY_CANCELLED) {
    s = DEPTH_ALARM_CLEARED;
  } else if (s == DEPTH_ALARM_ACTIVE) {
    s = DEPTH_ALARM_CLEARED;
    vPostSpeedAlarmMessage(eSource, DEPTH_ALARM_CLEARED);
  }
}

BOOLEAN S_SPEEDALARM_bHandleKeys(void) {
  T_N_HISTORY_vRetractAction();
  // CLEARED, not cancelled, so the alarm is armed again at once; the 10 second hold-off is what
  // keeps it from returning while the speed is still high.
  s_bAlarmActive[DEPTH_SOURCE_LOCAL_DEPTH] = DEPTH_ALARM_CLEARED;
  s_u32SpeedAlarmNextAvailableTime = s_u32Now() + 10000;
  return TRUE;
}

void S_SPEEDALARM_vRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  // Held to the end of the function, so it also covers the static text buffer that all calls
  // share.
  L_MUTEX_HOLD hold(RES_HISTORY);
  static char s_acText[102];
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const COLOR frame = gCOLOR_pcolColorTable[67], fill = gCOLOR_pcolColorTable[35], ink = gCOLOR_pcolColorTable[68];
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, s_pText(s_acText, S_ALARM_pcText(s_ReachedText))));
  // The centred span is w + 175 wide, but the box fills only its part from x0 + 160. With a 800
  // pixel bitmap and w = 325, x0 is 150 and the box runs from 310 to 650.
  const S32 x0 = (static_cast<S32>(pBitmap->pixels_wide) - w - 175) / 2;
  const S32 y0 = (static_cast<S32>(pBitmap->pixels_high) - 113) / 2;
  POINT a = {x0 + 160, y0};
  // Each shape is inset by one pixel on every side of the one before, so the two outlines form the
  // border around the fill.
  G_BOX_vDrawRounded(pBitmap, frame, &a, static_cast<U32>(w + 15), 113, 5);
  a = {x0 + 161, y0 + 1};
  G_BOX_vDrawRounded(pBitmap, frame, &a, static_cast<U32>(w + 13), 111, 3);
  a = {x0 + 162, y0 + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, fill, &a, static_cast<U32>(w + 11), 109, 3);

  POINT t = {x0 + 170, y0 + 86};
  G_STRING_vPut(pBitmap, ink, &t, pFont, s_pText(s_acText, S_ALARM_pcText(s_ReachedText)));
  // pRetract points into s_acText and must be drawn before the next s_pText call. It is centred on
  // the width of the first text.
  const BYTE *pRetract = s_pText(s_acText, S_ALARM_pcText(s_RetractText));
  t = {x0 + 170 + (w - static_cast<S32>(G_STRING_u32GetWidth(pFont, pRetract))) / 2, y0 + 59};
  G_STRING_vPut(pBitmap, ink, &t, pFont, pRetract);

  U_MENU_vDrawArrowLeft(pBitmap, POINT{x0 + 183, y0 + 5}, 26, ink);
  t = {x0 + 191, y0 + 9};
  G_STRING_vPut(pBitmap, ink, &t, pFont, s_pText(s_acText, S_ALARM_pcText(s_NoText)));
  const S32 xRight = x0 + 160 + w - 9;
  U_MENU_vDrawArrowRight(pBitmap, POINT{xRight, y0 + 5}, 26, ink);
  const BYTE *pYes = s_pText(s_acText, S_ALARM_pcText(s_YesText));
  // Right-aligned to end 4 pixels before the arrow's x, so a longer word grows to the left.
  t = {xRight - 4 - static_cast<S32>(G_STRING_u32GetWidth(pFont, pYes)), y0 + 9};
  G_STRING_vPut(pBitmap, ink, &t, pFont, pYes);
}

DEPTH_ALARM_STATE S_SPEEDALARM_eState(DEPTH_SOURCE eSource) {
  // A source outside the table reads as cleared instead of indexing past the array.
  return eSource <= DEPTH_SOURCE_REMOTE_DEPTH ? s_bAlarmActive[eSource].load() : DEPTH_ALARM_CLEARED;
}

// Passing null goes back to the free-running timer. The states are reset without posting a clear.
void S_SPEEDALARM_vResetForTest(U32 (*pfnNowMs)(void)) {
  s_pfnNow = pfnNowMs;
  TimeLastTriggered = 0;
  s_u32SpeedAlarmNextAvailableTime = 0;
  for (auto &s : s_bAlarmActive) s = DEPTH_ALARM_CLEARED;
}
