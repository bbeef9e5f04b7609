// BA-style tides of standard ports. The engine sums three families of
// constituents with the harmonic core; the semidiurnal families' combined
// amplitude and angle drive the quarter- and sixth-diurnal corrections.
#include "TC_BA.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chartdata/t_chart_readb.h"

namespace {

// Marks an engine that has no astronomical terms yet; height_at tests for it before it looks at
// the age of the last setup.
constexpr U32 NEVER = 0xFFFFFFFFu;
constexpr U32 PROBE_STEP = 600;
// Each batch builds a fresh engine, and the values buffer is reused from one batch to the next, so
// callers need room for at most 256 values whatever the length of the series.
constexpr S32 SERIES_BATCH = 256;
constexpr SLONG DAY = 86400;

// Factor and offset are fixed-point numbers with 65536 as one, so 65536 keeps the main amplitude
// and 12548 is about 0.191 of it; offsets are fractions of a turn.
struct family_entry {
  U16 constituent;
  fixed factor;
  fixed offset;
};
// Group picks the station the family is summed in, pair the main constituent in params->pairs that
// scales it, and first and count its slice of ENTRIES.
struct family {
  int group;
  int pair;
  int first, count;
};
// Each main constituent's family: constituent number, amplitude factor and
// phase offset (330, 345 and 15 degrees).
constexpr family_entry ENTRIES[TC_BA_COMPONENTS] = {
    {0, 65536, 0},      {16, 1661, 60075}, {17, 2003, 60075}, {12, 12548, 62805}, {13, 2383, 62805},
    {32, 484, 2731},    {15, 1853, 2731},  {1, 65536, 0},     {18, 3841, 0},      {14, 17836, 0},
    {2, 65536, 0},      {40, 1271, 0},     {11, 21688, 0},    {42, 933, 0},       {22, 3664, 0},
    {3, 65536, 0},      {28, 1661, 0},     {38, 2003, 0},     {10, 12548, 0},     {33, 2384, 0}};
// Families of the same group must stay adjacent and in order, because a group holds one pointer
// and one count: group 2 takes 10 to 14 and then 15 to 19.
constexpr family FAMILIES[4] = {{0, 0, 0, 7}, {1, 1, 7, 3}, {2, 2, 10, 5}, {2, 3, 15, 5}};

// The groups point into families.components of the same object, so a copied engine would still
// point at the components of its source.
struct ba_engine {
  ba_families families;
  global_tide_data data;
  tide_term terms[3][TC_BA_COMPONENTS];
  U32 last_setup;
};

// Engine times run on the port's standard time, so the zone offset comes off before the
// astronomical data is computed; the terms then serve nearby times until height_at finds them too
// old.
void setup(ba_engine *e, const ba_tide_params *params, U32 t) {
  compute_global_tide_data(e->data, t - static_cast<U32>(params->zone_offset));
  for (int g = 0; g < 3; ++g) set_tide_data(&e->families.groups[g], e->data, e->terms[g]);
  e->last_setup = t;
}

void init(ba_engine *e, const ba_tide_params *params) {
  build_ba_coefficients(params, &e->families);
  e->last_setup = NEVER;
}

fixed height_at(ba_engine *e, const ba_tide_params *params, U32 t) {
  // The unsigned difference also catches a time before the last setup: one second back wraps to
  // 0xFFFFFFFF, which counts as too old. The search below does step backwards.
  if (e->last_setup == NEVER || t - e->last_setup > TC_REFRESH) setup(e, params, t);
  const harmonic_station *g = e->families.groups;
  // The semidiurnal tide is treated as a rotating vector, with its height as x and the negated
  // derivative as y. Both groups have a datum of 0, so the mean level does not distort the
  // amplitude and angle taken from it.
  const fixed x = fixed_add(sum_components(&g[0], e->terms[0], t), sum_components(&g[1], e->terms[1], t));
  const fixed y = fixed_minus(fixed_add(compute_primary_derivative(&g[0], e->terms[0], t),
                                        compute_primary_derivative(&g[1], e->terms[1], t)));
  fixed angle = 0, r = 0;
  cartesian_to_polar(x, y, &angle, &r);
  // Component amplitudes are in millimetres; scaling first keeps the square and the cube within
  // the range of fixed.
  const fixed metres = fixed_scale(r, 1000);
  const fixed r2 = fixed_square(metres), r3 = fixed_multiply(r2, metres);
  // Pair 4 goes with the squared amplitude and twice the angle, pair 5 with the cube and three
  // times the angle. A zero coefficient drops its correction.
  const ba_pair &q = params->pairs[4], &s = params->pairs[5];
  const fixed quarter = fixed_multiply(fixed_multiply_int(r2, q.amplitude),
                                       fixed_positive_cos(fixed_add(fixed_multiply_int(angle, 2), q.phase)));
  const fixed sixth = fixed_multiply(fixed_multiply_int(r3, s.amplitude),
                                     fixed_positive_cos(fixed_add(fixed_multiply_int(angle, 3), s.phase)));
  return fixed_add(fixed_add(x, sum_components(&g[2], e->terms[2], t)), fixed_add(quarter, sixth));
}

// Rounding to whole millimetres makes neighbouring times share a height near a turn, which is why
// the search below has to cope with equal values.
S32 rounded_height(ba_engine *e, const ba_tide_params *params, U32 t) {
  return round_fixed_to_int(height_at(e, params, t));
}

// At least as extreme as the other value in the direction sought.
bool as_extreme(S32 v, S32 other, bool falling) { return falling ? v <= other : v >= other; }

}  // namespace

