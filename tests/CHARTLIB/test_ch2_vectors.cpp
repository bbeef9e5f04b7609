// Coordinate runs: the delta codes, scaled and over-zoomed decoding, 64-point
// buffers, rings and hidden runs, scalings beyond the decoding tables, and
// random runs against an independent oracle.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart_walk.h"
#include "oracle_tool.h"
#include "build_paths.h"

namespace {

using chartgen::Feature;
using chartgen::GridPoint;
using RunSpec = chartgen::Run;

constexpr UCHAR kCode = 38;

// The points of each run as the decoder gives them: the buffers of one run
// joined, the repeated first point of a continued buffer dropped.
struct Decoded {
  // One entry per run, however many buffers the run took: a run of 70 points arrives as buffers of
  // 64 and 7 points and is stored here as 70.
  std::vector<std::vector<POINT>> runs;
  // One status per buffer, at the same index as in buffers, so a run that took several buffers has
  // several statuses.
  std::vector<ERRORCODE> statuses;
  // The buffers as they were returned, with the repeated first points and the empty ones still in.
  std::vector<std::vector<POINT>> buffers;
  std::vector<BOOL> hidden;  // per run
};

// Reads the feature's first run list, or the second when bSecond is set, and joins buffers into
// runs with one flag carried round the loop: whether the buffer before ended with "buffer full".
// The contexts are moved on by the reading, so a second Decode of the same feature needs Again()
// first.
Decoded Decode(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, bool bSecond = false) {
  const chart_walk::Polylines p = chart_walk::ReadRuns(pMap, pLayer, pFeature, bSecond);
  Decoded d;
  d.statuses = p.statuses;
  d.buffers = p.buffers;
  bool continued = false;
  for (size_t i = 0; i < p.buffers.size(); ++i) {
    if (!continued) {
      // An empty buffer outside a continued run starts no run, so a feature without runs gives an
      // empty list although its status is still kept.
      if (p.buffers[i].empty()) continue;
      d.runs.emplace_back();
      // Taken from the first buffer of the run only, which keeps hidden and runs at the same
      // length.
      d.hidden.push_back(p.hidden[i]);
    }
    const auto &b = p.buffers[i];
    // A continued buffer begins with the last point of the one before, so one point is skipped.
    // This relies on a continued buffer holding at least that point.
    d.runs.back().insert(d.runs.back().end(), b.begin() + (continued ? 1 : 0), b.end());
    // Only "buffer full" means that the same run goes on. CH2_REM_RING_GOES_ON joins separate runs
    // into a ring, and the next buffer then starts a new entry.
    continued = p.statuses[i] == CH2_REM_BUFFER_FULL;
  }
  return d;
}

// Turns points into text, so that one EXPECT_EQ compares a whole run and prints both sides when
// they differ. Each number is followed by a space, the last one too, so a literal to compare with
// must end in a space: "20 10 20 20 ".
std::string Points(const std::vector<POINT> &points) {
  std::ostringstream out;
  for (const POINT &p : points) out << p.x << " " << p.y << " ";
  return out.str();
}

// Each test calls Open, then View, then Decode or ch2_GetVector, all working on the same three
// contexts. Open replaces the map context and with it the view, so View has to come after Open;
// Again comes before each further reading of the same feature.
class Ch2Vectors : public testing::Test {
 protected:
  ChartFiles files;
  MAPCONTEXT2 map{};
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};

