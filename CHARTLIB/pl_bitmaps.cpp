// The symbol bitmap sets and fill patterns of the presentation layer, and
// their registration with the raster library at platform set-up. The bitmap
// sets keep their sizes, counts and pivots; until the symbols are drawn every
// image is blank, all of it the transparent colour index 7, so that a symbol
// printed with transparency shows nothing.
#include <array>

#include "pl_private.h"

namespace {

constexpr U8 kTransparentPair = 0x77;  // two pixels of index 7

// 4 bits per pixel, rows padded to a multiple of 4 bytes.
constexpr S32 BytesPerImage(S32 width, S32 height) { return ((width * 4 + 31) / 32) * 4 * height; }

template <S32 ID, S32 W, S32 H, size_t N>
struct BITMAP_SET {
  static constexpr S32 kId = ID, kWidth = W, kHeight = H;
  static constexpr S32 kBytes = BytesPerImage(W, H);
  static constexpr std::array<U8, static_cast<size_t>(kBytes) * N> Blank() {
    std::array<U8, static_cast<size_t>(kBytes) * N> images{};
    for (U8 &b : images) b = kTransparentPair;
    return images;
  }
  static constexpr std::array<PL_PIVOT, N> Centred() {
    std::array<PL_PIVOT, N> pivots{};
    for (PL_PIVOT &p : pivots) p = {W / 2, H / 2};
    return pivots;
  }
  static constexpr std::array<U8, static_cast<size_t>(kBytes) *N> kImages = Blank();
};

using NAVAIDS = BITMAP_SET<PL_BITMAP_NAVAIDS, 32, 28, 179>;
using POINTS = BITMAP_SET<PL_BITMAP_POINT, 29, 33, 54>;
using SMALL_WRO = BITMAP_SET<PL_BITMAP_SMALL_WRO, 14, 12, 12>;
using LIGHTS = BITMAP_SET<PL_BITMAP_LIGHTS, 18, 18, 14>;
using WRO = BITMAP_SET<PL_BITMAP_WRO, 28, 21, 13>;
using TRACK_ROUTE = BITMAP_SET<PL_BITMAP_TRACK_ROUTE, 30, 29, 26>;
using SM_NAVAIDS = BITMAP_SET<PL_BITMAP_SM_NAVAIDS, 24, 15, 156>;
using SMALL_LIGHTS = BITMAP_SET<PL_BITMAP_SMALL_LIGHTS, 21, 33, 25>;
using PANORAMIC = BITMAP_SET<PL_BITMAP_PANORAMIC, 23, 23, 16>;
using PSGII = BITMAP_SET<PL_BITMAP_PSGII, 20, 20, 29>;

static_assert(NAVAIDS::kBytes == 448 && POINTS::kBytes == 528 && SMALL_WRO::kBytes == 96 && LIGHTS::kBytes == 216 &&
              WRO::kBytes == 336 && TRACK_ROUTE::kBytes == 464 && SM_NAVAIDS::kBytes == 180 &&
              SMALL_LIGHTS::kBytes == 396 && PANORAMIC::kBytes == 276 && PSGII::kBytes == 240);

template <typename SET>
ERRORCODE eBitmaps(GR_CONTEXT *scratch) {
  return gr_InitBitmap(scratch, SET::kImages.data(), SET::kId, PIXELDIM{SET::kWidth, SET::kHeight}, SET::kBytes);
}

}  // namespace

const std::array<PL_PIVOT, 179> Pivot_Table_Navaids = NAVAIDS::Centred();
const std::array<PL_PIVOT, 54> Pivot_Table_Point_PLTK = POINTS::Centred();
const std::array<PL_PIVOT, 54> Pivot_Table_Point_ObjInfo = POINTS::Centred();
const std::array<PL_PIVOT, 12> Pivot_Table_SmallWRO = SMALL_WRO::Centred();
const std::array<PL_PIVOT, 14> Pivot_Table_Lights = LIGHTS::Centred();
const std::array<PL_PIVOT, 13> Pivot_Table_WRO = WRO::Centred();
const std::array<PL_PIVOT, 26> Pivot_Table_TrackRoute = TRACK_ROUTE::Centred();
const std::array<PL_PIVOT, 156> Pivot_Table_SMNavaids = SM_NAVAIDS::Centred();
const std::array<PL_PIVOT, 25> Pivot_Table_Small_Lights = SMALL_LIGHTS::Centred();
const std::array<PL_PIVOT, 16> Pivot_Table_Panoromic = PANORAMIC::Centred();
const std::array<PL_PIVOT, 29> Pivot_Table_PSGII = PSGII::Centred();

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
