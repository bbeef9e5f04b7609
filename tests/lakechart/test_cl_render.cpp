// A render of a bowl-shaped lake from a card of our generator: depth bands
// in their shades, black contour rings, land in its own colour and a survey
// marker patch; abandoned and damaged renders. The picture is written for a
// person and compared with tests/lakechart/expected/bowl_lake.png.
#include <cmath>
#include <cstring>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_image.h"
#include "screen_compare.h"

namespace {

constexpr double kRadius = 800.0;  // metres: a lake of 1,600 x 1,600 m
// A tile of 256 pixels at 4 m covers exactly one cell of 1024 m.
constexpr int kSide = 256, kCell = 1024;
constexpr int kLand = 0, kMarker = 13;
constexpr double kRingHalfWidth = 2.5;
const int kX0 = 495904, kY0 = 4978854;

// A paraboloid 30 deep at the centre and 0 at the shore, with -1 standing for land. Halfway out,
// at 400 m, it gives 30 x (1 - 0.25) = 22.5.
double DepthAt(double r) { return r >= kRadius ? -1 : 30.0 * (1.0 - (r / kRadius) * (r / kRadius)); }
// The inverse of DepthAt for a depth of 5k: ring 0 is the shore at 800 m, ring 3 lies at about 566
// m and ring 5 at about 327 m.
double RingRadius(int k) { return kRadius * std::sqrt(1.0 - 5.0 * k / 30.0); }

// Palette index of a point: land, the band's area code, a contour ring or the marker.
U8 IndexAt(double dx, double dy) {
  // The marker is tested first, so it covers the piece of ring 5 that runs through its patch.
  if (dx >= 300 && dx < 380 && std::fabs(dy) < 40) return kMarker;
  const double r = std::hypot(dx, dy);
  for (int k = 0; k < 6; ++k)
    if (std::fabs(r - RingRadius(k)) < kRingHalfWidth) return static_cast<U8>(7 + k);
  const double d = DepthAt(r);
  if (d < 0) return kLand;
  // A depth of exactly 30, found only at the very centre, would divide to band 6; it is kept in
  // band 5. Bands then take indexes 1 to 6, below the rings at 7 to 12.
  const int band = d >= 30 ? 5 : static_cast<int>(d / 5);
  return static_cast<U8>(1 + band);
}

class ClRender : public LakeCard {
 protected:
  // The base SetUp runs first, and then the card is written around the grid position of 45 N, 93
  // W, the same point that Params puts in the middle of the view.
  void SetUp() override {
    LakeCard::SetUp();
    int e = 0, n = 0;
    GeoToBitmapCoord(45.0, -93.0, 15, &e, &n);
    cx_ = e;
    cy_ = n;
    lakegen::DataSet d;
    d.setup.cardName = "BOWL LAKE";
    d.grids = {{5, kX0, kY0, kX0 + 8 * kCell, kY0 + 8 * kCell, kCell, kCell, 8, 8, 4.0}};
    d.tileWidth = d.tileHeight = kSide;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int mx = kX0 + col * kCell, my = kY0 + row * kCell;
        // Cells wholly more than 1400 m from the centre in either direction are left out. The
        // largest view here is 1600 m square, so its edges lie 800 m out and the gaps stay outside
        // it.
        if (mx + kCell < cx_ - 1400 || mx > cx_ + 1400 || my + kCell < cy_ - 1400 || my > cy_ + 1400) continue;
        lakegen::Tile t;
        t.pixels.resize(kSide * kSide);
        // Each pixel is judged at its centre, hence the 0.5, and spans 4 m.
        for (int y = 0; y < kSide; ++y)  // rows bottom-up
          for (int x = 0; x < kSide; ++x)
            t.pixels[static_cast<size_t>(y * kSide + x)] = IndexAt(mx + (x + 0.5) * 4 - cx_, my + (y + 0.5) * 4 - cy_);
        Palette(t.palette);
        d.tiles[5][col + row * 8] = t;
      }
    Write(d);
    // Symbols 0-5: areas 5k..5k+5 feet; 6-11: contours at 5k.
    lakegen::Bytes syms = {0, 0, 11, 0};
    // Each symbol gets two depths of two bytes, low byte first; all values are at most 30, so the
    // high byte is 0. Symbol 2 is written as 10 and 15, symbol 8 as 10 and 0.
    for (int k = 0; k < 12; ++k)
      for (int v : {k < 6 ? 5 * k : 5 * (k - 6), k < 6 ? 5 * k + 5 : 0}) {
        syms.push_back(static_cast<U8>(v));
        syms.push_back(0);
      }
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "symls2.bin", syms));
    ClSetLayerType(0);
    SetOverlayInProgressSHL(0);
  }
  // Plain colours are stored blue, green, red. Symbol s goes to entry 1 + s as 32768 + s, high
  // byte first, so ring 1, symbol 7 at index 8, is stored as 0x80, 0x07. These offsets must match
  // the indexes IndexAt returns.
  static void Palette(std::vector<U8> &p) {
    const U8 land[4] = {150, 190, 200, 0}, marker[4] = {0xF0, 0xF0, 0, 0};
    std::memcpy(p.data() + kLand * 4, land, 4);
    std::memcpy(p.data() + kMarker * 4, marker, 4);
    for (int s = 0; s < 12; ++s) {
      const int v = s + 32768;
      const U8 code[4] = {0xFE, static_cast<U8>(v >> 8), static_cast<U8>(v & 0xFF), 0};
      std::memcpy(p.data() + (1 + s) * 4, code, 4);
    }
  }
  // The scale of 4 m per pixel equals the resolution of the card's grid.
  static ClRenderChartParams Params() {
    ClRenderChartParams p{};
    p.dblLatitude = 45.0;
    p.dblLongitude = -93.0;
    p.dblScale = 4.0;
    p.bIsNorthUp = 1;
    p.iWantDepthColors = 4;
    p.iWantContourLines = 1;
    return p;
  }
  S32 cx_ = 0, cy_ = 0;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Compares the render with the same depth formula that drew the tiles, pixel by pixel, and then
