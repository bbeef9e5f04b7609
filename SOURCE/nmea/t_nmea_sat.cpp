// Satellites: the fix mode and satellites used from GSA, one packed record per
// satellite slot from GSV, and the fix type they give with the fix indicator.
#include <cstdlib>
#include <cstring>

#include "LSVC/l_clock.h"
#include "runtime/h_memory.h"
#include "t_nmea_fields.h"
#include "t_nmea_private.h"
#include "texts/text_tables.h"

namespace {

// Five GSV sentences of four satellites fill these slots, which is why T_NMEA_vParseGSV stores
// nothing from a message numbered above 5.
constexpr int SAT_SLOTS = 20;
constexpr U32 SAT_OWNER_HOLD_MS = 3000;

U32 prSat = P_DEFAULT_SETTING;
U32 u32SatLastUpdate = 0;
int nMsgSequence = 0;

// Slots 0 to 8 end in '1' to '9' and slots 9 to 19 in 'A' to 'K', so slot 9 is ISAA.
FOURCHARID fcidSlot(int k) {
  const char c = k <= 8 ? static_cast<char>('1' + k) : static_cast<char>('A' + (k - 9));
  return FCID('I', 'S', 'A', c);
}

// Both parsers fetch the list through here, so whichever sentence arrives first creates it.
int *pSatsInUse(NMEA_PORT_INFO *pPort) {
  if (pPort->pnSatsInUse == nullptr) pPort->pnSatsInUse = static_cast<int *>(H_MEMORY_pvCalloc(12, sizeof(int)));
  return pPort->pnSatsInUse;
}

// A number field, 0 when empty or not a number.
int nValue(const char *f) {
  if (f == nullptr || *f == '\0') return 0;
  char *end = nullptr;
  const long v = std::strtol(f, &end, 10);
  // An integer out of range becomes 1000, which fails every range test in T_NMEA_vParseGSV,
  // instead of being cut down to a plausible number.
  if (*end == '\0') return v > 999 || v < -999 ? 1000 : static_cast<int>(v);
  double d = 0.0;  // a decimal value, rare
  return nmeafield::bNumber(f, &d) && d > -1000.0 && d < 1000.0 ? static_cast<int>(d) : 0;
}

// Whether the port may write the satellite slots now (the port heard last
// keeps them for 3 s against worse ports).
bool bSatOwner(const NMEA_PORT_INFO *pPort) {
  const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  // A time of 0 means no port holds the slots. A higher number is a worse priority: while a port
  // of priority 3 holds them, one of 5 is refused until more than 3000 ms pass without an accepted
  // sentence, but an equal or lower number gets in at once.
  if (u32SatLastUpdate != 0 && H_TICK_u32ElapsedTime(u32SatLastUpdate, now) <= SAT_OWNER_HOLD_MS) {
    if (pPort->GPSWritePriority > prSat) return false;
  }
  prSat = pPort->GPSWritePriority;
  // A tick of exactly 0 is stored as 1, since 0 would read as no holder.
  u32SatLastUpdate = now == 0 ? 1 : now;
  return true;
}

}  // namespace

void T_NMEA_vResetSatellites(void) {
  prSat = P_DEFAULT_SETTING;
  u32SatLastUpdate = 0;
  nMsgSequence = 0;
}

void T_NMEA_vParseGSA(char *p, NMEA_PORT_INFO *pPort) {
  GSA_GPS_DATA &g = pPort->pGatewayGPSData->GSA_Data;
  std::memset(&g, 0, sizeof g);
  char *f = nullptr;
  if (!nmeafield::bNext(&p, &f)) return;  // selection mode
  if (!nmeafield::bNext(&p, &f)) return;
  // The mode is written before the satellites are read, so a sentence cut short still updates it.
  const U32 u32Mode = static_cast<U32>(nValue(f));
  nmea::vWriteU32(FCID("IGSM"), u32Mode, pPort->GPSWritePriority, D_UNSIGNED32);
  g.SolutionMode = static_cast<U16>(u32Mode);
  int *sats = pSatsInUse(pPort);
  for (int i = 0; i < 12; ++i) {
    if (!nmeafield::bNext(&p, &f)) return;
    const int prn = nValue(f);
    // An empty field stores 0, and the search in T_NMEA_vParseGSV stops at the first 0.
    sats[i] = prn;
    g.SatelliteIds[i] = static_cast<U16>(prn);
  }
  nmea::vSendGatewayData(pPort, GW_GSA_Data, &g, sizeof g);
}

