// Screen snapshots and the thumbnail list: what the card task writes for a
// frozen screen (checked by pngcheck and the Python reader), the file numbers
// and directories, autopilot screenshots, the list's order and searches,
// thumbnails and headers loaded for the review, and deletion.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "card/t_mmc_snapshot.h"
#include "card_oracle.h"
#include "card_task.h"
#include "nav/t_nav_mark.h"
#include "t_mmc_png.h"
#include "t_mmc_snapshot_task.h"
#include "util/u_utils.h"

// ---- The navigation task, as these tests need it ------------------------------------------

namespace {
// One call the card task made to mark a waypoint. The tests read these back to see the name and
// icon a snapshot asked for.
struct Mark {
  std::string name;
  U32 icon;
};
std::vector<Mark> g_marks;
// Decides what the stub below reports. While it is false the position comes back as 0, 0 and
// invalid, whatever g_markPosition still holds, so SetUp need not reset the position itself.
bool g_bMarkHasPosition = false;
POINT g_markPosition{0, 0};
WAYPOINT g_waypoint{};
bool g_bWaypointExists = false;
// What happens while the card task marks a snapshot's waypoint (between the
// card's choice and the snapshot's files).
std::function<void()> g_duringMark;
}  // namespace

// Takes the place of the navigation task's function. The call is recorded first, then the hook
// runs, and only then are the outputs filled, so a hook can change the world (pull the card)
// before the card task goes on to its files. Either output pointer may be null.
void T_NAV_vHandleNamedMarkWithIcon(const char *sName, U32 u32Icon, POINT *pPosition, BOOLEAN *pbValid) {
  g_marks.push_back({sName, u32Icon});
  if (g_duringMark) g_duringMark();
  if (pPosition != nullptr) *pPosition = g_bMarkHasPosition ? g_markPosition : POINT{0, 0};
  if (pbValid != nullptr) *pbValid = g_bMarkHasPosition ? TRUE : FALSE;
}
// The waypoint number is ignored: every number gives the same waypoint, or none at all.
WAYPOINT *T_NAV_pGetWaypoint(U32 /*nWaypoint*/) { return g_bWaypointExists ? &g_waypoint : nullptr; }

