// The weather store, screen tiles and cities: planning around the boat, the
// reader's edge cases, the alert list, the class rule and icon thinning,
// composition, and the city record's decoding.
#include <cmath>

#include "weather/u_xmweather.h"
#include "weather_test.h"

using namespace weathertest;
using namespace xmweather;

namespace {

// Planning starts from the whole-degree corner north-west of the boat: latitude rounds up and
// longitude rounds down, so 45.3, -87.3 gives tile 0 a start of 46, -88. Tile 25 is placed from
// the same corner, 4 degrees north and 6 west of it.
TEST_F(Weather, PlanningAroundTheBoat) {
  Found();
  Boat(45.3, -87.3);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  EXPECT_EQ(s_aXMWeatherData[0].posStart.lat, 46);
  EXPECT_EQ(s_aXMWeatherData[0].posStart.lon, -88);
  EXPECT_EQ(s_aXMWeatherData[25].posStart.lat, 50);
  EXPECT_EQ(s_aXMWeatherData[25].posStart.lon, -94);
  EXPECT_EQ(s_aXMWeatherData[34].u8Resolution, 16);
  EXPECT_EQ(Frames().size(), 1u);
  // A move within the same whole-degree corner re-plans nothing.
  s_sReadBlockControl.busy = FALSE;
  // 45.9 still rounds up to 46 and -87.05 still rounds down to -88. The busy flag was cleared
  // first, so the empty frame list cannot be put down to a load still under way.
  Boat(45.9, -87.05);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  EXPECT_TRUE(Frames().empty());
}

// Coverage is judged by a tile's west edge. A start east of -60 gets resolution 0 and no update
// request, while a start at exactly -60 still counts as covered and keeps 16.
TEST_F(Weather, EasternTilesOutsideTheCoveredArea) {
  Found();
  Boat(45.0, -61.5);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  for (U32 i = 0; i < XMWEATHER_AREA_TILES; ++i) {
    const DATA_TILE &t = s_aXMWeatherData[i];
    EXPECT_EQ(t.u8Resolution, t.posStart.lon > -60 ? 0 : 16) << i;
    if (t.posStart.lon > -60) {
      EXPECT_FALSE(t.bUpdate);
    }
  }
}

TEST_F(Weather, NoDataYetAndReplannedWhileLoading) {
  Found();
  Boat(45.3, -87.3);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  Answer(Next());
  // Segment 0 says "no data yet": the load stops, the tile is tried later.
  std::vector<U16> none(32, 0);
  // The marker sits in the first word of the segment; the other 31 words stay zero.
  none[0] = 0x8000;
  Answer(Next(), none);
  MSG_SEND_2_ACCESSORY *m = Next();
  ASSERT_NE(m, nullptr);
  // Byte 10 of a request carries the tile's starting latitude, which is how the test tells which
  // tile is being loaded: 46 for tile 0, 48 for tile 1.
  EXPECT_EQ(m->pu8Transmit[10], 48);  // tile 1
  // The skipped tile must stay marked for update and not valid. If the update mark were cleared
  // here, nothing would bring the loader back to it.
  EXPECT_TRUE(s_aXMWeatherData[0].bUpdate);
  EXPECT_FALSE(s_aXMWeatherData[0].bValid);
  Answer(m);
  // Tile 1 re-planned while it loads: the next segment is dropped.
  m = Next();
  // Set by hand in place of a real re-plan. The answer below is filled with a non-zero word, so a
  // segment stored by mistake would show up in the first cell.
  s_aXMWeatherData[1].bAbort = 1;
  Answer(m, std::vector<U16>(32, 0x0300));
  EXPECT_EQ(s_aXMWeatherData[1].aData[0][0].u16CurrentData, 0);
  m = Next();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->private1, REQUEST_LOAD_WEATHER_DATA_BLOCK);
  EXPECT_EQ(m->pu8Transmit[10], 46);  // tile 2 has the same latitude as tile 0
  // This last request gets no answer, so the test has to release it itself.
  Free(m);
}

