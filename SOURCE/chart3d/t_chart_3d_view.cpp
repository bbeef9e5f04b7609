// The 3-D view's geometry over the renderer: a stack of view states, the
// projection and camera of a view, the ground it sees (clip values), the
// projection of a point, visibility and the clipping of ground segments.
#include <algorithm>
#include <array>
#include <cmath>

#include "chart/t_chart_data.h"
#include "chart3d/t_chart_3d.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"

namespace {

constexpr S32 kFix = 256;                  // renderer metres: 8 fraction bits
// A full turn is 262144 units (262144 / 360 = 728.1778), so a quarter turn is 65536. The pitch
// below is 337 * 728.1778, rounded.
constexpr double kAngleUnitsPerDegree = 728.1778;
constexpr i32 kPitchDown23 = 245396;       // 337 degrees
constexpr float kFieldOfView = 35.0f, kNear = 0.1f, kFar = 10000.0f;
constexpr S32 kHorizonRow = 94;
constexpr S32 kMaxPushed = 3;
constexpr S64 kOne = 0x10000;              // a segment's parameter, 16.16

// The 3-D task's renderer state; without a graphics context its matrix work
// is plain arithmetic.
struct DISPLAY_STATE {
  tsDisplay d{};
  std::array<u16, TS_FRAME_WIDTH * TS_FRAME_HEIGHT> aFront{}, aBack{};
  // The renderer state points into this object's own arrays, so the object must stay where it was
  // built; s_Display() keeps the single instance as a function static, built on first use.
  DISPLAY_STATE() {
    d.FrontBuffer = reinterpret_cast<u32 *>(aFront.data());
    d.BackBuffer = d.RenderSurface = reinterpret_cast<u32 *>(aBack.data());
    tsDisplay_Resize(&d, TS_FRAME_WIDTH, TS_FRAME_HEIGHT);
    d.RenderMode = tsRM_FLAT;
  }
};
DISPLAY_STATE &s_Display() {
  static DISPLAY_STATE s;
  return s;
}

NAV_VIEW_INFO s_NVI{};
// The pushed copies live here: a push never fails for want of memory.
std::array<NAV_VIEW_INFO, kMaxPushed> s_aNVICopies{};
// Slot 0 is the base view and is not popped; slot k + 1 points to copy k. The stack pointer is the
// index of the current top, so 0 means nothing is pushed.
std::array<NAV_VIEW_INFO *, kMaxPushed + 1> s_NVIStack{&s_NVI, nullptr, nullptr, nullptr};
S32 s_nNVIStackPtr = 0;
// Window width and eye offset for which the clip values were last worked out; see
// T_CHART_3D_vCalculateClipFactors.
S32 s32LastWidth = -1, s32LastEyeOffsetMM = -1;

// Saturates instead of wrapping round. With 8 fraction bits the limit is reached at 8388608
// metres, less than half the width of the map, so far points do get here.
i32 i32Clamp(S64 v) { return static_cast<i32>(std::clamp<S64>(v, INT32_MIN, INT32_MAX)); }

// A ground point relative to the data origin, in renderer metres.
void vRendererPoint(const POINT *ppt, const POINT *pCentre, const POINT *pOrigin, i32 *px, i32 *py) {
  // The point comes in relative to the view centre. The x value is wrapped after adding the centre
  // and again after taking off the origin, as either step can leave the map's range; y has no
  // wrap.
  const S64 x = T_CHART_nWrapX(static_cast<S64>(T_CHART_nWrapX(static_cast<S64>(ppt->x) + pCentre->x)) - pOrigin->x);
  const S64 y = static_cast<S64>(ppt->y) + pCentre->y - pOrigin->y;
  *px = i32Clamp(x * kFix);
  *py = i32Clamp(y * kFix);
}

void vPushMatrices(tsDisplay *d) {
  tsDisplay_MatrixMode(d, TS_PROJECTION);
  tsDisplay_PushMatrix(d);
  tsDisplay_MatrixMode(d, TS_MODELVIEW);
  tsDisplay_PushMatrix(d);
}

void vPopMatrices(tsDisplay *d) {
  tsDisplay_MatrixMode(d, TS_PROJECTION);
  tsDisplay_PopMatrix(d);
  tsDisplay_MatrixMode(d, TS_MODELVIEW);
  tsDisplay_PopMatrix(d);
  // The combined matrix is derived from the two just restored, so it must be rebuilt before
  // anything is projected again.
  tsDisplay_CombineMatrices(d);
}

// One side of the visible ground: the line through a and b, inside where
// the reference point lies.
struct SIDE {
  S64 ax, ay, bx, by;
};

// Positive when the point lies left of the direction a to b, negative to the right, 0 on the line.
// For a = (0, 0), b = (10, 0) the point (3, 5) gives 50 and (3, -5) gives -50.
S64 s64Cross(const SIDE &e, S64 x, S64 y) { return (e.bx - e.ax) * (y - e.ay) - (e.by - e.ay) * (x - e.ax); }

}  // namespace

