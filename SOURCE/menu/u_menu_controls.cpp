// The drawing of the menu controls (see u_menu_controls.h). All arithmetic
// on coordinates is signed: a control near an edge may reach beyond the
// bitmap, and the primitives clip.
#include "menu/u_menu_controls.h"

#include <cstdio>

#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_line.h"
#include "t_menu_private.h"

namespace {

constexpr U32 C_HIGHLIGHT = 64;
constexpr U32 C_TRACK = 65;
constexpr U32 C_SECONDARY = 66;
constexpr U32 C_OUTLINE = 67;
constexpr U32 C_TEXT = 68;
constexpr S32 ROW_HEIGHT = 60;
constexpr U32 CHOICE_ARROW = 17;

COLOR s_col(U32 index) { return gCOLOR_pcolColorTable[index]; }
const FONT_DEF *s_pFont(void) { return std_11x14_font_def_ptr; }

S32 s_W11(const char *s) {
  if (s == nullptr || *s == '\0' || s_pFont() == nullptr) return 0;
  return static_cast<S32>(G_STRING_u32GetWidth(s_pFont(), reinterpret_cast<const BYTE *>(s)));
}
S32 s_H11(void) { return static_cast<S32>(G_FONTS_u32GetHeight(s_pFont())); }
S32 s_D11(void) { return static_cast<S32>(G_FONTS_u32GetDescenderHeight(s_pFont())); }
S32 s_A11(void) { return static_cast<S32>(G_FONTS_u32GetAscenderHeight(s_pFont())); }

void s_vText(BITMAP *pBitmap, U32 color, S32 x, S32 y, const char *s) {
  if (s == nullptr || *s == '\0' || s_pFont() == nullptr) return;
  POINT a{x, y};
  G_STRING_vPut(pBitmap, s_col(color), &a, s_pFont(), reinterpret_cast<const BYTE *>(s));
}

void s_vBox(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  POINT a{x, y};
  G_BOX_vDrawFilled(pBitmap, s_col(color), &a, static_cast<U32>(w), static_cast<U32>(h));
}
void s_vRounded(BITMAP *pBitmap, U32 color, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFilled) {
  if (w <= 0 || h <= 0) return;
  POINT a{x, y};
  if (bFilled) {
    G_BOX_vDrawRoundedFilled(pBitmap, s_col(color), &a, static_cast<U32>(w), static_cast<U32>(h), r);
  } else {
    G_BOX_vDrawRounded(pBitmap, s_col(color), &a, static_cast<U32>(w), static_cast<U32>(h), r);
  }
}

// One arrow of the family: dx, dy step from the base towards the tip; the
// base runs along the other axis from the anchor.
void s_vArrow(BITMAP *pBitmap, POINT anchor, U32 u32Size, COLOR color, S32 dx, S32 dy) {
  if (pBitmap == nullptr || u32Size == 0) return;
  const S64 s = (u32Size % 2 == 0) ? static_cast<S64>(u32Size) - 1 : static_cast<S64>(u32Size);
  if (s <= 0 || s > 0xFFFF) return;
  for (S64 k = 0; k <= s / 2; ++k) {
    POINT a;
    POINT b;
    if (dy != 0) {  // up or down: horizontal lines
      a = {static_cast<S32>(anchor.x + k), static_cast<S32>(anchor.y + dy * k)};
      b = {static_cast<S32>(anchor.x + s - 1 - k), a.y};
    } else {  // left or right: vertical lines
      a = {static_cast<S32>(anchor.x + dx * k), static_cast<S32>(anchor.y + k)};
      b = {a.x, static_cast<S32>(anchor.y + s - 1 - k)};
    }
    G_LINE_vDraw(pBitmap, color, &a, &b);
  }
}

void s_vRight(BITMAP *pBitmap, S32 x, S32 y, S32 size, U32 color) {
  if (size > 0) U_MENU_vDrawArrowRight(pBitmap, POINT{x, y}, static_cast<U32>(size), s_col(color));
}
void s_vLeft(BITMAP *pBitmap, S32 x, S32 y, S32 size, U32 color) {
  if (size > 0) U_MENU_vDrawArrowLeft(pBitmap, POINT{x, y}, static_cast<U32>(size), s_col(color));
}
S32 s_s32Odd(S32 h) { return (h % 2 != 0) ? h : h - 1; }

// The baseline of a caption centred on a box of height h at y.
S32 s_s32CaptionBase(S32 y, S32 h) { return y + 1 + (h - 4) / 2 + s_D11() - s_H11() / 2; }

// The position in pixels of a value on a track of `span` pixels, with the
// percentage truncated first for the integer formats.
S32 s_s32Position(DB_DATA_TYPE v, DB_DATA_TYPE mn, DB_DATA_TYPE mx, DATA_FORMAT f, S32 span) {
  if (span <= 0) return 0;
  if (f == DF_FLOAT) {
    if (v.fVal < mn.fVal || mn.fVal == mx.fVal) return 0;
    const double d =
        (static_cast<double>(v.fVal) - mn.fVal) * 100.0 / (static_cast<double>(mx.fVal) - mn.fVal) * 0.01 * span;
    if (!(d > -1e6 && d < 1e6)) return 0;
    return static_cast<S32>(d);
  }
  if (f == DF_UNSIGNED32) {
    if (v.u32Val < mn.u32Val || mn.u32Val == mx.u32Val) return 0;
    const U64 pct = (static_cast<U64>(v.u32Val - mn.u32Val) * 100u) / (mx.u32Val - mn.u32Val);
    return static_cast<S32>(pct * static_cast<U64>(span) / 100u);
  }
  if (v.s32Val < mn.s32Val || mn.s32Val == mx.s32Val) return 0;
  const S64 pct = ((static_cast<S64>(v.s32Val) - mn.s32Val) * 100) / (static_cast<S64>(mx.s32Val) - mn.s32Val);
  return static_cast<S32>(pct * span / 100);
}

bool s_bAtOrBelow(DB_DATA_TYPE v, DB_DATA_TYPE lim, DATA_FORMAT f) {
  if (f == DF_FLOAT) return v.fVal <= lim.fVal;
  if (f == DF_UNSIGNED32) return v.u32Val <= lim.u32Val;
  return v.s32Val <= lim.s32Val;
}
bool s_bAtOrAbove(DB_DATA_TYPE v, DB_DATA_TYPE lim, DATA_FORMAT f) {
  if (f == DF_FLOAT) return v.fVal >= lim.fVal;
  if (f == DF_UNSIGNED32) return v.u32Val >= lim.u32Val;
  return v.s32Val >= lim.s32Val;
}

// The two captions of a value control: left ends at xLeftEnd, right starts at xRight.
void s_vCaptions(BITMAP *pBitmap, MENU_TEXT_TABLE pLeft, MENU_TEXT_TABLE pRight, const char *minString,
                 const char *maxString, S32 xLeftEnd, S32 xRight, S32 yBase) {
  const char *l = pLeft != nullptr ? T_MENU_pcText(pLeft) : minString;
  const char *r = pRight != nullptr ? T_MENU_pcText(pRight) : maxString;
  s_vText(pBitmap, C_TEXT, xLeftEnd - s_W11(l), yBase, l);
  s_vText(pBitmap, C_TEXT, xRight, yBase, r);
}

void s_vCheck(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth) {
  if (pBitmap == nullptr || u32value == 0) return;
  const POINT at{anchor.x + static_cast<S32>(u32menuWidth) - 35,
                 anchor.y - 1 + (ROW_HEIGHT - static_cast<S32>(G_ICON_u32GetHeight(&selected_radio_button))) / 2};
  G_ICON_vPut(pBitmap, &unselected_radio_button, &at);
  G_ICON_vPut(pBitmap, &selected_radio_button, &at);
}

// The column of an open choice list beside its row. bActionList selects the
// action list's form (narrower rounding, caption baseline, outer frames).
void s_vChoiceColumn(BITMAP *pBitmap, POINT anchor, U32 u32value, MENU_TEXT_LIST pChoices, U32 n, U32 u32W, U32 u32H,
                     bool bActionList) {
  const S32 W = static_cast<S32>(u32W);
  const S32 h = static_cast<S32>(u32H);
  if (n == 0 || h <= 1 || n > 255) return;
  const S32 count = static_cast<S32>(n);
  S32 widest = 0;
  for (U32 i = 0; i < n && pChoices != nullptr; ++i) {
    const S32 w = s_W11(T_MENU_pcText(pChoices[i]));
    if (w > widest) widest = w;
  }
  const S32 pw = widest + (bActionList ? 28 : 22);
  const S32 bw = static_cast<S32>(pBitmap->pixels_wide);
  const S32 bh = static_cast<S32>(pBitmap->pixels_high);
  S32 px = anchor.x + W - 1;
  if (px + pw >= bw) px = bw - pw;
  S32 py = anchor.y + (h * count) / 2;
  if (py + h >= bh) {
    while (py + h >= bh) py -= h;
  } else {
    // Bounded: a column taller than the bitmap stops at its top.
    for (S32 k = 0; k < count + 1 && py - (count - 1) * h <= 0 && py + h < bh; ++k) py += h;
  }
  const U32 radius = bActionList ? 2 : 4;
  S32 lowest = py;
  for (S32 i = 0; i < count; ++i) {
    const S32 by = py - i * (h - 1);
    lowest = by;
    const bool bSel = static_cast<U32>(i) == u32value;
    s_vRounded(pBitmap, bSel ? C_HIGHLIGHT : C_TRACK, px, by, pw, h, radius, true);
    s_vRounded(pBitmap, C_OUTLINE, px, by, pw, h, radius, false);
    const char *caption = pChoices != nullptr ? T_MENU_pcText(pChoices[i]) : "";
    if (bActionList) {
      s_vText(pBitmap, C_TEXT, px + 6, by + (s_D11() + s_A11() + h + 1 - s_H11()) / 2, caption);
    } else {
      s_vText(pBitmap, C_TEXT, px + 4, by + 4, caption);
    }
    if (bSel) {
      const S32 ax = bActionList ? px + pw - h / 2 - 1 : px + pw - h / 2;
      s_vRight(pBitmap, ax, by + 1 + (h - static_cast<S32>(CHOICE_ARROW)) / 2, CHOICE_ARROW, C_OUTLINE);
    }
  }
  if (bActionList) {
    s_vRounded(pBitmap, C_OUTLINE, px, lowest, pw, count * (h - 1) + 1, 2, false);
    s_vRounded(pBitmap, C_HIGHLIGHT, px - 1, lowest - 1, pw + 2, count * (h - 1) + 3, 2, false);
  }
}

}  // namespace

