// Point features of the chart benchmarks' cells, placed on the fixture map
// of our writer (a metre a grid unit) relative to its centre.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "chartgen.h"

constexpr int kFixtureCentre = 25000;

// A point of the fixture map relative to its centre (group: another member
// of the same place follows).
inline chartgen::Feature FixturePoint(const char *cls, double x, double y, chartgen::Attributes attributes = {},
                                      bool bGroup = false) {
  const chartgen::MapHeader m = chartgen::FixtureMap();
  chartgen::Feature f;
  f.type = 40;
  f.objectClass = chartgen::ClassCode(cls);
  f.attributes = std::move(attributes);
  f.group = bGroup;
  f.x = static_cast<int32_t>(std::lround(m.left + kFixtureCentre + x));
  f.y = static_cast<int32_t>(std::lround(m.bottom + kFixtureCentre + y));
  return f;
}
