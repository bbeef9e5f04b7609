// The settings task: restoring at start (virgin, current and old layouts,
// damaged files), saving, its commands, and a power cycle through real files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "nvr_files.h"
#include "nvr_test_support.h"
#include "settings/t_nvram.h"
#include "settings/u_shutdown.h"

namespace {

using nvrfile::slotOf;

constexpr U32 NVER_OK = 0xFFFFFFF8u;
constexpr SEMA ACK_SEMA = 120;  // the test's own acknowledgement semaphore

U32 fetch(FOURCHARID id, bool *pHas = nullptr) {
  U32 v = 0xBADBADu;
  const bool has = H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  if (pHas != nullptr) *pHas = has;
  return v;
}

bool has(FOURCHARID id) {
  bool h = false;
  fetch(id, &h);
  return h;
}

// The stored value of an 'S' slot read from the files, or nothing.
bool stored(uint32_t slot, U32 *pValue) {
  const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
  const auto entries = NVRTEST_vecRead("nvr_entries.dat");
  if (!nvrfile::bitSet(statbit, slot) || entries.size() < 4 * size_t(slot) + 4) return false;
  *pValue = nvrfile::getU32(entries, 4 * size_t(slot));
  return true;
}

// Every slot marked in the bitmap file.
std::vector<uint32_t> markedSlots() {
  const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
  std::vector<uint32_t> out;
  for (uint32_t s = 0; s < 46659; ++s) {
    if (nvrfile::bitSet(statbit, s)) out.push_back(s);
  }
  return out;
}

void writeFiles(const std::map<uint32_t, uint32_t> &slots, size_t entriesSize = 0) {
  auto f = nvrfile::build(slots);
  if (entriesSize != 0) f.entries.resize(entriesSize);
  NVRTEST_vWrite("nvr_entries.dat", f.entries);
  NVRTEST_vWrite("nvr_statbit.dat", f.statbit);
}

class NvrTask : public ::testing::Test {
 protected:
  void SetUp() override {
    NVRTEST_vClearDataDir();
    L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    vPowerCycle();
  }
  void TearDown() override { T_NVRAM_vResetState(); }

  // A fresh start: empty store, settings task state and files forgotten.
  static void vPowerCycle() {
    T_NVRAM_vResetState();
    H_DATABASE_vInit();
  }
  static void vSetState(U32 state) { H_DATABASE_bUpdateValueU32(FCID("CCST"), state, P_NORMAL); }

  // Sends one request the way another task would, and serves it directly.
  template <typename MSG>
  static void vRequest(MSG &msg) {
    auto *p = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    *p = msg;
    L_SEMA_SetPending(ACK_SEMA);
    ASSERT_EQ(L_MBOX_Send(M_NVRAM, &p->msg.msghdr, NORMAL_PRIORITY, ACK_SEMA), 0);
    T_NVRAM_vServeMailbox();
    EXPECT_EQ(L_SEMA_WaitTicks(ACK_SEMA, 0), 0) << "acknowledged";
    msg = *p;
    H_MEMORY_vFree(p);
  }
  static void vCommand(CMD_ID cmd, FOURCHARID id = 0) {
    MSG_NVRAM_WRITE_TO_NVR m{};
    m.msg.Cmd = cmd;
    m.id = id;
    vRequest(m);
  }
};

// First start: only the layout version is written; owner defaults apply.
TEST_F(NvrTask, VirginDirectoryGetsTheHeaderOnly) {
  T_NVRAM_vStart();
  U32 v = 0;
  ASSERT_TRUE(stored(nvrfile::kNver, &v));
  EXPECT_EQ(v, NVER_OK);
  EXPECT_EQ(markedSlots(), std::vector<uint32_t>{nvrfile::kNver});
  EXPECT_EQ(fetch(FCID("TNVR")), 14u);
  EXPECT_EQ(fetch(FCID("CNVR")), 1u);
  EXPECT_FALSE(has(FCID("SLNG")));
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_DEFAULT_SETTING));  // the default is taken
}

