// Data types, unit texts, the user's units and the current language.
// Unit and data type values may come from settings files, so a value without
// a format or text is logged once and answered harmlessly, never fatally.
#include <atomic>

#include "database/h_database.h"
#include "fcid.h"
#include "database/h_database_text.h"
#include "LSVC/l_utils.h"
#include "database/u_model.h"

namespace {

std::atomic<U64> s_u64ReportedTypes{0};
std::atomic<U64> s_u64ReportedUnits{0};

void vReportOnce(std::atomic<U64> &reported, U32 u32Value, const char *pcFormat) {
  const U64 u64Bit = 1ull << (u32Value < 63 ? u32Value : 63);
  if ((reported.fetch_or(u64Bit) & u64Bit) == 0) {
    log_me(pcFormat, u32Value);
  }
}

// The text table of each unit; null where a unit has no text of its own.
const char *const *s_ppcUnitTexts[NUMBER_OF_UNIT_TYPES] = {
    UNIT_TEXT::NoText,             // U_NONE
    UNIT_TEXT::NoText,             // U_MPS
    UNIT_TEXT::sm,                 // U_STAT_MILES
    UNIT_TEXT::NoText,             // U_NAUT_MILES
    UNIT_TEXT::km,                 // U_KM
    UNIT_TEXT::kts_LC,             // U_KNOTS
    UNIT_TEXT::mph_LC,             // U_MPH
    UNIT_TEXT::kph_LC,             // U_KPH
    UNIT_TEXT::NoText,             // U_LATLON
    UNIT_TEXT::NoText,             // U_INCH
    UNIT_TEXT::m,                  // U_METRES
    UNIT_TEXT::ft,                 // U_FEET
    UNIT_TEXT::fthm,               // U_FATHOMS
    UNIT_TEXT::seconds,            // U_SECONDS
    nullptr,                       // U_MINUTES
    UNIT_TEXT::InHg,               // U_INCHESHG
    UNIT_TEXT::mmHg,               // U_MMHG
    UNIT_TEXT::mb,                 // U_MILLIBAR
    UNIT_TEXT::hPa,                // U_HECTOPASCALS
    UNIT_TEXT::Volume_Gallons,     // U_USGALLONS
    UNIT_TEXT::Volume_UK_Gallons,  // U_UKGALLONS
    UNIT_TEXT::Volume_Liters,      // U_LITRES
    UNIT_TEXT::NoText,             // U_M3
    UNIT_TEXT::NoText,             // U_PPMO2
    UNIT_TEXT::NoText,             // U_MOLPERM3
    UNIT_TEXT::V,                  // U_VOLTS
    UNIT_TEXT::NoText,             // U_AMPERES
    UNIT_TEXT::NoText,             // U_MILLIAMPERES
    UNIT_TEXT::Degrees_C,          // U_CELSIUS
    UNIT_TEXT::Degrees_F,          // U_FAHRENHEIT
    UNIT_TEXT::Degrees_T,          // U_DEG_TRUE
    UNIT_TEXT::Degrees_M,          // U_DEG_MAGNETIC
    UNIT_TEXT::nm,                 // U_NAUT_MILES_FT
    UNIT_TEXT::nm,                 // U_NAUT_MILES_M
    UNIT_TEXT::Degrees,            // U_DEG_GEOMETRIC
    UNIT_TEXT::PSI,                // U_PSI
    UNIT_TEXT::Mid_kpa,            // U_KPA
};

}  // namespace

