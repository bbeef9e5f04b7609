// The factory test's screen: one full view that tells the operator what to
// do and shows each measured value with its verdict.
#include <cstdio>

#include "LSVC/l_mutex.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "t_inlinetest_private.h"

namespace {

// Draws the test screen from the shared state in namespace inl; nothing here changes that state.
// T_INLINETEST_vDrawTestLayer is the entry point: it takes the mutex, fills the background and
// picks one branch by the current test. The branches build a text in a local buffer and pass it to
// the small drawing helpers, which set colour, width and position. The verdict comes from
// inl::s_eTestResult, so the test code has to store the result and its value before a redraw can
// show them.
constexpr MUTEX RES_INLINETEST = 37;
// Together with the x of 5 in vOutlined this leaves 5 pixels free on both sides of an 800 pixel
// wide screen: 5 + 790 + 5.
constexpr U16 STATUS_WIDTH = 790;
constexpr U32 TEXT_COLOUR = 32, FILL_COLOUR = 35, OUTLINE_COLOUR = 130;
// Used directly as colour values, unlike the three entries above, which are indexes into the
// colour table and go through cColour.
const COLOR s_aTestColours[4] = {0x001F, 0x07E0, 0xF800, 0x0000};

// The entry is not checked against the table's size, so pass only known indexes such as the
// constants above.
COLOR cColour(U32 entry) { return gCOLOR_pcolColorTable[entry]; }

// Takes two justifications: the text is centred within its block, while box decides how the block
// sits relative to the anchor.
void vOutlined(BITMAP *pBitmap, const char *pcText, S32 y, U32 u32Spacing, JUSTIFICATION box) {
  POINT anchor{5, y};
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pcText, std_16x17_font_def_ptr, u32Spacing, JUSTIFICATION_CENTER, box,
                                     &anchor, STATUS_WIDTH, cColour(FILL_COLOUR), cColour(TEXT_COLOUR),
                                     cColour(OUTLINE_COLOUR));
}

// Draws nothing unless the user test is running. It is called after the test's own message, so the
// hint lands on top where the two overlap.
void vBypassHint(BITMAP *pBitmap) {
  if (inl::s_eTestControl == USER_TEST)
    vOutlined(pBitmap, "Press Menu to bypass this test", 0, 0, JUSTIFICATION_BOTTOM);
}

// Anything that is neither PENDING nor PASS reads as FAIL, so a new result value would show as a
// failure until it gets a word here.
const char *pcResultWord() {
  return inl::s_eTestResult == PENDING ? "PENDING" : inl::s_eTestResult == PASS ? "PASS" : "FAIL";
}

}  // namespace

void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pcStatus) {
  U_DIALOG_vDrawDialog(pBitmap, pcStatus, std_16x17_font_def_ptr, 0, STATUS_WIDTH, nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_SCREEN_CENTER);
}

// Draws three texts: the prompt in the centre, the last key action at y 22, and the one before it
// offset by the height the last one really took. If the last action is 20 high, the previous one
// is anchored at 42, so a wrapped text does not overlap its neighbour.
void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pcKey, const char *pcLast, const char *pcPrev) {
  U_INLINETEST_vDrawStatusMessage(pBitmap, pcKey);
  POINT anchor{2, 22};
  const U32 u32Height =
      U_DIALOG_u32DrawMessageBlock(pBitmap, pcLast, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP,
                                   &anchor, 800, cColour(FILL_COLOUR), cColour(TEXT_COLOUR));
  anchor = POINT{2, static_cast<S32>(22 + u32Height)};
  U_DIALOG_u32DrawMessageBlock(pBitmap, pcPrev, std_16x17_font_def_ptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP,
                               &anchor, 800, cColour(FILL_COLOUR), cColour(TEXT_COLOUR));
}

