// The sentence parser: turns one NMEA 0183 sentence (without its start
// character) of a port into data-store items written with the port's
// priority, and keeps the port alive for its supervision.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database_position.h"
#include "database/u_convert.h"
#include "layer_id.h"
#include "nav/t_nav_mark.h"
#include "nav/u_datum.h"
#include "nav/u_geomag.h"
#include "sema_id.h"
#include "system_state.h"
#include "view/u_view.h"
#include "t_nmea_fields.h"
#include "t_nmea_private.h"

namespace {

// The position after the shift to the chosen datum, not the WGS84 one. It is static because its
// address is handed to the store as 'IPOS'.
POSITION s_CurPos = {0.0, 0.0};
U32 s_PriorityUsed = P_UNOWNED;
float s_fMagVar = 0.0f;
// Speed windows, kept apart for the external and the network GPS so that readings of two receivers
// are never averaged together. The indices count sentences without wrapping; the slot is the index
// modulo 10.
float SOG_Samples_10_External[10] = {};
float SOG_Samples_10_Network[10] = {};
U32 Sample_Index_External = 0;
U32 Sample_Index_Network = 0;
// The last course per source, reused while the boat stands still.
float pre_fCourseOvrGnd_External = 0.0f;
float pre_fCourseOvrGnd_Network = 0.0f;
// Holds headings unwrapped, so entries may lie above 360 or below 0; only the average is wrapped
// again.
float TrueHeading_5_Samples[5] = {};
U32 Sample_Index_5 = 0;
float fPreIncomingTrueHeading = 0.0f;
// Deviation and letter of the last HDG, which the output reads through nmea::fMagDeviation and
// nmea::cMagDevDirection. A letter of 0 means none has been heard yet.
float s_fMagDeviation = 0.0f;
char s_cMagDevDirection = 0;
BOOLEAN s_bAisMenuSetup = FALSE;

// The magnetic variation is a slowly varying field: it is computed again only
// when the position moves by more than a hundredth of a degree or a day
// passes, which keeps the parser cheap at several sentences a second.
// The time of a position not given: 'IDTM' when it is needed.
constexpr U32 TIME_OF_STORE = 0xFFFFFFFFu;

// lat and lon are where the variation was computed, not the last position seen, so a slow drift
// adds up until it passes the limit. u32CheckedMs is when the day was last compared.
struct MAGVAR_CACHE {
  bool bValid = false;
  double lat = 0.0, lon = 0.0;
  U32 u32Day = 0;
  U32 u32CheckedMs = 0;
  double dVar = 0.0;
} s_magCache;

double dVariation(double lat, double lon, U32 u32Time) {
  const bool bNear =
      s_magCache.bValid && std::fabs(lat - s_magCache.lat) <= 0.01 && std::fabs(lon - s_magCache.lon) <= 0.01;
  // The store's clock is asked only when the position alone does not settle it.
  if (u32Time == TIME_OF_STORE) {
    // Near the cached place and within a minute of the last day check, the cached value is
    // returned without reading the store.
    if (bNear &&
        H_TICK_u32ElapsedTime(s_magCache.u32CheckedMs, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) < 60000u)
      return s_magCache.dVar;
    // If 'IDTM' is not held the time stays 0, and the variation is computed for day 0.
    u32Time = 0;
    H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);
  }
  const U32 u32Day = u32Time / 86400u;
  // Stamped even when nothing is computed again, which buys another minute without a store read.
  s_magCache.u32CheckedMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (!bNear || u32Day != s_magCache.u32Day) {
    s_magCache.dVar = dMagneticVariation(0.0, lat, lon, u32Time);
    s_magCache.lat = lat;
    s_magCache.lon = lon;
    s_magCache.u32Day = u32Day;
    s_magCache.bValid = true;
  }
  return s_magCache.dVar;
}

// "GGA" at index 2 of the address, ending it.
bool bType(const char *addr, const char *type) {
  // Any two-character talker matches: "GPGGA" and "INGGA" both count as GGA. The length test comes
  // first, so that addr + 2 lies inside the string.
  return std::strlen(addr) == 5 && std::strncmp(addr + 2, type, 3) == 0;
}

// fmod keeps the sign of its argument, hence the correction: 725 gives 5, and -10 gives 350.
float fWrap360(float f) {
  f = std::fmod(f, 360.0f);
  if (f < 0.0f) f += 360.0f;
  return f;
}

void vWriteHeading(FOURCHARID id, float f, U32 prio) { nmea::vWriteFloat(id, f, prio, D_HEADING); }