// the whole picture with the stored one.
TEST_F(ClRender, ABowlLakeShowsItsBandsRingsLandAndMarker) {
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  constexpr int kW = 400, kH = 400;
  std::vector<U8> pixels(kW * kH, 0);
  ClBitmap target{kW, kH, pixels.data()};
  ClRenderChartParams p = Params();
  ASSERT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  ClPalette *palette = nullptr;
  ClGetChartPalette(h, &palette);
  // The bitmap keeps its bottom row first, so y is flipped before the index is looked up in the
  // chart palette.
  const auto at = [&](int x, int y) {  // y from the top
    const ClColor &c = palette->colors[pixels[static_cast<size_t>((kH - 1 - y) * kW + x)]];
    return Rgb{c.ucRed, c.ucGreen, c.ucBlue};
  };
  // Every pixel well inside a band has the shade of the band's mid depth.
  const Rgb shades[6] = {{251, 251, 255}, {243, 243, 255}, {231, 231, 255},
                         {223, 223, 255}, {211, 211, 255}, {203, 203, 255}};
  const double m = p.dblScale;
  int checked[6] = {}, wrong = 0, land = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Offsets in metres of the pixel's centre from the middle of the view, with north positive:
      // x = 200 gives 2 m east and y = 199 gives 2 m north.
      const double dx = (x - kW / 2 + 0.5) * m, dy = (kH / 2 - y - 0.5) * m;
      const double r = std::hypot(dx, dy);
      bool nearRing = false;
      // Pixels within three pixel widths, 12 m, of a ring are skipped, since resampling may move
      // an edge slightly. The marker patch gets the same margin.
      for (int k = 0; k < 6; ++k) nearRing = nearRing || std::fabs(r - RingRadius(k)) < 3 * m;
      if (nearRing || (dx > 300 - 3 * m && dx < 380 + 3 * m && std::fabs(dy) < 40 + 3 * m)) continue;
      const double d = DepthAt(r);
      const Rgb want = d < 0 ? Rgb{200, 190, 150} : shades[d >= 30 ? 5 : static_cast<int>(d / 5)];
      if (d < 0) ++land;
      else ++checked[d >= 30 ? 5 : static_cast<int>(d / 5)];
      // Every wrong pixel is counted, but only the first nine are printed, so a badly broken
      // render does not flood the log.
      if (!(at(x, y) == want) && ++wrong < 10)
        ADD_FAILURE() << x << "," << y << " r " << r << " got " << at(x, y).r << " " << at(x, y).g << " " << at(x, y).b
                      << " want " << want.r << " " << want.g << " " << want.b;
    }
  EXPECT_EQ(wrong, 0);
  // Guards the comparison itself: if the skipped margins swallowed a band, the loop above would
  // pass without having looked at it.
  for (int n : checked) EXPECT_GT(n, 100);
  EXPECT_GT(land, 1000);
  // Each ring is black where it crosses the east-west line, and the marker shows.
  for (int k = 0; k < 6; ++k) {
    // Ring 5, at about 327 m, is hidden by the marker on the east side, so the mirrored column
    // west of the centre is read as well.
    bool black = false;
    for (int x = kW / 2; x < kW; ++x) {
      const double dx = (x - kW / 2 + 0.5) * m;
      if (std::fabs(std::fabs(dx) - RingRadius(k)) < 2 * m) black = black || at(x, kH / 2 + 60) == Rgb{0, 0, 0} ||
                                                                   at(kW - 1 - x, kH / 2) == Rgb{0, 0, 0};
    }
    EXPECT_TRUE(black) << "ring " << k;
  }
  // Column 285 lies 342 m east of the centre, well inside the patch. The marker appears in a
  // colour other than its palette entry, so the render must have replaced it.
  EXPECT_EQ(at(kW / 2 + 85, kH / 2), (Rgb{106, 196, 229}));
  std::vector<U16> screen(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb c = at(x, y);
      // Packs the colour into 5, 6 and 5 bits, with the top row first, for the comparison: the
      // marker's 106, 196, 229 becomes 13, 49, 28.
      screen[static_cast<size_t>(y * kW + x)] = static_cast<U16>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
    }
  screentest::CheckScreen(screen, kW, kH, "lakechart", "bowl_lake");
  ClDestroyInstance(h);
}

