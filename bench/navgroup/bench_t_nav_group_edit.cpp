// The edit window: 100,000 steps of a name character in an open dialog beside as many lookups
// in a 256-entry table (the goal: within 5 times it); and drawing the
// waypoint dialog beside filling its rectangle once (the goal: within 30
// times it).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"
#include "bench_nav_store.h"

namespace {

constexpr int STEPS = 100000;

// The steps of a name in an open dialog, as a held key makes them.
void BM_StepChar(benchmark::State &state) {
  static char name[21] = "A";
  static EDIT_FIELD fields[2] = {T_NAV_GROUP_tEditField(NAVGRP_Name, EDIT_TYPE_CHAR, 20, name, "CCCCCCCCCCCCCCCCCCCC", 1, 0,
                                                        nullptr, 0),
                                 EDIT_FIELD{}};
  static POPUP_EDIT_WINDOW w;
  T_NAV_GROUP_vSetupEditWindow(&w, NAVGRP_Edit_Waypoint, 200, fields, nullptr, nullptr, nullptr, NAV_NO_ITEM);
  w.parent.bActive = TRUE;
  EDIT_FIELD &f = fields[0];
  for (auto _ : state) {
    char c = 'A';
    for (int i = 0; i < STEPS; ++i) c = T_NAV_GROUP_cEditWindowStepValue(&f, c, EDIT_TYPE_CHAR, TRUE);
    benchmark::DoNotOptimize(c);
  }
  w.parent.bActive = FALSE;
}

void BM_BaselineTableLookup(benchmark::State &state) {
  std::array<char, 256> next{};
  for (int i = 0; i < 256; ++i) next[i] = static_cast<char>((i + 1) & 0x7F);
  for (auto _ : state) {
    char c = 'A';
    for (int i = 0; i < STEPS; ++i) {
      c = next[static_cast<U8>(c)];
      benchmark::DoNotOptimize(c);
    }
  }
}

std::vector<U32> &Pixels() {
  static std::vector<U32> v(800 * 480 / 2);
  return v;
}

void BM_DrawWaypointDialog(benchmark::State &state) {
  BENCH_vFreshNavStore();
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u8Icon = 6;
  w.u32DateTime = 1700000000;
  w.pt = POINT{1282080, 6094667};
  std::memcpy(w.sName, "GOLD", 4);
  const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
  if (!T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(id)) {
    state.SkipWithError("the dialog did not open");
    return;
  }
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  for (auto _ : state) {
    T_NAV_GROUP_vEditWindowDraw(s_pPopupWindow, &screen);
    benchmark::ClobberMemory();
  }
}

void BM_BaselineFillDialogRectangle(benchmark::State &state) {
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  POINT p{288, 59};
  for (auto _ : state) {
    G_BOX_vDrawFilled(&screen, 0x1234, &p, 384, 361);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_StepChar);
BENCHMARK(BM_BaselineTableLookup);
BENCHMARK(BM_DrawWaypointDialog);
BENCHMARK(BM_BaselineFillDialogRectangle);

}  // namespace

BENCHMARK_MAIN();
