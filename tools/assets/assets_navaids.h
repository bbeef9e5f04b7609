// The navaid shapes of the chart symbols that the generator draws itself: a
// buoy or beacon of each shape in each colour pattern, topmarks, the arrows
// of radio calling-in points and the direction marks of panoramic photos.
#pragma once

#include <string>
#include <vector>

#include "assets_raster.h"

namespace assets {

struct SymbolPivot {
  int x = 0, y = 0;
};

struct GeneratedSymbol {
  int index = 0;
  Canvas canvas;
  SymbolPivot pivot;
};

// Draws the images of one source line of a set of the size:
//   buoy INDEX near|far SHAPE PATTERN      SHAPE: conical, can, spherical,
//   buoys FIRST near|far SHAPE PATTERN...     pillar, spar, barrel, super,
//                                             diamond (the US buoys)
//   beacon INDEX near|far SHAPE PATTERN    SHAPE: tower, stake, lattice,
//   beacons FIRST near|far SHAPE PATTERN...   structure, square, triangle,
//                                             downtriangle
//   topmark INDEX near|far SHAPE COLOUR    SHAPE: coneup, conedown, sphere,
//                                             spheres, can, board, cross,
//                                             west, east, north, south
//   arrow INDEX one|two BEARING            a calling-in point's traffic
//   photo INDEX BEARING                    a photo's direction of view
// A PATTERN is "-" (no colours) or colour letters (r red, g green, y yellow,
// b black, w white, n brown, e grey) joined by '-' for bands from the top or
// by '|' for stripes from the left; "m:" before it adds a mooring ring.
// False when the first word is none of these.
bool GenerateNavaids(const std::vector<std::string> &words, int width, int height, const std::string &where,
                     std::vector<GeneratedSymbol> &out);

// A teardrop light flare from (x0, y0), where it is narrow, to (x1, y1),
// where it is round with the half width (continuous coordinates).
Mask Flare(int w, int h, double x0, double y0, double x1, double y1, double halfWidth);

}  // namespace assets
