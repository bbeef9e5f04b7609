// A 1024 x 768 photo read 1:1 into RGB565 beside djpeg -dct fast of the
// same file (within 1.5 x); the chart's turn of its 1280 x 1280 work buffer
// into the 1024 x 768 view beside a plain copy loop of as many pixels
// (within 4 x); a bilinear 640 x 480 to 1024 x 768 enlargement beside
// nearest neighbour (within 3 x). Baselines are measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_toolkit.h"

namespace {

// The lambda runs once, on the first call, and the static keeps its result, so a failed cjpeg is
// not tried again. The process id in the name keeps runs at the same time apart.
const std::string &Photo() {
  static const std::string path = [] {
    const std::string base = "/tmp/bench_imagery_" + std::to_string(getpid());
    std::ofstream f(base + ".ppm", std::ios::binary);
    f << "P6\n1024 768\n255\n";
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        // The casts keep the low 8 bits, so the gradients repeat every 256 pixels: x = 300, y = 5
        // gives the bytes 44, 5 and 41.
        const char px[3] = {static_cast<char>(x), static_cast<char>(y), static_cast<char>((x ^ y) & 0xFF)};
        f.write(px, 3);
      }
    // Closed before cjpeg starts, so that the buffered end of the picture is on disk when the tool
    // reads it.
    f.close();
    if (std::system(("cjpeg -quality 85 -outfile " + base + ".jpg " + base + ".ppm").c_str()) != 0) return std::string();
    std::remove((base + ".ppm").c_str());
    return base + ".jpg";
  }();
  return path;
}

// Owns the pixels and describes them to the toolkit. img points into px, so px must not be
// resized, and a copied IMG would still point at the first one's pixels. For 1024 x 768 the byte
// size is 1,572,864.
struct IMG {
  std::vector<U16> px;
  ItlImage img;
  IMG(int w, int h) : px(static_cast<size_t>(w) * h, 0x1234) {
    img = {reinterpret_cast<unsigned char *>(px.data()), w, h, 2, static_cast<unsigned int>(px.size() * 2)};
  }
};

void BM_ReadJpeg1to1(benchmark::State &state) {
  static std::vector<U8> load(3 * 1024 * 1024);
  iitInitToolkit(load.data(), static_cast<S32>(load.size()), 0, nullptr, nullptr, nullptr);
  IMG dst(1024, 768);
  const ItlRect r{0, 0, 1024, 768};
  for (auto _ : state) {
    if (iitReadImage(Photo().c_str(), &dst.img, &r, &r) != 0) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(dst.px.data());
  }
  iitShutdown();
}
BENCHMARK(BM_ReadJpeg1to1)->Unit(benchmark::kMillisecond);

void BM_DjpegFast(benchmark::State &state) {
  const std::string cmd = "djpeg -dct fast -outfile /dev/null " + Photo();
  for (auto _ : state) {
    // Each pass starts a shell and the tool, and that start is part of the time. The work is done
    // in a child process, so compare the elapsed time, not the CPU time.
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("djpeg failed");
      break;
    }
  }
}
BENCHMARK(BM_DjpegFast)->Unit(benchmark::kMillisecond);

void BM_Rotate1280To1024x768(benchmark::State &state) {
  itlInit();
  IMG src(1280, 1280), dst(1024, 768);
  for (auto _ : state) {
    // Turns about the centres of both images. The view's corners lie sqrt(512² + 384²) = 640
    // pixels from its centre, just the half side of the source, so the view stays inside the
    // source at any angle.
    itlRotateImage(&src.img, &dst.img, 640, 640, 512, 384, 30.0f, 0);
    benchmark::DoNotOptimize(dst.px.data());
  }
}
BENCHMARK(BM_Rotate1280To1024x768)->Unit(benchmark::kMillisecond);

void BM_PlainCopyLoop1024x768(benchmark::State &state) {
  IMG src(1280, 1280), dst(1024, 768);
  for (auto _ : state) {
    for (int y = 0; y < 768; ++y) {
      // Rows are 1280 pixels apart in the source and 1024 in the target, so this copies the
      // source's first 1024 columns and 768 rows: 786,432 pixels, as many as the turn writes.
      const U16 *s = src.px.data() + static_cast<size_t>(y) * 1280;
      U16 *d = dst.px.data() + static_cast<size_t>(y) * 1024;
      for (int x = 0; x < 1024; ++x) d[x] = s[x];
    }
    benchmark::DoNotOptimize(dst.px.data());
  }
}
BENCHMARK(BM_PlainCopyLoop1024x768)->Unit(benchmark::kMillisecond);

void Enlarge(benchmark::State &state, int method) {
  itlInit();
  IMG src(640, 480), dst(1024, 768);
  // Replaces the flat 0x1234 fill with bits 16 to 31 of the product, so neighbours differ and
  // interpolation has unlike values to mix: pixels 0, 1 and 2 become 0, 0x9E37 and 0x3C6E.
  for (size_t i = 0; i < src.px.size(); ++i) src.px[i] = static_cast<U16>(i * 2654435761u >> 16);
  for (auto _ : state) {
    itlCopyImage(&src.img, &dst.img, nullptr, nullptr, method);
    benchmark::DoNotOptimize(dst.px.data());
  }
}
// Both enlargements share Enlarge and differ only in the method number, so source, target and
// scale (1.6 each way) are the same.
void BM_Bilinear640x480To1024x768(benchmark::State &state) { Enlarge(state, 1); }
void BM_Nearest640x480To1024x768(benchmark::State &state) { Enlarge(state, 0); }
BENCHMARK(BM_Bilinear640x480To1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nearest640x480To1024x768)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
