// The weather view task's logic driven message by message: the receiver found
// before and after run system, the legends and tile requests that settings
// bring, the nearest search without a fix, the settings reset, the
// receiver's alert, the shop unit's silence, and the map's requests (all
// tiles laid around the centre, a tile moved across the map, new data, the
// retrieving-data message).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "key_message.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "system_state.h"
#include "t_xmweather_alert_private.h"
#include "t_xmweather_data_private.h"
#include "t_xmweather_overlay_private.h"
#include "t_xmweather_private.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather;

// The test map uses 100 metres a pixel, so a tile of 128 pixels is 12800 metres wide.
constexpr S32 kM = 100, kT = 128 * kM;
// Pixels per metre with 20 fraction bits: 1048576 / 100, cut to 10485. A larger value means a
// closer zoom.
constexpr S32 kScale = (1 << 20) / kM;

// The id must have at least four characters. The entry is stored without a timeout, and without a
// message to the task; NewData does both steps.
void Put(const char *id, U32 v, U32 priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
U32 Get(const char *id) {
  // Starts at a value that no check here expects, so a match has to come from the database.
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

class WeatherTask : public ::testing::Test {
 protected:
  // The database comes first because the later steps rely on it. The module's state is static and
  // outlives a test, so both resets and the cleared tile headers are needed to keep tests
  // independent. Draining comes last, to discard any mail the set-up itself caused.
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    testsupport::PublishKeyboardAndView();
    xmweather::vResetState();
    vResetViewState();
    s_MapBorders = MAP_BORDERS{};
    for (auto &t : s_aOverlay) t.Header = XMWEATHER_DATA_HEADER{};
    DrainAll();
  }
  void TearDown() override { DrainAll(); }
  static void DrainAll() {
    for (MBOX b : {M_XMWEATHER, M_XMWEATHER_DATA, testsupport::kViewMbox, testsupport::kKeyboardMbox})
      testsupport::Drain(b);
  }
  // Calls the handler directly, without going through a mailbox, so all its effects can be checked
  // as soon as this returns and the message can live on the stack.
  static void Send(GENERIC_MESSAGE &m) { vHandleMessage(&m); }
  static void Command(CMD_ID e) {
    GENERIC_MESSAGE m{};
    m.Cmd = e;
    Send(m);
  }
  static void Found(BOOLEAN b) {
    MSG_UNIT_FOUND m{};
    m.header.Cmd = CMD_ID_UNIT_FOUND;
    m.state = b;
    Send(m.header);
  }
  static void NewData(const char *id, U32 v) {
    // Stored before the task is told, so the handler finds the same value whether it reads the
    // message or the database.
    Put(id, v);
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    Send(m.Header);
  }
  static void Exit() {
    MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_EXIT);
    Send(k.header);
  }
  // A boat at 10 m a pixel's chart zoom, with the weather chart at kScale.
  static void Boat() {
    // These values are stored silently: the task gets no message and meets them when it next reads
    // the database.
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 3000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -9000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    Put("SNCW", 17);
    H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), kScale, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  // Returns the layer requests since the last call and uses them up. A positive number registers a
  // layer and a negative one removes it. Draw functions are collected for registrations, not for
  // removals.
  static std::vector<int> Layers(std::vector<DRAW_FUNCTION *> *draws = nullptr) {
    return testsupport::LayerRequests([draws](const MSG_REGISTER_LAYER &r) {
      if (draws != nullptr) draws->push_back(r.pDrawFunction);
    });
  }
  // The tile requests the data task was sent, each by its tile count.
  static std::vector<MSG_XMWEATHER_OVERLAY_DATA_REQUEST> Requests() {
    std::vector<MSG_XMWEATHER_OVERLAY_DATA_REQUEST> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER_DATA)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      // Other messages in the data task's mailbox are discarded here, so a test that wants one of
      // those has to receive it directly. The request is copied out because the mail is released
      // right after.
      if (g->Cmd == CMD_ID_XMWEATHER_OVERLAY_DATA_REQUEST)
        out.push_back(*reinterpret_cast<MSG_XMWEATHER_OVERLAY_DATA_REQUEST *>(p));
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  // Brings the task to its normal running state, then drains, so that a test sees just the
  // messages it causes itself.
  static void StartedAndFound() {
    vStart();
    Command(CMD_ID_RUN_SYSTEM);
    Boat();
    Found(TRUE);
    DrainAll();
  }
};

