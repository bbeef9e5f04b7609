// The track dialogs: "Current Track" and "Default Track" from the navigation
// menus, and the editor of one saved track for callers. One record, one set of
// value steps and one look; rows that do not apply are skipped (the style and
// colour of a hidden current track, the colour of styles without one). Keys
// and saves run in the navigation task, drawing in the view task, all under
// lock 10; nothing is written before Save, and then only what changed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "chart/t_chart.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

namespace {

constexpr U32 COLOR_BACKGROUND = 128, COLOR_RIM = 130, COLOR_TEXT = 131;
// Track colour n, from 0 to 15, is drawn with table entry 148 + n.
constexpr U32 COLOR_TRACK_FIRST = 148;
constexpr U32 STYLE_LAST = 4, COLOR_LAST = 15;
// The name field has 20 bytes. Position 18 is the last that can be edited, which leaves byte 19
// for the terminator that vNameRight writes.
constexpr U32 NAME_LAST_POSITION = 18;
constexpr S32 VALUE_X = 432, VALUE_W = 232;

// Selects the rows, the layout, the save function and the frame state. A key handler or render
// called for a dialog other than the one in the record does nothing.
enum TRK_DIALOG { TRK_CURRENT, TRK_DEFAULTS, TRK_EDITOR };

// The one record behind all three dialogs, so opening one drops whatever another had not saved.
// Setup fills it, the keys and value steps change it, the render draws it, and the save functions
// write out the flagged values. RES_NAV_EDIT guards it; the helpers without a lock of their own
// expect the caller to hold it.
struct TRK_EDIT {
  // The selected row, or the value being edited in it. bKeys depends on the numbering: a row has
  // an odd number and its value state the next even one.
  TRK_EDIT_STATE eState = TRK_EDIT_NONE;
  TRK_DIALOG eDialog = TRK_CURRENT;
  // Index of the character being edited in the name; vGo sets it back to 0 at each change of row.
  S32 nPosition = 0;
  U32 nIndex = 0;
  char sName[20] = {};
  U16 u16Count = 0;
  U32 u32DateTime = 0;
  U32 nLang = 0;
  TRK_EDIT_DONE *pSave = nullptr;
  TRK_EDIT_DONE *pCancel = nullptr;
  NAV_EDIT_TEXT pTitle = nullptr;
  // Any change at all, which makes EXIT ask before leaving. The flags further down tell the save
  // functions which values to write; the name has no flag of its own.
  BOOLEAN bDirty = FALSE;
  BOOLEAN bVisible = TRUE;
  U32 u32Style = 0;
  // The colour to draw with. The setting below is used by the defaults dialog alone and can also
  // be TRK_RANDOM_COLOR_CHOICE, which is no colour; the two then differ.
  U32 u32ActualColor = 0;
  U32 u32ColorSetting = 0;
  BOOLEAN bVisibleDirty = FALSE;
  BOOLEAN bColorDirty = FALSE;
  BOOLEAN bStyleDirty = FALSE;
  BOOLEAN bUseRandomColor = FALSE;
};
TRK_EDIT s_TrkEdit;

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
// Falls back to the first language when the language number is out of range or its entry is null.
// Taking the table by reference makes the compiler check its length.
const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES]) {
  const char *pc = s_TrkEdit.nLang < NUMBER_OF_LANGUAGES ? table[s_TrkEdit.nLang] : nullptr;
  return pc != nullptr ? pc : table[0];
}

void vClick(bool bGood = true) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Styles 1 to 3 have a colour row. Styles 0 and 4 do not, and both the cursor moves and the
// drawing skip it.
bool bColoured() { return s_TrkEdit.u32Style >= 1 && s_TrkEdit.u32Style <= 3; }
// Only the current track's style and colour go with its visibility.
bool bRowsHidden() { return s_TrkEdit.eDialog == TRK_CURRENT && !s_TrkEdit.bVisible; }

// The frame's state for each dialog; vFinish uses it to tell whether the frame still shows the one
// being closed.
NAV_EDIT_STATE eFrameState(TRK_DIALOG e) {
  return e == TRK_CURRENT ? NAV_EDIT_CURRENT_TRACK_APPEARANCE
                          : e == TRK_DEFAULTS ? NAV_EDIT_TRACK_DEFAULT : NAV_EDIT_TRACK;
}

// A fresh record for dialog e with its first row.
void vBegin(TRK_DIALOG e, TRK_EDIT_STATE eFirst) {
  // Replacing the whole record clears the change flags and the done functions. The current and
  // default track dialogs set no done functions afterwards, so theirs stay null.
  s_TrkEdit = TRK_EDIT{};
  s_TrkEdit.eDialog = e;
  s_TrkEdit.eState = eFirst;
  s_TrkEdit.nLang = static_cast<U32>(nCurrentLanguage());
}

