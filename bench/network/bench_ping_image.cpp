// The network sonar client's cost per ping: decoding a 55,000-sample ping
// image into a pooled descriptor beside memcpy of the same bytes, and a whole
// stream message through the client (into the pool, out to sonar
// processing) beside the allocation and copy that the segmented-UDP receiver
// makes of every message anyway.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "net_ping_pool.h"
#include "network/t_net_ping_receive.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"

namespace {

std::vector<U8> Image() {
  std::vector<U8> raw(SONAR_MAX_SAMPLES);
  for (U32 i = 0; i < SONAR_MAX_SAMPLES; ++i) raw[i] = static_cast<U8>(i * 13);
  PING_DESCRIPTOR d{};
  d.Beam = 1;
  d.u32NumberOfSamples = SONAR_MAX_SAMPLES;
  d.u32TransmitFrequencyHertz = 200000;
  d.pu8RawSonarData = raw.data();
  std::vector<U8> image(PING_IMAGE_HEADER_SIZE + SONAR_MAX_SAMPLES);
  U_PING_vEncodePingImage(&d, image.data());
  return image;
}

void BM_DecodePingImage(benchmark::State &state) {
  const std::vector<U8> image = Image();
  std::vector<U8> raw(SONAR_MAX_SAMPLES);
  PING_DESCRIPTOR d{};
  d.pu8RawSonarData = raw.data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(U_PING_bDecodePingImage(image.data(), static_cast<U32>(image.size()), &d));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_MemcpyPingImage(benchmark::State &state) {
  const std::vector<U8> image = Image();
  std::vector<U8> to(image.size());
  for (auto _ : state) {
    std::memcpy(to.data(), image.data(), image.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

// One connected 2-D ping through the client, its message and body made as the
// receiver makes them; the descriptor is given back as processing would.
void BM_ClientPing(benchmark::State &state) {
  H_DATABASE_vInit();
  static NET_PING_POOL pool;
  pool.Fill();
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, 0);
  const std::vector<U8> image = Image();
  for (auto _ : state) {
    auto *body = static_cast<unsigned char *>(H_MEMORY_pvMalloc(static_cast<U32>(image.size())));
    std::memcpy(body, image.data(), image.size());
    auto *m = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_RECEIVE)));
    std::memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    m->cpMessageBody = body;
    m->u32MessageLength = static_cast<U32>(image.size());
    std::memcpy(m->mcastAddress, "239.0.1.2", 10);
    T_NET_PING_RECEIVE_vHandleMessage(&m->header);
    RTXCMSG *p = L_MBOX_Receive(M_PROCESS);
    PING_DESCRIPTOR *d = reinterpret_cast<PING_MESSAGE *>(p)->pReturnDescriptor;
    L_QUEUE_Put(Q_PING, &d);
    H_MEMORY_vDumpMail(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

// What every message costs before the client: its block allocated and filled, then freed.
void BM_ReceiverCopyOnly(benchmark::State &state) {
  const std::vector<U8> image = Image();
  for (auto _ : state) {
    auto *body = static_cast<unsigned char *>(H_MEMORY_pvMalloc(static_cast<U32>(image.size())));
    std::memcpy(body, image.data(), image.size());
    benchmark::ClobberMemory();
    H_MEMORY_vFree(body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

}  // namespace

BENCHMARK(BM_DecodePingImage);
BENCHMARK(BM_MemcpyPingImage);
BENCHMARK(BM_ClientPing);
BENCHMARK(BM_ReceiverCopyOnly);
BENCHMARK_MAIN();
