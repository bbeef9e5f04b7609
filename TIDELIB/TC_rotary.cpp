// Rotary currents of reference stations: the current is the vector of two
// harmonic series; its extremes are where the squared speed stops changing,
// and each is classed as flood or ebb by the side of the flood-ebb axis its
// direction (or, for a minimum, the next maximum's direction) lies on.
#include "TC_current.h"

#include <cmath>

namespace {

constexpr U32 NEVER = 0xFFFFFFFFu;
constexpr U32 PROBE_STEP = 600;
constexpr U32 LOOK_BACK = 11400;   // candidates start this far before the moment
constexpr U32 SAME_EXTREME = 10800;  // extremes of one kind this close are one
constexpr S32 CIRCLE = 21600;        // arc-minutes
constexpr S32 SERIES_BATCH = 256;
constexpr size_t SECOND_RATIOS = 256;  // the second series' ratios in the scratch

// Plain and ratio-scaled terms of both series; the first engine comes first
// so that the zero search's callbacks reach the whole.
struct rotary_engine {
  tide_engine slope_a;
  tide_engine slope_b;
  tide_engine plain_a;
  tide_engine plain_b;
  const primary_rotary *rotary;
};

rotary_engine *of(tide_engine *e) { return reinterpret_cast<rotary_engine *>(e); }

void init(rotary_engine *r, const primary_rotary *rotary, const fixed *ratios) {
  // With null ratios the engine serves vector_at alone, which reads the plain terms; the slope
  // terms need the ratios that prepare_ratios fills. NEVER makes the first refresh set up the
  // terms.
  const tide_engine none{nullptr, nullptr, NEVER, {}, {}};
  r->slope_a = r->slope_b = r->plain_a = r->plain_b = none;
  r->slope_a.station = r->plain_a.station = &rotary->first->station;
  r->slope_b.station = r->plain_b.station = &rotary->second->station;
  r->slope_a.ratios = ratios;
  r->slope_b.ratios = ratios == nullptr ? nullptr : ratios + SECOND_RATIOS;
  r->rotary = rotary;
}

void refresh(tide_engine *e, U32 t) {
  // The unsigned difference also catches a step back in time: terms set up at 1000 and wanted at
  // 900 give 4,294,967,196, so they are computed again.
  if (e->last_setup != NEVER && t - e->last_setup <= TC_REFRESH) return;
  if (e->ratios != nullptr)
    setup_derivative(e, t);
  else
    compute_local_tide_data(e, t);
}

// The zero search is handed one setup time, slope_a's, so its callback renews the four sets of
// terms together and unconditionally.
void setup_rotary(tide_engine *e, U32 t) {
  rotary_engine *r = of(e);
  setup_derivative(&r->slope_a, t);
  setup_derivative(&r->slope_b, t);
  compute_local_tide_data(&r->plain_a, t);
  compute_local_tide_data(&r->plain_b, t);
}

// Works out x * dx + y * dy, scaled down, which follows the change of the squared speed and is
// zero where the speed has an extreme. With x = 3, y = 4, dx = 4 and dy = -3 it is 12 - 12 = 0:
// the vector turns but keeps its length. The terms must already be set up for t.
fixed evaluate_rotary_current_derivative(tide_engine *e, U32 t) {
  rotary_engine *r = of(e);
  const fixed x = sum_components(r->plain_a.station, r->plain_a.terms, t);
  const fixed y = sum_components(r->plain_b.station, r->plain_b.terms, t);
  const fixed dx = compute_primary_derivative(r->slope_a.station, r->slope_a.terms, t);
  const fixed dy = compute_primary_derivative(r->slope_b.station, r->slope_b.terms, t);
  // Each factor divided by 128 first keeps the products within 32 bits.
  return fixed_add(fixed_multiply(fixed_scale(dx, 128), fixed_scale(x, 128)),
                   fixed_multiply(fixed_scale(dy, 128), fixed_scale(y, 128)));
}

fixed derivative_at(rotary_engine *r, U32 t) {
  for (tide_engine *e : {&r->slope_a, &r->slope_b, &r->plain_a, &r->plain_b}) refresh(e, t);
  return evaluate_rotary_current_derivative(&r->slope_a, t);
}

current_data vector_at(rotary_engine *r, U32 t) {
  refresh(&r->plain_a, t);
  refresh(&r->plain_b, t);
  const fixed x = sum_components(r->plain_a.station, r->plain_a.terms, t);
  const fixed y = sum_components(r->plain_b.station, r->plain_b.terms, t);
  fixed angle = 0, length = 0;
  cartesian_to_polar(x, y, &angle, &length);
  const S32 speed = round_fixed_to_int(length);
  if (speed == 0) return {0, 0};
  const S32 a = round_fixed_to_int(fixed_multiply_int(angle, CIRCLE));
  return {static_cast<UINT>((r->rotary->direction_offset + a) % CIRCLE), static_cast<UINT>(speed)};
}

void prepare_ratios(const primary_rotary *rotary, fixed *ratios) {
  // Both series are scaled against one common period. With a base of its own for each, the two
  // products in the derivative would carry different weights and its zeros would move away from
  // the extremes.
  const S32 fastest =
      min_period_index(search_min_period(&rotary->first->station), search_min_period(&rotary->second->station));
  compute_component_ratios(&rotary->first->station, fastest, ratios);
  compute_component_ratios(&rotary->second->station, fastest, ratios + SECOND_RATIOS);
}

bool on_ebb_side(const primary_rotary *rotary, S32 a) {
  // Splits the circle at the midpoint of the two directions and at the point opposite, then tests
  // the half that holds the ebb. Flood 5400 and ebb 16,200 give m = 10,800 and o = 0; the ebb half
  // runs from 10,800 up to the wrap, so 16,200 is inside and 5400 is not. A direction exactly on a
  // dividing point counts as flood.
  const S32 f = rotary->flood_direction, e = rotary->ebb_direction;
  const S32 m = (f + e) / 2;
  S32 o = m + CIRCLE / 2;
  if (o > CIRCLE - 1) o = m - CIRCLE / 2;
  const S32 lo = e < f ? o : m, hi = e < f ? m : o;
  return lo < hi ? (lo < a && a < hi) : (a > lo || a < hi);
}

}  // namespace

