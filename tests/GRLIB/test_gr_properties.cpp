// Seeded property tests over random drawing: XOR twice restores, nothing is
// written outside the clip, fills agree with an even-odd point test, and the
// status words follow the library's convention.
#include "gr_test_fill.h"
#include "gr_test_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

// Draws random operations on a small surface and checks rules that hold for any drawing, instead
// of comparing fixed images. RandomOp settles its values up front and packs them in a closure that
// can be run again unchanged; three tests run such closures under a random clip. The fourth draws
// nothing and compares the fill mask with its own count of edge crossings. The drawing tests call
// Res() first, because the closures use the patterns, font and palette it registers. Fixed seeds
// let a failing trial be repeated.
constexpr S32 kW = 97, kH = 71;

// Hands its own members and static arrays to the library. The one instance is itself static, so a
// pointer to them stays valid for all tests.
struct Resources {
  Resources() {
    static const U8 dash[8] = {0x3F, 0x0F, 0xF0, 0x33, 0x55, 0xAA, 0x00, 0xFF};
    gr_InitPattern(dash, 49, PIXELDIM{8, 8}, 8);
    static const U8 area[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    gr_InitPattern(area, 1, PIXELDIM{8, 8}, 8);
    static const U8 solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    gr_InitPattern(solid, 0, PIXELDIM{8, 8}, 8);
    // Five rows of 3 bytes, since 5 pixels at two per byte round up to 3. The cast keeps the low
    // byte: the last value, 0x12 * 15 = 0x10E, is stored as 0x0E.
    for (int i = 0; i < 5 * 3; ++i) symbol[i] = static_cast<U8>(0x12 * (i + 1));
    fnt_INIT_Roduvidis06x11(&font);
    gr_AddFont(&font, 1);
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<U16>(0x0841 * i + 3);
    gr_SetColorPalette(palette);
  }
  U8 symbol[15];
  FONT font;
  U16 palette[16];
};

// The constructor runs on the first call only, so each drawing test can call this without
// registering anything twice, whichever test runs first.
Resources& Res() {
  static Resources r;
  return r;
}

// One random drawing operation; returns its status word and what kind it was.
struct Op {
  // The result is that of the main drawing call; results of the setup calls are dropped.
  std::function<ERRORCODE(TestSurface&, TestFill&)> run;
  const char* kind;
};

// Everything random is taken from rng here and captured by value, so a closure draws the same
// thing on each run. Closures share one context within a trial, so those that switch on a pattern,
// the brush or a text direction switch it back before returning.
Op RandomOp(std::mt19937& rng) {
  auto coord = [&](S32 lo, S32 hi) { return std::uniform_int_distribution<S32>(lo, hi)(rng); };
  const int which = coord(0, 10);
  // Up to 60 pixels beyond the surface on each side, so that lines may lie inside the clip, cross
  // it or miss it.
  const S32 x0 = coord(-60, kW + 60), y0 = coord(-60, kH + 60);
  const S32 x1 = coord(-60, kW + 60), y1 = coord(-60, kH + 60);
  const S32 x2 = coord(-20, kW + 20), y2 = coord(-20, kH + 20);
  const S32 size = coord(2, 5);
  // Zero is left out: under XOR it changes no pixel, so restoring the surface would prove nothing.
  const U16 colour = static_cast<U16>(coord(1, 0xFFFF));
  // Never negative, so the shifts and remainders taken from it below stay in range.
  const S32 seed = coord(0, 1 << 30);
  switch (which) {
    case 0:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetAbsPenPos(&s.gc, x0, y0);
                return gr_DrawAbsLine(&s.gc, x1, y1);
              },
              "solid"};
    case 1:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetPatternType(&s.gc, 49);
                gr_SetPatternStatus(&s.gc, 1);
                gr_SetAbsPenPos(&s.gc, x0, y0);
                // Two segments after one pen move: the second starts where the first left the pen.
                // Only the second one's status is returned.
                gr_DrawAbsLine(&s.gc, x2, y2);
                const ERRORCODE rc = gr_DrawAbsLine(&s.gc, x1, y1);
                gr_SetPatternStatus(&s.gc, 0);
                return rc;
              },
              "pattern"};
    case 2:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetDrawingTool(&s.gc, BRUSH);
                gr_SetPixelSize(&s.gc, size);
                gr_SetAbsPenPos(&s.gc, x0, y0);
                const ERRORCODE rc = gr_DrawAbsLine(&s.gc, x1, y1);
                gr_SetDrawingTool(&s.gc, STD_PEN);
                return rc;
              },
              "brush"};
    case 3:
    case 4:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetPatternType(&s.gc, 0);
                gr_SetPatternIndex(&s.gc, which == 3 ? GR_PATTERN_WAVY_LINE : GR_PATTERN_TICK_LINE);
                gr_SetPatternStatus(&s.gc, 1);
                gr_SetAbsPenPos(&s.gc, x2, y2);
                // Halving and shifting keeps the end near the surface: x from -10 to 98, y from
                // -20 to 75.
                const ERRORCODE rc = gr_DrawAbsLine(&s.gc, x1 / 2 + 20, y1 / 2 + 10);
                gr_SetPatternStatus(&s.gc, 0);
                return rc;
              },
              which == 3 ? "wavy" : "tick"};
    case 5:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetAbsPenPos(&s.gc, x2, y2);
                // The angles run from -6.0 to 15.7 radians, so an arc may start after its end or
                // span more than a turn; the radius is 12 to 30.
                return gr_DrawArc(&s.gc, 0, 0, x0 / 10.0, x1 / 10.0, size * 6);
              },
              "arc"};
    case 6:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                return gr_DrawRectangle(&s.gc, x2, y2, x1 / 3, y1 / 3);
              },
              "rectangle"};
    case 7:
      return {[=](TestSurface& s, TestFill&) {
                gr_InitBitmap(&s.gc, Res().symbol, 3, PIXELDIM{5, 5}, 15);
                gr_SetBitmapDirection(&s.gc, static_cast<PRINTDIR>(seed & 3));
                // Takes the bits above those used for the direction. Seed 23 gives direction 3,
                // then 23 >> 2 = 5 and 5 % 3 = 2, so zoom 3.
                gr_SetBitmapZoom(&s.gc, static_cast<ZOOMFACTOR>(1 + (seed >> 2) % 3), 1);
                gr_SetAbsPenPos(&s.gc, x2, y2);
                return gr_PrintBitmapWithType(&s.gc, 3, 0);
              },
              "bitmap"};
    case 8:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                gr_SetFontType(&s.gc, 1);
                gr_SetFontDirection(&s.gc, static_cast<PRINTDIR>(seed & 3));
                gr_SetPrintingDirection(&s.gc, static_cast<U32>(seed % 360));
                gr_SetTranspAttr(&s.gc, seed & 4 ? 1 : 0, 15);
                gr_SetAbsPenPos(&s.gc, x2, y2);
                // The last character lies above the ASCII range, so glyph lookup is tried there
                // too.
                const ERRORCODE rc = gr_PrintString(&s.gc, "Ab9\xe9");
                gr_SetFontDirection(&s.gc, 0);
                gr_SetPrintingDirection(&s.gc, 0);
                gr_SetTranspAttr(&s.gc, 0, 15);
                return rc;
              },
              "text"};
    case 9:
      return {[=](TestSurface& s, TestFill& f) {
                // A generator of its own, restarted from the captured seed, builds the same ring
                // on every run.
                std::mt19937 r(static_cast<unsigned>(seed));
                std::vector<POINT> ring;
                for (int i = 0; i < 7; ++i)
                  ring.push_back({std::uniform_int_distribution<S32>(-30, kW + 30)(r),
                                  std::uniform_int_distribution<S32>(-30, kH + 30)(r)});
                // Rings are passed closed: the first point is repeated as the last.
                ring.push_back(ring.front());
                f.Area({ring});
                gr_SetPatternType(&s.gc, 1);
                gr_SetPatternStatus(&s.gc, seed & 1);
                const ERRORCODE rc = gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(colour), nullptr);
                gr_SetPatternStatus(&s.gc, 0);
                return rc;
              },
              "fill"};
    default:
      return {[=](TestSurface& s, TestFill&) {
                gr_SetColor(&s.gc, Direct(colour));
                return gr_SmartDrawLine(&s.gc, 1, x0, y0, x1, y1);
              },
              "smart"};
  }
}

