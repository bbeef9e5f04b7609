// The tide library's 16.16 fixed-point arithmetic: integer multiplications,
// shifts and table look-ups only, so that the predictions' inner loops need
// no floating point. Angles are in turns (0x10000 is one full cycle).
#pragma once

#include <array>

#include "CHARTLIB/bp_ports.h"  // fixed

// The constant tables, made at build time by tools/tidetables.
extern const std::array<S32, 513> sin_array;       // one turn in 512 steps
extern const std::array<U16, 130> atan_array;      // atan(i / 128) in turns
extern const std::array<S32, 130> distance_array;  // sqrt(1 + (i / 128)^2)
extern const std::array<S32, 257> sqrt_array;      // sqrt(i / 64)
extern const std::array<S32, 9> sqrt_scale;        // 2^i

fixed int_to_fixed(S32 n);
S32 round_fixed_to_int(fixed a);
S32 unsigned_change_sign(S32 a);
fixed fixed_minus(fixed a);
fixed fixed_multiply_int(fixed a, S32 n);
fixed fixed_scale(fixed a, U32 n);
BOOLEAN fixed_same_sign(fixed a, fixed b);
BOOLEAN int_same_sign(S32 a, S32 b);
fixed fixed_square(fixed a);
fixed fixed_long_ratio(U32 a, U32 b);
fixed fixed_divide(fixed a, fixed b);
fixed fixed_distance(fixed r);
fixed fixed_reduced_atan(fixed r);
fixed fixed_square_root(fixed a);
void cartesian_to_polar(fixed x, fixed y, fixed *pAngle, fixed *pLength);

// The operations of the harmonic sums' inner loop, defined here so that the
// loops inline them. Nothing saturates: results wrap in unsigned arithmetic.
namespace fixed_detail {

// Signs are applied by masks rather than branches: the signs of the terms of
// a harmonic sum follow no pattern a branch predictor could learn.
inline U32 sign_mask(S32 a) { return static_cast<U32>(a >> 31); }  // all ones when negative

inline U32 magnitude(S32 a) { return (static_cast<U32>(a) ^ sign_mask(a)) - sign_mask(a); }

inline S32 signed_result(U32 m, bool negative) {
  const U32 mask = 0u - static_cast<U32>(negative);
  return static_cast<S32>((m ^ mask) - mask);
}

// The byte-split product of two magnitudes, the low bytes' product left out.
inline U32 split_multiply(U32 a, U32 b) {
  const U32 ah = a >> 8, al = a & 0xFF, bh = b >> 8, bl = b & 0xFF;
  return ah * bh + ((bh * al + bl * ah + 128) >> 8);
}

}  // namespace fixed_detail

inline fixed fixed_add(fixed a, fixed b) { return static_cast<S32>(static_cast<U32>(a) + static_cast<U32>(b)); }
inline fixed fixed_subtract(fixed a, fixed b) { return static_cast<S32>(static_cast<U32>(a) - static_cast<U32>(b)); }

inline fixed fixed_multiply(fixed a, fixed b) {
  using namespace fixed_detail;
  // A zero magnitude stays 0 whatever the sign.
  return signed_result(split_multiply(magnitude(a), magnitude(b)), (a ^ b) < 0);
}

// Sine of an angle in turns: 512 table steps, the step between entries
// rounded halves away from zero on both signs.
inline fixed fixed_positive_sin(fixed angle) {
  using namespace fixed_detail;
  const U32 a = static_cast<U32>(angle) & 0xFFFF, index = a >> 7;
  const S32 product = static_cast<S32>(a & 0x7F) * (sin_array[index + 1] - sin_array[index]);
  const U32 mask = sign_mask(product);
  const U32 step = (((((static_cast<U32>(product) ^ mask) - mask) + 64u) >> 7) ^ mask) - mask;
  return static_cast<S32>(static_cast<U32>(sin_array[index]) + step);
}

inline fixed fixed_positive_cos(fixed angle) {
  return fixed_positive_sin(static_cast<S32>(static_cast<U32>(angle) + 0x4000));
}
