// The settings files: slot mapping, the byte layout, walks, erase, the block
// files and their failure cases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <string>

#include "settings/h_nvram.h"
#include "LSVC/l_utils.h"
#include "nvr_files.h"
#include "nvr_test_support.h"
#include "temp_dir.h"

namespace {

using nvrfile::slotOf;

class NvrFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    NVRTEST_vClearDataDir();
    H_NVRAM_vCloseFiles();
    ASSERT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
  }
  void TearDown() override { H_NVRAM_vCloseFiles(); }

  static BOOLEAN write(FOURCHARID id, U32 value) {
    NVR_ENTRY e{};
    e.id = id;
    e.data.u32Val = value;
    return H_NVRAM_bWriteFCID(&e);
  }
  static bool read(FOURCHARID id, U32 *pValue) {
    NVR_ENTRY e{};
    e.id = id;
    if (!H_NVRAM_bGetItemByID(&e)) return false;
    *pValue = e.data.u32Val;
    return true;
  }
};

TEST(NvrSlots, IdsMapToTheirBase36SlotsAndBack) {
  struct Case {
    FOURCHARID id;
    U32 slot;
  };
  const Case kCases[] = {
      {FCID("SLNG"), 21 * 1296 + 23 * 36 + 16},  // 28,060
      {FCID("S000"), 0},
      {FCID("SZZZ"), 46655},
      {FCID("S00Z"), 35},
      {FCID("NVER"), 46656},
      {FCID("CREV"), 46657},
      {FCID("FFST"), 46658},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(H_NVRAM_u32XlatID(c.id), c.slot);
    EXPECT_EQ(H_NVRAM_fcidXlatNumber(c.slot), c.id);
  }
  EXPECT_EQ(28060u / 32, 876u);
  EXPECT_EQ(28060u % 32, 28u);
  EXPECT_EQ(H_NVRAM_fcidXlatNumber(46659), 0xFFFFFFFFu);
}

// Only 'S' with three digits of [0-9A-Z], and the special ids, have a slot:
// anything else would land on another setting's slot.
TEST(NvrSlots, IdsWithoutDigitsHaveNoSlot) {
  const FOURCHARID kRefused[] = {
      FCID("Sabc"), FCID("S-01"), FCID("FXYZ"), FCID("CCST"), FCID('S' | 0x80, '0', '0', '0'),
      FCID("SZZ "), FCID("TNVR")};
  for (FOURCHARID id : kRefused) EXPECT_EQ(H_NVRAM_u32XlatID(id), NVR_NO_SLOT) << std::hex << id;
}

TEST_F(NvrFiles, VirginDirectoryReadsAsAnEmptyStore) {
  NVR_ENTRY e{};
  EXPECT_FALSE(H_NVRAM_bReadSEntry(0, &e));
  EXPECT_FALSE(H_NVRAM_bReadFEntry(0, &e));

  e.id = FCID("SLNG");
  e.data.u32Val = 7;
  EXPECT_FALSE(H_NVRAM_bGetItemByID(&e));
  EXPECT_EQ(e.id, 0xFFFFFFFFu);
  EXPECT_EQ(e.data.u32Val, 0xFFFFFFFFu);

  // An id that is no setting at all leaves the entry as it was.
  e.id = FCID("CCST");
  e.data.u32Val = 7;
  EXPECT_FALSE(H_NVRAM_bGetItemByID(&e));
  EXPECT_EQ(e.id, FCID("CCST"));
  EXPECT_EQ(e.data.u32Val, 7u);

  EXPECT_FALSE(H_NVRAM_bReadUnitHeaderEntry(14, &e));  // first end-marker row
  EXPECT_EQ(e.id, 0xFFFFFFFFu);
  EXPECT_FALSE(H_NVRAM_bReadUnitHeaderEntry(20, &e));
}

