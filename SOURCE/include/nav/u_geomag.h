// Magnetic variation (declination) from the World Magnetic Model 2015 for a
// position and a date; headings are kept true and turned magnetic with it.
// Keeps no state: any task may call it, also several at once.
#pragma once

#include "types.h"

// alt in kilometres above the ellipsoid (callers pass 0), lat and lon in
// degrees (north and east positive), u32time in seconds since 1970. Degrees,
// east positive. Dates outside 2015.0-2020.0 use the nearer end.
double dMagneticVariation(double alt, double lat, double lon, U32 u32time);
