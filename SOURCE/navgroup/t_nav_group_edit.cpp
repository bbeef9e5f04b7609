// The edit window every manager dialog is: its value steps, its keys, its
// save and cancel, and its drawing. Keys run in the navigation task with
// RES_NAV_DATA held by the manager's key handler (the lock nests, so the
// update, save and destroy calls take it again without harm).
#include <algorithm>
#include <cstring>

#include "GRLIB/grlib.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

// Runs a pop-up edit dialog over a table of edit fields that ends at a null name. Each field's
// highlight is the shared cursor state: -1 means not current, 0 means the row's label is selected,
// and n from 1 means the nth character of its value is being edited. The key handler moves that
// cursor, steps characters directly in the field's buffer, and has the window's update function
// accept a value before the cursor leaves it or a save runs. Leaving with changes puts up a
// question whose answers find the window again through s_pPopupWindow. Drawing only reads the same
// fields.
void (*s_FuncPtr_NavConf_Yes)(void) = nullptr;
void (*s_FuncPtr_NavConf_No)(void) = nullptr;
BOOLEAN s_bNewGroupCreated = FALSE, s_bNewWaypointCreated = FALSE, s_bNewRouteCreated = FALSE;
// Default-name numbers that vGiveBackName writes to the database when a "new" dialog ends unsaved.
S32 s_s32OldGroupCount2Name = 0, s_s32OldWaypointCount2Name = 0;
BOOLEAN s_bMarkFlag = FALSE;

