// The 3-D chart task's directory of datasets over small datasets written on
// the board's cards: which cards are read, the 64-entry limit, files that are
// not datasets, the strict bounds and the zoom steps that show 3-D.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DAMLIB/damlib.h"
#include "LSVC/l_path.h"
#include "chart/t_chart_highway.h"
#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "fcid.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"
#include "terraingen.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_chart_3d_task.h"
#include "view/t_view.h"
#include "test_tasks.h"

namespace {

namespace fs = std::filesystem;

class Chart3DDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("chart3d-dir-" + std::to_string(getpid()));
    fs::remove_all(root_);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
  }
  void TearDown() override {
    fs::remove_all(root_);
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  // A dataset of 2 x 1 tiles of 2,048 m from (x, y) on the card in the slot.
  void Dataset(int slot, const std::string &name, double x, double y) {
    terraingen::Options o;
    o.levels = 2;
    o.originX = x;
    o.originY = y;
    Write(slot, name, terraingen::BuildDataset(o).file);
  }
  // The same with its texture links and its tiles in "3D/" beside it.
  void FullDataset(int slot, const std::string &stem, double x, double y) {
    terraingen::Options o;
    o.levels = 2;
    o.originX = x;
    o.originY = y;
    o.linkLevels = 1;
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    Write(slot, stem + ".DDS", d.file);
    Write(slot, stem + ".D2T", d.links);
    for (const auto &[file, bytes] : d.dataFiles) Write(slot, "3D/" + file, bytes);
  }
  void Write(int slot, const std::string &name, const std::vector<uint8_t> &bytes) {
    const fs::path dir = root_ / ("mnt/mmc" + std::to_string(slot)) / "RODUVIDI/CHARTS";
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  static void Cards(bool b0, bool b1) {
    if (b0) H_DATABASE_bUpdateValueU32(FCID("CSD0"), 1, P_NORMAL);
    if (b1) H_DATABASE_bUpdateValueU32(FCID("CSD1"), 1, P_NORMAL);
  }
  // A card dataset under the boat, the 3-D view on.
  void BoatOverADataset() {
    FullDataset(0, "FULL", 0, 0);
    Cards(true, false);
    H_DATABASE_bUpdateValueBoolean(FCID("SP3E"), TRUE, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), 1024, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), 1024, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, P_NORMAL);
    L_MBOX_DefineSema(M_CHART3D, SEMA_MBOX_CHART3D);
  }
  struct PassResult {
    CHART_3D_TASK_STATE state;
    bool published;
    bool gui;
    NAV_VIEW_INFO frame;
  };
  // The task started, its directory set up, then one pass of its loop in
  // view s_view (its change already seen), in the task's thread.
  static inline S32 s_view = 23;
  static PassResult PassOnce() {
    static PassResult s_r;
    s_r = PassResult{};
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), 1, P_NORMAL);
    EXPECT_EQ(TEST_s32StartTask(39,
                                [] {
                                  T_CHART_3D_vStart();
                                  // The chart task's set-up is done.
                                  L_SEMA_Signal(SEMA_CHART3D_SETUP);
                                  T_CHART_3D_vSetup3dCharts();
                                  T_CHART_3D_vHandleMail();
                                  H_DATABASE_bUpdateValueS32(FCID("CVEW"), s_view, P_NORMAL);
                                  T_CHART_3D_vHandleMail();
                                  // A message, so that a pass without data does not wait.
                                  auto *p = static_cast<MSG_FREEZE_3D_LAYER *>(
                                      H_MEMORY_pvMalloc(sizeof(MSG_FREEZE_3D_LAYER)));
                                  *p = MSG_FREEZE_3D_LAYER{};
                                  p->header.Cmd = CMD_ID_FREEZE_3D_LAYER;
                                  L_MBOX_Send(M_CHART3D, &p->header.msghdr, NORMAL_PRIORITY, 0);
                                  T_CHART_3D_vPass();
                                  s_r.gui = T_CHART_3D_rTaskState().bGuiActivity;
                                  s_r.state = T_CHART_3D_rTaskState();
                                  s_r.published = T_CHART_3D_bGetCopyOfActiveNVI(&s_r.frame) != FALSE;
                                  T_CHART_3D_vHandleMail();
                                  T_CHART_3D_vCloseDataset();
                                }),
              0);
    EXPECT_TRUE(TEST_bWaitTaskEnded(39));
    return s_r;
  }
  fs::path root_;
};

}  // namespace