// Degrees from DDMM.MMMM (nDegreeDigits 2) or DDDMM.MMMM (3) and a
// hemisphere letter; false when either is missing or wrong.
bool bDegrees(const char *value, const char *hemi, int nDegreeDigits, char pos, char neg, double *pDeg) {
  // At least one character must follow the degree digits. "4730.5" with "S" gives 47 + 30.5 / 60 =
  // 47.5083, stored as -47.5083.
  const int len = static_cast<int>(std::strlen(value));
  if (len < nDegreeDigits + 1) return false;
  for (int i = 0; i < nDegreeDigits; ++i)
    if (value[i] < '0' || value[i] > '9') return false;
  double minutes = 0.0;
  // Minutes of 60 or more mean a damaged field, not a carry into the next degree.
  if (!nmeafield::bNumber(value + nDegreeDigits, &minutes) || minutes < 0.0 || minutes >= 60.0) return false;
  int whole = 0;
  for (int i = 0; i < nDegreeDigits; ++i) whole = whole * 10 + (value[i] - '0');
  const double deg = whole + minutes / 60.0;
  if (hemi[0] == pos && hemi[1] == '\0')
    *pDeg = deg;
  else if (hemi[0] == neg && hemi[1] == '\0')
    *pDeg = -deg;
  else
    return false;
  return true;
}

// The four position fields, without publishing.
bool bReadLatLon(char **pp, double *pLat, double *pLon) {
  // Reads through all four fields before judging them, so on success the caller stands at the
  // field after the longitude letter.
  char *lat = nullptr, *ns = nullptr, *lon = nullptr, *ew = nullptr;
  if (!nmeafield::bNext(pp, &lat) || !nmeafield::bNext(pp, &ns) || !nmeafield::bNext(pp, &lon) ||
      !nmeafield::bNext(pp, &ew))
    return false;
  // The range is tested last because the degree digits alone would allow 99 and 999. After a
  // failure the outputs may already be partly written.
  return bDegrees(lat, ns, 2, 'N', 'S', pLat) && bDegrees(lon, ew, 3, 'E', 'W', pLon) && std::fabs(*pLat) <= 90.0 &&
         std::fabs(*pLon) <= 180.0;
}

// Returns the marker, not a time, so that dVariation reads the clock only if its cache does not
// settle the matter.
U32 u32CurrentTime(void) { return TIME_OF_STORE; }

// A field that must end with a comma; false at the end of the sentence.
bool bFieldNumber(char **pp, double *pd, bool *pbPresent) {
  // Two answers: the return value says whether a field was there, *pbPresent whether it held a
  // number. An empty field returns true with *pbPresent false.
  char *f = nullptr;
  if (!nmeafield::bNext(pp, &f)) return false;
  *pbPresent = nmeafield::bNumber(f, pd);
  return true;
}

// Each item is written as soon as its field is read, so a sentence that breaks off leaves the
// earlier items updated. The gateway record goes out only when the whole sentence was read.
void vParseGGA(char *p, NMEA_PORT_INFO *pPort) {
  GGA_GPS_DATA &g = pPort->pGatewayGPSData->GGA_Data;
  std::memset(&g, 0, sizeof g);
  const U32 prio = pPort->GPSWritePriority;
  char *f = nullptr;
  // Skipped: date and time are taken from RMC, which carries both.
  if (!nmeafield::bNext(&p, &f)) return;  // time
  double lat = 0.0, lon = 0.0;
  auto noFix = [&] {
    pPort->u32PFI = 0;
    nmea::vWriteU32(FCID("IPFI"), 0, prio, D_UNSIGNED32);
  };
  // Empty or wrong position fields also withdraw the fix, so an older fix indicator does not stand
  // beside a position that has stopped coming.
  if (!bReadLatLon(&p, &lat, &lon)) {
    noFix();
    return;
  }
  g.Latitude = static_cast<float>(lat);
  g.Longitude = static_cast<float>(lon);
  double d = 0.0;
  bool bHas = false;
  if (!bFieldNumber(&p, &d, &bHas)) return;
  // An empty, zero or negative fix field is no fix.
  const U32 u32Fix = bHas && d > 0.0 ? static_cast<U32>(d) : 0;
  // Without a fix the receiver's position is not a position.
  if (u32Fix > 0) {
    POSITION pos = {lat, lon};
    if (!T_NMEA_bUpdateLatLon(&pos, u32CurrentTime(), prio)) {
      noFix();
      return;
    }
  }
  // Reached only after the position was stored or when there is no fix, so a positive 'IPFI' is
  // never written for a position that was refused.
  pPort->u32PFI = u32Fix;
  nmea::vWriteU32(FCID("IPFI"), u32Fix, prio, D_UNSIGNED32);
  g.FixType = static_cast<U16>(u32Fix);
  if (!bFieldNumber(&p, &d, &bHas)) return;
  U32 u32Sats = bHas && d > 0.0 ? static_cast<U32>(d) : 0;
  // With a fix, an empty or zero satellite count is stored as 12; without a fix it stays 0.
  if (u32Sats == 0 && u32Fix != 0) u32Sats = 12;
  nmea::vWriteU32(FCID("ISAN"), u32Sats, prio, D_UNSIGNED32);
  g.NumberSatellites = static_cast<U16>(u32Sats);
  if (!bFieldNumber(&p, &d, &bHas)) return;
  const float fHdop = bHas ? static_cast<float>(d) : 0.0f;
  nmea::vWriteFloat(FCID("IHDP"), fHdop, prio, D_FLOAT);
  g.HDOP = fHdop;
  // Here the position error is estimated from HDOP: 1.2 gives 6.36. PUBX and PSRF sentences bring
  // a figure of their own through vParsePUBX and vParsePSRF.
  if (pPort->eGPSType == GPS_TYPE_LEGACY || pPort->eSourceID == ID_NMEA2K_GPS) {
    pPort->fPositionError = fHdop * 5.3f;
    nmea::vWriteFloat(FCID("IEPE"), pPort->fPositionError, prio, D_DISTANCE);
  }
  if (!bFieldNumber(&p, &d, &bHas)) return;
  const float fAlt = bHas ? static_cast<float>(d) : 0.0f;
  g.Altitude = fAlt;
  // The store gets the altitude in the internal depth unit, while the gateway record keeps metres.
  nmea::vWriteFloat(FCID("IALT"), static_cast<float>(dConvertToInternal(fAlt, D_DEPTH, U_METRES)), prio, D_DEPTH);
  // Passes over the altitude unit, the geoid separation and its unit.
  for (int i = 0; i < 3; ++i)
    if (!nmeafield::bNext(&p, &f)) return;
  if (!bFieldNumber(&p, &d, &bHas)) return;
  g.AgeDifferential = bHas ? static_cast<float>(d) : 0.0f;
  nmea::vWriteFloat(FCID("IDGA"), g.AgeDifferential, prio, D_FLOAT);
  // The station is the last field and no comma ends it, so bNext does not fit here.
  const char *station = nmeafield::pcLast(p);
  g.ReferenceStation = static_cast<U16>(station != nullptr ? std::atoi(station) : 0);
  nmea::vWriteU32(FCID("IDGS"), g.ReferenceStation, prio, D_UNSIGNED32);
  g.PositionError = pPort->fPositionError;
  nmea::vSendGatewayData(pPort, GW_GGA_Data, &g, sizeof g);
}

