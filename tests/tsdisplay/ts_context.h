// A renderer context as the 3-D view sets it up, for the renderer's tests.
#pragma once

#include <memory>
#include <vector>

#include "tsdisplay/tsDisplay.h"

// One metre in the renderer's 16.16 coordinates at the 3-D view's scale.
constexpr i32 kMetre = 256;

struct TsContext {
  std::unique_ptr<tsDisplay> d = std::make_unique<tsDisplay>();
  std::vector<u16> front = std::vector<u16>(TS_FRAME_WIDTH * TS_FRAME_HEIGHT);
  std::vector<u16> back = std::vector<u16>(TS_FRAME_WIDTH * TS_FRAME_HEIGHT);

  // With gl, the context is initialised as the 3-D view does it, OpenGL ES
  // set-up included; without, the arithmetic tests skip that second's work
  // and get the same fields (no GL context is current then, and GL calls do nothing).
  explicit TsContext(bool gl = false) {
    u32 *f = reinterpret_cast<u32 *>(front.data());
    u32 *b = reinterpret_cast<u32 *>(back.data());
    if (gl) {
      tsDisplay_Init(d.get(), 800, 480, f, b, nullptr);
      return;
    }
    *d = tsDisplay{};
    d->FrontBuffer = f;
    d->BackBuffer = d->RenderSurface = b;
    tsDisplay_Resize(d.get(), 800, 480);
    d->RenderMode = tsRM_FLAT;
  }

  // The 3-D view's matrices: the view centre on column 513 (a sideways shift of
  // (2 x 513 - 800) / 800 in 16.16), a 35 degree perspective, the eye 1,024 m
  // up and 2,048 m behind, looking down at 337 degrees of pitch.
  void ViewSetUp(i32 yaw = 0) {
    tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
    tsDisplay_LoadIdentity(d.get());
    tsDisplay_Translatex(d.get(), 18513, 0, 0);
    tsDisplay_Perspective(d.get(), 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
    tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
    tsDisplay_LoadIdentity(d.get());
    tsMatrix m;
    const i32 centre[3] = {0, 131072, 262144};
    tsMatrix_Set(&m, yaw, 245396, 0, centre);
    tsDisplay_LoadMatrixx(d.get(), &m);
    tsDisplay_CombineMatrices(d.get());
  }

  u16 Pixel(int x, int y) const { return back[static_cast<size_t>(y) * TS_FRAME_WIDTH + x]; }
};
