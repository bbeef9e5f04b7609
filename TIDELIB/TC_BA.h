// BA-style tide prediction for standard ports: a mean level, four main
// constituents expanded into fixed families of related ones, and shallow-
// water corrections from the combined semidiurnal tide.
#pragma once

#include "TC_NOAA.h"

typedef struct tag_ba_pair {
  fixed phase;  // turns
  S16 amplitude;  // millimetres (shallow-water pairs: coefficients)
} ba_pair;

// The month's parameters of a standard port.
typedef struct tag_ba_tide_params {
  S16 z0;        // millimetres
  S16 seasonal;  // millimetres
  ba_pair pairs[6];
  S32 zone_offset;
  S32 local_shift;
} ba_tide_params;

typedef struct tag_ba_tide_record {
  BPTABLE *table;
  ba_tide_params *params;
  U16 flags;  // monthly sections
  S32 zone_offset;
  double phases[12][4];
  double amplitudes[12][4];
  double shallow[4][12];  // phase 5, amplitude 5, phase 6, amplitude 6
  double mean_levels[10];
  double seasonal[12];
  double levels[4];  // MHWS, MHWN, MLWN, MLWS (metres)
  // A secondary port: its standard port's type word and its own, the
  // standard port's times of day (HW1, HW2, LW1, LW2) and the time
  // differences at them (seconds), the height differences at the four
  // levels (metres) and its own seasonal corrections by month.
  USHORT reference_type;
  USHORT own_type;
  double times[4];
  double differences[4];
  double height_differences[4];
  double own_seasonal[12];
} ba_tide_record;

enum : int { TC_BA_MHWS = 0, TC_BA_MHWN = 1, TC_BA_MLWN = 2, TC_BA_MLWS = 3 };
constexpr SINT TC_BA_SECONDARY_BYTES = 64;   // header, times and differences, height differences
constexpr SINT TC_BA_SECONDARY_SEASONAL = 112;  // and the twelve seasonal corrections

constexpr U16 TC_BA_MEAN_LEVEL_TABLE = 0x0001;
constexpr U16 TC_BA_SEASONAL = 0x2000;
constexpr SINT TC_BA_SIMPLE_BYTES = 84;
constexpr SINT TC_BA_SEASONAL_BYTES = 132;

ERRORCODE tc_BATideDataLoad(ba_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                            USHORT *pLength, USHORT *pType);
// The sectioned layout from byte 32 of the raw record of the given length.
ERRORCODE tc_BAExtraTideDataLoad(ba_tide_record *rec, const UC_BUFFER *raw, SINT length);
ERRORCODE tc_GetTideParamByDate(ba_tide_record *rec, UT_DATE date, UT_TIME time, ba_tide_params *params);

// Engine (engine times, millimetres).
constexpr int TC_BA_COMPONENTS = 20;
typedef struct tag_ba_families {
  tide_component components[TC_BA_COMPONENTS];
  harmonic_station groups[3];
} ba_families;
void build_ba_coefficients(const ba_tide_params *params, ba_families *out);
S32 ba_compute_primary_tide(const ba_tide_params *params, U32 t);
void ba_compute_primary_tide_array(const ba_tide_params *params, U32 t, U32 step, S32 count, SINT *values);
void ba_next_primary_tide(tide_event *out, const ba_tide_params *params, U32 t);

ERRORCODE TC_ba_compute_primary_tide_array(const ba_tide_params *params, U32 start, U32 step, S32 count,
                                           TIDE *records, SINT *values);
ERRORCODE TC_ba_next_primary_tides(const ba_tide_params *params, U32 start, TIDE *records, S32 count);

// Public operations of standard ports (primary 1).
ERRORCODE tc_BATide(ba_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, TIDE *out);
ERRORCODE tc_BATides(ba_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, SLONG hours, U16 step,
                     TIDE *out);
ERRORCODE tc_BADailyTides(ba_tide_record *rec, SINT primary, UT_DATE date, DAILY_TIDES *out);

// The standard port's high waters of the date as local-clock seconds (up to
// three); none gives TC_ERR_NO_STATION_DATA. The month's parameters must
// have been selected.
ERRORCODE tc_GetHWTides(ba_tide_record *rec, UT_DATE date, SINT *count, SLONG *t1, SLONG *t2, SLONG *t3);

// Spring-neap helpers. ddays: whole days (rounded up) from moment 2 to
// moment 1. subtract_days: n days earlier. tc_DaySpringNeapRatio: days to the
// next quarter over the days between the quarters around the moment, and the
// next quarter's code. tc_BA_Mean_Level: the mean level of a spring-neap
// table (entry 0 the lag in days) for the moment.
ERRORCODE ddays(SLONG offset, UT_DATE date1, UT_TIME time1, UT_DATE date2, UT_TIME time2, SLONG *days);
ERRORCODE subtract_days(SLONG offset, UT_DATE *date, UT_TIME *time, SLONG n);
ERRORCODE tc_DaySpringNeapRatio(const ba_tide_record *rec, UT_DATE date, UT_TIME time, SINT *phase, double *ratio);
ERRORCODE tc_BA_Mean_Level(SLONG offset, UT_DATE date, UT_TIME time, const double *table, double *level);

// Local-clock seconds of a local date and time of the port.
ERRORCODE tc_BALocalClock(const ba_tide_record *rec, UT_DATE date, UT_TIME time, U32 *seconds);

// Secondary ports. An event of the standard port, corrected: its kind (high
// or low water, or TC_NO_TIDE), its standard and secondary times as seconds
// from the requested date's midnight, and both heights (metres).
typedef struct tag_ba_sec_event {
  S32 type;
  S32 standard_time;
  double standard_height;
  S32 time;
  double height;
} ba_sec_event;

ERRORCODE tc_GetBABigEvents(ba_tide_record *rec, UT_DATE date, UT_TIME time, ba_sec_event *before,
                            ba_sec_event *after);
void tc_SetBASecHeight(ba_tide_record *rec, ba_sec_event *event);
ERRORCODE tc_GetBASecWaterTime(const ba_tide_record *rec, ba_sec_event *event, BOOLEAN high);
ERRORCODE tc_GetBABigSec(ba_tide_record *rec, UT_DATE date, ba_sec_event *event);
ERRORCODE tc_BASecondaryTide(ba_tide_record *rec, UT_DATE date, UT_TIME time, TIDE *out);
ERRORCODE tc_BASecondaryTides(ba_tide_record *rec, UT_DATE date, UT_TIME time, S32 points, U32 spacing, TIDE *out);
ERRORCODE tc_BASecondaryDailyTides(ba_tide_record *rec, UT_DATE date, DAILY_TIDES *out);
