// The stream of navigation records as the PC link sends it: staged one record
// at a time from the own tables and handed out in 1,024-byte blocks, and the
// same blocks put together and stored by a receiving unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <filesystem>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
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
    PutLinkRecord(type, size, index, body, n);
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

// ---- Receiving ------------------------------------------------------------------------------

class StoreReceive : public StoreStream {
 protected:
  void SetUp() override {
    StoreStream::SetUp();
    twr::s_pfnPause = [](U32) {};  // the wait for the linked unit's deletion
    // What the PC sends: 3 waypoints, a route over them and a track.
    for (U16 i = 0; i < 3; ++i) {
      WAYPOINT w = MakeWaypoint(("PC" + std::to_string(i)).c_str(), 500 * i, 70, WAYPOINT_STATUS_WAYPOINT);
      Put(2, 36, static_cast<U16>(20 + i), &w, sizeof w);
    }
    const ROUTE r = MakeRoute("PC ROUTE", {20, 21, 22});
    Put(3, 136, 4, &r, sizeof r);
    auto t = MakeTrack(100, 200, 50);
    Put(1, 0, 6, t.get(), sizeof(TRACK));
    for (auto &b : Send(T_NAV_DATA_u32FillBufferSegment)) {
      b.resize(NAV_DATA_LINK_BLOCK, 0);
      m_blocks.push_back(b);
    }
    m_pcWaypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
    m_pcRoutes = Bytes(twr::s_Route, sizeof twr::s_Route);
    // The unit's own data before the transfer.
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    WAYPOINT own = MakeWaypoint("OWN", 9, 9, WAYPOINT_STATUS_WAYPOINT);
    Put(2, 36, 700, &own, sizeof own);
    m_ownWaypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  }
  void Receive(size_t nBlocks, bool bCommit) {
    T_NAV_DATA_vSaveBufferInit();
    for (size_t i = 0; i < nBlocks && i < m_blocks.size(); ++i)
      T_NAV_DATA_vSaveBufferSegment(NAV_DATA_LINK_BLOCK, m_blocks[i].data(), nullptr);
    T_NAV_DATA_vSaveBufferSegment(0, nullptr, nullptr);
    if (bCommit) T_NAV_DATA_vSaveBufferCommit();
    T_NAV_DATA_vSaveBufferFree();
  }
  void TearDown() override {
    twr::s_pfnPause = twr::vSleep;
    StoreStream::TearDown();
  }
  std::vector<std::vector<U8>> m_blocks;
  std::vector<U8> m_pcWaypoints, m_pcRoutes, m_ownWaypoints;
};

TEST_F(StoreReceive, ATransferEndedNormallyReplacesTheStore) {
  Receive(m_blocks.size(), true);
  // A deleted slot is only marked free.
  for (size_t i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const bool bUsed = (m_pcWaypoints[28 * i] & 0x3F) != 0;
    EXPECT_EQ(Bytes(&twr::s_Waypoint[0][i], bUsed ? 28 : 1), Bytes(m_pcWaypoints.data() + 28 * i, bUsed ? 28 : 1)) << i;
  }
  EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), m_pcRoutes);
  EXPECT_EQ(twr::s_TrackHeader[6].u16Count, 50);
  EXPECT_TRUE(LockFree());
  EXPECT_FALSE(std::filesystem::exists(std::string(L_UTILS_cpGetPathnamePtr()) + "/navlink.tmp"));
}

TEST_F(StoreReceive, ACancelledOrEmptyTransferKeepsTheUnitsData) {
  struct Case {
    const char *what;
    size_t blocks;
    bool commit;
  } cases[] = {{"cancelled in the track", 100, false},
               {"cancelled after the last block", 10000, false},
               {"no block at all", 0, true}};
  for (const Case &c : cases) {
    Receive(c.blocks, c.commit);
    EXPECT_EQ(Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]), m_ownWaypoints) << c.what;
    EXPECT_EQ(twr::s_TrackHeader[6].u16Count, 0) << c.what;
    EXPECT_TRUE(LockFree()) << c.what;
  }
}

TEST_F(StoreReceive, AnOlderRouteArrivesAsACurrentOne) {
  ROUTE_V1 old{};
  old.nCount = 2;
  old.u32DateTime = 4242;
  old.anWaypoint[0] = 20;
  old.anWaypoint[1] = 21;
  std::memcpy(old.sName, "OLD", 3);
  std::vector<U8> block(NAV_DATA_LINK_BLOCK, 0);
  const U8 head[8] = {3, 1, 0, 76, 0, 9, 0, 0};
  std::memcpy(block.data(), head, 8);
  std::memcpy(block.data() + 8, &old, sizeof old);
  std::reverse(block.begin() + 8, block.begin() + 12);
  std::reverse(block.begin() + 12, block.begin() + 16);
  std::reverse(block.begin() + 16, block.begin() + 18);
  std::reverse(block.begin() + 18, block.begin() + 20);
  T_NAV_DATA_vSaveBufferInit();
  T_NAV_DATA_vSaveBufferSegment(NAV_DATA_LINK_BLOCK, block.data(), nullptr);
  T_NAV_DATA_vSaveBufferCommit();
  T_NAV_DATA_vSaveBufferFree();
  EXPECT_EQ(twr::s_Route[9].nCount, 2u);
  EXPECT_EQ(twr::s_Route[9].u32DateTime, 4242u);
  EXPECT_EQ(twr::s_Route[9].anWaypoint[1], 21);
  EXPECT_EQ(twr::s_Route[9].anWaypoint[2], 0);
  EXPECT_EQ(twr::s_Waypoint[0][700].u8Status, 0) << "the unit's data was replaced";
}

}  // namespace
