// Services of subsystems that are not in every build yet, as the demonstration
// uses them. Each has a weak stand-in in demo_links.cpp; the owner's real
// function replaces it when its module is linked.
#pragma once

#include "graphics/g_bitmap.h"
#include "LSVC/l_svc.h"

// The chart's lake-chart demonstration display on (TRUE) or off.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn);
// Asks for the image sName (without extension) in a full-screen display
// bitmap (*ppBitmap, taken when NULL); sema is signalled when it is loaded.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA sema);