// Files built from the layout by the test are restored with priority 2, so
// that owner defaults at priority 14 do not replace them.
TEST_F(NvrTask, RestoresFilesBuiltFromTheLayout) {
  writeFiles({{nvrfile::kNver, NVER_OK},
              {nvrfile::kCrev, 9},
              {nvrfile::kFfst, 3},
              {slotOf("SMDL"), 290},
              {slotOf("SLNG"), 7},
              {slotOf("SZZZ"), 0xABCDEF01u}});
  T_NVRAM_vStart();
  EXPECT_EQ(fetch(FCID("SLNG")), 7u);
  EXPECT_EQ(fetch(FCID("SMDL")), 290u);
  EXPECT_EQ(fetch(FCID("SZZZ")), 0xABCDEF01u);
  EXPECT_EQ(fetch(FCID("FFST")), 3u);
  EXPECT_EQ(fetch(FCID("CREV")), 9u);
  EXPECT_EQ(fetch(FCID("NVER")), NVER_OK);

  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_DEFAULT_SETTING));  // refused
  EXPECT_EQ(fetch(FCID("SLNG")), 7u);
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL));  // the user still may
}

// Another layout: everything is erased but the model and the configuration.
TEST_F(NvrTask, OldLayoutKeepsOnlyModelAndConfiguration) {
  writeFiles({{nvrfile::kNver, 0x12345678u},
              {slotOf("SMDL"), 291},
              {slotOf("SCFO"), 5},
              {slotOf("SLNG"), 7},
              {slotOf("S001"), 1}});
  SONAR_DATA_BLOCK sonar{};
  ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
  T_NVRAM_vStart();
  EXPECT_EQ(fetch(FCID("SMDL")), 291u);
  EXPECT_EQ(fetch(FCID("SCFO")), 5u);
  EXPECT_FALSE(has(FCID("SLNG")));
  EXPECT_FALSE(has(FCID("S001")));
  EXPECT_FALSE(NVRTEST_bExists("sonar.dat"));

  const std::vector<uint32_t> want = {slotOf("SCFO"), slotOf("SMDL"), nvrfile::kNver};
  EXPECT_EQ(markedSlots(), want);
  U32 v = 0;
  ASSERT_TRUE(stored(nvrfile::kNver, &v));
  EXPECT_EQ(v, NVER_OK);
  ASSERT_TRUE(stored(slotOf("SMDL"), &v));
  EXPECT_EQ(v, 291u);
}

// A value file that ends before a set bit loses that setting only: its bit
// stays set, the slot reads as empty, and the owner's default applies.
TEST_F(NvrTask, ShortValueFileLosesOnlyTheSlotsBeyondItsEnd) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("S001"), 1}, {nvrfile::kCrev, 3}, {nvrfile::kFfst, 4}},
             /*entriesSize=*/4 * size_t(nvrfile::kNver) + 4);  // ends right after 'NVER'
  const auto statbitBefore = NVRTEST_vecRead("nvr_statbit.dat");
  T_NVRAM_vStart();
  EXPECT_EQ(fetch(FCID("S001")), 1u);
  EXPECT_EQ(fetch(FCID("NVER")), NVER_OK);
  EXPECT_FALSE(has(FCID("CREV")));
  EXPECT_FALSE(has(FCID("FFST")));
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("FFST"), 6, P_DEFAULT_SETTING));  // default applies
  EXPECT_EQ(NVRTEST_vecRead("nvr_statbit.dat"), statbitBefore) << "bits are never cleared";

  // Saved again, the lost setting is back.
  vSetState(3);
  T_NVRAM_vHandleDataSave();
  U32 v = 0;
  ASSERT_TRUE(stored(nvrfile::kFfst, &v));
  EXPECT_EQ(v, 6u);
  ASSERT_TRUE(stored(slotOf("S001"), &v));
  EXPECT_EQ(v, 1u);
  // 'CREV' lost its value with the cut and got no new one: the write of
  // 'FFST' beyond it must not leave its bit naming the zeros of the gap.
  EXPECT_FALSE(stored(nvrfile::kCrev, &v));
}

// The save timer is started before 'TNVR' appears: a task that asks for a
// save the moment it finds 'TNVR' must not have its request swallowed by the
// timer's start. Here the data store's notification of 'TNVR' itself signals
// the save semaphore, at the very moment of the registration.
TEST_F(NvrTask, SaveRequestedAsSoonAsTheMailboxAppearsIsKept) {
  constexpr MBOX WATCHER = 30;
  ASSERT_EQ(L_MBOX_DefineSema(WATCHER, SEMA_NVRAM_UPDATE), 0);
  ASSERT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("TNVR"), WATCHER, TRUE, FALSE, FALSE));
  L_SEMA_SetPending(SEMA_NVRAM_UPDATE);
  T_NVRAM_vStart();
  EXPECT_EQ(fetch(FCID("TNVR")), 14u);
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_NVRAM_UPDATE, 0), 0) << "the save request was lost";
  while (RTXCMSG *p = L_MBOX_Receive(WATCHER)) H_MEMORY_vDumpMail(p);
  L_MBOX_DefineSema(WATCHER, 0);
}

