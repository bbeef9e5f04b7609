// Any bytes as a gateway datagram, and any 92 bytes made into one that passes
// the words and the CRC: only a datagram of exactly 96 bytes with its words,
// CRC, format, length field and a data id up to 333 is taken, its source text
// is always terminated, and a taken datum goes through the receiver's
// hand-over (the GPS list, the chosen GPS's position) without harm.
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "network/t_ethbcast.h"
#include "runtime/h_memory.h"
#include "util/u_crc16.h"

namespace {

void s_vTry(const uint8_t *data, size_t size) {
  ETHBCAST_DATUM datum;
  std::memset(&datum, 0x5A, sizeof datum);
  if (!T_ETHBCAST_bParseDatagram(data, static_cast<U32>(size), &datum)) return;
  if (size != ETHBCAST_DATAGRAM_BYTES || datum.eDataId > DI_MAX) std::abort();
  if (std::memchr(datum.acSource, 0, sizeof datum.acSource) == nullptr) std::abort();
  T_ETHBCAST_vHandleDatum(&datum);
  // The chosen GPS's values go to the NMEA task and a lost source to the
  // alarm task; no task reads them here, so they are freed before the pool
  // runs dry and the next post waits for ever.
  while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) H_MEMORY_vDumpMail(p);
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool once = [] {
    H_DATABASE_vInit();
    T_ETHBCAST_vAddGPSinfo("GW\nGPS\n0000000001", 1, 1);
    T_ETHBCAST_vSwtichGPS();
    return true;
  }();
  (void)once;
  s_vTry(data, size);
  if (size < 86) return 0;
  // The input as the record's bytes 6 to 91, between right words and CRC.
  uint8_t d[ETHBCAST_DATAGRAM_BYTES];
  const U32 start = ETHBCAST_START_WORD, end = ETHBCAST_END_WORD;
  std::memcpy(d, &start, 4);
  std::memcpy(d + 6, data, 86);
  std::memcpy(d + 92, &end, 4);
  if (size > 86) d[8] = 1;  // mostly the right format, so that more of them are taken
  if (size > 87) {
    d[6] = 86;
    d[7] = 0;
  }
  U16 crc = 0;
  U_CRC16_vCrc16(&crc, d + 6, 86, TRUE);
  d[4] = static_cast<uint8_t>(crc);
  d[5] = static_cast<uint8_t>(crc >> 8);
  s_vTry(d, sizeof d);
  return 0;
}
