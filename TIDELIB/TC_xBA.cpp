// BA-style secondary ports: the standard port's high and low waters moved by
// time differences tabulated against two times of day, and raised by height
// differences tabulated against its spring and neap levels.
#include <algorithm>
#include <cmath>

#include "TC_BA.h"

namespace {

// Carries each standard port event through two ordered steps: tc_SetBASecHeight drops an event
// whose height data are incomplete and may fill in levels, then tc_GetBABigSec reads those levels
// to shift time and height. A daily table is rewritten slot by slot. A height at a free moment
// instead needs a corrected pair of neighbouring events, between which the moment is mapped back
// onto the standard port's curve. Event times are signed seconds from the date's midnight, so they
// may be negative or pass 86400.
constexpr S32 DAY = 86400;
constexpr S32 HALF_DAY = 43200;
// Enough events for the half day before a moment and the one after it.
constexpr int MAX_EVENTS = 16;

bool given(double v) { return !IsNaF(v); }

// Suits only the seasonal corrections, where a missing entry means nothing to add. A missing time
// or height difference has to drop the event instead.
double or_zero(double v) { return given(v) ? v : 0.0; }

// The month (1 to 12) of a moment given as seconds from the date's midnight.
SINT month_at(UT_DATE date, S32 seconds) {
  SLONG midnight = 0;
  UT_DATE d = date;
  UT_TIME t = 0;
  SINT month = 0;
  // Going through absolute seconds lets the month follow an event across midnight: 90000 seconds
  // from 31 January gives 2. If a conversion fails, the date's own month is used.
  if (ut_date2time(0, date, 0, &midnight) == 0 && ut_time2date(midnight + seconds, &d, &t, 0) == 0 &&
      ut_getmonth(d, &month) == 0) {
    return month;
  }
  ut_getmonth(date, &month);
  return month;
}

// The standard port's event at or after the local-clock moment, as seconds
// from the date's midnight.
ba_sec_event standard_event(const ba_tide_record *rec, U32 midnight, U32 from) {
  TIDE r{};
  TC_ba_next_primary_tides(rec->params, from, &r, 1);
  // The unsigned difference is reinterpreted as signed, so an event an hour before midnight
  // becomes -3600.
  const S32 t = static_cast<S32>(static_cast<U32>(r.Time) - midnight);
  return {static_cast<S32>(r.Type), t, r.Intensity, t, r.Intensity};
}

}  // namespace

ERRORCODE tc_GetBABigEvents(ba_tide_record *rec, UT_DATE date, UT_TIME time, ba_sec_event *before,
                            ba_sec_event *after) {
  U32 midnight = 0, t = 0;
  ERRORCODE status = tc_BALocalClock(rec, date, 0, &midnight);
  if (status == TC_OK) status = tc_BALocalClock(rec, date, time, &t);
  if (status != TC_OK) return status;
  *before = {TC_NO_TIDE, 0, 0, 0, 0};
  *after = {TC_NO_TIDE, 0, 0, 0, 0};
  // Starting half a day back lets the loop meet the event preceding t as well as the one following
  // it.
  U32 from = t - HALF_DAY;
  for (int k = 0; k < MAX_EVENTS; ++k) {
    const ba_sec_event e = standard_event(rec, midnight, from);
    // Running out of events still returns TC_OK, so a caller has to check both types for
    // TC_NO_TIDE.
    if (e.type == TC_NO_TIDE) break;
    if (midnight + static_cast<U32>(e.standard_time) >= t) {
      *after = e;
      break;
    }
    *before = e;
    // Restarting an hour past the event keeps the search, which includes its starting moment, from
    // finding the same event again.
    from = midnight + static_cast<U32>(e.standard_time) + 3600;
  }
  return TC_OK;
}