current_data compute_primary_rotary(const primary_rotary *rotary, U32 t) {
  rotary_engine r;
  init(&r, rotary, nullptr);
  return vector_at(&r, t);
}

void compute_primary_rotary_array(const primary_rotary *rotary, U32 t, U32 step, S32 count, current_data *out) {
  rotary_engine r;
  init(&r, rotary, nullptr);
  for (S32 i = 0; i < count; ++i) out[i] = vector_at(&r, t + static_cast<U32>(i) * step);
}

// Returns two kinds of extreme, TC_MAX_FLOOD for a maximum and TC_SLACK_BEFORE_FLOOD for a
// minimum; identify_rotary_event later decides between flood and ebb. The ratios are filled anew
// on each call, so the scratch needs no preparation. TC_NO_CURRENT means that the span held no
// extreme.
tide_event next_local_primary_rotary(const primary_rotary *rotary, U32 t, fixed *ratios) {
  prepare_ratios(rotary, ratios);
  rotary_engine r;
  init(&r, rotary, ratios);
  const U32 end = t + TC_CURRENT_SPAN;
  U32 h = t;
  fixed g = derivative_at(&r, h);
  // A zero at the start has no sign to compare with, so the search moves on in ten-minute steps
  // until it finds one.
  while (g == 0) {
    h += PROBE_STEP;
    if (h >= end) return {TC_NO_CURRENT, h};
    g = derivative_at(&r, h);
  }
  // Two sign changes within one step cancel out and go unseen, so the step has to stay shorter
  // than the gap between neighbouring extremes.
  for (U32 s = h + TC_CURRENT_STEP; s < end; s += TC_CURRENT_STEP) {
    const fixed o = derivative_at(&r, s);
    const S32 kind = g > 0 ? TC_SLACK_BEFORE_FLOOD : TC_MAX_FLOOD;
    if (o == 0) return {kind, s};
    if (!fixed_same_sign(o, g)) {
      return {kind, search_zero(&r.slope_a, &r.slope_a.last_setup, s - TC_CURRENT_STEP, s, g, o, setup_rotary,
                                evaluate_rotary_current_derivative)};
    }
    g = o;
  }
  return {TC_NO_CURRENT, end};
}

