// NOAA-style tide prediction. The engine works in engine time (seconds
// since 2000 on the station's standard-time axis, unsigned) and millimetres;
// the time-scale layer converts from and to the local clock and metres; the
// public operations take and give decimal dates and times of day.
#include "TC_NOAA.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr U32 NEVER = 0xFFFFFFFFu;
constexpr U32 PROBE_STEP = 600;

bool later_than(U32 t, U32 since) { return since == NEVER || t - since > TC_REFRESH; }
bool apart(U32 a, U32 b) { return (a > b ? a - b : b - a) > TC_REFRESH; }

void engine_init(tide_engine *e, const harmonic_station *station, const fixed *ratios) {
  e->station = station;
  e->ratios = ratios;
  e->last_setup = NEVER;
}

void refresh_if_due(tide_engine *e, U32 t) {
  if (later_than(t, e->last_setup)) {
    if (e->ratios != nullptr) {
      setup_derivative(e, t);
    } else {
      compute_local_tide_data(e, t);
    }
  }
}

S32 height_at(tide_engine *e, U32 t) {
  refresh_if_due(e, t);
  return round_fixed_to_int(sum_components(e->station, e->terms, t));
}

// Ratios of every component's speed to the station's fastest.
void prepare_ratios(const harmonic_station *station, fixed *ratios) {
  compute_component_ratios(station, search_min_period(station), ratios);
}

// round(vl / (vl - vh) x span): where the straight line through the two
// values crosses zero.
S32 crossing(fixed vl, fixed vh, U32 span) {
  return round_fixed_to_int(fixed_multiply_int(fixed_divide(vl, fixed_subtract(vl, vh)), static_cast<S32>(span)));
}

S32 slot_at(S32 k) { return ((k % 12) + 12) % 12; }

}  // namespace

void compute_local_tide_data(tide_engine *e, U32 t) {
  compute_global_tide_data(e->data, t - static_cast<U32>(e->station->zone_offset));
  set_tide_data(e->station, e->data, e->terms);
  e->last_setup = t;
}

void setup_derivative(tide_engine *e, U32 t) {
  compute_local_tide_data(e, t);
  if (e->ratios == nullptr) return;
  for (S32 k = 0; k < e->station->count; ++k) e->terms[k].amplitude = fixed_multiply(e->terms[k].amplitude, e->ratios[k]);
}

fixed evaluate_tide_derivative(tide_engine *e, U32 t) { return compute_primary_derivative(e->station, e->terms, t); }

S32 compute_primary_tide(const harmonic_station *station, U32 t) {
  tide_engine e;
  engine_init(&e, station, nullptr);
  return height_at(&e, t);
}

void compute_primary_tide_array(const harmonic_station *station, U32 t, U32 step, S32 count, SINT *values) {
  tide_engine e;
  engine_init(&e, station, nullptr);
  for (S32 i = 0; i < count; ++i) values[i] = height_at(&e, t + static_cast<U32>(i) * step);
}

U32 search_zero(tide_engine *object, U32 *pLastSetup, U32 low, U32 high, fixed vl, fixed vh,
                void (*setup)(tide_engine *, U32), fixed (*evaluate)(tide_engine *, U32)) {
  while (high - low > 60) {
    const U32 span = high - low;
    const S32 l = crossing(vl, vh, span);
    U32 m = low + static_cast<U32>((2 * l + static_cast<S32>(span / 2)) / 3);
    if (!(m > low && m < high)) m = low + span / 2;
    if (*pLastSetup == NEVER || apart(m, *pLastSetup)) {
      setup(object, m);
      *pLastSetup = m;
    }
    const fixed v = evaluate(object, m);
    if (v == 0) return m;
    if (fixed_same_sign(v, vl)) {
      low = m;
      vl = v;
    } else {
      high = m;
      vh = v;
    }
  }
  return low + static_cast<U32>(crossing(vl, vh, high - low));
}

