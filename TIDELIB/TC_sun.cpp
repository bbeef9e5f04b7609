// Sun and moon: low-precision positions of the Astronomical Almanac, a secant
// search for the moment a body crosses the horizon, and the moon's quarters.
#include "TC_sun.h"

#include <algorithm>
#include <cmath>

#include "TC_NOAA.h"

namespace {

// Julian days begin at noon, so midnight UTC falls on a half: this is 1970-01-01 00:00, and J2000
// below is noon of 2000-01-01.
constexpr double UNIX_EPOCH_JD = 2440587.5;
constexpr double J2000 = 2451545.0;
constexpr double GUESS_STEP = 4.0 / 24.0;   // days between the search's first guesses
constexpr double CONVERGED = 0.00017361;    // 15 seconds, in days
constexpr double MAX_DRIFT = 0.5;           // days from the first guess
// The convergence test runs up to 13 times, with at most 12 moves between the tests.
constexpr int MAX_STEPS = 13;
// Polar day or night has no event for months: the open searches give up after
// a year, the day's searches two days past the date's midnight.
constexpr double OPEN_SEARCH_DAYS = 400.0;
constexpr double DAY_SEARCH_DAYS = 2.0;
constexpr SLONG DAY = 86400;
constexpr S32 FIRST_QUARTER = 483638;  // the first new moon of 2000, approximately
constexpr S32 QUARTER = 637861;        // mean seconds between quarters
constexpr SLONG FIRST_DATE = 949363200;  // 2000-02-01 00:00

double sind(double d) { return std::sin(d * TC_DEG_TO_RAD); }
double cosd(double d) { return std::cos(d * TC_DEG_TO_RAD); }
// Keeps the sign of x: frac(-1.25) is -0.25, so a caller wrapping a negative angle must add a full
// turn itself.
double frac(double x) { return x - std::trunc(x); }

// The search of the next event of the kind wanted from jd0, giving up once
// the guesses pass the limit (days from jd0).
ERRORCODE find_event(double *jd, double lat, double lon, SINT direction, BOOLEAN *rising, SINT body,
                     double limitDays) {
  if (direction != 1 && direction != -1) return TC_ERR_EVENT_TYPE;
  const double jd0 = *jd;
  double alt = 0;
  tc_body_altitude(jd0, lat, lon, body, &alt);
  // The kind follows from the body's altitude at the start. Below the horizon, the next event is a
  // rise and the previous one was a set; above it, the reverse. For example, below and backward
  // gives true != true, so a set is wanted. An altitude exactly at TC_HORIZON counts as above.
  const bool want = (alt < TC_HORIZON) != (direction == -1);
  double guess = jd0;
  while (std::fabs(guess - jd0) <= limitDays) {
    double j = TC_NO_JULIAN;
    BOOLEAN r = FALSE;
    const ERRORCODE status = tc_jd_sun_alt(TC_HORIZON, guess, lat, lon, body, &r, &j);
    // Step before the tests below, because their continue would otherwise retry the same guess
    // without end.
    guess += direction * GUESS_STEP;
    if (status != TC_OK || j < 0) continue;
    // The secant search may drift up to half a day either way from its guess, so it can land on an
    // event on the wrong side of the start. Such an event, or one of the other kind, is passed
    // over and the next guess four hours on is tried.
    const bool beyond = direction == 1 ? j > jd0 : j < jd0;
    if (beyond && (r != FALSE) == want) {
      *jd = j;
      *rising = r;
      return TC_OK;
    }
  }
  // The caller's *jd and *rising are still untouched here.
  return TC_ERR_NO_CONVERGENCE;
}

// Takes lon in degrees, east positive, and replaces *t only when an event is found and converted.
ERRORCODE next_event_seconds(SLONG *t, double lat, double lon, SINT direction, BOOLEAN *rising, SINT body,
                             double limitDays) {
  if (direction != 1 && direction != -1) return TC_ERR_EVENT_TYPE;
  double jd = 0;
  tc_time_t2julian(*t, &jd);
  // Start a minute away in the direction of search. Feeding a found event back in would otherwise
  // find it again, since a crossing is only located to about 15 seconds.
  jd += direction * 60.0 / DAY;
  // tc_lst wants longitude in hours, west positive: -75 degrees becomes 5 hours.
  const ERRORCODE status = find_event(&jd, lat, lon * (-1.0 / 15.0), direction, rising, body, limitDays);
  if (status != TC_OK) return status;
  return tc_julian2time_t(jd, t);
}

// Local midnight of the date as Unix seconds.
ERRORCODE local_midnight(SLONG offset, UT_DATE date, SLONG *t0) {
  return ut_date2time(offset, date, 0, t0) == 0 ? TC_OK : TC_ERR_DATE;
}

ERRORCODE local_time(SLONG t, SLONG offset, UT_DATE *date, UT_TIME *time) {
  return ut_time2date(t, date, time, offset) == 0 ? TC_OK : TC_ERR_DATE;
}

}  // namespace

