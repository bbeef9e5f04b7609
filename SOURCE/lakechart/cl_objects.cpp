// The depth text of a tile pixel and the record decompression of the object
// files (see cl_objects.h).
#include "lakechart/cl_objects.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdio>

#include "lakechart/cl_files.h"

S32 Dbug = 0;
int LZOerror = LZO_E_OK;

namespace {

constexpr int kNoSymbol = -999;

const char *Mark(U8 b0) {
  if (!Dbug) return "";
  return b0 == 254 ? "(SR)" : b0 == 255 ? "(CT)" : "";
}

}  // namespace

int GetTileElevAtPoint(int column, int row, const ImageTile *tile, U8 entry[4], char text[kDepthTextBytes]) {
  if (tile == nullptr || column < 0 || row < 0 || column >= tile->width || row >= tile->height) return 0;
  text[0] = '\0';
  const U8 index = tile->pixels[static_cast<size_t>(row) * static_cast<size_t>(tile->width) + static_cast<size_t>(column)];
  const U8 *e = &tile->palette[static_cast<size_t>(index) * 4];
  std::copy(e, e + 4, entry);
  if (e[0] <= 253 || (e[1] == 255 && e[2] == 255)) {
    const U32 colour = e[0] | e[1] << 8 | static_cast<U32>(e[2]) << 16;
    // Land and unsurveyed water carry no depth at all.
    if (colour == kContoraColorIn || colour == kStandardResColorIn || colour == StandardResColor) return 0;
    std::snprintf(text, kDepthTextBytes, "%i", kNoSymbol);
    return 1;
  }
  const int sym = e[1] * 256 + e[2] - 32768;
  if (sym < minsym || sym > maxsym) return 0;
  const int depth = std::max(0, SymDep[sym - minsym][0] + DepthOffset);
  const int upper = SymDep[sym - minsym][1];
  if (upper == 0) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
    return 2;
  }
  const int deeper = std::max(0, upper + DepthOffset);
  if (depth == deeper) {
    std::snprintf(text, kDepthTextBytes, "%i feet %s", depth, Mark(e[0]));
  } else {
    std::snprintf(text, kDepthTextBytes, "%i to %i feet %s", depth, deeper, Mark(e[0]));
  }
  return 1;
}

size_t DecompressBinaryRecord(U8 *out, size_t capacity, const U8 *in, size_t length) {
  static const int ready = lzo_init();
  if (ready != LZO_E_OK) {
    LZOerror = ready;
    return 0;
  }
  lzo_uint produced = capacity;
  const int rc = lzo1x_decompress_safe(in, length, out, &produced, nullptr);
  if (rc != LZO_E_OK) {
    LZOerror = rc;
    return 0;
  }
  return produced;
}
