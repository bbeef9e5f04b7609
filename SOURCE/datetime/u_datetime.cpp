// The date and time panel (see u_datetime.h).
#include "datetime/u_datetime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "menu/u_menu_controls.h"
#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "database/h_database.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "tone/t_tone.h"
#include "view/t_view.h"
#include "texts/text_tables.h"

namespace {

// The panel's state: the key handler's thread changes it, the view task's
// thread draws it.
std::mutex s_mutex;
// eMenuState is the row or field the cursor is on, bDateTimeChanged tells that a value was
// stepped, and bConfirm puts the save question over the panel. Every call of s_vClose happens with
// bDateTimeChanged already FALSE, so the next opening starts without pending changes.
DATE_TIME_MENU_CTRL s_DateTimeMenuCtrl = {EDIT_TIME, FALSE, FALSE};
U32 s_u32Hours = 0;
U32 s_u32Minutes = 0;
U32 s_u32Seconds = 0;
U32 s_u32Month = 0;
U32 s_u32Day = 0;
// Counted from 2000: 24 stands for 2024.
U32 s_u32Year = 0;
bool s_bOpen = false;

constexpr U32 YEAR_MAX = 38;  // 2038: the last year a 32-bit clock reaches

// ---- Layout (screen pixels, origin bottom-left) ---------------------------------------------------
constexpr S32 PANEL_X = 288, PANEL_Y = 126, PANEL_W = 384, PANEL_H = 227;
// The title bar starts at 225 in a panel 227 high, so it overlaps the two pixels of the panel's
// double outline and extends above it.
constexpr S32 TITLE_H = 51, TITLE_DY = 225;
constexpr S32 BUTTON_DX = 20, BUTTON_H = 29;
constexpr S32 FIELD_H = 52;
// The time and the date row share these columns, so hours stand above month, minutes above day and
// seconds above year.
constexpr S32 FIELD_DX[3] = {128, 218, 307};
constexpr S32 SEPARATOR_DX[2] = {199, 288};
constexpr S32 TIME_FIELDS_DY = 140, DATE_FIELDS_DY = 53;
constexpr S32 CONFIRM_W = 324, CONFIRM_H = 102;
constexpr U32 BOX_RADIUS = 2;  // panel, title bar, buttons and fields
constexpr S32 TITLE_TEXT_DY = 17;
constexpr S32 TIME_BUTTON_DY = 151, DATE_BUTTON_DY = 63, SAVE_BUTTON_DY = 15;
constexpr S32 BUTTON_PADDING = 29;    // a button's width beyond its longest text, room for the arrow
constexpr S32 BUTTON_TEXT_INSET = 6;  // the text from the button's left and bottom edges
constexpr S32 BUTTON_ARROW_DX = 14;   // the arrow from the button's right edge
constexpr S32 BUTTON_ARROW_DY = 6;
constexpr S32 FIELD_PADDING = 10;  // a field's width beyond its two digits
constexpr S32 DIGITS_DX = 5, DIGITS_DY = 7;
constexpr S32 LABEL_GAP = 4;  // a field's label above the field
constexpr U32 ARROW_SIZE = 17;

// The confirmation box, from its bottom-left corner.
constexpr U32 CONFIRM_RADIUS = 5, CONFIRM_INNER_RADIUS = 3;
constexpr S32 CONFIRM_ICON_MARGIN = 12;                      // the icon from the left and top edges
constexpr S32 CONFIRM_TEXT_DX = 24;                          // the question, beyond the icon's width
constexpr S32 CONFIRM_LINE1_DY = 32, CONFIRM_LINE2_DY = 56;  // the question's lines, down from the top
constexpr S32 ANSWER_ARROW_DX = 28;                          // "No" and "Yes" arrows from the side edges
constexpr S32 ANSWER_TEXT_DX = 34;                           // "No" and "Yes" from the side edges
constexpr S32 ANSWER_ARROW_DY = 12, ANSWER_TEXT_DY = 15;

// Ties a cursor state to the variable it edits. The pointers lead to the panel's shared state, so
// they may be followed only with s_mutex held.
struct FIELD {
  DATE_TIME_MENU_STATE eState;
  U32 *pu32Value;
  U32 u32Min, u32Max;  // the value wraps between these
};

// The day goes up to 31 whatever the month is; U_DATETIME_u32ClockTime cuts it to the month's
// length when the panel is saved.
FIELD s_aFields[] = {
    {EDIT_HOURS, &s_u32Hours, 0, 23}, {EDIT_MINUTES, &s_u32Minutes, 0, 59}, {EDIT_SECONDS, &s_u32Seconds, 0, 59},
    {EDIT_MONTH, &s_u32Month, 1, 12}, {EDIT_DAY, &s_u32Day, 1, 31},         {EDIT_YEAR, &s_u32Year, 0, YEAR_MAX},
};

// The rows EDIT_TIME, EDIT_DATE and EDIT_SAVE have no value and give nullptr, by which s_bUpDown
// knows to move the cursor instead of stepping a number.
FIELD *s_pField(DATE_TIME_MENU_STATE eState) {
  for (FIELD &f : s_aFields)
    if (f.eState == eState) return &f;
  return nullptr;
}

// One step up or down, going round; a value outside the range (the month and
// day start at 0) steps onto the end it went past.
void s_vStep(FIELD *pField, int dir) {
  // Hours go from 23 up to 0 and from 0 down to 23; a month still at 0 goes up to 1 or down to 12.
  // The lower limit is tested before v - 1 is taken, because the unsigned value would otherwise
  // wrap below 0 to a huge number.
  U32 &v = *pField->pu32Value;
  if (dir > 0)
    v = (v >= pField->u32Max) ? pField->u32Min : std::max(v + 1, pField->u32Min);
  else
    v = (v <= pField->u32Min || v > pField->u32Max) ? pField->u32Max : v - 1;
}

// The caller must hold s_mutex, so that the six values belong together.
DATE_TIME_VALUES s_values(void) {
  return DATE_TIME_VALUES{s_u32Hours, s_u32Minutes, s_u32Seconds, s_u32Month, s_u32Day, s_u32Year};
}

// Runs with s_mutex held by U_DATETIME_bHandleKeys. The mutex is not recursive, so nothing called
// here may lead back on the same thread into an interface that locks it. The two key groups match
// the two registrations in U_DATETIME_vDateTimeSetup.
void s_vClose(void) {
  s_bOpen = false;
  U_VIEW_bUnRegisterLayer(DATETIME_MENU_LAYER);
  U_KEYBOARD_bUnregisterKeys(M_SYSTIME_EDIT, DATETIME_KEYS_BUT_CURSOR);
  U_KEYBOARD_bUnregisterKeys(M_SYSTIME_EDIT, KEY_BIT_CURSOR);
}

// Saves the values when they were changed (FALSE otherwise) and closes the panel.
BOOLEAN s_bSave(void) {
  // With nothing changed the panel stays open and the clock is left alone; otherwise the untouched
  // zeros would be written as the date.
  if (!s_DateTimeMenuCtrl.bDateTimeChanged) return FALSE;
  const U32 u32Time = U_DATETIME_u32ClockTime(s_values());
  s_DateTimeMenuCtrl.bDateTimeChanged = FALSE;
  s_DateTimeMenuCtrl.bConfirm = FALSE;
  s_DateTimeMenuCtrl.eMenuState = EDIT_TIME;
  L_UTILS_vSetSysDate(u32Time);
  s_vClose();
  return TRUE;
}

// Without changes EXIT closes the panel at once. With changes it only raises the question, and the
// answer comes from s_bRight (save) or s_bLeft (discard). While the question shows, EXIT does not
// close the panel: on EDIT_SAVE it is refused, elsewhere bConfirm is just set again.
BOOLEAN s_bExit(void) {
  if (s_DateTimeMenuCtrl.eMenuState == EDIT_SAVE && s_DateTimeMenuCtrl.bConfirm) return FALSE;
  if (s_DateTimeMenuCtrl.bDateTimeChanged)
    s_DateTimeMenuCtrl.bConfirm = TRUE;
  else
    s_vClose();
  return TRUE;
}

// On a field this steps the number, on a row it moves the cursor. A step counts as a change even
// if the next one undoes it.
BOOLEAN s_bUpDown(int dir) {
  DATE_TIME_MENU_STATE &e = s_DateTimeMenuCtrl.eMenuState;
  if (FIELD *pField = s_pField(e)) {
    s_vStep(pField, dir);
    s_DateTimeMenuCtrl.bDateTimeChanged = TRUE;
    return TRUE;
  }
  // The rows run from EDIT_TIME at the top through EDIT_DATE to EDIT_SAVE and do not wrap: up from
  // EDIT_TIME and down from EDIT_SAVE return FALSE.
  if (dir > 0) {
    if (e == EDIT_SAVE)
      e = EDIT_DATE;
    else if (e == EDIT_DATE)
      e = EDIT_TIME;
    else
      return FALSE;
  } else {
    if (e == EDIT_TIME)
      e = EDIT_DATE;
    else if (e == EDIT_DATE)
      e = EDIT_SAVE;
    else
      return FALSE;
  }
  return TRUE;
}

// Right means "Yes" while the question shows and "save" on the save row. Elsewhere it walks
// through the time fields, on to the date row and its fields, and ends at EDIT_SAVE.
BOOLEAN s_bRight(void) {
  DATE_TIME_MENU_STATE &e = s_DateTimeMenuCtrl.eMenuState;
  if (s_DateTimeMenuCtrl.bConfirm || e == EDIT_SAVE) return s_bSave();
  // Indexed by the numeric value of the state, so the entries must stay in the order of the
  // enumeration; a state added in its middle needs an entry at the same place.
  static const DATE_TIME_MENU_STATE kNext[] = {
      EDIT_SAVE,     // EDIT_SAVE (saves above)
      EDIT_MONTH,    // EDIT_DATE
      EDIT_HOURS,    // EDIT_TIME
      EDIT_MINUTES,  // EDIT_HOURS
      EDIT_SECONDS,  // EDIT_MINUTES
      EDIT_DATE,     // EDIT_SECONDS
      EDIT_DAY,      // EDIT_MONTH
      EDIT_YEAR,     // EDIT_DAY
      EDIT_SAVE,     // EDIT_YEAR
  };
  // Keeps a state beyond the last entry from reading past the table.
  if (e > EDIT_YEAR) return FALSE;
  e = kNext[e];
  return TRUE;
}

// Left means "No" while the question shows: the edits are dropped and the panel closes. Otherwise
// it goes back one field and stops at the row, so it does not fully reverse s_bRight: right leads
// from EDIT_SECONDS to EDIT_DATE, but left on EDIT_DATE is refused.
BOOLEAN s_bLeft(void) {
  if (s_DateTimeMenuCtrl.bConfirm) {
    // Only the flags are cleared; the edited numbers stay until U_DATETIME_vDateTimeSetup zeroes
    // them at the next opening.
    s_DateTimeMenuCtrl.bDateTimeChanged = FALSE;
    s_DateTimeMenuCtrl.bConfirm = FALSE;
    s_vClose();
    return TRUE;
  }
  DATE_TIME_MENU_STATE &e = s_DateTimeMenuCtrl.eMenuState;
  switch (e) {
    case EDIT_HOURS:
      e = EDIT_TIME;
      return TRUE;
    case EDIT_MINUTES:
      e = EDIT_HOURS;
      return TRUE;
    case EDIT_SECONDS:
      e = EDIT_MINUTES;
      return TRUE;
    case EDIT_MONTH:
      e = EDIT_DATE;
      return TRUE;
    case EDIT_DAY:
      e = EDIT_MONTH;
      return TRUE;
    case EDIT_YEAR:
      e = EDIT_DAY;
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- Drawing ------------------------------------------------------------------------------------------

COLOR s_color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

// The language is looked up on each call, so a change shows at the next drawing. A null table
// entry is replaced, so the width and drawing helpers always get a valid pointer.
const char *s_pcText(const char *(*pTable)[NUMBER_OF_LANGUAGES]) {
  const char *pc = (*pTable)[nCurrentLanguage()];
  return pc != nullptr ? pc : "";
}

S32 s_s32Width(const FONT_DEF *pFont, const char *pc) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pc)));
}

