// The start-up screens: splash, start-up menu, chart disclaimer and the
// transducer-not-detected banner. Draw functions, called in the view task's
// thread; they read the start-up task's state and the data store.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/g_box.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "database/h_database.h"
#include "startup/t_startup.h"
#include "t_startup_private.h"
#include "texts/text_tables.h"
#include "database/u_model.h"

namespace {

// Colour-table entries of these screens.
constexpr int COL_SPLASH_FILL = 32;
constexpr int COL_SPLASH_TEXT = 35;
constexpr int COL_ROW_HIGHLIGHT = 64;
constexpr int COL_ROW_FILL = 65;
constexpr int COL_ROW_OUTLINE = 67;
constexpr int COL_DISCLAIMER_FILL = 76;
constexpr int COL_MENU_FILL = 77;
constexpr int COL_MENU_TEXT = 78;
constexpr int COL_EXIT_TEXT = 196;
constexpr int COL_FRAME = 199;
constexpr COLOR PERSONAL_TEXT_RGB565 = 0xFEC0;  // a colour value, not a table entry

constexpr int PERSONAL_LINES = 4;
constexpr int PERSONAL_LINE_CHARS = 120;
constexpr char PERSONAL_LINE_END = 3;
constexpr size_t TEXT_MAX = 511;
constexpr size_t BANNER_MAX = 45;

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const char *Text(const char **table) { return table[nCurrentLanguage()]; }
const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }

void FillPage(BITMAP *pBitmap, COLOR color) {
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, color, &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
}

// The widest word of a text in a font.
U32 LongestWord(const FONT_DEF *pFont, const char *text) {
  U32 widest = 0;
  char word[128];
  size_t n = 0;
  for (const char *p = text;; ++p) {
    if (*p == ' ' || *p == '\0') {
      word[n] = '\0';
      widest = std::max(widest, G_STRING_u32GetWidth(pFont, Bytes(word)));
      n = 0;
      if (*p == '\0') break;
    } else if (n + 1 < sizeof word) {
      word[n++] = *p;
    }
  }
  return widest;
}

// Model graphics of the splash screen, taken in order.
struct MODEL_GRAPHIC {
  const ICON *pIcon;
  U32 modelType;  // 0 = any model
  U32 mapType;    // MOVINAND_STATE, 0 = any state
  const ICON *pIconAdditional;
};
const MODEL_GRAPHIC ModelGraphicIconList[] = {
    {&startup_model_icon, 290, MOVINAND_STATE_BLANK, nullptr},
    {&startup_model291_icon, 291, 0, nullptr},
};

}  // namespace

// Splash screen: the logo below the top, the model graphic above the bottom of
// the full screen, the map-state graphic above the "Press MENU" block.
constexpr S32 EXTRA_GRAPHIC_GAP = 34;
constexpr S32 LOGO_TOP_MARGIN = 46;
constexpr S32 MODEL_GRAPHIC_BOTTOM = 161;

