// The one-second navigation tick: from the boat position in the data store it
// computes, in a fixed order, bearing and distance to the target, cross-track
// error, closing velocity, times to go and of arrival, course and speed made
// good, arrival and passing, distance travelled and elapsed time, anchor
// drift, off course, the man-overboard time, the AIS alarms and the cursor's
// range and bearing; on the way it moves the simulated boat and records the
// current track. Also "Reset XTE", the autopilot's leg start and the depth of
// track points.
#include <cmath>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/h_database_position.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "nmea/t_nmea.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_private.h"

namespace navtask {

// -1 means that no distance is being counted: the first tick of a navigation turns it into 0 and
// later ticks add to it.
float s_fDistTraveled = -1.0f;
POINT s_ptPreviousBoat{};
U32 s_u32NavStartTime = 0;
U32 s_u32ZoomKeyDownTime = 0;
// Start of the current leg, guarded by RES_NAV_DATA so that x and y stay a pair; its time below is
// atomic instead.
POINT s_ptOWT{};
std::atomic<U32> s_u32TimeOWT{0};
POINT s_ptRoutePoint[NAV_ROUTE_LEG_POINTS]{};
S32 s_nRoutePointUsed = 0;
S32 s_nRoutePointTarget = 0;
POINT s_ptRecalculateOrigin{};
BOOLEAN s_bRecalculate = FALSE;

double dBearing(const POINT &ptFrom, const POINT &ptTo) {
  double dAngle = 0.0;
  nv_RouteAngle(&ptFrom, &ptTo, &dAngle);
  return dAngle;
}

// Takes the bearing from a caller that has it already. A failed conversion or calculation gives 0,
// which looks the same as standing on the point.
double dDistanceAlong(const POINT &ptFrom, const POINT &ptTo, double dBearingDeg) {
  POSITION a{}, b{};
  if (nv_MeterToDegr(&ptFrom, &a) != NV_OK || nv_MeterToDegr(&ptTo, &b) != NV_OK) return 0.0;
  double dNm = 0.0;
  if (nv_CalcDistance(&a, &b, dBearingDeg, &dNm) != NV_OK) return 0.0;
  return dConvertToInternal(dNm, D_DISTANCE, U_NAUT_MILES);
}

double dDistance(const POINT &ptFrom, const POINT &ptTo) {
  return dDistanceAlong(ptFrom, ptTo, dBearing(ptFrom, ptTo));
}

}  // namespace navtask

using namespace navtask;

