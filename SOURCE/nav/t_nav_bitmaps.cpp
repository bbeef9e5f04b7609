// The pattern family and the small bitmap sets of the navigation overlays,
// registered with the raster library when the navigation task starts: the
// dash of dashed navigation lines (family 49), the breadcrumb dots of the
// current and of saved tracks (sets 4 and 5), the boat under way and standing
// still (8 and 9), ports (10), tide stations (11) and current stations (12).
// Each set holds one image of 4-bit raster colours, rows padded to four bytes;
// index 7 is the transparent colour that the drawers switch on.
#include <array>
#include <cstddef>

#include "GRLIB/grlib.h"
#include "t_nav_private.h"

namespace {

// The art, one character per pixel: a hex digit is a raster colour (0 black,
// 4 navy, A green, C blue, F white), '.' is transparent.
// clang-format off
constexpr const char *kTrackPoint[] = {"000", "000", "000"};
constexpr const char *kSavedTrackPoint[] = {"888", "888", "888"};
constexpr const char *kBoat[] = {
    ".....................",
    "..........0..........",
    ".........0C0.........",
    "........0CCC0........",
    "........0CCC0........",
    ".......0CCCCC0.......",
    ".......0CCCCC0.......",
    "......0CCCCCCC0......",
    "......0CCCFCCC0......",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCFCCCC0.....",
    ".....0CCCCCCCCC0.....",
    ".....00000000000.....",
    ".....................",
    ".....................",
};
constexpr const char *kStillBoat[] = {
    "................",
    ".....000000.....",
    "...00CCCCCC00...",
    "..0CCCCCCCCCC0..",
    "..0CCCCCCCCCC0..",
    ".0CCCCCCCCCCCC0.",
    ".0CCCCFFFFCCCC0.",
    ".0CCCCFFFFCCCC0.",
    ".0CCCCFFFFCCCC0.",
    ".0CCCCFFFFCCCC0.",
    ".0CCCCCCCCCCCC0.",
    "..0CCCCCCCCCC0..",
    "..0CCCCCCCCCC0..",
    "...00CCCCCC00...",
    ".....000000.....",
    "................",
};
constexpr const char *kPort[] = {
    "..........44444..........",
    ".......444FFFFF444.......",
    "......4FFFFFFFFFFF4......",
    "....44FFFFF444FFFFF44....",
    "...4FFFFFF4FFF4FFFFFF4...",
    "...4FFFFFF4FFF4FFFFFF4...",
    "..4FFFFFFFF444FFFFFFFF4..",
    ".4FFFFFFFFFF4FFFFFFFFFF4.",
    ".4FFFFF4FFFF4FFFF4FFFFF4.",
    ".4FFFFFF444444444FFFFFF4.",
    "4FFFFFFFFFFF4FFFFFFFFFFF4",
    "4FFFFFFFFFFF4FFFFFFFFFFF4",
    "4FFFFFFFFFFF4FFFFFFFFFFF4",
    "4FFF4FFFFFFF4FFFFFFF4FFF4",
    "4FFFF4FFFFFF4FFFFFF4FFFF4",
    ".4FFF4FFFFFF4FFFFFF4FFF4.",
    ".4FFFF4FFFFF4FFFFF4FFFF4.",
    ".4FFFFF4FFFF4FFFF4FFFFF4.",
    "..4FFFFF4FFF4FFF4FFFFF4..",
    "...4FFFFF4444F44FFFFF4...",
    "...4FFFFFFF444FFFFFFF4...",
    "....44FFFFFFFFFFFFF44....",
    "......4FFFFFFFFFFF4......",
    ".......444FFFFF444.......",
    "..........44444..........",
};
constexpr const char *kTideStation[] = {
    "....................",
    "......00000000......",
    ".....0CCCCCCCC0.....",
    "...00CCCCCCCCCC00...",
    "...0CCCCCCCCCCCC0...",
    "..0CCFFFFFFFFFFCC0..",
    ".0CCCFFFFFFFFFFCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    ".0CCCCCCCFFCCCCCCC0.",
    "..0CCCCCCFFCCCCCC0..",
    "...0CCCCCCCCCCCC0...",
    "...00CCCCCCCCCC00...",
    ".....0CCCCCCCC0.....",
    "......00000000......",
    "....................",
};
constexpr const char *kCurrentStation[] = {
    "....................",
    "......00000000......",
    ".....0AAAAAAAA0.....",
    "...00AAAAAAAAAA00...",
    "...0AAAAAFFAAAAA0...",
    "..0AAAAAFFFFAAAAA0..",
    ".0AAAAAFFFFFFAAAAA0.",
    ".0AAAAFFFFFFFFAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    ".0AAAAAAAFFAAAAAAA0.",
    "..0AAAAAAFFAAAAAA0..",
    "...0AAAAAFFAAAAA0...",
    "...00AAAAAAAAAA00...",
    ".....0AAAAAAAA0.....",
    "......00000000......",
    "....................",
};
// clang-format on

constexpr U8 kTransparent = 7;

constexpr U8 u8Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<U8>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<U8>(c - 'A' + 10);
  return kTransparent;
}

