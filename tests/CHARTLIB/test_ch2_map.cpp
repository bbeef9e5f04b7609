// Map directory, map headers, zoom, views and the conversions between
// Mercator metres and map pixels, over cells of our writer: the fixture map
// round-trips with its known numbers, and the edges of each operation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chart_files.h"
#include "chartgen.h"

namespace {

using chartgen::FixtureMap;
using chartgen::MapHeader;

// The fixture turns map definitions into something a test can measure. Load writes a cell file,
// reads its map headers back through the map directory and returns them by value; Context then
// wraps one header in a cleared map context. From there the order is fixed by the data:
// ch2_CalcMapZoom picks the power, ch2_CalcMapView places the view with it, and ch2_CalcChartView
// derives the chart view from that.
class Ch2Map : public testing::Test {
 protected:
  ChartFiles files;

  // Loads the maps of a cell into a directory of the given capacity.
  std::vector<MAPHEADER2> Load(const std::vector<MapHeader> &maps, SINT capacity, ERRORCODE expect = CH2_OK) {
    // The counter gives every load its own file name, so one test can load many cells in a loop
    // while the earlier files are still open.
    const SINT id = files.Open("maps" + std::to_string(++files_) + ".nv2", chartgen::BuildCell(maps));
    const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
    std::vector<MAPHEADER2> headers(capacity);
    // The directory holds a pointer into the vector, so the vector has to keep its size until
    // loading is over; the resize to the loaded count comes after that.
    MAPDIRECTORY2 dir{0, capacity, headers.data()};
    EXPECT_EQ(ch2_ClearMapDirectory(&dir), CH2_OK);
    // The count starts at -1, a value no load can report, so a call that fails to write it is
    // noticed. Load therefore suits CH2_OK and CH2_REM_DIRECTORY_FULL, which both set the count;
    // CH2_ERR_NOT_MAP_HEADER leaves it alone.
    SINT count = -1;
    EXPECT_EQ(ch2_LoadMapDirectory(&config, &dir, &count), expect);
    EXPECT_EQ(count, dir.iNumOfMaps);
    headers.resize(dir.iNumOfMaps);
    return headers;
  }

  // A map context on a header, with the zoom of the given power over a 1,024 by 768 image.
  static MAPCONTEXT2 Context(const MAPHEADER2 &header) {
    // The zoom and both views are merely cleared here and no power is chosen, so a test calls
    // ch2_CalcMapZoom itself with the power and image size it wants.
    MAPCONTEXT2 map{};
    ch2_ClearMapHeader(&map);
    ch2_ClearMapZoom(&map);
    ch2_ClearMapView(&map);
    ch2_ClearChartView(&map);
    map.sVideoSize = {1024, 768};
    ch2_SetMapHeader(&map, &header);
    return map;
  }