// Zero counts as positive.
double tc_sign(double x) { return x < 0 ? -1.0 : 1.0; }

// Angle of the point (x, y) in radians, from 0 up to a full turn; note that x comes first, unlike
// std::atan2. The origin gives 0.
double tc_atan_circ(double x, double y) {
  if (x == 0) {
    if (y > 0) return TC_HALF_PI;
    if (y < 0) return TC_THREE_HALF_PI;
    return 0;
  }
  double a = std::atan(y / x);
  // atan cannot tell opposite quadrants apart, so the left half plane gets half a turn. For (-1,
  // -1), atan gives pi/4 and the result is 5 pi/4; for (1, -1), the -pi/4 is lifted by the next
  // line to 7 pi/4.
  if (x < 0) a += TC_PI;
  if (a < 0) a += TC_TWO_PI;
  return a;
}

// The cast drops the fraction of a second rather than rounding: 2440588.0 gives 43200.
ERRORCODE tc_julian2time_t(double jd, SLONG *t) {
  *t = static_cast<SLONG>((jd - UNIX_EPOCH_JD) * DAY);
  return TC_OK;
}

ERRORCODE tc_time_t2julian(SLONG t, double *jd) {
  *jd = UNIX_EPOCH_JD + t / static_cast<double>(DAY);
  return TC_OK;
}

// Local sidereal time in hours for a longitude in hours, west positive.
ERRORCODE tc_lst(double jd, double lon, double *lst) {
  // The sidereal polynomial holds for 0h UT, so find the midnight at or before jd. 2451545.25 goes
  // back to 2451544.5 and leaves ut = 0.75, which is 18:00; 2451545.75 goes back to 2451545.5 and
  // leaves 0.25.
  const double jd0 = frac(jd) < 0.5 ? std::trunc(jd) - 0.5 : std::trunc(jd) + 0.5;
  const double ut = jd - jd0;
  const double T = (jd0 - J2000) / 36525.0;
  const double g = (24110.54841 + 8640184.812866 * T + 0.093104 * T * T - 0.0000062 * T * T * T) / 86400.0;
  // Counted in turns, not hours: sidereal time at midnight, plus the elapsed day stretched to the
  // faster sidereal rate, less the western longitude.
  double s = frac(g) + 1.0027379093 * ut - lon / 24.0;
  s = frac(s) * 24.0;
  if (s < 0) s += 24.0;
  *lst = s;
  return TC_OK;
}

// dec and lat are in degrees but ha is in hours, hence the factor 15. The result is in degrees,
// without refraction.
ERRORCODE tc_altit(double dec, double ha, double lat, double *alt) {
  *alt = std::asin(sind(dec) * sind(lat) + cosd(dec) * cosd(lat) * cosd(15.0 * ha)) * TC_RAD_TO_DEG;
  return TC_OK;
}

