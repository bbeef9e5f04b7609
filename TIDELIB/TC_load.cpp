// Station loading. A record comes from a chart card, so every read is
// bounded by what the port database actually copied: a record shorter than
// its layout, or longer than the raw buffer, is refused rather than read past.
#include "TC_load.h"

#include <cmath>
#include <cstring>

#include "chartdata/t_chart_readb.h"

namespace {

constexpr double METRES_TO_MM = 1000.0;
constexpr double FEET_TO_MM = 304.8;
// The largest amplitude the fixed-point sums carry with a node factor of up
// to about 1.8 (stored units).
constexpr double MAX_AMPLITUDE = 18000.0;

// The low two bits of the type word select the unit: 1 is feet, the other values are taken as
// metres.
double unit_factor(USHORT type) { return (type & 3) == 1 ? FEET_TO_MM : METRES_TO_MM; }

// Reads the station record at the address into the raw buffer; the record
// must hold at least `needed` bytes and all of them must have been read.
ERRORCODE read_record(BPTABLE *table, SINT item, UINT32 address, SINT needed) {
  // All station reads share this one buffer, so a read replaces the record before it. Callers must
  // copy what they need before reading again.
  UC_BUFFER &raw = table->HarmonicInfoTable.UC_Buffer;
  SINT length = 0;
  const ERRORCODE status = bp_GetPortServiceData(table, item, address, &length, &raw, UC_BUFFER_BYTES);
  if (status != BP_OK) return status;
  // Both the copied byte count and the reported record length must cover the request, and the
  // request itself must fit the buffer. The parsing that follows relies on this and does no bounds
  // checks of its own.
  if (needed > UC_BUFFER_BYTES || raw.Count < needed || length < needed) return TC_ERR_NO_STATION_DATA;
  return TC_OK;
}

SINT zone_seconds(const UC_BUFFER &raw) {
  // The zone is a word in minutes at byte 2 of the record, returned here in seconds.
  UCHAR *cursor = const_cast<UCHAR *>(raw.Buff) + 2;
  return ch_ReadWordCache(&cursor) * 60;
}

// Truncates toward zero. Callers must check the range first, because the narrowing does not
// saturate.
S16 to_s16(double v) { return static_cast<S16>(static_cast<S32>(v)); }

}  // namespace

// Constituent rows (amplitude, phase) at the cursor into the station's
// components; rows without amplitude are skipped.
static ERRORCODE load_components(UCHAR **cursor, SINT n, double factor, harmonic_station *st) {
  st->count = 0;
  for (SINT k = 0; k < n; ++k) {
    double amplitude = 0, phase = 0;
    // Both values are read before any row is skipped, so the cursor moves on by one full row
    // whatever the row holds.
    const bool noAmplitude = IsNaN(cursor, &amplitude);
    const bool noPhase = IsNaN(cursor, &phase);
    // Constituents this library does not know cannot be predicted.
    if (noAmplitude || amplitude == 0 || k >= TC_CONSTITUENTS) continue;
    amplitude *= factor;
    // The comparison is negated so that a NaN amplitude is refused along with negative and
    // oversized ones. An amplitude without a phase also fails the whole load.
    if (noPhase || !(amplitude > 0 && amplitude < MAX_AMPLITUDE)) return TC_ERR_NO_STATION_DATA;
    tide_component &c = st->components[st->count++];
    // Phases are stored as fractions of a turn in 16.16: 90 degrees becomes 0.25, or 16384. fmod
    // keeps the sign, so -90 degrees becomes -16384.
    c.phase = tc_ToFixed(std::fmod(phase, 360.0) / 360.0);
    c.amplitude = static_cast<U16>(amplitude);
    // Skipped rows leave the components packed, so a component's position no longer tells which
    // constituent it is; the row number is kept for that.
    c.index = static_cast<U16>(k);
  }
  return TC_OK;
}

ERRORCODE tc_ReadStationRecord(BPTABLE *table, SINT item, UINT32 address, SINT needed) {
  return read_record(table, item, address, needed);
}

BOOLEAN IsNaF(double value) {
  // A value not given is the double with all 64 bits set. It is matched by its bits because a NaN
  // never compares equal to itself, and NaNs with other bits are not taken as missing.
  static constexpr U64 MARKER = ~0ull;
  U64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == MARKER;
}

