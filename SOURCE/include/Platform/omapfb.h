// Helpers for the display controller's video-overlay frame buffer: four pages of
// one screen each in a virtual screen four times as high, shown by panning.
#pragma once

#include <linux/fb.h>
#include <stdint.h>

typedef struct {
  void *buffer;    // a page's first pixel
  int displayIdx;  // the page number 0-3
} osal_buf_t;

constexpr int OSAL_PAGES = 4;

typedef struct {
  void *virtDisplays[OSAL_PAGES];  // the mapped pages
  int displaySize;                 // bytes per page
  int fd;                          // the device
} osal_surface_t;

typedef struct {
  osal_surface_t s;
  int displayIdx;  // the page the next omapfb_getpbuff hands out
  struct fb_var_screeninfo varInfo;
  struct fb_fix_screeninfo fixInfo;
} omapfb_osal_surface_t;

typedef enum {
  OSAL_VIDEO_RGB565,
  OSAL_VIDEO_RGB24,
  OSAL_VIDEO_ARGB32,
  OSAL_VIDEO_RGBA32,
  OSAL_VIDEO_YCBCR,
} osalcolorspaceenum_t;

// The overlay's source colour key: overlay pixels of this colour show the
// graphics plane beneath.
constexpr int OMAPFB_CHROMA_KEY = 0x8401;

int omapfb_open(omapfb_osal_surface_t *surface);
int omapfb_start(omapfb_osal_surface_t *surface);
int omapfb_stop(omapfb_osal_surface_t *surface);
int omapfb_close(omapfb_osal_surface_t *surface);
int omapfb_getpbuff(omapfb_osal_surface_t *surface, osal_buf_t *buf);
int omapfb_putpbuff(omapfb_osal_surface_t *surface, osal_buf_t *buf);
// chroma_val -1 switches keying off.
int omapfb_set_chromakey(omapfb_osal_surface_t *surface, int chroma_val);
int omapfb_pan(omapfb_osal_surface_t *surface, int xoffset, int yoffset);
int omapfb_setformat(omapfb_osal_surface_t *surface, int w, int h, osalcolorspaceenum_t pixfmt);
int omapfb_fillrgb(omapfb_osal_surface_t *surface, uint32_t rgbValue);
int omapfb_dump(omapfb_osal_surface_t *surface);