// Geocentric position, with ra in hours and dec in degrees. The sun is distant enough that the
// observer's place is not taken into account, unlike for the moon.
ERRORCODE tc_lpsun(double jd, double *ra, double *dec) {
  const double n = jd - J2000;
  const double g = 357.528 + 0.9856003 * n;
  const double lambda = 280.46 + 0.9856474 * n + 1.915 * sind(g) + 0.02 * sind(2 * g);
  const double epsilon = 23.439 - 0.0000004 * n;
  *ra = tc_atan_circ(cosd(lambda), cosd(epsilon) * sind(lambda)) * TC_RAD_TO_HOURS;
  *dec = std::asin(sind(epsilon) * sind(lambda)) * TC_RAD_TO_DEG;
  return TC_OK;
}

// Position as seen from the observer's place, which is why lat and the local sidereal time are
// needed. The moon is so near that the shift from the Earth's centre can reach about a degree.
ERRORCODE tc_lpmoon(double jd, double lat, double lst, double *ra, double *dec) {
  const double T = (jd - J2000) / 36525.0;
  const double lambda = 218.32 + 481267.883 * T + 6.29 * sind(134.9 + 477198.85 * T) -
                        1.27 * sind(259.2 - 413335.38 * T) + 0.66 * sind(235.7 + 890534.23 * T) +
                        0.21 * sind(269.9 + 954397.7 * T) - 0.19 * sind(357.5 + 35999.05 * T) -
                        0.11 * sind(186.6 + 966404.05 * T);
  const double beta = 5.13 * sind(93.3 + 483202.03 * T) + 0.28 * sind(228.2 + 960400.87 * T) -
                      0.28 * sind(318.3 + 6003.18 * T) - 0.17 * sind(217.6 - 407332.2 * T);
  // Horizontal parallax in degrees. Its inverse sine is the distance in Earth radii: 0.9508 gives
  // about 60.3.
  const double p = 0.9508 + 0.0518 * cosd(134.9 + 477198.85 * T) + 0.0095 * cosd(259.2 - 413335.38 * T) +
                   0.0078 * cosd(235.7 + 890534.23 * T) + 0.0028 * cosd(269.9 + 954397.7 * T);
  const double r = 1.0 / sind(p);
  const double s = lst * TC_HOURS_TO_RAD;
  // Equatorial coordinates in Earth radii, minus the observer's own position on a unit sphere.
  // 0.9175 and 0.3978 are the cosine and sine of the obliquity of the ecliptic.
  double x = r * cosd(beta) * cosd(lambda) - cosd(lat) * std::cos(s);
  double y = r * (0.9175 * cosd(beta) * sind(lambda) - 0.3978 * sind(beta)) - cosd(lat) * std::sin(s);
  double z = r * (0.3978 * cosd(beta) * sind(lambda) + 0.9175 * sind(beta)) - sind(lat);
  const double length = std::sqrt(x * x + y * y + z * z);
  // Back to unit length, since asin below needs z as a direction cosine.
  x /= length;
  y /= length;
  z /= length;
  *ra = tc_atan_circ(x, y) * TC_RAD_TO_HOURS;
  *dec = std::asin(z) * TC_RAD_TO_DEG;
  return TC_OK;
}

// Any body other than TC_MOON is treated as the sun. lat is in degrees and lon in hours, west
// positive.
ERRORCODE tc_body_altitude(double jd, double lat, double lon, SINT body, double *alt) {
  double lst = 0, ra = 0, dec = 0;
  tc_lst(jd, lon, &lst);
  if (body == TC_MOON)
    tc_lpmoon(jd, lat, lst, &ra, &dec);
  else
    tc_lpsun(jd, &ra, &dec);
  // The hour angle may be negative or exceed 24 hours; tc_altit only takes its cosine, so it needs
  // no wrapping.
  return tc_altit(dec, lst - ra, lat, alt);
}

