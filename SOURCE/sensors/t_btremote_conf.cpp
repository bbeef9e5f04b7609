// The remote's visual confirmations: the single-centred menus it registers
// itself for the options whose owners offer none (they show the setting's
// new value while the remote's keys step it), and the message box that shows
// a changed setting's new value.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "menu/t_menu.h"
#include "t_btremote_keys.h"
#include "texts/text_tables.h"

namespace {

// Entry i of pTexts is the name shown for entry i of pValues, and n counts both.
struct Selector {
  U32 n;
  const MENU_TEXT_TABLE *pTexts;
  const U32 *pValues;
};

const MENU_TEXT_TABLE kOffOn[] = {&BTR_Off, &BTR_On};
const U32 kOffOnValues[] = {0, 1};
// Values 0 and 1 both read Deploy. This fits v360DeployRetract, which deploys on 1 and retracts on
// 2.
const MENU_TEXT_TABLE kDeploy[] = {&BTR_Deploy, &BTR_Deploy, &BTR_Retract};
const U32 kDeployValues[] = {0, 1, 2};
const MENU_TEXT_TABLE kOverlay[] = {&BTR_Hidden, &BTR_Land, &BTR_Land_Water};
const U32 kOverlayValues[] = {0, 1, 2};
const MENU_TEXT_TABLE kSharpness[] = {&BTR_Off, &BTR_Low, &BTR_Med, &BTR_High};
const U32 kSharpnessValues[] = {0, 1, 2, 3};
const MENU_TEXT_TABLE kNoise[] = {&BTR_Off, &BTR_Low, &BTR_Medium, &BTR_High_1, &BTR_High_2, &BTR_High_3};
const U32 kNoiseValues[] = {0, 25, 50, 75, 100, 125};
const MENU_TEXT_TABLE kFlags[] = {&BTR_Hidden, &BTR_Visible};
const U32 kFlagsValues[] = {0, 1};
const MENU_TEXT_TABLE kSide[] = {&BTR_Left, &BTR_Both, &BTR_Right};
// The order is the one on the screen, not that of the numbers: stepping forward from Left (1)
// gives Both (3) and then Right (2).
const U32 kSideValues[] = {1, 3, 2};
const MENU_TEXT_TABLE kColours[] = {&BTR_Blue,  &BTR_Amber_1, &BTR_Amber_2, &BTR_Brown,
                                    &BTR_Green, &BTR_Inverse, &BTR_Gray,    &BTR_Green_Red};
// Again in screen order, so a value must move together with its name in kColours; Blue is 5 and
// Green_Red is 8.
const U32 kColoursValues[] = {5, 6, 7, 4, 3, 1, 2, 8};
const MENU_TEXT_TABLE kFrequency[] = {&BTR_455kHz, &BTR_800kHz};
const U32 kFrequencyValues[] = {FCID("SSF4"), FCID("SSF3")};  // the values are the frequencies' items
const MENU_TEXT_TABLE kDisplay[] = {&BTR_360_View, &BTR_Front, &BTR_Rear, &BTR_Left, &BTR_Right};
const U32 kDisplayValues[] = {1, 2, 3, 4, 5};

// Both arrays share N, so a table whose names and values differ in number does not compile.
template <size_t N>
constexpr Selector S(const MENU_TEXT_TABLE (&t)[N], const U32 (&v)[N]) {
  return {static_cast<U32>(N), t, v};
}

const MENU_LIMITS kContrast[] = {{U_NONE, 1, 20, 1}};
const MENU_LIMITS kChartSpeed[] = {{U_NONE, 1, 10, 1}};
// One row for each unit the range can be shown in. The 360 of the feet row and the 60 of the
// fathoms row are the same distance. A unit added here needs its row in k360Steps too.
const MENU_LIMITS k360Range[] = {{U_FEET, 6, 360, 1}, {U_METRES, 2, 120, 1}, {U_FATHOMS, 1, 60, 1}, {U_NONE, 1, 10, 1}};
const MENU_STEP_LEVELS k360Steps[] = {{U_FEET, 50, 150}, {U_METRES, 15, 45}, {U_FATHOMS, 10, 25}, {U_NONE, 15, 45}};

}  // namespace

