// Navigation data between the unit and a computer by XMODEM-1K on channel 0,
// with Debian's lrzsz as the computer: '#e' and '#g' into rx, '#E' from sx,
// against the navigation store on real files. What rx takes is the store's
// own stream; what sx sends back replaces the unit's data record for record.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_queue.h"
#include "lrzsz_peer.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_twr.h"
#include "store_fixture.h"
#include "t_pcc_private.h"

namespace {

// The peer's threads must keep up with the unit's 1-s character waits.
constexpr U32 PEER_SPEEDUP = 10;

std::string g_replies;
void Collect(U8 c) { g_replies.push_back(static_cast<char>(c)); }

class PccTransfer : public Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    T_NAV_vInitTracksWaypointsRoutes();
    twr::s_pfnPause = [](U32) {};
    pcc::vResetState();
    L_QUEUE_Purge(lrzsz::TX);
    L_QUEUE_Purge(lrzsz::RX);
    L_CLOCK_vSetSpeedup(PEER_SPEEDUP);
  }
  void TearDown() override {
    L_CLOCK_vSetSpeedup(1);
    pcc::vResetState();
    twr::s_pfnPause = twr::vSleep;
    Store::TearDown();
  }
  static void Put(U8 type, U16 size, U16 index, const void *body, size_t n) {
    PutLinkRecord(type, size, index, body, n);
  }
  // A line from the computer, waiting in the unit's receive ring.
  static void Queue(const std::string &in) {
    for (char c : in) {
      const U16 e = static_cast<U8>(c);
      EXPECT_EQ(L_QUEUE_Put(lrzsz::RX, &e), 0);
    }
  }
  // The replies to what the ring holds; the handler's transfer runs with the peer.
  static std::string Handled() {
    g_replies.clear();
    pcc::s_pfPutByte = Collect;
    T_PCC_bHandleRX();
    return g_replies;
  }
  static std::string Line(const std::string &in) {
    Queue(in);
    return Handled();
  }
  // The store's stream as the transmitter puts it on the line: whole blocks,
  // the last padded.
  static std::vector<U8> Stream(U32 (*pfnFill)(U8 *, void *)) {
    std::vector<U8> out;
    T_NAV_DATA_vFillBufferInit();
    for (int guard = 0; guard < 10000; ++guard) {
      std::vector<U8> block(NAV_DATA_LINK_BLOCK, 0x1A);
      if (pfnFill(block.data(), nullptr) == 0) break;
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
  // What rx takes of a download, which the unit sees to its end. The
  // computer sends its command before it starts rx, as a person's program
  // does: rx's first 'C' must come after the command, or the line's parser
  // takes it for noise and the unit waits for rx to ask again.
  static std::vector<U8> Download(const std::string &line, const std::string &path) {
    std::remove(path.c_str());
    Queue(line);
    lrzsz::LrzszPeer peer({"rx", "-c", "-U", path});
    testing::internal::CaptureStdout();
    EXPECT_EQ(Handled(), "#ACK\n\r");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("not completed"), std::string::npos) << log;
    EXPECT_EQ(peer.Finish(), 0);
    std::ifstream f(path, std::ios::binary);
    return std::vector<U8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
};

// The store always holds the root group "Home": its header (slot 0) and its
// shared (slot 1) and locked (slot 2999) bodies, counted as one visible group of
// three group slots. A record replaces whatever its slot holds, so the
// waypoints take slots of their own, as the unit's own download gives them.
constexpr char kRootGroups[] = "G:1/3,";

TEST_F(PccTransfer, DownloadsIntoRxAndUploadFromSx) {
  EXPECT_EQ(Line("#I\r"), std::string("#W:0/3000,") + kRootGroups + "R:0/50,T:0/50\r\n");
  for (U16 i = 0; i < 300; ++i) {
    WAYPOINT w = MakeWaypoint(("W" + std::to_string(i)).c_str(), 100 * i, -20 * i, WAYPOINT_STATUS_WAYPOINT);
    Put(2, 36, static_cast<U16>(i + 2), &w, sizeof w);
  }
  for (U16 r = 0; r < 20; ++r) {
    const ROUTE route = MakeRoute(("R" + std::to_string(r)).c_str(), {U16(r + 1), U16(r + 2), U16(r + 3)});
    Put(3, 136, r, &route, sizeof route);
  }
  // Five tracks, the last one's ring wrapped; each fills 128 blocks.
  constexpr U16 kTracks[] = {0, 3, 7, 20, 49};
  std::vector<std::unique_ptr<TRACK>> tracks;
  for (U16 slot : kTracks) {
    const bool bWrapped = slot == kTracks[4];
    tracks.push_back(MakeTrack(1000 + 5000 * slot, 2000, bWrapped ? NAV_TRACK_RING + 500 : 40u + slot));
    Put(1, 0, slot, tracks.back().get(), sizeof(TRACK));
  }
  ASSERT_NE(T_NAV_pGetTrackHeader(kTracks[4])->u16FirstDelta, 0) << "the ring has wrapped";
  const std::string counts = Line("#I\r");
  EXPECT_EQ(counts, std::string("#W:300/3000,") + kRootGroups + "R:20/50,T:5/50\r\n");
  const std::vector<U8> waypoints = Bytes(twr::s_Waypoint[0], sizeof twr::s_Waypoint[0]);
  const std::vector<U8> routes = Bytes(twr::s_Route, sizeof twr::s_Route);

  const std::string path = std::string("/tmp/velmar-pcc-") + std::to_string(getpid()) + ".nav";
  EXPECT_EQ(Download("#g\r", path), Stream(T_NAV_DATA_u32FillNoGroupBufferSegment));
  const std::vector<U8> sent = Download("#e\r", path);
  EXPECT_EQ(sent, Stream(T_NAV_DATA_u32FillBufferSegment));

  // Back from the computer into an emptied unit.
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(sent.data()), static_cast<std::streamsize>(sent.size()));
  }
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  EXPECT_EQ(Line("#I\r"), std::string("#W:0/3000,") + kRootGroups + "R:0/50,T:0/50\r\n") << "the root built again";
  Queue("#E\r");
  lrzsz::LrzszPeer peer({"sx", "-k", path});
  EXPECT_EQ(Handled(), "#ACK\n\r");
  EXPECT_EQ(peer.Finish(), 0);
  std::remove(path.c_str());
  EXPECT_EQ(Line("#I\r"), counts);
  EXPECT_EQ(Stream(T_NAV_DATA_u32FillBufferSegment), sent) << "every record back, the tracks' points among them";
  for (size_t i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const bool bUsed = (waypoints[28 * i] & 0x3F) != 0;
    EXPECT_EQ(Bytes(&twr::s_Waypoint[0][i], bUsed ? 28 : 1), Bytes(waypoints.data() + 28 * i, bUsed ? 28 : 1)) << i;
  }
  EXPECT_EQ(Bytes(twr::s_Route, sizeof twr::s_Route), routes);
  for (size_t i = 0; i < tracks.size(); ++i) {
    TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(kTracks[i]);
    EXPECT_TRUE(T_NAV_DATA_bTrackCompare(pLoaded, tracks[i].get())) << kTracks[i];
    T_NAV_NVRAM_vReleaseTrack();
  }
}

}  // namespace