bool Has(const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

TEST_F(WeatherTask, AReceiverFoundBeforeRunSystemIsActedOnAtRunSystem) {
  vStart();
  Boat();
  DrainAll();
  Found(TRUE);
  // Before run system the found receiver must cause neither views nor tile requests. It has to be
  // remembered, since no second found message follows.
  EXPECT_FALSE(Has(Layers(), XMWEATHER_VIEW_PRIORITY));
  EXPECT_TRUE(Requests().empty());
  Command(CMD_ID_RUN_SYSTEM);
  const std::vector<int> layers = Layers();
  for (int l : {XMWEATHER_VIEW_PRIORITY, INFO_XMWEATHER_LAYER, CHART_PLUS_XMWEATHER_VIEW_PRIORITY,
                INFO_CHART_XMWEATHER_LAYER})
    EXPECT_TRUE(Has(layers, l)) << l;
  EXPECT_EQ(std::count(layers.begin(), layers.end(), CHART_PLUS_XMWEATHER_VIEW_PRIORITY), 2);  // both sides
  void *pBox = nullptr;
  EXPECT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("BWLC"), &pBox, nullptr, nullptr));
  EXPECT_EQ(pBox, reinterpret_cast<void *>(&T_XMWEATHER_vRenderXMWeatherCurrentInfoBox));
  EXPECT_EQ(Get("SVWL"), 1u);
  const auto req = Requests();
  ASSERT_EQ(req.size(), 1u);
  // One request covers the whole map, 8 columns of 4 tiles.
  EXPECT_EQ(req[0].u8NumberOfTiles, 32);
  EXPECT_EQ(req[0].u32DataSource, LIVE_SOURCE);
}

TEST_F(WeatherTask, ALostReceiverTakesTheViewsAndDataBoxesAway) {
  StartedAndFound();
  Found(FALSE);
  const std::vector<int> layers = Layers();
  EXPECT_TRUE(Has(layers, -XMWEATHER_VIEW_PRIORITY));
  EXPECT_TRUE(Has(layers, -INFO_XMWEATHER_LAYER));
  EXPECT_TRUE(Has(layers, -INFO_CHART_XMWEATHER_LAYER));
  // Starts as a non-null pointer, so the null checked below must have come from the database
  // entry.
  void *pBox = &pBox;
  H_DATABASE_bFetchVoidPointer(FCID("BWLF"), &pBox, nullptr, nullptr);
  EXPECT_EQ(pBox, nullptr);
}

TEST_F(WeatherTask, ForecastReRegistersBothLegendsAndAsksForAllTiles) {
  StartedAndFound();
  NewData("SWLC", 0);
  std::vector<DRAW_FUNCTION *> draws;
  // The order matters: both old legends are removed before the new ones are registered on the same
  // layers. Two draw functions are expected for four requests because removals carry none.
  EXPECT_EQ(Layers(&draws), (std::vector<int>{-XMWEATHER_LEGEND_LAYER, -CHART_PLUS_XMWEATHER_LEGEND_LAYER,
                                               XMWEATHER_LEGEND_LAYER, CHART_PLUS_XMWEATHER_LEGEND_LAYER}));
  EXPECT_EQ(draws, (std::vector<DRAW_FUNCTION *>{T_XMWEATHER_vDrawForecastLegend, T_XMWEATHER_vDrawForecastLegend}));
  const auto req = Requests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].u8NumberOfTiles, 32);
  EXPECT_EQ(req[0].eSelection, XMWEATHER_FORECAST_DATA);
}