BOOLEAN IsNaN(UCHAR **ppCursor, double *pValue) {
  *pValue = ch_ReadFloatCache(ppCursor);
  return IsNaF(*pValue);
}

fixed tc_ToFixed(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 32767.0) return 0;  // outside the 16.16 range
  // Rounds to the nearest 1/65536, halves away from zero: 1.5 gives 98304 and -0.25 gives -16384.
  return x > 0 ? static_cast<S32>(x * 65536 + 0.5) : static_cast<S32>(x * 65536 - 0.5);
}

double tc_ToFLOAT(fixed f) { return f / 65536.0; }

void tc_InitGlobalsStruct(noaa_tide_record *rec, SINT, BPTABLE *table) {
  *rec = noaa_tide_record{};
  rec->table = table;
}

// With a reference address the subordinate record is read first for its zone and corrections, then
// the address, type and length are switched to the reference and its harmonic record is loaded by
// the same path as a primary station. On return pType and pLength describe the reference.
ERRORCODE tc_NOAATideDataLoad(noaa_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                              USHORT *pLength, USHORT *pType) {
  BPTABLE *table = rec->table;
  HARMONICINFOTABLE &harmonic = table->HarmonicInfoTable;
  const UC_BUFFER &raw = harmonic.UC_Buffer;
  // The components live in the table, not in the record. The table must outlive the record, and
  // loading another station through the same table overwrites them.
  rec->primary.components = harmonic.MHC.HarmonicComponentA;
  rec->primary.count = 0;

  const bool secondary = referenceAddress != 0;
  if (secondary) {
    ERRORCODE status = read_record(table, item, recordAddress, TC_NOAA_SECONDARY_BYTES);
    if (status != TC_OK) return status;
    rec->own_zone = zone_seconds(raw);
    UCHAR *cursor = const_cast<UCHAR *>(raw.Buff) + 4;
    // Record order: HW time, HW ratio, HW offset, LW time, LW ratio, LW offset.
    static constexpr int ORDER[6] = {TC_SEC_HW_TIME, TC_SEC_HW_RATIO, TC_SEC_HW_OFFSET,
                                     TC_SEC_LW_TIME, TC_SEC_LW_RATIO, TC_SEC_LW_OFFSET};
    // Missing corrections keep their marker in rec->secondary, so later code can still tell them
    // from zero.
    for (int k : ORDER) IsNaN(&cursor, &rec->secondary[k]);
    USHORT refType = 0, refLength = 0, refItem = 0;
    UINT32 refRef = 0;
    status = bp_GetPortServiceDataInfo(table, item, referenceAddress, &refType, &refLength, &refItem, &refRef);
    if (status != BP_OK) return status;
    // The type's top four bits must be clear in a record used as a reference.
    if ((refType >> 12) != 0) return TC_ERR_REFERENCE;
    *pType = refType;
    *pLength = refLength;
    recordAddress = referenceAddress;
  }

  // Taken after the switch above, so a subordinate station's height offsets are scaled by the
  // reference's unit.
  const double factor = unit_factor(*pType);
  secondary_tide_station &sec = rec->secondary_station;
  if (secondary) {
    sec.reference = &rec->primary;
    sec.zone_offset = rec->own_zone;
    sec.local_shift = harmonic.LocalTimeOffset - rec->own_zone;
    rec->local_difference = harmonic.LocalTimeOffset - rec->own_zone;
    const double *v = rec->secondary;
    // Minutes to whole seconds, fraction dropped: -12.5 becomes -750. A missing or absurdly large
    // value leaves the field as it was initialised.
    auto seconds = [](double minutes, S32 *out) {
      if (!IsNaF(minutes) && std::fabs(minutes) < 1e6) *out = static_cast<S32>(minutes * 60);
    };
    seconds(v[TC_SEC_HW_TIME], &sec.hw_time);
    seconds(v[TC_SEC_LW_TIME], &sec.lw_time);
    if (!IsNaF(v[TC_SEC_HW_RATIO])) sec.hw_ratio = tc_ToFixed(v[TC_SEC_HW_RATIO]);
    if (!IsNaF(v[TC_SEC_LW_RATIO])) sec.lw_ratio = tc_ToFixed(v[TC_SEC_LW_RATIO]);
    for (int k : {TC_SEC_HW_OFFSET, TC_SEC_LW_OFFSET}) {
      // A missing offset must skip the scaling, since arithmetic on the marker would not give a
      // usable number.
      if (IsNaF(rec->secondary[k])) continue;
      rec->secondary[k] *= factor;
      if (std::fabs(rec->secondary[k]) >= 32767.0) return TC_ERR_NO_STATION_DATA;
      (k == TC_SEC_HW_OFFSET ? sec.hw_offset : sec.lw_offset) = to_s16(rec->secondary[k] + 0.5);
    }
  }

  const SINT length = *pLength;
  if (length < TC_NOAA_TIDE_HEADER) return TC_ERR_NO_STATION_DATA;
  // The record length gives the number of constituents, at 8 bytes a row; leftover bytes that do
  // not fill a row are ignored.
  const SINT n = (length - TC_NOAA_TIDE_HEADER) / 8;
  if (n > BP_MAX_CONSTITUENTS) return TC_ERR_CONSTITUENTS;
  harmonic.num_cst = n;
  // This overwrites the raw buffer. Everything wanted from a subordinate record has been copied
  // out by now, and raw holds the harmonic record from here on.
  ERRORCODE status = read_record(table, item, recordAddress, TC_NOAA_TIDE_HEADER + 8 * n);
  if (status != TC_OK) return status;

  rec->reference_zone = zone_seconds(raw);
  if (!secondary) {
    rec->own_zone = rec->reference_zone;
    rec->local_difference = harmonic.LocalTimeOffset - rec->own_zone;
  }
  // One cursor runs through the levels, the datum and then the constituent rows, so these reads
  // must stay in this order.
  UCHAR *cursor = const_cast<UCHAR *>(raw.Buff) + 16;
  for (double &level : rec->levels) {
    // A level not given keeps its marker unscaled.
    if (!IsNaN(&cursor, &level)) level *= factor;
  }
  double datum = 0;
  if (IsNaN(&cursor, &datum)) datum = 0;  // no mean level given: the chart datum
  rec->datum = datum * factor;
  if (std::fabs(rec->datum) >= 32767.0) return TC_ERR_NO_STATION_DATA;

  harmonic_station &st = rec->primary;
  st.datum = to_s16(rec->datum);
  st.zone_offset = rec->reference_zone;
  st.local_shift = harmonic.LocalTimeOffset - rec->reference_zone;
  return load_components(&cursor, n, factor, &st);
}