namespace {

// Times beyond 99 h 58 min 59 s are not shown.
constexpr double MAX_TIME_TO_GO = 359939.0;
constexpr U32 MAX_ELAPSED = 359939;
constexpr U32 ZOOM_KEY_HELD_MS = 1799;
constexpr double ANGLE_PASSED_LOW = 90.0, ANGLE_PASSED_HIGH = 270.0;
// The AIS walk ends after this many steps whatever the pool answers.
constexpr S32 AIS_WALK_LIMIT = 4096;

bool bFetch(FOURCHARID id, U32 *p, BOOLEAN *pbValid = nullptr) {
  return H_DATABASE_bFetchU32(id, p, pbValid, nullptr) != FALSE;
}
bool bFetch(FOURCHARID id, S32 *p, BOOLEAN *pbValid = nullptr) {
  return H_DATABASE_bFetchS32(id, p, pbValid, nullptr) != FALSE;
}
bool bFetch(FOURCHARID id, float *p, BOOLEAN *pbValid = nullptr) {
  return H_DATABASE_bFetchFloat(id, p, pbValid, nullptr) != FALSE;
}
bool bFetch(FOURCHARID id, BOOLEAN *p, BOOLEAN *pbValid = nullptr) {
  return H_DATABASE_bFetchBoolean(id, p, pbValid, nullptr) != FALSE;
}
bool bIsTrue(FOURCHARID id) {
  BOOLEAN b = FALSE;
  return bFetch(id, &b) && b;
}
bool bFetchValid(FOURCHARID id, float *p) {
  BOOLEAN bValid = FALSE;
  return bFetch(id, p, &bValid) && bValid;
}

void vWrite(FOURCHARID id, float f, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(id, f, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vWrite(FOURCHARID id, S32 s, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingS32(id, s, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vWriteU32(FOURCHARID id, U32 u, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingU32(id, u, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vWriteBool(FOURCHARID id, bool b) {
  H_DATABASE_bUpdateEverythingBoolean(id, b ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// fmod keeps the sign of its argument: -30 stays -30 and becomes 330 here.
double dModulo360(double d) {
  double r = std::fmod(d, 360.0);
  if (r < 0) r += 360.0;
  return r;
}
double dRadians(double dDegrees) { return dDegrees * M_PI / 180.0; }

// Seconds to cover a distance at a closing velocity; -1 when it cannot be
// computed or would be more than 359,939 s (compared before any conversion).
S32 s32TimeToGo(double dDistance, double dVelocity) {
  // Written as a negation so that NaN is refused along with zero and negative velocities. 1,000 m
  // at 2.5 m/s gives 400.
  if (!(dVelocity > 0.0)) return -1;
  const double dSeconds = std::floor(dDistance / dVelocity + 0.5);
  if (!(dSeconds <= MAX_TIME_TO_GO)) return -1;
  return static_cast<S32>(dSeconds);
}

// The position of a saved waypoint; false when the id names none.
bool bWaypointPoint(U32 id, POINT *pPoint) {
  // The cast would fold 0x10005 onto waypoint 5, so the id itself is compared with 0xFFFF before
  // the slot is used. The position is copied under the lock, as the slot may change once it is
  // released.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = T_NAV_pGetWaypoint(static_cast<U16>(id));
  if (id > 0xFFFF || p == nullptr || p->u8Status < WAYPOINT_STATUS_WAYPOINT || p->u8Status > WAYPOINT_STATUS_MOB) {
    return false;
  }
  *pPoint = p->pt;
  return true;
}

// The waypoint id of route point k of the current route; false beyond it.
bool bRoutePoint(U32 k, U16 *pId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 n = s_CurrentRoute.nCount > NAV_ROUTE_POINTS ? NAV_ROUTE_POINTS : s_CurrentRoute.nCount;
  if (k >= n) return false;
  *pId = s_CurrentRoute.anWaypoint[k];
  return true;
}

bool bRoutePointPosition(U32 k, POINT *pPoint) {
  U16 id = NAV_NO_ITEM;
  return bRoutePoint(k, &id) && bWaypointPoint(id, pPoint);
}

// The sum of the legs from route point k to the last point; a leg with a
// missing waypoint is left out.
double dRemainingLegs(U32 k) {
  // bWaypointPoint takes the same lock again, so the mutex has to allow nested holds by one task.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 n = s_CurrentRoute.nCount > NAV_ROUTE_POINTS ? NAV_ROUTE_POINTS : s_CurrentRoute.nCount;
  double dSum = 0.0;
  for (U32 j = k; j + 1 < n; ++j) {
    POINT a{}, b{};
    if (!bWaypointPoint(s_CurrentRoute.anWaypoint[j], &a) || !bWaypointPoint(s_CurrentRoute.anWaypoint[j + 1], &b)) {
      continue;
    }
    dSum += dDistance(a, b);
  }
  return dSum;
}

U32 u32RouteCount(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_CurrentRoute.nCount;
}

POINT tLegStart(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_ptOWT;
}

// Clears off course, passing and arrival but still reports the anchor drift, which does not depend
// on a navigation.
void vNoNavigationAlarms(bool bDrift) {
  T_NAV_vUpdateAlarms(FALSE, bDrift ? TRUE : FALSE, FALSE, FALSE, T_NAV_vOnArrival);
}

// Step 10: the navigation outputs while a navigation is in progress.
void vNavigate(const POINT &B, bool bAutopilot, bool bDrift) {
  // Each result feeds the next: target, bearing and distance, cross-track error, velocity, times,
  // then arrival and alarms. bAutopilot swaps the waypoints for the wakeline's points.
  const bool bIPNO = bIsTrue(FCID("IPNO"));
  float C = 0, R = 0, fTrack = 0, fSog = 0, fCog = 0;
  U32 u32Dwp = 0;
  BOOLEAN bContinuous = FALSE, bLatched = FALSE;
  const bool bLimits = bIPNO ? (bFetch(FCID("SIOC"), &C) && bFetch(FCID("SIAA"), &R))
                             : (bFetch(FCID("SNAO"), &C) && bFetch(FCID("SNAA"), &R));
  // One missing input stops the computation; the outputs of earlier ticks are left as they are,
  // and just the alarms are updated.
  if (!bLimits || !bFetch(FCID("IDWP"), &u32Dwp) || !bFetch(FCID("ITRK"), &fTrack) ||
      !bFetchValid(FCID("ISOG"), &fSog) || !bFetchValid(FCID("IHDG"), &fCog) || !bFetch(FCID("SNCM"), &bContinuous) ||
      !bFetch(FCID("CCNC"), &bLatched)) {
    vNoNavigationAlarms(bDrift);
    return;
  }
  float fHeading = fCog;
  bFetch(FCID("IHDC"), &fHeading);

  POINT T{};
  double BRG = 0.0, DTG = 0.0, RD = 0.0;
  if (bAutopilot) {
    T_KORVEL_vGetWakelineTargetPt(&T);
    BRG = static_cast<double>(T_KORVEL_u32GetKorvelBearingDeg());
    vWrite(FCID("IBRG"), static_cast<float>(BRG), D_HEADING);
    // The straight distance goes into the cross-track error, while the remaining distance along
    // the wakeline is what IDTG, arrival and the times use.
    DTG = dDistance(B, T);
    RD = dConvertToInternal(static_cast<double>(T_KORVEL_u32GetKorvelRemainDistFt()), D_DISTANCE, U_FEET);
    vWrite(FCID("IDTG"), static_cast<float>(RD), D_DISTANCE);
  } else {
    // A target that names no waypoint is as good as no target.
    if (!bWaypointPoint(u32Dwp, &T)) {
      vNoNavigationAlarms(bDrift);
      return;
    }
    BRG = dBearing(B, T);
    DTG = dDistanceAlong(B, T, BRG);
    vWrite(FCID("IBRG"), static_cast<float>(BRG), D_HEADING);
    vWrite(FCID("IDTG"), static_cast<float>(DTG), D_DISTANCE);
  }

  // Track 90, bearing 60 and 1,000 m give A = 30 and an error of +500: the boat is right of the
  // track. Bearing 100 gives A = 350 and about -174, left of it.
  const double A = dModulo360(static_cast<double>(fTrack) - BRG + 360.0);
  const double XTE = DTG * std::sin(dRadians(A));
  vWrite(FCID("IXTE"), static_cast<float>(XTE), D_DISTANCE);
  // The part of the speed that goes towards the target; at 2.5 m/s and 60 degrees off it is 1.25.
  // Moving away makes it negative, and s32TimeToGo then answers -1.
  const double DCV = static_cast<double>(fSog) * std::cos(dRadians(dModulo360(fHeading - BRG + 360.0)));
  vWrite(FCID("IDCV"), static_cast<float>(DCV), D_SPEED);
  const double D = bAutopilot ? RD : DTG;
  const S32 s32TTG = s32TimeToGo(D, DCV);
  vWrite(FCID("ITTG"), s32TTG, D_TIME);

  bool bArrived = static_cast<double>(R) > D;
  // Between 90 and 270 the target lies abeam of the boat or behind it, seen along the track.
  bool bPassed = A >= ANGLE_PASSED_LOW && A <= ANGLE_PASSED_HIGH;
  U32 k = 0;
  bFetch(FCID("INIP"), &k);
  const U32 u32Count = u32RouteCount();
  const bool bLast = k + 1 == u32Count;
  bool bAcePpdWritten = false;
  // In continuous mode the end of the route is not reported: reaching or passing the last point is
  // remembered in CCNC, IACE and IPPD are not written, and no arrival or passing alarm is raised.
  if (bContinuous && bLast) {
    bLatched = (bLatched || bArrived || bPassed) ? TRUE : FALSE;
    bArrived = bPassed = false;
  } else {
    if (bIPNO) {
      if (k == 0 || bLast) {
        bPassed = false;
      } else {
        bArrived = bPassed = false;
      }
    }
    vWriteBool(FCID("IACE"), bArrived);
    vWriteBool(FCID("IPPD"), bPassed);
    bAcePpdWritten = true;
  }
  vWriteBool(FCID("CCNC"), bLatched != 0);

  // k is the point being steered for, so the way to it is covered by DTG and the sum starts with
  // the leg after it.
  const double F = bAutopilot ? RD : DTG + dRemainingLegs(k);
  vWrite(FCID("IDTF"), static_cast<float>(F), D_DISTANCE);
  const S32 s32TTF = s32TimeToGo(F, DCV);
  vWrite(FCID("ITTF"), s32TTF, D_TIME);

  const POINT ptOWT = tLegStart();
  POINT ptPrevious{};
  if (bAutopilot) {
    vWrite(FCID("ICMG"), static_cast<float>(dBearing(ptOWT, B)), D_HEADING);
  } else if (k >= 1 && bRoutePointPosition(k - 1, &ptPrevious)) {
    vWrite(FCID("ICMG"), static_cast<float>(dBearing(ptPrevious, B)), D_HEADING);
  }
  const bool bMOB = s_u16MOBWaypoint != NAV_NO_ITEM;
  const double VMG = bMOB ? 0.0 : static_cast<double>(fSog) * std::cos(dRadians(dModulo360(fHeading - fTrack + 360.0)));
  vWrite(FCID("IVMG"), static_cast<float>(VMG), D_SPEED);

  POINT P = T;
  double L = 0.0;
  if (bAutopilot || bRoutePointPosition(k, &P)) {
    // Projects the way from the leg start to the boat onto the leg: 1,000 m covered at 60 degrees
    // off the leg count as 500. A route point that cannot be found leaves L at 0.
    L = dDistance(ptOWT, B) * std::cos(dRadians(dModulo360(dBearing(ptOWT, P) + 360.0 - dBearing(ptOWT, B))));
  }

  U32 u32Now = 0;
  bFetch(FCID("IDTM"), &u32Now);
  if (s_u32NavStartTime == 0) s_u32NavStartTime = u32Now;
  H_DATABASE_bUpdateValueS32(FCID("IETM"), static_cast<S32>(u32Now - s_u32NavStartTime), P_NORMAL);
  const U32 E = u32Now - s_u32TimeOWT;
  // The first seconds and metres of a leg would give a wild average or divide by zero; ISMG is
  // removed then, so no value of an earlier leg stands.
  if (E > 5 && L > 5.0) {
    vWrite(FCID("ISMG"), static_cast<float>(L / E), D_SPEED);
  } else {
    H_DATABASE_vDeleteEntry(FCID("ISMG"));
  }
  vWriteU32(FCID("IETA"), s32TTG == -1 ? 0xFFFFFFFFu : u32Now + static_cast<U32>(s32TTG), D_DATETIME);
  vWriteU32(FCID("IETF"), s32TTF == -1 ? 0xFFFFFFFFu : u32Now + static_cast<U32>(s32TTF), D_DATETIME);

  // A man-overboard case ends here: its elapsed time counts from the leg start, and off course,
  // passing and arrival do not apply.
  if (bMOB) {
    vWriteU32(FCID("MOBT"), E > MAX_ELAPSED ? 0xFFFFFFFFu : E, D_LONG_TIME);
    vNoNavigationAlarms(bDrift);
    return;
  }

  bool bOff = false;
  if (C != 0.0f && !T_KORVEL_bIsNavigationPaused()) {
    const double dLimit = C;
    bOff = XTE < -dLimit || XTE > dLimit;
    // Overshooting the target by more than the limit is off course even on the track line, except
    // at the last point in continuous mode, where bAcePpdWritten is false.
    if (bAcePpdWritten && A >= ANGLE_PASSED_LOW && A <= ANGLE_PASSED_HIGH && DTG > dLimit) bOff = true;
    POINT O{};
    U32 u32Owp = 0;
    bool bOrigin = false;
    if (bAutopilot) {
      T_KORVEL_vGetWakelineOriginPt(&O);
      bOrigin = true;
    } else {
      bOrigin = bFetch(FCID("IOWP"), &u32Owp) && bWaypointPoint(u32Owp, &O);
    }
    if (bOrigin) {
      // Within 90 degrees of the track the origin lies ahead, so the boat is behind the start of
      // the leg; further from it than the limit is off course as well.
      const double A2 = dModulo360(static_cast<double>(fTrack) - dBearing(B, O) + 360.0);
      if ((A2 < 90.0 || A2 > 270.0) && dDistance(B, O) > dLimit) bOff = true;
    }
  }

  // With IPNO set the common alarms get the drift alone, and arrival takes precedence over off
  // course in the Korvel alarms.
  if (!bIPNO) {
    T_NAV_vUpdateAlarms(bOff, bDrift, bPassed, bArrived, T_NAV_vOnArrival);
  } else {
    T_NAV_vUpdateAlarms(FALSE, bDrift, FALSE, FALSE, nullptr);
    T_NAV_vUpdateKorvelAlarms(bArrived, bArrived ? FALSE : (bOff ? TRUE : FALSE));
  }
}

void vAisAlarms(void) {
  if (!bIsTrue(FCID("SAIS"))) return;
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  S32 nIndex = 0;
  ais_DeviceInfo *pTarget = nullptr;
  // Timed-out targets do not advance nIndex, so the step count is what bounds the loop.
  for (S32 nSteps = 0; nSteps < AIS_WALK_LIMIT && T_NMEA_bScanAisPoints(nIndex, &pTarget); ++nSteps) {
    if (pTarget == nullptr) break;
    // A timed-out target left the pool: the next one now sits at this index.
    if (T_NMEA_bAisCheckTimeout(nIndex, pTarget)) continue;
    T_NAV_vUpdateAisAlarm(T_NMEA_bAisHasAlarm(pTarget), pTarget);
    ++nIndex;
  }
}

}  // namespace

namespace navtask {

// The order is fixed: a simulated step replaces B before anything is measured from it, and the
// track takes B before the autopilot's point does. Without a valid position the tick ends early,
// after the zoom key.
void vTick(U32 u32NowMs) {
  U32 u32FirstIDTM = 0;
  const bool bHasIDTM = bFetch(FCID("IDTM"), &u32FirstIDTM);

  if (s_u32ZoomKeyDownTime != 0 && H_TICK_u32ElapsedTime(s_u32ZoomKeyDownTime, u32NowMs) > ZOOM_KEY_HELD_MS) {
    H_DATABASE_bUpdateValueBoolean(FCID("KZHD"), TRUE, P_NORMAL);
    s_u32ZoomKeyDownTime = 0;
  }

  // A position of 0 is a real one (the equator, the prime meridian): only a
  // missing or expired position stops the tick.
  // Both read as one, as the position sources write them.
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, &bValid) || !bValid) return;
  POINT B{s32Lon, s32Lat};

  U32 u32State = 0;
  const bool bSimulating =
      bFetch(FCID("CCST"), &u32State) && (u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE);
  float fDummy = 0;
  if (bSimulating && bFetch(FCID("ISOG"), &fDummy) && bFetch(FCID("IHDG"), &fDummy) && bHasIDTM) {
    const double dDt = H_TICK_u32ElapsedTime(s_u32SimulationStamp, u32NowMs) * 0.001;
    s_u32SimulationStamp = u32NowMs;
    bSimulationStep(&B, dDt, u32NowMs, u32FirstIDTM);
  }

  vTrackStep(B);

  U32 u32Mode = 0;
  const bool bAutopilot = bIsTrue(FCID("IPNO")) && bFetch(FCID("IPMD"), &u32Mode) &&
                          (u32Mode == KORVEL_WAKELINE_REV_MODE || u32Mode == KORVEL_WAKELINE_FWD_MODE);
  if (bAutopilot) T_KORVEL_vGetWakelineCurrentPt(&B);

  U32 u32Target = 0;
  const bool bRoute = bFetch(FCID("INIP"), &u32Target) && u32Target != 0;
  if (bRoute && !bIsTrue(FCID("IPNO"))) {
    // The exact comparison works because -1 is assigned and not computed. The first tick has no
    // previous position, so it adds nothing.
    if (s_fDistTraveled == -1.0f) {
      s_fDistTraveled = 0.0f;
    } else {
      s_fDistTraveled += static_cast<float>(dDistance(s_ptPreviousBoat, B));
      H_DATABASE_bUpdateValueFloat(FCID("IDST"), s_fDistTraveled, P_NORMAL);
    }
    s_ptPreviousBoat = B;
  } else {
    s_fDistTraveled = -1.0f;
  }

  bool bDrift = false;
  float fAnchor = 0;
  S32 s32AnchorLat = 0, s32AnchorLon = 0;
  if (bFetch(FCID("CNDA"), &fAnchor) && fAnchor > 0.0f && bFetch(FCID("IDLT"), &s32AnchorLat) &&
      bFetch(FCID("IDLN"), &s32AnchorLon)) {
    bDrift = static_cast<double>(fAnchor) < dDistance(B, POINT{s32AnchorLon, s32AnchorLat});
  }

  if (!bRoute && !bAutopilot) {
    vNoNavigationAlarms(bDrift);
  } else {
    vNavigate(B, bAutopilot, bDrift);
  }

  // Comes after vNavigate because it replaces the time computed there: a paused navigation shows
  // 0.
  if (bIsTrue(FCID("IPNO")) && T_KORVEL_bIsNavigationPaused()) vWrite(FCID("ITTG"), S32{0}, D_TIME);

  vAisAlarms();

  S32 s32CursorLat = 0, s32CursorLon = 0;
  if (bIsTrue(FCID("ICAC")) && bFetch(FCID("ICLT"), &s32CursorLat) && bFetch(FCID("ICLN"), &s32CursorLon)) {
    POINT ptCursor{s32CursorLon, s32CursorLat};
    T_NAV_vUpdateCursorDistAndBearing(&B, &ptCursor);
  }
}

}  // namespace navtask

void T_NAV_vHandleUpdateTimer(void) { vTick(H_TICK_u32ReadFreeRunningTimerInMilliSeconds()); }

// Without a clock the new leg start is stored but its times stay. bInitStartTime also restarts the
// elapsed time of the whole navigation.
void T_NAV_vUpdateKorvelOWT(POINT *ptNewOWT, BOOLEAN bInitStartTime) {
  if (ptNewOWT == nullptr) return;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    s_ptOWT = *ptNewOWT;
  }
  U32 u32Now = 0;
  if (!bFetch(FCID("IDTM"), &u32Now)) return;
  s_u32TimeOWT = u32Now;
  if (bInitStartTime) s_u32NavStartTime = u32Now;
}

U16 T_NAV_u16GetDepth(void) {
  float fDepth = 0;
  if (!bFetch(FCID("IDEP"), &fDepth) || !(fDepth > 0.0f)) return 0;
  // The cap is the largest value a U16 holds in hundredths: 655.35 gives 65535, and 12.34 gives
  // 1234. Missing, zero or negative depths give 0.
  const double d = fDepth > 655.35f ? 655.35 : static_cast<double>(fDepth);
  return static_cast<U16>(std::lrint(d * 100.0));
}

float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB) {
  if (pptA == nullptr || pptB == nullptr) return 0.0f;
  return static_cast<float>(dDistance(*pptA, *pptB));
}

float T_NAV_fRadarDistanceBetweenPoints(POINT *pptA, POINT *pptB) { return T_NAV_fDistanceBetweenPoints(pptA, pptB); }

// Starts the leg anew at the boat. ITRK becomes the bearing from here to the target, so at the
// next tick track and bearing nearly agree and the cross-track error falls to about 0.
void T_NAV_vResetXTE(void) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    U32 u32Target = 0;
    S32 s32Lat = 0, s32Lon = 0;
    BOOLEAN bValid = FALSE;
    POINT ptTarget{};
    // Without a navigation and a position there is no leg to restart, and
    // nothing goes into the leg list.
    if (bFetch(FCID("INIP"), &u32Target) && u32Target != 0 && H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, &bValid) &&
        bValid && bRoutePointPosition(u32Target, &ptTarget)) {
      const POINT B{s32Lon, s32Lat};
      s_ptRecalculateOrigin = B;
      s_bRecalculate = TRUE;
      H_DATABASE_bUpdateValueFloat(FCID("ITRK"), static_cast<float>(dBearing(B, ptTarget)), P_NORMAL);
      // Inserts the boat before the target: with points P0, P1, P2 and target 1 the list becomes
      // P0, B, P1, P2. A full list stays as it is.
      if (s_nRoutePointUsed < NAV_ROUTE_LEG_POINTS) {
        const S32 nTarget = s_nRoutePointTarget < 0 ? 0 : s_nRoutePointTarget;
        // Shifting runs from the end so that no point is overwritten before it has been copied.
        for (S32 i = s_nRoutePointUsed; i > nTarget; --i) s_ptRoutePoint[i] = s_ptRoutePoint[i - 1];
        ++s_nRoutePointUsed;
        if (nTarget < NAV_ROUTE_LEG_POINTS) s_ptRoutePoint[nTarget] = s_ptRecalculateOrigin;
        // The target moved up one place, and its index follows it.
        if (s_nRoutePointTarget < NAV_ROUTE_LEG_POINTS) ++s_nRoutePointTarget;
      }
    }
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