  // Opens a chart whose layer holds the features, and walks to the first.
  void Open(const std::vector<chartgen::FeatureItem> &features) {
    // The counter gives each chart opened within a test a file name of its own: runs1.nv2, then
    // runs2.nv2.
    const SINT id = files.Open("runs" + std::to_string(++count_) + ".nv2",
                               chartgen::BuildChart(chart_walk::OneLayer(kCode, features)));
    map = chart_walk::MapContext(id);
    // A failed ASSERT leaves only Open, not the test that called it, so the test would go on with
    // contexts that were not filled.
    ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_OK);
    ASSERT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_OK);
  }

  // The chart view: origin in grid units and the scaling.
  void View(SINT scaling, UINT32 ox, UINT32 oy) {
    // A positive scaling s divides the distance from the origin by 2^s and a negative one
    // multiplies it. With the origin at 90, grid x 100 becomes 10 at scaling 0, 5 at 1 and 40 at
    // -2.
    map.sChartView.iScaling = scaling;
    map.sChartView.ulViewOrigX = ox;
    map.sChartView.ulViewOrigY = oy;
  }

  // Back to the feature just returned, to read its runs again.
  void Again() { layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2; }

  static Feature Lines(std::vector<RunSpec> runs, uint8_t type = 24) {
    Feature f;
    f.type = type;
    f.objectClass = chartgen::ClassCode("DEPCNT");
    // The box spans the full 16-bit range, so whatever points a test chooses lie inside it.
    f.grid = {0, 0, 65535, 65535};
    f.runs = std::move(runs);
    return f;
  }

  // Gives the run as encoded bytes instead of points, so that a test fixes the exact code used.
  // The bytes are the start x and y, low byte first, then the delta codes, then a 0 that ends the
  // run.
  static RunSpec Raw(std::vector<uint8_t> bytes) {
    RunSpec r;
    r.raw = std::move(bytes);
    return r;
  }

 private:
  int count_ = 0;
};

// In a one-byte code the high nibble is the x step and the low nibble the y step, both signed:
// 0xF0 is x -1, y 0. From the origin (90, 190) the grid points (100, 200), (101, 201) and (100,
// 201) lie 10 or 11 units away, and halving makes all of them 5, so only one point is left at
// scaling 1.
TEST_F(Ch2Vectors, TheShortRunAtThreeScalings) {
  // Start (100, 200), then 0x11 (+1, +1), 0xF0 (-1, 0), then the end.
  Open({Lines({Raw({100, 0, 200, 0, 0x11, 0xF0, 0x00})})});
  struct Case {
    SINT scaling;
    std::vector<POINT> points;
  };
  const Case cases[] = {
      {0, {{10, 10}, {11, 11}, {10, 11}}},
      {1, {{5, 5}}},  // both steps stay within one screen pixel
      {-2, {{40, 40}, {44, 44}, {40, 44}}},
  };
  for (const Case &c : cases) {
    View(c.scaling, 90, 190);
    // The reading before left the layer at the end of the record; without this the next scaling
    // would get no points.
    Again();
    const Decoded d = Decode(&map, &layer, &feature);
    ASSERT_EQ(d.runs.size(), 1u) << c.scaling;
    EXPECT_EQ(Points(d.runs[0]), Points(c.points)) << c.scaling;
    EXPECT_EQ(d.statuses, std::vector<ERRORCODE>{CH2_OK});
    EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);
  }
}

// A nibble of 8 says that a signed byte follows for that axis: 0x85 0xF6 is x -10 from the byte
// and y 5 from the nibble. 0x89 stands apart: both steps follow as bytes, and its 9 is not a y
// step of -7. 0x88 is followed by a whole new point, x and y in two bytes each.
TEST_F(Ch2Vectors, EachCodeFormMovesByItsDelta) {
  struct Case {
    std::vector<uint8_t> codes;
    POINT delta;
  };
  const Case cases[] = {
      {{0x85, 0xF6}, {-10, 5}},
      {{0x58, 0x80}, {5, -128}},
      {{0x89, 0x7F, 0x81}, {127, -127}},
      {{0x77}, {7, 7}},
      {{0x99}, {-7, -7}},
      {{0x9F}, {-7, -1}},
      {{0x07}, {0, 7}},
      {{0x80, 0x00}, {0, 0}},
      {{0x08, 0x00}, {0, 0}},
      {{0x8F, 0x7F}, {127, -1}},
      {{0xF8, 0x7F}, {-1, 127}},
      {{0x89, 0x00, 0x00}, {0, 0}},
      {{0x88, 0x2C, 0x01, 0x90, 0x01}, {300 - 1000, 400 - 1000}},  // the absolute point (300, 400)
  };
  for (const Case &c : cases) {
    // 0x03E8 is 1000. Starting that far from 0 leaves room for the negative steps.
    std::vector<uint8_t> bytes = {0xE8, 0x03, 0xE8, 0x03};  // (1000, 1000)
    bytes.insert(bytes.end(), c.codes.begin(), c.codes.end());
    bytes.push_back(0);
    Open({Lines({Raw(bytes)})});
    View(-1, 0, 0);  // over-zoomed: every code gives a point, doubled
    const Decoded d = Decode(&map, &layer, &feature);
    ASSERT_EQ(d.runs.size(), 1u);
    // Two points are expected even for a step of (0, 0), such as 0x80 0x00, because repeated
    // points are not dropped when over-zoomed.
    ASSERT_EQ(d.runs[0].size(), 2u) << std::hex << int(c.codes[0]);
    EXPECT_EQ(d.runs[0][1].x - d.runs[0][0].x, 2 * c.delta.x) << std::hex << int(c.codes[0]);
    EXPECT_EQ(d.runs[0][1].y - d.runs[0][0].y, 2 * c.delta.y) << std::hex << int(c.codes[0]);
  }
}