// The first pair may be negative and the second pair is at least 1, so a clip can reach over the
// surface's edges.
void RandomClip(std::mt19937& rng, TestSurface& s) {
  auto c = [&](S32 lo, S32 hi) { return std::uniform_int_distribution<S32>(lo, hi)(rng); };
  gr_SetClipArea(&s.gc, c(-10, kW - 5), c(-10, kH - 5), c(1, kW), c(1, kH));
}

}  // namespace

TEST(GrProperties, XorDrawnTwiceRestoresTheSurface) {
  Res();
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 60; ++trial) {
    TestSurface s(kW, kH);
    TestFill f(kW, kH);
    // The noise has its own generator, so filling the surface takes nothing from the sequence that
    // chooses clips and operations.
    std::mt19937 fillRng(static_cast<unsigned>(trial));
    for (S32 r = 0; r < kH; ++r)
      for (S32 x = 0; x < kW; ++x) s.Set(x, r, static_cast<U16>(fillRng()));
    RandomClip(rng, s);
    gr_SetGMode(&s.gc, GR_MODE_XOR);
    std::vector<Op> ops;
    for (int i = 0; i < 12; ++i) ops.push_back(RandomOp(rng));
    const auto before = s.Snapshot();
    // The whole list runs twice, not each operation twice in a row. XOR does not depend on order,
    // so overlaps cancel as well: 0x1234 with 0x00FF and 0x0F0F becomes 0x12CB, 0x1DC4, 0x1D3B and
    // again 0x1234.
    for (int pass = 0; pass < 2; ++pass)
      for (const Op& op : ops) op.run(s, f);
    ASSERT_EQ(s.Snapshot(), before) << "trial " << trial;
  }
}

