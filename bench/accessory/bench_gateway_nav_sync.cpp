// A merge of a link holding 2,950 waypoints and 50 routes of six of them
// into an empty unit, by the navigation-data link task against the simulated
// link accessory in memory (every request taken from the bus task's mailbox,
// answered and handed back, the task's 70 ms ticks driven by hand), beside
// the same requests answered bare by the same accessory (the goal: within 3
// times it). The store's files are really written, into a data directory in
// memory (/dev/shm where there is one), so that their system calls are
// measured but not the medium.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "acc_sim.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "mbox_id.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"

namespace {

using namespace gateway_nav;

constexpr int kWaypoints = 2950, kRoutes = 50, kPoints = 6;

void vNoSleep(U32) {}

// The data directory with its waypoint and route folders, made before anything
// asks for its path and removed at the end.
const std::string &DataDir() {
  static const std::string s_dir = [] {
    std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    tmpl += "/velmar_bench_sync_XXXXXX";
    const char *dir = mkdtemp(tmpl.data());
    const std::string data = dir != nullptr ? dir : "";
    if (data.empty()) return data;
    std::filesystem::create_directories(data + "/wpts");
    std::filesystem::create_directories(data + "/routes");
    setenv("VELMAR_CWD", data.c_str(), 1);
    static const std::string s_removed = data;
    std::atexit([] { std::filesystem::remove_all(s_removed); });
    return data;
  }();
  return s_dir;
}
const bool s_bDataDirReady = !DataDir().empty();

long nFiles(const char *pcFolder) {
  std::error_code ec;
  long n = 0;
  for (const auto &e : std::filesystem::directory_iterator(DataDir() + "/" + pcFolder, ec)) n += e.is_regular_file();
  return n;
}

std::vector<U16> Regs(const WAYPOINT &w) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(WAYPOINT_BLOCK_REGISTERS, GATEWAY_ADDRESS);
  T_GATEWAY_NAV_vInsertWayPoint(f, 0, &w);
  std::vector<U16> out;
  for (int i = 0; i < WAYPOINT_BLOCK_REGISTERS; ++i) out.push_back(static_cast<U16>(f[7 + 2 * i] << 8 | f[8 + 2 * i]));
  H_MEMORY_vFree(f);
  return out;
}

void vWrite(GatewayPeer *p, unsigned reg, const std::vector<U16> &regs) {
  std::vector<U8> req = {GATEWAY_ADDRESS, ACC_PRESET_MULTIPLE_REGISTERS, static_cast<U8>(reg >> 8), static_cast<U8>(reg),
                         0, static_cast<U8>(regs.size()), static_cast<U8>(2 * regs.size())};
  for (U16 r : regs) req.push_back(static_cast<U8>(r >> 8)), req.push_back(static_cast<U8>(r));
  p->Answer(0, req);
}

WAYPOINT Wpt(int i) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1700000000u + static_cast<U32>(i);
  w.pt = POINT{1000 * i, 5000 + i};
  std::snprintf(w.sName, sizeof w.sName, "WP%04d", i);
  return w;
}

// The link as the other unit leaves it.
const GatewayPeer &Link() {
  static GatewayPeer peer;
  static bool bMade = false;
  if (bMade) return peer;
  for (int i = 0; i < kWaypoints; ++i) {
    std::vector<U16> b = Regs(Wpt(i));
    b.push_back(static_cast<U16>(i + 1)), b.push_back(0);
    vWrite(&peer, GWN_REG_NEW_WAYPOINT, b);
  }
  const U16 m = u16RouteMessages(kPoints);
  for (int r = 0; r < kRoutes; ++r) {
    std::vector<U16> head = {0, m, 0, 0, kPoints, 0x6553, static_cast<U16>(r)};
    char name[21] = {};
    std::snprintf(name, sizeof name, "ROUTE %02d", r);
    for (int i = 0; i < 20; i += 2) head.push_back(static_cast<U16>(static_cast<U8>(name[i]) << 8 | static_cast<U8>(name[i + 1])));
    vWrite(&peer, GWN_REG_NEW_ROUTE, head);
    std::vector<U16> pts = {1, m, kPoints};
    for (int i = 0; i < kPoints; ++i) {
      const std::vector<U16> b = Regs(Wpt(r * kPoints + i));
      pts.insert(pts.end(), b.begin(), b.end());
    }
    vWrite(&peer, GWN_REG_NEW_ROUTE + 1, pts);
    vWrite(&peer, GWN_REG_NEW_ROUTE + m, {m, m, 0, 0, 0, 0, 0});
  }
  bMade = true;
  return peer;
}

