// Drawing the point layers of a chart image, each beside a baseline of the
// same output without the chart engine, into a 1,024 by 768 image at zoom
// power 14:
// - 5,000 spot soundings through the layer loop, beside printing the same
//   numbers and tenths with gr_PrintString at the same places (the goal:
//   within 2 times);
// - 2,000 navaid groups (a buoy, its topmark and its light) through the layer
//   loop, beside printing the same bitmaps at the same places directly (the
//   goal: within 3 times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_palette.h"
#include "chart_board.h"
#include "chart_points.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "graphics/g_bitmap.h"

namespace {

constexpr S32 kWidth = 1024, kHeight = 768;
constexpr int kCentre = kFixtureCentre;
const char kCell[] = "/mnt/mmc0/POINTS.NV2";
constexpr int kSoundings = 5000, kGroups = 2000;

// Copies the features into the layer as the first alternative of its variant, so later changes to
// the source vector do not reach the layer.
chartgen::Layer Layer(uint8_t code, const std::vector<chartgen::Feature> &features) {
  chartgen::Layer layer;
  layer.code = code;
  for (const chartgen::Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, f);
  return layer;
}

// Soundings from 0 to 40 m and lateral buoys with their topmarks and lights,
// all within the view of power 14 round the centre.
std::vector<uint8_t> PointCell() {
  // A fixed seed gives the same cell in each run, which keeps timings comparable.
  std::mt19937 random(53);
  const auto uniform = [&](double a, double b) { return a + (b - a) * (random() % 10000) / 10000.0; };
  const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
  std::vector<chartgen::Feature> soundings, navaids;
  for (int i = 0; i < kSoundings; ++i) {
    // The limits of 490 and 370 stay a little under half the image size, 512 and 384. The item
    // counts below rely on the points being in view.
    chartgen::Feature f = FixturePoint("SOUNDG", uniform(-490, 490), uniform(-370, 370));
    f.type = 44;
    // The word holds tenths of a metre from 0 to 399, so 125 stands for 12.5 m.
    f.valueWord = static_cast<uint16_t>(random() % 400);
    soundings.push_back(f);
  }
  for (int i = 0; i < kGroups; ++i) {
    // Drawn once per group, so that buoy, topmark and light fall on the same place. They are
    // stored in that order, which is also the order in which the baseline later walks them.
    const double x = uniform(-490, 490), y = uniform(-370, 370);
    const uint8_t colour = i % 2 == 0 ? 3 : 4;
    navaids.push_back(FixturePoint(
        "BOYLAT", x, y,
        {{a("BOYSHP"), chartgen::Value::Number(i % 2 == 0 ? 2 : 1)}, {a("COLOUR"), chartgen::Value::Bytes({colour})}},
        true));
    navaids.push_back(FixturePoint(
        "TOPMAR", x, y,
        {{a("TOPSHP"), chartgen::Value::Number(i % 2 == 0 ? 5 : 1)}, {a("COLOUR"), chartgen::Value::Bytes({colour})}},
        true));
    navaids.push_back(FixturePoint(
        "LIGHTS", x, y, {{a("COLOUR"), chartgen::Value::Bytes({colour})}, {a("VALNMR"), chartgen::Value::Number(30)}}));
  }
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  map.layers.emplace_back(std::in_place_index<0>, Layer(140, soundings));
  map.layers.emplace_back(std::in_place_index<0>, Layer(88, navaids));
  chartgen::Chart chart;
  chart.maps.push_back(map);
  return chartgen::BuildChart(chart);
}

struct Board {
  ChartBoard board{kCell, PointCell()};
  SINT id = -1;
  // Two pixels share one 32-bit word, 16 bits each, so 1,024 by 768 pixels need 512 * 768 =
  // 393,216 words.
  std::vector<U32> pixels = std::vector<U32>(static_cast<size_t>(kWidth / 2) * kHeight);
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT centre{kWidth / 2, kHeight / 2};
  // gr_AddFont is given pointers to these, so they are members of the static board rather than
  // locals of the constructor.
  FONT fonts[3]{};

  Board() {
    // The colour table section is filled before its address is handed on as the palette.
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    plt_InstallPatternsAndBitmaps();
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    // The index is the font number used later: the sounding baseline prints whole numbers in font
    // 1 and tenths in font 0.
    for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
    id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
    // The context draws into this buffer by pointer, so pixels must not be resized afterwards.
    gr_InitGC(&gc, PIXELDIM{kWidth, kHeight}, pixels.data());
    gr_ResetRotationContext(&rot);
  }

