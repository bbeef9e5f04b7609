// The enhance dialogs of the three imaging pictures (side-looking, 360 and
// down-looking): a small box at the bottom of the view in which the cursor pad
// steps the picture's sensitivity, contrast, sharpening and contour mode. The
// dialog only writes the data-store items; the history task's reactions turn
// them into the picture's tables and filters and repaint it, so the picture
// follows while the dialog is open.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "history/t_n_history.h"
#include "mbox_id.h"
#include "menu/t_menu.h"
#include "menu/u_menu_controls.h"
#include "sema_id.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// Runs three dialogs with one set of functions, each dialog being a constant design plus a small
// state record. Opening one marks it active, registers its keys and puts its layer on the view;
// the view then calls the render function, which reads the current values from the data store on
// each draw. Keys come in through T_N_HISTORY_bEnhanceDialogKey, which finds the open dialog,
// moves its active row or writes a new value, and asks for a new frame. No value is cached here,
// so the store is the only link between a key press and what the box shows.
constexpr U32 KEYS_OTHER = 0xFFEF;
// The two masks are complementary within 16 bits, so every key bit is registered once. They are
// kept apart because the cursor pad is registered with different options from the other keys.
constexpr U32 KEYS_CURSOR = 0x0010;
constexpr U32 ROW_HEIGHT = 18;

// What tells the three dialogs apart.
struct ENHANCE_DESIGN {
  // Indexed by item number from 1: sensitivity, contrast, sharpening, contour mode. The items
  // count limits which entries are reached, so with 3 items the last one goes unused.
  FOURCHARID ids[5];  // entry 0 unused
  LAYER_ID layer;
  const char *const *title;
  S32 items;       // 4, or 3 without the contour row
  bool fixedLeft;  // at x 160 rather than centred on the picture
  bool autoText;   // a sensitivity of 0 reads "Auto"
  // Draws both arrows on the active row even at the end of a range; otherwise an arrow appears
  // only when a step that way is possible.
  bool arrowsAlways;
  bool remeasure;  // measured again after a change of language
};

// The state of one dialog, kept between openings.
struct ENHANCE_DIALOG {
  const ENHANCE_DESIGN &d;
  BOOLEAN bActive;
  // Counts from 1, matching ids and s_apLabels. Closing doesn't reset it, so a dialog opens again
  // on the row last used.
  S32 s32ActiveItem;
  // Measuring waits for the first render, since the sizes depend on text widths in the language
  // then in use.
  BOOLEAN bNeedsInit;
  // The language of the last measurement; -1 before there has been one.
  int nLanguage;
  S32 ss32ParmBoxWidth, ss32ParmBoxHeight, ss32Width, ss32Height, ss32AnchorX, ss32AnchorY;
};

const ENHANCE_DESIGN s_FvDesign{{0, FCID("SSSS"), FCID("SSSN"), FCID("SSSL"), FCID("FVTM")},
                                FV_ENHANCE_LAYER,
                                HISTORY_FV_Enhance,
                                4,
                                false,
                                false,
                                false,
                                false};
const ENHANCE_DESIGN s_SweepDesign{{0, FCID("SMSS"), FCID("SMSN"), FCID("SMSL"), FCID("SMTM")},
                                   SWEEP_ENHANCE_LAYER,
                                   HISTORY_360_Enhance,
                                   4,
                                   true,
                                   true,
                                   true,
                                   true};
const ENHANCE_DESIGN s_PvDesign{{0, FCID("SDSS"), FCID("SDSN"), FCID("SDSL"), FCID("SDCM")},
                                PV_ENHANCE_LAYER,
                                HISTORY_PV_Enhance,
                                3,
                                false,
                                false,
                                false,
                                false};

ENHANCE_DIALOG s_Fv{s_FvDesign, FALSE, 1, TRUE, -1, 0, 0, 0, 0, 0, 0};
ENHANCE_DIALOG s_Sweep{s_SweepDesign, FALSE, 1, TRUE, -1, 0, 0, 0, 0, 0, 0};
ENHANCE_DIALOG s_Pv{s_PvDesign, FALSE, 1, TRUE, -1, 0, 0, 0, 0, 0, 0};

