// Arcs through a fixed table of 200 directions, and the rotation context.
#include "gr_internal.h"

#include <array>
#include <cmath>

using namespace grlib;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Series evaluation, so that the tables are constants of the program.
constexpr double SeriesSin(double x) {
  double term = x, sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2.0 * n) * (2.0 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr double SeriesCos(double x) {
  double term = 1, sum = 1;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2.0 * n - 1) * (2.0 * n));
    sum += term;
  }
  return sum;
}

// Six decimal places, halves away from zero.
constexpr double SixPlaces(double v) {
  const double scaled = v * 1e6;
  const long long n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  return static_cast<double>(n) / 1e6;
}

// The angle is brought into [-pi, pi] before the series for accuracy.
constexpr double Reduce(int i) {
  const double a = i * 2 * kPi / 200;
  return a > kPi ? a - 2 * kPi : a;
}

template <bool kCos>
constexpr std::array<double, 200> MakeTable() {
  std::array<double, 200> t{};
  for (int i = 0; i < 200; ++i) t[i] = SixPlaces(kCos ? SeriesCos(Reduce(i)) : SeriesSin(Reduce(i)));
  return t;
}

constexpr std::array<double, 200> kCos = MakeTable<true>();
constexpr std::array<double, 200> kSin = MakeTable<false>();

// Rounds half away from zero to an integer.
S64 RoundAway(double v) { return TruncSat64(v < 0 ? v - 0.5 : v + 0.5); }

// Table index of an angle: T(angle * k + bias) mod 200.
S64 TableIndex(double angle, double bias) {
  constexpr double k = 31.830989161357202;
  double v = angle * k + bias;
  if (angle < 0) v -= 1;
  // Whole turns do not change the index; fmod keeps huge angles convertible.
  v = std::fmod(v, 200.0);
  S64 i = TruncSat64(v) % 200;
  if (i < 0) i += 200;
  return i;
}

// R(v): divide by 1024, halves away from zero.
S32 Descale(S64 v) { return Sat32(v >= 0 ? (v + 512) / 1024 : (v - 512) / 1024); }

}  // namespace

const double gl_cos[200] = {
#define GR_ROW(i)                                                                                                  \
  kCos[i], kCos[i + 1], kCos[i + 2], kCos[i + 3], kCos[i + 4], kCos[i + 5], kCos[i + 6], kCos[i + 7], kCos[i + 8], \
      kCos[i + 9]
    GR_ROW(0),   GR_ROW(10),  GR_ROW(20),  GR_ROW(30),  GR_ROW(40),  GR_ROW(50),  GR_ROW(60),
    GR_ROW(70),  GR_ROW(80),  GR_ROW(90),  GR_ROW(100), GR_ROW(110), GR_ROW(120), GR_ROW(130),
    GR_ROW(140), GR_ROW(150), GR_ROW(160), GR_ROW(170), GR_ROW(180), GR_ROW(190),
#undef GR_ROW
};

const double gl_sin[200] = {
#define GR_ROW(i)                                                                                                  \
  kSin[i], kSin[i + 1], kSin[i + 2], kSin[i + 3], kSin[i + 4], kSin[i + 5], kSin[i + 6], kSin[i + 7], kSin[i + 8], \
      kSin[i + 9]
    GR_ROW(0),   GR_ROW(10),  GR_ROW(20),  GR_ROW(30),  GR_ROW(40),  GR_ROW(50),  GR_ROW(60),
    GR_ROW(70),  GR_ROW(80),  GR_ROW(90),  GR_ROW(100), GR_ROW(110), GR_ROW(120), GR_ROW(130),
    GR_ROW(140), GR_ROW(150), GR_ROW(160), GR_ROW(170), GR_ROW(180), GR_ROW(190),
#undef GR_ROW
};

ERRORCODE gr_DrawArc(GRCONTEXTPTR gc, S32 dx, S32 dy, double startAngle, double endAngle, S32 radius) {
  if (radius < 1) return GR_OK;
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return GR_OK;
  gf_ResetPattern(gc);
  const S64 i0 = TableIndex(startAngle, 0.5);
  const S64 endMark = TableIndex(endAngle, 1.5);
  const S64 cx = S64{gc->cp.px} + dx, cr = S64{gc->cp.py} - dy;
  auto pointX = [&](S64 i) { return Sat32(cx + RoundAway(gl_cos[i] * radius)); };
  auto pointRow = [&](S64 i) { return Sat32(cr - RoundAway(gl_sin[i] * radius)); };
  gc->cp = PIXELPOS{pointX(i0), pointRow(i0)};
  ERRORCODE rc = GR_OK;
  for (S64 i = (i0 + 1) % 200;; i = (i + 1) % 200) {
    if (i == endMark) {
      const Box clip = ClipBox(gc);
      rc = PutClipped(gc, clip, gc->cp.px, gc->cp.py) ? GR_OK : GR_WARN_OUTSIDE_CLIP;
      return rc;
    }
    rc = gf_DrawAbsLine(gc, pointX(i), pointRow(i));
    if (rc < GR_DONE_THRESHOLD) return rc;
  }
}

