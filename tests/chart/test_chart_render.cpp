// The renderer on the harbour chart: the images it renders and reuses, the
// publication after the area fills, the checkpoint's pause and mail, the
// blend of two own-depth-chart images, a chart-library error that is not
// rendered again for ever, and the approved pictures at scales 12, 14 and 16
// north up and turned, and at each detail level.
#include <png.h>

#include <cstring>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_palette.h"
#include "chart_board.h"
#include "chart_render_board.h"
#include "cmd_id.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "harbour.h"
#include "porttable.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "screen_compare.h"
#include "sema_id.h"
#include "t_chart_view.h"

namespace {

class ChartRender : public ChartRenderBoard {};

// Pixels of the image that are not the background.
size_t Drawn(const std::vector<COLOR> &pixels) {
  const COLOR bg = gCOLOR_pcolColorTable[100];
  return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [bg](COLOR c) { return c != bg; }));
}

}  // namespace

// Scale 7 or less, no position, no chart view: nothing; a rendering at
// scales 12, 14 and 16 keys the image with its pixels per metre; a second
// request for the same view renders nothing.
TEST_F(ChartRender, RendersAndReuses) {
  Boat();
  EXPECT_FALSE(Render(7));
  H_DATABASE_bUpdateValueU32(CVEW, SONAR_VIEW_PRIORITY, P_NORMAL);
  EXPECT_FALSE(Render(14));
  H_DATABASE_bUpdateValueU32(CVEW, CHART_VIEW_PRIORITY, P_NORMAL);
  struct CASE {
    S32 scale, ppm;
  };
  for (const CASE &c : {CASE{12, 1048576}, CASE{14, 262144}, CASE{16, 65536}}) {
    ASSERT_TRUE(Render(c.scale));
    CHART_IMAGE *p = Newest();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nChartScale, c.scale);
    EXPECT_EQ(p->nPixelsPerMMM, c.ppm) << c.scale;
    EXPECT_TRUE(p->bRenderComplete);
    EXPECT_GT(Drawn(Pixels(p)), 1000u);
    ASSERT_TRUE(Render(c.scale));
    EXPECT_EQ(Newest(), nullptr) << "rendered again";
  }
}

// At the first layer that is not an area the scale key is written, the
// update flags set and 106 signalled: the picture then holds the fills but
// not yet the symbols; the image is complete at the end.
TEST_F(ChartRender, PublishedAfterTheFills) {
  Boat();
  struct SEEN {
    bool published = false;
    bool complete = true;
    bool signalled = false;
    std::vector<COLOR> pixels;
  };
  static SEEN seen;
  seen = SEEN{};
  chart::s_stateMain.bBitmapUpdateAvailable = FALSE;
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  chart::s_pfnCheckpointProbe = [] {
    CHART_IMAGE *p = chart::s_pChartImage;
    if (seen.published || p == nullptr || p->nChartScale != 14) return;
    seen.published = chart::s_stateMain.bBitmapUpdateAvailable != FALSE;
    seen.complete = p->bRenderComplete != FALSE;
    seen.signalled = L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0) == 0;
    seen.pixels = Pixels(p);
  };
  ASSERT_TRUE(Render(14));
  ASSERT_TRUE(seen.published);
  EXPECT_FALSE(seen.complete);
  EXPECT_TRUE(seen.signalled);
  CHART_IMAGE *p = Newest();
  EXPECT_TRUE(p->bRenderComplete);
  const std::vector<COLOR> final = Pixels(p);
  EXPECT_GT(Drawn(seen.pixels), final.size() / 4) << "the land and shallow water are filled";
  size_t differ = 0;
  for (size_t i = 0; i < final.size(); ++i) differ += final[i] != seen.pixels[i];
  EXPECT_GT(differ, 500u) << "symbols and lines come after publication";
}

// A pause that the view thread does not answer abandons (a short clock
// here); an answered one goes on; a scale change in the mailbox abandons.
TEST_F(ChartRender, Checkpoint) {
  chart::s_nPauseTimeoutMs = 30;
  L_SEMA_SetPending(SEMA_CHART_SLEEP);
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  EXPECT_FALSE(T_CHART_bCheckpointDetailed());
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  EXPECT_TRUE(T_CHART_bCheckpointDetailed());
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  L_SEMA_Signal(SEMA_CHART_AWAKE);
  EXPECT_FALSE(T_CHART_bCheckpointDetailed());

  L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
  auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = FCID("SNCS");
  m->dbValue.u32Val = 15;
  m->bValid = TRUE;
  ASSERT_EQ(L_MBOX_Send(M_CHART, &m->Header.msghdr, 3, 0), 0);
  EXPECT_TRUE(T_CHART_bCheckpointDetailed());
  EXPECT_FALSE(chart::s_bAbortDetailedRender.load());
  EXPECT_FALSE(T_CHART_bCheckpointDetailed());
}