TEST_F(NvrTask, SaveStoresChangedSettingsAndSkipsOthers) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SLNG"), 7}});
  T_NVRAM_vStart();
  vSetState(3);
  H_DATABASE_bUpdateValueU32(FCID("S001"), 11, P_DEFAULT_SETTING);
  H_DATABASE_bUpdateValueU32(FCID("FFST"), 2, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CXYZ"), 5, P_NORMAL);  // not a setting
  H_DATABASE_bUpdateValueU32(FCID("Sabc"), 5, P_NORMAL);  // no slot: logged, slot 0 untouched
  T_NVRAM_vHandleDataSave();
  U32 v = 0;
  ASSERT_TRUE(stored(slotOf("S001"), &v));
  EXPECT_EQ(v, 11u);
  ASSERT_TRUE(stored(nvrfile::kFfst, &v));
  EXPECT_EQ(v, 2u);
  ASSERT_TRUE(stored(slotOf("SLNG"), &v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(stored(0, &v));
}

// In burn-in and point-of-sale only the save-always list is kept.
TEST_F(NvrTask, PointOfSaleSavesOnlyTheFixedList) {
  for (U32 state : {2u, 6u}) {
    vPowerCycle();
    T_NVRAM_vStart();
    vSetState(state);
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), state, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("S001"), state, P_NORMAL);
    T_NVRAM_vHandleDataSave();
    U32 v = 0;
    ASSERT_TRUE(stored(slotOf("SLNG"), &v)) << state;
    EXPECT_EQ(v, state);
    EXPECT_FALSE(stored(slotOf("S001"), &v)) << state;
  }
}

TEST_F(NvrTask, SaveWithoutSystemStateWritesNothing) {
  T_NVRAM_vStart();
  H_DATABASE_bUpdateValueU32(FCID("S001"), 1, P_NORMAL);
  T_NVRAM_vHandleDataSave();
  U32 v = 0;
  EXPECT_FALSE(stored(slotOf("S001"), &v));
}

// A header item is stored the moment it changes, through its subscription;
// one that had no value at start is stored once it gets one.
TEST_F(NvrTask, HeaderItemsAreStoredWhenTheyChange) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SMDL"), 4}});
  T_NVRAM_vStart();
  T_NVRAM_vServeMailbox();
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 8, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SMAC"), 0x1234, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CREV"), 5, P_NORMAL);
  T_NVRAM_vServeMailbox();
  U32 v = 0;
  ASSERT_TRUE(stored(slotOf("SMDL"), &v));
  EXPECT_EQ(v, 8u);
  ASSERT_TRUE(stored(slotOf("SMAC"), &v));
  EXPECT_EQ(v, 0x1234u);
  ASSERT_TRUE(stored(nvrfile::kCrev, &v));
  EXPECT_EQ(v, 5u);
}

TEST_F(NvrTask, WriteToNvrStoresOnlySettingsTheStoreHolds) {
  T_NVRAM_vStart();
  H_DATABASE_bUpdateValueU32(FCID("S001"), 3, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CXYZ"), 3, P_NORMAL);
  vCommand(CMD_ID_WRITE_TO_NVR, FCID("CXYZ"));
  vCommand(CMD_ID_WRITE_TO_NVR, FCID("S002"));
  const auto before = markedSlots();
  EXPECT_EQ(before, std::vector<uint32_t>{nvrfile::kNver});
  vCommand(CMD_ID_WRITE_TO_NVR, FCID("S001"));
  U32 v = 0;
  ASSERT_TRUE(stored(slotOf("S001"), &v));
  EXPECT_EQ(v, 3u);
}

// A reset to defaults keeps the chosen language.
TEST_F(NvrTask, ResetToDefaultsRestoresTheLanguage) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SLNG"), 7}});
  T_NVRAM_vStart();
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_NORMAL);
  vCommand(CMD_ID_RESET_POS);
  EXPECT_EQ(fetch(FCID("SLNG")), 7u);
}

