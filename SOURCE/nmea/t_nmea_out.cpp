// The unit's NMEA 0183 output: once a second the current position, heading,
// depth, water temperature and navigation state go out on serial channel 0
// as sentences of the talker IN; a group without valid data still sends its
// sentences in a fixed empty form so that a listener keeps its rate.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_twr.h"
#include "t_nmea_private.h"

namespace {

// Phase of the four-call rotation in T_NMEA_vHandleTransmit, 0 to 3. It moves on only at the end
// of that function, so every transmit call of one tick sees the same phase.
int s_nState = 0;

constexpr U8 NMEA_OUT_CHANNEL = 0;
// Must hold the text up to the '*' plus the five bytes T_NMEA_vAppendChecksum writes after it: two
// hex digits, CR, LF and the terminator.
constexpr size_t SENTENCE_BUFFER = 100;

// True says only that the fetch succeeded. Neither optional result is asked for, so items that
// must be current go through H_DATABASE_bFetchValid instead.
bool bReadable(FOURCHARID id, DB_DATA_TYPE *pValue) { return H_DATABASE_bFetch(id, pValue, nullptr, nullptr) != 0; }

// A setting that cannot be read counts as off.
bool bBool(FOURCHARID id) {
  DB_DATA_TYPE v{};
  return bReadable(id, &v) && v.u32Val != 0;
}

float fUnits(float f, DATA_TYPE type, UNIT_TYPE to) {
  return static_cast<float>(dConvertFromInternal(static_cast<double>(f), type, to));
}

char cEastWest(float f) { return f < 0.0f ? 'W' : 'E'; }

// A float item printed as it stands ("%3.1f"), or an empty field when the
// store never held it.
void vFloatField(char *out, size_t n, bool bHeld, float f) {
  // The width is only a minimum: 0.46 prints as "0.5" and 123.44 as "123.4".
  if (bHeld)
    std::snprintf(out, n, "%3.1f", static_cast<double>(f));
  else
    out[0] = '\0';
}

// The text needs a '$', a later '*' and five spare bytes behind the '*'. The length is taken after
// the checksum is appended, because CR and LF must be sent too.
void vSend(char *pcSentence) {
  T_NMEA_vAppendChecksum(pcSentence);
  nmea::g_pfnTransmit(NMEA_OUT_CHANNEL, pcSentence, static_cast<int>(std::strlen(pcSentence)));
}

// A fixed sentence (an empty form).
void vFormatAndSend(const char *pcFixed) {
  // A call with a single argument picks this plain overload over the template, so a fixed text is
  // copied through "%s" and never read as a format.
  char buf[SENTENCE_BUFFER];
  std::snprintf(buf, sizeof buf, "%s", pcFixed);
  vSend(buf);
}

// Formats into a sentence buffer and sends it; a text that does not fit is
// dropped rather than sent cut.
template <class... ARGS>
void vFormatAndSend(const char *fmt, ARGS... args) {
  char buf[SENTENCE_BUFFER];
  // The last five bytes are held back for the checksum tail. The longest text is 94 characters:
  // its '*' sits at index 93 and the final terminator lands at 98, inside the 100 bytes.
  const int n = std::snprintf(buf, sizeof buf - 5, fmt, args...);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf - 5) {
    log_me("NMEA out: a sentence of %d characters does not fit, not sent", n);
    return;
  }
  vSend(buf);
}

}  // namespace

namespace nmea {
int s_nOutputPhase(void) { return s_nState; }
void vResetOutput(void) { s_nState = 0; }
}  // namespace nmea

