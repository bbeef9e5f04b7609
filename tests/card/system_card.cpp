// The unit's executable with a card of its own size in slot 0 (the card
// tool's "make": a file system that fills as a card does), recording the
// transceiver's scene from the capture review: a full card ends the
// recording with its message on screen and its file whole, and a card pulled
// with the card tool during a recording or during a snapshot leaves the unit
// running and the card's files whole up to their last record. Root: the
// cards are mounted in a mount namespace of the test's own.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <zlib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

class CardSystem : public systemtest::SystemUnitTest {
 protected:
  CardSystem() : SystemUnitTest(build_paths::VelmarExe(), "card", "card-shots", 100) {}

  void TearDown() override {
    if (!card_.empty()) umount2(card_.c_str(), MNT_DETACH);
    SystemUnitTest::TearDown();
  }

  // Cards of their own need root, mkfs.ext4 and a mount namespace.
  bool OwnCards() {
    if (geteuid() != 0 || std::system("mkfs.ext4 -V > /dev/null 2>&1") != 0 || unshare(CLONE_NEWNS) != 0) return false;
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  int Tool(const std::string &args) {
    return std::system((std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ + " " +
                        args + " 2>> " + root_ + "/card-tool.txt")
                           .c_str());
  }
  // A card of sizeKB in slot 0, then the unit pinging a flat bottom with
  // transducer 1, the capture review as its view (or the settings given).
  // The unit's clock is held from its first moment and stepped (four times as
  // fast): the recording, the card's writes and the waits after each key are
  // the unit's time, so a loaded machine only makes the test slower.
  void StartWithCard(unsigned sizeKB, std::map<uint32_t, uint32_t> more = {{slotOf("SVEW"), 71}}) {
    card_ = root_ + "/cards/c";
    std::filesystem::create_directories(card_);
    ASSERT_EQ(Tool("make " + card_ + " " + std::to_string(sizeKB)), 0);
    ASSERT_EQ(Tool("insert 0 " + card_), 0);
    std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 12 200 1\nclutter 2 60\n";
    std::map<uint32_t, uint32_t> slots = {{slotOf("SLNG"), 0}, {slotOf("SMDL"), 291}, {slotOf("SSTS"), 1},
                                          {slotOf("SQCD"), 0}, {nvrfile::kNver, 0xFFFFFFF8u}};
    for (const auto &[slot, v] : more) slots[slot] = v;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    speedup_ = 8;
    clockControl_ = true;
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepUntilLog("STARTUP: system state 3", 60000)) << Log();
  }
  // From the capture review's hot menu: its first item, "Start Recording".
  // The review takes the screen a moment after the start: asked again (menus
  // closed first) when no recording came.
  void StartRecording() {
    for (int attempt = 0; attempt < 4; ++attempt) {
      UnitSleep(2000);
      Press(KEY_M);
      UnitSleep(1000);
      Press(KEY_RIGHT);
      if (StepUntilFile(card_ + "/RECORD/R00001/B001.SON", 1, 5000)) return;
      Press(KEY_ESC);
      Press(KEY_ESC);
    }
    FAIL() << "no recording started\n" << Log();
  }
  static bool HasFile(const std::string &path, std::uintmax_t bytes) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) >= bytes;
  }
  // The clock stepped until the file holds at least bytes, within unitMs.
  bool StepUntilFile(const std::string &path, std::uintmax_t bytes, int unitMs) {
    return StepUntil([&] { return HasFile(path, bytes); }, unitMs);
  }
  // The unit has not ended (nor been ended by a signal).
  bool Running() {
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  // The card's message box in the middle of the screen: its white ground
  // behind one line of text, over the review's controls.
  static bool MessageShown(const systemtest::Screen &s) { return s.Count(0xFFFF, 300, 162, 660, 180) > 3000; }
  std::string card_;
};