ERRORCODE tc_GetGlobalCommonConstituents(BPTABLE *table) {
  HARMONICINFOTABLE &harmonic = table->HarmonicInfoTable;
  // Three double words, 12 bytes: first year, number of epochs, number of constituents.
  const ERRORCODE status = bp_GetCommonData(table, 0, &harmonic.UC_Buffer, 12);
  if (status != BP_OK) return status;
  if (harmonic.UC_Buffer.Count < 12) return TC_ERR_NO_STATION_DATA;
  UCHAR *cursor = harmonic.UC_Buffer.Buff;
  harmonic.first_year = static_cast<SINT>(ch_GetChUDblWordCache(&cursor));
  harmonic.num_epochs = static_cast<SINT>(ch_GetChUDblWordCache(&cursor));
  harmonic.max_cst = static_cast<SINT>(ch_GetChUDblWordCache(&cursor));
  return TC_OK;
}

namespace {

// A direction real in degrees to arc-minutes; not given is 0.
U16 arc_minutes(UCHAR *at) {
  // The cursor is this function's own copy, so the caller's position does not move.
  double degrees = 0;
  if (IsNaN(&at, &degrees) || !(std::fabs(degrees) < 1e6)) return 0;
  // Rounding comes before the wrap, so 359.995 degrees gives 21600 and then 0 instead of an
  // out-of-range value. Negative directions are brought round by a full turn: -90 degrees is
  // -5400, then 16200.
  const double m = std::fmod(std::floor(degrees * 60 + 0.5), 21600.0);
  return static_cast<U16>(m < 0 ? m + 21600 : m);
}

// A speed real (datum) times the speed factor, within 16 bits.
ERRORCODE speed_datum(UCHAR *at, double factor, double *datum, S16 *out) {
  if (IsNaN(&at, datum)) *datum = 0;
  *datum *= factor;
  // Negated so that a NaN fails as well; to_s16 needs the range checked first.
  if (!(std::fabs(*datum) < 32767.0)) return TC_ERR_NO_STATION_DATA;
  *out = to_s16(*datum);
  return TC_OK;
}

}  // namespace

