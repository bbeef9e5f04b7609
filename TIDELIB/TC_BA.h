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
} ba_tide_record;

constexpr U16 TC_BA_SEASONAL = 0x2000;
constexpr SINT TC_BA_SIMPLE_BYTES = 84;
constexpr SINT TC_BA_SEASONAL_BYTES = 132;

ERRORCODE tc_BATideDataLoad(ba_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                            USHORT *pLength, USHORT *pType);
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