TEST(GrProperties, NothingIsWrittenOutsideTheClip) {
  Res();
  std::mt19937 rng(77);
  for (int trial = 0; trial < 150; ++trial) {
    TestSurface s(kW, kH, 0xBEEF);
    TestFill f(kW, kH);
    RandomClip(rng, s);
    // A copy taken before drawing, so the check uses the clip as it was set, whatever the
    // operation does to the context.
    const GR_CONTEXT clip = s.gc;
    const Op op = RandomOp(rng);
    op.run(s, f);
    for (auto [x, r] : s.Painted(0xBEEF)) {
      ASSERT_TRUE(x >= clip.cliporig.px && x <= clip.cliplim.px && r >= clip.cliporig.py && r <= clip.cliplim.py)
          << op.kind << " wrote (" << x << "," << r << ") in trial " << trial;
    }
    ASSERT_TRUE(s.GuardIntact()) << op.kind;
  }
}

TEST(GrProperties, StatusWordsFollowTheConvention) {
  Res();
  std::mt19937 rng(4242);
  for (int trial = 0; trial < 300; ++trial) {
    TestSurface s(kW, kH);
    TestFill f(kW, kH);
    RandomClip(rng, s);
    const Op op = RandomOp(rng);
    const ERRORCODE rc = op.run(s, f);
    // Drawing never fails: success, or a warning the caller goes on after.
    ASSERT_TRUE(rc == GR_OK || rc == GR_WARN_OUTSIDE_CLIP || rc == GR_WARN_NOTHING_TO_FILL)
        << op.kind << " returned " << std::hex << rc;
    ASSERT_GE(rc, GR_DONE_THRESHOLD);
    const size_t painted = s.Count();
    // Limited to unbroken lines: a dashed one may cross the clip with nothing but a gap.
    if (std::string(op.kind) == "solid" || std::string(op.kind) == "smart" || std::string(op.kind) == "rectangle") {
      // Wholly outside means nothing drawn; success means something was.
      if (rc == GR_WARN_OUTSIDE_CLIP) {
        EXPECT_EQ(painted, 0u) << op.kind;
      } else {
        EXPECT_GT(painted, 0u) << op.kind;
      }
    }
  }
}

