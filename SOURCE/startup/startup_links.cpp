// Weak defaults of the start-up task's neighbours (see startup_links.h): just
// enough for the start-up screens to show and the unit to start without them.
#include "startup_links.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "g_box.h"
#include "g_line.h"
#include "l_options.h"
#include "l_path.h"

#define STARTUP_WEAK __attribute__((weak))

namespace {

constexpr U32 kMaxLines = 20;
constexpr S32 kPad = 2;  // between the box edge and its text, above and below

struct Line {
  const char *pStart;
  U32 u32Chars;
  U32 u32Width;
};

U32 s_u32TextWidth(const FONT_DEF *pFont, const char *p, U32 n) {
  U32 width = 0;
  for (U32 i = 0; i < n; ++i) width += G_FONTS_u32GetWidth(pFont, static_cast<BYTE>(p[i]));
  return width;
}

// Breaks the text at blanks (and at line breaks) into lines no wider than the
// width; a word wider than the width stands on a line of its own.
U32 s_u32BreakLines(const char *pText, const FONT_DEF *pFont, U32 u32Width, Line *pLines) {
  U32 n = 0;
  const char *p = pText;
  while (*p != '\0' && n < kMaxLines) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char *start = p;
    const char *lastFit = nullptr;
    const char *q = p;
    while (*q != '\0' && *q != '\n') {
      const char *wordEnd = q;
      while (*wordEnd != '\0' && *wordEnd != ' ' && *wordEnd != '\n') ++wordEnd;
      if (lastFit != nullptr &&
          s_u32TextWidth(pFont, start, static_cast<U32>(wordEnd - start)) > u32Width) {
        break;
      }
      lastFit = wordEnd;
      q = wordEnd;
      while (*q == ' ') ++q;
    }
    if (lastFit == nullptr) lastFit = q;
    const U32 chars = static_cast<U32>(lastFit - start);
    pLines[n++] = Line{start, chars, s_u32TextWidth(pFont, start, chars)};
    p = lastFit;
    if (*p == '\n') ++p;
  }
  return n;
}

void s_vPutLine(BITMAP *pBitmap, const Line &line, const FONT_DEF *pFont, S32 x, S32 baseline, COLOR color) {
  char buf[256];
  const U32 n = std::min<U32>(line.u32Chars, sizeof buf - 1);
  std::memcpy(buf, line.pStart, n);
  buf[n] = '\0';
  POINT at{x, baseline};
  G_STRING_vPut(pBitmap, color, &at, pFont, reinterpret_cast<const BYTE *>(buf));
}

S32 s_s32LineX(JUSTIFICATION just, S32 left, U32 u32BoxWidth, U32 u32LineWidth) {
  const S32 free = static_cast<S32>(u32BoxWidth) - static_cast<S32>(u32LineWidth);
  switch (just) {
    case JUSTIFICATION_CENTER:
    case JUSTIFICATION_SCREEN_CENTER:
      return left + free / 2;
    case JUSTIFICATION_RIGHT:
      return left + free - kPad;
    default:
      return left + kPad;
  }
}

}  // namespace

STARTUP_WEAK U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                              U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                              JUSTIFICATION BoxJustification, POINT *ppointAnchor, U32 u32BoxWidth,
                                              COLOR colorBackground, COLOR colorForeground) {
  if (pBitmap == nullptr || pString == nullptr || pFont == nullptr) return 0;
  Line lines[kMaxLines];
  const U32 n = s_u32BreakLines(pString, pFont, u32BoxWidth > 2 * kPad ? u32BoxWidth - 2 * kPad : 1, lines);
  const S32 lineHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont) + u32PixelsBetweenLines);
  const S32 boxHeight = static_cast<S32>(n) * lineHeight + 2 * kPad;
  if (ppointAnchor == nullptr) return 0;
  const S32 left = ppointAnchor->x;
  S32 bottom = ppointAnchor->y;  // BOTTOM: the box stands on the anchor
  if (BoxJustification == JUSTIFICATION_TOP) bottom = ppointAnchor->y - boxHeight + 1;
  if (BoxJustification == JUSTIFICATION_CENTER) bottom = ppointAnchor->y - boxHeight / 2;
  POINT at{left, bottom};
  G_BOX_vDrawFilled(pBitmap, colorBackground, &at, u32BoxWidth, static_cast<U32>(boxHeight));
  S32 baseline = bottom + boxHeight - kPad - lineHeight + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont));
  for (U32 i = 0; i < n; ++i, baseline -= lineHeight) {
    s_vPutLine(pBitmap, lines[i], pFont, s_s32LineX(TextJustification, left, u32BoxWidth, lines[i].u32Width), baseline,
               colorForeground);
  }
  return static_cast<U32>(boxHeight);
}

