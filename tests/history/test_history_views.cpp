// The 2-D sonar picture from accumulator to page: the column pipeline colours
// a beam's accumulated samples into its window (the bottom of 20 m in a 0-80
// ft window lands on row 393), the full view lays out its picture, strip and
// colour bar, a split view draws its 2-D pane inside its clip, the
// dual-frequency view labels its beams, the zoom view's bottom-locked band
// is redrawn from the blended picture's stores column by column, and the
// sonar colours, blends and down-looking combination follow their settings.
// The colour table's entry i is the colour i, so a pixel names its entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "sema_id.h"
#include "t_n_history_private.h"

namespace {

U32 s_u32Now = 0;
U32 Now() { return s_u32Now; }

constexpr RESOURCE kAccLock[4] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};

class HistoryViews : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    g_u32SpeedOfSoundInWater = 1463;
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    BackGroundColor = 0;
    s_bReverseScroll = FALSE;
    s_bEndFill = FALSE;
    s_bCursorActive = FALSE;
    S_TSU_vInitialiseHistories();
    s_sBeamInfo[0].pfBlend = colorBlend83;
    s_sBeamInfo[1].pfBlend = colorBlend200;
    for (BEAM b = 0; b < 4; ++b) {
      RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(b);
      a->Resource = kAccLock[b];
      a->u8Use = 0;
      a->u32NumberOfSamples[0] = a->u32NumberOfSamples[1] = 0;
    }
    s_beamSelect = 1;
    SonarViewInfo.unitsDepth = U_FEET;
    SonarViewInfo.u32RTSWidth = 66;
    SonarViewInfo.bColorIntensityBar = TRUE;
    SonarViewInfo.u32DepthLines = 0;
    SonarViewInfo.BottomView = POST_PROCESS_NONE;
    bTemperatureOverlay = FALSE;
    T_N_HISTORY_pfNowMs = Now;
    s_u32Now = 1000;
    // The standard table: sample v becomes colour v / 8 (32 levels).
    for (U32 v = 0; v < 256; ++v) StandardBeamGrayScaleTable.acColor[v] = static_cast<COLOR>(v / 8);
    StandardBeamGrayScaleTable.ePostProcessMode = POST_PROCESS_NONE;
  }
  // View v with a manual range of 0-80 ft.
  static void View(S32 v) {
    CurrentView = static_cast<LAYER_ID>(v);
    vSetupSonarWindows();
    SONAR_WINDOW &w = SonarViewInfo.Window[0];
    w.fUpperDisplayedMetres = 0.0f;
    w.fLowerDisplayedMetres = static_cast<float>(80 * 0.3048);
    w.bManualDepthRange = TRUE;
    vCalculateDisplayedDepthRanges(TRUE);
    if (v == SONAR_TWINRAY_VIEW_PRIORITY || v == PLUMBVUE_PLUS_2D_VIEW_PRIORITY) vSetSplitSonarRange();
  }
  // One ping's worth of samples in a beam's accumulator: level 200 from the
  // sample of the bottom on.
  static void Ping(BEAM b, U32 bottomSample, U32 samples = 2000) {
    RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(b);
    L_MUTEX_HOLD hold(a->Resource);
    std::memset(a->pu8Data[a->u8Use], 0, samples);
    std::memset(a->pu8Data[a->u8Use] + bottomSample, 200, samples - bottomSample);
    a->u32NumberOfSamples[a->u8Use] = samples;
    std::memset(a->pu8RtsData, 0, samples);
    std::memset(a->pu8RtsData + bottomSample, 200, samples - bottomSample);
    a->u32RtsSamples = samples;
  }
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 7); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
    COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); }
  };
  static WINDOW_SPECIFICATION Spec(S32 view, S32 left, S32 right, SPLIT_WINDOW_TYPE side = SPLIT_FULL_WINDOW) {
    WINDOW_SPECIFICATION s{};
    s.currentLayer = static_cast<LAYER_ID>(view);
    s.activeWindow = SPLIT_LEFT_WINDOW;
    s.drawWindowType = side;
    s.drawWindow = WINDOW_LOCATION{left, 479, right, 0};
    return s;
  }
};

