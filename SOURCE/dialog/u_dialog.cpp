// Dialog boxes and message blocks: word wrap, box geometry and drawing.
#include "dialog/u_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "menu/u_menu_controls.h"
#include "graphics/g_box.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

namespace {

constexpr char SPACE = ' ';
// Drawing positions stay well inside the S32 range, so that a string's anchor
// can advance past them without overflow; clipping drops what lies beyond.
constexpr S64 POSITION_LIMIT = S64{1} << 30;

// Dialog boxes.
constexpr S64 WORD_PADDING = 12;       // a box at least this much wider than its widest word
constexpr S64 VIEW_CENTRE_SHIFT = 80;  // a box not centred on the screen sits this far right of it
constexpr U32 FRAME_RADIUS = 5, INNER_FRAME_RADIUS = 3;
constexpr S64 TEXT_MARGIN = 6;        // text, or an icon, from the box's sides
constexpr S64 TEXT_BESIDE_ICON = 12;  // text from the box's side, beyond an icon's width
constexpr S64 BOX_PADDING_Y = 12;     // a box's height beyond its lines
constexpr S64 LAST_BASELINE_DY = 9;   // the last line's baseline above the box's bottom

// Message blocks and their outlines.
constexpr S64 BLOCK_PADDING_Y = 2;
constexpr S64 BLOCK_BASELINE_DY = 7;
constexpr S64 OUTLINE_PADDING = 4;  // the outline's size beyond the block's
constexpr S32 OUTLINE_MARGIN = 2;   // the outline's left and bottom edges out from the block's
constexpr S32 OUTLINE_TOP_DY = 3;   // the outline's top above the anchor of a block hung from it

S32 s32Position(S64 value) { return static_cast<S32>(std::clamp(value, -POSITION_LIMIT, POSITION_LIMIT)); }

U32 u32CharWidth(const FONT_DEF *pFont, char c) { return G_FONTS_u32GetWidth(pFont, static_cast<BYTE>(c)); }

[[noreturn]] void vInvalidBoxJustification() {
  ERROR_error(__FILE__, __LINE__, "Invalid box justification");
  U_RESET_vReset();
}

// A rounded box only when it has an area: narrow bitmaps can leave none.
void vRounded(BITMAP *pBitmap, COLOR color, S64 x, S64 y, S64 w, S64 h, U32 u32Radius, bool bFilled) {
  if (w <= 0 || h <= 0) return;
  POINT anchor{s32Position(x), s32Position(y)};
  const U32 u32W = static_cast<U32>(std::min<S64>(w, UINT32_MAX));
  const U32 u32H = static_cast<U32>(std::min<S64>(h, UINT32_MAX));
  if (bFilled) {
    G_BOX_vDrawRoundedFilled(pBitmap, color, &anchor, u32W, u32H, u32Radius);
  } else {
    G_BOX_vDrawRounded(pBitmap, color, &anchor, u32W, u32H, u32Radius);
  }
}

// Draws one wrapped line from its start on the baseline. The copy holds every
// character an 8-bit count can name, so no line can overrun it.
void vDrawLine(BITMAP *pBitmap, COLOR color, const FONT_DEF *pFont, const LINEOFTEXT &line, S64 x, S64 y) {
  std::array<char, U_DIALOG_MAX_CHARS_IN_LINE + 1> acLine{};
  static_assert(U_DIALOG_MAX_CHARS_IN_LINE == UINT8_MAX, "the copy covers every 8-bit count");
  std::memcpy(acLine.data(), line.pcStartOfText, line.u8NumberOfCharsInLine);
  acLine[line.u8NumberOfCharsInLine] = 0;
  POINT anchor{s32Position(x), s32Position(y)};
  G_STRING_vPut(pBitmap, color, &anchor, pFont, reinterpret_cast<const BYTE *>(acLine.data()));
}

// A caller's mistake must not take the view task down: say so and draw nothing.
bool bUsable(const char *pcFunction, const BITMAP *pBitmap, const FONT_DEF *pFont) {
  if (pBitmap != nullptr && pFont != nullptr) return true;
  log_me("%s: no %s, nothing drawn", pcFunction, pBitmap == nullptr ? "bitmap" : "font");
  return false;
}

// The geometry shared by the dialog box and the dialog with choices.
struct DIALOG_FRAME {
  S64 x, y, w, h;
};

// Box width from the widest word (less one) plus 12 at least, at most the
// bitmap's width; its left edge centred, 80 pixels to the right unless centred
// on the whole bitmap.
void vDialogWidthAndLeft(const BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U16 u16BoxWidth,
                         JUSTIFICATION BoxJustification, DIALOG_FRAME &frame) {
  const U32 u32Widest = U_DIALOG_u32GetMaxWordLength(pString, pFont);
  const S64 widest = u32Widest > 0 ? static_cast<S64>(u32Widest) - 1 : 0;
  frame.w = std::min<S64>(std::max<S64>(u16BoxWidth, widest + WORD_PADDING), pBitmap->pixels_wide);
  frame.x = (pBitmap->pixels_wide - frame.w) / 2;
  if (BoxJustification != JUSTIFICATION_SCREEN_CENTER) frame.x += VIEW_CENTRE_SHIFT;
}

// The box's bottom edge for its height; fatal for a justification a dialog
// does not accept.
S64 s64DialogBottom(const BITMAP *pBitmap, S64 h, JUSTIFICATION BoxJustification) {
  switch (BoxJustification) {
    case JUSTIFICATION_TOP:
      return pBitmap->pixels_high - h;
    case JUSTIFICATION_BOTTOM:
      return 0;
    case JUSTIFICATION_CENTER:
    case JUSTIFICATION_SCREEN_CENTER:
      return (pBitmap->pixels_high - h) / 2;
    default:
      vInvalidBoxJustification();
  }
}

void vDrawDialogFrame(BITMAP *pBitmap, const DIALOG_FRAME &f) {
  const COLOR colorFrame = gCOLOR_pcolColorTable[U_DIALOG_COLOR_FRAME];
  vRounded(pBitmap, colorFrame, f.x, f.y, f.w, f.h, FRAME_RADIUS, false);
  vRounded(pBitmap, colorFrame, f.x + 1, f.y + 1, f.w - 2, f.h - 2, INNER_FRAME_RADIUS, false);
  vRounded(pBitmap, gCOLOR_pcolColorTable[U_DIALOG_COLOR_FILL], f.x + 2, f.y + 2, f.w - 4, f.h - 4, INNER_FRAME_RADIUS,
           true);
}

// The lines of a dialog between its margins, the first at the top; a start left
// of the bitmap is moved to 0.
void vDrawDialogLines(BITMAP *pBitmap, const FONT_DEF *pFont, const LINEOFTEXT *pLines, U16 u16Lines, S64 s64Left,
                      S64 s64Right, S64 s64FirstBaseline, S64 s64Pitch, JUSTIFICATION TextJustification) {
  const COLOR colorText = gCOLOR_pcolColorTable[U_DIALOG_COLOR_TEXT];
  const S64 textWidth = s64Right - s64Left;
  for (U16 i = 0; i < u16Lines; ++i) {
    const S64 lineWidth = pLines[i].u16WidthOfLine;
    S64 x = s64Left;
    if (TextJustification == JUSTIFICATION_RIGHT) {
      x = s64Right - lineWidth;
    } else if (TextJustification == JUSTIFICATION_CENTER) {
      x = s64Left + (textWidth - lineWidth) / 2;
    }
    if (x < 0) x = 0;
    vDrawLine(pBitmap, colorText, pFont, pLines[i], x, s64FirstBaseline - static_cast<S64>(i) * s64Pitch);
  }
}

U16 u16WrapWidth(S64 width) { return static_cast<U16>(std::clamp<S64>(width, 0, UINT16_MAX)); }

}  // namespace

