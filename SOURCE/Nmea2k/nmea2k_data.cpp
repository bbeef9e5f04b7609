// The instrument catalogue: one record per item the pages can show, the
// conversion of stored values (internal units) into the display units, the
// unit texts, the readout-slot masks and the dial ranges per unit.
#include "Nmea2k/nmea2k_data.h"

#include <cstdio>
#include <cstring>

#include "database/u_convert.h"
#include "nav/u_nav.h"

namespace {

// Repeats one literal for all 22 language slots, so an index of any language finds the same text.
// A translated item would need its own initialiser in place of this macro, in the language order
// that nCurrentLanguage() uses.
#define N2K_EN(s) {s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s}

// Names.
const N2K_TEXT tTemp = N2K_EN("Temp"), tFuel1 = N2K_EN("Fuel 1"), tFuel2 = N2K_EN("Fuel 2"), tAWS = N2K_EN("AWS"),
               tAWA = N2K_EN("AWA"), tSTW = N2K_EN("STW"), tSOG = N2K_EN("SOG"), tDepth = N2K_EN("NMEA2K Depth"),
               tCOG = N2K_EN("COG"), tHdgT = N2K_EN("Hdg"), tHdgM = N2K_EN("Hdg"), tTTP = N2K_EN("TT (P)"),
               tTTS = N2K_EN("TT (S)"), tHrs1 = N2K_EN("Eng. Hrs. 1"), tHrs2 = N2K_EN("Eng. Hrs. 2"),
               tPos = N2K_EN("Pos"), tROT = N2K_EN("ROT"), tPitch = N2K_EN("Pitch"), tRoll = N2K_EN("Roll"),
               tAlt = N2K_EN("Alt"), tAir = N2K_EN("Air"), tBaro = N2K_EN("Baro."), tHum = N2K_EN("Hum."),
               tTWS = N2K_EN("TWS"), tTWA = N2K_EN("TWA"), tWindG = N2K_EN("Wind(G)"), tTach1 = N2K_EN("Tach 1"),
               tTach2 = N2K_EN("Tach 2"), tRate1 = N2K_EN("Fuel Rate 1"), tRate2 = N2K_EN("Fuel Rate 2"),
               tOilP1 = N2K_EN("Oil P 1"), tOilP2 = N2K_EN("Oil P 2"), tOil1 = N2K_EN("Oil 1"),
               tOil2 = N2K_EN("Oil 2"), tCP1 = N2K_EN("CP 1"), tCP2 = N2K_EN("CP 2"), tBoost1 = N2K_EN("Boost 1"),
               tBoost2 = N2K_EN("Boost 2"), tTempE1 = N2K_EN("Temp E1"), tTempE2 = N2K_EN("Temp E2"),
               tTrimE1 = N2K_EN("Trim E1"), tTrimE2 = N2K_EN("Trim E2"), tTime = N2K_EN("Time"),
               tDate = N2K_EN("Date"), tUTC = N2K_EN("UTC");
// Unit texts; 0xBA is the degree sign of the unit's 8-bit text coding.
const N2K_TEXT uDegC = N2K_EN("\xBA" "C"), uDegF = N2K_EN("\xBA" "F"), uPct = N2K_EN("%"), uKph = N2K_EN("kph"),
               uDegR = N2K_EN("\xBA" "R"), uM = N2K_EN("m"), uDegT = N2K_EN("\xBA" "T"), uDegM = N2K_EN("\xBA" "M"),
               uDegPerSec = N2K_EN("\xBA/sec"), uDeg = N2K_EN("\xBA"), uMBar = N2K_EN("mBar"), uRpm = N2K_EN("RPM "),
               uLhr = N2K_EN("L/hr"), uKpa = N2K_EN("kpa"), uAmPm = N2K_EN("AM/PM"), uMMDDYY = N2K_EN("MM/DD/YY"),
               uFt = N2K_EN("ft"), uFathoms = N2K_EN("Fathoms"), uMph = N2K_EN("mph"), uKts = N2K_EN("kts"),
               uKm = N2K_EN("km"), uNm = N2K_EN("nm"), uMi = N2K_EN("mi"), uInHg = N2K_EN("In.Hg"),
               uPSI = N2K_EN("PSI"), uHPa = N2K_EN("hPa"), uL = N2K_EN("L"), uKmL = N2K_EN("Km/L"),
               uGallons = N2K_EN("U.S. Gallons"), uMpg = N2K_EN("mpg"), uGalHr = N2K_EN("Gal/hr"),
               uMinSec = N2K_EN("min:sec"), uHrMin = N2K_EN("hr:min"), uDHrMin = N2K_EN("d:hr:min"),
               uAM = N2K_EN("AM"), uPM = N2K_EN("PM"), u24 = N2K_EN("24 hr"), uMmDdYy = N2K_EN("mm/dd/yy"),
               uDdMmYy = N2K_EN("dd.mm.yy"), uYyMmDd = N2K_EN("yy.mm.dd");
#undef N2K_EN

// The readout-slot masks: the unit's own series (the middle one) is read.
#define PATTERN_A 0x7FFFFCull, 0x7FFFFCFFull, 0x7FFFDFBFF3Full
// Each pattern expands to three initialisers, so a catalogue row ends with one pattern name yet
// fills three mask columns. Their order must match the last fields of DATA_SOURCE_PROPERTY.
#define PATTERN_B 0x7FCE73ull, 0x7FD8630Full, 0x7FFFAC59FC0ull
#define PATTERN_C 0x7FCE70ull, 0x7FD8600Full, 0x7FFF8C19F00ull

// A language number outside the table, negative ones included, falls back to slot 0, and so does a
// slot that holds no text. The sign is tested before the cast, because a negative number cast to
// U32 would turn into a huge index.
const char *s_pcText(const N2K_TEXT &t) {
  const int lang = nCurrentLanguage();
  const char *s = (lang >= 0 && static_cast<U32>(lang) < NUMBER_OF_LANGUAGES) ? t[lang] : t[0];
  return s != nullptr ? s : t[0];
}

// No size is passed, so the caller's buffer must hold the longest text that can be chosen, with
// its terminator.
void s_vCopy(char *pText, const N2K_TEXT &t) { std::strcpy(pText, s_pcText(t)); }

// Needs an id of four characters. True only if the fetch succeeds and the entry is marked valid;
// valid starts as FALSE so that a fetch that leaves the flag alone counts as no value. Callers put
// their default into *pValue beforehand.
bool s_bReadU32(const char *id, U32 *pValue) {
  BOOLEAN valid = FALSE;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), pValue, &valid, nullptr) && valid;
}

