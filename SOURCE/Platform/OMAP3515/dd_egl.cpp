// The OpenGL ES platform seam on the unit: the frame buffer is the window.
#include "Platform/dd_egl.h"

EGLDisplay DD_EGL_GetDisplay() { return eglGetDisplay(EGL_DEFAULT_DISPLAY); }

EGLint DD_EGL_SurfaceType() { return EGL_WINDOW_BIT; }

EGLSurface DD_EGL_CreateWindowSurface(EGLDisplay display, EGLConfig config) {
  // Native window 0: the whole frame buffer.
  return eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(0), nullptr);
}

// The swap itself put the picture on the plane.
BOOLEAN DD_EGL_bPresent() { return TRUE; }