// ---- Arrows --------------------------------------------------------------------------------------

void U_MENU_vDrawArrowUp(BITMAP *pBitmap, POINT anchor, U32 arrowWidth, COLOR color) {
  s_vArrow(pBitmap, anchor, arrowWidth, color, 0, +1);
}
void U_MENU_vDrawArrowDown(BITMAP *pBitmap, POINT anchor, U32 arrowWidth, COLOR color) {
  s_vArrow(pBitmap, anchor, arrowWidth, color, 0, -1);
}
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color) {
  s_vArrow(pBitmap, anchor, arrowHeight, color, -1, 0);
}
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color) {
  s_vArrow(pBitmap, anchor, arrowHeight, color, +1, 0);
}

// ---- Row controls ------------------------------------------------------------------------------------

void U_MENU_vDrawControlCheckBox(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                                 U32 /*u32subMenuHeight*/) {
  s_vCheck(pBitmap, anchor, u32value, u32menuWidth);
}

void U_MENU_vDrawControlCheckList(BITMAP *pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                                  U32 /*u32subMenuHeight*/) {
  s_vCheck(pBitmap, anchor, u32value, u32menuWidth);
}

void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32 /*u32value*/, U32 u32menuWidth,
                               U32 u32subMenuHeight) {
  if (pBitmap == nullptr) return;
  const S32 h = static_cast<S32>(u32subMenuHeight);
  const S32 size = ((h - 5) % 2 != 0) ? h - 5 : h - 6;
  s_vRight(pBitmap, anchor.x + static_cast<S32>(u32menuWidth) - h + 10, anchor.y + 3, size, C_OUTLINE);
}