// Both range tests rely on the order of the DATA_ID enumerators: an id inserted between the two
// bounds would silently be scaled and labelled as fuel economy, or as fuel rate below.
bool s_bFuelEconomy(U32 id) { return id >= DI_FUEL_ECONOMY_MPG && id <= DI_FUEL_ECONOMY_MPG3; }
bool s_bFuelRate(U32 id) { return id >= DI_FUEL_RATE_GAL_PER_HR && id <= DI_FUEL_RATE_GAL_PER_HR3; }

}  // namespace

// The limits stand as maximum, then minimum, the reverse of sGaugeRange. The number after the unit
// type is the ratio, which bGetValue compares with the unit type instead of multiplying by it. A
// null unit text is allowed, but a null name is not, since bGetName dereferences it;
// NMEA2K_CATALOGUE_ITEMS must therefore not exceed the rows given, as surplus rows would be
// zero-filled. Each id may appear once, because the map built from these rows keeps one record per
// id.
const DATA_SOURCE_PROPERTY sNema2KDataProperty[NMEA2K_CATALOGUE_ITEMS] = {
    {DI_SEA_TEMPERATURE, D_TEMPERATURE, &tTemp, &uDegC, 140, -40, 10, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_TANK_FUEL0_LEVEL, D_PERCENT, &tFuel1, &uPct, 100, 0, 5, 1, U_NONE, 0, PATTERN_A},
    {DI_TANK_FUEL1_LEVEL, D_PERCENT, &tFuel2, &uPct, 100, 0, 5, 1, U_NONE, 0, PATTERN_A},
    {DI_APPARENT_WIND_SPEED, D_SPEED, &tAWS, &uKph, 160, 0, 9, 3, U_KPH, 1, PATTERN_A},
    {DI_APPARENT_WIND_ANGLE, D_ELEVATION_ANGLE, &tAWA, &uDegR, 360, 0, 7, 3, U_DEG_GEOMETRIC, 34, PATTERN_B},
    {DI_SPEED_THROUGH_WATER, D_SPEED, &tSTW, &uKph, 200, 0, 11, 2, U_KPH, 1, PATTERN_A},
    {DI_SPEED_OVER_GROUND_GPS_SPEED, D_SPEED, &tSOG, &uKph, 200, 0, 11, 2, U_KPH, 1, PATTERN_A},
    {DI_DEPTH, D_DEPTH, &tDepth, &uM, 0, 0, 0, 0, U_METRES, 10, PATTERN_C},
    {DI_COURSE_OVER_GROUND_TRUE, D_HEADING, &tCOG, &uDegT, 360, 0, 7, 5, U_DEG_TRUE, 30, PATTERN_B},
    {DI_HEADING_TRUE, D_HEADING, &tHdgT, &uDegT, 360, 0, 7, 5, U_DEG_TRUE, 30, PATTERN_B},
    {DI_HEADING_MAGNETIC, D_HEADING, &tHdgM, &uDegM, 360, 0, 7, 5, U_DEG_TRUE, 30, PATTERN_B},
    {DI_TRIM_TABS_POSITION, D_PERCENT, &tTTP, &uPct, 100, 0, 11, 2, U_NONE, 0, PATTERN_A},
    {DI_TRIM_STARBOARD_TABS_POSITION, D_PERCENT, &tTTS, &uPct, 100, 0, 11, 2, U_NONE, 0, PATTERN_A},
    {DI_ENGINE_HOURS, D_TIME, &tHrs1, nullptr, 0, 0, 0, 0, U_MINUTES, 14, PATTERN_C},
    {DI_ENGINE_HOURS1, D_TIME, &tHrs2, nullptr, 0, 0, 0, 0, U_MINUTES, 14, PATTERN_C},
    {DI_POSITION_1, D_POSITION_LAT, &tPos, nullptr, 0, 0, 0, 0, U_LATLON, 8, PATTERN_C},
    {DI_RATE_OF_TURN, D_ELEVATION_ANGLE, &tROT, &uDegPerSec, 0, 0, 0, 0, U_NONE, 0, PATTERN_C},
    {DI_PITCH, D_ELEVATION_ANGLE, &tPitch, &uDeg, 40, -40, 7, 5, U_DEG_GEOMETRIC, 34, PATTERN_B},
    {DI_ROLL, D_ELEVATION_ANGLE, &tRoll, &uDeg, 40, -40, 7, 5, U_DEG_GEOMETRIC, 34, PATTERN_B},
    {DI_ALTITUDE, D_DEPTH, &tAlt, &uM, 360, 0, 7, 5, U_METRES, 10, PATTERN_C},
    {DI_AIR_TEMPERATURE_OUTSIDE, D_TEMPERATURE, &tAir, &uDegC, 140, -40, 10, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_BAROMETRIC_PRESSURE, D_PRESSURE, &tBaro, &uMBar, 1050, 950, 6, 8, U_HECTOPASCALS, 15, PATTERN_A},
    {DI_HUMIDITY_OUTSIDE, D_PERCENT, &tHum, &uPct, 100, 0, 11, 2, U_NONE, 0, PATTERN_C},
    {DI_TRUE_WIND_SPEED, D_SPEED, &tTWS, &uKph, 160, 0, 9, 3, U_KPH, 1, PATTERN_A},
    {DI_TRUE_WIND_ANGLE, D_ELEVATION_ANGLE, &tTWA, &uDegR, 360, 0, 9, 3, U_DEG_GEOMETRIC, 34, PATTERN_B},
    {DI_GROUND_WIND_DIRECTION, D_HEADING, &tWindG, &uDegT, 360, 0, 7, 5, U_DEG_GEOMETRIC, 34, PATTERN_B},
    {DI_ENGINE0_RPM, D_UNKNOWN, &tTach1, &uRpm, 7000, 0, 7, 2, U_NONE, 0, PATTERN_A},
    {DI_ENGINE1_RPM, D_UNKNOWN, &tTach2, &uRpm, 7000, 0, 7, 2, U_NONE, 0, PATTERN_A},
    {DI_FUEL_RATE_GAL_PER_HR, D_VOLUME, &tRate1, &uLhr, 800, 0, 9, 4, U_USGALLONS, 21, PATTERN_A},
    {DI_FUEL_RATE_GAL_PER_HR1, D_VOLUME, &tRate2, &uLhr, 800, 0, 9, 4, U_USGALLONS, 21, PATTERN_A},
    {DI_ENGINE0_OIL_PRESSURE, D_PRESSURE, &tOilP1, &uKpa, 400, 0, 9, 4, U_KPA, 35, PATTERN_A},
    {DI_ENGINE1_OIL_PRESSURE, D_PRESSURE, &tOilP2, &uKpa, 400, 0, 9, 4, U_KPA, 35, PATTERN_A},
    {DI_ENGINE0_OIL_TEMPERATURE, D_TEMPERATURE, &tOil1, &uDegC, 300, 100, 6, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_ENGINE1_OIL_TEMPERATURE, D_TEMPERATURE, &tOil2, &uDegC, 300, 100, 6, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_COOLANT_PRESSURE, D_PRESSURE, &tCP1, &uKpa, 200, 0, 11, 3, U_KPA, 35, PATTERN_A},
    {DI_COOLANT_PRESSURE1, D_PRESSURE, &tCP2, &uKpa, 200, 0, 11, 3, U_KPA, 35, PATTERN_A},
    {DI_BOOST_PRESSURE, D_PRESSURE, &tBoost1, &uKpa, 200, 0, 11, 3, U_KPA, 35, PATTERN_A},
    {DI_BOOST_PRESSURE1, D_PRESSURE, &tBoost2, &uKpa, 200, 0, 11, 3, U_KPA, 35, PATTERN_A},
    {DI_ENGINE0_TEMPERATURE, D_TEMPERATURE, &tTempE1, &uDegC, 300, 100, 11, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_ENGINE1_TEMPERATURE, D_TEMPERATURE, &tTempE2, &uDegC, 300, 100, 11, 3, U_CELSIUS, 28, PATTERN_A},
    {DI_ENGINE_TRIM_ANGLE, D_PERCENT, &tTrimE1, &uPct, 100, 0, 11, 4, U_NONE, 0, PATTERN_A},
    {DI_ENGINE_TRIM_ANGLE1, D_PERCENT, &tTrimE2, &uPct, 100, 0, 11, 4, U_NONE, 0, PATTERN_A},
    {DI_CURRENT_LOCAL_TIME, D_TIME, &tTime, &uAmPm, 0, 0, 0, 0, U_NONE, 37, PATTERN_C},
    {DI_CURRENT_LOCAL_DATE, D_DATETIME, &tDate, &uMMDDYY, 0, 0, 0, 0, U_NONE, 37, PATTERN_C},
    {DI_UTC_TIME, D_TIME, &tUTC, &uAmPm, 0, 0, 0, 0, U_NONE, 37, PATTERN_C},
};