// Both cards hold a dataset; the chart source decides whether the left
// card's is listed (the right card's always is); a card not present is not
// read.
TEST_F(Chart3DDirectory, ChartSourceChoosesTheCards) {
  Dataset(0, "LEFT.DDS", 0, 0);
  Dataset(1, "RIGHT.DDS", 8192, 0);
  struct CASE {
    bool bCard0;
    int nSource;  // -1: not set
    U32 u32Listed;
  };
  for (const CASE c : {CASE{true, -1, 2}, CASE{true, 0, 2}, CASE{true, 2, 2}, CASE{true, 3, 2}, CASE{true, 1, 1},
                       CASE{true, 4, 1}, CASE{false, 0, 1}}) {
    H_DATABASE_vInit();
    Cards(c.bCard0, true);
    if (c.nSource >= 0) H_DATABASE_bUpdateValueU32(FCID("SCSL"), static_cast<U32>(c.nSource), P_NORMAL);
    T_CHART_3D_vScan3dCharts();
    ASSERT_EQ(T_CHART_3D_u32Num3dCharts(), c.u32Listed) << c.bCard0 << " " << c.nSource;
    const CHART_3D_DIR_ENTRY *pLast = T_CHART_3D_pDirEntry(c.u32Listed - 1);
    EXPECT_EQ(pLast->nDevice, 1);
    EXPECT_EQ(pLast->filename, "/mnt/mmc1/RODUVIDI/CHARTS/RIGHT.DDS");
    EXPECT_EQ(pLast->sChartBounds.s32West, 8192);
    EXPECT_EQ(pLast->sChartBounds.s32East, 8192 + 4096);
    EXPECT_EQ(pLast->sChartBounds.s32South, 0);
    EXPECT_EQ(pLast->sChartBounds.s32North, 2048);
  }
}

// Sixty-five datasets: the first 64 in folder order are listed. A ".DDS"
// that is not a dataset and other files are passed over.
TEST_F(Chart3DDirectory, AtMost64DatasetsAndOnlyDatasets) {
  Write(0, "BROKEN.DDS", std::vector<uint8_t>(64, 0x55));
  Dataset(0, "OTHER.D3D", 0, 0);
  for (int i = 0; i < 65; ++i) Dataset(0, "T" + std::to_string(i) + ".DDS", 4096.0 * i, 0);
  Cards(true, false);
  T_CHART_3D_vScan3dCharts();
  EXPECT_EQ(T_CHART_3D_u32Num3dCharts(), 64u);
  EXPECT_EQ(T_CHART_3D_pDirEntry(64), nullptr);
  for (U32 i = 0; i < 64; ++i) EXPECT_NE(T_CHART_3D_pDirEntry(i)->filename.find(".DDS"), std::string::npos);
}

// Two datasets side by side share the edge x = 4,096: a centre on it, or on
// an outer edge, belongs to neither; one metre inside belongs to one.
TEST_F(Chart3DDirectory, BoundsAreStrict) {
  Dataset(0, "A.DDS", 0, 0);
  Dataset(0, "B.DDS", 4096, 0);
  Cards(true, false);
  T_CHART_3D_vScan3dCharts();
  ASSERT_EQ(T_CHART_3D_u32Num3dCharts(), 2u);
  const S32 a = T_CHART_3D_pDirEntry(0)->sChartBounds.s32West == 0 ? 0 : 1, b = 1 - a;
  struct CASE {
    POINT pt;
    S32 nFound;
  };
  for (const CASE c : {CASE{{4096, 1000}, -1}, CASE{{4095, 1000}, a}, CASE{{4097, 1000}, b}, CASE{{2000, 0}, -1},
                       CASE{{2000, 2048}, -1}, CASE{{0, 1000}, -1}, CASE{{8192, 1000}, -1}, CASE{{1, 1}, a},
                       CASE{{8191, 2047}, b}}) {
    EXPECT_EQ(T_CHART_3D_nFindDataset(c.pt), c.nFound) << c.pt.x << "," << c.pt.y;
  }
}

