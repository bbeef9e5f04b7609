// The tide library's interface: finds a port's station in the port database,
// loads it and hands it to its prediction method (NOAA-style or BA-style).
#include <cmath>

#include "TC_BA.h"
#include "TC_BAcurrent.h"
#include "TC_current.h"
#include "TIDELIB/tc_tides.h"

namespace {

constexpr SINT ITEM_TIDES = 13;
constexpr SINT ITEM_CURRENTS = 14;
constexpr SLONG FIRST_DATE = 949363200;  // 2000-02-01 00:00
// The node tables end in mid-January 2051; a request must leave room for the
// searches that run up to two days past its date.
constexpr S64 LAST_DATE = S64{TC_EPOCH_2000} + TC_LAST_NODE_TIME - 4 * 86400;

enum class Method { kNoaa, kBa, kNone };

// What find_station learns about a port's service entry and the loaders then need. A refAddress of
// zero marks a primary station, one without a reference station.
struct Station {
  SINT item = 0;
  USHORT type = 0, length = 0, refItem = 0;
  UINT32 entry = 0, refAddress = 0;
};

// Takes the date apart: its 00:00 UTC in seconds since 1970, its month and
// its day of the month, refusing dates outside the node tables.
ERRORCODE tc_SplitDateTime(UT_DATE date, SLONG *pSeconds, SINT *pMonth, SINT *pDay) {
  // The date is a decimal number with the day in its highest digits: 150324 gives 150324 / 10000 =
  // 15 as day and 150324 / 100 % 100 = 3 as month. A refused date leaves the three results
  // untouched.
  SLONG seconds = 0;
  if (ut_date2time(0, date, 0, &seconds) != 0) return TC_ERR_DATE;
  // Compared in 64 bits: the node tables end after what 32-bit seconds can
  // count, so the bound holds whatever range the date conversion grows to.
  const S64 s64 = seconds;
  if (s64 < FIRST_DATE) return TC_ERR_BEFORE_2000;
  if (s64 > LAST_DATE) return TC_ERR_DATE;
  *pSeconds = seconds;
  *pMonth = static_cast<SINT>(date / 100 % 100);
  *pDay = static_cast<SINT>(date / 10000);
  return TC_OK;
}

// Steps 2 to 6 of every call: date, item, filter, service entry.
ERRORCODE find_station(BPTABLE *tbl, SLONG port, bool currents, UT_DATE date, ERRORCODE noData, Station *s) {
  // The split values are dropped here; the call is made for its range check, so a bad date is
  // refused before the database is asked.
  SLONG seconds = 0;
  SINT month = 0, day = 0;
  ERRORCODE status = tc_SplitDateTime(date, &seconds, &month, &day);
  if (status != TC_OK) return status;
  status = bp_GetItemId(tbl, currents ? ITEM_CURRENTS : ITEM_TIDES, &s->item);
  if (status != BP_OK) return status;
  status = bp_SetFilterQualifier(tbl, currents ? CURRENT_STATION : TIDE_STATION);
  if (status != BP_OK) return status;
  status = bp_CheckPortDataService(tbl, port, s->item, &s->entry);
  if (status != BP_OK) return status;
  // A successful check can still leave the entry at zero. That is reported with the caller's code:
  // daily currents pass TC_ERR_NO_CURRENT_DATA, the other calls TC_ERR_NO_STATION_DATA.
  if (s->entry == 0) return noData;
  // The bp_ status goes back unchanged and the callers compare it with TC_OK, so both families
  // must share one value for success.
  return bp_GetPortServiceDataInfo(tbl, s->item, s->entry, &s->type, &s->length, &s->refItem, &s->refAddress);
}

// The top four bits of the type word pick the method: 0x4003 >> 12 is 4, a NOAA-style station, and
// 0x9001 >> 12 is 9, a BA-style one.
Method tide_method(USHORT type) {
  switch (type >> 12) {
    case 0x0:
    case 0x4:
      return Method::kNoaa;
    case 0x8:
    case 0x9:
    case 0x2:
      return Method::kBa;
    default:
      return Method::kNone;
  }
}

ERRORCODE load_noaa(BPTABLE *tbl, Station &s, noaa_tide_record *rec) {
  tc_InitGlobalsStruct(rec, 0, tbl);
  return tc_NOAATideDataLoad(rec, s.item, s.entry, s.refAddress, &s.length, &s.type);
}

// Runs the tide computation of the station's method: a NOAA-style one, or a
// BA-style one with the month's parameters of the given moment.
template <class Noaa, class Ba>
ERRORCODE with_tide_station(BPTABLE *tbl, SLONG port, UT_DATETIME when, Noaa noaa, Ba ba,
                            void (*found)(void *) = nullptr, void *context = nullptr) {
  Station s;
  ERRORCODE status = find_station(tbl, port, false, when.Date, TC_ERR_NO_STATION_DATA, &s);
  if (status != TC_OK) return status;
  // Runs once the station is known but before its method is checked or its record read. A caller
  // can mark its output empty here and have the mark stand if a later step fails, while a failed
  // lookup leaves the output untouched.
  if (found != nullptr) found(context);
  const SINT primary = s.refAddress == 0 ? 1 : 0;
  const Method method = tide_method(s.type);
  if (method == Method::kBa) {
    ba_tide_record rec{};
    rec.table = tbl;
    status = tc_BATideDataLoad(&rec, s.item, s.entry, s.refAddress, &s.length, &s.type);
    if (status != TC_OK) return status;
    ba_tide_params params{};
    status = tc_GetTideParamByDate(&rec, when.Date, when.Time, &params);
    if (status != TC_OK) return status;
    return ba(&rec, primary);
  }
  if (method != Method::kNoaa) return TC_ERR_METHOD;
  noaa_tide_record rec;
  status = load_noaa(tbl, s, &rec);
  if (status != TC_OK) return status;
  return noaa(&rec, primary);
}

// Narrower than tide_method: top digits 8 and 9 are BA-style for tides but have no current method,
// so they end in TC_ERR_METHOD.
Method current_method(USHORT type) {
  switch (type >> 12) {
    case 0x0:
    case 0x4:
      return Method::kNoaa;
    case 0x2:
      return Method::kBa;
    default:
      return Method::kNone;
  }
}

// Runs the current computation of the station's method, NOAA-style or
// BA-style, then turns the directions of the records with an event magnetic
// and, for series and days, the speeds unsigned.
template <class Noaa, class Ba>
ERRORCODE with_current_station(BPTABLE *tbl, SLONG port, UT_DATE date, ERRORCODE noData, CURRENT *records,
                               S32 count, bool unsigned_speeds, Noaa noaa, Ba ba) {
  Station s;
  ERRORCODE status = find_station(tbl, port, true, date, noData, &s);
  if (status != TC_OK) return status;
  const Method method = current_method(s.type);
  if (method == Method::kBa) {
    ba_tide_record tide{};
    ba_current_record rec{};
    rec.table = tide.table = tbl;
    status = tc_BACurrentDataLoad(&tide, &rec, s.item, s.entry, s.refItem, s.refAddress, &s.length, &s.type);
    if (status == TC_OK) status = ba(&tide, &rec);
  } else if (method == Method::kNoaa) {
    noaa_current_record rec;
    tc_InitGlobalsStruct(&rec, 0, tbl);
    status = tc_NOAACurrentDataLoad(&rec, s.item, s.entry, s.refItem, s.refAddress, &s.length, &s.type);
    // The flag is 1 for a subordinate station, the opposite sense of the primary flag used for
    // tides. The type is read after the load, which was given a pointer to it.
    if (status == TC_OK) status = noaa(&rec, s.refAddress != 0 ? 1 : 0, s.type);
  } else {
    return TC_ERR_METHOD;
  }
  // BA-style streams still give their values with a table's warning.
  if (status != TC_OK && status != TC_ERR_BA_CONSTANT && status != TC_ERR_BA_OFFSETS) return status;
  // Slots without an event are skipped, as they have no direction or speed to turn. A warning code
  // that passed the test above is still returned at the end, so a caller can receive it together
  // with finished records.
  for (S32 i = 0; i < count; ++i) {
    CURRENT &c = records[i];
    if (c.Type == TC_NO_CURRENT) continue;
    c.Direction = tc_MagneticVariation(tbl, c.Direction);
    if (unsigned_speeds) c.Intensity = std::fabs(c.Intensity);
  }
  return status;
}

// The first port of the name among the stations of the kind.
ERRORCODE port_by_name(BPTABLE *tbl, const char *name, bool currents, SLONG *pPort) {
  if (name == nullptr) return TC_ERR_NO_STATION_DATA;
  ERRORCODE status = bp_SetFilterQualifier(tbl, currents ? CURRENT_STATION : TIDE_STATION);
  if (status != BP_OK) return status;
  // Element 0 of the list is the count and the codes start at element 1, so two elements make room
  // for one port. When more ports share the name, BP_REM_MORE comes back and is taken as success
  // if a code was delivered.
  UINT32 range[2] = {0, 0};
  SLONG list[2] = {0, 0};
  status = bp_GetPortCodesByName(tbl, name, 0, range, TRUE, list, 1);
  // A full list of one code is a find.
  if (status == BP_REM_MORE && list[0] > 0) status = BP_OK;
  if (status != BP_OK) return status;
  if (list[0] < 1) return BP_REM_NO_NAME;
  *pPort = list[1];
  return TC_OK;
}

}  // namespace

