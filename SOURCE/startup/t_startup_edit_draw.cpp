// The IP address editor and its confirmation boxes on screen (view task's
// thread, under the editor's lock). Coordinates: origin bottom-left, y up.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "menu/u_menu_controls.h"
#include "startup/t_startup.h"
#include "t_startup_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Colour-table entries of the editor and of the boxes.
constexpr int COL_PANEL = 128;
constexpr int COL_PANEL_INSIDE = 129;
constexpr int COL_FRAME = 130;
constexpr int COL_TEXT = 131;
constexpr int COL_BOX_OUTLINE = 67;
constexpr int COL_BOX_TEXT = 68;
constexpr int COL_BOX_FILL = 71;

// The panel, and the title box over its top edge (kept on the screen).
constexpr S32 PANEL_X = 219, PANEL_Y = 79, PANEL_W = 362, PANEL_H = 402;
// The title box is its text plus TITLE_EXTRA wide, so it normally reaches beyond both sides of the
// panel.
constexpr S32 TITLE_H = 50, TITLE_Y = 427, TITLE_EXTRA = 319;
// The rows, from the top: the baselines of their labels; the addresses stand
// on a line of their own under their labels, the mode right of its label.
constexpr S32 LABEL_BASE[5] = {378, 330, 262, 194, 114};
// The label baselines 330, 262 and 194 put the addresses at 300, 232 and 164, each above the next
// label.
constexpr S32 VALUE_LINE = 30;  // from a label's baseline down to its address
constexpr S32 LABEL_X = 237, MODE_X = 372, ADDRESS_X = 262;
constexpr U32 ARROW = 17;

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }
const FONT_DEF *F16() { return std_16x17_font_def_ptr; }
// Widths and heights are made signed here because the layout subtracts them, and a difference may
// go below zero.
S32 W16(const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(F16(), Bytes(text))); }
S32 Asc16() { return static_cast<S32>(G_FONTS_u32GetCoreHeight(F16())); }  // capitals above the baseline
S32 Desc16() { return static_cast<S32>(G_FONTS_u32GetDescenderHeight(F16())); }

void Text(BITMAP *b, int col, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(col), &p, F16(), Bytes(text));
}
// Empty or negative sizes draw nothing. Without that test the casts to U32 would turn a negative
// width into a huge one. A radius of 0 selects the square-cornered calls.
void Box(BITMAP *b, int col, S32 x, S32 y, S32 w, S32 h, U32 r, bool filled) {
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  if (r == 0) {
    filled ? G_BOX_vDrawFilled(b, Col(col), &p, static_cast<U32>(w), static_cast<U32>(h))
           : G_BOX_vDraw(b, Col(col), &p, static_cast<U32>(w), static_cast<U32>(h));
  } else {
    filled ? G_BOX_vDrawRoundedFilled(b, Col(col), &p, static_cast<U32>(w), static_cast<U32>(h), r)
           : G_BOX_vDrawRounded(b, Col(col), &p, static_cast<U32>(w), static_cast<U32>(h), r);
  }
}
void Line(BITMAP *b, int col, S32 x0, S32 y0, S32 x1, S32 y1) {
  POINT a{x0, y0}, e{x1, y1};
  G_LINE_vDraw(b, Col(col), &a, &e);
}

// A label, framed and followed by an arrow when its line is selected.
void Label(BITMAP *b, S32 base, const char *text, bool selected) {
  const S32 w = W16(text);
  // The frame leaves 4 pixels below the descenders and 4 above the capitals. With capitals of 12
  // and descenders of 4, a baseline of 378 gives a box from 370, 24 high, round text reaching from
  // 374 to 390.
  const S32 boxY = base - Desc16() - 4;
  const S32 boxH = Asc16() + Desc16() + 8;
  if (selected) {
    // The filled box has to come before the text, which it would otherwise cover. It extends 6
    // pixels past the text on both sides, and the arrow starts another 6 pixels to the right.
    Box(b, COL_PANEL, LABEL_X - 6, boxY, w + 12, boxH, 3, true);
    Box(b, COL_FRAME, LABEL_X - 6, boxY, w + 12, boxH, 3, false);
    U_MENU_vDrawArrowRight(b, POINT{LABEL_X + w + 12, boxY + (boxH - static_cast<S32>(ARROW)) / 2}, ARROW,
                           Col(COL_FRAME));
  }
  Text(b, COL_TEXT, LABEL_X, base, text);
}