TEST_F(Ch2Vectors, ARunOf70PointsFillsABufferOf64AndGoesOn) {
  std::vector<GridPoint> points;
  for (uint16_t i = 0; i < 70; ++i)
    points.push_back({static_cast<uint16_t>(100 + i), static_cast<uint16_t>(100 + (i % 3))});
  Open({Lines({{points, false, true}})});
  View(0, 0, 0);
  VECTORCONTEXT2 vector{};
  MAPDATA2 out{};
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &vector, &out), CH2_REM_BUFFER_FULL);
  // iCount counts coordinates, not points: 64 points are 128 values, x before y. Index 126 is
  // therefore the x of point 63, which is 100 + 63 = 163.
  EXPECT_EQ(out.iCount, 128);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_BUFFER_FULL2);
  EXPECT_EQ(out.iBuf[126], 163);  // the 64th point
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &vector, &out), CH2_OK);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);
  ASSERT_EQ(out.iCount, 14);  // the 64th point again, and the last 6
  EXPECT_EQ(out.iBuf[0], 163);
  EXPECT_EQ(out.iBuf[1], 100 + 63 % 3);
  EXPECT_EQ(out.iBuf[12], 169);
  // Read: the next call gives nothing.
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &vector, &out), CH2_OK);
  EXPECT_EQ(out.iCount, 0);
}

TEST_F(Ch2Vectors, RunListsOfNoneOneAndSeveralRuns) {
  // No runs: the feature's runs are read at once.
  Open({Lines({})});
  VECTORCONTEXT2 vector{};
  MAPDATA2 out{};
  // A value the call has to overwrite, so that the 0 below can only come from ch2_GetVector.
  out.iCount = 99;
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &vector, &out), CH2_OK);
  EXPECT_EQ(out.iCount, 0);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);

  // Two runs of one ring, then a hidden run that begins a ring of its own.
  RunSpec a{{{10, 10}, {20, 10}}, false, true};
  // The two flags after the points are hidden and newRing. With newRing false this run carries on
  // the ring that the run before began.
  RunSpec b{{{20, 10}, {20, 20}}, false, false};
  RunSpec c{{{5, 5}, {6, 6}}, true, true};
  Open({Lines({a, b, c})});
  View(0, 0, 0);
  const Decoded d = Decode(&map, &layer, &feature);
  // The status of a run tells about the one after it: the first says the ring goes on because b
  // does not begin a new one, while b ends its ring because c does.
  EXPECT_EQ(d.statuses, (std::vector<ERRORCODE>{CH2_REM_RING_GOES_ON, CH2_OK, CH2_OK}));
  ASSERT_EQ(d.runs.size(), 3u);
  EXPECT_EQ(Points(d.runs[1]), "20 10 20 20 ");
  EXPECT_EQ(d.hidden, (std::vector<BOOL>{0, 0, 1}));
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);

  // Two runs: the second pointer continues the ring.
  Open({Lines({a, b})});
  View(0, 0, 0);
  VECTORCONTEXT2 v2{};
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &v2, &out), CH2_REM_RING_GOES_ON);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_BUFFER_RETURNED2);
  EXPECT_EQ(ch2_GetVector(&map, &layer, &feature, &v2, &out), CH2_OK);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);
}