// May rewrite the record itself, not just the event. Once the two-level case has filled all four
// entries, later calls no longer enter that branch, so the swap happens once per record.
void tc_SetBASecHeight(ba_tide_record *rec, ba_sec_event *event) {
  double *d = rec->height_differences;
  double *level = rec->levels;
  const bool high = event->type == TC_HIGH_WATER;
  if (given(d[TC_BA_MHWS]) && !given(d[TC_BA_MHWN])) {
    if (given(d[TC_BA_MLWS]) && !given(d[TC_BA_MLWN])) {
      // Two levels only: one straight line through MLWS and MHWS serves
      // both high and low waters.
      d[TC_BA_MLWN] = d[TC_BA_MHWS];
      d[TC_BA_MHWN] = d[TC_BA_MLWS];
      const double mhws = level[TC_BA_MHWS];
      level[TC_BA_MHWN] = level[TC_BA_MLWS];
      level[TC_BA_MLWN] = mhws;
    } else if (given(d[TC_BA_MLWS])) {
      // Low waters have both their levels here, but high waters have only MHWS, and one level
      // gives no line to interpolate on.
      if (high) event->type = TC_NO_TIDE;
    } else {
      event->type = TC_NO_TIDE;
    }
  }
  if (event->type == TC_NO_TIDE) return;
  if (!given(d[TC_BA_MHWS])) {
    if (high || !given(d[TC_BA_MLWS]) || !given(d[TC_BA_MLWN])) event->type = TC_NO_TIDE;
  } else if (!high && (!given(d[TC_BA_MLWN]) || !given(d[TC_BA_MLWS]))) {
    event->type = TC_NO_TIDE;
  }
}

ERRORCODE tc_GetBASecWaterTime(const ba_tide_record *rec, ba_sec_event *event, BOOLEAN high) {
  // Entries 0 and 1 of the times and differences belong to high water, 2 and 3 to low water.
  const int k = high ? 0 : 2;
  const double t1 = rec->times[k], t2 = rec->times[k + 1], d1 = rec->differences[k], d2 = rec->differences[k + 1];
  if (!given(t1) || !given(t2) || !given(d1) || !given(d2)) {
    event->type = TC_NO_TIDE;
    return TC_OK;
  }
  // Into the day, remembering the shift.
  S32 shift = 0, tod = event->standard_time;
  // Only one day is added, so the time is expected to be no earlier than -86400. Later times lose
  // whole days: 90000 becomes 3600 with a shift of 86400.
  if (tod < 0) {
    shift = -DAY;
    tod += DAY;
  } else if (tod > DAY) {
    shift = tod / DAY * DAY;
    tod %= DAY;
  }
  // The differences repeat every twelve hours.
  const double knots[6][2] = {{t2 - HALF_DAY, d2}, {t1, d1}, {t2, d2}, {t1 + HALF_DAY, d1}, {t2 + HALF_DAY, d2},
                              {t1 + DAY, d1}};
  // The knots rise and span the whole day when 0 <= t1 <= t2 <= 43200. With t1 = 0, t2 = 21600, d1
  // = 600 and d2 = 1200, a time of 10800 falls halfway between the second and third knots and gets
  // 900, so the event moves to 11700.
  for (int i = 0; i + 1 < 6; ++i) {
    const double a = knots[i][0], b = knots[i + 1][0];
    if (tod < a || tod > b) continue;
    // Equal times of day: the earlier knot's difference.
    const double difference =
        b > a ? knots[i][1] + (tod - a) / (b - a) * (knots[i + 1][1] - knots[i][1]) : knots[i][1];
    event->time = shift + tod + static_cast<S32>(difference);
    return TC_OK;
  }
  return TC_ERR_NO_BRACKET;
}

