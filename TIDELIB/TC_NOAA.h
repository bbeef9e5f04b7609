// NOAA-style tide prediction: heights, series and the day's high and low
// waters of a reference station, from its harmonic constants, and of a
// subordinate station through the corrections of its reference's extremes.
#pragma once

#include "TC_load.h"

constexpr U32 TC_EPOCH_2000 = 946684800;  // 2000-01-01 00:00 in seconds since 1970
constexpr U32 TC_REFRESH = 1800;          // node data are refreshed after this many seconds of predicted time
constexpr U32 TC_TIDE_STEP = 10800;       // the extreme search's step
constexpr U32 TC_SEARCH_SPAN = 144000;    // how far the extreme search looks

// A moving view of one station's harmonic sum: node data and terms for the
// last setup time, optionally weighted by the speed ratios (derivative sums).
typedef struct tag_tide_engine {
  const harmonic_station *station;
  const fixed *ratios;  // null: plain terms
  U32 last_setup;
  global_tide_data data;
  tide_term terms[BP_MAX_CONSTITUENTS];
} tide_engine;

typedef struct tag_tide_event {
  S32 type;
  U32 time;  // engine time
} tide_event;

// One slot of the ring of reference extremes.
typedef struct tag_extreme_entry {
  S32 primary_time;
  S32 secondary_time;
  S32 type;
  S32 value;
  S32 direction;
} extreme_entry;

struct tag_extremes_array;
typedef struct tag_extremes_array extremes_array;
struct tag_extremes_array {
  extreme_entry slots[12];
  S32 index;
  S32 previous;
  S32 minimum;
  S32 maximum;
  S32 slack_primary_time;
  S32 slack_secondary_time;
  S32 step;
  const void *secondary;
  // Hooks of the kind of station the ring serves.
  void (*search_next)(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
  void (*search_previous)(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
  BOOLEAN (*is_null)(const extreme_entry *slot);
  void (*secondary_time)(extremes_array *ring, S32 slot);
  void (*slack_search)(extremes_array *ring, const harmonic_station *station, fixed *ratios);
};

// Engine (engine times, millimetres).
S32 compute_primary_tide(const harmonic_station *station, U32 t);
void compute_primary_tide_array(const harmonic_station *station, U32 t, U32 step, S32 count, SINT *values);
void next_primary_tide(tide_event *out, const harmonic_station *station, U32 t, fixed *ratios);
void previous_primary_tide(tide_event *out, const harmonic_station *station, U32 t, fixed *ratios);
void search_next_tide_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
void search_previous_tide_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
U32 search_zero(tide_engine *object, U32 *pLastSetup, U32 low, U32 high, fixed valueLow, fixed valueHigh,
                void (*setup)(tide_engine *, U32), fixed (*evaluate)(tide_engine *, U32));
void setup_derivative(tide_engine *engine, U32 t);
fixed evaluate_tide_derivative(tide_engine *engine, U32 t);
void compute_local_tide_data(tide_engine *engine, U32 t);
void load_extremes_array(extremes_array *ring, const harmonic_station *station, U32 t, fixed *ratios);
void update_extremes_array(extremes_array *ring, const harmonic_station *station, U32 t, fixed *ratios);
void update_extremes(extremes_array *ring, U32 t);
void compute_secondary_tide_time(extremes_array *ring, S32 slot);
BOOLEAN is_null_tide_extreme(const extreme_entry *slot);
void skip_slack_search(extremes_array *ring, const harmonic_station *station, fixed *ratios);
fixed secondary_weight(S32 value, S32 minimum, S32 maximum);
S32 secondary_tide_height(const secondary_tide_station *secondary, S32 value, fixed weight);
// Events {type, secondary time, height}.
typedef struct tag_secondary_event {
  S32 type;
  U32 time;
  S32 height;
} secondary_event;
void next_secondary_tides(const secondary_tide_station *secondary, U32 t, secondary_event *out, S32 count,
                          fixed *ratios);
void compute_secondary_tide_array(const secondary_tide_station *secondary, U32 t, U32 step, S32 count, SINT *values,
                                  fixed *ratios);

// Time-scale layer (local-clock seconds, metres).
ERRORCODE TC_compute_primary_tide_array(const harmonic_station *station, U32 start, U32 step, S32 count,
                                        TIDE *records, SINT *values, fixed *ratios);
ERRORCODE TC_compute_secondary_tide_array(const secondary_tide_station *secondary, U32 start, U32 step, S32 count,
                                          TIDE *records, SINT *values, fixed *ratios);
ERRORCODE TC_next_primary_tides(const harmonic_station *station, U32 start, TIDE *records, S32 count,
                                fixed *ratios);
ERRORCODE TC_next_secondary_tides(const secondary_tide_station *secondary, U32 start, TIDE *records, S32 count,
                                  fixed *ratios);

// Series records of the public operations: type 2 or 3 by sign, times of day
// from the given time in steps of the spacing.
void tc_signed_tide_types(TIDE *out, S32 points, UT_TIME time, U32 spacing);

// The public method operations (primary 1 for a reference station).
ERRORCODE tc_NOAATides(noaa_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, SLONG hours, U16 step,
                       TIDE *out);
ERRORCODE tc_NOAATide(noaa_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, TIDE *out);
ERRORCODE tc_NOAADailyTides(noaa_tide_record *rec, SINT primary, UT_DATE date, DAILY_TIDES *out);

// Rounds the local-clock time of a daily event to the minute (31 seconds or
// more up) and writes its time of day; an event on another date becomes none.
template <class Event>
ERRORCODE tc_event_time(Event *r, S32 zone, UT_DATE date, UCHAR none) {
  if (r->Type == none) return TC_OK;
  U32 t = static_cast<U32>(r->Time) - static_cast<U32>(zone);
  const U32 seconds = t % 60;
  t -= seconds;
  if (seconds >= 31) t += 60;
  UT_DATE d = 0;
  UT_TIME tm = 0;
  if (ut_time2date(static_cast<SLONG>(t), &d, &tm, zone) != 0) return TC_ERR_DATE;
  if (d != date) {
    r->Type = none;
    return TC_OK;
  }
  r->Time = static_cast<UT_TIMEOFS>(tm);
  return TC_OK;
}

// Events of a subordinate station in batches of at most 50: next(t, events,
// n) finds n events from engine time t, store(i, event) keeps event i; the
// next batch starts gap seconds after the last event.
template <class Next, class Store>
void tc_event_batches(U32 t, S32 count, U32 gap, Next next, Store store) {
  constexpr S32 BATCH = 50;
  secondary_event events[BATCH];
  for (S32 done = 0; done < count; done += BATCH) {
    const S32 n = count - done < BATCH ? count - done : BATCH;
    next(t, events, n);
    for (S32 i = 0; i < n; ++i) store(done + i, events[i]);
    t = events[n - 1].time + gap;
  }
}
