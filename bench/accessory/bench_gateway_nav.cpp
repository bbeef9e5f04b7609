// 10,000 waypoint blocks and 1,000 routes of 50 points laid into link
// registers and read back, beside a loop that only copies the same records
// (the goal: within 10 times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "accessory/u_accessory.h"
#include "runtime/h_memory.h"
#include "t_gateway_nav_private.h"

using namespace gateway_nav;

namespace {

constexpr int kWaypoints = 10000;
constexpr int kRoutes = 1000;
// The loops cycle through these 50 records, so 10,000 waypoints visit each one 200 times.
WAYPOINT g_aTable[NAV_ROUTE_POINTS];

BOOLEAN bCopy(U16 id, WAYPOINT *p) {
  if (id >= NAV_ROUTE_POINTS) return FALSE;
  *p = g_aTable[id];
  return TRUE;
}
// The route's own points come back: found by their id in the name.
U16 u16Local(WAYPOINT *p) { return static_cast<U16>(static_cast<U8>(p->sName[0])); }
void vCounts(S16 *a, S16 *b, S16 *c, S16 *d) { *a = *b = *c = *d = 0; }

// Must run before either timed loop: it points the link code's lookups at the table above and
// fills that table with the same contents on each call.
void vSetUp() {
  s_pfCopyWaypoint = bCopy;
  s_pfLocalWaypoint = u16Local;
  s_pfLocalCounts = vCounts;
  for (U16 i = 0; i < NAV_ROUTE_POINTS; ++i) {
    WAYPOINT &w = g_aTable[i];
    w = WAYPOINT{};
    w.u8Status = 1;
    w.u32DateTime = 1700000000u + i;
    w.pt = POINT{-12345 * i, 6789 * i};
    std::memcpy(w.sName, "XWAYPOINT012", 12);
    // The index replaces the X, which is how u16Local maps a decoded record back to its slot:
    // record 49 carries byte 49 and yields id 49.
    w.sName[0] = static_cast<char>(i);
  }
}

ROUTE Route() {
  ROUTE r{};
  r.nCount = NAV_ROUTE_POINTS;
  r.u32DateTime = 1712345678u;
  std::memcpy(r.sName, "ROUTE TO THE REEF 12", NAV_ROUTE_NAME_LEN);
  for (U16 i = 0; i < NAV_ROUTE_POINTS; ++i) r.anWaypoint[i] = i;
  return r;
}

// A write frame's registers as the read reply the other unit gets.
void vAsReply(const U8 *pFrame, std::vector<U8> *pReply, MSG_SEND_2_ACCESSORY *pMsg) {
  // Register count, high byte first: bytes 0x00 and 0x2A give 42. The reply's single length byte
  // holds 2 * n, so n must not exceed 127.
  const int n = pFrame[4] << 8 | pFrame[5];
  pReply->assign(3 + 2 * n + 1, 0);
  (*pReply)[0] = 3, (*pReply)[1] = ACC_READ_HOLDING_REGISTERS, (*pReply)[2] = static_cast<U8>(2 * n);
  std::memcpy(pReply->data() + 3, pFrame + 7, 2 * n);
  // The message only borrows the vector's storage, so the vector must outlive it, and the next
  // call overwrites the contents.
  pMsg->pu8Receive = pReply->data();
  pMsg->u32RxCount = static_cast<U32>(pReply->size());
}

void BM_LinkEncodings(benchmark::State &state) {
  vSetUp();
  const ROUTE route = Route();
  U8 *block = U_ACCESSORY_pu8GetTxMessageBuffer(WAYPOINT_BLOCK_REGISTERS, 3);
  std::vector<U8> reply;
  MSG_SEND_2_ACCESSORY m{};
  for (auto _ : state) {
    for (int i = 0; i < kWaypoints; ++i) {
      WAYPOINT w;
      T_GATEWAY_NAV_vInsertWayPoint(block, 0, &g_aTable[i % NAV_ROUTE_POINTS]);
      T_GATEWAY_NAV_vExtractWayPoint(block + 4, 0, &w);  // registers at 7, as a reply's at 3
      benchmark::DoNotOptimize(w);
    }
    for (int r = 0; r < kRoutes; ++r) {
      // Both ends start blank for each route, so a point left over from the previous route cannot
      // hide a loss.
      s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
      s_tRouteWrite.tNew_Route = route;
      s_tRouteWrite.u16Max_Messages = u16RouteMessages(route.nCount);
      s_tRouteRead = ROUTE_MULTI_MESSAGE{};
      for (U16 k = 0; k <= s_tRouteWrite.u16Max_Messages; ++k) {
        s_tRouteWrite.u16Message_Number = k;
        // Points still unsent before message k. With 50 points and six per message, message 1 sees
        // 50 and takes 6, while message 9 sees 50 - 48 = 2 and takes 2.
        const int left = static_cast<int>(route.nCount) - (k - 1) * ROUTE_POINTS_PER_MESSAGE;
        s_tRouteWrite.u16Waypoint_Count =
            (k == 0 || k == s_tRouteWrite.u16Max_Messages) ? 0 : static_cast<U16>(left < 6 ? left : 6);
        U8 *f = T_GATEWAY_NAV_pSetupRouteWriteMsg(GWN_REG_NEW_ROUTE);
        vAsReply(f, &reply, &m);
        // The registers were already copied into the reply, so the frame can be freed before the
        // reply is processed.
        H_MEMORY_vFree(f);
        if (T_GATEWAY_NAV_vProcessRoute(&m, FALSE) == ROUTE_READ_REFUSED) state.SkipWithError("a message was refused");
      }
      if (s_tRouteRead.tNew_Route.anWaypoint[49] != 49) state.SkipWithError("a point was lost");
    }
  }
  H_MEMORY_vFree(block);
}
BENCHMARK(BM_LinkEncodings)->Unit(benchmark::kMillisecond);

// The baseline: the same records only copied.
void BM_PlainRecordCopy(benchmark::State &state) {
  vSetUp();
  const ROUTE route = Route();
  for (auto _ : state) {
    for (int i = 0; i < kWaypoints; ++i) {
      WAYPOINT w;
      std::memcpy(&w, &g_aTable[i % NAV_ROUTE_POINTS], sizeof w);
      benchmark::DoNotOptimize(w);
    }
    for (int r = 0; r < kRoutes; ++r) {
      ROUTE copy;
      std::memcpy(&copy, &route, sizeof copy);
      // Each route also costs 50 record copies through its ids, 50,000 per iteration on top of the
      // 10,000 above.
      for (U16 i = 0; i < NAV_ROUTE_POINTS; ++i) {
        WAYPOINT w;
        std::memcpy(&w, &g_aTable[copy.anWaypoint[i]], sizeof w);
        benchmark::DoNotOptimize(w);
      }
      benchmark::DoNotOptimize(copy);
    }
  }
}
BENCHMARK(BM_PlainRecordCopy)->Unit(benchmark::kMillisecond);

}  // namespace