U32 u32Setting(FOURCHARID id, U32 u32Default) {
  U32 u = u32Default;
  // The default is assigned again because a failed fetch might have written to u.
  if (!H_DATABASE_bFetchU32(id, &u, nullptr, nullptr)) u = u32Default;
  return u;
}

// The closing protocol, then the dialog's done function, then the click.
void vFinish(TRK_EDIT_DONE *pDone) {
  U32 nIndex = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    // The frame is reset only while it still shows this dialog, so one that has since moved on to
    // something else is left alone.
    if (s_TrkEdit.eState != TRK_EDIT_NONE && T_NAV_EDIT_eState() == eFrameState(s_TrkEdit.eDialog))
      T_NAV_EDIT_vResetState();
    s_TrkEdit.eState = TRK_EDIT_NONE;
    // Copied under the lock, since the done function runs after this hold has ended and may
    // replace the record.
    nIndex = s_TrkEdit.nIndex;
  }
  // The record is already closed here, so a done function that opens another dialog does not have
  // it closed again behind its back. When the save or cancel comes from bKeys, the outer hold is
  // still in force during this call.
  if (pDone != nullptr) pDone(nIndex);
  vClick();
}

void vGo(TRK_EDIT_STATE e) {
  s_TrkEdit.eState = e;
  s_TrkEdit.nPosition = 0;
}

// ---- The name of a saved track ----

void vNameStep(bool bNext, const MSG_KEY_CHANGE *pMsg) {
  // Up takes the next character of the language's alphabet, down the previous one. A terminator
  // under the cursor counts as a blank, so an empty name can be started.
  char &c = s_TrkEdit.sName[s_TrkEdit.nPosition];
  const char cOld = c == '\0' ? ' ' : c;
  c = bNext ? T_NAV_cNextCharInAlphabet(s_TrkEdit.nLang, cOld) : T_NAV_cPrevCharInAlphabet(s_TrkEdit.nLang, cOld);
  s_TrkEdit.bDirty = TRUE;
  // Key repeats stay silent; the first press alone clicks. The same goes for moving left and
  // right.
  if (pMsg->count <= 1) vClick();
}

void vNameRight(const MSG_KEY_CHANGE *pMsg) {
  // From the last position, right leaves the name for the visibility row.
  if (s_TrkEdit.nPosition >= static_cast<S32>(NAME_LAST_POSITION)) {
    vGo(TRK_EDIT_VISIBILITY);
  } else {
    ++s_TrkEdit.nPosition;
    const size_t n = std::strlen(s_TrkEdit.sName);
    // Stepping past the end adds a blank to stand on: "AB" with the position going from 1 to 2
    // becomes "AB ". The position is at most 18 and the length no greater here, so the terminator
    // lands on byte 19 at the latest.
    if (static_cast<size_t>(s_TrkEdit.nPosition) >= n) {
      s_TrkEdit.sName[n] = ' ';
      s_TrkEdit.sName[n + 1] = '\0';
    }
  }
  if (pMsg->count <= 1) vClick();
}

void vNameLeft(const MSG_KEY_CHANGE *pMsg) {
  const size_t n = std::strlen(s_TrkEdit.sName);
  const size_t i = static_cast<size_t>(s_TrkEdit.nPosition);
  // Takes back a blank at the end when the cursor leaves it to the left: "AB " at position 2
  // becomes "AB" at position 1. Blanks inside the name stay. This must precede the move, as it
  // looks at the old position.
  if (n > 0 && i == n - 1 && s_TrkEdit.sName[i] == ' ') s_TrkEdit.sName[i] = '\0';
  if (s_TrkEdit.nPosition == 0)
    vGo(TRK_EDIT_NAME);
  else
    --s_TrkEdit.nPosition;
  if (pMsg->count <= 1) vClick();
}

// ---- Keys ----

// The row above Save (and the one left of it).
TRK_EDIT_STATE eAboveSave() {
  // The upward counterpart of the two functions below. All three must skip the same rows, or the
  // cursor would stop on a row that is not drawn.
  if (bRowsHidden()) return TRK_EDIT_VISIBILITY;
  return bColoured() ? TRK_EDIT_COLOR : TRK_EDIT_STYLE;
}
TRK_EDIT_STATE eBelowVisibility() { return bRowsHidden() ? TRK_EDIT_SAVE : TRK_EDIT_STYLE; }
TRK_EDIT_STATE eBelowStyle() { return bColoured() ? TRK_EDIT_COLOR : TRK_EDIT_SAVE; }

