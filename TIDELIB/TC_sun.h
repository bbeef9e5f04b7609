// Sun and moon: rise and set times for a position and a day, and the moon's
// quarters. Positions and searches work in double precision on Julian dates;
// the quarters used by the tide predictions are integer seconds from the
// first new moon of 2000 plus a generated correction table.
#pragma once

#include <array>

#include "TIDELIB/tc_tides.h"
#include "fixed.h"

// The correction in seconds of each quarter's approximation (tools/moonphase).
constexpr S32 TC_MOON_QUARTERS = 2524;
extern const std::array<S16, TC_MOON_QUARTERS> moon_phase_correction;

constexpr double TC_PI = 3.141592653589;
constexpr double TC_TWO_PI = 6.283185307178;
constexpr double TC_HALF_PI = 1.5707963267945;
constexpr double TC_THREE_HALF_PI = 4.7123889803834995;
constexpr double TC_DEG_TO_RAD = 0.01745329251994;
constexpr double TC_RAD_TO_DEG = 57.2957795130823;
constexpr double TC_RAD_TO_HOURS = 3.819718634;
constexpr double TC_HOURS_TO_RAD = 0.2617993878132;
constexpr double TC_HORIZON = -0.83;  // degrees, for the sun and the moon
constexpr double TC_NO_JULIAN = -1.0e10;  // a failed search's Julian date

enum : SINT { TC_SUN = 1, TC_MOON = 2 };

double tc_sign(double x);
double tc_atan_circ(double x, double y);
ERRORCODE tc_julian2time_t(double jd, SLONG *t);
ERRORCODE tc_time_t2julian(SLONG t, double *jd);
ERRORCODE tc_lst(double jd, double lonHoursWest, double *lst);
ERRORCODE tc_altit(double dec, double ha, double lat, double *alt);
ERRORCODE tc_lpsun(double jd, double *ra, double *dec);
ERRORCODE tc_lpmoon(double jd, double lat, double lst, double *ra, double *dec);
ERRORCODE tc_body_altitude(double jd, double lat, double lonHoursWest, SINT body, double *alt);
ERRORCODE tc_jd_sun_alt(double target, double guess, double lat, double lonHoursWest, SINT body, BOOLEAN *rising,
                        double *jd);
// The next rise or set of the body from *jd in the direction (1 or -1).
ERRORCODE tc_find_next_body_event(double *jd, double lat, double lonHoursWest, SINT direction, BOOLEAN *rising,
                                  SINT body);
ERRORCODE tc_next_sun_event(SLONG *t, double lat, double lon, SINT direction, BOOLEAN *rising);
ERRORCODE tc_next_moon_event(SLONG *t, double lat, double lon, SINT direction, BOOLEAN *rising);
ERRORCODE tc_flmoon(SINT lunation, SINT code, double *jd);

// Quarters in library seconds (since 2000-01-01 00:00 UTC). Quarters past
// the table's last, or before its first, answer TC_ERR_DATE.
S32 moon_approximated_phase(S32 n);
ERRORCODE moon_quarter_time(S32 n, S32 *t);
ERRORCODE next_moon_phase(S32 t, S32 *event, SINT *code);
ERRORCODE previous_moon_phase(S32 t, S32 *event, SINT *code);
// Lunations since the first new moon of 2000; outside the table's range the
// status (when asked for) is TC_ERR_DATE and the result 0.
fixed moon_phase_fraction(S32 t, ERRORCODE *status = nullptr);
fixed TC_moon_phase_fraction(SLONG t, ERRORCODE *status = nullptr);
ERRORCODE TC_next_moon_phase(SLONG t, SLONG *event, SINT *code);
ERRORCODE TC_previous_moon_phase(SLONG t, SLONG *event, SINT *code);