// Expands to three complete rows without an outer brace, so that it can stand among plain rows in
// the table. Every speed dial starts at 0.
#define SPEED_RANGES(id, kph, mph, kts) \
  {0, kph, U_KPH, id}, {0, mph, U_MPH, id}, { 0, kts, U_KNOTS, id }
// The arguments come as unit, low, high, while the row itself stores low, high, unit.
#define TWO_RANGES(id, u1, lo1, hi1, u2, lo2, hi2) \
  {lo1, hi1, u1, id}, { lo2, hi2, u2, id }

// The limits are round dial figures per unit, not exact conversions: 0 to 40 Celsius would be 32
// to 104 Fahrenheit, but the sea temperature row uses 30 to 110. The barometer rows follow what
// vHandlePresureFuncV delivers, hectopascals under U_KPA and inches of mercury under U_PSI: 950
// hPa * 0.02953 gives about 28.
const T_GAUGE_RANGE sGaugeRange[NMEA2K_GAUGE_RANGES] = {
    SPEED_RANGES(DI_SPEED_OVER_GROUND_AVERAGE, 200, 120, 100),
    SPEED_RANGES(DI_SPEED_OVER_GROUND_GPS_SPEED, 200, 120, 100),
    SPEED_RANGES(DI_SPEED_THROUGH_WATER, 200, 120, 100),
    SPEED_RANGES(DI_SPEED_THROUGH_WATER_AVERAGE, 200, 120, 100),
    SPEED_RANGES(DI_APPARENT_WIND_SPEED, 200, 120, 100),
    SPEED_RANGES(DI_TRUE_WIND_SPEED, 100, 60, 60),
    TWO_RANGES(DI_SEA_TEMPERATURE, U_CELSIUS, 0, 40, U_FAHRENHEIT, 30, 110),
    TWO_RANGES(DI_AIR_TEMPERATURE_OUTSIDE, U_CELSIUS, -30, 50, U_FAHRENHEIT, -20, 120),
    TWO_RANGES(DI_ENGINE0_OIL_TEMPERATURE, U_CELSIUS, 0, 120, U_FAHRENHEIT, 50, 250),
    TWO_RANGES(DI_ENGINE1_OIL_TEMPERATURE, U_CELSIUS, 0, 120, U_FAHRENHEIT, 50, 250),
    TWO_RANGES(DI_ENGINE0_TEMPERATURE, U_CELSIUS, 0, 120, U_FAHRENHEIT, 50, 250),
    TWO_RANGES(DI_ENGINE1_TEMPERATURE, U_CELSIUS, 0, 120, U_FAHRENHEIT, 50, 250),
    TWO_RANGES(DI_BAROMETRIC_PRESSURE, U_KPA, 950, 1050, U_PSI, 28, 32),
    TWO_RANGES(DI_COOLANT_PRESSURE, U_KPA, 0, 200, U_PSI, 0, 40),
    TWO_RANGES(DI_COOLANT_PRESSURE1, U_KPA, 0, 200, U_PSI, 0, 40),
    TWO_RANGES(DI_BOOST_PRESSURE, U_KPA, 0, 200, U_PSI, 0, 40),
    TWO_RANGES(DI_BOOST_PRESSURE1, U_KPA, 0, 200, U_PSI, 0, 40),
    TWO_RANGES(DI_ENGINE0_OIL_PRESSURE, U_KPA, 0, 500, U_PSI, 0, 80),
    TWO_RANGES(DI_ENGINE1_OIL_PRESSURE, U_KPA, 0, 500, U_PSI, 0, 80),
    TWO_RANGES(DI_FUEL_RATE_GAL_PER_HR, U_LITRES, 0, 80, U_USGALLONS, 0, 20),
    {0, 80, U_LITRES, DI_FUEL_RATE_GAL_PER_HR1},
    {0, 20, U_USGALLONS, DI_FUEL_RATE_GAL_PER_HR2},
};
#undef SPEED_RANGES
#undef TWO_RANGES

