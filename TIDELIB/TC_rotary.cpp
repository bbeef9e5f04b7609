// Rotary currents of reference stations: the current is the vector of two
// harmonic series; its extremes are where the squared speed stops changing,
// and each is classed as flood or ebb by the side of the flood-ebb axis its
// direction (or, for a minimum, the next maximum's direction) lies on.
#include "TC_current.h"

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
  const tide_engine none{nullptr, nullptr, NEVER, {}, {}};
  r->slope_a = r->slope_b = r->plain_a = r->plain_b = none;
  r->slope_a.station = r->plain_a.station = &rotary->first->station;
  r->slope_b.station = r->plain_b.station = &rotary->second->station;
  r->slope_a.ratios = ratios;
  r->slope_b.ratios = ratios == nullptr ? nullptr : ratios + SECOND_RATIOS;
  r->rotary = rotary;
}

void refresh(tide_engine *e, U32 t) {
  if (e->last_setup != NEVER && t - e->last_setup <= TC_REFRESH) return;
  if (e->ratios != nullptr)
    setup_derivative(e, t);
  else
    compute_local_tide_data(e, t);
}

void setup_rotary(tide_engine *e, U32 t) {
  rotary_engine *r = of(e);
  setup_derivative(&r->slope_a, t);
  setup_derivative(&r->slope_b, t);
  compute_local_tide_data(&r->plain_a, t);
  compute_local_tide_data(&r->plain_b, t);
}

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
  const S32 fastest =
      min_period_index(search_min_period(&rotary->first->station), search_min_period(&rotary->second->station));
  compute_component_ratios(&rotary->first->station, fastest, ratios);
  compute_component_ratios(&rotary->second->station, fastest, ratios + SECOND_RATIOS);
}

bool on_ebb_side(const primary_rotary *rotary, S32 a) {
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

tide_event next_local_primary_rotary(const primary_rotary *rotary, U32 t, fixed *ratios) {
  prepare_ratios(rotary, ratios);
  rotary_engine r;
  init(&r, rotary, ratios);
  const U32 end = t + TC_CURRENT_SPAN;
  U32 h = t;
  fixed g = derivative_at(&r, h);
  while (g == 0) {
    h += PROBE_STEP;
    if (h >= end) return {TC_NO_CURRENT, h};
    g = derivative_at(&r, h);
  }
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
  const U32 t0 = start - static_cast<U32>(shift) - TC_EPOCH_2000;
  rotary_event next = next_primary_rotary(rotary, t0, ratios);
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = t0 + static_cast<U32>(done) * step;
    compute_primary_rotary_array(rotary, t, step, n, scratch);
    for (S32 i = 0; i < n; ++i) {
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
    t = ev.time + TC_CURRENT_STEP;
  }
  return TC_OK;
}