 private:
  int files_ = 0;
};

TEST_F(Ch2Map, TheFixtureMapRoundTripsWithItsKnownNumbers) {
  const SINT id = files.Open("fixture.nv2", chartgen::BuildCell({FixtureMap()}));
  const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
  SINT count = 0;
  ASSERT_EQ(ch2_GetMapDirectoryCount(&config, &count), CH2_OK);
  // This has to stop the test on a mismatch, since the count becomes the capacity of a directory
  // whose storage is the single header below.
  ASSERT_EQ(count, 1);
  MAPHEADER2 header{};
  MAPDIRECTORY2 dir{0, count, &header};
  // The count argument may be null; the directory's own iNumOfMaps still tells how many maps were
  // loaded.
  ASSERT_EQ(ch2_LoadMapDirectory(&config, &dir, nullptr), CH2_OK);
  ASSERT_EQ(dir.iNumOfMaps, 1);
  EXPECT_EQ(header.iChartDeviceId, id);
  EXPECT_EQ(header.iMapId, 0);
  EXPECT_EQ(header.usMapCode, 7);
  EXPECT_EQ(header.slLeftInMercatorMeters, -142000);
  EXPECT_EQ(header.slBottomInMercatorMeters, 6507000);
  EXPECT_EQ(header.slRightInMercatorMeters, -92000);
  EXPECT_EQ(header.slTopInMercatorMeters, 6557000);
  // The resolution is the grid count shifted left by 14: 50,000 << 14 is 819,200,000. The map is
  // also 50,000 m wide, so one Mercator metre is 16,384 map pixels on this map, the factor behind
  // the numbers below.
  EXPECT_EQ(header.slResolutionX, 819200000);
  EXPECT_EQ(header.slResolutionY, 819200000);
  // The limit is the largest power at which a square of 512 << power still fits the map: 512 << 20
  // is 536,870,912, while 512 << 21 would be 1,073,741,824, more than 819,200,000.
  EXPECT_EQ(header.iMaxScale, 20);
  EXPECT_NEAR(header.fMaxField, 31714.926, 0.0005);
  EXPECT_NEAR(header.fMinField, 0.0302457, 0.00000005);
  EXPECT_EQ(header.fMaxField, static_cast<double>(static_cast<float>(header.fMaxField)));  // float precision
  EXPECT_EQ(header.sEnvLim.iMaxScale, 6);
  EXPECT_EQ(header.sEnvLim.iMaxOvz, 14);

  MAPCONTEXT2 map = Context(header);
  ASSERT_EQ(ch2_CalcMapZoom(&map, 12, 1024, 768), CH2_OK);
  struct Convert {
    POINT metres, pixel;
    ERRORCODE status;
  };
  // A pixel is the distance from the left or bottom edge times 16,384: x -117220 lies 24,780 m
  // from the left edge and gives 405,995,520, and y 6532084 lies 25,084 m up and gives
  // 410,976,256. A point off the map still gets its pixel, with a remark; a point beyond the
  // Mercator limits gets an error and zeros.
  const Convert converts[] = {
      {{-117220, 6532084}, {405995520, 410976256}, CH2_OK},
      {{-92000, 6557000}, {819200000, 819200000}, CH2_OK},  // the right top corner
      {{-142000, 6507000}, {0, 0}, CH2_OK},
      {{-91999, 6557000}, {819216384, 819200000}, CH2_REM_OUTSIDE_MAP},  // one metre beyond
      {{-92000, 6557001}, {819200000, 819216384}, CH2_REM_OUTSIDE_MAP},
      {{-142001, 6506999}, {-16384, -16384}, CH2_REM_OUTSIDE_MAP},
      {{0, 15433199}, {0, 0}, CH2_ERR_LATITUDE},
      {{20038301, 0}, {0, 0}, CH2_ERR_LONGITUDE},
  };
  for (const Convert &c : converts) {
    // Starting from 1, 1 proves that the zeros in the error rows were written by the call.
    POINT pixel{1, 1};
    EXPECT_EQ(ch2_MeterToPixel(&map, &c.metres, &pixel), c.status) << c.metres.x << " " << c.metres.y;
    EXPECT_EQ(pixel.x, c.pixel.x) << c.metres.x;
    EXPECT_EQ(pixel.y, c.pixel.y) << c.metres.y;
    // The latitude and longitude errors have class 0 and end the row here, because their zero
    // pixel would convert back to the map's corner and not to the metres of the row. The remark
    // for a point outside the map goes on, and the way back must report it too.
    if (CH2_CLASS(c.status) == 0) continue;
    POINT back{};
    EXPECT_EQ(ch2_PixelToMeter(&map, &pixel, &back), c.status);
    EXPECT_EQ(back.x, c.metres.x);
    EXPECT_EQ(back.y, c.metres.y);
  }

  // The view at four zoom powers around one centre.
  struct Zoom {
    SINT power;
    // The first is the view's own range, compared with a relative tolerance of 5e-6; the second is
    // that range snapped to a round step, so 0.0334418 becomes exactly 0.03125.
    double range, viewRange;
    SINT zoomLevel;
    double gridStep;
  };
  // Two powers more make the view four times as wide, so the range grows fourfold from row to row.
  // The zoom level counts doublings of the snapped range from 0.125: 0.03125 is level -2 and 2 is
  // level 4.
  const Zoom zooms[] = {
      {12, 0.0334418, 0.03125, -2, 0.1},
      {14, 0.133767, 0.125, 0, 0.1},
      {16, 0.535069, 0.5, 2, 0.5},
      {18, 2.14027, 2, 4, 1},
  };
  const POINT centre{405995520, 410976256};
  for (const Zoom &z : zooms) {
    ASSERT_EQ(ch2_CalcMapZoom(&map, z.power, 1024, 768), CH2_OK) << z.power;
    EXPECT_EQ(map.sMapZoom.slGCSizeX, 1024 << z.power);
    EXPECT_EQ(map.sMapZoom.slGCSizeY, 768 << z.power);
    BOOL inside = 0;
    // The centre lies far enough from the edges at all four powers: even at 18 half the width is
    // 512 << 18, or 134,217,728, less than the centre's 405,995,520. The view is not shifted,
    // which is why its origin can be compared with the centre minus half the width.
    ASSERT_EQ(ch2_CalcMapView(&map, &centre, 0, &inside), CH2_OK) << z.power;
    EXPECT_EQ(inside, 1);
    // This must follow ch2_CalcMapView, because the chart view's origin is the map view's screen
    // origin shifted right by 14.
    EXPECT_EQ(ch2_CalcChartView(&map), CH2_OK);
    EXPECT_NEAR(map.sMapView.fRange, z.range, z.range * 5e-6) << z.power;
    double viewRange = 0;
    EXPECT_EQ(ctk2r_GetViewRange(&map, &viewRange), CH2_OK);
    EXPECT_EQ(viewRange, z.viewRange) << z.power;
    EXPECT_EQ(map.sChartView.iZoomLevel, z.zoomLevel) << z.power;
    EXPECT_FLOAT_EQ(map.sMapView.fGridStep, z.gridStep) << z.power;
    EXPECT_EQ(map.sChartView.iScaling, z.power - 14);
    EXPECT_EQ(map.sMapView.sPointScreenOrg.x, centre.x - (512 << z.power));
    EXPECT_EQ(map.sMapView.sPointMiddle.x, centre.x);
    // The chart view counts in grid units of 16,384 map pixels. At power 12 the origin is
    // 405,995,520 - 2,097,152 = 403,898,368, which gives 24,652, and the width of 1,024 << 12
    // gives 256.
    EXPECT_EQ(map.sChartView.ulViewOrigX, static_cast<UINT32>(map.sMapView.sPointScreenOrg.x >> 14));
    EXPECT_EQ(map.sChartView.ulViewSizeX, static_cast<UINT32>((1024 << z.power) >> 14));
    // The view's corners in metres and its middle on the grid.
    POINT corner{};
    ch2_PixelToMeter(&map, &map.sMapView.sPointLeftBottom, &corner);
    EXPECT_EQ(map.sMapView.sLeftBottomInMM.x, corner.x);
    EXPECT_EQ(map.sMapView.sLeftBottomInMM.y, corner.y);
    const double step = map.sMapView.fGridStep;
    // The remainder is the signed distance to the nearest multiple of the step, so a middle
    // latitude a rounding error below a multiple passes as well as one just above it.
    EXPECT_NEAR(std::remainder(map.sMapView.sGridMiddle.lat, step), 0.0, 1e-9);
    EXPECT_GT(map.sMapView.fGridKlat, 0.5);
  }
}

TEST_F(Ch2Map, TheZoomFillsItsFieldsAndReportsPowersOutOfTheMapsRange) {
  MapHeader m = FixtureMap();
  m.resolutionY = 1024;  // held as 16,777,216: largest power 15
  // Using at(0) makes an empty result throw instead of reading a header that is not there.
  const MAPHEADER2 header = Load({m}, 1).at(0);
  // Just the vertical grid was reduced, yet the limit drops from 20 to 15: the smaller of the two
  // resolutions decides, and 512 << 15 is exactly 16,777,216.
  EXPECT_EQ(header.iMaxScale, 15);
  struct Case {
    SINT power, width, height;
    ERRORCODE status;
    SINT scaling, sizeX, sizeY;
  };
  // Below the limit the size is the image size shifted by the power: 1,024 << 3 is 8,192. Above it
  // the power is cut to 15 and the image size no longer counts. A negative power is kept, with a
  // remark, and shifts the other way: at -1 a width of 1,024 becomes 512.
  const Case cases[] = {
      {3, 1024, 768, CH2_OK, 3, 8192, 6144},
      {3, 0, 0, CH2_OK, 3, 4096, 4096},  // no size: 512
      {14, 100, 100, CH2_OK, 14, 100 << 14, 100 << 14},
      {15, 1024, 768, CH2_OK, 15, 512 << 15, 512 << 15},  // the coarsest: the whole map square
      {16, 7, 9, CH2_REM_ZOOM_ABOVE_LIMIT, 15, 512 << 15, 512 << 15},
      {-1, 1024, 768, CH2_REM_ZOOM_BELOW_ZERO, -1, 512, 384},
  };
  for (const Case &c : cases) {
    MAPCONTEXT2 map = Context(header);
    EXPECT_EQ(ch2_CalcMapZoom(&map, c.power, c.width, c.height), c.status) << c.power;
    EXPECT_EQ(map.sMapZoom.iScaling, c.scaling) << c.power;
    EXPECT_EQ(map.sMapZoom.slGCSizeX, c.sizeX) << c.power;
    EXPECT_EQ(map.sMapZoom.slGCSizeY, c.sizeY) << c.power;
    // The scale factor is checked with ldexp since a left shift cannot express the negative power:
    // for -1 it is 0.5.
    EXPECT_EQ(map.sMapZoom.fEle, std::ldexp(1.0, c.scaling));
    EXPECT_EQ(map.sMapZoom.slMsize, 256 << 14);
    // These are metres per map pixel, and the two axes are independent: X keeps 1/16,384 while Y,
    // with fewer pixels over the same 50,000 m, is about 0.003.
    EXPECT_FLOAT_EQ(map.sMapZoom.fMmPixX, 50000.0 / 819200000.0);
    EXPECT_FLOAT_EQ(map.sMapZoom.fMmPixY, 50000.0 / 16777216.0);
    // The first value comes from the map's left edge and the second from its right edge, through
    // the same factor.
    EXPECT_FLOAT_EQ(map.sMapZoom.fCve, -142000 * 8.982799339438e-6);
    EXPECT_FLOAT_EQ(map.sMapZoom.fCvd, -92000 * 8.982799339438e-6);
  }
  // At the coarsest power the view is the whole map, from its corner.
  MAPCONTEXT2 map = Context(header);
  ch2_CalcMapZoom(&map, 15, 1024, 768);
  const POINT centre{1000, 1000};
  BOOL inside = 1;
  EXPECT_EQ(ch2_CalcMapView(&map, &centre, 2, &inside), CH2_OK);
  // The flag tells whether the view fitted around the requested centre. It is 0 here because the
  // view had to be moved, although the call itself returns CH2_OK.
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(map.sMapView.sPointScreenOrg.x, 0);
  // The margin of 2 is in screen pixels and is shifted by the power like the view itself; it pulls
  // the left bottom corner in by 2 << 15 and the right top corner back by the same amount.
  EXPECT_EQ(map.sMapView.sPointLeftBottom.x, 2 << 15);
  EXPECT_EQ(map.sMapView.sPointRightTop.y, (512 - 2) << 15);
  // A view that would leave the map is kept on it.
  ch2_CalcMapZoom(&map, 10, 1024, 768);
  // The centre lies exactly on the top edge, which still counts as on the map. The view is 768 <<
  // 10 = 786,432 high, so its origin moves down to 16,777,216 - 786,432 = 15,990,784 to end at the
  // edge.
  const POINT edge{10, 16777216};
  EXPECT_EQ(ch2_CalcMapView(&map, &edge, 0, &inside), CH2_OK);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(map.sMapView.sPointScreenOrg.x, 0);
  EXPECT_EQ(map.sMapView.sPointScreenOrg.y, 16777216 - (768 << 10));
  // A centre off the map is reported by the status, unlike a centre on the map whose view has to
  // be moved.
  const POINT beyond{-5, 10};
  EXPECT_EQ(ch2_CalcMapView(&map, &beyond, 0, &inside), CH2_REM_OUTSIDE_MAP);
}

TEST_F(Ch2Map, GridsOutOfTheCardsRangeAreLoadedAsMapsThatCannotBeDrawn) {
  struct Case {
    int32_t gridX, gridY;
    bool usable;
  };
  // A grid count is usable from 1 to 65,535 on both axes, and one bad axis is enough to make the
  // map unusable.
  const Case cases[] = {{0, 50000, false},    {50000, 0, false},   {-1, 50000, false},
                        {65536, 100, false},  {100, 70000, false}, {INT32_MIN, INT32_MIN, false},
                        {65535, 65535, true}, {1, 1, true}};
  for (const Case &c : cases) {
    MapHeader m = FixtureMap();
    m.resolutionX = c.gridX;
    m.resolutionY = c.gridY;
    const MAPHEADER2 header = Load({m}, 1).at(0);
    MAPCONTEXT2 map = Context(header);
    if (c.usable) {
      EXPECT_GT(header.iMaxScale, 0) << c.gridX;
      EXPECT_EQ(header.slResolutionX, c.gridX << 14);
      // Power 3 suits even the 1 by 1 grid: it is held as 16,384 pixels, more than the 4,096 of
      // 512 << 3.
      EXPECT_EQ(ch2_CalcMapZoom(&map, 3, 1024, 768), CH2_OK);
      continue;
    }
    EXPECT_EQ(header.iMaxScale, 0) << c.gridX << " " << c.gridY;
    EXPECT_EQ(header.fMaxField, 6.0);
    EXPECT_EQ(header.fMinField, -14.0);
    // Both resolutions become 0 even when one axis was good. That zero is the mark by which the
    // zoom and the conversions refuse the map with CH2_ERR_RESOLUTION.
    EXPECT_EQ(header.slResolutionX, 0);
    EXPECT_EQ(header.slResolutionY, 0);
    EXPECT_EQ(ch2_CalcMapZoom(&map, 3, 1024, 768), CH2_ERR_RESOLUTION);
    EXPECT_EQ(map.sMapZoom.iScaling, 0);  // nothing written
    const POINT pixel{10, 10};
    POINT metres{};
    EXPECT_EQ(ch2_PixelToMeter(&map, &pixel, &metres), CH2_ERR_RESOLUTION);
  }
}

// A header record too short for its fields is not read past its end: the map
// keeps its place and cannot be drawn; the next map loads as ever.
TEST_F(Ch2Map, AMapHeaderTooShortForItsFieldsIsLoadedAsAMapThatCannotBeDrawn) {
  chartgen::CellWriter w;
  chartgen::Record cut, whole, directory;
  cut.type = whole.type = chartgen::kMapHeader;
  whole.body = chartgen::MapHeaderBody(FixtureMap());
  // The cut body keeps the first 51 bytes of a good one, so its length is the sole difference
  // between the two headers.
  cut.body.assign(whole.body.begin(), whole.body.begin() + 51);
  directory.type = chartgen::kMapDirectory;
  // The directory stores the four-byte addresses that Add returns, so both headers have to be
  // written before it. The short one goes first to show that loading carries on after it.
  chartgen::PutLong(directory.body, w.Add(cut));
  chartgen::PutLong(directory.body, w.Add(whole));
  w.Add(directory);
  w.AddLink(chartgen::kChainEnd);
  const SINT id = files.Open("short.nv2", w.Bytes());
  const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
  std::vector<MAPHEADER2> headers(2);
  MAPDIRECTORY2 dir{0, 2, headers.data()};
  ch2_ClearMapDirectory(&dir);
  SINT count = 0;
  // A short header is no error for the load: it takes a slot and an id and counts as a map, with
  // its resolution, limit and layer address left at 0.
  ASSERT_EQ(ch2_LoadMapDirectory(&config, &dir, &count), CH2_OK);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(headers[0].iMapId, 0);
  EXPECT_EQ(headers[0].slResolutionX, 0);
  EXPECT_EQ(headers[0].iMaxScale, 0);
  EXPECT_EQ(headers[0].ulAddrOfTheFirstMapLayerRec, 0u);
  MAPCONTEXT2 map = Context(headers[0]);
  EXPECT_EQ(ch2_CalcMapZoom(&map, 3, 1024, 768), CH2_ERR_RESOLUTION);
  EXPECT_EQ(headers[1].usMapCode, FixtureMap().code);
  EXPECT_GT(headers[1].iMaxScale, 0);
}

TEST_F(Ch2Map, MapsBeyondTheMercatorLimitsKeepTheDefaultFields) {
  struct Case {
    int32_t left, bottom, right, top;
    SINT maxScale;
  };
  // The rows step over the limits one side at a time: 15433199 is still accepted as a top,
  // 15433200 is not, and the same holds at the bottom with the sign reversed. Left edges of
  // 20038301 and -20038301 are both too far.
  const Case cases[] = {
      {-142000, 15433199 - 50000, -92000, 15433199, 20},  // the header's own test allows one metre more
      {-142000, 15433150, -92000, 15433200, 0},
      {-142000, -15433200, -92000, -15433150, 0},
      {20038301, 0, 20038400, 10, 0},
      {-20038301, 0, 0, 10, 0},
  };
  for (const Case &c : cases) {
    MapHeader m = FixtureMap();
    m.left = c.left;
    m.bottom = c.bottom;
    m.right = c.right;
    m.top = c.top;
    const MAPHEADER2 header = Load({m}, 1).at(0);
    EXPECT_EQ(header.iMaxScale, c.maxScale) << c.top;
    if (c.maxScale == 0) {
      EXPECT_EQ(header.fMaxField, 6.0);
      EXPECT_EQ(header.fMinField, -14.0);
      EXPECT_EQ(header.slResolutionX, 819200000);  // the map still converts
    } else {
      // The field of a map reaching beyond the conversions' limit is not known.
      EXPECT_EQ(header.fMaxField, 0.0);
      EXPECT_EQ(header.fMinField, -14.0);
    }
  }
}

TEST_F(Ch2Map, AMapAcrossThe180thMeridianConvertsWithTheAllAroundWidth) {
  MapHeader m = FixtureMap();
  // The left edge is greater than the right, which marks a map across the meridian. Its width is
  // the way round, 40,076,600 m, less the 40,000,000 m between the edges: 76,600 m, or 100 m for
  // each of the 766 grid units.
  m.left = 20000000;
  m.right = -20000000;
  m.resolutionX = 766;
  const MAPHEADER2 header = Load({m}, 1).at(0);
  MAPCONTEXT2 map = Context(header);
  ASSERT_EQ(ch2_CalcMapZoom(&map, 5, 1024, 768), CH2_OK);
  EXPECT_FLOAT_EQ(map.sMapZoom.fMmPixX, 76600.0 / (766 << 14));
  struct Case {
    S32 x;
    S32 px;
    ERRORCODE status;
  };
  // At 100 m to 16,384 pixels, 38,000 m gives 6,225,920. West of the meridian the way round is
  // added first: -20030000 + 40,076,600 - 20,000,000 is 46,600 m from the left edge.
  const Case cases[] = {
      {20038000, 38000 * 16384 / 100, CH2_OK},   // 38 km east of the left edge
      {-20030000, 46600 * 16384 / 100, CH2_OK},  // across the meridian
      {-20000000, 766 << 14, CH2_OK},            // the right edge
      {20000000, 0, CH2_OK},
  };
  for (const Case &c : cases) {
    const POINT metres{c.x, 6530000};
    POINT pixel{};
    EXPECT_EQ(ch2_MeterToPixel(&map, &metres, &pixel), c.status) << c.x;
    EXPECT_EQ(pixel.x, c.px) << c.x;
    POINT back{};
    EXPECT_EQ(ch2_PixelToMeter(&map, &pixel, &back), c.status);
    EXPECT_EQ(back.x, c.x);
  }
  // A pixel that would give 20,038,301 gives -20,038,299.
  const POINT wrap{6275236, 0};  // 38,301 m from the left edge
  POINT back{};
  EXPECT_EQ(ch2_PixelToMeter(&map, &wrap, &back), CH2_OK);
  // The pixel lies 38,301 m from the left edge, and 20,038,301 - 40,076,600 is -20,038,299:
  // results past the largest longitude continue from the negative side.
  EXPECT_EQ(back.x, -20038299);
}

TEST_F(Ch2Map, TheDirectoryAppendsUntilFullAndReportsWhatIsNoMapHeader) {
  MapHeader a = FixtureMap(), b = FixtureMap(), c = FixtureMap();
  b.code = 8;
  c.code = 9;
  // Two free slots, three maps: two loaded.
  std::vector<MAPHEADER2> two = Load({a, b, c}, 2, CH2_REM_DIRECTORY_FULL);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].usMapCode, 7);
  EXPECT_EQ(two[1].usMapCode, 8);
  EXPECT_EQ(two[1].iMapId, 1);

  // A second file appends to what the directory holds.
  std::vector<MAPHEADER2> headers(4);
  MAPDIRECTORY2 dir{0, 4, headers.data()};
  ch2_ClearMapDirectory(&dir);
  const SINT first = files.Open("first.nv2", chartgen::BuildCell({a}));
  const SINT second = files.Open("second.nv2", chartgen::BuildCell({b, c}));
  const CHARTCONFIG2 c1{first, TRUE, 2, {0, 0}}, c2{second, TRUE, 2, {0, 0}};
  SINT count = 0;
  EXPECT_EQ(ch2_LoadMapDirectory(&c1, &dir, &count), CH2_OK);
  EXPECT_EQ(ch2_LoadMapDirectory(&c2, &dir, &count), CH2_OK);
  EXPECT_EQ(count, 3);
  // The third slot holds the second file's second map. Map ids start again at 0 in each file, so a
  // map is identified by device id and map id together.
  EXPECT_EQ(headers[2].iChartDeviceId, second);
  EXPECT_EQ(headers[2].iMapId, 1);
  // Already full: nothing read.
  MAPDIRECTORY2 full{4, 4, headers.data()};
  EXPECT_EQ(ch2_LoadMapDirectory(&c1, &full, &count), CH2_REM_DIRECTORY_FULL);
  EXPECT_EQ(count, 4);

  // A directory entry that points at no map header.
  std::vector<uint8_t> cell = chartgen::BuildCell({a, b});
  // The untouched copy is kept for the signature case further down, since the entry in the other
  // one is overwritten.
  const std::vector<uint8_t> good = cell;
  RECORDCONTEXT2 r;
  const SINT probe = files.Open("probe.nv2", cell);
  SetRecordContext(&r, probe, 0);
  ASSERT_EQ(FindRecord(&r, CH2_REC_MAP_DIRECTORY), CH2_REC_MAP_DIRECTORY);
  // A found record's address is that of its body, so adding 4 passes the first map's entry. The
  // new entry is written low byte first.
  const UINT32 entry = r.ulRecordAddress + 4;  // the second map's address
  cell[entry] = 8;                             // now the signature record's address
  cell[entry + 1] = cell[entry + 2] = cell[entry + 3] = 0;
  const SINT bad = files.Open("bad.nv2", cell);
  const CHARTCONFIG2 cb{bad, TRUE, 2, {0, 0}};
  MAPDIRECTORY2 d3{0, 4, headers.data()};
  // An error leaves the caller's count as it was, while the map loaded before the bad entry stays
  // in the directory; after a failure iNumOfMaps is the number to trust.
  count = -7;
  EXPECT_EQ(ch2_LoadMapDirectory(&cb, &d3, &count), CH2_ERR_NOT_MAP_HEADER);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(d3.iNumOfMaps, 1);

  // No directory, no signature.
  chartgen::CellWriter w;
  w.AddLink(chartgen::kChainEnd);
  const SINT none = files.Open("none.nv2", w.Bytes());
  const CHARTCONFIG2 cn{none, TRUE, 2, {0, 0}};
  EXPECT_EQ(ch2_GetMapDirectoryCount(&cn, &count), CH2_ERR_NO_MAP_DIRECTORY);
  EXPECT_EQ(ch2_LoadMapDirectory(&cn, &d3, &count), CH2_ERR_NO_MAP_DIRECTORY);
  std::vector<uint8_t> unsigned_ = good;
  // Byte 5 belongs to the signature long at bytes 4 to 7. Without it both calls answer with the
  // remark that there is no chart, before any question of a missing directory.
  unsigned_[5] = 0;
  const SINT nosig = files.Open("nosig.nv2", unsigned_);
  const CHARTCONFIG2 cs{nosig, TRUE, 2, {0, 0}};
  EXPECT_EQ(ch2_GetMapDirectoryCount(&cs, &count), CH2_REM_NO_CHART);
  EXPECT_EQ(ch2_LoadMapDirectory(&cs, &d3, &count), CH2_REM_NO_CHART);
}

