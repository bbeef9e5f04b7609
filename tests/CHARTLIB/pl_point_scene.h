// The point scene of the presentation layer's tests, written by our cell
// writer over the area scene (pl_scene.h): buoys and beacons of every kind
// in several shapes with their topmarks and lights as groups, a sector light
// with two overlapping sectors, lights of several colours and ranges alone,
// wrecks, rocks at each water level, an obstruction, landmarks, calling-in
// points, panoramic photos, port services, seabed texts, annotations with
// their display control and 300 soundings (some drying, some in feet). The
// map is three times the area scene's in metres, so that its symbols are the
// large ones at zoom power 14 and the small ones at 15.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "pl_points.h"
#include "pl_scene.h"

namespace pl_point_scene {

using chartgen::Attributes;
using chartgen::Feature;
using chartgen::Value;
using pl_scene::A;

// The scene's map: 150 by 150 km over the same grid.
inline chartgen::MapHeader Map() {
  chartgen::MapHeader m = chartgen::FixtureMap();
  m.right = m.left + 150000;
  m.top = m.bottom + 150000;
  return m;
}

// The texts of the names.
enum : uint16_t {
  kFixtureBay = 40,
  kWestland,
  kRoad,
  kKelpPoint,
  kHidden,
  kChannel,
  kCallingIn,
};

inline std::vector<std::pair<uint16_t, std::string>> Texts() {
  return {{kFixtureBay, "Fixture Bay"}, {kWestland, "WESTLAND"}, {kRoad, "A12"},       {kKelpPoint, "Kelp Point"},
          {kHidden, "Not shown"},       {kChannel, "Ch 12"},     {kCallingIn, "Ch 16"}};
}

// A member of a group at a place: the next feature stands at the same place.
inline Feature At(const char *cls, double x, double y, Attributes a = {}, bool bGroup = false) {
  return pl_points::Point(cls, x, y, std::move(a), bGroup, Map());
}

inline Attributes Colours(std::vector<uint8_t> c) { return {{A("COLOUR"), Value::Bytes(std::move(c))}}; }

// A buoy of a shape and colours (a category of cardinal mark when given).
inline Attributes Buoy(uint32_t shape, std::vector<uint8_t> colours, uint32_t catcam = 0) {
  Attributes a = Colours(std::move(colours));
  a[A("BOYSHP")] = Value::Number(shape);
  if (catcam != 0) a[A("CATCAM")] = Value::Number(catcam);
  return a;
}

inline Attributes Topmark(uint32_t shape, std::vector<uint8_t> colours) {
  Attributes a = Colours(std::move(colours));
  a[A("TOPSHP")] = Value::Number(shape);
  return a;
}

// A light of colours and range (tenths of a mile), and its sector (hundredths
// of a degree).
inline Attributes Light(std::vector<uint8_t> colours, uint32_t range, int sector1 = -1, int sector2 = -1) {
  Attributes a = Colours(std::move(colours));
  a[A("VALNMR")] = Value::Number(range);
  if (sector1 >= 0) a[A("SECTR1")] = Value::Number(static_cast<uint32_t>(sector1));
  if (sector2 >= 0) a[A("SECTR2")] = Value::Number(static_cast<uint32_t>(sector2));
  return a;
}

// The places of the buoys the scene's test looks at, and of its sector light.
constexpr double kRedCanX = 300, kRedCanY = -6;
constexpr double kGreenConeX = 300, kGreenConeY = -54;
constexpr double kWestCardinalX = 295, kWestCardinalY = 160;
constexpr double kSectorLightX = -120, kSectorLightY = 60;

// The aids to navigation: each place a group, its last member ending it.
inline std::vector<Feature> Navaids() {
  enum : uint8_t { W = 1, B = 2, R = 3, G = 4, Y = 6 };
  return {
      // The channel: red cans to the north, green cones to the south.
      At("BOYLAT", kRedCanX, kRedCanY, Buoy(2, {R}), true),
      At("TOPMAR", kRedCanX, kRedCanY, Topmark(5, {R}), true),
      At("LIGHTS", kRedCanX, kRedCanY, Light({R}, 30)),
      At("BOYLAT", kGreenConeX, kGreenConeY, Buoy(1, {G}), true),
      At("TOPMAR", kGreenConeX, kGreenConeY, Topmark(1, {G}), true),
      At("LIGHTS", kGreenConeX, kGreenConeY, Light({G}, 30)),
      At("BOYLAT", 120, -6, Buoy(5, {R})),
      At("BOYLAT", 120, -54, Buoy(4, {G}), true),
      At("LIGHTS", 120, -54, Light({G}, 20)),
      At("BOYLAT", 215, 60, Buoy(3, {R, G, R}), true),
      At("LIGHTS", 215, 60, Light({R}, 40)),
      // Cardinal marks round the shoal.
      At("BOYCAR", 405, 265, Buoy(4, {B, Y}, 1), true),
      At("TOPMAR", 405, 265, Topmark(13, {B}), true),
      At("LIGHTS", 405, 265, Light({W}, 80)),
      At("BOYCAR", 405, 55, Buoy(5, {Y, B}, 3), true),
      At("TOPMAR", 405, 55, Topmark(14, {B})),
      At("BOYCAR", 515, 160, Buoy(2, {B, Y, B}, 2), true),
      At("TOPMAR", 515, 160, Topmark(11, {B}), true),
      At("LIGHTS", 515, 160, Light({W}, 50)),
      At("BOYCAR", kWestCardinalX, kWestCardinalY, Buoy(1, {Y, B, Y}, 4), true),
      At("TOPMAR", kWestCardinalX, kWestCardinalY, Topmark(10, {B})),
      // Isolated danger over a rock, safe water with its racon.
      At("BOYISD", 470, -150, Buoy(3, {B, R, B}), true),
      At("TOPMAR", 470, -150, Topmark(4, {B}), true),
      At("LIGHTS", 470, -150, Light({W}, 50)),
      At("BOYSAW", 640, -60, Buoy(3, {R, W}), true),
      At("TOPMAR", 640, -60, Topmark(3, {R}), true),
      At("RTPBCN", 640, -60, {}, true),
      At("LIGHTS", 640, -60, Light({W}, 80)),
      // Special marks: a super-buoy with its cross, a barrel.
      At("BOYSPP", 610, 330, Buoy(7, {Y}), true),
      At("TOPMAR", 610, 330, Topmark(7, {Y}), true),
      At("LIGHTS", 610, 330, Light({Y}, 40)),
      At("BOYSPP", 140, -250, Buoy(6, {Y})),
      // Beacons: lateral towers by the channel's mouth, a stake, a lattice
      // beacon, a cardinal beacon, a cairn.
      At("BCNLAT", -105, 0, Colours({R})),
      At("BCNLAT", -105, -60, Colours({G}), true),
      At("LIGHTS", -105, -60, Light({G}, 20)),
      At("BCNSPP", -40, 390, {{A("BCNSHP"), Value::Number(1)}}),
      At("BCNSPP", -20, -430, {{A("BCNSHP"), Value::Number(4)}}),
      At("BCNCAR", -40, 175, Colours({B, Y, B}), true),
      At("TOPMAR", -40, 175, Topmark(11, {B})),
      At("BCNSPP", -235, -320, {{A("BCNSHP"), Value::Number(6)}}),
      // The sector light on its tower with a fog signal: white from 230 to
      // 310 degrees, red within it from 255 to 285.
      At("BCNSPP", kSectorLightX, kSectorLightY, {{A("BCNSHP"), Value::Number(3)}}, true),
      At("FOGSIG", kSectorLightX, kSectorLightY, {}, true),
      At("LIGHTS", kSectorLightX, kSectorLightY, Light({W}, 160, 23000, 31000), true),
      At("LIGHTS", kSectorLightX, kSectorLightY, Light({R}, 120, 25500, 28500)),
      // Lights alone: of long and short range, in several colours.
      At("LIGHTS", -210, 430, Light({W}, 180)),
      At("LIGHTS", -95, 300, Light({Y}, 40)),
      At("LIGHTS", -130, -380, Light({G}, 200)),
      At("LIGHTS", -175, -180, Light({R}, 60)),
      // A light vessel.
      At("LITVES", 720, 460, {}, true),
      At("LIGHTS", 720, 460, Light({W}, 150)),
  };
}

// The other point layers, by layer code.
inline std::vector<std::pair<uint8_t, std::vector<Feature>>> Points() {
  const auto display = [](uint8_t placement, uint16_t size, int8_t dx = 0, int8_t dy = 0) {
    const chartgen::DisplayEntry entry{placement, static_cast<uint16_t>(size << 9), dx, dy, false};
    std::vector<chartgen::DisplayEntry> entries(16, chartgen::DisplayEntry{0, 0, 0, 0, true});
    entries[0] = entry;
    return Value::Display(entries);
  };
  const auto name = [&](uint16_t text, double x, double y, Value control, int subcat = -1) {
    Attributes a = {{A("OBJNAM"), Value::Number(text)}, {A("dspcnt"), control}};
    if (subcat >= 0) a[A("subcat")] = Value::Number(static_cast<uint32_t>(subcat));
    return At("annota", x, y, a);
  };
  return {
      // Wrecks, rocks at each water level and an obstruction.
      {176,
       {At("WRECKS", 650, 170, {{A("CATWRK"), Value::Number(2)}}),
        At("WRECKS", 300, -150, {{A("CATWRK"), Value::Number(5)}}),
        At("WRECKS", 700, -210, {{A("CATWRK"), Value::Number(1)}}), At("poiwrk", 760, 270)}},
      {124,
       {At("UWTROC", 440, -175, {{A("WATLEV"), Value::Number(3)}}),
        At("UWTROC", -80, 135, {{A("WATLEV"), Value::Number(4)}}),
        At("UWTROC", -60, -120, {{A("WATLEV"), Value::Number(5)}}),
        At("UWTROC", -100, 225, {{A("WATLEV"), Value::Number(2)}})}},
      {92, {At("OBSTRN", 680, 390)}},
      // Landmarks ashore.
      {64,
       {At("LNDMRK", -300, 120, {{A("CATLMK"), Value::Bytes({17})}}),
        At("LNDMRK", -360, -60, {{A("CATLMK"), Value::Bytes({20})}, {A("FUNCTN"), Value::Bytes({20})}}),
        At("LNDMRK", -290, -280, {{A("CATLMK"), Value::Bytes({3})}}),
        At("LNDMRK", -470, 300, {{A("CATLMK"), Value::Bytes({18})}}),
        At("LNDMRK", -370, 200, {{A("CATLMK"), Value::Bytes({7})}, {A("FUNCTN"), Value::Bytes({31})}}),
        At("SILTNK", -330, 470, {{A("CATSIL"), Value::Number(4)}})}},
      // Calling-in points with their channels, a pilot boarding place and
      // the coast guard.
      {148,
       {At("RDOCAL", 380, -95,
           {{A("TRAFIC"), Value::Number(4)},
            {A("ORIENT"), Value::Number(9000)},
            {A("COMCHA"), Value::Number(kChannel)}}),
        At("RDOCAL", 700, -380,
           {{A("TRAFIC"), Value::Number(3)},
            {A("ORIENT"), Value::Number(31500)},
            {A("COMCHA"), Value::Number(kCallingIn)}})}},
      {128, {At("PILBOP", 760, 0), At("CGUSTA", -270, 40)}},
      // Moorings in the anchorage.
      {104,
       {At("MORFAC", 200, 420,
           {{A("CATMOR"), Value::Number(7)}, {A("BOYSHP"), Value::Number(2)}, {A("COLOUR"), Value::Bytes({6})}}),
        At("MORFAC", 280, 420,
           {{A("CATMOR"), Value::Number(7)}, {A("BOYSHP"), Value::Number(2)}, {A("COLOUR"), Value::Bytes({6})}}),
        At("MORFAC", 360, 420,
           {{A("CATMOR"), Value::Number(7)}, {A("BOYSHP"), Value::Number(6)}, {A("COLOUR"), Value::Bytes({2})}})}},
      // The seabed.
      {84,
       {At("SBDARE", 100, 110, {{A("NATSUR"), Value::Bytes({4})}}),
        At("SBDARE", -30, -125, {{A("NATSUR"), Value::Bytes({6})}}),
        At("SBDARE", 560, -450, {{A("NATSUR"), Value::Bytes({1})}}), At("WEDKLP", -55, 95)}},
      // Photos from the shore, and port services by the harbour.
      {184,
       {At("panpho", -205, -150, {{A("ORIENT"), Value::Number(6000)}}),
        At("panpho", -150, 480, {{A("ORIENT"), Value::Number(12000)}})}},
      {188,
       {At("psgiio", -215, 230, {{A("catser"), Value::Number(12)}}),
        At("psgiio", -275, 270, {{A("catser"), Value::Number(21)}}),
        At("psgiio", -215, 310, {{A("catser"), Value::Number(23)}}),
        At("psgiio", -275, 350, {{A("catser"), Value::Number(47)}})}},
      // Names: a large one centred, one above its place, a road's plate, a
      // point's mark after its name, one whose display control hides it.
      {16,
       {name(kFixtureBay, 170, 215, display(4, 1)), name(kWestland, -600, -470, display(1, 0)),
        name(kRoad, -452, -110, display(4, 0), 1), name(kKelpPoint, -75, 455, display(4, 0, -10, 0), 3),
        name(kHidden, 560, 560, display(0x84, 0))}},
  };
}

// Every symbol's place, that the soundings keep clear of.
inline std::vector<std::pair<double, double>> Places() {
  std::vector<std::pair<double, double>> places;
  const chartgen::MapHeader m = Map();
  const auto add = [&](const Feature &f) {
    places.emplace_back((f.x - m.left) / 3.0 - pl_scene::kCentre, (f.y - m.bottom) / 3.0 - pl_scene::kCentre);
  };
  for (const Feature &f : Navaids()) add(f);
  for (const auto &[code, features] : Points())
    for (const Feature &f : features) add(f);
  return places;
}

// The depth in metres at a place east of the coast: drying at the coast,
// then through the limits of the depth areas, deeper beyond; the shoal rises
// through its rings, the channel is dredged to 4 m.
inline double Depth(double x, double y) {
  const std::vector<pl_scene::Curve> c = pl_scene::Limits();
  const double depths[] = {-1.6, 0.0, 2.0, 5.0, 10.0, 20.0};
  double depth = 20.0 + (x - c[5](y)) * 0.08;
  for (size_t k = 0; k + 1 < 6; ++k) {
    const double x0 = c[k](y), x1 = c[k + 1](y);
    if (x < x1) {
      depth = depths[k] + (depths[k + 1] - depths[k]) * std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
      break;
    }
  }
  // The shoal's rings: 2 m at 25, 5 m at 50, 10 m at 75 grid units.
  const double d = std::hypot(x - pl_scene::kShoalX, (y - pl_scene::kShoalY) / 0.8);
  if (d < 90)
    depth = std::min(depth, d < 25 ? 1.2 + 0.8 * d / 25 : d < 50 ? 2 + 3 * (d - 25) / 25 : 5 + 5 * (d - 50) / 25);
  if (y > -45 && y < -15 && x < 330) depth = std::max(depth, 4.2);
  return depth;
}

// 300 soundings clear of the symbols: drying heights along the coast, and a
// shaken grid over the sea, evenly thinned to the rest; those north of 430
// in a layer of feet.
inline std::pair<std::vector<Feature>, std::vector<Feature>> Soundings() {
  const auto places = Places();
  const auto clear = [&](double x, double y) {
    return std::all_of(places.begin(), places.end(),
                       [&](const auto &p) { return std::hypot(p.first - x, p.second - y) > 34; });
  };
  std::vector<std::pair<double, double>> drying, sea;
  for (double y = -680; y <= 680; y += 64) {
    const double x = pl_scene::Coast(y) + 17;
    if (clear(x, y)) drying.emplace_back(x, y);
  }
  for (double y = -700; y <= 700; y += 52) {
    for (double x = -160; x <= 800; x += 50) {
      const double jx = x + 9 * std::sin(y * 0.37 + x * 0.11), jy = y + 8 * std::cos(x * 0.23 - y * 0.05);
      if (jx >= pl_scene::Coast(jy) + 45 && clear(jx, jy)) sea.emplace_back(jx, jy);
    }
  }
  std::vector<std::pair<double, double>> chosen = drying;
  const size_t wanted = 300 - drying.size();
  for (size_t k = 0; k < wanted; ++k) chosen.push_back(sea[k * sea.size() / wanted]);
  std::vector<Feature> metres, feet;
  for (const auto &[x, y] : chosen) {
    const double depth = Depth(x, y) + 0.3 * std::sin(x * 0.7 + y);
    if (y > 430) {
      feet.push_back(pl_points::Sounding(x, y, depth * 3.2808399, Map()));
    } else {
      metres.push_back(pl_points::Sounding(x, y, depth, Map()));
    }
  }
  return {metres, feet};
}

// The area scene with the point layers over it, on the scene's map.
inline chartgen::Chart Scene() {
  chartgen::Chart chart = pl_scene::Scene();
  chartgen::Map &map = chart.maps[0];
  map.header = Map();
  const auto [metres, feet] = Soundings();
  map.layers.emplace_back(std::in_place_index<0>, pl_scene::LayerOf(140, metres));
  chartgen::Layer inFeet = pl_scene::LayerOf(140, feet);
  inFeet.unitBits = 1;
  map.layers.emplace_back(std::in_place_index<0>, inFeet);
  for (auto &[code, features] : Points()) {
    chartgen::Layer layer = pl_scene::LayerOf(code, features);
    if (code == 16) layer.spatialOrCategory = 208;
    map.layers.emplace_back(std::in_place_index<0>, layer);
  }
  map.layers.emplace_back(std::in_place_index<0>, pl_scene::LayerOf(88, Navaids()));
  chartgen::TextRecord names;
  const auto texts = Texts();
  names.minId = texts.front().first;
  names.maxId = texts.back().first;
  for (const auto &[id, text] : texts) names.entries.emplace_back(id, chartgen::Text8(text));
  chart.languages[0].records.push_back(names);
  return chart;
}

}  // namespace pl_point_scene