U32 SamplesOf(double metres) { return (static_cast<U32>(metres * 2000000.0 / 1463.0) + 13) / 26; }

TEST_F(HistoryViews, TheBottomOfAColumnLandsOnItsRowAndTheFullViewShowsIt) {
  View(SONAR_VIEW_PRIORITY);
  const SONAR_WINDOW &w = SonarViewInfo.Window[0];
  ASSERT_EQ(w.u32LowerSample, SamplesOf(80 * 0.3048));
  ASSERT_EQ(w.u32LowerSample, 1282u);
  const U32 bottom = SamplesOf(20.0);
  ASSERT_EQ(bottom, 1052u);
  ASSERT_EQ(bottom * 480 / 1282, 393u);
  for (int i = 0; i < 5; ++i) {
    Ping(1, bottom);
    vProcessAccumulators(1);
  }
  EXPECT_EQ(TSUStore[1].u32ColumnsInUse, 5u);
  EXPECT_FALSE(bForceResample.load());
  PAGE page;
  WINDOW_SPECIFICATION spec = Spec(SONAR_VIEW_PRIORITY, 0, 799);
  T_N_HISTORY_vDrawFullScreenSonar(page.b, &spec);
  // Colour bar 766..799, strip 700..765, picture 0..696 with the newest column at 696.
  const S32 right = 800 - 34 - 66 - 4;
  ASSERT_EQ(right, 696);
  EXPECT_EQ(page.at(right, 479 - 393), 25u) << "the bottom's first row";
  EXPECT_EQ(page.at(right, 479 - 392), 0u) << "water above it";
  EXPECT_EQ(page.at(right - 4, 479 - 393), 25u);
  EXPECT_EQ(page.at(right - 5, 479 - 393), 0u) << "only five columns so far";
  // Between the picture and the strip, the scale's divider.
  EXPECT_EQ(page.at(697, 200), 128u);
  EXPECT_EQ(page.at(698, 200), 131u);
  EXPECT_EQ(page.at(699, 200), 128u);
  EXPECT_EQ(page.at(700, 479 - 393), 25u) << "the strip shows the newest ping";
  EXPECT_EQ(page.at(765, 479 - 10), 0u);
  for (U32 k : {0u, 1u, 16u, 31u}) EXPECT_EQ(page.at(780, static_cast<S32>(15 * k + 7)), k) << k;
  EXPECT_EQ(page.at(799, 240), 128u);
  EXPECT_EQ(page.at(767, 240), 131u);
  EXPECT_EQ(CursorWindow.s32ClipRight, 696);
}

TEST_F(HistoryViews, StripWidthsAndTheBarSetThePictureWidth) {
  struct CASE {
    U32 strip;
    BOOLEAN bar;
    S32 right;  // the picture's right pixel
  };
  for (const CASE &c : std::vector<CASE>{{66, TRUE, 696}, {0, TRUE, 765}, {0, FALSE, 799}, {100, FALSE, 696}}) {
    SonarViewInfo.u32RTSWidth = c.strip;
    SonarViewInfo.bColorIntensityBar = c.bar;
    View(SONAR_VIEW_PRIORITY);
    Ping(1, 600);
    vProcessAccumulators(1);
    PAGE page;
    WINDOW_SPECIFICATION spec = Spec(SONAR_VIEW_PRIORITY, 0, 799);
    T_N_HISTORY_vDrawFullScreenSonar(page.b, &spec);
    EXPECT_EQ(CursorWindow.s32ClipRight, c.right) << c.strip;
    EXPECT_EQ(page.at(c.right, 479 - 300), 25u) << c.strip;
    if (c.strip == 100) {
      // The amplitude strip: a bar of the frame colour with lines as long as the samples are strong.
      EXPECT_EQ(page.at(700 + 60, 479 - 10), 128u);
      EXPECT_EQ(page.at(700 + 60, 479 - 300), 131u);
    }
  }
}

