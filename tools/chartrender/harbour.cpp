// The harbour chart's features, made from a few shapes in card-grid units
// (one unit per Mercator metre) round the map's centre.
#include "harbour.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "CHARTLIB/nv_math.h"

namespace harbour {

namespace {

constexpr int32_t kHalf = 25000;  // grid units either side of the centre
constexpr double kPi = 3.14159265358979323846;

using chartgen::Feature;
using chartgen::GridPoint;
using chartgen::Layer;
using chartgen::Value;

POINT CentreOf(double dLat, double dLon) {
  POSITION pos{dLat, dLon};
  POINT c{};
  nv_DegrToMeter(&pos, &c);
  return c;
}

// The boat simulator's start position without settings.
POINT Centre() { return CentreOf(34.325, -83.95833333333333); }

GridPoint G(double x, double y) {
  return {static_cast<uint16_t>(std::clamp(std::lround(kHalf + x), 0L, 50000L)),
          static_cast<uint16_t>(std::clamp(std::lround(kHalf + y), 0L, 50000L))};
}

Feature Shape(const char *cls, std::vector<GridPoint> points, chartgen::Attributes attributes = {}) {
  Feature f;
  f.type = 24;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.grid = {65535, 65535, 0, 0};
  for (const GridPoint &p : points) {
    f.grid.x1 = std::min(f.grid.x1, p.x);
    f.grid.y1 = std::min(f.grid.y1, p.y);
    f.grid.x2 = std::max(f.grid.x2, p.x);
    f.grid.y2 = std::max(f.grid.y2, p.y);
  }
  f.runs = {chartgen::Run(std::move(points))};
  return f;
}

// The coast's northing at an easting: a bay in the middle, headlands either
// side, ripples at every scale.
double Coast(double x, double offset) {
  return 260 + 0.012 * x * x / 100 - 180 * std::exp(-x * x / (2 * 350.0 * 350.0)) + 40 * std::sin(x / 90) +
         200 * std::sin(x / 1700) + 900 * std::sin(x / 6100) - offset;
}

std::vector<GridPoint> CoastLine(double offset) {
  std::vector<GridPoint> line;
  for (double x = -kHalf; x <= kHalf; x += 25) line.push_back(G(x, Coast(x, offset)));
  return line;
}

// A band of water between two offsets from the coast (or down to the map's
// bottom edge), as a closed ring.
std::vector<GridPoint> Band(double near, double far) {
  std::vector<GridPoint> ring = CoastLine(near);
  std::vector<GridPoint> lower;
  if (far < 0) {
    lower = {G(kHalf, -kHalf), G(-kHalf, -kHalf)};
  } else {
    lower = CoastLine(far);
    std::reverse(lower.begin(), lower.end());
  }
  ring.insert(ring.end(), lower.begin(), lower.end());
  ring.push_back(ring.front());
  return ring;
}

std::vector<GridPoint> Blob(double cx, double cy, double r, int n, int seed) {
  std::vector<GridPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n;
    const double w = 1 + 0.18 * std::sin(3 * a + seed) + 0.08 * std::sin(7 * a + 2 * seed);
    ring.push_back(G(cx + r * w * std::cos(a), cy + r * w * 0.8 * std::sin(a)));
  }
  ring.push_back(ring.front());
  return ring;
}

Feature Depth(std::vector<GridPoint> ring, uint32_t d1, uint32_t d2) {
  const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
  return Shape("DEPARE", std::move(ring), {{a("DRVAL1"), Value::Number(d1)}, {a("DRVAL2"), Value::Number(d2)}});
}

Feature Point(POINT c, const char *cls, double x, double y, chartgen::Attributes attributes, bool group = false) {
  Feature f;
  f.type = 40;
  f.group = group;
  f.objectClass = chartgen::ClassCode(cls);
  f.x = c.x + static_cast<int32_t>(x);
  f.y = c.y + static_cast<int32_t>(y);
  f.attributes = std::move(attributes);
  return f;
}

Layer MakeLayer(uint8_t code, std::vector<Feature> features, int32_t lower = 0, int32_t upper = 0) {
  Layer layer;
  layer.code = code;
  layer.lower = lower;
  layer.upper = upper;
  for (Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, std::move(f));
  return layer;
}

// The boat simulator's start on the demonstration card, relative to the
// harbour's centre: 600 m east and 1,400 m south, so that its square course
// (1,000 m north, then west, south and east again) keeps to the water below
// the bay.
constexpr double kStartX = 600, kStartY = -1400;

Feature Sounding(POINT c, double x, double y, double metres) {
  Feature f;
  f.type = 44;
  f.objectClass = chartgen::ClassCode("SOUNDG");
  f.x = c.x + static_cast<int32_t>(x);
  f.y = c.y + static_cast<int32_t>(y);
  f.valueWord = static_cast<uint16_t>(std::lround(metres * 10) & 0x3FFF);
  return f;
}

// A lateral buoy (red port can or green starboard cone) with its topmark and
// its flashing light.
void AddLateralBuoy(POINT c, std::vector<Feature> &navaids, double x, double y, bool port) {
  const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
  const uint8_t colour = port ? 3 : 4;
  navaids.push_back(Point(c, "BOYLAT", x, y,
                          {{a("BOYSHP"), Value::Number(port ? 2 : 1)},
                           {a("CATLAM"), Value::Number(port ? 1 : 2)},
                           {a("COLOUR"), Value::Bytes({colour})}},
                          true));
  navaids.push_back(Point(c, "TOPMAR", x, y,
                          {{a("TOPSHP"), Value::Number(port ? 3 : 1)}, {a("COLOUR"), Value::Bytes({colour})}}, true));
  navaids.push_back(Point(
      c, "LIGHTS", x, y,
      {{a("COLOUR"), Value::Bytes({colour})}, {a("LITCHR"), Value::Number(2)}, {a("SIGPER"), Value::Number(400)}}));
}

// The harbour's map round a centre; with bStart the boat simulator's start
// gets its own surroundings: a pair of channel buoys ahead, a shoal with its
// contour to the east, an islet to the west, soundings, a wreck and a rock, and the island in the
// bay a sector light.
chartgen::Map MapAt(POINT c, uint16_t code, bool bStart = false) {
  const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
  chartgen::Map map;
  map.header.code = code;
  map.header.left = c.x - kHalf;
  map.header.right = c.x + kHalf;
  map.header.bottom = c.y - kHalf;
  map.header.top = c.y + kHalf;
  map.header.resolutionX = map.header.resolutionY = 2 * kHalf;

  // Land north of the coast, with an island in the bay and one offshore.
  std::vector<GridPoint> land = CoastLine(0);
  land.push_back(G(kHalf, kHalf));
  land.push_back(G(-kHalf, kHalf));
  land.push_back(land.front());
  std::vector<Feature> lands = {Shape("LNDARE", land), Shape("LNDARE", Blob(-120, -60, 70, 48, 1)),
                                Shape("LNDARE", Blob(2600, -2200, 600, 64, 2)),
                                Shape("LNDARE", Blob(-6000, -7000, 2400, 96, 3))};
  // One layer per depth band, its limits in tenths of metres.
  const double bands[][4] = {
      {0, 60, 0, 20}, {60, 220, 20, 50}, {220, 700, 50, 100}, {700, 2500, 100, 200}, {2500, -1, 200, 500}};
  std::vector<Feature> contours;
  for (auto [offset, value] : {std::pair{60.0, 20u}, {220.0, 50u}, {700.0, 100u}, {2500.0, 200u}}) {
    contours.push_back(Shape("DEPCNT", CoastLine(offset), {{a("VALDCO"), Value::Number(value)}}));
  }

  std::vector<Feature> soundings;
  const double spots[][3] = {{-300, -150, 3.1},   {150, -120, 4.2},     {380, -260, 6.7},   {-420, -330, 7.4},
                             {20, -380, 8.8},     {-200, 40, 2.5},      {900, -700, 11.2},  {-1300, -900, 13.7},
                             {1800, -1500, 15.8}, {-2300, -2100, 17.6}, {250, 60, 1.9},     {-3500, -2600, 21.0},
                             {4200, -3300, 24.5}, {-5200, -4800, 32.0}, {6100, -5200, 35.5}};
  for (const auto &d : spots) {
    Feature f;
    f.type = 44;
    f.objectClass = chartgen::ClassCode("SOUNDG");
    f.x = c.x + static_cast<int32_t>(d[0]);
    f.y = c.y + static_cast<int32_t>(d[1]);
    f.valueWord = static_cast<uint16_t>(std::lround(d[2] * 10) & 0x3FFF);
    soundings.push_back(f);
  }

  std::vector<Feature> navaids;
  const double buoys[][3] = {{-90, -210, 3}, {140, -200, 4}, {-60, 20, 3}, {120, 40, 4}, {-700, -900, 3}};
  for (const auto &b : buoys) {
    const uint8_t colour = b[2] == 3 ? 3 : 4;  // red port, green starboard
    navaids.push_back(Point(c, "BOYLAT", b[0], b[1],
                            {{a("BOYSHP"), Value::Number(b[2] == 3 ? 2 : 1)},
                             {a("CATLAM"), Value::Number(b[2] == 3 ? 1 : 2)},
                             {a("COLOUR"), Value::Bytes({colour})}},
                            true));
    navaids.push_back(Point(
        c, "LIGHTS", b[0], b[1],
        {{a("COLOUR"), Value::Bytes({colour})}, {a("LITCHR"), Value::Number(2)}, {a("SIGPER"), Value::Number(400)}}));
  }
  Feature wreck;
  wreck.type = 44;
  wreck.objectClass = chartgen::ClassCode("WRECKS");
  wreck.valueWord = 0x4000 | 6;
  wreck.x = c.x + 300;
  wreck.y = c.y - 80;
  wreck.attributes = {{a("CATWRK"), Value::Number(2)}, {a("VALSOU"), Value::Number(600)}};

  map.layers = {chartgen::LayerBox{map.header.left, map.header.bottom, map.header.right, map.header.top, 0}};
  for (const auto &b : bands) {
    const auto lower = static_cast<uint32_t>(b[2]), upper = static_cast<uint32_t>(b[3]);
    map.layers.push_back(MakeLayer(38, {Depth(Band(b[0], b[1]), lower, upper)}, static_cast<int32_t>(lower),
                                   static_cast<int32_t>(upper)));
  }
  std::vector<Feature> rocks;
  if (bStart) {
    const double sx = kStartX, sy = kStartY;
    lands.push_back(Shape("LNDARE", Blob(sx - 230, sy + 10, 25, 40, 5)));
    const std::vector<GridPoint> shoal = Blob(sx + 190, sy - 40, 40, 48, 4);
    map.layers.push_back(MakeLayer(38, {Depth(shoal, 0, 20)}, 0, 20));
    contours.push_back(Shape("DEPCNT", shoal, {{a("VALDCO"), Value::Number(20u)}}));
    const double spots[][3] = {{190, -40, 0.8}, {-150, 60, 8.4}, {-140, -80, 9.6}, {60, 150, 7.8},
                               {0, -150, 10.3}, {230, 90, 8.1},  {-60, 200, 6.9},  {-35, 45, 5.4},
                               {30, 85, 6.2},   {-20, 20, 5.1},  {50, 60, 5.8}};
    for (const auto &d : spots) soundings.push_back(Sounding(c, sx + d[0], sy + d[1], d[2]));
    AddLateralBuoy(c, navaids, sx - 110, sy + 120, true);
    AddLateralBuoy(c, navaids, sx + 110, sy + 120, false);
    wreck.x = c.x + static_cast<int32_t>(sx - 170);
    wreck.y = c.y + static_cast<int32_t>(sy - 40);
    rocks.push_back(Point(c, "UWTROC", sx - 100, sy - 170, {{a("VALSOU"), Value::Number(180)}}));
    // A light on the island in the bay: red, white and green sectors for
    // the way in.
    for (auto [colour, from, to] :
         {std::tuple{3u, 18000u, 21000u}, std::tuple{1u, 21000u, 22000u}, std::tuple{4u, 22000u, 25000u}}) {
      navaids.push_back(Point(c, "LIGHTS", -120, -60,
                              {{a("COLOUR"), Value::Bytes({static_cast<uint8_t>(colour)})},
                               {a("LITCHR"), Value::Number(1)},
                               {a("SECTR1"), Value::Number(from)},
                               {a("SECTR2"), Value::Number(to)}},
                              colour != 4));
    }
  }
  // The demonstration card's coastline: the land's outlines, which the
  // chart panes' quick map draws while a detailed image is awaited.
  std::vector<Feature> coastline;
  if (bStart) {
    for (const Feature &land : lands) coastline.push_back(Shape("COALNE", land.runs.front().points));
  }
  map.layers.insert(map.layers.end(),
                    {MakeLayer(62, std::move(lands)), MakeLayer(37, std::move(contours)),
                     MakeLayer(140, std::move(soundings)), MakeLayer(88, std::move(navaids)), MakeLayer(176, {wreck})});
  if (bStart) {
    map.layers.emplace_back(std::in_place_index<0>, MakeLayer(124, std::move(rocks)));
    map.layers.emplace_back(std::in_place_index<0>, MakeLayer(61, std::move(coastline)));
  }
  return map;
}

chartgen::Chart ChartOf(std::vector<chartgen::Map> maps) {
  chartgen::Chart chart;
  chart.maps = std::move(maps);
  chartgen::Language english{"EN", false, {}};
  english.records.push_back({9, 9, {{9, chartgen::Text8("Harbour")}}});
  chart.languages = {english};
  return chart;
}

}  // namespace

int32_t CentreX() { return Centre().x; }
int32_t CentreY() { return Centre().y; }

chartgen::Chart Chart() { return ChartOf({MapAt(Centre(), 1)}); }

std::vector<std::pair<int32_t, int32_t>> SimulatorStarts() {
  // The simulator's starts of the international and the domestic unit, and
  // its start without settings.
  std::vector<std::pair<int32_t, int32_t>> starts;
  for (const POINT p : {CentreOf(50.68093, -1.05296), CentreOf(25.70792, -80.22242), Centre()}) {
    starts.emplace_back(p.x, p.y);
  }
  return starts;
}

chartgen::Chart DemoChart() {
  std::vector<chartgen::Map> maps;
  for (const auto &[x, y] : SimulatorStarts()) {
    const POINT harbour{x - static_cast<int32_t>(kStartX), y - static_cast<int32_t>(kStartY)};
    maps.push_back(MapAt(harbour, static_cast<uint16_t>(maps.size() + 1), true));
  }
  return ChartOf(maps);
}

std::vector<uint8_t> Cell() { return chartgen::BuildChart(Chart()); }

}  // namespace harbour