constexpr S32 BytesPerRow(S32 width) { return ((width * 4 + 31) / 32) * 4; }

template <S32 W, S32 H>
struct PACKED_IMAGE {
  static constexpr S32 kBytes = BytesPerRow(W) * H;
  std::array<U8, static_cast<size_t>(kBytes)> bytes{};
  constexpr explicit PACKED_IMAGE(const char *const (&rows)[H]) {
    for (S32 y = 0; y < H; ++y) {
      for (S32 x = 0; x < BytesPerRow(W) * 2; ++x) {
        const U8 v = x < W ? u8Nibble(rows[y][x]) : kTransparent;
        U8 &b = bytes[static_cast<size_t>(y * BytesPerRow(W) + x / 2)];
        b = static_cast<U8>((x & 1) ? (b | v) : (v << 4));
      }
    }
  }
};

constexpr PACKED_IMAGE<3, 3> kTrackPointImage(kTrackPoint);
constexpr PACKED_IMAGE<3, 3> kSavedTrackPointImage(kSavedTrackPoint);
constexpr PACKED_IMAGE<21, 21> kBoatImage(kBoat);
constexpr PACKED_IMAGE<16, 16> kStillBoatImage(kStillBoat);
constexpr PACKED_IMAGE<25, 25> kPortImage(kPort);
constexpr PACKED_IMAGE<20, 20> kTideStationImage(kTideStation);
constexpr PACKED_IMAGE<20, 20> kCurrentStationImage(kCurrentStation);

// Dashes of four pixels on and four off along the line.
constexpr std::array<U8, 8> kDashPattern = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};

struct BITMAP_SET_ROW {
  S32 set;
  const U8 *images;
  S32 width, height, bytes;
};

template <S32 W, S32 H>
constexpr BITMAP_SET_ROW Row(S32 set, const PACKED_IMAGE<W, H> &image) {
  return {set, image.bytes.data(), W, H, PACKED_IMAGE<W, H>::kBytes};
}

}  // namespace

namespace navtask {

BOOLEAN bRegisterOverlayBitmaps(void) {
  if (gr_InitPattern(kDashPattern.data(), NAV_DASH_PATTERN_FAMILY, PIXELDIM{8, 8},
                     static_cast<S32>(kDashPattern.size())) != GR_OK) {
    return FALSE;
  }
  const BITMAP_SET_ROW rows[] = {
      Row(4, kTrackPointImage),      Row(5, kSavedTrackPointImage), Row(8, kBoatImage),
      Row(9, kStillBoatImage),       Row(10, kPortImage),           Row(11, kTideStationImage),
      Row(12, kCurrentStationImage),
  };
  // gr_InitBitmap selects each set in a context; this one is thrown away.
  GR_CONTEXT scratch{};
  for (const BITMAP_SET_ROW &r : rows) {
    if (gr_InitBitmap(&scratch, r.images, r.set, PIXELDIM{r.width, r.height}, r.bytes) != GR_OK) return FALSE;
  }
  return TRUE;
}

}  // namespace navtask
