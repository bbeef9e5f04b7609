#include "util/u_fixed_point.h"

#include <array>
#include <climits>

namespace {

constexpr double PI = 3.14159265358979323846;

// The sine by its series, accurate to double precision on 0 to pi/2; std::sin
// is not usable in constant expressions.
constexpr double SeriesSin(double x) {
  double term = x;
  double sum = x;
  for (int n = 1; n < 30; n++) {
    term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

constexpr std::array<FIXED_POINT, 1441> MakeSinTable() {
  std::array<FIXED_POINT, 1441> table{};
  for (int k = 0; k <= 1440; k++) {
    const double v = SeriesSin(k / 16.0 * PI / 180.0) * 65536.0;
    table[static_cast<size_t>(k)] = static_cast<FIXED_POINT>(v + 0.5);
  }
  return table;
}

}  // namespace

constexpr std::array<FIXED_POINT, 1441> fpnSinLookupTable = MakeSinTable();
static_assert(fpnSinLookupTable[0] == 0 && fpnSinLookupTable[480] == 0x8000 && fpnSinLookupTable[1440] == 0x10000);

namespace {

// The integer square root of a 64-bit value, two bits at a time.
U64 IntegerSqrt64(U64 value) {
  U64 root = 0;
  U64 bit = 1ULL << 62;
  while (bit > value) {
    bit >>= 2;
  }
  while (bit != 0) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

// sin of an angle already reduced to 0 <= angle < 360 degrees.
FIXED_POINT SinOfReduced(U32 u32Angle) {
  bool negate = false;
  if (u32Angle >= static_cast<U32>(FIXED_POINT_180_DEGREES)) {
    u32Angle -= FIXED_POINT_180_DEGREES;
    negate = true;
  }
  if (u32Angle > static_cast<U32>(FIXED_POINT_90_DEGREES)) {
    u32Angle = FIXED_POINT_180_DEGREES - u32Angle;
  }
  const FIXED_POINT v = fpnSinLookupTable[(u32Angle + 2048) >> 12];
  return negate ? -v : v;
}

}  // namespace

FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle) {
  // The magnitude as unsigned, so that the most negative angle does not overflow.
  const bool negative = fpnAngle < 0;
  const U32 magnitude = negative ? 0u - static_cast<U32>(fpnAngle) : static_cast<U32>(fpnAngle);
  const FIXED_POINT v = SinOfReduced(magnitude % static_cast<U32>(FIXED_POINT_360_DEGREES));
  return negative ? -v : v;
}

FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle) {
  // cos is even, so the magnitude serves; reduce before adding 90 degrees so that
  // large angles cannot overflow.
  const U32 magnitude = (fpnAngle < 0) ? 0u - static_cast<U32>(fpnAngle) : static_cast<U32>(fpnAngle);
  const U32 reduced = magnitude % static_cast<U32>(FIXED_POINT_360_DEGREES);
  return SinOfReduced((reduced + FIXED_POINT_90_DEGREES) % static_cast<U32>(FIXED_POINT_360_DEGREES));
}

FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnA) {
  if (fpnA <= 0) {
    return 0;
  }
  U32 value = static_cast<U32>(fpnA);
  U32 root = 0;
  U32 bit = 1u << 30;
  while (bit > value) {
    bit >>= 2;
  }
  while (bit != 0) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  // sqrt(a * 2^16) = sqrt(a) * 2^8: the 16.16 root.
  return static_cast<FIXED_POINT>(root << 8);
}

FIXED_POINT U_FIXED_POINT_fpnVectorLength(const VECTOR_3D *pv3) {
  if (pv3 == nullptr) {
    return 0;
  }
  const S64 x = pv3->x;
  const S64 y = pv3->y;
  const S64 z = pv3->z;
  // Each square is below 2^62, so the sum fits unsigned 64 bits.
  const U64 sum = static_cast<U64>(x * x) + static_cast<U64>(y * y) + static_cast<U64>(z * z);
  const U64 root = IntegerSqrt64(sum);
  return root > static_cast<U64>(INT32_MAX) ? INT32_MAX : static_cast<FIXED_POINT>(root);
}

void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D *pv3Result, const VECTOR_3D *pv3L, const VECTOR_3D *pv3R) {
  if (pv3Result == nullptr || pv3L == nullptr || pv3R == nullptr) {
    return;
  }
  auto mul = [](FIXED_POINT a, FIXED_POINT b) { return (static_cast<S64>(a) * b) >> 16; };
  const VECTOR_3D L = *pv3L;
  const VECTOR_3D R = *pv3R;
  VECTOR_3D c;
  c.x = static_cast<FIXED_POINT>(mul(L.y, R.z) - mul(L.z, R.y));
  c.y = static_cast<FIXED_POINT>(mul(L.z, R.x) - mul(L.x, R.z));
  c.z = static_cast<FIXED_POINT>(mul(L.x, R.y) - mul(L.y, R.x));
  const FIXED_POINT length = U_FIXED_POINT_fpnVectorLength(&c);
  if (length != 0) {
    c.x = static_cast<FIXED_POINT>((static_cast<S64>(c.x) * 65536) / length);
    c.y = static_cast<FIXED_POINT>((static_cast<S64>(c.y) * 65536) / length);
    c.z = static_cast<FIXED_POINT>((static_cast<S64>(c.z) * 65536) / length);
  }
  *pv3Result = c;
}
