// Any rectangles and image sizes through the clipping and the copy, and any
// centres and angle through the rotation: nothing is read or written
// outside either image (each in a block of its exact size).
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagery/itl_image.h"

namespace {

int32_t Take(const uint8_t *&p, size_t &n) {
  int32_t v = 0;
  const size_t k = n < 4 ? n : 4;
  std::memcpy(&v, p, k);
  p += k;
  n -= k;
  return v;
}

int Size(int32_t v) { return 1 + static_cast<int>(static_cast<uint32_t>(v) % 300); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  if (!ready) {
    itlInit();
    ready = true;
  }
  const uint8_t *p = data;
  size_t n = size;
  const int sw = Size(Take(p, n)), sh = Size(Take(p, n)), dw = Size(Take(p, n)), dh = Size(Take(p, n));
  const int32_t mode = Take(p, n);
  const int sd = (mode & 1) ? 3 : 2, dd = (mode & 2) ? 3 : 2, method = (mode >> 2) & 3;
  ItlRect s{Take(p, n), Take(p, n), Take(p, n), Take(p, n)}, d{Take(p, n), Take(p, n), Take(p, n), Take(p, n)};
  // Small rectangles reach every case; large ones the overflow paths.
  if (mode & 16) {
    s = {s.left % 400, s.top % 400, s.width % 400, s.height % 400};
    d = {d.left % 400, d.top % 400, d.width % 400, d.height % 400};
  }
  std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * sd, 0x5A), dst(static_cast<size_t>(dw) * dh * dd);
  ItlImage si{src.data(), sw, sh, sd, static_cast<unsigned int>(src.size())};
  ItlImage di{dst.data(), dw, dh, dd, static_cast<unsigned int>(dst.size())};
  ItlRect cs = s, cd = d;
  if (itlCheckRects(&si, &di, &cs, &cd)) {
    if (cs.left < 0 || cs.top < 0 || cs.left + cs.width > sw || cs.top + cs.height > sh || cd.left < 0 ||
        cd.top < 0 || cd.left + cd.width > dw || cd.top + cd.height > dh) {
      __builtin_trap();
    }
  }
  itlCopyImage(&si, &di, &s, &d, method);
  const float angle = static_cast<float>(Take(p, n) % 3600) / 10.0f;
  itlRotateImage(&si, &di, s.left % 1000, s.top % 1000, d.left % 1000, d.top % 1000, angle, method & 1);
  const float m[4] = {static_cast<float>(Take(p, n) % 400) / 100.0f, angle / 360.0f, -angle / 360.0f, 1.5f};
  itlTransformImage(&si, &di, s.left % 1000, s.top % 1000, d.left % 1000, d.top % 1000, m, method & 1);
  return 0;
}
