// The finishing of a render over the bowl lake: contour depth labels from
// the contour-text files (grouped, dropped, filtered and unfiltered), the
// symbols of point objects, lake names and chart texts, each found where it
// belongs by comparing the render with the same render without it; the walk
// of the contour-text cells; an abort during the finishing.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bowl_render.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_objects.h"
#include "lakechart/cl_text.h"

namespace {

using lakegen::Bytes;

constexpr int kX0 = bowl::kCentreX - bowl::kCell, kY0 = bowl::kCentreY - bowl::kCell;

void Put16(Bytes &b, int v) {
  b.push_back(static_cast<U8>(v & 0xFF));
  b.push_back(static_cast<U8>((v >> 8) & 0xFF));
}

// A world point as a cell's tile position: 1/10,000 from the west and the north edge.
struct TilePos {
  int cell, x, y;
};
TilePos TileOf(double X, double Y) {
  const int col = static_cast<int>((X - kX0) / bowl::kCell), row = static_cast<int>((Y - kY0) / bowl::kCell);
  const double west = kX0 + col * bowl::kCell, north = kY0 + (row + 1) * bowl::kCell;
  return {col + row * 2, static_cast<int>(std::lround((X - west) / bowl::kCell * 10000)),
          static_cast<int>(std::lround((north - Y) / bowl::kCell * 10000))};
}

// A contour label: its characters at a world point ('!' marks it unfiltered).
struct LabelSpec {
  const char *chars;
  double dx, dy;  // metres from the lake's centre
};

class ClFinish : public BowlRender {
 protected:
  void Labels(const std::vector<LabelSpec> &labels) {
    Reopen();
    std::map<int32_t, Bytes> cells;
    for (const LabelSpec &l : labels) {
      const TilePos t = TileOf(bowl::kCentreX + l.dx, bowl::kCentreY + l.dy);
      Bytes &b = cells[t.cell];
      for (size_t i = 0; l.chars[i] != '\0'; ++i) {
        Put16(b, i == 0 ? 0 : 1);
        b.push_back(static_cast<U8>(l.chars[i]));
        b.push_back(0);
        Put16(b, t.x);
        Put16(b, t.y);
        Put16(b, 0);   // upright
        Put16(b, 18);  // size
      }
    }
    Bytes file = lakegen::CellIndexFile(cells, 5);
    file.insert(file.end(), kImageTrailerBytes, 0);
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnctextA.bin", file));
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnctextX.bin",
                                   lakegen::BoundsFile({{kX0, kY0, kX0 + 2 * bowl::kCell, kY0 + 2 * bowl::kCell}})));
  }
  // Point objects of a type and name at metres from the lake's centre.
  struct PointSpec {
    int16_t type;
    const char *name;
    double dx, dy;
  };
  void Points(const std::vector<PointSpec> &points) {
    Reopen();
    std::map<int32_t, Bytes> cells;
    int id = 0;
    for (const PointSpec &p : points) {
      const TilePos t = TileOf(bowl::kCentreX + p.dx, bowl::kCentreY + p.dy);
      const Bytes r = lakegen::PointRecord(++id, p.type, 0, static_cast<int16_t>(t.x),
                                           static_cast<int16_t>(10000 - t.y), p.name);
      cells[t.cell].insert(cells[t.cell].end(), r.begin(), r.end());
    }
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnpnts.bin", lakegen::CellIndexFile(cells, 5)));
  }
  // The pixel (from the top-left) of a point metres from the lake's centre.
  double PixelX(double dx) const { return kW / 2 + dx / scale_; }
  double PixelY(double dy) const { return kH / 2 - dy / scale_; }

  struct Diff {
    int count = 0;
    double x = 0, y = 0;  // centroid
  };
  // The pixels (by index) that pass the test, and their centroid.
  template <typename Test>
  static Diff Where(Test test) {
    Diff d;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (test(static_cast<size_t>(y * kW + x))) {
          ++d.count;
          d.x += x;
          d.y += y;
        }
    if (d.count > 0) {
      d.x /= d.count;
      d.y /= d.count;
    }
    return d;
  }
  static Diff Compare(const std::vector<U32> &a, const std::vector<U32> &b) {
    return Where([&](size_t i) { return a[i] != b[i]; });
  }
  // Pixels of one colour and their centroid.
  Diff Colour(U32 rgb) const {
    return Where([&](size_t i) { return pixels_[i] == rgb; });
  }

};