// Below the threshold a GPS course is mostly noise, so the stored heading is written again
// instead. With a threshold of 0.09, a speed of 0.05 keeps the old heading. If the store holds
// none, the course is used after all.
float fHeadingHold(BOOLEAN bValid, float fCourse, float fSpeed, float fThreshold, U32 prio) {
  float f = fCourse;
  if (!bValid || fSpeed < fThreshold) {
    // The boat is still (or has no course): the heading stays.
    if (!H_DATABASE_bFetchFloat(FCID("IHDG"), &f, nullptr, nullptr)) f = fCourse;
  }
  vWriteHeading(FCID("IHDG"), f, prio);
  return f;
}

void vParseHDT(char *p, NMEA_PORT_INFO *pPort) {
  char *f = nullptr;
  double d = 0.0;
  if (!nmeafield::bNext(&p, &f) || !nmeafield::bNumber(f, &d)) return;
  vWriteHeading(FCID("IHDT"), static_cast<float>(d), pPort->GPSWritePriority);
  pPort->pGatewayGPSData->HDT_Data.TrueHeading = static_cast<float>(d);
  nmea::vSendGatewayData(pPort, GW_HDT_Data, &pPort->pGatewayGPSData->HDT_Data, sizeof(HDT_GPS_DATA));
}

// Writes 'IHDM', the same item as T_NMEA_vParseHDG, so a port sending both sentences updates it
// twice.
void vParseHDM(char *p, NMEA_PORT_INFO *pPort) {
  char *f = nullptr;
  double d = 0.0;
  if (!nmeafield::bNext(&p, &f) || !nmeafield::bNumber(f, &d)) return;
  vWriteHeading(FCID("IHDM"), static_cast<float>(d), pPort->GPSWritePriority);
  pPort->pGatewayGPSData->HDM_Data.MagneticHeading = static_cast<float>(d);
  nmea::vSendGatewayData(pPort, GW_HDM_Data, &pPort->pGatewayGPSData->HDM_Data, sizeof(HDM_GPS_DATA));
}

// The rate is stored only with status A and a number. Otherwise 'IROT' is left alone, and the
// gateway is still told through DATA_INVALID.
void vParseROT(char *p, NMEA_PORT_INFO *pPort) {
  ROT_GPS_DATA &r = pPort->pGatewayGPSData->ROT_Data;
  char *f = nullptr;
  double d = 0.0;
  if (!nmeafield::bNext(&p, &f)) return;
  const bool bRate = nmeafield::bNumber(f, &d);
  const char *status = nmeafield::pcUpTo(p);
  if (status[0] == 'A' && bRate) {
    r.RateOfTurn = static_cast<float>(d);
    r.eStatus = DATA_VALID;
    nmea::vWriteFloat(FCID("IROT"), r.RateOfTurn, pPort->GPSWritePriority, D_FLOAT);
  } else {
    r.eStatus = DATA_INVALID;
  }
  nmea::vSendGatewayData(pPort, GW_ROT_Data, &r, sizeof r);
}