void next_primary_tide(tide_event *out, const harmonic_station *station, U32 t, fixed *ratios) {
  prepare_ratios(station, ratios);
  tide_engine e;
  engine_init(&e, station, ratios);
  setup_derivative(&e, t);
  const U32 end = t + TC_SEARCH_SPAN;
  fixed g = evaluate_tide_derivative(&e, t);
  while (g == 0) {
    t += PROBE_STEP;
    if (t >= end) {
      *out = {TC_NO_TIDE, t};
      return;
    }
    refresh_if_due(&e, t);
    g = evaluate_tide_derivative(&e, t);
  }
  U32 h = t;
  for (;;) {
    const U32 s = h + TC_TIDE_STEP;
    refresh_if_due(&e, s);
    const fixed o = evaluate_tide_derivative(&e, s);
    const S32 type = g > 0 ? TC_LOW_WATER : TC_HIGH_WATER;
    if (o == 0) {
      *out = {type, s};
      return;
    }
    if (fixed_same_sign(o, g)) {
      g = o;
      h = s;
      if (s < end) continue;
      *out = {TC_NO_TIDE, s};
      return;
    }
    if (s >= end) {
      *out = {TC_NO_TIDE, s};
      return;
    }
    *out = {type, search_zero(&e, &e.last_setup, h, s, g, o, setup_derivative, evaluate_tide_derivative)};
    return;
  }
}

void previous_primary_tide(tide_event *out, const harmonic_station *station, U32 t, fixed *ratios) {
  if (t < TC_SEARCH_SPAN) {
    *out = {TC_NO_TIDE, t};
    return;
  }
  prepare_ratios(station, ratios);
  tide_engine e;
  engine_init(&e, station, ratios);
  setup_derivative(&e, t);
  const U32 end = t - TC_SEARCH_SPAN;
  fixed g = evaluate_tide_derivative(&e, t);
  while (g == 0) {
    t -= PROBE_STEP;
    if (t <= end) {
      *out = {TC_NO_TIDE, t};
      return;
    }
    refresh_if_due(&e, t);
    g = evaluate_tide_derivative(&e, t);
  }
  U32 h = t;
  for (;;) {
    const U32 s = h - TC_TIDE_STEP;
    if (apart(s, e.last_setup)) setup_derivative(&e, s);
    const fixed o = evaluate_tide_derivative(&e, s);
    const S32 type = g <= 0 ? TC_LOW_WATER : TC_HIGH_WATER;
    if (o == 0) {
      *out = {type, s};
      return;
    }
    if (fixed_same_sign(o, g)) {
      g = o;
      h = s;
      if (s > end) continue;
      *out = {TC_NO_TIDE, s};
      return;
    }
    if (s <= end) {
      *out = {TC_NO_TIDE, s};
      return;
    }
    *out = {type, search_zero(&e, &e.last_setup, s, h, o, g, setup_derivative, evaluate_tide_derivative)};
    return;
  }
}

void search_next_tide_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  tide_event ev;
  next_primary_tide(&ev, station, t, ratios);
  *out = {static_cast<S32>(ev.time), static_cast<S32>(ev.time), ev.type, compute_primary_tide(station, ev.time), 0};
}

void search_previous_tide_extreme(extreme_entry *out, const harmonic_station *station, U32 t, fixed *ratios) {
  tide_event ev;
  previous_primary_tide(&ev, station, t, ratios);
  *out = {static_cast<S32>(ev.time), static_cast<S32>(ev.time), ev.type, compute_primary_tide(station, ev.time), 0};
}

// ---------------------------------------------------------------------------
// The ring of reference extremes.

BOOLEAN is_null_tide_extreme(const extreme_entry *slot) { return slot->type == TC_NO_TIDE; }

void skip_slack_search(extremes_array *, const harmonic_station *, fixed *) {}

fixed secondary_weight(S32 v, S32 minimum, S32 maximum) {
  if (v >= maximum) return 0x10000;
  if (v <= minimum) return 0;
  if (v < 0) return fixed_subtract(0x8000, fixed_divide(-v, -2 * minimum));
  return fixed_add(0x8000, fixed_divide(v, 2 * maximum));
}

void compute_secondary_tide_time(extremes_array *ring, S32 slot) {
  const auto *sec = static_cast<const secondary_tide_station *>(ring->secondary);
  extreme_entry &e = ring->slots[slot];
  const fixed w = secondary_weight(e.value, ring->minimum, ring->maximum);
  const S32 span = sec->hw_time - sec->lw_time;
  e.secondary_time = static_cast<S32>(static_cast<U32>(e.primary_time) + static_cast<U32>(sec->lw_time) +
                                      static_cast<U32>(round_fixed_to_int(fixed_multiply_int(w, span))));
}

