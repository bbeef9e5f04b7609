// The harbour chart: a chart cell written by our cell writer around the boat
// simulator's start position, with a coast and an island, depth areas,
// contours, soundings, buoys with lights and a wreck, at sizes that show at
// chart scales 12 to 16. Its map spans 50,000 Mercator metres on a grid of
// 50,000 units, so scale 12 draws one pixel per Mercator metre.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chartgen.h"

namespace harbour {

// The map's centre in Mercator metres (the simulator's start position).
int32_t CentreX();
int32_t CentreY();
chartgen::Chart Chart();
// The boat simulator's start positions in Mercator metres (x, y).
std::vector<std::pair<int32_t, int32_t>> SimulatorStarts();
// The demonstration card's chart: the same harbour round each of the boat
// simulator's start positions.
chartgen::Chart DemoChart();
// The cell's bytes.
std::vector<uint8_t> Cell();

}  // namespace harbour
