// NOAA-style currents: the signed speed of a reversing station (positive
// flood, negative ebb) from its harmonic series, series of speeds and
// directions, and the day's maximum floods, maximum ebbs and slack waters.
#pragma once

#include "TC_NOAA.h"

// Current event and point types.
enum : S32 {
  TC_MAX_FLOOD = 0,
  TC_MAX_EBB = 1,
  TC_SLACK_BEFORE_FLOOD = 2,
  TC_SLACK_BEFORE_EBB = 3,
  TC_FLOOD = 4,
  TC_EBB = 5,
};
constexpr S32 TC_DIRECTION_FLOOR = 100;  // below 0.1 knot a current has no direction
constexpr U32 TC_CURRENT_STEP = 3600;    // the event search's step
constexpr U32 TC_CURRENT_SPAN = 108000;  // events further than 30 hours are none

// Engine (engine times, thousandths of a knot).
fixed sum_current_components(const primary_current *current, const tide_term *terms, U32 t);
S32 compute_primary_current(const primary_current *current, U32 t);
void compute_primary_current_array(const primary_current *current, U32 t, U32 step, S32 count, SINT *values);
void next_primary_current(tide_event *out, const primary_current *current, U32 t, fixed *ratios);

// Subordinate reversing stations through the ring of reference extremes.
void search_next_current_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
void search_previous_current_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
void compute_secondary_current_time(extremes_array *ring, S32 slot);
void search_current_slack(extremes_array *ring, const harmonic_station *station, fixed *ratios);
U32 secondary_current_reference_time(const extremes_array *ring, U32 p);
void compute_secondary_current_array(const secondary_current *sub, U32 t, U32 step, S32 count, SINT *values,
                                     fixed *ratios);
// Events {type, subordinate time, speed}.
void next_secondary_currents(const secondary_current *sub, U32 t, secondary_event *out, S32 count, fixed *ratios);

// Rotary reference stations: {direction, speed} of the vector; events of
// kinds 0 (maximum) and 2 (minimum), classed 0 to 3 when they leave.
typedef struct tag_rotary_event {
  S32 kind;
  U32 time;
  UINT direction;
  UINT speed;
} rotary_event;
current_data compute_primary_rotary(const primary_rotary *rotary, U32 t);
void compute_primary_rotary_array(const primary_rotary *rotary, U32 t, U32 step, S32 count, current_data *out);
tide_event next_local_primary_rotary(const primary_rotary *rotary, U32 t, fixed *ratios);
rotary_event next_primary_rotary(const primary_rotary *rotary, U32 t, fixed *ratios);
S32 identify_rotary_event(const primary_rotary *rotary, const rotary_event &candidate, fixed *ratios);
S32 identify_rotary(S32 kind);

// Subordinate rotary stations through the ring of the reference's events
// (the ring's station pointer is the reference's primary_rotary).
void search_next_rotary_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
void search_previous_rotary_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios);
BOOLEAN is_null_rotary_extreme(const extreme_entry *slot);
void compute_secondary_rotary_time(extremes_array *ring, S32 slot);
S32 interpolate_rotary_data(const extremes_array *ring, S32 speed);
// The station's direction (arc-minutes) for the reference's direction a;
// 10,800 without valid neighbouring events.
S32 secondary_rotary_direction(const extremes_array *ring, S32 a);
void next_secondary_rotaries(const secondary_current *sub, const primary_rotary *rotary, U32 t, secondary_event *out,
                             S32 *directions, S32 count, fixed *ratios);
void compute_secondary_rotary_array(const secondary_current *sub, const primary_rotary *rotary, U32 t, U32 step,
                                    S32 count, current_data *out, UINT *types, fixed *ratios);

// Time-scale layer (local-clock seconds, knots, arc-minutes).
ERRORCODE TC_compute_primary_current_array(const primary_current *current, U32 start, U32 step, S32 count,
                                           CURRENT *records, SINT *values);
ERRORCODE TC_next_primary_currents(const primary_current *current, U32 start, CURRENT *records, S32 count,
                                   fixed *ratios);

ERRORCODE TC_compute_secondary_current_array(const secondary_current *sub, U32 start, U32 step, S32 count,
                                             CURRENT *records, SINT *values, fixed *ratios);
ERRORCODE TC_next_secondary_currents(const secondary_current *sub, U32 start, CURRENT *records, S32 count,
                                     fixed *ratios);

ERRORCODE TC_compute_primary_rotary_array(const primary_rotary *rotary, U32 start, U32 step, S32 count,
                                          CURRENT *records, current_data *scratch, fixed *ratios);
ERRORCODE TC_next_primary_rotaries(const primary_rotary *rotary, U32 start, CURRENT *records, S32 count,
                                   fixed *ratios);

ERRORCODE TC_compute_secondary_rotary_array(const secondary_current *sub, const primary_rotary *rotary, U32 start,
                                            U32 step, S32 count, CURRENT *records, current_data *scratch,
                                            UINT *types, fixed *ratios);
ERRORCODE TC_next_secondary_rotaries(const secondary_current *sub, const primary_rotary *rotary, U32 start,
                                     CURRENT *records, S32 count, fixed *ratios);

// The public method operations; reference is non-zero for a subordinate
// station.
ERRORCODE tc_NOAACurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date, UT_TIME time,
                          SLONG hours, U16 step, CURRENT *out);
ERRORCODE tc_NOAACurrent(noaa_current_record *rec, SINT primary, UT_DATE date, UT_TIME time, CURRENT *out);
// One point of a rotary station's series (type words with bit 3).
ERRORCODE tc_NOAARotaryCurrent(noaa_current_record *rec, SINT primary, UT_DATE date, UT_TIME time, CURRENT *out);
ERRORCODE tc_NOAADailyCurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date,
                               DAILY_CURRENTS *out);
// A subordinate station with values missing: its reference's events moved by
// the offsets of their kinds; kinds without their values become none.
ERRORCODE tc_NOAADailySimpleCurrents(noaa_current_record *rec, SINT reference, UT_DATE date, DAILY_CURRENTS *out);
ERRORCODE tc_NOAADailySecondaryCurrents(noaa_current_record *rec, UT_DATE date, DAILY_CURRENTS *out);