U32 U_DIALOG_u32GetMaxWordLength(const char *pString, const FONT_DEF *pFont) {
  if (pString == nullptr) return 0;
  U32 u32Widest = 0;
  const char *p = pString;
  while (*p != 0) {
    while (*p == SPACE) ++p;
    U32 u32Width = 0;
    for (; *p != 0 && *p != SPACE; ++p) u32Width += u32CharWidth(pFont, *p);
    u32Widest = std::max(u32Widest, u32Width);
  }
  return u32Widest;
}

U16 U_DIALOG_u16ExtractTextIntoLines(const char *pChar, LINEOFTEXT *pLinesOfTextArray, const FONT_DEF *pFont,
                                     U16 u16WidthInPixels) {
  if (pChar == nullptr || pLinesOfTextArray == nullptr) return 0;
  U16 u16Lines = 0;
  const char *p = pChar;
  while (u16Lines < U_DIALOG_MAX_LINES && *p != 0) {
    LINEOFTEXT &line = pLinesOfTextArray[u16Lines];
    line.pcStartOfText = p;
    U32 u32Chars = 0;
    U32 u32Width = 0;
    while (*p != 0) {
      // The next piece: the spaces here and the word after them, as far as the
      // line's character count has room.
      const U32 u32Room = U_DIALOG_MAX_CHARS_IN_LINE - u32Chars;
      if (u32Room == 0) {
        while (*p == SPACE) ++p;
        break;
      }
      const char *q = p;
      U32 u32PieceWidth = 0;
      while (*q == SPACE && static_cast<U32>(q - p) < u32Room) u32PieceWidth += u32CharWidth(pFont, *q++);
      while (*q != 0 && *q != SPACE && static_cast<U32>(q - p) < u32Room) u32PieceWidth += u32CharWidth(pFont, *q++);
      const bool bCut = *q != 0 && *q != SPACE && static_cast<U32>(q - p) == u32Room;
      if (u32Chars > 0 && (bCut || u32Width + u32PieceWidth > u16WidthInPixels)) {
        // The spaces at a line break are dropped.
        while (*p == SPACE) ++p;
        break;
      }
      u32Width += u32PieceWidth;
      u32Chars += static_cast<U32>(q - p);
      p = q;
      // A run of text longer than a line's count goes on on the next line.
      if (bCut) break;
    }
    line.u8NumberOfCharsInLine = static_cast<U8>(u32Chars);
    line.u16WidthOfLine = static_cast<U16>(std::min<U32>(u32Width > 0 ? u32Width - 1 : 0, UINT16_MAX));
    ++u16Lines;
  }
  return u16Lines;
}

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U16 u16PixelsBetweenLines,
                          U16 u16BoxWidth, const ICON *pLeftHandIcon, const ICON *pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification) {
  if (!bUsable("U_DIALOG_vDrawDialog", pBitmap, pFont)) return;
  if (pString == nullptr) pString = "";
  DIALOG_FRAME f{};
  vDialogWidthAndLeft(pBitmap, pString, pFont, u16BoxWidth, BoxJustification, f);

  const S64 left =
      pLeftHandIcon != nullptr ? f.x + G_ICON_u32GetWidth(pLeftHandIcon) + TEXT_BESIDE_ICON : f.x + TEXT_MARGIN;
  const S64 right = pRightHandIcon != nullptr ? f.x + f.w - G_ICON_u32GetWidth(pRightHandIcon) - TEXT_BESIDE_ICON
                                              : f.x + f.w - TEXT_MARGIN;
  std::array<LINEOFTEXT, U_DIALOG_MAX_LINES> lines{};
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(pString, lines.data(), pFont, u16WrapWidth(right - left));

  const S64 pitch = static_cast<S64>(pFont->u32Height) + u16PixelsBetweenLines;
  f.h = n * pitch + BOX_PADDING_Y;
  f.y = s64DialogBottom(pBitmap, f.h, BoxJustification);
  vDrawDialogFrame(pBitmap, f);

  // Icons centred on the box's height, TEXT_MARGIN in from its sides.
  if (pLeftHandIcon != nullptr) {
    POINT at{s32Position(f.x + TEXT_MARGIN), s32Position(f.y + f.h / 2 - G_ICON_u32GetHeight(pLeftHandIcon) / 2)};
    G_ICON_vPut(pBitmap, pLeftHandIcon, &at);
  }
  if (pRightHandIcon != nullptr) {
    POINT at{s32Position(f.x + f.w - G_ICON_u32GetWidth(pRightHandIcon) - TEXT_MARGIN),
             s32Position(f.y + f.h / 2 - G_ICON_u32GetHeight(pRightHandIcon) / 2)};
    G_ICON_vPut(pBitmap, pRightHandIcon, &at);
  }
  vDrawDialogLines(pBitmap, pFont, lines.data(), n, left, right, f.y + LAST_BASELINE_DY + (n - 1) * pitch, pitch,
                   TextJustification);
}

