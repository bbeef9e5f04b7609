#include "DamAngle.h"

#include <cmath>

#include "runtime/h_memory.h"

int32_t cosTable[512];
int32_t sinTable[512];

namespace {

int sTablesFilled = 0;

int32_t roundAway(double v) { return static_cast<int32_t>(v > 0 ? v + 0.5 : v - 0.5); }

// The tables are read by the camera's defaults before any initialisation
// call, so they are filled at program start as well.
const int sFilledAtStart = (InitCosSinTables(), 1);

// Both variants: the end points kept, the cumulative lengths in a scratch
// array, then each inner point placed on the segment its target falls in.
template <typename T, typename Acc, typename Length, typename Place>
int resample(const T *xs, const T *ys, int n, T *outXs, T *outYs, int m, Length length, Place place) {
  if (n < 2 || m < 2) return -1;
  outXs[0] = xs[0];
  outYs[0] = ys[0];
  outXs[m - 1] = xs[n - 1];
  outYs[m - 1] = ys[n - 1];
  if (m < 3) return 0;
  const uint64_t bytes = static_cast<uint64_t>(n) * sizeof(Acc);
  Acc *c = static_cast<Acc *>(bytes <= H_MEMORY_LARGEST ? H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes)) : nullptr);
  if (c == nullptr) return -1;
  c[0] = 0;
  for (int k = 1; k < n; ++k) {
    const Acc d = length(static_cast<Acc>(xs[k]) - static_cast<Acc>(xs[k - 1]),
                         static_cast<Acc>(ys[k]) - static_cast<Acc>(ys[k - 1]));
    if (!(d > 0)) {  // a repeated point: no way along it
      H_MEMORY_vFree(c);
      return -1;
    }
    c[k] = c[k - 1] + d;
  }
  const Acc total = c[n - 1];
  int s = 0;
  for (int i = 1; i <= m - 2; ++i) {
    const Acc t = place.target(total, i, m);
    while (s < n - 2 && t > c[s + 1]) ++s;
    outXs[i] = place.lerp(xs[s], xs[s + 1], t - c[s], c[s + 1] - c[s]);
    outYs[i] = place.lerp(ys[s], ys[s + 1], t - c[s], c[s + 1] - c[s]);
  }
  H_MEMORY_vFree(c);
  return 0;
}

struct FloatPlace {
  float target(float total, int i, int m) const { return static_cast<float>(i) * (total / static_cast<float>(m - 1)); }
  float lerp(float a, float b, float along, float length) const { return a + (b - a) * (along * (1.0f / length)); }
};

using Wide = __int128;

// Integer square root, rounded down, two bits at a time.
int64_t isqrt(unsigned __int128 v) {
  unsigned __int128 root = 0;
  unsigned __int128 bit = static_cast<unsigned __int128>(1) << 126;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<int64_t>(root);
}

// Wide: the squares of long segments and the interpolation products do not
// fit 32 bits (nor, at the extremes of the coordinates, 64).
struct FixPlace {
  int64_t target(int64_t total, int i, int m) const { return static_cast<int64_t>(static_cast<Wide>(i) * total / (m - 1)); }
  int32_t lerp(int32_t a, int32_t b, int64_t along, int64_t length) const {
    return static_cast<int32_t>(a + static_cast<int64_t>((static_cast<Wide>(b) - a) * along / length));
  }
};

}  // namespace

void InitCosSinTables() {
  if (sTablesFilled) return;
  const float step = 3.1415927410125732f / 256.0f;
  for (int i = 0; i < 512; ++i) {
    const double a = static_cast<double>(static_cast<float>(i) * step);
    cosTable[i] = roundAway(64.0 * std::cos(a));
    sinTable[i] = roundAway(64.0 * std::sin(a));
  }
  sTablesFilled = 1;
  (void)sFilledAtStart;
}

int InterpPolyLine(const float *xs, const float *ys, int n, float *outXs, float *outYs, int m) {
  return resample<float, float>(
      xs, ys, n, outXs, outYs, m, [](float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }, FloatPlace{});
}

int InterpPolyLine_Fix(const int32_t *xs, const int32_t *ys, int n, int32_t *outXs, int32_t *outYs, int m) {
  return resample<int32_t, int64_t>(
      xs, ys, n, outXs, outYs, m,
      [](int64_t dx, int64_t dy) {
        return isqrt(static_cast<unsigned __int128>(static_cast<Wide>(dx) * dx + static_cast<Wide>(dy) * dy));
      },
      FixPlace{});
}
