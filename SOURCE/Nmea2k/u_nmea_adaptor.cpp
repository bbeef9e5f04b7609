// The adaptor between the selected NMEA 2000 GPS and the unit's own position
// items: its values go to the NMEA task as command 77, its satellite table
// becomes GSA and GSV texts that the NMEA task parses like received ones.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LSVC/l_mbox.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"

namespace {

// One slot per satellite, found by its offset from the first status id. bSearched means that a
// status has arrived and has not yet been found stale; signal strength alone does not set it.
struct SATELLITE_INFO {
  U8 u8Azumith;
  U8 u8SNR;
  U8 u8Elevation;
  U8 u8SatNo;
  BOOLEAN bUsed;
  BOOLEAN bSearched;
  U32 u32LastUpdate;
};

constexpr U32 kSatellites = 64;
// Bound to GSVSentence: 20 satellites at four per sentence fill its five rows, so raising this
// limit needs more rows and more output buffers.
constexpr U32 kMaxInView = 20;
constexpr U32 kMaxUsed = 12;
constexpr U32 kRebuildMs = 1500;
constexpr U32 kSatelliteFreshMs = 5000;

std::atomic<BOOLEAN> s_bNMEA2kGPSActive{FALSE};
// The satellite table and the sentences are shared by the broadcast task
// (statuses) and the NMEA task (sentences).
std::mutex s_satLock;
SATELLITE_INFO s_satellite[kSatellites];
U8 s_u8SatSearched[kMaxInView];
U8 s_u8SatUsed[kMaxUsed];
U8 s_u8SatNum;
U8 s_u8SatUsedNum;
U8 s_u8FixType = 1;
float s_fHDOP;
U32 s_u32LastBuild;
// Tells the first build apart from a last build at time 0.
bool s_bBuilt;
char GSVSentence[5][NMEA2K_SENTENCE_BYTES];

// Copies the bits, as the float travels inside a U32; a cast would convert the number instead.
float s_fFloat(U32 raw) {
  float f;
  std::memcpy(&f, &raw, sizeof f);
  return f;
}

// The message is allocated here and given up on a successful send, so it must not be touched after
// that. It is freed here only when the mailbox refuses it, and when memory runs out the value is
// dropped.
void s_vPost(FOURCHARID fcid, U32 raw, DATA_TYPE dtype) {
  auto *p = static_cast<NMEA2K_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(NMEA2K_MESSAGE)));
  if (p == nullptr) return;
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_NMEA2K_MESSAGE;
  p->fcid = fcid;
  p->dbdata.u32Val = raw;
  p->dtype = dtype;
  if (L_MBOX_Send(M_NMEA, &p->header.msghdr, 3, 0) != 0) H_MEMORY_vFree(p);
}

}  // namespace

// Mind the direction: registering clears the selected flag, and unregistering sets it.
void U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_DEVICE /*eDevice*/, NMEA0183_DEVICE /*eExternal*/) {
  s_bNMEA2kGPSActive = FALSE;
}

void U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_DEVICE /*eDevice*/) {
  std::lock_guard<std::mutex> g(s_satLock);
  s_bNMEA2kGPSActive = TRUE;
  // Starts the newly selected GPS with an empty table, so satellites from before the switch cannot
  // enter its first sentences.
  std::memset(s_satellite, 0, sizeof s_satellite);
}

BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void) { return s_bNMEA2kGPSActive.load(); }