void T_STARTUP_vDisplaySplashScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  FillPage(pBitmap, Col(COL_SPLASH_FILL));
  U32 u32Language = 0;
  if (!H_DATABASE_bFetchU32(SLNG, &u32Language, nullptr, nullptr)) return;  // settings not loaded yet
  U32 u32Model = 0;
  if (!H_DATABASE_bFetchU32(SMDL, &u32Model, nullptr, nullptr)) u32Model = 513;

  const S32 width = pBitmap->pixels_wide;
  POINT anchor{0, 0};
  const U32 u32BlockHeight = U_DIALOG_u32DrawMessageBlock(
      pBitmap, Text(Startup_Press_MENU), std_11x14_font_def_ptr, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor,
      static_cast<U32>(width), Col(COL_SPLASH_FILL), Col(COL_SPLASH_TEXT));

  // The model graphic.
  const MODEL_GRAPHIC *pChosen = nullptr;
  BOOLEAN bOnMapState = FALSE;
  for (const MODEL_GRAPHIC &row : ModelGraphicIconList) {
    if (row.pIcon == nullptr) continue;
    if (row.modelType == 0) {
      pChosen = &row;
      break;
    }
    if (row.modelType == u32Model) {
      if (row.mapType == 0) {
        pChosen = &row;
        break;
      }
      if (row.mapType == U_MOVINAND_eGetMovinandState(0)) {
        pChosen = &row;
        bOnMapState = TRUE;
        break;
      }
    }
  }
  const ICON *pGraphic = pChosen != nullptr ? pChosen->pIcon : ModelGraphicIconList[0].pIcon;
  if (pChosen != nullptr && bOnMapState && pChosen->pIconAdditional != nullptr) {
    const ICON *pExtra = pChosen->pIconAdditional;
    POINT at{(width - static_cast<S32>(G_ICON_u32GetWidth(pExtra))) / 2,
             static_cast<S32>(u32BlockHeight) + EXTRA_GRAPHIC_GAP};
    G_ICON_vPut(pBitmap, pExtra, &at);
  }

  const S32 logoHeight = static_cast<S32>(G_ICON_u32GetHeight(&startup_logo_icon));
  POINT logoAt{(width - static_cast<S32>(G_ICON_u32GetWidth(&startup_logo_icon))) / 2,
               pBitmap->pixels_high - logoHeight - LOGO_TOP_MARGIN};
  G_ICON_vPut(pBitmap, &startup_logo_icon, &logoAt);
  const S32 graphicBottom =
      pBitmap->pixels_high_full_screen - static_cast<S32>(G_ICON_u32GetHeight(pGraphic)) - MODEL_GRAPHIC_BOTTOM;
  POINT graphicAt{(width - static_cast<S32>(G_ICON_u32GetWidth(pGraphic))) / 2, graphicBottom};
  G_ICON_vPut(pBitmap, pGraphic, &graphicAt);

  // The owner's text: up to four lines, an empty line keeps its place.
  char lines[PERSONAL_LINES][PERSONAL_LINE_CHARS + 1] = {};
  int nLines = 0;
  const char *p = T_STARTUP_pcPersonalString();
  if (*p != '\0') {
    nLines = 1;
    size_t len = 0;
    for (; *p != '\0'; ++p) {
      if (*p == PERSONAL_LINE_END) {
        if (nLines == PERSONAL_LINES) break;
        ++nLines;
        len = 0;
      } else if (len < PERSONAL_LINE_CHARS) {
        lines[nLines - 1][len++] = *p;
      }
    }
    // A text ending with the line end has no further line.
    if (nLines > 1 && p[0] == '\0' && p[-1] == PERSONAL_LINE_END) --nLines;
  }
  if (nLines > 0) {
    const FONT_DEF *pFont = std_16x17_font_def_ptr;
    const S32 lineHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
    const S32 spaceBottom = static_cast<S32>(u32BlockHeight);
    const S32 blockHeight = nLines * lineHeight;
    S32 y = spaceBottom + (graphicBottom - spaceBottom - blockHeight) / 2;
    for (int i = nLines - 1; i >= 0; --i, y += lineHeight) {
      if (lines[i][0] == '\0') continue;
      POINT at{(width - static_cast<S32>(G_STRING_u32GetWidth(pFont, Bytes(lines[i])))) / 2,
               y + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
      G_STRING_vPut(pBitmap, PERSONAL_TEXT_RGB565, &at, pFont, Bytes(lines[i]));
    }
  }

  if (MODEL_bInternationalModel2()) {
    const POINT at{pBitmap->s32ClipRight - static_cast<S32>(G_FONTS_u32GetWidth(std_16x17_font_def_ptr, 'B')),
                   static_cast<S32>(u32BlockHeight) + 1};
    G_FONTS_vPut(pBitmap, Col(COL_SPLASH_FILL), &at, std_16x17_font_def_ptr, 'B');
  }
}