TEST_F(Ch2Vectors, TheSecondRunListOfAnAreaElement) {
  Feature f = Lines({});
  f.type = 25;
  chartgen::Element e;
  e.runs = {{{{1, 1}, {2, 2}}, false, true}};
  // Two runs here against one in the first list, with other points, so the result shows which list
  // was read.
  e.secondRuns = {{{{7, 7}, {8, 9}}, false, true}, {{{3, 3}}, false, true}};
  f.elements = {e};
  Open({f});
  View(0, 0, 0);
  const Decoded first = Decode(&map, &layer, &feature);
  ASSERT_EQ(first.runs.size(), 1u);
  EXPECT_EQ(Points(first.runs[0]), "1 1 2 2 ");
  Again();
  const Decoded second = Decode(&map, &layer, &feature, true);
  ASSERT_EQ(second.runs.size(), 2u);
  EXPECT_EQ(Points(second.runs[0]), "7 7 8 9 ");
  EXPECT_EQ(Points(second.runs[1]), "3 3 ");
  // A feature without a second list gives none.
  Open({Lines({{{{1, 1}}, false, true}})});
  // No Again() is needed here, as Open has just walked to the new feature. Its one run belongs to
  // the first list and must not turn up in the second.
  const Decoded none = Decode(&map, &layer, &feature, true);
  EXPECT_TRUE(none.runs.empty());
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_RECORD2);
}

TEST_F(Ch2Vectors, ScalingsBeyondTheDecodingTablesAreComputed) {
  // Steps of every size, decoded at scalings where a table would have run
  // out: each point is floor((grid - origin) / 2^s), repeats dropped.
  std::vector<GridPoint> points = {{40000, 40000}};
  // A fixed seed, so that a failure comes back with the same steps when the test is run again with
  // the same library.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    const int dx = std::uniform_int_distribution<int>(-300, 300)(random);
    const int dy = std::uniform_int_distribution<int>(-9, 9)(random);
    // Steps in x reach 300, more than a signed byte holds, so the run mixes deltas with absolute
    // points. Steps in y are at most 9, which keeps y between 37300 and 42700.
    points.push_back({static_cast<uint16_t>(points.back().x + dx), static_cast<uint16_t>(points.back().y + dy)});
  }
  Open({Lines({{points, false, true}})});
  for (SINT s : {6, 7, 9, 14, 20, 31, 40, 1000}) {
    View(s, 1000, 123);
    Again();
    const Decoded d = Decode(&map, &layer, &feature);
    ASSERT_EQ(d.runs.size(), 1u);
    std::vector<POINT> expect;
    // Shifting a 64-bit value by 1000 is undefined, hence the cap. From 2^40 on nothing changes: a
    // difference of 16-bit size already gives 0, or -1 when it is negative.
    const S64 unit = S64{1} << std::min(s, 40);
    for (size_t i = 0; i < points.size(); ++i) {
      // Division in C++ rounds towards zero, so negative values are handled apart to round down:
      // with a unit of 64, -1 gives -(64 / 64) = -1 and -65 gives -(128 / 64) = -2.
      const auto floorDiv = [&](S64 v) { return static_cast<SINT>(v >= 0 ? v / unit : -((-v + unit - 1) / unit)); };
      const POINT p = {floorDiv(S64{points[i].x} - 1000), floorDiv(S64{points[i].y} - 123)};
      const bool absolute =
          i > 0 && chartgen::IsAbsoluteStep(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
      // A delta that stays on the same pixel adds no point, but an absolute point is kept even
      // when it repeats the last one. At large scalings the expected run is therefore one pixel
      // repeated for the start and each absolute step.
      if (expect.empty() || absolute || p.x != expect.back().x || p.y != expect.back().y) expect.push_back(p);
    }
    EXPECT_EQ(Points(d.runs[0]), Points(expect)) << s;
  }
}

