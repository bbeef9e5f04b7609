// The sonar pictures' colours: the 2-D palettes in colour-table entries 0-31
// with the sonar background in entry 0, the imaging palettes in entries
// 200-231, the frequency labels' colour, the blending of the two 2-D beams
// and of the two down-looking imaging beams into one picture, and the gain of
// the low-frequency 2-D beam.
#include <algorithm>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "sonar/s_sonar.h"
#include "t_n_history_private.h"

// Fills ranges of the colour table from constant 32-entry palettes and supplies the colours that
// go with them. Both 2-D loaders read the same stored 'SSPL' value but map 1 to 3 to different
// palettes; each writes all 32 entries first and then calls s_vBackground, an order that must
// stay, because the full load would otherwise overwrite entry 0 again. s_vBackground also sets
// BackGroundColor, which colorBlend83 and colorBlend200 return in place of a rejected sample, so a
// palette change affects their next call. The imaging loader gets its palette number from its
// caller and leaves the 2-D entries alone.
GRAYSCALE_TABLE StandardBeamGrayScaleTable, SidescanGrayScaleTable, PlumbvueGrayScaleTable, SweepscanGrayScaleTable;
// Same value as in the last branch of s_vBackground, so until a palette is loaded the labels have
// the colour used for unit palettes other than PALETTE2 and PALETTE3.
COLOR s_colorFrequencyIndicator = 0x424A;
// vSetLFBeamRelativeGain scales the one that matches the beam's frequency; a setting of 0 gives a
// gain of 30 there, not 0.
S8 s_s8RelativeGainSetting50kHz = 0, s_s8RelativeGainSetting83kHz = 0;

