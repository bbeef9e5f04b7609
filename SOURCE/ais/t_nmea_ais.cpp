// The unit's AIS target pool and the services over it: walking and counting
// it, finding a target, dropping silent targets, the collision assessment
// against the own boat, the danger test and the ship-type texts.
#include <cmath>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "ais/ais_exe.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "texts/text_tables.h"

namespace {

// Owns the one target pool of the unit and judges each target against the own boat.
// T_NMEA_vAisCalculateCollisionValue writes CPA and TCPA into the pool, and T_NMEA_bAisHasAlarm
// reads them, so the calculation has to run first for an up-to-date answer. Own position, speed,
// heading and the limits come from the database on each call. The geometry works in Mercator
// metres, with x for longitude and y for latitude, while the pool stores degrees.
// T_NMEA_s32GetAisIndex takes RES_AIS_TARGETS itself; the other functions here don't.
AISPOOL s_aAisDB;
// The pool is empty before the NMEA task starts.
const bool s_bPoolReady = (ais_InitStruct(&s_aAisDB), true);

// Metres per minute at one knot (1,852 / 60), and that over 1,024.
constexpr double METRES_PER_KNOT_MINUTE = 30.866666666666667;
// Times the local scale from U_NAV_u16ScalingMMPerKm, this gives Mercator metres per minute for
// one knot: at scale 1024, 10 knots make 308.67.
constexpr double MM_PER_KNOT_MINUTE_1024 = 0.030143229166666667;
// Below this own speed (knots) the boat counts as still in the relative motion.
constexpr double OWN_SPEED_FLOOR = 0.25;

struct OwnBoat {
  float fSpeedKn = 0;
  float fHeading = 0;
  POINT pt = {0, 0};
};

// Returns 0 when the fetch fails; a caller that must tell this from a real 0 passes pbHasValue.
float fFetch(FOURCHARID id, bool *pbHasValue = nullptr) {
  float f = 0;
  const BOOLEAN b = H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr);
  if (pbHasValue != nullptr) *pbHasValue = b != FALSE;
  return b ? f : 0.0f;
}

// The heading, the compass heading in its place when it holds a value.
float fOwnHeading(bool *pbHasValue) {
  float f = fFetch(FCID("IHDG"), pbHasValue);
  float fCompass = 0;
  if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) f = fCompass;
  return f;
}

double dKnots(float fInternal) { return dConvertFromInternal(fInternal, D_SPEED, U_KNOTS); }

// The Mercator metres run at a speed for a time (minutes), at a northing.
S32 nRun(S32 nLatMM, double speedKn, double timeMin) {
  // Cut to whole metres before scaling: 10 knots for 5 minutes give 1543.33, so 1543, and at scale
  // 2048 the result is 3086.
  const double metres = std::trunc(speedKn * METRES_PER_KNOT_MINUTE * timeMin);
  const double mm = static_cast<double>(U_NAV_u16ScalingMMPerKm(nLatMM)) * metres / 1024.0;
  // Beyond the plane the step means nothing; keep it within the integer range.
  return static_cast<S32>(std::fmax(-2.0e9, std::fmin(2.0e9, std::trunc(mm))));
}

// The angle runs clockwise from north, hence sine for x and cosine for y. The shift takes out the
// trig functions' factor of 65,536, and the 64-bit product keeps long runs from overflowing. from
// and to may be the same point, as each coordinate is read before it is written.
void vStep(const POINT &from, S32 nAngle, S32 d, POINT &to) {
  to.x = from.x + static_cast<S32>((static_cast<S64>(U_NAV_nIntSin(nAngle)) * d) >> 16);
  to.y = from.y + static_cast<S32>((static_cast<S64>(U_NAV_nIntCos(nAngle)) * d) >> 16);
}

POINT ptTarget(const aisTargetINFO &t) {
  const POSITION pos = {t.Latitude, t.Longitude};
  POINT p = {0, 0};
  nv_DegrToMeter(&pos, &p);
  return p;
}

}  // namespace

// Hands out the live pool, not a copy.
AISPOOL *T_NMEA_pGetAisPool(void) { return &s_aAisDB; }

// FALSE ends a walk that counts nIndex up from 0. The pointer leads into the pool, so after an
// insertion or removal it may show another target.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo) {
  if (nIndex < 0 || static_cast<U32>(nIndex) >= s_aAisDB.NumOfTargets || ppAisInfo == nullptr) return FALSE;
  *ppAisInfo = &s_aAisDB.TargetStruct[nIndex];
  return TRUE;
}

U32 T_NMEA_u32GetAisNumOfTargets(void) { return s_aAisDB.NumOfTargets; }

// Returns -1 when the MMSI is not in the pool. The lock ends with the call, so the index holds
// only until the next insertion or removal.
S32 T_NMEA_s32GetAisIndex(U32 nMMSI) {
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  for (U32 i = 0; i < s_aAisDB.NumOfTargets; ++i)
    if (s_aAisDB.TargetStruct[i].aisInfo.MMSI == nMMSI) return static_cast<S32>(i);
  return -1;
}