namespace {
using namespace gmdraw;

constexpr char NO_RULE = '\xFF';
// Label share of the window width for a field whose left_part_percent is 0 or negative.
constexpr S32 DEFAULT_PERCENT = 40;

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// A language whose alphabet is null or empty falls back to entry 0, so callers have a first
// character to fall back on.
const char *pcAlphabetOf(int lang) {
  const char *pc = Alphabet[lang];
  return pc != nullptr && pc[0] != '\0' ? pc : Alphabet[0];
}

// The alphabet of the language a window opened in, kept with that window: a
// held key steps a name many times a second, and the language cannot change
// while a manager dialog has the keys.
const POPUP_WINDOW *s_pAlphabetWindow = nullptr;
const char *s_pcWindowAlphabet = nullptr;

const char *pcAlphabet() {
  // The kept alphabet counts only while its own window is the current pop-up and active; otherwise
  // the language is looked up afresh.
  if (s_pcWindowAlphabet != nullptr && s_pAlphabetWindow == s_pPopupWindow && s_pPopupWindow->bActive)
    return s_pcWindowAlphabet;
  return pcAlphabetOf(nCurrentLanguage());
}

// A character set cycled either way; a character not in it becomes the
// alphabet's first character.
char cCycle(const char *set, char c, bool bForward) {
  // strchr also matches the terminator, so a NUL is ruled out first; it would otherwise give an
  // index one past the last character.
  const char *p = c != '\0' ? std::strchr(set, c) : nullptr;
  if (p == nullptr) return pcAlphabet()[0];
  const size_t n = std::strlen(set), i = static_cast<size_t>(p - set);
  // Stepping back adds n - 1 rather than subtracting 1, because the index is unsigned: in "01",
  // index 0 goes to (0 + 2 - 1) % 2 = 1.
  return set[bForward ? (i + 1) % n : (i + n - 1) % n];
}

// Both neighbours of every byte in an alphabet (NUL counts as a blank, a
// byte not in it goes to its first character), built once per alphabet: a
// name is stepped a character per key, held keys repeat fast.
struct STEP_TABLE {
  // The alphabet the table was built for, compared by address and not by content.
  const char *alphabet = nullptr;
  char next[256];
  char prev[256];
};
// Holds a single table, so a different alphabet pointer rebuilds all 256 entries and the returned
// reference then shows the new alphabet.
const STEP_TABLE &Steps(const char *alphabet) {
  static STEP_TABLE t;
  if (t.alphabet == alphabet) return t;
  const size_t n = std::strlen(alphabet);
  for (int b = 0; b < 256; ++b) {
    const char c = b == 0 ? ' ' : static_cast<char>(b);
    const char *p = std::strchr(alphabet, c);
    if (p == nullptr || n == 0) {
      t.next[b] = t.prev[b] = alphabet[0];
      continue;
    }
    const size_t i = static_cast<size_t>(p - alphabet);
    t.next[b] = alphabet[(i + 1) % n];
    t.prev[b] = alphabet[(i + n - 1) % n];
  }
  // Set after the loop, so the pointer matches only once both arrays are filled.
  t.alphabet = alphabet;
  return t;
}

// Steps an index stored in a character, wrapping at n. With n = 5, index 4 forward gives 10 % 5 =
// 0 and index 0 back gives 9 % 5 = 4. An index beyond the list comes back into range, and an empty
// list gives 0.
char cList(U32 v, U32 n, bool bForward) {
  if (n == 0) return 0;
  return static_cast<char>((v + n + (bForward ? 1 : n - 1)) % n);
}

// Does not look at the name, so callers must stop at the table's null name themselves.
bool bSelectable(const EDIT_FIELD &f) {
  return f.type != EDIT_TYPE_STATIC && !f.bDisabled && !f.bInactive;
}

// The first field with highlight 0 or more is the current one; null when every field is at -1.
EDIT_FIELD *pCurrent(POPUP_EDIT_WINDOW *w) {
  for (EDIT_FIELD *f = w->pEditFields; f != nullptr && f->name != nullptr; ++f)
    if (f->highlight >= 0) return f;
  return nullptr;
}

// The nearest selectable field before (or after) the current one, moving the
// highlight there; a refused click at either end.
void vMoveField(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f, bool bUp) {
  EDIT_FIELD *to = nullptr;
  if (bUp) {
    // Tests against the table's start before stepping back, since no entry marks that end as the
    // null name marks the other.
    for (EDIT_FIELD *p = f; p != w->pEditFields;) {
      --p;
      if (bSelectable(*p)) {
        to = p;
        break;
      }
    }
  } else {
    for (EDIT_FIELD *p = f + 1; p->name != nullptr; ++p)
      if (bSelectable(*p)) {
        to = p;
        break;
      }
  }
  if (to == nullptr) {
    vClick(false);
    return;
  }
  // The old field is dropped as the new one is taken, so that only one field is current. The new
  // one starts on its label, not inside its value.
  f->highlight = -1;
  to->highlight = 0;
  vClick(true);
}

// A window without an update function accepts every value. A FALSE from the function keeps the
// cursor, or the window, where it is.
bool bUpdate(POPUP_EDIT_WINDOW *w) {
  if (w->pUpdateDataFunc == nullptr) return true;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return w->pUpdateDataFunc(w) != FALSE;
}

void vDestroy(POPUP_EDIT_WINDOW *w) {
  if (w->parent.pDestoryFunc == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  w->parent.pDestoryFunc(&w->parent);
}

// The chooser before a mark is open only while its window is: any way it
// closes ends the MARK key's meaning as save.
void vClose(POPUP_EDIT_WINDOW *w) {
  // Clearing bActive is what makes pOpen and the kept alphabet treat the window as gone.
  w->parent.bActive = FALSE;
  s_bMarkFlag = FALSE;
}

// Update comes first: if it refuses, nothing is saved and the window stays open. Destroying comes
// after the save function, which still gets pData. Without a save function the update is skipped
// and the window just closes.
void vSave(POPUP_EDIT_WINDOW *w) {
  if (w->pSaveFunc != nullptr) {
    if (!bUpdate(w)) {
      vClick(false);
      return;
    }
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    w->pSaveFunc(w->pData, w->u32Index);
  }
  vDestroy(w);
  vClose(w);
  vClick(true);
}

// Runs neither update nor save. Characters were stepped in place, so the fields' buffers still
// hold the edits afterwards.
void vCancel(POPUP_EDIT_WINDOW *w) {
  if (w->pCancelFunc != nullptr) w->pCancelFunc(w->u32Index);
  vDestroy(w);
  vClose(w);
  vClick(true);
}

// The rule for a character position counted from 1. A blank means the cursor may not stop there,
// and it is also the answer without a mask or past its end.
char cMask(const EDIT_FIELD &f, S32 pos) {
  if (f.candidate_mask == nullptr || pos < 1) return ' ';
  const size_t n = std::strlen(f.candidate_mask);
  return static_cast<size_t>(pos) <= n ? f.candidate_mask[pos - 1] : ' ';
}

// Needs highlight 1 or more, because the character stepped is value_string[highlight - 1]; both
// callers check this.
void vStep(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f, bool bForward) {
  const S32 h = f->highlight;
  if (f->value_string == nullptr || h > f->string_len) {
    vClick(false);
    return;
  }
  char &c = f->value_string[h - 1];
  const char was = c;
  // The mask character is itself the edit type, so each position of one value can follow a
  // different rule.
  c = T_NAV_GROUP_cEditWindowStepValue(f, c, static_cast<GROUP_MGR_EDIT_TYPE>(cMask(*f, h)), bForward);
  // A text keeps its end after the stepped character.
  if (f->type == EDIT_TYPE_CHAR && was == '\0' && h < f->string_len + 1) f->value_string[h] = '\0';
  // Set before the hook runs, so the hook sees both the new value and the changed state. From here
  // on EXIT asks before closing.
  w->bDirty = TRUE;
  if (f->pHookDataFunc != nullptr) f->pHookDataFunc(w);
  vClick(true);
}

void vDown(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f) {
  if (f->highlight >= 1)
    vStep(w, f, false);
  else
    vMoveField(w, f, false);
}

// On the save row this saves. Elsewhere it goes to the next position the mask allows, skipping
// fixed ones: with a blank only at mask position 3, it goes from 2 to 4. Past string_len the value
// must pass the update before the next field is taken.
void vRight(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f) {
  if (f->type == EDIT_TYPE_SAVE) {
    vSave(w);
    return;
  }
  S32 pos = f->highlight;
  do {
    if (pos >= f->string_len) {
      if (!bUpdate(w)) {
        vClick(false);
        return;
      }
      // Back to the label first: if no selectable field follows, vMoveField refuses and this field
      // stays current at its label.
      f->highlight = 0;
      vMoveField(w, f, false);
      return;
    }
    ++pos;
  } while (cMask(*f, pos) == ' ');
  // Going right past the end of a text lengthens it by a blank, because drawing stops at the NUL
  // and would not show the cursor. At the last position the new end goes to
  // value_string[string_len], so a text buffer needs string_len + 1 bytes.
  if (cMask(*f, pos) == 'C' && f->value_string != nullptr && f->value_string[pos - 1] == '\0') {
    f->value_string[pos - 1] = ' ';
    f->value_string[pos] = '\0';
  }
  f->highlight = static_cast<S16>(pos);
  vClick(true);
}

// From the label it goes to the field above; from position 1 back to the label, if the update
// accepts the value; from further right to the previous position the mask allows.
void vLeft(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f) {
  if (f->highlight == 0) {
    vMoveField(w, f, true);
  } else if (f->highlight == 1) {
    if (bUpdate(w)) {
      f->highlight = 0;
      vClick(true);
    } else {
      vClick(false);
    }
  } else {
    S32 pos = f->highlight - 1;
    while (pos >= 1 && cMask(*f, pos) == ' ') --pos;
    // Only fixed positions lie to the left, so the cursor stays where it was.
    if (pos < 1) {
      vClick(false);
      return;
    }
    f->highlight = static_cast<S16>(pos);
    vClick(true);
  }
}

// A "new" dialog's default-name number goes back when the dialog is left.
void vGiveBackName() {
  // Handles one kind per call, group before waypoint, and clears its flag so that a second call
  // does not write the number again. A new route has no number to restore.
  if (s_bNewGroupCreated) {
    s_bNewGroupCreated = FALSE;
    H_DATABASE_bUpdateEverythingS32(FCID("SGID"), s_s32OldGroupCount2Name, P_NORMAL, D_SIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  } else if (s_bNewWaypointCreated) {
    s_bNewWaypointCreated = FALSE;
    H_DATABASE_bUpdateEverythingS32(FCID("SWID"), s_s32OldWaypointCount2Name, P_NORMAL, D_SIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  } else {
    s_bNewRouteCreated = FALSE;
  }
}

// Null when the window has closed in the meantime, for instance before a question's answer
// arrives. The cast relies on the pop-up being the first member of the edit window.
POPUP_EDIT_WINDOW *pOpen() {
  if (s_pPopupWindow == nullptr || !s_pPopupWindow->bActive) return nullptr;
  return reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow);
}
}  // namespace

// Gives the neighbouring value for one character without storing it. The value is either a visible
// character or, for lists, icons, colours and styles, a small index held in the character. Without
// a field the list length counts as 0, so list types give 0.
char T_NAV_GROUP_cEditWindowStepValue(EDIT_FIELD *pEditField, char oldValue, GROUP_MGR_EDIT_TYPE type,
                                      BOOLEAN bForward) {
  const bool fwd = bForward != FALSE;
  // Through U8, so that a byte above 0x7F stays a small positive number where char is signed.
  const U32 v = static_cast<U8>(oldValue);
  const U32 n = pEditField != nullptr ? pEditField->nDisplayList : 0;
  switch (type) {
    case EDIT_TYPE_CHAR: {
      const STEP_TABLE &t = Steps(pcAlphabet());
      return (fwd ? t.next : t.prev)[static_cast<U8>(oldValue)];
    }
    case EDIT_TYPE_00:
      // The blank is part of the cycle here: '9' forward gives a blank, and a blank forward gives
      // '0'.
      return cCycle(" 0123456789", oldValue, fwd);
    case EDIT_TYPE_01:
      return cCycle("01", oldValue, fwd);
    case EDIT_TYPE_03:
      return cCycle("0123", oldValue, fwd);
    case EDIT_TYPE_05:
      return cCycle("012345", oldValue, fwd);
    case EDIT_TYPE_07:
      return cCycle("01234567", oldValue, fwd);
    case EDIT_TYPE_09:
      return cCycle("0123456789", oldValue, fwd);
    case EDIT_TYPE_NS:
      return cCycle("NS", oldValue, fwd);
    case EDIT_TYPE_EW:
      return cCycle("EW", oldValue, fwd);
    case EDIT_TYPE_STRING_LIST:
    case EDIT_TYPE_ICON_ARRAY:
    case EDIT_TYPE_ICON_VAR:
      return cList(v, n, fwd);
    case EDIT_TYPE_ICON:
      return cList(v, NAV_ICON_COUNT, fwd);
    case EDIT_TYPE_YESNO:
      return static_cast<char>(v == 0 ? 1 : 0);
    case EDIT_TYPE_COLOR:
      // Adding 0xFF and keeping four bits steps back by one: 0 becomes 255 & 15 = 15. A value of
      // 16 also lands in range, at 1 forward or 15 back.
      return static_cast<char>((v + (fwd ? 1 : 0xFFu)) & 15u);
    case EDIT_TYPE_TRACKSTYLE:
      return cList(v, 5, fwd);
    case EDIT_TYPE_WAKELINESTYLE:
      // With two styles, both directions toggle.
      return static_cast<char>((v + (fwd ? 1 : 0xFFu)) & 1u);
    case EDIT_TYPE_WAKELINECOLOR:
      return cList(v, 17, fwd);
    default:
      return NO_RULE;
  }
}

// Returns TRUE for every key, handled or not. Without a current field the cursor keys are refused,
// but EXIT and MARK still work.
BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pWin, MSG_KEY_CHANGE *pMsg) {
  POPUP_EDIT_WINDOW *w = reinterpret_cast<POPUP_EDIT_WINDOW *>(pWin);
  EDIT_FIELD *f = pCurrent(w);
  switch (pMsg->key) {
    case KEY_BIT_CURSOR:
      if (f == nullptr) {
        vClick(false);
        break;
      }
      switch (pMsg->cursor) {
        case CURSOR_NORTH:
          if (f->highlight >= 1)
            vStep(w, f, true);
          else
            vMoveField(w, f, true);
          break;
        case CURSOR_SOUTH:
          vDown(w, f);
          break;
        case CURSOR_EAST:
          vRight(w, f);
          break;
        case CURSOR_WEST:
          vLeft(w, f);
          break;
        default:
          break;
      }
      break;
    case KEY_BIT_EXIT:
      // With unsaved changes the window stays open behind the question, and the stored answer
      // closes it later. Without changes it closes at once and the default-name number goes back.
      if (w->bDirty) {
        s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vEditWindowSaveAndExit;
        s_FuncPtr_NavConf_No = T_NAV_GROUP_vEditWindowCancelAndExit;
        T_NAV_CONF_vSetup(&NAVGRP_Save_Changes, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
      } else {
        if (w->pCancelFunc != nullptr) w->pCancelFunc(w->u32Index);
        vDestroy(w);
        vClose(w);
        vGiveBackName();
      }
      vClick(true);
      break;
    case KEY_BIT_MARK:
      // Without the flag MARK does nothing, not even a click. The flag lasts for one press, also
      // when the update refuses the save and the window stays open.
      if (s_bMarkFlag) {
        vSave(w);
        s_bMarkFlag = FALSE;
      }
      break;
    default:
      vClick(false);
      break;
  }
  return TRUE;
}

BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pWin, MSG_KEY_CHANGE *pMsg) {
  T_NAV_GROUP_bEditWindowHandleKeys(pWin, pMsg);
  return TRUE;
}

// If the update refuses, the window stays open with its changes, although the question was
// answered.
void T_NAV_GROUP_vEditWindowSaveAndExit(void) {
  POPUP_EDIT_WINDOW *w = pOpen();
  if (w != nullptr) vSave(w);
}

// The "new" dialog's number goes back only when it ends unsaved: a Yes to
// "Save Changes?" keeps it, so that the next new item is named one further.
void T_NAV_GROUP_vEditWindowCancelAndExit(void) {
  POPUP_EDIT_WINDOW *w = pOpen();
  // Even when no window is open any more, the number below still goes back.
  if (w != nullptr) vCancel(w);
  vGiveBackName();
}

namespace {
// Both stored answers belong to the one question: either answer clears them
// before it runs, so that a later question never runs a stale action and an
// action may put up a question of its own.
void vAnswer(void (*pfnAction)(void)) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_FuncPtr_NavConf_Yes = nullptr;
  s_FuncPtr_NavConf_No = nullptr;
  if (pfnAction != nullptr) pfnAction();
}
}  // namespace

