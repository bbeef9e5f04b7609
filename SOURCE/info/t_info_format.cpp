// Value formatting for the info displays: data-store values as value and unit
// texts in the user's units. Plain functions without state; they run in the
// caller's thread. Every text is bounded: a value that does not fit its buffer
// is shown as "---".
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "database/h_database_text.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info/t_info.h"
#include "t_info_private.h"
#include "database/u_convert.h"

namespace {

// Three characters, so a buffer needs at least four bytes to show it whole; s_vPrint and
// CopyBounded cut it short in a smaller one.
constexpr const char *kDashes = "---";
// Value texts of the general formatter: at most 15 characters.
constexpr size_t kInternalSize = 16;
// Buffers of the caller (value, time and date texts).
constexpr size_t kCallerSize = static_cast<size_t>(INFO_VALUE_STRING_SIZE);

// The format attribute makes the compiler check the arguments against the format text: parameter 3
// is the format and the arguments start at 4. A null or zero-sized destination is left alone.
__attribute__((format(printf, 3, 4))) void s_vPrint(char *pcDest, size_t u32Size, const char *pcFormat, ...) {
  if (pcDest == nullptr || u32Size == 0) return;
  va_list args;
  va_start(args, pcFormat);
  // vsnprintf returns the length the whole text would have needed, not what it wrote, so a result
  // of u32Size or more means the text was cut. A cut number would still read as a plausible value,
  // which is why the dashes replace it: "123456" in a buffer of 4 becomes "---", not "123".
  const int n = std::vsnprintf(pcDest, u32Size, pcFormat, args);
  va_end(args);
  if (n < 0 || static_cast<size_t>(n) >= u32Size) std::snprintf(pcDest, u32Size, "%s", kDashes);
}

// A float that printf cannot show in a few characters is no value.
void s_vPrintFloat(char *pcDest, size_t u32Size, const char *pcFormat, double d) {
  // This test has to come before printing. The words printf writes for NaN or infinity are short
  // enough to pass the length check in s_vPrint and would be displayed as a value.
  if (!std::isfinite(d)) {
    std::snprintf(pcDest, u32Size, "%s", kDashes);
    return;
  }
  s_vPrint(pcDest, u32Size, pcFormat, d);
}

// An index outside the language table falls back to language 0 before it is used for any text
// lookup.
U32 s_u32Lang(U32 nLang) { return nLang < NUMBER_OF_LANGUAGES ? nLang : 0; }

// Degrees into [0, 360).
double s_dNormaliseDegrees(double d) {
  // fmod keeps the sign of its first argument, so a negative angle needs one more turn added: -10
  // stays -10 and becomes 350, while 730 becomes 10.
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// Here punits is both input and output: a short distance is switched to feet or metres and *punits
// is changed to match. The caller must therefore look up the unit text after this call, not
// before. The sign of the distance is dropped.
void s_vFormatDistanceInto(double dDistance, UNIT_TYPE *punits, char *sValue, size_t u32Size) {
  double v = std::fabs(dConvertFromInternal(dDistance, D_DISTANCE, *punits));
  // The limits sit where rounding would add a digit, so the text keeps about three digits: 9.99
  // prints as "9.99", 9.996 as "10.0" and 99.96 as "100". NaN fails every comparison here and
  // below, keeps its unit and ends as dashes in s_vPrintFloat.
  const char *pcFormat = v >= 99.95 ? "%.0f" : (v >= 9.995 ? "%.1f" : "%.2f");
  switch (*punits) {
    case U_NAUT_MILES_FT:
      // Below a tenth of a nautical mile the value is shown in whole feet: 0.05 gives 303.8 and
      // prints as "304".
      if (v < 0.1) {
        *punits = U_FEET;
        v *= 6076.1;
        pcFormat = "%.0f";
      }
      break;
    case U_NAUT_MILES_M:
      // The same limit, with metres as the small unit: 0.05 nautical miles gives 92.6 and prints
      // as "93".
      if (v < 0.1) {
        *punits = U_METRES;
        v *= 1852.0;
        pcFormat = "%.0f";
      }
      break;
    case U_KM:
      if (v < 1.0) {
        *punits = U_METRES;
        v *= 1000.0;
        pcFormat = "%.2f";
      }
      break;
    // Any other unit is treated as statute miles, with 5280 feet to the mile: 0.05 prints as "264"
    // feet.
    default:
      if (v < 0.1) {
        *punits = U_FEET;
        v *= 5280.0;
        pcFormat = "%.0f";
      }
      break;
  }
  s_vPrintFloat(sValue, u32Size, pcFormat, v);
}

void s_vFormatDepthInto(double dDistance, UNIT_TYPE units, char *sValue, size_t u32Size, BOOLEAN bNoTenths) {
  const double v = dConvertFromInternal(dDistance, D_DEPTH, units);
  const char *pcFormat = "%.0f";
  // Tenths are shown just for metres, feet and fathoms, and only while they fit the usual width:
  // 12.34 prints as "12.3", and from 99.95 up the value is whole, so 99.96 prints as "100" and not
  // "100.0". Every other unit prints whole numbers.
  if ((units == U_METRES || units == U_FEET || units == U_FATHOMS) && !bNoTenths) {
    pcFormat = (v >= 99.95) ? "%.0f" : "%.1f";
  }
  s_vPrintFloat(sValue, u32Size, pcFormat, v);
}

// The waypoint's name within nValueStringSize, cut where the width in the value
// font would pass nMinWidth. A limit of 0 or 1 pixel cannot hold any
// character and means no width limit.
void s_vWaypointName(U32 u32Index, char *sValue, S32 nMinWidth, const FONT_DEF *pValueFont, S32 nValueStringSize) {
  // With no room even for a terminator by the caller's count, the result is an empty text. That
  // still writes one byte, so sValue must have at least one.
  if (nValueStringSize <= 0) {
    sValue[0] = '\0';
    return;
  }
  // The limit counts the terminator, so a size of 4 leaves three characters of the name. It is
  // also capped at the value buffer size, whatever the caller asks for.
  const U32 u32Limit =
      static_cast<U32>(nValueStringSize < INFO_VALUE_STRING_SIZE ? nValueStringSize : INFO_VALUE_STRING_SIZE);
  char acName[INFO_VALUE_STRING_SIZE + 1] = {};
  T_NAV_vCopyWaypointName(u32Index, acName, u32Limit);
  // The last byte within the limit is forced to zero before the copy, so the width loop below is
  // certain to meet an end.
  acName[u32Limit - 1] = '\0';
  std::memcpy(sValue, acName, u32Limit);
  if (nMinWidth <= 1) return;
  // Widths are added one character at a time and the text ends before the first character that
  // would pass the limit. With characters 10 pixels wide and a limit of 25, two remain.
  U32 u32Sum = 0;
  for (char *p = sValue; *p != '\0'; ++p) {
    // The cast to BYTE keeps characters above 127 from turning into negative codes where char is
    // signed.
    u32Sum += G_FONTS_u32GetWidth(pValueFont, static_cast<BYTE>(*p));
    if (u32Sum > static_cast<U32>(nMinWidth)) {
      *p = '\0';
      break;
    }
  }
}

}  // namespace

// Copies a text whole or not at all: one that does not fit is replaced by dashes instead of being
// cut. A null source counts as an empty text.
void info::CopyBounded(char *pcDest, size_t u32Size, const char *pcSource) {
  if (pcDest == nullptr || u32Size == 0) return;
  if (pcSource == nullptr) pcSource = "";
  size_t u32Length = std::strlen(pcSource);
  if (u32Length >= u32Size) {
    pcSource = kDashes;
    // The dashes themselves are shortened to leave room for the terminator: a buffer of 3 gets two
    // of them, a buffer of 1 just the terminator.
    u32Length = u32Size > 3 ? 3 : u32Size - 1;
  }
  // memmove allows source and destination to overlap.
  std::memmove(pcDest, pcSource, u32Length);
  pcDest[u32Length] = '\0';
}

// sValue must hold INFO_VALUE_STRING_SIZE bytes, since the size is assumed here and not passed in.
void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char *sValue, BOOLEAN bNoTenths) {
  if (sValue == nullptr) return;
  s_vFormatDepthInto(dDistance, units, sValue, kCallerSize, bNoTenths);
}