// Linear search in which the first row matching both id and unit wins; either output may be null.
// Without a match the outputs stay untouched, and vHandleUnitChanged relies on that to keep an
// item's former limits.
BOOLEAN bGetRange(DATA_ID dataId, int unit, S32 *minV, S32 *maxV) {
  for (const T_GAUGE_RANGE &r : sGaugeRange) {
    if (r.dataId != dataId || r.unit != unit) continue;
    if (minV != nullptr) *minV = static_cast<S32>(r.minV);
    if (maxV != nullptr) *maxV = static_cast<S32>(r.maxV);
    return TRUE;
  }
  return FALSE;
}

// The record copies the numbers, so its unit and limits can change later while the catalogue row
// stays constant. The two text pointers still refer to the static tables and are not owned by the
// record.
CNMEA2kDataInfo::CNMEA2kDataInfo(const DATA_SOURCE_PROPERTY *p)
    : m_DataId(p->DataId),
      m_DataType(p->DataType),
      m_pName(p->pName),
      m_pUnit(p->pUnit),
      m_s32DefaultMax(p->s32DefaultMax),
      m_s32DefaultMin(p->s32DefaultMin),
      m_u32MajorMark(p->u32MajorMark),
      m_u32MinorMark(p->u32MinorMark),
      m_UnitType(p->UnitType),
      m_fRatio(static_cast<float>(p->fRatio)),
      m_u64TemplateViewMask(p->u64CBirchTemplateViewMask) {}

CNMEA2kData *CNMEA2kData::m_pInstance = nullptr;
// The unit that the last value conversion really produced, indexed directly by data id with no
// range check, so ids must stay below the array size. It can differ from the item's m_UnitType: a
// short distance set to miles is delivered in feet, and vHandleDistanceFuncU reads this entry to
// print the matching text.
U32 CNMEA2kData::m_CurrentUnit[NMEA2K_DATA_ID_COUNT - 1] = {};

// The array is static, so constructing an object also forgets the units recorded so far.
CNMEA2kData::CNMEA2kData() { std::memset(m_CurrentUnit, 0, sizeof m_CurrentUnit); }

CNMEA2kData::~CNMEA2kData() {
  // The map holds raw pointers that this class allocated, so the records are deleted before
  // clear() drops the pointers. next() takes no argument: the map itself keeps the position of the
  // walk, so the loop body must not start another one.
  for (auto *n = m_DataMap.begin(); n != m_DataMap.end(); n = m_DataMap.next()) delete n->second;
  m_DataMap.clear();
}

// Created on first use with an empty map. Until vInitiaze has run, the getters that look up an
// item return FALSE.
CNMEA2kData *CNMEA2kData::pGetInstance() {
  if (m_pInstance == nullptr) m_pInstance = new CNMEA2kData();
  return m_pInstance;
}

// Returns null for an id that is not in the map. The record stays owned by the map, and the
// pointer is good only until bEraseData or the destructor deletes it.
CNMEA2kDataInfo *CNMEA2kData::pItem(U32 dataId) {
  auto *n = m_DataMap.find(dataId);
  return n != nullptr ? n->second : nullptr;
}

void CNMEA2kData::vInitiaze() {
  if (!m_DataMap.empty()) return;  // built once: a second call would leak the records
  for (const DATA_SOURCE_PROPERTY &row : sNema2KDataProperty) m_DataMap[row.DataId] = new CNMEA2kDataInfo(&row);
  // The V handlers convert a value in place, the U handlers write the unit text, and both are
  // chosen by data type, not by item. Types left out here, such as D_ELEVATION_ANGLE and
  // D_UNKNOWN, take the general path in bGetValue and the row's own text in bGetUnit. D_PERCENT
  // has only a V handler, so its text comes from the row.
  m_pUnitFuncV[D_TEMPERATURE] = vHandleTempFuncV;
  m_pUnitFuncV[D_DEPTH] = vHandleDepthFuncV;
  m_pUnitFuncV[D_SPEED] = vHandleSpeedFuncV;
  m_pUnitFuncV[D_DISTANCE] = vHandleDistanceFuncV;
  m_pUnitFuncV[D_PRESSURE] = vHandlePresureFuncV;
  m_pUnitFuncV[D_VOLUME] = vHandleVolumeFuncV;
  m_pUnitFuncV[D_TIME] = vHandleTimeFuncV;
  m_pUnitFuncV[D_DATETIME] = vHandleDateFuncV;
  m_pUnitFuncV[D_LONG_TIME] = vHandleLongTimeFuncV;
  m_pUnitFuncV[D_PERCENT] = vHandlePercentFuncV;
  m_pUnitFuncV[D_HEADING] = vHandleHeadingFuncV;
  m_pUnitFuncU[D_TEMPERATURE] = vHandleTempFuncU;
  m_pUnitFuncU[D_DEPTH] = vHandleDepthFuncU;
  m_pUnitFuncU[D_SPEED] = vHandleSpeedFuncU;
  m_pUnitFuncU[D_DISTANCE] = vHandleDistanceFuncU;
  m_pUnitFuncU[D_PRESSURE] = vHandlePresureFuncU;
  m_pUnitFuncU[D_VOLUME] = vHandleVolumeFuncU;
  m_pUnitFuncU[D_TIME] = vHandleTimeFuncU;
  m_pUnitFuncU[D_DATETIME] = vHandleDateFuncU;
  // Long times share the text handler of ordinary times, although their value handler is a
  // separate one that changes nothing.
  m_pUnitFuncU[D_LONG_TIME] = vHandleTimeFuncU;
  m_pUnitFuncU[D_HEADING] = vHandleHeadingFuncU;
}