// An address text, character by character, with the byte being edited framed.
void Address(BITMAP *b, S32 base, const char *text, int col, S32 framedFrom) {
  S32 x = ADDRESS_X;
  for (S32 i = 0; text[i] != '\0'; ++i) {
    const S32 w = static_cast<S32>(G_FONTS_u32GetWidth(F16(), static_cast<BYTE>(text[i])));
    // A framedFrom of -1 matches no index, so nothing is framed.
    if (i == framedFrom) {
      S32 bw = 0;
      for (S32 k = 0; k < 3 && text[i + k] != '\0'; ++k)
        bw += static_cast<S32>(G_FONTS_u32GetWidth(F16(), static_cast<BYTE>(text[i + k])));
      Box(b, COL_PANEL, x - 3, base - Desc16() - 3, bw + 6, Asc16() + Desc16() + 6, 2, true);
      Box(b, COL_FRAME, x - 3, base - Desc16() - 3, bw + 6, Asc16() + Desc16() + 6, 2, false);
    }
    POINT p{x, base};
    G_FONTS_vPut(b, Col(col), &p, F16(), static_cast<BYTE>(text[i]));
    x += w;
  }
}

}  // namespace

// Never returns null, so callers can measure or print the result directly. A language out of range
// or without an entry falls back to entry 0, and a missing table or entry 0 gives an empty text.
const char *T_STARTUP_pcTextIn(const char *const *ppcTable, U32 u32Language) {
  if (ppcTable == nullptr) return "";
  const char *p = u32Language < NUMBER_OF_LANGUAGES ? ppcTable[u32Language] : nullptr;
  if (p == nullptr) p = ppcTable[0];
  return p != nullptr ? p : "";
}