// *punits must hold the wanted unit on entry and may come back as feet or metres, so read it again
// before showing a unit. sValue must hold INFO_VALUE_STRING_SIZE bytes.
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE *punits, char *sValue) {
  if (punits == nullptr || sValue == nullptr) return;
  s_vFormatDistanceInto(dDistance, punits, sValue, kCallerSize);
}

// Each output pointer may be null, and that part is then skipped. The blink state is filled in
// first, so the caller gets it even when there is no time to show.
void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                             BOOLEAN *pbBlinkStateOn) {
  if (pbBlinkStateOn != nullptr) *pbBlinkStateOn = T_INFO_bBlinkState();
  // Zero stands for no time and gives empty texts, not dashes and not 1 January 1970.
  if (nTime == 0) {
    if (sTime != nullptr) sTime[0] = '\0';
    if (sDate != nullptr) sDate[0] = '\0';
    return;
  }
  // The unit keeps UTC; the user's zone is the setting, never the process's.
  time_t t = nTime;
  S32 s32Zone = 0;
  U32 u32Dst = 0;
  // Zone and daylight saving are applied together or not at all: if either setting cannot be read,
  // the time stays in UTC. The zone counts in minutes, so -300 with daylight saving on shifts by
  // -18000 + 3600 = -14400 seconds, four hours back.
  if (info::ReadS32(FCID("SLTZ"), &s32Zone) && info::ReadU32(FCID("SDST"), &u32Dst)) {
    t = nTime + static_cast<time_t>(60) * s32Zone + (u32Dst != 0 ? 3600 : 0);
  }
  struct tm tmBroken = {};
  // gmtime_r adds no zone of its own, which matters because t is already shifted; localtime would
  // shift it a second time. It fills a local struct, so no static buffer is shared between
  // threads.
  const bool bBroken = gmtime_r(&t, &tmBroken) != nullptr;
  if (sTime != nullptr) {
    U32 u32Format = 0;
    if (!bBroken || !info::ReadU32(FCID("SITF"), &u32Format)) {
      s_vPrint(sTime, kCallerSize, "%s", kDashes);
    } else if (u32Format == F_24HOUR) {
      if (bIncludeSeconds) {
        s_vPrint(sTime, kCallerSize, "%02d:%02d:%02d", tmBroken.tm_hour, tmBroken.tm_min, tmBroken.tm_sec);
      } else {
        s_vPrint(sTime, kCallerSize, "%02d:%02d", tmBroken.tm_hour, tmBroken.tm_min);
      }
    } else {
      const int h = tmBroken.tm_hour;
      // On the 12-hour clock, hour 0 is shown as 12 and hours after noon lose 12: 00:05 becomes
      // "12:05 AM", 12:05 becomes "12:05 PM" and 13:05 becomes "1:05 PM". Any format setting other
      // than F_24HOUR ends up here.
      const int nShown = h == 0 ? 12 : (h <= 12 ? h : h - 12);
      const char *pcSuffix = bIncludeAMPM ? (h < 12 ? " AM" : " PM") : "";
      if (bIncludeSeconds) {
        s_vPrint(sTime, kCallerSize, "%d:%02d:%02d%s", nShown, tmBroken.tm_min, tmBroken.tm_sec, pcSuffix);
      } else {
        s_vPrint(sTime, kCallerSize, "%d:%02d%s", nShown, tmBroken.tm_min, pcSuffix);
      }
    }
  }
  if (sDate != nullptr) {
    U32 u32Format = 0;
    // tm_year counts from 1900 and tm_mon from 0, so 2024 gives 124 + 1900 - 2000 = 24 and March
    // gives 2 + 1 = 3.
    const int nYear = tmBroken.tm_year + 1900 - 2000;
    const int nMonth = tmBroken.tm_mon + 1;
    if (!bBroken || !info::ReadU32(FCID("SIDF"), &u32Format)) {
      s_vPrint(sDate, kCallerSize, "%s", kDashes);
    } else if (u32Format == F_DDMMYY) {
      s_vPrint(sDate, kCallerSize, "%02d.%02d.%02d", tmBroken.tm_mday, nMonth, nYear);
    } else if (u32Format == F_YYMMDD) {
      s_vPrint(sDate, kCallerSize, "%02d.%02d.%02d", nYear, nMonth, tmBroken.tm_mday);
    } else {
      // Any other setting means month first. 5 March 2024 reads "03/05/24" here, "05.03.24" as
      // F_DDMMYY and "24.03.05" as F_YYMMDD.
      s_vPrint(sDate, kCallerSize, "%02d/%02d/%02d", nMonth, tmBroken.tm_mday, nYear);
    }
  }
}