  // The map context of the view of power 14 round the centre, every layer on.
  MAPCONTEXT2 Map() const { return ChartMapView(id, kWidth, kHeight, 14, kCentre, kCentre); }

  void Clear() { std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu); }

  // One layer through the presentation layer's driver.
  void DrawLayer(UCHAR code) {
    MAPCONTEXT2 map = Map();
    // Map() returns a context with the layers switched on, so they go off first and then the
    // wanted one comes on. The context is a fresh copy, so nothing carries over from the previous
    // call.
    ch2_SetAllLayersOff(&map);
    ch2_SetLayerOn(&map, code);
    PLTK_WINDOWINFO wl{};
    pltr_InitWL(&wl, &gc, &rot, &centre, &centre);
    // Done after pltr_InitWL, so that the initialisation cannot overwrite the switches.
    for (BOOL &on : wl.pltGroupOn) on = TRUE;
    // NavaidSymbols uses the same values, so both sides choose symbols under the same settings;
    // change them together. The null pointer stands where a polygon fill work area would go, and
    // this benchmark draws point layers only.
    PLT_CONSTDBASE settings{PL_METERS,       255,        5, &rot, nullptr, PL_TOGGLE_ON, PL_TOGGLE_INT, PL_TOGGLE_ON,
                            PL_DISPMODE_DAY, PL_DETAILED};
    PL_DRAW_FLAGS flags{};
    // first is TRUE for the opening call only, and flags carries state between calls. Any status
    // other than CH2_OK ends the loop, an error as well as the end of the layer.
    for (BOOL first = TRUE; pltr_DrawLayer(&wl, &map, nullptr, &settings, first, &flags) == CH2_OK; first = FALSE) {
    }
  }
};

Board &TheBoard() {
  static Board board;
  return board;
}

// The features of a layer at their places in the image.
template <typename FN>
void EachFeature(UCHAR code, FN &&fn) {
  Board &b = TheBoard();
  MAPCONTEXT2 map = b.Map();
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  // Index 1 asks for the first layer and index 0 for the next one. The continue below still passes
  // through index = 0, so a skipped layer does not restart the walk.
  for (SINT index = 1; ch2_GetLayer(&map, &layer, index) == CH2_OK; index = 0) {
    if (layer.sLayerInformation.ucLayerCode != code) continue;
    while (ch2_GetFeature(&map, &layer, &feature, CH2_FILTER_VIEW) == CH2_OK) fn(map, layer, feature);
  }
}

// What the soundings' baseline prints: a text in a font at a place.
struct Text {
  std::string text;
  SINT font;
  S32 x, y;
};

std::vector<Text> SoundingTexts() {
  std::vector<Text> texts;
  // These are the metrics of font 1, which prints the whole number; the space kept for the tenth
  // is also one width of this font.
  const S32 w = gr_GetFontWidth(1), h = gr_GetFontHeight(1), d = gr_GetFontDescender(1);
  EachFeature(140, [&](MAPCONTEXT2 &, LAYERCONTEXT2 &, FEATURECONTEXT2 &feature) {
    U32 whole = 0, tenths = 0;
    U8 flags = 0;
    ConvertSpotSoundings(feature.sFeatureRecordInfo.fValue, 0, 0, &whole, &tenths, &flags);
    const std::string number = std::to_string(whole);
    const bool bTenths = (flags & PL_SDG_NO_TENTHS) == 0;
    const S32 length = static_cast<S32>(number.size());
    // Centres the text on the sounding's place. With a width of 6, for example, "12" and a tenth
    // take 6 * 2 + 6 = 18, so x0 lies 9 to the left and the tenth starts at x0 + 12. Without a
    // tenth the offset is 6.
    const S32 x0 = feature.sFeatureRecordInfo.lxViewCoordinates - (w * length + (bTenths ? w : 0)) / 2;
    // The descender is left out of the height because digits have none: with h 11 and d 2 the
    // offset is 9 / 2 = 4.
    const S32 y0 = feature.sFeatureRecordInfo.lyViewCoordinates - (h - d) / 2;
    texts.push_back({number, 1, x0, y0});
    // Adding to '0' makes a single digit, so tenths must be 0 to 9. It is printed 2 pixels off the
    // baseline of the whole number.
    if (bTenths) texts.push_back({std::string(1, static_cast<char>('0' + tenths)), 0, x0 + w * length, y0 - 2});
  });
  return texts;
}