// Used by the Save row and by the question on EXIT, so both ways of saving do the same.
void (*pfnSaveOf(TRK_DIALOG d))(void) {
  return d == TRK_CURRENT ? T_NAV_vECTSave : d == TRK_DEFAULTS ? T_NAV_vEDTSave : T_NAV_vETSave;
}

// Tells bKeys which click to play: accepted, none because the step has played its own, or refused.
enum MOVE_RESULT { MOVE_DONE, MOVE_NOTHING, MOVE_REFUSED };

// The row move or value step of a cursor key in the open dialog's tables.
MOVE_RESULT eCursor(CURSOR_POSITION c, const MSG_KEY_CHANGE *pMsg) {
  // The state picks the table and the direction the entry. In a row, right enters its value; in a
  // value, up and down change it, right goes on to the next row and left returns to its own.
  const bool bUp = c == CURSOR_NORTH, bDown = c == CURSOR_SOUTH, bRight = c == CURSOR_EAST;
  const TRK_DIALOG d = s_TrkEdit.eDialog;
  // Steps play their own clicks; a move plays the accepted one.
  auto move = [](TRK_EDIT_STATE e) {
    vGo(e);
    return MOVE_DONE;
  };
  auto step = [](void (*pfn)(void)) {
    pfn();
    return MOVE_NOTHING;
  };
  switch (s_TrkEdit.eState) {
    case TRK_EDIT_NAME:
      if (bRight) return move(TRK_EDIT_NAME_VALUE);
      if (bDown) return move(TRK_EDIT_VISIBILITY);
      // Up and left have nowhere to go from the top row, yet they get the accepted click.
      return MOVE_DONE;
    case TRK_EDIT_NAME_VALUE:
      if (bUp || bDown)
        vNameStep(bUp, pMsg);
      else if (bRight)
        vNameRight(pMsg);
      else
        vNameLeft(pMsg);
      return MOVE_NOTHING;
    case TRK_EDIT_VISIBILITY:
      if (bRight) return move(TRK_EDIT_VISIBILITY_VALUE);
      if (bDown) return move(eBelowVisibility());
      if (d == TRK_EDITOR) return move(TRK_EDIT_NAME);
      // The top row of the dialogs without a name. The current track refuses here, while the
      // defaults dialog accepts the key and stays put.
      return d == TRK_CURRENT ? MOVE_REFUSED : MOVE_DONE;
    case TRK_EDIT_VISIBILITY_VALUE:
      if (bUp) return step(T_NAV_vETVisibilityUp);
      if (bDown) return step(T_NAV_vETVisibilityDown);
      // The next row is worked out after the value was changed: a current track just set to hidden
      // goes straight to Save.
      return move(bRight ? eBelowVisibility() : TRK_EDIT_VISIBILITY);
    case TRK_EDIT_STYLE:
      if (bRight) return move(TRK_EDIT_STYLE_VALUE);
      return move(bDown ? eBelowStyle() : TRK_EDIT_VISIBILITY);
    case TRK_EDIT_STYLE_VALUE:
      if (bUp) return step(T_NAV_vETStyleUp);
      if (bDown) return step(T_NAV_vETStyleDown);
      // A style just changed to 0 or 4 passes over the colour row.
      return move(bRight ? eBelowStyle() : TRK_EDIT_STYLE);
    case TRK_EDIT_COLOR:
      if (bRight) return move(TRK_EDIT_COLOR_VALUE);
      return move(bDown ? TRK_EDIT_SAVE : TRK_EDIT_STYLE);
    case TRK_EDIT_COLOR_VALUE:
      if (bUp) return step(T_NAV_vETColorUp);
      if (bDown) return step(T_NAV_vETColorDown);
      return move(bRight ? TRK_EDIT_SAVE : TRK_EDIT_COLOR);
    case TRK_EDIT_SAVE:
      if (bDown) return d == TRK_CURRENT ? MOVE_REFUSED : MOVE_DONE;
      // Right on Save is the action itself, and vFinish plays its click; MOVE_NOTHING keeps bKeys
      // from adding a second.
      if (bRight) {
        // The save closes the dialog and clicks itself.
        return step(pfnSaveOf(d));
      }
      return move(eAboveSave());
    default:
      return MOVE_NOTHING;
  }
}

