// The boat simulator of the simulation and point-of-sale states: a full set
// of GPS items at the start position, then one step per navigation tick. With
// no navigation the boat sails a 1,000 m square anticlockwise around its
// start; while a navigation runs it sails for the target waypoint at 2.5 m/s
// with a rudder disturbance. The simulated clock advances one second a step.
#include <bit>
#include <cmath>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/h_database_position.h"
#include "nav/t_nav_mark.h"
#include "nav/t_nav_twr.h"
#include "nav/u_datum.h"
#include "nav/u_geomag.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

namespace navtask {

// The boat's whole state between steps. The position is kept in doubles so that steps of a metre
// or two add up without rounding; the store gets the rounded point.
BOAT_DESCRIPTOR s_BoatDescriptor{};
POINT s_ptSimulationStartPoint{};
POINT s_ptAbsoluteAimPoint{};
U32 s_u32IndexInAimpointList = 0;
BOOLEAN s_bSimulatingSquare = TRUE;
POINT s_ptTempRestoreAbsoluteAimPoint{};
U32 s_u32TempRestoreIndexInAimpointList = 0;
BOOLEAN s_bCurrentNavInProgress = FALSE;
U32 s_u32RudderIndex = 0;
U32 s_u32SimulationStamp = 0;

}  // namespace navtask

using namespace navtask;