// Writes latitude and longitude as NMEA fields including the trailing comma, so callers put the
// next field straight after it. 47.5 becomes 28,500,000 ticks, which split into 47 degrees, 30
// minutes and 0, printed as "4730.0000,N,". The buffer must hold NMEA_POSITION_TEXT bytes.
void T_NMEA_vPrintPosition(POSITION pos, char *pcText) {
  // Minutes are rounded to four decimals before the degrees are written, so
  // that 59.99996 minutes carry into the next degree instead of reading 60.
  auto split = [](double deg, unsigned *pnDeg, unsigned *pnMin, unsigned *pnFrac) {
    const double a = std::fabs(deg);
    // One degree is 60 * 10,000 = 600,000 ticks. A magnitude of 1000 or more, or a NaN, fails the
    // comparison and gives 0, which keeps llround away from values it cannot represent.
    const unsigned long long ticks = a < 1000.0 ? static_cast<unsigned long long>(std::llround(a * 600000.0)) : 0;
    *pnDeg = static_cast<unsigned>(ticks / 600000);  // 1/10,000 minute
    const unsigned long long rest = ticks % 600000;
    *pnMin = static_cast<unsigned>(rest / 10000);
    *pnFrac = static_cast<unsigned>(rest % 10000);
  };
  unsigned latD = 0, latM = 0, latF = 0, lonD = 0, lonM = 0, lonF = 0;
  split(pos.lat, &latD, &latM, &latF);
  split(pos.lon, &lonD, &lonM, &lonF);
  // The sign was dropped by the split and comes back as the letter; exactly 0 reads N and E. The
  // remainders hold the degrees to two and three digits, so the field widths stay fixed.
  std::snprintf(pcText, NMEA_POSITION_TEXT, "%02u%02u.%04u,%c,%03u%02u.%04u,%c,", latD % 100, latM, latF,
                pos.lat >= 0.0 ? 'N' : 'S', lonD % 1000, lonM, lonF, pos.lon >= 0.0 ? 'E' : 'W');
}

// XORs the characters strictly between '$' and '*' and writes the result in place, followed by CR
// LF. Without both marks the text stays as it was. For "$INDPT,,*" the two commas cancel and the
// letters give 0x47, so the sentence ends in "*47".
void T_NMEA_vAppendChecksum(char *pcSentence) {
  char *start = std::strchr(pcSentence, '$');
  if (start == nullptr) return;
  char *star = std::strchr(start + 1, '*');
  if (star == nullptr) return;
  U8 sum = 0;
  for (const char *p = start + 1; p < star; ++p) sum = static_cast<U8>(sum ^ static_cast<U8>(*p));
  static const char kHex[] = "0123456789ABCDEF";
  star[1] = kHex[sum >> 4];
  star[2] = kHex[sum & 0x0F];
  star[3] = '\r';
  star[4] = '\n';
  star[5] = '\0';
}