// The unit on the link, its task ready, and its store's start-up scans
// made as a started unit has them. The navigation store is the process's own
// and starts empty, so the merge runs once per process.
void vReadyUnit() {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  T_NAV_TWR_vInitialScan();
  vResetTaskState();
  vResetState();
  s_pfSleepMs = vNoSleep;
  s_mboxAccTsk = M_ACC_COMM;
  s_bGatewayFound = TRUE;
  s_bStartupComplete = TRUE;
  gatewaysim::vDrainOthers();
}

// The merge run to its end, its requests kept.
long nMerge(GatewayPeer *pPeer, std::vector<std::vector<U8>> *pRequests) {
  T_GATEWAY_NAV_vSelKeepMergedData();
  long n = 0;
  for (int nTicks = 0; nTicks < 100000; ++nTicks) {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) {
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
      pRequests->emplace_back(m->pu8Transmit, m->pu8Transmit + m->u32TxCount);
      gatewaysim::bFillReply(m, pPeer->Answer(1, pRequests->back()));
      T_GATEWAY_NAV_vHandleMessage(&m->header);
      ++n;
    }
    if (!s_bLocalSyncInProgress) break;
    T_GATEWAY_NAV_vTimerTick();
  }
  return n;
}

// The requests of the merge, for the baseline.
std::vector<std::vector<U8>> s_requests;

void BM_MergeOfAFullLink(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    GatewayPeer peer = Link();
    vReadyUnit();
    std::filesystem::remove_all(DataDir() + "/wpts");
    std::filesystem::create_directories(DataDir() + "/wpts");
    s_requests.clear();
    s_requests.reserve(4 * kWaypoints);
    state.ResumeTiming();
    nMerge(&peer, &s_requests);
  }
  const WAYPOINT last = Wpt(kWaypoints - 1);
  if (s_bLocalSyncInProgress || T_NAV_TWR_u16FindWaypoint(&last) == NAV_NO_ITEM || s_ptSyncResults == nullptr ||
      s_ptSyncResults->u16UnitRouteAdds == 0)
    state.SkipWithError("the merge did not take the whole link");
  if (!s_bDataDirReady || nFiles("wpts") != kWaypoints) state.SkipWithError("not every waypoint's file was written");
  gatewaysim::vDrainOthers();
  state.counters["exchanges"] = static_cast<double>(s_requests.size());
  // The store keeps its shared routes below its separator: the others are skipped.
  if (s_ptSyncResults != nullptr) state.counters["routes stored"] = s_ptSyncResults->u16UnitRouteAdds;
  state.counters["waypoint files"] = static_cast<double>(nFiles("wpts"));
}
BENCHMARK(BM_MergeOfAFullLink)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: the requests of the same merge answered by the same
// accessory and copied into a receive buffer, with no task around them.
void BM_MergeBareRegisterExchanges(benchmark::State &state) {
  std::vector<U8> rx(ACC_COMM_TEXT_SIZE);
  MSG_SEND_2_ACCESSORY m{};
  m.pu8Receive = rx.data();
  m.u32RxCount = static_cast<U32>(rx.size());
  if (s_requests.empty()) state.SkipWithError("run with the merge before it");
  for (auto _ : state) {
    state.PauseTiming();
    GatewayPeer peer = Link();
    state.ResumeTiming();
    for (const std::vector<U8> &request : s_requests)
      if (!gatewaysim::bFillReply(&m, peer.Answer(1, request))) state.SkipWithError("a request went unanswered");
    benchmark::DoNotOptimize(rx.data());
  }
  state.counters["exchanges"] = static_cast<double>(s_requests.size());
}
BENCHMARK(BM_MergeBareRegisterExchanges)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the merge's waypoint files alone cost on this machine: the same 2,950
// files written at once into an empty folder, which no merge can go below.
void BM_MergeWaypointFilesAlone(benchmark::State &state) {
  std::vector<WAYPOINT> table(NAV_WAYPOINT_SLOTS);
  std::vector<U16> slots;
  for (int i = 0; i < kWaypoints; ++i) table[i] = Wpt(i), slots.push_back(static_cast<U16>(i));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(DataDir() + "/wpts");
    std::filesystem::create_directories(DataDir() + "/wpts");
    state.ResumeTiming();
    T_NAV_NVRAM_vSaveWaypoints(table.data(), slots.data(), static_cast<U32>(slots.size()), TRUE);
  }
  if (nFiles("wpts") != kWaypoints) state.SkipWithError("not every waypoint's file was written");
  state.counters["waypoint files"] = static_cast<double>(nFiles("wpts"));
}
BENCHMARK(BM_MergeWaypointFilesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
