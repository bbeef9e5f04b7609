// Overlay frame-buffer helpers: open, map, page hand-out and the page flip.
#include "Platform/omapfb.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/omapfb.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Platform/dd_fbio.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"

namespace {

// The overlay plane: four pages of 800 x 480 RGB565.
const char *const kOverlayDevice = "/dev/fb1";
constexpr unsigned kOverlayBytes = 800u * 480u * 2u * OSAL_PAGES;

omapfb_osal_surface_t *s_pSurface = nullptr;  // the surface the helpers work on
int s_xOffset = 0;                            // the current x offset of the pages

// Every ioctl is retried while interrupted; any other failure is logged with the
// request's name and passed on.
int omapfb_ioctl(int fd, unsigned long request, void *arg, const char *pcName) {
  int result;
  do {
    result = DD_FBIO_nIoctl(fd, request, arg);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    const int error = errno;
    log_me("errno %d %s\n", error, pcName);
    errno = error;
    perror(pcName);
  }
  return result;
}

}  // namespace

int omapfb_open(omapfb_osal_surface_t *surface) {
  s_pSurface = surface;
  surface->s.fd = DD_FBIO_nOpen(kOverlayDevice, O_RDWR);
  if (surface->s.fd < 0) {
    log_me("display: cannot open %s (%s), the overlay frame buffer of %u bytes; the unit runs without a screen",
           kOverlayDevice, strerror(errno), kOverlayBytes);
    return -1;
  }
  if (omapfb_ioctl(surface->s.fd, FBIOGET_FSCREENINFO, &surface->fixInfo, "FBIOGET_FSCREENINFO") < 0 ||
      omapfb_ioctl(surface->s.fd, FBIOGET_VSCREENINFO, &surface->varInfo, "FBIOGET_VSCREENINFO") < 0) {
    return -1;
  }
  surface->displayIdx = 0;
  surface->s.displaySize = static_cast<int>(surface->varInfo.yres * surface->fixInfo.line_length);
  surface->varInfo.xres = 800;
  surface->varInfo.yres = 480;
  surface->varInfo.xres_virtual = 800;
  surface->varInfo.yres_virtual = 1920;
  surface->varInfo.xoffset = 0;
  surface->varInfo.yoffset = 0;
  if (omapfb_ioctl(surface->s.fd, FBIOPUT_VSCREENINFO, &surface->varInfo, "FBIOPUT_VSCREENINFO") < 0) {
    log_me("display: %s takes no 800 x 480 mode with %d pages (%u bytes; it holds %u); the unit runs without a screen",
           kOverlayDevice, OSAL_PAGES, kOverlayBytes, static_cast<unsigned>(surface->fixInfo.smem_len));
    return -1;
  }
  // The mode may have changed the row length.
  if (omapfb_ioctl(surface->s.fd, FBIOGET_FSCREENINFO, &surface->fixInfo, "FBIOGET_FSCREENINFO") < 0) {
    return -1;
  }
  surface->s.displaySize = static_cast<int>(surface->varInfo.yres * surface->fixInfo.line_length);
  return 0;
}

int omapfb_start(omapfb_osal_surface_t *surface) {
  const size_t size = static_cast<size_t>(surface->varInfo.yres_virtual) * surface->fixInfo.line_length;
  // Four pages must fit the device's memory; mapping past it would fault on use.
  if (size == 0 || surface->s.displaySize <= 0 || static_cast<size_t>(surface->s.displaySize) * OSAL_PAGES > size ||
      (surface->fixInfo.smem_len != 0 && size > surface->fixInfo.smem_len)) {
    log_me("display: %s holds %u bytes, %d pages of %d bytes need %zu; not mapped, the unit runs without a screen",
           kOverlayDevice, static_cast<unsigned>(surface->fixInfo.smem_len), OSAL_PAGES, surface->s.displaySize, size);
    return -1;
  }
  void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, surface->s.fd, 0);
  if (p == MAP_FAILED) {
    log_me("display: cannot map %zu bytes of %s: %s", size, kOverlayDevice, strerror(errno));
    return -1;
  }
  for (int k = 0; k < OSAL_PAGES; ++k) {
    surface->s.virtDisplays[k] = static_cast<char *>(p) + static_cast<size_t>(k) * surface->s.displaySize;
  }
  return 0;
}

int omapfb_stop(omapfb_osal_surface_t *surface) {
  const size_t size = static_cast<size_t>(surface->varInfo.yres_virtual) * surface->fixInfo.line_length;
  if (munmap(surface->s.virtDisplays[0], size) != 0) {
    perror("omapfb_stop");
    return -1;
  }
  return 0;
}

int omapfb_close(omapfb_osal_surface_t *surface) {
  const int result = DD_FBIO_nClose(surface->s.fd);
  surface->s.fd = -1;
  return result;
}

int omapfb_getpbuff(omapfb_osal_surface_t *surface, osal_buf_t *buf) {
  buf->displayIdx = surface->displayIdx;
  buf->buffer = surface->s.virtDisplays[surface->displayIdx];
  surface->displayIdx = (surface->displayIdx + 1) % OSAL_PAGES;
  return 0;
}

int omapfb_putpbuff(omapfb_osal_surface_t *surface, osal_buf_t *buf) {
  surface->varInfo.xoffset = static_cast<__u32>(s_xOffset);
  surface->varInfo.yoffset = surface->varInfo.yres * static_cast<__u32>(buf->displayIdx);
  omapfb_ioctl(surface->s.fd, FBIOPAN_DISPLAY, &surface->varInfo, "FBIOPAN_DISPLAY");
  // The controller takes the new offset a moment after the pan.
  L_CLOCK_SleepNanos(200000);
  int arg = 0;
  omapfb_ioctl(surface->s.fd, OMAPFB_WAITFORVSYNC, &arg, "OMAPFB_WAITFORVSYNC");
  return 0;
}

