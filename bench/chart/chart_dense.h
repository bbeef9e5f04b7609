// The dense cell of the chart drawing benchmarks (1,200 areas of 48 to 160
// points and 2,000 lines of 100 points round the fixture map's centre), and
// the pre-decoded reference: every feature's vertices decoded and placed
// beforehand, then filled and stroked with the raster library directly.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chartgen.h"

namespace chart_dense {

// Generates a repeatable chart cell and turns an opened map back into plain vertex lists.
// DenseChart makes the points through P, wraps them with Shape and Layer, and DenseCell encodes
// the result to bytes. On the other side Decoded walks layers, features and vector batches, and
// DrawDirect paints the list it returns. Decoded has to run before DrawDirect, which takes
// positions and colours as stored and makes no chart library call.
constexpr int kCentre = 25000;

inline chartgen::GridPoint P(double x, double y) {
  // Rounds before narrowing to 16 bits, so the sum must stay within 0 to 65535: P(-500, 380) gives
  // {24500, 25380}.
  return {static_cast<uint16_t>(std::lround(kCentre + x)), static_cast<uint16_t>(std::lround(kCentre + y))};
}

inline chartgen::Feature Shape(const char *cls, std::vector<chartgen::GridPoint> points,
                               chartgen::Attributes attributes) {
  chartgen::Feature f;
  f.type = 24;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  // The box starts inside out so that the first point sets all four sides; with no points it stays
  // inverted.
  f.grid = {65535, 65535, 0, 0};
  for (const chartgen::GridPoint &p : points) {
    f.grid.x1 = std::min(f.grid.x1, p.x);
    f.grid.y1 = std::min(f.grid.y1, p.y);
    f.grid.x2 = std::max(f.grid.x2, p.x);
    f.grid.y2 = std::max(f.grid.y2, p.y);
  }
  // The points are moved away here, so the box has to be worked out first.
  f.runs = {chartgen::Run(std::move(points))};
  return f;
}

inline chartgen::Layer Layer(uint8_t code, const std::vector<chartgen::Feature> &features, int32_t lower,
                             int32_t upper) {
  chartgen::Layer layer;
  layer.code = code;
  layer.lower = lower;
  layer.upper = upper;
  for (const chartgen::Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, f);
  return layer;
}

// Areas in three layers (two depth bands and land), lines in two (contours
// and overhead cables), all within the view of power 14 round the centre.
inline chartgen::Chart DenseChart() {
  // The fixed seed gives the same cell on every run. Adding, removing or reordering a draw changes
  // all the shapes after it.
  std::mt19937 random(52);
  // Takes one of 10,000 even steps and never reaches b: for -440 to 440, a remainder of 5000 gives
  // 0.
  const auto uniform = [&](double a, double b) { return a + (b - a) * (random() % 10000) / 10000.0; };
  std::vector<chartgen::Feature> areas[3];
  for (int i = 0; i < 1200; ++i) {
    const double cx = uniform(-440, 440), cy = uniform(-320, 320), r = uniform(20, 90);
    const int n = 48 + static_cast<int>(random() % 113);
    std::vector<chartgen::GridPoint> ring;
    for (int k = 0; k < n; ++k) {
      // The radius swings between 0.8 and 1.2 of r in five lobes, and i shifts their phase from
      // area to area.
      const double a = 2 * M_PI * k / n, w = 1 + 0.2 * std::sin(5 * a + i);
      ring.push_back(P(cx + r * w * std::cos(a), cy + r * w * std::sin(a)));
    }
    // Closes the ring by repeating its first point, so 48 corners are stored as 49 points.
    ring.push_back(ring.front());
    const char *cls = i % 3 == 2 ? "LNDARE" : "DEPARE";
    areas[i % 3].push_back(Shape(cls, ring, {}));
  }
  std::vector<chartgen::Feature> contours, cables;
  for (int i = 0; i < 2000; ++i) {
    double x = uniform(-480, 480), y = uniform(-360, 360);
    std::vector<chartgen::GridPoint> line;
    for (int k = 0; k < 100; ++k) {
      // A random walk of under or up to 6 units an axis, held inside the box so that no line
      // drifts away.
      x = std::clamp(x + uniform(-6, 6), -500.0, 500.0);
      y = std::clamp(y + uniform(-6, 6), -380.0, 380.0);
      line.push_back(P(x, y));
    }
    if (i % 10 == 9) {
      cables.push_back(Shape("CBLOHD", line, {}));
    } else {
      contours.push_back(Shape("DEPCNT", line, {{chartgen::AttributeCode("VALDCO"), chartgen::Value::Number(50)}}));
    }
  }
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  // The low two bits of a code tell the kind: 38 and 62 leave 2 (areas), 37 and 25 leave 1
  // (lines). Decoded relies on this.
  for (chartgen::Layer layer : {Layer(38, areas[0], 0, 20), Layer(38, areas[1], 20, 50), Layer(62, areas[2], 0, 0),
                                Layer(37, contours, 0, 0), Layer(25, cables, 0, 0)}) {
    map.layers.emplace_back(std::in_place_index<0>, layer);
  }
  chartgen::Chart chart;
  chart.maps.push_back(map);
  return chart;
}
inline std::vector<uint8_t> DenseCell() { return chartgen::BuildChart(DenseChart()); }

// What the baseline draws: each feature's placed vertices, in drawing order,
// filled or stroked in its colour.
struct Shape2 {
  std::vector<POINT> points;
  WL_COLOR colour;
  bool bArea;
};

// The map is taken by value, so the walk works on its own copy of the context.
inline std::vector<Shape2> Decoded(MAPCONTEXT2 map, GR_CONTEXT *gc, GP_ROTCONTEXT *rot, POINT *centreRel,
                                   POINT *centrePixel) {
  PLTK_WINDOWINFO wl{};
  pltr_InitWL(&wl, gc, rot, centreRel, centrePixel);
  std::vector<Shape2> shapes;
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  for (SINT index = 1; ch2_GetLayer(&map, &layer, index) == CH2_OK; index = 0) {
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    const bool bArea = (code & 3) == 2;
    const MAPLAYER2 &info = layer.sLayerInformation;
    const PL_AREA_REQUEST areaRequest = {code,   info.slLimitLower, info.slLimitUpper, layer.ucUnitOfMeasure,
                                         5,      PL_METERS,         PL_DISPMODE_DAY,   PL_TOGGLE_ON,
                                         nullptr};
    const PL_LINE_REQUEST lineRequest = {code, 255, PL_METERS, PL_DISPMODE_DAY};
    while (ch2_GetFeature(&map, &layer, &feature, CH2_FILTER_VIEW) == CH2_OK) {
      Shape2 shape{{}, 0, bArea};
      if (bArea) {
        AREA_LAYER_DATA s{};
        pl_ProcessAreaData(&map, &feature, &areaRequest, &s);
        // 15 stands for an area without a fill, which DrawDirect skips.
        shape.colour = s.NumOfAreas > 0 ? s.AreaData[0].AreaColor : 15;
      } else {
        LINE_LAYER_DATA s{};
        pl_ProcessLineData(&map, &feature, &lineRequest, &s);
        shape.colour = s.NumOfLines > 0 ? s.LineData[0].LineColor : 0;
      }
      VECTORCONTEXT2 vector{};
      for (;;) {
        MAPDATA2 out{};
        const ERRORCODE status = ch2_GetVector(&map, &layer, &feature, &vector, &out);
        // Batches after the first lose their leading pair: two batches of 6 values give 3 points,
        // then 2.
        for (SINT i = shape.points.empty() ? 0 : 2; i + 1 < out.iCount; i += 2) {
          shape.points.push_back({out.iBuf[i], out.iBuf[i + 1]});
        }
        // Tested after the copy, so the last batch's points are kept.
        if (status == CH2_OK && layer.usCurrentState == LAYERSTATE_ENDOF_RECORD2) break;
      }
      // Rotates the joined list in place, once, before it is stored.
      plr_RotateVectorialData(&wl, rot, shape.points.data(), static_cast<S32>(shape.points.size()), TRUE);
      shapes.push_back(std::move(shape));
    }
  }
  return shapes;
}

// The shapes filled and stroked with the raster library, in their colours.
inline void DrawDirect(const std::vector<Shape2> &shapes, GL_POLYFILL *fill, GR_CONTEXT *gc) {
  for (const Shape2 &s : shapes) {
    if (s.bArea) {
      if (s.colour == 15) continue;
      gr_PolyFillStart(fill, nullptr, 1);
      gr_PolyFillAddVertices(fill, s.points.data(), static_cast<S32>(s.points.size()));
      gr_PolyFillProcess(fill, nullptr);
      gr_PolyFillDraw(fill, gc, static_cast<S32>(s.colour), nullptr);
    } else {
      gr_SetColor(gc, static_cast<S32>(s.colour));
      gr_SetAbsPenPos(gc, s.points[0].x, s.points[0].y);
      // Starts at 1 because the pen already stands on vertex 0.
      for (size_t i = 1; i < s.points.size(); ++i) gr_DrawAbsLine(gc, s.points[i].x, s.points[i].y);
    }
  }
}

}  // namespace chart_dense
