// 1,000 drawings of the data page with a boat's values beside 1,000 copies of
// one 768,000-byte page (the screen's 800 by 480 pixels of 16 bits), in the
// same run: a drawing is one such copy plus nine values. The gauge page's
// 1,000 drawings beside the same copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Nmea2k/data_view.h"
#include "Nmea2k/gauge_view.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "Nmea2k/nmea2k_data.h"
#include "database/h_database.h"
#include "gfx_assets/g_ttf.h"
#include "layer_id.h"

namespace {

constexpr int kDrawings = 1000;
constexpr size_t kPageBytes = 800 * 480 * sizeof(COLOR);

void Feed(DATA_ID id, const char *source, float value) {
  U32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32 index = 0;
  U8 instance = 0;
  NMEA2kSource_bSaveSource(id, source, &index, &instance);
  NMEA2kSource_bUpdateData(index, instance, id, D_FLOAT, bits);
}

void BM_PageCopies(benchmark::State &state) {
  std::vector<U8> from(kPageBytes, 0x5A), to(kPageBytes);
  for (auto _ : state) {
    for (int i = 0; i < kDrawings; ++i) {
      from[static_cast<size_t>(i) % kPageBytes] = static_cast<U8>(i);
      std::memcpy(to.data(), from.data(), kPageBytes);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
  }
}

void Boat() {
  H_DATABASE_vInit();
  G_TRUETYPE_bInit();
  CNMEA2kData::pGetInstance()->vInitiaze();
  NMEA2kSource_vRemoveAllSouceList();
  NMEA2kSource_bInit();
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n0000000001", 12.4f);
  Feed(DI_AIR_TEMPERATURE_OUTSIDE, "Temp\nRXN,TMP,Instance 0\n0000000004", 21.5f);
  Feed(DI_SPEED_THROUGH_WATER, "Speed\nRXN,STW,Instance 0\n0000000002", 13.9f);
  Feed(DI_PITCH, "Attitude\nRXN,ATT,Instance 0\n0000000005", 2.5f);
  Feed(DI_ROLL, "Attitude\nRXN,ATT,Instance 0\n0000000005", -4.0f);
  const U32 slots[N2K_DATA_VIEW_SLOTS] = {8, 155, 2, 123, 129, 1, 132, 133, 146};
  for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i)
    H_DATABASE_bUpdateEverythingU32(GUI_fcidSlotSetting(kN2kDataSlots, i), slots[i], P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
}

void BM_DataViewDrawings(benchmark::State &state) {
  Boat();
  std::unique_ptr<CBirchNMEA2KDataView> view(new CBirchNMEA2KDataView(NMEA2K_DATA_VIEW));
  BITMAP *page = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
  view->Draw(page, 0, 0);  // the static part, once
  for (auto _ : state) {
    for (int i = 0; i < kDrawings; ++i) view->Draw(page, 0, 0);
    benchmark::DoNotOptimize(page->pBuffer);
  }
  G_BUFFERS_vFreeBitmap(page);
}

// The gauge page draws everything but its background, decoded once, every time
// (its goal: within 40 times the copies).
void BM_GaugeViewDrawings(benchmark::State &state) {
  Boat();
  std::unique_ptr<CBirchNMEA2KGaugeView> view(new CBirchNMEA2KGaugeView(NMEA2K_GAGUE_VIEW));
  BITMAP *page = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kDrawings; ++i) view->Draw(page, 0, 0);
    benchmark::DoNotOptimize(page->pBuffer);
  }
  G_BUFFERS_vFreeBitmap(page);
}

}  // namespace

BENCHMARK(BM_PageCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataViewDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaugeViewDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