STARTUP_WEAK void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                       U16 u16PixelsBetweenLines, U16 u16BoxWidth, const ICON * /*pLeftHandIcon*/,
                                       const ICON * /*pRightHandIcon*/, JUSTIFICATION TextJustification,
                                       JUSTIFICATION BoxJustification) {
  if (pBitmap == nullptr || pString == nullptr || pFont == nullptr) return;
  constexpr int kFill = 128, kFrame = 130, kText = 131;
  Line lines[kMaxLines];
  const U32 u32Width = std::min<U32>(u16BoxWidth, static_cast<U32>(pBitmap->pixels_wide));
  const U32 n = s_u32BreakLines(pString, pFont, u32Width > 2 * kPad ? u32Width - 2 * kPad : 1, lines);
  const S32 lineHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont)) + u16PixelsBetweenLines;
  const S32 boxHeight = static_cast<S32>(n) * lineHeight + 4 * kPad;
  const S32 centreX = BoxJustification == JUSTIFICATION_SCREEN_CENTER ? pBitmap->pixels_wide / 2
                                                                        : pBitmap->pixels_wide / 2 + 80;
  const S32 left = centreX - static_cast<S32>(u32Width) / 2;
  const S32 bottom = (pBitmap->pixels_high - boxHeight) / 2;
  POINT at{left, bottom};
  G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[kFill], &at, u32Width, static_cast<U32>(boxHeight), 4);
  G_BOX_vDrawRounded(pBitmap, gCOLOR_pcolColorTable[kFrame], &at, u32Width, static_cast<U32>(boxHeight), 4);
  S32 baseline = bottom + boxHeight - 2 * kPad - lineHeight + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont));
  for (U32 i = 0; i < n; ++i, baseline -= lineHeight) {
    s_vPutLine(pBitmap, lines[i], pFont, s_s32LineX(TextJustification, left, u32Width, lines[i].u32Width), baseline,
               gCOLOR_pcolColorTable[kText]);
  }
}

// Without the menu task nothing takes the registrations.
STARTUP_WEAK BOOLEAN U_MENU_bRegisterTab(MENU_TEXT_TABLE, TAB_PRIORITY, const ICON *, MENU_USER_LEVEL) { return FALSE; }
STARTUP_WEAK BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_PRIORITY, FOURCHARID, U32,
                                                      MENU_TEXT_LIST, const U32 *, MENU_USER_LEVEL) {
  return FALSE;
}
STARTUP_WEAK BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT_TABLE, MENU_PRIORITY, FOURCHARID, U32, MENU_TEXT_LIST,
                                                       const U32 *, MENU_USER_LEVEL) {
  return FALSE;
}
STARTUP_WEAK BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT_TABLE, MENU_PRIORITY, FOURCHARID,
                                                            const MENU_LIMITS *, const MENU_STEP_LEVELS *,
                                                            MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_TEXT_TABLE,
                                                            MENU_USER_LEVEL) {
  return FALSE;
}
STARTUP_WEAK BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT_TABLE) { return FALSE; }
STARTUP_WEAK void T_MENU_vActivateQuickMenu(void) {}

// A small right-pointing triangle of lines in colour 67, near the right end of the row.
STARTUP_WEAK void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32 /*u32value*/, U32 u32menuWidth,
                                            U32 u32subMenuHeight) {
  constexpr int kColour = 67;
  const S32 height = 11;
  const S32 x0 = anchor.x + static_cast<S32>(u32menuWidth) - 24;
  const S32 yMid = anchor.y + static_cast<S32>(u32subMenuHeight) / 2;
  for (S32 i = 0; i <= height / 2; ++i) {
    POINT from{x0 + i, yMid - (height / 2 - i)};
    POINT to{x0 + i, yMid + (height / 2 - i)};
    G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[kColour], &from, &to);
  }
}

STARTUP_WEAK void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}

// The system status view until its own module is built: an empty page.
STARTUP_WEAK void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[32], &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
}

// Without the IP address editor no key is taken by it.
STARTUP_WEAK BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *) { return FALSE; }
STARTUP_WEAK BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *) { return FALSE; }
STARTUP_WEAK void T_STARTUP_EDIT_vResetState(void) {}

// Without the sonar engine: no transducer with "fake_transducer", else one is
// taken as connected when the board has the sonar transceiver.
STARTUP_WEAK BOOLEAN S_DETECT_bTransducerConnected(void) {
  if (opt_fake_transducer) return FALSE;
  struct stat st;
  return stat(L_PATH_Board("/dev/sonar0").c_str(), &st) == 0 ? TRUE : FALSE;
}

STARTUP_WEAK MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 /*u32DeviceId*/) { return MOVINAND_STATE_BLANK; }

STARTUP_WEAK const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState) {
  switch (eState) {
    case MOVINAND_STATE_INCOMPLETE:
      return "MoviNAND Incomplete";
    case MOVINAND_STATE_GRIDUM:
      return "Gridum Complete";
    case MOVINAND_STATE_NVB:
      return "NVB Complete";
    case MOVINAND_STATE_BATHYVEIL:
      return "Bathyveil Complete";
    default:
      return "MoviNAND Blank";
  }
}

// Croatian (15) and Russian (16) use the second font set, every other language the standard one.
STARTUP_WEAK void U_FONTS_vSelectFontSet(U32 nLang) {
  const bool bSecondSet = nLang == 15 || nLang == 16;
  std_11x14_font_def_ptr = bSecondSet ? &velmar_11x14_Cro_Rus_font_def : &velmar_11x14_font_def;
  std_16x17_font_def_ptr = bSecondSet ? &velmar_16x17_Cro_Rus_font_def : &velmar_16x17_font_def;
}
