// A chart image for the presentation layer's tests: a 16-bit surface with its
// graphics context, the polygon-fill work area, the rotation, the drawing
// context and the settings of one rendering, with the chart palette loaded as
// the chart task loads it and the patterns installed as the platform set-up
// installs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_palette.h"
#include "chart_walk.h"
#include "graphics/g_bitmap.h"

namespace pl_render {

// The white-background palette at colour-table entry 148, the raster
// library's palette pointing there, and the chart's patterns installed.
inline void LoadChartColours() {
  COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
  gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
  ASSERT_EQ(plt_InstallPatternsAndBitmaps(), CH2_OK);
}

// The RGB565 colour of a palette index or a direct colour.
inline U16 Rgb(WL_COLOR colour) {
  return (colour & WL_DIRECT) != 0 ? static_cast<U16>(colour & 0xFFFF) : acCartographyPaletteWhiteBackground[colour];
}

struct Image {
  S32 width, height;
  std::vector<U32> pixels;  // two pixels a word, as the raster library keeps them
  std::vector<U32> mask;    // the polygon fill's scratch mask
  std::vector<U32> inverse;
  std::unique_ptr<GL_POLYFILL> fill;
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT centreRel{}, centrePixel{};
  PLTK_WINDOWINFO wl{};
  PLT_CONSTDBASE settings{};

  // A white image; the chart view's centre of rotation at centreRel, placed
  // at the image's centre.
  Image(S32 w, S32 h, POINT rel, double degrees = 0.0, bool bInverseMask = false)
      : width(w),
        height(h),
        pixels(static_cast<size_t>((w + 1) / 2) * static_cast<size_t>(h)),
        mask(static_cast<size_t>((w + 31) / 32) * static_cast<size_t>(h)),
        inverse(bInverseMask ? mask.size() : 0),
        fill(std::make_unique<GL_POLYFILL>()) {
    gr_InitGC(&gc, PIXELDIM{w, h}, pixels.data());
    Clear(acCartographyPaletteWhiteBackground[15]);
    gr_PolyFillInit(fill.get(), w, h, mask.data());
    fill->inversefillmask = bInverseMask ? inverse.data() : nullptr;
    gr_PolyFillClearInverseMask(fill.get());
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, degrees);
    centreRel = rel;
    centrePixel = {w / 2, h / 2};
    pltr_InitWL(&wl, &gc, &rot, &centreRel, &centrePixel);
    settings.DepthUnit = PL_METERS;
    settings.ucDepthContour = 255;
    settings.ucSafetyContour = 5;
    settings.pRotateInfo = &rot;
    settings.pPolyFillDescr = fill.get();
    settings.LightSectorsOn = PL_TOGGLE_ON;
    settings.PresentationType = PL_TOGGLE_US;
    settings.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
    settings.DispMode = PL_DISPMODE_DAY;
    settings.ChartDetail = PL_DETAILED;
  }

  void Clear(U16 colour) {
    for (U32 &w : pixels) w = colour | (static_cast<U32>(colour) << 16);
  }

  // The pixel at (x, y), y upwards.
  U16 At(S32 x, S32 y) const {
    const S32 row = height - 1 - y;
    const U32 w = pixels[static_cast<size_t>(row) * static_cast<size_t>((width + 1) / 2) + static_cast<size_t>(x / 2)];
    return static_cast<U16>((x & 1) != 0 ? w >> 16 : w & 0xFFFF);
  }

  // The pixels top row first, as the PNG helpers take them.
  std::vector<U16> Rows() const {
    std::vector<U16> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (S32 y = height - 1; y >= 0; --y)
      for (S32 x = 0; x < width; ++x) out.push_back(At(x, y));
    return out;
  }

  // How many pixels have the colour.
  size_t Count(U16 colour) const {
    size_t n = 0;
    for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }

  // The colours present.
  std::set<U16> Colours() const {
    std::set<U16> out;
    for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x) out.insert(At(x, y));
    return out;
  }

  // Every layer of the map through the layer loop: the final status and the
  // statuses of the steps.
  ERRORCODE DrawAll(MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources, std::vector<ERRORCODE> *pSteps = nullptr,
                    std::vector<PL_DRAW_FLAGS> *pFlags = nullptr) {
    PL_DRAW_FLAGS flags{};
    for (int step = 0; step < 1000; ++step) {
      const ERRORCODE status = pltr_DrawLayer(&wl, map, resources, &settings, step == 0, &flags);
      if (pSteps != nullptr) pSteps->push_back(status);
      if (pFlags != nullptr) pFlags->push_back(flags);
      if (status != CH2_OK) return status;
    }
    ADD_FAILURE() << "the layer loop does not end";
    return 0;
  }
};

}  // namespace pl_render