// The view pauses the renderer and resumes it twice while the renderer waits
// at a checkpoint (it took the first pause, then each frame's fast map pauses
// again): once woken, the renderer goes on through its next checkpoints. The
// second pause, left standing after its resume, stopped it at the very next
// one until the view's next resume, a frame later, and a view that paused
// it every frame kept the rendering from ever ending.
TEST_F(ChartRender, APauseMadeWhileTheRendererWaitsEndsWithItsResume) {
  chart::s_nPauseTimeoutMs = 30;
  L_SEMA_SetPending(SEMA_CHART_SLEEP);
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  CHART_DRAW_STATICS st{};
  chart::vPauseChartTask(st);
  // The renderer at its checkpoint: it takes the pause and waits to be woken.
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_CHART_SLEEP, 0), 0);
  chart::vResumeChartTask(st);
  chart::vPauseChartTask(st);
  chart::vResumeChartTask(st);
  // Woken.
  ASSERT_EQ(L_SEMA_WaitTicks(SEMA_CHART_AWAKE, 0), 0);
  EXPECT_FALSE(T_CHART_bCheckpointDetailed()) << "the renderer stopped again for a pause already over";
  EXPECT_FALSE(T_CHART_bCheckpointDetailed());
  // A pause still standing stops it (here until the short time-out).
  chart::vPauseChartTask(st);
  EXPECT_TRUE(T_CHART_bCheckpointDetailed());
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
}

// An abandoned rendering leaves its image unfinished; the next tick renders.
TEST_F(ChartRender, AbandonedAtAPause) {
  Boat();
  chart::s_nPauseTimeoutMs = 1;
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  ASSERT_TRUE(Render(14));
  EXPECT_FALSE(Newest()->bRenderComplete);
  ASSERT_TRUE(Render(14));
  EXPECT_TRUE(Newest()->bRenderComplete);
}

// 0xF800 over 0x001F at alpha 128 gives 0x780F; 0xF81F passes the base.
TEST_F(ChartRender, Blending) {
  EXPECT_EQ(T_CHART_u16BlendPixel(0xF800, 0x001F, 128), 0x780F);
  EXPECT_EQ(T_CHART_u16BlendPixel(0xF81F, 0x1234, 128), 0x1234);
  EXPECT_EQ(T_CHART_u16BlendPixel(0x07E0, 0x0000, 256), 0x07E0);
  EXPECT_EQ(T_CHART_u16BlendPixel(0x07E0, 0xFFFF, 0), 0xFFFF);
  CHART_IMAGE *a = T_CHART_pGetUnusedChartImage(), *b = T_CHART_pGetUnusedChartImage(),
              *c = T_CHART_pGetUnusedChartImage();
  G_BMP_vSet(a->pBitmap, 0x001F);
  G_BMP_vSet(b->pBitmap, 0xF800);
  reinterpret_cast<COLOR *>(b->pBitmap->pBuffer)[5] = 0xF81F;
  T_CHART_vBlendImages(c->pBitmap, a->pBitmap, b->pBitmap, 128);
  const COLOR *out = reinterpret_cast<const COLOR *>(c->pBitmap->pBuffer);
  EXPECT_EQ(out[0], 0x780F);
  EXPECT_EQ(out[5], 0x001F);
  EXPECT_EQ(out[1024 * 768 - 1], 0x780F);
}

// A rendering that ends in a chart-library error is not started again at
// every tick: the same request waits for a change (here of the scale), and
// the error is logged once.
TEST_F(ChartRender, ErrorWaitsForAChange) {
  BreakLayerDrawer();
  Boat();
  ASSERT_TRUE(Render(14));
  CHART_IMAGE *failed = Newest();
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->bRenderComplete);
  EXPECT_EQ(RenderCount(14), 0) << "tried again at once";
  EXPECT_EQ(RenderCount(15), 1) << "not tried after a change";
}

