// The symbol bitmap sets, drawn in assets/symbols and made into tables at
// build time: images of 4 bits per pixel (index 7 transparent), two pixels a
// byte with the first in the high nibble, rows padded to whole 32-bit words,
// the bottom row first. Their pivot tables are public (plt_pres.h).
#pragma once

#include "pl_private.h"

extern const U8 Icon_Table_Navaids[179 * 448];
extern const U8 Icon_Table_Point[54 * 528];
extern const U8 Icon_Table_SmallWRO[12 * 96];
extern const U8 Icon_Table_Lights[14 * 216];
extern const U8 Icon_Table_WRO[13 * 336];
extern const U8 Icon_Table_TrackRoute[26 * 464];
extern const U8 Icon_Table_SMNavaids[156 * 180];
extern const U8 Icon_Table_Small_Lights[25 * 396];
extern const U8 Icon_Table_Panoromic[16 * 276];
extern const U8 Icon_Table_PSGII[29 * 240];