void U_MENU_vDrawControlSubMenu(BITMAP *pBitmap, POINT anchor, U32 u32value, M_SUB_MENU_PARAMETERS *parameters,
                                U32 u32menuWidth, U32 u32subMenuHeight) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 h = static_cast<S32>(u32subMenuHeight);
  if (!parameters->bIsActive || parameters->numberChoices == 1) {
    const S32 size = ((h - 5) % 2 != 0) ? h - 5 : h - 6;
    s_vRight(pBitmap, anchor.x + static_cast<S32>(u32menuWidth) - h + 5, anchor.y + 6, size, C_OUTLINE);
    return;
  }
  s_vChoiceColumn(pBitmap, anchor, u32value, parameters->pSubMenuChoices, parameters->numberChoices, u32menuWidth,
                  u32subMenuHeight, false);
}

void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP *pBitmap, POINT anchor, U32 u32value,
                                           M_SUB_MENU_PARAMETERS *parameters, U32 u32menuWidth, U32 u32subMenuHeight) {
  U_MENU_vDrawControlSubMenu(pBitmap, anchor, u32value, parameters, u32menuWidth, u32subMenuHeight);
}

void U_MENU_vDrawControlActionList(BITMAP *pBitmap, POINT anchor, U32 u32value, M_ACTION_LIST_PARAMETERS *parameters,
                                   U32 u32menuWidth, U32 u32actionListHeight) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 h = static_cast<S32>(u32actionListHeight);
  if (!parameters->bIsActive || parameters->numberChoices == 1) {
    const S32 size = ((h - 10) % 2 != 0) ? h - 10 : h - 11;
    s_vRight(pBitmap, anchor.x + static_cast<S32>(u32menuWidth) - h + 10, anchor.y + 3, size, C_OUTLINE);
    return;
  }
  s_vChoiceColumn(pBitmap, anchor, u32value, parameters->pActionListChoices, parameters->numberChoices, u32menuWidth,
                  u32actionListHeight, true);
}

