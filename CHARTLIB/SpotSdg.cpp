// Spot soundings: the depth of each sounding converted from the chart's unit
// into the one shown, and printed centred on its place as whole units with a
// smaller tenths digit, drying heights underlined.
#include <algorithm>
#include <cmath>

#include "pl_point.h"

namespace {

constexpr DOUBLE kFeetToMetres = 0.3048000000012192;
constexpr DOUBLE kFathomsToMetres = 1.8280867578532185;
constexpr DOUBLE kMetresToFeet = 3.280839895;
constexpr DOUBLE kMetresToFathoms = 0.54701999;

// Deeper than this in its unit, a sounding is shown in whole units only.
constexpr DOUBLE kWholeUnitLimit[3] = {30.0, 98.42519685, 16.4105997};

// The larger font of the number, the smaller of its tenths.
constexpr SINT kNumberFont = 1;
constexpr SINT kTenthsFont = 0;

}  // namespace

ERRORCODE ConvertSpotSoundings(DOUBLE value, SINT fromUnit, SINT toUnit, U32 *whole, U32 *tenths, U8 *flags) {
  *tenths = 0;
  DOUBLE b = std::fabs(value);
  if (fromUnit != toUnit) {
    if (fromUnit == PL_SDG_FEET) b *= kFeetToMetres;
    if (fromUnit == PL_SDG_FATHOMS) b *= kFathomsToMetres;
    if (toUnit == PL_SDG_FEET) b *= kMetresToFeet;
    if (toUnit == PL_SDG_FATHOMS) b *= kMetresToFathoms;
  }
  // Thousandths rounded to the nearest; the tenths digit is cut from them.
  const DOUBLE thousandths = std::isfinite(b) ? std::clamp(b * 1000.0 + 0.5, 0.0, 4294967295.0) : 0.0;
  const U32 m = static_cast<U32>(thousandths);
  *whole = m / 1000;
  *tenths = (m % 1000) / 100;
  *flags = value < 0.0 ? PL_SDG_DRYING : 0;
  const DOUBLE limit =
      toUnit >= PL_SDG_METRES && toUnit <= PL_SDG_FATHOMS ? kWholeUnitLimit[toUnit] : kWholeUnitLimit[0];
  if (*tenths == 0 || b > limit) *flags |= PL_SDG_NO_TENTHS;
  return CH2_OK;
}

void PrintSpotSoundings(PLTK_WINDOWINFO *wl, SINT x, SINT y, BOOL drying, U32 whole, S32 tenths) {
  GR_CONTEXT *gc = wl->ptrGC;
  char number[12];
  ut_itoa(static_cast<SLONG>(std::min<U32>(whole, 0x7FFFFFFF)), number, 10);
  const S32 w = gr_GetFontWidth(kNumberFont), h = gr_GetFontHeight(kNumberFont), d = gr_GetFontDescender(kNumberFont);
  const S32 length = ut_strlen(number);
  if (CH2_CLASS(gr_SetFontType(gc, kNumberFont)) == 0) return;
  const S32 width = w * length + (tenths != -1 ? w : 0);
  const S32 x0 = x - width / 2, y0 = y - (h - d) / 2;
  PIXELPOS at{x0, y0};
  if (CH2_CLASS(plr_PrintText(wl, number, kNumberFont, &at)) == 0) return;
  if (drying) {
    // The whole number is underlined.
    char underline[sizeof number] = {};
    std::fill_n(underline, length, '_');
    at = {x0, y0 - 1};
    if (CH2_CLASS(plr_PrintText(wl, underline, kNumberFont, &at)) == 0) return;
  }
  if (tenths != -1) {
    const char digit[2] = {static_cast<char>('0' + std::clamp(tenths, 0, 9)), '\0'};
    at = {x0 + w * length, y0 - 2};
    plr_PrintText(wl, digit, kTenthsFont, &at);
  }
}