// Secant search for the moment the altitude equals target. On failure *jd becomes TC_NO_JULIAN and
// *rising is left alone.
ERRORCODE tc_jd_sun_alt(double target, double guess, double lat, double lon, SINT body, BOOLEAN *rising,
                        double *jd) {
  double a0 = 0, a = 0;
  tc_body_altitude(guess, lat, lon, body, &a0);
  double j = guess + 0.002;
  tc_body_altitude(j, lat, lon, body, &a);
  // The second point lies 0.002 day after the guess, so multiplying by 500 gives degrees per day.
  double slope = (a - a0) * 500.0;
  for (int count = 1;; ++count) {
    if (slope == 0) break;
    // With target 0, altitude -3 and slope 300 degrees a day, the step is 0.01 day, or 14.4
    // minutes.
    const double step = (target - a) / slope;
    if (std::fabs(step) < CONVERGED) {
      double before = 0;
      // Comparing with the altitude five seconds earlier tells a rise from a set.
      tc_body_altitude(j - 5.0 / DAY, lat, lon, body, &before);
      *rising = before < a ? TRUE : FALSE;
      *jd = j;
      return TC_OK;
    }
    if (count == MAX_STEPS) break;
    j += step;
    // Near-level slopes produce huge steps; stop rather than converge on an event of some distant
    // day.
    if (std::fabs(j - guess) > MAX_DRIFT) break;
    double next = 0;
    tc_body_altitude(j, lat, lon, body, &next);
    // step cannot be zero here, because anything shorter than CONVERGED has already returned.
    slope = (next - a) / step;
    a = next;
  }
  *jd = TC_NO_JULIAN;
  return TC_ERR_NO_CONVERGENCE;
}

// lon goes to the search unconverted, so it is in hours, west positive, unlike the degrees of the
// functions taking seconds.
ERRORCODE tc_find_next_body_event(double *jd, double lat, double lon, SINT direction, BOOLEAN *rising, SINT body) {
  const double start = *jd;
  *jd += direction * 60.0 / DAY;
  const ERRORCODE status = find_event(jd, lat, lon, direction, rising, body, OPEN_SEARCH_DAYS);
  // Undo the one-minute nudge, so a failed call leaves the caller's time as it was.
  if (status != TC_OK) *jd = start;
  return status;
}

ERRORCODE tc_next_sun_event(SLONG *t, double lat, double lon, SINT direction, BOOLEAN *rising) {
  return next_event_seconds(t, lat, lon, direction, rising, TC_SUN, OPEN_SEARCH_DAYS);
}

ERRORCODE tc_next_moon_event(SLONG *t, double lat, double lon, SINT direction, BOOLEAN *rising) {
  const ERRORCODE status = next_event_seconds(t, lat, lon, direction, rising, TC_MOON, OPEN_SEARCH_DAYS);
  // Every failure is reported as TC_ERR_EVENT_TYPE, including a search that ran out of days.
  return status == TC_OK ? TC_OK : TC_ERR_EVENT_TYPE;
}

namespace {

// Sun events from *t on, each written to out as local time, until one of the
// kind wanted: false when the search ends, repeats or leaves the day first.
bool sun_event_of_day(SLONG *t, SLONG t0, SLONG offset, double lat, double lon, bool wantRise, UT_TIME *out,
                      ERRORCODE *status) {
  for (;;) {
    const SLONG before = *t;
    BOOLEAN rising = FALSE;
    // The minute's nudge inside moves each pass on to a later event; an unchanged time would loop
    // forever, so it ends the search.
    if (next_event_seconds(t, lat, lon, 1, &rising, TC_SUN, DAY_SEARCH_DAYS) != TC_OK || *t == before) return false;
    UT_DATE d = 0;
    // out is written before the event is checked, so after a false return it may hold the time of
    // an event of the other kind or of the next day.
    if (local_time(*t, offset, &d, out) != TC_OK) {
      *status = TC_ERR_DATE;
      return false;
    }
    // The day is a fixed 86400 seconds from t0, and an event exactly at its end still counts.
    if (*t - t0 > DAY) return false;
    if ((rising != FALSE) == wantRise) return true;
  }
}

}  // namespace