const char *s_pcText(const char *const *table) { return table[nCurrentLanguage()]; }
const BYTE *s_pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
S32 s_s32Width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, s_pb(pc))); }
COLOR s_col(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

// Indexed by item number, like ids; entry 0 is only a filler and must not be passed to s_pcText.
const char *const *s_apLabels[5] = {nullptr, HISTORY_Sensitivity, HISTORY_Contrast, HISTORY_Sharpness,
                                    HISTORY_Contour_Mode};
const char *const *s_apSharpness[4] = {HISTORY_Off, HISTORY_Low, HISTORY_Med, HISTORY_High};

// The result starts at 0 before the fetch. Zero is below the range of the first two items, so
// callers must cope with it.
U32 s_u32Value(const ENHANCE_DIALOG &g, S32 item) {
  U32 v = 0;
  H_DATABASE_bFetchU32(g.d.ids[item], &v, nullptr, nullptr);
  return v;
}

// The lowest and highest value the dialog steps an item to.
U32 s_u32Min(S32 item) { return item <= 2 ? 1 : 0; }
// Together with s_u32Min this gives 1 to 20 for sensitivity and contrast, 0 to 3 for sharpening,
// and 0 or 1 for contour mode. The same limits govern the key steps and the arrows, so the two
// must be changed together.
U32 s_u32Max(S32 item) { return item <= 2 ? 20 : item == 3 ? 3 : 1; }

// The value as the dialog shows it.
void s_vValueText(const ENHANCE_DIALOG &g, S32 item, U32 v, char *text, size_t size) {
  if (item <= 2) {
    if (item == 1 && v == 0 && g.d.autoText)
      std::snprintf(text, size, "%s", s_pcText(HISTORY_Auto));
    else
      std::snprintf(text, size, "%02u", v);
  } else if (item == 3) {
    // The clamp keeps a stored value above 3 inside the four-entry table; it then reads as High.
    std::snprintf(text, size, "%s", s_pcText(s_apSharpness[std::min<U32>(v, 3)]));
  } else {
    std::snprintf(text, size, "%s", s_pcText(v != 0 ? HISTORY_On : HISTORY_Off));
  }
}

// Sizes the box so that the widest label, or the title, fits beside the widest value text in the
// current language. If the labels need 130 pixels and the values 40, the value box is 44 wide and
// the dialog 130 + 44 + 33 = 207. Without fixedLeft its left edge is then 480 - 103 = 377.
void s_vMeasure(ENHANCE_DIALOG &g) {
  S32 values = s_s32Width(s_pcText(HISTORY_Auto));
  for (const char *const *t : {HISTORY_Off, HISTORY_Low, HISTORY_Med, HISTORY_High, HISTORY_On})
    values = std::max(values, s_s32Width(s_pcText(t)));
  S32 labels = s_s32Width(s_pcText(g.d.title));
  for (S32 i = 1; i <= g.d.items; ++i) labels = std::max(labels, s_s32Width(s_pcText(s_apLabels[i])));
  g.ss32ParmBoxWidth = values + 4;
  g.ss32ParmBoxHeight = ROW_HEIGHT;
  g.ss32Width = labels + g.ss32ParmBoxWidth + 33;
  // Rows are 21 pixels apart, so the height depends on the item count: 95 for four rows and 70 for
  // three. The title bar stands above this height.
  g.ss32Height = g.d.items == 4 ? 4 * 18 + 23 : 3 * 18 + 16;
  g.ss32AnchorX = g.d.fixedLeft ? 160 : 480 - g.ss32Width / 2;
  g.ss32AnchorY = 1;
  g.nLanguage = nCurrentLanguage();
  g.bNeedsInit = FALSE;
}

void s_vRender(ENHANCE_DIALOG &g, BITMAP *b) {
  if (b == nullptr) return;
  // The position and sizes used below are valid only after a measurement. A later change of
  // language triggers another one only for designs with remeasure set.
  if (g.bNeedsInit || (g.d.remeasure && g.nLanguage != nCurrentLanguage())) s_vMeasure(g);
  const S32 X = g.ss32AnchorX, Y = g.ss32AnchorY, W = g.ss32Width, H = g.ss32Height, P = g.ss32ParmBoxWidth;
  const U32 uW = static_cast<U32>(W), uH = static_cast<U32>(H);
  // Painted back to front: the panel, the title bar over its top edge, then a double outline
  // around each. Moving a fill below the outlines would cover them.
  POINT a{X - 1, Y - 1};
  G_BOX_vDrawRoundedFilled(b, s_col(129), &a, uW + 2, uH + 2, 6);
  a = {X - 1, Y + H - 3};
  G_BOX_vDrawRoundedFilled(b, s_col(128), &a, uW + 2, 26, 6);
  a = {X, Y};
  G_BOX_vDrawRounded(b, s_col(131), &a, uW, uH, 5);
  a = {X + 1, Y + 1};
  G_BOX_vDrawRounded(b, s_col(131), &a, uW - 2, uH - 2, 3);
  a = {X, Y + H - 2};
  G_BOX_vDrawRounded(b, s_col(131), &a, uW, 24, 5);
  a = {X + 1, Y + H - 1};
  G_BOX_vDrawRounded(b, s_col(131), &a, uW - 2, 22, 3);
  const char *title = s_pcText(g.d.title);
  a = {X + W / 2 - s_s32Width(title) / 2, Y + H + 3};
  G_STRING_vPut(b, s_col(131), &a, std_11x14_font_def_ptr, s_pb(title));
  // Rows from the bottom: the last item lowest, sensitivity at the top.
  for (S32 k = 0; k < g.d.items; ++k) {
    // y grows upwards, so counting k up means counting items down. With four items, k = 0 puts
    // contour mode at Y + 7 and k = 3 puts sensitivity at Y + 70.
    const S32 item = g.d.items - k;
    const S32 y = Y + 7 + 21 * k;
    a = {X + 5, y};
    G_STRING_vPut(b, s_col(131), &a, std_11x14_font_def_ptr, s_pb(s_pcText(s_apLabels[item])));
    POINT box{X + W - 15 - P, y - 2};
    G_BOX_vDrawRoundedFilled(b, s_col(128), &box, static_cast<U32>(P), ROW_HEIGHT, 3);
    G_BOX_vDrawRounded(b, s_col(131), &box, static_cast<U32>(P), ROW_HEIGHT, 3);
    const U32 v = s_u32Value(g, item);
    char text[32];
    s_vValueText(g, item, v, text, sizeof text);
    a = {box.x + P / 2 - s_s32Width(text) / 2, y};
    G_STRING_vPut(b, s_col(131), &a, std_11x14_font_def_ptr, s_pb(text));
    if (item != g.s32ActiveItem) continue;
    // The limits are the ones s_vKey uses. A contrast of 1 therefore shows only the right arrow
    // and 20 only the left, unless the design shows both at all times.
    if (g.d.arrowsAlways || v > s_u32Min(item)) U_MENU_vDrawArrowLeft(b, POINT{X + W - 19 - P, y}, 14, s_col(131));
    if (g.d.arrowsAlways || v < s_u32Max(item)) U_MENU_vDrawArrowRight(b, POINT{X + W - 12, y}, 14, s_col(131));
  }
}

void s_vCreate(ENHANCE_DIALOG &g, DRAW_FUNCTION *pfnDraw) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  // Set before the keys are registered, because T_N_HISTORY_bEnhanceDialogKey takes a key only
  // while a dialog is marked active.
  g.bActive = TRUE;
  U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYS_OTHER, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYS_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(pfnDraw, g.d.layer, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr, nullptr);
  T_MENU_vRemoveMenus();
}