TEST(NvrDirectories, DirectoriesAreCreatedSearchable) {
  H_NVRAM_vCloseFiles();
  NVRTEST_vClearDataDir();
  const std::string tmp = NVRTEST_sDataDir().substr(0, NVRTEST_sDataDir().size() - 11) + "/tmp/velmar";
  rmdir(NVRTEST_sDataDir().c_str());
  rmdir(tmp.c_str());
  const mode_t old = umask(022);
  ASSERT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(NVRTEST_sDataDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(stat(tmp.c_str(), &st), 0) << tmp;
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// A written setting lands in its slot and bit, little-endian, and nothing else is marked.
TEST_F(NvrFiles, WriteUsesTheDocumentedLayout) {
  ASSERT_TRUE(write(FCID("SLNG"), 0x12345678u));
  ASSERT_TRUE(write(FCID("NVER"), 0xFFFFFFF8u));
  H_NVRAM_vFlashWriteBack();
  const auto entries = NVRTEST_vecRead("nvr_entries.dat");
  const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
  EXPECT_EQ(nvrfile::getU32(entries, 4 * 28060), 0x12345678u);
  EXPECT_EQ(entries[4 * 28060], 0x78);
  EXPECT_EQ(nvrfile::getU32(entries, 4 * 46656), 0xFFFFFFF8u);
  EXPECT_EQ(nvrfile::getU32(statbit, 4 * 876), 1u << 28);
  EXPECT_EQ(nvrfile::getU32(statbit, 4 * 1458), 1u);
  ASSERT_LE(statbit.size(), 5836u);
  for (size_t w = 0; w + 4 <= statbit.size(); w += 4) {
    if (w != 4 * 876 && w != 4 * 1458) {
      ASSERT_EQ(nvrfile::getU32(statbit, w), 0u) << "word " << w / 4;
    }
  }
  EXPECT_EQ(H_NVRAM_eInit(), STATE_ACTIVE);
}

// Files made by the test from the layout are read back: header rows, the F and
// S walks in slot order, and single ids.
TEST_F(NvrFiles, ReadsFilesBuiltFromTheLayout) {
  const auto f = nvrfile::build({{slotOf("SMDL"), 4},
                                 {slotOf("S000"), 11},
                                 {slotOf("SLNG"), 3},
                                 {slotOf("SZZZ"), 0xCAFEF00Du},
                                 {nvrfile::kNver, 0xFFFFFFF8u},
                                 {nvrfile::kCrev, 77}});
  NVRTEST_vWrite("nvr_entries.dat", f.entries);
  NVRTEST_vWrite("nvr_statbit.dat", f.statbit);
  ASSERT_EQ(H_NVRAM_eInit(), STATE_ACTIVE);

  NVR_ENTRY e{};
  ASSERT_TRUE(H_NVRAM_bReadUnitHeaderEntry(0, &e));
  EXPECT_EQ(e.id, FCID("NVER"));
  EXPECT_EQ(e.data.u32Val, 0xFFFFFFF8u);
  ASSERT_TRUE(H_NVRAM_bReadUnitHeaderEntry(3, &e));
  EXPECT_EQ(e.id, FCID("SMDL"));
  EXPECT_EQ(e.data.u32Val, 4u);

  std::vector<std::pair<FOURCHARID, U32>> s, fw;
  for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i) s.emplace_back(e.id, e.data.u32Val);
  for (U32 i = 0; H_NVRAM_bReadFEntry(i, &e); ++i) fw.emplace_back(e.id, e.data.u32Val);
  const std::vector<std::pair<FOURCHARID, U32>> wantS = {
      {FCID("S000"), 11}, {FCID("SLNG"), 3}, {FCID("SMDL"), 4}, {FCID("SZZZ"), 0xCAFEF00Du}};
  const std::vector<std::pair<FOURCHARID, U32>> wantF = {{FCID("NVER"), 0xFFFFFFF8u}, {FCID("CREV"), 77}};
  EXPECT_EQ(s, wantS);
  EXPECT_EQ(fw, wantF);
}

// A set bit whose value lies beyond the end of the value file, and stray bits
// in the special word, are skipped; everything else is still read.
TEST_F(NvrFiles, DamagedFilesLoseOnlyTheDamagedSlot) {
  auto f = nvrfile::build({{slotOf("S001"), 1}, {slotOf("S002"), 2}, {slotOf("SLNG"), 3}, {nvrfile::kNver, 9}});
  f.entries.resize(4 * size_t(slotOf("SLNG")));  // the file ends just before SLNG's value
  nvrfile::putU32(f.statbit, 4 * 1458, nvrfile::getU32(f.statbit, 4 * 1458) | (1u << 5));
  NVRTEST_vWrite("nvr_entries.dat", f.entries);
  NVRTEST_vWrite("nvr_statbit.dat", f.statbit);

  U32 v = 0;
  EXPECT_FALSE(read(FCID("SLNG"), &v));
  EXPECT_TRUE(nvrfile::bitSet(NVRTEST_vecRead("nvr_statbit.dat"), slotOf("SLNG"))) << "its bit stays set";
  EXPECT_TRUE(read(FCID("S002"), &v));
  EXPECT_EQ(v, 2u);

  NVR_ENTRY e{};
  std::vector<FOURCHARID> s, fw;
  for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i) s.push_back(e.id);
  for (U32 i = 0; H_NVRAM_bReadFEntry(i, &e); ++i) fw.push_back(e.id);
  EXPECT_EQ(s, (std::vector<FOURCHARID>{FCID("S001"), FCID("S002")}));
  EXPECT_TRUE(fw.empty());  // 'NVER' lies beyond the end too; the stray bit names nothing

  // Writing the lost setting again repairs it.
  ASSERT_TRUE(write(FCID("SLNG"), 5));
  EXPECT_TRUE(read(FCID("SLNG"), &v));
  EXPECT_EQ(v, 5u);
}