TEST_F(Ch2Map, AMapCountThatClaimsMoreThanTheFileHoldsCountsOnlyWhatItHolds) {
  chartgen::CellWriter w;
  chartgen::Record header;
  header.type = chartgen::kMapHeader;
  header.body = chartgen::MapHeaderBody(FixtureMap());
  const uint32_t at = w.Add(header);
  // A directory whose 4-byte length says a million entries; the file ends after two.
  w.AddBytes({0x84, 0x80, 0x00, 0x09, 0x3D, 0x00});
  std::vector<uint8_t> cell = w.Bytes();
  // The entries are appended behind the writer's back, so the length above stays as claimed. Both
  // point at the same header, and a repeated address counts as two maps.
  for (int i = 0; i < 2; ++i) chartgen::PutLong(cell, at);
  const SINT id = files.Open("claims.nv2", cell);
  const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
  SINT count = 0;
  EXPECT_EQ(ch2_GetMapDirectoryCount(&config, &count), CH2_OK);
  EXPECT_EQ(count, 2);
  // Loading into that many slots stops at the full directory before the end of the file.
  std::vector<MAPHEADER2> headers(count);
  MAPDIRECTORY2 d{0, count, headers.data()};
  // RecoveredInTask gives 1 when a read runs past the end of the file, so the 0 proves that the
  // loop checks for a full directory before it fetches the next entry.
  EXPECT_EQ(RecoveredInTask([&] { EXPECT_EQ(ch2_LoadMapDirectory(&config, &d, &count), CH2_REM_DIRECTORY_FULL); }), 0);
  EXPECT_EQ(d.iNumOfMaps, 2);
}

