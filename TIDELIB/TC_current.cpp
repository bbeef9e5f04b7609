// NOAA-style currents of reversing reference stations. The engine follows the
// tide engine: the same node data, refresh rule and zero search, with the
// station's datum and its hydraulic square-root rule applied to the sum.
#include "TC_current.h"

#include <algorithm>
#include <cmath>

namespace {

// Marks an engine whose terms have not been computed yet, so it can't serve as a setup time.
constexpr U32 NEVER = 0xFFFFFFFFu;
constexpr U32 PROBE_STEP = 600;
constexpr U32 LOOK_SPAN = 144000;  // how far the hourly steps may run
constexpr S32 SERIES_BATCH = 256;

// A tide engine that evaluates a current: the engine comes first so that the
// zero search's callbacks can reach the current.
struct current_engine {
  tide_engine e;
  const primary_current *current;
};

// Valid only for a tide_engine that is the first member of a current_engine; the cast relies on
// both having the same address.
current_engine *of(tide_engine *e) { return reinterpret_cast<current_engine *>(e); }

// Leaves data and terms unset; the NEVER mark makes the first refresh fill them. The engine keeps
// pointers to current and ratios, so both must outlive it.
void init(current_engine *c, const primary_current *current, const fixed *ratios) {
  c->e.station = &current->station;
  c->e.ratios = ratios;
  c->e.last_setup = NEVER;
  c->current = current;
}

void refresh(current_engine *c, U32 t) {
  // The difference is unsigned, so a time before the last setup wraps to a huge value and forces a
  // refresh. With a setup at 10000, t = 11800 still uses the old terms, while 11801 and 9000 renew
  // them.
  if (c->e.last_setup != NEVER && t - c->e.last_setup <= TC_REFRESH) return;
  if (c->e.ratios != nullptr)
    setup_derivative(&c->e, t);
  else
    compute_local_tide_data(&c->e, t);
}

// This and evaluate_speed are the callback pair for search_zero. Evaluation uses the terms as they
// stand and doesn't refresh them.
void setup_speed(tide_engine *e, U32 t) { compute_local_tide_data(e, t); }
fixed evaluate_speed(tide_engine *e, U32 t) { return sum_current_components(of(e)->current, e->terms, t); }

fixed speed_at(current_engine *c, U32 t) {
  refresh(c, t);
  return evaluate_speed(&c->e, t);
}

// The slope is that of the plain component sum. It serves hydraulic stations too, because the
// square-root rule rises with the sum and so puts the extremes at the same moments.
fixed derivative_at(current_engine *c, U32 t) {
  refresh(c, t);
  return evaluate_tide_derivative(&c->e, t);
}

// The current's speed from the sum of its components about the datum.
fixed current_of_variable_sum(const primary_current *current, fixed s) {
  const harmonic_station *station = &current->station;
  if (current->hydraulic == FALSE) return fixed_add(int_to_fixed(station->datum), s);
  // Hydraulic stations store the square root's rule: speed = 10 (10 sqrt|S| + datum).
  fixed root = fixed_square_root(s < 0 ? fixed_minus(s) : s);
  if (s < 0) root = fixed_minus(root);
  // The root is taken of the magnitude and given the sum's sign back. With datum 5, a sum of 4.0
  // gives 10 x (20 + 5) = 250 and a sum of -4.0 gives 10 x (-20 + 5) = -150.
  return fixed_multiply_int(fixed_add(fixed_multiply_int(root, 10), int_to_fixed(station->datum)), 10);
}

// The exact opposite of the early return in refresh; the two tests have to change together, or the
// shared path would renew terms at other times than the separate calls.
bool due(const current_engine *c, U32 t) { return c->e.last_setup == NEVER || t - c->e.last_setup > TC_REFRESH; }

// The speed and the slope engines both at t, as speed_at and derivative_at
// give them. Where both are due a refresh at t, the node data are computed
// once and the slope's terms are the speed's with the ratios applied (what
// setup_derivative computes), and one angle per component serves both sums.
void speed_and_derivative_at(current_engine *speed, current_engine *slope, U32 t, fixed *pSpeed, fixed *pSlope) {
  // If just one engine is due, they hold terms from different moments and their phases differ, so
  // the angles can't be shared and each sum is computed by itself.
  if (!due(speed, t) || !due(slope, t) || slope->e.ratios == nullptr) {
    *pSpeed = speed_at(speed, t);
    *pSlope = derivative_at(slope, t);
    return;
  }
  compute_local_tide_data(&speed->e, t);
  for (S32 k = 0; k < speed->e.station->count; ++k)
    slope->e.terms[k] = {fixed_multiply(speed->e.terms[k].amplitude, slope->e.ratios[k]), speed->e.terms[k].phase};
  // Records that the slope's terms now belong to t; otherwise the next call would see the engine
  // as due and set it up again.
  slope->e.last_setup = t;
  fixed sum = 0;
  sum_variable_and_derivative(speed->e.station, speed->e.terms, slope->e.terms, t, &sum, pSlope);
  *pSpeed = current_of_variable_sum(speed->current, sum);
}

// The unsigned arithmetic handles negative shifts by wrapping: local 946688400 with a shift of
// -3600 gives engine time 7200. to_local is the exact inverse.
U32 to_engine(U32 local, S32 shift) { return local - static_cast<U32>(shift) - TC_EPOCH_2000; }
U32 to_local(U32 engine, S32 shift) { return engine + static_cast<U32>(shift) + TC_EPOCH_2000; }

// Speed and direction of a record from an engine speed: the flood direction
// for a flood (or still) current, the ebb direction for an ebb; none below
// 0.1 knot.
void set_speed(CURRENT *r, U16 flood, U16 ebb, S32 value) {
  // Engine speeds are in thousandths of the record's unit. The direction is stored here undivided;
  // the public operations divide it by 60 afterwards.
  r->Intensity = value * 0.001;
  r->Direction = value >= 0 ? flood : ebb;
  if (value > -TC_DIRECTION_FLOOR && value < TC_DIRECTION_FLOOR) r->Direction = 0.0;
}

// A series in batches through the values scratch: compute(t, n) writes n
// engine speeds from engine time t.
template <class Compute>
void current_series(U32 start, U32 step, S32 count, CURRENT *records, const SINT *values, S32 shift, U16 flood,
                    U16 ebb, Compute compute) {
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    // values is reused for each batch and needs room for 256 entries, or count if that is smaller.
    // A count of 600 runs as 256, 256 and 88.
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = start + static_cast<U32>(done) * step;
    compute(to_engine(t, shift), n);
    for (S32 i = 0; i < n; ++i) {
      CURRENT &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(t + static_cast<U32>(i) * step);
      r.Type = static_cast<UCHAR>(values[i] >= 0 ? TC_FLOOD : TC_EBB);
      set_speed(&r, flood, ebb, values[i]);
    }
  }
}

}  // namespace

