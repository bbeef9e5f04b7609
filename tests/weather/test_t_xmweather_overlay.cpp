// The weather map under the weather views: its borders following the view by
// whole tiles, the no-data hatch, tiles filled from the composed tile (the
// class rule, the hatch kept or lost, icon flags, moved tiles), and the
// colour grid drawn at its place, across 180 degrees and blended, and the
// same pixels as a plain pixel-by-pixel drawing over random tiles; the
// weather view drawing loop frames without icons and the live picture with.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/h_database.h"
#include "t_xmweather_data_private.h"
#include "layer_id.h"
#include "t_xmweather_overlay_private.h"
#include "t_xmweather_private.h"
#include "test_surface.h"
#include "weather/t_xmweather.h"
#include "weather/u_xmweather.h"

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

namespace {

// The colour grid drawn the plain way, one pixel at a time: each tile at its
// place, clipped, every class but 0 painted in its colour or blended channel
// by channel as (weather * (256 - a) + under * a) >> 8.
void ReferenceGrid(Surface &s, const WINDOW_LOCATION &w, POINT ptPixel, POINT ptCentre, S32 scale,
                   const OVERLAY &tiles, XMWEATHER_DATA_SELECTION e, U8 a) {
  if (scale <= 0 || scale > (1 << 20)) return;
  const S64 m = (1 << 20) / scale;
  auto floorDiv = [m](S64 v) { return (v - (((v % m) + m) % m)) / m; };
  for (const XMWEATHER_OVERLAY_TILE &t : tiles) {
    if (!t.Header.bValid || t.Header.s32PixelsPerMM != scale) continue;
    S64 dx = static_cast<S64>(t.Header.ptULMM.x) - ptCentre.x;
    if (dx > MM_HALF) dx -= MM_WRAP;
    if (dx < -MM_HALF) dx += MM_WRAP;
    const S64 x0 = ptPixel.x + floorDiv(dx), y0 = ptPixel.y + floorDiv(static_cast<S64>(t.Header.ptLRMM.y) - ptCentre.y);
    for (S64 c = 0; c < 128; ++c)
      for (S64 r = 0; r < 128; ++r) {
        const S64 x = x0 + c, y = y0 + r;
        if (x < w.s32ClipLeft || x > w.s32ClipRight || y < 0 || y > w.s32ClipTop || t.aWeather[c][r] == 0) continue;
        const U32 wc = U_XMWEATHER_u32GetWeatherColor(t.aWeather[c][r], e);
        COLOR &px = s.Pixels()[static_cast<size_t>(s.bm.pixels_high_full_screen - 1 - y) * s.bm.__u32PixelWidthOfBuffer +
                               static_cast<size_t>(x)];
        if (a == 0) {
          px = static_cast<COLOR>(wc);
          continue;
        }
        auto mix = [a](U32 top, U32 under) { return (top * (256u - a) + under * a) >> 8; };
        px = static_cast<COLOR>((mix(wc >> 11, px >> 11u) << 11) | (mix((wc >> 5) & 63, (px >> 5u) & 63u) << 5) |
                                mix(wc & 31, px & 31u));
      }
  }
}

// Tile contents as weather gives them and worse: patches, runs of one class
// across and down the screen, single pixels, the hatch, classes beyond the
// palettes.
void RandomTile(XMWEATHER_OVERLAY_TILE &t, std::mt19937 &rng) {
  auto pick = [&rng](U32 n) { return static_cast<U32>(rng() % n); };
  auto cls = [&]() -> U8 {
    const U32 k = pick(20);
    return k < 4 ? 0 : k < 18 ? static_cast<U8>(pick(15)) : static_cast<U8>(15 + pick(241));
  };
  const U32 kind = pick(7);
  if (kind == 0) return;  // the hatch as laid
  if (kind >= 5) {
    // Rectangular patches of any size and offset, each of one class.
    const U32 w = 1 + pick(40), h = 1 + pick(40), dx = pick(40), dy = pick(40);
    std::vector<U8> classes(64 * 64);
    for (U8 &c : classes) c = cls();
    for (U32 c = 0; c < 128; ++c)
      for (U32 r = 0; r < 128; ++r) t.aWeather[c][r] = classes[(c + dx) / w % 64 * 64 + (r + dy) / h % 64];
    return;
  }
  for (U32 i = 0; i < 128 * 128;) {
    const U32 len = kind == 1 ? 1 : kind == 2 ? 1 + pick(8) : 1 + pick(200);
    const U8 c = cls();
    for (U32 k = 0; k < len && i < 128 * 128; ++k, ++i) {
      // Kind 3 runs down a screen column, the others across a row.
      const U32 a = i / 128, b = i % 128;
      if (kind == 3)
        t.aWeather[a][b] = c;
      else
        t.aWeather[b][a] = c;
    }
  }
}

}  // namespace