void vParsePUBX(const char *addr, char *p, NMEA_PORT_INFO *pPort) {
  // Any PUBX sentence marks the receiver, which also turns off the speed averaging in
  // T_NMEA_vParseRMC. Only PUBXEPE is read further, for its last field.
  pPort->eGPSType = GPS_TYPE_UBLOX;
  if (std::strcmp(addr, "PUBXEPE") != 0) return;
  const char *v = nmeafield::pcLast(p);
  double d = 0.0;
  if (v != nullptr && nmeafield::bNumber(v, &d)) {
    pPort->fPositionError = static_cast<float>(d);
    nmea::vWriteFloat(FCID("IEPE"), pPort->fPositionError, pPort->GPSWritePriority, D_DISTANCE);
  }
}

void vParsePSRF(const char *addr, char *p, NMEA_PORT_INFO *pPort) {
  // A compass already online keeps its type; any other port becomes a Navman one.
  if (!(pPort->eGPSType == GPS_TYPE_COMPASS && pPort->eState == NMEA_STATE_ONLINE)) pPort->eGPSType = GPS_TYPE_NAVMAN;
  // For the external GPS this also records 38400 as the port's new baud rate, whichever PSRF
  // sentence arrived.
  if (pPort->eSourceID == ID_EXTERNAL_GPS && pPort->pSerialInfo != nullptr) pPort->pSerialInfo->nNewBaudRate = 38400;
  if (std::strcmp(addr, "PSRFEPE") != 0) return;
  char *f1 = nullptr, *f2 = nullptr, *f3 = nullptr, *f4 = nullptr;
  if (!nmeafield::bNext(&p, &f1) || !nmeafield::bNext(&p, &f2) || !nmeafield::bNext(&p, &f3)) return;
  if (std::strcmp(f2, "A") != 0) return;
  // The fourth field may close the sentence with no comma after it, in which case bNext fails and
  // the rest is taken as the last field.
  if (!nmeafield::bNext(&p, &f4)) f4 = const_cast<char *>(nmeafield::pcLast(p));
  double d = 0.0;
  if (f4 != nullptr && nmeafield::bNumber(f4, &d)) {
    pPort->fPositionError = static_cast<float>(d);
    nmea::vWriteFloat(FCID("IEPE"), pPort->fPositionError, pPort->GPSWritePriority, D_DISTANCE);
  }
}

bool bIsAisType(const char *addr, const char *type) { return bType(addr, type); }

bool bIsAisSentence(const char *addr) {
  return bIsAisType(addr, "VDM") || bIsAisType(addr, "VDO") || bIsAisType(addr, "BBM") || bIsAisType(addr, "ABM");
}

bool bIsAisReceiverPort(const NMEA_PORT_INFO *pPort) {
  return pPort->eSourceID == ID_EXTERNAL_AIS || pPort->eSourceID == ID_EXTERNAL_AIS2;
}

// The AIS menus once a run, the AIS mark on every AIS receiver's port that
// hears AIS, and a VDM to the decoder while AIS is on.
void vTakeAisSentence(const char *addr, const char *text, NMEA_PORT_INFO *pPort) {
  if (!s_bAisMenuSetup) {
    T_NMEA_vSetupAisMenus();
    s_bAisMenuSetup = TRUE;
  }
  // The code here only ever sets this mark. From then on T_NMEA_vParseSentence drops the port's
  // GPS sentences, so the log line appears once per port.
  if (bIsAisReceiverPort(pPort) && !pPort->bChannelIsAIS) {
    log_me("NMEA: AIS heard on source %u, its positions are not the boat's", static_cast<unsigned>(pPort->eSourceID));
    pPort->bChannelIsAIS = TRUE;
  }
  // The other AIS types have done their part by marking the port; only VDM goes to the decoder.
  if (!bIsAisType(addr, "VDM")) return;
  BOOLEAN bAis = FALSE, bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, &bValid, nullptr) || !bAis) return;
  U32 u32Time = 0;
  // If 'IDTM' is not held, the decoder gets time 0.
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);
  T_NMEA_vAisDecodeAndRecompute(text, u32Time, pPort->eSourceID);
}

}  // namespace

float nmea::fMagDeviation(void) { return s_fMagDeviation; }
char nmea::cMagDevDirection(void) { return s_cMagDevDirection; }

// Windows and indices must be cleared together: the indices tell how many slots are filled, so an
// index left high would count zeroed slots as readings.
void T_NMEA_vResetParser(void) {
  s_CurPos = {0.0, 0.0};
  s_PriorityUsed = P_UNOWNED;
  s_fMagVar = 0.0f;
  std::memset(SOG_Samples_10_External, 0, sizeof SOG_Samples_10_External);
  std::memset(SOG_Samples_10_Network, 0, sizeof SOG_Samples_10_Network);
  Sample_Index_External = Sample_Index_Network = 0;
  pre_fCourseOvrGnd_External = pre_fCourseOvrGnd_Network = 0.0f;
  std::memset(TrueHeading_5_Samples, 0, sizeof TrueHeading_5_Samples);
  Sample_Index_5 = 0;
  fPreIncomingTrueHeading = 0.0f;
  s_fMagDeviation = 0.0f;
  s_cMagDevDirection = 0;
  s_bAisMenuSetup = FALSE;
  s_magCache = MAGVAR_CACHE{};
}

