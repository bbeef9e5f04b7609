// The renderer's clipper: an index list in ClipIndices over the vertices in
// ClipTVerts and ClipVerts, cut plane by plane.
#pragma once

#include "tsdisplay/tsDisplay.h"

namespace tsclip {

// Clips the segment ClipTVerts[0] -> ClipTVerts[1]: at the near plane in
// homogeneous space, then at x = -1, +1, y = -1, +1 in normalised
// coordinates, and puts the result through the viewport into ClipVerts.
// Returns how many vertices ClipIndices lists (0 when nothing is left).
i32 ClipSegment(tsDisplay *d);

// Clips the closed polygon ClipTVerts[0 .. n-1] at the near, left, right,
// bottom and top planes in homogeneous space. Returns how many vertices
// ClipIndices lists.
i32 ClipPolygon(tsDisplay *d, i32 n);

}  // namespace tsclip