void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                     U16 u16PixelsBetweenLines, U16 u16BoxWidth, const char *pLeftString,
                                     const char *pRightString, JUSTIFICATION TextJustification,
                                     JUSTIFICATION BoxJustification, BOOLEAN NoOption, BOOLEAN YesOption) {
  if (!bUsable("U_DIALOG_vDrawDialogWithConfirm", pBitmap, pFont)) return;
  if (pString == nullptr) pString = "";
  DIALOG_FRAME f{};
  vDialogWidthAndLeft(pBitmap, pString, pFont, u16BoxWidth, BoxJustification, f);

  const S64 left = f.x + TEXT_MARGIN;
  const S64 right = f.x + f.w - TEXT_MARGIN;
  std::array<LINEOFTEXT, U_DIALOG_MAX_LINES> lines{};
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(pString, lines.data(), pFont, u16WrapWidth(right - left));

  const S64 fontHeight = pFont->u32Height;
  const S64 pitch = fontHeight + u16PixelsBetweenLines;
  const bool bChoices = NoOption || YesOption;
  const S64 row = bChoices ? fontHeight * 3 / 2 : 0;
  f.h = n * pitch + BOX_PADDING_Y + row;
  f.y = s64DialogBottom(pBitmap, f.h, BoxJustification);
  vDrawDialogFrame(pBitmap, f);
  vDrawDialogLines(pBitmap, pFont, lines.data(), n, left, right, f.y + LAST_BASELINE_DY + row + (n - 1) * pitch, pitch,
                   TextJustification);

  const COLOR colorChoice = gCOLOR_pcolColorTable[U_DIALOG_COLOR_TEXT];
  const U32 u32ArrowHeight = pFont->u32Height;
  if (NoOption) {
    U_MENU_vDrawArrowLeft(pBitmap, POINT{s32Position(f.x + fontHeight), s32Position(f.y + fontHeight / 3)},
                          u32ArrowHeight, colorChoice);
    if (pLeftString != nullptr) {
      POINT at{s32Position(f.x + fontHeight * 4 / 3), s32Position(f.y + fontHeight / 2)};
      G_STRING_vPut(pBitmap, colorChoice, &at, pFont, reinterpret_cast<const BYTE *>(pLeftString));
    }
  }
  if (YesOption) {
    if (pRightString != nullptr) {
      const S64 width = G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pRightString));
      POINT at{s32Position(f.x + f.w - fontHeight * 4 / 3 - width), s32Position(f.y + fontHeight / 2)};
      G_STRING_vPut(pBitmap, colorChoice, &at, pFont, reinterpret_cast<const BYTE *>(pRightString));
    }
    U_MENU_vDrawArrowRight(pBitmap, POINT{s32Position(f.x + f.w - fontHeight), s32Position(f.y + fontHeight / 3)},
                           u32ArrowHeight, colorChoice);
  }
}

