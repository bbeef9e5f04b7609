// A polygon fill context and mask for tests (the edge table is large, so it
// lives on the heap).
#pragma once

#include "GRLIB/grlib.h"

#include <memory>
#include <vector>

struct TestFill {
  TestFill(S32 w, S32 h)
      : width(w),
        height(h),
        mask(static_cast<size_t>((w + 31) / 32) * h, 0xDEADBEEF),
        inverse(mask.size(), 0),
        fill(std::make_unique<GL_POLYFILL>()) {
    gr_PolyFillInit(fill.get(), w, h, mask.data());
  }
  bool Bit(S32 x, S32 row) const {
    return (mask[static_cast<size_t>(row) * ((width + 31) / 32) + x / 32] >> (x % 32)) & 1;
  }
  // One area: start (clearing the last one), the rings, process.
  ERRORCODE Area(const std::vector<std::vector<POINT>>& rings, const GL_BOUNDINGBOX* box = nullptr) {
    gr_PolyFillStart(fill.get(), box, 1);
    for (const auto& ring : rings) {
      const ERRORCODE rc = gr_PolyFillAddVertices(fill.get(), ring.data(), static_cast<S32>(ring.size()));
      if (rc != GR_OK) return rc;
    }
    return gr_PolyFillProcess(fill.get(), nullptr);
  }
  S32 width, height;
  std::vector<U32> mask, inverse;
  std::unique_ptr<GL_POLYFILL> fill;
};

inline std::vector<POINT> Rect(S32 x0, S32 y0, S32 x1, S32 y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}