// The stored pointer is passed by value, so it survives vAnswer clearing both answers before
// running it.
void T_NAV_GROUP_vNavConfYes(void) { vAnswer(s_FuncPtr_NavConf_Yes); }

void T_NAV_GROUP_vNavConfNo(void) { vAnswer(s_FuncPtr_NavConf_No); }

// ---- Drawing -------------------------------------------------------------------------------

namespace {
constexpr U32 GREY = 33, BODY = 129, BOX = 130, VALUE_TEXT = 131;

// A band: two outlines and the fill inside them.
void vBand(BITMAP *b, U32 fill, S32 x, S32 y, S32 w, S32 h) {
  Double(b, BLACK, x, y, w, h, 3);
  RoundedFilled(b, fill, x + 2, y + 2, w - 4, h - 4, 3);
}
// A value box: one outline and the fill 1 pixel in.
void vBox(BITMAP *b, U32 outline, U32 fill, S32 x, S32 y, S32 w, S32 h) {
  Rounded(b, outline, x, y, w, h, 3);
  RoundedFilled(b, fill, x + 1, y + 1, w - 2, h - 2, 3);
}

U8 u8Value(const EDIT_FIELD &f) { return f.value_string != nullptr ? static_cast<U8>(f.value_string[0]) : 0; }

// The value is read in three ways: as an icon number, as an index into a list of icon pointers, or
// as an index into a list of icon numbers. Anything out of range gives null, and the box stays
// empty.
const ICON *pIconOf(const EDIT_FIELD &f) {
  const U8 v = u8Value(f);
  if (f.type == EDIT_TYPE_ICON) return v < NAV_ICON_COUNT ? g_NAV_Icons_Large[v] : nullptr;
  if (f.pDisplayList == nullptr || v >= f.nDisplayList) return nullptr;
  if (f.type == EDIT_TYPE_ICON_VAR) return static_cast<const ICON *const *>(f.pDisplayList)[v];
  const U8 icon = static_cast<const U8 *>(f.pDisplayList)[v];
  return icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[icon] : nullptr;
}

// Draws character by character, since the one under the cursor gets a box of its own. The value
// box takes the width right of the label less 12: W = 384 and p = 40 give 230 - 12 = 218.
void vText(BITMAP *b, const EDIT_FIELD &f, S32 xv, S32 W, S32 p, S32 Yr, S32 fh) {
  const S32 boxW = W * (100 - p) / 100 - 12;
  vBox(b, f.bDisabled && f.highlight < 1 ? GREY : BOX, f.highlight >= 1 ? WHITE : BODY, xv, Yr, boxW, fh + 6);
  if (f.value_string == nullptr) return;
  S32 cx = xv + 6;
  for (S32 i = 0; i < f.string_len && f.value_string[i] != '\0'; ++i) {
    const char s[2] = {f.value_string[i], '\0'};
    const S32 cw = Width(s);
    if (f.highlight == i + 1) {
      // The cursor's box needs room: 3 pixels before the character and 6 after, so the text behind
      // it shifts 9 pixels right.
      cx += 3;
      Rounded(b, BOX, cx - 1, Yr + 3, cw + 3, fh, 2);
      RoundedFilled(b, WHITE, cx, Yr + 4, cw + 1, fh - 2, 2);
      Put(b, VALUE_TEXT, cx + 1, Yr + 9, s);
      cx += cw + 6;
    } else {
      Put(b, VALUE_TEXT, cx, Yr + 9, s);
      cx += cw;
    }
  }
}

// A raster context over the window's bitmap, in its own coordinates and clip,
// drawing in raster colour 0 (the first chart colour).
void vRasterOver(GR_CONTEXT *gc, BITMAP *b) {
  *gc = GR_CONTEXT{};
  gr_InitGC(gc, PIXELDIM{static_cast<S32>(b->__u32PixelWidthOfBuffer), b->pixels_high_full_screen}, b->pBuffer);
  // The bitmap's clip edges are inclusive, hence the + 1 for width and height: 288 to 671 is 384
  // pixels.
  gr_SetClipArea(gc, b->s32ClipLeft, b->s32ClipBottom, b->s32ClipRight - b->s32ClipLeft + 1,
                 b->s32ClipTop - b->s32ClipBottom + 1);
  gr_SetColor(gc, 0);
}

// What a track or autopilot-track line of the chosen style looks like, across
// the middle of the value box: the chart's own symbol, pattern and pens.
void vStyleSample(BITMAP *b, const EDIT_FIELD &f, S32 xv, S32 bw, S32 Yr, S32 fh) {
  constexpr U8 TRACK_POINT_SET = 4, DASH_FAMILY = 0x31;
  constexpr S32 SYMBOL_STEP = 13;
  const U8 v = u8Value(f);
  const S32 mid = Yr + (fh + 6) / 2, x0 = xv + 5, x1 = xv + bw - 5;
  // Style 4 has no single line look, so its name is written instead.
  if (f.type == EDIT_TYPE_TRACKSTYLE && v == 4) {
    Put(b, VALUE_TEXT, x0, Yr + 9, Text(TRK_Color_By_Depth));
    return;
  }
  // An unknown style leaves the value box empty.
  if (v > (f.type == EDIT_TYPE_TRACKSTYLE ? 3 : 1)) return;
  GR_CONTEXT gc;
  vRasterOver(&gc, b);
  if (f.type == EDIT_TYPE_TRACKSTYLE && v == 0) {
    gr_SetBitmapZoom(&gc, 1, 1);
    gr_SetBitmapDirection(&gc, 0);
    gr_SetTranspAttr(&gc, 0, 15);
    // The symbols start at x0 and fill the inset width: for bw = 218, 208 / 13 = 16, so 17 are
    // drawn and the last falls on x1.
    for (S32 i = 0; i <= (bw - 10) / SYMBOL_STEP; ++i) {
      gr_SetAbsPenPos(&gc, x0 + SYMBOL_STEP * i, mid - 1);
      gr_PrintBitmapWithType(&gc, TRACK_POINT_SET, 0);
    }
    return;
  }
  // Track styles 1 (patterned), 2 (thin) and 3 (wide); autopilot 0 (thin) and 1 (wide).
  const bool bWide = f.type == EDIT_TYPE_TRACKSTYLE ? v == 3 : v == 1;
  const bool bDashed = f.type == EDIT_TYPE_TRACKSTYLE && v == 1;
  gr_SetDrawingTool(&gc, bWide ? BRUSH : STD_PEN);
  gr_SetPixelSize(&gc, bWide ? 2 : 1);
  if (bDashed) {
    gr_SetPatternType(&gc, DASH_FAMILY);
    gr_SetPatternIndex(&gc, 0);
    gr_ResetPattern(&gc);
  }
  gr_SetPatternStatus(&gc, bDashed ? 1 : 0);
  gr_SetAbsPenPos(&gc, x0, mid);
  gr_DrawAbsLine(&gc, x1, mid);
}

void vValue(BITMAP *b, const EDIT_FIELD &f, S32 x, S32 W, S32 Yr, S32 fh) {
  const S32 p = f.left_part_percent == 0 ? DEFAULT_PERCENT : f.left_part_percent;
  // A negative percentage is a flag rather than a width: string lists and the two list-based icon
  // types then sit at the window's right edge.
  const bool bRight = f.left_part_percent < 0;
  const S32 xv = x + W * (bRight ? DEFAULT_PERCENT : p) / 100;
  const U32 outline = f.bDisabled && f.highlight < 1 ? GREY : BOX;
  const U32 fill = f.highlight >= 1 ? WHITE : BODY;
  switch (f.type) {
    case EDIT_TYPE_CHAR:
      vText(b, f, xv, W, bRight ? DEFAULT_PERCENT : p, Yr, fh);
      break;
    case EDIT_TYPE_STRING_LIST: {
      const U8 v = u8Value(f);
      const auto *list = static_cast<const GROUP_MGR_TEXT *>(f.pDisplayList);
      // A missing list or an index beyond it shows an empty box instead of reading past the list.
      const char *t = list != nullptr && v < f.nDisplayList ? Text(list[v]) : "";
      const S32 tw = Width(t) + 12;
      const S32 bx = bRight ? x + W - 12 - tw : xv;
      vBox(b, outline, fill, bx, Yr, tw, fh + 6);
      Put(b, f.bDisabled ? GREY : BLACK, bx + 6, Yr + 9, t);
      break;
    }
    case EDIT_TYPE_YESNO:
    case EDIT_TYPE_STATIC: {
      const char *yes = Text(NAVGRP_Yes), *no = Text(NAVGRP_No);
      // Sized for the wider of the two words, so the box keeps its width when the value toggles.
      const S32 tw = (Width(yes) > Width(no) ? Width(yes) : Width(no)) + 12;
      const char *t = u8Value(f) != 0 ? yes : no;
      const bool bGrey = f.bDisabled || f.type == EDIT_TYPE_STATIC;
      vBox(b, outline, f.type == EDIT_TYPE_STATIC ? BODY : fill, xv, Yr, tw, fh + 6);
      Put(b, bGrey ? GREY : BLACK, xv + (tw - Width(t)) / 2, Yr + 9, t);
      break;
    }
    case EDIT_TYPE_ICON_ARRAY:
    case EDIT_TYPE_ICON:
    case EDIT_TYPE_ICON_VAR: {
      const S32 side = fh + 6;
      // The box is fh + 6 wide, so its right edge ends 12 pixels inside the window, in line with
      // right-aligned string lists.
      const S32 bx = bRight && f.type != EDIT_TYPE_ICON ? x + W - 18 - fh : xv;
      vBox(b, outline, fill, bx, Yr, side, side);
      if (const ICON *icon = pIconOf(f)) Icon(b, icon, bx + (side - IconW(icon)) / 2, Yr + (side - IconH(icon)) / 2);
      break;
    }
    case EDIT_TYPE_COLOR:
    case EDIT_TYPE_WAKELINECOLOR: {
      const S32 bw = W * (100 - p) / 100 - 12;
      vBox(b, outline, fill, xv, Yr, bw, fh + 6);
      Rounded(b, BOX, xv + 4, Yr + 4, bw - 8, fh - 2, 0);
      if (f.type == EDIT_TYPE_COLOR) {
        // A colour never set (16) shows as the entry after the sixteen chart colours.
        Filled(b, 148 + std::min<U32>(u8Value(f), 16u), xv + 5, Yr + 5, bw - 10, fh - 4);
      } else {
        POINT at{xv + 5, Yr + 5};
        // This colour comes as a COLOR, not as a colour-table index, so the Filled helper cannot
        // take it.
        G_BOX_vDrawFilled(b, COLOR_vGetKorvelColorDef(u8Value(f)), &at, static_cast<U32>(bw - 10),
                          static_cast<U32>(fh - 4));
      }
      break;
    }
    case EDIT_TYPE_TRACKSTYLE:
    case EDIT_TYPE_WAKELINESTYLE: {
      const S32 bw = W * (100 - p) / 100 - 12;
      vBox(b, outline, fill, xv, Yr, bw, fh + 6);
      vStyleSample(b, f, xv, bw, Yr, fh);
      break;
    }
    default:
      break;
  }
}

void vRow(BITMAP *b, const EDIT_FIELD &f, S32 x, S32 W, S32 Yr, S32 fh) {
  const char *label = Text(f.name);
  const S32 lw = Width(label);
  if (f.type == EDIT_TYPE_SAVE) {
    // The extra width makes room for the arrow that is drawn from the button's right edge while
    // the row is current.
    const S32 bw = lw + (fh + 6) / 2 + 6;
    const bool bLit = f.highlight >= 0;
    vBox(b, BOX, bLit ? WHITE : BODY, x + 6, Yr, bw, fh + 6);
    if (bLit) Triangle(b, x + 6 + bw - 1, Yr + (fh + 6) / 2, true, fh);
    Put(b, BLACK, x + 12, Yr + 9, label);
    return;
  }
  // Only highlight 0 lights the label; from 1 on, the value box is lit instead.
  if (f.highlight == 0) vBox(b, BOX, WHITE, x + 6, Yr, lw + 12, fh + 6);
  Put(b, f.bDisabled ? GREY : BLACK, x + 12, Yr + 9, label);
  vValue(b, f, x, W, Yr, fh);
}
}  // namespace