void DrawSoundings(benchmark::State &state) {
  Board &b = TheBoard();
  for (auto _ : state) {
    b.Clear();
    b.DrawLayer(140);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  // The rate is per sounding. The baseline uses the same count although a sounding there may take
  // two prints, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * kSoundings);
}

void PrintSoundingTexts(benchmark::State &state) {
  Board &b = TheBoard();
  // The texts are worked out before the timed loop, which leaves only clearing and printing to be
  // measured.
  const std::vector<Text> texts = SoundingTexts();
  gr_SetColor(&b.gc, 0);
  gr_SetTranspAttr(&b.gc, 1, 7);
  for (auto _ : state) {
    b.Clear();
    for (const Text &t : texts) {
      gr_SetAbsPenPos(&b.gc, t.x, t.y);
      // Set for every text, because whole numbers and tenths alternate between fonts 1 and 0.
      gr_SetFontType(&b.gc, t.font);
      gr_PrintString(&b.gc, t.text.c_str());
    }
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kSoundings);
}

// What the navaids' baseline prints: a bitmap with its lower-left corner at
// a place.
struct Symbol {
  U8 set, image;
  S32 x, y;
};

std::vector<Symbol> NavaidSymbols() {
  Board &b = TheBoard();
  std::vector<Symbol> symbols;
  PLTK_WINDOWINFO wl{};
  pltr_InitWL(&wl, &b.gc, &b.rot, &b.centre, &b.centre);
  PLT_CONSTDBASE settings{PL_METERS,       255,        5, &b.rot, nullptr, PL_TOGGLE_ON, PL_TOGGLE_INT, PL_TOGGLE_ON,
                          PL_DISPMODE_DAY, PL_DETAILED};
  NAVAID_GROUPDATA navaids{};
  LIGHT_GROUPDATA lights{};
  // The group data is cleared once and then passed along for every feature, so what the call keeps
  // about a group can reach its later members. Clearing it per feature would break that link.
  pl_ClearNavaidGroupData(&navaids);
  pl_ClearLightGroupData(&lights);
  EachFeature(88, [&](MAPCONTEXT2 &map, LAYERCONTEXT2 &, FEATURECONTEXT2 &feature) {
    PL_POINTSYMBOL out{};
    plr_ProcessPointLayer(&wl, &settings, &map, nullptr, &feature, 88, FALSE, &out, &navaids, &lights, 0);
    // Features that yield no bitmap are left out, so the list can be shorter than the layer.
    if (out.sBitmap.ndx == PL_NO_SYMBOL) return;
    // The pivot is the point of the bitmap that falls on the feature, so subtracting it gives the
    // corner: a place of 500, 300 with a pivot of 8, 2 gives 492, 298.
    symbols.push_back({out.sBitmap.type, out.sBitmap.ndx, feature.sFeatureRecordInfo.lxViewCoordinates - out.sPivot.px,
                       feature.sFeatureRecordInfo.lyViewCoordinates - out.sPivot.py});
  });
  return symbols;
}

void DrawNavaids(benchmark::State &state) {
  Board &b = TheBoard();
  for (auto _ : state) {
    b.Clear();
    b.DrawLayer(88);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  // An item is a whole group, not one of its three features.
  state.SetItemsProcessed(state.iterations() * kGroups);
}

void PrintNavaidBitmaps(benchmark::State &state) {
  Board &b = TheBoard();
  // Symbol selection happens here, outside the timing, while DrawNavaids pays for it in every
  // iteration.
  const std::vector<Symbol> symbols = NavaidSymbols();
  gr_SetTranspAttr(&b.gc, 1, 7);
  gr_SetBitmapZoom(&b.gc, 1, 1);
  for (auto _ : state) {
    b.Clear();
    for (const Symbol &s : symbols) {
      gr_SetAbsPenPos(&b.gc, s.x, s.y);
      gr_PrintBitmapWithType(&b.gc, s.set, s.image);
    }
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}

BENCHMARK(DrawSoundings)->Unit(benchmark::kMillisecond);
// The shared name prefix lets one filter on DrawSoundings run the benchmark together with its
// baseline.
BENCHMARK(PrintSoundingTexts)->Name("DrawSoundings_Baseline_PrintString")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawNavaids)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintNavaidBitmaps)->Name("DrawNavaids_Baseline_PrintBitmaps")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
