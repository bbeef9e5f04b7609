// The instance: a card from our generator opened as the chart task opens it,
// its lake list, re-targeting, and the frame of a render.
#include <cstdio>
#include <cstring>

#include "lake_fixture.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"

namespace {

using ClInstanceTest = LakeCard;

// The card's name is read from the root path alone, before an instance exists; the lake list needs
// an open handle.
TEST_F(ClInstanceTest, ACardFromTheGeneratorOpensWithItsLakes) {
  Write(lakegen::Sample());
  char name[32];
  ASSERT_EQ(ClChartCardName(root_.c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "SAMPLE LAKES");
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  // The handle is the ClInstance itself behind an opaque pointer, so the test can read its fields
  // directly.
  const ClInstance *in = static_cast<ClInstance *>(h);
  EXPECT_EQ(in->zone, 15);
  EXPECT_EQ(std::string(in->path), Folder());
  ClPalette *palette = nullptr;
  EXPECT_EQ(ClGetChartPalette(h, &palette), clError_Success);
  // The caller gets the address of the palette inside the instance, not a copy, so the pointer
  // must not outlive the handle.
  EXPECT_EQ(palette, &in->image.palette);
  std::printf("card \"%s\": %d lakes\n", name, ClLakeListGetNumberOfRecords(h));
  for (int i = 0; i < ClLakeListGetNumberOfRecords(h); ++i)
    std::printf("  %s (%s) %.4f %.4f %.0f x %.0f m, %.0f acres%s\n", ClLakeListGetLakeName(h, i),
                ClLakeListGetCountyName(h, i), ClLakeListGetLatitude(h, i), ClLakeListGetLongitude(h, i),
                ClLakeListGetWidthInMeters(h, i), ClLakeListGetHeightInMeters(h, i), ClLakeListGetAcres(h, i),
                ClLakeListIsHiDef(h, i) ? " HD" : "");
  ASSERT_EQ(ClLakeListGetNumberOfRecords(h), 2);
  EXPECT_STREQ(ClLakeListGetLakeName(h, 0), "Big  Sandy Lake");
  EXPECT_STREQ(ClLakeListGetLakeName(h, 1), "1St Lake");
  EXPECT_STREQ(ClLakeListGetCountyName(h, 0), "Aitkin");
  EXPECT_DOUBLE_EQ(ClLakeListGetLatitude(h, 0), 46.7);
  EXPECT_DOUBLE_EQ(ClLakeListGetAcres(h, 0), 9380);
  EXPECT_EQ(ClLakeListIsHiDef(h, 0), 1);
  EXPECT_STREQ(ClLakeListGetHiDefCode(), "HD");
  // This call must come before the next one. Lake 0 fills the type buffer, and lake 1 leaves it
  // alone, so the second expectation reads the text left here.
  EXPECT_STREQ(ClLakeListGetType(h, 0), "Hi-Def Contora");
  EXPECT_STREQ(ClLakeListGetType(h, 1), "Hi-Def Contora");  // not high-definition: the buffer as it was
  // An index equal to the count is not a lake.
  EXPECT_FALSE(ClLakeListIsRecordValid(h, 2));
  EXPECT_FALSE(ClLakeListIsRecordValid(h, -1));
  EXPECT_EQ(ClLakeListGetLakeName(h, 2), nullptr);
  EXPECT_EQ(ClLakeListGetType(h, 2), nullptr);
  EXPECT_EQ(ClLakeListGetLatitude(h, 2), 0.0);
  EXPECT_EQ(IsDepthloomMetric(), 1);
  // Taken while the instance still holds its memory, so the size after ClDestroyInstance must be
  // larger.
  const long free = ClFreeMemorySize();
  ClDestroyInstance(h);
  EXPECT_GT(ClFreeMemorySize(), free);
  // 8 MiB counted in units of 8 bytes, less one unit: (1048576 - 1) * 8 = 8388600 bytes.
  EXPECT_EQ(ClFreeMemorySize(), static_cast<long>((8u << 20) / 8 - 1) * 8);  // everything back
}

// The first line is a header and is skipped whatever it holds. After it, a last line without a
// newline counts, a carriage return is not part of the name, missing columns are accepted, and an
// empty line is still a record: "h\n\n\n" gives two lakes with empty names.
TEST_F(ClInstanceTest, LakeListEdges) {
  Write(lakegen::Sample());
  struct Case {
    const char *text;
    int count;
    const char *first;
  } cases[] = {{"Name\tCounty\n", 0, nullptr},
               {"", 0, nullptr},
               {"header only, no newline", 0, nullptr},
               {"h\nlast\tline\t1\t2\t3\t4\t5\tCT", 1, "Last"},
               {"h\r\nshort line\r\n", 1, "Short Line"},
               {"h\n\n\n", 2, ""}};
  for (const Case &c : cases) {
    WriteText("lakelist.txt", c.text);
    ClInstanceHandle h = ClCreateInstance(root_.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ClLakeListGetNumberOfRecords(h), c.count) << c.text;
    if (c.first != nullptr) {
      EXPECT_STREQ(ClLakeListGetLakeName(h, 0), c.first);
    }
    // The count is one past the last index, so this must give null for an empty list too, where it
    // is index 0.
    EXPECT_EQ(ClLakeListGetLakeName(h, c.count), nullptr);
    ClDestroyInstance(h);
  }
  // No lake list at all: the card still opens.
  std::filesystem::remove(Folder() + "lakelist.txt");
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 0);
  ClDestroyInstance(h);
}

TEST_F(ClInstanceTest, ALakeListLargerThanTheHeapLeavesTheCardWithoutLakes) {
  lakegen::DataSet d = lakegen::Sample();
  // About 6 MiB of list against the 2 MiB heap lent below. Failing to load the list must not fail
  // the opening, unlike the 64-byte heap at the end, which cannot hold the instance.
  d.lakeListText = "h\n" + std::string(6u << 20, 'x') + "\n";
  Write(d);
  Lend(2u << 20);
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 0);
  ClDestroyInstance(h);
  Lend(64);  // no room for the instance
  EXPECT_EQ(ClCreateInstance(root_.c_str()), nullptr);
}

