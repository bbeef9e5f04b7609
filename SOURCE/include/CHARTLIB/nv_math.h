// Navigation math of the chart engine: Mercator metres and degrees, rhumb-line
// course and distance, range and bearing, midpoints, apparent wind and unit
// conversions. Pure functions: no state, no locks, callable from any thread.
#pragma once

#include "types.h"

typedef double DOUBLE;
// The chart engine's 8-byte real.
typedef double FLOAT;
// The same types as the raster library's (a repeated typedef is allowed).
typedef S32 BOOL;
typedef U32 ERRORCODE;

// Latitude and longitude in degrees, north and east positive.
typedef struct tag_position {
  DOUBLE lat;
  DOUBLE lon;
} POSITION;

// Range in nautical miles, bearing in degrees clockwise from north.
typedef struct tag_polar {
  FLOAT Range;
  FLOAT Bearing;
} POLAR;

// Degrees, minutes and seconds of latitude, then of longitude (signed).
typedef struct tag_geographic {
  DOUBLE LatDeg;
  DOUBLE LatMin;
  DOUBLE LatSec;
  DOUBLE LonDeg;
  DOUBLE LonMin;
  DOUBLE LonSec;
} GEOGRAPHIC;

typedef struct tag_timetogo {
  S32 Hours;
  S8 Minutes;
  S8 Seconds;
} TIMETOGO;

// Status words: success, failures (below 0x10000000) and remarks (0x1000xxxx).
constexpr ERRORCODE NV_OK = 0x80000000u;
constexpr ERRORCODE NV_ERR_LATITUDE = 0x2001u;
constexpr ERRORCODE NV_ERR_LONGITUDE = 0x2002u;
constexpr ERRORCODE NV_ERR_ROUTE_POINT = 0x2003u;
constexpr ERRORCODE NV_ERR_DISTANCE = 0x2004u;
constexpr ERRORCODE NV_ERR_ANGLE = 0x2005u;
constexpr ERRORCODE NV_ERR_RATE = 0x2006u;
constexpr ERRORCODE NV_REM_SPEED = 0x10002001u;
constexpr ERRORCODE NV_REM_DISTANCE = 0x10002002u;
constexpr ERRORCODE NV_REM_SAME_POINT = 0x10002007u;

// Limits of the Mercator plane in metres.
constexpr S32 NV_MAX_X = 20038300;
constexpr S32 NV_MAX_Y = 15433198;
constexpr S32 NV_TURN_X = 40076600;

// NV_CONV: conversions.
ERRORCODE nv_MeterToDegr(const POINT *point, POSITION *pos);
ERRORCODE nv_DegrToMeter(const POSITION *pos, POINT *point);
ERRORCODE nv_GeographicToMeters(POINT *point, const GEOGRAPHIC *geo);
ERRORCODE nv_MetersToGeographic(const POINT *point, GEOGRAPHIC *geo);
ERRORCODE nv_SessToDecm(S32 degrees, S32 minutes, S32 seconds, DOUBLE *decimal);
S32 nv_AllAround(S32 dx);
DOUBLE nv_Coangle(DOUBLE angle);
DOUBLE nv_RoundTo360(DOUBLE angle);
DOUBLE nv_MagHead(DOUBLE trueHeading, DOUBLE variation);
DOUBLE nv_TrueHead(DOUBLE magHeading, DOUBLE variation);
DOUBLE nv_FeetMeters(DOUBLE value, BOOL bFeetToMeters);
DOUBLE nv_FathomsMeters(DOUBLE value, BOOL bFathomsToMeters);
DOUBLE nv_NMilesKilometers(DOUBLE value, BOOL bKilometersToNMiles);
DOUBLE nv_NMilesTMiles(DOUBLE value, BOOL bStatuteToNautical);
DOUBLE nv_LitersGallons(DOUBLE value, BOOL bLitersToGallons);
ERRORCODE nv_ExpOfTwo(S32 value, S32 *exponent);

// NV_CALC: courses and positions.
ERRORCODE nv_RouteAngle(const POINT *from, const POINT *to, DOUBLE *angle);
ERRORCODE nv_GeoRouteAngle(const POSITION *from, const POSITION *to, DOUBLE *angle);
ERRORCODE nv_PolarToGeographic(POINT origin, POLAR polar, POINT *result);
ERRORCODE nv_CenteredSquare(POINT centre, DOUBLE halfSide, POINT *lowerLeft, POINT *upperRight);
ERRORCODE nv_MiddlePosition(const POSITION *a, const POSITION *b, POSITION *middle);
ERRORCODE nv_MiddleMMPosition(const POINT *a, const POINT *b, POINT *middle);

// NV_DISTN: distances, times and consumption.
ERRORCODE nv_CalcDistance(const POSITION *from, const POSITION *to, DOUBLE course, DOUBLE *distance);
ERRORCODE nv_CalcRngBrg(const POINT *from, const POINT *to, DOUBLE variation, POLAR *polar);
ERRORCODE nv_DistCorrection(DOUBLE latitude, DOUBLE *factor);
ERRORCODE nv_CalcTimeToGo(const DOUBLE *distance, DOUBLE speed, TIMETOGO *time);
ERRORCODE nv_DieselConsumption(DOUBLE distance, DOUBLE speed, DOUBLE rate, DOUBLE *consumption);

// NV_APPWD: apparent wind (also the motion of a target relative to the boat).
ERRORCODE nv_CalcAppWind(DOUBLE windAngle, DOUBLE windSpeed, DOUBLE heading, DOUBLE boatSpeed, DOUBLE *appSpeed,
                         DOUBLE *appAngle, DOUBLE *appDirection);
