// Conversion over one table of linear factors per unit. A conversion that
// the table cannot do (a unit without factors, a value outside the
// enumerations) returns the value unchanged and is logged once per unit or
// data type, because these values can come from settings files.
#include "database/u_convert.h"

#include <atomic>

#include "LSVC/l_utils.h"

namespace {

// Static storage starts zeroed, so a unit that is never entered keeps multiplier 0, which
// bUnitUsable takes to mean "no factors".
CONVERT_FACTOR s_ConvertFactors[NUMBER_OF_UNIT_TYPES];
UNIT_TYPE s_InternalUnits[NUMBER_OF_DATA_TYPES];

// One flag per unit and per data type that was reported.
std::atomic<U64> s_u64ReportedUnits{0};
std::atomic<U64> s_u64ReportedTypes{0};

// fetch_or returns the flags as they were before the call, so when several threads report the same
// value only one sees the bit clear and logs. Values from 63 upwards share the top bit: after 63
// has been reported, 70 stays silent.
void vReportOnce(std::atomic<U64> &reported, U32 u32Value, const char *pcWhat) {
  const U64 u64Bit = 1ull << (u32Value < 63 ? u32Value : 63);
  if ((reported.fetch_or(u64Bit) & u64Bit) == 0) {
    log_me("unit conversion: cannot convert with %s %u, value left unchanged", pcWhat, u32Value);
  }
}

// The factors mean: internal = value * fMultiplier + fOffset. A multiplier of 0 would make the
// unit unusable, and it is also the divisor when converting to the unit.
void vSetConversionToInternalUnits(UNIT_TYPE Unit, float fMultiplier, float fOffset) {
  s_ConvertFactors[Unit].fMultiplier = fMultiplier;
  s_ConvertFactors[Unit].fOffset = fOffset;
}

void vSetInternalUnits(DATA_TYPE DataType, UNIT_TYPE Unit) { s_InternalUnits[DataType] = Unit; }

BOOLEAN bUnitUsable(UNIT_TYPE Unit) {
  // The range test has to come first, because the second test indexes the table with Unit.
  if (Unit >= NUMBER_OF_UNIT_TYPES || s_ConvertFactors[Unit].fMultiplier == 0.0f) {
    vReportOnce(s_u64ReportedUnits, Unit, "unit");
    return FALSE;
  }
  return TRUE;
}

// Both typed converters call this before they index s_InternalUnits with DataType.
BOOLEAN bTypeUsable(DATA_TYPE DataType) {
  if (DataType >= NUMBER_OF_DATA_TYPES) {
    vReportOnce(s_u64ReportedTypes, DataType, "data type");
    return FALSE;
  }
  return TRUE;
}

// A temperature difference scales with the unit but has no zero point, so
// its offset must not be applied.
BOOLEAN bIsDifference(DATA_TYPE DataType) { return DataType == D_TEMPERATURE_OFFSET ? TRUE : FALSE; }

// Goes from one unit to the internal one and on to the other, so each unit needs just one pair of
// factors. 100 from U_CELSIUS to U_FAHRENHEIT is (100 * 1 + 0 + 17.777779) / 0.5555556, about 212;
// as a difference, 10 becomes 10 / 0.5555556, about 18. The table does not record what a unit
// measures, so the caller must pair units of the same quantity.
double dConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To, BOOLEAN bDifference) {
  if (!bUnitUsable(From) || !bUnitUsable(To)) {
    return dValue;
  }
  const CONVERT_FACTOR &from = s_ConvertFactors[From];
  const CONVERT_FACTOR &to = s_ConvertFactors[To];
  if (bDifference) {
    return dValue * static_cast<double>(from.fMultiplier) / static_cast<double>(to.fMultiplier);
  }
  return (dValue * static_cast<double>(from.fMultiplier) + static_cast<double>(from.fOffset) -
          static_cast<double>(to.fOffset)) /
         static_cast<double>(to.fMultiplier);
}

}  // namespace