void T_NMEA_vParseGSV(char *p, NMEA_PORT_INFO *pPort) {
  if (!bSatOwner(pPort)) return;
  GSV_GPS_DATA &g = pPort->pGatewayGPSData->GSV_Data;
  char *f = nullptr;
  if (!nmeafield::bNext(&p, &f)) return;
  const int nMessages = nValue(f);
  if (!nmeafield::bNext(&p, &f)) return;
  const int nMessage = nValue(f);
  if (nMessage <= 0) return;
  // Counts accepted sentences since the last group closed. If one of three is lost, the count is 2
  // at message 3 and the gateway gets nothing for that group.
  ++nMsgSequence;
  if (nMessage <= 5) {
    if (!nmeafield::bNext(&p, &f)) return;  // satellites in view
    const int *sats = pSatsInUse(pPort);
    for (int k = 0; k < 4; ++k) {
      // The last field of the sentence ends at the '*' (or the end).
      char *fields[4] = {};
      int got = 0;
      for (; got < 4; ++got) {
        if (nmeafield::bNext(&p, &fields[got])) continue;
        if (*p == '\0') break;
        // Moving p to the end makes the next satellite find no fields, which ends the outer loop.
        fields[got] = const_cast<char *>(nmeafield::pcUpTo(p));
        p += std::strlen(p);
        ++got;
        break;
      }
      if (got == 0) break;
      const int prn = nValue(fields[0]);
      const int elev = got > 1 ? nValue(fields[1]) : 0;
      const int azim = got > 2 ? nValue(fields[2]) : 0;
      const int snr = got > 3 ? nValue(fields[3]) : 0;
      // A satellite with a value out of range keeps record 0, which still overwrites its slot.
      U32 rec = 0;
      if (prn > 0 && prn < 100 && elev >= 0 && elev <= 90 && azim >= 0 && azim < 360 && snr >= 0 && snr < 100) {
        // Satellite 5 at elevation 45, azimuth 180 and signal 40 packs to 0x285A2D05. The limits
        // above keep each value inside its bits and leave bit 31 free for the in-use mark, which
        // makes it 0xA85A2D05.
        rec = static_cast<U32>(prn) | (static_cast<U32>(elev) << 8) | (static_cast<U32>(azim) << 15) |
              (static_cast<U32>(snr) << 24);
        for (int i = 0; i < 12 && sats[i] != 0; ++i)
          if (sats[i] == prn) {
            rec |= 0x80000000u;
            break;
          }
      }
      // Message 2, second satellite: 4 * 1 + 1 = slot 5, written as ISA6.
      const int slot = 4 * (nMessage - 1) + k;
      nmea::vWriteU32(fcidSlot(slot), rec, pPort->eSourceID, D_SAT_DATA);
      if (slot < 12) g.SatelliteInfo[slot] = rec;
      if (got < 4) break;
    }
  }
  if (nMessage == nMessages) {
    // Empties slots left from a longer group: with three messages, slots 12 to 19.
    for (int slot = nMessages * 4; slot < SAT_SLOTS; ++slot)
      nmea::vWriteU32(fcidSlot(slot), 0, pPort->GPSWritePriority, D_SAT_DATA);
    if (nMsgSequence == nMessages) nmea::vSendGatewayData(pPort, GW_GSV_Data, &g, sizeof g);
    std::memset(&g, 0, sizeof g);
    nMsgSequence = 0;
  }
}

GPSFixType T_NMEA_pFixTypeEnum(void) {
  U32 mode = 0, fix = 0;
  BOOLEAN bModeValid = FALSE, bFixValid = FALSE;
  const bool bMode = H_DATABASE_bFetchU32(FCID("IGSM"), &mode, &bModeValid, nullptr) && bModeValid;
  const bool bFix = H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &bFixValid, nullptr) && bFixValid;
  // Any fix indicator above 1 counts as enhanced, whether the mode is 2D or 3D.
  if (!bMode || mode == 1 || !bFix || fix == 0) return GPS_FIXTYPE_NONE;
  if (fix == 1) return mode == 2 ? GPS_FIXTYPE_2D : mode == 3 ? GPS_FIXTYPE_3D : GPS_FIXTYPE_UNKNOWN;
  return GPS_FIXTYPE_ENHANCED;
}

const char *const *T_NMEA_pFixType(void) {
  U32 mode = 0, fix = 0, compass = 0;
  BOOLEAN bModeValid = FALSE, bFixValid = FALSE, bCompassValid = FALSE;
  const bool bModeItem = H_DATABASE_bFetchU32(FCID("IGSM"), &mode, &bModeValid, nullptr);
  const bool bFix = H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &bFixValid, nullptr) && bFixValid;
  const bool bCompass = H_DATABASE_bFetchU32(FCID("GPSC"), &compass, &bCompassValid, nullptr) && bCompassValid;
  if (!bModeItem || !bModeValid) {
    // A heading sensor with a fix goes on with the last mode it had.
    if (!(bFix && bCompass)) return NMEA_No_Fix;
    // With mode 0 a fix indicator of 1 gives Unknown, while a higher one still gives the enhanced
    // text.
    if (!bModeItem) mode = 0;
  }
  if (!bFix || fix == 0) return NMEA_No_Fix;
  if (fix == 1) return mode == 2 ? NMEA_2D_Fix : mode == 3 ? NMEA_3D_Fix : Unknown;
  return NMEA_Enhanced_Fix;
}

// GPS_FIXTYPE_UNKNOWN takes the default branch. T_NMEA_pFixTypeEnum never returns GPS_FIXTYPE_FIX,
// so that case serves values from elsewhere.
const char *const *T_NMEA_pFixTypeFromEnum(U32 fixEnum) {
  switch (fixEnum) {
    case GPS_FIXTYPE_NONE:
      return NMEA_No_Fix;
    case GPS_FIXTYPE_2D:
      return NMEA_2D_Fix;
    case GPS_FIXTYPE_3D:
      return NMEA_3D_Fix;
    case GPS_FIXTYPE_ENHANCED:
      return NMEA_Enhanced_Fix;
    case GPS_FIXTYPE_FIX:
      return NMEA_Fix;
    default:
      return Unknown;
  }
}
