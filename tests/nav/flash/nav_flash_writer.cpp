// A program that writes navigation files without end, for the test that kills
// it with SIGKILL in the middle: it restores the current track from the ring
// files, prints "ready", then goes on along a known path, printing "saved"
// once its first step is on file. Every record it
// writes says which step k of the path made it, so the test can check each
// file it finds against the path:
//   point k: x = -20,000,000 + 10 k, y = 1,000 + k mod 7 (a break every 500th)
//   waypoint slot k / 100 mod 100: named "K%07u" of k, at point k, dated k
//   waypoint slot 1000 + k / 100 mod 100: the same, written in batches
//   route slot k / 100 mod 50: 50 points (k + j) mod 4096, dated k
//   track slot (every 10th step): the current track up to point k - 1, dated k
// Each step records NAV_FLASH_WRITER_POINTS points of the path and saves one
// waypoint; every 3rd a batch of 20 waypoints (steps k, k + 100, ...), every
// 10th a route, every 50th it deletes a waypoint.
#include <cstdio>
#include <cstring>

#include "database/h_database.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"
#include "nav_flash_writer.h"
#include "ring_record.h"
#include "system_state.h"

namespace {

TRACK s_track;
WAYPOINT s_aTable[NAV_WAYPOINT_SLOTS];

void vSaveBatch(U32 k) {
  U16 au16Slots[NAV_FLASH_WRITER_BATCH];
  for (U32 i = 0; i < NAV_FLASH_WRITER_BATCH; ++i) {
    const U32 kRecord = k + 100 * i;
    au16Slots[i] = NAVW_u16BatchSlot(kRecord);
    s_aTable[au16Slots[i]] = NAVW_tWaypoint(kRecord);
  }
  T_NAV_NVRAM_vSaveWaypoints(s_aTable, au16Slots, NAV_FLASH_WRITER_BATCH, FALSE);
}

}  // namespace

int main() {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_NVRAM_vInit();
  T_NAV_NVRAM_vScanCurrentTrack(&s_track);
  U32 k = s_track.sHeader.u16Count == 0 ? 0 : NAVW_u32StepOf(s_track.sHeader.ptLast) + 1;
  std::printf("ready %u\n", k);
  std::fflush(stdout);
  for (U32 step = 0;; ++step) {
    for (U32 i = 0; i < NAV_FLASH_WRITER_POINTS; ++i, ++k) {
      NAVF_vRecordPoint(&s_track, NAVW_tPoint(k), static_cast<U16>(k), NAVW_bBreak(k) ? TRUE : FALSE);
    }
    const WAYPOINT w = NAVW_tWaypoint(k);
    T_NAV_NVRAM_vSaveWaypoint(&w, NAVW_u16WaypointSlot(k), FALSE);
    if (step % 3 == 0) vSaveBatch(k);
    if (step % 10 == 0) {
      const ROUTE r = NAVW_tRoute(k);
      T_NAV_NVRAM_vSaveRoute(&r, NAVW_u16RouteSlot(k), FALSE);
    }
    if (step % 50 == 0) T_NAV_NVRAM_vDeleteWaypoint(NAVW_u16WaypointSlot(k + 3700), FALSE);
    if (step % 10 == 0) {
      s_track.sHeader.u32DateTime = k;
      T_NAV_NVRAM_vSaveTrack(&s_track, static_cast<U16>(step / 10 % 50), FALSE);
    }
    if (step == 0) {
      std::printf("saved\n");
      std::fflush(stdout);
    }
  }
}
