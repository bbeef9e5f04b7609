// 16.16 fixed-point trigonometry and vector operations.
#pragma once

#include <array>

#include "types.h"

// S32 with 16 fraction bits (65,536 = 1.0); angles are degrees in this format.
typedef S32 FIXED_POINT;

constexpr FIXED_POINT FIXED_POINT_ONE = 0x10000;
constexpr FIXED_POINT FIXED_POINT_90_DEGREES = 0x5A0000;
constexpr FIXED_POINT FIXED_POINT_180_DEGREES = 0xB40000;
constexpr FIXED_POINT FIXED_POINT_360_DEGREES = 0x1680000;

typedef struct tag_POINT_3D {
  FIXED_POINT x;
  FIXED_POINT y;
  FIXED_POINT z;
} VECTOR_3D;

// sin of 0 to 90 degrees in steps of 1/16 degree, in 16.16.
extern const std::array<FIXED_POINT, 1441> fpnSinLookupTable;

// The sine of an angle in degrees, to the nearest 1/16 degree.
FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle);
FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle);

// The 16.16 square root; 0 for 0 or a negative value.
FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnA);

// The length of the vector in 16.16 (the largest FIXED_POINT when it would not fit).
FIXED_POINT U_FIXED_POINT_fpnVectorLength(const VECTOR_3D *pv3);

// L x R scaled to unit length; a zero-length product is left as it is.
void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D *pv3Result, const VECTOR_3D *pv3L, const VECTOR_3D *pv3R);