// A maximum is classed by its own direction. At a minimum the current may be too weak for its
// direction to tell much, so the next extreme is sought and its direction decides: ebb side ahead
// makes this the slack before ebb. If no extreme follows, the direction at the end of the search
// is used.
S32 identify_rotary_event(const primary_rotary *rotary, const rotary_event &candidate, fixed *ratios) {
  if (candidate.kind == TC_MAX_FLOOD) {
    return on_ebb_side(rotary, static_cast<S32>(candidate.direction)) ? TC_MAX_EBB : TC_MAX_FLOOD;
  }
  const tide_event next = next_local_primary_rotary(rotary, candidate.time + TC_CURRENT_STEP, ratios);
  const current_data v = compute_primary_rotary(rotary, next.time);
  return on_ebb_side(rotary, static_cast<S32>(v.direction)) ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD;
}

S32 identify_rotary(S32 kind) {
  switch (kind) {
    case TC_MAX_FLOOD:
    case TC_SLACK_BEFORE_EBB:
      return TC_FLOOD;
    case TC_MAX_EBB:
    case TC_SLACK_BEFORE_FLOOD:
      return TC_EBB;
    default:
      return TC_NO_CURRENT;
  }
}

rotary_event next_primary_rotary(const primary_rotary *rotary, U32 t, fixed *ratios) {
  // Starting back in time lets a group of close extremes be merged as a whole even when t falls
  // inside it; a search from t itself could see just the tail and pick a weaker member.
  U32 start = t - LOOK_BACK;
  for (;;) {
    const tide_event c = next_local_primary_rotary(rotary, start + PROBE_STEP, ratios);
    if (c.type == TC_NO_CURRENT) return {TC_NO_CURRENT, c.time, 0, 0};
    current_data v = compute_primary_rotary(rotary, c.time);
    rotary_event best{c.type, c.time, v.direction, v.speed};
    // Extremes of the same kind close behind are the same one: keep the
    // strongest maximum or the weakest minimum.
    U32 from = c.time;
    for (;;) {
      const tide_event e = next_local_primary_rotary(rotary, from + PROBE_STEP, ratios);
      if (e.type == TC_NO_CURRENT || e.time - best.time > SAME_EXTREME) break;
      from = e.time;
      if (e.type != best.kind) continue;
      v = compute_primary_rotary(rotary, e.time);
      const bool better = best.kind == TC_MAX_FLOOD ? v.speed > best.speed : v.speed < best.speed;
      if (better) best = {e.type, e.time, v.direction, v.speed};
    }
    // The result must lie strictly after t, or a caller stepping from event to event could stand
    // still. The signed difference keeps the order right across a wrap of the 32-bit time.
    if (static_cast<S32>(best.time - t) <= 0) {
      start = best.time;
      continue;
    }
    best.kind = identify_rotary_event(rotary, best, ratios);
    return best;
  }
}