TEST_F(Weather, AlertListBoundAndReuse) {
  for (U32 i = 0; i < XMWEATHER_MAX_ALERTS; ++i) T_XMWEATHER_vAddAlertToDisplayList(POINT{static_cast<S32>(i + 1), 5}, 3);
  EXPECT_EQ(s_u32MaxAlertDisplayCount, XMWEATHER_MAX_ALERTS);
  EXPECT_EQ(ViewCommands().size(), 1u);  // the same code warns once
  T_XMWEATHER_vAddAlertToDisplayList(POINT{9999, 9}, 4);
  EXPECT_EQ(s_u32MaxAlertDisplayCount, XMWEATHER_MAX_ALERTS);
  EXPECT_TRUE(ViewCommands().empty());  // dropped
  // The alerts were added with x from 1 upwards, so the one at x = 100 sits in slot 99. Removal
  // leaves the slot in place and marks it with type -1, which makes it free for the next alert.
  T_XMWEATHER_DATA_vRemoveAlertFromDisplayList(POINT{100, 5});
  EXPECT_EQ(s_aAlertDisplayList[99].s8AlertType, -1);
  T_XMWEATHER_vAddAlertToDisplayList(POINT{9999, 9}, 4);
  EXPECT_EQ(s_aAlertDisplayList[99].s8AlertType, 4);
  // The alert dropped on the full list must not have counted as a warning for code 4, or this
  // first stored one would stay silent.
  EXPECT_EQ(ViewCommands(), std::vector<U32>{CMD_ID_XMWEATHER_WARNING_ALERT});
  // The scan carries its place in idx and starts from -1, so that slot 0 is visited too. A full
  // count shows that the reused slot is scanned again.
  S32 idx = -1;
  WEATHER_ALERT_DATA *a = nullptr;
  U32 n = 0;
  while (T_XMWEATHER_DATA_bScanAlertDisplayList(&idx, &a)) ++n;
  EXPECT_EQ(n, XMWEATHER_MAX_ALERTS);
}

// The winner is not simply the highest class present: 12 beats 4 and 11 beats 3, yet 7 beats 8.
// With no class counted the result is 0 for both selections.
TEST_F(Weather, ClassRule) {
  const struct {
    std::vector<int> classes;
    XMWEATHER_DATA_SELECTION sel;
    U8 expect;
  } cases[] = {{{4, 12}, XMWEATHER_CURRENT_DATA, 12}, {{3, 11}, XMWEATHER_CURRENT_DATA, 11},
               {{7, 8}, XMWEATHER_CURRENT_DATA, 7},   {{}, XMWEATHER_CURRENT_DATA, 0},
               {{}, XMWEATHER_FORECAST_DATA, 0},      {{1, 3}, XMWEATHER_FORECAST_DATA, 3}};
  for (const auto &c : cases) {
    U8 counts[XMWEATHER_CURRENT_CLASSES] = {};
    for (int k : c.classes) counts[k] = 1;
    EXPECT_EQ(U_XMWEATHER_u8ProcessWeatherBlock(counts, c.sel), c.expect);
  }
  EXPECT_EQ(U_XMWEATHER_u32GetWeatherColor(12, XMWEATHER_CURRENT_DATA), 0xF800u);
  EXPECT_EQ(U_XMWEATHER_u8GetWeatherSeverity(14, XMWEATHER_CURRENT_DATA), 14);
  EXPECT_EQ(U_XMWEATHER_pGetWeatherPalette(XMWEATHER_FORECAST_DATA)[3], 0x8C11);
}

// Icons are 3 by 3 pixels here. The marks at (11, 10) and (10, 11) lie one pixel from (10, 10) and
// would overlap it, so they are cleared; (20, 10) is ten pixels away and stays.
TEST_F(Weather, AdjacentLightningKeepsTheFirst) {
  const U32 w[5] = {3, 3, 3, 3, 3}, h[5] = {3, 3, 3, 3, 3};
  T_XMWEATHER_DATA_vSetIconFootprints(w, h);
  s_XMWeatherTile.aDetail[10][10].bLightning = TRUE;
  s_XMWeatherTile.aDetail[11][10].bLightning = TRUE;
  s_XMWeatherTile.aDetail[10][11].bLightning = TRUE;
  s_XMWeatherTile.aDetail[20][10].bLightning = TRUE;
  T_XMWEATHER_DATA_vPostProcessIconData();
  EXPECT_TRUE(T_XMWEATHER_DATA_bGetPixelLightning(10, 10));
  EXPECT_FALSE(T_XMWEATHER_DATA_bGetPixelLightning(11, 10));
  EXPECT_FALSE(T_XMWEATHER_DATA_bGetPixelLightning(10, 11));
  EXPECT_TRUE(T_XMWEATHER_DATA_bGetPixelLightning(20, 10));
  // Coordinates outside the tile must give FALSE and not be used as array indexes.
  EXPECT_FALSE(T_XMWEATHER_DATA_bGetPixelLightning(-1, 200));
}