void s_vText(BITMAP *pBitmap, const FONT_DEF *pFont, const char *pc, S32 x, S32 y, COLOR color) {
  POINT at{x, y};
  G_STRING_vPut(pBitmap, color, &at, pFont, reinterpret_cast<const BYTE *>(pc));
}

// A rounded outline and a second one a pixel inside it.
void s_vDoubleOutline(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h, U32 u32Radius, U32 u32InnerRadius) {
  POINT outer{x, y}, inner{x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, s_color(MENU_COLOR_OUTLINE), &outer, static_cast<U32>(w), static_cast<U32>(h), u32Radius);
  // Two pixels less in each direction, one for each side: the panel's outline is 384 wide from x
  // 288, the inner one 382 wide from 289.
  G_BOX_vDrawRounded(pBitmap, s_color(MENU_COLOR_OUTLINE), &inner, static_cast<U32>(w - 2), static_cast<U32>(h - 2),
                     u32InnerRadius);
}

void s_vDrawConfirmation(BITMAP *pBitmap) {
  // Centred on the panel: x is 288 + (384 - 324) / 2 = 318, and y is 126 + (227 - 102) / 2 = 188
  // in whole pixels.
  const S32 x = PANEL_X + (PANEL_W - CONFIRM_W) / 2, y = PANEL_Y + (PANEL_H - CONFIRM_H) / 2;
  POINT fill{x + 1, y + 1};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_CONFIRM), &fill, CONFIRM_W - 2, CONFIRM_H - 2,
                           CONFIRM_INNER_RADIUS);
  s_vDoubleOutline(pBitmap, x, y, CONFIRM_W, CONFIRM_H, CONFIRM_RADIUS, CONFIRM_INNER_RADIUS);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  // Positions count from the bottom, so the icon's height is taken off as well to get from the
  // box's top edge to the icon's lower edge.
  POINT icon{x + CONFIRM_ICON_MARGIN,
             y + CONFIRM_H - CONFIRM_ICON_MARGIN - static_cast<S32>(G_ICON_u32GetHeight(&confirm_icon))};
  G_ICON_vPut(pBitmap, &confirm_icon, &icon);
  const S32 textX = x + CONFIRM_TEXT_DX + static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  s_vText(pBitmap, pFont, s_pcText(&DATETIME_Confirm), textX, y + CONFIRM_H - CONFIRM_LINE1_DY,
          s_color(MENU_COLOR_TEXT));
  s_vText(pBitmap, pFont, s_pcText(&DATETIME_Save_Changes), textX, y + CONFIRM_H - CONFIRM_LINE2_DY,
          s_color(MENU_COLOR_TEXT));
  // No on the left behind a left arrow, Yes on the right before a right arrow.
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + ANSWER_ARROW_DX, y + ANSWER_ARROW_DY}, ARROW_SIZE, s_color(MENU_COLOR_TEXT));
  s_vText(pBitmap, pFont, s_pcText(&DATETIME_No), x + ANSWER_TEXT_DX, y + ANSWER_TEXT_DY, s_color(MENU_COLOR_TEXT));
  const char *pcYes = s_pcText(&DATETIME_Yes);
  // The text's width is subtracted so that it ends 34 pixels from the right edge, clear of the
  // arrow, however long the word is in the current language.
  s_vText(pBitmap, pFont, pcYes, x + CONFIRM_W - ANSWER_TEXT_DX - s_s32Width(pFont, pcYes), y + ANSWER_TEXT_DY,
          s_color(MENU_COLOR_TEXT));
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + CONFIRM_W - ANSWER_ARROW_DX, y + ANSWER_ARROW_DY}, ARROW_SIZE,
                         s_color(MENU_COLOR_TEXT));
}

}  // namespace

