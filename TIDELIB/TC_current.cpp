// NOAA-style currents of reversing reference stations. The engine follows the
// tide engine: the same node data, refresh rule and zero search, with the
// station's datum and its hydraulic square-root rule applied to the sum.
#include "TC_current.h"

namespace {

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

current_engine *of(tide_engine *e) { return reinterpret_cast<current_engine *>(e); }

void init(current_engine *c, const primary_current *current, const fixed *ratios) {
  c->e.station = &current->station;
  c->e.ratios = ratios;
  c->e.last_setup = NEVER;
  c->current = current;
}

void refresh(current_engine *c, U32 t) {
  if (c->e.last_setup != NEVER && t - c->e.last_setup <= TC_REFRESH) return;
  if (c->e.ratios != nullptr)
    setup_derivative(&c->e, t);
  else
    compute_local_tide_data(&c->e, t);
}

void setup_speed(tide_engine *e, U32 t) { compute_local_tide_data(e, t); }
fixed evaluate_speed(tide_engine *e, U32 t) { return sum_current_components(of(e)->current, e->terms, t); }

fixed speed_at(current_engine *c, U32 t) {
  refresh(c, t);
  return evaluate_speed(&c->e, t);
}

fixed derivative_at(current_engine *c, U32 t) {
  refresh(c, t);
  return evaluate_tide_derivative(&c->e, t);
}

U32 to_engine(U32 local, S32 shift) { return local - static_cast<U32>(shift) - TC_EPOCH_2000; }
U32 to_local(U32 engine, S32 shift) { return engine + static_cast<U32>(shift) + TC_EPOCH_2000; }

// Speed and direction of a record from an engine speed: the flood direction
// for a flood (or still) current, the ebb direction for an ebb; none below
// 0.1 knot.
void set_speed(CURRENT *r, const primary_current *current, S32 value) {
  r->Intensity = value * 0.001;
  r->Direction = value >= 0 ? current->flood_direction : current->ebb_direction;
  if (value > -TC_DIRECTION_FLOOR && value < TC_DIRECTION_FLOOR) r->Direction = 0.0;
}

}  // namespace

fixed sum_current_components(const primary_current *current, const tide_term *terms, U32 t) {
  const harmonic_station *station = &current->station;
  if (current->hydraulic == FALSE) return sum_components(station, terms, t);
  // Hydraulic stations store the square root's rule: speed = 10 (10 sqrt|S| + datum).
  const fixed s = sum_variable_components(station, terms, t);
  fixed root = fixed_square_root(s < 0 ? fixed_minus(s) : s);
  if (s < 0) root = fixed_minus(root);
  return fixed_multiply_int(fixed_add(fixed_multiply_int(root, 10), int_to_fixed(station->datum)), 10);
}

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
  compute_component_ratios(&current->station, search_min_period(&current->station), ratios);
  current_engine speed, slope;
  init(&speed, current, nullptr);
  init(&slope, current, ratios);
  const U32 giveUp = t + TC_CURRENT_SPAN, lookEnd = t + LOOK_SPAN;
  // Probe until both the speed and its slope are off zero.
  U32 h = t;
  fixed c = speed_at(&speed, h), d = derivative_at(&slope, h);
  while (c == 0 || d == 0) {
    h += PROBE_STEP;
    if (h >= giveUp) {
      *out = {TC_NO_CURRENT, h};
      return;
    }
    c = speed_at(&speed, h);
    d = derivative_at(&slope, h);
  }
  U32 s = h;
  fixed cs = c, ds = d;
  bool speedTurned = false, slopeTurned = false;
  while ((s = h + TC_CURRENT_STEP) < lookEnd) {
    cs = speed_at(&speed, s);
    if (cs == 0) {
      *out = {c > 0 ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD, s};
      return;
    }
    if (!fixed_same_sign(cs, c)) {
      speedTurned = true;
      break;
    }
    ds = derivative_at(&slope, s);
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
  if (s >= giveUp || !(speedTurned || slopeTurned)) {
    *out = {TC_NO_CURRENT, s};
    return;
  }
  if (speedTurned) {
    const U32 z = search_zero(&speed.e, &speed.e.last_setup, h, s, c, cs, setup_speed, evaluate_speed);
    *out = {c > 0 ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD, z};
    return;
  }
  const U32 z = search_zero(&slope.e, &slope.e.last_setup, h, s, d, ds, setup_derivative, evaluate_tide_derivative);
  *out = {d > 0 ? TC_MAX_EBB : TC_MAX_FLOOD, z};
}