// The approved pictures: scales 12, 14 and 16 north up and turned 30 degrees
// (heading up), and each detail level at scale 14.
TEST_F(ChartRender, ApprovedPictures) {
  struct CASE {
    const char *name;
    U32 scale;
    float heading;
    U32 detail;
  };
  const CASE cases[] = {
      {"render_12_north", 12, 0, 3},   {"render_14_north", 14, 0, 3},   {"render_16_north", 16, 0, 3},
      {"render_12_turned", 12, 30, 3}, {"render_14_turned", 14, 30, 3}, {"render_16_turned", 16, 30, 3},
      {"render_14_detail0", 14, 0, 0}, {"render_14_detail1", 14, 0, 1}, {"render_14_detail2", 14, 0, 2},
      {"render_14_detail4", 14, 0, 4},
  };
  for (const CASE &c : cases) {
    T_CHART_vInvalidateChartImages();
    H_DATABASE_bUpdateValueU32(FCID("SCOR"), c.heading != 0 ? 1 : 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SCDL"), c.detail, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("SCSS"), TRUE, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("SCSD"), 6.0f, P_NORMAL);
    Boat(c.heading);
    ASSERT_TRUE(Render(c.scale)) << c.name;
    ASSERT_NE(Newest(), nullptr) << c.name;
    ASSERT_TRUE(Newest()->bRenderComplete) << c.name;
    screentest::CheckScreen(Pixels(Newest()), CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, "chart", c.name);
  }
}

// The icons of the ports and stations of the cell's port table, after the
// complete image: the stations' tiles at scale 18, none at 19.
TEST_F(ChartRender, PortIcons) {
  chartgen::PortTable ports = chartgen::SamplePortTable();
  for (size_t i = 0; i < ports.sites.size(); ++i) {
    ports.sites[i].x = harbour::CentreX() - 60 + 10 * static_cast<int32_t>(i);
    ports.sites[i].y = harbour::CentreY() - 40 + 8 * static_cast<int32_t>(i);
  }
  chartgen::Chart c = harbour::Chart();
  c.portDirectory = std::vector<uint32_t>{};
  c.portTables = {chartgen::BuildPortBlock(ports)};
  Write(ChartFolder(0) + "/HARBOUR.NV2", chartgen::BuildChart(c));
  Setup();
  Boat();
  const auto tiles = [](const std::vector<COLOR> &pixels) {
    return std::count(pixels.begin(), pixels.end(), static_cast<COLOR>(0x2B5B));
  };
  ASSERT_TRUE(Render(18));
  ASSERT_NE(Newest(), nullptr);
  EXPECT_GT(tiles(Pixels(Newest())), 100);
  ASSERT_TRUE(Render(19));
  ASSERT_NE(Newest(), nullptr);
  EXPECT_EQ(tiles(Pixels(Newest())), 0);
}

// A pop-up image is found again by the reuse test (pane key 0).
TEST_F(ChartRender, PopupReused) {
  Boat();
  chart::s_ChartInPopupWindowCenterMM = POINT{harbour::CentreX(), harbour::CentreY()};
  const auto popup = [] {
    chart::s_pChartImage = nullptr;
    InChartTask([] { T_CHART_bBackgroundRender(14, CHART_TYPE_POPUP, TRUE); });
    return chart::s_pChartImage;
  };
  CHART_IMAGE *p = popup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Chart_Type, 0);
  EXPECT_TRUE(p->bRenderComplete);
  EXPECT_EQ(popup(), nullptr);
}

// A map of area layers only is not presentable before it is complete.
TEST_F(ChartRender, AreasOnlyPublishedAtTheEnd) {
  chartgen::Chart c = harbour::Chart();
  auto &layers = c.maps[0].layers;
  layers.erase(std::remove_if(layers.begin(), layers.end(),
                              [](const chartgen::LayerItem &item) {
                                const auto *l = std::get_if<chartgen::Layer>(&item);
                                return l != nullptr && (l->code & 3) != 2;
                              }),
               layers.end());
  Write(ChartFolder(0) + "/HARBOUR.NV2", chartgen::BuildChart(c));
  Setup();
  Boat();
  static bool s_bSeenEarly;
  s_bSeenEarly = false;
  chart::s_pfnCheckpointProbe = [] {
    if (chart::s_pChartImage != nullptr && chart::s_pChartImage->nChartScale != 7) s_bSeenEarly = true;
  };
  ASSERT_TRUE(Render(14));
  EXPECT_FALSE(s_bSeenEarly);
  ASSERT_NE(Newest(), nullptr);
  EXPECT_EQ(Newest()->nChartScale, 14);
  EXPECT_TRUE(Newest()->bRenderComplete);
}

// A declutter draws the coastline alone; after it the full set again.
TEST_F(ChartRender, Declutter) {
  Boat();
  H_DATABASE_bUpdateValueU32(FCID("SCDL"), 1, P_NORMAL);
  ASSERT_TRUE(Render(14));
  const std::vector<COLOR> full = Pixels(Newest());
  T_CHART_vChartDeclutter();
  T_CHART_vInvalidateChartImages();
  ASSERT_TRUE(Render(14));
  const std::vector<COLOR> coast = Pixels(Newest());
  EXPECT_GT(Drawn(full), Drawn(coast));
  T_CHART_vChartDeclutterHandleZoom();
  T_CHART_vInvalidateChartImages();
  ASSERT_TRUE(Render(14));
  EXPECT_TRUE(Pixels(Newest()) == full);
}