ERRORCODE TC_compute_primary_rotary_array(const primary_rotary *rotary, U32 start, U32 step, S32 count,
                                          CURRENT *records, current_data *scratch, fixed *ratios) {
  const S32 shift = rotary->first->station.local_shift;
  // Local seconds since 1970 become the station's own seconds since the 2000 epoch. The records
  // are built from the unshifted start, so their times stay local.
  const U32 t0 = start - static_cast<U32>(shift) - TC_EPOCH_2000;
  rotary_event next = next_primary_rotary(rotary, t0, ratios);
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = t0 + static_cast<U32>(done) * step;
    compute_primary_rotary_array(rotary, t, step, n, scratch);
    for (S32 i = 0; i < n; ++i) {
      // A point exactly on the event still belongs to it, as the search is renewed when p is past
      // it. Once a search finds nothing it isn't repeated, and the remaining points take the type
      // TC_NO_CURRENT.
      const U32 p = t + static_cast<U32>(i) * step;
      // Each point takes the kind of the event it leads to.
      if (next.kind != TC_NO_CURRENT && static_cast<S32>(p - next.time) > 0) next = next_primary_rotary(rotary, p, ratios);
      CURRENT &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(start + static_cast<U32>(done + i) * step);
      r.Type = static_cast<UCHAR>(identify_rotary(next.kind));
      const S32 speed = static_cast<S32>(scratch[i].speed);
      r.Intensity = speed * 0.001;
      r.Direction = speed < TC_DIRECTION_FLOOR ? 0.0 : static_cast<double>(scratch[i].direction);
    }
  }
  return TC_OK;
}

ERRORCODE TC_next_primary_rotaries(const primary_rotary *rotary, U32 start, CURRENT *records, S32 count,
                                   fixed *ratios) {
  const S32 shift = rotary->first->station.local_shift;
  U32 t = start - static_cast<U32>(shift) - TC_EPOCH_2000;
  for (S32 i = 0; i < count; ++i) {
    const rotary_event ev = next_primary_rotary(rotary, t, ratios);
    CURRENT &r = records[i];
    r.Type = static_cast<UCHAR>(ev.kind);
    r.Time = static_cast<UT_TIMEOFS>(ev.time + static_cast<U32>(shift) + TC_EPOCH_2000);
    r.Intensity = ev.speed * 0.001;
    r.Direction = ev.speed > TC_DIRECTION_FLOOR - 1 ? static_cast<double>(ev.direction) : 0.0;
    // Moving on by TC_CURRENT_STEP clears the event just stored. A search without a result still
    // fills its record, with type TC_NO_CURRENT, and the next one goes on from where it ended.
    t = ev.time + TC_CURRENT_STEP;
  }
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Subordinate rotary stations: the reference's events moved by the offsets of
// their kinds, speeds corrected between ebb and flood, directions turned from
// the reference's to the station's own flood and ebb directions.

namespace {

// The ring hands its hooks the reference as its station pointer.
const primary_rotary *rotary_of(const harmonic_station *station) {
  return reinterpret_cast<const primary_rotary *>(station);
}
const harmonic_station *as_station(const primary_rotary *rotary) {
  return reinterpret_cast<const harmonic_station *>(rotary);
}
const secondary_current *rotary_sub_of(const extremes_array *ring) {
  return static_cast<const secondary_current *>(ring->secondary);
}

extreme_entry as_extreme(const rotary_event &e) {
  return {static_cast<S32>(e.time), static_cast<S32>(e.time), e.kind, static_cast<S32>(e.speed),
          static_cast<S32>(e.direction)};
}

// Where a speed lies between the ring's minimum and maximum (0 to 1).
fixed speed_weight(const extremes_array *ring, S32 speed) {
  // An empty range gives one half instead of a division by zero. Otherwise, with minimum 200 and
  // maximum 1200, a speed of 450 gives 250 / 1000, or 0x4000 in 16.16 fixed form.
  if (ring->maximum <= ring->minimum) return 0x8000;
  if (speed <= ring->minimum) return 0;
  if (speed >= ring->maximum) return 0x10000;
  return fixed_divide(int_to_fixed(speed - ring->minimum), int_to_fixed(ring->maximum - ring->minimum));
}

void rotary_ring(extremes_array *ring, const secondary_current *sub) {
  *ring = extremes_array{};
  ring->step = static_cast<S32>(TC_CURRENT_STEP);
  ring->secondary = sub;
  ring->search_next = search_next_rotary_extreme;
  ring->search_previous = search_previous_rotary_extreme;
  ring->is_null = is_null_rotary_extreme;
  ring->secondary_time = compute_secondary_rotary_time;
  ring->slack_search = skip_slack_search;
}

// The reference time of a subordinate time through slots previous and index.
U32 rotary_reference_time(const extremes_array *ring, U32 p) {
  // Interpolates in a straight line between the two events around p. With subordinate times 600
  // and 22,600 and reference times 0 and 20,000, p = 11,600 gives 11,000 * 20,000 / 22,000 =
  // 10,000. The ring must have been moved to p first: a p before the previous event would wrap the
  // unsigned difference.
  const extreme_entry &a = ring->slots[ring->previous];
  const extreme_entry &b = ring->slots[ring->index];
  const U32 den = static_cast<U32>(b.secondary_time) - static_cast<U32>(a.secondary_time);
  // Two events on one subordinate time: the earlier reference time.
  if (den == 0) return static_cast<U32>(a.primary_time);
  const U32 span = static_cast<U32>(b.primary_time) - static_cast<U32>(a.primary_time);
  return static_cast<U32>(a.primary_time) +
         static_cast<U32>(static_cast<U64>(p - static_cast<U32>(a.secondary_time)) * span / den);
}

}  // namespace

void search_next_rotary_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  *out = as_extreme(next_primary_rotary(rotary_of(station), t, ratios));
}