DATA_FORMAT H_DATABASE_DataType(DATA_TYPE DataType) {
  switch (DataType) {
    case D_UNKNOWN:
    case D_DATETIME:
    case D_TIME:
    case D_LONG_TIME:
    case D_MAILBOX:
    case D_FCID:
    case D_SAT_DATA:
    case D_UNSIGNED32:
      return DF_UNSIGNED32;
    case D_UNITS:
      return DF_ENUMERATED;
    case D_POINTER:
      return DF_VOID_POINTER;
    case D_POSITION_LAT_MM:
    case D_POSITION_LON_MM:
    case D_PERCENT:
    case D_SIGNED32:
    case D_ELEVATION_ANGLE:
      return DF_SIGNED32;
    case D_TEMPERATURE:
    case D_SPEED:
    case D_DISTANCE:
    case D_HEADING:
    case D_DEPTH:
    case D_PRESSURE:
    case D_VOLUME:
    case D_PH:
    case D_CONCENTRATION:
    case D_VOLTAGE:
    case D_CURRENT:
    case D_POSITION_LAT:
    case D_POSITION_LON:
    case D_ALTITUDE:
    case D_FLOAT:
    case D_TEMPERATURE_OFFSET:
      return DF_FLOAT;
    default:
      // D_POSITION, D_WAYPOINT, D_FIXED_POINT and values beyond the types.
      vReportOnce(s_u64ReportedTypes, DataType, "Invalid data type %u");
      return DF_ERROR;
  }
}

const char *H_DATABASE_pcUnitsString(UNIT_TYPE UnitType, U32 u32Lang) {
  if (u32Lang >= NUMBER_OF_LANGUAGES) {
    u32Lang = 0;
  }
  if (UnitType >= NUMBER_OF_UNIT_TYPES || s_ppcUnitTexts[UnitType] == nullptr) {
    vReportOnce(s_u64ReportedUnits, UnitType, "Unknown units %u");
    return UNIT_TEXT::NoText[u32Lang];
  }
  return s_ppcUnitTexts[UnitType][u32Lang];
}

UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE DataType) {
  FOURCHARID Setting;
  switch (DataType) {
    case D_TEMPERATURE:
    case D_TEMPERATURE_OFFSET:
      Setting = FCID("SUTE");
      break;
    case D_SPEED:
      Setting = FCID("SUSP");
      break;
    case D_DISTANCE:
      Setting = FCID("SUDS");
      break;
    case D_HEADING:
      Setting = FCID("SUHD");
      break;
    case D_DEPTH:
      Setting = FCID("YUDP");
      break;
    case D_PRESSURE:
      Setting = FCID("SUPR");
      break;
    case D_ALTITUDE:
      Setting = FCID("SUAT");
      break;
    default:
      return U_NONE;
  }
  U32 u32Units = U_NONE;
  if (!H_DATABASE_bFetchU32(Setting, &u32Units, nullptr, nullptr)) {
    return U_NONE;
  }
  if (u32Units >= NUMBER_OF_UNIT_TYPES) {
    // A unit setting from an older or damaged settings file.
    vReportOnce(s_u64ReportedUnits, u32Units, "Unknown units %u");
    return U_NONE;
  }
  return static_cast<UNIT_TYPE>(u32Units);
}

void H_DATABASE_vCheckForValidUnits(FOURCHARID FourCharId, const UNIT_TYPE *pValidUnits, U8 u8NumValidUnitTypes,
                                    UNIT_TYPE defaultUnits) {
  if (!MODEL_bDomesticModel()) {
    return;
  }
  U32 u32Units = 0;
  if (!H_DATABASE_bFetchU32(FourCharId, &u32Units, nullptr, nullptr)) {
    u32Units = 0;
  }
  for (U8 i = 0; i < u8NumValidUnitTypes && pValidUnits != nullptr; ++i) {
    if (pValidUnits[i] == u32Units) {
      return;
    }
  }
  H_DATABASE_bUpdateValueU32(FourCharId, defaultUnits, P_NORMAL);
}

int nCurrentLanguage(void) {
  U32 u32Language = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(SLNG, &u32Language, &bValid, nullptr) && bValid && u32Language < NUMBER_OF_LANGUAGES) {
    return static_cast<int>(u32Language);
  }
  return 0;
}
