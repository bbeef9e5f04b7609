// The weather module's utilities: class colours and severities, the class
// rule, grid snapping and the city record's position.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "types.h"
#include "weather/t_xmweather_data.h"

U32 U_XMWEATHER_u32GetWeatherColor(U8 u8Weather, XMWEATHER_DATA_SELECTION eSelection);
const U16 *U_XMWEATHER_pGetWeatherPalette(XMWEATHER_DATA_SELECTION eSelection);
U8 U_XMWEATHER_u8GetWeatherSeverity(U8 u8Weather, XMWEATHER_DATA_SELECTION eSelection);
U8 U_XMWEATHER_u8ProcessWeatherBlock(const U8 *au8Weather, XMWEATHER_DATA_SELECTION eSelection);
void U_XMWEATHER_vSetWeatherDataBoundary(U8 u8Resolution, POSITION *posUL, POSITION *posLR);
// The position of a city record (its first three bytes).
void U_XMWEATHER_vConvertLocation(const U8 *pu8Record, POSITION *pPos);
void U_XMWEATHER_vConvertPositionToColumnRow(const POSITION *pPos, U8 u8Resolution, S32 *pnColumn, S32 *pnRow,
                                             S32 *pnSubColumn, S32 *pnSubRow);