void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                        BOOLEAN *pbBlinkStateOn) {
  T_INFO_vFormatTimeAscii(nTime, bIncludeSeconds, bIncludeAMPM, sTime, sDate, pbBlinkStateOn);
}

// Splits "12.5" into "12" in pInteger and "5" through ppTenths, or "12." and "5" when bKeepDecimal
// is set. The tenths are not copied: *ppTenths points into pSource and is good only as long as
// that text is. FALSE means there are no tenths, and *ppTenths is then null if ppTenths itself was
// given.
BOOLEAN T_INFO_pSplitTenths(char *pSource, char *pInteger, char **ppTenths, BOOLEAN bKeepDecimal) {
  if (pInteger == nullptr || ppTenths == nullptr) return FALSE;
  *ppTenths = nullptr;
  if (pSource == nullptr) {
    pInteger[0] = '\0';
    return FALSE;
  }
  // The integer buffer is a value buffer; a longer text is no value.
  if (strnlen(pSource, kCallerSize) >= kCallerSize) {
    info::CopyBounded(pInteger, kCallerSize, kDashes);
    return FALSE;
  }
  // The whole text is copied first, so a value without a point is already complete when the
  // function returns FALSE below.
  std::memmove(pInteger, pSource, std::strlen(pSource) + 1);
  char *pcPoint = std::strchr(pSource, '.');
  if (pcPoint == nullptr) return FALSE;
  const size_t u32At = static_cast<size_t>(pcPoint - pSource);
  *ppTenths = pcPoint + 1;
  pInteger[bKeepDecimal ? u32At + 1 : u32At] = '\0';
  return TRUE;
}

