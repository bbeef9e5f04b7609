// Point features for the point drawer's tests: the chart fonts installed as
// the platform set-up installs them, point features and soundings of our
// cell writer placed relative to the scene's centre, and the symbol chosen
// for a feature written as "set/image (x, y)".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "pl_cells.h"
#include "pl_render.h"

namespace pl_points {

using chartgen::Attributes;
using chartgen::Value;

// The raster library's chart fonts 0 to 2, installed once.
inline void InstallChartFonts() {
  static FONT fonts[3];
  static const bool bDone = [] {
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
    return true;
  }();
  (void)bDone;
}

// Mercator metres of a place relative to the scene's centre on a map.
inline std::pair<int32_t, int32_t> Metres(const chartgen::MapHeader &map, double dx, double dy) {
  const double mx = static_cast<double>(map.right - map.left) / map.resolutionX;
  const double my = static_cast<double>(map.top - map.bottom) / map.resolutionY;
  return {static_cast<int32_t>(std::lround(map.left + (pl_scene::kCentre + dx) * mx)),
          static_cast<int32_t>(std::lround(map.bottom + (pl_scene::kCentre + dy) * my))};
}

// A point feature (group: another member of the same place follows).
inline chartgen::Feature Point(const char *cls, double dx, double dy, Attributes attributes = {}, bool bGroup = false,
                               const chartgen::MapHeader &map = chartgen::FixtureMap()) {
  chartgen::Feature f;
  f.type = 40;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.group = bGroup;
  std::tie(f.x, f.y) = Metres(map, dx, dy);
  return f;
}

// The value word of a depth: tenths as a 14-bit two's complement number.
inline uint16_t ValueWord(double depth) {
  const int tenths = static_cast<int>(std::lround(depth * 10));
  return static_cast<uint16_t>(tenths & 0x3FFF);
}

// A spot sounding of a depth in tenths of the layer's unit.
inline chartgen::Feature Sounding(double dx, double dy, double depth,
                                  const chartgen::MapHeader &map = chartgen::FixtureMap()) {
  chartgen::Feature f = Point("SOUNDG", dx, dy, {}, false, map);
  f.type = 44;
  f.valueWord = ValueWord(depth);
  return f;
}

// "set/image (x, y)", or "none".
inline std::string Describe(const GBITMAPID &symbol, const PIXELPOS &pivot) {
  if (symbol.ndx == PL_NO_SYMBOL) return "none";
  std::ostringstream out;
  out << int(symbol.type) << "/" << int(symbol.ndx) << " (" << pivot.px << ", " << pivot.py << ")";
  return out.str();
}

// The pivot that the installed table gives an image.
inline PIXELPOS TablePivot(U8 set, U8 image, bool bObjectInfo = false) {
  PL_PIVOT p{};
  switch (set) {
    case PL_BITMAP_NAVAIDS:
      p = Pivot_Table_Navaids.at(image);
      break;
    case PL_BITMAP_POINT:
      p = bObjectInfo ? Pivot_Table_Point_ObjInfo.at(image) : Pivot_Table_Point_PLTK.at(image);
      break;
    case PL_BITMAP_SMALL_WRO:
      p = Pivot_Table_SmallWRO.at(image);
      break;
    case PL_BITMAP_LIGHTS:
      p = Pivot_Table_Lights.at(image);
      break;
    case PL_BITMAP_WRO:
      p = Pivot_Table_WRO.at(image);
      break;
    case PL_BITMAP_TRACK_ROUTE:
      p = Pivot_Table_TrackRoute.at(image);
      break;
    case PL_BITMAP_SM_NAVAIDS:
      p = Pivot_Table_SMNavaids.at(image);
      break;
    case PL_BITMAP_SMALL_LIGHTS:
      p = Pivot_Table_Small_Lights.at(image);
      break;
    case PL_BITMAP_PANORAMIC:
      p = Pivot_Table_Panoromic.at(image);
      break;
    case PL_BITMAP_PSGII:
      p = Pivot_Table_PSGII.at(image);
      break;
    default:
      ADD_FAILURE() << "no set " << int(set);
  }
  return {p.x, p.y};
}

// "set/image (x, y)" with the table's pivot.
inline std::string Expected(U8 set, U8 image, bool bObjectInfo = false) {
  return Describe(GBITMAPID{set, image, 1, 1}, TablePivot(set, image, bObjectInfo));
}

// The near and the far view of the fixture map: at zoom power 14 the view
// range is below 0.5, at 17 above.
constexpr SINT kNearPower = 14;
constexpr SINT kFarPower = 17;

inline void SetPower(MAPCONTEXT2 *map, SINT power) {
  chart_walk::SetView(map, power, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));
}

}  // namespace pl_points
