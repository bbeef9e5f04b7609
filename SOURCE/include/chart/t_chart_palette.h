// The chart's colours: the cartography palette that the chart task copies to
// the colour table from entry 148 on (COLOR_RASTER_PALETTE), where the chart
// engine's presentation layer finds its palette colours.
#pragma once

#include "graphics/g_bitmap.h"

constexpr U32 CHART_CARTOGRAPHY_COLORS = 48;

// The palette of the white background (palette settings other than blue and black).
extern const COLOR acCartographyPaletteWhiteBackground[CHART_CARTOGRAPHY_COLORS];