TEST(GrProperties, FillMatchesEvenOddPointTest) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 80; ++trial) {
    // Sizes start at a single pixel and are mostly no multiple of 32, so rows end inside a mask
    // word.
    const S32 w = std::uniform_int_distribution<S32>(1, 150)(rng);
    const S32 h = std::uniform_int_distribution<S32>(1, 90)(rng);
    TestFill f(w, h);
    auto c = [&](S32 lo, S32 hi) { return std::uniform_int_distribution<S32>(lo, hi)(rng); };
    std::vector<std::vector<POINT>> rings(static_cast<size_t>(c(1, 4)));
    for (auto& ring : rings) {
      const int n = c(3, 12);
      for (int i = 0; i < n; ++i) ring.push_back({c(-40, w + 40), c(-40, h + 40)});
      ring.push_back(ring.front());
    }
    // Without a box, with a box around everything, with the mask as box.
    GL_BOUNDINGBOX around{-100, -100, w + 100, h + 100};
    GL_BOUNDINGBOX whole{0, 0, w - 1, h - 1};
    const GL_BOUNDINGBOX* boxes[] = {nullptr, &around, &whole};
    const GL_BOUNDINGBOX* box = boxes[trial % 3];
    f.Area(rings, box);

    // Reference: a pixel is inside when an odd number of edges, covering its
    // row, cross at or left of it (crossing columns in the same 22.10 steps).
    for (S32 row = 0; row < h; ++row) {
      std::vector<S64> xs;
      for (const auto& ring : rings)
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
          // y counts upwards and rows downwards: with h = 10, y = 0 is row 9.
          S64 ra = h - 1 - ring[i].y, rb = h - 1 - ring[i + 1].y;
          S64 xa = ring[i].x, xb = ring[i + 1].x;
          if (ra == rb) continue;
          if (ra > rb) {
            std::swap(ra, rb);
            std::swap(xa, xb);
          }
          // The lower row belongs to the edge and the upper one does not, so a corner shared by
          // edges over rows 2 to 5 and 5 to 9 counts once at row 5.
          if (row < ra || row >= rb) continue;
          // Truncated to 1/1024 column. From column 0 at row 0 to column 10 at row 3 the slope is
          // 3413; at row 2 that makes 6826, and adding 512 before the shift rounds it to column 7.
          const S64 slope = ((xb - xa) * 1024) / (rb - ra);
          xs.push_back((xa * 1024 + slope * (row - ra) + 512) >> 10);
        }
      for (S32 x = 0; x < w; ++x) {
        // With crossings at 3 and 7, columns 3 to 6 have one at or left of them and are inside;
        // column 7 has two and is outside.
        const auto left = std::count_if(xs.begin(), xs.end(), [&](S64 v) { return v <= x; });
        ASSERT_EQ(f.Bit(x, row), left % 2 == 1) << "trial " << trial << " pixel " << x << "," << row;
      }
    }
    // Whatever was set lies inside the fill's box, so the next start clears it.
    const GL_BOUNDINGBOX& cb = f.fill->polyctx.clipbox;
    for (S32 row = 0; row < h; ++row)
      for (S32 x = 0; x < w; ++x)
        if (f.Bit(x, row)) {
          ASSERT_TRUE(x >= cb.xmin && x <= cb.xmax && row >= cb.ymin && row <= cb.ymax);
        }
    // An empty area must leave the mask blank, which shows that the earlier fill was cleared. It
    // comes after the box check because cb refers to the live context.
    f.Area({});
    for (U32 word : f.mask) ASSERT_EQ(word, 0u);
  }
}