// Undoes the registrations of s_vCreate with the same two masks and the same layer; a change to
// one function needs its counterpart in the other. The active row and the measured sizes are kept.
void s_vDestroy(ENHANCE_DIALOG &g) {
  g.bActive = FALSE;
  U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYS_OTHER);
  U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYS_CURSOR);
  U_VIEW_bUnRegisterLayer(g.d.layer);
}

// One direction of the cursor pad on an open dialog.
void s_vKey(ENHANCE_DIALOG &g, CURSOR_POSITION dir) {
  const S32 i = g.s32ActiveItem;
  bool ok = false;
  switch (dir) {
    case CURSOR_NORTH:
      // The items are numbered from the top of the box, so North lowers the number. There is no
      // wrap: North on row 1 is refused.
      if ((ok = i > 1)) g.s32ActiveItem = i - 1;
      break;
    case CURSOR_SOUTH:
      if ((ok = i < g.d.items)) g.s32ActiveItem = i + 1;
      break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
      const U32 v = s_u32Value(g, i);
      // n stays equal to v when a step isn't allowed, and that equality is what marks the key as
      // refused. East takes a contrast of 19 to 20; a second press leaves it at 20, writes nothing
      // and gives the bad click.
      U32 n = v;
      if (dir == CURSOR_EAST && v < s_u32Max(i)) n = v + 1;
      // A sensitivity of 0 (automatic) cannot go lower; West refuses it.
      if (dir == CURSOR_WEST && v > s_u32Min(i) && v <= s_u32Max(i)) n = v - 1;
      if ((ok = n != v)) H_DATABASE_bUpdateValueU32(g.d.ids[i], n, P_NORMAL);
      break;
    }
    default:
      // Diagonals and anything else: nothing, not even a click.
      return;
  }
  L_SEMA_Signal(ok ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

}  // namespace