void search_previous_rotary_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  // The last event before t, from far enough back to hold one.
  const primary_rotary *rotary = rotary_of(station);
  // The search runs forward only, so windows of 8, 16 and 32 hours before t are walked in turn.
  // The first window that holds an event supplies the slot; if none does, the slot is marked
  // TC_NO_CURRENT at t.
  for (U32 back = 8 * 3600; back <= 32 * 3600; back *= 2) {
    rotary_event last{TC_NO_CURRENT, t, 0, 0};
    U32 from = t - back;
    for (int k = 0; k < 24; ++k) {
      const rotary_event e = next_primary_rotary(rotary, from, ratios);
      if (e.kind == TC_NO_CURRENT || static_cast<S32>(e.time - t) >= 0) break;
      last = e;
      from = e.time;
    }
    if (last.kind != TC_NO_CURRENT) {
      *out = as_extreme(last);
      return;
    }
  }
  *out = {static_cast<S32>(t), static_cast<S32>(t), TC_NO_CURRENT, 0, 0};
}

BOOLEAN is_null_rotary_extreme(const extreme_entry *slot) { return slot->type == TC_NO_CURRENT; }

void compute_secondary_rotary_time(extremes_array *ring, S32 slot) {
  const secondary_current *sub = rotary_sub_of(ring);
  extreme_entry &e = ring->slots[slot];
  // Blends two offsets by the strength of the event. A maximum moves from the mean of the slack
  // offsets towards its own, a slack from its own towards the mean of the maxima. With slack
  // offsets 600 and 1000 and a flood offset of 1200, the base is 800 and the span 400, so a flood
  // maximum of weight 0.25 is moved by 900 seconds.
  const S32 tf = sub->flood_time, te = sub->ebb_time, sf = sub->slack_flood_time, se = sub->slack_ebb_time;
  S32 base = (te + tf) / 2, span = 0;
  switch (e.type) {
    case TC_MAX_FLOOD:
      base = (se + sf) / 2, span = tf - base;
      break;
    case TC_MAX_EBB:
      base = (se + sf) / 2, span = te - base;
      break;
    case TC_SLACK_BEFORE_FLOOD:
      base = sf, span = (te + tf) / 2 - sf;
      break;
    case TC_SLACK_BEFORE_EBB:
      base = se, span = (te + tf) / 2 - se;
      break;
    default:
      break;
  }
  const S32 shift = base + round_fixed_to_int(fixed_multiply_int(speed_weight(ring, e.value), span));
  e.secondary_time = static_cast<S32>(static_cast<U32>(e.primary_time) + static_cast<U32>(shift));
}

