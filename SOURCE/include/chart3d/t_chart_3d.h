// The 3-D chart task's calls that other modules make: the read of the graphics
// plane it renders into, and the freeze of its display updates.
#pragma once

#include "types.h"

// Reads one 800 by 480 RGB565 screen of the graphics plane beneath the overlay
// into the caller's buffer; leaves the buffer as it was when the plane cannot be opened.
void T_CHART_3D_vDumpActiveDisplayBuffer(U8 *pu32Buffer);
// Stops (TRUE) or resumes its display updates and waits until it has.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);

// The 3-D chart task: its entry in the task table.
void T_CHART_3D_vMain(void);