ERRORCODE tc_GetBABigSec(ba_tide_record *rec, UT_DATE date, ba_sec_event *event) {
  // An event already dropped is an error here, while one dropped further down for missing data
  // returns TC_OK with its type cleared. Callers must look at both.
  if (event->type == TC_NO_TIDE) return TC_ERR_NO_STATION_DATA;
  const bool high = event->type == TC_HIGH_WATER;
  if ((rec->own_type & 0x8) != 0) {
    const ERRORCODE status = tc_GetBASecWaterTime(rec, event, high ? TRUE : FALSE);
    if (status != TC_OK || event->type == TC_NO_TIDE) return status;
  } else {
    // Without the 0x8 bit one constant difference serves the whole day, and the tabulated times
    // are not consulted.
    const double d1 = rec->differences[high ? 0 : 2];
    if (!given(d1)) {
      event->type = TC_NO_TIDE;
      return TC_OK;
    }
    event->time = event->standard_time + static_cast<S32>(d1);
  }
  const double *d = rec->height_differences, *level = rec->levels;
  const int hi = high ? TC_BA_MHWS : TC_BA_MLWN, lo = high ? TC_BA_MHWN : TC_BA_MLWS;
  const double h = level[hi], e = level[lo], g = d[hi], f = d[lo];
  if (!given(h) || !given(e) || !given(g) || !given(f)) {
    event->type = TC_NO_TIDE;
    return TC_OK;
  }
  // Equal levels would make the slope below divide by zero.
  if (h == e) return TC_ERR_EVENT_TYPE;
  const double l = event->standard_height;
  SINT month = 0;
  if (ut_getmonth(date, &month) != 0 || month < 1 || month > 12) return TC_ERR_DATE;
  // Without the seasonal flag entry 0 holds for the whole year. The month is the requested date's
  // here, but the shifted event's for the secondary port's own correction.
  const double standardSeasonal = or_zero(rec->seasonal[(rec->flags & TC_BA_SEASONAL) != 0 ? month - 1 : 0]);
  const SINT own = month_at(date, event->time);
  // A line through the two level differences, continued beyond them. With levels 5.0 and 4.0,
  // differences -0.8 and -0.4 and a standard height of 4.5, the difference is -0.6 and the height
  // 3.9 before the seasonal terms.
  event->height = f + l + (g - f) / (h - e) * (l - e) - standardSeasonal + or_zero(rec->own_seasonal[own - 1]);
  return TC_OK;
}

// Expects the standard port's tides in the slots and converts them in place. On an error the slots
// already passed stay converted.
ERRORCODE tc_BASecondaryDailyTides(ba_tide_record *rec, UT_DATE date, DAILY_TIDES *out) {
  for (TIDE &slot : out->Tide) {
    if (slot.Type == TC_NO_TIDE) continue;
    const S32 t = ut_timeofstosecs(slot.Time);
    ba_sec_event e{slot.Type, t, slot.Intensity, t, slot.Intensity};
    tc_SetBASecHeight(rec, &e);
    if (e.type != TC_NO_TIDE) {
      const ERRORCODE status = tc_GetBABigSec(rec, date, &e);
      if (status != TC_OK) return status;
    }
    // A shift can push an event out of the day: 86000 plus 600 is 86600, so its slot is cleared.
    // Cleared slots are not closed up, so readers must test each type.
    if (e.type == TC_NO_TIDE || e.time < 0 || e.time >= DAY) {
      slot.Type = TC_NO_TIDE;
      continue;
    }
    slot.Time = ut_secstotimeofs(e.time);
    slot.Intensity = e.height;
  }
  return TC_OK;
}