U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U32 u32PixelsBetweenLines,
                                 JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification, POINT *ppointAnchor,
                                 U32 u32BoxWidth, COLOR colorBackground, COLOR colorForeground) {
  if (!bUsable("U_DIALOG_u32DrawMessageBlock", pBitmap, pFont)) return 0;
  if (ppointAnchor == nullptr) {
    log_me("U_DIALOG_u32DrawMessageBlock: no anchor, nothing drawn");
    return 0;
  }
  if (pString == nullptr) pString = "";
  std::array<LINEOFTEXT, U_DIALOG_MAX_LINES> lines{};
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(pString, lines.data(), pFont, u16WrapWidth(u32BoxWidth));
  const S64 pitch = static_cast<S64>(pFont->u32Height) + u32PixelsBetweenLines;
  const S64 h = n * pitch + BLOCK_PADDING_Y;

  const S64 left = ppointAnchor->x;
  S64 bottom = 0;
  switch (BoxJustification) {
    case JUSTIFICATION_TOP:
      bottom = ppointAnchor->y - h + 1;
      break;
    case JUSTIFICATION_BOTTOM:
      bottom = ppointAnchor->y;
      break;
    case JUSTIFICATION_CENTER:
      bottom = ppointAnchor->y - h / 2;
      break;
    default:
      vInvalidBoxJustification();
  }
  POINT corner{s32Position(left), s32Position(bottom)};
  G_BOX_vDrawFilled(pBitmap, colorBackground, &corner, u32BoxWidth, static_cast<U32>(std::min<S64>(h, UINT32_MAX)));

  const S64 boxWidth = u32BoxWidth;
  for (U16 i = 0; i < n; ++i) {
    const S64 lineWidth = lines[i].u16WidthOfLine;
    // Only RIGHT and CENTER move a line; every other value reads as LEFT.
    S64 x = left;
    if (TextJustification == JUSTIFICATION_RIGHT) {
      x = left + boxWidth - lineWidth;
    } else if (TextJustification == JUSTIFICATION_CENTER) {
      x = left + (boxWidth - lineWidth) / 2;
    }
    vDrawLine(pBitmap, colorForeground, pFont, lines[i], x, bottom + BLOCK_BASELINE_DY + (n - 1 - i) * pitch);
  }
  return static_cast<U32>(std::min<S64>(h, UINT32_MAX));
}