TEST_F(HistoryViews, AnExpeditedDrawLeavesTheTotalRedrawFlagForTheNextDraw) {
  View(SONAR_VIEW_PRIORITY);
  SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
  PAGE page;
  WINDOW_SPECIFICATION spec = Spec(SONAR_VIEW_PRIORITY, 0, 799);
  spec.bExpedited = TRUE;
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  T_N_HISTORY_vDrawFullScreenSonar(page.b, &spec);
  EXPECT_TRUE(SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
  // The normal draw is asked for at once: without pings no new column would bring it.
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0), 0) << "no redraw asked for";
  spec.bExpedited = FALSE;
  T_N_HISTORY_vDrawFullScreenSonar(page.b, &spec);
  EXPECT_FALSE(SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
  spec.bExpedited = TRUE;
  T_N_HISTORY_vDrawFullScreenSonar(page.b, &spec);
  EXPECT_NE(L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0), 0) << "nothing left to redraw, yet a redraw asked for";
}

TEST_F(HistoryViews, ASplitViewDrawsItsTwoDPaneInsideItsClip) {
  View(PLUMBVUE_PLUS_2D_VIEW_PRIORITY);
  Ping(1, 600);
  vProcessAccumulators(1);
  PAGE page;
  WINDOW_SPECIFICATION spec = Spec(PLUMBVUE_PLUS_2D_VIEW_PRIORITY, 0, 399, SPLIT_LEFT_WINDOW);
  T_N_HISTORY_vDrawSonarSplit(page.b, &spec);
  const S32 right = 399 - 66 - 3;
  EXPECT_EQ(page.at(right, 479 - 300), 25u) << "the newest column";
  EXPECT_EQ(page.at(right + 2, 300), 131u) << "the scale's divider";
  EXPECT_EQ(page.at(399 - 66, 479 - 300), 25u) << "the strip";
  EXPECT_EQ(page.at(400, 300), 7u) << "nothing right of the pane";
  EXPECT_EQ(CursorWindow.s32ClipRight, 399) << "the left pane is active";
  // The right pane of a view with the left side active does not take the cursor.
  CursorWindow = WINDOW_LOCATION{1, 2, 3, 4};
  spec = Spec(SONAR_SIDESCAN_PLUS_2D_PRIORITY, 400, 799, SPLIT_RIGHT_WINDOW);
  T_N_HISTORY_vDrawSonarSplit(page.b, &spec);
  EXPECT_EQ(CursorWindow.s32ClipRight, 3);
}

// The text a label draws, for comparison.
std::vector<COLOR> Label(const char *text) {
  BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
  G_BMP_vSet(b, 7);
  POINT at{161, 1};
  G_STRING_vPut(b, 99, &at, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(text));
  std::vector<COLOR> px;
  for (S32 y = 0; y < 20; ++y)
    for (S32 x = 160; x < 240; ++x) px.push_back(G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y) == 99 ? 1 : 0);
  G_BUFFERS_vFreeFullScreenBitmap(b);
  return px;
}

