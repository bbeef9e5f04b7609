// The point drawer over a mutated chart of point layers: navaid groups with
// topmarks, lights and sector lights, soundings in metres and in feet, names
// with their display control, and a point of each other rule, drawn through
// the layer loop with the chart fonts into a small image, in both
// presentations, north up and turned, near and far. The loop ends within its
// layers, reports only its own statuses, and writes no pixel outside the
// image.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart_cell_fuzz.h"

namespace {

// The size of the image drawn into. The width has to stay even, because the pixel buffer is sized
// as kWidth / 2 words a row.
constexpr S32 kWidth = 96, kHeight = 64;

// Makes a point feature at an offset from a spot 25000 units in from the map's left and bottom
// edges, so small offsets keep the test points close together. In a navaid group bGroup is set on
// each member but the last: the buoy, its topmark and its first light carry it, the second light
// does not.
chartgen::Feature Point(const char *cls, int dx, int dy, chartgen::Attributes attributes, bool bGroup = false) {
  const chartgen::MapHeader m = chartgen::FixtureMap();
  chartgen::Feature f;
  f.type = 40;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.group = bGroup;
  f.x = m.left + 25000 + dx;
  f.y = m.bottom + 25000 + dy;
  return f;
}

// The base chart: one layer of each kind of point rule near the map's middle.
const std::vector<uint8_t> &PointCell() {
  // Built on the first call and kept for the process, since each input mutates the same base
  // bytes.
  static const std::vector<uint8_t> cell = [] {
    const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
    using chartgen::Value;
    // Wraps features into a layer of the given code. Code 16, the layer of the annota point, also
    // gets 208 in spatialOrCategory; the others get 0.
    const auto layer = [](uint8_t code, std::vector<chartgen::Feature> features, uint8_t unitBits = 0) {
      chartgen::Layer l;
      l.code = code;
      l.unitBits = unitBits;
      l.spatialOrCategory = code == 16 ? 208 : 0;
      for (const chartgen::Feature &f : features) l.features.emplace_back(std::in_place_index<0>, f);
      return l;
    };
    // Six soundings on a slanting line, from offset (-20, -15) to (15, 10). The value is cut to 14
    // bits, so the first, 0 * 37 - 20 = -20, is stored as 16364 and the second as 17, which puts a
    // negative depth among the positive ones.
    std::vector<chartgen::Feature> soundings;
    for (int i = 0; i < 6; ++i) {
      chartgen::Feature f = Point("SOUNDG", i * 7 - 20, i * 5 - 15, {});
      f.type = 44;
      f.valueWord = static_cast<uint16_t>((i * 37 - 20) & 0x3FFF);
      soundings.push_back(f);
    }
    // The display control of the annota point takes four entries: one filled in, then three that
    // set nothing but the last flag.
    const chartgen::DisplayEntry entry{4, 1 << 9, 2, -3, false}, same{0, 0, 0, 0, true};
    chartgen::Map map;
    map.header = chartgen::FixtureMap();
    // The soundings go in twice, with unit bits 0 and 1. In the buoy's group the second light's
    // sector, 12000 to 15000, lies inside the first one's, 9000 to 18000, so overlapping sectors
    // are drawn at one place.
    for (chartgen::Layer l : {
             layer(140, soundings),
             layer(140, soundings, 1),
             layer(16, {Point("annota", -10, 10,
                              {{a("OBJNAM"), Value::Number(9)},
                               {a("subcat"), Value::Number(1)},
                               {a("dspcnt"), Value::Display({entry, same, same, same})}})}),
             layer(64,
                   {Point("LNDMRK", 5, 5, {{a("CATLMK"), Value::Bytes({1, 17})}, {a("FUNCTN"), Value::Bytes({31})}})}),
             layer(148, {Point("RDOCAL", -5, 0,
                               {{a("TRAFIC"), Value::Number(3)},
                                {a("ORIENT"), Value::Number(13500)},
                                {a("COMCHA"), Value::Number(10)}})}),
             layer(184, {Point("panpho", 0, -8, {{a("ORIENT"), Value::Number(27000)}})}),
             layer(188, {Point("psgiio", 8, -8, {{a("catser"), Value::Number(21)}})}),
             layer(124, {Point("UWTROC", 12, 2, {{a("WATLEV"), Value::Number(5)}})}),
             layer(104, {Point("MORFAC", -12, -2,
                               {{a("CATMOR"), Value::Number(7)},
                                {a("BOYSHP"), Value::Number(6)},
                                {a("COLOUR"), Value::Bytes({6})}})}),
             layer(88, {Point("BOYCAR", 0, 0,
                              {{a("BOYSHP"), Value::Number(4)},
                               {a("CATCAM"), Value::Number(1)},
                               {a("COLOUR"), Value::Bytes({2, 6})}},
                              true),
                        Point("TOPMAR", 0, 0, {{a("TOPSHP"), Value::Number(13)}}, true),
                        Point("LIGHTS", 0, 0,
                              {{a("COLOUR"), Value::Bytes({1, 3})},
                               {a("LITVIS"), Value::Bytes({3})},
                               {a("VALNMR"), Value::Number(160)},
                               {a("SECTR1"), Value::Number(9000)},
                               {a("SECTR2"), Value::Number(18000)}},
                              true),
                        Point("LIGHTS", 0, 0,
                              {{a("COLOUR"), Value::Bytes({3})},
                               {a("SECTR1"), Value::Number(12000)},
                               {a("SECTR2"), Value::Number(15000)}}),
                        Point("BCNLAT", 15, 10,
                              {{a("COLOUR"), Value::Bytes({3, 4, 3})}, {a("MARSYS"), Value::Number(1)}}, true),
                        Point("LIGHTS", 15, 10, {{a("COLOUR"), Value::Bytes({4})}, {a("CATLIT"), Value::Bytes({9})}})}),
         }) {
      map.layers.emplace_back(std::in_place_index<0>, l);
    }
    chartgen::Chart chart;
    chart.maps.push_back(map);
    // Texts 9 and 10 are the numbers that OBJNAM of the annota point and COMCHA of the RDOCAL
    // point carry, so an unchanged chart has a text for both.
    chartgen::Language english{"EN", false, {}};
    english.records.push_back({9, 10, {{9, chartgen::Text8("Bay")}, {10, chartgen::Text8("Ch 9")}}});
    chart.languages = {english};
    return chartgen::BuildChart(chart);
  }();
  return cell;
}

// The drawing state shared by all inputs. The buffer is 48 * 64 = 3072 words for 96 * 64 = 6144
// pixels, two bytes a pixel, with no spare room at its end. The graphics context draws through the
// address of this buffer, so the vector must not be resized once gr_InitGC has run.
struct Image {
  std::vector<U32> pixels = std::vector<U32>(static_cast<size_t>(kWidth / 2) * kHeight);
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT rel{}, pixel{kWidth / 2, kHeight / 2};
  FONT fonts[3]{};
};

// Sets up palette, patterns, fonts and graphics context once and never frees them, as later draws
// go on using them. A failure to install the patterns aborts, because it cannot come from the
// input.
Image &TheImage() {
  static Image *image = [] {
    // Sixteen colours are given; the other 32 entries are zero.
    static const U16 palette[48] = {0x0000, 0x9000, 0xB7F5, 0xFFF5, 0x000A, 0x900A, 0x6FFF, 0x9495,
                                    0x4A4A, 0xF800, 0x07E0, 0xFFE0, 0x001F, 0xB255, 0xB7FF, 0xFFFF};
    gr_SetColorPalette(palette);
    if (plt_InstallPatternsAndBitmaps() != CH2_OK) std::abort();
    auto *i = new Image();
    fnt_INIT_Roduvidis06x09(&i->fonts[0]);
    fnt_INIT_Roduvidis06x11(&i->fonts[1]);
    fnt_INIT_Roduvidis09x15(&i->fonts[2]);
    for (int k = 0; k < 3; ++k) gr_AddFont(&i->fonts[k], k);
    gr_InitGC(&i->gc, PIXELDIM{kWidth, kHeight}, i->pixels.data());
    return i;
  }();
  return *image;
}

// The chart's texts in English, when its languages can be read.
RESOURCECONTEXT2 *Texts(SINT chartId) {
  // Static so that the returned pointer outlives the call; the next call overwrites it. It is
  // cleared first so that nothing of the previous chart's languages remains. A null result does
  // not stop the test: the layers are then drawn without a text table.
  static RESOURCECONTEXT2 resources;
  resources = RESOURCECONTEXT2{};
  resources.iChartDeviceId = chartId;
  SINT n = 0;
  if (ch2_LoadLanguageDirectory(chartId, &resources, &n) != CH2_OK) return nullptr;
  if (ch2_SetLanguage("EN", &resources) != CH2_OK) return nullptr;
  if (ch2_LoadTextResourceTable(&resources) != CH2_OK) return nullptr;
  return &resources;
}

// Draws each map of the chart at one power, angle and presentation. The rotation is reset before
// the angle is set, because the context is shared with the draws before.
void Draw(SINT chartId, RESOURCECONTEXT2 *resources, SINT power, double degrees, PL_PRESENTATION presentation) {
  Image &image = TheImage();
  gr_ResetRotationContext(&image.rot);
  gr_SetRotationAngle(&image.rot, degrees);
  chart_fuzz::EachMap(chartId, power, kWidth * 2, kWidth * 2, [&](MAPCONTEXT2 *pMap) {
    MAPCONTEXT2 &map = *pMap;
    // The middle of the 192 by 192 window asked of EachMap, which is matched with the image's
    // middle pixel (48, 32).
    image.rel = {kWidth, kWidth};
    // Refilled in place for each map, so the buffer's address stays as the graphics context knows
    // it.
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu);
    PLTK_WINDOWINFO wl{};
    pltr_InitWL(&wl, &image.gc, &image.rot, &image.rel, &image.pixel);
    PLT_CONSTDBASE settings{
        PL_FEET, 100, 5, &image.rot, nullptr, PL_TOGGLE_ON, presentation, PL_TOGGLE_ON, PL_DISPMODE_NIGHT, PL_DETAILED};
    chart_fuzz::DrawEveryLayer(&wl, &map, resources, &settings);
  });
}

}  // namespace

// Mutates the base chart and draws it eight times: two powers, two angles and two presentations.
// The texts are loaded once for all eight.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, PointCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    RESOURCECONTEXT2 *resources = Texts(id);
    for (const SINT power : {14, 17}) {
      for (const double degrees : {0.0, 30.0}) {
        for (const PL_PRESENTATION presentation : {PL_TOGGLE_INT, PL_TOGGLE_US})
          Draw(id, resources, power, degrees, presentation);
      }
    }
  });
  return 0;
}
