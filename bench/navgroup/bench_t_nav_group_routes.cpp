// The route information page of a 50-point route, opened (its 49 legs worked
// out) and drawn, beside the 49 bearing and distance calls alone (the goal:
// within 20 times them); and Save As of a track beside reading its file and
// writing it again durably, as every store save writes (the goal: within 2
// times it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "graphics/g_bitmap.h"
#include "nav/u_nav.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "bench_nav_store.h"

namespace {

constexpr U32 POINTS = NAV_ROUTE_POINTS;

std::vector<U32> &Pixels() {
  static std::vector<U32> v(800 * 480 / 2);
  return v;
}

// 50 waypoints along a zig-zag a few miles long.
std::vector<POINT> Zigzag() {
  std::vector<POINT> pts;
  for (U32 i = 0; i < POINTS; ++i)
    pts.push_back(POINT{1282080 + static_cast<S32>(i) * 900, 6094667 + (i % 2 ? 700 : 0) + static_cast<S32>(i) * 40});
  return pts;
}

// The route in the root group, highlighted in the manager's list.
U16 RouteShown() {
  BENCH_vFreshNavStore();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  ROUTE r{};
  std::memcpy(r.sName, "BENCH", 5);
  r.u32DateTime = 1700000000;
  const std::vector<POINT> pts = Zigzag();
  for (U32 i = 0; i < POINTS; ++i) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1000 + i;
    w.pt = pts[i];
    std::snprintf(w.sName, sizeof w.sName, "WP%03u", i + 1);
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    T_NAV_GROUP_DATA_bAddLink(root, id);
    r.anWaypoint[r.nCount++] = id;
  }
  const U16 route = U_NAV_TWR_u16RouteId(T_NAV_nAddRoute(&r));
  T_NAV_GROUP_DATA_bAddLink(root, route);
  T_NAV_GROUP_vResetState();
  T_NAV_GROUP_vSetup();
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(root, route);
  return route;
}

void BM_RouteInfoPage(benchmark::State &state) {
  RouteShown();
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  for (auto _ : state) {
    T_NAV_GROUP_vRouteInfo(0);
    s_pPopupWindow->pDrawFunc(s_pPopupWindow, &screen);
    benchmark::ClobberMemory();
  }
  if (s_u16ListCountForRouteInfo != POINTS) state.SkipWithError("the page did not hold the route");
}

void BM_BaselineLegMath(benchmark::State &state) {
  const std::vector<POINT> pts = Zigzag();
  for (auto _ : state) {
    for (U32 k = 0; k + 1 < POINTS; ++k) {
      DOUBLE b = 0.0, d = 0.0;
      POSITION from{}, to{};
      nv_RouteAngle(&pts[k], &pts[k + 1], &b);
      nv_MeterToDegr(&pts[k], &from);
      nv_MeterToDegr(&pts[k + 1], &to);
      nv_CalcDistance(&from, &to, b, &d);
      benchmark::DoNotOptimize(d);
    }
  }
}

// A full own track (every entry of its ring in use) in the root group.
U16 TrackShown() {
  BENCH_vFreshNavStore();
  // The files of an earlier run of the same benchmark are loaded again: gone first.
  U32 n = 0;
  U16 slots[NAV_TRACK_SLOTS];
  T_NAV_vGetTracks(&n, slots);
  for (U32 k = 0; k < n; ++k) T_NAV_vDeleteTrack(slots[k], TRUE);
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  auto t = std::make_unique<TRACK>();
  t->sHeader.u16Count = NAV_TRACK_POINTS_MAX;
  t->sHeader.ptFirst = POINT{1282080, 6094667};
  for (U32 i = 0; i < NAV_TRACK_RING; ++i) std::memset(&t->aDelta[i], static_cast<int>(i & 0x7F), sizeof t->aDelta[i]);
  const U16 slot = T_NAV_nAddTrack(t.get(), 900, "PATH", TRUE);
  const U16 id = U_NAV_TWR_u16TrackId(slot, T_NAV_GROUP_DATA_u16Getu7UnitID());
  T_NAV_GROUP_DATA_bAddLink(root, id);
  T_NAV_GROUP_vResetState();
  T_NAV_GROUP_vSetup();
  T_NAV_GROUP_bEnterDirectory(root, id);
  return id;
}

void BM_SaveAsTrack(benchmark::State &state) {
  const U16 id = TrackShown();
  TRACK_HEADER rec = *T_NAV_pGetTrackHeader(T_NAV_GROUP_u16Index(id));
  std::memset(rec.sName, 0, sizeof rec.sName);
  std::memcpy(rec.sName, "PATH COPY", 9);
  for (auto _ : state) {
    T_NAV_GROUP_vDoSaveAsTrack(&rec, id);
    state.PauseTiming();
    U32 n = 0;
    U16 slots[NAV_TRACK_SLOTS];
    T_NAV_vGetTracks(&n, slots);
    if (n != 2) {
      state.SkipWithError(("no copy was made: " + std::to_string(n) + " tracks").c_str());
      break;
    }
    for (U32 k = 0; k < n; ++k)
      if (slots[k] != T_NAV_GROUP_u16Index(id)) T_NAV_vDeleteTrack(slots[k], TRUE);
    state.ResumeTiming();
  }
}

// The source's file read whole, then written to a new file, flushed to the
// medium and renamed into place.
void BM_BaselineReadAndWriteTrackFile(benchmark::State &state) {
  const U16 id = TrackShown();
  char name[32];
  std::snprintf(name, sizeof name, "tracks/%u", static_cast<unsigned>(T_NAV_GROUP_u16Index(id)));
  const std::string source = NAVF_sPath(name), tmp = NAVF_sPath("tracks/bench.tmp"),
                    dest = NAVF_sPath("tracks/bench");
  std::vector<char> buf(200000);
  for (auto _ : state) {
    FILE *in = std::fopen(source.c_str(), "rb");
    const size_t n = in != nullptr ? std::fread(buf.data(), 1, buf.size(), in) : 0;
    if (in != nullptr) std::fclose(in);
    if (n != 131080) state.SkipWithError("the track file is not 131,080 bytes");
    FILE *out = std::fopen(tmp.c_str(), "wb");
    if (out == nullptr) {
      state.SkipWithError("cannot write");
      break;
    }
    std::fwrite(buf.data(), 1, n, out);
    std::fflush(out);
    fdatasync(fileno(out));
    std::fclose(out);
    std::rename(tmp.c_str(), dest.c_str());
    benchmark::ClobberMemory();
  }
  std::remove(dest.c_str());
}

BENCHMARK(BM_RouteInfoPage);
BENCHMARK(BM_BaselineLegMath);
BENCHMARK(BM_SaveAsTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineReadAndWriteTrackFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