TEST_F(WeatherTask, TheLegendOffRemovesBothStrips) {
  StartedAndFound();
  NewData("SWLL", 0);
  EXPECT_EQ(Layers(), (std::vector<int>{-XMWEATHER_LEGEND_LAYER, -CHART_PLUS_XMWEATHER_LEGEND_LAYER}));
}

TEST_F(WeatherTask, ANearestSearchWithoutFixShowsTheErrorAndAsksNothing) {
  // No boat position is stored in this test, so the search has no starting point. The error must
  // come without a request to the data task.
  vStart();
  DrainAll();
  MSG_XMWEATHER_INFO_MENU m{};
  m.header.Cmd = CMD_ID_XMWEATHER_INFO_MENU;
  m.selection = INFO_MENU_NEAREST_CITY;
  Send(m.header);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(L_MBOX_Receive(M_XMWEATHER), nullptr);
  EXPECT_EQ(L_MBOX_Receive(M_XMWEATHER_DATA), nullptr);
}

TEST_F(WeatherTask, ResetRewritesTheEightSettingsAndStartKeepsStoredOnes) {
  // The stored values differ from the defaults, except for SWLP, so a start that overwrote them or
  // a reset that skipped them would show.
  for (const char *id : {"SVWL", "SVCW", "SWLC", "SWLD", "SWLL", "SWLP"}) Put(id, id[3] == 'D' ? 2 : 0, P_NVR);
  H_DATABASE_bUpdateEverythingS32(FCID("SZCW"), 70, P_NVR, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  vStart();
  EXPECT_EQ(Get("SWLC"), 0u);
  EXPECT_EQ(Get("SWLD"), 2u);
  EXPECT_EQ(Get("SZCW"), 70u);
  Command(CMD_ID_RESET_POS);
  for (const char *id : {"SVWL", "SVCW", "SWLC", "SWLL"}) EXPECT_EQ(Get(id), 1u) << id;
  for (const char *id : {"SWLD", "SWLP"}) EXPECT_EQ(Get(id), 0u) << id;
  EXPECT_EQ(Get("SZCW"), 40u);
  float f = 0;
  H_DATABASE_bFetchFloat(FCID("SWLA"), &f, nullptr, nullptr);
  // The default radius is 60 miles in metres, 96560.64. It is stored as a float, hence the
  // tolerance.
  EXPECT_NEAR(f, 60 * 1609.344, 1.0);
}

TEST_F(WeatherTask, AnUnchangedScaleDoesNothingAndANewOneAsksAgain) {
  StartedAndFound();
  NewData("IWPM", kScale);
  // Asking again at the same scale would only compose the same 32 tiles once more.
  EXPECT_TRUE(Requests().empty());
  NewData("IWPM", kScale * 2);
  const auto req = Requests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].s32PixelsPerMM, kScale * 2);
}

TEST_F(WeatherTask, TheReceiversAlertShowsUntilExit) {
  vStart();
  DrainAll();
  NewData("SXMA", XMALERT_LOADING);
  // Loading is a receiver state that shows no alert, unlike the two that follow.
  EXPECT_TRUE(Layers().empty());
  NewData("SXMA", XMALERT_SIGNAL);
  EXPECT_EQ(Layers(), std::vector<int>{XMWEATHER_ALERT_INFO_LAYER});
  NewData("SXMA", XMALERT_CHECK_ANTENNA);  // already shown
  EXPECT_TRUE(Layers().empty());
  Exit();
  EXPECT_EQ(Layers(), std::vector<int>{-XMWEATHER_ALERT_INFO_LAYER});
  EXPECT_FALSE(s_View.bXMAlertShown);
}