// The ping records of a SON file walked from its start: how many are whole,
// and where the last whole one ends.
struct Walk {
  std::uint32_t records = 0;
  std::uintmax_t end = 0;
  std::vector<std::uint32_t> offsets;
};
Walk WalkRecords(const std::string &bytes) {
  Walk w;
  size_t at = 0;
  while (at + 72 <= bytes.size()) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    if (p[0] != 0xC0 || p[1] != 0xDE || p[2] != 0xAB || p[71] != 0x21 || p[66] != 0xA0) break;
    const std::uint32_t n = std::uint32_t{p[67]} << 24 | std::uint32_t{p[68]} << 16 | std::uint32_t{p[69]} << 8 | p[70];
    if (at + 72 + n > bytes.size()) break;
    w.offsets.push_back(static_cast<std::uint32_t>(at));
    at += 72 + n;
    ++w.records;
    w.end = at;
  }
  return w;
}
// The offsets an index file lists.
std::vector<std::uint32_t> IndexOffsets(const std::string &bytes) {
  std::vector<std::uint32_t> out;
  for (size_t e = 0; e + 8 <= bytes.size(); e += 8) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + e + 4;
    out.push_back(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
  }
  return out;
}
// A PNG file's chunks walked from its signature: TRUE when every whole chunk
// has its CRC and only the last may be cut short; *pbComplete when it ends
// with IEND.
bool PngChunksWhole(const std::string &bytes, bool *pbComplete) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  *pbComplete = false;
  if (bytes.compare(0, 8, kSignature, std::min<size_t>(8, bytes.size())) != 0) return false;
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    const std::uint32_t n = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    if (at + 12 + n > bytes.size()) return true;  // the last one, cut short
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, p + 4, n + 4));
    const unsigned char *c = p + 8 + n;
    if ((std::uint32_t{c[0]} << 24 | std::uint32_t{c[1]} << 16 | std::uint32_t{c[2]} << 8 | c[3]) != crc) return false;
    if (bytes.compare(at + 4, 4, "IEND") == 0) {
      *pbComplete = at + 12 + n == bytes.size();
      return *pbComplete;
    }
    at += 12 + n;
  }
  return true;
}
std::string Bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CardSystem, AFullCardEndsTheRecordingWithItsMessageAndAWholeFile) {
  if (!OwnCards()) GTEST_SKIP() << "needs root and mkfs.ext4 for a card of its own";
  ASSERT_NO_FATAL_FAILURE(StartWithCard(1024));
  ASSERT_NO_FATAL_FAILURE(StartRecording());
  ASSERT_TRUE(StepUntilLog("T_MMC: card full", 60000)) << Log();
  const systemtest::Screen s = StepShotWhen(MessageShown, "card_full", 5000);
  EXPECT_TRUE(MessageShown(s)) << "white pixels " << s.Count(0xFFFF, 300, 162, 660, 180);
  ASSERT_TRUE(StepUntilLog("T_MMC: recording /mnt/mmc0/RECORD/R00001 saved", 10000))
      << "the header, completed at the close";
  UnitSleep(1000);
  EXPECT_TRUE(Running());

  const std::string dir = card_ + "/RECORD/R00001";
  const std::string son = Bytes(dir + "/B001.SON");
  const Walk w = WalkRecords(son);
  EXPECT_GT(w.records, 100u);
  EXPECT_EQ(w.end, son.size()) << "whole records to the end";
  EXPECT_EQ(IndexOffsets(Bytes(dir + "/B001.IDX")), w.offsets) << "one entry for each record";
  const std::string header = Bytes(card_ + "/RECORD/R00001.DAT");
  ASSERT_EQ(header.size(), 64u);
  const auto *h = reinterpret_cast<const unsigned char *>(header.data()) + 44;
  EXPECT_EQ(std::uint32_t{h[0]} << 24 | std::uint32_t{h[1]} << 16 | std::uint32_t{h[2]} << 8 | h[3], w.records);
  EXPECT_EQ(Log().find("T_MMC: recording stopped"), std::string::npos) << "no write failed";
}

