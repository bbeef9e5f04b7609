// The two small overlays of the 2-D views: the water-temperature strip chart
// with its auto-ranging scale, and the A-scope amplitude strip.
#include <cstdio>
#include <cstring>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "t_n_history_private.h"

// The temperature chart draws the readings that vProcessTemperature keeps, newest at the right,
// against a scale whose two bounds live here between drawings. They are chosen anew only when the
// newest reading leaves them or their distance no longer fits the unit, so the scale does not
// shift with each reading. The A-scope strip is independent of this and draws one column of 480
// samples as horizontal bars.
S32 s32UpperRange = 0, s32LowerRange = 0;

namespace {

// Marks a slot without a reading; it must equal the value the pipeline fills fTemperatureReading
// with.
constexpr float NO_READING = -300.0f;

COLOR s_c(U32 entry) { return gCOLOR_pcolColorTable[entry & 0xFF]; }

void s_vBox(BITMAP *pBitmap, U32 entry, S32 x, S32 y, U32 w, U32 h) {
  POINT a = {x, y};
  G_BOX_vDrawFilled(pBitmap, s_c(entry), &a, w, h);
}

// A bound of the scale with its degree sign on a translucent box.
void s_vScaleLabel(BITMAP *pBitmap, S32 x, S32 y, S32 s32Value) {
  char acText[16];
  std::snprintf(acText, sizeof acText, "%d", static_cast<int>(s32Value));
  const BYTE *pText = reinterpret_cast<const BYTE *>(acText);
  static const BYTE acDegree[2] = {0xBA, 0};
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const U32 wText = G_STRING_u32GetWidth(pFont, pText), wDegree = G_STRING_u32GetWidth(pFont, acDegree);
  POINT box = {x, y};
  // The width is 2 pixels of margin, the number, a gap of 2, the degree sign and 2 more of margin.
  G_BOX_vDrawFilledAlpha(pBitmap, s_c(128), &box, wText + 2 + wDegree + 4, 16, T_INFO_u8ConvertAlphaVector(0x8C8C56));
  POINT t = {x + 2, y + 1};
  G_STRING_vPut(pBitmap, s_c(131), &t, pFont, pText);
  t.x += static_cast<S32>(wText) + 2;
  G_STRING_vPut(pBitmap, s_c(131), &t, pFont, acDegree);
}

}  // namespace