BOOLEAN CNMEA2kData::bGetName(U32 dataId, char *pText) {
  CNMEA2kDataInfo *p = pItem(dataId);
  if (p == nullptr || pText == nullptr) return FALSE;
  s_vCopy(pText, *p->m_pName);
  return TRUE;
}

// Cuts a name that is too long and still terminates it, unlike the overload without a size.
BOOLEAN CNMEA2kData::bGetName(U32 dataId, char *pText, U32 u32Size) {
  CNMEA2kDataInfo *p = pItem(dataId);
  if (p == nullptr || pText == nullptr || u32Size == 0) return FALSE;
  std::snprintf(pText, u32Size, "%s", s_pcText(*p->m_pName));
  return TRUE;
}

BOOLEAN CNMEA2kData::bGetUnit(U32 dataId, char *pText, U32 u32Size) {
  if (pText == nullptr || u32Size == 0) return FALSE;
  // Longer than any one text of the catalogue (its longest line holds all
  // 22 languages of a text).
  char whole[2048] = "";
  // The text is built in a local buffer first because the handlers take no size. whole starts
  // empty, so an unknown item, or a handler that finds no matching unit, gives the caller an empty
  // text and not leftover content.
  const BOOLEAN found = bGetUnit(dataId, whole);
  std::snprintf(pText, u32Size, "%s", whole);
  return found;
}

BOOLEAN CNMEA2kData::bGetUnit(U32 dataId, char *pText) {
  CNMEA2kDataInfo *p = pItem(dataId);
  if (p == nullptr || pText == nullptr) return FALSE;
  // A handler takes precedence over the unit text in the catalogue row. TRUE means only that a
  // handler ran: some handlers leave pText as it was when the unit or setting matches none of
  // their cases, so callers of this overload should preset the buffer.
  if (auto *h = m_pUnitFuncU.find(p->m_DataType); h != nullptr && h->second != nullptr) {
    h->second(this, dataId, pText);
    return TRUE;
  }
  // Reached only by data types without a U handler. DI_POSITION_1 ends here with an empty text and
  // FALSE; the engine hours also have no text in their rows, but D_TIME has a handler.
  if (p->m_pUnit == nullptr) {
    pText[0] = '\0';
    return FALSE;
  }
  s_vCopy(pText, *p->m_pUnit);
  return TRUE;
}

// Generates one getter per record field. For an unknown id or a null pointer it returns FALSE and
// leaves the output alone.
#define N2K_FIELD_GETTER(name, T, field)             \
  BOOLEAN CNMEA2kData::name(U32 dataId, T *pOut) {   \
    CNMEA2kDataInfo *p = pItem(dataId);              \
    if (p == nullptr || pOut == nullptr) return FALSE; \
    *pOut = static_cast<T>(p->field);                \
    return TRUE;                                     \
  }
// The limits returned are the current ones: after vHandleUnitChanged they can come from
// sGaugeRange and no longer from the catalogue row.
N2K_FIELD_GETTER(bGetMax, S32, m_s32DefaultMax)
N2K_FIELD_GETTER(bGetMin, S32, m_s32DefaultMin)
N2K_FIELD_GETTER(bGetMajorMarkNum, U32, m_u32MajorMark)
N2K_FIELD_GETTER(bGetMinorMarkNum, U32, m_u32MinorMark)
N2K_FIELD_GETTER(bGetDataType, U32, m_DataType)
N2K_FIELD_GETTER(bGetViewMaskValue, U64, m_u64TemplateViewMask)
#undef N2K_FIELD_GETTER

namespace {
// The mask is kept unshifted, as the width of the field, and shift tells where the field begins
// inside an item's view mask.
struct ViewSlots {
  U32 view, mask, shift;
};
// Moved to their shifts, the four fields fill bits 0 to 30 without overlap: 0 to 9, 10 to 15, 16
// to 21 and 22 to 30. For the middle value of PATTERN_B, 0x7FD8630F, view 68 reads 0x30F, views 69
// and 70 read 0x18 each, and view 67 reads 0x1FF.
constexpr ViewSlots kViews[] = {{67, 0x1FF, 22}, {68, 0x3FF, 0}, {69, 0x3F, 10}, {70, 0x3F, 16}};
}  // namespace

BOOLEAN CNMEA2kData::bGetViewMask(U32 u32View, U32 *p) {
  for (const ViewSlots &v : kViews) {
    if (v.view == u32View && p != nullptr) *p = v.mask;
  }
  return TRUE;
}

// A view without an entry gives FALSE and leaves *p untouched, so shift 0 of view 68 can be told
// from a failure by the result alone.
BOOLEAN CNMEA2kData::bGetViewShift(U32 u32View, U32 *p) {
  for (const ViewSlots &v : kViews) {
    if (v.view != u32View) continue;
    if (p != nullptr) *p = v.shift;
    return TRUE;
  }
  return FALSE;
}

