// BA-style tidal streams. A moment is placed in hours from the nearest high
// water of the standard port; the rates of the hours around it are blended
// between springs and neaps by the moon's quarters and interpolated.
#include "TC_BAcurrent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TC_current.h"
#include "chartdata/t_chart_readb.h"

namespace {

constexpr SLONG HOUR = 3600;
constexpr SLONG DAY = 86400;

const ba_current_entry &at_hour(const ba_current_record *rec, SINT hour) {
  return rec->hours[std::clamp<SINT>(hour, -6, 6) + 6];
}

double blended(const ba_current_record *rec, SINT hour, SINT phase, double ratio) {
  const ba_current_entry &e = at_hour(rec, hour);
  // The next quarter a neap: springs are behind.
  if (phase == 1 || phase == 3) return ratio * e.spring + (1 - ratio) * e.neap;
  return ratio * e.neap + (1 - ratio) * e.spring;
}

bool constant_rates(const ba_current_record *rec) {
  for (const ba_current_entry &e : rec->hours) {
    if (e.spring != rec->hours[0].spring) return false;
  }
  return true;
}

bool end_hour(SINT h) { return h >= 4; }

// The standard port's high waters around a date: the previous day's last,
// the date's own (one to three) and the next day's first, as local-clock
// seconds of the standard port.
struct high_waters {
  SLONG previous = 0;
  SINT count = 0;
  SLONG day[3] = {0, 0, 0};
  SLONG next = 0;
};

ERRORCODE day_high_waters(ba_tide_record *tide, UT_DATE date, SINT *count, SLONG *t) {
  ba_tide_params params{};
  ERRORCODE status = tc_GetTideParamByDate(tide, date, 0, &params);
  if (status != TC_OK) return status;
  status = tc_GetHWTides(tide, date, count, &t[0], &t[1], &t[2]);
  tide->params = nullptr;
  return status;
}

ERRORCODE shifted_date(SLONG offset, UT_DATE date, SLONG days, UT_DATE *out) {
  UT_TIME time = 0;
  *out = date;
  return subtract_days(offset, out, &time, -days);
}

ERRORCODE load_high_waters(ba_tide_record *tide, UT_DATE date, high_waters *hw) {
  ERRORCODE status = day_high_waters(tide, date, &hw->count, hw->day);
  if (status != TC_OK) return status;
  UT_DATE before = 0, after = 0;
  status = shifted_date(tide->zone_offset, date, -1, &before);
  if (status == TC_OK) status = shifted_date(tide->zone_offset, date, 1, &after);
  if (status != TC_OK) return status;
  SINT n = 0;
  SLONG t[3] = {0, 0, 0};
  status = day_high_waters(tide, before, &n, t);
  if (status != TC_OK) return status;
  // The one before when the last lies within the hour of the date's first.
  hw->previous = t[n - 1];
  if (hw->day[0] - hw->previous < HOUR && n > 1) hw->previous = t[n - 2];
  status = day_high_waters(tide, after, &n, t);
  if (status != TC_OK) return status;
  hw->next = t[0];
  if (hw->next - hw->day[hw->count - 1] < HOUR && n > 1) hw->next = t[1];
  return TC_OK;
}

// The high water a moment counts its hours from: the first of the date's
// whose moment is at most six hours after it, the previous day's last or the
// next day's first.
SLONG reference_of(const high_waters &hw, SLONG t) {
  if (t < hw.day[0] - 21599) return hw.previous;
  for (SINT k = 0; k < hw.count; ++k) {
    if (t - hw.day[k] <= 21600) return hw.day[k];
  }
  return hw.next;
}

struct stream_setting {
  SINT phase = 0;
  double ratio = 0;
  SINT p = 0, q = 0, r = 0, s = 0;
  ERRORCODE offsets = TC_OK;
};

ERRORCODE setting_at(ba_tide_record *tide, const ba_current_record *rec, UT_DATE date, UT_TIME time,
                     stream_setting *out) {
  const ERRORCODE status = tc_DaySpringNeapRatio(tide, date, time, &out->phase, &out->ratio);
  if (status != TC_OK) return status;
  out->offsets = tc_FindBACurrentOffsets(rec, out->phase, out->ratio, &out->p, &out->q, &out->r, &out->s);
  return TC_OK;
}

// The value at N hours from the reference high water.
void value_at(const ba_current_record *rec, const stream_setting &st, double n, CURRENT *out) {
  const double m = std::floor(n), f = n - m;
  const SINT h = static_cast<SINT>(m);
  out->Intensity = (1 - f) * blended(rec, h, st.phase, st.ratio) + f * blended(rec, h + 1, st.phase, st.ratio);
  out->Direction = tc_BADirectionBetween(at_hour(rec, h).direction, at_hour(rec, h + 1).direction, f);
}

// Flood (4) from the slack before flood, ebb (5) from the slack before ebb.
UCHAR flow_type(const stream_setting &st, double n) {
  SINT best = -100;
  S32 type = TC_FLOOD;
  const std::pair<SINT, S32> slacks[] = {{st.p, TC_FLOOD}, {st.r, TC_EBB}, {st.p - 12, TC_FLOOD}, {st.r - 12, TC_EBB}};
  for (const auto &[hour, kind] : slacks) {
    if (hour <= n && hour > best) {
      best = hour;
      type = kind;
    }
  }
  return static_cast<UCHAR>(type);
}

}  // namespace