ERRORCODE tc_GetSunriseSunset(SLONG offset, UT_DATE date, FLOAT lat, FLOAT lon, UT_TIME *rise, UT_TIME *set) {
  SLONG t0 = 0;
  if (local_midnight(offset, date, &t0) != TC_OK) return TC_ERR_DATE;
  ERRORCODE failure = TC_OK;
  SLONG t = t0;
  const bool risen = sun_event_of_day(&t, t0, offset, lat, lon, true, rise, &failure);
  // A failed conversion aborts the call, whereas a plain false only means that the day has no such
  // event.
  if (failure != TC_OK) return failure;
  // The set: the first one from the rise (or midnight) on.
  if (!risen) t = t0;
  const bool set_ = sun_event_of_day(&t, t0, offset, lat, lon, false, set, &failure);
  if (failure != TC_OK) return failure;
  if (set_) return risen ? TC_OK : TC_ERR_NO_SUNRISE;
  return risen ? TC_ERR_NO_SUNSET : TC_ERR_NO_SUN_EVENT;
}

ERRORCODE tc_GetMoonriseMoonset(SLONG offset, UT_DATE date, FLOAT lat, FLOAT lon, UT_TIME *rise, UT_TIME *set) {
  SLONG t0 = 0;
  if (local_midnight(offset, date, &t0) != TC_OK) return TC_ERR_DATE;
  SINT day = 0;
  ut_getday(date, &day);
  // Up to two events from midnight; a search that finds none within two days
  // (the moon circumpolar or below the horizon) leaves that output alone.
  bool onDay[2] = {false, false};  // rise, set
  SLONG t = t0;
  for (int i = 0; i < 2; ++i) {
    BOOLEAN rising = FALSE;
    if (next_event_seconds(&t, lat, lon, 1, &rising, TC_MOON, DAY_SEARCH_DAYS) != TC_OK) break;
    UT_DATE d = 0;
    // An event after the date still stores its time. If the moon rises at 23:50 and sets the next
    // day, set holds that later time while the result is TC_ERR_ONLY_MOONRISE.
    if (local_time(t, offset, &d, rising != FALSE ? rise : set) != TC_OK) return TC_ERR_DATE;
    SINT eventDay = 0;
    ut_getday(d, &eventDay);
    onDay[rising != FALSE ? 0 : 1] = eventDay == day;
  }
  if (onDay[0] && onDay[1]) return TC_OK;
  if (onDay[1]) return TC_ERR_ONLY_MOONSET;
  if (onDay[0]) return TC_ERR_ONLY_MOONRISE;
  return TC_ERR_NO_MOON_EVENT;
}

// Meeus' phases of the moon (Astronomical Formulae for Calculators):
// lunation 0 is the new moon of January 1900.
ERRORCODE tc_flmoon(SINT lunation, SINT code, double *jd) {
  // Quarters are fractions of a lunation: code 1, the first quarter, adds 0.25.
  const double k = lunation + code / 4.0;
  const double T = k / 1236.85, T2 = T * T, T3 = T2 * T;
  // Mean time of the phase; the periodic terms below shift it by up to several hours.
  double j = 2415020.75933 + 29.53058868 * k + 0.0001178 * T2 - 0.000000155 * T3 +
             0.00033 * sind(166.56 + 132.87 * T - 0.009173 * T2);
  const double M = 359.2242 + 29.10535608 * k - 0.0000333 * T2 - 0.00000347 * T3;
  const double Mp = 306.0253 + 385.81691806 * k + 0.0107306 * T2 + 0.00001236 * T3;
  const double F = 21.2964 + 390.67050646 * k - 0.0016528 * T2 - 0.00000239 * T3;
  // New and full moon share one set of coefficients, the two quarters another.
  if (code == 0 || code == 2) {
    j += (0.1734 - 0.000393 * T) * sind(M) + 0.0021 * sind(2 * M) - 0.4068 * sind(Mp) + 0.0161 * sind(2 * Mp) -
         0.0004 * sind(3 * Mp) + 0.0104 * sind(2 * F) - 0.0051 * sind(M + Mp) - 0.0074 * sind(M - Mp) +
         0.0004 * sind(2 * F + M) - 0.0004 * sind(2 * F - M) - 0.0006 * sind(2 * F + Mp) +
         0.001 * sind(2 * F - Mp) + 0.0005 * sind(M + 2 * Mp);
  } else {
    j += (0.1721 - 0.0004 * T) * sind(M) + 0.0021 * sind(2 * M) - 0.628 * sind(Mp) + 0.0089 * sind(2 * Mp) -
         0.0004 * sind(3 * Mp) + 0.0079 * sind(2 * F) - 0.0119 * sind(M + Mp) - 0.0047 * sind(M - Mp) +
         0.0003 * sind(2 * F + M) - 0.0004 * sind(2 * F - M) - 0.0006 * sind(2 * F + Mp) +
         0.0021 * sind(2 * F - Mp) + 0.0003 * sind(M + 2 * Mp) + 0.0004 * sind(M - 2 * Mp) -
         0.0003 * sind(2 * M + Mp);
    const double w = 0.0028 - 0.0004 * cosd(M) + 0.0003 * cosd(Mp);
    // The quarters' extra term has opposite signs: added for the first, subtracted for the last.
    // Any code other than 0, 1 or 2 counts as the last.
    j += code == 1 ? w : -w;
  }
  *jd = j;
  return TC_OK;
}

