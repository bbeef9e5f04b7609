// EGL on a PC: Mesa's surfaceless platform (software rendering) with a pbuffer
// of the screen's size in place of the window on the graphics plane.
#include "egl_host.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/dd_egl.h"
#include "Platform/fb_host.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

// Renders into an off-screen surface and copies finished frames to the board's framebuffer file.
// Display and surface are set up first; once a context is current, HOST_EGL_bPresent reads the
// pixels back, turns the rows over, packs them into 16 bits and writes them to /dev/fb0.
EGLDisplay DD_EGL_GetDisplay() {
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLint DD_EGL_SurfaceType() { return EGL_PBUFFER_BIT; }

EGLSurface DD_EGL_CreateWindowSurface(EGLDisplay display, EGLConfig config) {
  const EGLint attributes[] = {EGL_WIDTH, static_cast<EGLint>(HOST_FB_WIDTH), EGL_HEIGHT,
                               static_cast<EGLint>(HOST_FB_HEIGHT), EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

BOOLEAN HOST_EGL_bPresent() {
  // Reading pixels needs a current context.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    return FALSE;
  }
  const size_t pixels = static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT;
  std::vector<U8> rgba(pixels * 4);
  glReadPixels(0, 0, HOST_FB_WIDTH, HOST_FB_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) {
    return FALSE;
  }
  // GL rows run bottom-up; the plane's top-down.
  std::vector<U16> plane(pixels);
  for (U32 y = 0; y < HOST_FB_HEIGHT; ++y) {
    const U8 *src = &rgba[static_cast<size_t>(HOST_FB_HEIGHT - 1 - y) * HOST_FB_WIDTH * 4];
    U16 *dst = &plane[static_cast<size_t>(y) * HOST_FB_WIDTH];
    for (U32 x = 0; x < HOST_FB_WIDTH; ++x, src += 4) {
      // Red and blue keep their top 5 bits, green its top 6: 255, 128, 0 becomes 31, 32, 0, or
      // 0xFC00.
      dst[x] = static_cast<U16>(((src[0] >> 3) << 11) | ((src[1] >> 2) << 5) | (src[2] >> 3));
    }
  }
  const int fd = open(L_PATH_Board("/dev/fb0").c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    log_me("3-D plane: cannot open /dev/fb0: %s", std::strerror(errno));
    return FALSE;
  }
  // Written at offset 0, so each frame replaces the last.
  const ssize_t n = pwrite(fd, plane.data(), pixels * 2, 0);
  close(fd);
  // A short write leaves a partial frame and counts as a failure.
  return n == static_cast<ssize_t>(pixels * 2) ? TRUE : FALSE;
}

BOOLEAN DD_EGL_bPresent() { return HOST_EGL_bPresent(); }
