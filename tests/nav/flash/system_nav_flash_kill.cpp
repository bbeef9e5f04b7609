// Navigation files under SIGKILL: a writer (nav_flash_writer) saves items
// (waypoints one by one and in batches), whole tracks and ring entries without pause into a board's data directory
// and is killed at a different moment in each round. After every kill the
// scan finds each item file whole (nothing but unfinished temporary files to
// remove) and true to the writer's path, every saved track walks the path,
// and the restored current track is an unbroken stretch of the path that the
// next writer continues.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"
#include "nav_flash_writer.h"
#include "system_state.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

class NavFlashKill : public systemtest::SystemUnitTest {
 protected:
  NavFlashKill() : SystemUnitTest(build_paths::NavFlashWriterExe(), "navkill", "shots", 100) {}
};

// Every walked point is the next point of the path; a break only where the
// path has one (or at the first point after a restart's roll-over, which the
// ring keeps as it was written). Returns the step of the last point.
U32 ExpectPath(const TRACK &t, const char *what) {
  U16 it = 0, depth = 0;
  POINT pt{};
  bool bFirst = true;
  U32 k = 0;
  for (TRACKPOINT_TYPE kind; (kind = U_NAV_eScanTrack(&t, &it, &pt, &depth)) != TRACKPOINT_INVALID;) {
    const U32 step = NAVW_u32StepOf(pt);
    if (!bFirst) {
      EXPECT_EQ(step, k + 1) << what;
      EXPECT_EQ(kind == TRACKPOINT_GAP, NAVW_bBreak(step)) << what << " step " << step;
      EXPECT_EQ(depth, static_cast<U16>(step)) << what;
    }
    EXPECT_TRUE(pt.x == NAVW_tPoint(step).x && pt.y == NAVW_tPoint(step).y) << what << " step " << step;
    if (::testing::Test::HasFailure()) return k;
    bFirst = false;
    k = step;
  }
  return k;
}

void CheckFiles(U32 *pu32RingEnd) {
  auto waypoints = std::make_unique<WAYPOINT[]>(NAV_WAYPOINT_SLOTS);
  ROUTE routes[NAV_ROUTE_SLOTS] = {};
  TRACK_HEADER headers[NAV_TRACK_SLOTS] = {};
  S32 nBound = 0;
  testing::internal::CaptureStdout();
  T_NAV_NVRAM_vScan(headers, waypoints.get(), &nBound, routes);
  const std::string log = testing::internal::GetCapturedStdout();
  // Only a save cut off before its rename may be left to clear away.
  const std::string kUnfinished = "removed: unfinished save";
  for (size_t at = log.find("removed:"); at != std::string::npos; at = log.find("removed:", at + 1)) {
    EXPECT_EQ(log.compare(at, kUnfinished.size(), kUnfinished), 0) << log;
  }
  U32 nWaypoints = 0, nBatched = 0;
  for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
    const WAYPOINT &w = waypoints[s];
    if (w.u8Status == WAYPOINT_STATUS_FREE) continue;
    ++nWaypoints;
    const U32 k = w.u32DateTime;
    if (s >= NAVW_u16BatchSlot(0)) {
      ++nBatched;
      EXPECT_EQ(NAVW_u16BatchSlot(k), s);
    } else {
      EXPECT_EQ(NAVW_u16WaypointSlot(k), s);
    }
    const WAYPOINT expected = NAVW_tWaypoint(k);
    EXPECT_EQ(std::memcmp(&w, &expected, sizeof w), 0) << "waypoint slot " << s;
  }
  EXPECT_GT(nWaypoints, 0u);
  EXPECT_GE(nBatched, NAV_FLASH_WRITER_BATCH) << "the first batch is on file";
  for (U32 s = 0; s < NAV_ROUTE_SLOTS; ++s) {
    if (routes[s].u32DateTime == 0) continue;
    const ROUTE expected = NAVW_tRoute(routes[s].u32DateTime);
    EXPECT_EQ(NAVW_u16RouteSlot(routes[s].u32DateTime), s);
    EXPECT_EQ(std::memcmp(&routes[s], &expected, sizeof expected), 0) << "route slot " << s;
  }
  for (U32 s = 0; s < NAV_TRACK_SLOTS; ++s) {
    if (headers[s].u16Count == 0) continue;
    TRACK *p = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(s));
    EXPECT_EQ(std::memcmp(&p->sHeader, &headers[s], sizeof(TRACK_HEADER)), 0);
    EXPECT_EQ(ExpectPath(*p, "saved track") + 1, headers[s].u32DateTime);
    T_NAV_NVRAM_vReleaseTrack();
  }

  auto t = std::make_unique<TRACK>();
  *t = TRACK{};
  T_NAV_NVRAM_vScanCurrentTrack(t.get());
  ASSERT_GT(t->sHeader.u16Count, 0);
  *pu32RingEnd = ExpectPath(*t, "current track");
}

TEST_F(NavFlashKill, EveryFileIsWholeAfterAKill) {
  setenv("VELMAR_ROOT", root_.c_str(), 1);
  setenv("VELMAR_CWD", DataDir().c_str(), 1);
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(std::string(L_UTILS_cpGetPathnamePtr()), DataDir());

  U32 u32RingEnd = 0;
  // Kills at four moments, then on at the last until the writer has moved on
  // by more than one ring file (a loaded machine writes slower), so that
  // roll-overs are cut too; bounded.
  constexpr int kDelaysMs[] = {15, 60, 240, 700};
  constexpr int kMostRounds = 30;
  for (int round = 1; round <= kMostRounds; ++round) {
    if (round > 4 && u32RingEnd > 2u * NAV_TRACK_RING) break;
    const int delayMs = kDelaysMs[std::min(round, 4) - 1];
    const std::string log = root_ + "/writer" + std::to_string(round) + ".txt";
    const pid_t pid = Spawn({}, log, root_ + "/writer_err.txt");
    ASSERT_GT(pid, 0);
    // The kill moments count from the writer's first step on file, not from
    // its start: on a loaded machine a writer may not have run at all 15 ms
    // after "ready", and a round that wrote nothing proves nothing.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (systemtest::ReadFile(log).find("saved") == std::string::npos && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string ready = systemtest::ReadFile(log);
    ASSERT_NE(ready.find("saved"), std::string::npos) << ready << systemtest::ReadFile(root_ + "/writer_err.txt");
    // The writer goes on from where the files of the last round end.
    if (round > 1) {
      EXPECT_EQ(ready.substr(0, ready.find('\n')), "ready " + std::to_string(u32RingEnd + 1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    const U32 u32Before = u32RingEnd;
    CheckFiles(&u32RingEnd);
    if (HasFailure()) return;
    EXPECT_GT(u32RingEnd, u32Before) << "round " << round;
  }
  EXPECT_GT(u32RingEnd, 2u * NAV_TRACK_RING);
}

}  // namespace