// *pValue is input and output: it enters in the internal unit and leaves in the display unit.
BOOLEAN CNMEA2kData::bGetValue(U32 dataId, float *pValue) {
  CNMEA2kDataInfo *p = pItem(dataId);
  if (p == nullptr || pValue == nullptr) return FALSE;
  // Types without a handler go through dConvertFromInternal, except when the item has U_NONE or
  // when its ratio column, read as a whole number, equals its unit number. In those two cases,
  // engine speed being one of the first kind, the value passes unchanged.
  if (auto *h = m_pUnitFuncV.find(p->m_DataType); h != nullptr && h->second != nullptr) {
    h->second(this, dataId, pValue);
  } else if (p->m_UnitType != static_cast<U32>(p->m_fRatio) && p->m_UnitType != U_NONE) {
    *pValue = static_cast<float>(dConvertFromInternal(static_cast<double>(*pValue), p->m_DataType,
                                                      static_cast<UNIT_TYPE>(p->m_UnitType)));
  }
  return TRUE;
}

BOOLEAN CNMEA2kData::bGetValue(U32 dataId, DB_DATA_TYPE *pData) {
  // All bits set marks an absent value. The test uses the integer view because the same bits read
  // as a float are a NaN, which compares equal to nothing.
  if (pData == nullptr || pData->u32Val == 0xFFFFFFFFu) return FALSE;
  if (pItem(dataId) == nullptr) {
    std::printf("======Error in BOOLEAN CNMEA2kData::bGetValue(U32 u32Value, DB_DATA_TYPE* pData)=========\n");
    return FALSE;
  }
  // The result replaces the input, so one reading must be converted only once: 100 Celsius becomes
  // 212 Fahrenheit, and a second call would make it 413.6.
  float f = pData->fVal;
  bGetValue(dataId, &f);
  pData->fVal = f;
  return TRUE;
}

// Leaves raw as it was and can therefore be repeated on the same reading, unlike the pointer
// overload.
BOOLEAN CNMEA2kData::bGetValue(U32 dataId, DB_DATA_TYPE &raw, float *pValue) {
  if (raw.u32Val == 0xFFFFFFFFu || pValue == nullptr) return FALSE;
  *pValue = raw.fVal;
  // This fails only for an id that is not in the map, and *pValue then holds the unconverted raw
  // number.
  const BOOLEAN ok = bGetValue(dataId, pValue);
  if (!ok) {
    std::printf(
        "====Time out ==Error in BOOLEAN CNMEA2kData::bGetValue(U32 u32Value, DB_DATA_TYPE& DataType,float* "
        "pFloat)=========\n");
  }
  return ok;
}

// Applies a unit to every item of the data type at once, so all speeds change together. It alters
// records only; values already handed out keep their old unit.
void CNMEA2kData::vHandleUnitChanged(U32 u32DataType, U32 u32UnitType) {
  if (m_DataMap.empty()) return;
  // The walk uses the member iterator m_It together with the map's own position, so nothing called
  // from the loop may walk the map.
  for (m_It = m_DataMap.begin(); m_It != m_DataMap.end(); m_It = m_DataMap.next()) {
    CNMEA2kDataInfo *p = m_It->second;
    if (p == nullptr || static_cast<U32>(p->m_DataType) != u32DataType) continue;
    p->m_UnitType = u32UnitType;
    // Passing the record's limits directly lets a miss keep the old ones. Sea temperature set to
    // Fahrenheit gets 30 to 110, while altitude has no row and keeps 0 to 360 in every unit.
    bGetRange(p->m_DataId, static_cast<int>(u32UnitType), &p->m_s32DefaultMin, &p->m_s32DefaultMax);
  }
  m_It = nullptr;
}

// Any pointer from pItem for this id is dead afterwards, and later lookups fail. vInitiaze does
// not bring the item back while other records remain, since it returns early for a map that is not
// empty.
BOOLEAN CNMEA2kData::bEraseData(U32 dataId) {
  CNMEA2kDataInfo *p = pItem(dataId);
  if (p == nullptr) return FALSE;
  delete p;
  m_DataMap.erase(dataId);
  return TRUE;
}

// ---- Conversions (internal unit to display unit) -------------------------------------------

void CNMEA2kData::vHandleTempFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_FAHRENHEIT) {
    *v = *v * 1.8000001f + 32.0f;
  } else if (p->m_UnitType != U_CELSIUS) {
    *v = 0.0f;
  }
  m_CurrentUnit[dataId] = p->m_UnitType;
}

// The internal unit is the metre: 10 m gives about 32.81 ft or 5.47 fathoms, and any other unit
// gives 0.
void CNMEA2kData::vHandleDepthFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_FEET) {
    *v *= 3.2808332f;
  } else if (p->m_UnitType == U_FATHOMS) {
    *v *= 0.54680663f;
  } else if (p->m_UnitType != U_METRES) {
    *v = 0.0f;
  }
  m_CurrentUnit[dataId] = p->m_UnitType;
}

// The internal unit is km/h: 100 gives about 62.15 mph or 54.0 knots. Nothing is recorded in
// m_CurrentUnit, because the result is always in the item's own unit, which vHandleSpeedFuncU
// reads.
void CNMEA2kData::vHandleSpeedFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_MPH) {
    *v *= 0.62150407f;
  } else if (p->m_UnitType == U_KNOTS) {
    *v *= 0.5399568f;
  } else if (p->m_UnitType != U_KPH) {
    *v = 0.0f;
  }
}

void CNMEA2kData::vHandleDistanceFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  // Recorded before the switch so that the short-distance cases below can overwrite it.
  m_CurrentUnit[dataId] = p->m_UnitType;
  switch (p->m_UnitType) {
    case U_STAT_MILES:
    case U_NAUT_MILES_FT:
      // The internal unit is the kilometre, so the product is thousands of feet and the test means
      // less than 1000 ft. With miles selected, 0.2 km becomes about 656 ft, while 0.5 km stays in
      // miles as about 0.31.
      if (*v * 3.2808333f < 1.0f) {
        *v *= 3280.8333f;
        m_CurrentUnit[dataId] = U_FEET;
      } else {
        *v *= p->m_UnitType == U_STAT_MILES ? 0.621f : 0.539f;
      }
      break;
    case U_KM:
    case U_NAUT_MILES_M:
      // The metric counterpart: below 1 km the value goes to metres, so 0.4 becomes 400. From 1 km
      // up, U_KM needs no factor, and U_NAUT_MILES_M turns 2 km into about 1.08 nm.
      if (*v < 1.0f) {
        *v *= 1000.0f;
        m_CurrentUnit[dataId] = U_METRES;
      } else if (p->m_UnitType == U_NAUT_MILES_M) {
        *v *= 0.539f;
      }
      break;
    default: *v = 0.0f; break;
  }
}