// Options with a list of named values pick their table in the switch and share the selector call
// at the end; sliders register themselves and return. A kind that is not listed registers nothing.
void T_BTREMOTE_vAddUnhandledMenu(const REMOTE_KEY_ACTION *pAction, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues) {
  Selector s{};
  switch (pAction->u32AddMenuIndex) {
    case MENU_CHOICES_BOOLEAN:
    case MENU_CHOICES_CONTOUR:
      s = S(kOffOn, kOffOnValues);
      break;
    case MENU_CHOICES_360DEPLOY:
      s = S(kDeploy, kDeployValues);
      break;
    case MENU_CHOICES_CHART_PLATINUM:
      s = S(kOverlay, kOverlayValues);
      break;
    case MENU_CHOICES_SHARPNESS:
      s = S(kSharpness, kSharpnessValues);
      break;
    case MENU_CHOICES_NOISEFILTER:
      s = S(kNoise, kNoiseValues);
      break;
    case MENU_CHOICES_WPT_PROXIMITY_FLAG:
      s = S(kFlags, kFlagsValues);
      break;
    case MENU_CHOICES_FVSIDE:
      s = S(kSide, kSideValues);
      break;
    case MENU_CHOICES_PVCOLOR:
      s = S(kColours, kColoursValues);
      break;
    case MENU_CHOICES_PVFREQ:
      s = S(kFrequency, kFrequencyValues);
      break;
    case MENU_CHOICES_360DISPLAY:
      s = S(kDisplay, kDisplayValues);
      break;
    case MENU_CHOICES_CONTRAST:
    case MENU_CHOICES_CHART_SPEED:
      // Contrast and chart speed differ in their limits alone, so they share one call.
      U_MENU_bRegisterSingleCenteredMenuSliderMenu(
          pAction->pString, pAction->fcid, pAction->u32AddMenuIndex == MENU_CHOICES_CONTRAST ? kContrast : kChartSpeed,
          nullptr, nullptr, nullptr, bDisplayMenu, bLoopValues);
      return;
    case MENU_CHOICES_360RANGE:
      U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(pAction->pString, &UpDepthRange_icon, pAction->fcid,
                                                          k360Range, k360Steps, nullptr, nullptr, nullptr,
                                                          bDisplayMenu, bLoopValues);
      return;
    default:
      return;  // none, or a kind the remote does not know
  }
  // The option's own text table is the title, and T_BTREMOTE_vClearVisualConfirmation later
  // unregisters the menu by that same pointer.
  U_MENU_bRegisterSingleCenteredMenuSelectorMenu(pAction->pString, pAction->fcid, s.n, s.pTexts, s.pValues,
                                                 bDisplayMenu, bLoopValues);
}

// ---- The message box of a changed setting (layer 263) -------------------------------------------

namespace {

// One box at a time. The view task draws it while the remote task opens and
// closes it: the record is never freed, only emptied under its lock, so a
// drawing that overlaps a close sees a whole box or none.
struct ConfMsgBox {
  // Null means no box is open. It must be the option's own table and not a copy of its text, since
  // drawing compares its address and looks up the setting by it.
  MENU_TEXT_TABLE pTitle = nullptr;
  // Filled at each drawing rather than at opening, so the box follows the setting while the keys
  // step it.
  char cStatement[48] = {};
  const ICON *pTitleIcon = nullptr;
};
// Guards s_box between the view task, which draws, and the remote task, which opens and closes.
std::mutex s_boxLock;
ConfMsgBox s_box;

constexpr U32 FRAME_ENTRY = 67, TEXT_ENTRY = 68, FILL_ENTRY = 71;
constexpr U16 LINE_WIDTH = 533;

// Falls back to language 0 when the language number is out of range or the table has no text for
// it.
const char *pcText(MENU_TEXT_TABLE p, U32 nLang) {
  return (*p)[nLang < NUMBER_OF_LANGUAGES && (*p)[nLang] != nullptr ? nLang : 0];
}

// The framed box of W by H pixels, centred in the part of the screen right
// of the menus' column; its lower-left corner.
POINT ptFrame(BITMAP *pBitmap, S32 W, S32 H) {
  // The 160 pixels on the left are kept free. On a screen 800 wide a box of 300 starts at (800 -
  // 300 - 160) / 2 + 160 = 330 and ends at 630, leaving 170 on either side of it.
  const S32 x = (pBitmap->pixels_wide - W - 160) / 2 + 160, y = (pBitmap->pixels_high - H) / 2;
  const COLOR frame = gCOLOR_pcolColorTable[FRAME_ENTRY];
  POINT pt{x, y};
  // Two outlines one pixel apart make a two-pixel frame, and the filling starts inside both, hence
  // W - 4 and H - 4.
  G_BOX_vDrawRounded(pBitmap, frame, &pt, static_cast<U32>(W), static_cast<U32>(H), 5);
  pt = {x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, frame, &pt, static_cast<U32>(W - 2), static_cast<U32>(H - 2), 3);
  pt = {x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[FILL_ENTRY], &pt, static_cast<U32>(W - 4),
                           static_cast<U32>(H - 4), 3);
  return {x, y};
}

}  // namespace

