// Renders a chart-like scene through the raster library and writes it as a
// PNG into the build directory for a person to look at.
#include "gr_test_fill.h"
#include "gr_test_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen_png.h"

namespace {

// Paints an invented chart in layers, from areas through lines, symbols and light sectors to text,
// so later steps cover earlier ones. All steps share one context whose settings persist, so
// patterns, brush, zoom and directions are put back after use. Area shapes come from Blob, whose
// rings go through the fill mask or, as lines, through Polyline. The test itself checks only the
// guard, a rough count of painted pixels and the writing of the picture; how it looks is left to
// the viewer.
constexpr S32 kW = 800, kH = 480;

// The surface through the screenshot tool's PNG writer.
bool WritePng(const std::string& path, const TestSurface& s) {
  // Pixels are gathered row by row from row 0, left to right. The writer's error text is dropped;
  // the caller sees only success or failure.
  std::vector<U16> pixels;
  pixels.reserve(static_cast<size_t>(s.W()) * static_cast<size_t>(s.H()));
  for (S32 r = 0; r < s.H(); ++r)
    for (S32 x = 0; x < s.W(); ++x) pixels.push_back(s.At(x, r));
  std::string error;
  return SCREEN_bWritePng(path, pixels, static_cast<U32>(s.W()), static_cast<U32>(s.H()), error);
}

// Packs 5, 6 and 5 bits and drops the low bits of each part: (200, 30, 30) gives 25, 7 and 3, so
// 0xC8E3. Parts must be 0 to 255, or they spill into their neighbours.
constexpr U16 RGB(int r, int g, int b) { return static_cast<U16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// A wobbly closed ring around a centre, for coast and depth areas.
std::vector<POINT> Blob(double cx, double cy, double rx, double ry, int n, double wobble, int seed) {
  std::vector<POINT> ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    // The two waves multiply to a value between -1 and 1, so the radius stays within wobble of its
    // nominal size: 200 with 0.15 gives 170 to 230. The seed only shifts the waves, so equal
    // arguments give the same ring.
    const double k = 1 + wobble * std::sin(3 * a + seed) * std::cos(5 * a - seed * 0.7);
    ring.push_back({static_cast<S32>(cx + rx * k * std::cos(a)), static_cast<S32>(cy + ry * k * std::sin(a))});
  }
  // Closes the ring, which then has n + 1 points.
  ring.push_back(ring.front());
  return ring;
}

// Needs at least one point. Each line starts where the previous one left the pen, so the pen is
// placed only once.
void Polyline(GR_CONTEXT* gc, const std::vector<POINT>& pts) {
  gr_SetAbsPenPos(gc, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) gr_DrawAbsLine(gc, pts[i].x, pts[i].y);
}

}  // namespace

