// The count-down timer: its editor, the count-down checked once a second, and
// the question "Timer Alarm" when the time is up. The menu task (actions), the
// alarm task (keys) and the info task (the check) all change the timer's
// state, so every change and every read is made under one lock; the drawing
// routines only read a copy taken under it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_line.h"
#include "gfx_assets/g_icondata.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "t_alarm_private.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

using namespace alarm_detail;

namespace {

constexpr U32 MAX_HOURS = 23;
constexpr U32 MAX_MINUTES = 59;
constexpr U32 MAX_SECONDS = 59;
constexpr U8 CONFIRM_CHECKS = 30;
// Repeats of a held direction before it starts stepping.
constexpr U8 HOLD_PAUSE = 3;

struct TIMER_STATE {
  U32 s_u32TimerValue = 0;
  U32 s_u32TimerValueHours = 0;
  U32 s_u32TimerValueMinutes = 0;
  U32 s_u32TimerValueSeconds = 0;
  U32 s_u32TimerValueOld = 0;
  TIMER_ITEM s_u8TimerHighlightItem = ITEM_TIME;
  BOOLEAN s_bTimerDisplayed = FALSE;
  BOOLEAN s_bExitWarning = FALSE;
  BOOLEAN s_bTimerLaunched = FALSE;
  BOOLEAN s_bTimerToConfirm = FALSE;
  BOOLEAN s_bCursorPressed = FALSE;
  CURSOR_POSITION s_cpCursorPosition = CURSOR_ILLEGAL;
  U32 s_u32StartTimer = 0;
  U32 s_u32ExceedTimer = 0;
  U8 u8steps = 0;
  U8 ConfirmTimer = 0;
};

// Recursive: a key may save and start, which is itself a locked action.
std::recursive_mutex s_timerLock;
TIMER_STATE s_t;

using Guard = std::lock_guard<std::recursive_mutex>;

void s_vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void s_vRecompute() {
  s_t.s_u32TimerValue = s_t.s_u32TimerValueHours * 3600 + s_t.s_u32TimerValueMinutes * 60 + s_t.s_u32TimerValueSeconds;
}

void s_vSplit(U32 u32Value) {
  if (u32Value > 86399) u32Value = 86399;  // a setting from outside cannot exceed the editor's range
  s_t.s_u32TimerValue = u32Value;
  s_t.s_u32TimerValueHours = u32Value / 3600;
  s_t.s_u32TimerValueMinutes = (u32Value / 60) % 60;
  s_t.s_u32TimerValueSeconds = u32Value % 60;
}

U32 *s_pField(TIMER_ITEM item) {
  switch (item) {
    case ITEM_HOURS:
      return &s_t.s_u32TimerValueHours;
    case ITEM_MINUTES:
      return &s_t.s_u32TimerValueMinutes;
    case ITEM_SECONDS:
      return &s_t.s_u32TimerValueSeconds;
    default:
      return nullptr;
  }
}

U32 s_u32Max(TIMER_ITEM item) {
  return item == ITEM_HOURS ? MAX_HOURS : (item == ITEM_MINUTES ? MAX_MINUTES : MAX_SECONDS);
}

// One step of the highlighted field; TRUE when it moved.
bool s_bStepField(bool bUp) {
  U32 *p = s_pField(s_t.s_u8TimerHighlightItem);
  if (p == nullptr) return false;
  if (bUp) {
    if (*p >= s_u32Max(s_t.s_u8TimerHighlightItem)) return false;
    ++*p;
  } else {
    if (*p == 0) return false;
    --*p;
  }
  s_vRecompute();
  return true;
}

bool s_bFieldHighlighted() {
  return s_t.s_u8TimerHighlightItem == ITEM_HOURS || s_t.s_u8TimerHighlightItem == ITEM_MINUTES ||
         s_t.s_u8TimerHighlightItem == ITEM_SECONDS;
}

void s_vWriteITAW(U32 u32Value) { H_DATABASE_bUpdateValueS32(FCID_ITAW, static_cast<S32>(u32Value), P_NORMAL); }

void s_vWriteSTAW(U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(FCID_STAW, u32Value, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
}

void s_vRegisterEditorKeys() {
  U_KEYBOARD_bRegisterKeys(M_ALARM, TIMER_EDITOR_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
  // The cursor repeats while held, so that a held direction keeps stepping.
  U_KEYBOARD_bRegisterKeys(M_ALARM, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, FALSE, CURSOR_8, REGISTER_ALARM);
}

void s_vRegisterQuestionKeys() {
  U_KEYBOARD_bRegisterKeys(M_ALARM, ALARM_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
}

void s_vUnregisterKeys() { U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS); }

void s_vMenuShowsStop() {
  U_MENU_bUnregisterMainMenuItem(&ALARM_Start_Timer, &Startup_Tab_Alarms);
  U_MENU_bRegisterMainActionMenu(&ALARM_Stop_Timer, &Startup_Tab_Alarms, MENU_ALARM_TIMER_START, T_ALARM_vClearTimer,
                                 FALSE, M_BASIC);
}

void s_vMenuShowsStart() {
  U_MENU_bUnregisterMainMenuItem(&ALARM_Stop_Timer, &Startup_Tab_Alarms);
  U_MENU_bRegisterMainActionMenu(&ALARM_Start_Timer, &Startup_Tab_Alarms, MENU_ALARM_TIMER_START, T_ALARM_vStartTimer,
                                 FALSE, M_BASIC);
}

void s_vCloseEditor() {
  s_t.s_bTimerDisplayed = FALSE;
  U_VIEW_bUnRegisterLayer(ALARM_TIMER_LAYER);
  s_vUnregisterKeys();
}

void s_vSaveAndClose() {
  s_t.s_bExitWarning = FALSE;
  s_vCloseEditor();
  s_vWriteITAW(s_t.s_u32TimerValue);
  s_vWriteSTAW(s_t.s_u32TimerValue);
  s_vClick(true);
}

void s_vSaveAndStart() {
  if (s_t.s_u32TimerValue == 0) {
    s_vClick(false);
    return;
  }
  s_vCloseEditor();
  T_ALARM_vStartTimer();
  s_vWriteSTAW(s_t.s_u32TimerValue);
}

void s_vDiscard() {
  s_vSplit(s_t.s_u32TimerValueOld);
  s_t.s_bExitWarning = FALSE;
  s_vCloseEditor();
  s_vClick(true);
}

void s_vHandleExit() {
  if (s_t.s_bTimerToConfirm) return;
  if (s_t.s_bExitWarning) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  if (s_bFieldHighlighted()) {
    s_t.s_u8TimerHighlightItem = ITEM_TIME;
  } else if (s_t.s_u32TimerValue != s_t.s_u32TimerValueOld) {
    s_t.s_bExitWarning = TRUE;
  } else {
    s_vCloseEditor();
  }
}

// The editor's item moves: from -> to, or no move.
bool s_bMove(const TIMER_ITEM (&aNext)[ITEM_NUM_OF_ITEMS]) {
  const TIMER_ITEM next = aNext[s_t.s_u8TimerHighlightItem];
  if (next == ITEM_NUM_OF_ITEMS) return false;
  s_t.s_u8TimerHighlightItem = next;
  return true;
}

constexpr TIMER_ITEM NONE = ITEM_NUM_OF_ITEMS;
// NORTH: 0 -> 1, 1 -> 2. SOUTH: 1 -> 0, 2 -> 1. EAST: 2 -> 3, 3 -> 4, 4 -> 5.
// WEST: 0 -> 1, 1 -> 2, 3 -> 2, 4 -> 3, 5 -> 4.
constexpr TIMER_ITEM kNorth[ITEM_NUM_OF_ITEMS] = {ITEM_SAVE_AND_START, ITEM_TIME, NONE, NONE, NONE, NONE};
constexpr TIMER_ITEM kSouth[ITEM_NUM_OF_ITEMS] = {NONE, ITEM_SAVE_AND_CLOSE, ITEM_SAVE_AND_START, NONE, NONE, NONE};
constexpr TIMER_ITEM kEast[ITEM_NUM_OF_ITEMS] = {NONE, NONE, ITEM_HOURS, ITEM_MINUTES, ITEM_SECONDS, NONE};
constexpr TIMER_ITEM kWest[ITEM_NUM_OF_ITEMS] = {ITEM_SAVE_AND_START, ITEM_TIME,  NONE,
                                                 ITEM_TIME,           ITEM_HOURS, ITEM_MINUTES};

void s_vHandleCursor(const MSG_KEY_CHANGE *pMsg) {
  // The key repeats while held: a message in the direction already held is a repeat.
  const bool bRepeat = s_t.s_bCursorPressed && pMsg->cursor == s_t.s_cpCursorPosition;
  s_t.s_bCursorPressed = TRUE;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
      const bool bUp = pMsg->cursor == CURSOR_NORTH;
      s_t.s_cpCursorPosition = pMsg->cursor;
      if (s_t.s_bTimerToConfirm || s_t.s_bExitWarning) {
        s_vClick(false);
        return;
      }
      if (s_bFieldHighlighted()) {
        if (bRepeat) {
          // A repeat of the held direction: after a pause, step faster the longer it is held.
          s_t.u8steps = static_cast<U8>(s_t.u8steps + 1);
          if (s_t.u8steps > HOLD_PAUSE) {
            for (U32 i = 0; i < static_cast<U32>(s_t.u8steps / 5) + 1; ++i) s_bStepField(bUp);
          }
          return;
        }
        s_t.u8steps = 0;
        s_vClick(s_bStepField(bUp));
        return;
      }
      s_vClick(s_bMove(bUp ? kNorth : kSouth));
      return;
    }
    case CURSOR_EAST:
      s_t.s_cpCursorPosition = CURSOR_EAST;
      if (bRepeat) return;  // only the press acts
      if (s_t.s_bTimerToConfirm) {
        // "Repeat": the same count-down again.
        U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
        s_vUnregisterKeys();
        T_ALARM_vPostTimerAlarm(FALSE);
        T_ALARM_vStartTimer();
        s_t.s_bTimerToConfirm = FALSE;
        s_vClick(false);
      } else if (s_t.s_bExitWarning) {
        s_vSaveAndClose();
      } else if (s_t.s_u8TimerHighlightItem == ITEM_SAVE_AND_CLOSE) {
        s_vSaveAndClose();
      } else if (s_t.s_u8TimerHighlightItem == ITEM_SAVE_AND_START) {
        s_vSaveAndStart();
      } else {
        s_vClick(s_bMove(kEast));
      }
      return;
    case CURSOR_WEST:
      s_t.s_cpCursorPosition = CURSOR_WEST;
      if (bRepeat) return;
      if (s_t.s_bTimerToConfirm) {
        T_ALARM_vClearTimer();  // "Clear"
        s_vClick(false);
      } else if (s_t.s_bExitWarning) {
        s_vDiscard();  // "No"
      } else {
        s_vClick(s_bMove(kWest));
      }
      return;
    case CURSOR_UP:
      s_t.s_cpCursorPosition = CURSOR_ILLEGAL;
      s_t.s_bCursorPressed = FALSE;
      s_t.u8steps = 0;
      return;
    default:
      s_t.s_cpCursorPosition = CURSOR_ILLEGAL;
      s_vClick(false);
      return;
  }
}

// ---- Drawing ---------------------------------------------------------------------------------

const BYTE *s_pb(const char *const *ppcTable) { return reinterpret_cast<const BYTE *>(pcText(ppcTable)); }

S32 s_s32Width(const FONT_DEF *pFont, const BYTE *pText) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, pText));
}

