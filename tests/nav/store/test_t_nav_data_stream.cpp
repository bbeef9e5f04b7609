// The stream of navigation records as the PC link sends it: staged one record
// at a time from the own tables and handed out in 1,024-byte blocks, and the
// same blocks put together and stored by a receiving unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "nav/t_nav_data_link.h"
#include "store_fixture.h"

namespace {

class StoreStream : public Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  // Every block of a stream until the call that returns 0.
  static std::vector<std::vector<U8>> Send(U32 (*pfnFill)(U8 *, void *)) {
    std::vector<std::vector<U8>> blocks;
    T_NAV_DATA_vFillBufferInit();
    for (int guard = 0; guard < 10000; ++guard) {
      std::vector<U8> block(NAV_DATA_LINK_BLOCK, 0xCC);
      const U32 n = pfnFill(block.data(), nullptr);
      if (n == 0) break;
      block.resize(n);
      blocks.push_back(block);
    }
    return blocks;
  }
  static void Put(U8 type, U16 size, U16 index, const void *body, size_t n) {
    std::vector<U8> rec(8 + n);
    const NAV_DATA_STRUCTURE_HEADER h{type, 3, size, index, 0};
    std::memcpy(rec.data(), &h, 8);
    std::memcpy(rec.data() + 8, body, n);
    T_NAV_DATA_vHostToBigEndian(rec.data());
    T_NAV_vConvertAndSaveItem(rec.data(), static_cast<U32>(rec.size()));
  }
  // The lock is free again: another task could take it at once.
  static bool LockFree() {
    const S32 s = L_MUTEX_Lock(RES_NAV_DATA);
    if (s == 0) L_MUTEX_Unlock(RES_NAV_DATA);
    return s == 0;
  }
};

TEST_F(StoreStream, AUnitWithoutDataEndsTheStreamAtOnce) {
  twr::vResetAll();  // not even the root group
  T_NAV_DATA_vFillBufferInit();
  U8 block[NAV_DATA_LINK_BLOCK];
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(block, nullptr), 0u);
  EXPECT_TRUE(LockFree());
  // A further call finds nothing to end.
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(block, nullptr), 0u);
  EXPECT_TRUE(LockFree());
}

TEST_F(StoreStream, ASavedTrackFills128BlocksAndEightBytes) {
  twr::vResetAll();
  auto t = MakeTrack(1000, 2000, 300);
  Put(1, 0, 7, t.get(), sizeof(TRACK));
  const auto blocks = Send(T_NAV_DATA_u32FillBufferSegment);
  ASSERT_EQ(blocks.size(), 129u);
  EXPECT_EQ(blocks[127].size(), NAV_DATA_LINK_BLOCK);
  EXPECT_EQ(blocks[128].size(), 8u);
  EXPECT_EQ(NAVF_sHex(std::vector<U8>(blocks[0].begin(), blocks[0].begin() + 8)), "0103000000070000");
  EXPECT_TRUE(LockFree());
}

TEST_F(StoreStream, TheStreamWithoutGroupsSendsPlainWaypointsOnly) {
  WAYPOINT w = MakeWaypoint("ODD ICON", 10, 20, WAYPOINT_STATUS_WAYPOINT, false, 1000, 45);
  w.bHide = 1;
  Put(2, 36, 40, &w, sizeof w);
  WAYPOINT temp = MakeWaypoint("TEMP", 10, 20, WAYPOINT_STATUS_TEMPORARY);
  twr::s_Waypoint[0][41] = temp;
  const auto with = Send(T_NAV_DATA_u32FillBufferSegment);
  const auto without = Send(T_NAV_DATA_u32FillNoGroupBufferSegment);
  ASSERT_EQ(without.size(), 1u);
  ASSERT_EQ(without[0].size(), 36u) << "only the waypoint: no group slots, no temporary waypoint";
  EXPECT_EQ(without[0][9], 0) << "icon above 30 sent as 0";
  EXPECT_EQ(without[0][8] & 0x40, 0) << "shown";
  // With groups the root's slots come too, and the waypoint as it is.
  ASSERT_EQ(with.size(), 1u);
  EXPECT_GT(with[0].size(), 36u);
  bool found = false;
  for (size_t at = 0; at + 36 <= with[0].size(); at += 36)
    if (with[0][at + 5] == 40) found = with[0][at + 9] == 45 && (with[0][at + 8] & 0x40) != 0;
  EXPECT_TRUE(found);
}

TEST_F(StoreStream, ASentStoreIsReceivedTheSameByAnotherUnit) {
  for (U16 i = 0; i < 40; ++i) {
    WAYPOINT w = MakeWaypoint(("W" + std::to_string(i)).c_str(), 1000 * i, -20 * i, WAYPOINT_STATUS_WAYPOINT);
    Put(2, 36, static_cast<U16>(100 + i), &w, sizeof w);
  }
  const ROUTE r = MakeRoute("LOOP", {100, 101, 102});
  Put(3, 136, 2, &r, sizeof r);
  auto t = MakeTrack(5000, 6000, 500);
  Put(1, 0, 3, t.get(), sizeof(TRACK));
  const std::vector<U8> waypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  const std::vector<U8> routes = Bytes(twr::s_Route, sizeof twr::s_Route);
  const std::vector<U8> tracks = Bytes(twr::s_TrackHeader, sizeof twr::s_TrackHeader);
  const auto blocks = Send(T_NAV_DATA_u32FillBufferSegment);

  twr::vResetAll();
  std::vector<U8> buffer(NAV_DATA_TRACK_RECORD_SIZE);
  NAV_DATA_REASSEMBLY state{buffer.data(), 0, 0};
  for (auto block : blocks) {
    block.resize(NAV_DATA_LINK_BLOCK, 0);  // the transfer pads the last block
    T_NAV_DATA_vReassembleBlock(
        &state, block.data(), NAV_DATA_LINK_BLOCK, [](U8 *p, U32 n, void *) { T_NAV_vConvertAndSaveItem(p, n); },
        nullptr);
  }
  EXPECT_EQ(Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]), waypoints);
  EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), routes);
  EXPECT_EQ(Bytes(twr::s_TrackHeader, sizeof twr::s_TrackHeader), tracks);
  TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(3);
  EXPECT_TRUE(T_NAV_DATA_bTrackCompare(pLoaded, t.get()));
  T_NAV_NVRAM_vReleaseTrack();
}

TEST_F(StoreStream, AnAbandonedSendIsClosedLikeAFinishedOne) {
  auto t = MakeTrack(1000, 2000, 30);
  Put(1, 0, 1, t.get(), sizeof(TRACK));
  T_NAV_DATA_vFillBufferInit();
  U8 block[NAV_DATA_LINK_BLOCK];
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(block, nullptr), NAV_DATA_LINK_BLOCK);
  T_NAV_DATA_vFillBufferAbandon();
  EXPECT_TRUE(LockFree());
  EXPECT_EQ(T_NAV_DATA_u32FillBufferSegment(block, nullptr), 0u);
  // A new send starts from the beginning.
  const auto blocks = Send(T_NAV_DATA_u32FillBufferSegment);
  EXPECT_EQ(blocks.size(), 129u);
}

}  // namespace