TEST_F(ClInstanceTest, PathsAndRetargeting) {
  // A root of 118 characters gives the longest path the field holds.
  std::string longRoot = root_;
  while (longRoot.size() < 117) longRoot += 'r';
  // The slash is the 118th character. A root_ already longer than 117 would stop the test at the
  // next assertion.
  longRoot += '/';
  ASSERT_EQ(longRoot.size(), 118u);
  ASSERT_TRUE(lakegen::Write(longRoot, lakegen::Sample()));
  ClInstanceHandle h = ClCreateInstance(longRoot.c_str());
  ASSERT_NE(h, nullptr);
  // 118 characters of root and 9 for the folder below it make 127.
  EXPECT_EQ(std::strlen(static_cast<ClInstance *>(h)->path), 127u);
  // Another card: the instance follows it.
  Write(lakegen::Sample());
  // The handle stays the same; zone and path are replaced by those of the new card.
  ClCreatePath(h, root_.c_str());
  EXPECT_EQ(static_cast<ClInstance *>(h)->zone, 15);
  EXPECT_EQ(std::string(static_cast<ClInstance *>(h)->path), Folder());
  // A folder without a data set: the caller's record stays, closed.
  ClCreatePath(h, "/nonexistent/");
  EXPECT_EQ(static_cast<ClInstance *>(h)->zone, 0);
  EXPECT_EQ(ClLakeListGetNumberOfRecords(h), 0);
  std::vector<U8> pixels(80 * 48);
  ClBitmap target{80, 48, pixels.data()};
  ClRenderChartParams params{};
  params.dblLatitude = 45.0;
  params.dblLongitude = -93.0;
  params.dblScale = 1.0;
  // A closed instance must report an error here, since the handle is still valid and a caller may
  // go on using it.
  EXPECT_NE(ClRenderChart(h, &params, &target, nullptr, nullptr), clError_Success);
  ClCreatePath(h, root_.c_str());  // and can be pointed at a card again
  EXPECT_EQ(static_cast<ClInstance *>(h)->zone, 15);
  ClDestroyInstance(h);
  std::filesystem::remove_all(longRoot);
  EXPECT_EQ(ClCreateInstance("/nonexistent/"), nullptr);
  EXPECT_EQ(ClChartCardName("/nonexistent/", reinterpret_cast<char *>(pixels.data()), 10), 0);
  EXPECT_EQ(pixels[0], 0);
}