BOOLEAN bKeys(TRK_DIALOG d, MSG_KEY_CHANGE *pMsg) {
  // Only presses count. Releases, and keys meant for another dialog, return FALSE so the caller
  // knows they were not used.
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_TrkEdit.eState == TRK_EDIT_NONE || s_TrkEdit.eDialog != d) return FALSE;
  if (pMsg->key == KEY_BIT_EXIT) {
    // An odd state is a row, where EXIT leaves the dialog, with a question if something changed.
    // An even one is a value, where EXIT goes back to the row one number below and keeps the value
    // as changed.
    if ((s_TrkEdit.eState & 1u) != 0) {
      if (s_TrkEdit.bDirty) {
        T_NAV_CONF_vSetup(&Save_Changes, pfnSaveOf(d), T_NAV_vETCancel);
        vClick();
      } else {
        // No click here, since vFinish plays one.
        T_NAV_vETCancel();
      }
    } else {
      vGo(static_cast<TRK_EDIT_STATE>(s_TrkEdit.eState - 1));
      vClick();
    }
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  const MOVE_RESULT r = eCursor(pMsg->cursor, pMsg);
  // Must stay silent for MOVE_NOTHING, or each value step would click twice.
  if (r != MOVE_NOTHING) vClick(r == MOVE_DONE);
  return TRUE;
}

// Marks a changed value with its flag, or refuses an end of its range.
void vStepped(bool bChanged, BOOLEAN &bFlag) {
  // The flags are set and not taken back: stepping a value away and back again still leaves it
  // marked and written by the save.
  if (bChanged) {
    s_TrkEdit.bDirty = TRUE;
    bFlag = TRUE;
  }
  vClick(bChanged);
}

// ---- Drawing ----

struct TRK_LAYOUT {
  // Body is the outer box and panel the inner one, each given by its lower edge and height, as y
  // grows upwards.
  S32 yBody, hBody, yPanel, hPanel;
  S32 yName, yVisibility, yStyle, yColor, ySave;  // label baselines, 0: no such row
};

// vRender leaves out the name, style or colour row when its place is 0. A hidden current track
// gets a smaller box with two rows. The editor's panel starts at 92 in a body from 17, which
// leaves the space below it for the footer.
TRK_LAYOUT sLayout() {
  switch (s_TrkEdit.eDialog) {
    case TRK_CURRENT:
      if (!s_TrkEdit.bVisible) return {314, 100, 315, 98, 0, 377, 0, 0, 339};
      return {216, 198, 217, 196, 0, 374, 336, 298, 241};
    case TRK_DEFAULTS:
      return {151, 262, 152, 260, 0, 357, 297, 237, 177};
    default:
      return {17, 396, 92, 320, 357, 297, 237, 177, 117};
  }
}

void vValueBox(BITMAP *pBitmap, S32 x, S32 yBox, S32 w, bool bEditing) {
  // The fill goes first and lies one pixel inside, 25 high in the rim's 27, so the rim is drawn
  // around it.
  if (bEditing) {
    POINT f{x + 1, yBox + 1};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &f, static_cast<U32>(w - 2), 25);
  }
  POINT p{x, yBox};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(w), 27, 3);
}

void vLine(BITMAP *pBitmap, S32 xa, S32 xb, S32 y) {
  POINT a{xa, y}, b{xb, y};
  G_LINE_vDraw(pBitmap, cColor(COLOR_TEXT), &a, &b);
}

// The style's sample across the value box, on the box's middle line.
void vStyleSample(BITMAP *pBitmap, S32 yBox, S32 yBaseline) {
  const S32 y = yBox + 12;
  switch (s_TrkEdit.u32Style) {
    case 0:  // breadcrumbs: 18 small dots
      for (S32 x = 436; x <= 657; x += 13) {
        POINT p{x, y - 1};
        G_BOX_vDrawFilled(pBitmap, cColor(COLOR_TEXT), &p, 3, 3);
      }
      break;
    case 1:  // short dashes
      // The end is cut at 660. The last dash starts at 436 + 28 * 8 = 660 and so shrinks to a
      // single point instead of sticking out.
      for (S32 x = 436; x <= 660; x += 8) vLine(pBitmap, x, x + 3 < 660 ? x + 3 : 660, y);
      break;
    case 2:
      vLine(pBitmap, 436, 660, y);
      break;
    case 3:
      // Two lines on neighbouring rows make the heavier stroke.
      vLine(pBitmap, 436, 660, y);
      vLine(pBitmap, 436, 660, y + 1);
      break;
    default: {
      POINT t{437, yBaseline};
      G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(pcText(TRK_Color_By_Depth)));
      break;
    }
  }
}