TEST_F(NvrTask, BlockRequestsAnswerThroughTheMessage) {
  T_NVRAM_vStart();
  SONAR_DATA_BLOCK sonar{};
  for (U16 i = 0; i < 254; ++i) sonar.data[i] = i;
  MSG_WRITE_SONAR_DATA w{};
  w.msg.Cmd = CMD_ID_WRITE_SONAR_DATA;
  w.pSonarData = &sonar;
  vRequest(w);
  EXPECT_TRUE(w.bSuccess);

  SONAR_DATA_BLOCK back{};
  MSG_READ_SONAR_DATA r{};
  r.msg.Cmd = CMD_ID_READ_SONAR_DATA;
  r.pSonarData = &back;
  vRequest(r);
  EXPECT_TRUE(r.bSuccess);
  EXPECT_EQ(back.data[253], 253);

  PERSONALIZATION_DATA_BLOCK person{};
  MSG_READ_PERSONALIZED p{};
  p.msg.Cmd = CMD_ID_READ_PERSONALIZED;
  p.pPersonData = &person;
  vRequest(p);
  EXPECT_FALSE(p.bSuccess);  // never written
  p.msg.Cmd = CMD_ID_WRITE_PERSONALIZED;
  p.pPersonData = nullptr;  // a request without a buffer fails, nothing else
  vRequest(p);
  EXPECT_FALSE(p.bSuccess);
}

TEST_F(NvrTask, ScratchCommandErasesTheFiles) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SLNG"), 7}});
  T_NVRAM_vStart();
  vCommand(CMD_ID_SCRATCH_NVR);
  EXPECT_FALSE(NVRTEST_bExists("nvr_entries.dat"));
  EXPECT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
}

// The whole task through two power cycles: run 1 changes a setting and
// signals the save semaphore; the files hold it in its slot and bit; the
// shut-down saves the rest; run 2 restores both before the owners' defaults.
TEST_F(NvrTask, SettingsSurviveAPowerCycle) {
  ASSERT_EQ(TEST_s32StartTask(NVRAM_TASK, [] { T_NVRAM_vMain(); }), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return has(FCID("TNVR")); }));
  vSetState(3);
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_DEFAULT_SETTING);  // owner default
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 5, P_NORMAL);           // the user's choice
  ASSERT_EQ(L_SEMA_Signal(SEMA_NVRAM_UPDATE), 0);
  U32 v = 0;
  ASSERT_TRUE(TEST_bWaitUntil([&] { return stored(28060, &v); }));
  EXPECT_EQ(v, 5u);
  const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
  EXPECT_EQ(nvrfile::getU32(statbit, 4 * 876) & (1u << 28), 1u << 28);

  // Changed just before the power-down: saved by the shut-down.
  H_DATABASE_bUpdateValueU32(FCID("S0AB"), 9, P_NORMAL);
  EXPECT_EQ(U_SHUTDOWN_vShutdown(nullptr), 0);
  ASSERT_TRUE(stored(slotOf("S0AB"), &v));
  EXPECT_EQ(v, 9u);
  // After the shut-down the task still serves a save request.
  H_DATABASE_bUpdateValueU32(FCID("S0AC"), 10, P_NORMAL);
  ASSERT_EQ(L_SEMA_Signal(SEMA_NVRAM_UPDATE), 0);
  ASSERT_TRUE(TEST_bWaitUntil([&] { return stored(slotOf("S0AC"), &v); }));

  L_TASK_Terminate(NVRAM_TASK);
  ASSERT_TRUE(TEST_bWaitUntil([] { return !L_TASK_bHasThread(NVRAM_TASK); }));

  vPowerCycle();
  T_NVRAM_vStart();
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_DEFAULT_SETTING));
  EXPECT_EQ(fetch(FCID("SLNG")), 5u);
  EXPECT_EQ(fetch(FCID("S0AB")), 9u);
  EXPECT_EQ(fetch(FCID("S0AC")), 10u);
}

// Settings files that hold no readable layout version: a value file cut short
// before it, a bitmap without its bit.
const struct {
  const char *what;
  std::function<void()> damage;
} kUnreadableFiles[] = {
    {"value file cut before the version",
     [] {
       writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SMDL"), 290}, {slotOf("S001"), 1}},
                  /*entriesSize=*/4 * size_t(slotOf("SZZZ")));
     }},
    {"version bit clear",
     [] {
       auto f = nvrfile::build({{nvrfile::kNver, NVER_OK}, {slotOf("SMDL"), 290}, {slotOf("S001"), 1}});
       f.statbit[4 * 1458] &= 0xFE;
       NVRTEST_vWrite("nvr_entries.dat", f.entries);
       NVRTEST_vWrite("nvr_statbit.dat", f.statbit);
     }},
};

