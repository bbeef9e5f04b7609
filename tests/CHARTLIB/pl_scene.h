// The scene of the presentation layer's tests, written by our cell writer:
// one map of the fixture around the grid point (25000, 25000) with a coast
// running north and south, the land to its west and the sea to its east.
// Depth areas drying, 0-2, 2-5, 5-10, 10-20 and 20-50 m in bands along the
// coast, a shoal rising out of the deep band, contours at each limit, a
// dredged channel, an anchorage with restrictions, a gravel bed, submerged
// timber, a restricted area, land with a marsh, a beach and a wood, roads
// and a submarine cable. One grid unit is one map pixel at zoom power 14.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chartgen.h"

namespace pl_scene {

using chartgen::Attributes;
using chartgen::Feature;
using chartgen::GridPoint;
using chartgen::Layer;
using chartgen::Run;
using chartgen::Value;

constexpr int kCentre = 25000;
constexpr uint16_t kTimberText = 20;  // the text id of "SUBMERGED TIMBER"

// Relative positions to grid points.
inline GridPoint P(double x, double y) {
  return {static_cast<uint16_t>(std::lround(kCentre + x)), static_cast<uint16_t>(std::lround(kCentre + y))};
}

using Curve = std::function<double(double)>;  // x of a boundary at y

// The coast and the depth limits east of it, each a curve x(y).
inline double Coast(double y) { return -150 + 55 * std::sin(y / 95) + 22 * std::sin(y / 31 + 1); }
inline std::vector<Curve> Limits() {
  return {
      Coast,                                                                  // land / drying
      [](double y) { return Coast(y) + 35 + 8 * std::sin(y / 20); },          // 0 m
      [](double y) { return Coast(y) + 140 + 30 * std::sin(y / 70 + 0.5); },  // 2 m
      [](double y) { return Coast(y) + 270 + 35 * std::sin(y / 85 + 2); },    // 5 m
      [](double y) { return Coast(y) + 390 + 40 * std::sin(y / 110 + 1); },   // 10 m
      [](double y) { return Coast(y) + 640 + 45 * std::sin(y / 130 + 3); },   // 20 m
      [](double) { return 820.0; },                                           // the east edge
  };
}

constexpr double kSouth = -720, kNorth = 720, kStep = 8;
constexpr double kShoalX = 405, kShoalY = 160;  // in the 10-20 m band

// The points of a curve from south to north (or back).
inline std::vector<GridPoint> Along(const Curve &x, bool bNorthward, double from = kSouth, double to = kNorth) {
  std::vector<GridPoint> points;
  for (double y = from; y <= to + 0.5; y += kStep) points.push_back(P(x(y), y));
  if (!bNorthward) std::reverse(points.begin(), points.end());
  return points;
}

// The closed band between two curves.
inline std::vector<GridPoint> Band(const Curve &west, const Curve &east) {
  std::vector<GridPoint> ring = Along(west, true);
  const std::vector<GridPoint> back = Along(east, false);
  ring.insert(ring.end(), back.begin(), back.end());
  ring.push_back(ring.front());
  return ring;
}

// A closed, slightly wavy ring round a centre.
inline std::vector<GridPoint> Blob(double cx, double cy, double r, int seed, int n = 72) {
  std::vector<GridPoint> ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double k = 1 + 0.12 * std::sin(3 * a + seed) * std::cos(2 * a - 0.7 * seed);
    ring.push_back(P(cx + r * k * std::cos(a), cy + r * 0.8 * k * std::sin(a)));
  }
  ring.push_back(ring.front());
  return ring;
}

inline std::vector<GridPoint> Box(double x1, double y1, double x2, double y2) {
  return {P(x1, y1), P(x2, y1), P(x2, y2), P(x1, y2), P(x1, y1)};
}

