// The tide and current library: predictions for the tide and current
// stations of a chart file's port database. Runs in the caller's thread; the
// only state is the port table's harmonic area, so calls on one port table
// must not overlap. Every call returns a status word: TC_OK for success.
#pragma once

#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/ut_utils.h"

typedef double FLOAT;

constexpr ERRORCODE TC_OK = 0x80000000u;
constexpr ERRORCODE TC_ERR_NO_CURRENT_DATA = 0x10011u;     // daily currents: the port has none
constexpr ERRORCODE TC_ERR_NO_BRACKET = 0x10018u;          // BA secondary: no bracketing reference times
constexpr ERRORCODE TC_ERR_NO_CONVERGENCE = 0x1001Cu;      // rise or set search did not converge
constexpr ERRORCODE TC_ERR_EVENT_TYPE = 0x1001Du;          // an event or direction the call cannot use
constexpr ERRORCODE TC_ERR_CONSTITUENTS = 0x1001Eu;        // more than 150 constituents
constexpr ERRORCODE TC_ERR_METHOD = 0x1001Fu;              // prediction method not supported by this call
constexpr ERRORCODE TC_ERR_DATE = 0x10021u;                // invalid date or time, or outside the time scale
constexpr ERRORCODE TC_ERR_REFERENCE = 0x10023u;           // a reference station of a type that cannot serve
constexpr ERRORCODE TC_ERR_STEP = 0x10024u;                // series step of 0
constexpr ERRORCODE TC_ERR_NO_STATION_DATA = 0x10010017u;  // no station data of this kind, or a value missing
constexpr ERRORCODE TC_ERR_BEFORE_2000 = 0x1001001Eu;      // date before 1 February 2000

// Event and point types.
enum : UCHAR {
  TC_HIGH_WATER = 0,
  TC_LOW_WATER = 1,
  TC_ABOVE_DATUM = 2,
  TC_BELOW_DATUM = 3,
  TC_RISING = 4,
  TC_FALLING = 5,
  TC_NO_TIDE = 6,
  TC_NO_CURRENT = 8,
};

typedef struct tag_tide {
  UCHAR Type;
  UT_TIMEOFS Time;  // HHMMSS from the start day's midnight (local)
  FLOAT Intensity;  // height in metres
} TIDE;

typedef struct tag_current {
  UCHAR Type;
  UT_TIMEOFS Time;
  FLOAT Direction;  // degrees, magnetic variation added
  FLOAT Intensity;  // knots
} CURRENT;

typedef struct tag_tides {
  TIDE Tide[5];
} DAILY_TIDES;

typedef struct tag_currents {
  CURRENT Curr[11];
} DAILY_CURRENTS;

// Series: hours x 20 / step records, step in units of 3 minutes.
ERRORCODE tc_GetTidesByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME start, SLONG hours, U16 step, TIDE *out);
ERRORCODE tc_GetTidesByPortName(BPTABLE *tbl, const char *name, UT_DATETIME start, SLONG hours, U16 step,
                                TIDE *out);
ERRORCODE tc_GetCurrentsByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME start, SLONG hours, U16 step,
                                   CURRENT *out);
ERRORCODE tc_GetCurrentsByPortName(BPTABLE *tbl, const char *name, UT_DATETIME start, SLONG hours, U16 step,
                                   CURRENT *out);
ERRORCODE tc_GetTideByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME when, TIDE *out);
ERRORCODE tc_GetTideByPortName(BPTABLE *tbl, const char *name, UT_DATETIME when, TIDE *out);
ERRORCODE tc_GetCurrentByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME when, CURRENT *out);
ERRORCODE tc_GetCurrentByPortName(BPTABLE *tbl, const char *name, UT_DATETIME when, CURRENT *out);
ERRORCODE tc_DailyTidesByPortCode(BPTABLE *tbl, SLONG port, UT_DATE date, DAILY_TIDES *out);
ERRORCODE tc_DailyTidesByPortName(BPTABLE *tbl, const char *name, UT_DATE date, DAILY_TIDES *out);
ERRORCODE tc_DailyCurrentsByPortCode(BPTABLE *tbl, SLONG port, UT_DATE date, DAILY_CURRENTS *out);
ERRORCODE tc_DailyCurrentsByPortName(BPTABLE *tbl, const char *name, UT_DATE date, DAILY_CURRENTS *out);
// The port table's LocalTimeOffset (seconds) once the station is found.
ERRORCODE tc_GetTimeMeridian(BPTABLE *tbl, SLONG port, SINT currents, SLONG *out);
ERRORCODE tc_SetLocalTimeOffset(BPTABLE *tbl, UT_TIMEOFS offset);
ERRORCODE tc_SetMagneticVariation(BPTABLE *tbl, FLOAT degrees);
// Direction plus the stored magnetic variation, in [0, 360); 0 and negative
// directions unchanged.
FLOAT tc_MagneticVariation(const BPTABLE *tbl, FLOAT direction);

// Sun and moon for a position (degrees, longitude east positive) and a local
// date; offset is local minus UTC in seconds.
constexpr ERRORCODE TC_ERR_NO_SUNRISE = 0x10010018u;
constexpr ERRORCODE TC_ERR_NO_SUNSET = 0x10010019u;
constexpr ERRORCODE TC_ERR_NO_SUN_EVENT = 0x1001001Au;
constexpr ERRORCODE TC_ERR_ONLY_MOONSET = 0x1001001Bu;
constexpr ERRORCODE TC_ERR_ONLY_MOONRISE = 0x1001001Cu;
constexpr ERRORCODE TC_ERR_NO_MOON_EVENT = 0x1001001Du;
ERRORCODE tc_GetSunriseSunset(SLONG offset, UT_DATE date, FLOAT lat, FLOAT lon, UT_TIME *rise, UT_TIME *set);
ERRORCODE tc_GetMoonriseMoonset(SLONG offset, UT_DATE date, FLOAT lat, FLOAT lon, UT_TIME *rise, UT_TIME *set);
// Moon phase codes: 0 new moon, 1 first quarter, 2 full moon, 3 last quarter.
// The last quarter at or before the moment.
ERRORCODE tc_GetMoonPhase(SLONG offset, UT_DATETIME when, SINT *phase);
// The quarter before (after) the moment; its local date and time replace it.
ERRORCODE tc_GetPrevMoonPhase(SLONG offset, UT_DATETIME *when, SINT *phase);
ERRORCODE tc_GetNextMoonPhase(SLONG offset, UT_DATETIME *when, SINT *phase);
