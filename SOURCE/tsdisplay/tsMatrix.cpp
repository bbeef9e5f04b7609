// Fixed-point matrices of the 3-D renderer.
#include "tsdisplay/tsMatrix.h"

#include <cmath>
#include <cstring>

namespace {

// Products wrap modulo 2^64 as the unit's arithmetic does, without undefined
// behaviour on overflow.
constexpr i64 Mul64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
constexpr i64 Add64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }

// The product of two 16.16 values.
constexpr i64 Fix(i64 a, i64 b) { return Mul64(a, b) >> 16; }

// The sine by its series in long double, accurate far beyond the table's
// needs on 0 to pi/2; the library's sine is not a constant expression for
// every compiler.
constexpr long double SeriesSin(long double x) {
  long double term = x, sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2.0L * n) * (2.0L * n + 1.0L));
    sum += term;
  }
  return sum;
}

// Built by the compiler.
constexpr std::array<i16, 1025> MakeSinTab() {
  std::array<i16, 1025> v{};
  for (int i = 0; i < 1025; ++i) {
    const int k = i < 1023 ? i : 1023;
    // The exact values (0, one half, one) come out a hair low in floating
    // point: the tiny bias keeps them whole. No other entry lies that close to
    // a whole number.
    const long double s = 16384.0L * SeriesSin(1.5707963267948966192313216916397514L * k / 1023.0L) + 1e-9L;
    v[i] = static_cast<i16>(s);  // truncated: s is positive
  }
  return v;
}

i32 Sine(i32 angle) {
  const i32 s = angle & 0x3FFFF;
  i32 value = 0;
  switch (s >> 16) {
    case 0:
      value = SinTab[s >> 6];
      break;
    case 1:
      value = SinTab[(0x20000 - s) >> 6];
      break;
    case 2:
      value = -SinTab[(s - 0x20000) >> 6];
      break;
    default:
      value = -SinTab[(0x40000 - s) >> 6];
      break;
  }
  return value * 65536;
}

}  // namespace

constexpr std::array<i16, 1025> SinTab = MakeSinTab();
static_assert(SinTab[341] == 8192 && SinTab[1023] == 16384 && SinTab[1024] == 16384, "one half and one are exact");

void tsMatrix_Identity(tsMatrix *m) {
  std::memset(m, 0, sizeof(*m));
  for (int i = 0; i < 4; ++i) {
    m->m[i][i] = 0x10000;
  }
}

void tsMatrix_Multiply(tsMatrix *m0, const tsMatrix *m1, const tsMatrix *m2) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      i64 sum = 0;
      for (int k = 0; k < 4; ++k) {
        sum = Add64(sum, Mul64(m2->m[r][k], m1->m[k][c]));
      }
      m0->m[r][c] = sum >> 16;
    }
  }
}

void tsMatrix_Translatex(tsMatrix *m, i32 x, i32 y, i32 z) {
  m->m[3][0] = Add64(m->m[3][0], x);
  m->m[3][1] = Add64(m->m[3][1], y);
  m->m[3][2] = Add64(m->m[3][2], z);
}

void tsMatrix_SetFOV(tsMatrix *m, float fov, float aspect, float zn, float zf) {
  const float halfAngle = fov * 0.008726647f;
  const double tangent = std::tan(static_cast<double>(halfAngle));
  const float cot = static_cast<float>(1.0 / tangent);
  const float q = zf / (zf - zn);
  std::memset(m, 0, sizeof(*m));
  m->m[0][0] = static_cast<i64>(cot / aspect * 65536.0f);
  m->m[1][1] = static_cast<i64>(cot * 65536.0f);
  m->m[2][2] = static_cast<i64>(q * 65536.0f);
  m->m[3][2] = static_cast<i64>(zn * -65536.0f * q);
  m->m[2][3] = 0x10000;
}

void tsMatrix_Trig(i32 angle, TrigRec *t) {
  t->sin = Sine(angle);
  t->cos = Sine(static_cast<i32>(static_cast<u32>(angle) + 0x10000u));
}

void tsMatrix_Set(tsMatrix *mat, i32 yaw, i32 pitch, i32 /*roll*/, const i32 center[3]) {
  TrigRec y, p;
  tsMatrix_Trig(yaw, &y);
  tsMatrix_Trig(pitch, &p);
  const i64 sy = y.sin >> 14, cy = y.cos >> 14;
  const i64 sp = p.sin >> 14, cp = p.cos >> 14;
  const i64 cx = center[0], cyy = center[1], cz = center[2];
  const i64 h = Fix(cz, cy) + Fix(cx, sy);
  const i64 rows[4][4] = {
      {cy, Fix(sy, sp), Fix(sy, cp), 0},
      {0, cp, -sp, 0},
      {-sy, Fix(cy, sp), Fix(cy, cp), 0},
      {Fix(cx, cy) - Fix(cz, sy), Fix(cyy, cp) + Fix(h, sp), Fix(h, cp) - Fix(cyy, sp), 0x10000},
  };
  std::memcpy(mat->m, rows, sizeof(rows));
}

void tsMatrix_ToFloat(float dst[16], const tsMatrix *m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      dst[4 * r + c] = static_cast<float>(m->m[r][c]) * (1.0f / 65536.0f);
    }
  }
}

void tsMatrix_ToFix(i32 dst[16], const tsMatrix *m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      dst[4 * r + c] = static_cast<i32>(m->m[r][c]);
    }
  }
}