void CNMEA2kData::vHandlePresureFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  U32 unit = p->m_UnitType;
  // A stored pressure setting that can be read replaces the item's own unit. vHandlePresureFuncU
  // reads the same entry, so both follow the same choice.
  s_bReadU32("SUPN", &unit);
  // Barometric values arrive in hectopascals and the others in kilopascals, so the metric setting
  // changes only the recorded unit. Otherwise 1013 hPa becomes about 29.9 inches of mercury, and
  // 200 kPa becomes 29 PSI.
  if (unit == U_KPA) {
    m_CurrentUnit[dataId] = dataId == DI_BAROMETRIC_PRESSURE ? U_HECTOPASCALS : U_KPA;
  } else {
    *v *= dataId == DI_BAROMETRIC_PRESSURE ? 0.02953f : 0.145f;
    m_CurrentUnit[dataId] = U_PSI;
  }
}

void CNMEA2kData::vHandleVolumeFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  U32 unit = p->m_UnitType;
  s_bReadU32("SUFR", &unit);
  // The factor depends on what the item measures: 100 L/h becomes 26.4 gal/h, and 10 km/L becomes
  // 23.52 mpg. A volume item outside the three groups keeps its number.
  if (unit == U_USGALLONS || unit == U_UKGALLONS) {
    if (dataId == DI_TOTAL_FUEL_CAPACITY) {
      *v *= 0.26420078f;
    } else if (s_bFuelEconomy(dataId)) {
      *v *= 2.352f;
    } else if (s_bFuelRate(dataId)) {
      *v *= 0.264f;
    }
    m_CurrentUnit[dataId] = U_USGALLONS;
  } else if (unit == U_LITRES) {
    m_CurrentUnit[dataId] = U_LITRES;
  } else if (unit == U_M3) {
    *v *= 0.001f;
  }
}

void CNMEA2kData::vHandleTimeFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  // For the two waypoint times the float's storage holds a whole number of seconds, so the bits
  // are copied, not converted. The value is not changed; only the unit is chosen: 3599 s selects
  // min:sec and 3600 s selects hr:min. bGetValue must therefore run before bGetUnit for the text
  // to fit.
  if (dataId == DI_TIME_TO_GO_NEXT_WAYPOINT || dataId == DI_TIME_TO_GO_LAST_WAYPOINT) {
    U32 seconds;
    std::memcpy(&seconds, v, sizeof seconds);
    p->m_UnitType = seconds >= 3600 ? U_MINUTES : U_SECONDS;
  } else if (dataId == DI_CURRENT_LOCAL_TIME || dataId == DI_UTC_TIME) {
    U32 clock = 0;
    // NUMBER_OF_UNIT_TYPES lies outside the real units and marks that no clock time is available
    // yet.
    p->m_UnitType = (s_bReadU32("IDTM", &clock) && clock != 0) ? U_NONE : NUMBER_OF_UNIT_TYPES;
  }
  m_CurrentUnit[dataId] = p->m_UnitType;
}

// These two look idle but must stay registered: without a handler, bGetValue would send the value
// through its general conversion path.
void CNMEA2kData::vHandleDateFuncV(CNMEA2kData *, U32, float *) {}
void CNMEA2kData::vHandleLongTimeFuncV(CNMEA2kData *, U32, float *) {}

// The input is a fraction: 0.45 becomes 45, and anything above 1 is held at 100. There is no lower
// limit, so -0.1 becomes -10.
void CNMEA2kData::vHandlePercentFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  if (pThis->pItem(dataId) == nullptr) return;
  *v = *v > 1.0f ? 100.0f : *v * 100.0f;
}

void CNMEA2kData::vHandleHeadingFuncV(CNMEA2kData *pThis, U32 dataId, float *v) {
  if (pThis->pItem(dataId) == nullptr) return;
  U32 reference = U_DEG_TRUE;
  s_bReadU32("SUHD", &reference);
  // With the true reference the value passes as it came and is not brought into 0 to 360; only the
  // magnetic branch does that.
  if (reference == U_DEG_MAGNETIC) {
    float variation = 0.0f;
    BOOLEAN valid = FALSE;
    // Without a valid variation the heading is treated as having none, so the item still shows a
    // number.
    if (!H_DATABASE_bFetchFloat(FCID("IMGV"), &variation, &valid, nullptr) || !valid) variation = 0.0f;
    // Subtracting can leave the circle, which the loops below repair: heading 5 with variation 10
    // gives -5 and then 355. A NaN fails both comparisons and is ignored like a variation out of
    // range.
    if (variation >= -360.0f && variation <= 360.0f) *v -= variation;
    // fmod-free but bounded: a value this far out is not a heading at all.
    if (!(*v > -720.0f && *v < 720.0f)) *v = 0.0f;
    while (*v >= 360.0f) *v -= 360.0f;
    while (*v < 0.0f) *v += 360.0f;
    // Folds the last tenth of a degree to 0, so that 359.95 cannot be rounded up to 360.0 at one
    // decimal.
    if (*v > 359.9f) *v = 0.0f;
  }
  m_CurrentUnit[dataId] = reference;
}

// ---- Unit texts -------------------------------------------------------------------------------

void CNMEA2kData::vHandleTempFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_FAHRENHEIT) s_vCopy(t, uDegF);
  if (p->m_UnitType == U_CELSIUS) s_vCopy(t, uDegC);
}