// Must finish before other threads convert, because the two tables are plain arrays without a
// lock.
void U_CONVERT_vInitialiseConversionUtility(void) {
  vSetConversionToInternalUnits(U_NONE, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_MPS, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_STAT_MILES, 1609.3472f, 0.0f);
  vSetConversionToInternalUnits(U_NAUT_MILES, 1852.0f, 0.0f);
  vSetConversionToInternalUnits(U_KM, 1000.0f, 0.0f);
  vSetConversionToInternalUnits(U_KNOTS, 0.5144456f, 0.0f);
  vSetConversionToInternalUnits(U_MPH, 0.44704f, 0.0f);
  vSetConversionToInternalUnits(U_KPH, 0.2777778f, 0.0f);
  vSetConversionToInternalUnits(U_METRES, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_FEET, 0.3048f, 0.0f);
  vSetConversionToInternalUnits(U_FATHOMS, 1.8288037f, 0.0f);
  vSetConversionToInternalUnits(U_INCHESHG, 33.8639f, 0.0f);
  vSetConversionToInternalUnits(U_MMHG, 1.33322f, 0.0f);
  vSetConversionToInternalUnits(U_MILLIBAR, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_HECTOPASCALS, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_USGALLONS, 0.0037854118f, 0.0f);
  vSetConversionToInternalUnits(U_UKGALLONS, 0.004546092f, 0.0f);
  vSetConversionToInternalUnits(U_LITRES, 0.001f, 0.0f);
  vSetConversionToInternalUnits(U_M3, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_VOLTS, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_AMPERES, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_MILLIAMPERES, 0.001f, 0.0f);
  vSetConversionToInternalUnits(U_CELSIUS, 1.0f, 0.0f);
  // Celsius is (F - 32) * 5 / 9, split into the multiplier 5 / 9 and the offset -32 * 5 / 9, so 32
  // gives about 0.
  vSetConversionToInternalUnits(U_FAHRENHEIT, 0.5555556f, -17.777779f);
  vSetConversionToInternalUnits(U_DEG_TRUE, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_NAUT_MILES_FT, 1852.0f, 0.0f);
  vSetConversionToInternalUnits(U_NAUT_MILES_M, 1852.0f, 0.0f);
  vSetConversionToInternalUnits(U_DEG_GEOMETRIC, 1.0f, 0.0f);
  vSetConversionToInternalUnits(U_PSI, 68.94757f, 0.0f);
  vSetConversionToInternalUnits(U_KPA, 10.0f, 0.0f);

  // The default goes in first and the lines below overwrite it. D_TEMPERATURE_OFFSET keeps U_NONE,
  // whose factor 1 equals that of U_CELSIUS, so a difference of 18 in U_FAHRENHEIT becomes about
  // 10.
  for (U32 u32Type = 0; u32Type < NUMBER_OF_DATA_TYPES; ++u32Type) {
    vSetInternalUnits(static_cast<DATA_TYPE>(u32Type), U_NONE);
  }
  vSetInternalUnits(D_TEMPERATURE, U_CELSIUS);
  vSetInternalUnits(D_SPEED, U_MPS);
  vSetInternalUnits(D_DISTANCE, U_METRES);
  vSetInternalUnits(D_DEPTH, U_METRES);
  vSetInternalUnits(D_ALTITUDE, U_METRES);
  vSetInternalUnits(D_HEADING, U_DEG_TRUE);
  vSetInternalUnits(D_PRESSURE, U_HECTOPASCALS);
  vSetInternalUnits(D_VOLUME, U_M3);
  vSetInternalUnits(D_VOLTAGE, U_VOLTS);
  vSetInternalUnits(D_CURRENT, U_AMPERES);
  vSetInternalUnits(D_ELEVATION_ANGLE, U_DEG_GEOMETRIC);
}

// A value already in the wanted unit returns before the factors are looked at, so it comes back
// exactly, without rounding. D_ALTITUDE 304.8 to U_FEET gives 304.8 / 0.3048, about 1000.
double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits) {
  if (!bTypeUsable(DataType)) {
    return dValue;
  }
  const UNIT_TYPE Internal = s_InternalUnits[DataType];
  if (ToUnits == Internal) {
    return dValue;
  }
  return dConvert(dValue, Internal, ToUnits, bIsDifference(DataType));
}

double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits) {
  if (!bTypeUsable(DataType)) {
    return dValue;
  }
  const UNIT_TYPE Internal = s_InternalUnits[DataType];
  if (FromUnits == Internal) {
    return dValue;
  }
  return dConvert(dValue, FromUnits, Internal, bIsDifference(DataType));
}

// Has no data type to tell a difference from a reading, so offsets are applied: 10 from U_CELSIUS
// to U_FAHRENHEIT gives about 50. Temperature differences have to go through the two typed
// functions.
double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To) {
  // Same unit: nothing to do, also for the units without factors.
  if (From == To) {
    return dValue;
  }
  return dConvert(dValue, From, To, FALSE);
}