void U_NMEA_Adaptor_vDataAdapt(BOOLEAN bToNMEA2k, DATA_ID eDataId, U32 /*u32Reserved*/, U32 u32Value,
                               DATA_TYPE /*eDataType*/, const char * /*pcSource*/) {
  // The unit's own serial GPS values are not shown on the instrument views.
  if (bToNMEA2k) return;
  switch (eDataId) {
    // Scaled as a float and then posted as raw bits: 36 km/h goes out as 10.0.
    case DI_SPEED_OVER_GROUND_GPS_SPEED: {
      // km/h to m/s
      const float f = static_cast<float>(s_fFloat(u32Value) * 0.2777777777777778);
      U32 raw;
      std::memcpy(&raw, &f, sizeof raw);
      s_vPost(FCID("ISOG"), raw, D_FLOAT);
      return;
    }
    case DI_COURSE_OVER_GROUND_TRUE: s_vPost(FCID("IHDG"), u32Value, D_FLOAT); return;
    case DI_POSITION_1: s_vPost(FCID("ILTD"), u32Value, D_POINTER); return;
    case DI_POSITION_2: s_vPost(FCID("ILND"), u32Value, D_POINTER); return;
    case DI_ALTITUDE: s_vPost(FCID("IALT"), u32Value, D_FLOAT); return;
    case DI_GPS_FIX_TYPE: {
      // The fix type is reduced to two values: 1 to 8 and 18 to 20 become 3, and everything else
      // becomes 1. The result is kept for the GSA text as well as posted.
      const U8 fix = ((u32Value >= 1 && u32Value <= 8) || (u32Value >= 18 && u32Value <= 20)) ? 3 : 1;
      {
        // The inner block releases the lock before s_vPost, so it is not held while allocating and
        // sending.
        std::lock_guard<std::mutex> g(s_satLock);
        s_u8FixType = fix;
      }
      s_vPost(FCID("IGSM"), fix, D_UNSIGNED32);
      return;
    }
    case DI_HORIZONTAL_DILUTION_OF_PRECISION: {
      {
        std::lock_guard<std::mutex> g(s_satLock);
        s_fHDOP = s_fFloat(u32Value);
      }
      s_vPost(FCID("IHDP"), u32Value, D_FLOAT);
      return;
    }
    case DI_CURRENT_LOCAL_TIME: s_vPost(FCID("ITME"), u32Value, D_UNSIGNED32); return;
    case DI_CURRENT_LOCAL_DATE: s_vPost(FCID("IDTM"), u32Value, D_UNSIGNED32); return;
    default: break;
  }
  // One word carries a whole status: elevation in bits 8 to 15, azimuth in bits 16 to 23 and the
  // used flag in bit 31. For example, 0x802D1E00 means used, azimuth 45, elevation 30.
  if (eDataId >= DI_GNSS_PRN_1_STATUS && eDataId <= DI_WASS_PRN_32_STATUS) {
    std::lock_guard<std::mutex> g(s_satLock);
    SATELLITE_INFO &s = s_satellite[eDataId - DI_GNSS_PRN_1_STATUS];
    s.bSearched = TRUE;
    s.u32LastUpdate = NMEA2kSource_u32Now();
    s.u8Elevation = static_cast<U8>(u32Value >> 8);
    s.u8Azumith = static_cast<U8>(u32Value >> 16);
    s.bUsed = (u32Value >> 31) != 0 ? TRUE : FALSE;
  } else if (eDataId >= DI_GNSS_SNR_1 && eDataId <= DI_WASS_SNR_32) {
    const float f = s_fFloat(u32Value);
    // Out of range (or not a number) reads as no signal rather than undefined.
    const U32 snr = (std::isfinite(f) && f >= 0.0f && f < 4294967296.0f) ? static_cast<U32>(f) : 0;
    std::lock_guard<std::mutex> g(s_satLock);
    // Does not renew u32LastUpdate, so a satellite that sends only its signal strength still goes
    // stale.
    s_satellite[eDataId - DI_GNSS_SNR_1].u8SNR = static_cast<U8>(snr);
  }
}

