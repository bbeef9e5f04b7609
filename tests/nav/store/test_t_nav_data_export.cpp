// Exporting the store to a card folder: the files and their records, the
// folder after a second export, and an export that fails half-way.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_data_records.h"
#include "runtime/h_memory.h"
#include "store_fixture.h"
#include "build_paths.h"

namespace fs = std::filesystem;

namespace {

// Item files written to the flash folders are loaded into the tables by a restart, exported to a
// card folder, and the result is judged from outside the exporter. The checks use raw bytes, the
// store's own record reader and a separate Python program, so a mistake shared by writer and
// reader still shows. They rely on the slots that the fixture's SetUp fills: waypoints 5 and 6,
// route 2, track 7 and wakeline 3. An export runs with the RES_NAV_DATA lock held.
std::vector<U8> ReadAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

class StoreExport : public Store {
 protected:
  // The order matters: the base empties the folders, the item files are written, and Restart then
  // resets the tables and loads them. Anything put straight into a table before Restart would be
  // lost, so the temporary waypoint comes last.
  void SetUp() override {
    Store::SetUp();
    m_card = fs::path(L_UTILS_cpGetPathnamePtr()) / "card" / "VELMAR";
    fs::create_directories(m_card);
    WAYPOINT pike = MakeWaypoint("PIKE HOLE", 1282080, 6094667, WAYPOINT_STATUS_WAYPOINT, false, 1781440519, 3);
    pike.u16Depth = 1234;
    WriteItem("wpts", NAV_FILE_WAYPOINT, 3, 5, pike);
    WriteItem("wpts", NAV_FILE_WAYPOINT, 3, 6, MakeWaypoint("SECOND", 10, 20, WAYPOINT_STATUS_WAYPOINT));
    WriteItem("routes", NAV_FILE_ROUTE, 3, 2, MakeRoute("THREE", {5, 6, 5}));
    WriteItem("tracks", NAV_FILE_TRACK, 3, 7, *MakeTrack(1000, 2000, 400));
    WriteItem("wakelines", NAV_FILE_WAKELINE, 1, 3, Wakeline("AUTO", 20));
    Restart();
    // A temporary waypoint lives only in memory.
    twr::s_Waypoint[0][9] = MakeWaypoint("TEMP", 1, 1, WAYPOINT_STATUS_TEMPORARY);
  }
  BOOLEAN Export() {
    // The lock is held for the whole call. The nullptr asks for the live tables; a filled data
    // space in its place exports a selection.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    return T_NAV_DATA_bExportToFolder(m_card.c_str(), nullptr);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (const auto &e : fs::directory_iterator(m_card)) v.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a list. Subfolders and dot files are listed too.
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path m_card;
};

// The records of a file as the card import reads them.
std::vector<std::pair<NAV_DATA_STRUCTURE_HEADER, std::vector<U8>>> Records(const fs::path &p) {
  // Reads header and body in turn until a header comes up short or a body cannot be read. A
  // missing file gives an empty list, so callers check the list before they use its last entry.
  std::vector<std::pair<NAV_DATA_STRUCTURE_HEADER, std::vector<U8>>> v;
  FILE *f = std::fopen(p.c_str(), "rb");
  NAV_DATA_STRUCTURE_HEADER h;
  while (f != nullptr && std::fread(&h, 1, sizeof h, f) == sizeof h) {
    void *body = T_NAV_DATA_pvReadItem(f, &h);
    if (body == nullptr) break;
    // The header's size counts its own 8 bytes, so a waypoint of size 36 has a body of 28. A
    // track's size field is 0, so its length has to come from the structure.
    const S32 n = h.u8Type == NAV_FILE_TRACK ? S32(sizeof(TRACK)) : h.u16Size - 8;
    v.emplace_back(h, std::vector<U8>(static_cast<U8 *>(body), static_cast<U8 *>(body) + n));
    // The reader hands over an allocated body, which is the caller's to free once it is copied.
    H_MEMORY_vFree(body);
  }
  if (f != nullptr) std::fclose(f);
  return v;
}

TEST_F(StoreExport, TheFilesHoldEveryItemInUseAsGoldenRecords) {
  ASSERT_TRUE(Export());
  EXPECT_EQ(Names(), (std::vector<std::string>{"007.VT", "DATA.VWL", "DATA.VWR"}));
  const std::vector<U8> vwr = ReadAll(m_card / "DATA.VWR");
  const std::string hex = NAVF_sHex(vwr);
  // Header: type 02, version 03, size 0x0024 (8 + 28), index 5. Body, most significant byte first:
  // status 1, icon 3, depth 0x04d2 = 1234, time 0x6a2ea007 = 1781440519, x 0x00139020 = 1282080, y
  // 0x005cff4b = 6094667, then the name filled with zeros to 12 bytes.
  EXPECT_NE(hex.find("0203002400050000010304d26a2ea00700139020005cff4b50494b4520484f4c45000000"), std::string::npos);
  // Slots in slot order, then the route; no temporary waypoint, no free slot.
  const auto records = Records(m_card / "DATA.VWR");
  ASSERT_FALSE(records.empty());
  std::vector<U16> slots;
  for (const auto &[h, body] : records) {
    if (h.u8Type == NAV_FILE_WAYPOINT) {
      slots.push_back(h.u16Index);
      EXPECT_EQ(std::memcmp(body.data(), &twr::s_Waypoint[0][h.u16Index], 28), 0) << h.u16Index;
    }
  }
  EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 9), 0) << "temporary waypoint";
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 5), 1);
  EXPECT_EQ(records.back().first.u8Type, NAV_FILE_ROUTE);
  EXPECT_EQ(records.back().first.u16Index, 2);
  // The route is the last record of the file, 0x0088 = 136 bytes long. The 12 bytes compared are
  // its header, with index 2, and the point count 3.
  EXPECT_EQ(NAVF_sHex(std::vector<U8>(vwr.end() - 136, vwr.end() - 124)), "030300880002000000000003");
  EXPECT_EQ(std::memcmp(records.back().second.data(), &twr::s_Route[2], sizeof(ROUTE)), 0);
  // The track: one record of 131,080 bytes with size 0, reading back the same.
  const std::vector<U8> vt = ReadAll(m_card / "007.VT");
  ASSERT_EQ(vt.size(), 131080u);
  // The size field has 16 bits and ends at 65,535, so 131,080 cannot be stored and 0 stands in its
  // place. The index 7 matches the file name.
  EXPECT_EQ(NAVF_sHex(std::vector<U8>(vt.begin(), vt.begin() + 8)), "0103000000070000");
  const auto track = Records(m_card / "007.VT");
  ASSERT_EQ(track.size(), 1u);
  TRACK *pFlash = T_NAV_NVRAM_pLoadTrack(7);
  EXPECT_EQ(std::memcmp(track[0].second.data(), pFlash, sizeof(TRACK)), 0);
  T_NAV_NVRAM_vReleaseTrack();
  // The autopilot track with its UID most significant byte first.
  const std::vector<U8> vwl = ReadAll(m_card / "DATA.VWL");
  ASSERT_EQ(vwl.size(), 3080u);
  // Type 4, version 1, size 0x0c08 = 3080, index 3: one record fills the file.
  EXPECT_EQ(NAVF_sHex(std::vector<U8>(vwl.begin(), vwl.begin() + 8)), "04010c0800030000");
  const U64 uid = T_NAV_pGetWakeline(3)->tHeader.u64UID;
  std::vector<U8> uidBytes(8);
  std::memcpy(uidBytes.data(), &uid, 8);
  // The table holds the UID in the host's little-endian order, so its bytes are reversed to match
  // the card. In the file it starts at 72, after the 8-byte header and 64 bytes of body.
  std::reverse(uidBytes.begin(), uidBytes.end());
  EXPECT_NE(uid, 0u);
  EXPECT_EQ(std::vector<U8>(vwl.begin() + 72, vwl.begin() + 80), uidBytes);
}

