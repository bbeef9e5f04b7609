// Pictures: no picture file is read; each picture of a page shows the 32 by
// 32 placeholder, a thick cross (value 1) on a ground of 255.
#include <array>

#include "html/htk.h"

namespace {
constexpr int kN = HTK_NO_IMAGE_SIZE;
constexpr int kHalfThickness = 2;

constexpr std::array<UCHAR, kN * kN> makeNoImage() {
  std::array<UCHAR, kN * kN> a{};
  for (int y = 0; y < kN; ++y) {
    for (int x = 0; x < kN; ++x) {
      // Each value is 0 on one diagonal and grows with the distance from it. At x 10, y 12, d1 is
      // -2 and the pixel belongs to the cross; at x 10, y 13, d1 is -3 and d2 is -8, so it is
      // ground.
      int d1 = x - y, d2 = x + y - (kN - 1);
      bool cross = (d1 >= -kHalfThickness && d1 <= kHalfThickness) || (d2 >= -kHalfThickness && d2 <= kHalfThickness);
      a[static_cast<size_t>(y * kN + x)] = cross ? 1 : 255;
    }
  }
  return a;
}
constexpr std::array<UCHAR, kN *kN> noImage = makeNoImage();

UCHAR img_buff[HTK_IMAGE_MEMORY];
U32 s_imgFill = 0;
}  // namespace

const UCHAR *htk_getNoImage(void) { return noImage.data(); }

// Hands out consecutive pieces of one fixed buffer; single pieces cannot be given back. A size of
// 0 returns the current place without moving on, so the next piece starts at the same address.
UCHAR *htk_getImageMemory(SINT width, SINT height) {
  if (width < 0 || height < 0) return nullptr;
  U64 size = static_cast<U64>(width) * static_cast<U64>(height);
  if (s_imgFill + size > HTK_IMAGE_MEMORY - 1) return nullptr;
  UCHAR *p = img_buff + s_imgFill;
  s_imgFill += static_cast<U32>(size);
  return p;
}

// Pieces handed out earlier are overwritten by the next ones, so no picture may still use them.
void htk_resetImageBuffer(void) { s_imgFill = 0; }

ERRORCODE htk_loadImage(const HT_CONTEXT *ctx, IMAGE_ELEMENT *img) {
  if (ctx == nullptr || img == nullptr) return HTK_ERR_ARGUMENT;
  img->src.text = reinterpret_cast<const UCHAR *>(ht_getCurrentImageSrcTxt(ctx));
  img->src.len = static_cast<SINT>(ht_getCurrentImageSrcTxtLen(ctx));
  img->alt.text = reinterpret_cast<const UCHAR *>(ht_getCurrentImageAltTxt(ctx));
  img->alt.len = static_cast<SINT>(ht_getCurrentImageAltTxtLen(ctx));
  // All pictures share this one constant array, so it must be neither written nor freed.
  img->image = noImage.data();
  img->available = FALSE;
  img->image_dimension = PIXELDIM{kN, kN};
  return HTK_OK;
}