// pAisInfo must be the slot at nIndex: the age is read through the pointer, but the removal goes
// by the index. After TRUE the next target has moved to nIndex, so a walk must look at the same
// index again.
BOOLEAN T_NMEA_bAisCheckTimeout(S32 nIndex, ais_DeviceInfo *pAisInfo) {
  if (pAisInfo == nullptr || nIndex < 0 || static_cast<U32>(nIndex) >= s_aAisDB.NumOfTargets) return FALSE;
  U32 u32Now = 0;
  BOOLEAN bValid = FALSE;
  // Without a clock no target is dropped: its age cannot be told.
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr)) return FALSE;
  // A target silent for exactly AIS_TARGET_TIMEOUT_S is already dropped.
  if (H_TICK_u32ElapsedTime(static_cast<U32>(pAisInfo->ReceiveLastTime), u32Now) < AIS_TARGET_TIMEOUT_S) return FALSE;
  // Kept before the removal, which overwrites this slot with the next target.
  const U32 mmsi = pAisInfo->aisInfo.MMSI;
  ais_RemoveTarget(&s_aAisDB, static_cast<unsigned>(nIndex));
  T_NAV_vDeleteTargetListIndex(mmsi, nIndex);
  return TRUE;
}

// The course is taken from the points in metres, the distance from the same points in degrees, so
// both forms are needed.
void T_NMEA_vCalculateDistance(POINT shipPos1, POINT shipPos2, FLOAT *fDistance) {
  POSITION a = {0, 0};
  POSITION b = {0, 0};
  nv_MeterToDegr(&shipPos1, &a);
  nv_MeterToDegr(&shipPos2, &b);
  double course = 0;
  nv_RouteAngle(&shipPos1, &shipPos2, &course);
  double d = 0;
  nv_CalcDistance(&a, &b, course, &d);
  if (fDistance != nullptr) *fDistance = d;
}

void T_NMEA_vCalFuturePos(const POINT *ptCurPointMM, double speed, double cog, double timeMin, POINT *ptFuturePointMM) {
  if (ptCurPointMM == nullptr || ptFuturePointMM == nullptr) return;
  // The scale at the starting northing serves for the whole run.
  const S32 d = nRun(ptCurPointMM->y, speed, timeMin);
  vStep(*ptCurPointMM, static_cast<S32>(std::lrint(cog)), d, *ptFuturePointMM);
}

// Without own speed, heading or position it returns early, and the targets keep their former CPA
// and TCPA.
void T_NMEA_vAisCalculateCollisionValue(void) {
  bool bSpeed = false, bHeading = false;
  const float fIsog = fFetch(FCID("ISOG"), &bSpeed);
  const float fHeading = fOwnHeading(&bHeading);
  S32 nLat = 0, nLon = 0;
  if (!bSpeed || !bHeading || !H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr))
    return;
  const double kn = dKnots(fIsog);
  const POINT own = {nLon, nLat};
  // A boat hardly moving counts as still; the targets' own motion still counts.
  const float vB =
      kn > OWN_SPEED_FLOOR ? static_cast<float>(kn * MM_PER_KNOT_MINUTE_1024 * U_NAV_u16ScalingMMPerKm(nLat)) : 0.0f;
  // The integer trig functions take whole degrees.
  const S32 hOwn = static_cast<S32>(std::lrintf(fHeading));
  for (U32 i = 0; i < s_aAisDB.NumOfTargets; ++i) {
    aisTargetINFO &t = s_aAisDB.TargetStruct[i].aisInfo;
    // A target known only from its static data has no place to approach from yet.
    if (!t.validityFlag[SHIPPOS_FLAG_INDEX]) continue;
    const POINT p = ptTarget(t);
    const float vA = static_cast<float>(t.Sog * MM_PER_KNOT_MINUTE_1024 * U_NAV_u16ScalingMMPerKm(p.y));
    const S32 hTgt = static_cast<S32>(std::lrint(t.Cog));
    const auto part = [](float v, S32 trig) {
      return static_cast<S32>(static_cast<S64>(v * static_cast<float>(trig)) >> 16);
    };
    // Velocity of the target minus that of the own boat, in Mercator metres per minute.
    const S32 dvy = part(vA, U_NAV_nIntCos(hTgt)) - part(vB, U_NAV_nIntCos(hOwn));
    const S32 dvx = part(vA, U_NAV_nIntSin(hTgt)) - part(vB, U_NAV_nIntSin(hOwn));
    const double F = static_cast<double>(dvx) * dvx + static_cast<double>(dvy) * dvy;
    FLOAT present = 0;
    T_NMEA_vCalculateDistance(own, p, &present);
    double tm = 0;
    // Time at which the relative motion brings the two closest. With the boat at (0, 0), the
    // target at (0, 1000) and dvy -100, it is -100 * -1000 / 10000 = 10 minutes. With almost no
    // relative motion tm stays 0.
    if (F > 0.0001)
      tm = (static_cast<double>(dvy) * (static_cast<double>(own.y) - p.y) +
            static_cast<double>(dvx) * (static_cast<double>(own.x) - p.x)) /
           F;
    // The closest moment is past or there is none, so the present distance stands as CPA.
    if (tm <= 0) {
      t.TCPA = 0;
      t.CPA = present;
      continue;
    }
    t.TCPA = tm;
    POINT ownAt = {0, 0};
    POINT tgtAt = {0, 0};
    // Both are run forward to tm, each with the scale of its own northing, and measured there, so
    // CPA has the same unit as the present distance.
    vStep(own, hOwn, nRun(own.y, kn, tm), ownAt);
    vStep(p, hTgt, nRun(p.y, t.Sog, tm), tgtAt);
    T_NMEA_vCalculateDistance(ownAt, tgtAt, &t.CPA);
  }
}