namespace {

// The pair's secondary height at a secondary moment (seconds from the
// date's midnight), through the standard port's height at the mapped moment.
ERRORCODE height_between(ba_tide_record *rec, U32 midnight, const ba_sec_event &before, const ba_sec_event &after,
                         S32 t, double *height) {
  // If neither event is a high water, the earlier one takes that role, so lw is always the other
  // of the pair.
  const ba_sec_event &hw = before.type == TC_HIGH_WATER || after.type != TC_HIGH_WATER ? before : after;
  const ba_sec_event &lw = &hw == &before ? after : before;
  if (hw.time == lw.time || after.standard_height == before.standard_height) return TC_ERR_EVENT_TYPE;
  // Ratio of the standard interval to the secondary one. With 21600 against 24000 seconds it is
  // 0.9, so 6000 seconds after the secondary high water maps to 5400 after the standard one.
  const double slope = std::fabs(static_cast<double>(hw.standard_time - lw.standard_time)) /
                       std::fabs(static_cast<double>(hw.time - lw.time));
  // Within a day of the high water: steeper maps are damaged differences.
  const double standard =
      hw.standard_time + std::clamp(slope * (t - hw.time), static_cast<double>(-DAY), static_cast<double>(DAY));
  TIDE r{};
  TC_ba_compute_primary_tide_array(rec->params, midnight + static_cast<U32>(static_cast<S32>(std::lround(standard))),
                                   0, 1, &r, rec->table->HarmonicInfoTable.MHC.Work.Vect.Sint);
  *height = after.height + std::fabs((r.Intensity - after.standard_height) /
                                     (after.standard_height - before.standard_height)) *
                               (before.height - after.height);
  return TC_OK;
}

ERRORCODE corrected(ba_tide_record *rec, UT_DATE date, ba_sec_event *e) {
  // Interpolation needs both ends, so a missing event becomes an error here, unlike in the daily
  // table.
  if (e->type == TC_NO_TIDE) return TC_ERR_NO_STATION_DATA;
  tc_SetBASecHeight(rec, e);
  const ERRORCODE status = tc_GetBABigSec(rec, date, e);
  if (status != TC_OK) return status;
  return e->type == TC_NO_TIDE ? TC_ERR_NO_STATION_DATA : TC_OK;
}

}  // namespace

ERRORCODE tc_BASecondaryTides(ba_tide_record *rec, UT_DATE date, UT_TIME time, S32 points, U32 spacing, TIDE *out) {
  U32 midnight = 0;
  ERRORCODE status = tc_BALocalClock(rec, date, 0, &midnight);
  if (status != TC_OK) return status;
  ba_sec_event before, after;
  status = tc_GetBABigEvents(rec, date, time, &before, &after);
  if (status == TC_OK) status = corrected(rec, date, &before);
  if (status == TC_OK) status = corrected(rec, date, &after);
  if (status != TC_OK) return status;
  const S32 start = ut_timeofstosecs(static_cast<SLONG>(time));
  for (S32 i = 0; i < points; ++i) {
    const S32 t = start + i * static_cast<S32>(spacing);
    // The pair moves on once the moment passes its later secondary event.
    for (int k = 0; k < MAX_EVENTS && (t > after.time || after.time == before.time); ++k) {
      // The search continues from the standard time, since the corrected time belongs to the other
      // port's clock of events.
      ba_sec_event next = standard_event(rec, midnight, midnight + static_cast<U32>(after.standard_time) + 3600);
      status = corrected(rec, date, &next);
      if (status != TC_OK) return status;
      before = after;
      after = next;
    }
    double height = 0;
    status = height_between(rec, midnight, before, after, t, &height);
    if (status != TC_OK) return status;
    TIDE &r = out[i];
    r.Intensity = height;
    // A height of exactly zero counts as above the datum.
    r.Type = static_cast<UCHAR>(height >= 0 ? TC_ABOVE_DATUM : TC_BELOW_DATUM);
    UT_DATE d = 0;
    UT_TIME tm = 0;
    if (ut_time2date(static_cast<SLONG>(midnight) + t, &d, &tm, 0) != 0) return TC_ERR_DATE;
    r.Time = static_cast<UT_TIMEOFS>(tm);
  }
  return TC_OK;
}

ERRORCODE tc_BASecondaryTide(ba_tide_record *rec, UT_DATE date, UT_TIME time, TIDE *out) {
  const ERRORCODE status = tc_BASecondaryTides(rec, date, time, 1, 0, out);
  // The caller's time is returned as given instead of the one converted back from seconds.
  if (status == TC_OK) out->Time = static_cast<UT_TIMEOFS>(time);
  return status;
}