TEST(Ch2Helpers, RangesGridStepsFieldsAndRatios) {
  struct Grid {
    double range, step;
  };
  // The sign of the range is ignored, so -0.535 gives the same step as 0.535, and the step stays
  // between 0.1 and 2400 however small or large the range.
  const Grid grids[] = {{0, 0.1},     {1e-20, 0.1},  {0.0334, 0.1}, {0.3, 0.2},
                        {0.535, 0.5}, {-0.535, 0.5}, {2.14, 1},     {std::ldexp(1.0, 20), 2400},
                        {1e30, 2400}, {300, 60}};
  for (const Grid &g : grids) EXPECT_FLOAT_EQ(ch2_RoundGridStep(g.range), g.step) << g.range;

  MAPCONTEXT2 map{};
  ch2_ClearMapHeader(&map);
  double range = -1;
  EXPECT_EQ(ctk2r_GetViewRange(&map, &range), CH2_ERR_NO_MAP);
  // Map id 0 is a real map, the first in its file, so a cleared header has to carry some other id
  // to mean that no map is set.
  map.sMapHeader.iMapId = 0;
  struct View {
    double range, snapped;
  };
  // The nearest step wins: 0.05 is 0.0125 below 0.0625 but 0.01875 above 0.03125. The steps are
  // not just powers of two, as 3.4 gives 3, and 0 stays 0.
  const View views[] = {{0.04, 0.03125}, {3.4, 3}, {0.05, 0.0625}, {0.2, 0.25}, {0.9, 1},
                        {1.1, 1},        {1.2, 1}, {0.0, 0},       {7.5, 8}};
  for (const View &v : views) {
    map.sMapView.fRange = v.range;
    EXPECT_EQ(ctk2r_GetViewRange(&map, &range), CH2_OK);
    EXPECT_EQ(range, v.snapped) << v.range;
  }

  double out = -1;
  EXPECT_EQ(ch2_CalcField(6507000, 15433199, 20, 20, &out), CH2_ERR_LATITUDE);
  // An error writes 0 to the result, and the -1 it held before shows that the write took place.
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(ch2_CalcField(-15433199, 0, 20, 20, &out), CH2_ERR_LATITUDE);
  EXPECT_EQ(ch2_CalcField(0, 0, 3, 1, &out), CH2_OK);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(ch2_CalcRatio(10.0, 0, &out), CH2_ERR_RESOLUTION);
  EXPECT_EQ(out, 0.0);
  // The sign of the divisor is dropped, so 10 over -4 gives 2.5; a divisor of 0 is an error.
  EXPECT_EQ(ch2_CalcRatio(10.0, -4, &out), CH2_OK);
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(ch2_RoundToMileFrac(1.26, 0.25, &out), CH2_OK);
  EXPECT_FLOAT_EQ(out, 1.25);
  EXPECT_EQ(ch2_RoundToMileFrac(1.26, 0.0, &out), CH2_ERR_ROUNDING_STEP);
  EXPECT_EQ(out, 0.0);
  // This rounding has other steps than ctk2r_GetViewRange: 3 goes up to 4, and 0.3 goes up to 0.5
  // although 0.25 would be nearer.
  EXPECT_EQ(ch2_RoundRange(3.0, &out), CH2_OK);
  EXPECT_FLOAT_EQ(out, 4.0);
  EXPECT_EQ(ch2_RoundRange(0.3, &out), CH2_OK);
  EXPECT_FLOAT_EQ(out, 0.5);

  // An area without width or height has no range of its own, so the default passed in comes back,
  // with a remark.
  EXPECT_EQ(ch2_AutoRange(100, 100, 100, 100, 0.25, 1024, &out), CH2_REM_DEFAULT_RANGE);
  EXPECT_EQ(out, 0.25);
  // An area 20 km across on a 1,024-pixel image.
  EXPECT_EQ(ch2_AutoRange(0, 6500000, 20000, 6520000, 0.25, 1024, &out), CH2_OK);
  EXPECT_GT(out, 0.25);
  EXPECT_EQ(ch2_AutoRange(0, 6500000, 20000, 6520000, 0.25, -1, &out), CH2_OK);            // ends all the same
  EXPECT_EQ(CH2_CLASS(ch2_AutoRange(0, 16000000, 20000, 6520000, 0.25, 1024, &out)), 0u);  // beyond the plane
}

