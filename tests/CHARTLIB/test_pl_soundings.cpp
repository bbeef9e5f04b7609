// Spot soundings: the conversion into the unit shown (whole units, a tenths
// digit cut from the rounded thousandths, none beyond the whole-unit limit,
// drying heights flagged) as a table; the printing of a number in the 6 x 11
// chart font with its tenths in the 6 x 9 font, two pixels lower, centred on
// the point and underlined when drying, as small pixel grids; and soundings
// of a feet layer drawn in metres through the layer loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pl_points.h"

namespace {

struct ConversionCase {
  double value;
  SINT from, to;
  U32 whole, tenths;
  U8 flags;
};

TEST(PlSoundings, ConversionIntoTheUnitShown) {
  const U8 kNo = PL_SDG_NO_TENTHS, kDry = PL_SDG_DRYING;
  const ConversionCase cases[] = {
      {12.34, PL_SDG_METRES, PL_SDG_METRES, 12, 3, 0},
      {12.96, PL_SDG_METRES, PL_SDG_METRES, 12, 9, 0},
      {12.9996, PL_SDG_METRES, PL_SDG_METRES, 13, 0, kNo},  // the thousandths round up
      {30.04, PL_SDG_METRES, PL_SDG_METRES, 30, 0, kNo},
      {30.5, PL_SDG_METRES, PL_SDG_METRES, 30, 5, kNo},  // beyond the limit: whole units only
      {7.0, PL_SDG_METRES, PL_SDG_METRES, 7, 0, kNo},
      {-1.2, PL_SDG_METRES, PL_SDG_METRES, 1, 2, kDry},
      {-0.4, PL_SDG_METRES, PL_SDG_METRES, 0, 4, kDry},
      {10.0, PL_SDG_FEET, PL_SDG_METRES, 3, 0, kNo},
      {5.0, PL_SDG_FATHOMS, PL_SDG_FEET, 29, 9, 0},
      {98.5, PL_SDG_FEET, PL_SDG_FEET, 98, 5, kNo},
      {10.0, PL_SDG_METRES, PL_SDG_FATHOMS, 5, 4, 0},
      {30.1, PL_SDG_METRES, PL_SDG_FATHOMS, 16, 4, kNo},
  };
  for (const ConversionCase &c : cases) {
    U32 whole = 99, tenths = 99;
    U8 flags = 99;
    EXPECT_EQ(ConvertSpotSoundings(c.value, c.from, c.to, &whole, &tenths, &flags), CH2_OK);
    EXPECT_EQ(whole, c.whole) << c.value;
    EXPECT_EQ(tenths, c.tenths) << c.value;
    EXPECT_EQ(flags, c.flags) << c.value;
  }
}

class PlSoundingPrint : public testing::Test {
 protected:
  void SetUp() override {
    pl_render::LoadChartColours();
    pl_points::InstallChartFonts();
  }
  ChartFiles files_;
};

// The image as rows of '#' (black) and '.', top row first.
std::vector<std::string> Grid(const pl_render::Image &image) {
  std::vector<std::string> rows;
  for (S32 y = image.height - 1; y >= 0; --y) {
    std::string row;
    for (S32 x = 0; x < image.width; ++x) row += image.At(x, y) == pl_render::Rgb(0) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::string Show(const std::vector<std::string> &rows) {
  std::string out = "\n";
  for (const std::string &r : rows) out += r + "\n";
  return out;
}

TEST_F(PlSoundingPrint, TheNumberItsTenthsAndTheDryingLine) {
  struct Case {
    BOOL drying;
    U32 whole;
    S32 tenths;
    std::vector<std::string> expected;
  };
  // The point is the pixel (12, 8) of a 26 by 16 image (row 7 from the top):
  // the number and its tenths are centred on it across, the digits' middle
  // one row above it; the tenths stand two rows lower.
  const Case cases[] = {
      {FALSE,
       12,
       3,
       {
           "..........................",
           "..........................",
           "..........................",
           ".....#....###.............",
           "....##...#...#............",
           "...#.#.......#............",
           ".....#.....##...####......",
           ".....#....#.......#.......",
           ".....#...#.......##.......",
           "...#####.#####.....#......",
           "...................#......",
           "................###.......",
           "..........................",
           "..........................",
           "..........................",
           "..........................",
       }},
      {TRUE,
       1,
       2,
       {
           "..........................",
           "..........................",
           "..........................",
           "........#.................",
           ".......##.................",
           "......#.#.................",
           "........#.....##..........",
           "........#....#..#.........",
           "........#.......#.........",
           "......#####....#..........",
           "..............#...........",
           "......#####..####.........",
           "..........................",
           "..........................",
           "..........................",
           "..........................",
       }},
  };
  for (const Case &c : cases) {
    pl_render::Image image(26, 16, pl_cells::kCentrePixel);
    // As the point drawer prints them: black, the glyphs' ground clear.
    gr_SetColor(&image.gc, 0);
    gr_SetTranspAttr(&image.gc, 1, 7);
    PrintSpotSoundings(&image.wl, 12, 8, c.drying, c.whole, c.tenths);
    EXPECT_EQ(Grid(image), c.expected) << Show(Grid(image));
  }
}

TEST_F(PlSoundingPrint, AFeetLayerShownInMetresThroughTheLayerLoop) {
  // 10 feet and 41.5 feet (12.65 m), one of them drying, in a feet layer.
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{140,
                                                  0,
                                                  0,
                                                  1,
                                                  {pl_points::Sounding(-12, 0, 10.0), pl_points::Sounding(12, 0, 41.5),
                                                   pl_points::Sounding(0, -12, -3.3)}}}));
  pl_render::Image drawn(64, 48, pl_cells::kCentrePixel);
  plt_SetLayerOnOff(&drawn.wl, &cell.map, PL_DETAILED, nullptr, nullptr);
  EXPECT_EQ(drawn.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  // The same numbers printed by hand at the places (the image's centre is
  // the scene's).
  pl_render::Image printed(64, 48, pl_cells::kCentrePixel);
  gr_SetColor(&printed.gc, 0);
  gr_SetTranspAttr(&printed.gc, 1, 7);
  PrintSpotSoundings(&printed.wl, 32 - 12, 24, FALSE, 3, -1);
  PrintSpotSoundings(&printed.wl, 32 + 12, 24, FALSE, 12, 6);
  PrintSpotSoundings(&printed.wl, 32, 24 - 12, TRUE, 1, -1);
  EXPECT_EQ(Grid(drawn), Grid(printed)) << Show(Grid(drawn));
  EXPECT_GT(drawn.Count(pl_render::Rgb(0)), 40u);
}

}  // namespace