void T_STARTUP_EDIT_vRenderIPAddressSetup(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  // Held until the drawing ends, because the state test and all later reads through e must see the
  // same edit. The buffer is only dereferenced once the state is known to be
  // STARTUP_EDIT_IPADDRESS.
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  if (T_STARTUP_EDIT_eState() != STARTUP_EDIT_IPADDRESS) return;
  const IPA_EDIT &e = *T_STARTUP_EDIT_psBuffer();
  const U32 lang = static_cast<U32>(nCurrentLanguage());
  auto T = [lang](const char *const *table) { return T_STARTUP_pcTextIn(table, lang); };

  // Painted from the outside in: fill, outline, second outline 3 pixels further in, then the inner
  // fill. The first fill stays visible as a strip between the two outlines.
  Box(pBitmap, COL_PANEL, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 6, true);
  Box(pBitmap, COL_TEXT, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 6, false);
  Box(pBitmap, COL_TEXT, PANEL_X + 3, PANEL_Y + 3, PANEL_W - 6, PANEL_H - 6, 4, false);
  Box(pBitmap, COL_PANEL_INSIDE, PANEL_X + 4, PANEL_Y + 4, PANEL_W - 8, PANEL_H - 8, 3, true);

  const char *title = T(STARTUP_EDIT_Title);
  // The box shares the panel's centre, x = 400. On a bitmap 800 wide a title of 200 gives a width
  // of 519 and tx = 141; a title of 500 is capped at 800, which gives tx = 0.
  const S32 tw = std::min<S32>(W16(title) + TITLE_EXTRA, static_cast<S32>(pBitmap->pixels_wide));
  const S32 tx = PANEL_X + (PANEL_W - tw) / 2;
  Box(pBitmap, COL_PANEL, tx, TITLE_Y, tw, TITLE_H, 6, true);
  Box(pBitmap, COL_TEXT, tx, TITLE_Y, tw, TITLE_H, 6, false);
  Box(pBitmap, COL_TEXT, tx + 1, TITLE_Y + 1, tw - 2, TITLE_H - 2, 5, false);
  Text(pBitmap, COL_TEXT, tx + (tw - W16(title)) / 2, TITLE_Y + (TITLE_H - Asc16() + Desc16()) / 2, title);

  char subnetMask[64], defaultGateway[64];
  // Two table words make one label; snprintf cuts it at 63 characters and still terminates it.
  std::snprintf(subnetMask, sizeof subnetMask, "%s %s", T(STARTUP_EDIT_Subnet), T(STARTUP_EDIT_Mask));
  std::snprintf(defaultGateway, sizeof defaultGateway, "%s %s", T(STARTUP_EDIT_Default), T(STARTUP_EDIT_Gateway));
  const char *labels[5] = {T(STARTUP_EDIT_Mode), T(STARTUP_EDIT_Address), subnetMask, defaultGateway,
                           T(STARTUP_EDIT_Save)};
  // Must stay in the order of labels and LABEL_BASE, as one index serves all three. The value
  // states are not listed, so while a value is being edited no label is framed and the frame is on
  // the value instead.
  const IPA_EDIT_STATE lineOf[5] = {IPA_EDIT_MODE, IPA_EDIT_ADDR, IPA_EDIT_MASK, IPA_EDIT_GATE, IPA_EDIT_SAVE};
  for (int r = 0; r < 5; ++r) Label(pBitmap, LABEL_BASE[r], labels[r], e.eState == lineOf[r]);

  // The mode right of its label, with its arrows while it is being changed.
  const char *mode = e.nMode != 0 ? T(STARTUP_EDIT_Dynamic) : T(STARTUP_EDIT_Static);
  const S32 modeBase = LABEL_BASE[0];
  if (e.eState == IPA_EDIT_MODE_VALUE) {
    const S32 w = W16(mode);
    Box(pBitmap, COL_PANEL, MODE_X - 4, modeBase - Desc16() - 4, w + 8, Asc16() + Desc16() + 8, 2, true);
    Box(pBitmap, COL_FRAME, MODE_X - 4, modeBase - Desc16() - 4, w + 8, Asc16() + Desc16() + 8, 2, false);
    // Centres the arrows on the mode text: a width of 60 gives 372 + 30 - 8 = 394.
    const S32 ax = MODE_X + w / 2 - static_cast<S32>(ARROW) / 2;
    U_MENU_vDrawArrowUp(pBitmap, POINT{ax, modeBase + Asc16() + 8}, ARROW, Col(COL_FRAME));
    U_MENU_vDrawArrowDown(pBitmap, POINT{ax, modeBase - Desc16() - 8}, ARROW, Col(COL_FRAME));
  }
  Text(pBitmap, COL_TEXT, MODE_X, modeBase, mode);

  const int addressColour = e.nMode != 0 ? COL_FRAME : COL_TEXT;
  const struct {
    const char *text;
    IPA_EDIT_STATE valueState;
  } addresses[3] = {{e.sIPAddress, IPA_EDIT_ADDR_VALUE},
                    {e.sSubnetMask, IPA_EDIT_MASK_VALUE},
                    {e.sDefaultGateway, IPA_EDIT_GATE_VALUE}};
  for (int r = 0; r < 3; ++r) {
    // Row 0 is the mode, so address r belongs to label r + 1. The state equals at most one
    // valueState, so no more than one address gets a frame.
    Address(pBitmap, LABEL_BASE[r + 1] - VALUE_LINE, addresses[r].text, addressColour,
            e.eState == addresses[r].valueState ? e.nPosition : -1);
  }
}

