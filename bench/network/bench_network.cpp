// Encoding and decoding a ping-sized body (a 276-byte record and 55,000
// samples) through its descriptor, and reassembling a 100,000-byte segmented
// message, each beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "network/datatype.h"
#include "network/sudp.h"
#include "runtime/h_memory.h"

namespace {

// Times the descriptor-driven encoder and decoder and the segmented-UDP reassembler against plain
// copies, so that their cost above memcpy shows in the byte rates. A tree of constant descriptors
// describes the body; the fixture fills one body, asks the tree for its encoded length and sizes
// the wire buffer from the answer. Encoding and decoding then go through that same tree, while the
// reassembly run feeds prepared datagrams to one state kept across iterations. Inputs are built
// before the timed loops start.
constexpr int RECORD = 276;
constexpr int SAMPLES = 55000;

struct PING_BODY {
  U8 au8Record[RECORD];
  DATATYPE_DYNAMIC_ARRAY Samples;
};

const G_DATA_TYPE DT_RECORD = DATATYPE_Standard("DT_RECORD", G_DF_OPAQUE, RECORD, nullptr, G_DU_NONE, 4);
// No count goes with a child list; the null pointer ends it and must stay last when an entry is
// added.
const G_DATA_TYPE *const kSample[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_SAMPLES =
    DATATYPE_Standard("DT_SAMPLES", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kSample);
// The entries follow the order of PING_BODY's members, record first and samples second, so the two
// must change together.
const G_DATA_TYPE *const kPing[] = {&DT_RECORD, &DT_SAMPLES, nullptr};
const G_DATA_TYPE DT_PING_BODY = DATATYPE_Standard("DT_PING_BODY", G_DF_STRUCT, sizeof(PING_BODY), kPing);

struct FIXTURE {
  std::vector<U8> samples = std::vector<U8>(SAMPLES);
  PING_BODY body{};
  std::vector<U8> wire;
  FIXTURE() {
    // The cast keeps the low byte: sample 20 is 260 and is stored as 4.
    for (int i = 0; i < SAMPLES; ++i) samples[static_cast<size_t>(i)] = static_cast<U8>(i * 13);
    for (int i = 0; i < RECORD; ++i) body.au8Record[i] = static_cast<U8>(i);
    // The body borrows the vector's storage, so it must not outlive the fixture, and the vector
    // must not be resized after this.
    body.Samples = {SAMPLES, samples.data()};
    // Measured once the body is filled, because the length takes in the samples it points to.
    wire.resize(static_cast<size_t>(DT_PING_BODY.pfLength(&body, &DT_PING_BODY)));
  }
};

void BM_EncodePingBody(benchmark::State &state) {
  FIXTURE f;
  for (auto _ : state) {
    // Set afresh on each pass, since the serializer gets their addresses and can change them.
    void *out = f.wire.data();
    int rem = static_cast<int>(f.wire.size()), size = 0;
    benchmark::DoNotOptimize(DT_PING_BODY.pfSerialize(&f.body, &out, &rem, &size, &DT_PING_BODY));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (RECORD + SAMPLES));
}

void BM_DecodePingBody(benchmark::State &state) {
  FIXTURE f;
  void *out = f.wire.data();
  int rem = static_cast<int>(f.wire.size()), size = 0;
  DT_PING_BODY.pfSerialize(&f.body, &out, &rem, &size, &DT_PING_BODY);
  for (auto _ : state) {
    void *value = nullptr;
    int left = static_cast<int>(f.wire.size()), used = 0;
    benchmark::DoNotOptimize(DT_PING_BODY.pfDeserialize(&value, f.wire.data(), &left, &used, &DT_PING_BODY));
    // Decoding starts from a null pointer and makes the value itself, so each pass gives it back
    // or memory would grow with the iterations. The release counts in the measured time.
    DT_PING_BODY.pfDeallocate(value, TRUE, &DT_PING_BODY);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (RECORD + SAMPLES));
}

void BM_MemcpyPingBody(benchmark::State &state) {
  FIXTURE f;
  std::vector<U8> from(RECORD + SAMPLES, 7), to(RECORD + SAMPLES);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (RECORD + SAMPLES));
}

// A decoded body also takes an allocation of its samples: memcpy into a fresh block.
void BM_MemcpyPingBodyAllocated(benchmark::State &state) {
  std::vector<U8> from(RECORD + SAMPLES, 7);
  for (auto _ : state) {
    void *to = H_MEMORY_pvMalloc(SAMPLES);
    std::memcpy(to, from.data(), SAMPLES);
    benchmark::ClobberMemory();
    H_MEMORY_vFree(to);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (RECORD + SAMPLES));
}

// Reassembling a 100,000-byte message from its 98 parts, beside memcpy of
// the same payload into a fresh block.
void BM_ReassembleHundredThousand(benchmark::State &state) {
  constexpr U32 LENGTH = 100000;
  // Rounds up, so that a partly filled last datagram still counts as a part.
  constexpr U32 COUNT = (LENGTH + SUDP_PAYLOAD - 1) / SUDP_PAYLOAD;
  std::vector<std::vector<U8>> parts(COUNT, std::vector<U8>(SUDP_DATAGRAM, 3));
  for (U32 i = 0; i < COUNT; ++i) {
    SUDP_PART_HEADER h{0, i, COUNT, LENGTH};
    SUDP_vPutPartHeader(&h, parts[i].data());
  }
  SUDP_REASSEMBLY r{};
  SUDP_vResetReassembly(&r);
  for (auto _ : state) {
    unsigned char *message = nullptr;
    U32 len = 0;
    for (const std::vector<U8> &p : parts) SUDP_bReassemble(&r, p.data(), SUDP_DATAGRAM, &message, &len);
    benchmark::DoNotOptimize(message);
    // The finished message is the caller's to free, while the reassembly state lives on for the
    // next pass.
    H_MEMORY_vFree(message);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LENGTH);
}

// The same payload bytes copied from the same 98 datagrams into a fresh block.
void BM_MemcpyHundredThousand(benchmark::State &state) {
  constexpr U32 LENGTH = 100000;
  constexpr U32 COUNT = (LENGTH + SUDP_PAYLOAD - 1) / SUDP_PAYLOAD;
  std::vector<std::vector<U8>> parts(COUNT, std::vector<U8>(SUDP_DATAGRAM, 3));
  for (auto _ : state) {
    auto *to = static_cast<U8 *>(H_MEMORY_pvMalloc(COUNT * SUDP_PAYLOAD));
    for (U32 i = 0; i < COUNT; ++i) {
      // Parts before the last give a full payload; the last gives 100,000 less 97 payloads. The
      // unsigned difference can't wrap, as every part starts below LENGTH.
      U32 take = LENGTH - i * SUDP_PAYLOAD < SUDP_PAYLOAD ? LENGTH - i * SUDP_PAYLOAD : SUDP_PAYLOAD;
      std::memcpy(to + i * SUDP_PAYLOAD, parts[i].data() + SUDP_PART_HEADER_SIZE, take);
    }
    benchmark::ClobberMemory();
    H_MEMORY_vFree(to);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LENGTH);
}

}  // namespace

BENCHMARK(BM_ReassembleHundredThousand);
BENCHMARK(BM_MemcpyHundredThousand);
BENCHMARK(BM_EncodePingBody);
BENCHMARK(BM_DecodePingBody);
BENCHMARK(BM_MemcpyPingBody);
BENCHMARK(BM_MemcpyPingBodyAllocated);
BENCHMARK_MAIN();