// Files whose layout version cannot be read are kept aside under a name that
// says so, byte for byte; the unit starts on defaults on new files and saves
// as usual, so a setting changed in the run is there after a power cycle. A
// second such pair is kept beside the first.
TEST_F(NvrTask, UnreadableFilesAreSetAsideAndTheUnitSavesOnNewOnes) {
  for (const auto &c : kUnreadableFiles) {
    SCOPED_TRACE(c.what);
    NVRTEST_vClearDataDir();
    vPowerCycle();
    c.damage();
    SONAR_DATA_BLOCK sonar{};
    sonar.data[0] = 7;
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
    const auto entries = NVRTEST_vecRead("nvr_entries.dat");
    const auto blocks = NVRTEST_vecRead("sonar.dat");

    T_NVRAM_vStart();
    EXPECT_EQ(fetch(FCID("CNVR")), 1u) << "the storage is usable";
    EXPECT_EQ(fetch(FCID("TNVR")), 14u) << "the task runs";
    EXPECT_FALSE(has(FCID("SMDL"))) << "defaults apply";
    EXPECT_EQ(NVRTEST_vecRead("nvr_statbit.dat.unreadable"), statbit);
    EXPECT_EQ(NVRTEST_vecRead("nvr_entries.dat.unreadable"), entries);
    EXPECT_EQ(NVRTEST_vecRead("sonar.dat"), blocks) << "the blocks are not part of the pair";
    EXPECT_EQ(markedSlots(), std::vector<uint32_t>{nvrfile::kNver}) << "new files of the layout version";

    // Saving goes on: a setting and a header item of the run survive a power cycle.
    vSetState(3);
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), 291, P_NORMAL);
    T_NVRAM_vHandleDataSave();
    vPowerCycle();
    T_NVRAM_vStart();
    EXPECT_EQ(fetch(FCID("SLNG")), 4u);
    EXPECT_EQ(fetch(FCID("SMDL")), 291u);
    EXPECT_FALSE(NVRTEST_bExists("nvr_entries.dat.unreadable.2")) << "readable files stay where they are";

    // Damaged again: the first pair kept stays as it was.
    c.damage();
    vPowerCycle();
    T_NVRAM_vStart();
    EXPECT_EQ(fetch(FCID("CNVR")), 1u);
    EXPECT_FALSE(has(FCID("SLNG")));
    EXPECT_EQ(NVRTEST_vecRead("nvr_entries.dat.unreadable"), entries);
    EXPECT_TRUE(NVRTEST_bExists("nvr_entries.dat.unreadable.2"));
    EXPECT_TRUE(NVRTEST_bExists("nvr_statbit.dat.unreadable.2"));
    T_NVRAM_vResetState();
  }
}

// Files that cannot be opened say nothing of their layout: every file is left
// as it is, the unit runs on defaults and saves nothing over them.
TEST_F(NvrTask, UnreadableFilesAreLeftUntouchedAndTheUnitRunsOnDefaults) {
  const struct {
    const char *what;
    std::function<void()> damage;
  } cases[] = {
      {"value file cannot be opened for writing",
       [] {
         writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("SMDL"), 290}});
         // A directory in the file's place: not even root opens it for writing.
         ASSERT_EQ(unlink((NVRTEST_sDataDir() + "/nvr_entries.dat").c_str()), 0);
         ASSERT_EQ(mkdir((NVRTEST_sDataDir() + "/nvr_entries.dat").c_str(), 0755), 0);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    NVRTEST_vClearDataDir();
    vPowerCycle();
    c.damage();
    SONAR_DATA_BLOCK sonar{};
    sonar.data[0] = 7;
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    const auto statbit = NVRTEST_vecRead("nvr_statbit.dat");
    const auto entries = NVRTEST_vecRead("nvr_entries.dat");
    const auto blocks = NVRTEST_vecRead("sonar.dat");

    T_NVRAM_vStart();
    EXPECT_EQ(fetch(FCID("CNVR")), 0u) << "the storage is not usable";
    EXPECT_EQ(fetch(FCID("TNVR")), 14u) << "the task runs";
    EXPECT_FALSE(has(FCID("SMDL"))) << "defaults apply";
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), 291, P_DEFAULT_SETTING));

    // Nothing writes to the files: saves, header changes, requests, blocks.
    vSetState(3);
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL);
    T_NVRAM_vHandleDataSave();
    vCommand(CMD_ID_WRITE_TO_HEADER, FCID("SMDL"));
    vCommand(CMD_ID_WRITE_TO_NVR, FCID("SLNG"));
    MSG_WRITE_SONAR_DATA w{};
    w.msg.Cmd = CMD_ID_WRITE_SONAR_DATA;
    w.pSonarData = &sonar;
    vRequest(w);
    EXPECT_FALSE(w.bSuccess);
    vCommand(CMD_ID_SHUTDOWN);
    EXPECT_EQ(NVRTEST_vecRead("nvr_statbit.dat"), statbit);
    EXPECT_EQ(NVRTEST_vecRead("nvr_entries.dat"), entries);
    EXPECT_EQ(NVRTEST_vecRead("sonar.dat"), blocks);
  }
}