// ---- Interfaces -------------------------------------------------------------------------------------------

U32 U_DATETIME_u32ClockTime(const DATE_TIME_VALUES &values) {
  static const U32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const U32 u32Year = 2000 + std::min(values.u32Year, YEAR_MAX);
  // The panel opens with month and day at 0, and both can still be 0 here; they count as 1. If
  // only the year was stepped to 24, the result is 1 January 2024, 00:00:00 UTC, which is
  // 1704067200.
  const U32 u32Month = std::clamp<U32>(values.u32Month, 1, 12);
  // Within 2000 to 2038 the century rule matters only for 2000, which is a leap year because 400
  // divides it.
  const bool bLeap = (u32Year % 4 == 0 && u32Year % 100 != 0) || u32Year % 400 == 0;
  // February of year 24 gets 28 + 1 = 29 days, so a day of 31 becomes 29 below.
  const U32 u32MonthDays = kDays[u32Month - 1] + ((u32Month == 2 && bLeap) ? 1 : 0);
  // A day the month does not have is its last day, not a day of the next month.
  const U32 u32Day = std::clamp<U32>(values.u32Day, 1, u32MonthDays);
  std::tm tm{};
  tm.tm_sec = static_cast<int>(std::min<U32>(values.u32Seconds, 59));
  tm.tm_min = static_cast<int>(std::min<U32>(values.u32Minutes, 59));
  tm.tm_hour = static_cast<int>(std::min<U32>(values.u32Hours, 23));
  tm.tm_mday = static_cast<int>(u32Day);
  // std::tm counts months from 0 and years from 1900, so January 2024 is stored as 0 and 124.
  tm.tm_mon = static_cast<int>(u32Month) - 1;
  tm.tm_year = static_cast<int>(u32Year) - 1900;
  // The clock is set in UTC ("date -u"), so the fields are read as UTC, not
  // through the host's time zone.
  return static_cast<U32>(timegm(&tm));
}

