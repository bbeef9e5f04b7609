// Describing chart objects for the cursor information page, beside its
// baseline: the 100 objects nearest a point of a dense cell (2,000 navaid
// groups of a buoy, its topmark and its light, among 5,000 soundings) found,
// loaded into the object list and each described in a sentence, beside the
// same search alone handing out the same features (the goal: within 2 times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "CHARTLIB/xp_text.h"
#include "chart_board.h"
#include "chart_points.h"
#include "chartgen.h"

namespace {

// This centre is used both as the middle of the view and as the point the search starts from, so
// the nearest objects are sought round the middle of the map view.
constexpr int kCentre = kFixtureCentre;
const char kCell[] = "/mnt/mmc0/OBJECTS.NV2";
constexpr int kSoundings = 5000, kGroups = 2000;
constexpr SINT kObjects = 100;

// The seed is fixed, so repeated runs measure the same cell. uniform works in 10,000 steps and
// does not reach its upper bound: a draw of 2500 between -2000 and 2000 gives -1000.
std::vector<uint8_t> DenseCell() {
  std::mt19937 random(58);
  const auto uniform = [&](double a, double b) { return a + (b - a) * (random() % 10000) / 10000.0; };
  const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
  using chartgen::Value;
  chartgen::Layer soundings, navaids;
  soundings.code = 140;
  navaids.code = 88;
  for (int i = 0; i < kSoundings; ++i) {
    chartgen::Feature f = FixturePoint("SOUNDG", uniform(-2000, 2000), uniform(-2000, 2000));
    f.type = 44;
    f.valueWord = static_cast<uint16_t>(random() % 400);
    soundings.features.emplace_back(std::in_place_index<0>, f);
  }
  // The three features of a group share x and y. Shape, colour and topmark alternate together:
  // even groups get BOYSHP 2, COLOUR 3 and TOPSHP 5, odd ones 1, 4 and 1.
  for (int i = 0; i < kGroups; ++i) {
    const double x = uniform(-2000, 2000), y = uniform(-2000, 2000);
    const uint8_t colour = i % 2 == 0 ? 3 : 4;
    for (const chartgen::Feature &f :
         {FixturePoint("BOYLAT", x, y,
                       {{a("BOYSHP"), Value::Number(i % 2 == 0 ? 2 : 1)}, {a("COLOUR"), Value::Bytes({colour})}}, true),
          FixturePoint("TOPMAR", x, y,
                       {{a("TOPSHP"), Value::Number(i % 2 == 0 ? 5 : 1)}, {a("COLOUR"), Value::Bytes({colour})}}, true),
          FixturePoint("LIGHTS", x, y,
                       {{a("COLOUR"), Value::Bytes({colour})},
                        {a("LITCHR"), Value::Number(2)},
                        {a("SIGPER"), Value::Number(400)},
                        {a("VALNMR"), Value::Number(30)}})}) {
      navaids.features.emplace_back(std::in_place_index<0>, f);
    }
  }
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  // The layer is copied into the map here, so its features must be complete by now.
  map.layers.emplace_back(std::in_place_index<0>, soundings);
  map.layers.emplace_back(std::in_place_index<0>, navaids);
  chartgen::Chart chart;
  chart.maps.push_back(map);
  return chartgen::BuildChart(chart);
}

struct Board {
  // Members are built in this order: ChartBoard must write the file and set up the cache before id
  // opens it.
  ChartBoard board{kCell, DenseCell()};
  SINT id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
  std::unique_ptr<XP_OBJSLIST_CONTEXT> list = std::make_unique<XP_OBJSLIST_CONTEXT>();
  SINT features = 0;  // what the description took, for the baseline
};

Board &TheBoard() {
  static Board board;
  return board;
}

// The search round the centre for points (soundings rejected), one call.
ERRORCODE eNext(MAPCONTEXT2 *pMap, SEARCHCONTEXT2 *pSearch, FEATURECONTEXT2 *pOut, bool first) {
  // A first call clears the search context and sets the target; later calls continue from what the
  // context holds, so the caller must keep it unchanged between them.
  if (first) {
    *pSearch = SEARCHCONTEXT2{};
    const chartgen::MapHeader m = chartgen::FixtureMap();
    pSearch->sCriteria.lLongitudeCoordinates = m.left + kCentre;
    pSearch->sCriteria.lLatitudeCoordinates = m.bottom + kCentre;
  }
  return ch2_FindPoint(pMap, 0, pOut, pSearch, first ? 1 : 0, 0, 1);
}

void BM_DescribeNearest100Objects(benchmark::State &state) {
  Board &b = TheBoard();
  MAPCONTEXT2 map = ChartMapView(b.id, 800, 480, 14, kCentre, kCentre);
  XP_OBJSLIST_CONTEXT *list = b.list.get();
  char text[XP_TEXT_BYTES];
  for (auto _ : state) {
    XP_INSPECTION hold;
    xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
    xp_reset_objectinfo_list(list);
    SINT features = 0;
    // The loop counts listed objects, not features, as the two numbers may differ. A search that
    // ends early leaves a shorter list, which the objects counter then shows.
    for (bool first = true; list->sObjsInfo.iMaxLines < kObjects; first = false) {
      if (eNext(&map, &list->sSearchCtx, &list->sFeatureCtx, first) != CH2_OK) break;
      xp_load_object_info(&map, list, XP_SEARCH_POINTS);
      ++features;
    }
    for (SINT i = 0; i < list->sObjsInfo.iMaxLines; ++i) {
      BOOL abbreviated = FALSE;
      xp_GetNaturalLanguageString(&list->sObjsInfo.sObjDescr[i], text, &abbreviated);
      benchmark::DoNotOptimize(text);
    }
    // Kept on the shared board so that the baseline can ask for the same number of features.
    b.features = features;
  }
  state.counters["objects"] = list->sObjsInfo.iMaxLines;
  state.counters["features"] = b.features;
}
BENCHMARK(BM_DescribeNearest100Objects)->Name("DescribeNearest100Objects")->Unit(benchmark::kMillisecond);

// The baseline: the same search handing out as many features, nothing
// loaded or described.
void BM_SearchAlone(benchmark::State &state) {
  Board &b = TheBoard();
  MAPCONTEXT2 map = ChartMapView(b.id, 800, 480, 14, kCentre, kCentre);
  // If the describing benchmark has not run in this process, for instance because a filter left it
  // out, the count falls back to 3 * 100 = 300 features.
  const SINT wanted = b.features > 0 ? b.features : 3 * kObjects;
  SEARCHCONTEXT2 search{};
  FEATURECONTEXT2 feature{};
  for (auto _ : state) {
    for (SINT i = 0; i < wanted; ++i) {
      // Index 0 restarts the search in every iteration, so the contexts can live outside the timed
      // loop.
      if (eNext(&map, &search, &feature, i == 0) != CH2_OK) break;
    }
    benchmark::DoNotOptimize(feature);
  }
  state.counters["features"] = wanted;
}
BENCHMARK(BM_SearchAlone)->Name("DescribeNearest100Objects_Baseline_SearchAlone")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
