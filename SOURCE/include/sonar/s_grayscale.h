// Sample values become pixels: a table maps each of the 256 sample values to
// a colour of the unit's colour table, built from the user's sensitivity (and
// for the side-looking image its gamma and contrast), and a column of samples
// is coloured through it. No state; runs in the caller's thread.
#pragma once

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "types.h"

typedef enum tag_POST_PROCESS_MODE : U32 {
  POST_PROCESS_NONE = 0,
  POST_PROCESS_EDGEGLOW = 1,      // echoes above the Edgeglow level in the band colour
  POST_PROCESS_BOTTOM_BLACK = 2,  // everything below the bottom in colour 32
  POST_PROCESS_INVERSE = 3,
  POST_PROCESS_SIDESCAN = 4,  // the side-looking imaging scale
} POST_PROCESS_MODE;

typedef struct tag_GRAYSCALE_TABLE {
  COLOR acColor[256];
  POST_PROCESS_MODE ePostProcessMode;
} GRAYSCALE_TABLE;

// Colour-table entries of the sonar pictures.
constexpr U32 GRAYSCALE_BACKGROUND = 0, GRAYSCALE_STRONGEST_2D = 31, GRAYSCALE_BOTTOM_FILL = 32,
              GRAYSCALE_EDGEGLOW = 35, GRAYSCALE_SIDESCAN_FIRST = 200, GRAYSCALE_SIDESCAN_LEVELS = 32;
// The side-looking sensitivity steps.
constexpr U8 GRAYSCALE_SIDESCAN_STEPS = 21;

void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8EdgeglowLevel, U8 u8Flags);
void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8EdgeglowLevel);
// The side-looking clips of a sensitivity step (clamped to 0-20): from the
// 800 kHz tables for 'SSF5', else the 455 kHz ones.
U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity);
U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity);
// Colours a column; from u32BottomBlackStartIndex on (bottom black mode, 0 <
// index < length) colour-table entry 32. A zero sample stays background
// whatever the gain adjustment.
void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment);
// The side-looking scale of N levels (strongest colour 200) into table[256].
void S_GRAYSCALE_vCreateSideScanTable(COLOR *table, U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip, U8 u8Gamma,
                                      U8 u8Contrast);
// The clips a sensitivity gives (2-D tables): lower and upper.
void S_GRAYSCALE_vClips(U8 u8Sensitivity, U8 *pu8Lower, U8 *pu8Upper);
