// The information page filled with the chart objects of the harbour cell
// near its centre (points, areas and lines found, described and put on the
// page with its duplicate and land/lake rules), beside the object-text
// engine finding and describing the same objects alone (goal: within 2
// times).
#include <benchmark/benchmark.h>

#include <memory>

#include "CHARTLIB/xp_text.h"
#include "chart_board.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "harbour.h"
#include "navinfo/t_nav_alarm.h"
#include "t_nav_info_private.h"

namespace {

const char kCell[] = "/mnt/mmc0/HARBOUR.NV2";
constexpr S32 kGridCentre = 25000;  // the map's middle on its grid
constexpr SINT kZoomPower = 12;
// The chart engine measures the search in screen pixels: a radius that meets
// the buoys, lights and wreck round the harbour's middle.
constexpr double kRadius = 100.0;

struct Board {
  Board() {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
  }
  ChartBoard board{kCell, harbour::Cell()};
  SINT id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
  MAPCONTEXT2 map = ChartMapView(id, 800, 480, kZoomPower, kGridCentre, kGridCentre);
  POINT centre{harbour::CentreX(), harbour::CentreY()};
  double radius = kRadius;
  std::unique_ptr<XP_OBJSLIST_CONTEXT> list = std::make_unique<XP_OBJSLIST_CONTEXT>();
};

Board &TheBoard() {
  static Board board;
  return board;
}

void vInit() { xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS); }

void BM_FillThePage(benchmark::State &state) {
  Board &b = TheBoard();
  U32 lines = 0;
  for (auto _ : state) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    XP_INSPECTION hold;
    vInit();
    T_NAV_INFO_bAddChartObjects(&b.map, b.centre, b.radius);
    lines = s_Info.nCount;
  }
  T_NAV_INFO_vReset(0);
  state.counters["lines"] = lines;
}
BENCHMARK(BM_FillThePage)->Name("FillThePageForTheHarbour")->Unit(benchmark::kMicrosecond);

// The baseline: the same searches, each object loaded and described, no page.
void BM_DescribeAlone(benchmark::State &state) {
  Board &b = TheBoard();
  XP_OBJSLIST_CONTEXT *list = b.list.get();
  char text[XP_TEXT_BYTES];
  SINT described = 0;
  for (auto _ : state) {
    XP_INSPECTION hold;
    vInit();
    described = 0;
    for (S32 kind : {XP_SEARCH_POINTS, XP_SEARCH_AREAS, XP_SEARCH_LINES}) {
      xp_reset_objectinfo_list(list);
      T_NAV_INFO_vSetCriteria(&list->sSearchCtx, 0, b.centre, kind == XP_SEARCH_LINES ? 10.0 : b.radius);
      for (SINT first = 1;; first = 0) {
        const ERRORCODE e =
            kind == XP_SEARCH_POINTS ? ch2_FindPoint(&b.map, 0, &list->sFeatureCtx, &list->sSearchCtx, first, 0, 1)
            : kind == XP_SEARCH_AREAS
                ? ch2_FindArea(&b.map, 0, &list->sFeatureCtx, &list->sSearchCtx, first, 0, 1, 0)
                : ch2_FindLine(&b.map, 0, &list->sFeatureCtx, &list->sSearchCtx, first, 0, 1, 0);
        if (e != CH2_OK) break;
        xp_load_object_info(&b.map, list, kind);
      }
      for (SINT i = 0; i < list->sObjsInfo.iMaxLines; ++i) {
        BOOL abbreviated = FALSE;
        if (xp_GetNaturalLanguageString(&list->sObjsInfo.sObjDescr[i], text, &abbreviated) == CH2_OK) ++described;
        benchmark::DoNotOptimize(text);
      }
    }
  }
  state.counters["objects"] = described;
}
BENCHMARK(BM_DescribeAlone)->Name("DescribeTheSameObjectsAlone")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