fixed sum_current_components(const primary_current *current, const tide_term *terms, U32 t) {
  return current_of_variable_sum(current, sum_variable_components(&current->station, terms, t));
}

// A new engine for each call means the node data are computed for t itself, at the cost of a full
// setup. The array version keeps one engine and renews it only by the refresh rule, so the two can
// differ slightly.
S32 compute_primary_current(const primary_current *current, U32 t) {
  current_engine c;
  init(&c, current, nullptr);
  return round_fixed_to_int(speed_at(&c, t));
}

void compute_primary_current_array(const primary_current *current, U32 t, U32 step, S32 count, SINT *values) {
  current_engine c;
  init(&c, current, nullptr);
  for (S32 i = 0; i < count; ++i) values[i] = round_fixed_to_int(speed_at(&c, t + static_cast<U32>(i) * step));
}

void next_primary_current(tide_event *out, const primary_current *current, U32 t, fixed *ratios) {
  // ratios is scratch that is overwritten here and must hold one entry per component; the slope
  // engine keeps reading it until the function returns.
  compute_component_ratios(&current->station, search_min_period(&current->station), ratios);
  current_engine speed, slope;
  init(&speed, current, nullptr);
  init(&slope, current, ratios);
  // The two limits serve different stages: giveUp ends the probing for a usable start, lookEnd
  // ends the stepping that follows.
  const U32 giveUp = t + TC_CURRENT_SPAN, lookEnd = t + LOOK_SPAN;
  // Probe until both the speed and its slope are off zero.
  U32 h = t;
  fixed c = 0, d = 0;
  speed_and_derivative_at(&speed, &slope, h, &c, &d);
  // The search works by sign changes, so it needs a definite sign of both values to start from.
  // Starting exactly on a slack or a maximum therefore moves the start on in 600-second probes.
  while (c == 0 || d == 0) {
    h += PROBE_STEP;
    if (h >= giveUp) {
      *out = {TC_NO_CURRENT, h};
      return;
    }
    speed_and_derivative_at(&speed, &slope, h, &c, &d);
  }
  U32 s = h;
  fixed cs = c, ds = d;
  bool speedTurned = false, slopeTurned = false;
  // h, c and d hold the last point with unchanged signs, so a change at s brackets the event
  // between h and s. The speed is tested first: if both turn within one step, the slack is
  // reported.
  while ((s = h + TC_CURRENT_STEP) < lookEnd) {
    // The slope is computed with the speed (it shares the angles); it is
    // only looked at when the speed keeps its sign.
    speed_and_derivative_at(&speed, &slope, s, &cs, &ds);
    if (cs == 0) {
      *out = {c > 0 ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD, s};
      return;
    }
    if (!fixed_same_sign(cs, c)) {
      speedTurned = true;
      break;
    }
    // The slope sum is positive while the speed falls, so a positive d that reaches zero marks the
    // lowest speed, a maximum ebb, and a negative one a maximum flood.
    if (ds == 0) {
      *out = {d > 0 ? TC_MAX_EBB : TC_MAX_FLOOD, s};
      return;
    }
    if (!fixed_same_sign(ds, d)) {
      slopeTurned = true;
      break;
    }
    h = s;
    c = cs;
    d = ds;
  }
  // When the steps run out, both flags are still false and s is the first time that was not
  // examined; it is returned with the no-current type.
  if (s >= giveUp || !(speedTurned || slopeTurned)) {
    *out = {TC_NO_CURRENT, s};
    return;
  }
  if (speedTurned) {
    // The bracket and the values at its ends are already known. The search also gets the engine's
    // own last_setup, so that it can tell when the terms need renewing.
    const U32 z = search_zero(&speed.e, &speed.e.last_setup, h, s, c, cs, setup_speed, evaluate_speed);
    *out = {c > 0 ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD, z};
    return;
  }
  const U32 z = search_zero(&slope.e, &slope.e.last_setup, h, s, d, ds, setup_derivative, evaluate_tide_derivative);
  *out = {d > 0 ? TC_MAX_EBB : TC_MAX_FLOOD, z};
}