// Takes one snapshot of the store for a whole tick. The enable flags decide whether a sentence is
// sent at all, the valid flags whether it carries values or its empty form.
void T_NMEA_vFetchData(NMEA_OUT_DATA *pData) {
  std::memset(pData, 0, sizeof *pData);
  std::strcpy(pData->sPosition, ",");
  std::strcpy(pData->sTime, ",");
  std::strcpy(pData->sDate, ",");
  // With the output off, the cleared structure leaves all three enable flags FALSE, so each
  // transmit function returns at once.
  if (!bBool(FCID("SNOE"))) return;
  pData->bNMEAOutEnabled = TRUE;
  pData->bGPSOutEnabled = bBool(FCID("SNGE")) ? TRUE : FALSE;
  DB_DATA_TYPE v{};
  pData->bMagVarHeld = bReadable(FCID("IMGV"), &v) ? TRUE : FALSE;
  pData->fMagneticVariation = v.fVal;
  // Cleared before each fetch so that an item that cannot be read does not take over the value of
  // the one before.
  v = DB_DATA_TYPE{};
  pData->bHeadingTrueHeld = bReadable(FCID("IHDC"), &v) ? TRUE : FALSE;
  pData->fHeadingTrue = v.fVal;
  v = DB_DATA_TYPE{};
  pData->bSensorHeadingHeld = bReadable(FCID("IHDM"), &v) ? TRUE : FALSE;
  pData->fMagneticSensorHeading = v.fVal;

  DB_DATA_TYPE inip{};
  // Worked out before the GPS group because that group's condition depends on it.
  const bool bNavWanted = bBool(FCID("SNNE")) && bReadable(FCID("INIP"), &inip) && inip.u32Val != 0;
  // The GPS group is also gathered for the navigation sentences alone: they
  // carry the time and need a fix even when the GPS sentences are off.
  if (pData->bGPSOutEnabled || bNavWanted) {
    DB_DATA_TYPE dst{}, ltz{}, pfi{}, lat{}, lon{}, dtm{}, hdg{}, spd{};
    POSITION pos{};
    // The two clock settings need only be readable, but fix and position must be valid and the fix
    // indicator non-zero. The chain stops at the first failure.
    bool ok = bReadable(FCID("SDST"), &dst) && bReadable(FCID("SLTZ"), &ltz) &&
              H_DATABASE_bFetchValid(FCID("IPFI"), &pfi) && pfi.u32Val != 0 &&
              H_DATABASE_bFetchValid(FCID("ILAT"), &lat) && H_DATABASE_bFetchValid(FCID("ILON"), &lon);
    if (ok) {
      // The store keeps the position in metres, x from the longitude item and y from the latitude
      // item; 0x80000000 is the conversion's success code.
      const POINT pt{lon.s32Val, lat.s32Val};
      ok = nv_MeterToDegr(&pt, &pos) == 0x80000000u;
    }
    ok = ok && H_DATABASE_bFetchValid(FCID("IDTM"), &dtm) && H_DATABASE_bFetchValid(FCID("IHDG"), &hdg) &&
         H_DATABASE_bFetchValid(FCID("ISPD"), &spd);
    // All or nothing: one missing item leaves bGPSValid FALSE and the whole GPS group in its empty
    // forms.
    if (ok) {
      pData->bGPSValid = TRUE;
      pData->nFixIndicator = pfi.u32Val;
      pData->fHeading = hdg.fVal;
      pData->fSpeed = spd.fVal;
      // In minutes, as T_NMEA_vTransmitZDA divides by 60. A zone of -300 with summer time on gives
      // -240.
      pData->nLocalTimeZone = ltz.s32Val + (dst.u32Val != 0 ? 60 : 0);
      const time_t t = static_cast<time_t>(dtm.u32Val);
      struct tm tmv {};
      // The clock fields are UTC; the local zone travels only as the offset in ZDA.
      gmtime_r(&t, &tmv);
      // Keeps each part to two digits. tm_year counts from 1900, so 2024 arrives as 124 and prints
      // as "24".
      auto two = [](int v) { return static_cast<unsigned>(v) % 100u; };
      std::snprintf(pData->sTime, sizeof pData->sTime, "%02u%02u%02u,", two(tmv.tm_hour), two(tmv.tm_min),
                    two(tmv.tm_sec));
      std::snprintf(pData->sDate, sizeof pData->sDate, "%02u%02u%02u,", two(tmv.tm_mday), two(tmv.tm_mon + 1),
                    two(tmv.tm_year));
      T_NMEA_vPrintPosition(pos, pData->sPosition);
    }
  }

  // Set even without a fix, so that the navigation sentences still go out in their empty form.
  pData->bNavOutEnabled = bNavWanted ? TRUE : FALSE;
  if (pData->bNavOutEnabled) {
    DB_DATA_TYPE owp{}, dwp{}, trk{}, xte{}, brg{}, dtg{}, dcv{}, ace{}, ppd{};
    // bGPSValid comes first since BWR prints the time gathered with the fix. The navigation items
    // need only be readable.
    if (pData->bGPSValid && bReadable(FCID("IOWP"), &owp) && bReadable(FCID("IDWP"), &dwp) &&
        bReadable(FCID("ITRK"), &trk) && bReadable(FCID("IXTE"), &xte) && bReadable(FCID("IBRG"), &brg) &&
        bReadable(FCID("IDTG"), &dtg) && bReadable(FCID("IDCV"), &dcv) && bReadable(FCID("IACE"), &ace) &&
        bReadable(FCID("IPPD"), &ppd)) {
      pData->bNavValid = TRUE;
      // Only the low byte of these two items counts as the flag.
      pData->bACE = (ace.u32Val & 0xFF) != 0 ? TRUE : FALSE;
      pData->bPPD = (ppd.u32Val & 0xFF) != 0 ? TRUE : FALSE;
      pData->fTRK = trk.fVal;
      pData->fXTE = xte.fVal;
      pData->fBRG = brg.fVal;
      pData->fDTG = dtg.fVal;
      pData->fDCV = dcv.fVal;
      T_NAV_vCopyWaypointName(owp.u32Val, pData->sOrigName, sizeof pData->sOrigName);
      T_NAV_vCopyWaypointName(dwp.u32Val, pData->sDestName, sizeof pData->sDestName);
      // Names travel inside comma-separated fields: a comma or '*' of a name
      // would shift every field after it, so they become blanks.
      for (char *s : {pData->sOrigName, pData->sDestName})
        for (; *s != '\0'; ++s)
          if (*s == ',' || *s == '*' || *s == '$' || *s == '\r' || *s == '\n') *s = ' ';
      POINT pt{};
      T_NAV_vCopyWaypointPoint(dwp.u32Val, &pt);
      POSITION pos{};
      nv_MeterToDegr(&pt, &pos);
      T_NMEA_vPrintPosition(pos, pData->sDestPosition);
    }
  }

  DB_DATA_TYPE dep{}, dpo{}, tmp{};
  // A depth without a readable offset counts as invalid, since DPT prints both.
  pData->bDepthValid = H_DATABASE_bFetchValid(FCID("IDEP"), &dep) && bReadable(FCID("YDPO"), &dpo) ? TRUE : FALSE;
  pData->fDepth = dep.fVal;
  pData->fDepthOffset = dpo.fVal;
  pData->bTempValid = H_DATABASE_bFetchValid(FCID("ITMP"), &tmp) ? TRUE : FALSE;
  pData->fTemp = tmp.fVal;
}