TEST_F(WeatherTask, TheShopUnitShowsItsPictureViewAndNoAlerts) {
  // The state has to be stored before the start, as the task's set-up depends on it.
  Put("CCST", STATE_POINT_OF_SALE);
  vStart();
  DrainAll();
  Command(CMD_ID_RUN_SYSTEM);
  std::vector<DRAW_FUNCTION *> draws;
  EXPECT_TRUE(Has(Layers(&draws), XMWEATHER_VIEW_PRIORITY));
  EXPECT_TRUE(std::find(draws.begin(), draws.end(), T_XMWEATHER_vDrawWeatherSimView) != draws.end());
  EXPECT_EQ(Get("SWLL"), 0u);
  MSG_XMWEATHER_WARNING_ALERT a{};
  a.header.Cmd = CMD_ID_XMWEATHER_WARNING_ALERT;
  // The same alert type opens the banner in the next test, so the silence here is due to the shop
  // unit and not to the type.
  a.u8AlertType = 83;
  Send(a.header);
  EXPECT_FALSE(sAlertRing().bBannerInUse);
}

TEST_F(WeatherTask, AWeatherAlertOpensTheBannerAndExitClosesIt) {
  vStart();
  DrainAll();
  MSG_XMWEATHER_WARNING_ALERT a{};
  a.header.Cmd = CMD_ID_XMWEATHER_WARNING_ALERT;
  a.u8AlertType = 83;
  Send(a.header);
  EXPECT_EQ(Layers(), std::vector<int>{XMWEATHER_ALERT_BANNER_LAYER});
  Exit();
  EXPECT_EQ(Layers(), std::vector<int>{-XMWEATHER_ALERT_BANNER_LAYER});
}

// The map is 1024 by 512 pixels, so its north-west corner lies 512 pixels west and 256 north of
// the centre. Index i is column i / 4, row i % 4. Tile 5 is column 1, row 1: its left edge is at
// -51200 + 12800 = -38400 and its top at 25600 - 12800 = 12800.
TEST_F(WeatherTask, AllTilesAreLaidAroundTheCentreColumnByColumn) {
  POINT c{0, 0};
  T_XMWEATHER_bSetMapBorders(&c, 800, kM, TRUE);
  T_XMWEATHER_vUpdateAllPixelTiles(LIVE_SOURCE, kScale);
  const auto req = Requests();
  ASSERT_EQ(req.size(), 1u);
  ASSERT_EQ(req[0].u8NumberOfTiles, 32);
  for (U32 i = 0; i < 32; ++i) {
    const S32 k = static_cast<S32>(i / 4), r = static_cast<S32>(i % 4);
    EXPECT_EQ(req[0].aTileIdx[i], i);
    EXPECT_EQ(req[0].ptULMM[i].x, -512 * kM + k * kT);
    EXPECT_EQ(req[0].ptULMM[i].y, 256 * kM - r * kT);
    EXPECT_EQ(req[0].ptLRMM[i].y, 256 * kM - (r + 1) * kT);
    // The tiles are valid and hatched as soon as they are requested, so the map has something to
    // draw before the answers arrive.
    EXPECT_TRUE(s_aOverlay[i].Header.bValid);
    EXPECT_EQ(s_aOverlay[i].aWeather[8][8], 7);  // the no-data hatch
  }
}

TEST_F(WeatherTask, ATileLeftBehindMovesToTheMapsOtherSideAndIsAskedFor) {
  POINT c{0, 0};
  T_XMWEATHER_bSetMapBorders(&c, 800, kM, TRUE);
  T_XMWEATHER_vUpdateAllPixelTiles(LIVE_SOURCE, kScale);
  Requests();
  // 1.5 tiles west of the map's west edge: the map moves two tiles west.
  c.x = -512 * kM - kT - kT / 2 + 400 * kM;
  EXPECT_TRUE(T_XMWEATHER_bSetMapBorders(&c, 800, kM, FALSE));
  EXPECT_EQ(s_MapBorders.s32Left, -512 * kM - 2 * kT);
  T_XMWEATHER_vUpdateTileData(0, kM, kScale);  // the west column stays
  EXPECT_TRUE(Requests().empty());
  // The map now ends at 25600 in the east, and tile 29 began at 38400. It wraps by the map's full
  // width of 102400 metres to -64000, keeping its index and its row. Tile 25 goes from 25600 to
  // -76800 in the same way.
  T_XMWEATHER_vUpdateTileData(29, kM, kScale);  // the east column's second row
  const auto req = Requests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].u8NumberOfTiles, 1);
  EXPECT_EQ(req[0].aTileIdx[0], 29);
  // The two east columns become the two west ones, in their order.
  EXPECT_EQ(s_aOverlay[29].Header.ptULMM.x, -512 * kM - kT);
  EXPECT_EQ(s_aOverlay[29].Header.ptLRMM.x, -512 * kM);
  T_XMWEATHER_vUpdateTileData(25, kM, kScale);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(s_aOverlay[25].Header.ptULMM.x, -512 * kM - 2 * kT);
}