ERRORCODE TC_compute_primary_current_array(const primary_current *current, U32 start, U32 step, S32 count,
                                           CURRENT *records, SINT *values) {
  current_series(start, step, count, records, values, current->station.local_shift, current->flood_direction,
                 current->ebb_direction,
                 [&](U32 t, S32 n) { compute_primary_current_array(current, t, step, n, values); });
  return TC_OK;
}

ERRORCODE TC_next_primary_currents(const primary_current *current, U32 start, CURRENT *records, S32 count,
                                   fixed *ratios) {
  const S32 shift = current->station.local_shift;
  U32 t = to_engine(start, shift);
  for (S32 i = 0; i < count; ++i) {
    tide_event ev;
    next_primary_current(&ev, current, t, ratios);
    CURRENT &r = records[i];
    r.Type = static_cast<UCHAR>(ev.type);
    r.Time = static_cast<UT_TIMEOFS>(to_local(ev.time, shift));
    // The speed is computed afresh at the event for slacks and give-up times as well, so a record
    // of type TC_NO_CURRENT also gets an intensity.
    set_speed(&r, current->flood_direction, current->ebb_direction, compute_primary_current(current, ev.time));
    // Starting one step after the event keeps the next search from finding the same one again.
    t = ev.time + TC_CURRENT_STEP;
  }
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Subordinate reversing stations: the reference's extremes in the ring, the
// slack between each pair, and a three-point time map through them.

namespace {

const primary_current *current_of(const harmonic_station *station) {
  // The ring hands the reference's station, the first member of its current.
  return reinterpret_cast<const primary_current *>(station);
}

const secondary_current *sub_of(const extremes_array *ring) {
  return static_cast<const secondary_current *>(ring->secondary);
}

S32 subordinate_speed(const extremes_array *ring, S32 v) {
  return secondary_tide_height(&sub_of(ring)->speeds, v, secondary_weight(v, ring->minimum, ring->maximum));
}

// p - from scaled by span / den, truncating; a zero denominator maps to the
// earlier point.
U32 map_segment(U32 p, U32 from, U32 base, U32 span, U32 den) {
  if (den == 0) return base;
  // The product needs 64 bits. p is expected at or after from, since the difference is unsigned.
  // With p = 1500, from = 1000, base = 5000, span = 2000 and den = 1000 the result is 6000.
  return base + static_cast<U32>(static_cast<U64>(p - from) * span / den);
}

void current_ring(extremes_array *ring, const secondary_current *sub);

}  // namespace

void search_next_current_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  search_next_tide_extreme(out, station, t, ratios);
  // The tide search supplies the time of the extreme; its value is replaced by the current's
  // speed, which includes the hydraulic rule that the tide sum doesn't apply.
  out->value = compute_primary_current(current_of(station), static_cast<U32>(out->primary_time));
}