// Resets the three groups and then fills the components family by family. The result refers to
// itself, so out must stay where it is while its groups are in use.
void build_ba_coefficients(const ba_tide_params *params, ba_families *out) {
  for (int g = 0; g < 3; ++g) {
    out->groups[g] = harmonic_station{0, 0, nullptr, params->zone_offset, params->local_shift};
  }
  // The whole mean level sits in group 2, which height_at adds after the semidiurnal amplitude has
  // been taken.
  out->groups[2].datum = static_cast<S16>(params->z0 + params->seasonal);
  for (const family &f : FAMILIES) {
    harmonic_station &g = out->groups[f.group];
    // Just the first family of a group sets the pointer; a later one extends the count over the
    // components that follow.
    if (g.components == nullptr) g.components = &out->components[f.first];
    const ba_pair &main = params->pairs[f.pair];
    for (int k = f.first; k < f.first + f.count; ++k) {
      const family_entry &e = ENTRIES[k];
      // A main amplitude of 1000 mm with factor 12548 gives 191.47, stored as 191. Small products
      // can round to 0, as 10 mm with factor 1661 does.
      const S32 a = round_fixed_to_int(fixed_multiply_int(e.factor, main.amplitude));
      // Amplitudes are stored unsigned, so a negative one becomes 0 instead of wrapping to a large
      // value.
      out->components[k] = {fixed_add(main.phase, e.offset), static_cast<U16>(a < 0 ? 0 : a), e.constituent};
      ++g.count;
    }
  }
}

S32 ba_compute_primary_tide(const ba_tide_params *params, U32 t) {
  ba_engine e;
  init(&e, params);
  return rounded_height(&e, params, t);
}

// One engine serves all the points, so the astronomical setup is repeated only when height_at asks
// for it. A count of zero or less writes nothing.
void ba_compute_primary_tide_array(const ba_tide_params *params, U32 t, U32 step, S32 count, SINT *values) {
  ba_engine e;
  init(&e, params);
  for (S32 i = 0; i < count; ++i) values[i] = rounded_height(&e, params, t + static_cast<U32>(i) * step);
}