namespace {

using cardoracle::Screen;

// Fixture for all tests here: the card task's own fixture plus a clean navigation stub and a
// release semaphore in a known state.
class Snapshots : public CardTask {
 protected:
  // The stub's globals outlive a test, so each test starts by clearing them. The semaphore is made
  // pending here so that a later Signalled() can only come from the code under test.
  void SetUp() override {
    CardTask::SetUp();
    g_marks.clear();
    g_bMarkHasPosition = false;
    g_bWaypointExists = false;
    g_duringMark = nullptr;
    L_SEMA_SetPending(SEMA_VIEW_RELEASE_BITMAP);
  }
  // The hook may capture the fixture, so it must go before the fixture does. A card with its own
  // file system is detached before the base class cleans up; MNT_DETACH works even while something
  // still holds a file open on it.
  void TearDown() override {
    g_duringMark = nullptr;
    if (!pulled_.empty()) umount2(pulled_.c_str(), MNT_DETACH);
    CardTask::TearDown();
  }
  // A card in slot 0 with these directories, mounted.
  std::string UseCard(const std::string &name, std::initializer_list<const char *> dirs = {}, int slot = 0) {
    // The directories are made before the card is inserted, so they are already there when the
    // card task first looks at the card.
    const std::string card = Card(name);
    for (const char *d : dirs) std::filesystem::create_directories(card + "/" + d);
    Insert(slot, name);
    return card;
  }
  // Runs a save in the calling thread, then drains the view task's mailbox, since no view task
  // runs here to take what the save posts. The const_cast lets tests pass a temporary Screen.
  void Save(const Screen &s) {
    T_MMC_vSaveSnapshot(const_cast<BITMAP *>(&s.bm));
    testsupport::Drain(testsupport::kViewMbox);
  }
  // Gives the whole message shown to the user, such as "Successfully saved S00001.PNG", not a bare
  // file name. The buffer has one byte more than the message length for the terminator.
  static std::string FileName() {
    char text[T_MMC_MESSAGE_CHARS + 1];
    T_MMC_vComposeMessage(text, sizeof text);
    return text;
  }
  std::string pulled_;  // a card of its own, unmounted at the end
};

// Follows one save from the frozen screen to everything it leaves behind: status, message,
// semaphore, waypoint, 'SFID', PNG and thumbnail. No directory exists on the card beforehand, so
// the save also has to create SNAPSHOT.
TEST_F(Snapshots, TheFrozenScreenBecomesTheUnitsPngAndItsThumbnail) {
  const std::string card = UseCard("c");
  Start();
  g_bMarkHasPosition = true;
  g_markPosition = POINT{1000, -2000};
  // The thumbnail holds depth in hundredths, rounded: 12.345 becomes 1235 in the expected text
  // below. Cutting off the fraction would give 1234 and fail.
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.345f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Screen screen(7);
  Save(screen);

  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(FileName(), "Successfully saved S00001.PNG");
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP)) << "the freeze ends";
  ASSERT_EQ(g_marks.size(), 1u);
  EXPECT_EQ(g_marks[0].name, "S00001");
  EXPECT_EQ(g_marks[0].icon, 29u);
  // The number used is written back to 'SFID', which is where the next snapshot counts on from.
  U32 sfid = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SFID"), &sfid, nullptr, nullptr));
  EXPECT_EQ(sfid, 1u);

  const std::string png = card + "/SNAPSHOT/S00001.PNG";
  const std::string dat = card + "/SNAPSHOT/S00001.DAT";
  // Starts at a value that means failure, so a command that never sets it can't pass as a success.
  int status = -1;
  const std::string check = cardoracle::Shell("pngcheck -v " + png, &status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("800 x 480 image, 24-bit RGB, non-interlaced"), std::string::npos) << check;

  // The same rows through Python's zlib with the unit's settings give the same bytes.
  cardoracle::WriteFile(root_ / "screen.raw", screen.Raw565());
  cardoracle::Python("png-unit " + (root_ / "screen.raw").string() + " " + (root_ / "python.png").string());
  EXPECT_TRUE(cardoracle::ReadFile(png) == cardoracle::ReadFile(root_ / "python.png")) << "not byte-identical";

  const std::string read = cardoracle::Python("png-read " + png + " " + (root_ / "decoded.raw").string(), &status);
  EXPECT_EQ(status, 0) << read;
  EXPECT_NE(read.find("size 800 480"), std::string::npos) << read;
  EXPECT_NE(read.find("chunks IHDR IDAT IEND"), std::string::npos) << read;
  EXPECT_NE(read.find("idat-max 16384"), std::string::npos) << read;
  // The newline right after the 0 matters: it proves that no other filter type follows it in the
  // reader's list.
  EXPECT_NE(read.find("filters 0\n"), std::string::npos) << read;
  EXPECT_TRUE(cardoracle::ReadFile(root_ / "decoded.raw") == screen.Rgb888()) << "the picture is the screen";

  // Every fourth pixel of every fourth line, from the bottom line up.
  std::vector<U16> thumb;
  for (U32 k = 0; k < THUMBNAIL_HEIGHT; ++k)
    for (U32 j = 0; j < THUMBNAIL_WIDTH; ++j) thumb.push_back(cardoracle::ScreenPixel(4 * j, 479 - 4 * k, 7));
  // The file's size is a 32-byte header plus 24000 pixels of two bytes, 48032 in all. The checksum
  // over the pixels catches a wrong order or a flipped picture.
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "bytes 48032\nvalid 1 depth 1235 time 1700000000 x 1000 y -2000 name S00001.PNG\npixels %08x\n",
                cardoracle::Crc(thumb.data(), thumb.size() * 2));
  EXPECT_EQ(cardoracle::Python("thumb-read " + dat), expected);
}

TEST_F(Snapshots, AThumbnailWithoutPositionOrDepthSaysSo) {
  // Only IMAGES exists on this card, and the snapshot goes there instead of into a new SNAPSHOT
  // directory.
  const std::string card = UseCard("c", {"IMAGES"});
  Start();
  Save(Screen(2));
  const std::string out = cardoracle::Python("thumb-read " + card + "/IMAGES/S00001.DAT");
  EXPECT_NE(out.find("valid 0 depth 0 time 0 x 0 y 0 name S00001.PNG"), std::string::npos) << out;
}

// One start state for choosing a file number: the last number used, the files already on the card,
// and the name that must result.
struct NumberCase {
  const char *what;
  // Signed 64 bits, so that -1 can stand beside the whole range of the unsigned number.
  S64 sfid;  // -1: no 'SFID'
  std::vector<std::string> files;
  const char *expected;
};