namespace {

using PALETTE = COLOR[32];

// 2-D palettes, weakest to strongest after entry 0 (which the background replaces).
constexpr PALETTE acSonarPaletteRedToPurple = {0xFFFF, 0x0000, 0x0007, 0x0009, 0x000C, 0x100F, 0x2812, 0x3812,
                                               0x5012, 0x6012, 0x780F, 0x880B, 0xA007, 0xB003, 51200,  0xD800,
                                               0xF000, 0xF880, 0xF8E0, 0xF960, 0xF9E0, 0xFA60, 0xFB60, 0xFBE0,
                                               0xFC60, 0xFCE0, 0xFD60, 0xFDE0, 0xFE60, 0xFEE0, 0xFF60, 0xFFE0};
constexpr PALETTE acSonarPaletteYellowToNavy = {0xFFFF, 0x1003, 0x1005, 0x1807, 0x1808, 0x180A, 0x280C, 0x280E,
                                                0x2810, 0x3011, 0x30AF, 0x318C, 0x2A8A, 0x1B27, 0x13C5, 0x0C02,
                                                0x0500, 0x1540, 0x25A0, 0x3DE0, 0x4E40, 0x66E0, 0x7F80, 0x8FE0,
                                                0xA7E0, 0xB7E0, 0xCFE0, 0xD7E0, 0xDFE0, 0xE7E0, 0xF7E0, 0xFFE0};
constexpr PALETTE acSonarPaletteRedToNavy = {0xFFFF, 0x0009, 0x000C, 0x000F, 0x00CF, 0x018F, 0x022F, 0x032F,
                                             0x03EF, 0x1BEC, 0x24AC, 0x2D8C, 0x362C, 0x4709, 0x4FE6, 0x67E3,
                                             0x7FE0, 0x97E0, 0xAFE0, 0xCFE0, 0xE7E0, 0xFFE0, 0xF700, 0xFE40,
                                             0xFD60, 0xFCA0, 0xFBE0, 0xFB20, 0xFA40, 0xE240, 0xC980, 0x9000};
constexpr PALETTE acSonarPalette1 = {0xFFFF, 0x07FF, 0x073F, 0x06BF, 0x065F, 0x05FC, 0x0577, 0x04F2,
                                     0x0550, 0x05AE, 0x05EC, 0x062A, 0x0668, 0x06A6, 0x4EC3, 0x6F00,
                                     0x9740, 0xB780, 0xD7C0, 0xF7E0, 0xFFE0, 0xFF80, 0xFF00, 0xFE60,
                                     0xFDE0, 0xFD40, 0xFCA0, 0xFC20, 0xFB60, 0xFAC0, 0xF9E0, 0xE800};
// Entries 0 to 23 equal those of acSonarPalette1; the two differ only in the eight strongest
// levels, 24 to 31.
constexpr PALETTE acSonarPalette2 = {0xFFFF, 0x07FF, 0x073F, 0x06BF, 0x065F, 0x05FC, 0x0577, 0x04F2,
                                     0x0550, 0x05AE, 0x05EC, 0x062A, 0x0668, 0x06A6, 0x4EC3, 0x6F00,
                                     0x9740, 0xB780, 0xD7C0, 0xF7E0, 0xFFE0, 0xFF80, 0xFF00, 0xFE60,
                                     0xFDC0, 0xFD00, 0xFC60, 0xFBA0, 0xF2A0, 0xD9A0, 0xC000, 0xA800};
// A pointer to palette 2, not a copy: in T_N_HISTORY_vSetColorTable the values 2 and 4 therefore
// load identical colours, and an edit to palette 2 changes both, as well as value 4 in
// T_N_HISTORY_vSet2DColorTable.
constexpr const COLOR *acSonarPalette4 = acSonarPalette2;
constexpr PALETTE acSonarPalette3 = {0xFFFF, 0x073F, 0x065F, 0x059F, 0x04FF, 0x049C, 0x043A, 0x0379,
                                     0x042C, 0x046B, 0x04AB, 0x04EB, 0x3D4B, 0x558B, 0x760C, 0x8E6D,
                                     0xAEEE, 0xC76F, 0xE7F0, 0xFFF1, 0xFF8F, 0xFEEE, 0xFE6D, 0xFDCC,
                                     0xFD4B, 0xF4AA, 0xEC29, 0xE3A9, 0xD328, 0xC287, 0xB206, 0x9925};
constexpr PALETTE acSonarPaletteGray = {0xFFDF, 0xF79E, 0xEF5D, 0xE71C, 0xDEDB, 0xD69A, 0xCE59, 0xC618,
                                        0xBDD7, 0xB596, 0xAD56, 0xA514, 0x9CD3, 0x9492, 0x8C51, 0x8410,
                                        0x7BCF, 0x738E, 0x6B4D, 0x630C, 0x5ACB, 0x528A, 0x4A49, 0x4208,
                                        0x39C7, 0x3186, 0x2945, 0x2104, 0x18C3, 0x1082, 0x0841, 0x0000};
// Entries 1 to 31 are those of acSonarPaletteGray in reverse, entry n here being entry 32 - n
// there. Entry 0 stays out of the reversal because it belongs to the background.
constexpr PALETTE acSonarPaletteGrayInv = {0xFFFF, 0x0000, 0x0841, 0x1082, 0x18C3, 0x2104, 0x2945, 0x3186,
                                           0x39C7, 0x4208, 0x4A49, 0x528A, 0x5ACB, 0x630C, 0x6B4D, 0x738E,
                                           0x7BCF, 0x8410, 0x8C51, 0x9492, 0x9CD3, 0xA514, 0xAD56, 0xB596,
                                           0xBDD7, 0xC618, 0xCE59, 0xD69A, 0xDEDB, 0xE71C, 0xEF5D, 0xF79E};
// Entry n is n * 0x40, so the levels rise in equal steps in the green bits alone: entry 1 is
// 0x0040 and entry 31 is 0x07C0.
constexpr PALETTE acSonarPaletteGreen = {0x0000, 0x0040, 0x0080, 0x00C0, 0x0100, 0x0140, 0x0180, 0x01C0,
                                         0x0200, 0x0240, 0x0280, 0x02C0, 0x0300, 0x0340, 0x0380, 0x03C0,
                                         0x0400, 0x0440, 0x0480, 0x04C0, 0x0500, 0x0540, 0x0580, 0x05C0,
                                         0x0600, 0x0640, 0x0680, 0x06C0, 0x0700, 0x0740, 0x0780, 0x07C0};

// Imaging palettes, strongest echo first.
constexpr PALETTE acSideScanPaletteInv = {0xFFDF, 0xF79E, 0xEF5D, 0xE71C, 0xDEDB, 0xD69A, 0xCE59, 0xC618,
                                          0xBDD7, 0xB596, 0xAD56, 0xA514, 0x9CD3, 0x9492, 0x8C51, 0x8410,
                                          0x7BCF, 0x738E, 0x6B4D, 0x630C, 0x5ACB, 0x528A, 0x4A49, 0x4208,
                                          0x39C7, 0x3186, 0x2945, 0x2104, 0x18C3, 0x1082, 0x0841, 0x0000};
// The exact reverse of acSideScanPaletteInv, so the strongest echo is black here and nearly white
// there.
constexpr PALETTE acSideScanPaletteGray = {0x0000, 0x0841, 0x1082, 0x18C3, 0x2104, 0x2945, 0x3186, 0x39C7,
                                           0x4208, 0x4A49, 0x528A, 0x5ACB, 0x630C, 0x6B4D, 0x738E, 0x7BCF,
                                           0x8410, 0x8C51, 0x9492, 0x9CD3, 0xA514, 0xAD56, 0xB596, 0xBDD7,
                                           0xC618, 0xCE59, 0xD69A, 0xDEDB, 0xE71C, 0xEF5D, 0xF79E, 0xFFDF};
constexpr PALETTE acSideScanPaletteGreen = {0xFFFF, 0xFFFC, 0xFFFA, 0xFFF6, 0xFFF0, 0xFFEB, 0xFFE5, 0xFFE0,
                                            0xE7E0, 0xBFE0, 0xAFE0, 0x7FE0, 0x6FE0, 0x47E0, 0x27E0, 0x07E0,
                                            0x0780, 0x0720, 0x06E0, 0x0680, 0x0640, 0x05A0, 0x0500, 0x0460,
                                            0x03C0, 0x0320, 0x0280, 0x0220, 0x01E0, 0x0180, 0x00E0, 0x0000};
constexpr PALETTE acSideScanPaletteInverseBrown = {0xFFFF, 0xF79A, 0xF716, 0xE692, 0xE60E, 0xD58A, 0xD526, 0xC4E2,
                                                   0xC4C0, 0xB480, 0xB460, 0xA420, 0xA400, 0x93C0, 0x9380, 0x8360,
                                                   0x8320, 0x72E0, 0x72C0, 0x6280, 0x6260, 0x5220, 0x5200, 0x41C0,
                                                   0x4180, 0x3160, 0x3120, 0x20E0, 0x20C0, 0x1080, 0x1060, 0x0000};
constexpr PALETTE acSideScanPaletteBlue = {0xFFBF, 0xF79F, 0xEF5F, 0xE71E, 0xDEDE, 0xD69E, 0xCE5D, 0xC61D,
                                           0xBDDD, 0xB59C, 0xAD5C, 0xA51C, 0x9CDA, 0x949A, 0x8C58, 0x8418,
                                           0x7BD6, 0x7396, 0x6B54, 0x6314, 0x5AD2, 0x5292, 0x4A50, 0x4210,
                                           0x39CE, 0x318E, 0x294C, 0x210C, 0x18CA, 0x108A, 0x0848, 0x0008};
constexpr PALETTE acSideScanPaletteAmber1 = {0xFFFF, 0xFFF5, 0xFFF1, 0xFFED, 0xFFEA, 0xFFE6, 0xF6E3, 0xEEA0,
                                             0xEE60, 0xEE40, 0xEE00, 0xE5E0, 0xE5A0, 0xE580, 0xE540, 0xDD20,
                                             0xDCE0, 0xDCC0, 0xDC80, 0xD460, 0xC3E0, 0xB360, 0xA2E0, 0x9280,
                                             0x8220, 0x71C0, 0x6160, 0x5120, 0x40C0, 0x3080, 0x2060, 0x1020};
// Shares entries 0 to 9 with acSideScanPaletteAmber1 and departs from it at entry 10.
constexpr PALETTE acSideScanPaletteAmber2 = {0xFFFF, 0xFFF5, 0xFFF1, 0xFFED, 0xFFEA, 0xFFE6, 0xF6E3, 0xEEA0,
                                             0xEE60, 0xEE40, 0xFE40, 0xFDE0, 0xFDA0, 0xFD80, 0xFD40, 0xFD20,
                                             0xFCE0, 0xFCC0, 0xFC80, 0xFC40, 0xFBE0, 0xFB60, 0xE2E0, 0xCA80,
                                             0xCA20, 0xA9C0, 0x9160, 0x9120, 0x7880, 0x6080, 0x3060, 0x0000};
// Red for the 16 strongest levels, green for the next 15, then black.
constexpr PALETTE acSideScanPaletteGreenRed = {0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800,
                                               0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800,
                                               0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0,
                                               0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x0000};

// Indexed directly by the palette number, with slot 0 empty so that numbers start at 1. The order
// here defines what each number shows; another palette needs both a larger array and a higher
// upper bound in T_N_HISTORY_pcSideScanPalette.
constexpr const COLOR *kSideScan[9] = {nullptr,
                                       acSideScanPaletteInv,
                                       acSideScanPaletteGray,
                                       acSideScanPaletteGreen,
                                       acSideScanPaletteInverseBrown,
                                       acSideScanPaletteBlue,
                                       acSideScanPaletteAmber1,
                                       acSideScanPaletteAmber2,
                                       acSideScanPaletteGreenRed};

// The background and the label colour of a unit palette, then entry 0.
void s_vBackground(COLOR_PALETTE_ID ePalette) {
  // The background follows the unit's palette, not the 'SSPL' value, so one sonar palette can
  // appear on three backgrounds. An id other than PALETTE2 or PALETTE3 falls through to white.
  if (ePalette == PALETTE2) {
    BackGroundColor = 0x2815;
    s_colorFrequencyIndicator = 0x8C94;
  } else if (ePalette == PALETTE3) {
    BackGroundColor = 0x0000;
    s_colorFrequencyIndicator = 0x8C94;
  } else {
    BackGroundColor = 0xFFFF;
    s_colorFrequencyIndicator = 0x424A;
  }
  const COLOR c = BackGroundColor;
  // A count of 1 replaces entry 0 alone and keeps the echo colours that the caller has just loaded
  // into entries 1 to 31.
  COLOR_vSetColorTableSection(0, 1, &c);
}

// Returns the stored number without a range check; the default cases of the two callers deal with
// values outside 1 to 7.
U32 s_u32SonarPalette() {
  U32 v = 1;
  // Sets 1 again on failure, so the result does not depend on whether a failed fetch has written
  // to v.
  if (!H_DATABASE_bFetchU32(FCID("SSPL"), &v, nullptr, nullptr)) v = 1;
  return v;
}

}  // namespace

