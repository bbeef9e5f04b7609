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
#include "chart_dense.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "graphics/g_bitmap.h"

namespace {

constexpr S32 kWidth = 1024, kHeight = 768;
const char kCell[] = "/mnt/mmc0/DRAW.NV2";

// The image, its fill work area, and the cell opened on a board.
struct Board {
  ChartBoard board{kCell, chart_dense::DenseCell()};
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
  MAPCONTEXT2 Map() const { return ChartMapView(id, kWidth, kHeight, 14, chart_dense::kCentre, chart_dense::kCentre); }

  void Clear() { std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu); }
};

Board &TheBoard() {
  static Board board;
  return board;
}

std::vector<chart_dense::Shape2> Decoded() {
  Board &b = TheBoard();
  return chart_dense::Decoded(b.Map(), &b.gc, &b.rot, &b.centre, &b.centre);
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
  const std::vector<chart_dense::Shape2> shapes = Decoded();
  for (auto _ : state) {
    b.Clear();
    chart_dense::DrawDirect(shapes, b.fill.get(), &b.gc);
    benchmark::DoNotOptimize(b.pixels.data());
  }
}

BENCHMARK(DrawLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(RasterDirect)->Name("DrawLayers_Baseline_RasterDirect")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