ERRORCODE tc_GetTidesByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME start, SLONG hours, U16 step, TIDE *out) {
  if (step == 0) return TC_ERR_STEP;
  return with_tide_station(
      tbl, port, start,
      [&](noaa_tide_record *rec, SINT primary) {
        return tc_NOAATides(rec, primary, start.Date, start.Time, hours, step, out);
      },
      [&](ba_tide_record *rec, SINT primary) {
        return tc_BATides(rec, primary, start.Date, start.Time, hours, step, out);
      });
}

ERRORCODE tc_GetTideByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME when, TIDE *out) {
  return with_tide_station(
      tbl, port, when,
      [&](noaa_tide_record *rec, SINT primary) { return tc_NOAATide(rec, primary, when.Date, when.Time, out); },
      [&](ba_tide_record *rec, SINT primary) { return tc_BATide(rec, primary, when.Date, when.Time, out); });
}

ERRORCODE tc_DailyTidesByPortCode(BPTABLE *tbl, SLONG port, UT_DATE date, DAILY_TIDES *out) {
  // The day starts at time 0. The last two arguments clear the day's slots once the station is
  // known; the lambda must convert to a plain function pointer and so can't capture, which is why
  // the output reaches it as the context.
  return with_tide_station(
      tbl, port, UT_DATETIME{date, 0},
      [&](noaa_tide_record *rec, SINT primary) { return tc_NOAADailyTides(rec, primary, date, out); },
      [&](ba_tide_record *rec, SINT primary) { return tc_BADailyTides(rec, primary, date, out); },
      [](void *p) {
        for (TIDE &t : static_cast<DAILY_TIDES *>(p)->Tide) t.Type = TC_NO_TIDE;
      },
      out);
}