// Finds the next high or low water after t in three stages: probe for the direction, walk until
// the height stops moving that way, then narrow the bracket. l, m and h are the left, middle and
// right times, with heights a, d and ev. On failure the event carries the time reached, so a
// caller can search on from there.
void ba_next_primary_tide(tide_event *out, const ba_tide_params *params, U32 t) {
  ba_engine e;
  init(&e, params);
  const U32 end = t + TC_SEARCH_SPAN;
  S32 a = rounded_height(&e, params, t), d = a;
  U32 l = t, m = t;
  // Starting on a flat stretch gives no direction, so the probe moves on until the rounded height
  // differs from the one at t.
  do {
    m += PROBE_STEP;
    if (m >= end) {
      *out = {TC_NO_TIDE, m};
      return;
    }
    d = rounded_height(&e, params, m);
  } while (d == a);
  const bool falling = d < a;
  U32 h = m + TC_TIDE_STEP;
  S32 ev = rounded_height(&e, params, h);
  // An equal height ends the walk as well as a turn. Either way d is then at least as extreme as
  // both a and ev, which the narrowing relies on.
  while (ev != d && (falling ? ev < d : ev > d)) {
    if (h >= end) {
      *out = {TC_NO_TIDE, h};
      return;
    }
    l = m;
    a = d;
    m = h;
    d = ev;
    h = m + TC_TIDE_STEP;
    ev = rounded_height(&e, params, h);
  }
  // The walk can end on a right point past the search span, and such a turn is not reported.
  if (h > end) {
    *out = {TC_NO_TIDE, h};
    return;
  }
  // Narrow the bracket around the best point m.
  while (h - l >= 181) {
    // Tries the middle of both halves until the bracket is 180 seconds or less. With l, m, h at 0,
    // 600, 1200 it tests 300 and 900, and each outcome leaves a bracket 600 wide.
    const U32 left = l + (m - l) / 2, right = m + (h - m) / 2;
    const S32 vl = rounded_height(&e, params, left);
    // The new middle must match or beat both the old middle and the outer end, so that m stays the
    // best of the three points. On a tie the left half wins because it is tested first.
    if (as_extreme(vl, a, falling) && as_extreme(vl, d, falling)) {
      h = m;
      ev = d;
      m = left;
      d = vl;
      continue;
    }
    const S32 vr = rounded_height(&e, params, right);
    if (as_extreme(vr, d, falling) && as_extreme(vr, ev, falling)) {
      l = m;
      a = d;
      m = right;
      d = vr;
      continue;
    }
    // Neither half holds a better point, so m stays and both ends move in.
    l = left;
    a = vl;
    h = right;
    ev = vr;
  }
  // Second difference of the three heights. As d is the extreme one, it is 0 only when all three
  // are equal, and m is then kept.
  const S32 g = a + ev - 2 * d;
  U32 when = m;
  if (g != 0) {
    // Takes the vertex of a parabola through the heights. For a, d, ev of 1000, 1004, 1002 and m -
    // l of 60, g is -6 and the shift is -2 / -6 * 60 / 2, so the event moves 10 seconds towards
    // the higher side.
    const double shift = static_cast<double>(a - ev) / g * static_cast<double>(m - l) / 2.0;
    when = m + static_cast<U32>(static_cast<S32>(std::lround(shift)));
  }
  *out = {falling ? TC_LOW_WATER : TC_HIGH_WATER, when};
}

// Takes local-clock times and fills records with times, metres and rising or falling, one batch at
// a time. values is scratch space and ends up holding the last batch.
ERRORCODE TC_ba_compute_primary_tide_array(const ba_tide_params *params, U32 start, U32 step, S32 count,
                                           TIDE *records, SINT *values) {
  // Lives outside the batch loop so that the first point of a batch is compared with the last
  // point of the one before.
  S32 previous = 0;
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = start + static_cast<U32>(done) * step;
    // Going from the local clock to engine time takes off both the local shift and the epoch; the
    // record times below keep the caller's clock.
    ba_compute_primary_tide_array(params, t - static_cast<U32>(params->local_shift) - TC_EPOCH_2000, step, n, values);
    for (S32 i = 0; i < n; ++i) {
      TIDE &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(t + static_cast<U32>(i) * step);
      r.Intensity = values[i] * 0.001;
      // An unchanged height counts as falling.
      r.Type = static_cast<UCHAR>(values[i] > previous ? TC_RISING : TC_FALLING);
      previous = values[i];
    }
  }
  // The first point was compared with 0, not with a real predecessor, so it takes the second
  // point's direction. A single record keeps the comparison with 0.
  if (count >= 2) records[0].Type = records[1].Type;
  return TC_OK;
}

