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
  chart_fuzz::EachMap(chartId, power, kWidth * 2, kWidth * 2, [&](MAPCONTEXT2 *pMap) {
    MAPCONTEXT2 &map = *pMap;
    image.rel = {kWidth, kWidth};
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu);
    PLTK_WINDOWINFO wl{};
    pltr_InitWL(&wl, &image.gc, &image.rot, &image.rel, &image.pixel);
    PLT_CONSTDBASE settings{
        PL_METERS,       100,    5, &image.rot, image.fill.get(), PL_TOGGLE_ON, PL_TOGGLE_US, PL_TOGGLE_ON,
        PL_DISPMODE_DAY, PL_USER};
    chart_fuzz::DrawEveryLayer(&wl, &map, nullptr, &settings);
  });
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