TEST_F(StoreExport, ASecondExportLeavesOnlyWhatItWrote) {
  // A visible file, a dot file and a subfolder stand in the folder beforehand. Of these the dot
  // file alone is left at the end.
  std::ofstream(m_card / "OLD.TXT") << "earlier";
  std::ofstream(m_card / ".keep") << "hidden";
  fs::create_directories(m_card / "SUB");
  ASSERT_TRUE(Export());
  // With the one track gone, the second export writes no .VT file, so the 007.VT of the first must
  // disappear as well.
  T_NAV_vDeleteTrack(7, TRUE);
  ASSERT_TRUE(Export());
  EXPECT_EQ(Names(), (std::vector<std::string>{".keep", "DATA.VWL", "DATA.VWR"}));
}

TEST_F(StoreExport, AnExportThatFailsHalfWayKeepsTheEarlierOne) {
  ASSERT_TRUE(Export());
  const std::vector<U8> vwr = ReadAll(m_card / "DATA.VWR");
  const std::vector<U8> vt = ReadAll(m_card / "007.VT");
  // A card that takes no file beyond 64 KB: the track is written short.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the export has to notice.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Exit code 0 means that Export() returned false, as it should here. _exit leaves at once,
    // without the exit handlers and static destructors the child has inherited from the test
    // program.
    _exit(Export() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the export reports the failure";
  EXPECT_EQ(Names(), (std::vector<std::string>{"007.VT", "DATA.VWL", "DATA.VWR"}));
  // Equal names are not enough, since a half-written file could carry the old name. The bytes must
  // be those of the first export.
  EXPECT_EQ(ReadAll(m_card / "DATA.VWR"), vwr);
  EXPECT_EQ(ReadAll(m_card / "007.VT"), vt);
}

// What an independent reader of the files finds: the same items as the tables.
std::string Reader(const fs::path &folder) {
  const std::string cmd = std::string("python3 ") + build_paths::Source("tests/nav/store/nav_export_reader.py") + " " + folder.string();
  FILE *p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n = 0;
  while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the program and gives its exit status. A pipe that never opened counts as -1,
  // so both kinds of failure reach the check below.
  const int status = p != nullptr ? pclose(p) : -1;
  EXPECT_EQ(status, 0) << out;
  return out;
}

TEST_F(StoreExport, AnIndependentReaderFindsTheTables) {
  ASSERT_TRUE(Export());
  const std::string out = Reader(m_card);
  // The fields are slot, status, icon, depth, time, x, y and name. The reader prints the space in
  // the name as an underscore.
  EXPECT_NE(out.find("wpt 5 1 3 1234 1781440519 1282080 6094667 PIKE_HOLE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("wpt 6 1 "), std::string::npos) << out;
  EXPECT_EQ(out.find("wpt 9 "), std::string::npos) << "temporary waypoint";
  EXPECT_NE(out.find("rte 2 3 1000 THREE 5,6,5\n"), std::string::npos) << out;
  // The track's header and the sum of its steps, as the flash file holds them.
  TRACK *t = T_NAV_NVRAM_pLoadTrack(7);
  S64 sx = 0, sy = 0;
  for (U32 i = 0; i < t->sHeader.u16Count && i < NAV_TRACK_RING; ++i) sx += t->aDelta[i].x, sy += t->aDelta[i].y;
  char line[256];
  std::snprintf(line, sizeof line, "trk 007.VT 7 %u %u %u %d %d %d %d %s %lld %lld\n", t->sHeader.u16Count,
                t->sHeader.u16FirstDelta, t->sHeader.u32DateTime, t->sHeader.ptFirst.x, t->sHeader.ptFirst.y,
                t->sHeader.ptLast.x, t->sHeader.ptLast.y, "", static_cast<long long>(sx), static_cast<long long>(sy));
  // The buffer is released after its header and steps have gone into the line, since t points into
  // it.
  T_NAV_NVRAM_vReleaseTrack();
  EXPECT_NE(out.find(line), std::string::npos) << line << out;
  const WAKELINE_HEADER &w = T_NAV_pGetWakeline(3)->tHeader;
  std::snprintf(line, sizeof line, "apt 3 20 1000 AUTO %llu", static_cast<unsigned long long>(w.u64UID));
  EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

}  // namespace