// ---- Value controls ----------------------------------------------------------------------------------

void U_MENU_vDrawControlSlider(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue, M_SLIDER_PARAMETERS *parameters,
                               DATA_FORMAT dataFormat, U32 u32sliderWidth, U32 u32sliderHeight) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 x = anchor.x;
  const S32 y = anchor.y;
  const S32 w = static_cast<S32>(u32sliderWidth);
  const S32 h = static_cast<S32>(u32sliderHeight);
  s_vCaptions(pBitmap, parameters->pCtrlTextLeft, parameters->pCtrlTextRight, parameters->minString,
              parameters->maxString, x - 1, x + w + 2, s_s32CaptionBase(y, h));
  s_vRounded(pBitmap, C_TRACK, x, y, w, h, 4, true);
  s_vRounded(pBitmap, C_OUTLINE, x, y, w, h, 4, false);
  const S32 p = s_s32Position(dbValue, parameters->minValue, parameters->maxValue, dataFormat, w - 6);
  if (p > 2) {
    s_vRounded(pBitmap, C_OUTLINE, x, y, p + 2, h, 2, true);
  } else {
    s_vBox(pBitmap, C_OUTLINE, x + 1, y, 4, h);
  }
  const S32 kx = x + 1 + p;
  s_vBox(pBitmap, C_OUTLINE, kx, y - 1, 4, h + 3);
  s_vBox(pBitmap, C_TRACK, kx, y, 3, h + 2);
  s_vBox(pBitmap, C_SECONDARY, kx + 1, y, 2, h + 1);
}

void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                    M_PROGRESS_BAR_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32barWidth,
                                    U32 u32barHeight) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 x = anchor.x;
  const S32 y = anchor.y;
  const S32 w = static_cast<S32>(u32barWidth);
  const S32 h = static_cast<S32>(u32barHeight);
  s_vCaptions(pBitmap, parameters->pCtrlTextLeft, parameters->pCtrlTextRight, parameters->minString,
              parameters->maxString, x - 1, x + w + 4, s_s32CaptionBase(y, h));
  s_vRounded(pBitmap, C_TRACK, x, y, w, h, 4, true);
  s_vRounded(pBitmap, C_OUTLINE, x, y, w, h, 4, false);
  const S32 bar = s_s32Position(dbValue, parameters->minValue, parameters->maxValue, dataFormat, w - 2);
  s_vBox(pBitmap, C_OUTLINE, x + 1, y + 1, bar, h - 2);
}

