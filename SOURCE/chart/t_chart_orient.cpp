// Chart orientation, vessel offset and auto zoom: the angle the chart is
// turned by, the speed ranges and their scales, and the offset that moves
// the boat back from the window centre so more water ahead is in view.
#include <cmath>

#include "chart/t_chart_orient.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "t_chart_private.h"

using namespace chart;

namespace {

// Compared with ISOG times 3.6, so it corresponds to about 0.6 in the unit of ISOG.
constexpr double kCourseUpMinKmh = 2.1598230641613805;
constexpr double kMpsToMph = 2.2369362920544025;
constexpr double kPi = 3.14159265358979323846;

// Last course-up angle from navigation or a hold; it stays in force once the latch is set.
S32 s_nCourseUpAngle = 0;
// Set on the first sign of navigation or a heading hold, and cleared in vResetOrientState.
BOOLEAN s_bNavigationLatch = FALSE;
float s_fCapturedHeading = 0.0f;
BOOLEAN s_bHeadingCaptured = FALSE;
// Speed ranges of recent checks, newest first; T_CHART_bCrossSpeedRange uses them to wait for a
// steady range.
S32 s32LastSpeedRange[3] = {0, 0, 0};

// Demands a value that is both present and marked valid, unlike the plain fetches that pass
// nullptr for the flag.
bool bFloat(FOURCHARID id, float *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, p, &bValid, nullptr) && bValid;
}

S32 s32Round(float f) { return static_cast<S32>(std::lrintf(f)); }

double dRad(double deg) { return deg * kPi / 180.0; }

// The speed over ground in mph, FALSE without a valid one.
bool bSpeedMph(float *pMph) {
  float fSog = 0.0f;
  // Without a valid speed *pMph is not written; callers start from 0 and so land in speed range 0.
  if (!bFloat(FCID("ISOG"), &fSog)) return false;
  *pMph = static_cast<float>(dGenericConvert(fSog * 3.6, U_KPH, U_MPH));
  return true;
}

}  // namespace

// An active cursor heading wins over everything. Otherwise orientation 1 follows the heading, 2 is
// course up, and other values give 0. The result is not reduced to 0..359;
// T_CHART_bBackgroundRender does that.
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive) {
  U32 u32Orientation = 0;
  const BOOLEAN bHaveOrientation = H_DATABASE_bFetchU32(FCID("SCOR"), &u32Orientation, nullptr, nullptr);
  float f = 0.0f;
  if (bCursorActive && H_DATABASE_bFetchFloat(FCID("ICHH"), &f, nullptr, nullptr)) return s32Round(f);

  BOOLEAN bAutopilotNavigating = FALSE;
  U32 u32Hold = 0;
  BOOLEAN bPilot = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("IPNO"), &bPilot, nullptr, nullptr) && bPilot) {
    U32 u32Mode = 0;
    H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr);
    bAutopilotNavigating = (u32Mode == 1 || u32Mode == 2 || u32Mode == 9) ? TRUE : FALSE;
  } else {
    H_DATABASE_bFetchU32(FCID("IPAH"), &u32Hold, nullptr, nullptr);
  }
  U32 u32Nav = 0;
  H_DATABASE_bFetchU32(FCID("INIP"), &u32Nav, nullptr, nullptr);
  // Latched before the orientation is looked at, so navigation counts even while another
  // orientation is selected.
  if (u32Nav != 0 || bAutopilotNavigating || u32Hold != 0) s_bNavigationLatch = TRUE;

  if (!bHaveOrientation) return 0;
  if (u32Orientation == 1) {
    if (bFloat(FCID("IHDC"), &f) || bFloat(FCID("IHDG"), &f)) return s32Round(f);
    return 0;
  }
  if (u32Orientation != 2) return 0;

  if (u32Nav != 0 || bAutopilotNavigating) {
    if (u32Hold != 0) {
      // The hold is stored plus one so that 0 can mean none: 91 stands for 90 degrees.
      s_nCourseUpAngle = static_cast<S32>(u32Hold) - 1;
    } else {
      float fTrack = 0.0f;
      H_DATABASE_bFetchFloat(FCID("ITRK"), &fTrack, nullptr, nullptr);
      s_nCourseUpAngle = s32Round(fTrack);
    }
    return s_nCourseUpAngle;
  }
  if (u32Hold != 0) {
    s_nCourseUpAngle = static_cast<S32>(u32Hold) - 1;
    return s_nCourseUpAngle;
  }
  // After navigation or a hold ends, the chart keeps its last angle instead of turning back to the
  // heading.
  if (s_bNavigationLatch) return s_nCourseUpAngle;

  float fHeading = 0.0f;
  const bool bHeading = bFloat(FCID("IHDG"), &fHeading);
  // Captured once, and not while the heading is within 0.05 of zero.
  if (!s_bHeadingCaptured && bHeading && std::fabs(fHeading) >= 0.05f) {
    float fCompass = 0.0f;
    s_fCapturedHeading = H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr) ? fCompass : fHeading;
    s_bHeadingCaptured = TRUE;
  }
  const float fBase = s_bGrabInstaneousHeading ? s_fGrabInstaneousHeading : s_fCapturedHeading;
  float fSog = 0.0f;
  // Above the minimum speed the live heading is followed; below it the chart stays on the captured
  // or grabbed heading. An ISOG of 1.0 is 3.6 km/h and follows, 0.5 is 1.8 km/h and does not.
  if (bFloat(FCID("ISOG"), &fSog) && fSog * 3.6 > kCourseUpMinKmh && bHeading) return s32Round(fHeading);
  return s32Round(fBase);
}

