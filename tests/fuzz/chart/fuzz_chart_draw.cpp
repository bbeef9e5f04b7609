// The presentation layer over mutated sample charts: every map drawn through
// the layer loop into a small image, north up and turned, at a plain and an
// over-zoomed view. The loop ends within its layers, reports only its own
// statuses, and writes no pixel outside the image.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart_cell_fuzz.h"

namespace {

constexpr S32 kWidth = 96, kHeight = 64;

struct Image {
  std::vector<U32> pixels = std::vector<U32>(static_cast<size_t>(kWidth / 2) * kHeight);
  std::vector<U32> mask = std::vector<U32>(static_cast<size_t>((kWidth + 31) / 32) * kHeight);
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT rel{}, pixel{kWidth / 2, kHeight / 2};
};

Image &TheImage() {
  static Image *image = [] {
    static const U16 palette[48] = {0x0000, 0x9000, 0xB7F5, 0xFFF5, 0x000A, 0x900A, 0x6FFF, 0x9495,
                                    0x4A4A, 0xF800, 0x07E0, 0xFFE0, 0x001F, 0xB255, 0xB7FF, 0xFFFF};
    gr_SetColorPalette(palette);
    if (plt_InstallPatternsAndBitmaps() != CH2_OK) std::abort();
    auto *i = new Image();
    gr_InitGC(&i->gc, PIXELDIM{kWidth, kHeight}, i->pixels.data());
    gr_PolyFillInit(i->fill.get(), kWidth, kHeight, i->mask.data());
    return i;
  }();
  return *image;
}

void Draw(SINT chartId, SINT power, double degrees) {
  Image &image = TheImage();
  gr_ResetRotationContext(&image.rot);
  gr_SetRotationAngle(&image.rot, degrees);
  const CHARTCONFIG2 config{chartId, TRUE, 2, {0, 0}};
  SINT count = 0;
  if (ch2_GetMapDirectoryCount(&config, &count) != CH2_OK || count <= 0 || count > 64) return;
  std::vector<MAPHEADER2> headers(static_cast<size_t>(count));
  MAPDIRECTORY2 directory{0, count, headers.data()};
  ch2_ClearMapDirectory(&directory);
  ch2_LoadMapDirectory(&config, &directory, nullptr);
  for (SINT m = 0; m < directory.iNumOfMaps; ++m) {
    MAPCONTEXT2 map{};
    ch2_ClearMapHeader(&map);
    ch2_ClearMapZoom(&map);
    ch2_ClearMapView(&map);
    ch2_ClearChartView(&map);
    map.sVideoSize = {kWidth * 2, kWidth * 2};
    ch2_SetMapHeader(&map, &headers[static_cast<size_t>(m)]);
    const POINT centre = {headers[static_cast<size_t>(m)].slResolutionX / 2,
                          headers[static_cast<size_t>(m)].slResolutionY / 2};
    if (CH2_CLASS(ch2_CalcMapZoom(&map, power, kWidth * 2, kWidth * 2)) == 0) continue;
    BOOL inside = 0;
    if (CH2_CLASS(ch2_CalcMapView(&map, &centre, 0, &inside)) == 0) continue;
    ch2_CalcChartView(&map);
    image.rel = {kWidth, kWidth};
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu);
    PLTK_WINDOWINFO wl{};
    pltr_InitWL(&wl, &image.gc, &image.rot, &image.rel, &image.pixel);
    PLT_CONSTDBASE settings{
        PL_METERS,       100,    5, &image.rot, image.fill.get(), PL_TOGGLE_ON, PL_TOGGLE_US, PL_TOGGLE_ON,
        PL_DISPMODE_DAY, PL_USER};
    plt_SetLayerOnOff(&wl, &map, PL_DETAILED, nullptr, nullptr);
    PL_DRAW_FLAGS flags{};
    for (int step = 0;; ++step) {
      if (step > chart_fuzz::kWalkLimit) std::abort();
      const ERRORCODE status = pltr_DrawLayer(&wl, &map, nullptr, &settings, step == 0, &flags);
      if (status == CH2_OK) continue;
      if (status != PL_REM_NO_MORE_LAYERS && CH2_CLASS(status) != 0) std::abort();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, chart_fuzz::SampleCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    for (const SINT power : {12, 17, 20}) {
      for (const double degrees : {0.0, 30.0}) Draw(id, power, degrees);
    }
  });
  return 0;
}