ERRORCODE tc_GetCurrentsByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME start, SLONG hours, U16 step,
                                   CURRENT *out) {
  // Has to come before the point count, which divides by the step.
  if (step == 0) return TC_ERR_STEP;
  // Twenty step units make an hour, so 24 hours at step 10 give 480 / 10 = 48 points, and the
  // output must have room for them. Zero or negative hours leave no records to turn.
  const S32 points = hours > 0 ? static_cast<S32>(hours * 20 / step) : 0;
  return with_current_station(tbl, port, start.Date, TC_ERR_NO_STATION_DATA, out, points, true,
                              [&](noaa_current_record *rec, SINT reference, USHORT type) {
                                return tc_NOAACurrents(rec, reference, type, start.Date, start.Time, hours, step, out);
                              },
                              [&](ba_tide_record *tide, ba_current_record *rec) {
                                return tc_BACurrents(tide, rec, start.Date, start.Time, hours, step, out);
                              });
}

ERRORCODE tc_GetCurrentByPortCode(BPTABLE *tbl, SLONG port, UT_DATETIME when, CURRENT *out) {
  // Marked empty before the lookup, so a station that isn't found leaves a record without a
  // current.
  out->Type = TC_NO_CURRENT;
  return with_current_station(tbl, port, when.Date, TC_ERR_NO_STATION_DATA, out, 1, false,
                              [&](noaa_current_record *rec, SINT reference, USHORT type) {
                                const SINT primary = reference == 0 ? 1 : 0;
                                // Bits 2 and 3 both clear mean a reversing station. A low digit of
                                // 4 goes on to the next test and is refused, while 8 or 12 reaches
                                // the rotary method.
                                if ((type & 0xC) == 0) return tc_NOAACurrent(rec, primary, when.Date, when.Time, out);
                                // Rotary: only the kinds with bit 3 have a single value.
                                if ((type & 0x8) == 0) return TC_ERR_METHOD;
                                return tc_NOAARotaryCurrent(rec, primary, when.Date, when.Time, out);
                              },
                              [&](ba_tide_record *tide, ba_current_record *rec) {
                                return tc_BACurrent(tide, rec, when.Date, when.Time, out);
                              });
}

ERRORCODE tc_DailyCurrentsByPortCode(BPTABLE *tbl, SLONG port, UT_DATE date, DAILY_CURRENTS *out) {
  // Cleared before the lookup, unlike the daily tides, so an unknown station also leaves the slots
  // marked empty.
  for (CURRENT &c : out->Curr) c.Type = TC_NO_CURRENT;
  return with_current_station(tbl, port, date, TC_ERR_NO_CURRENT_DATA, out->Curr, 11, true,
                              [&](noaa_current_record *rec, SINT reference, USHORT type) {
                                return tc_NOAADailyCurrents(rec, reference, type, date, out);
                              },
                              [&](ba_tide_record *tide, ba_current_record *rec) {
                                return tc_BADailyCurrents(tide, rec, date, out);
                              });
}

