// The weather map under the weather views: its borders following the view by
// whole tiles, the no-data hatch, tiles filled from the composed tile (the
// class rule, the hatch kept or lost, icon flags, moved tiles), and the
// colour grid drawn at its place, across 180 degrees and blended.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "database/h_database.h"
#include "t_xmweather_data_private.h"
#include "t_xmweather_overlay_private.h"
#include "test_surface.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather;

constexpr S32 kM = 100, kT = 128 * kM;                 // metres per pixel, per tile
constexpr S32 kScale = (1 << 20) / kM;                 // the scale of kM
constexpr WINDOW_LOCATION kWindow = {0, 479, 799, 0};  // the whole screen

class WeatherOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    vResetState();
    s_MapBorders = MAP_BORDERS{};
    for (auto &t : s_aOverlay) t.Header = XMWEATHER_DATA_HEADER{};
  }
  // Live tile 0 with its corners, and the composed tile with the same ones.
  static XMWEATHER_OVERLAY_TILE &Tile(POINT ul) {
    const POINT lr{ul.x + kT, ul.y - kT};
    vInitTile(&s_aOverlay[0], ul, lr, kScale);
    s_XMWeatherTile = SCREEN_TILE{};
    s_XMWeatherTile.Header = XMWEATHER_DATA_HEADER{ul, lr, kScale, TRUE};
    return s_aOverlay[0];
  }
  static void Respond(XMWEATHER_DATA_SELECTION e, U32 source = LIVE_SOURCE) {
    MSG_XMWEATHER_OVERLAY_TILE_RESPONSE m{};
    m.u8TileIdx = 0;
    m.u32DataSource = source;
    m.eSelection = e;
    m.ptNewDataStart = POINT{0, 0};
    m.ptNewDataEnd = POINT{128, 128};
    T_XMWEATHER_vHandleTileResponse(&m);
  }
};

}  // namespace

TEST_F(WeatherOverlay, MapBordersMoveByWholeTiles) {
  POINT c{0, 0};
  EXPECT_TRUE(T_XMWEATHER_bSetMapBorders(&c, 800, kM, FALSE));
  EXPECT_EQ(s_MapBorders.s32Left, -512 * kM);
  EXPECT_EQ(s_MapBorders.s32Right, 512 * kM);
  EXPECT_EQ(s_MapBorders.s32Upper, 256 * kM);
  EXPECT_EQ(s_MapBorders.s32Lower, -256 * kM);
  const struct {
    const char *name;
    POINT centre;
    bool changed;
    S32 left, upper;
  } cases[] = {
      // The view's west edge (centre - 400 px) stays inside: nothing moves.
      {"under a tile west", {-100 * kM, 0}, false, -512 * kM, 256 * kM},
      {"under a tile north", {0, 10 * kM}, false, -512 * kM, 256 * kM},
      // 1.5 tiles past the west border: two tiles west.
      {"1.5 tiles west", {-112 * kM - kT - kT / 2, 0}, true, -512 * kM - 2 * kT, 256 * kM},
      {"a pixel east", {112 * kM + kM, 0}, true, -512 * kM + kT, 256 * kM},
      {"half a tile north", {0, 16 * kM + kT / 2}, true, -512 * kM, 256 * kM + kT},
      {"three tiles south", {0, -16 * kM - 3 * kT}, true, -512 * kM, 256 * kM - 3 * kT},
  };
  for (const auto &k : cases) {
    POINT init{0, 0};
    T_XMWEATHER_bSetMapBorders(&init, 800, kM, TRUE);
    POINT p = k.centre;
    EXPECT_EQ(T_XMWEATHER_bSetMapBorders(&p, 800, kM, FALSE) != FALSE, k.changed) << k.name;
    EXPECT_EQ(s_MapBorders.s32Left, k.left) << k.name;
    EXPECT_EQ(s_MapBorders.s32Right, k.left + 1024 * kM) << k.name;
    EXPECT_EQ(s_MapBorders.s32Upper, k.upper) << k.name;
    EXPECT_EQ(s_MapBorders.s32Lower, k.upper - 512 * kM) << k.name;
  }
}