void U_DATETIME_vDateTimeSetup(void) {
  {
    // The state is reset before the layer and the keys are registered, so the first drawing and
    // the first key already find the new state. The fields start at zero, not at the current time.
    std::lock_guard<std::mutex> lock(s_mutex);
    s_u32Hours = s_u32Minutes = s_u32Seconds = 0;
    s_u32Month = s_u32Day = s_u32Year = 0;
    s_DateTimeMenuCtrl.bConfirm = FALSE;
    s_DateTimeMenuCtrl.eMenuState = EDIT_TIME;
    s_bOpen = true;
  }
  // Registered after the lock is released, because the drawing function takes s_mutex itself and
  // may be called from the view task's thread as soon as the layer exists.
  U_VIEW_bRegisterLayer(U_DATETIME_vDrawDateTimeMenu, DATETIME_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  U_KEYBOARD_bRegisterKeys(M_SYSTIME_EDIT, DATETIME_KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_SYSTIME_EDIT, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
}

// Turns a key message into one of the four actions above, under the lock. A key or direction
// without an action counts as refused.
void U_DATETIME_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return;
  BOOLEAN bAccepted = FALSE;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (pMsg->key == KEY_BIT_EXIT) {
      bAccepted = s_bExit();
    } else if (pMsg->key == KEY_BIT_CURSOR) {
      switch (pMsg->cursor) {
        case CURSOR_NORTH:
          bAccepted = s_bUpDown(+1);
          break;
        case CURSOR_SOUTH:
          bAccepted = s_bUpDown(-1);
          break;
        case CURSOR_EAST:
          bAccepted = s_bRight();
          break;
        case CURSOR_WEST:
          bAccepted = s_bLeft();
          break;
        default:
          break;
      }
    }
  }
  // The signals are sent after the lock is released, so a view task woken by them can take s_mutex
  // at once. The click sounds for KEY_DOWN only, and a redraw is requested only if the key was
  // accepted.
  if (pMsg->state == KEY_DOWN) L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  if (bAccepted) L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Works on a copy of the state, so a key press is not held up while the panel is drawn, and one
// drawing never mixes values from before and after a key.
void U_DATETIME_vDrawDateTimeMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  DATE_TIME_MENU_CTRL ctrl;
  DATE_TIME_VALUES values;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    ctrl = s_DateTimeMenuCtrl;
    values = s_values();
  }
  const FONT_DEF *pBig = std_16x17_font_def_ptr;
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  const FONT_DEF *pDigits = f21x38_font_def_ptr;

  // Panel.
  POINT panel{PANEL_X, PANEL_Y};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(INFO_COLOR_LIGHT), &panel, PANEL_W, PANEL_H, BOX_RADIUS);
  s_vDoubleOutline(pBitmap, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, BOX_RADIUS, BOX_RADIUS);

  // Title bar.
  POINT title{PANEL_X, PANEL_Y + TITLE_DY};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_FRAME), &title, PANEL_W, TITLE_H, BOX_RADIUS);
  s_vDoubleOutline(pBitmap, PANEL_X, PANEL_Y + TITLE_DY, PANEL_W, TITLE_H, BOX_RADIUS, BOX_RADIUS);
  const char *pcTitle = s_pcText(&DATETIME_Enter_Time_and_Date);
  s_vText(pBitmap, pBig, pcTitle, PANEL_X + (PANEL_W - s_s32Width(pBig, pcTitle)) / 2,
          PANEL_Y + TITLE_DY + TITLE_TEXT_DY, s_color(MENU_COLOR_TEXT));

  // Row buttons.
  const struct {
    const char *(*pText)[NUMBER_OF_LANGUAGES];
    S32 dy;
    DATE_TIME_MENU_STATE eRow;
  } buttons[] = {{&DATETIME_Time, TIME_BUTTON_DY, EDIT_TIME},
                 {&DATETIME_Date, DATE_BUTTON_DY, EDIT_DATE},
                 {&DATETIME_Save, SAVE_BUTTON_DY, EDIT_SAVE}};
  S32 buttonW = 0;
  // All three buttons take the width of the longest text, so they line up in each language.
  for (const auto &b : buttons) buttonW = std::max(buttonW, s_s32Width(pBig, s_pcText(b.pText)));
  buttonW += BUTTON_PADDING;
  for (const auto &b : buttons) {
    const S32 bx = PANEL_X + BUTTON_DX, by = PANEL_Y + b.dy;
    POINT at{bx, by};
    // No button is highlighted while the cursor is on a field, because the state then names the
    // field and not its row.
    const bool bCurrent = ctrl.eMenuState == b.eRow;
    if (bCurrent)
      G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_FRAME), &at, static_cast<U32>(buttonW), BUTTON_H,
                               BOX_RADIUS);
    G_BOX_vDrawRounded(pBitmap, s_color(MENU_COLOR_OUTLINE), &at, static_cast<U32>(buttonW), BUTTON_H, BOX_RADIUS);
    s_vText(pBitmap, pBig, s_pcText(b.pText), bx + BUTTON_TEXT_INSET, by + BUTTON_TEXT_INSET, s_color(MENU_COLOR_TEXT));
    if (bCurrent)
      U_MENU_vDrawArrowRight(pBitmap, POINT{bx + buttonW - BUTTON_ARROW_DX, by + BUTTON_ARROW_DY}, ARROW_SIZE,
                             s_color(INFO_COLOR_FOREGROUND));
  }

  // Field boxes with their labels and separators.
  const S32 fieldW = s_s32Width(pDigits, "00") + FIELD_PADDING;
  const struct {
    DATE_TIME_MENU_STATE eField;
    U32 u32Value;
    const char *(*pLabel)[NUMBER_OF_LANGUAGES];
    S32 dx, dy;
  } fields[] = {
      {EDIT_HOURS, values.u32Hours, &DATETIME_Hours, FIELD_DX[0], TIME_FIELDS_DY},
      {EDIT_MINUTES, values.u32Minutes, &DATETIME_Minutes, FIELD_DX[1], TIME_FIELDS_DY},
      {EDIT_SECONDS, values.u32Seconds, &DATETIME_Seconds_, FIELD_DX[2], TIME_FIELDS_DY},
      {EDIT_MONTH, values.u32Month, &DATETIME_Month, FIELD_DX[0], DATE_FIELDS_DY},
      {EDIT_DAY, values.u32Day, &DATETIME_Day, FIELD_DX[1], DATE_FIELDS_DY},
      {EDIT_YEAR, values.u32Year, &DATETIME_Year, FIELD_DX[2], DATE_FIELDS_DY},
  };
  for (const auto &f : fields) {
    const S32 fx = PANEL_X + f.dx, fy = PANEL_Y + f.dy;
    POINT at{fx, fy};
    if (ctrl.eMenuState == f.eField)
      G_BOX_vDrawRoundedFilled(pBitmap, s_color(MENU_COLOR_FRAME), &at, static_cast<U32>(fieldW), FIELD_H, BOX_RADIUS);
    G_BOX_vDrawRounded(pBitmap, s_color(MENU_COLOR_OUTLINE), &at, static_cast<U32>(fieldW), FIELD_H, BOX_RADIUS);
    char acDigits[12];
    // The remainder keeps the text to the two digits the box has room for; a month or day not yet
    // set shows as 00.
    std::snprintf(acDigits, sizeof acDigits, "%02u", static_cast<unsigned>(f.u32Value % 100));
    s_vText(pBitmap, pDigits, acDigits, fx + DIGITS_DX, fy + DIGITS_DY, s_color(MENU_COLOR_TEXT));
    const char *pcLabel = s_pcText(f.pLabel);
    // Centred over the box; a label wider than the box sticks out by about the same amount on both
    // sides.
    s_vText(pBitmap, pSmall, pcLabel, fx + (fieldW - s_s32Width(pSmall, pcLabel)) / 2, fy + FIELD_H + LABEL_GAP,
            s_color(MENU_COLOR_TEXT));
  }
  for (S32 dx : SEPARATOR_DX) {
    s_vText(pBitmap, pDigits, ":", PANEL_X + dx, PANEL_Y + TIME_FIELDS_DY + DIGITS_DY, s_color(MENU_COLOR_TEXT));
    s_vText(pBitmap, pDigits, "/", PANEL_X + dx, PANEL_Y + DATE_FIELDS_DY + DIGITS_DY, s_color(MENU_COLOR_TEXT));
  }

  // Drawn last, so that the question covers the fields beneath it.
  if (ctrl.bConfirm) s_vDrawConfirmation(pBitmap);
}

// Returns a copy. This and U_DATETIME_sValues lock separately, so a key may be handled between the
// two calls.
DATE_TIME_MENU_CTRL U_DATETIME_sMenuCtrl(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_DateTimeMenuCtrl;
}

DATE_TIME_VALUES U_DATETIME_sValues(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_values();
}

// TRUE from the setup until s_vClose, also while the save question is showing.
BOOLEAN U_DATETIME_bIsOpen(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_bOpen ? TRUE : FALSE;
}