// ---- The quarters of the predictions: integer seconds from 2000 ----

S32 moon_approximated_phase(S32 n) {
  const fixed angle = static_cast<fixed>(0x8F56u + 0x4497u * static_cast<U32>(n));
  // With 32-bit signed arithmetic, FIRST_QUARTER + QUARTER * n overflows from n = 3366 on, which
  // bounds how far the table could be extended.
  return FIRST_QUARTER + QUARTER * n - 24 * round_fixed_to_int(fixed_multiply(0x7466C8B, fixed_positive_sin(angle)));
}

// The approximation plus a per-quarter correction from the table; the range check keeps n inside
// that table.
ERRORCODE moon_quarter_time(S32 n, S32 *t) {
  if (n < 0 || n >= TC_MOON_QUARTERS) return TC_ERR_DATE;
  *t = moon_approximated_phase(n) + moon_phase_correction[static_cast<size_t>(n)];
  return TC_OK;
}

ERRORCODE next_moon_phase(S32 t, S32 *event, SINT *code) {
  S32 n = 0;
  if (t >= FIRST_QUARTER) {
    n = (t - FIRST_QUARTER) / QUARTER;
    // True quarters stray from the mean spacing, so start one early and walk up. For t = 1759370
    // the division gives 2 and the walk starts at 1.
    if (n > 0) --n;
  }
  S32 q = 0;
  for (;; ++n) {
    if (moon_quarter_time(n, &q) != TC_OK) return TC_ERR_DATE;
    // Strictly later: a quarter falling exactly on t is skipped.
    if (q > t) break;
  }
  *event = q;
  *code = n & 3;
  return TC_OK;
}

ERRORCODE previous_moon_phase(S32 t, S32 *event, SINT *code) {
  S32 n = 2;
  // Start above the estimate and walk down, capped at the table's last entry.
  if (t >= FIRST_QUARTER) n = std::min((t - FIRST_QUARTER) / QUARTER + 2, TC_MOON_QUARTERS - 1);
  // Past the table's last quarter a later one may lie before t: refuse.
  S32 q = 0;
  moon_quarter_time(TC_MOON_QUARTERS - 1, &q);
  if (t > q) return TC_ERR_DATE;
  for (;; --n) {
    // Walking below quarter 0 ends here, so a t at or before the first new moon is an error.
    if (moon_quarter_time(n, &q) != TC_OK) return TC_ERR_DATE;
    if (q < t) break;
  }
  *event = q;
  *code = n & 3;
  return TC_OK;
}