S32 secondary_tide_height(const secondary_tide_station *sec, S32 v, fixed w) {
  const S32 offset = sec->lw_offset + round_fixed_to_int(fixed_multiply_int(w, sec->hw_offset - sec->lw_offset));
  const fixed ratio = fixed_add(sec->lw_ratio, fixed_multiply(w, fixed_subtract(sec->hw_ratio, sec->lw_ratio)));
  return offset + round_fixed_to_int(fixed_multiply_int(ratio, v));
}

void update_extremes(extremes_array *ring, U32 t) {
  S32 lo = ring->slots[ring->index].value, hi = lo;
  for (S32 k = -5; k <= 4; ++k) {
    const S32 v = ring->slots[slot_at(ring->index + k)].value;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  const U32 si = static_cast<U32>(ring->slots[ring->index].secondary_time);
  const U32 sp = static_cast<U32>(ring->slots[ring->previous].secondary_time);
  fixed r = 0x8000;
  if (si != sp) {
    const U32 num = si - t, den = si - sp;
    r = num >= den ? 0x10000 : fixed_long_ratio(num, den);
  }
  const S32 oldest = ring->slots[slot_at(ring->index - 6)].value;
  const S32 newest = ring->slots[slot_at(ring->index + 5)].value;
  auto blend = [r](S32 from, S32 to) { return from + round_fixed_to_int(fixed_multiply_int(r, to - from)); };
  if (oldest > hi) hi = blend(oldest, hi);
  if (oldest < lo) lo = blend(oldest, lo);
  // The oldest slot weighs 1 - r, the newest r.
  if (newest > hi) hi = blend(hi, newest);
  if (newest < lo) lo = blend(lo, newest);
  ring->minimum = lo;
  ring->maximum = hi;
}

void update_extremes_array(extremes_array *ring, const harmonic_station *station, U32 t, fixed *ratios) {
  while (static_cast<S32>(static_cast<U32>(ring->slots[ring->index].secondary_time) - t) < 0) {
    const S32 n = slot_at(ring->index + 6);
    const S32 last = slot_at(n + 11);
    if (ring->is_null(&ring->slots[last])) return;
    ring->search_next(&ring->slots[n], station,
                      static_cast<U32>(ring->slots[last].primary_time) + static_cast<U32>(ring->step), ratios);
    ring->previous = ring->index;
    ring->index = slot_at(ring->index + 1);
    ring->secondary_time(ring, n);
    ring->slack_search(ring, station, ratios);
  }
  update_extremes(ring, t);
}

void load_extremes_array(extremes_array *ring, const harmonic_station *station, U32 t, fixed *ratios) {
  const U32 step = static_cast<U32>(ring->step);
  ring->previous = 5;
  ring->index = 6;
  ring->search_previous(&ring->slots[5], station, t, ratios);
  for (S32 k = 4; k >= 0; --k)
    ring->search_previous(&ring->slots[k], station, static_cast<U32>(ring->slots[k + 1].primary_time) - step, ratios);
  for (S32 k = 6; k < 12; ++k)
    ring->search_next(&ring->slots[k], station, static_cast<U32>(ring->slots[k - 1].primary_time) + step, ratios);
  auto before = [t](S32 time) { return static_cast<S32>(static_cast<U32>(time) - t) < 0; };
  while (before(ring->slots[ring->index].secondary_time) && ring->index < 11) ++ring->index;
  ring->previous = ring->index - 1;
  update_extremes(ring, t);
  for (S32 k = 0; k < 12; ++k) ring->secondary_time(ring, k);
  while (ring->index > 1 && static_cast<S32>(static_cast<U32>(ring->slots[ring->index - 1].secondary_time) - t) > 0) {
    --ring->index;
  }
  ring->previous = slot_at(ring->index + 11);
  ring->slack_search(ring, station, ratios);
  update_extremes_array(ring, station, t, ratios);
}

namespace {

void tide_ring(extremes_array *ring, const secondary_tide_station *sec) {
  *ring = extremes_array{};
  ring->step = static_cast<S32>(TC_TIDE_STEP);
  ring->secondary = sec;
  ring->search_next = search_next_tide_extreme;
  ring->search_previous = search_previous_tide_extreme;
  ring->is_null = is_null_tide_extreme;
  ring->secondary_time = compute_secondary_tide_time;
  ring->slack_search = skip_slack_search;
}

}  // namespace

void next_secondary_tides(const secondary_tide_station *sec, U32 t, secondary_event *out, S32 count, fixed *ratios) {
  extremes_array ring;
  tide_ring(&ring, sec);
  load_extremes_array(&ring, sec->reference, t, ratios);
  for (S32 i = 0; i < count; ++i) {
    const extreme_entry slot = ring.slots[ring.index];
    const U32 when = static_cast<U32>(slot.secondary_time);
    update_extremes_array(&ring, sec->reference, when, ratios);
    const fixed w = secondary_weight(slot.value, ring.minimum, ring.maximum);
    out[i] = {slot.type, when, secondary_tide_height(sec, slot.value, w)};
    update_extremes_array(&ring, sec->reference, when + TC_TIDE_STEP, ratios);
  }
}

void compute_secondary_tide_array(const secondary_tide_station *sec, U32 t, U32 step, S32 count, SINT *values,
                                  fixed *ratios) {
  extremes_array ring;
  tide_ring(&ring, sec);
  load_extremes_array(&ring, sec->reference, t, ratios);
  tide_engine e;
  engine_init(&e, sec->reference, nullptr);
  for (S32 i = 0; i < count; ++i) {
    const U32 p = t + static_cast<U32>(i) * step;
    update_extremes_array(&ring, sec->reference, p, ratios);
    const extreme_entry &a = ring.slots[ring.previous];
    const extreme_entry &b = ring.slots[ring.index];
    const U32 sa = static_cast<U32>(a.secondary_time), sb = static_cast<U32>(b.secondary_time);
    // Two extremes on the same secondary time: map to the earlier reference time.
    U32 q = static_cast<U32>(a.primary_time);
    if (sb != sa) {
      const U64 span = static_cast<U32>(b.primary_time) - static_cast<U32>(a.primary_time);
      q += static_cast<U32>(span * (p - sa) / (sb - sa));
    }
    const S32 v = height_at(&e, q);
    values[i] = secondary_tide_height(sec, v, secondary_weight(v, ring.minimum, ring.maximum));
  }
}

// ---------------------------------------------------------------------------
// The public NOAA-method operations.

namespace {

// Whole minutes of a loaded time difference; 0 when not given or beyond
// any real station's (a corrupt record).
S32 whole_minutes(double minutes) {
  if (IsNaF(minutes) || !(std::fabs(minutes) < 1e6)) return 0;
  return static_cast<S32>(minutes);
}

bool all_offsets_given(const noaa_tide_record *rec) {
  for (double v : rec->secondary)
    if (IsNaF(v)) return false;
  return true;
}

fixed *ratios_of(noaa_tide_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Fixed; }
SINT *values_of(noaa_tide_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Sint; }

ERRORCODE start_of(const noaa_tide_record *rec, UT_DATE date, UT_TIME time, U32 *pStart) {
  SLONG seconds = 0;
  if (ut_date2time(rec->own_zone, date, time, &seconds) != 0) return TC_ERR_DATE;
  *pStart = static_cast<U32>(seconds) + static_cast<U32>(rec->own_zone);
  return TC_OK;
}

ERRORCODE compute_series(noaa_tide_record *rec, SINT primary, U32 start, U32 spacing, S32 points, TIDE *out) {
  if (primary) {
    return TC_compute_primary_tide_array(&rec->primary, start, spacing, points, out, values_of(rec), ratios_of(rec));
  }
  return TC_compute_secondary_tide_array(&rec->secondary_station, start, spacing, points, out, values_of(rec),
                                         ratios_of(rec));
}


}  // namespace

void tc_signed_tide_types(TIDE *out, S32 points, UT_TIME time, U32 spacing) {
  UT_TIMEOFS when = static_cast<UT_TIMEOFS>(time);
  const UT_TIMEOFS increment = ut_secstotimeofs(static_cast<SLONG>(spacing));
  for (S32 i = 0; i < points; ++i) {
    out[i].Type = out[i].Intensity >= 0 ? TC_ABOVE_DATUM : TC_BELOW_DATUM;
    out[i].Time = when;
    when = ut_addtimeofs(when, increment);
  }
}

ERRORCODE tc_NOAATides(noaa_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, SLONG hours, U16 step,
                       TIDE *out) {
  if (!primary && !all_offsets_given(rec)) return TC_ERR_NO_STATION_DATA;
  if (step == 0) return TC_ERR_STEP;
  U32 start = 0;
  const ERRORCODE status = start_of(rec, date, time, &start);
  if (status != TC_OK) return status;
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  const U32 spacing = step * 180u;
  compute_series(rec, primary, start, spacing, points, out);
  tc_signed_tide_types(out, points, time, spacing);
  return TC_OK;
}

ERRORCODE tc_NOAATide(noaa_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, TIDE *out) {
  if (!primary && !all_offsets_given(rec)) return TC_ERR_NO_STATION_DATA;
  U32 start = 0;
  const ERRORCODE status = start_of(rec, date, time, &start);
  if (status != TC_OK) return status;
  compute_series(rec, primary, start, 0, 1, out);
  tc_signed_tide_types(out, 1, time, 0);
  return TC_OK;
}

ERRORCODE tc_NOAADailyTides(noaa_tide_record *rec, SINT primary, UT_DATE date, DAILY_TIDES *out) {
  constexpr S32 EVENTS = 5;
  TIDE *events = out->Tide;
  const S32 zone = rec->own_zone;
  SLONG midnight = 0;
  if (ut_date2time(zone, date, 0, &midnight) != 0) return TC_ERR_DATE;
  const U32 localMidnight = static_cast<U32>(midnight) + static_cast<U32>(zone);
  if (primary) {
    TC_next_primary_tides(&rec->primary, localMidnight - 900, events, EVENTS, ratios_of(rec));
  } else {
    // Search from early enough that an event moved into the day by the
    // largest time difference is still found.
    const S32 hw = whole_minutes(rec->secondary[TC_SEC_HW_TIME]);
    const S32 lw = whole_minutes(rec->secondary[TC_SEC_LW_TIME]);
    S32 f = std::abs(hw) > std::abs(lw) ? hw : lw;
    f = f < 0 ? -f : f;
    const U32 lead = 60u * static_cast<U32>(f) + 900;
    if (all_offsets_given(rec)) {
      TC_next_secondary_tides(&rec->secondary_station, localMidnight - lead, events, EVENTS, ratios_of(rec));
      for (TIDE &e : out->Tide) {
        const ERRORCODE status = tc_event_time(&e, zone, date, static_cast<UCHAR>(TC_NO_TIDE));
        if (status != TC_OK) return status;
      }
      return TC_OK;
    }
    // Some offsets missing: correct the reference's events one by one.
    const U32 refMidnight = static_cast<U32>(midnight) + static_cast<U32>(rec->reference_zone);
    TC_next_primary_tides(&rec->primary, refMidnight - lead, events, EVENTS, ratios_of(rec));
    for (TIDE &e : out->Tide) {
      const double *v = rec->secondary;
      int time, ratio, offset;
      if (e.Type == TC_HIGH_WATER) {
        time = TC_SEC_HW_TIME, ratio = TC_SEC_HW_RATIO, offset = TC_SEC_HW_OFFSET;
      } else if (e.Type == TC_LOW_WATER) {
        time = TC_SEC_LW_TIME, ratio = TC_SEC_LW_RATIO, offset = TC_SEC_LW_OFFSET;
      } else {
        return TC_ERR_EVENT_TYPE;
      }
      if (IsNaF(v[time]) || IsNaF(v[ratio]) || IsNaF(v[offset])) {
        e.Type = TC_NO_TIDE;
        continue;
      }
      e.Intensity = e.Intensity * v[ratio] + v[offset] / 1000.0;
      e.Time = static_cast<UT_TIMEOFS>(static_cast<U32>(e.Time) + static_cast<U32>(60 * whole_minutes(v[time])));
    }
  }
  for (TIDE &e : out->Tide) {
    const ERRORCODE status = tc_event_time(&e, rec->reference_zone, date, static_cast<UCHAR>(TC_NO_TIDE));
    if (status != TC_OK) return status;
  }
  return TC_OK;
}