void T_BTREMOTE_vShowMessageBox(MENU_TEXT_TABLE pTitle) {
  {
    std::lock_guard<std::mutex> hold(s_boxLock);
    // An open box keeps its title; to show another option the caller has to close this one first.
    if (s_box.pTitle != nullptr) return;
    s_box = ConfMsgBox{};
    s_box.pTitle = pTitle;
    s_box.pTitleIcon = &confirm_icon;
  }
  // Registered after the lock is given back, because the drawing function takes the same lock and
  // a std::mutex must not be locked twice by one thread.
  U_VIEW_bRegisterLayer(T_BTREMOTE_vRenderMessageBox, INFO_BT_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
}

void T_BTREMOTE_vCloseMessageBox(void) {
  // The layer goes first and the record is emptied second. A drawing that starts in between still
  // shows the whole box, and one that starts later finds no title and draws nothing.
  U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
  std::lock_guard<std::mutex> hold(s_boxLock);
  s_box = ConfMsgBox{};
}

void T_BTREMOTE_vRenderMessageBox(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  std::lock_guard<std::mutex> hold(s_boxLock);
  if (s_box.pTitle == nullptr) return;
  const FONT_DEF *pBig = atwentfourfourthreegreek_font_def_ptr, *pSmall = std_16x17_font_def_ptr;
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  const S32 h = static_cast<S32>(G_FONTS_u32GetHeight(pBig));
  char acTitle[128] = {};
  std::snprintf(acTitle, sizeof acTitle, " %s:  ", pcText(s_box.pTitle, nLang));
  // Declutter is an action without a database item, so there is no selection to look up and the
  // box says On.
  if (s_box.pTitle == &BTR_Chart_Declutter)
    std::snprintf(s_box.cStatement, sizeof s_box.cStatement, "%s", pcText(&BTR_On, nLang));
  else
    T_MENU_vGetSelection(s_box.pTitle, s_box.cStatement);
  s_box.cStatement[sizeof s_box.cStatement - 1] = '\0';
  LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
  const S32 nLines = U_DIALOG_u16ExtractTextIntoLines(s_box.cStatement, lines, pBig, LINE_WIDTH);
  const bool bBand = s_box.pTitle != nullptr || s_box.pTitleIcon != nullptr;
  const S32 band = bBand ? 36 : 0;
  // The 78 is the 36-pixel title band plus 42 pixels of margin. Two lines of a font 40 high give 2
  // * 40 + 78 = 158.
  const S32 H = nLines * h + (bBand ? 78 : 42);
  const S32 titleW =
      bBand ? static_cast<S32>(G_STRING_u32GetWidth(pSmall, reinterpret_cast<const BYTE *>(acTitle))) + 60 : 0;
  const S32 iconW =
      bBand && s_box.pTitleIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(s_box.pTitleIcon)) + 60 : 0;
  S32 widest = 0;
  for (S32 j = 0; j < nLines; ++j) widest = std::max<S32>(widest, lines[j].u16WidthOfLine);
  const S32 linesW = widest + 40;
  const S32 statementW =
      static_cast<S32>(G_STRING_u32GetWidth(pBig, reinterpret_cast<const BYTE *>(s_box.cStatement))) + 15;
  // The box takes the widest of three needs: the undivided statement, the title beside its icon,
  // and the longest line with its margin.
  const S32 W = std::max({statementW, titleW + iconW, linesW});
  const POINT at = ptFrame(pBitmap, W, H);
  const S32 x = at.x, y = at.y;
  const COLOR frame = gCOLOR_pcolColorTable[FRAME_ENTRY], text = gCOLOR_pcolColorTable[TEXT_ENTRY];
  const S32 top = y + H;
  if (bBand) {
    POINT a{x, top - 36}, b{x + W - 1, top - 36};
    G_LINE_vDraw(pBitmap, frame, &a, &b);
    if (s_box.pTitleIcon != nullptr) {
      POINT icon{x + 30, top - 29};
      G_ICON_vPut(pBitmap, s_box.pTitleIcon, &icon);
    }
    POINT t{x + iconW, top - 28};
    G_STRING_vPut(pBitmap, text, &t, pSmall, reinterpret_cast<const BYTE *>(acTitle));
  }
  for (S32 j = 0; j < nLines; ++j) {
    char acLine[101] = {};
    // The lines point into the statement and are not terminated one by one, so each is copied; at
    // most 100 characters leave the last byte as the terminator.
    std::memcpy(acLine, lines[j].pcStartOfText, std::min<size_t>(lines[j].u8NumberOfCharsInLine, 100));
    POINT l{x + (W - lines[j].u16WidthOfLine) / 2, top - h * (j + 1) - band};
    G_STRING_vPut(pBitmap, text, &l, pBig, reinterpret_cast<const BYTE *>(acLine));
  }
}

// Draws the pairing message from a fixed text. It does not touch s_box, so it needs no lock.
void T_BTREMOTE_vRenderSyncMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
  S32 nLines = U_DIALOG_u16ExtractTextIntoLines(pcText(&BTR_Pairing_Message, static_cast<U32>(nCurrentLanguage())),
                                                lines, pFont, LINE_WIDTH);
  // Limited before the height is worked out, so the box is never higher than 10 * 24 + 42 = 282
  // pixels.
  nLines = std::min<S32>(nLines, 10);
  S32 widest = 0;
  for (S32 j = 0; j < nLines; ++j) widest = std::max<S32>(widest, lines[j].u16WidthOfLine);
  const S32 W = widest + 20, H = nLines * 24 + 42;
  const POINT at = ptFrame(pBitmap, W, H);
  for (S32 j = 0; j < nLines; ++j) {
    char acLine[101] = {};
    std::memcpy(acLine, lines[j].pcStartOfText, std::min<size_t>(lines[j].u8NumberOfCharsInLine, 100));
    POINT l{at.x + 10, at.y + H - 24 * (j + 1)};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[TEXT_ENTRY], &l, pFont, reinterpret_cast<const BYTE *>(acLine));
  }
}