// Start-up menu: the footer (cursor-key icon and its text), the rows above it.
constexpr U32 TEXT_BOX_MARGIN = 4;   // the footer text's box beyond its longest word, and short of half the width
constexpr S32 ICON_TEXT_GAP = 2;     // between the footer's icon and its text
constexpr S32 FOOTER_TEXT_LEFT = 2;  // the footer's text when the icon does not fit beside it
constexpr S32 ROW_PADDING_X = 72;    // a row's width beyond its longest text
constexpr S32 ROW_PADDING_Y = 16;    // a row's height beyond the font's
constexpr S32 ROW_PITCH_EXTRA = 26;  // from one row to the next, beyond the font's height
constexpr S32 ROW_GAP = 10;          // between rows, in the height of the block
constexpr U32 ROW_RADIUS = 6, ROW_INNER_RADIUS = 5;
constexpr S32 ROW_TEXT_X = 13;

void T_STARTUP_vDisplayStartupMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  const S32 width = pBitmap->pixels_wide;
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  const FONT_DEF *pLarge = std_16x17_font_def_ptr;
  const char *pcSelect = Text(Startup_Press_Right_Cursor);
  const char *pcNoTransducer = Text(Startup_Transducer_Not_Connected);

  // Measure, then fill the page over the measurement.
  const U32 u32TextBoxWidth =
      std::max<U32>(LongestWord(pSmall, pcSelect) + TEXT_BOX_MARGIN, static_cast<U32>(width / 2) - TEXT_BOX_MARGIN);
  POINT anchor{0, 0};
  const S32 transducerHeight = static_cast<S32>(
      U_DIALOG_u32DrawMessageBlock(pBitmap, pcNoTransducer, pSmall, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM,
                                   &anchor, static_cast<U32>(width), Col(COL_MENU_FILL), Col(COL_MENU_TEXT)));
  POINT measure{0, 0};
  const S32 textHeight = static_cast<S32>(
      U_DIALOG_u32DrawMessageBlock(pBitmap, pcSelect, pSmall, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &measure,
                                   u32TextBoxWidth, Col(COL_MENU_FILL), Col(COL_MENU_TEXT)));
  const S32 iconWidth = static_cast<S32>(G_ICON_u32GetWidth(&startup_cursor_key_icon));
  const S32 iconHeight = static_cast<S32>(G_ICON_u32GetHeight(&startup_cursor_key_icon));
  FillPage(pBitmap, Col(COL_MENU_FILL));

  POINT titleAt{pBitmap->s32ClipLeft, pBitmap->s32ClipTop};
  U_DIALOG_u32DrawMessageBlock(pBitmap, Text(Startup_Options_Title), pSmall, 0, JUSTIFICATION_CENTER, JUSTIFICATION_TOP,
                               &titleAt, static_cast<U32>(width), Col(COL_MENU_FILL), Col(COL_MENU_TEXT));

  // Footer: the cursor key and its text, centred together, just above the
  // space kept for the transducer line.
  const S32 footerHeight = std::max(iconHeight, textHeight);
  const S32 footerBottom = transducerHeight;
  const S32 total = iconWidth + ICON_TEXT_GAP + static_cast<S32>(u32TextBoxWidth);
  if (total <= width) {
    const S32 left = (width - total) / 2;
    POINT iconAt{left, footerBottom + (footerHeight - iconHeight) / 2};
    G_ICON_vPut(pBitmap, &startup_cursor_key_icon, &iconAt);
    POINT textAt{left + iconWidth + ICON_TEXT_GAP, footerBottom + (footerHeight - textHeight) / 2};
    U_DIALOG_u32DrawMessageBlock(pBitmap, pcSelect, pSmall, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &textAt,
                                 u32TextBoxWidth, Col(COL_MENU_FILL), Col(COL_MENU_TEXT));
  } else {
    POINT textAt{FOOTER_TEXT_LEFT, footerBottom + (footerHeight - textHeight) / 2};
    U_DIALOG_u32DrawMessageBlock(pBitmap, pcSelect, pSmall, 0, JUSTIFICATION_LEFT, JUSTIFICATION_BOTTOM, &textAt,
                                 static_cast<U32>(width - FOOTER_TEXT_LEFT), Col(COL_MENU_FILL), Col(COL_MENU_TEXT));
  }
  if (!T_STARTUP_bIsSonarTransducerDetected()) {
    POINT at{0, 0};
    U_DIALOG_u32DrawMessageBlock(pBitmap, pcNoTransducer, pSmall, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &at,
                                 static_cast<U32>(width), Col(COL_MENU_FILL), Col(COL_MENU_TEXT));
  }

  // The three rows, centred between the footer and one text height below the top.
  const S32 fontHeight = static_cast<S32>(G_FONTS_u32GetHeight(pLarge));
  U32 u32Widest = 0;
  for (S32 row = 0; row < STARTUP_MENU_ROWS; ++row) {
    u32Widest = std::max(u32Widest, G_STRING_u32GetWidth(pLarge, Bytes(Text(T_STARTUP_ppcMenuRowText(row)))));
  }
  const S32 rowWidth = std::min(static_cast<S32>(u32Widest) + ROW_PADDING_X, width);
  const S32 rowHeight = fontHeight + ROW_PADDING_Y;
  const S32 rowPitch = fontHeight + ROW_PITCH_EXTRA;
  const S32 blockHeight = STARTUP_MENU_ROWS * rowHeight + (STARTUP_MENU_ROWS - 1) * ROW_GAP;
  const S32 spaceBottom = footerBottom + footerHeight;
  const S32 spaceTop = pBitmap->s32ClipTop - fontHeight;
  const S32 blockTop = spaceTop - (spaceTop - spaceBottom - blockHeight) / 2;
  const S32 rowLeft = (width - rowWidth) / 2;
  for (S32 row = 0; row < STARTUP_MENU_ROWS; ++row) {
    const S32 rowBottom = blockTop - rowHeight - row * rowPitch;
    const BOOLEAN bHighlighted = row == T_STARTUP_s32MenuLine();
    POINT at{rowLeft, rowBottom};
    G_BOX_vDrawRoundedFilled(pBitmap, Col(bHighlighted ? COL_ROW_HIGHLIGHT : COL_ROW_FILL), &at,
                             static_cast<U32>(rowWidth), static_cast<U32>(rowHeight), ROW_RADIUS);
    G_BOX_vDrawRounded(pBitmap, Col(COL_ROW_OUTLINE), &at, static_cast<U32>(rowWidth), static_cast<U32>(rowHeight),
                       ROW_RADIUS);
    POINT inner{rowLeft + 1, rowBottom + 1};
    G_BOX_vDrawRounded(pBitmap, Col(COL_ROW_OUTLINE), &inner, static_cast<U32>(rowWidth - 2),
                       static_cast<U32>(rowHeight - 2), ROW_INNER_RADIUS);
    if (bHighlighted)
      U_MENU_vDrawControlAction(pBitmap, at, 0, static_cast<U32>(rowWidth), static_cast<U32>(rowHeight));
    POINT textAt{rowLeft + ROW_TEXT_X,
                 rowBottom + (rowHeight - fontHeight) / 2 + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pLarge))};
    G_STRING_vPut(pBitmap, Col(COL_ROW_OUTLINE), &textAt, pLarge, Bytes(Text(T_STARTUP_ppcMenuRowText(row))));
  }
}