// Places a text on one of eight equal rows, counted from 1. Row 0 is not allowed, because the
// unsigned u32Line - 1 would wrap.
void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pcText, U32 u32Line) {
  // Each row lies an eighth of the bitmap's height below the clip top in value. With a height of
  // 480, row 1 is at s32ClipTop - 2 and row 3 at s32ClipTop - 122. The product is formed before
  // the division, so heights that are not a multiple of 8 lose less to rounding.
  const S32 top = pBitmap->s32ClipTop - 2 - static_cast<S32>((u32Line - 1) * static_cast<U32>(pBitmap->pixels_high) / 8);
  POINT anchor{0, top};
  // The box follows the text with 8 pixels to spare, and is then limited to the bitmap's width
  // less 2, for example 798 on 800.
  U32 u32Width = G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pcText)) + 8;
  const U32 u32Max = static_cast<U32>(pBitmap->pixels_wide) - 2;
  if (u32Width > u32Max) u32Width = u32Max;
  U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pcText, std_16x17_font_def_ptr, 0, JUSTIFICATION_CENTER,
                                     JUSTIFICATION_TOP, &anchor, u32Width, cColour(FILL_COLOUR), cColour(TEXT_COLOUR),
                                     cColour(TEXT_COLOUR));
}

// Rows 1 and 3 carry the beam and the key hint, rows 5 to 7 the measurements. Rows 2 and 4 stay
// empty as spacing.
static void vDrawSonar(BITMAP *pBitmap) {
  // The beam counter can run past the table, since it is also what marks the end of the beams.
  // Falling back to row 0 keeps both array reads below inside their eight rows.
  const U8 row = inl::s_CurrentBeam < 8 ? inl::s_CurrentBeam : 0;
  const SONAR_DISPLAY_DATA &d = inl::s_sonarDisplay;
  char text[120];
  std::snprintf(text, sizeof text, "%s %d %s %s", "Sonar Frequency   ",
                inl::s_testParams.aBeamData[row].s16TransmitFrequency, aBeamOrder[row].freqString,
                aBeamOrder[row].beamDisplayNumber);
  U_INLINETEST_vDrawSonarData(pBitmap, text, 1);
  if (inl::s_eTestControl == USER_TEST) U_INLINETEST_vDrawSonarData(pBitmap, "Press MENU For Next Beam", 3);
  std::snprintf(text, sizeof text, "Depth   %d%s", d.u16Depth, d.bDepthPass ? "   PASS" : "   FAIL");
  U_INLINETEST_vDrawSonarData(pBitmap, text, 5);
  std::snprintf(text, sizeof text, "Signal   %d%s", d.u16Signal, d.bSignalPass ? "   PASS" : "   FAIL");
  U_INLINETEST_vDrawSonarData(pBitmap, text, 6);
  std::snprintf(text, sizeof text, "Noise   %d%s", d.u16Noise, d.bNoisePass ? "   PASS" : "   FAIL");
  U_INLINETEST_vDrawSonarData(pBitmap, text, 7);
}

// Writes the label and either "Missing" or the value with its verdict: "Speed = Missing" while
// pending, "Speed = 12--PASS" afterwards. The cast to int lets a negative reading held in the
// unsigned field print with its sign.
static void vValueOrMissing(char *pcText, size_t size, const char *pcLabel) {
  if (inl::s_eTestResult == PENDING)
    std::snprintf(pcText, size, "%sMissing", pcLabel);
  else
    std::snprintf(pcText, size, "%s%d--%s", pcLabel, static_cast<int>(inl::s_u32DisplayValue), pcResultWord());
}