ERRORCODE TC_compute_primary_current_array(const primary_current *current, U32 start, U32 step, S32 count,
                                           CURRENT *records, SINT *values) {
  const S32 shift = current->station.local_shift;
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = start + static_cast<U32>(done) * step;
    compute_primary_current_array(current, to_engine(t, shift), step, n, values);
    for (S32 i = 0; i < n; ++i) {
      CURRENT &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(t + static_cast<U32>(i) * step);
      r.Type = static_cast<UCHAR>(values[i] >= 0 ? TC_FLOOD : TC_EBB);
      set_speed(&r, current, values[i]);
    }
  }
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
    set_speed(&r, current, compute_primary_current(current, ev.time));
    t = ev.time + TC_CURRENT_STEP;
  }
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Public operations.

namespace {

bool reversing(USHORT type) { return (type & 0xC) == 0; }

SINT *values_of(noaa_current_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Sint; }
fixed *ratios_of(noaa_current_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Fixed; }

ERRORCODE series(noaa_current_record *rec, UT_DATE date, UT_TIME time, S32 points, U32 spacing, CURRENT *out) {
  SLONG seconds = 0;
  if (ut_date2time(rec->own_zone, date, time, &seconds) != 0) return TC_ERR_DATE;
  const U32 start = static_cast<U32>(seconds) + static_cast<U32>(rec->own_zone);
  TC_compute_primary_current_array(&rec->a, start, spacing, points, out, values_of(rec));
  UT_TIMEOFS when = static_cast<UT_TIMEOFS>(time);
  const UT_TIMEOFS increment = ut_secstotimeofs(static_cast<SLONG>(spacing));
  for (S32 i = 0; i < points; ++i) {
    out[i].Direction /= 60.0;
    out[i].Time = when;
    when = ut_addtimeofs(when, increment);
  }
  return TC_OK;
}

}  // namespace

ERRORCODE tc_NOAACurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date, UT_TIME time,
                          SLONG hours, U16 step, CURRENT *out) {
  if (step == 0) return TC_ERR_STEP;
  if (!reversing(type) && (type & 0x8) == 0) return TC_ERR_EVENT_TYPE;
  // Rotary and subordinate stations are not predicted yet.
  if (reference != 0 || !reversing(type)) return TC_ERR_METHOD;
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  return series(rec, date, time, points, step * 180u, out);
}

ERRORCODE tc_NOAACurrent(noaa_current_record *rec, SINT primary, UT_DATE date, UT_TIME time, CURRENT *out) {
  if (primary == 0) return TC_ERR_METHOD;
  return series(rec, date, time, 1, 0, out);
}

ERRORCODE tc_NOAADailyCurrents(noaa_current_record *rec, SINT reference, USHORT type, UT_DATE date,
                               DAILY_CURRENTS *out) {
  if (reference != 0 || !reversing(type)) return TC_ERR_METHOD;
  constexpr S32 EVENTS = 11;
  const S32 zone = rec->own_zone;
  SLONG midnight = 0;
  if (ut_date2time(zone, date, 0, &midnight) != 0) return TC_ERR_DATE;
  const U32 localMidnight = static_cast<U32>(midnight) + static_cast<U32>(zone);
  TC_next_primary_currents(&rec->a, localMidnight - 900, out->Curr, EVENTS, ratios_of(rec));
  for (CURRENT &c : out->Curr) {
    c.Direction /= 60.0;
    const ERRORCODE status = tc_event_time(&c, zone, date, static_cast<UCHAR>(TC_NO_CURRENT));
    if (status != TC_OK) return status;
  }
  return TC_OK;
}