ERRORCODE tc_BACurrentDataLoad(ba_tide_record *tide, ba_current_record *rec, SINT item, UINT32 recordAddress,
                               USHORT referenceItem, UINT32 referenceAddress, USHORT *pLength, USHORT *pType) {
  BPTABLE *table = rec->table;
  *rec = ba_current_record{};
  rec->table = table;
  ERRORCODE status = tc_ReadStationRecord(table, item, recordAddress, TC_BA_CURRENT_BYTES);
  if (status != TC_OK) return status;
  UCHAR *cursor = const_cast<UCHAR *>(table->HarmonicInfoTable.UC_Buffer.Buff) + 2;
  rec->offset = static_cast<S16>(ch_ReadWordCache(&cursor));
  cursor += 4;
  for (ba_current_entry &e : rec->hours) {
    e.byte = *cursor++;
    e.direction = static_cast<S16>(ch_ReadWordCache(&cursor));
    const bool noSpring = IsNaN(&cursor, &e.spring);
    e.word = static_cast<S16>(ch_ReadWordCache(&cursor));
    const bool noNeap = IsNaN(&cursor, &e.neap);
    if (e.direction < 0 || noSpring || noNeap) return TC_ERR_NO_STATION_DATA;
  }
  // Without its standard port a stream has no high water to count from.
  if (referenceAddress == 0) return TC_ERR_NO_STATION_DATA;
  SINT refItemId = 0;
  USHORT refType = 0, refLength = 0;
  status = tc_ReferenceEntry(table, referenceItem, referenceAddress, &refItemId, &refType, &refLength);
  if (status != TC_OK) return status;
  if ((refType >> 12) != 0x8 && (refType >> 12) != 0x9) return TC_ERR_REFERENCE;
  *pType = refType;
  *pLength = refLength;
  tide->table = table;
  return tc_BATideDataLoad(tide, refItemId, referenceAddress, 0, pLength, pType);
}

void tc_BADayCurrent(const ba_current_record *rec, SINT hour, SINT phase, SINT, double ratio, CURRENT *out) {
  out->Direction = at_hour(rec, hour).direction;
  out->Intensity = blended(rec, hour, phase, ratio);
  out->Type = static_cast<UCHAR>(hour);
}

ERRORCODE tc_FindBACurrentOffsets(const ba_current_record *rec, SINT phase, double ratio, SINT *pp, SINT *pq,
                                  SINT *pr, SINT *ps) {
  auto R = [&](SINT h) { return blended(rec, h, phase, ratio); };
  // p: the lowest rate, first among the end hours.
  SINT p = R(5) >= R(4) ? 4 : R(5) <= R(6) ? 5 : 6;
  double low = R(p);
  for (SINT h = -6; h <= -2; ++h) {
    if (R(h) <= low) {
      p = h;
      low = R(h);
    }
  }
  if (R(-1) <= low && p != -6 && !end_hour(p)) p = -1;
  // Windows after p's hour; with p at an end hour they stop that much short.
  const SINT cut = end_hour(p) ? 6 - p : 0;
  SINT q = p;
  {
    const SINT from = end_hour(p) ? -5 : p + 1;
    const SINT to = end_hour(p) ? p - 7 : p <= -4 ? p + 6 : 3;
    bool any = false;
    for (SINT h = from; h <= to; ++h) {
      if (!any || R(h) > R(q)) q = h;
      any = true;
    }
    if (any && q == to) {
      while (q < 6 && R(q + 1) >= R(q)) ++q;
    }
  }
  auto extreme_after = [&](SINT after, bool lowest) {
    SINT best = after;
    bool any = false;
    const SINT to = std::min<SINT>(after + 6, 6) - cut;
    for (SINT h = after + 1; h <= to; ++h) {
      if (!any || (lowest ? R(h) < R(best) : R(h) > R(best))) best = h;
      any = true;
    }
    return best;
  };
  SINT r = extreme_after(q, true);
  SINT s = extreme_after(r, false);
  if (p < 0) {
    for (SINT h = -6; h < p; ++h) {
      if (R(h) > R(s)) s = h;
    }
    if (s >= -5 && s <= -1) {
      for (SINT h = -6; h < s; ++h) {
        if (R(h) < R(r)) r = h;
      }
    }
  }
  *pp = p;
  *pq = q;
  *pr = r;
  *ps = s;
  return p == q || q == r || r == s || p == s ? TC_ERR_BA_OFFSETS : TC_OK;
}

