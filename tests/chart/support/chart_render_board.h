// The harbour chart on the card in slot 0, set up as the chart set, with the
// chart palette and symbols installed, the chart view current and north up:
// the board of the renderer's tests. Rendering runs in the chart task's
// thread; chart::s_pChartImage tells which image the last rendering took.
#pragma once

#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_palette.h"
#include "chart_board.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "harbour.h"

class ChartRenderBoard : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    plt_InstallPatternsAndBitmaps();
    static FONT fonts[3];
    static const bool bFonts = [] {
      fnt_INIT_Roduvidis06x09(&fonts[0]);
      fnt_INIT_Roduvidis06x11(&fonts[1]);
      fnt_INIT_Roduvidis09x15(&fonts[2]);
      for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
      return true;
    }();
    (void)bFonts;
    Insert(0);
    Write(ChartFolder(0) + "/HARBOUR.NV2", harbour::Cell());
    Setup();
    ASSERT_TRUE(chart::s_bChartsAvailable.load());
    H_DATABASE_bUpdateValueU32(CVEW, CHART_VIEW_PRIORITY, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
    s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
    s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
  }
  // The boat at the chart's centre, heading as given.
  static void Boat(float fHeading = 0.0f, S32 dx = 0, S32 dy = 0) {
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), harbour::CentreY() + dy, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), harbour::CentreX() + dx, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("IHDG"), fHeading, P_NORMAL);
  }
  // One background rendering of the main chart at the scale; its answer.
  static bool Render(U32 scale) {
    chart::s_pChartImage = nullptr;
    BOOLEAN b = FALSE;
    InChartTask([&] { b = T_CHART_bBackgroundRender(scale, CHART_TYPE_MAIN, TRUE); });
    return b != FALSE;
  }
  // 1 when a rendering at the scale took an image, else 0.
  static int RenderCount(U32 scale) {
    Render(scale);
    return chart::s_pChartImage != nullptr ? 1 : 0;
  }
  static CHART_IMAGE *Newest() { return chart::s_pChartImage; }
  static std::vector<COLOR> Pixels(const CHART_IMAGE *p) {
    const BITMAP *b = p->pBitmap;
    std::vector<COLOR> v(static_cast<size_t>(b->pixels_wide) * b->pixels_high);
    const COLOR *src = reinterpret_cast<const COLOR *>(b->pBuffer);
    for (S32 y = 0; y < b->pixels_high; ++y) {
      std::copy_n(src + static_cast<size_t>(y) * b->__u32PixelWidthOfBuffer, b->pixels_wide,
                  v.begin() + static_cast<size_t>(y) * b->pixels_wide);
    }
    return v;
  }
  // Every rendering ends in a chart-library error at its third layer.
  static void BreakLayerDrawer() {
    chart::s_pfnDrawLayer = [](PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, RESOURCECONTEXT2 *res, PLT_CONSTDBASE *set,
                               BOOL first, PL_DRAW_FLAGS *flags) -> ERRORCODE {
      static int n = 0;
      if (first) n = 0;
      if (++n == 3) return 0x00008119u;
      return pltr_DrawLayer(wl, map, res, set, first, flags);
    };
  }
};