// Each label case against the same render without labels: what is drawn,
// where its ink and halo lie (their centroid), and how much of it there is.
TEST_F(ClFinish, ContourDepthLabelsAreGroupedFilteredAndDrawnWhereTheyLie) {
  ASSERT_EQ(Render(2.0), clError_Success);
  const std::vector<U32> bare = pixels_;
  const int blackBare = Colour(0x000000).count;
  const double px = 260, py = 208;  // metres from the centre: mid 15-20 ft band, north-east cell
  struct Case {
    const char *what;
    std::vector<LabelSpec> labels;
    double cx, cy;  // metres of the expected centroid (unused when nothing is drawn)
    double share;   // drawn pixels as a share of one label's
  } cases[] = {
      {"one label", {{"15", px, py}}, px, py, 1.0},
      {"a fifth character drops the label", {{"12345", px, py}}, 0, 0, 0.0},
      {"the same depth 60 m on is filtered", {{"15", px, py}, {"15", px + 60, py}}, px, py, 1.0},
      {"an unfiltered label is drawn anyway", {{"15", px, py}, {"15!", px + 120, py}}, px + 60, py, 2.0},
      {"a later character clears the mark", {{"15", px, py}, {"1!5", px + 60, py}}, px, py, 1.0},
      {"another depth needs only 96 m", {{"15", px, py}, {"20", px + 120, py}}, px + 60, py, 2.0},
  };
  int one = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Labels(c.labels);
    ASSERT_EQ(Render(2.0), clError_Success);
    const Diff d = Compare(bare, pixels_);
    if (one == 0) one = d.count;
    if (c.share == 0) {
      EXPECT_EQ(d.count, 0);
      continue;
    }
    EXPECT_NEAR(d.count, c.share * one, 0.25 * one);
    EXPECT_NEAR(d.x, PixelX(c.cx), 2.0);
    EXPECT_NEAR(d.y, PixelY(c.cy), 2.0);
  }
  EXPECT_GT(one, 50) << "a two-digit label with its halo";
  // The label's digits are black: two solid glyphs of 9 x 14 more black pixels.
  Labels({{"15", px, py}});
  ASSERT_EQ(Render(2.0), clError_Success);
  EXPECT_GE(Colour(0x000000).count - blackBare, 2 * 9 * 14 - 40);
  // Too coarse a scale for contour labels: nothing changes.
  ASSERT_EQ(Render(8.0), clError_Success);
  const std::vector<U32> coarse = pixels_;
  std::filesystem::remove(Folder() + "mnctextA.bin");
  Reopen();
  ASSERT_EQ(Render(8.0), clError_Success);
  EXPECT_EQ(Compare(coarse, pixels_).count, 0);
}

// A point object's symbol file is drawn, white transparent, centred on the
// object; an object whose symbol file is missing makes the render report it.
TEST_F(ClFinish, PointObjectsShowTheirSymbols) {
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn7.bmp", lakeart::SolidBmp(6, 255, 0, 0)));
  Points({{7, "", -300, -200}});
  ASSERT_EQ(Render(2.0), clError_Success);
  const Diff red = Colour(0x0000FF);
  EXPECT_EQ(red.count, 36);
  EXPECT_NEAR(red.x, PixelX(-300), 2.0);
  EXPECT_NEAR(red.y, PixelY(-200), 2.0);
  // Coarser than the objects' scale: no symbol.
  ASSERT_EQ(Render(12.0), clError_Success);
  EXPECT_EQ(Colour(0x0000FF).count, 0);

  Points({{8, "", -300, -200}});
  EXPECT_EQ(Render(2.0), clError_FileIo);
  EXPECT_EQ(Render(12.0), clError_Success);
}

