// The downrigger view's columns with six units (the selected one in cycle
// mode with its markers, two linked), drawn over a whole 800 x 480 screen,
// beside filling that screen with one colour (the goal: within 10 times it).
#include <benchmark/benchmark.h>

#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "t_downrigger_private.h"

namespace {

struct Screen {
  std::vector<U32> buffer = std::vector<U32>(800 * 480 / 2);
  BITMAP bm{};
  Screen() { G_BUFFERS_pCreateBitmap(800, 480, &bm, buffer.data()); }
};

void vSixUnits() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  COLOR_vSetStandardPalette();
  downrigger::vResetState();
  downrigger::s_u8NumDownRiggers = 6;
  for (U32 i = 0; i < 6; ++i) {
    DOWNRIGGER_CONTROL &d = downrigger::s_aDownrigger[i];
    d.u32CurrentDepthFtX4 = (10 + 8 * i) * 4;
    d.bDownriggerActive = i % 3 != 2;
    d.u32Mode = DL_MODE_CYCLE;
    d.u8LinkNo = i < 2 ? 1 : 0;
    d.u8TabNo = 1;
  }
  downrigger::s_aMenuTabs[1].fUpperLimit = 15;
  downrigger::s_aMenuTabs[1].fLowerLimit = 40;
  downrigger::s_u8ActiveDownrigger = 0;
}

void BM_DownriggerColumnsSixUnits(benchmark::State &state) {
  vSixUnits();
  Screen s;
  for (auto _ : state) {
    T_DOWNRIGGER_vDrawDownriggerColumns(&s.bm, 60, 0, 800 - 6 * T_DOWNRIGGER_u32ColumnPitch() + 1, 0);
    benchmark::DoNotOptimize(s.buffer.data());
  }
}
BENCHMARK(BM_DownriggerColumnsSixUnits);

void BM_ScreenFill(benchmark::State &state) {
  COLOR_vSetStandardPalette();
  Screen s;
  COLOR c = 0;
  for (auto _ : state) {
    G_BMP_vSet(&s.bm, c++);
    benchmark::DoNotOptimize(s.buffer.data());
  }
}
BENCHMARK(BM_ScreenFill);

}  // namespace