void vColorSample(BITMAP *pBitmap, S32 yBox) {
  POINT p{436, yBox + 4};
  G_BOX_vDraw(pBitmap, cColor(COLOR_RIM), &p, 224, 19);
  if (s_TrkEdit.eDialog == TRK_DEFAULTS && s_TrkEdit.bUseRandomColor) {
    // The random choice: every colour, the last first, in 16 strips.
    S32 x = 437;
    for (U32 i = 0; i < 16; ++i) {
      // 14 strips of 14 and 2 of 13 make 196 + 26 = 222, the same width as the single-colour
      // sample below.
      const U32 w = i < 14 ? 14 : 13;
      POINT s{x, yBox + 5};
      // Strip 0 takes table entry 148 + 15 = 163, strip 15 takes 148.
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_TRACK_FIRST + 15 - i), &s, w, 17);
      x += static_cast<S32>(w);
    }
    return;
  }
  POINT f{437, yBox + 5};
  // The mask keeps the index within the 16 track colours, 148 to 163, whatever number was stored.
  G_BOX_vDrawFilled(pBitmap, cColor(COLOR_TRACK_FIRST + (s_TrkEdit.u32ActualColor & 15u)), &f, 222, 17);
}

void vNameValue(BITMAP *pBitmap, S32 yBaseline) {
  const bool bEditing = s_TrkEdit.eState == TRK_EDIT_NAME_VALUE;
  POINT p{390, yBaseline - 5};
  if (bEditing) {
    POINT f{391, yBaseline - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &f, 273, 25);
  }
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 275, 27, 3);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  if (!bEditing) {
    // Outside editing the name goes out in one call; the character loop below is needed only to
    // find and mark the cursor.
    POINT t{395, yBaseline};
    G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(s_TrkEdit.sName));
    return;
  }
  S32 x = 395;
  for (S32 i = 0; s_TrkEdit.sName[i] != '\0'; ++i) {
    // Each character becomes a string of its own so that its width can be measured and its colour
    // chosen. The one at the cursor is drawn in the background colour on a filled box.
    const char ac[2] = {s_TrkEdit.sName[i], '\0'};
    const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(ac)));
    if (i == s_TrkEdit.nPosition) {
      POINT b{x - 1, yBaseline - 3};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_RIM), &b, static_cast<U32>(w + 2), 23);
    }
    POINT t{x, yBaseline};
    G_STRING_vPut(pBitmap, cColor(i == s_TrkEdit.nPosition ? COLOR_BACKGROUND : COLOR_TEXT), &t, pFont, pb(ac));
    x += w;
  }
}

void vFooter(BITMAP *pBitmap) {
  T_NAV_EDIT_vDrawFooter(pBitmap, 18, 72, s_TrkEdit.u32DateTime, nullptr);
  char ac[48];
  // The size limit cuts a long translation instead of overrunning the buffer.
  std::snprintf(ac, sizeof ac, "%d %s", static_cast<int>(s_TrkEdit.u16Count), pcText(TRK_Trackpoints));
  POINT b{306, 62};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &b, std_16x17_font_def_ptr, pb(ac));
}

void vRender(BITMAP *pBitmap, TRK_DIALOG d) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // The record may have been closed or taken over by another dialog since the frame chose this
  // render; then nothing is drawn.
  if (s_TrkEdit.eDialog != d || s_TrkEdit.eState == TRK_EDIT_NONE) return;
  const TRK_LAYOUT L = sLayout();
  const TRK_EDIT_STATE e = s_TrkEdit.eState;
  POINT p{289, L.yBody};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 382, static_cast<U32>(L.hBody), 6);
  T_NAV_vDrawTitleBox(pBitmap, s_TrkEdit.pTitle, s_TrkEdit.nLang);
  T_NAV_EDIT_vDrawPanel(pBitmap, L.yPanel, L.hPanel);
  if (d == TRK_EDITOR) vFooter(pBitmap);
  if (L.yName != 0) {
    T_NAV_EDIT_vDrawLabel(pBitmap, pcText(TRK_Name), L.yName, e == TRK_EDIT_NAME);
    vNameValue(pBitmap, L.yName);
  }
  // Visibility: the box as wide as the wider of its two texts.
  const char *pcHidden = pcText(TRK_Hidden), *pcVisible = pcText(TRK_Visible);
  // Both texts are measured whichever is shown, so the box keeps its width when the value changes.
  const U32 wH = G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcHidden));
  const U32 wV = G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcVisible));
  T_NAV_EDIT_vDrawLabel(pBitmap, pcText(TRK_Visibility), L.yVisibility, e == TRK_EDIT_VISIBILITY);
  vValueBox(pBitmap, VALUE_X, L.yVisibility - 5, static_cast<S32>((wH > wV ? wH : wV) + 21),
            e == TRK_EDIT_VISIBILITY_VALUE);
  POINT t{437, L.yVisibility};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(s_TrkEdit.bVisible ? pcVisible : pcHidden));
  if (L.yStyle != 0) {
    T_NAV_EDIT_vDrawLabel(pBitmap, pcText(TRK_Style), L.yStyle, e == TRK_EDIT_STYLE);
    vValueBox(pBitmap, VALUE_X, L.yStyle - 5, VALUE_W, e == TRK_EDIT_STYLE_VALUE);
    vStyleSample(pBitmap, L.yStyle - 5, L.yStyle);
  }
  // The layout keeps a place for the colour whenever the style row is there, so for an uncoloured
  // style the place stays empty and Save does not move.
  if (L.yColor != 0 && bColoured()) {
    T_NAV_EDIT_vDrawLabel(pBitmap, pcText(TRK_Color), L.yColor, e == TRK_EDIT_COLOR);
    vValueBox(pBitmap, VALUE_X, L.yColor - 5, VALUE_W, e == TRK_EDIT_COLOR_VALUE);
    vColorSample(pBitmap, L.yColor - 5);
  }
  T_NAV_EDIT_vDrawSaveRow(pBitmap, pcText(Save), L.ySave, e == TRK_EDIT_SAVE);
}

}  // namespace