// Sends the depth less the offset, then the offset itself. In metres, a stored 10.0 with an offset
// of 0.5 gives "9.5,0.5", and a listener adding the two gets the stored depth back.
void T_NMEA_vTransmitDPT(NMEA_OUT_DATA *p) {
  if (!p->bNMEAOutEnabled) return;
  if (!p->bDepthValid) return vFormatAndSend("$INDPT,,*");
  vFormatAndSend("$INDPT,%3.1f,%3.1f*", static_cast<double>(fUnits(p->fDepth - p->fDepthOffset, D_DEPTH, U_METRES)),
                 static_cast<double>(fUnits(p->fDepthOffset, D_DEPTH, U_METRES)));
}

// Depends on the GPS switch and a valid fix, although the heading and deviation come from a
// sensor. The deviation and its letter are the ones T_NMEA_vParseHDG kept last.
void T_NMEA_vTransmitHDG(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INHDG,,,V,,V*");
  char heading[16], var[16];
  vFloatField(heading, sizeof heading, p->bSensorHeadingHeld, p->fMagneticSensorHeading);
  vFloatField(var, sizeof var, p->bMagVarHeld, std::fabs(p->fMagneticVariation));
  // Until a sensor has told its deviation letter the field stays empty.
  const char dev[2] = {nmea::cMagDevDirection(), '\0'};
  // Variation goes out as magnitude plus letter; if the store never held it, both fields are
  // empty.
  vFormatAndSend("$INHDG,%s,%3.1f,%s,%s,%s*", heading, static_cast<double>(nmea::fMagDeviation()), dev, var,
                 p->bMagVarHeld ? (p->fMagneticVariation < 0.0f ? "W" : "E") : "");
}

void T_NMEA_vTransmitHDT(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INHDT,,T*");
  char heading[16];
  vFloatField(heading, sizeof heading, p->bHeadingTrueHeld, p->fHeadingTrue);
  vFormatAndSend("$INHDT,%s,T*", heading);
}

// Position and time texts bring their own commas, so the format has none between them:
// "$INGLL,4730.0000,N,00815.0000,E,120000,A*".
void T_NMEA_vTransmitGLL(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INGLL,,,,,,V*");
  vFormatAndSend("$INGLL,%s%sA*", p->sPosition, p->sTime);
}

void T_NMEA_vTransmitVTG(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INVTG,,T,,M,,N,,K*");
  // East variation is positive, so magnetic is true minus variation. Adding 360 first keeps the
  // result from going negative: 5 - 10 + 360 gives 355.
  const double magnetic = std::fmod(static_cast<double>(p->fHeading - p->fMagneticVariation) + 360.0, 360.0);
  vFormatAndSend("$INVTG,%3.1f,T,%3.1f,M,%3.1f,N,%3.1f,K*", static_cast<double>(p->fHeading), magnetic,
                 static_cast<double>(fUnits(p->fSpeed, D_SPEED, U_KNOTS)),
                 static_cast<double>(fUnits(p->fSpeed, D_SPEED, U_KPH)));
}