// Chains the search: each event is the start of the next one. A failed search still fills its
// record, with type TC_NO_TIDE and the height at the time reached.
ERRORCODE TC_ba_next_primary_tides(const ba_tide_params *params, U32 start, TIDE *records, S32 count) {
  U32 t = start - static_cast<U32>(params->local_shift) - TC_EPOCH_2000;
  for (S32 i = 0; i < count; ++i) {
    tide_event ev;
    ba_next_primary_tide(&ev, params, t);
    records[i].Type = static_cast<UCHAR>(ev.type);
    records[i].Time = static_cast<UT_TIMEOFS>(ev.time + static_cast<U32>(params->local_shift) + TC_EPOCH_2000);
    records[i].Intensity = ba_compute_primary_tide(params, ev.time) * 0.001;
    // Starts beyond the event just found, or the search could settle on the same turn again.
    t = ev.time + TC_TIDE_STEP;
  }
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Loading a standard port and choosing its month.

namespace {

// All bits set is a NaN in an IEEE double, so a value that was never stored cannot pass for a real
// zero.
double not_given() {
  double v;
  std::memset(&v, 0xFF, sizeof v);
  return v;
}

// One quantity of the sectioned layout: its monthly flag and where its
// values go (entry m - 1 for month m, or entry 0 alone).
struct section {
  U16 flag;
  int limit;
  double *values;
  size_t stride;  // in doubles, between two months' values
  bool zeroWhenMissing;
};

}  // namespace

ERRORCODE tc_BAExtraTideDataLoad(ba_tide_record *rec, const UC_BUFFER *raw, SINT length) {
  // Neither the stated length nor the bytes actually held may be exceeded, so the smaller of the
  // two bounds the walk.
  const SINT end = std::min<SINT>(length, raw->Count);
  // The order of the rows is the order of the sections in the record; moving a row would shift the
  // meaning of all that follow.
  const section sections[14] = {
      {TC_BA_MEAN_LEVEL_TABLE, 10, rec->mean_levels, 1, false},
      {0x0002, 12, &rec->phases[0][0], 4, false},
      {0x0004, 12, &rec->amplitudes[0][0], 4, false},
      {0x0008, 12, &rec->phases[0][1], 4, false},
      {0x0010, 12, &rec->amplitudes[0][1], 4, false},
      {0x0020, 12, &rec->phases[0][2], 4, false},
      {0x0040, 12, &rec->amplitudes[0][2], 4, false},
      {0x0080, 12, &rec->phases[0][3], 4, false},
      {0x0100, 12, &rec->amplitudes[0][3], 4, false},
      {0x0200, 12, rec->shallow[0], 1, true},
      {0x0400, 12, rec->shallow[1], 1, true},
      {0x0800, 12, rec->shallow[2], 1, true},
      {0x1000, 12, rec->shallow[3], 1, true},
      {TC_BA_SEASONAL, 12, rec->seasonal, 1, true}};
  // Presets cover sections that are short or left out: levels and main constituents become not
  // given, while shallow-water and seasonal values become 0 and so have no effect.
  for (const section &q : sections) {
    for (int m = 0; m < q.limit; ++m) q.values[m * q.stride] = q.zeroWhenMissing ? 0.0 : not_given();
  }
  SINT at = 32;
  for (int k = 0; k < 14; ++k) {
    const section &q = sections[k];
    if (at >= end) {
      // Only the seasonal corrections may be left out at the record's end.
      if (k == 13) break;
      return TC_ERR_NO_STATION_DATA;
    }
    // A section is a count byte and that many 4-byte values. A count of 12 at byte 32 fills bytes
    // 33 to 80 and puts the next count at 81; a count of 0 takes one byte and leaves the presets.
    const int c = raw->Buff[at];
    // A count past the section's months, or values past the record, is a
    // damaged record.
    if (c > q.limit || at + 1 + 4 * c > end) return TC_ERR_NO_STATION_DATA;
    UCHAR *cursor = const_cast<UCHAR *>(raw->Buff) + at + 1;
    for (int m = 0; m < c; ++m) {
      double &v = q.values[m * q.stride];
      // The read comes first in the condition because it must happen for each value, whether or
      // not a missing one turns into 0.
      if (IsNaN(&cursor, &v) && q.zeroWhenMissing) v = 0.0;
    }
    // With a single value the flag stays clear, and tc_GetTideParamByDate then uses entry 0 for
    // all months.
    if (c > 1) rec->flags |= q.flag;
    at += 1 + 4 * c;
  }
  return TC_OK;
}

namespace {

// A secondary port's own record, then its standard port's service entry.
ERRORCODE load_secondary(ba_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                         USHORT *pLength, USHORT *pType) {
  BPTABLE *table = rec->table;
  // Saved now because *pType is replaced below by the standard port's type.
  rec->own_type = *pType;
  const bool seasonal = *pLength >= TC_BA_SECONDARY_SEASONAL;
  ERRORCODE status = tc_ReadStationRecord(table, item, recordAddress,
                                          seasonal ? TC_BA_SECONDARY_SEASONAL : TC_BA_SECONDARY_BYTES);
  if (status != TC_OK) return status;
  UCHAR *cursor = const_cast<UCHAR *>(table->HarmonicInfoTable.UC_Buffer.Buff) + 16;
  // Times of day and differences interleaved, in minutes; one beyond two
  // days is no time of a tide and counts as not given.
  auto seconds = [&](double *v) {
    if (!IsNaN(&cursor, v)) *v *= 60;
    if (!IsNaF(*v) && !(std::fabs(*v) <= 2.0 * DAY)) *v = not_given();
  };
  for (int k = 0; k < 4; ++k) {
    seconds(&rec->times[k]);
    seconds(&rec->differences[k]);
  }
  // Left in the record's own unit for now, as the unit is decided by the standard port's type
  // word, which is not known until the lookup below.
  for (double &v : rec->height_differences) IsNaN(&cursor, &v);
  for (double &v : rec->own_seasonal) {
    v = 0;
    if (seasonal && IsNaN(&cursor, &v)) v = 0;
  }
  USHORT refType = 0, refLength = 0, refItem = 0;
  UINT32 refRef = 0;
  status = bp_GetPortServiceDataInfo(table, item, referenceAddress, &refType, &refLength, &refItem, &refRef);
  if (status != BP_OK) return status;
  // The top four bits name the method; the standard port must use one of the two that
  // tc_BATideDataLoad reads.
  if ((refType >> 12) != 0x8 && (refType >> 12) != 0x9) return TC_ERR_REFERENCE;
  rec->reference_type = refType;
  if ((refType & 3) == 1) {
    for (double &v : rec->height_differences) {
      if (!IsNaF(v)) v *= 0.3048;
    }
    for (double &v : rec->own_seasonal) v *= 0.3048;
  }
  *pType = refType;
  *pLength = refLength;
  return TC_OK;
}

}  // namespace

ERRORCODE tc_BATideDataLoad(ba_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                            USHORT *pLength, USHORT *pType) {
  BPTABLE *table = rec->table;
  *rec = ba_tide_record{};
  // The reset clears the table pointer too, so it is put back from the copy taken above.
  rec->table = table;
  if (referenceAddress != 0) {
    // The secondary port's values are copied out first, since reading the standard port's record
    // next reuses the same buffer. Afterwards length and type describe the standard port, and the
    // rest of this function loads it.
    const ERRORCODE status = load_secondary(rec, item, recordAddress, referenceAddress, pLength, pType);
    if (status != TC_OK) return status;
    recordAddress = referenceAddress;
  }
  const USHORT method = *pType >> 12;
  if (method != 0x8 && method != 0x9) return TC_ERR_METHOD;
  const SINT length = *pLength;
  const bool sectioned = method == 0x9;
  const bool seasonal = length >= 89;
  // The simple layout is a 16-byte header, four levels, a mean level, four phase and amplitude
  // pairs and four shallow-water values: 16 + 16 + 4 + 32 + 16 = 84. Twelve seasonal values bring
  // it to 132.
  const SINT needed = sectioned ? 32 : seasonal ? TC_BA_SEASONAL_BYTES : TC_BA_SIMPLE_BYTES;
  ERRORCODE status = tc_ReadStationRecord(table, item, recordAddress, needed);
  if (status != TC_OK) return status;
  const UC_BUFFER &raw = table->HarmonicInfoTable.UC_Buffer;
  UCHAR *cursor = const_cast<UCHAR *>(raw.Buff) + 2;
  rec->zone_offset = ch_ReadWordCache(&cursor) * 60;
  cursor = const_cast<UCHAR *>(raw.Buff) + 16;
  const double unit = (*pType & 3) == 1 ? 0.3048 : 1.0;
  for (double &level : rec->levels) {
    if (!IsNaN(&cursor, &level)) level *= unit;
  }
  if (sectioned) return tc_BAExtraTideDataLoad(rec, &raw, length);
  // This layout has no monthly values, so entry 0 is filled and the flags stay clear, which makes
  // it stand for the whole year.
  IsNaN(&cursor, &rec->mean_levels[0]);
  for (int k = 0; k < 4; ++k) {
    IsNaN(&cursor, &rec->phases[0][k]);
    IsNaN(&cursor, &rec->amplitudes[0][k]);
  }
  // A missing shallow-water value becomes 0, which switches the correction off instead of failing
  // the port.
  for (double *v : {&rec->shallow[0][0], &rec->shallow[1][0], &rec->shallow[2][0], &rec->shallow[3][0]}) {
    if (IsNaN(&cursor, v)) *v = 0;
  }
  if (seasonal) {
    for (double &v : rec->seasonal) IsNaN(&cursor, &v);
    rec->flags |= TC_BA_SEASONAL;
  }
  return TC_OK;
}

// Reduces the loaded record to the parameters the engine needs for the date's month, with phases
// in turns and heights in whole millimetres.
ERRORCODE tc_GetTideParamByDate(ba_tide_record *rec, UT_DATE date, UT_TIME time, ba_tide_params *params) {
  // The record keeps the caller's pointer, not a copy, so params must live as long as predictions
  // are made through rec. It is set even when a later step fails.
  rec->params = params;
  params->zone_offset = rec->zone_offset;
  params->local_shift = rec->table->HarmonicInfoTable.LocalTimeOffset - rec->zone_offset;
  SINT month = 0;
  if (ut_dateisvalid(date) != 0 || ut_getmonth(date, &month) != 0 || month < 1 || month > 12) return TC_ERR_DATE;
  const int m = month - 1;
  // Millimetres within 16 bits, or the value cannot be used.
  auto millimetres = [](double metres, S16 *out) {
    // The negated comparison also rejects a NaN of another form. The limit keeps the result in 16
    // bits, and the cast drops fractions: 1.2345 m becomes 1234.
    if (IsNaF(metres) || !(std::fabs(metres) < 32.0)) return false;
    *out = static_cast<S16>(metres * 1000);
    return true;
  };
  double z0 = rec->mean_levels[0];
  if ((rec->flags & TC_BA_MEAN_LEVEL_TABLE) != 0) {
    const ERRORCODE status = tc_BA_Mean_Level(rec->zone_offset, date, time, rec->mean_levels, &z0);
    if (status != TC_OK) return status;
  }
  if (!millimetres(z0, &params->z0)) return TC_ERR_NO_STATION_DATA;
  params->seasonal = 0;
  const double seasonal = rec->seasonal[(rec->flags & TC_BA_SEASONAL) != 0 ? m : 0];
  if (!millimetres(seasonal, &params->seasonal)) params->seasonal = 0;  // a month without its correction
  auto monthly = [&](U16 flag) { return (rec->flags & flag) != 0 ? m : 0; };
  // The flags follow the section table: k = 2 gives 0x0020 and 0x0040, and k = 5 gives 0x0800 and
  // 0x1000. Pairs 4 and 5 come from the shallow-water rows, phase in the even row and coefficient
  // in the odd one.
  for (int k = 0; k < 6; ++k) {
    // Flags of the phase and the amplitude of the constituent.
    const U16 phaseFlag = static_cast<U16>(0x0002 << (2 * k)), amplitudeFlag = static_cast<U16>(0x0004 << (2 * k));
    const double amplitude =
        k < 4 ? rec->amplitudes[monthly(amplitudeFlag)][k] : rec->shallow[2 * (k - 4) + 1][monthly(amplitudeFlag)];
    const double phase = k < 4 ? rec->phases[monthly(phaseFlag)][k] : rec->shallow[2 * (k - 4)][monthly(phaseFlag)];
    ba_pair &p = params->pairs[k];
    p = {0, 0};
    if (!millimetres(amplitude, &p.amplitude) || p.amplitude < 0) return TC_ERR_NO_STATION_DATA;
    // A constituent without amplitude has no effect, so its phase may be missing.
    if (p.amplitude == 0) continue;
    if (IsNaF(phase)) return TC_ERR_NO_STATION_DATA;
    // Degrees become a fraction of a turn: 450 reduces to 90 and is stored as 0.25.
    p.phase = tc_ToFixed(std::fmod(phase, 360.0) / 360.0);
  }
  return TC_OK;
}

// ---------------------------------------------------------------------------
// The spring-neap cycle: days between moments and the position between the
// moon's quarters.

ERRORCODE ddays(SLONG offset, UT_DATE date1, UT_TIME time1, UT_DATE date2, UT_TIME time2, SLONG *days) {
  // With the ceiling, one second counts as a full day and equal moments as 0; half a day in the
  // other direction also gives 0.
  SLONG t1 = 0, t2 = 0;
  if (ut_date2time(offset, date1, time1, &t1) != 0 || ut_date2time(offset, date2, time2, &t2) != 0) {
    return TC_ERR_DATE;
  }
  *days = static_cast<SLONG>(std::ceil((static_cast<double>(t1) - static_cast<double>(t2)) / DAY));
  return TC_OK;
}

// Works in place and keeps the time of day by moving whole days of seconds. A negative n moves
// forward, which gives callers the next day.
ERRORCODE subtract_days(SLONG offset, UT_DATE *date, UT_TIME *time, SLONG n) {
  SLONG t = 0;
  if (ut_date2time(offset, *date, *time, &t) != 0) return TC_ERR_DATE;
  if (ut_time2date(t - n * DAY, date, time, offset) != 0) return TC_ERR_DATE;
  return TC_OK;
}

namespace {

// The quarter before (direction -1) or after (1) a moment, stepping over
// neaps (first and last quarters) when springs are asked for.
ERRORCODE quarter(SLONG offset, UT_DATETIME *when, SINT *code, SINT direction, bool springs) {
  // Two tries are enough because springs and neaps alternate. The second call goes on from the
  // quarter the first one left in *when.
  for (int tries = 0; tries < 2; ++tries) {
    const ERRORCODE status =
        direction > 0 ? tc_GetNextMoonPhase(offset, when, code) : tc_GetPrevMoonPhase(offset, when, code);
    if (status != TC_OK) return status;
    if (!springs || (*code != 1 && *code != 3)) return TC_OK;
  }
  return TC_OK;
}

}  // namespace

// The ratio falls from near 1 just after a quarter to near 0 just before the next: 2 days since
// and 5 to go give 5 / 7, about 0.71. It is 0 when both counts are 0.
ERRORCODE tc_DaySpringNeapRatio(const ba_tide_record *rec, UT_DATE date, UT_TIME time, SINT *phase, double *ratio) {
  UT_DATETIME before{date, time}, after{date, time};
  SINT code = 0;
  ERRORCODE status = quarter(rec->zone_offset, &before, &code, -1, false);
  if (status == TC_OK) status = quarter(rec->zone_offset, &after, phase, 1, false);
  if (status != TC_OK) return status;
  SLONG since = 0, to = 0;
  status = ddays(rec->zone_offset, date, time, before.Date, before.Time, &since);
  if (status == TC_OK) status = ddays(rec->zone_offset, after.Date, after.Time, date, time, &to);
  if (status != TC_OK) return status;
  *ratio = since + to > 0 ? static_cast<double>(to) / static_cast<double>(since + to) : 0.0;
  return TC_OK;
}

ERRORCODE tc_BA_Mean_Level(SLONG offset, UT_DATE date, UT_TIME time, const double *table, double *level) {
  UT_DATETIME previous{date, time}, next{date, time};
  SINT code = 0;
  ERRORCODE status = quarter(offset, &previous, &code, -1, true);
  if (status == TC_OK) status = quarter(offset, &next, &code, 1, true);
  if (status != TC_OK) return status;
  SLONG since = 0, to = 0;
  status = ddays(offset, date, time, previous.Date, previous.Time, &since);
  if (status == TC_OK) status = ddays(offset, next.Date, next.Time, date, time, &to);
  if (status != TC_OK) return status;
  if (IsNaF(table[0]) || !(std::fabs(table[0]) < 30.0)) return TC_ERR_NO_STATION_DATA;
  const SLONG lag = static_cast<SLONG>(table[0]);
  // Days to the nearer spring once both are moved later by the lag. A lag of 2 with 5 days since
  // and 10 to go gives min(12, 3) = 3, which reads entry 5.
  const SLONG n = std::min<SLONG>(to + lag, std::abs(since - lag));
  // A lag past the cycle names no entry of the table.
  if (n < 0) return TC_ERR_NO_STATION_DATA;
  // Entries 2 to 9 hold 0 to 7 days from the lagged spring, and entry 1 serves all longer
  // distances.
  const double v = table[n < 8 ? n + 2 : 1];
  if (IsNaF(v)) return TC_ERR_NO_STATION_DATA;
  *level = v;
  return TC_OK;
}

// ---------------------------------------------------------------------------
// Public operations.

ERRORCODE tc_BALocalClock(const ba_tide_record *rec, UT_DATE date, UT_TIME time, U32 *seconds) {
  SLONG s = 0;
  if (ut_date2time(rec->zone_offset, date, time, &s) != 0) return TC_ERR_DATE;
  *seconds = static_cast<U32>(s) + static_cast<U32>(rec->zone_offset);
  return TC_OK;
}

namespace {

ERRORCODE start_of(const ba_tide_record *rec, UT_DATE date, UT_TIME time, U32 *start) {
  return tc_BALocalClock(rec, date, time, start);
}

// Scratch space shared through the table, so its contents last only until the next series is
// computed.
SINT *values_of(ba_tide_record *rec) { return rec->table->HarmonicInfoTable.MHC.Work.Vect.Sint; }

// One event of the day search: engine time, type and height.
struct ba_event {
  S32 type;
  U32 time;
  S32 height;
};

// Without an event the height is set to 0 and not computed, but the time reached is kept.
ba_event next_event(const ba_tide_params *params, U32 t) {
  tide_event ev;
  ba_next_primary_tide(&ev, params, t);
  return {ev.type, ev.time, ev.type == TC_NO_TIDE ? 0 : ba_compute_primary_tide(params, ev.time)};
}

}  // namespace

ERRORCODE tc_BATide(ba_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, TIDE *out) {
  if (!primary) return tc_BASecondaryTide(rec, date, time, out);
  U32 start = 0;
  const ERRORCODE status = start_of(rec, date, time, &start);
  if (status != TC_OK) return status;
  TC_ba_compute_primary_tide_array(rec->params, start, 0, 1, out, values_of(rec));
  tc_signed_tide_types(out, 1, time, 0);
  return TC_OK;
}

ERRORCODE tc_BATides(ba_tide_record *rec, SINT primary, UT_DATE date, UT_TIME time, SLONG hours, U16 step,
                     TIDE *out) {
  if (step == 0) return TC_ERR_STEP;
  // Steps are units of 3 minutes, 20 to the hour. For 24 hours and a step of 10 this is 48 points
  // 1800 seconds apart, the last at 23:30 from the start, so the end itself is left out.
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  const U32 spacing = step * 180u;
  if (!primary) return tc_BASecondaryTides(rec, date, time, points, spacing, out);
  U32 start = 0;
  const ERRORCODE status = start_of(rec, date, time, &start);
  if (status != TC_OK) return status;
  TC_ba_compute_primary_tide_array(rec->params, start, spacing, points, out, values_of(rec));
  tc_signed_tide_types(out, points, time, spacing);
  return TC_OK;
}

// Walks the events around the date, merges repeated turns of the same kind and stores up to five.
// Parameters must have been selected into rec->params. For a secondary port these are still the
// standard port's events, which tc_BASecondaryDailyTides then corrects.
ERRORCODE tc_BADailyTides(ba_tide_record *rec, SINT primary, UT_DATE date, DAILY_TIDES *out) {
  for (TIDE &t : out->Tide) t.Type = TC_NO_TIDE;
  // A secondary port searches wider by its largest time difference.
  S32 margin = 0;
  if (!primary) {
    for (double d : rec->differences) {
      // The sign is kept: the search starts earlier by the size of the margin but ends at a day
      // minus the margin, so a difference of -3600 extends the end by an hour.
      if (!IsNaF(d) && std::fabs(d) < DAY && std::fabs(d) > std::abs(margin)) margin = static_cast<S32>(d);
    }
  }
  const ba_tide_params *params = rec->params;
  SLONG midnight = 0;
  if (ut_date2time(rec->zone_offset, date, 0, &midnight) != 0) return TC_ERR_DATE;
  // Engine time of the date's midnight on the station's standard time.
  const U32 day = static_cast<U32>(midnight) + static_cast<U32>(rec->zone_offset) - TC_EPOCH_2000;
  // Read as signed, so an event before midnight gives a negative offset instead of a huge one.
  auto after = [day](U32 t) { return static_cast<S32>(t - day); };
  // Starting two hours early lets a turn close to midnight be found and compared with its
  // neighbours.
  ba_event ev = next_event(params, day - 7200 - static_cast<U32>(std::abs(margin)));
  for (int slot = 0; slot < 5 && ev.type != TC_NO_TIDE && after(ev.time) < DAY - margin; ++slot) {
    ba_event best = ev;
    U32 last = ev.time;
    for (;;) {
      const ba_event e = next_event(params, last + 3600);
      if (e.type == TC_NO_TIDE || after(e.time) > 2 * DAY) {
        ev = {TC_NO_TIDE, e.time, 0};
        break;
      }
      last = e.time;
      // A further event of the same kind within six hours is the same tide:
      // keep the more extreme.
      if (e.type == best.type && e.time - best.time <= 21599) {
        // The comparison is with the best event so far, so the six-hour window moves along when a
        // more extreme one replaces it.
        if (e.type == TC_HIGH_WATER ? e.height > best.height : e.height < best.height) best = e;
        continue;
      }
      // The first event that is not merged opens the next slot, so nothing is searched twice.
      ev = e;
      break;
    }
    // To the minute (30 seconds or less down), as a time of day of the date.
    S32 tod = after(best.time);
    // The remainder of a negative number is negative in C++, so it is brought into 0 to 59. An
    // offset of -10 gives 50 and rounds up to midnight; 90 gives 30 and rounds down to 60.
    const S32 seconds = ((tod % 60) + 60) % 60;
    tod += seconds > 30 ? 60 - seconds : -seconds;
    TIDE &r = out->Tide[slot];
    // A primary event outside the date keeps its slot but is marked as no tide, so readers must
    // skip gaps. A secondary port keeps it, because its time difference may move it into the date.
    r.Type = static_cast<UCHAR>(!primary || (tod >= 0 && tod < DAY) ? best.type : TC_NO_TIDE);
    r.Time = static_cast<UT_TIMEOFS>(ut_secstotimeofs(tod));
    r.Intensity = best.height * 0.001;
  }
  return primary ? TC_OK : tc_BASecondaryDailyTides(rec, date, out);
}

ERRORCODE tc_GetHWTides(ba_tide_record *rec, UT_DATE date, SINT *count, SLONG *t1, SLONG *t2, SLONG *t3) {
  *count = 0;
  DAILY_TIDES day{};
  const ERRORCODE status = tc_BADailyTides(rec, 1, date, &day);
  if (status != TC_OK) return status;
  SLONG *out[3] = {t1, t2, t3};
  for (const TIDE &e : day.Tide) {
    // Skips gaps and low waters, and ignores high waters after the third because there are three
    // outputs.
    if (e.Type != TC_HIGH_WATER || *count == 3) continue;
    SLONG t = 0;
    if (ut_date2time(rec->zone_offset, date, static_cast<UT_TIME>(e.Time), &t) != 0) return TC_ERR_DATE;
    *out[(*count)++] = t;
  }
  return *count == 0 ? TC_ERR_NO_STATION_DATA : TC_OK;
}