// The next number is the last one plus one, passing over names already taken. With 99999 as the
// last and S00001.PNG on the card, the count wraps to 1, finds it taken and settles on 2.
// S000012.XYZ blocks number 1 because its first six characters are S00001.
TEST_F(Snapshots, FileNumbers) {
  const NumberCase cases[] = {
      {"first snapshot", -1, {}, "S00001"},
      {"after the last used", 41, {}, "S00042"},
      {"99,999 wraps to 1", 99999, {}, "S00001"},
      {"a taken number is passed", 99999, {"S00001.PNG"}, "S00002"},
      {"in any letter case", 0, {"s00001.dat"}, "S00002"},
      {"by the first six characters", 0, {"S000012.XYZ"}, "S00002"},
  };
  int n = 0;
  for (const auto &c : cases) {
    // Each case gets a fresh card, so files saved by an earlier case can't take a number in a
    // later one.
    const std::string name = "n" + std::to_string(n++);
    const std::string card = UseCard(name, {"SNAPSHOT"});
    for (const auto &f : c.files) std::ofstream(card + "/SNAPSHOT/" + f) << "x";
    // Start() is not used in this test, so the timer handler is called by hand to let the card
    // code notice the inserted card, and again below to notice that it has gone.
    T_MMC_vHandleTimer();
    if (c.sfid < 0) {
      // An earlier case's save has left its own number in the database, so "no 'SFID'" has to be
      // made by deleting the entry.
      H_DATABASE_vDeleteEntry(FCID("SFID"));
    } else {
      H_DATABASE_bUpdateEverythingU32(FCID("SFID"), static_cast<U32>(c.sfid), P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
    }
    Save(Screen(3));
    EXPECT_TRUE(std::filesystem::exists(card + "/SNAPSHOT/" + c.expected + ".PNG")) << c.what;
    EXPECT_TRUE(std::filesystem::exists(card + "/SNAPSHOT/" + c.expected + ".DAT")) << c.what;
    // Slot 0 must be empty before the next case inserts its card there.
    Remove(0);
    T_MMC_vHandleTimer();
  }
}

TEST_F(Snapshots, WithoutACardNothingIsWrittenAndTheFreezeStillEnds) {
  Start();
  Save(Screen(1));
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
  EXPECT_EQ(FileName(), "No writable MMC/SD card found");
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP));
  // No card means no waypoint either: a mark without a picture would be left behind on the chart.
  EXPECT_TRUE(g_marks.empty());
}

TEST_F(Snapshots, AFailedLastBlockFailsTheSnapshotAndLeavesNoFiles) {
  const std::string card = UseCard("c", {"SNAPSHOT"});
  Start();
  Screen screen(9);
  // The PNG's size, and a file-size limit that takes every whole block of it
  // but not its last part.
  std::string bytes;
  // The lambda captures nothing, so it can be passed as a plain function pointer. The encoder
  // hands the third argument of the call below back as p, which is how the bytes reach the string.
  auto sink = [](void *p, const U8 *b, U32 n) -> BOOLEAN {
    static_cast<std::string *>(p)->append(reinterpret_cast<const char *>(b), n);
    return TRUE;
  };
  // The compressor allocates from a fixed arena that one encoding uses up, so it must be reset
  // before encoding outside a normal save.
  T_MMC_vResetCompressArena();
  ASSERT_TRUE(T_MMC_bEncodeSnapshotPng(&screen.bm, sink, &bytes, nullptr));
  // With a size that is an exact multiple of 4096 the limit would equal the whole file, nothing
  // would fail, and the test would prove nothing.
  ASSERT_NE(bytes.size() % 4096, 0u);
  // Going past a file-size limit raises SIGXFSZ, which kills the process by default. Ignored, it
  // lets the write fail with an error the card task can handle.
  signal(SIGXFSZ, SIG_IGN);
  // The size rounded down to whole blocks: a PNG of 10000 bytes would get a limit of 8192. Only
  // the soft limit is lowered, so it can be raised again afterwards.
  rlimit limit{bytes.size() / 4096 * 4096, RLIM_INFINITY};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  Save(screen);
  // The limit holds for the whole process, so it is lifted before the checks, which may write
  // output of their own.
  limit.rlim_cur = RLIM_INFINITY;
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
  EXPECT_EQ(FileName(), "Failure Saving S00001.PNG");
  EXPECT_FALSE(std::filesystem::exists(card + "/SNAPSHOT/S00001.PNG"));
  EXPECT_FALSE(std::filesystem::exists(card + "/SNAPSHOT/S00001.DAT"));
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP));
}