// Satellites, HDOP, altitude and differential data are fetched here rather than in the snapshot;
// each one missing just leaves its field empty.
void T_NMEA_vTransmitGGA(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INGGA,,,,,,0,,,,,,,,*");
  // Field capacities: a value whose text would not fit is left empty.
  auto field = [](char *out, size_t cap, const char *fmt, double d) {
    // The capacity includes the terminator: in the five bytes of hdop "12.5" fits, while "100.0"
    // is left empty.
    char tmp[32];
    const int n = std::snprintf(tmp, sizeof tmp, fmt, d);
    if (n < 0 || static_cast<size_t>(n) >= cap)
      out[0] = '\0';
    else
      std::memcpy(out, tmp, static_cast<size_t>(n) + 1);
  };
  char sats[3] = "", hdop[5] = "", alt[8] = "", age[8] = "", station[5] = "";
  DB_DATA_TYPE v{};
  if (H_DATABASE_bFetchValid(FCID("ISAN"), &v) && v.u32Val < 100) std::snprintf(sats, sizeof sats, "%02u", v.u32Val);
  if (H_DATABASE_bFetchValid(FCID("IHDP"), &v)) field(hdop, sizeof hdop, "%3.1f", static_cast<double>(v.fVal));
  if (H_DATABASE_bFetchValid(FCID("IALT"), &v)) field(alt, sizeof alt, "%3.1f", static_cast<double>(v.fVal));
  DB_DATA_TYPE a{}, s{};
  // Age and station are filled only for fix indicator 2 and only together. The limit of 10000
  // keeps the station to four digits.
  if (p->nFixIndicator == 2 && H_DATABASE_bFetchValid(FCID("IDGA"), &a) && H_DATABASE_bFetchValid(FCID("IDGS"), &s) &&
      s.u32Val < 10000) {
    field(age, sizeof age, "%3.1f", static_cast<double>(a.fVal));
    std::snprintf(station, sizeof station, "%04u", s.u32Val);
  }
  // The "," passed as an argument yields the two empty geoid separation fields between the
  // altitude unit and the age.
  vFormatAndSend("$INGGA,%s%s%u,%s,%s,%s,M,%s,%s,%s*", p->sTime, p->sPosition, p->nFixIndicator, sats, hdop, alt, ",",
                 age, station);
}

// The date text is ddmmyy, so its characters are placed one by one, with the century fixed as 20.
// The sign is printed apart from the hours because an offset of -30 minutes must read "-00,30",
// and hours of 0 carry no sign.
void T_NMEA_vTransmitZDA(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INZDA,,,,,,*");
  const char *d = p->sDate;
  const int zone = std::abs(p->nLocalTimeZone);
  vFormatAndSend("$INZDA,%s%c%c,%c%c,20%c%c,%s%02d,%02d*", p->sTime, d[0], d[1], d[2], d[3], d[4], d[5],
                 p->nLocalTimeZone < 0 ? "-" : "", zone / 60, zone % 60);
}

void T_NMEA_vTransmitRMC(NMEA_OUT_DATA *p) {
  if (!p->bGPSOutEnabled) return;
  if (!p->bGPSValid) return vFormatAndSend("$INRMC,,V,,,,,,,,,*");
  vFormatAndSend("$INRMC,%sA,%s%3.1f,%3.1f,%s%3.1f,%c*", p->sTime, p->sPosition,
                 static_cast<double>(fUnits(p->fSpeed, D_SPEED, U_KNOTS)), static_cast<double>(p->fHeading), p->sDate,
                 static_cast<double>(std::fabs(p->fMagneticVariation)), cEastWest(p->fMagneticVariation));
}