TEST_F(WeatherOverlay, AFreshTileHoldsTheNoDataHatch) {
  const XMWEATHER_OVERLAY_TILE &t = Tile(POINT{0, 0});
  for (S32 c = 0; c < 128; ++c)
    for (S32 r = 0; r < 128; ++r) {
      ASSERT_EQ(t.aWeather[c][r], ((c ^ r) & 7) == 0 ? 7 : 0) << c << "," << r;
      ASSERT_EQ(t.aIcons[c][r], 0);
    }
  EXPECT_TRUE(t.Header.bValid);
}

TEST_F(WeatherOverlay, TheClassRule) {
  const struct {
    const char *name;
    std::vector<std::pair<U8, U8>> counts;  // class, count
    XMWEATHER_DATA_SELECTION e;
    int chosen;
  } cases[] = {
      {"none", {}, XMWEATHER_CURRENT_DATA, -1},
      {"most", {{3, 2}, {12, 5}, {4, 1}}, XMWEATHER_CURRENT_DATA, 12},
      // Equal counts: the greater severity (12 ranks 10 above 10's 7).
      {"equal counts", {{10, 4}, {12, 4}}, XMWEATHER_CURRENT_DATA, 12},
      {"equal counts, lower class more severe", {{4, 3}, {9, 3}}, XMWEATHER_CURRENT_DATA, 4},
      {"no data only", {{7, 9}}, XMWEATHER_CURRENT_DATA, 7},
      {"forecast", {{1, 2}, {3, 2}}, XMWEATHER_FORECAST_DATA, 3},
      // A forecast looks at its four classes only.
      {"forecast beyond its classes", {{7, 9}}, XMWEATHER_FORECAST_DATA, -1},
  };
  for (const auto &k : cases) {
    U8 v[XMWEATHER_CURRENT_CLASSES] = {};
    for (auto [c, n] : k.counts) v[c] = n;
    EXPECT_EQ(nChooseClass(v, k.e), k.chosen) << k.name;
  }
}

TEST_F(WeatherOverlay, FillingATileKeepsOrLosesTheHatch) {
  XMWEATHER_OVERLAY_TILE &t = Tile(POINT{0, 0});
  s_XMWeatherTile.aDetail[8][8].au8Weather[7] = 3;  // a hatch pixel no data cell covers
  s_XMWeatherTile.aDetail[9][9].au8Weather[12] = 2;
  s_XMWeatherTile.aDetail[9][9].au8Weather[10] = 2;
  s_XMWeatherTile.aDetail[5][6].bLightning = TRUE;
  s_XMWeatherTile.aDetail[5][6].bHailNow = TRUE;
  s_XMWeatherTile.aDetail[5][6].u8Wind = 2;
  Respond(XMWEATHER_CURRENT_DATA);
  EXPECT_EQ(t.aWeather[8][8], 7);  // the hatch stays where only no data counts
  EXPECT_EQ(t.aWeather[0][0], 0);  // no class at all: nothing drawn
  EXPECT_EQ(t.aWeather[9][9], 12);
  EXPECT_EQ(t.aIcons[5][6], 1 | 8 | (2 << 5));

  // A forecast has no count in pixels without data: the hatch goes.
  XMWEATHER_OVERLAY_TILE &f = Tile(POINT{0, 0});
  s_XMWeatherTile.aDetail[3][3].au8Weather[2] = 1;
  s_XMWeatherTile.aDetail[3][3].bStorm = TRUE;
  Respond(XMWEATHER_FORECAST_DATA);
  EXPECT_EQ(f.aWeather[8][8], 0);
  EXPECT_EQ(f.aWeather[3][3], 2);
  EXPECT_EQ(f.aIcons[3][3], 1);
}

TEST_F(WeatherOverlay, AResponseForAMovedTileIsDropped) {
  XMWEATHER_OVERLAY_TILE &t = Tile(POINT{0, 0});
  s_XMWeatherTile.aDetail[1][2].au8Weather[12] = 4;
  s_XMWeatherTile.Header.ptULMM.x += kT;  // composed for where the tile was
  Respond(XMWEATHER_CURRENT_DATA);
  EXPECT_EQ(t.aWeather[1][2], 0);
  // A loop frame's tile is filled in its frame, not in the live map.
  s_aLoopFrames[1][0] = t;
  s_XMWeatherTile.Header = t.Header;
  Respond(XMWEATHER_CURRENT_DATA, 1);
  EXPECT_EQ(s_aLoopFrames[1][0].aWeather[1][2], 12);
  EXPECT_EQ(t.aWeather[1][2], 0);
}