// A card with a file system of its own (the card tool's "make", root: a
// private mount namespace) pulled with the card tool while a snapshot is being
// saved, once its card and number are chosen: the snapshot fails with its
// message, the freeze ends, and the card's earlier snapshot reads back whole.
TEST_F(Snapshots, ACardPulledDuringASnapshotFailsItAndKeepsTheEarlierOneWhole) {
  // The order matters: unshare comes last because it changes this process, and it is reached only
  // when root and the tool are both there.
  if (geteuid() != 0 || std::system("mkfs.ext4 -V > /dev/null 2>&1") != 0 || unshare(CLONE_NEWNS) != 0)
    GTEST_SKIP() << "needs root and mkfs.ext4 for a card of its own";
  // Makes every mount private, so that mounting and pulling the card is not passed on to the rest
  // of the system.
  ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  // Set before the card is made, so that TearDown unmounts it even if a check further down ends
  // the test early.
  pulled_ = Card("pulled");
  Tool("make " + pulled_ + " 4096");
  Insert(0, "pulled");
  Start();
  Screen first(7);
  Save(first);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS);

  // The first save has already signalled the semaphore. Without this the check after the second
  // save would pass on the old signal.
  L_SEMA_SetPending(SEMA_VIEW_RELEASE_BITMAP);
  // Runs inside the navigation stub, when S00002 is already chosen but its files are not yet
  // written.
  g_duringMark = [this] { Remove(0); };
  Screen second(8);
  Save(second);
  g_duringMark = nullptr;
  EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
  EXPECT_EQ(FileName(), "Failure Saving S00002.PNG");
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP)) << "the freeze ends";

  // The same card goes back in, to see what the failed save left on it: the first snapshot whole,
  // and no trace of the second PNG.
  Insert(0, "pulled");
  const std::string png = pulled_ + "/SNAPSHOT/S00001.PNG";
  int status = -1;
  const std::string check = cardoracle::Shell("pngcheck " + png, &status);
  EXPECT_EQ(status, 0) << check;
  cardoracle::Python("png-read " + png + " " + (root_ / "decoded.raw").string());
  EXPECT_TRUE(cardoracle::ReadFile(root_ / "decoded.raw") == first.Rgb888());
  EXPECT_EQ(std::filesystem::file_size(pulled_ + "/SNAPSHOT/S00001.DAT"), 48032u);
  EXPECT_FALSE(std::filesystem::exists(pulled_ + "/SNAPSHOT/S00002.PNG"));
}

TEST_F(Snapshots, TheCompressorArenaFitsThisZlibAndRunningOutIsFatal) {
  // A snapshot's compressor takes exactly the arena (see the snapshot tests);
  // any more is the fatal error of the unit.
  T_MMC_vResetCompressArena();
  const U32 bytes = T_MMC_u32CompressArenaBytes();
  EXPECT_EQ(bytes, 38720u);
  // Takes all but the last 16 bytes: 38704 of 38720. The 15 bytes asked for next are rounded up to
  // 16 and fill the arena exactly, so one more byte is too much.
  void *p = T_MMC_pvCompressMalloc(nullptr, bytes - 16, 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_NE(T_MMC_pvCompressMalloc(nullptr, 3, 5), nullptr);  // 15 bytes take one 16-byte block
  // The call runs in a child process, so its exit with code 10 does not end the test program. The
  // log it leaves on disk is then read from the parent.
  EXPECT_EXIT(T_MMC_pvCompressMalloc(nullptr, 1, 1), testing::ExitedWithCode(10), "");
  const std::string log = cardoracle::ReadFile(std::string(std::getenv("VELMAR_CWD")) + "/FATAL.LOG");
  EXPECT_NE(log.find("Out of PNG compression memory"), std::string::npos) << log;
}

TEST_F(Snapshots, AutopilotScreenshotsGoToTheirOwnDirectory) {
  const std::string card = UseCard("c");
  Start();
  const std::string data = "\x89PNG whatever the autopilot sent";
  // The buffer comes from the unit's own allocator because the save takes it over and frees it.
  // The test must not use or free it after the call.
  auto *p = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(data.size())));
  std::memcpy(p, data.data(), data.size());
  T_MMC_vSaveKorvelScreenshot(static_cast<U32>(data.size()), p);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(cardoracle::ReadFile(card + "/KORVEL/S00001.PNG"), data);
  // SetUp left the semaphore pending. These screenshots freeze no screen, so nothing may release
  // it.
  EXPECT_FALSE(testsupport::Signalled(SEMA_VIEW_RELEASE_BITMAP)) << "the view task is not told";
  Remove(0);
  T_MMC_vHandleTimer();
  p = static_cast<U8 *>(H_MEMORY_pvMalloc(4));
  T_MMC_vSaveKorvelScreenshot(4, p);  // freed without a card too
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
}

// ---- The list ------------------------------------------------------------------------------

