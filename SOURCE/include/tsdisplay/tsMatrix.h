// Fixed-point 4 x 4 matrices of the 3-D renderer: 16.16 values in 64-bit
// entries, row vectors (translation in row 3), angles of 0x40000 per turn.
#pragma once

#include <array>
#include <cstdint>

typedef int64_t i64;
typedef int32_t i32;
typedef int16_t i16;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;

typedef struct _tsMatrix {
  i64 m[4][4];
} tsMatrix;

// Sine and cosine in 2.30.
typedef struct _TrigRec {
  i32 sin;
  i32 cos;
} TrigRec;

// A quarter turn of the sine in 1.14: entry i is 16,384 x sin(90 deg x min(i, 1023) / 1023),
// truncated; entries 1,023 and 1,024 are both 16,384.
extern const std::array<i16, 1025> SinTab;

void tsMatrix_Identity(tsMatrix *m);
// m0 := m2 x m1 (the third argument is the left factor); m0 distinct from both.
void tsMatrix_Multiply(tsMatrix *m0, const tsMatrix *m1, const tsMatrix *m2);
// Adds to row 3 only: not a multiplication.
void tsMatrix_Translatex(tsMatrix *m, i32 x, i32 y, i32 z);
void tsMatrix_SetFOV(tsMatrix *m, float fov, float aspect, float zn, float zf);
// Yaw about the second axis, then pitch about the first; the centre (16.16) is
// added to a point before the rotation. Roll is not used.
void tsMatrix_Set(tsMatrix *mat, i32 yaw, i32 pitch, i32 roll, const i32 center[3]);
void tsMatrix_Trig(i32 angle, TrigRec *t);
// Row-major, each entry x 2^-16.
void tsMatrix_ToFloat(float dst[16], const tsMatrix *m);
void tsMatrix_ToFix(i32 dst[16], const tsMatrix *m);