void search_previous_current_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  search_previous_tide_extreme(out, station, t, ratios);
  out->value = compute_primary_current(current_of(station), static_cast<U32>(out->primary_time));
}

void compute_secondary_current_time(extremes_array *ring, S32 slot) {
  const secondary_current *sub = sub_of(ring);
  extreme_entry &e = ring->slots[slot];
  S32 v = e.value, limit = ring->maximum, offset = sub->flood_time;
  // The ebb side is negated so that both sides compare a positive strength with a positive limit.
  if (e.type != TC_MAX_FLOOD) {
    v = -e.value;
    limit = -ring->minimum;
    offset = sub->ebb_time;
  }
  const S32 m = (sub->slack_ebb_time + sub->slack_flood_time) / 2;
  S32 shift = offset;
  // An extreme as strong as the ring's limit gets its full offset; weaker ones move towards m, the
  // mean of the slack offsets, and one on the wrong side of zero gets m itself. With offset 1200,
  // m = 600 and v half of limit, the shift is 900. The division runs only for 0 <= v < limit, so
  // limit can't be zero there.
  if (v < limit) {
    shift = m;
    if (v >= 0) shift += round_fixed_to_int(fixed_multiply_int(fixed_divide(int_to_fixed(v), int_to_fixed(limit)), offset - m));
  }
  e.secondary_time = static_cast<S32>(static_cast<U32>(e.primary_time) + static_cast<U32>(shift));
}

void search_current_slack(extremes_array *ring, const harmonic_station *station, fixed *ratios) {
  const secondary_current *sub = sub_of(ring);
  const extreme_entry &a = ring->slots[ring->previous];
  const extreme_entry &b = ring->slots[ring->index];
  tide_event ev;
  // Starting 300 seconds after the earlier extreme keeps the search from returning that extreme
  // itself. The call refills ratios with this station's values.
  next_primary_current(&ev, current_of(station), static_cast<U32>(a.primary_time) + 300, ratios);
  if (ev.type == TC_SLACK_BEFORE_FLOOD || ev.type == TC_SLACK_BEFORE_EBB) {
    ring->slack_primary_time = static_cast<S32>(ev.time);
    const S32 offset = ev.type == TC_SLACK_BEFORE_FLOOD ? sub->slack_flood_time : sub->slack_ebb_time;
    ring->slack_secondary_time = static_cast<S32>(ev.time + static_cast<U32>(offset));
    return;
  }
  // Reached when the next event is not a slack, as when the speed keeps its sign between two
  // extremes. The midpoint then stands in, so the time map still has three points; the 64-bit sum
  // avoids overflow.
  auto mid = [](S32 x, S32 y) { return static_cast<S32>((static_cast<U64>(static_cast<U32>(x)) + static_cast<U32>(y)) / 2); };
  ring->slack_primary_time = mid(a.primary_time, b.primary_time);
  ring->slack_secondary_time = mid(a.secondary_time, b.secondary_time);
}