fixed moon_phase_fraction(S32 t, ERRORCODE *status) {
  // Assume failure, so that the early returns of 0 need not set it; status may be null.
  if (status != nullptr) *status = TC_ERR_DATE;
  S32 n = -2;
  // The multiply and shift stand in for a division by QUARTER, as 2^47 / 220639745 is about
  // 637861. The product needs 64 bits. Subtracting 2 makes the walk start safely low.
  if (t >= FIRST_QUARTER) n = static_cast<S32>((static_cast<S64>(t - FIRST_QUARTER) * 220639745) >> 47) - 2;
  // The first quarter has no predecessor in the table.
  n = std::max(n, 1);
  S32 previous = 0, q = 0;
  if (moon_quarter_time(n - 1, &previous) != TC_OK || t < previous) return 0;
  for (;; ++n) {
    if (moon_quarter_time(n, &q) != TC_OK) return 0;
    // A t exactly on quarter n ends the walk at n with fraction 1, which gives the same total as
    // fraction 0 of the next interval.
    if (q >= t) break;
    previous = q;
  }
  const fixed fraction = fixed_long_ratio(static_cast<U32>(t - previous), static_cast<U32>(q - previous));
  if (status != nullptr) *status = TC_OK;
  // n - 1 whole quarters plus the part of the current one: halfway between quarters 4 and 5 this
  // is 4.5 before scaling.
  return fixed_scale(fixed_add(fraction, int_to_fixed(n - 1)), 4);
}

fixed TC_moon_phase_fraction(SLONG t, ERRORCODE *status) {
  // The unsigned subtraction wraps, and the cast turns times before the epoch negative: an hour
  // before it becomes -3600.
  return moon_phase_fraction(static_cast<S32>(static_cast<U32>(t) - TC_EPOCH_2000), status);
}

namespace {

// Shared by both directions: shifts Unix seconds to the table's epoch, runs the search and shifts
// the event back. *event is only written on success.
template <class Search>
ERRORCODE unix_phase(SLONG t, SLONG *event, SINT *code, Search search) {
  S32 e = 0;
  const ERRORCODE status = search(static_cast<S32>(static_cast<U32>(t) - TC_EPOCH_2000), &e, code);
  if (status != TC_OK) return status;
  *event = static_cast<SLONG>(static_cast<U32>(e) + TC_EPOCH_2000);
  return TC_OK;
}

ERRORCODE next_prev_phase(SLONG offset, UT_DATETIME *when, SINT *phase, SINT direction) {
  SLONG day = 0;
  // The lower limit is tested on the calendar date alone, with offset 0, so the same dates are
  // refused in every time zone.
  if (ut_date2time(0, when->Date, 0, &day) != 0) return TC_ERR_DATE;
  if (day < FIRST_DATE) return TC_ERR_BEFORE_2000;
  SLONG t = 0;
  if (ut_date2time(offset, when->Date, when->Time, &t) != 0) return TC_ERR_DATE;
  SLONG event = 0;
  const ERRORCODE status =
      direction == 1 ? TC_next_moon_phase(t, &event, phase) : TC_previous_moon_phase(t, &event, phase);
  if (status != TC_OK) return status;
  // *when is replaced by the event's local date and time only once a phase has been found.
  return local_time(event, offset, &when->Date, &when->Time);
}

}  // namespace

ERRORCODE TC_next_moon_phase(SLONG t, SLONG *event, SINT *code) { return unix_phase(t, event, code, next_moon_phase); }

ERRORCODE TC_previous_moon_phase(SLONG t, SLONG *event, SINT *code) {
  return unix_phase(t, event, code, previous_moon_phase);
}

// when is a copy, so the moment of the quarter is discarded and only its code reaches the caller.
// At the exact second of a quarter this is still the preceding one.
ERRORCODE tc_GetMoonPhase(SLONG offset, UT_DATETIME when, SINT *phase) {
  return next_prev_phase(offset, &when, phase, -1);
}
ERRORCODE tc_GetPrevMoonPhase(SLONG offset, UT_DATETIME *when, SINT *phase) {
  return next_prev_phase(offset, when, phase, -1);
}
ERRORCODE tc_GetNextMoonPhase(SLONG offset, UT_DATETIME *when, SINT *phase) {
  return next_prev_phase(offset, when, phase, 1);
}