// A thumbnail or recording header file in a card directory, dated or not.
void WriteEntry(const std::string &path, bool bRecording, S64 date, POINT pt = {5, 6}) {
  std::string bytes(bRecording ? SONAR_RECORD_THUMB_HEADER_BYTES : THUMBNAIL_DATA_FILE_BYTES, '\0');
  U8 *b = reinterpret_cast<U8 *>(bytes.data());
  if (bRecording) {
    SONAR_RECORD_THUMB_HEADER h{};
    h.bWaypointValid = date >= 0;
    h.RecordingStartWaypoint.u32DateTime = date >= 0 ? static_cast<U32>(date) : 0;
    h.RecordingStartWaypoint.pt = pt;
    h.u32NumberOfPings = 7;
    T_MMC_vEncodeRecordHeader(&h, b);
  } else {
    THUMBNAIL_FILE_HEADER h{};
    h.WaypointValid = date >= 0;
    h.Image_Waypoint.u32DateTime = date >= 0 ? static_cast<U32>(date) : 0;
    h.Image_Waypoint.pt = pt;
    h.Image_Waypoint.u16Depth = 321;
    std::snprintf(h.Image_Waypoint.sName, sizeof h.Image_Waypoint.sName, "from test");
    T_MMC_vEncodeThumbnailHeader(&h, b);
    // Each pixel holds its own index, high byte first, starting after the 32-byte header. A loaded
    // picture can then be checked at any place: ImageData[100] must be 100. The largest index,
    // 23999, fits in 16 bits.
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i) {
      b[32 + 2 * i] = static_cast<U8>(i >> 8);
      b[33 + 2 * i] = static_cast<U8>(i);
    }
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  cardoracle::WriteFile(path, bytes);
}

// The list from first to last: "name@position".
std::vector<std::string> Walk() {
  std::vector<std::string> out;
  char name[64];
  U32 pos = 0;
  // Each step looks for the entry after the name just found, so the walk keeps no place in the
  // list itself. The result goes into a second buffer because the search still needs the old name
  // while it writes the new one.
  for (THUMBNAIL_TYPE t = T_MMC_eFindFirstThumbNail(name, &pos); t != THUMBNAIL_NONE;) {
    out.push_back(std::string(name) + "@" + std::to_string(pos));
    char next[64];
    t = T_MMC_eFindNextThumbNail(name, next, &pos);
    std::strcpy(name, next);
  }
  return out;
}

