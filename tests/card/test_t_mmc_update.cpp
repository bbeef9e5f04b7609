// Software update from a card: the trailer, the two questions answered by
// keys, and the hand-over to the parent process with its exit status. The
// navigation note, the shut-down of the other tasks and the reset are
// recorded here (this file is built alone).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "card_task.h"
#include "cmd_id.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/u_reset.h"
#include "settings/u_shutdown.h"
#include "system_state.h"
#include "t_mmc_update.h"
#include "test_surface.h"

namespace {
std::vector<std::string> g_notes;
std::string g_root;

// What the unit has done by the time it ends: 'SSRD', and the hand-over file.
std::string Ending(const char *how) {
  BOOLEAN b = FALSE, bValid = FALSE;
  H_DATABASE_bFetchBoolean(FCID("SSRD"), &b, &bValid, nullptr);
  std::ifstream in(g_root + "/tmp/up_fname.txt", std::ios::binary);
  const std::string file =
      in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string("none");
  return std::string(how) + " SSRD=" + (bValid ? std::to_string(b) : "none") + " handover=" + file;
}
}  // namespace

void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText) { g_notes.push_back(pcText); }
// The process ends right after these: each says what the unit did, and the
// death test's board root goes with it.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *) {
  std::fprintf(stderr, "%s\n", Ending("shutdown").c_str());
  std::filesystem::remove_all(g_root);
  return 0;
}
void U_RESET_vReset() {
  std::fprintf(stderr, "%s\n", Ending("reset").c_str());
  std::fflush(stderr);
  std::filesystem::remove_all(g_root);
  _exit(10);
}

namespace {

std::string Trailer(const std::vector<std::string> &strings, size_t body = 1000) {
  std::string t;
  for (const auto &s : strings) t += s + '\0';
  t.resize(MMC_TRAILER_BYTES, '\0');
  return std::string(body, 'B') + t;
}

struct TrailerCase {
  const char *what;
  std::string trailer;  // 512 bytes
  const char *name;
  const char *expected;  // nullptr for not found
};

TEST(CardUpdateTrailer, Table) {
  auto t = [](const std::vector<std::string> &s) { return Trailer(s, 0); };
  std::string full(MMC_TRAILER_BYTES, 'x');
  std::memcpy(full.data(), "version=12", 10);
  const TrailerCase cases[] = {
      {"found", t({"model=all", "version=1230"}), "version", "1230"},
      {"first match wins", t({"model=A", "model=B"}), "model", "A"},
      {"up to white space", t({"model=DU291 extra"}), "model", "DU291"},
      {"leading white space skipped", t({"model=  all"}), "model", "all"},
      {"empty value: the next one", t({"model=", "model=all"}), "model", "all"},
      {"stops at the first empty string", t({"model=all", "", "version=1"}), "version", nullptr},
      {"a longer name is another name", t({"versions=1", "version=2"}), "version", "2"},
      {"without '='", t({"version 1"}), "version", nullptr},
      {"value cut at 63", t({"model=" + std::string(70, 'm')}), "model", nullptr},
      {"no NUL within 512 bytes", full, "version", nullptr},
  };
  for (const auto &c : cases) {
    char out[MMC_TRAILER_VALUE_CHARS + 1] = "";
    const BOOLEAN found = bGetUpdateString(c.trailer.data(), c.name, out);
    if (std::string(c.what) == "value cut at 63") {
      EXPECT_TRUE(found);
      EXPECT_EQ(std::string(out), std::string(63, 'm'));
      continue;
    }
    if (std::string(c.what) == "no NUL within 512 bytes") {
      EXPECT_TRUE(found) << "the string ends at the 512th byte";
      EXPECT_EQ(std::string(out).substr(0, 2), "12");
      continue;
    }
    EXPECT_EQ(found != FALSE, c.expected != nullptr) << c.what;
    if (c.expected != nullptr) {
      EXPECT_STREQ(out, c.expected) << c.what;
    }
  }
}

TEST(CardUpdateVersion, DigitsNotAFloat) {
  const std::pair<const char *, int> cases[] = {{"1.001", 1001}, {"2.010", 2010},  {"7.670", 7670}, {"1.23", 1230},
                                                {"1", 1000},     {"1.0009", 1000}, {"", 0},         {"x", 0}};
  for (const auto &[text, value] : cases) EXPECT_EQ(T_MMC_nVersionX1000(text, std::strlen(text)), value) << text;
}

class CardUpdate : public CardTask {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CardTask::SetUp();
    g_root = root_.string();
    g_notes.clear();
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), 291, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    T_MMC_vInit();
    T_MMC_vHandleTimer();
  }
  void PutFile(const std::string &card, const std::string &name, const std::string &bytes) {
    std::ofstream(Card(card) + "/" + name, std::ios::binary) << bytes;
  }
  // Keys waiting in the card task's mailbox before the questions come up.
  static void QueueKey(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
    auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *p = MSG_KEY_CHANGE{};
    p->header.Cmd = CMD_ID_KEY_CHANGE;
    p->key = key;
    p->state = KEY_DOWN;
    p->cursor = cursor;
    L_MBOX_Send(M_MMC, &p->header.msghdr, NORMAL_PRIORITY, 0);
  }
  static U32 State() {
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID("CCST"), &u, nullptr, nullptr);
    return u;
  }
  std::string Question() {
    char text[400];
    T_MMC_vGetQuestion(text, sizeof text);
    return text;
  }
};