// Alarms if the target is within the distance limit now, if its CPA is within it and due in time,
// or if both boats will be that close at the time limit. With limits of 0.5 and 10 minutes, a
// target 3 away with CPA 0.2 and TCPA 8 alarms.
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pAisInfo) {
  if (pAisInfo == nullptr) return FALSE;
  const aisTargetINFO &t = pAisInfo->aisInfo;
  if (!t.validityFlag[SHIPPOS_FLAG_INDEX]) return FALSE;
  const POINT p = ptTarget(t);
  bool bHeading = false;
  const float fHeading = fOwnHeading(&bHeading);
  // A limit that can't be fetched stays 0, and no distance above 0 can then be within it.
  float fCpaLimit = 0;
  U32 u32TcpaLimit = 0;
  H_DATABASE_bFetchFloat(FCID("SCPA"), &fCpaLimit, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("STCP"), &u32TcpaLimit, nullptr, nullptr);
  S32 nLat = 0, nLon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, &bLon, nullptr) || !bLon)
    return FALSE;
  const POINT own = {nLon, nLat};
  FLOAT d = 0;
  T_NMEA_vCalculateDistance(own, p, &d);
  if (d > 0 && d <= fCpaLimit) return TRUE;
  // TCPA 0 marks a target that is not closing, which only the present distance above can make an
  // alarm.
  if (t.CPA > fCpaLimit || t.TCPA <= 0) return FALSE;
  if (t.TCPA <= static_cast<double>(u32TcpaLimit)) return TRUE;
  // Within the distance but beyond the time: where are both at the time limit?
  POINT ownAt = {0, 0};
  POINT tgtAt = {0, 0};
  // A missing speed is fetched as 0, which leaves the own boat where it is.
  T_NMEA_vCalFuturePos(&own, dKnots(fFetch(FCID("ISOG"))), fHeading, u32TcpaLimit, &ownAt);
  T_NMEA_vCalFuturePos(&p, t.Sog, t.Cog, u32TcpaLimit, &tgtAt);
  T_NMEA_vCalculateDistance(ownAt, tgtAt, &d);
  return (d > 0 && d <= fCpaLimit) ? TRUE : FALSE;
}

// The buffer must hold the longest text, since no size is passed.
void T_NMEA_vGetShipTypeStr(U32 nShipType, U32 nLang, char *pShipTypeStr) {
  if (pShipTypeStr == nullptr) return;
  const char **table = nullptr;
  const U32 t = nShipType;
  if (t >= 20 && t <= 29)
    table = Wing_In_Ground;
  else if (t == 30)
    table = Fishing;
  else if (t == 31 || t == 32)
    table = Towing;
  else if (t == 33)
    table = Dredger;
  else if (t == 34)
    table = Dive_Vessel;
  else if (t == 35)
    table = Millitary;
  else if (t == 36)
    table = Sailing;
  else if (t == 37)
    table = Passenger;
  else if (t == 38 || t == 39)
    table = Reserved;
  else if (t >= 40 && t <= 49)
    table = High_Speed_Craft;
  else if (t == 50)
    table = Pilot_Vessel;
  else if (t == 52)
    table = Tugs;
  else if (t == 53)
    table = Port_Tenders;
  else if (t == 54)
    table = Vessel_With_Antipollution;
  else if (t == 55)
    table = Law_Enforcement;
  else if (t == 56 || t == 57)
    table = Spare_For_Assignment;
  else if (t == 58)
    table = Medical_Transport;
  else if (t == 59)
    table = RR_Resolution_N18;
  else if (t >= 60 && t <= 69)
    table = Passenger;
  else if (t >= 70 && t <= 79)
    table = Cargo;
  else if (t >= 80 && t <= 89)
    table = Tanker;
  else if (t >= 90 && t <= 99)
    table = Unknown;
  // Codes without a table, such as 0 to 19, 51 and those from 100 up, give a single blank.
  if (table == nullptr) {
    ut_strcpy(pShipTypeStr, " ");
    return;
  }
  // Each table needs 22 entries. A language beyond them, or one without a text, falls back to
  // entry 0.
  const char *text = table[nLang < 22 ? nLang : 0];
  ut_strcpy(pShipTypeStr, text != nullptr ? text : table[0]);
}
