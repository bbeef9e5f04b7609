// 1,000 cycles of the link task against the simulated gateway accessory in
// memory (both units asking for each other's depth and temperatures: every
// tick's writes, reads and attention poll, each request taken from the bus
// task's mailbox, answered and handed back to the task), beside the same
// number of bare register exchanges with the same accessory (the goal:
// within 3 times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "acc_sim.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_private.h"

namespace {

constexpr int kCycles = 1000;
constexpr U16 kBothSensors = REQ_DEPTH | REQ_WATER_TEMP | REQ_AUX_TEMP;

U32 g_u32NowMs = 0;
void vSleep(U32 ms) { g_u32NowMs += ms; }
U32 u32Now() { return g_u32NowMs; }

// The link task ready, found and running, both units asking for the
// sensors, with a depth and temperatures of its own to send.
void vReady(GatewayPeer *pPeer) {
  gatewaysim::vStartLinkTask(vSleep, u32Now);
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  gateway::s_u16LocalDataRequest = kBothSensors;
  gateway::s_u16RemoteDataRequest = kBothSensors;
  g_u32NowMs = 1000;
  for (unsigned r = 800; r < 904; ++r) pPeer->store[1][r] = static_cast<U16>(r * 3);
  while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
  gatewaysim::vDrainOthers();
}

// One tick of the task and every request of its cycle answered; how many
// exchanges it took, the requests kept when asked.
int nCycle(GatewayPeer *pPeer, std::vector<std::vector<U8>> *pRequests) {
  g_u32NowMs += 500;
  T_GATEWAY_vHandleTimer();
  int n = 0;
  while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) {
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
    const std::vector<U8> request(m->pu8Transmit, m->pu8Transmit + m->u32TxCount);
    if (pRequests != nullptr) pRequests->push_back(request);
    gatewaysim::bFillReply(m, pPeer->Answer(0, request));
    T_GATEWAY_vHandleRx(m);
    ++n;
  }
  return n;
}

void BM_LinkCycles(benchmark::State &state) {
  GatewayPeer peer;
  vReady(&peer);
  long exchanges = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      exchanges += nCycle(&peer, nullptr);
      // The other tasks take their messages now and then, not after every tick.
      if (i % 100 == 99) gatewaysim::vDrainOthers();
    }
    if (gateway::s_bCycleInFlight) state.SkipWithError("a cycle never ended");
  }
  state.counters["exchanges/cycle"] = static_cast<double>(exchanges) / (static_cast<double>(state.iterations()) * kCycles);
}
BENCHMARK(BM_LinkCycles)->Unit(benchmark::kMillisecond);

// The baseline: the requests of the same cycles answered by the same
// accessory and copied into a receive buffer, with no task around them.
void BM_BareRegisterExchanges(benchmark::State &state) {
  GatewayPeer peer;
  vReady(&peer);
  std::vector<std::vector<U8>> requests;
  for (int i = 0; i < kCycles; ++i) nCycle(&peer, &requests);
  gatewaysim::vDrainOthers();
  std::vector<U8> rx(ACC_COMM_TEXT_SIZE);
  MSG_SEND_2_ACCESSORY m{};
  m.pu8Receive = rx.data();
  m.u32RxCount = static_cast<U32>(rx.size());
  for (auto _ : state) {
    for (const std::vector<U8> &request : requests)
      if (!gatewaysim::bFillReply(&m, peer.Answer(0, request))) state.SkipWithError("a request went unanswered");
    benchmark::DoNotOptimize(rx.data());
  }
  state.counters["exchanges/cycle"] = static_cast<double>(requests.size()) / kCycles;
}
BENCHMARK(BM_BareRegisterExchanges)->Unit(benchmark::kMillisecond);

}  // namespace