// A write beyond the end of a cut value file fills the gap with zeros; the
// slots in the gap that lost their values must not then read as zeros.
TEST_F(NvrFiles, WritePastACutValueFileForgetsTheLostSlots) {
  auto f = nvrfile::build({{slotOf("S001"), 1}, {slotOf("S002"), 2}, {slotOf("S0Z0"), 3}, {slotOf("S100"), 4}});
  f.entries.resize(4 * size_t(slotOf("S002")) + 2);  // S002 half there, S0Z0 and S100 gone
  NVRTEST_vWrite("nvr_entries.dat", f.entries);
  NVRTEST_vWrite("nvr_statbit.dat", f.statbit);

  ASSERT_TRUE(write(FCID("S0ZZ"), 5));  // between S0Z0 and S100
  U32 v = 0;
  EXPECT_TRUE(read(FCID("S001"), &v));
  EXPECT_EQ(v, 1u);
  EXPECT_FALSE(read(FCID("S002"), &v));
  EXPECT_FALSE(read(FCID("S0Z0"), &v));
  EXPECT_FALSE(read(FCID("S100"), &v));  // still beyond the end
  ASSERT_TRUE(read(FCID("S0ZZ"), &v));
  EXPECT_EQ(v, 5u);
  const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
  EXPECT_TRUE(nvrfile::bitSet(statbit, slotOf("S001")));
  EXPECT_FALSE(nvrfile::bitSet(statbit, slotOf("S002")));
  EXPECT_FALSE(nvrfile::bitSet(statbit, slotOf("S0Z0")));
  EXPECT_TRUE(nvrfile::bitSet(statbit, slotOf("S100")));  // not in the gap: untouched

  // The same after a restart of the module.
  H_NVRAM_vCloseFiles();
  EXPECT_FALSE(read(FCID("S0Z0"), &v));
  ASSERT_TRUE(read(FCID("S0ZZ"), &v));
  EXPECT_EQ(v, 5u);
}

// An id that has no slot is refused instead of overwriting slot 0.
TEST_F(NvrFiles, IdsWithoutSlotAreRefused) {
  ASSERT_TRUE(write(FCID("S000"), 1));
  EXPECT_FALSE(write(FCID("Sabc"), 2));
  EXPECT_FALSE(write(FCID("FXYZ"), 3));
  U32 v = 0;
  ASSERT_TRUE(read(FCID("S000"), &v));
  EXPECT_EQ(v, 1u);
}

// Every save offers the 'F' items of the data store, which have no slot: they
// live in memory only, which is no fault to report. Any other id without a
// slot is.
TEST_F(NvrFiles, RefusedIdsAreLoggedUnlessTheyAreFItems) {
  const struct {
    FOURCHARID id;
    bool logged;
  } cases[] = {{FCID("FVRO"), false}, {FCID("FVTM"), false}, {FCID("Sabc"), true}, {FCID("CCST"), true}};
  for (const auto &c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write(c.id, 1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("no storable setting id") != std::string::npos, c.logged) << log;
  }
}

// A value that cannot be written is reported, and its bit stays clear.
TEST_F(NvrFiles, FailedValueWriteReportsFailure) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit lim {
    4096, old.rlim_max
  };
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  EXPECT_TRUE(write(FCID("S001"), 1));
  EXPECT_FALSE(write(FCID("SZZZ"), 2));  // byte 186,620: past the limit
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  U32 v = 0;
  EXPECT_FALSE(read(FCID("SZZZ"), &v));
  H_NVRAM_vCloseFiles();
  EXPECT_FALSE(nvrfile::bitSet(NVRTEST_vecRead("nvr_statbit.dat"), 46655));
}

// A bitmap that cannot be written is reported too (a FIFO refuses positioned writes).
TEST_F(NvrFiles, FailedBitmapWriteReportsFailure) {
  ASSERT_EQ(mkfifo(NVRTEST_sPath("nvr_statbit.dat").c_str(), 0666), 0);
  EXPECT_FALSE(write(FCID("SLNG"), 1));
  U32 v = 0;
  EXPECT_FALSE(read(FCID("SLNG"), &v));
}

int openDescriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

// Descriptor 0 is a valid handle: the file is opened once, not on every access.
TEST_F(NvrFiles, DescriptorZeroIsKept) {
  close(0);
  const int before = openDescriptors();
  for (U32 i = 0; i < 10; ++i) ASSERT_TRUE(write(FCID("S001"), i));
  U32 v = 0;
  ASSERT_TRUE(read(FCID("S001"), &v));
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(openDescriptors(), before + 2);
}

