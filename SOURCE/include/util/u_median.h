// Median filters over byte samples.
#pragma once

#include "types.h"

// Median of a window of u32FilterLength samples centred on each sample (for an
// even length, the window reaches L/2 either side and the lower median is
// taken). Positions before the start count as sample 0, after the end as the
// last sample. Lengths 3, 5 and 7 take fast paths; lengths 0 and 1 copy.
void U_MEDIAN_vFilter(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength, U32 u32FilterLength);

void U_MEDIAN_vFilterFast3(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength);
void U_MEDIAN_vFilterFast5(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength);
void U_MEDIAN_vFilterFast7(const U8 *pu8Data, U8 *pu8Filtered, U32 u32DataLength);