// The reference time of subordinate time p through the slot before, the
// slack and the slot after.
U32 secondary_current_reference_time(const extremes_array *ring, U32 p) {
  const extreme_entry &a = ring->slots[ring->previous];
  const extreme_entry &b = ring->slots[ring->index];
  const U32 pa = static_cast<U32>(a.primary_time), sa = static_cast<U32>(a.secondary_time);
  const U32 pb = static_cast<U32>(b.primary_time), sb = static_cast<U32>(b.secondary_time);
  const U32 ps = static_cast<U32>(ring->slack_primary_time), ss = static_cast<U32>(ring->slack_secondary_time);
  // With subordinate times 1000, 4000, 8000 and reference times 800, 3500, 7700, p = 2500 maps to
  // 800 + 1500 x 2700 / 3000 = 2150 and p = 6000 to 3500 + 2000 x 4200 / 4000 = 5600. At the slack
  // both segments give ps, so the map has no jump.
  if (static_cast<S32>(p - ss) < 0) return map_segment(p, sa, pa, ps - pa, ss - sa);
  return map_segment(p, ss, ps, pb - ps, sb - ss);
}

namespace {

// Sets up an empty ring; load_extremes_array must fill it before use. The station given to the
// ring has to be the one inside sub->reference, because the hooks cast it back to its
// primary_current.
void current_ring(extremes_array *ring, const secondary_current *sub) {
  *ring = extremes_array{};
  ring->step = static_cast<S32>(TC_CURRENT_STEP);
  ring->secondary = sub;
  ring->search_next = search_next_current_extreme;
  ring->search_previous = search_previous_current_extreme;
  ring->is_null = is_null_tide_extreme;
  ring->secondary_time = compute_secondary_current_time;
  ring->slack_search = search_current_slack;
}

// The subordinate speed as a function of subordinate time, for the zero
// search: the engine first, then the ring it reads.
struct secondary_engine {
  current_engine c;
  const extremes_array *ring;
};

void setup_secondary_current(tide_engine *e, U32 p) {
  const auto *s = reinterpret_cast<secondary_engine *>(e);
  // p is a subordinate time, but node data belong to the reference, so it goes through the time
  // map first.
  compute_local_tide_data(e, secondary_current_reference_time(s->ring, p));
}

fixed evaluate_secondary_current(tide_engine *e, U32 p) {
  auto *s = reinterpret_cast<secondary_engine *>(e);
  const U32 q = secondary_current_reference_time(s->ring, p);
  return int_to_fixed(subordinate_speed(s->ring, round_fixed_to_int(speed_at(&s->c, q))));
}

}  // namespace

void compute_secondary_current_array(const secondary_current *sub, U32 t, U32 step, S32 count, SINT *values,
                                     fixed *ratios) {
  extremes_array ring;
  current_ring(&ring, sub);
  const harmonic_station *station = &sub->reference->station;
  load_extremes_array(&ring, station, t, ratios);
  current_engine c;
  init(&c, sub->reference, nullptr);
  for (S32 i = 0; i < count; ++i) {
    const U32 p = t + static_cast<U32>(i) * step;
    // The ring must surround p before the time map is used, because the map reads the current pair
    // of slots and the slack between them.
    update_extremes_array(&ring, station, p, ratios);
    const U32 q = secondary_current_reference_time(&ring, p);
    values[i] = subordinate_speed(&ring, round_fixed_to_int(speed_at(&c, q)));
  }
}