TEST_F(NvrFiles, EraseNeedsTheGuardWordsAndStartsAfresh) {
  SONAR_DATA_BLOCK sonar{};
  ASSERT_TRUE(write(FCID("S001"), 1));
  ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
  EXPECT_FALSE(H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, 0));
  EXPECT_TRUE(NVRTEST_bExists("nvr_entries.dat"));

  ASSERT_TRUE(H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, NVR_SCRATCH_CODE_2));
  for (const char *name : {"sonar.dat", "personal.dat", "nvr_statbit.dat", "nvr_entries.dat"}) {
    EXPECT_FALSE(NVRTEST_bExists(name)) << name;
  }
  EXPECT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
  ASSERT_TRUE(write(FCID("S002"), 2));
  U32 v = 0;
  EXPECT_FALSE(read(FCID("S001"), &v));
  NVR_ENTRY e{};
  ASSERT_TRUE(H_NVRAM_bReadSEntry(0, &e));
  EXPECT_EQ(e.id, FCID("S002"));
  EXPECT_FALSE(H_NVRAM_bReadSEntry(1, &e));
}

TEST_F(NvrFiles, BlocksAreWrittenWholeAndReadBack) {
  SONAR_DATA_BLOCK sonar{};
  PERSONALIZATION_DATA_BLOCK person{};
  for (U16 i = 0; i < 254; ++i) sonar.data[i] = static_cast<U16>(0x0102 * i + 1);
  for (U16 i = 0; i < 126; ++i) person.data[i] = static_cast<U16>(0xF00F ^ i);
  ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
  ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&person));

  const auto raw = NVRTEST_vecRead("sonar.dat");
  ASSERT_EQ(raw.size(), 508u);
  EXPECT_EQ(raw[2], 0x03);  // word 1 = 0x0103, little-endian
  EXPECT_EQ(raw[3], 0x01);
  EXPECT_EQ(NVRTEST_vecRead("personal.dat").size(), 252u);
  EXPECT_FALSE(NVRTEST_bExists("sonar.dat.new"));

  SONAR_DATA_BLOCK sonar2{};
  PERSONALIZATION_DATA_BLOCK person2{};
  ASSERT_TRUE(H_NVRAM_bReadSonarData(&sonar2));
  ASSERT_TRUE(H_NVRAM_bReadPersonalizationData(&person2));
  EXPECT_EQ(0, memcmp(&sonar, &sonar2, sizeof sonar));
  EXPECT_EQ(0, memcmp(&person, &person2, sizeof person));
}

// A missing or short block file fails without touching the caller's buffer.
TEST_F(NvrFiles, BadBlockFilesFailAndChangeNothing) {
  PERSONALIZATION_DATA_BLOCK person{};
  person.data[0] = 0x1234;
  EXPECT_FALSE(H_NVRAM_bReadPersonalizationData(&person));
  NVRTEST_vWrite("personal.dat", std::vector<unsigned char>(100, 0xEE));
  EXPECT_FALSE(H_NVRAM_bReadPersonalizationData(&person));
  NVRTEST_vWrite("personal.dat", std::vector<unsigned char>(300, 0xEE));
  EXPECT_FALSE(H_NVRAM_bReadPersonalizationData(&person));
  EXPECT_EQ(person.data[0], 0x1234);
  EXPECT_FALSE(H_NVRAM_bWriteSonarData(nullptr));
}

TEST_F(NvrFiles, VersionChangeCopiesAStoredValueIntoTheStore) {
  H_DATABASE_vInit();
  ASSERT_TRUE(write(FCID("SMDL"), 42));
  H_NVRAM_vVersionChangeFindAndSave(FCID("SMDL"));
  H_NVRAM_vVersionChangeFindAndSave(FCID("SCFO"));  // not stored: nothing
  U32 v = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SMDL"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 42u);
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("SCFO"), &v, nullptr, nullptr));
}

}  // namespace

// The data directory's path must fit: a longer one is refused, never cut.
TEST(NvrLongPath, PathsLongerThanTheBufferAreRefused) {
  const std::string tmpl = testsupport::MakeProcessTempDir("nvr_long");
  ASSERT_FALSE(tmpl.empty());
  const std::string dir =
      tmpl + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(40, 'c');
  setenv("VELMAR_CWD", dir.c_str(), 1);
  setenv("VELMAR_ROOT", tmpl.c_str(), 1);
  H_NVRAM_vCloseFiles();
  if (dir != L_UTILS_cpGetPathnamePtr()) {
    GTEST_SKIP() << "the data directory was fixed earlier in this process (ctest runs each test alone)";
  }
  EXPECT_EQ(H_NVRAM_eInit(), STATE_HARDWARE_FAILURE);
  NVR_ENTRY e{};
  e.id = FCID("S001");
  EXPECT_FALSE(H_NVRAM_bWriteFCID(&e));
  // Nothing was written under a shortened name.
  EXPECT_EQ(access((dir + "/nvr_e").c_str(), F_OK), -1);
}