NAV_VIEW_INFO *T_CHART_3D_pBaseView(void) { return &s_NVI; }
tsDisplay *T_CHART_3D_pDisplay(void) { return &s_Display().d; }

// Saves both matrices and makes a copy of the top view the new top, so the caller can change it
// without touching the view below. Each push needs its own pop, which brings the matrices back.
NAV_VIEW_INFO *T_CHART_3D_pPush3DView(void) {
  if (s_nNVIStackPtr >= kMaxPushed) {
    ERROR_error(__FILE__, __LINE__, "3D View Stack Overflow");
    L_UTILS_vReset();
  }
  vPushMatrices(&s_Display().d);
  NAV_VIEW_INFO *pCopy = &s_aNVICopies[static_cast<size_t>(s_nNVIStackPtr)];
  *pCopy = *s_NVIStack[static_cast<size_t>(s_nNVIStackPtr)];
  s_NVIStack[static_cast<size_t>(++s_nNVIStackPtr)] = pCopy;
  return pCopy;
}

NAV_VIEW_INFO *T_CHART_3D_pPop3DView(void) {
  if (s_nNVIStackPtr <= 0) {
    ERROR_error(__FILE__, __LINE__, "3D View Stack Underflow");
    L_UTILS_vReset();
  }
  vPopMatrices(&s_Display().d);
  s_NVIStack[static_cast<size_t>(s_nNVIStackPtr--)] = nullptr;
  NAV_VIEW_INFO *pTop = s_NVIStack[static_cast<size_t>(s_nNVIStackPtr)];
  // The view below may differ in width or eye offset from the one just dropped; if it does not,
  // this returns at once.
  T_CHART_3D_vCalculateClipFactors(pTop);
  return pTop;
}

// Sets projection and camera of the shared renderer from the view. Projection, visibility tests
// and clip values all rest on the matrices left here, so it must run again after a change of
// centre, origin, heading, eye offset or window. A window size of 0 or less stands for the full
// frame.
void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr) return;
  tsDisplay *d = &s_Display().d;
  const S64 dx = T_CHART_nWrapX(static_cast<S64>(pNVI->ptOffsetCenterMM.x) - pNVI->ptDataOrigin.x);
  const S64 dy = static_cast<S64>(pNVI->ptOffsetCenterMM.y) - pNVI->ptDataOrigin.y;
  const S32 w = pNVI->nWindowWidth > 0 ? pNVI->nWindowWidth : TS_FRAME_WIDTH;
  const S32 h = pNVI->nWindowHeight > 0 ? pNVI->nWindowHeight : TS_FRAME_HEIGHT;
  if (w != d->Width || h != d->Height) tsDisplay_Resize(d, w, h);

  tsDisplay_MatrixMode(d, TS_PROJECTION);
  tsDisplay_LoadIdentity(d);
  // Shifts the picture's centre to CenterOffset.x, as a 16.16 fraction of half the window width.
  // At width 800, x = 400 gives 0 and x = 600 gives 32768, one half.
  tsDisplay_Translatex(d, i32Clamp((2 * S64{pNVI->CenterOffset.x} - w) * 65536 / w), 0, 0);
  tsDisplay_Perspective(d, kFieldOfView, static_cast<float>(w) / static_cast<float>(h), kNear, kFar);

  const double dHeading = pNVI->fHeading * M_PI / 180.0;
  const double e = pNVI->nEyeOffsetMM;
  // The eye stands the eye offset behind the centre, against the heading, and half that offset
  // high. With heading 90, eye offset 1000 and the centre on the data origin the three values are
  // 256000, 128000 and 0.
  const i32 aCamera[3] = {i32Clamp(std::llround(e * std::sin(dHeading) * kFix) - dx * kFix),
                          i32Clamp(static_cast<S64>(pNVI->nEyeOffsetMM / 2) * kFix),
                          i32Clamp(std::llround(e * std::cos(dHeading) * kFix) - dy * kFix)};
  const i32 nYaw = static_cast<i32>(kAngleUnitsPerDegree * pNVI->fHeading + 0.5);
  tsMatrix m;
  tsMatrix_Set(&m, nYaw, kPitchDown23, 0, aCamera);
  tsDisplay_MatrixMode(d, TS_MODELVIEW);
  tsDisplay_LoadMatrixx(d, &m);
  tsDisplay_CombineMatrices(d);
  T_CHART_3D_vCalculateClipFactors(pNVI);
}

