// Opening a 64 x 64-tile codestream (Start, the image and tile properties,
// End) beside openjp2's opj_read_header on the same bytes in memory (the
// goal: at least its speed), and beside copying its main header once through
// the same read callback, measured in the same run.
#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <cstring>

#include "jp2_streams.h"

namespace {
const Bytes &stream() {
  static const Bytes b = [] {
    Geometry g{.xsiz = 4096, .ysiz = 4096, .xtsiz = 64, .ytsiz = 64, .csiz = 3};
    return codestream(g, cod(7, 2, 3, 1, 5, 4, 4, 0, 1, {0x33, 0x44, 0x55, 0x55, 0x55, 0x55}) + qcd(5));
  }();
  return b;
}

void BM_Jp2_Start_GetProp_End(benchmark::State &state) {
  MemInput in;
  in.data = stream();
  CountingAlloc alloc;
  for (auto _ : state) {
    JP2_Decomp_Handle h = nullptr;
    S32 rc = JP2_Decompress_Start(&h, count_malloc, &alloc, count_free, &alloc, mem_read, &in);
    if (rc != 0) {
      state.SkipWithError(("Start failed: " + std::to_string(rc)).c_str());
      break;
    }
    intptr_t v = 0, sum = 0;
    for (S32 id : {1, 2, 3, 4, 5, 6, 7, 8, 20}) {
      JP2_Decompress_GetProp(h, id, &v, 0, 0);
      sum += v;
    }
    for (S32 id : {60, 61, 62, 72, 73}) {
      JP2_Decompress_GetProp(h, id, &v, 4095, 2);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    JP2_Decompress_End(h);
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(alloc.made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Jp2_Start_GetProp_End);

// Baseline: openjp2 reads the same main header from memory and sizes its image.
struct MemStream {
  const Bytes *data;
  OPJ_OFF_T pos;
};
OPJ_SIZE_T mem_stream_read(void *buffer, OPJ_SIZE_T n, void *user) {
  auto *m = static_cast<MemStream *>(user);
  OPJ_OFF_T left = static_cast<OPJ_OFF_T>(m->data->size()) - m->pos;
  if (left <= 0) return static_cast<OPJ_SIZE_T>(-1);
  OPJ_SIZE_T take = std::min<OPJ_SIZE_T>(n, static_cast<OPJ_SIZE_T>(left));
  std::memcpy(buffer, m->data->data() + m->pos, take);
  m->pos += static_cast<OPJ_OFF_T>(take);
  return take;
}
OPJ_OFF_T mem_stream_skip(OPJ_OFF_T n, void *user) {
  auto *m = static_cast<MemStream *>(user);
  m->pos += n;
  return n;
}
OPJ_BOOL mem_stream_seek(OPJ_OFF_T to, void *user) {
  static_cast<MemStream *>(user)->pos = to;
  return OPJ_TRUE;
}
void quiet(const char *, void *) {}

void BM_Baseline_Openjp2_Read_Header(benchmark::State &state) {
  const Bytes &data = stream();
  for (auto _ : state) {
    MemStream m{&data, 0};
    opj_stream_t *s = opj_stream_create(10240, OPJ_TRUE);
    opj_stream_set_user_data(s, &m, nullptr);
    opj_stream_set_user_data_length(s, data.size());
    opj_stream_set_read_function(s, mem_stream_read);
    opj_stream_set_skip_function(s, mem_stream_skip);
    opj_stream_set_seek_function(s, mem_stream_seek);
    opj_codec_t *codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_image_t *image = nullptr;
    bool ok = opj_setup_decoder(codec, &params) && opj_read_header(s, codec, &image);
    if (ok) benchmark::DoNotOptimize(image->x1 + image->y1 + image->numcomps);
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(s);
    if (!ok) {
      state.SkipWithError("opj_read_header failed");
      break;
    }
  }
}
BENCHMARK(BM_Baseline_Openjp2_Read_Header);

// Baseline: the bytes of the main header, read once through the callback.
void BM_Baseline_Read_Main_Header(benchmark::State &state) {
  MemInput in;
  in.data = stream();
  Bytes buffer(10240);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mem_read(buffer.data(), 0, static_cast<U32>(buffer.size()), &in));
    in.requests.clear();
  }
}
BENCHMARK(BM_Baseline_Read_Main_Header);
}  // namespace

BENCHMARK_MAIN();