TEST_F(HistoryViews, TheDualFrequencyViewShowsBothBeamsWithTheLowFrequencyOfItsTransducer) {
  s_colorFrequencyIndicator = 99;
  BackGroundColor = 5;
  const U32 model = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  for (U32 t = 1; t < TRANSDUCER_IDS; ++t) {
    const U32 b = S_TRANSDUCER_u32GetBeamsForTransducerAndSource(t, SONAR_SOURCE_2D) & model;
    const char *want = (b & BEAM_MASK_83_DOWN) ? "83kHz" : (b & BEAM_MASK_50_DOWN) ? "50kHz" : "455kHz";
    H_DATABASE_bUpdateEverythingU32(FCID("YST1"), t, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    View(SONAR_TWINRAY_VIEW_PRIORITY);
    Ping(1, 600);
    Ping(0, 700);
    vProcessAccumulators(0);
    vProcessAccumulators(1);
    PAGE page;
    WINDOW_SPECIFICATION spec = Spec(SONAR_TWINRAY_VIEW_PRIORITY, 0, 799);
    T_N_HISTORY_vDrawTwinrayView(page.b, &spec);
    std::vector<COLOR> got;
    for (S32 y = 0; y < 20; ++y)
      for (S32 x = 160; x < 240; ++x) got.push_back(page.at(x, y) == 99 ? 1 : 0);
    EXPECT_EQ(got, Label(want)) << "transducer " << t << ": " << want;
    EXPECT_EQ(page.at(10, 300), 5u) << "the data boxes' column";
    EXPECT_EQ(page.at(477, 479 - 700 * 480 / 1282), 25u) << "the low-frequency beam at the left pane's edge";
    EXPECT_EQ(page.at(799, 479 - 600 * 480 / 1282), 25u) << "200 kHz at the right";
  }
}

TEST_F(HistoryViews, ColoursFollowTheUnitPaletteAndTheBeams) {
  H_DATABASE_bUpdateEverythingU32(FCID("SSPL"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  struct CASE {
    COLOR_PALETTE_ID palette;
    COLOR background, label;
  };
  for (const CASE &c : std::vector<CASE>{{PALETTE1, 0xFFFF, 0x424A},
                                         {PALETTE2, 0x2815, 0x8C94},
                                         {PALETTE3, 0x0000, 0x8C94},
                                         {PALETTE4, 0xFFFF, 0x424A}}) {
    T_N_HISTORY_vSet2DColorTable(c.palette);
    EXPECT_EQ(BackGroundColor, c.background) << c.palette;
    EXPECT_EQ(gCOLOR_pcolColorTable[0], c.background) << c.palette;
    EXPECT_EQ(s_colorFrequencyIndicator, c.label) << c.palette;
    EXPECT_EQ(gCOLOR_pcolColorTable[31], 0x0000u) << "the grey palette's strongest";
  }
  // Below 220 m the 200 kHz beam leaves the combined picture to the low frequency.
  BackGroundColor = 1;
  EXPECT_EQ(colorBlend200(9, 11566, TRUE), 9u);
  EXPECT_EQ(colorBlend200(9, 11567, FALSE), 1u);
  EXPECT_EQ(colorBlend83(9, 100000, FALSE), 9u);
  EXPECT_EQ(colorBlend83(9, 0, TRUE), 1u);
  // The low-frequency gain: 5 a + 30 within a signed byte.
  for (const auto &[setting, gain] : std::vector<std::pair<S8, S8>>{{20, 127}, {-32, -128}, {-31, -125}, {0, 30}}) {
    s_s8RelativeGainSetting50kHz = setting;
    vSetLFBeamRelativeGain(50000);
    EXPECT_EQ(s_sBeamInfo[0].s8Gain, gain) << int(setting);
  }
  vSetLFBeamRelativeGain(120000);
  EXPECT_EQ(s_sBeamInfo[0].s8Gain, 30) << "another frequency changes nothing";
  // Imaging palettes: 0 and 9 change nothing, 8 is red over green.
  T_N_HISTORY_vSetSonarColorTable(0);
  T_N_HISTORY_vSetSonarColorTable(9);
  EXPECT_EQ(gCOLOR_pcolColorTable[200], 200u);
  T_N_HISTORY_vSetSonarColorTable(8);
  EXPECT_EQ(gCOLOR_pcolColorTable[200], 0xF800u);
  EXPECT_EQ(gCOLOR_pcolColorTable[216], 0x07E0u);
  EXPECT_EQ(gCOLOR_pcolColorTable[231], 0x0000u);
}

TEST_F(HistoryViews, TheDownLookingBeamsCombineByTheBeamWidth) {
  View(PLUMBVUE_VIEW_PRIORITY);
  U8 l[480], r[480], out[480];
  const U32 h = SonarViewInfo.Window[0].u32HistoryHeight;
  ASSERT_EQ(h, 480u);
  for (U32 i = 0; i < h; ++i) l[i] = 200, r[i] = 100;
  struct CASE {
    bool valid;
    U32 width;
    U8 want;
  };
  for (const CASE &c :
       std::vector<CASE>{{true, 0, 100}, {true, 1, (90 * 200 + 166 * 100) >> 8}, {true, 2, 200}, {false, 0, 200}}) {
    H_DATABASE_vDeleteEntry(FCID("SDBW"));
    if (c.valid) H_DATABASE_bUpdateEverythingU32(FCID("SDBW"), c.width, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    vCombinePlumbvueBeams(l, r, out);
    EXPECT_EQ(out[0], c.want) << c.width << (c.valid ? "" : " (not there)");
    EXPECT_EQ(out[h - 1], c.want);
  }
  U8 q[4] = {0, 10, 100, 120};
  vScaleDaveZaraColumnData(q, 4);
  EXPECT_EQ(std::vector<U8>(q, q + 4), (std::vector<U8>{0, 25, 250, 255}));
}

// The zoom view's bottom-locked band redrawn from the stores of the blended 2-D
// picture: each column of each beam is placed by the bottom of that same
// column, so an echo at the bottom lies on the band's bottom line in every
// column, however the bottom changes from ping to ping. Beam 1 here only
// brings the bottom (its columns have no samples); beam 0's echo is what is
// drawn.
TEST_F(HistoryViews, ABottomLockedRedrawOfTheBlendedPicturePlacesEachColumnByItsOwnBottom) {
  View(SONAR_VIEW_PRIORITY);
  SONAR_WINDOW w = SonarViewInfo.Window[0];
  w.Beam = 4;
  w.u32UpperSample = 100;
  w.u32LowerSample = 20;
  ASSERT_NE(w.ScreenHistory.pBmp, nullptr);
  w.ScreenHistory.u16NextFreeColumn = 8;
  ASSERT_EQ(s_sBeamInfo[0].beamBlend, 4);
  ASSERT_EQ(s_sBeamInfo[1].beamBlend, 4);
  constexpr U32 kColumns = 8;
  for (BEAM b : {BEAM{0}, BEAM{1}}) {
    FULL_SCREEN_TSU &store = TSUStore[b];
    store.u32NextFreeColumn = kColumns;
    for (U32 k = 0; k < kColumns; ++k) {
      TSU_STORE_COLUMN &c = store.aTsuStore[k];
      const U32 bottom = k % 2 == 0 ? 1000 : 1010;
      std::memset(c.au8Data, 0, c.u32TSUDataLength);
      c.bNoiseTooHighForBlend = FALSE;
      if (b == 1) {
        c.u8SampleFactor = 0;
        c.u32SamplesInStore = 0;
        c.u32SmoothedDepthInSamples = bottom;
      } else {
        c.u8SampleFactor = 1;
        c.u32SamplesInStore = 2000;
        c.u32SmoothedDepthInSamples = 0;
        c.au8Data[bottom] = 255;
      }
    }
  }
  const U32 H = 480;
  vTotalScreenUpdate(&w, H, kColumns, POST_PROCESS_NONE, TRUE);
  // 100 samples above the bottom and 20 below in 480 rows: the bottom's
  // sample fills rows 400-403.
  const BITMAP *ring = w.ScreenHistory.pBmp;
  for (U32 x = 0; x < kColumns; ++x) {
    const COLOR *col = reinterpret_cast<const COLOR *>(ring->pBuffer) + x;
    auto at = [&](U32 row) { return col[static_cast<size_t>(row) * ring->__u32PixelWidthOfBuffer]; };
    std::vector<U32> echo;
    for (U32 row = 0; row < H; ++row)
      if (at(row) == 255 / 8) echo.push_back(row);
    EXPECT_EQ(echo, (std::vector<U32>{400, 401, 402, 403})) << "column " << x;
  }
}

TEST_F(HistoryViews, TheWaterTemperatureHistoryStartsWithItsSpan) {
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 15.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER);
  bInitialTemperatureCycle = TRUE;
  vProcessTemperature();
  EXPECT_FLOAT_EQ(fTemperatureReading[0], -300.0f) << "the first reading sets only the span";
  EXPECT_FLOAT_EQ(fMaxTemperatureReading - fMinTemperatureReading, static_cast<float>(u32TemperatureRange));
  vProcessTemperature();
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 17.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER);
  vProcessTemperature();
  EXPECT_FLOAT_EQ(fTemperatureReading[0], 17.0f);
  EXPECT_FLOAT_EQ(fTemperatureReading[1], 15.0f);
  EXPECT_FLOAT_EQ(fMaxTemperatureReading, 17.0f);
  EXPECT_FLOAT_EQ(fMinTemperatureReading, 15.0f);
}

TEST_F(HistoryViews, WhileTheCursorIsActiveColumnsAreDroppedButNoneWithoutAColumn) {
  View(SONAR_VIEW_PRIORITY);
  Ping(1, 600);
  s_bCursorActive = TRUE;
  T_N_HISTORY_vAddColumns(1, 1, 1);
  EXPECT_EQ(TSUStore[1].u32ColumnsInUse, 0u);
  EXPECT_EQ(T_N_PROCESS_pGetAccumulator(1)->u32NumberOfSamples[0], 0u) << "the accumulators are emptied";
  s_bCursorActive = FALSE;
  Ping(1, 600);
  T_N_HISTORY_vAddColumns(0, 1, 1);
  EXPECT_EQ(TSUStore[1].u32ColumnsInUse, 0u);
  T_N_HISTORY_vAddColumns(2, 1, 1);
  EXPECT_EQ(TSUStore[1].u32ColumnsInUse, 2u);
  // Beam 2 of the down-looking transducer 15 is never a column.
  T_N_HISTORY_vAddColumns(3, 2, 15);
  EXPECT_EQ(TSUStore[2].u32ColumnsInUse, 0u);
}

// The view task takes a view in under the sonar-information lock, and may do
// so while the column pipeline works on a column, between two of its holds of
// that lock: the ranges the pipeline then follows are the new view's. The zoom
// band's, followed for the zoom view just left, went into the side pane's
// window of the next view, whose labels kept the band's depth instead of the
// side range.
bool s_bTakeSideViewIn = false;
U32 NowTakingSideViewIn() {
  // Where the pipeline looks at the clock (the automatic range) the view task
  // takes the side-looking view with the 2-D pane in.
  if (s_bTakeSideViewIn) {
    s_bTakeSideViewIn = false;
    vVerifyAndUpdateWindowSettings(SONAR_SIDESCAN_PLUS_2D_PRIORITY);
  }
  return s_u32Now;
}

TEST_F(HistoryViews, AColumnFollowsTheRangesOfTheViewTakenInMeanwhile) {
  s_db_TransducerSelectArray[1] = 10;
  H_DATABASE_bUpdateEverythingFloat(FCID("SSDR"), 36.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  s_fCurrentDepth = 12.0f;
  vVerifyAndUpdateWindowSettings(SONAR_ZOOM_VIEW_PRIORITY);
  SonarViewInfo.Window[0].bManualDepthRange = FALSE;
  Ping(1, 600);
  T_N_HISTORY_vAddColumns(1, 1, 1);
  const SONAR_WINDOW &w1 = SonarViewInfo.Window[1], &w2 = SonarViewInfo.Window[2];
  ASSERT_GT(w1.u32UpperDigits, 0u) << "window 1 is the zoom band, below the surface";

  T_N_HISTORY_pfNowMs = NowTakingSideViewIn;
  s_bTakeSideViewIn = true;
  Ping(1, 600);
  T_N_HISTORY_vAddColumns(1, 1, 1);
  ASSERT_FALSE(s_bTakeSideViewIn);
  ASSERT_EQ(CurrentView.load(), SONAR_SIDESCAN_PLUS_2D_PRIORITY);
  // 36 m are 118 ft, from the surface.
  for (const SONAR_WINDOW *w : {&w1, &w2}) {
    EXPECT_EQ(w->u32UpperDigits, 0u);
    EXPECT_EQ(w->u32LowerDigits, 118u);
    EXPECT_EQ(w->u32UpperSample, 0u);
    EXPECT_EQ(w->u32LowerSample, u32CalculateSamples(118, U_FEET));
  }
  s_db_TransducerSelectArray[1] = 0;
  s_fCurrentDepth = 0.0f;
}

}  // namespace