TEST_F(WeatherTask, NewDataAsksForTheLiveTilesItCoversOnly) {
  POINT c{0, 0};
  T_XMWEATHER_bSetMapBorders(&c, 800, kM, TRUE);
  T_XMWEATHER_vUpdateAllPixelTiles(LIVE_SOURCE, kScale);
  Requests();
  MSG_XMWEATHER_OVERLAY_NEW_DATA n{};
  n.header.Cmd = CMD_ID_XMWEATHER_OVERLAY_NEW_DATA;
  n.u8Resolution = 16;
  n.u32DataIdx = 5;
  n.ptULMM = POINT{-512 * kM + 10, 256 * kM - 10};  // inside tile 0 only
  n.ptLRMM = POINT{-512 * kM + 20, 256 * kM - 20};
  Send(n.header);
  // Received directly because Requests() would discard this command. The test then owns the
  // message and must release it.
  auto *p = reinterpret_cast<MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST *>(L_MBOX_Receive(M_XMWEATHER_DATA));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->header.Cmd, CMD_ID_XMWEATHER_OVERLAY_NEW_DATA_REQUEST);
  EXPECT_EQ(p->u8NumberOfTiles, 1);
  EXPECT_EQ(p->au8TileIdx[0], 0);
  EXPECT_EQ(p->u32DataIdx, 5u);
  H_MEMORY_vDumpMail(&p->header.msghdr);
  n.ptULMM = POINT{40000000, -1};  // far away
  n.ptLRMM = POINT{40000001, -2};
  Send(n.header);
  // When no tile is touched, no message is sent at all, not even one with a count of zero.
  EXPECT_EQ(L_MBOX_Receive(M_XMWEATHER_DATA), nullptr);
}

TEST_F(WeatherTask, RetrievingDataShowsOnAZoomAndGoesWithTheFirstTileOfTheNewScale) {
  StartedAndFound();
  NewData("IWPM", kScale * 2);
  NewData("SNCW", 18);
  EXPECT_TRUE(Has(Layers(), XMWEATHER_INFO_LAYER));
  EXPECT_TRUE(s_View.bRetrievingShown);
  // The response message carries a tile index but no scale; the scale is read from this shared
  // tile's header. Copying the header of overlay tile 3 makes everything match except the scale,
  // so the scale alone decides.
  s_XMWeatherTile.Header = s_aOverlay[3].Header;
  s_XMWeatherTile.Header.s32PixelsPerMM = kScale;  // a tile of the old scale
  MSG_XMWEATHER_OVERLAY_TILE_RESPONSE t{};
  t.header.Cmd = CMD_ID_XMWEATHER_OVERLAY_TILE_RESPONSE;
  t.u8TileIdx = 3;
  t.u32DataSource = LIVE_SOURCE;
  Send(t.header);
  EXPECT_TRUE(s_View.bRetrievingShown);
  s_XMWeatherTile.Header.s32PixelsPerMM = kScale * 2;
  Send(t.header);
  EXPECT_FALSE(s_View.bRetrievingShown);
  EXPECT_TRUE(Has(Layers(), -XMWEATHER_INFO_LAYER));
}