namespace {

// The by-name variants: the by-code call for the first port of the name.
template <class Call, class... Args>
ERRORCODE by_name(BPTABLE *tbl, const char *name, bool currents, Call call, Args... args) {
  // The name is resolved first, so an unknown name is reported before a bad date or a zero step,
  // which the by-code call checks. The flag must match the kind of that call, or the port would
  // come from the wrong group of stations.
  SLONG port = 0;
  const ERRORCODE status = port_by_name(tbl, name, currents, &port);
  if (status != TC_OK) return status;
  return call(tbl, port, args...);
}

}  // namespace

ERRORCODE tc_GetTidesByPortName(BPTABLE *tbl, const char *name, UT_DATETIME start, SLONG hours, U16 step,
                                TIDE *out) {
  return by_name(tbl, name, false, tc_GetTidesByPortCode, start, hours, step, out);
}
ERRORCODE tc_GetTideByPortName(BPTABLE *tbl, const char *name, UT_DATETIME when, TIDE *out) {
  return by_name(tbl, name, false, tc_GetTideByPortCode, when, out);
}
ERRORCODE tc_DailyTidesByPortName(BPTABLE *tbl, const char *name, UT_DATE date, DAILY_TIDES *out) {
  return by_name(tbl, name, false, tc_DailyTidesByPortCode, date, out);
}
ERRORCODE tc_GetCurrentsByPortName(BPTABLE *tbl, const char *name, UT_DATETIME start, SLONG hours, U16 step,
                                   CURRENT *out) {
  return by_name(tbl, name, true, tc_GetCurrentsByPortCode, start, hours, step, out);
}
ERRORCODE tc_GetCurrentByPortName(BPTABLE *tbl, const char *name, UT_DATETIME when, CURRENT *out) {
  return by_name(tbl, name, true, tc_GetCurrentByPortCode, when, out);
}
ERRORCODE tc_DailyCurrentsByPortName(BPTABLE *tbl, const char *name, UT_DATE date, DAILY_CURRENTS *out) {
  return by_name(tbl, name, true, tc_DailyCurrentsByPortCode, date, out);
}

// Takes no date and filters by GENERIC_SITE, not by a station kind. The value handed out is the
// table's LocalTimeOffset, the field tc_SetLocalTimeOffset stores, and it is given once at least
// four bytes of the port's service record have been read.
ERRORCODE tc_GetTimeMeridian(BPTABLE *tbl, SLONG port, SINT currents, SLONG *out) {
  SINT item = 0;
  ERRORCODE status = bp_GetItemId(tbl, currents ? ITEM_CURRENTS : ITEM_TIDES, &item);
  if (status != BP_OK) return status;
  status = bp_SetFilterQualifier(tbl, GENERIC_SITE);
  if (status != BP_OK) return status;
  UINT32 entry = 0;
  status = bp_CheckPortDataService(tbl, port, item, &entry);
  // A port the filter rejects is still accepted if the check delivered its entry; the zero test
  // that follows covers the rest.
  if (status != BP_OK && status != BP_REM_FILTERED) return status;
  if (entry == 0) return TC_ERR_NO_STATION_DATA;
  USHORT type = 0, length = 0, refItem = 0;
  UINT32 refAddress = 0;
  status = bp_GetPortServiceDataInfo(tbl, item, entry, &type, &length, &refItem, &refAddress);
  if (status != BP_OK) return status;
  SINT read = 0;
  status = bp_GetPortServiceData(tbl, item, entry, &read, &tbl->HarmonicInfoTable.UC_Buffer, 4);
  if (status != BP_OK) return status;
  if (tbl->HarmonicInfoTable.UC_Buffer.Count < 4) return TC_ERR_NO_STATION_DATA;
  *out = tbl->HarmonicInfoTable.LocalTimeOffset;
  return TC_OK;
}

ERRORCODE tc_SetLocalTimeOffset(BPTABLE *tbl, UT_TIMEOFS offset) {
  tbl->HarmonicInfoTable.LocalTimeOffset = ut_timeofstosecs(offset);
  return TC_OK;
}

ERRORCODE tc_SetMagneticVariation(BPTABLE *tbl, FLOAT degrees) {
  tbl->HarmonicInfoTable.MagneticVariation = degrees;
  return TC_OK;
}

FLOAT tc_MagneticVariation(const BPTABLE *tbl, FLOAT direction) {
  const double v = tbl->HarmonicInfoTable.MagneticVariation;
  // A direction of 0 stands for a current too weak to have one and has to stay 0. As a negated
  // comparison, the test also returns a NaN unchanged.
  if (!(direction > 0) || v == 0) return direction;
  // Taking off whole turns works for both signs: 350 with 15 gives 365 - 360 = 5, and 10 with -15
  // gives -5 + 360 = 355. The next test catches a result that rounding left below zero.
  double d = direction + v - 360.0 * std::floor((direction + v) / 360.0);
  if (d < 0) d += 360.0;
  return d;
}