void tc_InitGlobalsStruct(noaa_current_record *rec, SINT, BPTABLE *table) {
  *rec = noaa_current_record{};
  rec->table = table;
}

// Leaves the subordinate record in the raw buffer and its values in rec, so tc_NOAACurrentDataLoad
// calls it before reading the reference.
ERRORCODE tc_SecondaryCurrentDataLoad(noaa_current_record *rec, SINT item, UINT32 recordAddress) {
  BPTABLE *table = rec->table;
  const UC_BUFFER &raw = table->HarmonicInfoTable.UC_Buffer;
  const ERRORCODE status = read_record(table, item, recordAddress, TC_NOAA_CURRENT_SECONDARY_BYTES);
  if (status != TC_OK) return status;
  rec->own_zone = zone_seconds(raw);
  UCHAR *cursor = const_cast<UCHAR *>(raw.Buff) + 4;
  // Record order: slack before flood, maximum flood, slack before ebb,
  // maximum ebb (minutes), flood ratio, ebb ratio.
  static constexpr int ORDER[6] = {TC_CUR_SLACK_FLOOD, TC_CUR_FLOOD_TIME, TC_CUR_SLACK_EBB,
                                   TC_CUR_EBB_TIME,    TC_CUR_FLOOD_RATIO, TC_CUR_EBB_RATIO};
  for (int k : ORDER) IsNaN(&cursor, &rec->secondary[k]);
  secondary_current &sub = rec->sub;
  // The loop pairs this table with rec->secondary by index, so its order must match the first four
  // TC_CUR_ indices.
  S32 *times[4] = {&sub.slack_flood_time, &sub.slack_ebb_time, &sub.flood_time, &sub.ebb_time};
  for (int k = 0; k < 4; ++k) {
    double &v = rec->secondary[k];
    if (IsNaF(v)) continue;
    if (!(std::fabs(v) < 1e5)) return TC_ERR_NO_STATION_DATA;  // minutes no real station has
    // Scaled in place: afterwards the given times in rec->secondary are seconds, while the ratios
    // stay as read and missing times keep their marker.
    v *= 60;
    *times[k] = static_cast<S32>(v);
  }
  if (!IsNaF(rec->secondary[TC_CUR_FLOOD_RATIO])) sub.speeds.hw_ratio = tc_ToFixed(rec->secondary[TC_CUR_FLOOD_RATIO]);
  if (!IsNaF(rec->secondary[TC_CUR_EBB_RATIO])) sub.speeds.lw_ratio = tc_ToFixed(rec->secondary[TC_CUR_EBB_RATIO]);
  // The directions follow only in the longer layout.
  const UCHAR *bytes = raw.Buff;
  // Shorter records are still valid; their directions stay at the initialised value.
  if (raw.Count >= TC_NOAA_CURRENT_SECONDARY_FULL) {
    sub.flood_direction = arc_minutes(const_cast<UCHAR *>(bytes) + 44);
    sub.ebb_direction = arc_minutes(const_cast<UCHAR *>(bytes) + 60);
  }
  // Taken from the rounded arc-minutes, so the degrees agree with what the engine uses.
  rec->secondary_flood_degrees = sub.flood_direction / 60.0;
  rec->secondary_ebb_degrees = sub.ebb_direction / 60.0;
  return TC_OK;
}

ERRORCODE tc_ReferenceEntry(BPTABLE *table, USHORT referenceItem, UINT32 referenceAddress, SINT *item, USHORT *type,
                            USHORT *length) {
  // The reference may belong to a different item, so its item id is looked up before its directory
  // entry is read with that id.
  ERRORCODE status = bp_GetItemId(table, referenceItem, item);
  if (status != BP_OK) return status;
  USHORT refItem = 0;
  UINT32 refRef = 0;
  status = bp_GetPortServiceDataInfo(table, *item, referenceAddress, type, length, &refItem, &refRef);
  return status == BP_OK ? TC_OK : status;
}