// Fields not set here are zero, among them iHeadingRotation. Each caller gets its own copy and may
// change it between calls.
ClRenderChartParams At(double lat, double lon, double scale) {
  ClRenderChartParams p{};
  p.dblLatitude = lat;
  p.dblLongitude = lon;
  p.dblScale = scale;
  p.bIsNorthUp = 1;
  p.iWantDepthColors = 4;
  p.iWantContourLines = 1;
  return p;
}

TEST_F(ClInstanceTest, RenderFrame) {
  Write(lakegen::Sample());
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  // Filled with 0xAA so that a zero found later in pixels[0] must have been written by the render.
  std::vector<U8> pixels(800 * 480, 0xAA);
  ClBitmap target{800, 480, pixels.data()};
  ClRenderChartParams p = At(45.0, -93.0, 1.0);
  int x = -1, y = -1;
  // Before the first render there is no frame to convert with: the call returns 0 and sets both
  // coordinates to 0 instead of leaving the -1.
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 45.0, -93.0, &x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  EXPECT_NEAR(p.dblScale, 1.001393, 1e-5);  // grid metres per pixel, written back
  const ClInstance *in = static_cast<ClInstance *>(h);
  // The diagonal of 800 x 480 is sqrt(870400) = 932.95, cut to 932: the length the view needs when
  // it is turned to any heading.
  EXPECT_EQ(in->image.width, 932);
  EXPECT_EQ(in->last.iHeadingRotation, 0);
  EXPECT_EQ(pixels[0], 0);  // the background colour
  ASSERT_GE(in->image.palette.nColorCount, 1);
  // Pixels are palette indices, so the 0 above is shown as colour 0, whose red is 64.
  EXPECT_EQ(in->image.palette.colors[0].ucRed, 64);
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 45.0, -93.0, &x, &y), 1);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 240);
  // A degree of latitude is about 111132 m here, so this point lies 100 m north, or about 100
  // pixels at this scale.
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 45.0 + 100 / 111132.0, -93.0, &x, &y), 1);
  EXPECT_EQ(x, 400);
  EXPECT_NEAR(y, 240 + 100, 1);  // north is up the rows
  // 35 degrees south is millions of rows away. The row is held at -65536 and the call still
  // succeeds.
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 10.0, -93.0, &x, &y), 1);
  EXPECT_EQ(y, -65536);
  // No render follows, so the conversion takes the rotation from the parameters passed in. The
  // point 100 rows above the centre moves to 100 columns left of it.
  p.iHeadingRotation = 90;  // the raw rotation turns the point about the centre
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 45.0 + 100 / 111132.0, -93.0, &x, &y), 1);
  EXPECT_NEAR(x, 400 - 100, 2);
  EXPECT_NEAR(y, 240, 2);

  // North up away from the central meridian: grid north turned to true north.
  p = At(46.7, -94.1, 1.0);
  ASSERT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  // The point is 1.1 degrees west of the meridian at -93: 1.1 * sin(46.7) = 0.80 degrees, rounded
  // to 1.
  EXPECT_EQ(in->last.iHeadingRotation, 1);
  p = At(46.7, -91.9, 1.0);
  ASSERT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_Success);
  // The same distance to the east gives -0.80 degrees, kept as 359 and not as -1.
  EXPECT_EQ(in->last.iHeadingRotation, 359);
  ClDestroyInstance(h);
}

TEST_F(ClInstanceTest, AWorkingImageThatDoesNotFitIsRefused) {
  Write(lakegen::Sample());
  Lend(1u << 20);
  ClInstanceHandle h = ClCreateInstance(root_.c_str());
  ASSERT_NE(h, nullptr);
  std::vector<U8> pixels(800 * 480);
  ClBitmap target{800, 480, pixels.data()};
  ClRenderChartParams p = At(45.0, -93.0, 1.0);
  EXPECT_EQ(ClRenderChart(h, &p, &target, nullptr, nullptr), clError_ChartMemAlloc);
  int x = 1, y = 1;
  // The refused render leaves no frame behind, so the conversion answers as it does before a first
  // render.
  EXPECT_EQ(ClCalcPixelCoord(h, &p, &target, 45.0, -93.0, &x, &y), 0);
  ClBitmap small{80, 48, pixels.data()};
  // The refusal does not spoil the instance: a smaller target needs a smaller working image, which
  // fits the same heap.
  EXPECT_EQ(ClRenderChart(h, &p, &small, nullptr, nullptr), clError_Success);
  ClDestroyInstance(h);
}

}  // namespace