TEST(Ch2Helpers, PointsAndSegmentsAgainstTheView) {
  MAPCONTEXT2 map{};
  // The view corners are set by hand, without a header or zoom: the inside, outside and
  // intersection checks work from this rectangle of 100 to 300 by 200 to 400.
  map.sMapView.sPointLeftBottom = {100, 200};
  map.sMapView.sPointRightTop = {300, 400};
  struct Inside {
    POINT p;
    SINT margin;
    BOOL inside;
  };
  // Points on the edges are inside, and a margin shrinks the view on its sides: with 10, x has to
  // be at least 110 and y at most 390, so 109 and 391 fall out.
  const Inside points[] = {{{100, 200}, 0, 1},  {{300, 400}, 0, 1},  {{99, 300}, 0, 0},
                           {{110, 300}, 10, 1}, {{109, 300}, 10, 0}, {{200, 391}, 10, 0}};
  for (const Inside &c : points) {
    BOOL inside = -1;
    EXPECT_EQ(ch2_IsPointInsideView(&map, &c.p, c.margin, &inside), CH2_OK);
    EXPECT_EQ(inside, c.inside) << c.p.x << " " << c.p.y;
  }
  struct Segment {
    POINT a, b;
    BOOL outside;
  };
  // In the rows that count as outside, both ends lie beyond the same edge. Two ends outside on
  // opposite sides, as from 0, 300 to 500, 300, are not enough, because the segment crosses the
  // view.
  const Segment segments[] = {{{0, 0}, {50, 500}, 1},      {{0, 300}, {500, 300}, 0},   {{310, 0}, {320, 900}, 1},
                              {{150, 100}, {250, 150}, 1}, {{150, 401}, {250, 900}, 1}, {{150, 100}, {250, 900}, 0}};
  for (const Segment &c : segments) {
    BOOL outside = -1;
    EXPECT_EQ(ch2_IsSegmentOutsideView(&map, &c.a, &c.b, 0, &outside), CH2_OK);
    EXPECT_EQ(outside, c.outside) << c.a.x << " " << c.b.x;
  }
  struct Line {
    double slope, intercept;
    POINT first, second;
  };
  // A line is y = slope * x + intercept. For slope 1 and intercept 150 the left edge gives y 250,
  // but the right edge gives 450, above the view, so the second point comes from the top: x = 400
  // - 150 = 250.
  const Line lines[] = {
      {0.0, 300.0, {100, 300}, {300, 300}},          // across, left and right edges
      {1.0, 100.0, {100, 200}, {300, 400}},          // corner to corner
      {1.0, 150.0, {100, 250}, {250, 400}},          // the left edge and the top
      {10000.0, -999800.0, {100, 200}, {100, 400}},  // steep: the bottom and the top, near x 100
      {-1.0, 450.0, {100, 350}, {250, 200}},         // the left edge and the bottom
      {-1.0, 250.0, {-1, -1}, {-150, 400}},          // no crossing: the top is written unchecked
  };
  for (const Line &c : lines) {
    // The -1 values show which points were written: in the last row the first point keeps them.
    POINT first{-1, -1}, second{-1, -1};
    EXPECT_EQ(ch2_ViewIntersection(&map, c.slope, c.intercept, &first, &second), CH2_OK);
    EXPECT_EQ(first.x, c.first.x) << c.slope;
    EXPECT_EQ(first.y, c.first.y) << c.slope;
    EXPECT_EQ(second.x, c.second.x) << c.slope;
    EXPECT_EQ(second.y, c.second.y) << c.slope;
  }

  // Screen pixels are map pixels from the view's origin, shifted by the zoom power.
  map.sMapView.sPointScreenOrg = {1 << 20, 3 << 20};
  map.sMapZoom.iScaling = 12;
  // The offsets are whole multiples of 1 << 12, so shifting right loses nothing and the way back
  // is exact. The -7 checks that a point below the origin keeps its sign.
  const POINT abs{(1 << 20) + (5 << 12), (3 << 20) - (7 << 12)};
  POINT rel{}, back{};
  EXPECT_EQ(ch2_RelativePixels(&map, &abs, &rel), CH2_OK);
  EXPECT_EQ(rel.x, 5);
  EXPECT_EQ(rel.y, -7);
  EXPECT_EQ(ch2_AbsolutePixels(&map, &rel, &back), CH2_OK);
  EXPECT_EQ(back.x, abs.x);
  EXPECT_EQ(back.y, abs.y);
}