void s_vBox(BITMAP *pBmp, U32 u32Color, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFilled) {
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  if (bFilled) {
    G_BOX_vDrawRoundedFilled(pBmp, gCOLOR_pcolColorTable[u32Color], &p, static_cast<U32>(w), static_cast<U32>(h), r);
  } else {
    G_BOX_vDrawRounded(pBmp, gCOLOR_pcolColorTable[u32Color], &p, static_cast<U32>(w), static_cast<U32>(h), r);
  }
}

void s_vText(BITMAP *pBmp, U32 u32Color, S32 x, S32 y, const FONT_DEF *pFont, const BYTE *pText) {
  POINT p{x, y};
  G_STRING_vPut(pBmp, gCOLOR_pcolColorTable[u32Color], &p, pFont, pText);
}

// The "Save changes?" box, centred right of the 160-pixel data column: a
// question above a separator line, the confirm key's hint below it.
constexpr S32 DATA_COLUMN_WIDTH = 160;
constexpr S32 SAVE_BOX_HEIGHT = 102;
constexpr S32 SAVE_BOX_SEPARATOR_Y = 66;
constexpr S32 SAVE_ARROW_SIZE = 26;

void s_vDrawSaveChanges(BITMAP *pBmp) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const BYTE *pcConfirm = s_pb(ALARM_Confirm);
  const BYTE *pcSave = s_pb(ALARM_Save_Changes);
  const S32 wC = s_s32Width(pFont, pcConfirm);
  const S32 wS = s_s32Width(pFont, pcSave);
  const S32 wI = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  const S32 N = (wS + 4 < wC + 2 * wI) ? wC + 2 * wI + 16 : wS + 20;
  const S32 x = (static_cast<S32>(pBmp->pixels_wide) - N - DATA_COLUMN_WIDTH) / 2 + DATA_COLUMN_WIDTH;
  const S32 y = (static_cast<S32>(pBmp->pixels_high) - SAVE_BOX_HEIGHT) / 2;
  s_vBox(pBmp, MENU_COLOR_OUTLINE, x, y, N, SAVE_BOX_HEIGHT, 5, false);
  s_vBox(pBmp, MENU_COLOR_OUTLINE, x + 1, y + 1, N - 2, SAVE_BOX_HEIGHT - 2, 3, false);
  s_vBox(pBmp, MENU_COLOR_CONFIRM, x + 2, y + 2, N - 4, SAVE_BOX_HEIGHT - 4, 3, true);
  POINT a{x, y + SAVE_BOX_SEPARATOR_Y}, b{x + N - 1, y + SAVE_BOX_SEPARATOR_Y};
  G_LINE_vDraw(pBmp, gCOLOR_pcolColorTable[MENU_COLOR_OUTLINE], &a, &b);
  POINT pi{x + (N - wC) / 2 - wI - 6, y + 73};
  G_ICON_vPut(pBmp, &confirm_icon, &pi);
  s_vText(pBmp, MENU_COLOR_TEXT, x + (N - wC) / 2, y + 74, pFont, pcConfirm);
  s_vText(pBmp, MENU_COLOR_TEXT, x + 10, y + 42, pFont, pcSave);
  U_MENU_vDrawArrowLeft(pBmp, POINT{x + 23, y + 5 + 25}, SAVE_ARROW_SIZE, gCOLOR_pcolColorTable[MENU_COLOR_TEXT]);
  s_vText(pBmp, MENU_COLOR_TEXT, x + 31, y + 9, pFont, s_pb(ALARM_No));
  U_MENU_vDrawArrowRight(pBmp, POINT{x + N - 24, y + 5 + 25}, SAVE_ARROW_SIZE, gCOLOR_pcolColorTable[MENU_COLOR_TEXT]);
  const BYTE *pcYes = s_pb(ALARM_Yes);
  s_vText(pBmp, MENU_COLOR_TEXT, x + N - 24 - 4 - s_s32Width(pFont, pcYes), y + 9, pFont, pcYes);
}

}  // namespace