// Exactly 6 and 20 mph belong to range 1, and exactly 49 to range 2.
S32 T_CHART_s32GetSpeedRange(float fSpeedOverGroundMPH) {
  if (fSpeedOverGroundMPH < 6.0f) return 0;
  if (fSpeedOverGroundMPH <= 20.0f) return 1;
  if (fSpeedOverGroundMPH <= 49.0f) return 2;
  return 3;
}

// Reports a change to a neighbouring range at the third check in a row that sees it. From 0, 0, 0
// a range of 1 gives 1, 0, 0, then 1, 1, 0, then TRUE with 1, 1, 1; the fourth check returns
// FALSE. A jump from 0 to 2 also returns FALSE.
BOOLEAN T_CHART_bCrossSpeedRange(void) {
  BOOLEAN bAutoZoom = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, nullptr, nullptr) || !bAutoZoom) return FALSE;
  float fMph = 0.0f;
  bSpeedMph(&fMph);
  const S32 r = T_CHART_s32GetSpeedRange(fMph);
  S32 *h = s32LastSpeedRange;
  if (r != h[0]) {
    h[2] = h[1];
    h[1] = h[0];
    h[0] = r;
    return FALSE;
  }
  if (r != h[1]) {
    h[1] = r;
    return FALSE;
  }
  const S32 h2 = h[2];
  h[2] = r;
  return (h2 == r + 1 || h2 == r - 1) ? TRUE : FALSE;
}

S32 T_CHART_s32GetAutoZoomScale(void) {
  float fMph = 0.0f;
  bSpeedMph(&fMph);
  static constexpr S32 kScale[4] = {0, 13, 14, 15};
  return kScale[T_CHART_s32GetSpeedRange(fMph)];
}

// Course up returns FALSE and leaves the angle unwritten. Otherwise the locked angle is kept
// against small heading changes, with separate items for each pane.
BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float *fVesselOffsetAngle) {
  if (bCourseUp) return FALSE;
  const FOURCHARID idLocked = bLeftPane ? FCID("OLLC") : FCID("OMLC");
  const FOURCHARID idPrevious = bLeftPane ? FCID("OLPC") : FCID("OMPC");
  const FOURCHARID idCounter = bLeftPane ? FCID("OLCC") : FCID("OMCC");
  float fLocked = -360.0f, fPrevious = 0.0f;
  U32 u32Counter = 0;
  H_DATABASE_bFetchFloat(idLocked, &fLocked, nullptr, nullptr);
  H_DATABASE_bFetchFloat(idPrevious, &fPrevious, nullptr, nullptr);
  H_DATABASE_bFetchU32(idCounter, &u32Counter, nullptr, nullptr);
  auto take = [&](float f) {
    *fVesselOffsetAngle = f;
    H_DATABASE_bUpdateValueU32(idCounter, 0, P_NORMAL);
  };
  // -360 or less means that no angle is locked yet.
  if (fLocked <= -360.0f) {
    take(fBoatHeading);
    return TRUE;
  }
  const S32 nHeading = s32Round(fBoatHeading);
  const S32 dp = T_CHART_nAbsRotationDiff(s32Round(fPrevious), nHeading);
  const S32 dl = T_CHART_nAbsRotationDiff(s32Round(fLocked), nHeading);
  // A turn of 15 degrees or more from the previous or the locked angle takes the heading at once;
  // with 90 locked and 98 previous, a heading of 100 still returns 90.
  if (dp >= 15 || dl >= 15) {
    take(fBoatHeading);
    return TRUE;
  }
  ++u32Counter;
  H_DATABASE_bUpdateValueU32(idCounter, u32Counter, P_NORMAL);
  // Within 15 degrees the locked angle holds until the counter passes 9999 while the rounded
  // heading differs from it.
  if (u32Counter <= 9 || dl == 0 || u32Counter <= 9999) {
    *fVesselOffsetAngle = fLocked;
  } else {
    take(fBoatHeading);
  }
  return TRUE;
}