ERRORCODE tc_NOAACurrentDataLoad(noaa_current_record *rec, SINT item, UINT32 recordAddress, USHORT referenceItem,
                                 UINT32 referenceAddress, USHORT *pLength, USHORT *pType) {
  BPTABLE *table = rec->table;
  HARMONICINFOTABLE &harmonic = table->HarmonicInfoTable;
  const UC_BUFFER &raw = harmonic.UC_Buffer;
  const bool secondary = referenceAddress != 0;
  if (secondary) {
    ERRORCODE status = tc_SecondaryCurrentDataLoad(rec, item, recordAddress);
    if (status != TC_OK) return status;
    SINT refItemId = 0;
    USHORT refType = 0, refLength = 0;
    status = tc_ReferenceEntry(table, referenceItem, referenceAddress, &refItemId, &refType, &refLength);
    if (status != TC_OK) return status;
    if ((refType >> 12) != 0) return TC_ERR_REFERENCE;
    *pType = refType;
    *pLength = refLength;
    // From here on the reference is loaded as if it were the station asked for, under its own
    // item, address, type and length.
    item = refItemId;
    recordAddress = referenceAddress;
  }
  // Either of bits 2 and 3 marks a rotary station, which carries two component sets. That doubles
  // the bytes per constituent from 8 to 16, though the sets lie one after the other and are not
  // interleaved.
  const bool rotary = (*pType & 0xC) != 0;
  const SINT header = rotary ? TC_NOAA_ROTARY_HEADER : TC_NOAA_CURRENT_HEADER;
  const SINT rowBytes = rotary ? 16 : 8;
  const SINT length = *pLength;
  if (length < header) return TC_ERR_NO_STATION_DATA;
  const SINT n = (length - header) / rowBytes;
  if (n > BP_MAX_CONSTITUENTS) return TC_ERR_CONSTITUENTS;
  harmonic.num_cst = n;
  ERRORCODE status = read_record(table, item, recordAddress, header + rowBytes * n);
  if (status != TC_OK) return status;

  // Unit code 2 scales by 100 instead of 1000; the same code sets the hydraulic flag below.
  const double factor = (*pType & 3) == 2 ? 100.0 : 1000.0;
  rec->reference_zone = zone_seconds(raw);
  // A subordinate station already has its own zone from its own record, which the reference's must
  // not replace.
  if (!secondary) rec->own_zone = rec->reference_zone;
  rec->local_difference = harmonic.LocalTimeOffset - rec->own_zone;
  secondary_current &sub = rec->sub;
  // Points into rec itself, as do the rotary pointers below. A copy of the record would still
  // refer to the original's members.
  sub.reference = &rec->a;
  sub.zone_offset = rec->own_zone;
  sub.local_shift = harmonic.LocalTimeOffset - rec->own_zone;
  UCHAR *bytes = const_cast<UCHAR *>(raw.Buff);
  primary_current &a = rec->a;
  a.flood_direction = arc_minutes(bytes + 20);
  a.ebb_direction = arc_minutes(bytes + 36);
  a.hydraulic = (*pType & 3) == 2 ? TRUE : FALSE;
  rec->flood_degrees = a.flood_direction / 60.0;
  rec->ebb_degrees = a.ebb_direction / 60.0;
  a.station.components = harmonic.MHC.HarmonicComponentA;
  a.station.zone_offset = rec->reference_zone;
  a.station.local_shift = harmonic.LocalTimeOffset - rec->reference_zone;
  status = speed_datum(bytes + 40, factor, &rec->datum_a, &a.station.datum);
  if (status != TC_OK) return status;
  UCHAR *cursor = bytes + 44;
  status = load_components(&cursor, n, factor, &a.station);
  // A reversing station is complete here; the second component set is loaded for rotary stations
  // alone.
  if (status != TC_OK || !rotary) return status;
  primary_current &b = rec->b;
  // The copy carries over directions, zone, shift and the hydraulic flag. Component storage must
  // then be redirected before the second load, or it would overwrite the first set; the copied
  // count is reset by load_components.
  b = a;
  b.station.components = harmonic.MHC.HarmonicComponentB;
  // The second set follows the n rows of the first: with n = 37 its datum is at byte 44 + 296 =
  // 340 and its rows start at 344.
  status = speed_datum(bytes + 44 + 8 * n, factor, &rec->datum_b, &b.station.datum);
  if (status != TC_OK) return status;
  cursor = bytes + 48 + 8 * n;
  // The third value is 0 when bit 3 is set without bit 2, and the flood direction for the other
  // rotary types.
  rec->rotary = {&rec->a, &rec->b, static_cast<U16>((*pType & 0xC) == 8 ? 0 : a.flood_direction), a.flood_direction,
                 a.ebb_direction};
  return load_components(&cursor, n, factor, &b.station);
}