void next_secondary_currents(const secondary_current *sub, U32 t, secondary_event *out, S32 count, fixed *ratios) {
  extremes_array ring;
  current_ring(&ring, sub);
  const harmonic_station *station = &sub->reference->station;
  load_extremes_array(&ring, station, t, ratios);
  secondary_engine engine;
  init(&engine.c, sub->reference, nullptr);
  engine.ring = &ring;
  // The speed at the start gives the sign with which the first extreme is compared, so a slack
  // between t and that extreme is found too.
  S32 before = round_fixed_to_int(evaluate_secondary_current(&engine.c.e, t));
  U32 last = t;
  for (S32 i = 0; i < count;) {
    // A copy, not a reference, because the updates below may change the ring while the entry is
    // still needed.
    const extreme_entry slot = ring.slots[ring.index];
    const U32 when = static_cast<U32>(slot.secondary_time);
    update_extremes_array(&ring, station, when, ratios);
    secondary_event ev{TC_NO_CURRENT, when, 0};
    if (slot.type != TC_NO_TIDE) ev = {slot.type, when, subordinate_speed(&ring, slot.value)};
    // From a speed of 300 to an ebb extreme of -800 the sign turns, so a slack before ebb is
    // written first and then the extreme: one pass can yield two events, which is why the loop
    // header doesn't count.
    if (ev.type != TC_NO_CURRENT && !int_same_sign(ev.height, before)) {
      // The speed turned between the two: a slack first.
      U32 setupTime = 0xFFFFFFFFu;
      const fixed vl = int_to_fixed(before), vh = int_to_fixed(ev.height);
      // The setup time is kept in a separate variable because this search runs in subordinate
      // time, while the engine's own last_setup is compared with reference times.
      const U32 z = search_zero(&engine.c.e, &setupTime, last, when, vl, vh, setup_secondary_current,
                                evaluate_secondary_current);
      out[i++] = {ev.type == TC_MAX_FLOOD ? TC_SLACK_BEFORE_FLOOD : TC_SLACK_BEFORE_EBB, z, 0};
      // The slack may take the last place; its extreme is then left out.
      if (i == count) break;
    }
    out[i++] = ev;
    before = ev.height;
    last = when;
    // Moves the ring past the extreme just written, so that the next pass sees its successor.
    update_extremes_array(&ring, station, when + TC_CURRENT_STEP, ratios);
  }
}

ERRORCODE TC_compute_secondary_current_array(const secondary_current *sub, U32 start, U32 step, S32 count,
                                             CURRENT *records, SINT *values, fixed *ratios) {
  current_series(start, step, count, records, values, sub->local_shift, sub->flood_direction, sub->ebb_direction,
                 [&](U32 t, S32 n) { compute_secondary_current_array(sub, t, step, n, values, ratios); });
  return TC_OK;
}