// ---- Shared with the alarm task -------------------------------------------------------------

bool alarm_detail::bTimerDisplayed() {
  Guard g(s_timerLock);
  return s_t.s_bTimerDisplayed != FALSE;
}

bool alarm_detail::bTimerToConfirm() {
  Guard g(s_timerLock);
  return s_t.s_bTimerToConfirm != FALSE;
}

// ---- Menu actions ------------------------------------------------------------------------------

void T_ALARM_vInitTimer(void) {
  U_MENU_vClearMenus();
  {
    Guard g(s_timerLock);
    s_t.s_u32TimerValueOld = s_t.s_u32TimerValue;
    s_t.s_u8TimerHighlightItem = ITEM_TIME;
    s_t.s_bTimerDisplayed = TRUE;
  }
  U_VIEW_bRegisterLayer(T_ALARM_vDrawTimer, ALARM_TIMER_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  s_vClick(true);
  s_vRegisterEditorKeys();
}

void T_ALARM_vStartTimer(void) {
  Guard g(s_timerLock);
  if (s_t.s_u32TimerValue == 0) {
    s_vClick(false);
    return;
  }
  s_vClick(true);
  s_t.s_u32StartTimer = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  s_t.s_u32ExceedTimer = s_t.s_u32StartTimer + s_t.s_u32TimerValue * 1000u;
  s_vMenuShowsStop();
  s_t.s_bTimerLaunched = TRUE;
}

void T_ALARM_vClearTimer(void) {
  Guard g(s_timerLock);
  s_vClick(true);
  s_vWriteITAW(s_t.s_u32TimerValue);
  U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
  s_vUnregisterKeys();
  s_vMenuShowsStart();
  if (s_t.s_bTimerToConfirm) T_ALARM_vPostTimerAlarm(FALSE);
  s_t.s_bTimerToConfirm = FALSE;
  s_t.s_bTimerLaunched = FALSE;
}

void T_ALARM_vPostTimerAlarm(BOOLEAN bAlarmState) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID_TALR, &u32Mbox, nullptr, nullptr)) return;
  if (bAlarmState) {
    auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
    if (p == nullptr) return;
    std::memset(static_cast<void *>(p), 0, sizeof(*p));
    p->header.Cmd = CMD_ID_SET_ALARM;
    p->Priority = TIMER_ALARM;
    p->InitialToneID = TONE_ALARM_ALERT;
    p->ReminderToneID = TONE_ALARM_ALERT;
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &p->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(p);
  } else {
    auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
    if (p == nullptr) return;
    std::memset(static_cast<void *>(p), 0, sizeof(*p));
    p->header.Cmd = CMD_ID_CLEAR_ALARM;
    p->Priority = TIMER_ALARM;
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &p->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(p);
  }
}