int omapfb_set_chromakey(omapfb_osal_surface_t *surface, int chroma_val) {
  struct omapfb_color_key key;
  memset(&key, 0, sizeof(key));
  if (omapfb_ioctl(surface->s.fd, OMAPFB_GET_COLOR_KEY, &key, "OMAPFB_GET_COLOR_KEY") < 0) {
    return -1;
  }
  if (chroma_val == -1) {
    key.key_type = OMAPFB_COLOR_KEY_DISABLED;
  } else {
    key.trans_key = static_cast<__u32>(chroma_val);
    key.key_type = OMAPFB_COLOR_KEY_VID_SRC;
  }
  return omapfb_ioctl(surface->s.fd, OMAPFB_SET_COLOR_KEY, &key, "OMAPFB_SET_COLOR_KEY") < 0 ? -1 : 0;
}

int omapfb_pan(omapfb_osal_surface_t * /*surface*/, int xoffset, int /*yoffset*/) {
  s_xOffset = xoffset;
  if (s_pSurface == nullptr) {
    return -1;
  }
  s_pSurface->varInfo.xoffset = static_cast<__u32>(xoffset);
  return omapfb_ioctl(s_pSurface->s.fd, FBIOPAN_DISPLAY, &s_pSurface->varInfo, "FBIOPAN_DISPLAY") < 0 ? -1 : 0;
}

int omapfb_setformat(omapfb_osal_surface_t *surface, int w, int h, osalcolorspaceenum_t pixfmt) {
  struct fb_var_screeninfo v = surface->varInfo;
  v.xres = static_cast<__u32>(w);
  v.yres = static_cast<__u32>(h);
  v.xres_virtual = static_cast<__u32>(w);
  v.yres_virtual = static_cast<__u32>(4 * h);
  v.activate = FB_ACTIVATE_FORCE;
  v.nonstd = 0;
  v.transp = {0, 0, 0};
  switch (pixfmt) {
    case OSAL_VIDEO_RGB565:
      v.bits_per_pixel = 16;
      v.red = {11, 5, 0};
      v.green = {5, 6, 0};
      v.blue = {0, 5, 0};
      break;
    case OSAL_VIDEO_RGB24:
      v.bits_per_pixel = 24;
      v.red = {16, 8, 0};
      v.green = {8, 8, 0};
      v.blue = {0, 8, 0};
      break;
    case OSAL_VIDEO_ARGB32:
      v.bits_per_pixel = 32;
      v.transp = {24, 8, 0};
      v.red = {16, 8, 0};
      v.green = {8, 8, 0};
      v.blue = {0, 8, 0};
      break;
    case OSAL_VIDEO_RGBA32:
      v.bits_per_pixel = 32;
      v.red = {24, 8, 0};
      v.green = {16, 8, 0};
      v.blue = {8, 8, 0};
      v.transp = {0, 8, 0};
      break;
    case OSAL_VIDEO_YCBCR:
      v.bits_per_pixel = 16;
      v.nonstd = 1;
      break;
    default:
      return -1;
  }
  const __u32 depth = v.bits_per_pixel;
  if (omapfb_ioctl(surface->s.fd, FBIOPUT_VSCREENINFO, &v, "FBIOPUT_VSCREENINFO") < 0) {
    return -1;
  }
  if (v.xres != static_cast<__u32>(w) || v.yres != static_cast<__u32>(h) || v.bits_per_pixel != depth ||
      v.yres_virtual != static_cast<__u32>(4 * h)) {
    printf("%d, %d, %d\n", v.xres, v.yres, v.bits_per_pixel);
    return -1;
  }
  surface->varInfo = v;
  return 0;
}

int omapfb_fillrgb(omapfb_osal_surface_t *surface, uint32_t rgbValue) {
  osal_buf_t buf;
  omapfb_getpbuff(surface, &buf);
  uint32_t *p = static_cast<uint32_t *>(buf.buffer);
  for (int i = 0; i < surface->s.displaySize / 4; ++i) {
    p[i] = rgbValue;
  }
  return omapfb_putpbuff(surface, &buf);
}

int omapfb_dump(omapfb_osal_surface_t *surface) {
  const struct fb_var_screeninfo &v = surface->varInfo;
  printf("%s = %d\n", "xres", v.xres);
  printf("%s = %d\n", "yres", v.yres);
  printf("%s = %d\n", "xres_virtual", v.xres_virtual);
  printf("%s = %d\n", "yres_virtual", v.yres_virtual);
  printf("%s = %d\n", "xoffset", v.xoffset);
  printf("%s = %d\n", "yoffset", v.yoffset);
  printf("%s = %d\n", "bits_per_pixel", v.bits_per_pixel);
  printf("%s = %d\n", "nonstd", v.nonstd);
  printf("%s = %d\n", "activate", v.activate);
  printf("%s = %d\n", "height", v.height);
  printf("%s = %d\n", "width", v.width);
  printf("%s = %d\n", "red.length", v.red.length);
  printf("%s = %d\n", "red.offset", v.red.offset);
  printf("%s = %d\n", "blue.length", v.blue.length);
  printf("%s = %d\n", "blue.offset", v.blue.offset);
  printf("%s = %d\n", "green.length", v.green.length);
  printf("%s = %d\n", "green.offset", v.green.offset);
  printf("%s = %d\n", "transp.length", v.transp.length);
  printf("%s = %d\n", "transp.offset", v.transp.offset);
  return 0;
}