void CNMEA2kData::vHandleDepthFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_FEET) s_vCopy(t, uFt);
  if (p->m_UnitType == U_FATHOMS) s_vCopy(t, uFathoms);
  if (p->m_UnitType == U_METRES) s_vCopy(t, uM);
}

void CNMEA2kData::vHandleSpeedFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  if (p->m_UnitType == U_MPH) s_vCopy(t, uMph);
  if (p->m_UnitType == U_KPH) s_vCopy(t, uKph);
  if (p->m_UnitType == U_KNOTS) s_vCopy(t, uKts);
}

void CNMEA2kData::vHandleDistanceFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  // The recorded unit comes first, because the value handler may have gone to feet or metres: 0.2
  // km with miles selected must read ft, not mi. Convert the value before asking for its text.
  U32 unit = m_CurrentUnit[dataId];
  // An entry that is not a distance unit, as before the first conversion, gives way to the item's
  // configured unit.
  if (unit != U_KM && unit != U_NAUT_MILES_M && unit != U_STAT_MILES && unit != U_FEET && unit != U_METRES &&
      unit != U_NAUT_MILES_FT)
    unit = p->m_UnitType;
  switch (unit) {
    case U_KM: s_vCopy(t, uKm); break;
    case U_NAUT_MILES_M:
    case U_NAUT_MILES_FT: s_vCopy(t, uNm); break;
    case U_STAT_MILES: s_vCopy(t, uMi); break;
    case U_FEET: s_vCopy(t, uFt); break;
    default: s_vCopy(t, uM); break;
  }
}

void CNMEA2kData::vHandlePresureFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  U32 unit = p->m_UnitType;
  s_bReadU32("SUPN", &unit);
  // Barometric pressure has its own pair of texts, In.Hg and hPa, under the same setting that
  // gives the other pressures PSI and kpa.
  const bool baro = dataId == DI_BAROMETRIC_PRESSURE;
  if (unit == U_PSI || unit == U_INCHESHG) {
    s_vCopy(t, baro ? uInHg : uPSI);
  } else {
    s_vCopy(t, baro ? uHPa : uKpa);
  }
}

void CNMEA2kData::vHandleVolumeFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  U32 unit = p->m_UnitType;
  s_bReadU32("SUFR", &unit);
  const bool metric = unit == U_LITRES || unit == U_M3;
  const bool gallons = unit == U_USGALLONS || unit == U_UKGALLONS;
  // A setting that is no volume unit clears the text, whereas a volume item outside the three
  // groups below leaves the buffer as it was.
  if (!metric && !gallons) {
    t[0] = '\0';
  } else if (dataId == DI_TOTAL_FUEL_CAPACITY) {
    s_vCopy(t, metric ? uL : uGallons);
  } else if (s_bFuelEconomy(dataId)) {
    s_vCopy(t, metric ? uKmL : uMpg);
  } else if (s_bFuelRate(dataId)) {
    s_vCopy(t, metric ? uLhr : uGalHr);
  } else {
    std::printf(" Other units\n");
  }
}

void CNMEA2kData::vHandleTimeFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  CNMEA2kDataInfo *p = pThis->pItem(dataId);
  if (p == nullptr) return;
  // Durations take their text from the item and its unit; only the two clock items go on to the
  // AM/PM logic.
  if (dataId != DI_CURRENT_LOCAL_TIME && dataId != DI_UTC_TIME) {
    if (dataId == DI_TRIP_ELAPSED_TIME) {
      s_vCopy(t, uDHrMin);
    } else if (p->m_UnitType == U_SECONDS) {
      s_vCopy(t, uMinSec);
    } else if (p->m_UnitType == U_MINUTES) {
      s_vCopy(t, uHrMin);
    } else {
      // A time format taken over from 'SITF' (the engine hours included) reads as hours.
      s_vCopy(t, uHrMin);
    }
    return;
  }
  U32 clock = 0;
  // With no clock there is no half of the day to name, so the neutral text is shown.
  if (!s_bReadU32("IDTM", &clock) || clock == 0) {
    s_vCopy(t, uAmPm);
    return;
  }
  U32 zone = 0, dst = 0;
  // Local time is shifted only if both the zone and the summer time entries can be read; UTC never
  // is. The zone is in signed minutes kept in a U32, and unsigned wrap-around makes a negative one
  // subtract: clock 50000 with zone -300 and summer time on gives 50000 - 18000 + 3600 = 35600.
  if (dataId != DI_UTC_TIME && s_bReadU32("SLTZ", &zone) && s_bReadU32("SDST", &dst))
    clock += static_cast<U32>(static_cast<S32>(zone) * 60) + (dst != 0 ? 3600u : 0u);
  // Seconds since midnight; 43199 is 11:59:59, the last second of AM. The 35600 above reads AM,
  // while UTC at 50000 reads PM.
  const U32 s = clock % 86400u;
  U32 format = 0;
  if (!s_bReadU32("SITF", &format)) return;
  if (format == F_12HOUR) s_vCopy(t, s <= 43199 ? uAM : uPM);
  if (format == F_24HOUR) s_vCopy(t, u24);
}

void CNMEA2kData::vHandleDateFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  if (pThis->pItem(dataId) == nullptr) return;
  U32 format = 0;
  // Without a readable date format the buffer stays as it was, and the same holds for a format
  // that is none of the three.
  if (!s_bReadU32("SIDF", &format)) return;
  if (format == F_MMDDYY) s_vCopy(t, uMmDdYy);
  if (format == F_DDMMYY) s_vCopy(t, uDdMmYy);
  if (format == F_YYMMDD) s_vCopy(t, uYyMmDd);
}

void CNMEA2kData::vHandleHeadingFuncU(CNMEA2kData *pThis, U32 dataId, char *t) {
  if (pThis->pItem(dataId) == nullptr) return;
  // Uses the same setting and the same default as vHandleHeadingFuncV, so label and number agree.
  // The setting decides for every heading item, whatever unit text its row carries.
  U32 reference = U_DEG_TRUE;
  s_bReadU32("SUHD", &reference);
  s_vCopy(t, reference == U_DEG_MAGNETIC ? uDegM : uDegT);
}
