// The engine pages' vertical bars: how much of a bar's fill image shows for a
// reading, and the five labels beside it.
#pragma once

#include "Nmea2k/widgets.h"

// The height fraction of the fill for a reading on the entry's true range:
// (reading - min) / (max - min) + 0.072, so that a bar at its minimum still
// shows a foot. FALSE (no fill) when the item has no range.
BOOLEAN GUI_bBarHeightFraction(const GAUGEPROPERTY &p, float fReading, float *pfFraction);

// The fill levels (the tanks, total fuel and the humidity), labelled from
// empty to full on a bar; other percentages (trim tabs) keep their numbers.
BOOLEAN GUI_bIsDataTypePercent(DATA_ID dataId);

constexpr U32 N2K_BAR_LABELS = 5;
constexpr U32 N2K_BAR_LABEL_BYTES = 16;
// From the bottom up: "E", "1/4", "1/2", "3/4", "F" for a fill level,
// else min, min + d/4, min + 2d/4, min + 3d/4 and max of the true range
// (d = max - min, whole numbers).
void GUI_vBarLabels(DATA_ID dataId, const GAUGEPROPERTY &p, char (*pLabels)[N2K_BAR_LABEL_BYTES]);
