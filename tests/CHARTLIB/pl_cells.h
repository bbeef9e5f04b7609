// Small charts for the presentation layer's tests: layers of the fixture map
// holding features with the attributes a case needs, opened through the
// chart block cache, and the first feature of a layer fetched.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart_walk.h"
#include "pl_scene.h"

namespace pl_cells {

using chartgen::Attributes;
using chartgen::Value;

// One layer of a chart: its code, limits (tenths) and unit bits, features.
struct LayerSpec {
  UCHAR code = 0;
  int32_t lower = 0, upper = 0;
  uint8_t unitBits = 0;
  std::vector<chartgen::Feature> features;
};

inline chartgen::Chart ChartOf(const std::vector<LayerSpec> &layers,
                               std::vector<std::pair<uint16_t, std::string>> texts = {}) {
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  for (const LayerSpec &spec : layers) {
    chartgen::Layer layer = pl_scene::LayerOf(spec.code, spec.features, spec.lower, spec.upper);
    layer.unitBits = spec.unitBits;
    map.layers.emplace_back(std::in_place_index<0>, layer);
  }
  chartgen::Chart chart;
  chart.maps.push_back(map);
  if (!texts.empty()) {
    chartgen::Language english{"EN", false, {}};
    chartgen::TextRecord record;
    record.minId = texts.front().first;
    record.maxId = texts.back().first;
    for (const auto &[id, text] : texts) record.entries.emplace_back(id, chartgen::Text8(text));
    english.records.push_back(record);
    chart.languages = {english};
  }
  return chart;
}

// A feature of a class with attributes and, optionally, its runs.
inline chartgen::Feature Feature(const char *cls, Attributes attributes = {}, std::vector<chartgen::Run> runs = {}) {
  if (runs.empty()) runs = {chartgen::Run(pl_scene::Box(-10, -10, 10, 10))};
  return pl_scene::Shape(cls, std::move(runs), std::move(attributes));
}

inline uint16_t A(const char *acronym) { return chartgen::AttributeCode(acronym); }

// The text resources of a chart in English, indexed.
inline std::unique_ptr<RESOURCECONTEXT2> English(SINT chartId) {
  auto resources = std::make_unique<RESOURCECONTEXT2>();
  resources->iChartDeviceId = chartId;
  SINT n = 0;
  EXPECT_EQ(ch2_LoadLanguageDirectory(chartId, resources.get(), &n), CH2_OK);
  EXPECT_EQ(ch2_SetLanguage("EN", resources.get()), CH2_OK);
  EXPECT_EQ(ch2_LoadTextResourceTable(resources.get()), CH2_OK);
  return resources;
}

// The chart-view pixel of the scene's centre in a cell's view, which is
// 1,024 by 768 pixels at zoom power 14 round it.
constexpr POINT kCentrePixel = {512, 384};

// An open chart, its map context and a walk to its layers' features.
class Cell {
 public:
  Cell(ChartFiles &files, const chartgen::Chart &chart) {
    static int count = 0;
    id_ = files.Open("cell" + std::to_string(++count) + ".nv2", chartgen::BuildChart(chart));
    map = chart_walk::MapContext(id_);
    chart_walk::SetView(&map, 14, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));
    if (!chart.languages.empty()) resources = English(id_);
  }

  // The first feature of the layer at the index (0: the map's first layer).
  void First(size_t index = 0) {
    for (size_t i = 0; i <= index; ++i) ASSERT_EQ(ch2_GetLayer(&map, &layer, i == 0 ? 1 : 0), CH2_OK);
    ASSERT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_OK);
  }

  SINT id() const { return id_; }

  MAPCONTEXT2 map{};
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  std::unique_ptr<RESOURCECONTEXT2> resources;

 private:
  SINT id_ = -1;
};

// A colour as the cases write it: a palette index, or #RRRR for a direct one.
inline std::string Colour(WL_COLOR c) {
  std::ostringstream out;
  if ((c & WL_DIRECT) != 0) {
    out << "#" << std::hex << std::uppercase << (c & 0xFFFF);
  } else {
    out << c;
  }
  return out.str();
}

// "style S; fill C T/I, ...; border C tT wW, ...".
inline std::string Describe(const AREA_LAYER_DATA &s) {
  std::ostringstream out;
  out << "style " << s.DrawStyle;
  if (s.NumOfAreas > 0) {
    out << "; fill";
    for (U8 i = 0; i < s.NumOfAreas; ++i) {
      const AREA_DATA &a = s.AreaData[i];
      out << (i ? ", " : " ") << Colour(a.AreaColor) << " " << int(a.AreaPttrnType) << "/" << int(a.AreaPttrnNdx);
    }
  }
  if (s.NumOfLines > 0) {
    out << "; border";
    for (U8 i = 0; i < s.NumOfLines; ++i) {
      const LINE_DATA &l = s.BorderData[i];
      out << (i ? ", " : " ") << Colour(l.LineColor) << " t" << int(l.LineType) << " w" << int(l.PixelSize);
    }
  }
  return out.str();
}

// "C tT wW, ..." or "none".
inline std::string Describe(const LINE_LAYER_DATA &s) {
  if (s.NumOfLines == 0) return "none";
  std::ostringstream out;
  for (U8 i = 0; i < s.NumOfLines; ++i) {
    const LINE_DATA &l = s.LineData[i];
    out << (i ? ", " : "") << Colour(l.LineColor) << " t" << int(l.LineType) << " w" << int(l.PixelSize);
  }
  return out.str();
}

}  // namespace pl_cells
