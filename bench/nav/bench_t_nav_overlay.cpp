// One pass of the chart overlay over a busy store: 3,000 waypoints, 50 routes
// of 50 points, a full current track and 50 full saved tracks, all within the
// pane (the saved tracks as the chart rendering draws them), beside a plain
// loop that only projects the same points to pixels. The goal: within five
// times the plain loop; the saved tracks are culled by their box and read from
// flash only when their header changes, not on every redraw.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_overlay.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system_state.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
// Four metres a pixel: the pane covers 3.2 by 1.9 km.
constexpr S32 kPixelsPerMMM = 1 << 18;
constexpr POINT kCentre{1000000, 6000000};

struct Pane {
  std::vector<U32> buffer = std::vector<U32>(kWidth * kHeight / 2);
  BITMAP bm{};
  NAV_VIEW_INFO nvi{};
};

POINT Around(std::mt19937 &rng, S32 half) {
  std::uniform_int_distribution<S32> d(-half, half);
  return POINT{kCentre.x + d(rng), kCentre.y + d(rng) / 2};
}

// A track of the whole ring, wandering over the pane.
void FillTrack(TRACK *pTrack, std::mt19937 &rng) {
  U_NAV_vClearTrack(&pTrack->sHeader);
  std::uniform_int_distribution<S32> step(-6, 6);
  POINT p = Around(rng, 1000);
  for (U32 i = 0; i < NAV_TRACK_RING - 1; ++i) {
    p.x = std::clamp(p.x + step(rng), kCentre.x - 1500, kCentre.x + 1500);
    p.y = std::clamp(p.y + step(rng), kCentre.y - 900, kCentre.y + 900);
    U_NAV_vAddTrackPoint(pTrack, p, static_cast<U16>(i % 3000), FALSE);
  }
}

Pane &Store() {
  static Pane *pPane = [] {
    const std::string dir = std::filesystem::temp_directory_path() / ("bench_nav_overlay." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("VELMAR_CWD", dir.c_str(), 1);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateValueU32(FCID("SNCP"), 3, P_NORMAL);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
    navtask::bRegisterOverlayBitmaps();
    T_NAV_NVRAM_vInit();
    std::mt19937 rng(44);
    // Waypoints of another unit: drawn whatever the groups.
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      WAYPOINT w{};
      w.u8Status = WAYPOINT_STATUS_WAYPOINT;
      w.u8Icon = static_cast<U8>(slot % NAV_ICON_COUNT);
      w.pt = Around(rng, 1500);
      std::snprintf(w.sName, sizeof w.sName, "WP%04u", slot);
      twr::s_Waypoint[1][slot] = w;
    }
    twr::s_nMaxUsedWaypointIndex[1] = NAV_WAYPOINT_SLOTS;
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
      ROUTE &route = twr::s_Route[r];
      route = ROUTE{};
      route.nCount = NAV_ROUTE_POINTS;
      route.u32DateTime = 1700000000 + r;
      for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i)
        route.anWaypoint[i] = U_NAV_TWR_u16WaypointId(1, (r * 53 + i * 7) % NAV_WAYPOINT_SLOTS);
    }
    FillTrack(&navtask::s_CurrentTrack, rng);
    auto pTrack = std::make_unique<TRACK>();
    for (U32 t = 0; t < NAV_TRACK_SLOTS; ++t) {
      FillTrack(pTrack.get(), rng);
      pTrack->sHeader.u32DateTime = 1700000000 + t;
      T_NAV_NVRAM_vSaveTrack(pTrack.get(), static_cast<U16>(t), TRUE);
      twr::s_TrackHeader[t] = pTrack->sHeader;
      T_NAV_vSetTrackVisibility(t, TRUE);
    }
    auto *p = new Pane();
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &p->bm, p->buffer.data());
    T_NAV_vBindGrContext(&p->nvi, &p->bm);
    p->nvi.ptCenterMM = p->nvi.ptBoatMM = kCentre;
    p->nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
    p->nvi.nPixelsPerMMM = kPixelsPerMMM;
    p->nvi.nChartScale = 14;
    p->nvi.nWindowWidth = kWidth;
    p->nvi.nWindowHeight = kHeight;
    gr_ResetRotationContext(&p->nvi.RotContext);
    return p;
  }();
  return *pPane;
}

// Every point the pass draws, read where it lies (tables, the current track's
// ring, the saved tracks in memory) and projected to its pixel; nothing drawn.
void ProjectOnly(benchmark::State &state) {
  Pane &p = Store();
  std::vector<std::unique_ptr<TRACK>> saved;
  for (U32 t = 0; t < NAV_TRACK_SLOTS; ++t) {
    saved.push_back(std::make_unique<TRACK>(*T_NAV_NVRAM_pLoadTrack(static_cast<S32>(t))));
    T_NAV_NVRAM_vReleaseTrack();
  }
  auto project = [&](POINT pt, S64 &sum) {
    POINT rel = T_NAV_ptRelative(&p.nvi, pt);
    U_NAV_vConvertMMToPixel(&rel, &p.nvi.RotContext, &p.nvi.CenterOffset, p.nvi.nPixelsPerMMM);
    sum += rel.x + rel.y;
  };
  auto walk = [&](const TRACK *pTrack, S64 &sum) {
    U16 it = 0, depth = 0;
    POINT pt{};
    while (U_NAV_eScanTrack(pTrack, &it, &pt, &depth) != TRACKPOINT_INVALID) project(pt, sum);
  };
  for (auto _ : state) {
    S64 sum = 0;
    for (const WAYPOINT &w : twr::s_Waypoint[1]) project(w.pt, sum);
    for (const ROUTE &r : twr::s_Route)
      for (U32 i = 0; i < r.nCount; ++i) project(T_NAV_pGetWaypoint(r.anWaypoint[i])->pt, sum);
    walk(&navtask::s_CurrentTrack, sum);
    for (const auto &pTrack : saved) walk(pTrack.get(), sum);
    benchmark::DoNotOptimize(sum);
  }
}

// The saved tracks as the chart view draws them, then the overlay.
void OverlayPass(benchmark::State &state) {
  Pane &p = Store();
  for (auto _ : state) {
    T_NAV_vRenderSavedTracks(&p.nvi, FALSE);
    T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
    benchmark::DoNotOptimize(p.buffer.data());
  }
}

BENCHMARK(ProjectOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlayPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