TEST(Chart3DScales, OnlyZoomSteps16To21Show3D) {
  for (S32 s : {0, 8, 15, 22, 25}) EXPECT_FALSE(T_CHART_3D_bScaleShows3D(s)) << s;
  for (S32 s = 16; s <= 21; ++s) EXPECT_TRUE(T_CHART_3D_bScaleShows3D(s)) << s;
}

// A dataset with its texture links loads: its origin, its two tiles' bounds
// in Mercator metres, outlined over the perspective view when the map
// borders are shown; one without its link file does not load, and leaves no
// tiles behind.
TEST_F(Chart3DDirectory, LoadingListsTheTilesAndAFailureLeavesNone) {
  std::vector<U8> load(1 << 20), cache(64 * 4096);
  ASSERT_EQ(InitDamLib(static_cast<int>(load.size()), load.data(), 64, 4096, cache.data()), 1);
  FullDataset(0, "FULL", 8192, 4096);
  Dataset(0, "BARE.DDS", 0, 0);
  Cards(true, false);
  T_CHART_3D_vScan3dCharts();
  ASSERT_EQ(T_CHART_3D_u32Num3dCharts(), 2u);
  CHART_3D_DIR_ENTRY full = *T_CHART_3D_pDirEntry(0), bare = *T_CHART_3D_pDirEntry(1);
  if (full.filename.find("FULL") == std::string::npos) std::swap(full, bare);

  ASSERT_TRUE(T_CHART_3D_bLoadDataset(&full));
  EXPECT_EQ(full.ptOrigin.x, 8192);
  EXPECT_EQ(full.ptOrigin.y, 4096);
  BOX_BOUNDS *pBoxes = nullptr;
  int n = 0;
  T_CHART_3D_vGetTilesInCurrentDataset(&pBoxes, &n);
  ASSERT_EQ(n, 2);
  std::vector<std::pair<S32, S32>> wests;
  for (int i = 0; i < n; ++i) {
    wests.emplace_back(pBoxes[i].s32West, pBoxes[i].s32East);
    EXPECT_EQ(pBoxes[i].s32South, 4096);
    EXPECT_EQ(pBoxes[i].s32North, 4096 + 2048);
  }
  std::sort(wests.begin(), wests.end());
  EXPECT_EQ(wests, (std::vector<std::pair<S32, S32>>{{8192, 10240}, {10240, 12288}}));

  // Their outlines over the perspective view from just south of them, with
  // the map borders shown only.
  std::vector<COLOR> pixels(800 * 480, 0xFFFF);
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, reinterpret_cast<const U32 *>(pixels.data()));
  gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
  NAV_VIEW_INFO nvi{};
  T_NAV_vBindGrContext(&nvi, &screen);
  gr_SetRotationAngle(&nvi.RotContext, 0.0);
  nvi.ptOffsetCenterMM = POINT{10240, 3600};
  nvi.CenterOffset = POINT{513, 455};
  nvi.nEyeOffsetMM = 1024;
  nvi.nPixelsPerMMM = 11 << 16;
  constexpr COLOR kBorder = 0xC5F7;  // the custom colour 4 on the white palette
  T_CHART_vDrawPlatinumIndicators(&nvi);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kBorder), 0) << "map borders hidden";
  H_DATABASE_bUpdateValueU32(FCID("SCMB"), 1, P_NORMAL);
  T_CHART_vDrawPlatinumIndicators(&nvi);
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), kBorder), 300);

  EXPECT_FALSE(T_CHART_3D_bLoadDataset(&bare));
  T_CHART_3D_vGetTilesInCurrentDataset(&pBoxes, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pBoxes, nullptr);
  T_CHART_3D_vCloseDataset();
  ShutDownDamLib();
}

