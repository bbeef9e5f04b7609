// The receiver and the parser fed whatever a serial line can carry: raw bytes
// (text, u-blox and SiRF frames, line noise, error flags) into the external
// GPS and AIS ports, and sentences of every type the parser reads built from
// the input with a right checksum, so that malformed fields reach every
// parser. Nothing may be read or written outside the sentence buffer, no
// conversion may overflow, and the receiver must be ready for a good sentence
// afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LSVC/l_options.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "system_state.h"
#include "t_nmea_private.h"

namespace {

void vNoSleep(U32) {}
void vNoRate(U8, U32) {}
void vNoTransmit(U8, const char *, int) {}

const char *const kAddresses[] = {"GPGGA", "GPRMC",   "GPGSA", "GPGSV",   "HCHDG", "HEHDT", "HCHDM",   "TIROT",
                                  "PUBX",  "PUBXEPE", "PSRF",  "PSRFEPE", "GPTXT", "AIVDM", "PQVL151", "GPXYZ"};
const U32 kStates[] = {STATE_NORMAL_RUN, STATE_SIMULATION, STATE_POINT_OF_SALE, STATE_PLAYBACK};
// What sentence fields are made of.
const char kFieldChars[] = "0123456789.,-NSEWAVM*$!";

void vSetUp() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  opt_nolog = TRUE;  // one line per detection would drown the run
  setenv("VELMAR_ROOT", "/tmp/velmar-fuzz-nmea", 1);
  U_CONVERT_vInitialiseConversionUtility();
}

void vFeed(NMEA_PORT_INFO *p, const std::string &bytes) {
  for (char c : bytes) T_NMEA_vReceiveByte(p, static_cast<U8>(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vSetUp();
  H_DATABASE_vInit();  // each input on a fresh store: no item of an earlier one outranks this one's
  nmea::vResetState();
  nmea::g_pfnSleepMs = vNoSleep;
  nmea::g_pfnSetChannelRate = vNoRate;
  nmea::g_pfnTransmit = vNoTransmit;
  if (size < 2) return 0;
  nmea::s_u32SystemState = kStates[data[0] % 4];
  NMEA_PORT_INFO *ports[2] = {T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS), T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS)};
  NMEA_PORT_INFO *p = ports[(data[0] >> 2) & 1];
  p->eGPSType = static_cast<GPS_TYPE>((data[0] >> 3) % 6);
  p->bCalculateCOG = (data[0] & 0x80) ? TRUE : FALSE;
  const uint8_t mode = data[1] % 3;
  data += 2;
  size -= 2;
  if (mode == 0) {
    // Raw line bytes, every fourth with its error flags when the byte says so.
    for (size_t i = 0; i < size; ++i) {
      const U16 flags = (i % 4 == 3 && (data[i] & 0x40)) ? 0x100 : 0;
      T_NMEA_vReceiveByte(p, static_cast<U16>(data[i] | flags));
    }
  } else {
    // Sentences: one address byte, then fields from the input, with a right
    // checksum (mode 1) or none (mode 2).
    size_t i = 0;
    while (i < size) {
      std::string body = kAddresses[data[i++] % (sizeof kAddresses / sizeof kAddresses[0])];
      body += ',';
      const size_t n = i < size ? data[i++] % 160 : 0;
      for (size_t k = 0; k < n && i < size; ++k, ++i) body += kFieldChars[data[i] % (sizeof kFieldChars - 1)];
      if (mode == 1) {
        U8 sum = 0;
        for (char c : body) sum = static_cast<U8>(sum ^ static_cast<U8>(c));
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        vFeed(p, "$" + body + tail);
      } else {
        vFeed(p, "$" + body + "\r\n");
      }
    }
  }
  // The receiver takes a good sentence whatever came before. A binary frame
  // begun by the input may hold it until the line has gone on for a frame's
  // length; when that frame fails, the sentence is read from what it gives back.
  nmea::s_u32SystemState = STATE_NORMAL_RUN;
  p->bChannelIsAIS = FALSE;
  vFeed(p, "\r\n$GPHDT,12.5,T*03\r\n" + std::string(NMEA_SENTENCE_SIZE, '\n'));
  float f = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IHDT"), &f, nullptr, nullptr) || f != 12.5f) std::abort();
  return 0;
}