// Asks for tiles without a render, so the frame and the image bounds that a lookup relies on are
// set by hand.
TEST_F(ClRender, TilesByCellComeFromTheCacheAndCanBePaintedOn) {
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  SetImageFrame(100, 100, cx_, cy_, 4.0);
  const MNMX all = {kX0, kY0, kX0 + 8 * kCell, kY0 + 8 * kCell};
  std::memcpy(VCImageBounds, all, sizeof all);
  // Cells are numbered row by row from the south-west corner, eight to a row: row 4, column 4
  // would be cell 36.
  const S32 centre = ((cy_ - kY0) / kCell) * 8 + (cx_ - kX0) / kCell;
  int error = -1;
  // The error tells the outcomes apart: 0 for a tile, 1 for a cell without one and 2 for a scale
  // the card does not have.
  ImageTile *t = GetSHMImageTileFromScaleAndID(0, centre, nullptr, &error, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(t->cellId, centre);
  EXPECT_EQ(t->paletteEntries, 16);  // indexes up to 13 in use
  // The same pointer again shows that the second request was met from the cache.
  EXPECT_EQ(GetSHMImageTileFromScaleAndID(0, centre, nullptr, &error, 1), t);
  EXPECT_EQ(GetSHMImageTileFromScaleAndID(0, 0, nullptr, &error, 1), nullptr);  // no tile there
  EXPECT_EQ(error, 1);
  EXPECT_EQ(GetSHMImageTileFromScaleAndID(3, centre, nullptr, &error, 1), nullptr);
  EXPECT_EQ(error, 2);
  // The colour argument has red in its lowest byte and blue in its third, the reverse of the
  // palette's order. A colour that is not in the palette gives -1.
  EXPECT_EQ(GetPaletteIndexForColor(0xF0u << 8 | 0xF0u << 16, t), kMarker);
  EXPECT_EQ(GetPaletteIndexForColor(0x123456, t), -1);
  // Wide points: 3 x 3 for widths up to 1, out to the fifth ring, clipped to the tile.
  struct Case {
    int column, row, width, painted;
  } cases[] = {{10, 10, 1, 9}, {10, 10, 0, 9}, {10, 10, 2, 25}, {10, 10, 5, 121}, {10, 10, 9, 121}, {0, 0, 2, 9},
               {255, 255, 1, 4}};
  for (const Case &c : cases) {
    std::memset(t->pixels, 0, kSide * kSide);
    SetWidePoint(t->pixels, c.column, c.row, static_cast<U8>(t->paint1), c.width, t);
    int painted = 0;
    for (int r = 0; r < kSide; ++r)
      for (int x = 0; x < kSide; ++x) painted += IsPixelValue(x, r, static_cast<U8>(t->paint1), t);
    EXPECT_EQ(painted, c.painted) << c.column << "," << c.row << " w" << c.width;
  }
  // Most of the tile is 0 at this point, so asking for 0 just outside it can be false only because
  // of the range check.
  EXPECT_FALSE(IsPixelValue(-1, 0, 0, t));
  EXPECT_FALSE(IsPixelValue(0, kSide, 0, t));
  // The cached tile has been painted over, so the cache is emptied rather than leaving those
  // pixels for a later lookup.
  ClearTileCache();
  ClDestroyInstance(h);
}

// A progress callback that returns nonzero asks the render to stop.
int AbortAtOnce(ClInstanceHandle, void *) { return 1; }

// Three outcomes on one instance: a render stopped by its callback, one that meets a damaged tile,
// and one that succeeds after the file is restored. The last shows that a failure leaves nothing
// behind that spoils later renders.
TEST_F(ClRender, AbandonedAndDamagedRendersSayWhy) {
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  std::vector<U8> pixels(200 * 200, 0);
  ClBitmap target{200, 200, pixels.data()};
  ClRenderChartParams p = Params();
  EXPECT_EQ(ClRenderChart(h, &p, &target, AbortAtOnce, nullptr), clError_ChartRenderAbort);
  // A tile cut short: the data error, and the next render starts afresh.
  const std::string file = Folder() + "mn5A.bin";
  FILE *f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<U8> bytes(1 << 22);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  const std::vector<U8> good = bytes;
  // The centre cell's compressed bytes end early (the rest is garbage).
  FILE *image = db_fopen2(file.c_str(), "rb");
  IMAGEHEADER header;
  ASSERT_EQ(ReadImageHeader(image, &header), 1);
  S32 offset = 0, length = 0, next = 0;
  // Looks up where the centre cell's record lies in the file, so that the damage hits a tile the
  // view needs.
  ASSERT_EQ(FindTileRecord(image, header, ((cy_ - kY0) / kCell) * 8 + (cx_ - kX0) / kCell, &offset, &length, &next), 1);
  db_fclose(image);
  // Only the last two thirds of the record are overwritten. The header, the index and the record's
  // length stay valid, so the tile is still found and the failure comes from its contents.
  for (S32 i = length / 3; i < length; ++i) bytes[static_cast<size_t>(offset + i)] = 0xFF;
  ASSERT_TRUE(lakegen::WriteFile(file, bytes));
  // The file has changed on disk, so buffered bytes must be dropped; otherwise the render could
  // still read the old contents. The same is needed after the good file is put back.
  ClearReadBuffer(1, -1);
  p = Params();
  EXPECT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_ChartDbAccess);
  ASSERT_TRUE(lakegen::WriteFile(file, good));
  ClearReadBuffer(1, -1);
  p = Params();
  EXPECT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  ClDestroyInstance(h);
}

}  // namespace