// ---- Opening ----

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void) {
  // Fills the record completely before opening the frame, all under one hold, so the view task
  // cannot draw a half-filled dialog. The other two setups do the same.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vBegin(TRK_CURRENT, TRK_EDIT_VISIBILITY);
  s_TrkEdit.pTitle = &TRK_Current_Track;
  BOOLEAN b = TRUE;
  // A setting that cannot be fetched counts as visible, whatever b holds after the failed call.
  s_TrkEdit.bVisible = H_DATABASE_bFetchBoolean(FCID("SCTV"), &b, nullptr, nullptr) ? b : TRUE;
  s_TrkEdit.u32Style = u32Setting(FCID("SNCP"), 3);
  s_TrkEdit.u32ActualColor = u32Setting(FCID("SNCC"), 7);
  T_NAV_EDIT_vOpen(NAV_EDIT_CURRENT_TRACK_APPEARANCE, s_TrkEdit.pTitle, nullptr);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vBegin(TRK_DEFAULTS, TRK_EDIT_VISIBILITY);
  s_TrkEdit.pTitle = &TRK_Default_Track;
  // This flag is stored as a number: any value but 0 means visible, and T_NAV_vEDTSave writes all
  // bits set for it.
  s_TrkEdit.bVisible = u32Setting(FCID("SNDV"), 0xFFFFFFFFu) != 0;
  s_TrkEdit.u32Style = u32Setting(FCID("SNDS"), 0);
  // The choice and the colour drawn for it are two settings. For the random choice the second
  // holds the colour picked when it was made.
  s_TrkEdit.u32ColorSetting = u32Setting(FCID("SNRC"), 0);
  s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == TRK_RANDOM_COLOR_CHOICE;
  s_TrkEdit.u32ActualColor = u32Setting(FCID("SNDC"), 0);
  T_NAV_EDIT_vOpen(NAV_EDIT_TRACK_DEFAULT, s_TrkEdit.pTitle, nullptr);
}

// pSave and pCancel may be null; otherwise vFinish calls the one that applies with nIndex once the
// dialog is closed. The track's values are copied, so the track itself stays as it is until the
// save.
void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, TRK_EDIT_DONE *pSave, TRK_EDIT_DONE *pCancel, NAV_EDIT_TEXT pTitle) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vBegin(TRK_EDITOR, TRK_EDIT_NAME);
  s_TrkEdit.pTitle = pTitle;
  s_TrkEdit.nIndex = nIndex;
  s_TrkEdit.pSave = pSave;
  s_TrkEdit.pCancel = pCancel;
  T_NAV_vCopyTrackInfo(nIndex, s_TrkEdit.sName, sizeof s_TrkEdit.sName, &s_TrkEdit.u16Count, &s_TrkEdit.u32DateTime);
  // Ends the name whatever the copy left in the last byte; the name functions and the drawing look
  // for the terminator.
  s_TrkEdit.sName[sizeof s_TrkEdit.sName - 1] = '\0';
  s_TrkEdit.bVisible = T_NAV_bGetTrackVisibility(nIndex);
  s_TrkEdit.u32Style = T_NAV_nGetTrackStyle(nIndex);
  s_TrkEdit.u32ActualColor = T_NAV_nGetTrackColor(nIndex);
  T_NAV_EDIT_vOpen(NAV_EDIT_TRACK, pTitle, nullptr);
}

