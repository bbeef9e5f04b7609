// Drawing a chart image, beside a baseline of the same drawing without the
// chart engine: the area and line layers of a dense cell (1,200 areas of 48
// to 160 points, 2,000 lines of 100 points, all in view) rendered into a
// 1,024 by 768 image through the presentation layer's layer loop, and the
// same vertices, decoded and placed beforehand into memory, filled and stroked
// with the raster library directly in the same colours (the goal: within 3
// times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_palette.h"
#include "chart_board.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "graphics/g_bitmap.h"

namespace {

constexpr S32 kWidth = 1024, kHeight = 768;
constexpr int kCentre = 25000;
const char kCell[] = "/mnt/mmc0/DRAW.NV2";

chartgen::GridPoint P(double x, double y) {
  return {static_cast<uint16_t>(std::lround(kCentre + x)), static_cast<uint16_t>(std::lround(kCentre + y))};
}

chartgen::Feature Shape(const char *cls, std::vector<chartgen::GridPoint> points, chartgen::Attributes attributes) {
  chartgen::Feature f;
  f.type = 24;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.grid = {65535, 65535, 0, 0};
  for (const chartgen::GridPoint &p : points) {
    f.grid.x1 = std::min(f.grid.x1, p.x);
    f.grid.y1 = std::min(f.grid.y1, p.y);
    f.grid.x2 = std::max(f.grid.x2, p.x);
    f.grid.y2 = std::max(f.grid.y2, p.y);
  }
  f.runs = {chartgen::Run(std::move(points))};
  return f;
}

chartgen::Layer Layer(uint8_t code, const std::vector<chartgen::Feature> &features, int32_t lower, int32_t upper) {
  chartgen::Layer layer;
  layer.code = code;
  layer.lower = lower;
  layer.upper = upper;
  for (const chartgen::Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, f);
  return layer;
}

// Areas in three layers (two depth bands and land), lines in two (contours
// and overhead cables), all within the view of power 14 round the centre.
std::vector<uint8_t> DenseCell() {
  std::mt19937 random(52);
  const auto uniform = [&](double a, double b) { return a + (b - a) * (random() % 10000) / 10000.0; };
  std::vector<chartgen::Feature> areas[3];
  for (int i = 0; i < 1200; ++i) {
    const double cx = uniform(-440, 440), cy = uniform(-320, 320), r = uniform(20, 90);
    const int n = 48 + static_cast<int>(random() % 113);
    std::vector<chartgen::GridPoint> ring;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n, w = 1 + 0.2 * std::sin(5 * a + i);
      ring.push_back(P(cx + r * w * std::cos(a), cy + r * w * std::sin(a)));
    }
    ring.push_back(ring.front());
    const char *cls = i % 3 == 2 ? "LNDARE" : "DEPARE";
    areas[i % 3].push_back(Shape(cls, ring, {}));
  }
  std::vector<chartgen::Feature> contours, cables;
  for (int i = 0; i < 2000; ++i) {
    double x = uniform(-480, 480), y = uniform(-360, 360);
    std::vector<chartgen::GridPoint> line;
    for (int k = 0; k < 100; ++k) {
      x = std::clamp(x + uniform(-6, 6), -500.0, 500.0);
      y = std::clamp(y + uniform(-6, 6), -380.0, 380.0);
      line.push_back(P(x, y));
    }
    if (i % 10 == 9) {
      cables.push_back(Shape("CBLOHD", line, {}));
    } else {
      contours.push_back(Shape("DEPCNT", line, {{chartgen::AttributeCode("VALDCO"), chartgen::Value::Number(50)}}));
    }
  }
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  for (chartgen::Layer layer : {Layer(38, areas[0], 0, 20), Layer(38, areas[1], 20, 50), Layer(62, areas[2], 0, 0),
                                Layer(37, contours, 0, 0), Layer(25, cables, 0, 0)}) {
    map.layers.emplace_back(std::in_place_index<0>, layer);
  }
  chartgen::Chart chart;
  chart.maps.push_back(map);
  return chartgen::BuildChart(chart);
}

// The image, its fill work area, and the cell opened on a board.
struct Board {
  ChartBoard board{kCell, DenseCell()};
  SINT id = -1;
  std::vector<U32> pixels = std::vector<U32>(static_cast<size_t>(kWidth / 2) * kHeight);
  std::vector<U32> mask = std::vector<U32>(static_cast<size_t>(kWidth / 32) * kHeight);
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT centre{kWidth / 2, kHeight / 2};

  Board() {
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    plt_InstallPatternsAndBitmaps();
    id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
    gr_InitGC(&gc, PIXELDIM{kWidth, kHeight}, pixels.data());
    gr_PolyFillInit(fill.get(), kWidth, kHeight, mask.data());
    gr_ResetRotationContext(&rot);
  }

  // The map context of the view of power 14 round the centre, every layer on.
  MAPCONTEXT2 Map() const { return ChartMapView(id, kWidth, kHeight, 14, kCentre, kCentre); }