TEST_F(Snapshots, TheListRunsFromTheNewestAndUndatedEntriesFollowByName) {
  // The slot shows in the listed paths: slot 0 is /mnt/mmc0 and slot 1 is /mnt/mmc1.
  const std::string a = UseCard("a");
  const std::string b = UseCard("b", {}, 1);
  WriteEntry(a + "/SNAPSHOT/S00003.DAT", false, 300);
  WriteEntry(a + "/SNAPSHOT/S00009.DAT", false, -1);
  WriteEntry(a + "/IMAGES/S00001.DAT", false, 100);
  WriteEntry(a + "/RECORD/R00002.DAT", true, 200);
  WriteEntry(b + "/SNAPSHOT/S00004.DAT", false, -1);
  WriteEntry(b + "/RECORD/r00005.dat", true, 400);
  std::ofstream(a + "/SNAPSHOT/S00003.PNG") << "not listed";
  WriteEntry(a + "/SNAPSHOT/VERYLONGNAME1.DAT", false, 500);  // too long a name for the list: skipped
  Start();
  // Dates run 400, 300, 200, 100 across both cards and both types. The undated ones compare by
  // file name, not by whole path: S00004 on mmc1 comes before S00009 on mmc0. The lower-case
  // r00005.dat is listed with its own spelling.
  EXPECT_EQ(Walk(), (std::vector<std::string>{"/mnt/mmc1/RECORD/r00005.dat@1", "/mnt/mmc0/SNAPSHOT/S00003.DAT@2",
                                              "/mnt/mmc0/RECORD/R00002.DAT@3", "/mnt/mmc0/IMAGES/S00001.DAT@4",
                                              "/mnt/mmc1/SNAPSHOT/S00004.DAT@5", "/mnt/mmc0/SNAPSHOT/S00009.DAT@6"}));
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 6u);

  char name[64];
  U32 pos = 0;
  struct Find {
    const char *what;
    THUMBNAIL_TYPE type;
    std::string name;
    U32 pos;
  };
  std::vector<Find> finds;
  // The search runs as the argument, before this body, so name and pos already hold its result
  // here. Setting pos back to 0 afterwards shows that a search without a result reports no
  // position.
  auto note = [&](const char *what, THUMBNAIL_TYPE t) {
    finds.push_back({what, t, name, pos});
    pos = 0;
  };
  note("last", T_MMC_eFindLastThumbNail(name, &pos));
  note("first image", T_MMC_eFindFirstThumbNailImage(name, &pos));
  note("last image", T_MMC_eFindLastThumbNailImage(name, &pos));
  note("next image", T_MMC_eFindNextThumbNailImage("/mnt/mmc0/SNAPSHOT/S00003.DAT", name, &pos));
  note("previous image", T_MMC_eFindPreviousThumbNailImage("/mnt/mmc0/IMAGES/S00001.DAT", name, &pos));
  note("previous", T_MMC_eFindPreviousThumbNail("/mnt/mmc0/IMAGES/S00001.DAT", name, &pos));
  note("before the first", T_MMC_eFindPreviousThumbNail("/mnt/mmc1/RECORD/r00005.dat", name, &pos));
  note("after the last", T_MMC_eFindNextThumbNail("/mnt/mmc0/SNAPSHOT/S00009.DAT", name, &pos));
  note("no image before", T_MMC_eFindPreviousThumbNailImage("/mnt/mmc0/SNAPSHOT/S00003.DAT", name, &pos));
  // File numbers ignore letter case, but searches in the list don't: s00003.dat is not S00003.DAT.
  note("an unknown name", T_MMC_eFindNextThumbNail("/mnt/mmc0/SNAPSHOT/s00003.dat", name, &pos));
  const Find expected[] = {
      {"last", THUMBNAIL_IMAGE_TYPE, "/mnt/mmc0/SNAPSHOT/S00009.DAT", 6},
      {"first image", THUMBNAIL_IMAGE_TYPE, "/mnt/mmc0/SNAPSHOT/S00003.DAT", 2},
      {"last image", THUMBNAIL_IMAGE_TYPE, "/mnt/mmc0/SNAPSHOT/S00009.DAT", 6},
      {"next image", THUMBNAIL_IMAGE_TYPE, "/mnt/mmc0/IMAGES/S00001.DAT", 4},
      {"previous image", THUMBNAIL_IMAGE_TYPE, "/mnt/mmc0/SNAPSHOT/S00003.DAT", 2},
      {"previous", THUMBNAIL_RECORDING_TYPE, "/mnt/mmc0/RECORD/R00002.DAT", 3},
      {"before the first", THUMBNAIL_NONE, "None", 0},
      {"after the last", THUMBNAIL_NONE, "None", 0},
      {"no image before", THUMBNAIL_NONE, "None", 0},
      {"an unknown name", THUMBNAIL_NONE, "None", 0},
  };
  // The loop below indexes both arrays together, so a different number of entries has to stop the
  // test here.
  ASSERT_EQ(finds.size(), std::size(expected));
  for (size_t i = 0; i < finds.size(); ++i) {
    EXPECT_EQ(finds[i].type, expected[i].type) << expected[i].what;
    EXPECT_EQ(finds[i].name, expected[i].name) << expected[i].what;
    EXPECT_EQ(finds[i].pos, expected[i].pos) << expected[i].what;
  }

  // The newest of a type by the last numbers used.
  H_DATABASE_bUpdateEverythingU32(FCID("SFID"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_MMC_eFindLatestThumbnail(name, THUMBNAIL_IMAGE_TYPE, &pos), THUMBNAIL_IMAGE_TYPE);
  EXPECT_STREQ(name, "/mnt/mmc0/IMAGES/S00001.DAT");
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(T_MMC_eFindLatestThumbnail(name, THUMBNAIL_RECORDING_TYPE, &pos), THUMBNAIL_RECORDING_TYPE);
  EXPECT_STREQ(name, "/mnt/mmc0/RECORD/R00002.DAT");
  EXPECT_EQ(T_MMC_eFindLatestThumbnail(name, THUMBNAIL_NONE, &pos), THUMBNAIL_NONE);

  // A card that leaves takes its entries with it.
  Remove(1);
  T_MMC_vHandleTimer();
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 4u);
}

// An empty list leaves the caller's name and position as they were, unlike a failed search in a
// filled list, which writes "None". Null output pointers are accepted too.
TEST_F(Snapshots, AnEmptyListFindsNothing) {
  Start();
  char name[64] = "unchanged";
  U32 pos = 9;
  EXPECT_EQ(T_MMC_eFindFirstThumbNail(name, &pos), THUMBNAIL_NONE);
  EXPECT_EQ(T_MMC_eFindLastThumbNailImage(nullptr, nullptr), THUMBNAIL_NONE);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(pos, 9u);
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 0u);
}