BOOLEAN T_NMEA_bUpdateLatLon(POSITION *NewPos, U32 TimeOfPos, U32 DBWritePriority) {
  POINT pt = {0, 0};
  // A position that cannot be converted is refused before anything is written.
  if (nv_DegrToMeter(NewPos, &pt) != 0x80000000u) return FALSE;
  // As one, so that the navigation tick never takes this fix's latitude with the last one's longitude.
  H_DATABASE_bUpdatePosition(pt.y, pt.x, DBWritePriority, nmea::ITEM_TIMEOUT_S);
  // Computed from the WGS84 position, before the datum shift below.
  s_fMagVar = static_cast<float>(dVariation(NewPos->lat, NewPos->lon, TimeOfPos));
  nmea::vWriteFloat(FCID("IMGV"), s_fMagVar, DBWritePriority, D_UNKNOWN);
  U32 u32Datum = 0;
  // Without a datum setting 'ILTD', 'ILND' and 'IPOS' are not written, yet the position itself
  // counts as updated and TRUE is returned.
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    double lat = NewPos->lat, lon = NewPos->lon;
    WGS84_2_Datum(NewPos->lat, NewPos->lon, &lat, &lon, static_cast<DATUM_PLANE>(u32Datum));
    nmea::vWriteFloat(FCID("ILTD"), static_cast<float>(lat), DBWritePriority, D_POSITION_LAT);
    nmea::vWriteFloat(FCID("ILND"), static_cast<float>(lon), DBWritePriority, D_POSITION_LON);
    s_CurPos.lat = lat;
    s_CurPos.lon = lon;
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("IPOS"), &s_CurPos, DBWritePriority, D_POINTER, nullptr,
                                            nmea::ITEM_TIMEOUT_S);
    s_PriorityUsed = DBWritePriority;
  }
  return TRUE;
}

// Reads the four fields and publishes them at once. Either output pointer may be null. FALSE means
// bad fields or a refused conversion; in the second case the outputs have already been set.
BOOLEAN T_NMEA_bParseLatLon(char **ppSentence, U32 GPSSourceWritePriority, double *pf_ParsedLat, double *pf_ParsedLon) {
  double lat = 0.0, lon = 0.0;
  if (!bReadLatLon(ppSentence, &lat, &lon)) return FALSE;
  if (pf_ParsedLat != nullptr) *pf_ParsedLat = lat;
  if (pf_ParsedLon != nullptr) *pf_ParsedLon = lon;
  POSITION pos = {lat, lon};
  return T_NMEA_bUpdateLatLon(&pos, u32CurrentTime(), GPSSourceWritePriority);
}

float T_NMEA_fUpdateHeading(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd, U32 GPSSourceWritePriority) {
  return fHeadingHold(bCOGValid, fCourseOvrGnd, fSpeedOvrGnd, 0.25f, GPSSourceWritePriority);
}

// RMC uses lower thresholds than T_NMEA_fUpdateHeading: 0.09 for the external GPS and 0.12 for
// other sources, against 0.25. The speed is in the internal unit, not knots.
float T_NMEA_fUpdateHeading_RMC(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd,
                                NMEA_PORT_INFO *pNMEAPortInfo) {
  const float fThreshold = pNMEAPortInfo->eSourceID == ID_EXTERNAL_GPS ? 0.09f : 0.12f;
  return fHeadingHold(bCOGValid, fCourseOvrGnd, fSpeedOvrGnd, fThreshold, pNMEAPortInfo->GPSWritePriority);
}

void T_NMEA_vCalulateMovingAvgSOGAndCOG(float fSpeed, U8 u8Samples, U32 u32Index, float *pfSamples, float *pfResult) {
  if (u8Samples == 0) return;
  // The index runs on without limit and the remainder picks the slot: with 10 samples, index 12
  // overwrites slot 2.
  pfSamples[u32Index % u8Samples] = fSpeed;
  // Until the window is full only the samples taken count: slots never
  // filled are no speed of 0, and a boat under way would read slow at start.
  const U32 u32Taken = u32Index < u8Samples ? u32Index + 1 : u8Samples;
  // The sum is built anew each time, so no rounding error gathers. Readings 1, 2 and 3 at indices
  // 0 to 2 give 6 / 3 = 2.
  float sum = 0.0f;
  for (U32 i = 0; i < u32Taken; ++i) sum += pfSamples[i];
  *pfResult = sum / static_cast<float>(u32Taken);
}