// ---- Value steps ----

void T_NAV_vETVisibilityUp(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // The old value is taken before it is overwritten, as it decides whether this was a change.
  // Hidden is the upper of the two values, so up on hidden is refused.
  const bool b = s_TrkEdit.bVisible != FALSE;
  s_TrkEdit.bVisible = FALSE;
  vStepped(b, s_TrkEdit.bVisibleDirty);
}

void T_NAV_vETVisibilityDown(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const bool b = s_TrkEdit.bVisible == FALSE;
  s_TrkEdit.bVisible = TRUE;
  vStepped(b, s_TrkEdit.bVisibleDirty);
}

void T_NAV_vETStyleUp(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Style 0 is the upper end and 4 the lower. From 2, up gives 1; from 0 it is refused and no flag
  // is set.
  const bool b = s_TrkEdit.u32Style > 0;
  if (b) --s_TrkEdit.u32Style;
  vStepped(b, s_TrkEdit.bStyleDirty);
}

void T_NAV_vETStyleDown(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const bool b = s_TrkEdit.u32Style < STYLE_LAST;
  if (b) ++s_TrkEdit.u32Style;
  vStepped(b, s_TrkEdit.bStyleDirty);
}

void T_NAV_vETColorUp(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_TrkEdit.eDialog == TRK_DEFAULTS) {
    // On the choice, which may be the random one above the last colour.
    const bool b = s_TrkEdit.u32ColorSetting > 0;
    if (b) {
      // Leaving the random choice upwards gives the choice just below it and replaces the colour
      // drawn at random, so setting and colour agree again.
      s_TrkEdit.u32ActualColor = s_TrkEdit.u32ColorSetting - 1;
      s_TrkEdit.u32ColorSetting = s_TrkEdit.u32ActualColor;
      s_TrkEdit.bUseRandomColor = FALSE;
    }
    vStepped(b, s_TrkEdit.bColorDirty);
    return;
  }
  // The other dialogs have no random choice and step the colour itself, from 0 to 15.
  const bool b = s_TrkEdit.u32ActualColor > 0;
  if (b) {
    --s_TrkEdit.u32ActualColor;
    s_TrkEdit.bUseRandomColor = FALSE;
  }
  vStepped(b, s_TrkEdit.bColorDirty);
}

void T_NAV_vETColorDown(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_TrkEdit.eDialog == TRK_DEFAULTS) {
    const bool b = s_TrkEdit.u32ColorSetting < TRK_RANDOM_COLOR_CHOICE;
    if (b) {
      // The setting moves first, because both the random flag and the colour are derived from its
      // new value.
      ++s_TrkEdit.u32ColorSetting;
      s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == TRK_RANDOM_COLOR_CHOICE;
      // The random choice draws a colour now, one of the first fifteen.
      s_TrkEdit.u32ActualColor =
          s_TrkEdit.bUseRandomColor ? static_cast<U32>(std::rand()) % 15 : s_TrkEdit.u32ColorSetting;
    }
    vStepped(b, s_TrkEdit.bColorDirty);
    return;
  }
  // Stops at 15; only the defaults dialog has a further choice beyond the last colour.
  const bool b = s_TrkEdit.u32ActualColor < COLOR_LAST;
  if (b) ++s_TrkEdit.u32ActualColor;
  vStepped(b, s_TrkEdit.bColorDirty);
}

// ---- Saves ----

void T_NAV_vECTSave(void) {
  bool bRedraw = false;
  TRK_EDIT_DONE *pDone = nullptr;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    // Each value is written only if its own step flagged it. The callback and the redraw decision
    // are read in the same hold, because after vFinish the record may belong to another dialog.
    if (s_TrkEdit.bStyleDirty) H_DATABASE_bUpdateValueU32(FCID("SNCP"), s_TrkEdit.u32Style, P_NORMAL);
    if (s_TrkEdit.bColorDirty) H_DATABASE_bUpdateValueU32(FCID("SNCC"), s_TrkEdit.u32ActualColor, P_NORMAL);
    if (s_TrkEdit.bVisibleDirty) H_DATABASE_bUpdateValueBoolean(FCID("SCTV"), s_TrkEdit.bVisible, P_NORMAL);
    bRedraw = s_TrkEdit.bStyleDirty || s_TrkEdit.bColorDirty;
    pDone = s_TrkEdit.pSave;
  }
  vFinish(pDone);
  // The track's picture in the chart images; a visibility change is drawn by
  // the overlay without them.
  if (bRedraw) T_CHART_vReRenderAll();
}

