// The harmonic core of the tide library: the constituents it knows, node
// factors and nodal angles for an instant, and the harmonic sums. All in
// 16.16 fixed point with phases in turns.
#pragma once

#include <array>

#include "fixed.h"

// A station as the core sees it; its components live in the port table's
// harmonic area.
typedef struct tag_harmonic_station {
  S16 datum;  // mean level, stored unit
  S32 count;
  tide_component *components;
  S32 zone_offset;  // station standard time minus UTC, seconds
  S32 local_shift;  // LocalTimeOffset minus zone_offset, seconds (kept whole: 16 bits would wrap past 9 hours)
} harmonic_station;

typedef struct tag_tide_term {
  fixed amplitude;  // node factor x station amplitude
  fixed phase;      // turns
} tide_term;

constexpr int TC_GLOBAL_SLOTS = 85;
constexpr int TC_ANGLE_BASE = 43;  // nodal angle k lives in slot 43 + k
typedef fixed global_tide_data[TC_GLOBAL_SLOTS];

typedef struct tag_constituent {
  S32 scaled_period;  // period in seconds x 2^shift
  S32 shift;
  S32 factor_slot;
  S32 v0;  // equilibrium argument at 2000-01-01 00:00 UTC, 16-bit fraction of a turn
  S32 angle_slot;
} constituent;

constexpr int TC_CONSTITUENTS = 133;
extern const std::array<constituent, TC_CONSTITUENTS> constituent_table;

// The node tables, made at build time by tools/tidetables.
constexpr int TC_SMALL_ENTRIES = 769;   // every 2^21 seconds
constexpr int TC_LARGE_ENTRIES = 3073;  // every 2^19 seconds
typedef std::array<S32, TC_SMALL_ENTRIES> small_node_table;
typedef std::array<S32, TC_LARGE_ENTRIES> large_node_table;
extern const small_node_table f73_table, f75_table, f76_table, f77_table, f78_table, f79_table, f149_table, f227_table,
    f235_table, xi_table, ni_table, minus_ni_1_table, ni_2_table;
extern const large_node_table f206_table, f215_table, minus_ni_q_table, xi_ni_r_table;

typedef struct tag_coefficient_small {
  const small_node_table *table;
  S32 slot;
} coefficient_small;
typedef struct tag_coefficient_large {
  const large_node_table *table;
  S32 slot;
} coefficient_large;
extern const std::array<coefficient_small, 13> coefficient_table;
extern const std::array<coefficient_large, 4> coefficient_large_table;

// The last node time the tables cover (mid-January 2051), UTC seconds after 2000.
constexpr U32 TC_LAST_NODE_TIME = (static_cast<U32>(TC_SMALL_ENTRIES - 1) << 21) - 1;

void compute_global_tide_data(fixed *data, U32 nodeTime);
void set_tide_data(const harmonic_station *station, const fixed *data, tide_term *terms);
fixed sum_variable_components(const harmonic_station *station, const tide_term *terms, U32 t);
fixed sum_components(const harmonic_station *station, const tide_term *terms, U32 t);
fixed compute_primary_derivative(const harmonic_station *station, const tide_term *terms, U32 t);
// Both sums of one moment from one angle per component: sum_variable_components
// of cosTerms and compute_primary_derivative of sinTerms. The two term sets must
// have the same phases (set up at the same moment; only amplitudes differ).
void sum_variable_and_derivative(const harmonic_station *station, const tide_term *cosTerms,
                                 const tide_term *sinTerms, U32 t, fixed *cosSum, fixed *sinSum);
fixed compute_angle(S32 constituentNumber, fixed phase, U32 t);
fixed period_fraction(U32 t, U32 scaledPeriod, S32 shift);
void compute_component_ratios(const harmonic_station *station, S32 reference, fixed *ratios);
S32 search_min_period(const harmonic_station *station);
S32 min_period_index(S32 a, S32 b);
