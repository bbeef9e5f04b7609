// Icons: the same picture stored in every palette format draws the same pixels,
// unrotated and in each quarter turn; full-colour icons take the image paths.
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "gfx_assets/g_icon.h"
#include "test_surface.h"
#include "test_pictures.h"

namespace {

// Not one of the palette's colours (0x1000 to 0x100F), so a pixel of this value was left undrawn.
constexpr COLOR kBackground = 0xFFFF;
// The picture every palette format stores (top row first; '.' transparent).
const char *const kPicture[] = {".12345.", "1000001", "2aaaaa2", "3.FFF.3", "4444444"};
constexpr S32 kW = 7, kH = 5;

std::array<COLOR, 16> TestPalette() {
  std::array<COLOR, 16> p{};
  for (int i = 0; i < 16; ++i) p[i] = static_cast<COLOR>(0x1000 + i);
  return p;
}
const std::array<COLOR, 16> kPalette = TestPalette();

// Takes digits and letters of either case: 'a' gives 10, and for 'F' the extra 'a' - 'A' = 32
// gives 70 - 97 + 10 + 32 = 15.
int Hex(char c) { return c <= '9' ? c - '0' : c - 'a' + 10 + (c >= 'a' ? 0 : 'a' - 'A'); }

// Where icon pixel (x, y from the bottom) lands for each quarter turn.
POINT Place(int rotation, POINT a, S32 x, S32 y) {
  // y grows upwards, so turn 1 is clockwise and turn 3 counter-clockwise: with the anchor at (10,
  // 10), icon pixel (6, 0) lands at (10, 4) for turn 1, (4, 10) for turn 2 and (10, 16) for turn
  // 3.
  switch (rotation) {
    case 1:
      return {a.x + y, a.y - x};
    case 2:
      return {a.x - x, a.y - y};
    case 3:
      return {a.x - y, a.y + x};
    default:
      return {a.x + x, a.y + y};
  }
}

// Draws kPicture pixel by pixel, without the icon decoder, as the reference for decoded icons. The
// clipping test places some pixels outside the surface and relies on G_PIXEL_vPut dropping them.
Surface Expected(U32 w, U32 h, POINT anchor, int rotation) {
  Surface s(w, h, kBackground);
  for (S32 k = 0; k < kH; ++k) {
    for (S32 x = 0; x < kW; ++x) {
      const char c = kPicture[k][x];
      if (c == '.') continue;
      const POINT p = Place(rotation, anchor, x, kH - 1 - k);
      G_PIXEL_vPut(&s.bm, p.x, p.y, kPalette[Hex(c)]);
    }
  }
  // bm points into buffer, so a copied Surface would still draw into the source's pixels.
  // Returning the local moves or elides it, which keeps the pointer valid.
  return s;
}

class IconFormats : public ::testing::TestWithParam<std::tuple<const ICON *, int>> {
 protected:
  // The palette is shared state of the icon code, so each test that draws palette icons sets it
  // and does not depend on the tests run before.
  void SetUp() override { G_ICON_vSetIconPalette(kPalette.data()); }
};

TEST_P(IconFormats, EveryFormatAndQuarterTurnDrawsTheSamePixels) {
  const auto [icon, rotation] = GetParam();
  ASSERT_EQ(G_ICON_u32GetWidth(icon), 7u);
  ASSERT_EQ(G_ICON_u32GetHeight(icon), 5u);
  const POINT anchor{10, 10};
  Surface s(20, 20, kBackground);
  if (rotation == 0) {
    G_ICON_vPut(&s.bm, icon, &anchor);
  } else {
    G_ICON_vPutRotated(&s.bm, icon, &anchor, static_cast<G_ICON_ROTATION>(rotation));
  }
  EXPECT_EQ(s.buffer, Expected(20, 20, anchor, rotation).buffer);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, IconFormats,
                         ::testing::Combine(::testing::Values(&pic_padded, &pic_unpadded, &pic_transparent, &pic_rle,
                                                              &pic_rle_transparent),
                                            ::testing::Values(0, 1, 2, 3)));

// The suite above passes whatever format an icon is stored in; this test makes sure its five icons
// really cover five formats.
TEST(Icon, StoredFormatsAreTheOnesNamed) {
  EXPECT_EQ(pic_padded.eCompression, ICON_PADDED_BITMAPS);
  EXPECT_EQ(pic_unpadded.eCompression, ICON_UNPADDED_BUFFERS);
  EXPECT_EQ(pic_transparent.eCompression, ICON_TRANSPARENT_COLOR);
  EXPECT_EQ(pic_rle.eCompression, ICON_RLE_BUFFERS);
  EXPECT_EQ(pic_rle_transparent.eCompression, ICON_RLE_TRANSPARENT_COLOR);
  EXPECT_NE(pic_rle.pMask, nullptr);
  EXPECT_EQ(pic_rle_opaque.pMask, nullptr);
}

TEST(Icon, UnpaddedRowsContinueInTheMiddleOfAByte) {
  G_ICON_vSetIconPalette(kPalette.data());
  static const U8 data[] = {0x12, 0x34, 0x56};
  // Rows of 3 nibbles without padding: 6 nibbles fill exactly 3 bytes, the top row taking 1, 2, 3
  // and the bottom one 4, 5, 6.
  const ICON icon{data, nullptr, 3, 2, ICON_UNPADDED_BUFFERS, sizeof data, 0};
  Surface s(3, 2, kBackground);
  const POINT a{0, 0};
  G_ICON_vPut(&s.bm, &icon, &a);
  EXPECT_EQ(s.At(0, 1), kPalette[1]);
  EXPECT_EQ(s.At(2, 1), kPalette[3]);
  EXPECT_EQ(s.At(0, 0), kPalette[4]);  // the low nibble of byte 1
  EXPECT_EQ(s.At(2, 0), kPalette[6]);
}

TEST(Icon, AngleSnapsToAQuarterTurn) {
  G_ICON_vSetIconPalette(kPalette.data());
  const POINT anchor{10, 10}, centre{3, 3};
  // The nearest quarter turn is taken: 0.7 / 1.571 = 0.45 gives 0, 0.8 / 1.571 = 0.51 gives 1, and
  // 5.6 / 1.571 = 3.57 rounds to a full turn, so 0. The angle 10.0 is past a full turn and is
  // expected unrotated; it is not reduced by 2 pi, which would give turn 2.
  const struct {
    double angle;
    int rotation;
  } cases[] = {{1.0, 1}, {-0.5, 0}, {0.7, 0}, {0.8, 1}, {3.2, 2}, {4.8, 3}, {5.6, 0}, {10.0, 0}};
  for (const auto &c : cases) {
    Surface s(20, 20, kBackground);
    // The centre does not move a palette icon: the expected picture turns about the anchor alone.
    G_ICON_vPutRotatedAngle(&s.bm, &pic_rle_transparent, &anchor, &centre, c.angle);
    EXPECT_EQ(s.buffer, Expected(20, 20, anchor, c.rotation).buffer) << "angle " << c.angle;
  }
}

TEST(Icon, MissingTransparentByteOrUnknownFormatDrawsNothing) {
  G_ICON_vSetIconPalette(kPalette.data());
  ICON noByte = pic_rle_transparent;
  noByte.pMask = nullptr;
  ICON noByte2 = pic_transparent;
  noByte2.pMask = nullptr;
  ICON unknown = pic_rle;
  unknown.eCompression = static_cast<ICON_COMPRESSION>(9);
  const POINT a{5, 5};
  for (const ICON *icon : std::initializer_list<const ICON *>{&noByte, &noByte2, &unknown, nullptr}) {
    Surface s(20, 20, kBackground);
    G_ICON_vPut(&s.bm, icon, &a);
    G_ICON_vDecompressAndPutIndirect(&s.bm, icon, &a, G_ICON_vRot0PutPixel, nullptr);
    EXPECT_EQ(s.Count(kBackground), 400);
  }
  EXPECT_EQ(G_ICON_u32GetWidth(nullptr), 0u);
}

TEST(Icon, ShortDataIsNeverReadBeyondItsEnd) {
  G_ICON_vSetIconPalette(kPalette.data());
  const POINT a{5, 5};
  // Formats read whole: too short data draw nothing.
  for (const ICON *full : {&pic_padded, &pic_unpadded, &pic_transparent}) {
    ICON cut = *full;
    // Only the recorded size shrinks while the bytes stay in place, so a decoder that ignored the
    // size would draw the icon and fail the count.
    cut.u32BitmapBytes -= 1;
    Surface s(20, 20, kBackground);
    G_ICON_vPut(&s.bm, &cut, &a);
    EXPECT_EQ(s.Count(kBackground), 400) << full->eCompression;
  }
  // A run-length stream cut short draws up to where it ends.
  ICON cut = pic_rle_opaque;
  cut.u32BitmapBytes = 3;  // the marker and the run code of the first row
  Surface s(30, 20, kBackground);
  G_ICON_vPut(&s.bm, &cut, &a);
  EXPECT_EQ(s.Count(kBackground), 600 - 22);
  EXPECT_EQ(s.At(5, 6), kPalette[1]);
}

TEST(Icon, ClippedAtTheSurfaceEdges) {
  G_ICON_vSetIconPalette(kPalette.data());
  // Columns 3 to 6 of the icon's top three rows cover the 4 by 3 surface entirely; the rest hangs
  // over the left and bottom edges.
  const POINT anchor{-3, -2};
  Surface s(4, 3, kBackground);
  G_ICON_vPut(&s.bm, &pic_rle, &anchor);
  EXPECT_EQ(s.buffer, Expected(4, 3, anchor, 0).buffer);
}

TEST(Icon, CallbackGetsIconCoordinatesAndPassesItsArgumentThrough) {
  G_ICON_vSetIconPalette(kPalette.data());
  struct Seen {
    int n = 0;
    int maxX = -1, maxY = -1;
  } seen;
  // The counters travel through the void pointer, so the lambda needs no capture. It never touches
  // the bitmap, which lets the call below pass a null one.
  auto fn = [](BITMAP *, const POINT *, S32 x, S32 y, COLOR, void *other) {
    auto *s = static_cast<Seen *>(other);
    s->n++, s->maxX = std::max(s->maxX, x), s->maxY = std::max(s->maxY, y);
  };
  const POINT a{0, 0};
  G_ICON_vDecompressAndPutIndirect(nullptr, &pic_rle, &a, fn, &seen);
  EXPECT_EQ(seen.n, 35 - 4);  // four transparent pixels
  EXPECT_EQ(seen.maxX, 6);
  EXPECT_EQ(seen.maxY, 4);
}

TEST(IconFullColour, SmallIconsBlendAs32BitAndLargeOnesDrawAs16Bit) {
  Surface s(130, 70, 0x0000);
  const POINT a{0, 0};
  G_ICON_vPut(&s.bm, &pic_icon32_small, &a);
  EXPECT_EQ(s.At(0, 1), 0xF800);  // red, top row
  EXPECT_EQ(s.At(1, 1), 0x0000);  // transparent
  EXPECT_EQ(s.At(2, 1), G_COLOR_colorBlendSourceExact(0xFFFF, 0x0000, 0x80));
  EXPECT_EQ(s.At(1, 0), 0xF800);

  // 60 by 59 is stored and drawn as 32-bit data, 60 by 60 as 16-bit data: both
  // give back their picture.
  for (const ICON *icon : {&pic_icon32_60x59, &pic_icon32_60x60}) {
    s.Fill(0);
    const POINT at{2, 3};
    G_ICON_vPut(&s.bm, icon, &at);
    for (S32 k = 0; k < icon->nHeight; ++k) {
      for (S32 x = 0; x < 60; ++x) {
        // Blue diagonals on green, so a row shifted by one column gives wrong pixels.
        const COLOR want = (x + k) % 7 == 0 ? 0x001F : 0x07E0;
        ASSERT_EQ(s.At(2 + x, 3 + icon->nHeight - 1 - k), want) << icon->nHeight << " " << x << "," << k;
      }
    }
    EXPECT_EQ(s.At(1, 3), 0);
    EXPECT_EQ(s.At(62, 3), 0);
  }
}

TEST(IconFullColour, AngleTurnsAboutTheRotateCentre) {
  Surface s(20, 20, 0x0000);
  const POINT anchor{10, 10}, centre{0, 0};
  G_ICON_vPutRotatedAngle(&s.bm, &pic_icon32_small, &anchor, &centre, 0.0);
  EXPECT_EQ(s.At(10, 10), 0xF800);
  EXPECT_EQ(s.At(10, 11), 0xF800);
  s.Fill(0);
  // A positive angle turns counter-clockwise here, while for palette icons 1.0 snaps to the
  // clockwise turn 1. About centre (0, 0), icon pixel (x, y) lands at (10 - y, 10 + x): (2, 0) at
  // (10, 12) and (0, 1) at (9, 10).
  G_ICON_vPutRotatedAngle(&s.bm, &pic_icon32_small, &anchor, &centre, 1.5707963267948966);
  // A quarter turn counter-clockwise: the bottom row (x 0..2) now runs upwards.
  EXPECT_EQ(s.At(10, 12), 0xF800);
  EXPECT_EQ(s.At(9, 10), 0xF800);
}

}  // namespace
