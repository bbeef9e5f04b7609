// The platform seam of the OpenGL ES set-up: where the display and the window
// surface come from. On the unit: the default display and a window surface on
// the graphics plane; on a PC: Mesa's surfaceless platform with an 800 by 480
// pbuffer, whose pixels are read back into the graphics plane.
#pragma once

#include <EGL/egl.h>

#include "types.h"

EGLDisplay DD_EGL_GetDisplay();
// The EGL_SURFACE_TYPE bit the configuration must offer.
EGLint DD_EGL_SurfaceType();
EGLSurface DD_EGL_CreateWindowSurface(EGLDisplay display, EGLConfig config);
// Shows the picture just swapped on the graphics plane: nothing more on the
// unit; on a PC the pbuffer is read back into "dev/fb0". FALSE when it
// could not be shown.
BOOLEAN DD_EGL_bPresent();
