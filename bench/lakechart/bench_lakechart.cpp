// The lake chart's read cache: 10,000 repeat reads of 8-byte index entries
// served from memory, beside the same reads with pread from the page cache;
// and the projection into a data set's zone beside PROJ's proj_trans.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <proj.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lakechart/cl_files.h"
#include "lakechart/cl_malloc.h"

namespace {

constexpr int kReads = 10000;
// The 200 entries take 1,600 bytes, and 10,000 reads pass over them 50 times, so nearly every read
// is a repeat.
constexpr int kDistinct = 200;  // entries of a few index blocks, read again and again

// Lends the library a 4 MiB heap for as long as the object lives. The vector of uint64_t keeps
// that memory aligned to 8 bytes, and the destructor takes the heap back before the vector frees
// it.
struct File {
  File() {
    char dir[] = "/tmp/lakebenchXXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    folder = dir;
    path = folder + "/mn12A.bin";
    FILE *f = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kDistinct * 8; ++i) std::fputc(i & 0xFF, f);
    std::fclose(f);
    heap.assign((4u << 20) / 8, 0);
    ClSetHeap(heap.data(), 4u << 20);
  }
  ~File() {
    void *back = nullptr;
    ClReleaseHeap(&back);
    std::filesystem::remove_all(folder);
  }
  std::string folder, path;
  std::vector<uint64_t> heap;
};

// Built on the first call and kept until exit, so both read benchmarks share one file and the heap
// is set once.
File &TheFile() {
  static File f;
  return f;
}

void BM_CachedReads(benchmark::State &state) {
  File &file = TheFile();
  READ_BUFFER_SIZE = 1 << 20;
  ClearReadBuffer(1, -1);
  FILE *f = db_fopen2(file.path.c_str(), "rb");
  uint8_t buffer[8];
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      // Entry 199 starts at byte 1,592 and ends exactly at the end of the file; read 200 wraps to
      // offset 0.
      db_fseek(f, (i % kDistinct) * 8, SEEK_SET);
      benchmark::DoNotOptimize(db_fread(buffer, 0, 8, f));
    }
  }
  db_fclose(f);
  ClearReadBuffer(1, -1);
}
BENCHMARK(BM_CachedReads);

// Uses the same offsets as the cached reads, but each read is a system call that carries its own
// offset.
void BM_Pread(benchmark::State &state) {
  File &file = TheFile();
  const int fd = open(file.path.c_str(), O_RDONLY);
  uint8_t buffer[8];
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(pread(fd, buffer, 8, (i % kDistinct) * 8));
  }
  close(fd);
}
BENCHMARK(BM_Pread);

void BM_LLtoUTM(benchmark::State &state) {
  double n, e, lat = 44.0;
  for (auto _ : state) {
    LLtoUTM(kWgs84, lat, -93.5, &n, &e, 15, nullptr, 1);
    benchmark::DoNotOptimize(e);
    // A slightly different latitude each round keeps the input from being constant; the PROJ loop
    // takes the same steps.
    lat += 1e-7;
  }
}
BENCHMARK(BM_LLtoUTM);

void BM_ProjTrans(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create_crs_to_crs(ctx, "EPSG:4326", "+proj=utm +zone=15 +datum=WGS84", nullptr);
  // EPSG:4326 puts latitude first; the normalized copy takes longitude first, as the proj_coord
  // call below passes it. It is a separate object, so both are destroyed, before their context.
  PJ *norm = pj != nullptr ? proj_normalize_for_visualization(ctx, pj) : nullptr;
  if (norm == nullptr) {
    state.SkipWithError("PROJ has no such transformation");
  } else {
    double lat = 44.0;
    for (auto _ : state) {
      const PJ_COORD out = proj_trans(norm, PJ_FWD, proj_coord(-93.5, lat, 0, 0));
      benchmark::DoNotOptimize(out.enu.e);
      lat += 1e-7;
    }
  }
  if (norm != nullptr) proj_destroy(norm);
  if (pj != nullptr) proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjTrans);

}  // namespace

BENCHMARK_MAIN();