// Lays the window out with y growing upwards: footer at y, body above it, title at y + H. A change
// to one band's height must be carried into the body's height and the row positions.
void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  if (pWin == nullptr || pBitmap == nullptr) return;
  const POPUP_EDIT_WINDOW *w = reinterpret_cast<const POPUP_EDIT_WINDOW *>(pWin);
  const S32 x = pWin->ptAnchor.x, y = pWin->ptAnchor.y, W = pWin->nWidth, H = pWin->nHeight;
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  // Extra title height that makes the band fh + 7 + 39 - fh = 46 pixels high whatever the font.
  const S32 a = w->bOutside ? 39 - fh : 0;
  S32 n = 0;
  if (pWin->ppStrFooter != nullptr)
    while (pWin->ppStrFooter[n] != nullptr) ++n;
  // Title band.
  const S32 ty = y + H - 7 - fh - a;
  vBand(pBitmap, WHITE, x, ty, W, fh + 7 + a);
  if (pWin->strTitle != nullptr) {
    const char *t = Text(pWin->strTitle);
    Put(pBitmap, BLACK, x + (W - Width(t, std_16x17_font_def_ptr)) / 2, ty + 7 + a / 2, t, std_16x17_font_def_ptr);
  }
  // Footer band.
  if (n > 0) {
    vBand(pBitmap, WHITE, x, y, W, (fh + 6) * n + 1);
    // Only the first footer line is centred; the others start at its left edge. That first line is
    // the lowest, each further one fh + 6 higher.
    const S32 fx = x + (W - Width(Text(pWin->ppStrFooter[0]))) / 2;
    for (S32 i = 0; i < n; ++i) Put(pBitmap, BLACK, fx, y + 9 + i * (fh + 6), Text(pWin->ppStrFooter[i]));
  }
  // Body.
  vBand(pBitmap, BODY, x, y + (fh + 6) * n, W, H - (fh + 6) * (n + 1) - a);
  // Rows.
  S32 r = 0;
  for (const EDIT_FIELD *f = w->pEditFields; f != nullptr && f->name != nullptr; ++f) {
    // An inactive field takes no row, so the fields after it move up without a gap.
    if (f->bInactive) continue;
    ++r;
    vRow(pBitmap, *f, x, W, y + H - fh - a - 6 - (fh + 15) * r, fh);
  }
}