// A line or area feature of one record; its grid box holds every point.
inline Feature Shape(const char *cls, std::vector<Run> runs, Attributes attributes = {}) {
  Feature f;
  f.type = 24;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.grid = {65535, 65535, 0, 0};
  for (const Run &r : runs) {
    for (const GridPoint &p : r.points) {
      f.grid.x1 = std::min(f.grid.x1, p.x);
      f.grid.y1 = std::min(f.grid.y1, p.y);
      f.grid.x2 = std::max(f.grid.x2, p.x);
      f.grid.y2 = std::max(f.grid.y2, p.y);
    }
  }
  f.runs = std::move(runs);
  return f;
}

inline Layer LayerOf(uint8_t code, const std::vector<Feature> &features, int32_t lower = 0, int32_t upper = 0) {
  Layer layer;
  layer.code = code;
  layer.lower = lower;
  layer.upper = upper;
  layer.features.reserve(features.size());
  for (const Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, f);
  return layer;
}

inline uint16_t A(const char *acronym) { return chartgen::AttributeCode(acronym); }

// The depth-area layers alone, in their drawing order.
inline std::vector<Layer> DepthLayers() {
  const std::vector<Curve> c = Limits();
  auto depare = [](std::vector<Run> runs) { return Shape("DEPARE", std::move(runs)); };
  // The shoal in the deep band: rings at 10, 5 and 2 m.
  const std::vector<GridPoint> s10 = Blob(kShoalX, kShoalY, 75, 1), s5 = Blob(kShoalX, kShoalY, 50, 2),
                               s2 = Blob(kShoalX, kShoalY, 25, 3);
  // The 2-5 m band in two runs of one ring: the second goes on where the first ends.
  const std::vector<GridPoint> band25 = Band(c[2], c[3]);
  const size_t half = band25.size() / 2;
  const std::vector<GridPoint> first(band25.begin(), band25.begin() + static_cast<ptrdiff_t>(half) + 1);
  const std::vector<GridPoint> second(band25.begin() + static_cast<ptrdiff_t>(half), band25.end());
  // The channel dredged to 4 m, from the coast out to the 5 m band.
  std::vector<GridPoint> channel = {P(Coast(-45) - 20, -45), P(330, -45), P(330, -15), P(Coast(-15) - 20, -15)};
  channel.push_back(channel.front());
  return {
      LayerOf(38, {depare({Run(Band(c[0], c[1]))})}, -20, 0),
      LayerOf(38, {depare({Run(Band(c[1], c[2]))}), depare({Run(s2)})}, 0, 20),
      LayerOf(38, {depare({Run(first), Run(second, false, false)}), depare({Run(s5), Run(s2)})}, 20, 50),
      LayerOf(38, {Shape("DRGARE", {Run(channel)})}, 40, 50),
      LayerOf(38, {depare({Run(Band(c[3], c[4]))}), depare({Run(s10), Run(s5)})}, 50, 100),
      LayerOf(38, {depare({Run(Band(c[4], c[5])), Run(s10)})}, 100, 200),
      LayerOf(38, {depare({Run(Band(c[5], c[6]))})}, 200, 500),
  };
}

