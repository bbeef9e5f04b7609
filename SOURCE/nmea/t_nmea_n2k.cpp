// The NMEA 2000 GPS as the unit's position (command 77): the adaptor's items
// are collected, and once time, position, heading and speed have each come
// at least once, every further item makes GGA and RMC texts (and the
// gateway's satellite sentences) that the NMEA 2000 port parses like
// received ones. Their "*55" is no checksum: the texts go to the parser directly.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Nmea2k/n2k_source.h"
#include "database/u_convert.h"
#include "network/t_ethbcast.h"
#include "t_nmea_private.h"

namespace {

constexpr U32 READY_TIME = 0x1;
constexpr U32 READY_POSITION = 0x10;
constexpr U32 READY_HEADING = 0x100;
constexpr U32 READY_SPEED = 0x1000;
constexpr U32 READY_ALL = READY_TIME | READY_POSITION | READY_HEADING | READY_SPEED;

struct N2K_REFEED {
  char sPosition[NMEA_POSITION_TEXT];
  char sTime[8];
  char sDate[8];
  U32 nFixIndicator;
  float fHeading;
  float fSpeed;  // m/s
  float fHDOP;
  float fAlt;
  U32 u32Ready;
};

N2K_REFEED s_n2k;

void vParseOnPort(char *pcText) {
  NMEA_PORT_INFO *p = nmea::s_NMEAPortInfo[PORT_INDEX_NMEA2K_GPS];
  if (p != nullptr) T_NMEA_vParseSentence(pcText, p);
}

void vRefeed() {
  char sentence[NMEA_SENTENCE_SIZE + 1];
  char hdop[16], alt[16];
  std::snprintf(hdop, sizeof hdop, "%3.1f", static_cast<double>(s_n2k.fHDOP));
  std::snprintf(alt, sizeof alt, "%3.1f", static_cast<double>(s_n2k.fAlt));
  std::snprintf(sentence, sizeof sentence, "NMGGA,%s%s%u,%s,%s,%s,M,%s,0,%s*55", s_n2k.sTime, s_n2k.sPosition,
                s_n2k.nFixIndicator, "00", hdop, alt, ",", "0000");
  vParseOnPort(sentence);
  const double knots = dConvertFromInternal(static_cast<double>(s_n2k.fSpeed), D_SPEED, U_KNOTS);
  std::snprintf(sentence, sizeof sentence, "NMRMC,%sA,%s%3.1f,%3.1f,%s,*55", s_n2k.sTime, s_n2k.sPosition, knots,
                static_cast<double>(s_n2k.fHeading), s_n2k.sDate);
  vParseOnPort(sentence);
  char gsa[NMEA2K_SENTENCE_BYTES] = {};
  char gsv[5][NMEA2K_SENTENCE_BYTES] = {};
  if (!U_NMEA_Adaptor_bFetchSatellites(gsa, gsv[0], gsv[1], gsv[2], gsv[3], gsv[4])) return;
  gsa[NMEA2K_SENTENCE_BYTES - 1] = '\0';
  if (gsa[0] == 'N') vParseOnPort(gsa);
  for (auto &s : gsv) {
    s[NMEA2K_SENTENCE_BYTES - 1] = '\0';
    if (s[0] == 'N') vParseOnPort(s);
  }
}

}  // namespace

void T_NMEA_vResetNMEA2kRefeed(void) {
  std::memset(&s_n2k, 0, sizeof s_n2k);
  std::strcpy(s_n2k.sPosition, ",,,,");
  std::strcpy(s_n2k.sTime, ",");
  std::strcpy(s_n2k.sDate, ",");
}

void T_NMEA_vHandleNMEA2kMessage(const NMEA2K_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  const DB_DATA_TYPE &v = pMsg->dbdata;
  if (pMsg->fcid == FCID("ILTD")) {
    float lat = 0.0f, lon = 0.0f;
    // The gateway's position is kept whole by the receiver; without it nothing is ready.
    if (!T_ETHBCAST_bFetctNMEA2kPosition(&lat, &lon)) return;
    POSITION pos{};
    pos.lat = static_cast<double>(lat);
    pos.lon = static_cast<double>(lon);
    T_NMEA_vPrintPosition(pos, s_n2k.sPosition);
    s_n2k.u32Ready |= READY_POSITION;
  } else if (pMsg->fcid == FCID("IHDG")) {
    s_n2k.fHeading = v.fVal;
    s_n2k.u32Ready |= READY_HEADING;
  } else if (pMsg->fcid == FCID("ISOG")) {
    s_n2k.fSpeed = v.fVal;
    s_n2k.u32Ready |= READY_SPEED;
  } else if (pMsg->fcid == FCID("IDTM")) {
    const time_t t = static_cast<time_t>(v.u32Val);
    struct tm tmv {};
    gmtime_r(&t, &tmv);
    auto two = [](int n) { return static_cast<unsigned>(n) % 100u; };
    std::snprintf(s_n2k.sTime, sizeof s_n2k.sTime, "%02u%02u%02u,", two(tmv.tm_hour), two(tmv.tm_min),
                  two(tmv.tm_sec));
    std::snprintf(s_n2k.sDate, sizeof s_n2k.sDate, "%02u%02u%02u,", two(tmv.tm_mday), two(tmv.tm_mon + 1),
                  two(tmv.tm_year));
    s_n2k.u32Ready |= READY_TIME;
  } else if (pMsg->fcid == FCID("IHDP")) {
    s_n2k.fHDOP = v.fVal;
    s_n2k.nFixIndicator = 2;
  } else if (pMsg->fcid == FCID("IALT")) {
    s_n2k.fAlt = v.fVal;
  }
  if ((s_n2k.u32Ready & READY_ALL) == READY_ALL) vRefeed();
}
