// Any sequence of control changes (0x180003) from a server, clients and
// strangers, mixed with registrations, leaves, depth requests, this unit's own
// changes, lost peers and sends that fail: the client mask only names lists
// that hold clients, the destination table never overflows, and the depths
// asked of this unit stay numbers of at least 10 m.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_reader.h"
#include "fcid.h"
#include "fuzz_share_support.h"

namespace {

constexpr U32 PEERS[4] = {0x0200000A, 0x0300000A, 0x0400000A, 0x0902A8C0};  // the last is the server

FOURCHARID Id(READER &r) {
  const U8 pick = r.get<U8>();
  FOURCHARID control = 0, saved = 0;
  if (pick < 0xF0 && T_N_PING_bControlRow(pick % 42, &control, &saved, nullptr)) return pick & 0x40 ? saved : control;
  return r.get<U32>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_share::Start();
  READER r{data, size};
  // This unit's own sources and the server of the others.
  H_DATABASE_bUpdateValueU32(FCID("ELPM"), r.get<U8>() & 0xF, P_NORMAL);
  g_sPing.u32LocalPingMask = r.get<U8>() & 0xF;
  H_DATABASE_bUpdateValueU32(ENPM, r.get<U8>() & 0xF, P_NORMAL);
  for (U16 n = 0; n < 4; ++n) {
    GMSG_ADDRESS server;
    GMSG_vMakeSocketAddress(&server, PEERS[3], SONAR_SERVICE_PORT);
    U_PING_vSetServerAddress(server, n);
    U_PING_vSetNetworkClientState(static_cast<NETWORK_CLIENT_STATE>(1 + r.get<U8>() % 5), n);
  }
  for (int step = 0; step < 64 && r.n > 0; ++step) {
    const U8 op = r.get<U8>();
    const U8 who = r.get<U8>();
    const U32 from = who < 0xF0 ? PEERS[who % 4] : r.get<U32>();
    fuzz_share::g_bSendsSucceed = (op & 0x80) == 0;
    switch (op % 8) {
      case 0:
      case 1: {
        // The body as it comes from the wire: a version word, then the members.
        U8 body[16];
        const U32 words[4] = {op & 0x40 ? r.get<U32>() : 1u, Id(r), r.get<U32>(), r.get<U8>() % 3u};
        std::memcpy(body, words, sizeof body);
        fuzz_share::Deliver(&DT_CONTROL_CHANGE, T_N_PING_bHandleControlChangeRecieve, from, body,
                            op & 0x20 ? r.get<U8>() % 17 : sizeof body);
        break;
      }
      case 2:
      case 3: {
        const U32 words[4] = {1u, op % 8 == 2 ? 1u : 0u, r.get<U32>(), r.get<U8>() % 6u};
        fuzz_share::Deliver(&DT_SONAR_REQUEST_DATA, T_N_PING_bHandleNewDataRequest, from,
                            reinterpret_cast<const uint8_t *>(words), sizeof words);
        break;
      }
      case 4:
        T_N_PING_bControlChangeSend(Id(r), r.get<U32>(), 0, nullptr);
        break;
      case 5: {
        const U32 words[3] = {1u, r.get<U32>(), r.get<U32>()};
        fuzz_share::Deliver(&DT_SONAR_PING_DEPTH, T_N_PING_bHandleReceivePingDepth, from,
                            reinterpret_cast<const uint8_t *>(words), sizeof words);
        break;
      }
      case 6: {
        MSG_GMSG_DISCONNECT lost{};
        lost.header.Cmd = CMD_ID_GMSG_DISCONNECT;
        GMSG_vMakeSocketAddress(&lost.Address, from, SONAR_SERVICE_PORT);
        const bool bTimeout = (op & 0x10) != 0;
        if (!bTimeout) T_N_PING_vSetClientLost(TRUE);
        T_N_PING_bHandlePeerDisconnect(&lost.header, bTimeout ? TRUE : FALSE);
        break;
      }
      default:
        T_N_PING_vSendTransducerChange(r.get<U8>() % 20);
        break;
    }
    fuzz_share::Drain();
    const U32 clients = g_sPing.u32ClientPingMask;
    for (U32 n = 0; n < 3; ++n) {
      if ((clients & (1u << n)) != 0 && T_N_PING_u32ClientCount(n) == 0) std::abort();
    }
    if ((clients & 0x8u) != 0) std::abort();
    for (float f : {g_sPing.fNetworkActualDepthToListen, g_sPing.fNetworkActualDepthToPing}) {
      if (!std::isfinite(f) || f < 10.0f) std::abort();
    }
  }
  return 0;
}