void T_NAV_vEDTSave(void) {
  TRK_EDIT_DONE *pDone = nullptr;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (s_TrkEdit.bVisibleDirty) H_DATABASE_bUpdateValueU32(FCID("SNDV"), s_TrkEdit.bVisible ? 0xFFFFFFFFu : 0, P_NORMAL);
    if (s_TrkEdit.bStyleDirty) H_DATABASE_bUpdateValueU32(FCID("SNDS"), s_TrkEdit.u32Style, P_NORMAL);
    if (s_TrkEdit.bColorDirty) {
      // The choice and its colour are written together, so the stored pair stays consistent.
      H_DATABASE_bUpdateValueU32(FCID("SNRC"), s_TrkEdit.u32ColorSetting, P_NORMAL);
      H_DATABASE_bUpdateValueU32(FCID("SNDC"), s_TrkEdit.u32ActualColor, P_NORMAL);
    }
    pDone = s_TrkEdit.pSave;
  }
  // No redraw follows, as this save writes settings and changes no track.
  vFinish(pDone);
}

void T_NAV_vETSave(void) {
  bool bRedraw = false;
  TRK_EDIT_DONE *pDone = nullptr;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    const U32 n = s_TrkEdit.nIndex;
    // The name is written at each save, changed or not, because no separate flag tells.
    T_NAV_vRenameTrack(n, s_TrkEdit.sName);
    if (s_TrkEdit.bVisibleDirty) T_NAV_vSetTrackVisibility(n, s_TrkEdit.bVisible);
    if (s_TrkEdit.bStyleDirty) T_NAV_bSetTrackStyle(n, s_TrkEdit.u32Style);
    if (s_TrkEdit.bColorDirty) T_NAV_bSetTrackColor(n, s_TrkEdit.u32ActualColor);
    // A new name alone does not redraw the charts.
    bRedraw = s_TrkEdit.bVisibleDirty || s_TrkEdit.bStyleDirty || s_TrkEdit.bColorDirty;
    pDone = s_TrkEdit.pSave;
  }
  vFinish(pDone);
  // Comes after the dialog is closed and its done function has run, outside the hold taken above.
  if (bRedraw) T_CHART_vReRenderAll();
}

// The discard action of all three dialogs: it writes nothing, and what was stepped stays in the
// record until the next opening replaces it.
void T_NAV_vETCancel(void) {
  TRK_EDIT_DONE *pDone = nullptr;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    pDone = s_TrkEdit.pCancel;
  }
  vFinish(pDone);
}

// ---- The frame's entries ----

BOOLEAN T_NAV_vCurrentTrackAppearanceHandleKeys(MSG_KEY_CHANGE *pMsg) { return bKeys(TRK_CURRENT, pMsg); }
// This and the entries around it only bind the common key and draw functions to one dialog; bKeys
// and vRender check that it is the open one.
BOOLEAN T_NAV_vTrackDefaultsHandleKeys(MSG_KEY_CHANGE *pMsg) { return bKeys(TRK_DEFAULTS, pMsg); }
BOOLEAN T_NAV_vEditTrackHandleKeys(MSG_KEY_CHANGE *pMsg) { return bKeys(TRK_EDITOR, pMsg); }
void T_NAV_vCurrentTrackAppearanceRender(BITMAP *pBitmap) { vRender(pBitmap, TRK_CURRENT); }
void T_NAV_vTrackDefaultsRender(BITMAP *pBitmap) { vRender(pBitmap, TRK_DEFAULTS); }
void T_NAV_vEditTrackRender(BITMAP *pBitmap) { vRender(pBitmap, TRK_EDITOR); }

TRK_EDIT_VIEW T_NAV_EDIT_sTrackEditView(void) {
  // The view is a full copy taken under the lock, so the caller can read it afterwards without
  // one.
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  TRK_EDIT_VIEW v{};
  v.eState = s_TrkEdit.eState;
  v.nPosition = static_cast<U32>(s_TrkEdit.nPosition);
  // Copies as many bytes as the view's name holds, which therefore must not be longer than the
  // record's 20.
  std::memcpy(v.sName, s_TrkEdit.sName, sizeof v.sName);
  v.bDirty = s_TrkEdit.bDirty;
  v.bVisible = s_TrkEdit.bVisible;
  v.u32Style = s_TrkEdit.u32Style;
  v.u32ActualColor = s_TrkEdit.u32ActualColor;
  v.u32ColorSetting = s_TrkEdit.u32ColorSetting;
  v.bUseRandomColor = s_TrkEdit.bUseRandomColor;
  return v;
}