void T_N_HISTORY_vCreateFvEnhanceDialog(void) { s_vCreate(s_Fv, T_N_HISTORY_vRenderFvEnhance); }
void T_N_HISTORY_vCreateSweepEnhanceDialog(void) { s_vCreate(s_Sweep, T_N_HISTORY_vRenderSweepEnhance); }
void T_N_HISTORY_vCreatePvEnhanceDialog(void) { s_vCreate(s_Pv, T_N_HISTORY_vRenderPvEnhance); }

void T_N_HISTORY_vRenderFvEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) { s_vRender(s_Fv, pBitmap); }
void T_N_HISTORY_vRenderSweepEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) { s_vRender(s_Sweep, pBitmap); }
void T_N_HISTORY_vRenderPvEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) { s_vRender(s_Pv, pBitmap); }

void T_N_HISTORY_vDestroyFvEnhanceDialog(void) { s_vDestroy(s_Fv); }
void T_N_HISTORY_vDestroySweepEnhanceDialog(void) { s_vDestroy(s_Sweep); }
void T_N_HISTORY_vDestroyPvEnhanceDialog(void) { s_vDestroy(s_Pv); }

void T_N_HISTORY_vCreateFvSweepDialog(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// The dialogs are tried in a fixed order and only the first active one gets the key. TRUE means
// the key was used. Every cursor direction counts as used, even a diagonal that changes nothing,
// whereas keys other than Exit and the cursor pad return FALSE and are left to the caller.
BOOLEAN T_N_HISTORY_bEnhanceDialogKey(const MSG_KEY_CHANGE *pKey) {
  if (pKey == nullptr) return FALSE;
  ENHANCE_DIALOG *open = s_Fv.bActive ? &s_Fv : s_Sweep.bActive ? &s_Sweep : s_Pv.bActive ? &s_Pv : nullptr;
  if (open == nullptr) return FALSE;
  if (pKey->key == KEY_BIT_EXIT) {
    // Closing needs a new frame of its own, as the view would otherwise keep showing the box until
    // something else redraws it.
    s_vDestroy(*open);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
  }
  if (pKey->key != KEY_BIT_CURSOR) return FALSE;
  s_vKey(*open, pKey->cursor);
  return TRUE;
}

BOOLEAN T_N_HISTORY_bEnhanceDialogActive(void) {
  return (s_Fv.bActive || s_Sweep.bActive || s_Pv.bActive) ? TRUE : FALSE;
}

BOOLEAN T_N_HISTORY_bSweepEnhanceDialogActive(void) { return s_Sweep.bActive ? TRUE : FALSE; }

// Any layer other than the first two gives the down-looking dialog's row. The row is reported
// whether or not the dialog is open.
S32 T_N_HISTORY_s32EnhanceDialogItem(LAYER_ID eLayer) {
  return eLayer == FV_ENHANCE_LAYER      ? s_Fv.s32ActiveItem
         : eLayer == SWEEP_ENHANCE_LAYER ? s_Sweep.s32ActiveItem
                                         : s_Pv.s32ActiveItem;
}