TEST_F(CardUpdate, TheSameVersionGivesTheNoteOnly) {
  PutFile("same", "UPDATE.BIN", Trailer({"model=all", "version=7670"}));
  Insert(0, "same");
  T_MMC_vHandleTimer();
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0], "Current software version 7.670, MMC/SD card version 7.670. No update required.");
  EXPECT_EQ(State(), static_cast<U32>(STATE_NORMAL_RUN));
  EXPECT_FALSE(std::filesystem::exists(root_ / "tmp/up_fname.txt"));
}

TEST_F(CardUpdate, FilesNotForThisUnitAreSkipped) {
  PutFile("skip", "SHORT.BIN", "model=all");
  PutFile("skip", "OTHER.BIN", Trailer({"model=DU290", "version=7680"}));
  PutFile("skip", "ZERO.BIN", Trailer({"model=all", "version=0"}));
  PutFile("skip", "NOVER.BIN", Trailer({"model=all"}));
  PutFile("skip", "UPDATE.TXT", Trailer({"model=all", "version=7680"}));
  Insert(0, "skip");
  T_MMC_vHandleTimer();
  EXPECT_TRUE(g_notes.empty());
  EXPECT_EQ(State(), static_cast<U32>(STATE_NORMAL_RUN));
  EXPECT_EQ(T_MMC_sGetCardFlags(0).bCardPresent, 1);
}

TEST_F(CardUpdate, ExitAbortsRestoresTheStateAndTheNextFileIsExamined) {
  PutFile("two", "A.BIN", Trailer({"model=DU291", "version=7000"}));
  PutFile("two", "B.bin", Trailer({"model=all", "version=6999"}));
  testsupport::Drain(testsupport::kViewMbox);
  testsupport::Drain(testsupport::kKeyboardMbox);
  // The user answers each question as it comes up (a question is a new overlay).
  std::vector<int> layers;
  std::atomic<bool> done{false};
  std::thread user([&] {
    int questions = 0;
    auto waitFor = [&](int n, REFLASH_STATUS state) {
      while (!done.load() && !(questions >= n && T_MMC_eGetReflashState() == state)) {
        for (int l : testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {})) {
          layers.push_back(l);
          questions += l == MMC_MESSAGE_LAYER;
        }
        usleep(1000);
      }
    };
    waitFor(1, REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
    QueueKey(KEY_BIT_EXIT);  // first file: no
    waitFor(2, REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
    QueueKey(0x0001);                       // a key of no meaning: refused
    QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);  // second file: yes ...
    waitFor(2, REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE);
    QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);  // ... then abort at the second question
  });
  Insert(1, "two");
  T_MMC_vHandleTimer();
  done.store(true);
  user.join();
  for (int l : testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {})) layers.push_back(l);
  EXPECT_EQ(T_MMC_eGetReflashState(), REFLASH_ABORT);
  EXPECT_EQ(State(), static_cast<U32>(STATE_NORMAL_RUN));
  EXPECT_THAT(Question(), ::testing::StartsWith("Abort replacing Software version 7.670 with older version "));
  EXPECT_FALSE(std::filesystem::exists(root_ / "tmp/up_fname.txt"));
  EXPECT_EQ(Present(1), TRUE);
  std::vector<U32> registered, released;
  testsupport::TakeKeyRequests([&](const MSG_REGISTER_FOR_KEYS &m) { registered.push_back(m.keys); },
                               [&](const MSG_UNREGISTER_FOR_KEYS &m) { released.push_back(m.keys); });
  EXPECT_EQ(registered, (std::vector<U32>{0xFBFE, 0xFBFE}));
  EXPECT_EQ(released, (std::vector<U32>{0xFBFE, 0xFBFE}));
  EXPECT_EQ(layers, (std::vector<int>{MMC_MESSAGE_LAYER, -MMC_MESSAGE_LAYER, MMC_MESSAGE_LAYER, -MMC_MESSAGE_LAYER}));
}