ERRORCODE TC_next_secondary_currents(const secondary_current *sub, U32 start, CURRENT *records, S32 count,
                                     fixed *ratios) {
  tc_event_batches(
      to_engine(start, sub->local_shift), count, TC_REFRESH,
      [&](U32 t, secondary_event *events, S32 n) { next_secondary_currents(sub, t, events, n, ratios); },
      [&](S32 i, const secondary_event &e) {
        CURRENT &r = records[i];
        r.Type = static_cast<UCHAR>(e.type);
        r.Time = static_cast<UT_TIMEOFS>(to_local(e.time, sub->local_shift));
        set_speed(&r, sub->flood_direction, sub->ebb_direction, e.height);
      });
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Public operations.

namespace {

bool reversing(USHORT type) { return (type & 0xC) == 0; }

// The scratch vectors belong to the table, not to the record, so two operations on the same table
// must not run at the same time.
SINT *values_of(noaa_current_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Sint; }
fixed *ratios_of(noaa_current_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Fixed; }

// A single missing correction rules out a prediction of the subordinate station itself; the daily
// operation then corrects the reference's events instead.
bool all_values_given(const noaa_current_record *rec) {
  for (double v : rec->secondary)
    if (IsNaF(v)) return false;
  return true;
}

current_data *vectors_of(noaa_current_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.El.CurrentData; }

ERRORCODE series(noaa_current_record *rec, SINT reference, bool rotary, UT_DATE date, UT_TIME time, S32 points,
                 U32 spacing, CURRENT *out) {
  if (reference != 0 && !all_values_given(rec)) return TC_ERR_NO_STATION_DATA;
  SLONG seconds = 0;
  if (ut_date2time(rec->own_zone, date, time, &seconds) != 0) return TC_ERR_DATE;
  // The time-scale functions take local-clock seconds, so the zone is added to the converted time.
  const U32 start = static_cast<U32>(seconds) + static_cast<U32>(rec->own_zone);
  if (rotary && reference != 0) {
    TC_compute_secondary_rotary_array(&rec->sub, &rec->rotary, start, spacing, points, out, vectors_of(rec),
                                      rec->table->HarmonicInfoTable.MHC.Work.Vect.Enum, ratios_of(rec));
  } else if (rotary) {
    TC_compute_primary_rotary_array(&rec->rotary, start, spacing, points, out, vectors_of(rec), ratios_of(rec));
  } else if (reference != 0) {
    TC_compute_secondary_current_array(&rec->sub, start, spacing, points, out, values_of(rec), ratios_of(rec));
  } else {
    TC_compute_primary_current_array(&rec->a, start, spacing, points, out, values_of(rec));
  }
  UT_TIMEOFS when = static_cast<UT_TIMEOFS>(time);
  const UT_TIMEOFS increment = ut_secstotimeofs(static_cast<SLONG>(spacing));
  for (S32 i = 0; i < points; ++i) {
    out[i].Direction /= 60.0;
    // Replaces the clock seconds from the prediction with times counted on from the given time of
    // day.
    out[i].Time = when;
    when = ut_addtimeofs(when, increment);
  }
  return TC_OK;
}

}  // namespace

ERRORCODE tc_NOAACurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date, UT_TIME time,
                          SLONG hours, U16 step, CURRENT *out) {
  if (step == 0) return TC_ERR_STEP;
  if (reference != 0 && !all_values_given(rec)) return TC_ERR_NO_STATION_DATA;
  // Of the two bits tested by reversing, 0x8 selects the rotary prediction; 0x4 without it is
  // refused.
  if (!reversing(type) && (type & 0x8) == 0) return TC_ERR_EVENT_TYPE;
  // The step counts units of 180 seconds, 20 to the hour. 24 hours with step 10 gives 48 points
  // 1800 seconds apart, so the last is at 23.5 hours and the end itself is not included.
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  return series(rec, reference, !reversing(type), date, time, points, step * 180u, out);
}

ERRORCODE tc_NOAACurrent(noaa_current_record *rec, SINT primary, UT_DATE date, UT_TIME time, CURRENT *out) {
  // series takes the opposite flag, nonzero for a subordinate station, so primary is inverted.
  return series(rec, primary ? 0 : 1, false, date, time, 1, 0, out);
}

ERRORCODE tc_NOAARotaryCurrent(noaa_current_record *rec, SINT primary, UT_DATE date, UT_TIME time, CURRENT *out) {
  return series(rec, primary ? 0 : 1, true, date, time, 1, 0, out);
}

