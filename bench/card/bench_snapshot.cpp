// The snapshot of the 800 x 480 screen: the unit's PNG encoder beside libpng's
// writer with the same zlib settings (level 1, 4 KB window, memory level 5,
// filter 0, image chunks of 16,384 bytes) on the same screen, both into memory;
// and a whole snapshot, the freeze's copy of the screen to the closed PNG and
// thumbnail files on a card of the board.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/t_mmc.h"
#include "database/h_database.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "Platform/dd_sd.h"
#include "t_mmc_png.h"
#include "t_mmc_snapshot_task.h"
#include "t_mmc_task.h"
#include "build_paths.h"

namespace {

// A screen of a chart with a sonar picture: flat water, coast lines, text,
// and a noisy half.
struct Screen {
  std::vector<U32> words = std::vector<U32>(800 * 480 / 2);
  BITMAP bm{};
  Screen() {
    G_BUFFERS_pCreateBitmap(800, 480, &bm, words.data());
    COLOR *p = reinterpret_cast<COLOR *>(words.data());
    U32 noise = 12345;
    for (U32 y = 0; y < 480; ++y)
      for (U32 x = 0; x < 800; ++x) {
        noise = noise * 1103515245 + 12345;
        COLOR c = (x / 40 + y / 30) % 7 == 0 ? 0x8410 : 0x5D7F;
        if (x > 400) c = static_cast<COLOR>((noise >> 16) & (y > 300 ? 0xF81F : 0x07E0));
        if ((x * 3 + y * 5) % 97 == 0) c = 0x0000;
        p[y * 800 + x] = c;
      }
  }
};

BOOLEAN ToMemory(void *pv, const U8 *p, U32 n) {
  static_cast<std::string *>(pv)->append(reinterpret_cast<const char *>(p), n);
  return TRUE;
}

void BM_SnapshotPngEncoder(benchmark::State &state) {
  Screen screen;
  std::string out;
  for (auto _ : state) {
    out.clear();
    T_MMC_vResetCompressArena();
    T_MMC_bEncodeSnapshotPng(&screen.bm, ToMemory, &out, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["png_bytes"] = static_cast<double>(out.size());
}

void WriteFn(png_structp png, png_bytep data, size_t n) {
  static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), n);
}
void FlushFn(png_structp) {}

// libpng's writer with the unit's settings, converting the rows as the unit does.
void BM_LibpngWriterSameSettings(benchmark::State &state) {
  Screen screen;
  std::string out;
  std::vector<U8> row(800 * 3);
  for (auto _ : state) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
      state.SkipWithError("libpng failed");
      break;
    }
    png_set_write_fn(png, &out, WriteFn, FlushFn);
    png_set_IHDR(png, info, 800, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_window_bits(png, 12);
    png_set_compression_mem_level(png, 5);
    png_set_compression_buffer_size(png, 16384);
    png_write_info(png, info);
    const COLOR *p = reinterpret_cast<const COLOR *>(screen.words.data());
    for (U32 y = 0; y < 480; ++y) {
      for (U32 x = 0; x < 800; ++x) {
        const COLOR c = p[y * 800 + x];
        row[3 * x] = static_cast<U8>((c >> 11) << 3);
        row[3 * x + 1] = static_cast<U8>(((c >> 5) & 63) << 2);
        row[3 * x + 2] = static_cast<U8>((c & 31) << 3);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["png_bytes"] = static_cast<double>(out.size());
}

// A board with one card, mounted by the card task's first poll.
std::filesystem::path Board() {
  static const std::filesystem::path root = [] {
    char tmpl[] = "/tmp/velmar_bench_card_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    const std::filesystem::path r = tmpl;
    for (const char *d :
         {"dev", "mnt", "tmp", "usr/velmar", "cards/c", "sys/class/mmc_host/mmc1", "sys/class/mmc_host/mmc2"})
      std::filesystem::create_directories(r / d);
    setenv("VELMAR_ROOT", r.c_str(), 1);
    setenv("VELMAR_CWD", (r / "usr/velmar").c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    DD_SD_vSetDelays(1, 1);
    DD_SD_vInit();
    while (!DD_SD_bWatching()) usleep(1000);
    const std::string cmd = build_paths::Source("tools/board/velmar-card ") + r.string() + " insert 0 " +
                            (r / "cards/c").string();
    if (std::system(cmd.c_str()) != 0) std::abort();
    T_MMC_vResetForTest();
    T_MMC_vSetPause([] {});
    T_MMC_vInit();
    T_MMC_vHandleTimer();
    static std::string s_root = r.string();
    std::atexit([] { std::filesystem::remove_all(s_root); });
    return r;
  }();
  return root;
}

// MARK to the closed files: the freeze's copy of the screen, then the card
// task's whole snapshot (card choice, file number, PNG and thumbnail written
// and closed). The files are removed between iterations, outside the timing.
void BM_SnapshotMarkToClosedFiles(benchmark::State &state) {
  const std::filesystem::path root = Board();
  Screen shown;
  Screen frozen;
  for (auto _ : state) {
    std::memcpy(frozen.words.data(), shown.words.data(), shown.words.size() * 4);
    T_MMC_vSaveSnapshot(&frozen.bm);
    if (T_MMC_eGetStatus() != SUCCESS) {
      state.SkipWithError("the snapshot was not saved");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove_all(root / "cards/c/SNAPSHOT");
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_SnapshotPngEncoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngWriterSameSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotMarkToClosedFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