TEST_F(Ch2Map, DistancesAndDegreesGoThroughTheNavigationMath) {
  const MAPHEADER2 header = Load({FixtureMap()}, 1).at(0);
  MAPCONTEXT2 map = Context(header);
  ch2_CalcMapZoom(&map, 12, 1024, 768);
  const POINT a{0, 0}, b{819200000, 0};
  double pixels = 0, metres = 0;
  EXPECT_EQ(ch2_LinearDistance(&map, &a, &b, 0, &pixels), CH2_OK);
  const POINT ma{-142000, 6507000}, mb{-92000, 6507000};
  // The fourth argument says whether the points are metres (1) or map pixels (0). Both calls take
  // the map's bottom corners, so they must give the same distance.
  EXPECT_EQ(ch2_LinearDistance(&map, &ma, &mb, 1, &metres), CH2_OK);
  EXPECT_DOUBLE_EQ(pixels, metres);
  POSITION pa{}, pb{};
  nv_MeterToDegr(&ma, &pa);
  nv_MeterToDegr(&mb, &pb);
  double course = 0, expected = 0;
  // The course comes first because nv_CalcDistance takes it as an input. The expected value is
  // built from the navigation functions alone, so it does not depend on the function under test.
  nv_RouteAngle(&ma, &mb, &course);
  nv_CalcDistance(&pa, &pb, course, &expected);
  EXPECT_DOUBLE_EQ(metres, expected);

  POSITION degrees{};
  const POINT pixel{405995520, 410976256};
  EXPECT_EQ(ch2_PixelToDegr(&map, &pixel, &degrees), CH2_OK);
  POINT again{};
  EXPECT_EQ(ch2_DegrToPixel(&map, &degrees, &again), CH2_OK);
  // The tolerance is 16,384 map pixels, one metre on this map; the way through GEOGRAPHIC below is
  // allowed two.
  EXPECT_NEAR(again.x, pixel.x, 16384);
  EXPECT_NEAR(again.y, pixel.y, 16384);
  GEOGRAPHIC geo{};
  // The output comes before the pixel here, unlike in ch2_PixelToDegr, where the pixel comes
  // first.
  EXPECT_EQ(ch2_PixelToGeographic(&map, &geo, &pixel), CH2_OK);
  EXPECT_EQ(ch2_GeographicToPixel(&map, &geo, &again), CH2_OK);
  EXPECT_NEAR(again.x, pixel.x, 16384 * 2);
  EXPECT_NEAR(again.y, pixel.y, 16384 * 2);
}

}  // namespace