// What reaches the weather task around a zoom, in the orders it can come in.
enum ZOOM_EVENT {
  ZOOM,     // an 'SNCW' change taken in
  DRAWN,    // the chart drew the weather view: 'IWPM' stored at the new scale, no word to us yet
  CHANGED,  // the 'IWPM' change taken in (stored first when it was not)
  TILE,     // a tile response at the new scale
  OLD_TILE  // a tile response at the scale of the start
};
struct ZOOM_STEP {
  ZOOM_EVENT e;
  bool bShownAfter;  // "Retrieving Data" up once the event is handled
};
// One row of the table: a sequence of events with the expected state of the message after each of
// them.
struct ZOOM_ORDER {
  const char *pcName;
  U32 u32LevelStep;    // each 'SNCW' change this much closer: 0 for the start's own level
  bool bScaleChanges;  // the new scale is twice the start's, else the same
  std::vector<ZOOM_STEP> steps;
};

TEST_F(WeatherTask, RetrievingDataGoesWithTheFirstTileAtTheScaleInForceInEveryOrder) {
  // The map made before the chart has drawn: the scale taken from the zoom
  // level, as at start.
  constexpr S32 kZoomScale = 1 << (32 - 17);
  // The rule behind all rows: a zoom change shows the message, and the first later tile at the
  // scale in force removes it. Tiles that came before the zoom change do not count. In the last
  // row the second change reaches level 15 while IWPM stays put, so a tile at the stored scale is
  // still enough.
  const ZOOM_ORDER orders[] = {
      {"the start's first zoom level, its scale already taken",
       0,
       false,
       {{ZOOM, true}, {CHANGED, true}, {TILE, false}}},
      {"IWPM before SNCW, tiles of the new scale already coming",
       1,
       true,
       {{DRAWN, false}, {CHANGED, false}, {TILE, false}, {ZOOM, true}, {OLD_TILE, true}, {TILE, false}}},
      {"SNCW before IWPM, a tile of the old scale between",
       1,
       true,
       {{ZOOM, true}, {DRAWN, true}, {OLD_TILE, true}, {CHANGED, true}, {TILE, false}}},
      {"SNCW with the scale unchanged", 1, false, {{DRAWN, false}, {ZOOM, true}, {DRAWN, true}, {TILE, false}}},
      {"a second SNCW after the tiles came",
       1,
       true,
       {{ZOOM, true}, {CHANGED, true}, {TILE, false}, {ZOOM, true}, {DRAWN, true}, {TILE, false}, {TILE, false}}},
  };
  for (const ZOOM_ORDER &o : orders) {
    SCOPED_TRACE(o.pcName);
    // Each row needs a fresh start, so the fixture's own set-up and tear-down are run again inside
    // the loop.
    SetUp();
    vStart();
    Command(CMD_ID_RUN_SYSTEM);
    Boat();
    // Boat() stored a chart scale. Without the entry the task has to derive its scale from zoom
    // level 17, which the assertion below confirms.
    H_DATABASE_vDeleteEntry(FCID("IWPM"));
    Found(TRUE);
    ASSERT_EQ(s_View.s32WeatherScale, kZoomScale);
    DrainAll();
    const S32 s32New = o.bScaleChanges ? kZoomScale * 2 : kZoomScale;
    U32 u32Zoom = 17;
    bool bShown = false;
    for (size_t i = 0; i < o.steps.size(); ++i) {
      const ZOOM_STEP &st = o.steps[i];
      switch (st.e) {
        case ZOOM:
          // A lower level is a closer zoom. With a step of 0 the same level is announced again,
          // and that must show the message too.
          u32Zoom -= o.u32LevelStep;
          NewData("SNCW", u32Zoom);
          break;
        case DRAWN:
          // Stores the scale without telling the task, so the database may be ahead of what the
          // task last took in.
          H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), s32New, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
          break;
        case CHANGED:
          NewData("IWPM", static_cast<U32>(s32New));
          break;
        case TILE:
        case OLD_TILE: {
          // A tile of the map as it stands, composed at the event's scale.
          s_XMWeatherTile.Header = s_aOverlay[5].Header;
          // In rows where the scale does not change, both kinds of tile would carry the same
          // value.
          s_XMWeatherTile.Header.s32PixelsPerMM = st.e == TILE ? s32New : kZoomScale;
          MSG_XMWEATHER_OVERLAY_TILE_RESPONSE t{};
          t.header.Cmd = CMD_ID_XMWEATHER_OVERLAY_TILE_RESPONSE;
          t.u8TileIdx = 5;
          t.u32DataSource = LIVE_SOURCE;
          Send(t.header);
          break;
        }
      }
      EXPECT_EQ(s_View.bRetrievingShown != FALSE, st.bShownAfter) << "after step " << i + 1;
      // The layer follows the flag.
      const std::vector<int> layers = Layers();
      // A layer request is expected just when the message appears or goes. Reading the layers at
      // every step keeps old requests from counting for a later one.
      if (st.bShownAfter != bShown) {
        EXPECT_TRUE(Has(layers, st.bShownAfter ? XMWEATHER_INFO_LAYER : -XMWEATHER_INFO_LAYER)) << "step " << i + 1;
      }
      bShown = st.bShownAfter;
      Requests();
    }
    TearDown();
  }
}