void gr_SUB_CheckAndSetRotAng(GP_ROTCONTEXT* rc, double a) {
  if (!std::isfinite(a)) a = 0;
  constexpr double kInv360 = 0.002777777777777778;
  if (a > 360) a -= 360 * std::trunc(a * kInv360);
  if (a <= -180) a += 360 * (std::trunc(-a * kInv360) + 1);
  if (a > 180) a -= 360;
  constexpr double kToRad = 0.017453292520882225;
  rc->AngleRad = a * kToRad;
  double r;
  if (a >= -45 && a < 45) {
    rc->Quadrant = 1;
    r = a;
  } else if (a >= 45 && a < 135) {
    rc->Quadrant = 2;
    r = a - 90;
  } else if (a >= 135 || a < -135) {
    rc->Quadrant = 3;
    r = a > 0 ? a - 180 : a + 180;
  } else {
    rc->Quadrant = 4;
    r = a + 90;
  }
  rc->AngleNorm = r * kToRad;
  rc->IntSinAngle = static_cast<S32>(std::trunc(std::sin(rc->AngleRad) * 1024));
  rc->IntCosAngle = static_cast<S32>(std::trunc(std::cos(rc->AngleRad) * 1024));
  rc->IntShearX = static_cast<S32>(std::trunc(std::tan(-0.5 * rc->AngleNorm) * 1024));
  rc->IntShearY = static_cast<S32>(std::trunc(std::sin(rc->AngleNorm) * 1024));
}

ERRORCODE gr_SetRotationAngle(GP_ROTCONTEXT* rc, double degrees) {
  gr_SUB_CheckAndSetRotAng(rc, degrees);
  if (rc->AngleRad == 0) rc->RotAreaDestOrg = PIXELPOS{0, 0};
  return GR_OK;
}

ERRORCODE gr_StepRotationAngle(GP_ROTCONTEXT* rc, double degrees) {
  gr_SUB_CheckAndSetRotAng(rc, degrees + 57.29577951 * rc->AngleRad);
  if (rc->AngleRad == 0) rc->RotAreaDestOrg = PIXELPOS{0, 0};
  return GR_OK;
}

ERRORCODE gr_ResetRotationContext(GP_ROTCONTEXT* rc) {
  gr_SUB_CheckAndSetRotAng(rc, 0);
  rc->CenterX = rc->CenterY = 0;
  rc->CurrX = rc->CurrY = rc->PrevRotX = rc->PrevRotY = 0;
  rc->x = rc->y = rc->xrot = rc->yrot = 0;
  rc->pSrcGC = nullptr;
  rc->RotAreaSrcOrg = PIXELPOS{0, 0};
  rc->RotAreaDestOrg = PIXELPOS{0, 0};
  rc->RotAreaDim = PIXELDIM{0, 0};
  return GR_OK;
}

ERRORCODE gr_SetCenterOfRotation(GP_ROTCONTEXT* rc, S32 x, S32 y) {
  rc->CenterX = x;
  rc->CenterY = y;
  return GR_OK;
}

ERRORCODE gr_SetRotationAreaSource(GP_ROTCONTEXT* rc, GRCONTEXTPTR gc) {
  rc->pSrcGC = gc;
  return GR_OK;
}

ERRORCODE gr_SetRotationAreaDim(GP_ROTCONTEXT* rc, S32 width, S32 height) {
  rc->RotAreaDim = PIXELDIM{Sat32(S64{width} - 1), Sat32(S64{height} - 1)};
  return GR_OK;
}

ERRORCODE gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT* rc, S32 x, S32 y) {
  rc->RotAreaSrcOrg = PIXELPOS{x, y};
  return GR_OK;
}

ERRORCODE gr_SetRotationAreaDestOrg(GP_ROTCONTEXT* rc, S32 x, S32 y) {
  rc->RotAreaDestOrg = PIXELPOS{x, y};
  return GR_OK;
}

ERRORCODE gr_RotatePoint(GP_ROTCONTEXT* rc, S32 x, S32 y, S32* xOut, S32* yOut) {
  const S64 s = rc->IntSinAngle, c = rc->IntCosAngle;
  *xOut = Descale(x * c - y * s);
  *yOut = Descale(x * s + y * c);
  return GR_OK;
}

ERRORCODE gr_PutStraightPoint(GP_ROTCONTEXT* rc, S32 x, S32 y, S32* xOut, S32* yOut) {
  const S64 s = rc->IntSinAngle, c = rc->IntCosAngle;
  *xOut = Descale(x * c + y * s);
  *yOut = Descale(y * c - x * s);
  return GR_OK;
}