void T_CHART_3D_vCalculateClipFactors(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr) return;
  // The values are measured with heading 0 and relative to the view centre, so turning or moving
  // the view does not call for new ones. This return also ends the recursion:
  // T_CHART_3D_vUpdate3DView below calls back here with the same width and eye offset. Both must
  // therefore be stored before that call.
  if (pNVI->nWindowWidth == s32LastWidth && pNVI->nEyeOffsetMM == s32LastEyeOffsetMM) return;
  s32LastWidth = pNVI->nWindowWidth;
  s32LastEyeOffsetMM = pNVI->nEyeOffsetMM;
  // The ground is measured looking north, on a copy of this view (which
  // need not be the top of the stack).
  NAV_VIEW_INFO *pFlat = T_CHART_3D_pPush3DView();
  *pFlat = *pNVI;
  pFlat->fHeading = 0.0f;
  T_CHART_3D_vUpdate3DView(pFlat);
  tsDisplay *d = &s_Display().d;
  const S32 nLast = (pFlat->nWindowWidth > 0 ? pFlat->nWindowWidth : TS_FRAME_WIDTH) - 1;
  const S32 nBottom = (pFlat->nWindowHeight > 0 ? pFlat->nWindowHeight : TS_FRAME_HEIGHT) - 1;
  // The ground relative to the data origin; the view's centre lies at (dx, dy).
  const S64 dx = T_CHART_nWrapX(static_cast<S64>(pFlat->ptOffsetCenterMM.x) - pFlat->ptDataOrigin.x);
  const S64 dy = static_cast<S64>(pFlat->ptOffsetCenterMM.y) - pFlat->ptDataOrigin.y;
  i32 far = 0, near = 0, lh = 0, rh = 0, lb = 0, rb = 0;
  // Row 94 stands in for the horizon. The two distances come first because the column lookups
  // after them need the depth at which to measure the left and right edges.
  tsDisplay_CalcZ(d, kHorizonRow, 0, 0, &far);
  tsDisplay_CalcZ(d, nBottom, 0, 0, &near);
  tsDisplay_CalcX(d, 0, &lh, 0, far);
  tsDisplay_CalcX(d, nLast, &rh, 0, far);
  tsDisplay_CalcX(d, 0, &lb, 0, near);
  tsDisplay_CalcX(d, nLast, &rb, 0, near);
  // Restores the caller's matrices. The measuring took one stack slot, so it needs fewer than
  // three views pushed beforehand.
  T_CHART_3D_pPop3DView();
  // From renderer units back to metres from the view centre: far = 512000 with dy = 500 gives 2000
  // - 500 = 1500.
  pNVI->nHorizonMM = static_cast<S32>(far / kFix - dy);
  pNVI->nClipBottom = static_cast<S32>(near / kFix - dy);
  pNVI->nClipLeftHorizon = static_cast<S32>(lh / kFix - dx);
  pNVI->nClipRightHorizon = static_cast<S32>(rh / kFix - dx);
  pNVI->nClipLeftBottom = static_cast<S32>(lb / kFix - dx);
  pNVI->nClipRightBottom = static_cast<S32>(rb / kFix - dx);
}

// Replaces the ground offset in ppt by its screen position. A null pDisplay selects this module's
// own renderer, which must hold the matrices of the view meant.
void T_CHART_3D_vProjectPoint(POINT *ppt, S32 nAltitude, POINT *pptOffsetCenterMM, POINT *pptDataOrigin,
                              void *pDisplay) {
  if (ppt == nullptr || pptOffsetCenterMM == nullptr || pptDataOrigin == nullptr) return;
  tsDisplay *d = pDisplay != nullptr ? static_cast<tsDisplay *>(pDisplay) : &s_Display().d;
  i32 x = 0, y = 0, sx = 0, sy = 0;
  vRendererPoint(ppt, pptOffsetCenterMM, pptDataOrigin, &x, &y);
  tsDisplay_ProjectPoint(d, x, y, i32Clamp(S64{nAltitude} * kFix), &sx, &sy);
  ppt->x = sx;
  // The renderer counts rows from the bottom, the screen from the top: row 0 becomes the last row.
  ppt->y = TS_FRAME_HEIGHT - 1 - sy;
}