BOOLEAN U_NMEA_Adaptor_bFetchSatellites(char *pGSA, char *pGSV1, char *pGSV2, char *pGSV3, char *pGSV4,
                                        char *pGSV5) {
  const U32 now = NMEA2kSource_u32Now();
  std::lock_guard<std::mutex> g(s_satLock);
  // Unsigned subtraction keeps the interval right when the millisecond counter wraps. The time is
  // stamped before the satellites are counted, so an empty result also waits 1500 ms for the next
  // attempt.
  if (s_bBuilt && now - s_u32LastBuild < kRebuildMs) return FALSE;
  s_bBuilt = true;
  s_u32LastBuild = now;
  s_u8SatNum = 0;
  s_u8SatUsedNum = 0;
  for (U32 i = 0; i < kSatellites && s_u8SatNum < kMaxInView; ++i) {
    SATELLITE_INFO &s = s_satellite[i];
    // A slot silent for more than 5000 ms is dropped until a new status sets bSearched again. The
    // walk stops at 20 entries, so later slots are then neither listed nor aged.
    if (s.bSearched && now - s.u32LastUpdate <= kSatelliteFreshMs) {
      s.u8SatNo = static_cast<U8>(i);
      s_u8SatSearched[s_u8SatNum++] = static_cast<U8>(i);
      if (s.bUsed && s_u8SatUsedNum < kMaxUsed) s_u8SatUsed[s_u8SatUsedNum++] = static_cast<U8>(i);
    } else {
      s.bSearched = FALSE;
    }
  }
  if (s_u8SatNum == 0) return FALSE;
  // Rounds up to whole sentences of four: 7 satellites need 2.
  const U32 sentences = (s_u8SatNum + 3u) / 4u;
  // Clearing all rows matters, because the copy below takes an empty first character as a sentence
  // not in use.
  std::memset(GSVSentence, 0, sizeof GSVSentence);
  for (U32 n = 0; n < sentences; ++n) {
    char *out = GSVSentence[n];
    int len = std::snprintf(out, NMEA2K_SENTENCE_BYTES, "NMGSV,%u,%u,%u,", sentences, n + 1,
                            static_cast<unsigned>(s_u8SatNum));
    for (U32 k = n * 4; k < n * 4 + 4 && k < s_u8SatNum; ++k) {
      const SATELLITE_INFO &s = s_satellite[s_u8SatSearched[k]];
      len += std::snprintf(out + len, NMEA2K_SENTENCE_BYTES - static_cast<U32>(len), "%02u,%02u,%03u,%02u,",
                           unsigned{s.u8SatNo}, unsigned{s.u8Elevation}, unsigned{s.u8Azumith}, unsigned{s.u8SNR});
    }
    std::snprintf(out + len, NMEA2K_SENTENCE_BYTES - static_cast<U32>(len), "*55");
  }
  char *const gsv[5] = {pGSV1, pGSV2, pGSV3, pGSV4, pGSV5};
  for (U32 n = 0; n < 5; ++n) {
    // Each buffer given must hold NMEA2K_SENTENCE_BYTES, as the full row is copied. Buffers for
    // unused sentences are not written, so the caller should empty them first.
    if (gsv[n] != nullptr && GSVSentence[n][0] != '\0') std::memcpy(gsv[n], GSVSentence[n], NMEA2K_SENTENCE_BYTES);
  }
  if (pGSA != nullptr) {
    // Twelve entries of at most three characters, since slot numbers stay below 64, need 36 bytes
    // and the terminator.
    char used[40] = {};
    int len = 0;
    // Always writes twelve fields: unused ones are bare commas, which keep the values after them
    // in their fixed positions.
    for (U32 k = 0; k < kMaxUsed; ++k) {
      if (k < s_u8SatUsedNum) {
        len += std::snprintf(used + len, sizeof used - static_cast<U32>(len), s_u8SatUsed[k] < 10 ? "%02u," : "%u,",
                             unsigned{s_u8SatUsed[k]});
      } else {
        len += std::snprintf(used + len, sizeof used - static_cast<U32>(len), ",");
      }
    }
    std::snprintf(pGSA, NMEA2K_SENTENCE_BYTES, "NMGSA,A,%u,%s%.1f,%.1f,%.1f*55", unsigned{s_u8FixType}, used, 0.0,
                  static_cast<double>(s_fHDOP), 0.0);
  }
  return TRUE;
}
