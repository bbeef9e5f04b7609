// Any bytes as the body of a temperature request (0x170001) or a temperature
// (0x170002) from a peer: a body decodes only within its bytes and encodes
// back to them, and a decoded body handled by the temperature task registers
// at most the table's destinations and writes a network channel only for the
// four channels a user word can name.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/gmsg.h"
#include "runtime/h_memory.h"
#include "t_temp_private.h"

namespace {

BOOLEAN NoSend(BOOLEAN, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *) { return FALSE; }
BOOLEAN NoDisconnect(GMSG_ADDRESS *) { return TRUE; }

void Drain() {
  for (MBOX m : {static_cast<MBOX>(M_ALARM), static_cast<MBOX>(M_GATEWAY), static_cast<MBOX>(M_SLPCLIENT)})
    while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vFree(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    H_DATABASE_vInit();
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  temp::vResetState();
  temp::vSetupNetworkTables();
  temp::g_pfnNetSend = NoSend;
  temp::g_pfnNetDisconnect = NoDisconnect;
  temp::s_bNetworkMode = (data[0] & 2) != 0 ? TRUE : FALSE;
  const bool bRequest = (data[0] & 1) != 0;
  const G_DATA_TYPE *t = bRequest ? &DT_TEMP_REQUEST_DATA : &DT_TEMP_NETWORK_DATA;
  // Each following body is one message from peer 10.0.0.<its number>.
  size_t at = 1;
  for (U32 n = 1; at < size; ++n) {
    std::vector<U8> body(data + at, data + size);
    void *value = nullptr;
    int remaining = static_cast<int>(body.size()), used = 0;
    const int r = t->pfDeserialize(&value, body.data(), &remaining, &used, t);
    if (r < 0) {
      if (value != nullptr) std::abort();
      break;
    }
    if (r == 0 || r > static_cast<int>(body.size())) std::abort();
    void *out = nullptr;
    int outRemaining = 0, outSize = 0;
    if (t->pfSerialize(value, &out, &outRemaining, &outSize, t) != r || std::memcmp(out, body.data(), r) != 0)
      std::abort();
    H_MEMORY_vFree(out);
    GMSG_HEADER h{};
    GMSG_vMakeSocketAddress(&h.SrcAddress, 0x0A000000u | (n & 0xFF), SERVICE_PORT_TEMP);
    GMSG_INFO info{};
    info.pMsgHeader = &h;
    info.pStructMsg = value;
    if (bRequest)
      T_TEMP_bHandleNewDataRequest(M_WTEMP, &info, nullptr, nullptr);
    else
      T_TEMP_bHandleDataRecieve(M_WTEMP, &info, nullptr, nullptr);
    t->pfDeallocate(value, TRUE, t);
    at += static_cast<size_t>(r);
  }
  // Both local sensors' readings go to whoever registered; every send fails,
  // so the destinations are dropped in turn.
  for (int k = 0; k < 13; ++k) {
    T_TEMP_bSendToNetworkDestinations(SENSOR_TRANSDUCER);
    T_TEMP_bSendToNetworkDestinations(SENSOR_PADDLEWHEEL);
  }
  U32 index = 0, word = 0, count = 0;
  while (U_NETWORKDEST_gapNext(temp::pvNetworkDestinations(), &index, &word) != nullptr) ++count;
  if (count > NETWORKDEST_SLOTS) std::abort();
  for (U32 i = 0; i < SENSOR_TEMP1; ++i)
    if (temp::s_asSensor[i].bSensorFound) std::abort();  // only network channels are fed from outside
  Drain();
  return 0;
}