namespace {

// A live tile of one class all over, its south-west corner at the metres given.
void Solid(U32 index, POINT sw, U8 cls, S32 scale = kScale) {
  XMWEATHER_OVERLAY_TILE &t = s_aOverlay[index];
  vInitTile(&t, POINT{sw.x, sw.y + kT}, POINT{sw.x + kT, sw.y}, scale);
  std::memset(t.aWeather, cls, sizeof t.aWeather);
}

}  // namespace

TEST_F(WeatherOverlay, TheGridLiesAtItsPlaceAndBlends) {
  Solid(0, POINT{1000, -2000}, 12);
  Surface s(800, 480, 0xFFFF);
  T_XMWEATHER_vDrawWeatherGrid(&s.bm, &kWindow, POINT{400, 240}, POINT{0, 0}, kScale, LIVE_SOURCE,
                               XMWEATHER_CURRENT_DATA, 0);
  EXPECT_EQ(s.Bounds(0xF800), (Extent{410, 220, 537, 347}));
  // Red over white at the view's transparency 0x56.
  Surface b(800, 480, 0xFFFF);
  T_XMWEATHER_vDrawWeatherGrid(&b.bm, &kWindow, POINT{400, 240}, POINT{0, 0}, kScale, LIVE_SOURCE,
                               XMWEATHER_CURRENT_DATA, 0x56);
  EXPECT_EQ(b.Count(0xFAAA), 128 * 128);
}

TEST_F(WeatherOverlay, TilesAcrossTheDateLine) {
  // The view's centre just west of 180 degrees, the tile just east of it.
  const POINT centre{MM_HALF - 5000, 0};
  Solid(0, POINT{-MM_HALF + 2000, -1000}, 12);
  Surface s(800, 480, 0xFFFF);
  T_XMWEATHER_vDrawWeatherGrid(&s.bm, &kWindow, POINT{400, 240}, centre, kScale, LIVE_SOURCE,
                               XMWEATHER_CURRENT_DATA, 0);
  // 5,000 + 2,000 m east of the centre: 70 pixels.
  EXPECT_EQ(s.Bounds(0xF800), (Extent{470, 230, 597, 357}));
}

TEST_F(WeatherOverlay, ScalesThatDrawNoWeather) {
  Solid(0, POINT{0, 0}, 12);
  Solid(1, POINT{-kT, 0}, 12, kScale / 2);  // made for another scale
  for (S32 scale : {0, -5, (1 << 20) + 1, 1 << 24}) {
    Solid(0, POINT{0, 0}, 12, scale);
    Surface s(800, 480, 0xFFFF);
    T_XMWEATHER_vDrawWeatherGrid(&s.bm, &kWindow, POINT{400, 240}, POINT{0, 0}, scale, LIVE_SOURCE,
                                 XMWEATHER_CURRENT_DATA, 0);
    EXPECT_EQ(s.Count(0xFFFF), 800 * 480) << scale;
  }
  Solid(0, POINT{0, 0}, 12);
  Surface s(800, 480, 0xFFFF);
  T_XMWEATHER_vDrawWeatherGrid(&s.bm, &kWindow, POINT{400, 240}, POINT{0, 0}, kScale, LIVE_SOURCE,
                               XMWEATHER_CURRENT_DATA, 0);
  EXPECT_EQ(s.Count(0xF800), 128 * 128);  // only the tile of this scale
}

TEST_F(WeatherOverlay, TheHatchOfAForecastTakesTheNoDataColour) {
  vInitTile(&s_aOverlay[0], POINT{0, kT}, POINT{kT, 0}, kScale);
  Surface s(800, 480, 0xFFFF);
  T_XMWEATHER_vDrawWeatherGrid(&s.bm, &kWindow, POINT{400, 240}, POINT{0, 0}, kScale, LIVE_SOURCE,
                               XMWEATHER_FORECAST_DATA, 0);
  EXPECT_EQ(s.Count(0x781F), 128 * 16);
  EXPECT_EQ(s.At(400, 240), 0x781F);
  EXPECT_EQ(s.At(401, 240), 0xFFFF);
}