// One valid tile at (46, -88) whose cells are all class 12 with lightning.
void OneTile() {
  // Writes the store directly, bypassing the reader, so a test can start from loaded data without
  // answering any requests.
  DATA_TILE &t = s_aXMWeatherData[0];
  t.u8Resolution = 16;
  t.posStart = {46, -88};
  t.bValid = 1;
  for (auto &col : t.aData)
    for (auto &c : col) c = WEATHER_DATA{0x2C00, 0x8001};
}

// Overlay corners are passed in metres, so the tests convert from degrees here. The order is
// latitude, then longitude, while the result holds longitude in x and latitude in y.
POINT Mm(double lat, double lon) {
  POSITION p = {lat, lon};
  POINT pt{};
  nv_DegrToMeter(&p, &pt);
  return pt;
}

TEST_F(Weather, ComposeScreenTile) {
  OneTile();
  POINT ul = Mm(45.5, -87.5), lr = Mm(45.0, -87.0);
  S32 scale = 0;
  T_XMWEATHER_DATA_vProcessOverlayTileData(ul, lr, &scale, 4, XMWEATHER_CURRENT_DATA, 16, 3, 77);
  EXPECT_TRUE(g_tiles.empty());  // no resolution yet, and scale 0: nothing composed
  // Sets the resolution that composing depends on. The scale is still 0 in the next call, which
  // shows that either condition alone is enough to stop it.
  T_XMWEATHER_DATA_u8CheckResolution(&ul, &lr);
  T_XMWEATHER_DATA_vProcessOverlayTileData(ul, lr, &scale, 4, XMWEATHER_CURRENT_DATA, 16, 3, 77);
  EXPECT_TRUE(g_tiles.empty());
  // 128 pixels over the tile's width.
  scale = static_cast<S32>((128.0 * (1 << 20)) / (lr.x - ul.x));
  T_XMWEATHER_DATA_vProcessOverlayTileData(ul, lr, &scale, 4, XMWEATHER_CURRENT_DATA, 16, 3, 77);
  ASSERT_EQ(g_tiles.size(), 1u);
  EXPECT_EQ(g_tiles[0].u8TileIdx, 4);
  EXPECT_EQ(g_tiles[0].u8Resolution, 16);
  U8 counts[XMWEATHER_CURRENT_CLASSES];
  T_XMWEATHER_DATA_vGetPixelWeatherArray(64, 64, counts, XMWEATHER_CURRENT_DATA);
  EXPECT_EQ(U_XMWEATHER_u8ProcessWeatherBlock(counts, XMWEATHER_CURRENT_DATA), 12);
  XMWEATHER_DATA_HEADER h{};
  T_XMWEATHER_DATA_vReadOverlayTileHeader(&h);
  EXPECT_TRUE(h.bValid);
  // Equal latitudes: one step high, still drawn.
  g_tiles.clear();
  T_XMWEATHER_DATA_vProcessOverlayTileData(ul, POINT{lr.x, ul.y}, &scale, 5, XMWEATHER_CURRENT_DATA, 16, 3, 77);
  EXPECT_EQ(g_tiles.size(), 1u);
  // Nowhere near any data: no response.
  g_tiles.clear();
  T_XMWEATHER_DATA_vProcessOverlayTileData(Mm(30, -100), Mm(29.5, -99.5), &scale, 6, XMWEATHER_CURRENT_DATA, 16, 3, 77);
  EXPECT_TRUE(g_tiles.empty());
}

