// The PC stand-in for the unit's EGL window surface.
#pragma once

#include "types.h"

// Reads the current surface's 800 by 480 picture back into the graphics plane
// "dev/fb0" (RGB565, top row first), which is what the unit's display shows
// beneath the overlay after eglSwapBuffers. False when there is nothing current
// or the plane cannot be written.
BOOLEAN HOST_EGL_bPresent();
