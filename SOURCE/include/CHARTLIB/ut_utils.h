// String and date helpers of the chart libraries: string copying, appending
// and comparing by the engine's own rules, an integer-to-text conversion, a
// fixed-point number formatter, and packed decimal dates, times and time
// offsets with their conversions to and from seconds since 1970. Plain
// functions of their arguments: no allocation, no lock, no platform call, and
// no shared state (any thread may call any of them at any time).
#pragma once

#include "types.h"

typedef S32 SINT;
typedef S32 SLONG;
typedef double DOUBLE;

// DDMMYY: day * 10,000 + month * 100 + two-digit year (70-99 are 1970-1999,
// 0-69 are 2000-2069).
typedef U32 UT_DATE;
// HHMMSS.
typedef U32 UT_TIME;
// A signed duration HHHHMMSS, every part carrying the sign (-1 h 30 min is
// -13,000), within +/-9,999 h 59 min 59 s.
typedef S32 UT_TIMEOFS;

typedef struct ut_datetime_tag {
  UT_DATE Date;
  UT_TIME Time;
} UT_DATETIME;

// A broken-down UTC time.
typedef struct ut_tm_tag {
  SINT tm_sec;
  SINT tm_min;
  SINT tm_hour;
  SINT tm_mday;  // 1 to 31
  SINT tm_mon;   // 0 to 11
  SINT tm_year;  // years since 1900
  SINT tm_wday;  // never set by these helpers
  SINT tm_yday;  // 0 to 365
} UT_TM;

// Status results of the date helpers.
enum : SINT {
  UT_OK = 0,
  UT_INVALID = 1,        // an invalid date or time
  UT_OUT_OF_RANGE = 2,   // the seconds cannot be found within range
  UT_NO_SUCH_TIME = 3,   // the broken-down time does not exist, or the result is negative
  UT_NEGATIVE_SECS = 4,  // negative seconds given
};

// Strings: zero-terminated, compared as signed 8-bit characters; only 'A' to
// 'Z' are folded for the case-blind forms. No destination size is checked:
// the caller provides room.
SINT ut_strlen(const char *s);
char *ut_strcpy(char *dst, const char *src);
char *ut_strcat(char *dst, const char *src);
// Up to n characters and always a terminator (up to n + 1 bytes); n <= 0 writes nothing.
char *ut_strncpy(char *dst, const char *src, SINT n);
char *ut_strncat(char *dst, const char *src, SINT n);
SINT ut_strcmp(const char *a, const char *b);
SINT ut_stricmp(const char *a, const char *b);
SINT ut_strnicmp(const char *a, const char *b, SINT n);
// Radix 2, 10 or 16 (else null and nothing written); radix 10 signed, the others unsigned.
char *ut_itoa(SLONG value, char *buffer, SINT radix);
// Formats value by "%<pad><width>.<precision>" after the format's leading
// text: the characters written before the terminator; 0 for a malformed
// conversion or a value out of the formatter's range.
SINT ut_sprintf(char *buffer, const char *format, DOUBLE value);

// Dates and times.
SINT ut_time2date(SLONG seconds, UT_DATE *pDate, UT_TIME *pTime, SLONG offset);
SINT ut_date2time(SLONG base, UT_DATE date, UT_TIME time, SLONG *pSeconds);
SINT ut_mkdatetime(UT_DATETIME *pDateTime, UT_DATE date, UT_TIME time);
SINT ut_dateisvalid(UT_DATE date);  // 1 when invalid
SINT ut_timeisvalid(UT_TIME time);  // 1 when invalid
SINT ut_gettime(UT_DATETIME dateTime, UT_TIME *pTime);
SINT ut_getdate(UT_DATETIME dateTime, UT_DATE *pDate);
SINT ut_gethour(UT_TIME time, SINT *pHour);
SINT ut_getmin(UT_TIME time, SINT *pMinute);
SINT ut_getsec(UT_TIME time, SINT *pSecond);
SINT ut_getday(UT_DATE date, SINT *pDay);
SINT ut_getmonth(UT_DATE date, SINT *pMonth);
SINT ut_getyear(UT_DATE date, SINT *pYear);
SINT ut_getcompleteyear(UT_DATE date, SINT *pYear);
UT_TIMEOFS ut_secstotimeofs(SLONG seconds);
SLONG ut_timeofstosecs(UT_TIMEOFS offset);
UT_TIMEOFS ut_addtimeofs(UT_TIMEOFS a, UT_TIMEOFS b);
SINT ut_gmtime(SLONG seconds, UT_TM *pTm);
SINT ut_yearofuttimet(SLONG seconds, SINT *pYear);
SINT ut_calcsUTCdate(SLONG days, UT_TM *pTm);
SINT ut_calcsdate(SINT yearsSince1900, SINT dayOfYear, UT_TM *pTm);
SINT ut_calcstime(SLONG seconds, UT_TM *pTm);
SINT ut_tm2gmt(SLONG *pSeconds, const UT_TM *pTm);
SINT ut_yearisleap(SINT year);