// ---- Once a second -------------------------------------------------------------------------------

BOOLEAN T_ALARM_bTimerRunOut(U32 u32Now, U32 u32Start, U32 u32End) {
  if (u32End > u32Start) return (u32Now > u32End || u32Now < u32Start) ? TRUE : FALSE;
  return (u32Now > u32End && u32Now < u32Start) ? TRUE : FALSE;
}

void T_ALARM_vCheckTimer(void) {
  Guard g(s_timerLock);
  if (s_t.s_bTimerLaunched) {
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    const U32 end = s_t.s_u32ExceedTimer;
    if (T_ALARM_bTimerRunOut(now, s_t.s_u32StartTimer, end)) {
      s_t.ConfirmTimer = 0;
      s_t.s_bTimerLaunched = FALSE;
      U_VIEW_bRegisterLayer(T_ALARM_vDrawTimerWarning, ALARM_TIMER_WARNING_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                            nullptr, nullptr);
      s_vRegisterQuestionKeys();
      s_t.s_bTimerToConfirm = TRUE;
      T_ALARM_vPostTimerAlarm(TRUE);
    } else {
      s_vWriteITAW((end - now) / 1000u);
    }
  } else if (s_t.s_bTimerToConfirm) {
    if (s_t.ConfirmTimer < CONFIRM_CHECKS) {
      ++s_t.ConfirmTimer;
      return;
    }
    s_vWriteITAW(s_t.s_u32TimerValue);
    U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
    s_vUnregisterKeys();
    s_vMenuShowsStart();
    T_ALARM_vPostTimerAlarm(FALSE);
    s_t.ConfirmTimer = 0;
    s_t.s_bTimerToConfirm = FALSE;
    s_t.s_bTimerLaunched = FALSE;
  }
}