// Uses the language passed in, not the current one. With nLines of 0 the lines are never read and
// a box 78 high with heading and answers remains.
void T_STARTUP_EDIT_vDrawConfirmBox(BITMAP *pBitmap, const LINEOFTEXT *pLines, int nLines, U32 u32Language) {
  if (pBitmap == nullptr || nLines < 0) return;
  const char *confirm = T_STARTUP_pcTextIn(STARTUP_EDIT_Confirm, u32Language);
  const char *yes = T_STARTUP_pcTextIn(STARTUP_EDIT_Yes, u32Language);
  const char *no = T_STARTUP_pcTextIn(STARTUP_EDIT_No, u32Language);
  const S32 iconW = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  const S32 iconH = static_cast<S32>(G_ICON_u32GetHeight(&confirm_icon));
  S32 widest = 0;
  for (int i = 0; i < nLines; ++i) widest = std::max<S32>(widest, pLines[i].u16WidthOfLine);
  // The wider of the text lines, with 10 pixels on both sides, and the heading sets the width.
  // Lines up to 200 wide, a heading of 70 and an icon of 24 give max(220, 134) = 220.
  const S32 w = std::max(widest + 20, W16(confirm) + 2 * iconW + 16);
  const S32 h = nLines * 24 + 78;
  const S32 x = (static_cast<S32>(pBitmap->pixels_wide) - w) / 2;
  const S32 y = (static_cast<S32>(pBitmap->pixels_high) - h) / 2;
  const S32 top = y + h - 1;

  Box(pBitmap, COL_BOX_FILL, x + 1, y + 1, w - 2, h - 2, 3, true);
  Box(pBitmap, COL_BOX_OUTLINE, x, y, w, h, 5, false);
  Box(pBitmap, COL_BOX_OUTLINE, x + 1, y + 1, w - 2, h - 2, 3, false);

  // "Confirm:" with its icon, centred together, and the separator under them.
  const S32 space = static_cast<S32>(G_FONTS_u32GetWidth(F16(), ' '));
  const S32 headW = iconW + space + W16(confirm);
  const S32 hx = x + (w - headW) / 2;
  const S32 headBase = top - 28;
  // Lines up the middle of the icon with the middle of the capitals, one pixel lower.
  POINT iconAt{hx, headBase - (iconH - Asc16()) / 2 - 1};
  G_ICON_vPut(pBitmap, &confirm_icon, &iconAt);
  Text(pBitmap, COL_BOX_TEXT, hx + iconW + space, headBase, confirm);
  // Runs from x + 2 to x + w - 3, just inside the double outline.
  Line(pBitmap, COL_BOX_OUTLINE, x + 2, top - 36, x + w - 3, top - 36);

  for (int i = 0; i < nLines; ++i) {
    char line[100];
    // A line comes as a start and a count, so it is copied to gain the terminating zero that Text
    // needs. Anything past 99 characters is dropped.
    const size_t n = std::min<size_t>(pLines[i].u8NumberOfCharsInLine, sizeof line - 1);
    std::memcpy(line, pLines[i].pcStartOfText, n);
    line[n] = '\0';
    // The step of 24 must match the one in h. Then the last line's baseline is y + 41 whatever the
    // number of lines, which keeps it clear of the answers below.
    Text(pBitmap, COL_BOX_TEXT, x + 10, top - 60 - 24 * i, line);
  }

  const S32 base = y + 5 + Desc16();
  // The cast of ARROW matters: with a text height of 16, 16 - 17 is -1 and halves to 0, while
  // unsigned arithmetic would give a huge offset.
  const S32 arrowY = base - Desc16() + (Asc16() + Desc16() - static_cast<S32>(ARROW)) / 2;
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 16, arrowY}, ARROW, Col(COL_BOX_TEXT));
  Text(pBitmap, COL_BOX_TEXT, x + 16 + 8, base, no);
  const S32 ax = x + w - 17;
  U_MENU_vDrawArrowRight(pBitmap, POINT{ax, arrowY}, ARROW, Col(COL_BOX_TEXT));
  // Placed from its right end, so the text stops 4 pixels before ax whatever its length in the
  // language.
  Text(pBitmap, COL_BOX_TEXT, ax - 4 - W16(yes), base, yes);
}

void T_STARTUP_EDIT_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  // Keeps the confirmation in place while its lines are drawn; a null pointer means there is no
  // box to show.
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  const STARTUP_CONF_NODE *p = T_STARTUP_EDIT_psConfirmation();
  if (p == nullptr) return;
  T_STARTUP_EDIT_vDrawConfirmBox(pBitmap, p->lines, p->nLines, p->nLang);
}
