// The tide library's fixed-point arithmetic. Nothing saturates: results
// outside 32 bits wrap (in unsigned arithmetic, so the wrap is defined), and
// the callers keep to each operation's domain.
#include "fixed.h"

namespace {

using fixed_detail::magnitude;
using fixed_detail::signed_result;
using fixed_detail::split_multiply;

// Interpolation in a rising table: the half step is added unconditionally.
template <class Table>
S32 interpolate_rising(const Table &table, U32 index, S32 remainder, int bits) {
  const S32 half = 1 << (bits - 1);
  const S32 product = remainder * (static_cast<S32>(table[index + 1]) - static_cast<S32>(table[index]));
  return static_cast<S32>(table[index]) + ((product + half) >> bits);
}

// Sixteen more quotient bits of rem / divisor by restoring division, then a
// last step that rounds halves up. rem < divisor <= 2^31.
U32 fraction_bits(U32 quotient, U32 rem, U32 divisor) {
  for (int i = 0; i < 16; ++i) {
    rem <<= 1;
    quotient <<= 1;
    if (rem >= divisor) {
      rem -= divisor;
      quotient |= 1;
    }
  }
  if (2 * rem >= divisor) ++quotient;
  return quotient;
}

// |a| / |b| in 16.16 with rounding.
U32 divide_magnitudes(U32 a, U32 b) { return fraction_bits((a / b) & 0xFFFF, a % b, b); }

S32 interpolate_sqrt(U32 b) { return interpolate_rising(sqrt_array, b >> 10, static_cast<S32>(b & 0x3FF), 10); }

}  // namespace

fixed int_to_fixed(S32 n) { return static_cast<S32>(static_cast<U32>(n) << 16); }

S32 round_fixed_to_int(fixed a) {
  if (a >= 0) return static_cast<S32>((static_cast<U32>(a) + 0x8000u) >> 16);
  return -static_cast<S32>((0x8000u - static_cast<U32>(a)) >> 16);
}

S32 unsigned_change_sign(S32 a) { return static_cast<S32>(0u - static_cast<U32>(a)); }
fixed fixed_minus(fixed a) { return unsigned_change_sign(a); }
fixed fixed_multiply_int(fixed a, S32 n) { return static_cast<S32>(static_cast<U32>(a) * static_cast<U32>(n)); }

fixed fixed_scale(fixed a, U32 n) {
  if (a >= 0) return static_cast<S32>((static_cast<U32>(a) + n / 2) / n);
  return -static_cast<S32>((n / 2 + magnitude(a)) / n);
}

BOOLEAN fixed_same_sign(fixed a, fixed b) { return (a ^ b) >= 0; }
BOOLEAN int_same_sign(S32 a, S32 b) { return (a ^ b) >= 0; }


fixed fixed_square(fixed a) {
  const U32 m = magnitude(a), h = m >> 8, l = m & 0xFF;
  return static_cast<S32>(h * h + ((h * l + 64) >> 7));
}

// The same quotient and rounding as sixteen steps of restoring division, in
// one 64-bit division (the host has a divider).
fixed fixed_long_ratio(U32 a, U32 b) {
  const U64 n = static_cast<U64>(a) << 16;
  const U64 q = n / b, r = n % b;
  return static_cast<S32>(q + (2 * r >= b ? 1 : 0));
}

fixed fixed_divide(fixed a, fixed b) {
  const U32 m = divide_magnitudes(magnitude(a), magnitude(b));
  if (m == 0) return 0;
  return signed_result(m, (a < 0) != (b < 0));
}

fixed fixed_distance(fixed r) { return interpolate_rising(distance_array, static_cast<U32>(r) >> 9, r & 0x1FF, 9); }

fixed fixed_reduced_atan(fixed r) { return interpolate_rising(atan_array, static_cast<U32>(r) >> 9, r & 0x1FF, 9); }

fixed fixed_square_root(fixed a) {
  if (a <= 0) return 0;  // a negative argument is outside the domain; never loop on it
  U32 k = 0;
  if (a > 0x3FFFF) {
    U32 b = static_cast<U32>(a);
    while (b > 0xFFFFF) {
      b = (b + 8) >> 4;
      k += 2;
    }
    while (b > 0x3FFFF) {
      b = (b + 2) >> 2;
      k += 1;
    }
    const U32 estimate = static_cast<U32>(interpolate_sqrt(b)) * static_cast<U32>(sqrt_scale[k]);
    const U32 quotient = divide_magnitudes(static_cast<U32>(a), estimate);
    return static_cast<S32>((estimate + quotient + 1) >> 1);
  }
  U32 b = static_cast<U32>(a);
  while (b < 0x4000) {
    b <<= 4;
    k += 2;
  }
  if (b < 0x10000) {
    b <<= 2;
    k += 1;
  }
  const S32 root = interpolate_sqrt(b);
  return k > 0 ? fixed_scale(root, static_cast<U32>(sqrt_scale[k])) : root;
}

void cartesian_to_polar(fixed x, fixed y, fixed *pAngle, fixed *pLength) {
  if (x == 0 && y == 0) {
    *pAngle = 0;
    *pLength = 0;
    return;
  }
  const U32 ax = magnitude(x), ay = magnitude(y);
  S32 angle;
  fixed factor;
  U32 larger;
  if (ay < ax) {
    const fixed r = static_cast<S32>(divide_magnitudes(ay, ax));
    angle = fixed_reduced_atan(r);
    factor = fixed_distance(r);
    larger = ax;
  } else {
    const fixed r = static_cast<S32>(divide_magnitudes(ax, ay));
    angle = 0x4000 - fixed_reduced_atan(r);
    factor = fixed_distance(r);
    larger = ay;
  }
  if (x < 0) angle = 0x8000 - angle;
  if (y < 0 && angle != 0) angle = 0x10000 - angle;
  *pAngle = angle;
  *pLength = static_cast<S32>(split_multiply(larger, static_cast<U32>(factor)));
}