TEST_F(Ch2Vectors, RandomRunsDecodeAsTheOracleSays) {
  std::mt19937 random(51);
  std::vector<RunSpec> runs;
  for (int r = 0; r < 40; ++r) {
    RunSpec run;
    // Lengths run from a single point to 150 points, which takes three buffers: 64, then 63 new
    // ones, then 23.
    const int n = std::uniform_int_distribution<int>(1, 150)(random);
    run.points.push_back({static_cast<uint16_t>(std::uniform_int_distribution<int>(2000, 60000)(random)),
                          static_cast<uint16_t>(std::uniform_int_distribution<int>(2000, 60000)(random))});
    // Steps of every code form: nibbles, bytes and absolute points.
    const int reach = (r % 4 == 0) ? 600 : (r % 4 == 1) ? 7 : (r % 4 == 2) ? 127 : 20;
    // The reach changes with r: up to 600 brings in absolute points, 7 stays within nibbles, and
    // 127 and 20 mix nibbles with bytes.
    for (int i = 1; i < n; ++i) {
      const GridPoint last = run.points.back();
      const int dx = std::uniform_int_distribution<int>(-reach, reach)(random);
      const int dy = std::uniform_int_distribution<int>(-reach, reach)(random);
      // Clamping keeps the point in 16 bits and can shorten the step, so the absolute flag is
      // worked out later from the stored points, not from dx and dy.
      run.points.push_back({static_cast<uint16_t>(std::clamp(last.x + dx, 0, 65535)),
                            static_cast<uint16_t>(std::clamp(last.y + dy, 0, 65535))});
    }
    // Runs 1, 4, 7 and so on carry on the ring before them; Decode still lists them as runs of
    // their own.
    run.newRing = r % 3 != 1;
    runs.push_back(run);
  }
  Open({Lines(runs)});
  for (SINT s : {-2, 0, 3}) {
    // The cast of -2 wraps round, and so does the sum, which comes out as intended: 1500 - 14 =
    // 1486. The other two origins are 1500 and 1521.
    const UINT32 ox = 1500 + static_cast<UINT32>(s) * 7, oy = 1700;
    View(s, ox, oy);
    Again();
    const Decoded d = Decode(&map, &layer, &feature);
    // One line per run: scaling and origin, then x, y and a flag for each point. The oracle needs
    // the flag because an absolute point is kept even where it repeats a pixel.
    std::string input;
    for (const RunSpec &run : runs) {
      input += std::to_string(s) + " " + std::to_string(ox) + " " + std::to_string(oy);
      for (size_t i = 0; i < run.points.size(); ++i) {
        const bool absolute = i > 0 && chartgen::IsAbsoluteStep(run.points[i].x - run.points[i - 1].x,
                                                                run.points[i].y - run.points[i - 1].y);
        input += " " + std::to_string(run.points[i].x) + " " + std::to_string(run.points[i].y) + " " +
                 (absolute ? "1" : "0");
      }
      input += "\n";
    }
    // Sized beforehand, so that a run for which the oracle gives no rows shows as a difference.
    // Each row is the run's index, then x and y.
    std::vector<std::vector<POINT>> expect(runs.size());
    for (const auto &row : RunOracleTool(std::string("python3 ") + build_paths::Source("tests/CHARTLIB/run_oracle.py"), input)) {
      ASSERT_EQ(row.size(), 3u);
      expect.at(static_cast<size_t>(row[0])).push_back({static_cast<SINT>(row[1]), static_cast<SINT>(row[2])});
    }
    // Must hold before the loop below, which indexes d.runs by the number of runs that were put
    // in.
    ASSERT_EQ(d.runs.size(), runs.size()) << s;
    for (size_t r = 0; r < runs.size(); ++r) {
      EXPECT_EQ(Points(d.runs[r]), Points(expect[r])) << "scaling " << s << " run " << r;
    }
  }
}

}  // namespace