void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  // Held for the whole drawing, so that the test, its value and its result belong together if
  // their writer takes the same mutex.
  L_MUTEX_HOLD hold(RES_INLINETEST);
  // Clears the previous test's picture; most branches paint just a box and rely on this.
  G_BMP_vSet(pBitmap, cColour(FILL_COLOUR));
  char text[240];
  switch (inl::s_eCurrentTest) {
    case TESTING_KEYPAD:
      // A step without a prompt gives null and leaves the bare background.
      if (const char *pcPrompt = H_INLINETEST_pcKeyPrompt(inl::s_u32KeyStep))
        U_INLINETEST_vDrawKeyMessage(pBitmap, pcPrompt, inl::s_strLastKeyAction, inl::s_strPrevKeyAction);
      break;
    case TESTING_DISPLAY: {
      POINT anchor{0, 0};
      // The counter may grow without limit, as the remainder picks the colour: 5 gives entry 1.
      G_BOX_vDrawFilled(pBitmap, s_aTestColours[inl::s_u32ColourCounter % 4], &anchor, 800, 480);
      break;
    }
    case TESTING_BACK_LIGHT:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Back Light ");
      break;
    case TESTING_BUZZER:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Audio Press MENU if Good");
      break;
    case TESTING_SONAR:
      vDrawSonar(pBitmap);
      break;
    case TESTING_SPEED:
      vValueOrMissing(text, sizeof text, "Speed = ");
      U_INLINETEST_vDrawStatusMessage(pBitmap, text);
      vBypassHint(pBitmap);
      break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE: {
      const bool bTransducer = inl::s_eCurrentTest == TESTING_TRANSDUCER_WATER_TEMPERATURE;
      vValueOrMissing(text, sizeof text,
                      bTransducer ? "Water Temp. from Transducer = " : "Water Temp. from Speed Port = ");
      // Both temperature tests share this branch and differ in label and in the spacing argument,
      // 0 or 3.
      vOutlined(pBitmap, text, 240, bTransducer ? 0 : 3, JUSTIFICATION_CENTER);
      vBypassHint(pBitmap);
      break;
    }
    case TESTING_ACCESSORY_PORT:
      std::snprintf(text, sizeof text, "Accessory Port = %s", pcResultWord());
      U_INLINETEST_vDrawStatusMessage(pBitmap, text);
      vBypassHint(pBitmap);
      break;
    case TESTING_BATTERY_VOLTAGE:
      // While pending, the label stands alone here, without the "Missing" that vValueOrMissing
      // would add.
      if (inl::s_eTestResult == PENDING)
        std::snprintf(text, sizeof text, "Battery Voltage = ");
      else
        std::snprintf(text, sizeof text, "Battery Voltage = %d--%s", static_cast<int>(inl::s_u32DisplayValue),
                      pcResultWord());
      U_INLINETEST_vDrawStatusMessage(pBitmap, text);
      break;
    case TESTING_NAND_MAP:
    case TESTING_NAND_SIM:
    case TESTING_EXTERNAL_NMEA:
    case TESTING_ETHERNET:
    case 22: {
      const char *pcName = inl::s_eCurrentTest == TESTING_NAND_MAP       ? "NAND Map Test "
                           : inl::s_eCurrentTest == TESTING_NAND_SIM     ? "NAND Simulator Test "
                           : inl::s_eCurrentTest == TESTING_EXTERNAL_NMEA ? "External NMEA Test "
                           : inl::s_eCurrentTest == TESTING_ETHERNET      ? "Ethernet Test "
                                                                          : "Transducer ID Test ";
      std::snprintf(text, sizeof text, "%s%s", pcName, pcResultWord());
      U_INLINETEST_vDrawStatusMessage(pBitmap, text);
      break;
    }
    case TESTING_MMC:
    case TESTING_IF_MMC_CARD_PRESENT: {
      // For the card tests the display value is the slot number, not a measurement. A value other
      // than 0 or 1 leaves the side out of the text.
      const char *pcSlot = inl::s_u32DisplayValue == 0 ? "Left " : inl::s_u32DisplayValue == 1 ? "Right " : "";
      const char *pcOutcome;
      // The same result means different things in the two tests. PENDING is a card not found in
      // the first, but a card still in the unit in the second, which has no failure text.
      if (inl::s_eCurrentTest == TESTING_MMC)
        pcOutcome = inl::s_eTestResult == PENDING ? "-- Card Not Found!"
                    : inl::s_eTestResult == FAIL  ? "-- FAIL!"
                                                  : "-- PASS!";
      else
        pcOutcome = inl::s_eTestResult == PENDING ? "-- Card in Unit!" : "-- PASS!";
      std::snprintf(text, sizeof text, "%sMMC Test %s", pcSlot, pcOutcome);
      vOutlined(pBitmap, text, 240, 0, JUSTIFICATION_CENTER);
      vBypassHint(pBitmap);
      break;
    }
    case TESTING_FINISHED_PASS:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Passed");
      break;
    case TESTING_FINISHED_FAIL:
      U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Failed");
      break;
    // Also reached before a first test is chosen, provided the current test then has no case
    // above.
    default:
      U_INLINETEST_vDrawStatusMessage(pBitmap, inl::s_strStartingTest);
      break;
  }
}