TEST_F(WeatherTask, AScaleFinerThanAMetreAPixelAsksForNothing) {
  StartedAndFound();
  // 1 << 20 is exactly one metre a pixel, so adding 1 gives the first value past the limit. It is
  // stored silently and the function called directly, so its result can be checked.
  H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), (1 << 20) + 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_FALSE(T_XMWEATHER_bInitWeatherData());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(WeatherTask, AFoundItemBecomesTheCursorAndNoneGivesTheNote) {
  StartedAndFound();
  MSG_XMWEATHER_INFO_MENU_RESPONSE r{};
  r.header.Cmd = CMD_ID_XMWEATHER_INFO_MENU_RESPONSE;
  r.bResultFound = TRUE;
  r.posWeatherLocation = POSITION{45.5, -87.25};
  Send(r.header);
  // The position is published twice, in degrees as floats and in metres. 45.5 and -87.25 are both
  // exact in a float.
  float lat = 0, lon = 0;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &lat, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICND"), &lon, nullptr, nullptr));
  EXPECT_FLOAT_EQ(lat, 45.5f);
  EXPECT_FLOAT_EQ(lon, -87.25f);
  POINT mm{};
  POSITION pos = r.posWeatherLocation;
  nv_DegrToMeter(&pos, &mm);
  S32 y = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr));
  EXPECT_EQ(y, mm.y);
  // Without a boat position the answer is ignored.
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  r.posWeatherLocation = POSITION{10, 10};
  Send(r.header);
  H_DATABASE_bFetchFloat(FCID("ICTD"), &lat, nullptr, nullptr);
  EXPECT_FLOAT_EQ(lat, 45.5f);
}

TEST_F(WeatherTask, TheShopUnitAsksForNoPictureWithoutADisplayPageForIt) {
  Put("CCST", STATE_POINT_OF_SALE);
  // An arbitrary mailbox published as the card's, so that a picture request would land where the
  // test can see it.
  constexpr MBOX kCard = 33;
  Put("TMMC", kCard);
  vStart();
  Command(CMD_ID_RUN_SYSTEM);
  DrainAll();
  // A test process has no display pages: no picture, so nothing to load into.
  NewData("CVEW", XMWEATHER_VIEW_PRIORITY);
  EXPECT_EQ(s_View.pWeatherPicture, nullptr);
  EXPECT_EQ(L_MBOX_Receive(kCard), nullptr);
  // Leaving the weather view must also work when no picture was ever obtained.
  NewData("CVEW", CHART_VIEW_PRIORITY);
  EXPECT_EQ(s_View.pWeatherPicture, nullptr);
}