TEST_F(CardSystem, ACardPulledDuringARecordingLeavesTheUnitRunningAndItsRecordsWhole) {
  if (!OwnCards()) GTEST_SKIP() << "needs root and mkfs.ext4 for a card of its own";
  ASSERT_NO_FATAL_FAILURE(StartWithCard(8192));
  ASSERT_NO_FATAL_FAILURE(StartRecording());
  ASSERT_TRUE(StepUntilFile(card_ + "/RECORD/R00001/B001.SON", 100000, 30000)) << Log();
  ASSERT_EQ(Tool("remove 0"), 0) << systemtest::ReadFile(root_ + "/card-tool.txt");
  ASSERT_TRUE(StepUntilLog("T_MMC: recording stopped, beam 1: short write: Input/output error", 20000)) << Log();
  const systemtest::Screen s = StepShotWhen(MessageShown, "card_pulled", 5000);
  EXPECT_TRUE(MessageShown(s)) << "white pixels " << s.Count(0xFFFF, 300, 162, 660, 180);
  ASSERT_TRUE(StepUntilLog("DD_SD card 1 removed", 10000)) << Log();
  UnitSleep(2000);
  EXPECT_TRUE(Running());

  // Back in: the records that reached the card are whole up to the last one,
  // and the index that reached it leads to the first of them.
  ASSERT_EQ(Tool("insert 0 " + card_), 0) << systemtest::ReadFile(root_ + "/card-tool.txt");
  ASSERT_TRUE(StepUntilLog("DD_SD card 1 inserted", 10000)) << Log();
  const std::string dir = card_ + "/RECORD/R00001";
  const std::string son = Bytes(dir + "/B001.SON");
  const Walk w = WalkRecords(son);
  EXPECT_GE(son.size(), 100000u);
  ASSERT_GT(w.records, 0u);
  // Records written after the card took its last data are cut short at most:
  // less than one record follows the last whole one.
  EXPECT_LT(son.size() - w.end, w.end / w.records) << "whole records up to the end";
  const std::vector<std::uint32_t> index = IndexOffsets(Bytes(dir + "/B001.IDX"));
  ASSERT_LE(index.size(), w.offsets.size());
  EXPECT_TRUE(std::equal(index.begin(), index.end(), w.offsets.begin()));
  UnitSleep(1000);
  EXPECT_TRUE(Running());
}

// MARK with snapshots on, and the card pulled at once: whether the snapshot
// met the pulled card or the unit had already seen it go, the unit runs on
// and says so, and every picture on the card is whole up to its last chunk.
TEST_F(CardSystem, ACardPulledDuringASnapshotLeavesTheUnitRunningAndThePicturesWhole) {
  if (!OwnCards()) GTEST_SKIP() << "needs root and mkfs.ext4 for a card of its own";
  ASSERT_NO_FATAL_FAILURE(StartWithCard(8192, {{slotOf("SCSC"), 2}}));
  UnitSleep(2000);
  const std::string first = card_ + "/SNAPSHOT/S00001.DAT";
  // The first MARK only after 7 s of the unit's time: two seconds after the
  // start, MARK once did nothing, nor did it twice more.
  for (int attempt = 0; attempt < 3 && !StepUntilFile(first, 48032, 5000); ++attempt) Press(KEY_K);
  ASSERT_TRUE(StepUntilFile(first, 48032, 5000)) << Log();
  UnitSleep(1000);

  ASSERT_EQ(Tool("remove 0"), 0) << systemtest::ReadFile(root_ + "/card-tool.txt");
  Press(KEY_K);
  ASSERT_TRUE(StepUntilLog("DD_SD card 1 removed", 10000)) << Log();
  UnitSleep(3000);
  EXPECT_TRUE(Running());
  const bool met = Log().find("T_MMC: snapshot /mnt/mmc0/SNAPSHOT/S00002 failed") != std::string::npos;
  std::printf("the second snapshot %s\n", met ? "met the pulled card" : "came after the unit saw the card go");

  ASSERT_EQ(Tool("insert 0 " + card_), 0) << systemtest::ReadFile(root_ + "/card-tool.txt");
  int pictures = 0;
  for (const auto &e : std::filesystem::directory_iterator(card_ + "/SNAPSHOT")) {
    if (e.path().extension() != ".PNG") continue;
    ++pictures;
    bool complete = false;
    EXPECT_TRUE(PngChunksWhole(Bytes(e.path().string()), &complete)) << e.path();
    if (e.path().filename() == "S00001.PNG") {
      EXPECT_TRUE(complete);
      EXPECT_EQ(std::system(("pngcheck -q " + e.path().string() + " > /dev/null").c_str()), 0);
    }
  }
  EXPECT_GE(pictures, 1);
  ASSERT_TRUE(StepUntilLog("DD_SD card 1 inserted", 10000)) << Log();
  UnitSleep(1000);
  EXPECT_TRUE(Running());
}

}  // namespace
