// Packed decimal dates, times and time offsets, and their conversions to and
// from seconds since 1970 (UTC, the Gregorian calendar).
#include <cstdlib>

#include "CHARTLIB/ut_utils.h"

namespace {

constexpr SLONG kSecondsPerDay = 86400;
constexpr SLONG kMaxOffsetSeconds = 35999999;  // 9,999 h 59 min 59 s
constexpr SLONG kMaxOffset = 99995959;         // the same packed

// Days of the months, index 1 to 12. February's length depends on the year
// and is added per call, so the table never changes and threads may convert
// dates at the same time.
constexpr SINT MonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

SINT DaysInMonth(SINT month, bool bLeap) { return MonthDays[month] + ((month == 2 && bLeap) ? 1 : 0); }

SINT DaysInYear(SINT year) { return ut_yearisleap(year) ? 366 : 365; }

// The month (0-based) and the day of the month of a day of the year (0-based).
void vMonthAndDay(SINT year, SINT dayOfYear, UT_TM *pTm) {
  const bool bLeap = ut_yearisleap(year) != 0;
  SINT month = 1;
  while (month < 12 && dayOfYear >= DaysInMonth(month, bLeap)) dayOfYear -= DaysInMonth(month++, bLeap);
  pTm->tm_mon = month - 1;
  pTm->tm_mday = dayOfYear + 1;
}

// Compares the date and time fields in the order year, month, day, hour,
// minute, second: <0, 0, >0.
int Compare(const UT_TM &a, const UT_TM &b) {
  const SINT fa[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
  const SINT fb[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
  for (int i = 0; i < 6; ++i) {
    if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

SINT ut_yearisleap(SINT year) { return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0; }

SINT ut_calcstime(SLONG seconds, UT_TM *pTm) {
  pTm->tm_hour = seconds / 3600;
  pTm->tm_min = seconds % 3600 / 60;
  pTm->tm_sec = seconds % 60;
  return UT_OK;
}

SINT ut_calcsdate(SINT yearsSince1900, SINT dayOfYear, UT_TM *pTm) {
  vMonthAndDay(yearsSince1900 + 1900, dayOfYear, pTm);
  return UT_OK;
}

SINT ut_calcsUTCdate(SLONG days, UT_TM *pTm) {
  SINT year = 1970;
  while (days >= DaysInYear(year)) days -= DaysInYear(year++);
  pTm->tm_year = year - 1900;
  pTm->tm_yday = days;
  vMonthAndDay(year, days, pTm);
  return UT_OK;
}

SINT ut_gmtime(SLONG seconds, UT_TM *pTm) {
  if (seconds < 0) return UT_NEGATIVE_SECS;
  ut_calcsUTCdate(seconds / kSecondsPerDay, pTm);
  ut_calcstime(seconds % kSecondsPerDay, pTm);
  return UT_OK;
}

SINT ut_yearofuttimet(SLONG seconds, SINT *pYear) {
  UT_TM tm{};
  if (ut_gmtime(seconds, &tm) != UT_OK) return UT_NEGATIVE_SECS;
  *pYear = tm.tm_year + 1900;
  return UT_OK;
}

SINT ut_tm2gmt(SLONG *pSeconds, const UT_TM *pTm) {
  // Bit by bit from 2^30 down: a candidate that is not later than the wanted
  // time is kept.
  SLONG result = 0;
  for (int bit = 30; bit >= 0; --bit) {
    const SLONG candidate = result | (SLONG{1} << bit);
    UT_TM tm{};
    ut_gmtime(candidate, &tm);
    if (Compare(tm, *pTm) <= 0) result = candidate;
  }
  *pSeconds = result;
  UT_TM back{};
  ut_gmtime(result, &back);
  return Compare(back, *pTm) == 0 ? UT_OK : UT_NO_SUCH_TIME;
}

SINT ut_time2date(SLONG seconds, UT_DATE *pDate, UT_TIME *pTime, SLONG offset) {
  const S64 sum = static_cast<S64>(seconds) + offset;
  // A sum beyond 32 bits is what the unit's arithmetic turns negative.
  if (sum < 0 || sum > INT32_MAX) return UT_NEGATIVE_SECS;
  UT_TM tm{};
  ut_gmtime(static_cast<SLONG>(sum), &tm);
  *pDate = static_cast<UT_DATE>(tm.tm_mday * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_year % 100);
  *pTime = static_cast<UT_TIME>(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec);
  return UT_OK;
}

SINT ut_date2time(SLONG base, UT_DATE date, UT_TIME time, SLONG *pSeconds) {
  UT_TM tm{};
  SINT year = 0, hour = 0;
  ut_getyear(date, &year);
  ut_getmonth(date, &tm.tm_mon);
  ut_getday(date, &tm.tm_mday);
  tm.tm_year = year < 70 ? year + 100 : year;
  tm.tm_mon -= 1;
  ut_gethour(time, &hour);
  ut_getmin(time, &tm.tm_min);
  ut_getsec(time, &tm.tm_sec);
  SLONG seconds = 0;
  const SINT status = ut_tm2gmt(&seconds, &tm);
  // The hours are added afterwards, so hours above 23 carry into the next days.
  const SLONG result = static_cast<SLONG>(static_cast<S64>(seconds) + S64{hour} * 3600 - base);
  *pSeconds = result;
  if (status != UT_OK) return status;
  return result < 0 ? UT_NO_SUCH_TIME : UT_OK;
}

SINT ut_timeisvalid(UT_TIME time) {
  return (time > 235959 || time % 10000 / 100 > 59 || time % 100 > 59) ? UT_INVALID : UT_OK;
}

SINT ut_dateisvalid(UT_DATE date) {
  if (date > 311299) return UT_INVALID;
  const U32 month = date % 10000 / 100;
  const U32 day = date / 10000;
  if (month < 1 || month > 12) return UT_INVALID;
  // Every two-digit year divisible by 4 counts as a leap year here.
  const bool bLeap = date % 100 % 4 == 0;
  return (day == 0 || day > static_cast<U32>(DaysInMonth(static_cast<SINT>(month), bLeap))) ? UT_INVALID : UT_OK;
}

SINT ut_mkdatetime(UT_DATETIME *pDateTime, UT_DATE date, UT_TIME time) {
  if (ut_timeisvalid(time) != UT_OK || ut_dateisvalid(date) != UT_OK) return UT_INVALID;
  pDateTime->Date = date;
  pDateTime->Time = time;
  return UT_OK;
}

SINT ut_gettime(UT_DATETIME dateTime, UT_TIME *pTime) {
  *pTime = dateTime.Time;
  return UT_OK;
}

SINT ut_getdate(UT_DATETIME dateTime, UT_DATE *pDate) {
  *pDate = dateTime.Date;
  return UT_OK;
}

SINT ut_gethour(UT_TIME time, SINT *pHour) {
  *pHour = static_cast<SINT>(time / 10000);
  return UT_OK;
}

SINT ut_getmin(UT_TIME time, SINT *pMinute) {
  *pMinute = static_cast<SINT>(time % 10000 / 100);
  return UT_OK;
}

SINT ut_getsec(UT_TIME time, SINT *pSecond) {
  *pSecond = static_cast<SINT>(time % 100);
  return UT_OK;
}

SINT ut_getday(UT_DATE date, SINT *pDay) {
  *pDay = static_cast<SINT>(date / 10000);
  return UT_OK;
}

SINT ut_getmonth(UT_DATE date, SINT *pMonth) {
  *pMonth = static_cast<SINT>(date % 10000 / 100);
  return UT_OK;
}

SINT ut_getyear(UT_DATE date, SINT *pYear) {
  *pYear = static_cast<SINT>(date % 100);
  return UT_OK;
}

SINT ut_getcompleteyear(UT_DATE date, SINT *pYear) {
  SINT year = 0;
  ut_getyear(date, &year);
  *pYear = year > 69 ? year + 1900 : year + 2000;
  return UT_OK;
}

UT_TIMEOFS ut_secstotimeofs(SLONG seconds) {
  if (std::abs(static_cast<S64>(seconds)) > kMaxOffsetSeconds) return 0;
  return seconds + seconds / 3600 * 6400 + seconds % 3600 / 60 * 40;
}

SLONG ut_timeofstosecs(UT_TIMEOFS offset) {
  if (std::abs(static_cast<S64>(offset)) > kMaxOffset) return 0;
  return offset - offset / 10000 * 6400 - offset % 10000 / 100 * 40;
}

UT_TIMEOFS ut_addtimeofs(UT_TIMEOFS a, UT_TIMEOFS b) {
  if (std::abs(static_cast<S64>(a)) > kMaxOffset || std::abs(static_cast<S64>(b)) > kMaxOffset) return 0;
  const SLONG sum = ut_timeofstosecs(a) + ut_timeofstosecs(b);
  return std::abs(static_cast<S64>(sum)) > kMaxOffsetSeconds ? 0 : ut_secstotimeofs(sum);
}