TEST_F(WeatherOverlay, TheGridGivesThePixelsOfAPlainPixelByPixelDrawing) {
  std::mt19937 rng(98);
  auto pick = [&rng](S64 lo, S64 hi) { return lo + static_cast<S64>(rng() % static_cast<U32>(hi - lo + 1)); };
  const U8 alphas[] = {0, 0x56, 0x8C, 1, 0xFF};
  const S32 metres[] = {1, 7, 100, 3001};
  for (int round = 0; round < 60; ++round) {
    const S32 scale = (1 << 20) / metres[round % 4], mT = 128 * ((1 << 20) / scale);
    const XMWEATHER_DATA_SELECTION e = round % 3 == 2 ? XMWEATHER_FORECAST_DATA : XMWEATHER_CURRENT_DATA;
    const U8 a = round < 10 ? alphas[round % 5] : static_cast<U8>(rng());
    const U32 source = round % 5 == 4 ? static_cast<U32>(round % 3) : LIVE_SOURCE;
    OVERLAY &tiles = source < LIVE_SOURCE ? s_aLoopFrames[source] : s_aOverlay;
    // A map of 8 by 4 tiles around a centre anywhere, near 180 degrees now
    // and then; a few tiles of another scale or not yet laid.
    const POINT centre{round % 6 == 1 ? MM_HALF - static_cast<S32>(pick(0, 4LL * mT))
                                      : static_cast<S32>(pick(-MM_HALF / 2, MM_HALF / 2)),
                       static_cast<S32>(pick(-1000000, 1000000))};
    const S64 left = centre.x - 4LL * mT + pick(-mT, mT), upper = centre.y + 2LL * mT + pick(-mT, mT);
    for (U32 k = 0; k < 8; ++k)
      for (U32 r = 0; r < 4; ++r) {
        XMWEATHER_OVERLAY_TILE &t = tiles[k * 4 + r];
        const S64 x = left + static_cast<S64>(k) * mT, n = upper - static_cast<S64>(r) * mT;
        vInitTile(&t, POINT{s32WrapX(x), static_cast<S32>(n)}, POINT{s32WrapX(x + mT), static_cast<S32>(n - mT)},
                  pick(0, 15) == 0 ? scale + 1 : scale);
        if (pick(0, 15) == 0) t.Header.bValid = FALSE;
        RandomTile(t, rng);
      }
    // A window of any size and place, its centre pixel anywhere in it.
    const S32 l = static_cast<S32>(pick(0, 500)), rgt = static_cast<S32>(pick(l, 799));
    const WINDOW_LOCATION w{l, static_cast<S32>(pick(100, 479)), rgt, 0};
    const POINT pixel{static_cast<S32>(pick(l, rgt)), static_cast<S32>(pick(0, w.s32ClipTop))};
    Surface got(800, 480), want(800, 480);
    for (size_t i = 0; i < got.buffer.size(); ++i) got.buffer[i] = want.buffer[i] = static_cast<U32>(rng());
    T_XMWEATHER_vDrawWeatherGrid(&got.bm, &w, pixel, centre, scale, source, e, a);
    ReferenceGrid(want, w, pixel, centre, scale, tiles, e, a);
    ASSERT_EQ(got.buffer, want.buffer) << "round " << round << ", alpha " << int{a} << ", scale " << scale;
  }
}

TEST_F(WeatherOverlay, LoopFramesAreDrawnWithoutIconsAndTheLivePictureWithThem) {
  // With weather arriving every pass, and with nothing arriving and the boat
  // still: the loop goes on over a still live picture too.
  for (const bool bArriving : {true, false}) {
    SCOPED_TRACE(bArriving ? "weather arriving" : "nothing arriving");
    vResetViewState();
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("IWPM"), kScale, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The live tile north-east of the boat: no weather, a lightning icon. The
    // captured frame holds the same icon flags under heavy rain.
    XMWEATHER_OVERLAY_TILE &live = s_aOverlay[0];
    vInitTile(&live, POINT{0, kT}, POINT{kT, 0}, kScale);
    std::memset(live.aWeather, 0, sizeof live.aWeather);
    live.aIcons[50][40] = 0x01;
    s_aLoopFrames[0] = s_aOverlay;
    std::memset(s_aLoopFrames[0][0].aWeather, 12, sizeof s_aLoopFrames[0][0].aWeather);
    s_View.bLoopPlayback = TRUE;
    s_View.au32FrameTime = {1000000000, 0, 0};  // only frame 0 captured
    s_View.u8NextCapture = 1;
    s_View.u8LoopCount = LOOP_LIVE;
    s_View.u8LoopIndex = LOOP_LIVE;
    s_View.u8RepeatCount = 0;
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = XMWEATHER_VIEW_PRIORITY;  // the boat's pixel 80 right of the middle: (480, 240)
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = kWindow;
    std::string shown, icons;
    COLOR liveRain = 0;
    for (int pass = 0; pass < 11; ++pass) {
      if (bArriving) vTileArrived();  // every pass draws afresh
      const bool bFrame = bShowingFrame();
      shown += bFrame ? 'F' : 'L';
      Surface s(800, 480, 0xFFFF);
      T_XMWEATHER_vDrawSkyrelayView(&s.bm, &spec);
      icons += s.Count(0xFF04) > 0 ? 'I' : '-';  // the bolt's yellow
      const COLOR rain = s.At(480 + 100, 240 + 100);
      if (pass == 0) liveRain = rain;
      if (bFrame) {
        EXPECT_NE(rain, liveRain) << "pass " << pass << ": the frame's own weather is drawn";
      }
    }
    EXPECT_EQ(shown, "LFFLLLFFLLL");
    EXPECT_EQ(icons, "I--III--III");
  }
}