// Returns nullptr for 0 and for anything above 8, so a caller must test the result before reading
// colours from it.
const COLOR *T_N_HISTORY_pcSideScanPalette(U32 u32Color) {
  return u32Color >= 1 && u32Color <= 8 ? kSideScan[u32Color] : nullptr;
}

// Value 1 has no case of its own: it shares the default with out-of-range values, so 1 and 9 both
// give the red-to-purple palette, without a log entry.
void T_N_HISTORY_vSet2DColorTable(COLOR_PALETTE_ID ePalette) {
  const COLOR *p = acSonarPaletteRedToPurple;
  switch (s_u32SonarPalette()) {
    case 2:
      p = acSonarPaletteYellowToNavy;
      break;
    case 3:
      p = acSonarPaletteRedToNavy;
      break;
    case 4:
      p = acSonarPalette4;
      break;
    case 5:
      p = acSonarPaletteGray;
      break;
    case 6:
      p = acSonarPaletteGrayInv;
      break;
    case 7:
      p = acSonarPaletteGreen;
      break;
    default:
      break;
  }
  COLOR_vSetColorTableSection(0, 32, p);
  s_vBackground(ePalette);
}

// Differs from T_N_HISTORY_vSet2DColorTable in the palettes for values 1 to 3 and in logging a bad
// value; 4 to 7 load the same colours in both.
void T_N_HISTORY_vSetColorTable(COLOR_PALETTE_ID ePalette) {
  // Preset to palette 1, so case 1 has nothing to do and a bad value still loads a complete
  // palette after the log call.
  const COLOR *p = acSonarPalette1;
  const U32 u32Palette = s_u32SonarPalette();
  switch (u32Palette) {
    case 1:
      break;
    case 2:
      p = acSonarPalette2;
      break;
    case 3:
      p = acSonarPalette3;
      break;
    case 4:
      p = acSonarPalette4;
      break;
    case 5:
      p = acSonarPaletteGray;
      break;
    case 6:
      p = acSonarPaletteGrayInv;
      break;
    case 7:
      p = acSonarPaletteGreen;
      break;
    default:
      // A stored or received bad value must not stop the unit.
      log_me("[%d]%s: Invalid 2D sonar palette %u in 'SSPL', palette 1 shown", __LINE__, __func__, u32Palette);
      break;
  }
  COLOR_vSetColorTableSection(0, 32, p);
  s_vBackground(ePalette);
}