TEST_F(Snapshots, ListReadersAndTheCardTaskShareTheListSafely) {
  const std::string a = UseCard("a");
  // Every third entry is undated, so 20 dated and 10 undated entries take part in each rebuild of
  // the list.
  for (int i = 1; i <= 30; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "/SNAPSHOT/S%05d.DAT", i);
    WriteEntry(a + n, false, i % 3 == 0 ? -1 : i);
  }
  Start();
  std::atomic<bool> stop{false};
  std::atomic<int> walks{0};
  // One thread walks the list over and over while the other keeps making it stale. Every walk must
  // see all 30 entries, so a rebuild may never show a half-filled list.
  std::thread reader([&] {
    while (!stop) {
      const auto w = Walk();
      EXPECT_EQ(w.size(), 30u);
      ++walks;
    }
  });
  for (int i = 0; i < 300; ++i) {
    T_MMC_vMarkThumbNailListStale();  // as the card task does after every save
    EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 30u);
  }
  while (walks < 3) std::this_thread::yield();
  // Must come before the join, as the reader ends only when it sees this flag.
  stop = true;
  reader.join();
}

TEST_F(Snapshots, DeletingImagesKeepsRecordingsAndRenumbers) {
  const std::string a = UseCard("a");
  WriteEntry(a + "/SNAPSHOT/S00001.DAT", false, 100);
  std::ofstream(a + "/SNAPSHOT/S00001.PNG") << "x";
  WriteEntry(a + "/SNAPSHOT/S00002.DAT", false, 300);
  std::ofstream(a + "/SNAPSHOT/S00002.BMP") << "x";
  WriteEntry(a + "/RECORD/R00001.DAT", true, 200);
  std::filesystem::create_directories(a + "/RECORD/R00001");
  std::ofstream(a + "/RECORD/R00001/B000.SON") << "x";
  WriteEntry(a + "/RECORD/R00002.DAT", true, 50);
  Start();
  ASSERT_EQ(T_MMC_u32ThumbNailsInList(), 4u);

  // The message text depends on the status. The delete function is called directly here, so the
  // test sets the status itself.
  T_MMC_vSetStatus(DELETED);
  T_MMC_vDeleteImages("/mnt/mmc0/SNAPSHOT/S00002.DAT");
  EXPECT_EQ(FileName(), "Successfully deleted S00002.BMP") << "a BMP deleted is named";
  EXPECT_FALSE(std::filesystem::exists(a + "/SNAPSHOT/S00002.BMP"));
  // The remaining entries move up to close the gap, in date order 200, 100, 50.
  EXPECT_EQ(Walk(), (std::vector<std::string>{"/mnt/mmc0/RECORD/R00001.DAT@1", "/mnt/mmc0/SNAPSHOT/S00001.DAT@2",
                                              "/mnt/mmc0/RECORD/R00002.DAT@3"}));

  // A fixed text in place of a path deletes every entry of one kind. The recordings must still be
  // listed afterwards.
  T_MMC_vDeleteImages("all images");
  EXPECT_FALSE(std::filesystem::exists(a + "/SNAPSHOT/S00001.DAT"));
  EXPECT_FALSE(std::filesystem::exists(a + "/SNAPSHOT/S00001.PNG"));
  EXPECT_EQ(Walk(), (std::vector<std::string>{"/mnt/mmc0/RECORD/R00001.DAT@1", "/mnt/mmc0/RECORD/R00002.DAT@2"}));

  // A recording is its header file plus a directory of the same name with the sound data, and both
  // must go. The message names it with the ending SON.
  T_MMC_vDeleteImages("/mnt/mmc0/RECORD/R00001.DAT");
  EXPECT_EQ(FileName(), "Successfully deleted R00001.SON");
  EXPECT_FALSE(std::filesystem::exists(a + "/RECORD/R00001"));
  EXPECT_FALSE(std::filesystem::exists(a + "/RECORD/R00001.DAT"));

  T_MMC_vDeleteImages("/mnt/mmc0/RECORD/nothing.DAT");  // no such entry: nothing changes
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 1u);

  // Through the task's mailbox, with the overlay's texts.
  auto *pMsg = static_cast<MSG_DELETE_IMAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_DELETE_IMAGE)));
  *pMsg = MSG_DELETE_IMAGE{};
  pMsg->header.Cmd = CMD_ID_DELETE_IMAGE;
  std::strcpy(pMsg->FileName, "all recordings");
  T_MMC_vHandleMessage(&pMsg->header);
  EXPECT_EQ(FileName(), "Successfully deleted all recordings");
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), 0u);
  EXPECT_FALSE(std::filesystem::exists(a + "/RECORD/R00002.DAT"));
}