S32 interpolate_rotary_data(const extremes_array *ring, S32 speed) {
  // The ebb takes the lower half of the blend and the flood the upper, meeting at 0.5 for the
  // weakest current. A weight of 0.5 gives 0.75 ahead of a flood maximum and 0.25 ahead of an ebb
  // one.
  const fixed u = speed_weight(ring, speed);
  fixed f = 0x8000;
  switch (ring->slots[ring->index].type) {
    case TC_MAX_FLOOD:
    case TC_SLACK_BEFORE_EBB:
      f = fixed_add(0x8000, u / 2);
      break;
    case TC_MAX_EBB:
    case TC_SLACK_BEFORE_FLOOD:
      f = fixed_subtract(0x8000, u / 2);
      break;
    default:
      break;
  }
  return secondary_tide_height(&rotary_sub_of(ring)->speeds, speed, f);
}

S32 secondary_rotary_direction(const extremes_array *ring, S32 a) {
  const secondary_current *sub = rotary_sub_of(ring);
  S32 next = ring->index;
  const S32 kindAt = ring->slots[next].type;
  // A slack gives no direction to steer by, so the event in the slot after it is used; the ring
  // has 12 slots and wraps.
  if (kindAt == TC_SLACK_BEFORE_FLOOD || kindAt == TC_SLACK_BEFORE_EBB) next = (next + 1) % 12;
  const extreme_entry &n = ring->slots[next];
  const extreme_entry &p = ring->slots[ring->previous];
  if (n.type == TC_NO_CURRENT || p.type == TC_NO_CURRENT) return CIRCLE / 2;
  S32 N = n.direction, P = p.direction, k = n.type;
  double f = 0;
  // True when a lies on the arc rising from N to P. Whole circles are then added so that the arc
  // runs without a wrap, and f goes from 1 at N to 0 at P; on the other arc it goes from 1 at P to
  // 0 at N.
  const bool inside = N < P ? (N < a && a < P) : (a > N || a < P);
  if (inside) {
    if (P <= N) P += CIRCLE;
    if (a < N) a += CIRCLE;
    f = P == N ? 0.0 : static_cast<double>(P - a) / (P - N);
  } else {
    // The other arc starts at the previous event, so the kind is swapped; 1 - k relies on the two
    // maximum kinds being 0 and 1.
    k = k == TC_MAX_FLOOD || k == TC_MAX_EBB ? 1 - k : TC_MAX_FLOOD;
    if (N <= P) N += CIRCLE;
    if (a < P) a += CIRCLE;
    f = N == P ? 0.0 : static_cast<double>(N - a) / (N - P);
  }
  S32 A = k == TC_MAX_FLOOD ? sub->flood_direction : sub->ebb_direction;
  S32 B = k == TC_MAX_FLOOD ? sub->ebb_direction : sub->flood_direction;
  // The station's own arc is made to rise like the reference's. With N = 3000 (flood), P = 13,800,
  // a = 5700 and own directions 4000 and 16,000, f is 0.75 and the result 16,000 - 9000 = 7000, a
  // quarter of the way on both arcs.
  if (B < A) B += CIRCLE;
  S32 d = B - static_cast<S32>(std::lround(f * (B - A)));
  if (d > CIRCLE) d -= CIRCLE;
  return d;
}

void next_secondary_rotaries(const secondary_current *sub, const primary_rotary *rotary, U32 t, secondary_event *out,
                             S32 *directions, S32 count, fixed *ratios) {
  extremes_array ring;
  rotary_ring(&ring, sub);
  const harmonic_station *station = as_station(rotary);
  load_extremes_array(&ring, station, t, ratios);
  for (S32 i = 0; i < count; ++i) {
    // The ring is aligned on the event's own moment before the slot is read, then moved past it at
    // the end of the pass so that the next pass meets the following event.
    const U32 when = static_cast<U32>(ring.slots[ring.index].secondary_time);
    update_extremes_array(&ring, station, when, ratios);
    const extreme_entry &slot = ring.slots[ring.index];
    if (slot.type == TC_NO_CURRENT) {
      out[i] = {TC_NO_CURRENT, when, 0};
      directions[i] = 0;
    } else {
      out[i] = {slot.type, static_cast<U32>(slot.secondary_time), interpolate_rotary_data(&ring, slot.value)};
      directions[i] = secondary_rotary_direction(&ring, slot.direction);
    }
    update_extremes_array(&ring, station, out[i].time + TC_CURRENT_STEP, ratios);
  }
}