void U_DIALOG_vDrawMessageBlockOutlined(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, POINT *ppointAnchor, U32 u32BoxWidth,
                                        COLOR colorBackground, COLOR colorForeground, COLOR colorOutline) {
  const U32 u32Height =
      U_DIALOG_u32DrawMessageBlock(pBitmap, pString, pFont, u32PixelsBetweenLines, TextJustification, BoxJustification,
                                   ppointAnchor, u32BoxWidth, colorBackground, colorForeground);
  if (u32Height == 0) return;  // nothing was drawn (the reason is logged)
  const S64 w = std::min<S64>(static_cast<S64>(u32BoxWidth) + OUTLINE_PADDING, pBitmap->pixels_wide);
  const S64 h = std::min<S64>(static_cast<S64>(u32Height) + OUTLINE_PADDING, pBitmap->pixels_high);
  S64 y = 0;
  switch (BoxJustification) {
    case JUSTIFICATION_TOP:
      y = ppointAnchor->y + OUTLINE_TOP_DY - h;
      break;
    case JUSTIFICATION_CENTER:
      y = ppointAnchor->y - h / 2;
      break;
    default:
      y = ppointAnchor->y - OUTLINE_MARGIN;
      break;
  }
  const S64 x = std::max<S64>(static_cast<S64>(ppointAnchor->x) - OUTLINE_MARGIN, pBitmap->s32ClipLeft);
  y = std::max<S64>(y, pBitmap->s32ClipBottom);
  vRounded(pBitmap, colorOutline, x, y, w, h, FRAME_RADIUS, false);
  vRounded(pBitmap, colorOutline, x + 1, y + 1, w - 2, h - 2, INNER_FRAME_RADIUS, false);
}