BOOLEAN T_CHART_3D_bIn3DView(POINT *pptOffset, U32 u32Mask, struct tag_NAV_VIEW_INFO *pNVI) {
  if (pptOffset == nullptr || pNVI == nullptr) return FALSE;
  const bool bNear = U_NAV_bDistanceLessThanOrEqual(*pptOffset, pNVI->nHorizonMM) != FALSE;
  // Mask 0 tests the distance to the horizon alone. Other masks test the renderer's clip planes at
  // height 0, and only 127 asks for the distance as well.
  if (u32Mask == 0) return bNear ? TRUE : FALSE;
  i32 x = 0, y = 0;
  vRendererPoint(pptOffset, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin, &x, &y);
  if (tsDisplay_ClipCheck(&s_Display().d, x, y, 0, u32Mask) == 0) return FALSE;
  return u32Mask == 127 && !bNear ? FALSE : TRUE;
}

// Cuts the segment against five sides in turn, narrowing the part t0 to t1 that is inside. The
// tests use rotated copies, but the cut is applied to the unrotated points: a rotation keeps the
// proportions along a line. On FALSE both points are left unchanged.
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext,
                                     struct tag_NAV_VIEW_INFO *pNVI) {
  if (ppt0 == nullptr || ppt1 == nullptr || pNVI == nullptr) return FALSE;
  POINT r0{}, r1{};
  U_NAV_vRotatePoint(pRotContext, ppt0, &r0);
  U_NAV_vRotatePoint(pRotContext, ppt1, &r1);
  const S64 H = pNVI->nHorizonMM, B = pNVI->nClipBottom;
  // 887 / 1024 is about 0.866, so (H / 2, roofY) lies on the circle of radius H, 30 degrees off
  // north. The two roof sides are chords of that circle and cut off the far corners beyond the
  // horizon distance.
  const S64 roofY = H * 887 / 1024;
  const std::array<SIDE, 5> aSides = {SIDE{pNVI->nClipRightBottom, B, pNVI->nClipRightHorizon, H},
                                      SIDE{pNVI->nClipLeftBottom, B, pNVI->nClipLeftHorizon, H},
                                      SIDE{pNVI->nClipLeftBottom, B, pNVI->nClipRightBottom, B},
                                      SIDE{-H / 2, roofY, 0, H}, SIDE{0, H, H / 2, roofY}};
  // Inside lies towards the middle of the ground between bottom and horizon.
  const S64 refX = (pNVI->nClipLeftBottom + S64{pNVI->nClipRightBottom}) / 2, refY = (B + H) / 2;
  S64 t0 = 0, t1 = kOne;
  for (const SIDE &e : aSides) {
    const S64 ref = s64Cross(e, refX, refY);
    if (ref == 0) continue;  // a degenerate side
    // Turns the sign so that inside is positive, whichever way the side's ends are listed.
    const S64 sign = ref > 0 ? 1 : -1;
    const S64 c0 = sign * s64Cross(e, r0.x, r0.y), c1 = sign * s64Cross(e, r1.x, r1.y);
    if (c0 < 0 && c1 < 0) return FALSE;  // wholly outside this side
    if (c0 >= 0 && c1 >= 0) continue;    // no crossing
    // The signs differ here, so the divisor is not 0. With c0 = -100 and c1 = 300, t is 16384: the
    // segment enters a quarter of the way along.
    const S64 t = c0 * kOne / (c0 - c1);
    if (c0 < 0)
      t0 = std::max(t0, t);  // entering
    else
      t1 = std::min(t1, t);  // leaving
    // Catches a segment that passes a corner outside although no single side rejects it.
    if (t0 >= t1) return FALSE;
  }
  // Both new ends are computed from the old ones, so these are kept before the first is
  // overwritten.
  const POINT p0 = *ppt0, p1 = *ppt1;
  const S64 ddx = static_cast<S64>(p1.x) - p0.x, ddy = static_cast<S64>(p1.y) - p0.y;
  // Moves a cut end one further step of 1/65536 inwards, to make up for the truncated t; an end
  // that was not cut keeps its exact value.
  if (t0 != 0) *ppt0 = POINT{i32Clamp(p0.x + ddx * (t0 + 1) / kOne), i32Clamp(p0.y + ddy * (t0 + 1) / kOne)};
  if (t1 < kOne) *ppt1 = POINT{i32Clamp(p0.x + ddx * (t1 - 1) / kOne), i32Clamp(p0.y + ddy * (t1 - 1) / kOne)};
  return TRUE;
}