namespace {

// A fine grid over the western half only and a coarser one over everything:
// the coarser pass fills only what the fine one left uncovered.
class ClFallback : public LakeCard {
 protected:
  // Every pixel is index 0, so the first palette entry, given in blue, green, red order, colours
  // the whole tile.
  static lakegen::Tile Solid(U8 blue, U8 green, U8 red, int width, int height) {
    lakegen::Tile t;
    t.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    t.palette[0] = blue;
    t.palette[1] = green;
    t.palette[2] = red;
    return t;
  }
  // Writes eight grids with tiles in the last two only: green at 4.5 m over all 64 cells and red
  // at 4 m over the western half. A tile size other than 256 x 256 replaces just the fine grid's
  // file.
  void Card(int fineWidth, int fineHeight) {
    int e = 0, n = 0;
    GeoToBitmapCoord(45.0, -93.0, 15, &e, &n);
    lakegen::DataSet d;
    // The origin is four cells, 4096 m, south-west of the centre, so the fine grid's four columns
    // end exactly at the middle of the view.
    const int x0 = e - 4096, y0 = n - 4096;
    const double resolutions[8] = {64, 32, 16, 8, 6, 5, 4.5, 4};
    for (int i = 0; i < 8; ++i)
      d.grids.push_back({i, x0, y0, x0 + (i == 7 ? 4 : 8) * kCell, y0 + 8 * kCell, kCell, kCell, i == 7 ? 4 : 8, 8,
                         resolutions[i]});
    for (int cell = 0; cell < 64; ++cell) {
      d.tiles[6][cell] = Solid(0, 200, 0, kSide, kSide);
      // The fine grid has four cells to a row, so its numbering differs: cell 10 of the coarse
      // grid, row 1 and column 2, is cell 6 here.
      if (cell % 8 < 4) d.tiles[7][cell % 8 + cell / 8 * 4] = Solid(0, 0, 200, kSide, kSide);
    }
    Write(d);
    if (fineWidth != kSide || fineHeight != kSide) {
      std::map<int32_t, lakegen::Tile> odd;
      for (int cell = 0; cell < 32; ++cell) odd[cell] = Solid(0, 0, 200, fineWidth, fineHeight);
      ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn7A.bin", lakegen::ImageFile(odd, fineWidth, fineHeight)));
    }
  }
};

TEST_F(ClFallback, CoarserGridsFillOnlyWhatFinerOnesLeftUncovered) {
  Card(kSide, kSide);
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  std::vector<U8> pixels(200 * 200, 0);
  ClBitmap target{200, 200, pixels.data()};
  ClRenderChartParams p{};
  p.dblLatitude = 45.0;
  p.dblLongitude = -93.0;
  p.dblScale = 4.0;
  p.bIsNorthUp = 1;
  ASSERT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  ClPalette *palette = nullptr;
  ClGetChartPalette(h, &palette);
  int wrong = 0;
  for (int r = 0; r < 200; ++r)
    for (int x = 0; x < 200; ++x) {
      // The two grids meet at column 100, so the two columns on each side of it may hold either
      // colour and are not judged.
      if (x >= 98 && x <= 101) continue;  // the seam
      const ClColor &c = palette->colors[pixels[static_cast<size_t>(r * 200 + x)]];
      const bool fine = c.ucRed == 200 && c.ucGreen == 0, coarse = c.ucGreen == 200 && c.ucRed == 0;
      wrong += x < 98 ? !fine : !coarse;
    }
  EXPECT_EQ(wrong, 0);
  ClDestroyInstance(h);
}

// The fine tiles are 256 x 128 here. The free size is noted before the instance exists, so the
// check at the end covers both the refused tile and the instance.
TEST_F(ClFallback, ATileThatIsNotSquareIsADataError) {
  Card(kSide, kSide / 2);
  const long free = ClFreeMemorySize();
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  std::vector<U8> pixels(100 * 100, 0);
  ClBitmap target{100, 100, pixels.data()};
  ClRenderChartParams p{};
  p.dblLatitude = 45.0;
  p.dblLongitude = -93.0;
  p.dblScale = 4.0;
  p.bIsNorthUp = 1;
  EXPECT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_ChartDbAccess);
  ClDestroyInstance(h);
  EXPECT_EQ(ClFreeMemorySize(), free);  // the refused tile took nothing with it
}

}  // namespace