void U_MENU_vDrawControlNumericEntry(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                     M_NUMERIC_ENTRY_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32numboxWidth,
                                     U32 u32numboxHeight) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 x = anchor.x;
  const S32 y = anchor.y;
  const S32 w = static_cast<S32>(u32numboxWidth);
  const S32 h = static_cast<S32>(u32numboxHeight);
  const S32 yBase = s_s32CaptionBase(y, h);
  s_vCaptions(pBitmap, parameters->pCtrlTextLeft, parameters->pCtrlTextRight, parameters->minString,
              parameters->maxString, x - h / 2 - 8, x + w + h / 2 + 4, yBase);
  const bool bMin = s_bAtOrBelow(dbValue, parameters->minValue, dataFormat);
  const bool bMax = s_bAtOrAbove(dbValue, parameters->maxValue, dataFormat);
  char text[32];
  if (dataFormat == DF_FLOAT) {
    U_MENU_vPrecisionFormat(text, dbValue.fVal, parameters->u8precision);
  } else if (dataFormat == DF_UNSIGNED32) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(dbValue.u32Val));
  } else {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(dbValue.s32Val));
  }
  const char *shown = text;
  if (bMin && parameters->pCtrlTextLeft != nullptr) {
    shown = T_MENU_pcText(parameters->pCtrlTextLeft);
  } else if (bMin) {
    shown = parameters->minString;
  } else if (bMax && parameters->pCtrlTextRight != nullptr) {
    shown = T_MENU_pcText(parameters->pCtrlTextRight);
  }
  const S32 size = s_s32Odd(h);
  if (!bMin) s_vLeft(pBitmap, x - 4, y, size, C_OUTLINE);
  if (!bMax) s_vRight(pBitmap, x + w + 1, y, size, C_OUTLINE);
  if (w > 0 && h > 0) {
    POINT a{x, y};
    G_BOX_vDraw(pBitmap, s_col(C_OUTLINE), &a, static_cast<U32>(w), static_cast<U32>(h));
  }
  s_vBox(pBitmap, C_SECONDARY, x + 1, y + 1, w - 2, h - 2);
  s_vText(pBitmap, C_TEXT, x + 1 + (w - s_W11(shown) - 4) / 2, yBase, shown);
}

void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8CurSel, M_SELECTION_BOX_PARAMETERS *parameters,
                                     U32 u32selectorWidth, U32 u32selectorHeight, COLOR backgroundColor) {
  if (pBitmap == nullptr || parameters == nullptr) return;
  const S32 x = anchor.x;
  const S32 y = anchor.y;
  const S32 w = static_cast<S32>(u32selectorWidth);
  const S32 h = static_cast<S32>(u32selectorHeight);
  const S32 s = s_s32Odd(h);
  if (u8CurSel > 0) s_vLeft(pBitmap, x - 6, y, s, C_OUTLINE);
  if (static_cast<U32>(u8CurSel) + 1 != parameters->numberSelections) s_vRight(pBitmap, x + w + 4, y, s, C_OUTLINE);
  s_vRounded(pBitmap, C_SECONDARY, x, y, w, h, 2, false);
  if (w > 1 && h > 1) {
    POINT a{x + 1, y};
    G_BOX_vDrawRoundedFilled(pBitmap, backgroundColor, &a, static_cast<U32>(w - 1), static_cast<U32>(h - 1), 2);
  }
  if (u8CurSel >= parameters->numberSelections) return;
  if (parameters->pSelectionList != nullptr) {
    const char *t = T_MENU_pcText(parameters->pSelectionList[u8CurSel]);
    s_vText(pBitmap, C_TEXT, x + 2 + (w - s_W11(t) - 2) / 2, y + (h - 1) / 2 + s_D11() - s_H11() / 2 + 1, t);
  } else if (parameters->pSelectionIcons != nullptr && parameters->pSelectionIcons[u8CurSel] != nullptr) {
    const ICON *pIcon = parameters->pSelectionIcons[u8CurSel];
    const S32 iw = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
    const S32 ih = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    const POINT at{x + 1 + (w - iw - 2) / 2, y + (h - 1) / 2 - ih / 2};
    G_ICON_vPut(pBitmap, pIcon, &at);
  }
}