void tc_BACurrentType(CURRENT *entry, CURRENT *previous, SINT p, SINT q, SINT r, SINT s) {
  const SINT h = static_cast<signed char>(entry->Type);
  constexpr S32 NONE = TC_NO_TIDE;
  S32 kind = NONE;
  const SINT hours[4] = {p, q, r, s};
  const S32 kinds[4] = {TC_SLACK_BEFORE_FLOOD, TC_MAX_FLOOD, TC_SLACK_BEFORE_EBB, TC_MAX_EBB};
  // Hours +-6 belong to two high waters: the first event at either end.
  for (int k = 0; k < 4 && kind == NONE; ++k) {
    if (std::abs(h) < 6 ? h == hours[k] : std::abs(hours[k]) == 6) kind = kinds[k];
  }
  entry->Type = static_cast<UCHAR>(kind);
  // One high water's hour +6 is the next one's hour -6: one event stays,
  // the weaker slack or the stronger maximum (the later on a tie).
  if (previous == nullptr || kind == NONE || previous->Type != kind) return;
  const bool slack = kind == TC_SLACK_BEFORE_FLOOD || kind == TC_SLACK_BEFORE_EBB;
  CURRENT *drop = slack ? (entry->Intensity > previous->Intensity ? entry : previous)
                        : (entry->Intensity < previous->Intensity ? entry : previous);
  drop->Type = TC_NO_TIDE;
}

ERRORCODE tc_CheckBACurrent(const ba_current_record *rec) {
  for (const ba_current_entry &e : rec->hours) {
    if (e.direction < 0) return TC_ERR_NO_STATION_DATA;
  }
  return constant_rates(rec) ? TC_ERR_BA_CONSTANT : TC_OK;
}

double tc_BADirectionBetween(double from, double to, double f) {
  double turn = std::fmod(to - from, 360.0);
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  double d = std::fmod(from + f * turn, 360.0);
  if (d < 0) d += 360;
  return d;
}

namespace {

// Hours from the high water the moment counts from (single values).
double hours_from_high_water(const high_waters &hw, SLONG t) {
  SLONG e = 0, l = 0;
  if (t < hw.day[0] - 18000) {
    e = hw.previous;
    l = hw.day[0];
  } else if (t > hw.day[hw.count - 1] + 18000) {
    e = hw.day[hw.count - 1];
    l = hw.next;
  } else {
    SLONG nearest = hw.day[0];
    e = l = 0;
    for (SINT k = 0; k < hw.count; ++k) {
      if (std::labs(t - hw.day[k]) < std::labs(t - nearest)) nearest = hw.day[k];
      if (k + 1 < hw.count && t > hw.day[k] && t < hw.day[k + 1] && t - hw.day[k] > 17999 &&
          hw.day[k + 1] - t > 17999) {
        e = hw.day[k];
        l = hw.day[k + 1];
      }
    }
    if (e == 0) return static_cast<double>(t - nearest) / HOUR;
  }
  const double fromE = static_cast<double>(t - e) / HOUR;
  return fromE < 7 ? fromE : static_cast<double>(t - l) / HOUR;
}

ERRORCODE moment(const ba_tide_record *tide, UT_DATE date, UT_TIME time, SLONG *t) {
  return ut_date2time(tide->zone_offset, date, time, t) == 0 ? TC_OK : TC_ERR_DATE;
}

// What a value or a series starts from: the table's check (its warning in
// *check), the moment, the date's high waters and the spring-neap setting.
ERRORCODE prepare(ba_tide_record *tide, const ba_current_record *rec, UT_DATE date, UT_TIME time, ERRORCODE *check,
                  SLONG *t, high_waters *hw, stream_setting *st) {
  *check = tc_CheckBACurrent(rec);
  if (*check == TC_ERR_NO_STATION_DATA) return *check;
  ERRORCODE status = moment(tide, date, time, t);
  if (status == TC_OK) status = load_high_waters(tide, date, hw);
  if (status == TC_OK) status = setting_at(tide, rec, date, time, st);
  return status;
}

}  // namespace