// At a lake-name scale the lake's name is written in the lake-name colour
// where it lies, and a named point's text in the chart-text colour; a font
// list that is broken is reported by the render.
TEST_F(ClFinish, LakeNamesAndChartTextsAreWrittenWhereTheyLie) {
  const TilePos lake = TileOf(bowl::kCentreX - 400, bowl::kCentreY - 400);
  std::map<int32_t, Bytes> names;
  names[lake.cell] = lakegen::NameRecord(5000, 2, static_cast<int16_t>(lake.x), static_cast<int16_t>(10000 - lake.y),
                                         "7", "Bowl Lake");
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnlnames.bin", lakegen::CellIndexFile(names, 5)));
  Points({{3, "Dock", 400, 300}});
  WriteText("VCParm.txt", "CHARTTC=0 255 0\n");
  ASSERT_EQ(Render(16.0), clError_Success);
  const Diff blue = Colour(0xFF0000), green = Colour(0x00FF00);  // lake names are blue
  EXPECT_GE(blue.count, 8 * 7 * 10) << "eight characters of 7 x 10 and a space";
  EXPECT_NEAR(blue.x, PixelX(-400), 3.0);
  EXPECT_NEAR(blue.y, PixelY(-400), 3.0);
  EXPECT_GE(green.count, 4 * 7 * 10) << "four characters of 7 x 10";
  EXPECT_NEAR(green.x, PixelX(400), 3.0);
  EXPECT_NEAR(green.y, PixelY(300), 3.0);
  // Below the lake-name scale the name is not written.
  ASSERT_EQ(Render(4.0), clError_Success);
  EXPECT_EQ(Colour(0xFF0000).count, 0);

  WriteText("fonts.txt", "18 ,f18.bin\n\n14 ,f14.bin\n");
  EXPECT_EQ(Render(16.0), clError_FontFileInvalid);
  std::filesystem::remove(Folder() + "fonts.txt");
  Reopen();
  EXPECT_EQ(Render(16.0), clError_Success) << "a data set without a font list draws no texts";
}

// Objects of the scale's own point file carry shields: the shield bitmap is
// drawn under the name, shield 5001 writes its name in white, and 5001, 5002,
// 5100 and 5200 leave the name without its white outline.
TEST_F(ClFinish, ShieldsAreDrawnUnderTheirNames) {
  struct Case {
    int16_t shield;
    bool whiteText, outline;
  } cases[] = {{5001, true, false}, {5002, false, false}, {5200, false, false}, {7, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shield);
    Reopen();
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "sh" + std::to_string(c.shield) + "b.bmp",
                                   lakeart::SolidBmp(40, 0, 128, 0)));
    const TilePos t = TileOf(bowl::kCentreX + 100, bowl::kCentreY + 100);
    std::map<int32_t, Bytes> cells;
    cells[t.cell] = lakegen::PointRecord(1, static_cast<int16_t>(-c.shield), 0, static_cast<int16_t>(t.x),
                                         static_cast<int16_t>(10000 - t.y), "I-35");
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mn5S.bin", lakegen::CellIndexFile(cells, 5)));
    ASSERT_EQ(Render(4.0), clError_Success);
    const Diff green = Colour(0x008000), white = Colour(0xFFFFFF);
    // The name's four solid glyphs make a block of 28 x 10; its outline is the 76 pixels round it.
    EXPECT_EQ(green.count, 40 * 40 - 28 * 10 - (c.outline ? 76 : 0)) << "the shield shows round its name";
    EXPECT_NEAR(green.x, PixelX(100), 3.0);
    EXPECT_NEAR(green.y, PixelY(100), 3.0);
    if (c.whiteText) {
      EXPECT_EQ(white.count, 4 * 7 * 10) << "four white characters of 7 x 10, no outline";
    } else if (c.outline) {
      EXPECT_EQ(white.count, 76) << "the white outline";
    } else {
      EXPECT_EQ(white.count, 0) << "no outline";
    }
    std::filesystem::remove(Folder() + "sh" + std::to_string(c.shield) + "b.bmp");
  }
}