TEST_F(CardUpdate, QuestionTexts) {
  PutFile("q", "NEW.BIN", Trailer({"model=all", "version=8001"}));
  std::vector<std::string> questions;
  Surface screen(800, 480, 0x1234);
  std::atomic<bool> done{false};
  std::thread user([&] {
    while (!done.load() && T_MMC_eGetReflashState() != REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE) usleep(1000);
    questions.push_back(Question());
    T_MMC_vDrawConfirmMessage(&screen.bm, nullptr);
    QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);
    // The key moves the state on at once; the card task puts up the second
    // question when its wait for the first answer ends.
    while (!done.load() &&
           (T_MMC_eGetReflashState() != REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE || Question() == questions[0]))
      usleep(1000);
    questions.push_back(Question());
    QueueKey(KEY_BIT_EXIT);
  });
  Insert(0, "q");
  T_MMC_vHandleTimer();
  done.store(true);
  user.join();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0],
            "Replacing the software on this unit will restore the factory defaults.  Losing power during this process "
            "may corrupt the unit and require shipment to Vellacor Service which is not covered under the warranty.  "
            "Replace software version 7.670 with version 8.001 from MMC/SD card?");
  EXPECT_EQ(questions[1], "Abort software update to version 8.001");
  // The question box stands in the middle of the screen.
  Extent drawn{800, 480, -1, -1};
  for (S32 y = 0; y < 480; ++y) {
    for (S32 x = 0; x < 800; ++x) {
      if (screen.At(x, y) == 0x1234) continue;
      drawn = {std::min(drawn.left, x), std::min(drawn.bottom, y), std::max(drawn.right, x), std::max(drawn.top, y)};
    }
  }
  ASSERT_FALSE(drawn.Empty());
  EXPECT_NEAR(drawn.left + drawn.right, 799, 2) << drawn;
  EXPECT_NEAR(drawn.bottom + drawn.top, 479, 2) << drawn;
  EXPECT_GT(drawn.Width(), 400) << drawn;
  // After the questions nothing is drawn.
  screen.Fill(0x1234);
  T_MMC_vDrawConfirmMessage(&screen.bm, nullptr);
  EXPECT_EQ(screen.Count(0x1234), 800 * 480);
}

TEST_F(CardUpdate, ANewerVersionAskedTwiceIsHandedOverWithStatus21) {
  PutFile("new", "UPDATE.BIN", Trailer({"model=all", "version=7680"}));
  EXPECT_EXIT(
      {
        QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);  // yes, replace
        QueueKey(KEY_BIT_CURSOR, CURSOR_WEST);  // no, do not abort
        Insert(1, "new");
        T_MMC_vHandleTimer();
      },
      ::testing::ExitedWithCode(21), "shutdown SSRD=1 handover=/mnt/mmc1/UPDATE.BIN\n");
}

TEST_F(CardUpdate, AStaleHandOverFileIsReplaced) {
  std::ofstream(root_ / "tmp/up_fname.txt") << "/mnt/mmc0/OLD_AND_MUCH_LONGER_NAME.BIN";
  PutFile("stale", "UPDATE.BIN", Trailer({"model=all", "version=7680"}));
  EXPECT_EXIT(
      {
        QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);
        QueueKey(KEY_BIT_CURSOR, CURSOR_WEST);
        Insert(0, "stale");
        T_MMC_vHandleTimer();
      },
      ::testing::ExitedWithCode(20), "handover=/mnt/mmc0/UPDATE.BIN\n");
}

TEST_F(CardUpdate, AHandOverThatCannotBeWrittenChangesNothing) {
  PutFile("fail", "UPDATE.BIN", Trailer({"model=all", "version=7680"}));
  EXPECT_EXIT(
      {
        std::filesystem::remove_all(root_ / "tmp");  // nowhere to write the hand-over
        QueueKey(KEY_BIT_CURSOR, CURSOR_EAST);
        QueueKey(KEY_BIT_CURSOR, CURSOR_WEST);
        Insert(0, "fail");
        T_MMC_vHandleTimer();
      },
      ::testing::ExitedWithCode(10), "reset SSRD=none handover=none\n");
}

TEST_F(CardUpdate, ShutDownDuringTheQuestionsAborts) {
  PutFile("shut", "UPDATE.BIN", Trailer({"model=all", "version=7680"}));
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  *p = GENERIC_MESSAGE{};
  p->Cmd = CMD_ID_SHUTDOWN;
  L_MBOX_Send(M_MMC, &p->msghdr, NORMAL_PRIORITY, 0);
  Insert(0, "shut");
  T_MMC_vHandleTimer();
  EXPECT_EQ(T_MMC_eGetReflashState(), REFLASH_ABORT);
  EXPECT_FALSE(Mounted(0));
  EXPECT_EQ(State(), static_cast<U32>(STATE_NORMAL_RUN));
}

}  // namespace