  void Clear() { std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu); }
};

Board &TheBoard() {
  static Board board;
  return board;
}

// What the baseline draws: each feature's placed vertices, in drawing order,
// filled or stroked in its colour.
struct Shape2 {
  std::vector<POINT> points;
  WL_COLOR colour;
  bool bArea;
};

std::vector<Shape2> Decoded() {
  Board &b = TheBoard();
  MAPCONTEXT2 map = b.Map();
  PLTK_WINDOWINFO wl{};
  pltr_InitWL(&wl, &b.gc, &b.rot, &b.centre, &b.centre);
  std::vector<Shape2> shapes;
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  for (SINT index = 1; ch2_GetLayer(&map, &layer, index) == CH2_OK; index = 0) {
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    const bool bArea = (code & 3) == 2;
    const MAPLAYER2 &info = layer.sLayerInformation;
    const PL_AREA_REQUEST areaRequest = {code,   info.slLimitLower, info.slLimitUpper, layer.ucUnitOfMeasure,
                                         5,      PL_METERS,         PL_DISPMODE_DAY,   PL_TOGGLE_ON,
                                         nullptr};
    const PL_LINE_REQUEST lineRequest = {code, 255, PL_METERS, PL_DISPMODE_DAY};
    while (ch2_GetFeature(&map, &layer, &feature, CH2_FILTER_VIEW) == CH2_OK) {
      Shape2 shape{{}, 0, bArea};
      if (bArea) {
        AREA_LAYER_DATA s{};
        pl_ProcessAreaData(&map, &feature, &areaRequest, &s);
        shape.colour = s.NumOfAreas > 0 ? s.AreaData[0].AreaColor : 15;
      } else {
        LINE_LAYER_DATA s{};
        pl_ProcessLineData(&map, &feature, &lineRequest, &s);
        shape.colour = s.NumOfLines > 0 ? s.LineData[0].LineColor : 0;
      }
      VECTORCONTEXT2 vector{};
      for (;;) {
        MAPDATA2 out{};
        const ERRORCODE status = ch2_GetVector(&map, &layer, &feature, &vector, &out);
        for (SINT i = shape.points.empty() ? 0 : 2; i + 1 < out.iCount; i += 2) {
          shape.points.push_back({out.iBuf[i], out.iBuf[i + 1]});
        }
        if (status == CH2_OK && layer.usCurrentState == LAYERSTATE_ENDOF_RECORD2) break;
      }
      plr_RotateVectorialData(&wl, &b.rot, shape.points.data(), static_cast<S32>(shape.points.size()), TRUE);
      shapes.push_back(std::move(shape));
    }
  }
  return shapes;
}

// The layer loop of the presentation layer, through the chart block cache.
void DrawLayers(benchmark::State &state) {
  Board &b = TheBoard();
  MAPCONTEXT2 map = b.Map();
  PLTK_WINDOWINFO wl{};
  PLT_CONSTDBASE settings{
      PL_METERS, 255, 5, &b.rot, b.fill.get(), PL_TOGGLE_ON, PL_TOGGLE_US, PL_TOGGLE_ON, PL_DISPMODE_DAY, PL_DETAILED};
  for (auto _ : state) {
    b.Clear();
    pltr_InitWL(&wl, &b.gc, &b.rot, &b.centre, &b.centre);
    PL_DRAW_FLAGS flags{};
    for (BOOL first = TRUE; pltr_DrawLayer(&wl, &map, nullptr, &settings, first, &flags) == CH2_OK; first = FALSE) {
    }
    benchmark::DoNotOptimize(b.pixels.data());
  }
}

// The same vertices from memory, filled and stroked with the raster library.
void RasterDirect(benchmark::State &state) {
  Board &b = TheBoard();
  const std::vector<Shape2> shapes = Decoded();
  for (auto _ : state) {
    b.Clear();
    for (const Shape2 &s : shapes) {
      if (s.bArea) {
        if (s.colour == 15) continue;
        gr_PolyFillStart(b.fill.get(), nullptr, 1);
        gr_PolyFillAddVertices(b.fill.get(), s.points.data(), static_cast<S32>(s.points.size()));
        gr_PolyFillProcess(b.fill.get(), nullptr);
        gr_PolyFillDraw(b.fill.get(), &b.gc, static_cast<S32>(s.colour), nullptr);
      } else {
        gr_SetColor(&b.gc, static_cast<S32>(s.colour));
        gr_SetAbsPenPos(&b.gc, s.points[0].x, s.points[0].y);
        for (size_t i = 1; i < s.points.size(); ++i) gr_DrawAbsLine(&b.gc, s.points[i].x, s.points[i].y);
      }
    }
    benchmark::DoNotOptimize(b.pixels.data());
  }
}

BENCHMARK(DrawLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(RasterDirect)->Name("DrawLayers_Baseline_RasterDirect")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
