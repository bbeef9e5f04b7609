// A sentence shared by another unit (message 0x160004) as its text arrives:
// any bytes from the registered server or from another address go through
// the check of the shared sentence and, when taken, through the parser of
// the network GPS port. Nothing may be read past the text or the sentence
// buffer, and only the server's own whole sentences may be taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_nmea_net.h"
#include "t_nmea_private.h"

namespace {

BOOLEAN bSent(BOOLEAN, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *) { return TRUE; }
BOOLEAN bReady(void) { return TRUE; }

void vSetUp() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  opt_nolog = TRUE;
  setenv("VELMAR_ROOT", "/tmp/velmar-fuzz-nmea", 1);
  U_CONVERT_vInitialiseConversionUtility();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vSetUp();
  H_DATABASE_vInit();
  nmea::vResetState();
  nmea::g_pfnNetSend = bSent;
  nmea::g_pfnNetAddressReady = bReady;
  nmea::vSetupSharingTables();
  nmea::s_u32SystemState = STATE_NORMAL_RUN;
  NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
  NETWORK_REGISTER_4DATA_MESSAGE reg{};
  reg.bRegister = TRUE;
  reg.ip = 0x0100140A;
  reg.port = 50560;
  T_NMEA_bHandleServerConnection(&reg);
  // The registration's report to the service-location client.
  while (RTXCMSG *m = L_MBOX_Receive(M_SLPCLIENT)) H_MEMORY_vDumpMail(m);
  if (size < 1) return 0;
  GMSG_ADDRESS from = nmea::sServerAddress();
  if (data[0] & 1) from.uAddr.Socket.u32Port += 1;
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const char *c = text.c_str();  // stops at the first zero, as a decoded string body does
  if (nmea::bAcceptSharedSentence(&from, c)) {
    if ((data[0] & 1) != 0 || std::strlen(c) > NMEA_SENTENCE_SIZE) std::abort();
    char copy[NMEA_SENTENCE_SIZE + 1];
    std::memcpy(copy, c, std::strlen(c) + 1);
    T_NMEA_vParseSentence(copy, p);
  }
  return 0;
}