// The finishing asks the callback after every item: stopping there ends
// the render with 13, and the next render starts afresh.
TEST_F(ClFinish, AnAbortDuringTheFinishingEndsTheRender) {
  Labels({{"15", 200, 160}, {"20", -200, -160}});
  Stops count;
  ASSERT_EQ(Render(2.0, StopAfter, &count), clError_Success);
  const std::vector<U32> whole = pixels_;
  Stops tiles;
  {
    // The converter's tiles alone.
    std::filesystem::remove(Folder() + "mnctextA.bin");
    Reopen();
    ASSERT_EQ(Render(2.0, StopAfter, &tiles), clError_Success);
    Labels({{"15", 200, 160}, {"20", -200, -160}});
  }
  ASSERT_GT(count.calls, tiles.calls) << "the finishing asks too";
  Stops stop;
  stop.after = tiles.calls;
  EXPECT_EQ(Render(2.0, StopAfter, &stop), clError_ChartRenderAbort);
  EXPECT_EQ(stop.calls, tiles.calls + 1);
  ASSERT_EQ(Render(2.0), clError_Success);
  EXPECT_EQ(Compare(whole, pixels_).count, 0);
}

// The contour-text cells of a window come one at a time in rising cell
// order, each with its sub-file letter, record count and bounds; the walk
// ends with null, and a missing file or an unknown grid opens nothing.
class ClContourTexts : public BowlCard {};

TEST_F(ClContourTexts, TheCellsOfAWindowComeInOrder) {
  // Labels in the south-west cell (2 records) and the north-east one (3).
  std::map<int32_t, Bytes> cells;
  const auto record = [](Bytes &b, int mark, char c) {
    Put16(b, mark);
    b.push_back(static_cast<U8>(c));
    b.push_back(0);
    for (int v : {5000, 2500, 450, 18}) Put16(b, v);
  };
  record(cells[0], 0, '1');
  record(cells[0], 1, '0');
  record(cells[3], 0, '2');
  record(cells[3], 1, '5');
  record(cells[3], 1, '!');
  Bytes file = lakegen::CellIndexFile(cells, 5);
  file.insert(file.end(), kImageTrailerBytes, 0);
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnctextA.bin", file));
  Open();
  struct Case {
    const char *what;
    int width, height;
    S32 cx, cy;
    std::vector<int> cells;
  } cases[] = {
      {"the whole lake", 1000, 1000, bowl::kCentreX, bowl::kCentreY, {0, 3}},
      {"the north-east quarter", 100, 100, bowl::kCentreX + 500, bowl::kCentreY + 500, {3}},
      {"the north-west quarter", 100, 100, bowl::kCentreX - 500, bowl::kCentreY + 500, {}},
      {"west of the grid", 100, 100, bowl::kCentreX - 5000, bowl::kCentreY, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ContourTextCursor cursor{};
    ASSERT_EQ(GetSHMCTextInit(c.width, c.height, c.cx, c.cy, 2.0, &cursor, 'A'), 1);
    std::vector<int> seen;
    while (ContourTextTile *t = GetSHMCTextTile(&cursor)) {
      seen.push_back(t->cell);
      EXPECT_EQ(t->letter, 'A');
      EXPECT_EQ(t->count, t->cell == 0 ? 2 : 3);
      EXPECT_EQ(t->bounds[0], kX0 + (t->cell % 2) * bowl::kCell);
      EXPECT_EQ(t->bounds[3], kY0 + (t->cell / 2 + 1) * bowl::kCell);
      ContourTextRecord r;
      DecodeTextRec(&r, t->records + kContourTextBytes);
      EXPECT_EQ(r.mark, 1);
      EXPECT_EQ(r.character, t->cell == 0 ? '0' : '5');
      EXPECT_EQ(r.angle, 450);
      cl_free(t);
    }
    EXPECT_EQ(seen, c.cells);
    EXPECT_EQ(GetSHMCTextTile(&cursor), nullptr);
    GetSHMCTextTerminate();
  }
  ContourTextCursor cursor{};
  EXPECT_EQ(GetSHMCTextInit(100, 100, bowl::kCentreX, bowl::kCentreY, 2.0, &cursor, 'B'), 0) << "no such file";
  EXPECT_EQ(GetSHMCTextTile(&cursor), nullptr);
  Bytes other = lakegen::CellIndexFile(cells, 9);
  other.insert(other.end(), kImageTrailerBytes, 0);
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnctextC.bin", other));
  EXPECT_EQ(GetSHMCTextInit(100, 100, bowl::kCentreX, bowl::kCentreY, 2.0, &cursor, 'C'), 0) << "grid 9 is not ours";
  EXPECT_EQ(GetSHMCTextTile(&cursor), nullptr);
}

}  // namespace
