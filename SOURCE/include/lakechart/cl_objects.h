// The lake chart's depth under a pixel and the decompression of its object
// and name records. Depth texts fit in kDepthTextBytes.
#pragma once

#include <cstddef>

#include "lakechart/cl_image.h"
#include "types.h"

constexpr int kDepthTextBytes = 48;

// Debug marks on depth texts: "(SR)" or "(CT)" after the number.
extern S32 Dbug;
// The LZO error of the last failed DecompressBinaryRecord.
extern int LZOerror;

// 2 with "<d> feet " for a contour line, 1 with "<d> feet " or
// "<d> to <u> feet " for a depth area and "-999" for water without a depth
// symbol, 0 for land, an unknown symbol or a pixel outside the tile (the
// text then left as it was). The pixel's palette entry goes to entry.
int GetTileElevAtPoint(int column, int row, const ImageTile *tile, U8 entry[4], char text[kDepthTextBytes]);
// LZO1X into out: the bytes produced, 0 when the record is damaged or does not fit.
size_t DecompressBinaryRecord(U8 *out, size_t capacity, const U8 *in, size_t length);