ERRORCODE tc_BACurrent(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, UT_TIME time, CURRENT *out) {
  ERRORCODE check = TC_OK;
  SLONG t = 0;
  high_waters hw;
  stream_setting st;
  const ERRORCODE status = prepare(tide, rec, date, time, &check, &t, &hw, &st);
  if (status != TC_OK) return status;
  const bool constant = check == TC_ERR_BA_CONSTANT;
  value_at(rec, st, hours_from_high_water(hw, t), out);
  out->Type = TC_NO_TIDE;
  out->Time = static_cast<UT_TIMEOFS>(time);
  return constant ? TC_ERR_BA_CONSTANT : TC_OK;
}

ERRORCODE tc_BACurrents(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, UT_TIME time, SLONG hours,
                        U16 step, CURRENT *out) {
  if (step == 0) return TC_ERR_STEP;
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  const SLONG spacing = step * 180;
  ERRORCODE result = TC_OK;
  SLONG start = 0;
  high_waters hw;
  stream_setting st;
  ERRORCODE status = prepare(tide, rec, date, time, &result, &start, &hw, &st);
  if (status != TC_OK) return status;
  UT_DATE day = date;
  if (result == TC_OK) result = st.offsets;
  UT_TIMEOFS when = static_cast<UT_TIMEOFS>(time);
  const UT_TIMEOFS increment = ut_secstotimeofs(spacing);
  for (S32 i = 0; i < points; ++i) {
    const SLONG t = start + i * spacing;
    UT_DATE d = 0;
    UT_TIME tm = 0;
    if (ut_time2date(t, &d, &tm, tide->zone_offset) != 0) return TC_ERR_DATE;
    if (d != day) {
      // A new date: its high waters and its place in the spring-neap cycle.
      day = d;
      status = load_high_waters(tide, day, &hw);
      if (status == TC_OK) status = setting_at(tide, rec, day, tm, &st);
      if (status != TC_OK) return status;
      if (result == TC_OK) result = st.offsets;
    }
    CURRENT &c = out[i];
    const SLONG reference = reference_of(hw, t);
    const double n = static_cast<double>(t - reference) / HOUR;
    value_at(rec, st, n, &c);
    c.Type = result == TC_OK ? flow_type(st, n) : static_cast<UCHAR>(TC_NO_TIDE);
    c.Time = when;
    when = ut_addtimeofs(when, increment);
  }
  return result;
}

ERRORCODE tc_BADailyCurrents(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, DAILY_CURRENTS *out) {
  for (CURRENT &c : out->Curr) c.Type = TC_NO_CURRENT;
  ERRORCODE status = tc_CheckBACurrent(rec);
  if (status != TC_OK) return status;
  stream_setting st;
  status = setting_at(tide, rec, date, 0, &st);
  if (status != TC_OK) return status;
  if (st.offsets != TC_OK && st.offsets != TC_ERR_BA_OFFSETS) return st.offsets;
  high_waters hw;
  status = load_high_waters(tide, date, &hw);
  if (status != TC_OK) return status;
  SLONG midnight = 0;
  if (moment(tide, date, 0, &midnight) != TC_OK) return TC_ERR_DATE;
  // Every whole hour of a high water's table that falls on the date and
  // counts from that high water, in time order.
  std::vector<std::pair<SLONG, SINT>> hoursOfDay;
  std::vector<SLONG> references = {hw.previous};
  references.insert(references.end(), hw.day, hw.day + hw.count);
  references.push_back(hw.next);
  for (SLONG h : references) {
    for (SINT k = -6; k <= 6; ++k) {
      const SLONG t = h + k * HOUR;
      if (t < midnight || t >= midnight + DAY || reference_of(hw, t) != h) continue;
      if (!hoursOfDay.empty() && hoursOfDay.back().first == t) continue;
      hoursOfDay.push_back({t, k});
    }
  }
  std::stable_sort(hoursOfDay.begin(), hoursOfDay.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<CURRENT> entries(hoursOfDay.size());
  for (size_t i = 0; i < hoursOfDay.size(); ++i) {
    CURRENT &e = entries[i];
    tc_BADayCurrent(rec, hoursOfDay[i].second, st.phase, 0, st.ratio, &e);
    tc_BACurrentType(&e, i > 0 ? &entries[i - 1] : nullptr, st.p, st.q, st.r, st.s);
    e.Time = ut_secstotimeofs(hoursOfDay[i].first - midnight);
  }
  size_t slot = 0;
  SINT last = -1;
  for (const CURRENT &e : entries) {
    if (slot == 11) break;
    if (e.Type == TC_NO_TIDE || e.Type == last) continue;
    if (st.offsets == TC_ERR_BA_OFFSETS && e.Type != TC_MAX_FLOOD && e.Type != TC_SLACK_BEFORE_FLOOD) continue;
    out->Curr[slot++] = e;
    last = e.Type;
  }
  return TC_OK;
}