// One pass of the 3-D chart task over a card dataset under the boat in the
// bird's-eye view: zoom steps 16 to 21 render and publish a frame, others
// leave the view without 3-D data (the highway view is drawn instead).
TEST_F(Chart3DDirectory, ThePassRendersOnlyAtZoomSteps16To21) {
  BoatOverADataset();
  struct Case {
    S32 scale;
    bool shows;
  };
  for (const Case c : {Case{15, false}, Case{16, true}, Case{21, true}, Case{22, false}}) {
    H_DATABASE_bUpdateValueS32(FCID("SNBS"), c.scale, P_NORMAL);
    T_CHART_3D_vInvalidateFrame();
    const PassResult r = PassOnce();
    EXPECT_EQ(r.state.b3DDataAvailable, c.shows) << c.scale;
    EXPECT_EQ(r.published, c.shows) << c.scale;
    EXPECT_FALSE(r.gui) << "no cursor activity, so no wait for the cursor timer";
    EXPECT_EQ(r.state.nFramesPublished, c.shows ? 1 : 0) << c.scale;
    if (c.shows) {
      EXPECT_EQ(r.frame.nWindowWidth, 800) << c.scale;
    }
  }
}

// In the chart and 3-D split view the frame fills the split's left part,
// and a change of the split makes the published frame stale.
TEST_F(Chart3DDirectory, TheSplitViewsFrameFillsItsLeftPart) {
  BoatOverADataset();
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 17, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SZCB"), 50, P_NORMAL);
  s_view = 25;
  const PassResult r = PassOnce();
  s_view = 23;
  ASSERT_TRUE(r.published);
  EXPECT_EQ(r.frame.nWindowWidth, T_VIEW_s32SplitViewLeftWidth(800, 50));
  EXPECT_LT(r.frame.nWindowWidth, 800);
}

// A card coming or going makes the published frame stale and lists the
// datasets again, once the chart task's own set-up is done.
TEST_F(Chart3DDirectory, ACardChangeListsTheDatasetsAgain) {
  static std::vector<U16> picture(800 * 480, 0x1234);
  NAV_VIEW_INFO nvi{};
  nvi.nWindowWidth = 800;
  T_CHART_3D_vPublishFrame(&nvi, picture.data());
  Dataset(1, "RIGHT.DDS", 0, 0);
  Cards(false, true);
  L_MBOX_DefineSema(M_CHART3D, SEMA_MBOX_CHART3D);
  static U32 s_count;
  static bool s_published;
  ASSERT_EQ(TEST_s32StartTask(39,
                              [] {
                                T_CHART_3D_vStart();
                                L_SEMA_Signal(SEMA_CHART3D_SETUP);
                                MESSAGE_NEW_DATA m{};
                                m.Header.Cmd = CMD_ID_NEW_DATA;
                                m.FourCharId = FCID("CSD1");
                                T_CHART_3D_vHandleMessage(&m.Header);
                                s_count = T_CHART_3D_u32Num3dCharts();
                                NAV_VIEW_INFO copy{};
                                s_published = T_CHART_3D_bGetCopyOfActiveNVI(&copy) != FALSE;
                              }),
            0);
  ASSERT_TRUE(TEST_bWaitTaskEnded(39));
  EXPECT_EQ(s_count, 1u);
  EXPECT_FALSE(s_published);
}

// The renderer is set up on the first pass over a dataset before the view's
// camera is set, so that the first frame is already drawn from the camera.
TEST_F(Chart3DDirectory, TheFirstFrameIsDrawnFromTheViewsCamera) {
  BoatOverADataset();
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 17, P_NORMAL);
  const PassResult r = PassOnce();
  ASSERT_TRUE(r.published);
  const tsDisplay *d = T_CHART_3D_pDisplay();
  tsMatrix identity;
  tsMatrix_Identity(&identity);
  EXPECT_NE(std::memcmp(&d->ModelView[d->MVStackPtr], &identity, sizeof identity), 0) << "the camera is in place";
  EXPECT_EQ(std::memcmp(&d->OpenGlMatrix, &d->Combine, sizeof d->Combine), 0) << "the frame drew with it";
}