void T_N_HISTORY_vDrawTemperatureChart(BITMAP *pBitmap, const POINT *pt, U32 u32TemperatureGraphWidth,
                                       U32 u32TemperatureGraphHeight) {
  if (pBitmap == nullptr || pt == nullptr || bInitialTemperatureCycle) return;
  DB_DATA_TYPE value{};
  BOOLEAN valid = FALSE;
  DB_ATTRIBUTES attributes{};
  H_DATABASE_bFetch(FCID("ITMP"), &value, &valid, &attributes);
  const UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_TEMPERATURE);
  const U32 range = unit == U_FAHRENHEIT ? 20 : 10;
  u32TemperatureRange = range;
  auto conv = [unit](float f) { return static_cast<float>(dConvertFromInternal(f, D_TEMPERATURE, unit)); };
  const float fMax = conv(fMaxTemperatureReading), fMin = conv(fMinTemperatureReading);
  const float fNewest = conv(fTemperatureReading[0]);

  // The last condition catches a change of unit, where the range goes from 10 to 20 degrees or
  // back.
  if (fNewest > static_cast<float>(s32UpperRange) || fNewest < static_cast<float>(s32LowerRange) ||
      static_cast<U32>(s32UpperRange - s32LowerRange) != range) {
    const U32 d = static_cast<U32>(fMax - fMin);
    if (d > range) {
      // The readings spread wider than the scale, so it is centred on the newest: 18 with a range
      // of 10 gives 13 to 23.
      s32UpperRange = static_cast<S32>(fNewest + static_cast<float>(range) / 2);
      s32LowerRange = static_cast<S32>(fNewest - static_cast<float>(range) / 2);
    } else if (d < range) {
      // The spare range is shared between both ends, in tenths of a degree. Readings from 18.9 to
      // 23.1 with a range of 10 give d = 4 and pad = 30, so 15 to 26; that is 11 degrees, and the
      // lower bound is moved up to 16.
      const S32 pad = static_cast<S32>((range - d) * 10 / 2);
      s32LowerRange = (static_cast<S32>(fMin * 10) - pad) / 10;
      s32UpperRange = (pad + static_cast<S32>(fMax * 10)) / 10;
      if (static_cast<U32>(s32UpperRange - s32LowerRange) != range)
        s32LowerRange = s32UpperRange - static_cast<S32>(range);
    } else {
      s32UpperRange = static_cast<S32>(static_cast<U32>(fMax));
      s32LowerRange = static_cast<S32>(static_cast<U32>(fMin));
    }
  }

  const S32 y0 = pt->y;
  const S32 xNewest = u32TemperatureGraphWidth == 800 ? 799 : pt->x + static_cast<S32>(u32TemperatureGraphWidth);
  const S32 b1 = T_INFO_nBoxWidth_SonarView(y0, y0), b2 = T_INFO_nBoxWidth_SonarView(y0 - 15, y0);
  S32 x0 = pt->x + 2;
  // A box width of 160 moves the scale right of that box, and the readings are then held clear of
  // the scale as well.
  if (b2 == 160) x0 = pt->x + 165;
  auto shown = [&](S32 x) {
    if (b2 == 160) return x > 179 || (b1 != 160 && x <= 161);
    return x > 17;
  };
  const S32 perDegree = static_cast<S32>(u32TemperatureGraphHeight / range);
  // Slot n lies n pixels left of the newest; the limit of 800 is the size of fTemperatureReading.
  for (U32 n = u32TemperatureGraphWidth == 800 ? 0 : 1; n <= u32TemperatureGraphWidth && n < 800; ++n) {
    const S32 x = xNewest - static_cast<S32>(n);
    if (x < 0) break;
    if (fTemperatureReading[n] == NO_READING || !shown(x)) continue;
    const S32 t10 = static_cast<S32>(conv(fTemperatureReading[n]) * 10);
    if (!(s32LowerRange * 10 < t10 && t10 < s32UpperRange * 10)) continue;
    // With a height of 40 and a range of 10 a degree is 4 pixels: 20.5 above a lower bound of 15
    // gives 4 * 55 / 10 = 22 pixels.
    const S32 y = y0 + 5 + static_cast<S32>(perDegree * static_cast<U32>(t10 - s32LowerRange * 10)) / 10;
    s_vBox(pBitmap, 128, x, y, 1, 1);
    s_vBox(pBitmap, 131, x, y - 4, 1, 4);
    s_vBox(pBitmap, 128, x, y - 5, 1, 1);
  }

  for (S32 k = 0; k <= 4; ++k) s_vBox(pBitmap, 131, x0, y0 + 10 * k, k % 2 == 0 ? 10 : 5, 2);
  const S32 core = static_cast<S32>(G_FONTS_u32GetCoreHeight(std_11x14_font_def_ptr));
  s_vScaleLabel(pBitmap, x0 + 12, y0 - 2 - core, s32LowerRange);
  s_vScaleLabel(pBitmap, x0 + 12, y0 + 42, s32UpperRange);
}

void vDrawAScopeRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width) {
  if (pBitmap == nullptr || pu8DirectData == nullptr) return;
  const U32 F = s_bSelectTvgView ? 180 : 256;
  // Scale factor in 16.16 fixed point: for a width of 64 and F = 256, k is 16384 and a sample of
  // 128 becomes a bar of 32 pixels.
  const U32 k = (u32Width << 16) / F;
  s_vBox(pBitmap, 128, static_cast<S32>(u32XOffset), 0, u32Width, 480);
  for (U32 i = 0; i < 480; ++i) {
    // Sample 0 goes to row 479 and sample 479 to row 0; the caller must supply all 480.
    const S32 y = 479 - static_cast<S32>(i);
    const S32 x = static_cast<S32>(u32XOffset + ((pu8DirectData[i] * k) >> 16));
    if (x == static_cast<S32>(u32XOffset)) continue;
    POINT a = {static_cast<S32>(u32XOffset), y}, b = {x, y};
    G_LINE_vDraw(pBitmap, s_c(131), &a, &b);
  }
}