// Members without a parameter stay zero, so the field starts enabled, active and without a hook.
// The value, mask and list are kept as pointers and must outlive the window's use of them.
EDIT_FIELD T_NAV_GROUP_tEditField(GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value,
                                  const char *mask, S16 highlight, S16 percent, const void *list, U16 n) {
  EDIT_FIELD f{};
  f.name = name;
  f.highlight = highlight;
  f.type = type;
  f.string_len = len;
  f.value_string = value;
  f.candidate_mask = mask;
  f.left_part_percent = percent;
  f.pDisplayList = list;
  f.nDisplayList = n;
  return f;
}

// Copies at most size characters, stopping at a NUL or at len, and turns trailing blanks into
// NULs: "Home" padded to 12 becomes "Home" again. No byte of size is reserved for a NUL, so a name
// that fills it has none within it.
void T_NAV_GROUP_vCopyEditName(char *dst, size_t size, const char *src, size_t len) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src, std::min(strnlen(src, len), size));
  // Stops before the first character, so an all-blank name stays one blank.
  for (size_t i = size; i > 1 && (dst[i - 1] == ' ' || dst[i - 1] == '\0'); --i) dst[i - 1] = '\0';
}

// Resets the whole window first, so a cancel function, a footer or bOutside must be set after this
// call. It does not set bActive either.
void T_NAV_GROUP_vSetupEditWindow(POPUP_EDIT_WINDOW *w, GROUP_MGR_TEXT title, S32 height, EDIT_FIELD *pFields,
                                  BOOLEAN (*pUpdate)(POPUP_EDIT_WINDOW *), void (*pSave)(void *, U16), void *pData,
                                  U16 u16Index) {
  *w = POPUP_EDIT_WINDOW{};
  w->parent.strTitle = title;
  w->parent.nWidth = 384;
  w->parent.nHeight = height;
  // Centres the window on a height of 480: a height of 200 puts its lower edge at 140.
  w->parent.ptAnchor = POINT{288, (480 - height) / 2};
  w->parent.pDrawFunc = T_NAV_GROUP_vEditWindowDraw;
  w->parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
  w->pEditFields = pFields;
  w->pUpdateDataFunc = pUpdate;
  w->pSaveFunc = pSave;
  w->pData = pData;
  w->u32Index = u16Index;
  s_pPopupWindow = &w->parent;
  s_pAlphabetWindow = &w->parent;
  // Taken anew at each setup, because a reused window object has the same address and would
  // otherwise keep the alphabet of an earlier language.
  s_pcWindowAlphabet = pcAlphabetOf(nCurrentLanguage());
}