// Takes position, speed, course and time in sentence order and stores each as it goes, so a bad
// date at the end does not undo the position or speed. The clock, the view signal and the gateway
// record are reached only with a good date.
void T_NMEA_vParseRMC(char *p, NMEA_PORT_INFO *pPort) {
  RMC_GPS_DATA &g = pPort->pGatewayGPSData->RMC_Data;
  std::memset(&g, 0, sizeof g);
  const U32 prio = pPort->GPSWritePriority;
  char *time = nullptr, *status = nullptr;
  if (!nmeafield::bNext(&p, &time) || std::strlen(time) < 6) return;
  // Any status but A ends here with nothing stored.
  if (!nmeafield::bNext(&p, &status) || std::strcmp(status, "A") != 0) return;
  if (!T_NMEA_bParseLatLon(&p, prio, &pPort->RMC_Lat, &pPort->RMC_Lon)) return;
  g.Latitude = static_cast<float>(pPort->RMC_Lat);
  g.Longitude = static_cast<float>(pPort->RMC_Lon);
  char *f = nullptr;
  double d = 0.0;
  if (!nmeafield::bNext(&p, &f)) return;
  const float fKnots = nmeafield::bNumber(f, &d) ? static_cast<float>(d) : 0.0f;
  g.SpeedOvrGnd = fKnots;
  float fSpeed = static_cast<float>(dConvertToInternal(fKnots, D_SPEED, U_KNOTS));
  if (!nmeafield::bNext(&p, &f)) return;
  // An empty course is remembered as such, since 0 would read as north; T_NMEA_fUpdateHeading_RMC
  // then keeps the old heading.
  const BOOLEAN bCourse = nmeafield::bNumber(f, &d) ? TRUE : FALSE;
  float fCourse = bCourse ? static_cast<float>(d) : 0.0f;

  const bool bExt = pPort->eSourceID == ID_EXTERNAL_GPS;
  const bool bNet = pPort->eSourceID == ID_NETWORK_GPS;
  // Averaging is for the external and network GPS only, and not for a u-blox receiver. Other cases
  // store the speed as received.
  if (bCourse && (bExt || bNet) && pPort->eGPSType != GPS_TYPE_UBLOX) {
    float *samples = bExt ? SOG_Samples_10_External : SOG_Samples_10_Network;
    U32 &index = bExt ? Sample_Index_External : Sample_Index_Network;
    float &preCourse = bExt ? pre_fCourseOvrGnd_External : pre_fCourseOvrGnd_Network;
    // A repeated position at a crawl is a boat standing still.
    if (pPort->RMC_Lat == pPort->RMC_pre_Lat && pPort->RMC_Lon == pPort->RMC_pre_Lon && fSpeed <= 0.09f) {
      fSpeed = 0.0f;
      fCourse = preCourse;
    }
    // The speed is passed by value, so the same variable can take the result. A standstill enters
    // the window as 0 and pulls the average down over the next sentences.
    T_NMEA_vCalulateMovingAvgSOGAndCOG(fSpeed, 10, index, samples, &fSpeed);
    // Raised before the parity test below. With 'CGPS' naming this source, the first sentence is
    // not written, the second is, and so on; with neither source named, each sentence is written.
    ++index;
    pPort->RMC_pre_Lat = pPort->RMC_Lat;
    pPort->RMC_pre_Lon = pPort->RMC_Lon;
    preCourse = fCourse;
    U32 u32Cgps = 0;
    H_DATABASE_bFetchU32(FCID("CGPS"), &u32Cgps, nullptr, nullptr);
    bool bWrite = true;
    if (u32Cgps == ID_EXTERNAL_GPS)
      bWrite = Sample_Index_External % 2 == 0;
    else if (u32Cgps == ID_NETWORK_GPS)
      bWrite = Sample_Index_Network % 2 == 0;
    if (bWrite) nmea::vWriteFloat(FCID("ISOG"), fSpeed, prio, D_SPEED);
  } else {
    nmea::vWriteFloat(FCID("ISOG"), fSpeed, prio, D_SPEED);
  }
  // Uses the averaged speed, so one jumpy reading does not decide whether the heading is held.
  const float fHeading = T_NMEA_fUpdateHeading_RMC(bCourse, fCourse, fSpeed, pPort);
  // Without a course the gateway gets 0.0001 instead of the held heading.
  g.CourseOvrGnd = bCourse ? fHeading : 0.0001f;
  char *date = nullptr;
  // In a short RMC the date is the last field and has no comma after it.
  if (!nmeafield::bNext(&p, &date)) date = const_cast<char *>(nmeafield::pcLast(p));
  if (date == nullptr || std::strlen(date) < 6) return;
  auto two = [](const char *s) { return (s[0] - '0') * 10 + (s[1] - '0'); };
  for (int i = 0; i < 6; ++i)
    if (time[i] < '0' || time[i] > '9' || date[i] < '0' || date[i] > '9') return;
  struct tm t = {};
  t.tm_hour = two(time);
  t.tm_min = two(time + 2);
  t.tm_sec = two(time + 4);
  t.tm_mday = two(date);
  // tm_mon counts from 0 and tm_year from 1900: "0624" becomes month 5 and year 124, June 2024.
  t.tm_mon = two(date + 2) - 1;
  t.tm_year = two(date + 4) + 100;
  // The receiver's time is UTC whatever zone this computer is set to.
  const time_t secs = timegm(&t);
  // Dates before 1970 and failed conversions would turn into huge unsigned times.
  if (secs < 0) return;
  const U32 u32Time = static_cast<U32>(secs);
  nmea::vWriteU32(FCID("ITME"), u32Time, prio, D_DATETIME);
  nmea::vWriteU32(FCID("IDTM"), u32Time, prio, D_DATETIME);
  // Each RMC with a good date and time also sets the computer's clock.
  L_UTILS_vSetSysDate(u32Time);
  const LAYER_ID eView = U_VIEW_eCurrentView();
  // Signalled after position, heading and time are stored, so a chart redrawn now finds the new
  // values.
  if (T_NAV_bIsMyChartView(eView) || T_NAV_bIsMyBirdsEyeView(eView)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  g.Time = u32Time;
  nmea::vSendGatewayData(pPort, GW_RMC_Data, &g, sizeof g);
}

// Stores the sensor heading first, then builds a smoothed true heading from it. A missing
// deviation letter or variation ends the work early: 'IHDM' is then updated, but neither 'IHDC'
// nor the gateway record.
void T_NMEA_vParseHDG(char *p, NMEA_PORT_INFO *pPort) {
  HDG_GPS_DATA &g = pPort->pGatewayGPSData->HDG_Data;
  std::memset(&g, 0, sizeof g);
  const U32 prio = pPort->GPSWritePriority;
  char *f = nullptr;
  double d = 0.0;
  if (!nmeafield::bNext(&p, &f) || !nmeafield::bNumber(f, &d)) return;
  float fHeading = static_cast<float>(d);
  S32 s32Offset = 0;
  // The user's offset can push the sum out of range, hence the wrap on the next step: 355 with an
  // offset of 10 gives 5.
  if (H_DATABASE_bFetchS32(FCID("SCHO"), &s32Offset, nullptr, nullptr)) fHeading += static_cast<float>(s32Offset);
  fHeading = fWrap360(fHeading);
  vWriteHeading(FCID("IHDM"), fHeading, prio);
  g.MagSensorHeading = fHeading;
  if (!nmeafield::bNext(&p, &f)) return;
  s_fMagDeviation = nmeafield::bNumber(f, &d) ? static_cast<float>(d) : 0.0f;
  g.MagneticDeviation = s_fMagDeviation;
  if (!nmeafield::bNext(&p, &f) || (std::strcmp(f, "E") != 0 && std::strcmp(f, "W") != 0)) return;
  s_cMagDevDirection = f[0];
  if (!nmeafield::bNext(&p, &f)) return;
  float fVar = nmeafield::bNumber(f, &d) ? static_cast<float>(d) : 0.0f;
  const char *letter = nmeafield::pcLast(p);
  // With no further field found, the letter is looked for at the current place.
  if (letter == nullptr) letter = p;
  if (std::strcmp(letter, "W") == 0)
    fVar = -fVar;
  else if (std::strcmp(letter, "E") != 0)
    return;
  // Signed from here on, east positive, so true heading is magnetic plus variation: 355 with 10 E
  // gives 5.
  g.MagneticVariation = fVar;
  float fTrue = fWrap360(fHeading + fVar);
  float fOut = fTrue;
  const U32 slot = Sample_Index_5 % 5;
  if (Sample_Index_5 < 5) {
    // Passed through, but kept unwrapped against the one before, so that a
    // start across north does not average 359 and 1 into 180.
    if (Sample_Index_5 > 0) {
      // Adding 4 modulo 5 steps back one slot, from slot 0 to slot 4.
      const float prev = TrueHeading_5_Samples[(slot + 4) % 5];
      // After 359 a reading of 1 is kept as 361. The later average of such values lies near 360
      // and wraps back to north.
      if (prev - fTrue > 180.0f) fTrue += 360.0f;
      if (prev - fTrue < -180.0f) fTrue -= 360.0f;
    }
    TrueHeading_5_Samples[slot] = fTrue;
  } else {
    const float prev = TrueHeading_5_Samples[(slot + 4) % 5];
    if (prev - fTrue > 180.0f) {
      // Keeps the window from climbing by 360 with each clockwise turn. With 719 stored and 1
      // coming in, the slots drop by 360, so 719 becomes 359 and the new value 361.
      if (fPreIncomingTrueHeading > 270.0f && fTrue < 90.0f && prev > 360.0f)
        for (float &s : TrueHeading_5_Samples) s -= 360.0f;
      fTrue += 360.0f;
    } else if (prev - fTrue < -180.0f) {
      // The same for anticlockwise turns: with -359 stored and 359 coming in, the slots rise to
      // around 1 and the new value becomes -1.
      if (fPreIncomingTrueHeading < 90.0f && fTrue > 270.0f && prev < -270.0f)
        for (float &s : TrueHeading_5_Samples) s += 360.0f;
      fTrue -= 360.0f;
    }
    TrueHeading_5_Samples[slot] = fTrue;
    float sum = 0.0f;
    for (float s : TrueHeading_5_Samples) sum += s;
    fOut = sum / 5.0f;
  }
  // Kept wrapped and unsmoothed, because the tests above compare it with compass limits, not with
  // the unwrapped window.
  fPreIncomingTrueHeading = fWrap360(fHeading + fVar);
  ++Sample_Index_5;
  fOut = fWrap360(fOut);
  // The index was just raised, so the first, third and fifth sentences write 'IHDC' and those
  // between do not. The gateway gets each one.
  if (Sample_Index_5 % 2 == 1) vWriteHeading(FCID("IHDC"), fOut, prio);
  nmea::vSendGatewayData(pPort, GW_HDG_Data, &g, sizeof g);
}

// Entry point for a sentence of any port. The order of the checks matters: remote commands first,
// then sharing, then the system state, then AIS, and only then the boat's own data.
void T_NMEA_vParseSentence(char *pSentence, NMEA_PORT_INFO *pPort) {
  if (pSentence == nullptr || pPort == nullptr) return;
  char text[NMEA_SENTENCE_SIZE + 1];
  // Works on a copy cut to NMEA_SENTENCE_SIZE, which leaves the caller's text as it was. strncpy
  // does not terminate a text that fills the buffer, so the next line does.
  std::strncpy(text, pSentence, NMEA_SENTENCE_SIZE);
  text[NMEA_SENTENCE_SIZE] = '\0';
  char addr[NMEA_SENTENCE_SIZE + 1];
  std::memcpy(addr, text, sizeof addr);
  // Cut in a second copy, so that text stays whole for sharing and for the AIS decoder.
  if (char *comma = std::strchr(addr, ',')) *comma = '\0';
  if (std::strncmp(addr, "PQVL", 4) == 0) {
    // atoi stops at the first non-digit: "PQVL101" gives 101. These numbers are handled before
    // sharing and the system state, so they are neither passed on nor held back by playback.
    const int n = std::atoi(addr + 4);
    if ((n >= 100 && n <= 103) || n == 125) {
      T_NMEA_vHandleRemoteSentence(text);
      return;
    }
  }
  // Network ports are left out; passing on what came from another unit could send it round in
  // circles.
  if (pPort->ePortType == NMEA_PORT_TYPE_SERIAL || pPort->ePortType == NMEA_PORT_TYPE_GATEWAY)
    T_NMEA_bSendToNetworkDestinations(text, pPort->eSourceID);
  const U32 st = nmea::s_u32SystemState;
  // Tested after the sharing, so live sentences still reach the network during playback but do not
  // touch the store.
  if (st == STATE_PLAYBACK) return;
  pPort->bSentenceReceived = TRUE;
  // Each sentence is taken for what it is: an AIS sentence is AIS data on
  // whatever port it came, and never makes a GPS port's own sentences AIS.
  if (bIsAisSentence(addr)) {
    // Reached in simulation as well, since that state is tested only below: AIS targets stay live
    // while the boat's own data is simulated.
    vTakeAisSentence(addr, text, pPort);
    return;
  }
  if (st == STATE_SIMULATION) return;
  // An AIS receiver's port: its GPS sentences are not the boat's.
  if (pPort->bChannelIsAIS) return;
  char *p = std::strchr(text, ',');
  char empty[1] = {'\0'};
  // A sentence without a comma gives the parsers an empty string rather than a null pointer.
  p = p != nullptr ? p + 1 : empty;
  if (bType(addr, "GGA")) {
    vParseGGA(p, pPort);
  } else if (bType(addr, "RMC")) {
    T_NMEA_vParseRMC(p, pPort);
  } else if (bType(addr, "HDG")) {
    T_NMEA_vParseHDG(p, pPort);
  } else if (bType(addr, "HDT")) {
    vParseHDT(p, pPort);
  } else if (bType(addr, "HDM")) {
    vParseHDM(p, pPort);
  } else if (bType(addr, "ROT")) {
    vParseROT(p, pPort);
  } else if (bType(addr, "GSA")) {
    T_NMEA_vParseGSA(p, pPort);
  } else if (bType(addr, "GSV")) {
    T_NMEA_vParseGSV(p, pPort);
  } else if ((bType(addr, "TXT") || std::strcmp(addr, "PEMT") == 0) && pPort->ePortType == NMEA_PORT_TYPE_SERIAL) {
    // A TXT or PEMT sentence on a serial port starts the GPS set-up again with a hot reset.
    T_NMEA_vInitializeGPS(NMEA_RESET_HOT, pPort);
  } else if (std::strncmp(addr, "PUBX", 4) == 0) {
    vParsePUBX(addr, p, pPort);
  } else if (std::strncmp(addr, "PSRF", 4) == 0) {
    vParsePSRF(addr, p, pPort);
  } else if (std::strncmp(addr, "PQVL", 4) == 0) {
    const int n = std::atoi(addr + 4);
    // Other PQVL numbers return here and so do not count as a GPS heard on the port.
    if (n != 151 && n != 160) return;
    T_NMEA_vHandleCompassSentence(text, pPort);
  }
  // Also reached when a parser gave up on its fields or the type is unknown: receiving the
  // sentence is what counts, not its content.
  T_NMEA_vGPSDetected(pPort);
}