TEST_F(Snapshots, ThumbnailsAndHeadersLoadForTheReview) {
  const std::string a = UseCard("a");
  WriteEntry(a + "/SNAPSHOT/S00001.DAT", false, 1234, {-7, 8});
  // Cut to 1000 bytes: after the 32-byte header 968 bytes remain, which is 484 pixels, numbers 0
  // to 483.
  std::string shortFile = cardoracle::ReadFile(a + "/SNAPSHOT/S00001.DAT").substr(0, 1000);
  cardoracle::WriteFile(a + "/SNAPSHOT/S00002.DAT", shortFile);
  WriteEntry(a + "/RECORD/R00001.DAT", true, 99, {3, 4});
  Start();

  static THUMBNAIL_DATA_FILE data;
  static SONAR_RECORD_THUMB_HEADER rec;
  THUMBNAIL_HEADER_TYPE info{};
  // The caller provides the memory the loaders fill. A null pointer here means there is nowhere to
  // load to, as the last call of this test shows.
  info.snapshot = &data;
  info.recording = &rec;
  // The loader takes over the name and frees it, so each call gets a fresh copy from the heap and
  // never a string literal.
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.DAT"), &info);
  EXPECT_FALSE(info.bWrongSizeThumbnail);
  EXPECT_EQ(data.header.WaypointValid, 1);
  EXPECT_EQ(data.header.Image_Waypoint.u32DateTime, 1234u);
  EXPECT_EQ(data.header.Image_Waypoint.pt.x, -7);
  EXPECT_EQ(data.header.Image_Waypoint.u16Depth, 321);
  EXPECT_STREQ(data.header.Image_Waypoint.sName, "from test");
  EXPECT_EQ(data.ImageData[0], 0);
  EXPECT_EQ(data.ImageData[23999], 23999);
  EXPECT_GT(info.u32CardSizeKB, 0u);
  EXPECT_GT(info.u32CardAvailableKB, 0u);

  // A value no pixel of the test file can have, since those end at 23999. Pixels the short file
  // does not reach keep it.
  for (U16 &p : data.ImageData) p = 0xABCD;
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00002.DAT"), &info);
  EXPECT_TRUE(info.bWrongSizeThumbnail) << "loaded as far as it goes";
  EXPECT_EQ(data.ImageData[483], 483);
  EXPECT_EQ(data.ImageData[484], 0xABCD);
  // Cleared first, so that the missing file has to set the flag itself and can't pass on the short
  // file's result.
  info.bWrongSizeThumbnail = FALSE;
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00077.DAT"), &info);
  EXPECT_TRUE(info.bWrongSizeThumbnail);

  T_MMC_vLoadRecordingHeader(U_UTILS_strdup("/mnt/mmc0/RECORD/R00001.DAT"), &info);
  EXPECT_EQ(rec.bWaypointValid, 1);
  EXPECT_EQ(rec.RecordingStartWaypoint.u32DateTime, 99u);
  EXPECT_EQ(rec.u32NumberOfPings, 7u);
  T_MMC_vLoadRecordingHeader(nullptr, &info);  // nothing to load: nothing happens
  info.snapshot = nullptr;
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.DAT"), &info);  // freed, not read
}

TEST_F(Snapshots, TheSnapshotTakenAtAWaypoint) {
  const std::string a = UseCard("a");
  WriteEntry(a + "/RECORD/R00001.DAT", true, 10, {40, 50});  // a recording there does not count
  WriteEntry(a + "/SNAPSHOT/S00001.DAT", false, 20, {40, 50});
  WriteEntry(a + "/SNAPSHOT/S00002.DAT", false, -1, {0, 0});
  Start();
  // Asked for before the waypoint exists, although a snapshot is already in the list.
  EXPECT_EQ(T_MMC_pFindThumbNailInListByLocation(3), nullptr) << "no such waypoint";
  g_bWaypointExists = true;
  g_waypoint.pt = POINT{40, 50};
  // The entry found comes back with its picture loaded, not just its name, as the checks on the
  // date and on pixel 100 show.
  THUMBNAIL_HEADER_TYPE *p = T_MMC_pFindThumbNailInListByLocation(3);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->sName, "/mnt/mmc0/SNAPSHOT/S00001.DAT");
  EXPECT_EQ(p->snapshot->header.Image_Waypoint.u32DateTime, 20u);
  EXPECT_EQ(p->snapshot->ImageData[100], 100);
  // S00002 has 0, 0 in its file but is marked as having no valid position, so a waypoint at
  // exactly 0, 0 must not match it.
  g_waypoint.pt = POINT{0, 0};
  EXPECT_EQ(T_MMC_pFindThumbNailInListByLocation(3), nullptr) << "an entry without position is nowhere";
}

}  // namespace
