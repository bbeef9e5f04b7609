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
fixed fixed_add(fixed a, fixed b);
fixed fixed_subtract(fixed a, fixed b);
fixed fixed_multiply_int(fixed a, S32 n);
fixed fixed_scale(fixed a, U32 n);
BOOLEAN fixed_same_sign(fixed a, fixed b);
BOOLEAN int_same_sign(S32 a, S32 b);
fixed fixed_multiply(fixed a, fixed b);
fixed fixed_square(fixed a);
fixed fixed_long_ratio(U32 a, U32 b);
fixed fixed_divide(fixed a, fixed b);
fixed fixed_distance(fixed r);
fixed fixed_positive_sin(fixed angle);
fixed fixed_positive_cos(fixed angle);
fixed fixed_reduced_atan(fixed r);
fixed fixed_square_root(fixed a);
void cartesian_to_polar(fixed x, fixed y, fixed *pAngle, fixed *pLength);