// A stored model number the model table does not know is not loaded (the
// default applies and is stored); a known one is. Also across a layout change.
TEST_F(NvrTask, OnlyKnownModelNumbersAreKept) {
  const struct {
    U32 layout;
    U32 model;
    bool kept;
  } cases[] = {
      {NVER_OK, 0xFFFFFFFFu, false},     {NVER_OK, 0, false},      {NVER_OK, 290, true},
      {0x12345678u, 0xFFFFFFFFu, false}, {0x12345678u, 291, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.layout << " " << c.model);
    NVRTEST_vClearDataDir();
    vPowerCycle();
    writeFiles({{nvrfile::kNver, c.layout}, {slotOf("SMDL"), c.model}, {slotOf("SCFO"), 5}});
    T_NVRAM_vStart();
    EXPECT_EQ(has(FCID("SMDL")), c.kept);
    if (c.kept) {
      EXPECT_EQ(fetch(FCID("SMDL")), c.model);
    }
    EXPECT_EQ(fetch(FCID("SCFO")), 5u);
    // The owner's default takes the place of an unknown one, and the next save stores it.
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), 291, P_DEFAULT_SETTING);
    vSetState(3);
    T_NVRAM_vHandleDataSave();
    U32 v = 0;
    ASSERT_TRUE(stored(slotOf("SMDL"), &v));
    EXPECT_EQ(v, c.kept ? c.model : 291u);
  }
}

// A bitmap that marks every slot: no more settings are loaded than the unit
// can have, and the start ends (it used to wait for memory for ever).
TEST_F(NvrTask, BitmapMarkingEverySlotLoadsABoundedNumberOfSettings) {
  writeFiles({{nvrfile::kNver, NVER_OK}, {slotOf("S001"), 1}});
  NVRTEST_vWrite("nvr_statbit.dat", std::vector<unsigned char>(5836, 0xFF));
  T_NVRAM_vStart();
  EXPECT_EQ(fetch(FCID("TNVR")), 14u);
  EXPECT_EQ(fetch(FCID("S001")), 1u);
  U32 n = 0;
  MULTI_FETCH_CONTROL_STRUCTURE ctl{};
  ctl.cMatch = 'S';
  while (H_DATABASE_bFetchNextBeginningWith(&ctl)) ++n;
  EXPECT_LE(n, 1024u + 20u) << "the walk's and the header's";
  EXPECT_GE(n, 1000u);
}

TEST(NvrTaskFatal, UnusableDataDirectoryIsFatal) {
  // The data directory's name is taken by a file.
  NVRTEST_vWrite("x", {});
  NVRTEST_vClearDataDir();
  T_NVRAM_vResetState();
  ASSERT_EQ(rmdir(NVRTEST_sDataDir().c_str()), 0);
  { std::ofstream(NVRTEST_sDataDir()) << "not a directory"; }
  H_DATABASE_vInit();
  EXPECT_EXIT(T_NVRAM_vStart(), ::testing::ExitedWithCode(10), "");
  NVRTEST_vClearDataDir();  // the directory's place is free again for later tests
}

TEST(NvrTaskFatal, SecondMailboxRegistrationIsFatal) {
  NVRTEST_vClearDataDir();
  T_NVRAM_vResetState();
  H_DATABASE_vInit();
  H_DATABASE_bUpdateValueU32(FCID("TNVR"), 30, P_HIGHEST);
  EXPECT_EXIT(T_NVRAM_vStart(), ::testing::ExitedWithCode(10), "");
}

}  // namespace