TEST(GrScene, ChartLikeSceneRendersToPng) {
  static U16 palette[16] = {RGB(255, 255, 255),
                            RGB(0, 0, 0),
                            RGB(200, 30, 30),
                            RGB(30, 160, 40),
                            RGB(250, 210, 0),
                            RGB(20, 40, 160),
                            RGB(255, 255, 255),
                            RGB(120, 120, 120),
                            RGB(255, 120, 0),
                            RGB(160, 0, 160),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0};
  gr_SetColorPalette(palette);
  static FONT fonts[3];
  fnt_INIT_Roduvidis06x09(&fonts[0]);
  fnt_INIT_Roduvidis06x11(&fonts[1]);
  fnt_INIT_Roduvidis09x15(&fonts[2]);
  // The slot numbers 0 to 2 are what gr_SetFontType selects further down.
  for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
  static const U8 dashes[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  static const U8 dots[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  static const U8 marsh[8] = {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11};
  static const U8 hatch[32] = {0x01, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x08, 0x10, 0x10, 0x20,
                               0x20, 0x40, 0x40, 0x80, 0x80, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04,
                               0x00, 0x08, 0x00, 0x10, 0x00, 0x20, 0x00, 0x40, 0x00, 0x80};
  gr_InitPattern(dashes, 49, PIXELDIM{8, 8}, 8);
  gr_InitPattern(dots, 48, PIXELDIM{8, 8}, 8);
  gr_InitPattern(marsh, 2, PIXELDIM{8, 8}, 8);
  // 16 by 16 pixels take two bytes per row, hence 32 bytes; the other patterns have one byte per
  // row and 8 rows.
  gr_InitPattern(hatch, 1, PIXELDIM{16, 16}, 32);
  static const U8 selectors[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  gr_InitPattern(selectors, 0, PIXELDIM{8, 8}, 8);

  TestSurface s(kW, kH, RGB(150, 200, 240));
  GR_CONTEXT* gc = &s.gc;
  auto fill = std::make_unique<TestFill>(kW, kH);
  // The buffer belongs to the TestFill object, so it lasts as long as the fill that points to it.
  // It is cleared before the first area is added.
  fill->fill->inversefillmask = fill->inverse.data();
  gr_PolyFillClearInverseMask(fill->fill.get());
  gr_SetClipArea(gc, 0, 0, kW, kH);

  // Shallow water band, land with two lakes (even-odd holes), a marsh area
  // with a pattern, a restricted area hatched over water.
  fill->Area({Blob(300, 250, 260, 190, 400, 0.12, 2)});
  gr_PolyFillDraw(fill->fill.get(), gc, Direct(RGB(190, 225, 250)), nullptr);
  // Must come before the next Area call, which puts a new shape in the mask.
  gr_PolyFillAddToInverseMask(fill->fill.get());
  // A point in a lake lies inside two rings, an even number, so the land leaves it open and the
  // shallow water shows through. The first area already put the lakes in the inverse mask, so the
  // deep water skips them too.
  fill->Area(
      {Blob(300, 250, 200, 140, 600, 0.15, 1), Blob(250, 270, 50, 35, 80, 0.2, 4), Blob(370, 200, 35, 45, 60, 0.2, 5)});
  gr_PolyFillDraw(fill->fill.get(), gc, Direct(RGB(240, 220, 160)), nullptr);
  gr_PolyFillAddToInverseMask(fill->fill.get());
  // Not added to the inverse mask: it lies wholly within the shallow band, which is there already.
  fill->Area({Blob(180, 180, 45, 30, 50, 0.1, 7)});
  gr_SetPatternType(gc, 2);
  gr_SetPatternStatus(gc, 1);
  gr_PolyFillDraw(fill->fill.get(), gc, Direct(RGB(30, 120, 40)), nullptr);
  gr_SetPatternStatus(gc, 0);
  // Deep water: whatever no area covered.
  gr_PolyFillDrawInverseMask(fill->fill.get(), gc, Direct(RGB(110, 170, 225)), nullptr);
  // Drawn after the deep water, which would otherwise paint over the hatching.
  fill->Area({Blob(640, 330, 90, 70, 30, 0.05, 3)});
  gr_SetPatternType(gc, 1);
  gr_SetPatternStatus(gc, 1);
  gr_PolyFillDraw(fill->fill.get(), gc, Direct(RGB(200, 30, 160)), nullptr);
  gr_SetPatternStatus(gc, 0);

  // Depth contours: dashed and dotted polylines.
  gr_SetColor(gc, Direct(RGB(40, 80, 160)));
  gr_SetPatternType(gc, 49);
  gr_SetPatternStatus(gc, 1);
  Polyline(gc, Blob(300, 250, 290, 215, 120, 0.1, 9));
  gr_SetPatternType(gc, 48);
  gr_SetPatternStatus(gc, 1);
  // This contour leaves the surface on the left and relies on clipping: at half a turn its radius
  // is about 316, which puts x at -16.
  Polyline(gc, Blob(300, 250, 320, 225, 120, 0.08, 11));
  gr_SetPatternStatus(gc, 0);
  // Coast line, solid.
  gr_SetColor(gc, Direct(RGB(60, 50, 30)));
  // The same arguments as the land's outer ring, so the line follows the edge of the fill.
  Polyline(gc, Blob(300, 250, 200, 140, 600, 0.15, 1));

  // A submarine cable (wavy), a boundary (ticks), a route (brush).
  gr_SetColor(gc, Direct(RGB(150, 0, 150)));
  gr_SetPatternType(gc, 0);
  // Type 0 with an index picks a line shape, here waves and then ticks.
  gr_SetPatternIndex(gc, GR_PATTERN_WAVY_LINE);
  gr_SetPatternStatus(gc, 1);
  Polyline(gc, {{520, 460}, {600, 420}, {700, 440}, {790, 380}});
  gr_SetPatternIndex(gc, GR_PATTERN_TICK_LINE);
  gr_SetPatternStatus(gc, 1);
  gr_SetColor(gc, Direct(RGB(200, 0, 0)));
  Polyline(gc, {{540, 20}, {560, 160}, {700, 200}, {780, 120}});
  gr_SetPatternStatus(gc, 0);
  gr_SetColor(gc, Direct(RGB(220, 0, 60)));
  gr_SetDrawingTool(gc, BRUSH);
  gr_SetPixelSize(gc, 2);
  Polyline(gc, {{60, 30}, {140, 90}, {520, 110}, {600, 260}, {760, 300}});
  gr_SetDrawingTool(gc, STD_PEN);

  // Buoys and lights: 4-bit symbols with a transparent index 0.
  static U8 buoy[7 * 4];
  // Digits stand for palette entries: 0, 1 and 2 for themselves, 3 for entry 4, the yellow centre.
  const char* art[7] = {"0011100", "0122210", "1222221", "1233321", "1222221", "0122210", "0011100"};
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const U8 v = static_cast<U8>(art[6 - r][c] == '0' ? 0 : art[6 - r][c] == '1' ? 1 : art[6 - r][c] == '2' ? 2 : 4);
      // Two pixels share a byte, the even column in the high half: "0011100" becomes 00 11 10 00.
      // OR-ing works because the static array starts as zeros. Seven pixels need 4 bytes per row,
      // so 28 in all.
      buoy[r * 4 + c / 2] |= static_cast<U8>((c & 1) ? v : v << 4);
    }
  gr_InitBitmap(gc, buoy, 53, PIXELDIM{7, 7}, 28);
  // Makes index 0 transparent, so the chart shows around the round symbol.
  gr_SetTranspAttr(gc, 1, 0);
  for (int i = 0; i < 6; ++i) {
    gr_SetAbsPenPos(gc, 130 + 80 * i, 110 + (i % 2) * 12);
    gr_SetBitmapZoom(gc, static_cast<ZOOMFACTOR>(1 + i % 2), static_cast<ZOOMFACTOR>(1 + i % 2));
    gr_PrintBitmapWithType(gc, 53, 0);
  }
  gr_SetBitmapZoom(gc, 1, 1);

  // Light sectors: arcs around a light, coloured per sector, and rotated
  // points marking the sector limits.
  GP_ROTCONTEXT rot{};
  const S32 lx = 470, ly = 330;
  // Angles are in radians. Neighbouring sectors share a limit, so the lines at 1.4 and 2.6 are
  // drawn twice, in the same colour.
  const struct {
    double a0, a1;
    U16 colour;
  } sectors[] = {{0.2, 1.4, RGB(30, 160, 40)}, {1.4, 2.6, RGB(255, 255, 255)}, {2.6, 4.0, RGB(200, 30, 30)}};
  for (const auto& sec : sectors) {
    gr_SetColor(gc, Direct(sec.colour));
    gr_SetDrawingTool(gc, BRUSH);
    gr_SetPixelSize(gc, 2);
    gr_SetAbsPenPos(gc, lx, ly);
    gr_DrawArc(gc, 0, 0, sec.a0, sec.a1, 40);
    gr_SetDrawingTool(gc, STD_PEN);
    gr_SetColor(gc, Direct(RGB(0, 0, 0)));
    for (double a : {sec.a0, sec.a1}) {
      // The rotation takes degrees, so 1.4 radians becomes about 80.2.
      gr_SetRotationAngle(&rot, a * 180 / M_PI);
      S32 px, py;
      // Turns the point (55, 0) about the origin; adding the light's position places it. The limit
      // lines thus end 15 pixels beyond the arcs of radius 40.
      gr_RotatePoint(&rot, 55, 0, &px, &py);
      gr_SetPatternType(gc, 49);
      gr_SetPatternStatus(gc, 1);
      // Drawing moves the pen, so each limit line puts it back on the light first.
      gr_SetAbsPenPos(gc, lx, ly);
      gr_DrawAbsLine(gc, lx + px, ly + py);
      gr_SetPatternStatus(gc, 0);
    }
  }
  // A range ring of rotated points every 10 degrees.
  gr_SetColor(gc, Direct(RGB(0, 0, 120)));
  for (int d = 0; d < 360; d += 10) {
    gr_SetRotationAngle(&rot, d);
    S32 px, py;
    gr_RotatePoint(&rot, 90, 0, &px, &py);
    gr_SetDrawingTool(gc, BRUSH);
    gr_SetPixelSize(gc, 2);
    gr_SetPixel(gc, lx + px, ly + py);
    gr_SetDrawingTool(gc, STD_PEN);
  }

  // Text: soundings in the numerals font, names in the others, a label along
  // a slanted baseline, one running upwards.
  gr_SetTranspAttr(gc, 1, 15);
  gr_SetColor(gc, Direct(RGB(0, 0, 0)));
  gr_SetFontType(gc, 0);
  const char* soundings[] = {"12.5", "8", "23", "4.2", "31", "17:", "6+", "-2"};
  for (int i = 0; i < 8; ++i) {
    // Four columns, two rows and a small offset to look less regular: i = 5 lands at x = 610, y =
    // 50 + 40 + 14 = 104.
    gr_SetAbsPenPos(gc, 560 + (i % 4) * 50, 50 + (i / 4) * 40 + (i % 3) * 7);
    gr_PrintString(gc, soundings[i]);
  }
  gr_SetFontType(gc, 2);
  gr_SetAbsPenPos(gc, 240, 300);
  gr_PrintString(gc, "Isla Grande");
  gr_SetFontType(gc, 1);
  gr_SetAbsPenPos(gc, 215, 250);
  gr_PrintString(gc, "Laguna");
  gr_SetAbsPenPos(gc, 20, 455);
  gr_SetTranspAttr(gc, 0, 15);
  // Each hex escape is followed by a character that is no hex digit. A digit or a letter from a to
  // f there would be read as part of the escape.
  gr_PrintString(gc, "Carta 1:50000 \x18 N  \xc5rhus  47\x7f 12' N");
  gr_SetTranspAttr(gc, 1, 15);
  gr_SetPrintingDirection(gc, 30);
  gr_SetAbsPenPos(gc, 610, 430);
  gr_SetColor(gc, Direct(RGB(150, 0, 150)));
  gr_PrintString(gc, "Cable");
  // Back to level before the font direction is changed, so the next label is turned by one setting
  // only.
  gr_SetPrintingDirection(gc, 0);
  gr_SetFontDirection(gc, 2);
  gr_SetFontZoom(gc, 1, 1);
  gr_SetAbsPenPos(gc, 790, 200);
  gr_SetColor(gc, Direct(RGB(200, 0, 0)));
  gr_PrintString(gc, "Zona");
  gr_SetFontDirection(gc, 0);
  gr_SetFontType(gc, 2);
  gr_SetFontZoom(gc, 2, 2);
  gr_SetColor(gc, Direct(RGB(20, 40, 160)));
  gr_SetAbsPenPos(gc, 30, 400);
  gr_PrintString(gc, "Mar");
  gr_SetFontZoom(gc, 1, 1);
  gr_DrawRectangle(gc, 0, 0, kW, 3);

  ASSERT_TRUE(s.GuardIntact());
  // At least 192000 pixels must differ from the starting colour, which no drawing step uses. The
  // areas and deep water should cover far more.
  EXPECT_GT(s.Count(RGB(150, 200, 240)), static_cast<size_t>(kW * kH / 2));
  // Without the variable the picture goes to the current directory.
  const char* dir = std::getenv("VELMAR_BUILD_DIR");
  const std::string path = std::string(dir != nullptr ? dir : ".") + "/grlib_scene.png";
  ASSERT_TRUE(WritePng(path, s)) << path;
  std::printf("scene written to %s\n", path.c_str());
}