// Corrects in place the reference's events, whose times must already be times of day on date. An
// event that can't be corrected or leaves the date becomes TC_NO_CURRENT.
ERRORCODE tc_NOAADailySecondaryCurrents(noaa_current_record *rec, UT_DATE date, DAILY_CURRENTS *out) {
  const double *v = rec->secondary;
  SLONG midnight = 0;
  if (ut_date2time(0, date, 0, &midnight) != 0) return TC_ERR_DATE;
  for (CURRENT &c : out->Curr) {
    if (c.Type == TC_NO_CURRENT) continue;
    // A ratio of -1 marks a slack, which keeps its intensity and gets -1 as its direction.
    int offset = 0, ratio = -1;
    double direction = -1.0;
    switch (c.Type) {
      case TC_MAX_FLOOD:
        offset = TC_CUR_FLOOD_TIME, ratio = TC_CUR_FLOOD_RATIO, direction = rec->secondary_flood_degrees;
        break;
      case TC_MAX_EBB:
        offset = TC_CUR_EBB_TIME, ratio = TC_CUR_EBB_RATIO, direction = rec->secondary_ebb_degrees;
        break;
      case TC_SLACK_BEFORE_FLOOD:
        offset = TC_CUR_SLACK_FLOOD;
        break;
      case TC_SLACK_BEFORE_EBB:
        offset = TC_CUR_SLACK_EBB;
        break;
      default:
        return TC_ERR_EVENT_TYPE;
    }
    if (IsNaF(v[offset]) || (ratio >= 0 && IsNaF(v[ratio]))) {
      c.Type = TC_NO_CURRENT;
      continue;
    }
    if (ratio >= 0) c.Intensity *= v[ratio];
    c.Direction = direction;
    // The event's time of day on the date's clock, moved by the offset.
    const S64 t64 = S64{midnight} + ut_timeofstosecs(c.Time) + static_cast<S64>(v[offset]);
    if (t64 < 0 || t64 > INT32_MAX) return TC_ERR_DATE;
    const SLONG t = static_cast<SLONG>(t64);
    UT_DATE d = 0;
    UT_TIME tm = 0;
    if (ut_time2date(t, &d, &tm, 0) != 0) return TC_ERR_DATE;
    if (d != date) {
      c.Type = TC_NO_CURRENT;
      continue;
    }
    c.Time = static_cast<UT_TIMEOFS>(tm);
  }
  return TC_OK;
}

ERRORCODE tc_NOAADailySimpleCurrents(noaa_current_record *rec, SINT reference, UT_DATE date, DAILY_CURRENTS *out) {
  // Must agree with the branch in tc_NOAADailyCurrents: with all values given the events are
  // already the subordinate station's, and correcting them would apply the offsets twice.
  if (reference == 0 || all_values_given(rec)) return TC_OK;
  return tc_NOAADailySecondaryCurrents(rec, date, out);
}

ERRORCODE tc_NOAADailyCurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date,
                               DAILY_CURRENTS *out) {
  const bool rotary = !reversing(type);
  constexpr S32 EVENTS = 11;
  const S32 zone = rec->own_zone;
  SLONG midnight = 0;
  if (ut_date2time(zone, date, 0, &midnight) != 0) return TC_ERR_DATE;
  // The search starts 15 minutes before midnight because an event at 23:59:40 the evening before
  // rounds up to 00:00 and belongs to the day; tc_event_time drops the earlier ones.
  U32 start = static_cast<U32>(midnight) + static_cast<U32>(zone) - 900;
  if (reference != 0) {
    // Early enough that an event moved into the day by the largest offset is found.
    double margin = 0;
    for (int k : {TC_CUR_SLACK_FLOOD, TC_CUR_SLACK_EBB, TC_CUR_FLOOD_TIME, TC_CUR_EBB_TIME}) {
      if (!IsNaF(rec->secondary[k])) margin = std::max(margin, std::fabs(rec->secondary[k]));
    }
    start -= static_cast<U32>(margin);
  }
  if (reference != 0 && all_values_given(rec)) {
    if (rotary) {
      TC_next_secondary_rotaries(&rec->sub, &rec->rotary, start, out->Curr, EVENTS, ratios_of(rec));
    } else {
      TC_next_secondary_currents(&rec->sub, start, out->Curr, EVENTS, ratios_of(rec));
    }
  } else if (rotary) {
    TC_next_primary_rotaries(&rec->rotary, start, out->Curr, EVENTS, ratios_of(rec));
  } else {
    TC_next_primary_currents(&rec->a, start, out->Curr, EVENTS, ratios_of(rec));
  }
  for (CURRENT &c : out->Curr) {
    c.Direction /= 60.0;
    const ERRORCODE status = tc_event_time(&c, zone, date, static_cast<UCHAR>(TC_NO_CURRENT));
    if (status != TC_OK) return status;
  }
  // Comes last because the correction reads each time as a time of day and sets directions that
  // must not be divided by 60.
  return tc_NOAADailySimpleCurrents(rec, reference, date, out);
}