// Every layer of the scene.
inline chartgen::Chart Scene() {
  const std::vector<Curve> c = Limits();
  std::vector<Layer> layers = DepthLayers();
  // A gravel bed, submerged timber, an anchorage and a restricted area.
  layers.push_back(LayerOf(86, {Shape("SBDARE", {Run(Blob(-30, -125, 70, 4))}, {{A("NATSUR"), Value::Bytes({6})}})}));
  layers.push_back(LayerOf(94, {Shape("OBSTRN", {Run(Blob(Coast(120) + 110, 120, 55, 5))},
                                      {{A("CATOBS"), Value::Number(6)}, {A("INFORM"), Value::Number(kTimberText)}})}));
  // The anchorage's western edge runs along the 2 m contour: that part of its
  // outline is hidden, yet it closes the fill.
  std::vector<GridPoint> visible = {P(c[2](280) + 60, 280), P(430, 280), P(430, 560), P(c[2](560) + 60, 560)};
  std::vector<GridPoint> hidden;
  for (double y = 560; y >= 280; y -= kStep) hidden.push_back(P(c[2](y) + 60, y));
  hidden.push_back(visible.front());
  layers.push_back(LayerOf(14, {Shape("ACHARE", {Run(visible), Run(hidden, true, false)},
                                      {{A("RESTRN"), Value::Bytes({3, 11})}, {A("CATACH"), Value::Bytes({1})}})}));
  layers.push_back(LayerOf(118, {Shape("RESARE", {Run(Box(170, -560, 520, -260))},
                                       {{A("RESTRN"), Value::Bytes({7})}, {A("CATREA"), Value::Bytes({4})}})}));
  // The land with a marsh and a beach by the coast, and a wood inland.
  std::vector<GridPoint> land = Along(c[0], true);
  for (const GridPoint &p : {P(-900, kNorth), P(-900, kSouth)}) land.push_back(p);
  land.push_back(land.front());
  std::vector<GridPoint> marsh = Along([](double y) { return Coast(y) - 6; }, true, 150, 450);
  for (const GridPoint &p : {P(-400, 450), P(-420, 300), P(-380, 150)}) marsh.push_back(p);
  marsh.push_back(marsh.front());
  std::vector<GridPoint> beach = Along([](double y) { return Coast(y) - 1; }, true, -620, -180);
  const std::vector<GridPoint> inner = Along([](double y) { return Coast(y) - 34; }, false, -620, -180);
  beach.insert(beach.end(), inner.begin(), inner.end());
  beach.push_back(beach.front());
  layers.push_back(
      LayerOf(62, {Shape("LNDARE", {Run(land)}), Shape("LNDRGN", {Run(marsh)}, {{A("CATLND"), Value::Bytes({2})}}),
                   Shape("LNDRGN", {Run(beach)}, {{A("CATLND"), Value::Bytes({21})}})}));
  layers.push_back(
      LayerOf(166, {Shape("VEGATN", {Run(Blob(-520, -170, 140, 6))}, {{A("CATVEG"), Value::Bytes({4})}})}));
  // Contours at each limit, the shoal's among them; the coastline.
  std::vector<Feature> contours;
  const uint32_t limits[] = {0, 20, 50, 100, 200};
  for (size_t k = 1; k <= 5; ++k) {
    contours.push_back(Shape("DEPCNT", {Run(Along(c[k], true))}, {{A("VALDCO"), Value::Number(limits[k - 1])}}));
  }
  const std::pair<double, uint32_t> rings[] = {{75, 100}, {50, 50}, {25, 20}};
  int seed = 1;
  for (const auto &[r, v] : rings) {
    contours.push_back(Shape("DEPCNT", {Run(Blob(kShoalX, kShoalY, r, seed++))}, {{A("VALDCO"), Value::Number(v)}}));
  }
  layers.push_back(LayerOf(37, std::move(contours)));
  layers.push_back(LayerOf(61, {Shape("COALNE", {Run(Along(c[0], true))})}));
  // A submarine cable out of the harbour, and the roads ashore.
  layers.push_back(LayerOf(25, {Shape("CBLSUB", {Run({P(Coast(330), 330), P(200, 250), P(500, 200), P(800, 90)})})}));
  std::vector<GridPoint> highway;
  for (double y = kSouth; y <= kNorth + 0.5; y += 40) highway.push_back(P(-440 + 25 * std::sin(y / 150), y));
  layers.push_back(LayerOf(
      121, {Shape("roaedg", {Run(highway)}, {{A("catroa"), Value::Number(1)}}),
            Shape("roaedg", {Run({P(-440 + 25 * std::sin(-30.0 / 150), -30), P(-320, -30), P(Coast(-30) - 8, -30)})},
                  {{A("catroa"), Value::Number(5)}})}));

  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  for (Layer &l : layers) map.layers.push_back(std::move(l));
  chartgen::Chart chart;
  chart.maps.push_back(std::move(map));
  chartgen::Language english{"EN", false, {}};
  english.records.push_back({kTimberText, kTimberText, {{kTimberText, chartgen::Text8("SUBMERGED TIMBER")}}});
  chart.languages = {english};
  return chart;
}

}  // namespace pl_scene
