// Any sequence of gateway items (id, value, source text of any bytes and
// length) through the receiver's calls, the selections and the readers:
// nothing reads past a source text or a list, and every id reads back
// without harm.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "Nmea2k/data_mgr.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"

namespace {

U32 s_now = 1;
U32 s_u32Now() { return s_now; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool once = [] {
    H_DATABASE_vInit();
    // A simulating unit tells no network list of a new GPS.
    H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    NMEA2kSource_vSetClock(s_u32Now);
    return true;
  }();
  (void)once;
  NMEA2kSource_vRemoveAllSouceList();
  NMEA2kSource_bInit();
  size_t pos = 0;
  while (pos + 8 <= size) {
    const U32 id = static_cast<U32>(data[pos] | (data[pos + 1] << 8)) % 400u;
    U32 value;
    std::memcpy(&value, data + pos + 2, sizeof value);
    const size_t len = data[pos + 6] % 80u;
    const U8 step = data[pos + 7];
    pos += 8;
    // The receiver terminates the text; its 64 bytes may hold anything.
    char text[NMEA2K_SOURCE_TEXT_BYTES + 1] = {};
    const size_t n = std::min({len, size - pos, size_t{NMEA2K_SOURCE_TEXT_BYTES}});
    std::memcpy(text, data + pos, n);
    pos += n;
    s_now += step * 1000u;
    const auto eId = static_cast<DATA_ID>(id);
    if (NMEA2kSource_bCheckNMEA2KGateway(eId, value, text)) continue;
    U32 index = 0;
    U8 instance = 0;
    if (NMEA2kSource_bSaveSource(eId, text, &index, &instance))
      NMEA2kSource_bUpdateData(index, instance, eId, D_FLOAT, value);
    U_NMEA_Adaptor_vDataAdapt(FALSE, eId, 0, value, D_FLOAT, text);
    NMEA2kSource_bDataRefresh((step & 1) ? s_now : 0);
    if (step & 2) NMEA2kSource_vSelectNMEA2kGPS(text, TRUE);
    if (step & 4) NMEA2kSource_bSetSelectedSource(static_cast<E_SOURCE_TYPE>(value % 14), (step >> 3) & 3, value % 5);
    DB_DATA_TYPE v;
    DataMgr_bGetData(static_cast<DATA_ID>(id % NMEA2K_DATA_ID_COUNT), &v, nullptr);
    NMEA2kSource_bIsSourceLost(static_cast<E_SOURCE_TYPE>(value % 14), step % 3, s_now);
  }
  char texts[8][NMEA2K_SOURCE_TEXT_BYTES];
  for (U32 k = 0; k <= e_NMEA2kSourceMAX; ++k) {
    const U32 selected = NMEA2kSource_u32GetSourceInfo(static_cast<E_SOURCE_TYPE>(k), 1, texts, 8);
    if (selected != 255 && selected >= 8) std::abort();
  }
  char gsa[NMEA2K_SENTENCE_BYTES], gsv[5][NMEA2K_SENTENCE_BYTES];
  U_NMEA_Adaptor_bFetchSatellites(gsa, gsv[0], gsv[1], gsv[2], gsv[3], gsv[4]);
  while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) H_MEMORY_vDumpMail(p);
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
  return 0;
}
