// The proprietary sentences of the handheld remote's dongle and the heading
// sensor fed with any fields: each number of the remote (100 to 103, 125)
// and of the sensor (151, 160) with fields from the input, with a right
// checksum, with none, and handed over raw. Nothing may be read past a
// field, no status may carry more than its eight bytes, and every message to
// the remote task must be one of its kinds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "nmea/t_nmea_remote.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_nmea_private.h"

namespace {

void vNoSleep(U32) {}
void vNoRate(U8, U32) {}
void vNoTransmit(U8, const char *, int) {}

const char *const kAddresses[] = {"PQVL100", "PQVL101", "PQVL102", "PQVL103", "PQVL125", "PQVL151", "PQVL160"};
const char kFieldChars[] = "0123456789ABCDEFabcdef.,-*$ Vx";

void vSetUp() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  opt_nolog = TRUE;
  setenv("VELMAR_ROOT", "/tmp/velmar-fuzz-nmea", 1);
  U_CONVERT_vInitialiseConversionUtility();
}

void vDrainRemote() {
  while (RTXCMSG *p = L_MBOX_Receive(M_BT_REMOTE)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    const U32 type = *reinterpret_cast<U32 *>(g + 1);
    if (g->Cmd != CMD_ID_BLUETOOTH_REMOTE_RX || type < BLUETOOTH_TYPE_BUTTON || type > BLUETOOTH_TYPE_HELLO)
      std::abort();
    H_MEMORY_vDumpMail(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vSetUp();
  H_DATABASE_vInit();
  nmea::vResetState();
  nmea::g_pfnSleepMs = vNoSleep;
  nmea::g_pfnSetChannelRate = vNoRate;
  nmea::g_pfnTransmit = vNoTransmit;
  H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  nmea::s_u32SystemState = STATE_NORMAL_RUN;
  NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
  size_t i = 0;
  while (i < size) {
    const uint8_t head = data[i++];
    std::string body = kAddresses[head % (sizeof kAddresses / sizeof kAddresses[0])];
    body += ',';
    const size_t n = i < size ? data[i++] % 160 : 0;
    for (size_t k = 0; k < n && i < size; ++k, ++i) body += kFieldChars[data[i] % (sizeof kFieldChars - 1)];
    const int mode = (head >> 4) % 3;
    if (mode == 2) {
      T_NMEA_vHandleRemoteSentence(body.c_str());
      T_NMEA_vHandleCompassSentence(body.c_str(), p);
    } else {
      std::string line = "$" + body;
      if (mode == 0) {
        U8 sum = 0;
        for (char c : body) sum = static_cast<U8>(sum ^ static_cast<U8>(c));
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X", sum);
        line += tail;
      }
      line += "\r\n";
      for (char c : line) T_NMEA_vReceiveByte(p, static_cast<U8>(c));
    }
    vDrainRemote();
  }
  vDrainRemote();
  return 0;
}
