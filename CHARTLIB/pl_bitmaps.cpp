// The symbol bitmap sets and fill patterns of the presentation layer, and
// their registration with the raster library at platform set-up. The bitmap
// sets are drawn in assets/symbols; each keeps its size, count and pivots.
#include <array>

#include "pl_symbols.h"

namespace {

// 4 bits per pixel, rows padded to a multiple of 4 bytes.
constexpr S32 BytesPerImage(S32 width, S32 height) { return ((width * 4 + 31) / 32) * 4 * height; }

template <S32 ID, S32 W, S32 H, size_t N, const U8 *IMAGES>
struct BITMAP_SET {
  static constexpr S32 kId = ID, kWidth = W, kHeight = H;
  static constexpr S32 kBytes = BytesPerImage(W, H);
  static constexpr const U8 *kImages = IMAGES;
};

using NAVAIDS = BITMAP_SET<PL_BITMAP_NAVAIDS, 32, 28, 179, Icon_Table_Navaids>;
using POINTS = BITMAP_SET<PL_BITMAP_POINT, 29, 33, 54, Icon_Table_Point>;
using SMALL_WRO = BITMAP_SET<PL_BITMAP_SMALL_WRO, 14, 12, 12, Icon_Table_SmallWRO>;
using LIGHTS = BITMAP_SET<PL_BITMAP_LIGHTS, 18, 18, 14, Icon_Table_Lights>;
using WRO = BITMAP_SET<PL_BITMAP_WRO, 28, 21, 13, Icon_Table_WRO>;
using TRACK_ROUTE = BITMAP_SET<PL_BITMAP_TRACK_ROUTE, 30, 29, 26, Icon_Table_TrackRoute>;
using SM_NAVAIDS = BITMAP_SET<PL_BITMAP_SM_NAVAIDS, 24, 15, 156, Icon_Table_SMNavaids>;
using SMALL_LIGHTS = BITMAP_SET<PL_BITMAP_SMALL_LIGHTS, 21, 33, 25, Icon_Table_Small_Lights>;
using PANORAMIC = BITMAP_SET<PL_BITMAP_PANORAMIC, 23, 23, 16, Icon_Table_Panoromic>;
using PSGII = BITMAP_SET<PL_BITMAP_PSGII, 20, 20, 29, Icon_Table_PSGII>;

static_assert(NAVAIDS::kBytes == 448 && POINTS::kBytes == 528 && SMALL_WRO::kBytes == 96 && LIGHTS::kBytes == 216 &&
              WRO::kBytes == 336 && TRACK_ROUTE::kBytes == 464 && SM_NAVAIDS::kBytes == 180 &&
              SMALL_LIGHTS::kBytes == 396 && PANORAMIC::kBytes == 276 && PSGII::kBytes == 240);

template <typename SET>
ERRORCODE eBitmaps(GR_CONTEXT *scratch) {
  return gr_InitBitmap(scratch, SET::kImages, SET::kId, PIXELDIM{SET::kWidth, SET::kHeight}, SET::kBytes);
}

}  // namespace

ERRORCODE plt_InstallPatternsAndBitmaps(void) {
  // gr_InitBitmap selects each set in a context; this one is thrown away.
  GR_CONTEXT scratch{};
  for (ERRORCODE (*install)(GR_CONTEXT *) :
       {eBitmaps<LIGHTS>, eBitmaps<SMALL_LIGHTS>, eBitmaps<NAVAIDS>, eBitmaps<POINTS>, eBitmaps<SMALL_WRO>,
        eBitmaps<SM_NAVAIDS>, eBitmaps<TRACK_ROUTE>, eBitmaps<WRO>, eBitmaps<PANORAMIC>, eBitmaps<PSGII>}) {
    const ERRORCODE status = install(&scratch);
    if (CH2_CLASS(status) == 0) return status;
  }
  struct PATTERNS {
    const U8 *table;
    S32 type, side, bytes;
  };
  const PATTERNS patterns[] = {
      {PL_Pattern_Table8x8, 0, 8, pl::kDashBytes},      {PL_Pattern_Table16x16, 1, 16, pl::k16Bytes},
      {PL_Pattern_Table64x64, 3, 64, pl::k64Bytes},     {PL_Pattern_Table104x104, 4, 104, pl::k104Bytes},
      {PL_Pattern_Table105x105, 5, 105, pl::k105Bytes},
  };
  for (const PATTERNS &p : patterns) {
    const ERRORCODE status = gr_InitPattern(p.table, p.type, PIXELDIM{p.side, p.side}, p.bytes);
    if (CH2_CLASS(status) == 0) return status;
  }
  return CH2_OK;
}