// Disclaimer: two frames round the page, the texts inside them.
constexpr U32 FRAME_RADIUS = 3, INNER_FRAME_RADIUS = 2;
constexpr S32 INNER_FRAME_INSET = 4;
constexpr S32 TEXT_LEFT = 16;
constexpr S32 TEXT_WIDTH_MARGIN = 24;  // the texts' width short of the page's
constexpr S32 SECOND_TEXT_DROP = 10;   // the second text below a third of the height

void T_STARTUP_vDisplayDisclaimer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  FillPage(pBitmap, Col(COL_DISCLAIMER_FILL));
  if (T_STARTUP_eDisclaimerState() == DISCLAIMER_FINISHED) return;  // empty until the layer goes
  const S32 width = pBitmap->pixels_wide;
  const S32 height = pBitmap->pixels_high;
  POINT edge{0, 0};
  G_BOX_vDrawRounded(pBitmap, Col(COL_FRAME), &edge, static_cast<U32>(width), static_cast<U32>(height), FRAME_RADIUS);
  POINT inside{INNER_FRAME_INSET, INNER_FRAME_INSET};
  G_BOX_vDrawRounded(pBitmap, Col(COL_FRAME), &inside, static_cast<U32>(width - 2 * INNER_FRAME_INSET),
                     static_cast<U32>(height - 2 * INNER_FRAME_INSET), INNER_FRAME_RADIUS);

  char text[TEXT_MAX + 1];
  std::snprintf(text, sizeof text, "%s",
                Text(MODEL_bDomesticModel() ? Startup_Disclaimer_Domestic : Startup_Disclaimer_International));
  POINT first{TEXT_LEFT, height * 3 / 4};
  U_DIALOG_u32DrawMessageBlock(pBitmap, text, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER,
                               &first, static_cast<U32>(width - TEXT_WIDTH_MARGIN), Col(COL_DISCLAIMER_FILL),
                               Col(COL_MENU_TEXT));
  std::snprintf(text, sizeof text, "     %s", Text(Startup_Disclaimer_Second));
  POINT second{TEXT_LEFT, height / 3 - SECOND_TEXT_DROP};
  U_DIALOG_u32DrawMessageBlock(pBitmap, text, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER,
                               &second, static_cast<U32>(width - TEXT_WIDTH_MARGIN), Col(COL_DISCLAIMER_FILL),
                               Col(COL_MENU_TEXT));
  POINT bottom{0, 0};
  U_DIALOG_u32DrawMessageBlock(pBitmap, Text(Startup_Press_EXIT), std_11x14_font_def_ptr, 0, JUSTIFICATION_CENTER,
                               JUSTIFICATION_BOTTOM, &bottom, static_cast<U32>(width), Col(COL_FRAME),
                               Col(COL_EXIT_TEXT));
}