// T_CHART_bBackgroundRender adds these offsets to the boat's position to get the view centre.
void T_CHART_vUpdateVesselOffset(float fXOffset, float fYOffset, BOOLEAN bLeftPane) {
  H_DATABASE_bUpdateValueFloat(bLeftPane ? FCID("OSXL") : FCID("OSXS"), fXOffset, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(bLeftPane ? FCID("OSYL") : FCID("OSYS"), fYOffset, P_NORMAL);
}

BOOLEAN T_CHART_bGetVesselOffsetMMDistance(CHART_VIEW_INFO *pNVI, S32 nPixelsPerMMM, float *fOffsetMMX,
                                           float *fOffsetMMY, BOOLEAN bLeftPane) {
  *fOffsetMMX = *fOffsetMMY = 0.0f;
  if (pNVI == nullptr || pNVI->nWindowWidth <= 0 || pNVI->nWindowHeight <= 0 || nPixelsPerMMM <= 0) return FALSE;
  U32 u32On = 0;
  float fThreshold = 0.0f, fSog = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SVOS"), &u32On, &bValid, nullptr) || !bValid || u32On != 1) return FALSE;
  if (!bFloat(FCID("SNOS"), &fThreshold) || !bFloat(FCID("ISOG"), &fSog)) return FALSE;

  float fStoredX = 0.0f, fStoredY = 0.0f;
  H_DATABASE_bFetchFloat(bLeftPane ? FCID("OSXL") : FCID("OSXS"), &fStoredX, nullptr, nullptr);
  H_DATABASE_bFetchFloat(bLeftPane ? FCID("OSYL") : FCID("OSYS"), &fStoredY, nullptr, nullptr);
  const bool bInUse = fStoredX != 0.0f || fStoredY != 0.0f;
  double fX = 0.0, fY = 0.0;
  // Hysteresis of 1 mph: an offset in use stays until the speed is that far below the threshold.
  // With a threshold of 5.0, a speed of 4.6 is 0.89 mph short and keeps it, 4.5 is 1.12 mph short
  // and drops it.
  if (fSog >= fThreshold || (bInUse && (fThreshold - fSog) * kMpsToMph < 1.0)) {
    fX = pNVI->nWindowWidth / 3;
    fY = pNVI->nWindowHeight / 3;
  }
  // Angle in the window, 0 along +x and 90 along +y: an unrotated chart with heading 0 gives 90.
  double a = pNVI->nChartRotation - static_cast<double>(pNVI->fBoatHeading) + 90.0;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  const double d = std::atan(static_cast<double>(pNVI->nWindowHeight) / pNVI->nWindowWidth) * 180.0 / kPi;
  auto t = [](double deg) { return std::tan(dRad(deg)); };
  double x = 0, y = 0;
  // Follows the angle from the centre to the edge of a box of half sides fX and fY, with d the
  // angle of its corner. A window of 800 by 600 gives 266, 200 and 36.9 degrees; at 30 degrees the
  // point is (266, 153.6), at 90 it is (0, 200).
  if (a < d) {
    x = fX, y = fX * t(a);
  } else if (a <= 90) {
    x = fY * t(90 - a), y = fY;
  } else if (a < 180 - d) {
    x = -fY * t(a - 90), y = fY;
  } else if (a <= 180) {
    x = -fX, y = fX * t(180 - a);
  } else if (a < 180 + d) {
    x = -fX, y = -fX * t(a - 180);
  } else if (a <= 270) {
    x = -fY * t(270 - a), y = -fY;
  } else if (a < 360 - d) {
    x = fY * t(a - 270), y = -fY;
  } else {
    x = fX, y = -fX * t(360 - a);
  }
  const double r = dRad(pNVI->nChartRotation);
  const double xr = x * std::cos(r) + y * std::sin(r);
  const double yr = -x * std::sin(r) + y * std::cos(r);
  // nPixelsPerMMM has 20 fraction bits, so 104858, a tenth of a pixel per metre, gives 10 metres
  // per pixel.
  const double scale = 1048576.0 / nPixelsPerMMM;
  *fOffsetMMX = static_cast<float>(xr * scale);
  *fOffsetMMY = static_cast<float>(yr * scale);
  // TRUE also when the speed is too low for an offset; both distances are then zero.
  return TRUE;
}

void chart::vResetOrientState(void) {
  s_nCourseUpAngle = 0;
  s_bNavigationLatch = FALSE;
  s_fCapturedHeading = 0.0f;
  s_bHeadingCaptured = FALSE;
  s32LastSpeedRange[0] = s32LastSpeedRange[1] = s32LastSpeedRange[2] = 0;
}
