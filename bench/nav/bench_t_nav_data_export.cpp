// Exporting 50 full saved tracks to a card folder (each read from its flash
// file, converted and written as one record, the files written aside and
// moved in) beside writing the same bytes with one write per file (the goal:
// within 3 times it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav_data_dir.h"
#include "system_state.h"
#include "t_nav_twr_private.h"

namespace fs = std::filesystem;

namespace {

// Prepares the store once, on the first call from either benchmark, and returns the export folder.
// Both callers fetch it ahead of their loops, so the setup is not timed.
const fs::path &Card() {
  static const fs::path card = [] {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
    T_NAV_NVRAM_vInit();
    // One zeroed buffer serves for all the tracks: the points stay the same and only the name
    // changes from slot to slot.
    std::vector<U8> buffer(sizeof(TRACK));
    auto *t = reinterpret_cast<TRACK *>(buffer.data());
    // The count is one more than the number of deltas filled in below.
    t->sHeader.u16Count = NAV_TRACK_RING + 1;
    t->sHeader.u32DateTime = 1700000000;
    for (U32 i = 0; i < NAV_TRACK_RING; ++i) t->aDelta[i] = {static_cast<S16>(i % 50), -3, static_cast<U16>(i)};
    for (U32 slot = 0; slot < NAV_TRACK_SLOTS; ++slot) {
      std::snprintf(t->sHeader.sName, sizeof t->sHeader.sName, "TRACK %u", slot);
      T_NAV_NVRAM_vSaveTrack(t, static_cast<U16>(slot), TRUE);
      // The header table in memory must match the track just saved in the same slot.
      twr::s_TrackHeader[slot] = t->sHeader;
    }
    const fs::path dir = fs::path(NAVF_sDataDir()) / "card" / "VELMAR";
    fs::create_directories(dir);
    return dir;
  }();
  return card;
}

void BM_ExportFiftyTracks(benchmark::State &state) {
  const fs::path &card = Card();
  for (auto _ : state) {
    // The lock is taken anew for each export and released at the end of the round, so its cost is
    // part of the measured time.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (T_NAV_DATA_bExportToFolder(card.c_str(), nullptr) == FALSE) state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * NAV_TRACK_SLOTS * NAV_DATA_TRACK_RECORD_SIZE);
}
BENCHMARK(BM_ExportFiftyTracks)->Unit(benchmark::kMillisecond);

void BM_WriteFiftyFilesBaseline(benchmark::State &state) {
  // Lies beside the export folder under the same parent, so these files stay out of the exported
  // ones.
  const fs::path dir = Card().parent_path() / "baseline";
  fs::create_directories(dir);
  const std::vector<U8> bytes(NAV_DATA_TRACK_RECORD_SIZE, 0x5A);
  for (auto _ : state) {
    for (U32 slot = 0; slot < NAV_TRACK_SLOTS; ++slot) {
      // Mode "wb" empties an existing file, so later rounds rewrite the same files, 0.VT upwards,
      // instead of adding more. Building the path, opening and closing are timed along with the
      // write.
      FILE *f = std::fopen((dir / (std::to_string(slot) + ".VT")).c_str(), "wb");
      if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("write");
      // A file that opened is closed even after a short write, so a failed round leaks no handle.
      if (f != nullptr) std::fclose(f);
    }
  }
  // Uses the same formula as the export, so the two byte rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * NAV_TRACK_SLOTS * NAV_DATA_TRACK_RECORD_SIZE);
}
BENCHMARK(BM_WriteFiftyFilesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