// The banner's width beyond its text, and short of the screen's.
constexpr U32 BANNER_PADDING = 9;
constexpr U32 BURN_IN_BANNER_PADDING = 20;
constexpr S32 BANNER_SCREEN_MARGIN = 10;

void T_STARTUP_vDrawTransducerNotDetected(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  char text[BANNER_MAX + 1];
  U32 u32Extra = BANNER_PADDING;
  if (T_STARTUP_eState() == STATE_BURN_IN) {
    std::snprintf(text, sizeof text, "%s %s", Text(Startup_Burn_In),
                  U_MOVINAND_pcGetMovinandStateText(U_MOVINAND_eGetMovinandState(0)));
    u32Extra = BURN_IN_BANNER_PADDING;
  } else {
    std::snprintf(text, sizeof text, "%s", Text(Startup_Transducer_Not_Connected));
  }
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const U32 u32Max = static_cast<U32>(std::max(pBitmap->pixels_wide - BANNER_SCREEN_MARGIN, 0));
  const U32 u32Width = std::min(G_STRING_u32GetWidth(pFont, Bytes(text)) + u32Extra, u32Max);
  U_DIALOG_vDrawDialog(pBitmap, text, pFont, 0, static_cast<U16>(u32Width), nullptr, nullptr, JUSTIFICATION_CENTER,
                       T_STARTUP_bSystemStarted() ? JUSTIFICATION_CENTER : JUSTIFICATION_SCREEN_CENTER);
}