TEST_F(Weather, CityRecordsAndLocation) {
  const U8 rec[5] = {0x49, 0x2B, 0x9C, 0x05, 0x11};
  POSITION p{};
  U_XMWEATHER_vConvertLocation(rec, &p);
  // Both results are exact binary fractions, 44 + 13/16 and 106 + 21/32, so they can be compared
  // without a tolerance.
  EXPECT_DOUBLE_EQ(p.lat, 44.8125);
  EXPECT_DOUBLE_EQ(p.lon, -106.65625);
  // City pairs stored two at a time, the index wrapping after 154.
  std::vector<U8> pair(56, 0);
  // The one non-zero byte lies in the first half of the pair. City 154 is then found and city 155
  // is not.
  pair[4] = 17;
  s_nCurrentFetchCityIndex = 154;
  T_XMWEATHER_DATA_vProcessSelectedPlacesData(pair.data());
  EXPECT_EQ(s_nCurrentFetchCityIndex, 0);
  U8 out[XMWEATHER_CITY_RECORD];
  EXPECT_TRUE(T_XMWEATHER_DATA_bLocateCity(154, nullptr, 0, out));
  EXPECT_FALSE(T_XMWEATHER_DATA_bLocateCity(155, nullptr, 0, out));
  EXPECT_FALSE(T_XMWEATHER_DATA_bGetCityLocation(156, &p));
}

TEST_F(Weather, NearestSearches) {
  OneTile();
  s_fAlertRadiusMeters = 500000;
  Boat(45.0, -87.0);
  DATA_TILE &t = s_aXMWeatherData[0];
  for (auto &col : t.aData)
    for (auto &c : col) c = WEATHER_DATA{0x0300, 0x8003};  // fog, wind level 3
  T_XMWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_WEATHER);
  auto *r = reinterpret_cast<MSG_XMWEATHER_INFO_MENU_RESPONSE *>(L_MBOX_Receive(M_XMWEATHER));
  ASSERT_NE(r, nullptr);
  // Every cell has the same wind level, so a search that took level 3 as strong would find
  // something at once. Level 2, set in a single cell below, does count.
  EXPECT_FALSE(r->bResultFound);  // wind level 3 is not strong weather
  H_MEMORY_vFree(r);
  t.aData[3][4].u16AdvisoryData = 0x8002;
  T_XMWEATHER_DATA_vLocateNearestWeather(INFO_MENU_NEAREST_WEATHER);
  r = reinterpret_cast<MSG_XMWEATHER_INFO_MENU_RESPONSE *>(L_MBOX_Receive(M_XMWEATHER));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->bResultFound);
  // The first index of aData runs east and the second runs south from the tile's north-west
  // corner. Cell [3][4] is therefore at 46 - 0.25 = 45.75 and -88 + 0.1875 = -87.8125.
  EXPECT_DOUBLE_EQ(r->posWeatherLocation.lat, 46 - 4 / 16.0);
  EXPECT_DOUBLE_EQ(r->posWeatherLocation.lon, -88 + 3 / 16.0);
  H_MEMORY_vFree(r);
  // A city at exactly the given position wins.
  POSITION chicago{};
  T_XMWEATHER_DATA_bGetCityLocation(28, &chicago);
  // The search starts from the city's own stored position, so a distance of zero must be accepted
  // as a match.
  T_XMWEATHER_DATA_vLocateNearestCity(chicago, POINT{}, nullptr);
  r = reinterpret_cast<MSG_XMWEATHER_INFO_MENU_RESPONSE *>(L_MBOX_Receive(M_XMWEATHER));
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->posWeatherLocation.lat, 42.00);
  H_MEMORY_vFree(r);
}

TEST_F(Weather, WeatherNearTheBoatPublished) {
  OneTile();
  s_fAlertRadiusMeters = 100000;
  Boat(45.3, -87.3);
  // Cell [10][10] is at 45.375, -87.375, roughly 10 km from the boat and well inside the 100 km
  // radius, so its alert must reach the display list and raise one warning.
  s_aXMWeatherData[0].aData[10][10].u16AdvisoryData = 0x0541;  // alert 5, storm, wind 1
  T_XMWEATHER_DATA_vUpdateInfoBoxValues(&s_aXMWeatherData[0]);
  U32 v = 0;
  H_DATABASE_bFetchU32(FCID("IXCC"), &v, nullptr, nullptr);
  EXPECT_EQ(v, 12u);
  H_DATABASE_bFetchU32(FCID("IXCL"), &v, nullptr, nullptr);
  EXPECT_EQ(v, 1u);
  H_DATABASE_bFetchU32(FCID("IXFS"), &v, nullptr, nullptr);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(s_u32MaxAlertDisplayCount, 1u);
  EXPECT_EQ(ViewCommands(), std::vector<U32>{CMD_ID_XMWEATHER_WARNING_ALERT});
}

}  // namespace