// A negative cross-track error gives R, zero or positive L, and the distance itself is printed
// without sign. The bearing to the destination fills both of the last two bearing fields.
void T_NMEA_vTransmitAPB(NMEA_OUT_DATA *p) {
  if (!p->bNavOutEnabled) return;
  if (!p->bNavValid) return vFormatAndSend("$INAPB,A,V,,,,V,V,,,,,,,*");
  vFormatAndSend("$INAPB,A,A,%5.3f,%c,N,%c,%c,%3.1f,T,%s,%3.1f,T,%3.1f,T*",
                 static_cast<double>(std::fabs(fUnits(p->fXTE, D_DISTANCE, U_NAUT_MILES))), p->fXTE < 0.0f ? 'R' : 'L',
                 p->bACE ? 'A' : 'V', p->bPPD ? 'A' : 'V', static_cast<double>(p->fTRK), p->sDestName,
                 static_cast<double>(p->fBRG), static_cast<double>(p->fBRG));
}

void T_NMEA_vTransmitBWR(NMEA_OUT_DATA *p) {
  if (!p->bNavOutEnabled) return;
  if (!p->bNavValid) return vFormatAndSend("$INBWR,,,,,,,,,,,,*");
  const double magnetic = std::fmod(static_cast<double>(p->fBRG - p->fMagneticVariation) + 360.0, 360.0);
  vFormatAndSend("$INBWR,%s%s%3.1f,T,%3.1f,M,%5.3f,N,%s*", p->sTime, p->sDestPosition, static_cast<double>(p->fBRG),
                 magnetic, static_cast<double>(fUnits(p->fDTG, D_DISTANCE, U_NAUT_MILES)), p->sDestName);
}

void T_NMEA_vTransmitRMB(NMEA_OUT_DATA *p) {
  if (!p->bNavOutEnabled) return;
  if (!p->bNavValid) return vFormatAndSend("$INRMB,V,,,,,,,,,,,,V*");
  // Cross-track error is capped at 9.99 and distance at 999.9 nautical miles: 12 miles off track
  // prints as "9.990".
  const double xte = std::fmin(std::fabs(static_cast<double>(fUnits(p->fXTE, D_DISTANCE, U_NAUT_MILES))), 9.99);
  const double dtg = std::fmin(static_cast<double>(fUnits(p->fDTG, D_DISTANCE, U_NAUT_MILES)), 999.9);
  vFormatAndSend("$INRMB,A,%5.3f,%c,%s,%s,%s%5.3f,%3.1f,%3.1f,%c*", xte, p->fXTE < 0.0f ? 'R' : 'L', p->sOrigName,
                 p->sDestName, p->sDestPosition, dtg, static_cast<double>(p->fBRG),
                 static_cast<double>(fUnits(p->fDCV, D_SPEED, U_KNOTS)), p->bACE || p->bPPD ? 'A' : 'V');
}

void T_NMEA_vTransmitMTW(NMEA_OUT_DATA *p) {
  if (!p->bNMEAOutEnabled) return;
  if (!p->bTempValid) return vFormatAndSend("$INMTW,,*");
  vFormatAndSend("$INMTW,%3.1f,C*", static_cast<double>(fUnits(p->fTemp, D_TEMPERATURE, U_CELSIUS)));
}

// All sentences of a tick come from one snapshot, so they agree with each other. DPT, HDG and HDT
// go out on every call, APB, BWR, MTW, RMB and RMC on every second, and GLL, VTG, GGA and ZDA on
// every fourth.
void T_NMEA_vHandleTransmit(void) {
  NMEA_OUT_DATA data;
  T_NMEA_vFetchData(&data);
  T_NMEA_vTransmitDPT(&data);
  T_NMEA_vTransmitHDG(&data);
  T_NMEA_vTransmitHDT(&data);
  switch (s_nState) {
    case 0:
    case 2:
      T_NMEA_vTransmitAPB(&data);
      T_NMEA_vTransmitBWR(&data);
      if (s_nState == 0) {
        T_NMEA_vTransmitGLL(&data);
        T_NMEA_vTransmitVTG(&data);
      } else {
        T_NMEA_vTransmitGGA(&data);
        T_NMEA_vTransmitZDA(&data);
      }
      T_NMEA_vTransmitMTW(&data);
      break;
    default:
      T_NMEA_vTransmitRMB(&data);
      T_NMEA_vTransmitRMC(&data);
      break;
  }
  s_nState = (s_nState + 1) % 4;
}