namespace {

// The square course: four aim points around the start, visited in order.
constexpr SIMULATION_STEP s_BoatSimulatorAimPoints[4] = {
    {0.1f, 2.5f, {0, 1000}},
    {-0.05f, 2.0f, {-1000, 1000}},
    {0.1f, 2.5f, {-1000, 0}},
    {-0.1f, 2.5f, {0, 0}},
};
// The eight values sum to zero. About four steps fall into one disturbance, so one burst swings
// the rudder by -7, -15, -7, 0 and the following one by 7, 15, 7, 0, and the boat weaves around
// its course.
constexpr S32 s_as32RudderAdjustment[8] = {0, -7, -15, -7, 0, 7, 15, 7};

// Without a start position the boat starts at 34.325 N, 83.9583333 W.
const double kDefaultLatitude = std::bit_cast<double>(U64{0x404129999999999AULL});
const double kDefaultLongitude = std::bit_cast<double>(U64{0xC054FD5555555555ULL});
// 2008-06-14 16:30:00 UTC.
constexpr U32 SIMULATION_START_TIME = 1213461000;
// At 2.5 m/s a one-second step covers 2.5 m, so the boat lands inside this circle and does not
// jump over the aim point.
constexpr double AIM_REACHED_M = 15.0;
constexpr float NAVIGATION_SPEED = 2.5f;
constexpr float RUDDER_LIMIT = 20.0f;
constexpr U32 DISTURBANCE_PERIOD_MS = 20000, DISTURBANCE_ON_MS = 4000;
constexpr U32 SATELLITES[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                               0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};

void vWriteU32(FOURCHARID id, U32 u, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingU32(id, u, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vWriteS32(FOURCHARID id, S32 s, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingS32(id, s, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}
void vWriteFloat(FOURCHARID id, double d, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(id, static_cast<float>(d), P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

bool bNavigationActive(void) {
  U32 u32Target = 0;
  return H_DATABASE_bFetchU32(FCID("INIP"), &u32Target, nullptr, nullptr) && u32Target != 0;
}

// The sums are formed in 64 bits, so they cannot overflow before X is wrapped at the date line and
// Y is held at its limit.
POINT tOffset(const POINT &ptStart, const POINT &ptOffset) {
  return {U_NAV_TWR_nWrapX(S64{ptStart.x} + ptOffset.x), U_NAV_TWR_nClampY(S64{ptStart.y} + ptOffset.y)};
}

// Step 1: the aim point, from the navigation or the square course.
void vChooseAimPoint(const POINT &B) {
  if (bNavigationActive()) {
    U32 u32Dwp = 0;
    // Starts as the present aim, which stays in force when IDWP is missing or above 0xFFFF.
    POINT ptTarget = s_ptAbsoluteAimPoint;
    if (H_DATABASE_bFetchU32(FCID("IDWP"), &u32Dwp, nullptr, nullptr) && u32Dwp <= 0xFFFF) {
      T_NAV_vCopyWaypointPoint(u32Dwp, &ptTarget);
    }
    s_ptAbsoluteAimPoint = ptTarget;
    s_u32IndexInAimpointList = s_u32TempRestoreIndexInAimpointList;
    s_ptTempRestoreAbsoluteAimPoint = ptTarget;
    // The boat is at 2.5 m/s at once; with zero acceleration the speed update later in the step
    // leaves it there.
    s_BoatDescriptor.fSpeedLimitMetresPerSecond = NAVIGATION_SPEED;
    s_BoatDescriptor.fSpeedMetresPerSecond = NAVIGATION_SPEED;
    s_BoatDescriptor.fAccelerationMetresPerSecondPerSecond = 0.0f;
    s_bCurrentNavInProgress = TRUE;
    s_bSimulatingSquare = FALSE;
    return;
  }
  if (s_bCurrentNavInProgress) {
    s_ptAbsoluteAimPoint = s_ptTempRestoreAbsoluteAimPoint;
    s_u32IndexInAimpointList = s_u32TempRestoreIndexInAimpointList;
    s_bCurrentNavInProgress = FALSE;
  }
  // After the fourth point the index returns to 0. The next aim is measured from the start point
  // and not from the boat, so turning up to 15 m short does not shift the square from lap to lap.
  if (s_bSimulatingSquare && dDistance(B, s_ptAbsoluteAimPoint) < AIM_REACHED_M) {
    s_u32IndexInAimpointList = (s_u32IndexInAimpointList + 1) % 4;
    const SIMULATION_STEP &step = s_BoatSimulatorAimPoints[s_u32IndexInAimpointList];
    s_ptAbsoluteAimPoint = tOffset(s_ptSimulationStartPoint, step.ptAimpoint);
    s_BoatDescriptor.fSpeedLimitMetresPerSecond = step.fSpeedLimit;
    s_BoatDescriptor.fAccelerationMetresPerSecondPerSecond = step.fAcceleration;
    s_ptTempRestoreAbsoluteAimPoint = s_ptAbsoluteAimPoint;
    s_u32TempRestoreIndexInAimpointList = s_u32IndexInAimpointList;
  }
}

}  // namespace

namespace navtask {

// pB brings the current position in and takes the new one out. FALSE is returned before anything
// has changed. The boat moves with the heading of the previous step, and the new heading takes
// effect in the next one.
BOOLEAN bSimulationStep(POINT *pB, double dDt, U32 u32NowMs, U32 u32FirstIDTM) {
  U32 u32Time = 0;
  if (pB == nullptr || !H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr)) return FALSE;
  BOAT_DESCRIPTOR &boat = s_BoatDescriptor;

  vChooseAimPoint(*pB);

  double dTurn = dBearing(*pB, s_ptAbsoluteAimPoint) - boat.fHeadingDegrees;
  // Brings the turn into -180 to 180 so the boat takes the shorter way: heading 350 and bearing 10
  // give -340, then 20, a turn to the right.
  if (dTurn > 180.0) dTurn -= 360.0;
  if (dTurn < -180.0) dTurn += 360.0;
  // A boat at rest cannot steer, and the division below would be by zero; without a navigation the
  // first step after T_NAV_vInitSimulation comes this way.
  if (boat.fSpeedMetresPerSecond == 0.0f) {
    boat.fRudderAngle = 0.0f;
  } else {
    // The inverse of the heading update below, where the turn is speed x gain x rudder. At 2.5 m/s
    // and gain 0.2 a turn of 5 degrees needs rudder 10 and is done in one step; the limit of 20
    // allows 10 degrees a step.
    double dRudder = dTurn / (static_cast<double>(boat.fSpeedMetresPerSecond) * boat.fTurnGain);
    if (dRudder > RUDDER_LIMIT) dRudder = RUDDER_LIMIT;
    if (dRudder < -RUDDER_LIMIT) dRudder = -RUDDER_LIMIT;
    boat.fRudderAngle = static_cast<float>(dRudder);
  }

  if (bNavigationActive() && u32NowMs % DISTURBANCE_PERIOD_MS < DISTURBANCE_ON_MS) {
    s_u32RudderIndex = (s_u32RudderIndex + 1) % 8;
    boat.fRudderAngle += static_cast<float>(s_as32RudderAdjustment[s_u32RudderIndex]);
  }

  double &dX = boat.CurrentPositionDoubleMM.dX, &dY = boat.CurrentPositionDoubleMM.dY;
  // Turns metres on the water into chart metres at this latitude; the scale is in 1024ths, so 1024
  // leaves the distance unchanged.
  const double dScale = U_NAV_u16ScalingMMPerKm(U_NAV_TWR_nClampY(std::llrint(dY)));
  const double d = static_cast<double>(boat.fSpeedMetresPerSecond) * dDt * dScale / 1024.0;
  const double dHeadingRad = boat.fHeadingDegrees * M_PI / 180.0;
  dX += d * std::sin(dHeadingRad);
  dY += d * std::cos(dHeadingRad);

  // Adding 360 first keeps fmod's argument positive, as the largest turn, with rudder 20 + 15 at
  // 2.5 m/s, is 17.5 degrees: heading 5 with a turn of -10 becomes 355.
  const double dHeading =
      std::fmod(boat.fHeadingDegrees + 360.0 +
                    static_cast<double>(boat.fSpeedMetresPerSecond) * boat.fTurnGain * boat.fRudderAngle,
                360.0);
  boat.fHeadingDegrees = static_cast<float>(dHeading);

  const float fSpeed =
      boat.fSpeedMetresPerSecond + static_cast<float>(dDt) * boat.fAccelerationMetresPerSecondPerSecond;
  // The sign of the acceleration says which side the limit is on: a ceiling when speeding up, a
  // floor when slowing down. On the second side of the square -0.05 brings 2.5 m/s down to 2.0 in
  // ten seconds, and fmax stops it there.
  if (boat.fAccelerationMetresPerSecondPerSecond > 0.0f) {
    boat.fSpeedMetresPerSecond = std::fmin(fSpeed, boat.fSpeedLimitMetresPerSecond);
  } else {
    boat.fSpeedMetresPerSecond = std::fmax(fSpeed, boat.fSpeedLimitMetresPerSecond);
  }
  H_DATABASE_bUpdateValueFloat(FCID("ISOG"), boat.fSpeedMetresPerSecond, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("IHDG"), static_cast<float>(boat.fHeadingDegrees), P_NORMAL);

  // The output wraps at the date line; the double position runs on.
  *pB = POINT{U_NAV_TWR_nWrapX(std::llrint(dX)), U_NAV_TWR_nClampY(std::llrint(dY))};
  H_DATABASE_bUpdatePosition(pB->y, pB->x, P_NORMAL, 0);

  POSITION pos{};
  nv_MeterToDegr(pB, &pos);
  H_DATABASE_bUpdateValueFloat(FCID("IMGV"),
                               static_cast<float>(dMagneticVariation(0.0, pos.lat, pos.lon, u32FirstIDTM)), P_NORMAL);
  double dLat = pos.lat, dLon = pos.lon;
  U_DATUM_vToMapDatum(&dLat, &dLon);
  H_DATABASE_bUpdateValueFloat(FCID("ILTD"), static_cast<float>(dLat), P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ILND"), static_cast<float>(dLon), P_NORMAL);

  H_DATABASE_bUpdateValueU32(FCID("IDTM"), u32Time + 1, P_NORMAL);

  if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  if (T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) {
    T_RADAR_vUpdateCursorPosition();
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  return TRUE;
}

}  // namespace navtask

// Puts the boat at rest on the start position and writes the items the tick needs before it will
// simulate, among them ISOG, IHDG and IDTM.
void T_NAV_vInitSimulation(void) {
  U32 u32Time = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);

  S32 s32Lat = 0, s32Lon = 0;
  POINT ptStart{};
  POSITION pos{};
  // Both coordinates must be there; either branch leaves ptStart and pos describing the same
  // place, in chart metres and in degrees.
  if (H_DATABASE_bFetchS32(FCID("SNLN"), &s32Lon, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(FCID("SNLT"), &s32Lat, nullptr, nullptr)) {
    ptStart = POINT{U_NAV_TWR_nFrameX(s32Lon), U_NAV_TWR_nClampY(s32Lat)};
    nv_MeterToDegr(&ptStart, &pos);
  } else {
    pos = POSITION{kDefaultLatitude, kDefaultLongitude};
    nv_DegrToMeter(&pos, &ptStart);
  }

  s_ptSimulationStartPoint = ptStart;
  s_ptAbsoluteAimPoint = tOffset(ptStart, POINT{0, 1000});
  BOAT_DESCRIPTOR &boat = s_BoatDescriptor;
  boat.CurrentPositionDoubleMM.dX = ptStart.x;
  boat.CurrentPositionDoubleMM.dY = ptStart.y;
  boat.fHeadingDegrees = 90.0;
  boat.fSpeedMetresPerSecond = 0.0f;
  boat.fSpeedLimitMetresPerSecond = 2.5f;
  boat.fAccelerationMetresPerSecondPerSecond = 0.1f;
  boat.fRudderAngle = 0.0f;
  boat.fTurnGain = 0.2f;
  // The first step's time starts now, not at the previous simulation's last step.
  s_u32SimulationStamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();

  double dLat = pos.lat, dLon = pos.lon;
  U_DATUM_vToMapDatum(&dLat, &dLon);

  vWriteU32(FCID("IPFI"), 2, D_UNSIGNED32);
  for (U32 i = 0; i < 9; ++i) vWriteU32(FCID('I', 'S', 'A', static_cast<char>('1' + i)), SATELLITES[i], D_SAT_DATA);
  vWriteU32(FCID("IGSM"), 3, D_UNSIGNED32);
  vWriteFloat(FCID("IHDP"), 1.0, D_FLOAT);
  vWriteFloat(FCID("IEPE"), 5.3, D_DISTANCE);
  vWriteFloat(FCID("IALT"), 330.0, D_DEPTH);
  H_DATABASE_bUpdatePosition(ptStart.y, ptStart.x, P_NORMAL, DB_TIMEOUT_NEVER);
  vWriteU32(FCID("CGPS"), 6, D_UNSIGNED32);
  vWriteFloat(FCID("ILTD"), dLat, D_POSITION_LAT);
  vWriteFloat(FCID("ILND"), dLon, D_POSITION_LON);
  vWriteS32(FCID("ICLT"), ptStart.y, D_POSITION_LAT_MM);
  vWriteS32(FCID("ICLN"), ptStart.x, D_POSITION_LON_MM);
  vWriteFloat(FCID("ICTD"), dLat, D_POSITION_LAT);
  vWriteFloat(FCID("ICND"), dLon, D_POSITION_LON);
  vWriteFloat(FCID("IHDG"), 0.0, D_HEADING);
  vWriteFloat(FCID("ISOG"), 0.0, D_SPEED);
  vWriteFloat(FCID("IMGV"), dMagneticVariation(0.0, pos.lat, pos.lon, u32Time), D_FLOAT);
  // Written last, after the variation has used the time read at the top.
  vWriteU32(FCID("IDTM"), SIMULATION_START_TIME, D_DATETIME);
}

// Checks everything before it stores anything: without an active cursor, or with an unknown cursor
// position, it sounds the bad click and the old start position stays.
void T_NAV_vSetBoatSimulationStartPosition(void) {
  BOOLEAN bCursor = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) || !bCursor) {
    T_NAV_vSetNavUINote(&NAV_Set_Simulation_Position, nullptr, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  S32 s32Lat = 0, s32Lon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32Lat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &s32Lon, nullptr, nullptr)) {
    // The cursor is on but its position is not known: nothing to start from.
    log_me("Set Simulation Position: cursor position unknown, start position kept");
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  H_DATABASE_bUpdateValueS32(FCID("SNLT"), s32Lat, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SNLN"), s32Lon, P_NORMAL);
  U32 u32State = 0;
  // A running simulation moves to the new start at once; in other states the stored position waits
  // for the next T_NAV_vInitSimulation.
  if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) &&
      (u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE)) {
    T_NAV_vInitSimulation();
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