void compute_secondary_rotary_array(const secondary_current *sub, const primary_rotary *rotary, U32 t, U32 step,
                                    S32 count, current_data *out, UINT *types, fixed *ratios) {
  extremes_array ring;
  rotary_ring(&ring, sub);
  const harmonic_station *station = as_station(rotary);
  load_extremes_array(&ring, station, t, ratios);
  rotary_engine r;
  init(&r, rotary, nullptr);
  for (S32 i = 0; i < count; ++i) {
    const U32 p = t + static_cast<U32>(i) * step;
    // Must come before the time conversion, the speed and the direction, which read the slots
    // around p.
    update_extremes_array(&ring, station, p, ratios);
    const current_data v = vector_at(&r, rotary_reference_time(&ring, p));
    const S32 speed = interpolate_rotary_data(&ring, static_cast<S32>(v.speed));
    out[i].speed = static_cast<UINT>(speed < 0 ? 0 : speed);
    out[i].direction = static_cast<UINT>(secondary_rotary_direction(&ring, static_cast<S32>(v.direction)));
    types[i] = static_cast<UINT>(identify_rotary(ring.slots[ring.index].type));
  }
}

ERRORCODE TC_compute_secondary_rotary_array(const secondary_current *sub, const primary_rotary *rotary, U32 start,
                                            U32 step, S32 count, CURRENT *records, current_data *scratch,
                                            UINT *types, fixed *ratios) {
  const U32 t0 = start - static_cast<U32>(sub->local_shift) - TC_EPOCH_2000;
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    compute_secondary_rotary_array(sub, rotary, t0 + static_cast<U32>(done) * step, step, n, scratch, types, ratios);
    for (S32 i = 0; i < n; ++i) {
      CURRENT &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(start + static_cast<U32>(done + i) * step);
      r.Type = static_cast<UCHAR>(types[i]);
      const S32 speed = static_cast<S32>(scratch[i].speed);
      r.Intensity = speed * 0.001;
      r.Direction = speed < TC_DIRECTION_FLOOR ? 0.0 : static_cast<double>(scratch[i].direction);
    }
  }
  return TC_OK;
}

ERRORCODE TC_next_secondary_rotaries(const secondary_current *sub, const primary_rotary *rotary, U32 start,
                                     CURRENT *records, S32 count, fixed *ratios) {
  constexpr S32 BATCH = 50;
  secondary_event events[BATCH];
  S32 directions[BATCH];
  U32 t = start - static_cast<U32>(sub->local_shift) - TC_EPOCH_2000;
  for (S32 done = 0; done < count; done += BATCH) {
    const S32 n = count - done < BATCH ? count - done : BATCH;
    next_secondary_rotaries(sub, rotary, t, events, directions, n, ratios);
    for (S32 i = 0; i < n; ++i) {
      CURRENT &r = records[done + i];
      r.Type = static_cast<UCHAR>(events[i].type);
      r.Time = static_cast<UT_TIMEOFS>(events[i].time + static_cast<U32>(sub->local_shift) + TC_EPOCH_2000);
      r.Intensity = events[i].height * 0.001;
      r.Direction = events[i].height > TC_DIRECTION_FLOOR - 1 ? static_cast<double>(directions[i]) : 0.0;
    }
    // The same step next_secondary_rotaries takes between its events, so the border of a batch is
    // handled like the gap between two events inside one.
    t = events[n - 1].time + TC_CURRENT_STEP;
  }
  return TC_OK;
}