// Fetches the item, formats it by its stored type, then measures it. The result is the width of
// value plus units in pixels; 0 with outputs untouched means the item does not exist or sValue is
// null. An item that exists but is not valid is still formatted, so the caller must look at
// pbDataValid. sValue needs INFO_VALUE_STRING_SIZE bytes, and *psUnits receives a pointer, not a
// copy.
S32 T_INFO_nInfoStrings(char *sValue, const char **psUnits, BOOLEAN *pbDataValid, S32 nMinWidth, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont,
                        DIGITS_FORMAT eDigitsFormat, U32 nLang, S32 nValueStringSize, S32 *pnValueWidth,
                        S32 *pnUnitsWidth) {
  DB_DATA_TYPE value{};
  BOOLEAN bValid = FALSE;
  DB_ATTRIBUTES attrs{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  const BOOLEAN bExists = H_DATABASE_bFetch(fcid, &value, &bValid, &attrs);
  // Set before the early return, so the flag is correct even when nothing is formatted.
  if (pbDataValid != nullptr) *pbDataValid = bExists ? bValid : FALSE;
  if (!bExists || sValue == nullptr) return 0;
  nLang = s_u32Lang(nLang);

  char acValue[32] = {};
  const char *pcUnits = "";
  const bool bNoTenths = eDigitsFormat == NO_TENTHS;
  switch (attrs.DataType) {
    case D_UNKNOWN:
      s_vPrint(acValue, kInternalSize, "%u", static_cast<unsigned>(value.u32Val));
      break;
    case D_TEMPERATURE: {
      const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_TEMPERATURE);
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      s_vPrintFloat(acValue, kInternalSize, bNoTenths ? "%.0f" : "%.1f",
                    dConvertFromInternal(value.fVal, D_TEMPERATURE, u));
      break;
    }
    case D_SPEED: {
      const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_SPEED);
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      const double v = dConvertFromInternal(value.fVal, D_SPEED, u);
      // Miles per hour keep a tenth up to 99.95, other speed units just up to 9.95: 12.3 shows as
      // "12.3" in mph but as "12" in knots.
      const double dLimit = u == U_MPH ? 99.95 : 9.95;
      s_vPrintFloat(acValue, kInternalSize, (bNoTenths || std::fabs(v) >= dLimit) ? "%.0f" : "%.1f", v);
      break;
    }
    case D_DISTANCE: {
      UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DISTANCE);
      s_vFormatDistanceInto(value.fVal, &u, acValue, kCallerSize);
      // Looked up after formatting, because the call above may have changed u to feet or metres.
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      break;
    }
    case D_HEADING: {
      const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_HEADING);
      double v = value.fVal;
      bool bShown = std::isfinite(v);
      // A magnetic heading is the stored one less the variation: 5 with a variation of 10 gives
      // 355. Without a usable variation dashes are shown, since the uncorrected heading would pass
      // for a magnetic one.
      if (bShown && u == U_DEG_MAGNETIC) {
        float fVariation = 0;
        if (H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) && std::isfinite(fVariation)) {
          v = v + 360.0 - fVariation;
        } else {
          bShown = false;
        }
      }
      if (!bShown) {
        s_vPrint(acValue, kInternalSize, "%s", kDashes);
        break;
      }
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      v = s_dNormaliseDegrees(v);
      // Anything from 359.5 up would round to "360", so it is shown as "000".
      if (v >= 359.5) v = 0.0;
      s_vPrintFloat(acValue, kInternalSize, "%03.0f", v);
      break;
    }
    case D_DEPTH: {
      const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      s_vFormatDepthInto(value.fVal, u, acValue, kCallerSize, bNoTenths ? TRUE : FALSE);
      break;
    }
    case D_DATETIME:
      T_INFO_vFormatTime(static_cast<time_t>(value.u32Val), FALSE, FALSE, acValue, nullptr, nullptr);
      break;
    case D_TIME: {
      const S32 s = value.s32Val;
      // From an hour up this shows hours and minutes, below that minutes and seconds: 3725 seconds
      // read "1:02" and 125 seconds read "2:05". Negative times give dashes.
      if (s < 0) {
        s_vPrint(acValue, kInternalSize, "%s", kDashes);
      } else if (s >= 3600) {
        s_vPrint(acValue, kInternalSize, "%d:%02d", s / 3600, (s / 60) % 60);
      } else {
        s_vPrint(acValue, kInternalSize, "%d:%02d", s / 60, s % 60);
      }
      break;
    }
    case D_LONG_TIME: {
      const S32 s = value.s32Val;
      if (s < 0) {
        s_vPrint(acValue, kInternalSize, "%s", kDashes);
      } else {
        // Hours, minutes and seconds are all shown here: 3725 seconds read "01:02:05".
        s_vPrint(acValue, kInternalSize, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
      }
      break;
    }
    case D_PRESSURE: {
      const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_PRESSURE);
      pcUnits = H_DATABASE_pcUnitsString(u, nLang);
      const char *pcFormat = (u == U_INCHESHG && !bNoTenths) ? "%.1f" : "%.0f";
      s_vPrintFloat(acValue, kInternalSize, pcFormat, dConvertFromInternal(value.fVal, D_PRESSURE, u));
      break;
    }
    case D_VOLTAGE:
      pcUnits = info::Text(UNIT_TEXT::V, nLang);
      s_vPrintFloat(acValue, kInternalSize, bNoTenths ? "%.0f" : "%.1f", value.fVal);
      break;
    case D_POSITION_LAT:
    case D_POSITION_LON: {
      U32 u32Format = 0;
      if (info::ReadU32(FCID("SIPF"), &u32Format) && std::isfinite(value.fVal)) {
        char acPosition[64] = {};
        U_NAV_vFormatPosition(attrs.DataType, value.fVal, acPosition, static_cast<NAV_FORMAT_ENUM>(u32Format), nLang,
                              IPS_SPACE);
        // The position is built in a larger buffer and closed by hand, then goes through
        // CopyBounded, so one too long for the value buffer becomes dashes and not a shortened,
        // wrong position.
        acPosition[sizeof acPosition - 1] = '\0';
        info::CopyBounded(acValue, kCallerSize, acPosition);
      } else {
        s_vPrint(acValue, kInternalSize, "%s", kDashes);
      }
      break;
    }
    case D_WAYPOINT:
      s_vWaypointName(value.u32Val, acValue, nMinWidth, pValueFont, nValueStringSize);
      break;
    case D_FLOAT:
      s_vPrintFloat(acValue, kInternalSize, "%.2f", value.fVal);
      break;
    case D_SIGNED32:
      s_vPrint(acValue, kInternalSize, "%d", static_cast<int>(value.s32Val));
      break;
    case D_FIXED_POINT:
      // The integer holds 16 fraction bits: 98304 / 65536 prints as "1.50".
      s_vPrintFloat(acValue, kInternalSize, "%.2f", static_cast<double>(value.s32Val) / 65536.0);
      break;
    case D_ELEVATION_ANGLE:
      pcUnits = H_DATABASE_pcUnitsString(U_DEG_GEOMETRIC, nLang);
      s_vPrint(acValue, kInternalSize, "%d", static_cast<int>(value.s32Val));
      break;
    default:
      s_vPrint(acValue, kInternalSize, "%08x", static_cast<unsigned>(value.u32Val));
      break;
  }

  // The destination is shown as what the boat navigates to, whatever its type.
  if (fcid == FCID("IDWP")) {
    char acActive[64] = {};
    T_NAV_INFOBOX_vGetKorvelActiveStr(acActive, nullptr, FALSE);
    // The name is cut to 15 characters, and the 16 bytes copied next include its terminator. It
    // replaces whatever the switch produced, and the units are emptied with it.
    acActive[15] = '\0';
    std::memcpy(acValue, acActive, 16);
    pcUnits = "";
  }
  if (pcUnits == nullptr) pcUnits = "";
  info::CopyBounded(sValue, kCallerSize, acValue);
  if (psUnits != nullptr) *psUnits = pcUnits;

  S32 nValueWidth = 0;
  const char *pcPoint = std::strchr(sValue, '.');
  // With small tenths the text up to and including the point is measured in the value font and the
  // rest in the tenths font: for "12.5" that is "12." in one and "5" in the other. The drawing
  // must split the text in the same place for the width to match.
  if (eDigitsFormat == SMALL_TENTHS && pTenthsFont != pValueFont && pcPoint != nullptr) {
    for (const char *p = sValue; p <= pcPoint; ++p) {
      nValueWidth += static_cast<S32>(G_FONTS_u32GetWidth(pValueFont, static_cast<BYTE>(*p)));
    }
    nValueWidth += static_cast<S32>(G_STRING_u32GetWidth(pTenthsFont, info::Bytes(pcPoint + 1)));
  } else {
    nValueWidth = static_cast<S32>(G_STRING_u32GetWidth(pValueFont, info::Bytes(sValue)));
  }
  const S32 nUnitsWidth = static_cast<S32>(G_STRING_u32GetWidth(pUnitsFont, info::Bytes(pcUnits)));
  if (pnValueWidth != nullptr) *pnValueWidth = nValueWidth;
  if (pnUnitsWidth != nullptr) *pnUnitsWidth = nUnitsWidth;
  return nValueWidth + nUnitsWidth;
}

// Copies value and units into the caller's buffers: psValue must hold INFO_VALUE_STRING_SIZE bytes
// and psUnits 21.
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN *pbDataValid, char *psValue, char *psUnits, const FONT_DEF *pValueFont,
                     const FONT_DEF *pUnitFont, U32 nLang) {
  const char *pcUnits = nullptr;
  S32 nValueWidth = 0;
  S32 nUnitsWidth = 0;
  // The 1 means no width limit and the 4 leaves three characters of a waypoint name. Passing the
  // value font again as the tenths font measures the whole value in one font.
  const S32 nWidth = T_INFO_nInfoStrings(psValue, &pcUnits, pbDataValid, 1, fcid, pValueFont, pUnitFont, pValueFont,
                                         DONT_FORCE, nLang, 4, &nValueWidth, &nUnitsWidth);
  if (psUnits == nullptr) return;
  // pcUnits is still null only when T_INFO_nInfoStrings returned early, so two blanks mark an item
  // that was not formatted. An item without units has an empty text instead.
  if (nWidth == 0 && pcUnits == nullptr) {
    std::snprintf(psUnits, 21, "  ");
    return;
  }
  std::snprintf(psUnits, 21, "%.20s", pcUnits != nullptr ? pcUnits : "");
}