// An unknown number changes nothing: entries 200 to 231 keep the palette loaded before.
void T_N_HISTORY_vSetSonarColorTable(U32 u32Color) {
  if (const COLOR *p = T_N_HISTORY_pcSideScanPalette(u32Color)) COLOR_vSetColorTableSection(200, 32, p);
}

// Matches the frequency exactly. For a value other than 50000 or 83000 it returns early and beam 0
// keeps its present gain.
void vSetLFBeamRelativeGain(U32 u32LFBeamFrequencyHz) {
  S32 a = 0;
  if (u32LFBeamFrequencyHz == 50000)
    a = s_s8RelativeGainSetting50kHz;
  else if (u32LFBeamFrequencyHz == 83000)
    a = s_s8RelativeGainSetting83kHz;
  else
    return;
  // Each step of the setting is worth 5 around a base of 30: 10 gives 80, and -10 gives -20. The
  // sum is formed in S32 and limited before the cast, since a setting of 20 gives 130, which would
  // not fit an S8 and becomes 127.
  s_sBeamInfo[0].s8Gain = static_cast<S8>(std::clamp(5 * a + 30, -128, 127));
}

// Depth plays no part here: while the noise flag is set, every sample turns into background. The
// unused parameter stays unnamed to keep the signature shared by the four blend functions.
COLOR colorBlend83(COLOR OriginalColor, U32, BOOLEAN bNoiseTooHigh) {
  return bNoiseTooHigh ? BackGroundColor : OriginalColor;
}

// Keeps a sample only above a depth limit counted in samples; the noise flag is ignored.
COLOR colorBlend200(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN) {
  // The lower bound of 1 prevents a division by zero when the stored speed of sound is 0.
  const U32 c = std::max<U32>(g_u32SpeedOfSoundInWater.load(), 1);
  // The limit shrinks as the speed of sound grows, and adding 13, half the divisor, rounds to the
  // nearest sample. With a speed of 1500, 440000000 / 1500 is 293333, plus 13 is 293346, and
  // divided by 26 gives 11282: sample 11281 keeps its colour, sample 11282 becomes background.
  return u32DepthInSamples >= (440000000u / c + 13) / 26 ? BackGroundColor : OriginalColor;
}

// Both imaging beams pass through unchanged, whatever the depth or noise.
COLOR colorBlendPVLeft(COLOR OriginalColor, U32, BOOLEAN) { return OriginalColor; }
COLOR colorBlendPVRight(COLOR OriginalColor, U32, BOOLEAN) { return OriginalColor; }
