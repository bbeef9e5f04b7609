// The weather module's pure helpers: class colours (RGB565) and severities,
// the class rule, the data-tile grid and the city record's position.
#include "weather/u_xmweather.h"

#include <array>
#include <cmath>

namespace {

// Turns weather class numbers into colours and severity ranks, and positions into tile cells. The
// selection argument picks the forecast or the current tables, and the class number is the index,
// so a colour table and its severity table must keep the same class order. Reducing a block to one
// class uses the same ranks. The record decoder and the cell converter share an origin at 180
// west, 73 north. No state is kept between calls.
constexpr std::array<U16, XMWEATHER_CURRENT_CLASSES> s_aWeatherCurrentColor = {
    0xFBFF, 0xA7FF, 0x1B94, 0x6467, 0xEF21, 0xF559, 0x5A8C, 0x781F,
    0x781F, 0x459B, 0x1F48, 0x32A3, 0xF800, 0xE81C, 0x8C11};
constexpr std::array<U16, XMWEATHER_FORECAST_CLASSES> s_aWeatherForecastColor = {0xFBFF, 0x1F48, 0xF559, 0x8C11};
// A higher rank wins: current class 14 ranks 14, class 8 ranks 0.
constexpr std::array<U8, XMWEATHER_CURRENT_CLASSES> s_aWeatherCurrentSeverity = {2, 3, 5, 6, 9,  11, 12, 1,
                                                                                 0, 4, 7, 8, 10, 13, 14};
constexpr std::array<U8, XMWEATHER_FORECAST_CLASSES> s_aWeatherForecastSeverity = {0, 1, 2, 3};

bool bForecast(XMWEATHER_DATA_SELECTION e) { return e == XMWEATHER_FORECAST_DATA; }

}  // namespace

// A class beyond its selection's table (the no-data hatch asks for class 7
// of the forecast too) takes the no-data colour of the current classes.
U32 U_XMWEATHER_u32GetWeatherColor(U8 u8Weather, XMWEATHER_DATA_SELECTION eSelection) {
  const U32 n = bForecast(eSelection) ? XMWEATHER_FORECAST_CLASSES : XMWEATHER_CURRENT_CLASSES;
  return u8Weather < n ? U_XMWEATHER_pGetWeatherPalette(eSelection)[u8Weather] : s_aWeatherCurrentColor[7];
}

const U16 *U_XMWEATHER_pGetWeatherPalette(XMWEATHER_DATA_SELECTION eSelection) {
  return bForecast(eSelection) ? s_aWeatherForecastColor.data() : s_aWeatherCurrentColor.data();
}

// A class beyond its table ranks lowest.
U8 U_XMWEATHER_u8GetWeatherSeverity(U8 u8Weather, XMWEATHER_DATA_SELECTION eSelection) {
  if (bForecast(eSelection)) return u8Weather < XMWEATHER_FORECAST_CLASSES ? s_aWeatherForecastSeverity[u8Weather] : 0;
  return u8Weather < XMWEATHER_CURRENT_CLASSES ? s_aWeatherCurrentSeverity[u8Weather] : 0;
}

U8 U_XMWEATHER_u8ProcessWeatherBlock(const U8 *au8Weather, XMWEATHER_DATA_SELECTION eSelection) {
  const U32 n = bForecast(eSelection) ? XMWEATHER_FORECAST_CLASSES : XMWEATHER_CURRENT_CLASSES;
  U8 result = 0;
  // Class 0 is the starting result, so its rank is the one to beat: with current classes 0 and 7
  // present, 7 ranks 1 against 2 and the result stays 0. An empty block also gives 0.
  U8 best = au8Weather[0] != 0 ? U_XMWEATHER_u8GetWeatherSeverity(0, eSelection) : 0;
  for (U32 c = 1; c < n; ++c) {
    if (au8Weather[c] == 0) continue;
    const U8 s = U_XMWEATHER_u8GetWeatherSeverity(static_cast<U8>(c), eSelection);
    if (s > best) {
      best = s;
      result = static_cast<U8>(c);
    }
  }
  return result;
}

void U_XMWEATHER_vSetWeatherDataBoundary(U8 u8Resolution, POSITION *posUL, POSITION *posLR) {
  if (u8Resolution == 0) return;  // no grid to snap to
  // The division is integral, so the resolution must not exceed 32; 8 gives a step of 4 degrees.
  const double s = static_cast<double>(32 / u8Resolution);
  for (POSITION *p : {posUL, posLR}) {
    // West longitudes move west and north latitudes move north: with step 4, -97.5 becomes -100
    // and 41 becomes 44. A value already on the grid moves one whole step, 40 to 44.
    p->lon = s * std::trunc((p->lon - s) / s);
    p->lat = s * std::trunc((p->lat + s) / s);
  }
}

void U_XMWEATHER_vConvertLocation(const U8 *pu8Record, POSITION *pPos) {
  const U8 b0 = pu8Record[0], b1 = pu8Record[1], b2 = pu8Record[2];
  // The latitude fraction is split over two bytes, in 32nds of a degree: b1 = 0x28 and b2 = 0xA0
  // give 73 - 32 - (2 + 4) / 32 = 40.8125.
  pPos->lat = 73.0 - (b2 & 0x3F) - ((b2 >> 6) + ((b1 >> 5) * 4)) / 32.0;
  pPos->lon = (b0 & 0x7F) - 180.0 + (b1 & 0x1F) / 32.0;
}

void U_XMWEATHER_vConvertPositionToColumnRow(const POSITION *pPos, U8 u8Resolution, S32 *pnColumn, S32 *pnRow,
                                             S32 *pnSubColumn, S32 *pnSubRow) {
  // Columns count whole degrees from 180 west, so -99.75 gives 80.25: column 80, and subcolumn 8
  // at resolution 32.
  const double col = pPos->lon > 0 ? pPos->lon - 180.0 : pPos->lon + 180.0;
  const double row = 73.0 - pPos->lat;
  *pnColumn = static_cast<S32>(col);
  *pnRow = static_cast<S32>(row);
  *pnSubColumn = static_cast<S32>(u8Resolution * (col - *pnColumn));
  *pnSubRow = static_cast<S32>(u8Resolution * (row - *pnRow));
}
