// The link task driven directly: its requests taken from the bus task's
// mailbox and answered by a simulated gateway accessory as unit 0, on a
// simulated clock, so no test waits or starts a thread.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "acc_sim.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_private.h"

inline U32 g_u32NowMs = 0;
inline U32 g_u32Slept = 0;
inline void vFakeSleep(U32 ms) {
  g_u32NowMs += ms;
  g_u32Slept += ms;
}
inline U32 u32FakeNow() { return g_u32NowMs; }

class Gateway : public ::testing::Test {
 protected:
  void SetUp() override {
    gatewaysim::vStartLinkTask(vFakeSleep, u32FakeNow);
    g_u32NowMs = 1000;
    g_u32Slept = 0;
    Drain();
  }
  void TearDown() override {
    if (gateway::s_vpDownloadControl != nullptr) H_MEMORY_vFree(gateway::s_vpDownloadControl);
    gateway::vResetState();
    Drain();
  }
  static void Free(MSG_SEND_2_ACCESSORY *m) {
    U_ACCESSORY_vFreeMessage(m);
  }
  // Every message the link left for another task, with its payload.
  static void Drain() {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) Free(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    for (MBOX b = 1; b <= nmboxes; ++b) {
      if (b == M_ACC_COMM) continue;
      while (RTXCMSG *p = L_MBOX_Receive(b)) {
        auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
        if (g->Header.Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(g->gwdata);
        H_MEMORY_vFree(p);
      }
    }
  }
  static std::string Text(const MSG_SEND_2_ACCESSORY *m) {
    U8 t[ACC_COMM_TEXT_SIZE];
    return std::string(reinterpret_cast<char *>(t), T_ACC_COMM_u32FormatTx(m->pu8Transmit, m->u32TxCount, t));
  }
  static MSG_SEND_2_ACCESSORY *Next() {
    return reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
  }
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    while (MSG_SEND_2_ACCESSORY *m = Next()) {
      out.push_back(Text(m));
      Free(m);
    }
    return out;
  }
  // The reply bytes (none: a time-out) into the request's buffer, as the
  // bus task returns it.
  static void Fill(MSG_SEND_2_ACCESSORY *m, const std::vector<U8> &bytes) { gatewaysim::bFillReply(m, bytes); }
  // The reply bytes into the request's buffer, and the dispatch.
  static void Reply(MSG_SEND_2_ACCESSORY *m, const std::vector<U8> &bytes) {
    Fill(m, bytes);
    T_GATEWAY_vHandleRx(m);
  }
  static std::vector<U8> Bytes(const MSG_SEND_2_ACCESSORY *m) {
    return std::vector<U8>(m->pu8Transmit, m->pu8Transmit + m->u32TxCount);
  }
  // Every request answered by the peer as that unit until the bus is quiet;
  // the frames heard, in order.
  static std::vector<std::string> Pump(GatewayPeer *peer, int nMax = 50, int unit = 0) {
    std::vector<std::string> heard;
    for (int i = 0; i < nMax; ++i) {
      MSG_SEND_2_ACCESSORY *m = Next();
      if (m == nullptr) break;
      heard.push_back(Text(m));
      Reply(m, peer->Answer(unit, Bytes(m)));
    }
    return heard;
  }
  static void Found(U16 type, U16 version) {
    MSG_UNIT_FOUND f{};
    f.state = TRUE;
    f.unittype = type;
    f.versionSoftware = version;
    T_GATEWAY_vHandleUnitFound(&f);
  }
  static U32 Item(const char *id) {
    U32 v = 0;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
  }
  static std::string Shown() { return T_GATEWAY_NAV_vGetGatewayMsgBuffer(); }
};