// ---- Keys (alarm task's thread) -------------------------------------------------------------------

BOOLEAN T_ALARM_bHandleTimerKey(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  {
    Guard g(s_timerLock);
    if (pMsg->key == KEY_BIT_EXIT) {
      s_vHandleExit();
    } else if (pMsg->key == KEY_BIT_CURSOR) {
      s_vHandleCursor(pMsg);
    } else {
      s_vClick(false);
    }
  }
  // The editor shows the change at once.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

// ---- State ---------------------------------------------------------------------------------------

ALARM_TIMER_STATE T_ALARM_sTimerState(void) {
  Guard g(s_timerLock);
  ALARM_TIMER_STATE s{};
  s.u32Value = s_t.s_u32TimerValue;
  s.u32Hours = s_t.s_u32TimerValueHours;
  s.u32Minutes = s_t.s_u32TimerValueMinutes;
  s.u32Seconds = s_t.s_u32TimerValueSeconds;
  s.u32ValueOld = s_t.s_u32TimerValueOld;
  s.highlight = s_t.s_u8TimerHighlightItem;
  s.bDisplayed = s_t.s_bTimerDisplayed;
  s.bExitWarning = s_t.s_bExitWarning;
  s.bLaunched = s_t.s_bTimerLaunched;
  s.bToConfirm = s_t.s_bTimerToConfirm;
  s.u32Start = s_t.s_u32StartTimer;
  s.u32Exceed = s_t.s_u32ExceedTimer;
  s.u8ConfirmTimer = s_t.ConfirmTimer;
  return s;
}

void T_ALARM_vSetTimerValue(U32 u32Seconds) {
  Guard g(s_timerLock);
  s_vSplit(u32Seconds);
}

void T_ALARM_vResetTimer(void) {
  Guard g(s_timerLock);
  s_t = TIMER_STATE{};
}

// ---- Drawing (view task's thread) --------------------------------------------------------------------

// The timer editor, offsets from its frame's corner (x0, y0): a grey band of
// buttons, the "Time" box and three digit boxes, the title beyond the band.
namespace {
constexpr S32 TIMER_Y = 138;
constexpr S32 TIMER_MAX_WIDTH = 798;
constexpr S32 TIMER_HEIGHT = 204;
constexpr S32 TIMER_BAND_HEIGHT = 168;
constexpr S32 TIMER_MARGIN = 9;       // left of the buttons and the "Time" box
constexpr S32 TIMER_ROW_HEIGHT = 29;  // a button or the "Time" box
constexpr S32 TIMER_CLOSE_Y = 9;      // "Save and Close"
constexpr S32 TIMER_START_Y = 46;     // "Save and Start"
constexpr S32 TIMER_DIGITS_Y = 89;    // the digit boxes
constexpr S32 TIMER_DIGITS_HEIGHT = 49;
constexpr S32 TIMER_TIME_Y = 99;    // the "Time" box
constexpr S32 TIMER_UNITS_Y = 146;  // "hr", "min", "sec"
constexpr S32 TIMER_TITLE_Y = 178;
constexpr S32 TIMER_ARROW_SIZE = 17;
}  // namespace

void T_ALARM_vDrawTimer(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  TIMER_STATE t;
  {
    Guard g(s_timerLock);
    t = s_t;
  }
  const FONT_DEF *pBig = std_16x17_font_def_ptr;
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  const FONT_DEF *pDigits = f18x32_font_def_ptr;
  if (pBig == nullptr || pSmall == nullptr || pDigits == nullptr) return;

  const S32 D = s_s32Width(pDigits, reinterpret_cast<const BYTE *>("00")) + 16;
  const S32 T = s_s32Width(pBig, s_pb(ALARM_Timer)) + 32;
  const S32 B =
      std::max(s_s32Width(pBig, s_pb(ALARM_Save_and_Start)), s_s32Width(pBig, s_pb(ALARM_Save_and_Close))) + 48;
  const S32 W = std::min(3 * D + T + 88, TIMER_MAX_WIDTH);
  const S32 x0 = (SCREEN_WIDTH - W) / 2 + DATA_COLUMN_WIDTH / 2;
  const S32 y0 = TIMER_Y;

  // Frame and title band.
  s_vBox(pBitmap, COLOR_BLACK, x0 - 1, y0 - 1, W + 2, TIMER_HEIGHT + 2, 4, false);
  s_vBox(pBitmap, COLOR_BLACK, x0, y0, W, TIMER_HEIGHT, 3, false);
  s_vBox(pBitmap, COLOR_WHITE, x0 + 1, y0 + 1, W - 2, TIMER_HEIGHT - 2, 2, true);
  s_vBox(pBitmap, COLOR_GREY, x0 + 1, y0 + 1, W - 2, TIMER_BAND_HEIGHT, 2, true);
  s_vBox(pBitmap, COLOR_BLACK, x0 + 1, y0 + 1, W - 2, TIMER_BAND_HEIGHT + 1, 2, false);
  s_vBox(pBitmap, COLOR_BLACK, x0 + 1, y0 + 1, W - 2, TIMER_BAND_HEIGHT, 2, false);

  const S32 aBoxX[3] = {x0 + T + 16, x0 + T + D + 48, x0 + T + 2 * D + 80};

  // Highlight under the highlighted item.
  switch (t.s_u8TimerHighlightItem) {
    case ITEM_SAVE_AND_CLOSE:
      s_vBox(pBitmap, COLOR_WHITE, x0 + TIMER_MARGIN, y0 + TIMER_CLOSE_Y, B, TIMER_ROW_HEIGHT, 2, true);
      break;
    case ITEM_SAVE_AND_START:
      s_vBox(pBitmap, COLOR_WHITE, x0 + TIMER_MARGIN, y0 + TIMER_START_Y, B, TIMER_ROW_HEIGHT, 2, true);
      break;
    case ITEM_TIME:
      s_vBox(pBitmap, COLOR_WHITE, x0 + TIMER_MARGIN, y0 + TIMER_TIME_Y, T, TIMER_ROW_HEIGHT, 2, true);
      break;
    case ITEM_HOURS:
    case ITEM_MINUTES:
    case ITEM_SECONDS:
      s_vBox(pBitmap, COLOR_WHITE, aBoxX[t.s_u8TimerHighlightItem - ITEM_HOURS], y0 + TIMER_DIGITS_Y, D,
             TIMER_DIGITS_HEIGHT, 2, true);
      break;
    default:
      break;
  }

  const BYTE *pcTitle = s_pb(ALARM_Timer);
  s_vText(pBitmap, COLOR_BLACK, x0 + (W - s_s32Width(pBig, pcTitle)) / 2, y0 + TIMER_TITLE_Y, pBig, pcTitle);

  const char *const *apUnits[3] = {ALARM_hr, ALARM_min, ALARM_sec};
  const U32 aParts[3] = {t.s_u32TimerValue / 3600, (t.s_u32TimerValue / 60) % 60, t.s_u32TimerValue % 60};
  for (int i = 0; i < 3; ++i) {
    const BYTE *pcUnit = s_pb(apUnits[i]);
    const S32 wU = s_s32Width(pSmall, pcUnit);
    s_vText(pBitmap, COLOR_BLACK, wU < D ? aBoxX[i] + (D - wU) / 2 : aBoxX[i], y0 + TIMER_UNITS_Y, pSmall, pcUnit);
    s_vBox(pBitmap, COLOR_DARK_GREY, aBoxX[i], y0 + TIMER_DIGITS_Y, D, TIMER_DIGITS_HEIGHT, 2, false);
    char acDigits[12];
    std::snprintf(acDigits, sizeof acDigits, "%02u", static_cast<unsigned>(aParts[i]));
    s_vText(pBitmap, COLOR_BLACK, aBoxX[i] + 7, y0 + TIMER_DIGITS_Y + 5, pDigits,
            reinterpret_cast<const BYTE *>(acDigits));
    if (i < 2)
      s_vText(pBitmap, COLOR_BLACK, aBoxX[i] + D + 13, y0 + TIMER_DIGITS_Y + 14, pDigits,
              reinterpret_cast<const BYTE *>(":"));
  }

  // "Time" box with its arrow.
  s_vBox(pBitmap, COLOR_DARK_GREY, x0 + TIMER_MARGIN, y0 + TIMER_TIME_Y, T, TIMER_ROW_HEIGHT, 2, false);
  POINT p{x0 + TIMER_MARGIN + 5, y0 + TIMER_TIME_Y + 5};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[COLOR_BLACK], &p, pBig, s_pb(ALARM_Time));
  // An arrow is anchored at its top: it stands on the text's line.
  U_MENU_vDrawArrowRight(pBitmap, POINT{p.x + 5, p.y + 16}, TIMER_ARROW_SIZE, gCOLOR_pcolColorTable[COLOR_BLACK]);

  // The two buttons.
  const struct {
    S32 y;
    const char *const *ppc;
  } aButtons[2] = {{y0 + TIMER_START_Y, ALARM_Save_and_Start}, {y0 + TIMER_CLOSE_Y, ALARM_Save_and_Close}};
  for (const auto &b : aButtons) {
    s_vBox(pBitmap, COLOR_DARK_GREY, x0 + TIMER_MARGIN, b.y, B, TIMER_ROW_HEIGHT, 2, false);
    s_vText(pBitmap, COLOR_BLACK, x0 + TIMER_MARGIN + 5, b.y + 5, pBig, s_pb(b.ppc));
    U_MENU_vDrawArrowRight(pBitmap, POINT{x0 + TIMER_MARGIN + B - 16, b.y + 5 + 16}, TIMER_ARROW_SIZE,
                           gCOLOR_pcolColorTable[COLOR_BLACK]);
  }

  if (t.s_bExitWarning) s_vDrawSaveChanges(pBitmap);
}

void T_ALARM_vDrawTimerWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (pBitmap == nullptr || std_11x14_font_def_ptr == nullptr) return;
  const char *pcAlarm = pcText(ALARM_Timer_Alarm);
  const char *pcClear = pcText(ALARM_Clear);
  const char *pcRepeat = pcText(ALARM_Repeat);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 w = s_s32Width(pFont, reinterpret_cast<const BYTE *>(pcAlarm)) +
                s_s32Width(pFont, reinterpret_cast<const BYTE *>(pcClear)) +
                s_s32Width(pFont, reinterpret_cast<const BYTE *>(pcRepeat)) + 100;
  U_DIALOG_vDrawDialogWithConfirm(pBitmap, pcAlarm, pFont, 2, static_cast<U16>(w), pcClear, pcRepeat,
                                  JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE);
}
