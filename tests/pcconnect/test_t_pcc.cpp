// The PC-connect task's receiver and commands: lines fed into channel 0's
// receive queue, the reply bytes and the data store compared after each; the
// connection's entry and end with the requests it makes of its neighbours.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "nmea/u_uart.h"
#include "pcconnect/t_pcc.h"
#include "sema_id.h"
#include "settings/t_nvram.h"
#include "test_tasks.h"
#include "system_state.h"
#include "t_pcc_private.h"

namespace {

// A test's characters all pass through this queue, and T_PCC_bHandleRX is then called directly on
// the test's own thread. Its effects are read back from g_sent, the data store, the semaphores and
// the neighbours' mailboxes. SettingsBody and SerialBody run as tasks of their own in the tests
// that start them, and answer requests while a line is being handled.
constexpr QUEUE RX = 2;
// Connect publishes this number under TURT, so the disconnect request of '#Q' can be picked up
// here. The rate test publishes M_COM1A instead, because a running task serves that one.
constexpr MBOX kSerialMbox = 2;  // 'TURT'
const std::string ACK = "#ACK\n\r";
const std::string NAK = "#NAK\n\r";

// Collect appends here through the pcc::s_pfPutByte hook. Line empties it first, so its length
// also tells how much of the current reply is out, which SerialBody records.
std::string g_sent;

// The settings task's personal block, kept by a stand-in of the task that
// fails every request while g_bRefuse is set.
std::mutex g_lock;
std::array<U8, sizeof(PERSONALIZATION_DATA_BLOCK)> g_block{};
// Read under g_lock for each request, so a test can switch the running task to refusing between
// two lines.
bool g_bRefuse = false;
// Reads and writes are both viewed through the read message's layout, so this relies on the two
// message types keeping pPersonData and bSuccess in the same places. Whole blocks are copied,
// whatever the text's length, so the requester's buffer must be a full PERSONALIZATION_DATA_BLOCK.
void SettingsBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_NVRAM);
    auto *p = reinterpret_cast<MSG_READ_PERSONALIZED *>(m);
    std::lock_guard<std::mutex> g(g_lock);
    auto *block = reinterpret_cast<U8 *>(p->pPersonData);
    if (!g_bRefuse && p->msg.Cmd == CMD_ID_READ_PERSONALIZED) std::memcpy(block, g_block.data(), g_block.size());
    if (!g_bRefuse && p->msg.Cmd == CMD_ID_WRITE_PERSONALIZED) std::memcpy(g_block.data(), block, g_block.size());
    // The verdict is stored before the message is given up by H_MEMORY_vDumpMail; the task must
    // not touch it afterwards.
    p->bSuccess = g_bRefuse ? FALSE : TRUE;
    H_MEMORY_vDumpMail(m);
  }
}
void Collect(U8 c) { g_sent.push_back(static_cast<char>(c)); }

// Takes exactly the first four characters as the id, so a shorter string must not be passed. The
// entry has no expiry and lasts until H_DATABASE_vInit.
void Set(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}
bool Get(const char *id, U32 *v) { return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), v, nullptr, nullptr); }
// A missing id shows as 0xDEADBEEF, because the start value survives a failed fetch. Tests use
// that number to assert that an item was not stored, so no test should store it as a real value.
U32 Value(const char *id) {
  U32 v = 0xDEADBEEF;
  Get(id, &v);
  return v;
}

class Pcc : public ::testing::Test {
 protected:
  // Also called by hand in SettingsWrites to start each row afresh, so it must stay repeatable
  // within one test.
  void SetUp() override {
    H_DATABASE_vInit();
    pcc::vResetState();
    pcc::s_pfPutByte = Collect;
    g_sent.clear();
    L_QUEUE_Purge(RX);
    // Any signal left from before is taken away here; a later Signalled check then proves that the
    // tested command raised it.
    for (SEMA s : {SEMA_NVRAM_UPDATE, SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_CLEAR_ALARMS, SEMA_VIEW_UPDATE}) L_SEMA_SetPending(s);
    // 291 is 0x123, which is why the model replies read 00000123; the language value 10 likewise
    // reads back as 0x0000000A.
    Set("SMDL", 291);
    Set("SLNG", 10);
  }
  void TearDown() override {
    pcc::vResetState();
    // Mailboxes are not emptied by H_DATABASE_vInit or pcc::vResetState in SetUp, so a request
    // left here would be taken for the next test's.
    for (MBOX m : {testsupport::kKeyboardMbox, testsupport::kViewMbox, kSerialMbox, M_PCCOM})
      testsupport::Drain(m);
  }
  // The bytes sent while the receiver read the line.
  static std::string Line(const std::string &in, BOOLEAN *pMore = nullptr) {
    g_sent.clear();
    for (char c : in) {
      // Going through U8 keeps a character above 0x7F from being sign-extended where char is
      // signed: 0xFF is queued as 0x00FF, not 0xFFFF.
      const U16 e = static_cast<U8>(c);
      EXPECT_EQ(L_QUEUE_Put(RX, &e), 0);
    }
    // The whole input is queued before this single call, so several lines in one string are
    // handled in one go. The result turns FALSE when a command ends the connection, as '#Q' does.
    const BOOLEAN more = T_PCC_bHandleRX();
    if (pMore != nullptr) *pMore = more;
    return g_sent;
  }
  // The state is set first because the entry records it as the one to return to. The neighbours'
  // mailboxes must be published before the semaphore is handled, since the entry sends its layer
  // and key requests to them.
  static void Connect(U32 state) {
    Set("CCST", state);
    testsupport::PublishKeyboardAndView();
    H_DATABASE_bUpdateEverythingU32(FCID("TURT"), kSerialMbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    T_PCC_vHandleSemaphore(SEMA_PC_CONNECT);
  }
};

// The protocol's replies, one line (or a few) at a time, on a unit of model
// 291 with its language setting 10.
TEST_F(Pcc, LinesAndTheirReplies) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
  };
  const std::string x600(600, 'x');
  // The rows share one store and one receiver, with no reset between them, so a row must not
  // change what a later one reads. In the erase row, 509 'y' and "#W" make 511 characters; the
  // following 'A' no longer fits, so the line gets one NAK and its tail is never seen as a
  // command.
  const std::vector<Case> cases = {
      {"link test, LF after CR ignored", "#T\r\n", "#1234567890\r\n"},
      {"link test ended by LF", "#T\n", "#1234567890\r\n"},
      {"storage version", "#C\r", "#2\r\n"},
      {"record versions", "#c\r", "#3,3,3\r\n"},
      {"model", "#M\r", "#00000123\r\n"},
      {"version", "#V\r", "#Ver.7.670;Dat.Jun  1 2015;Rev.---;Spd.550Mhz\r\n"},
      {"one setting", "#RSLNG\r", "#SLNG0x0000000A\r\n"},
      {"counts of an empty unit", "#I\r", "#W:0/3000,G:0/0,R:0/50,T:0/50\r\n"},
      {"missing id", "#RZZZZ\r", NAK},
      {"short id is zero-filled, so missing", "#RSL\r", NAK},
      {"unknown letter refused before the CR", "#X", NAK},
      {"line end right after the prefix", "#\r", NAK},
      {"letters are case-sensitive", "#t\r", NAK},
      {"trailing character drops the command", "#Tx\r#T\r", "#1234567890\r\n"},
      {"second prefix eaten while waiting for CR", "#V#M\r", ""},
      {"text before the prefix ignored", "abc\r\n#C\r", "#2\r\n"},
      {"'s' of one id is a read", "#sSLNG\r", "#SLNG0x0000000A\r\n"},
      {"no identity item but the model", "#S\r", "#SMDL0x00000123\r\n"},
      {"no accessory driver", "#A\r", NAK},
      {"erase with lower case does nothing", "#Wall\r", ""},
      {"erase with more after it does nothing", "#WALLX\r", ""},
      {"erase of something unknown does nothing", "#W\r", ""},
      {"over-long argument: the rest of its line is not commands", "#R" + x600 + "#C\r#c\r", NAK + "#3,3,3\r\n"},
      {"over-long erase text cannot erase", "#R" + std::string(509, 'y') + "#WALL\r", NAK},
      {"personal text without the settings task", "#P\r", NAK},
      {"fast rate without the serial task still acknowledged", "#b\r", ACK},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Line(c.in), c.out) << c.name;
    // Checked after each row, including "#X", which has no CR: a refused letter must put the
    // receiver back to looking for '#', or the next row would be read as the rest of this one.
    EXPECT_EQ(pcc::eRxState(), RX_WAIT_PREFIX) << c.name;
  }
}

// The id's 4 characters and 507 of filler make the 511. The reply names SLNG, so the filler is
// ignored, and the "#C" behind it shows that the line's end was not swallowed.
TEST_F(Pcc, ArgumentOfExactlyTheBufferRunsOnce) {
  // 511 characters fill the buffer; its CR ends the line normally.
  EXPECT_EQ(Line("#RSLNG" + std::string(507, 'z') + "\r#C\r"), "#SLNG0x0000000A\r\n#2\r\n");
}

TEST_F(Pcc, SerialNumbersInTheirOrder) {
  Set("SIMT", 2);
  Set("SEDB", 0xABCDEF01);
  Set("SETB", 7);
  // The items were stored as SMDL, SIMT, SEDB, SETB, so the reply's order is the command's own and
  // not that of storing.
  EXPECT_EQ(Line("#S\r"), "#SEDB0xABCDEF01,SETB0x00000007,SMDL0x00000123,SIMT0x00000002\r\n");
  H_DATABASE_vInit();
  // The '#' goes out before any item is looked up, so with none found the NAK follows it and the
  // computer sees "##NAK".
  EXPECT_EQ(Line("#S\r"), "#" + NAK);
}

TEST_F(Pcc, AccessoriesFoundByTheirDrivers) {
  Set("XX04", 40);
  Set("XX01", 41);
  Set("XXZZ", 42);
  // XX04 is stored before XX01 yet listed after it, and XXZZ is left out. The stored values 40 and
  // 41 do not appear, since the reply is made from the ids.
  EXPECT_EQ(Line("#A\r"), "#01,04\r\n");
}

TEST_F(Pcc, AllSettingsListed) {
  // Drops the model and language that SetUp stored, so the list starts from nothing.
  H_DATABASE_vInit();
  EXPECT_EQ(Line("#R\r"), NAK);
  Set("SLNG", 10);
  Set("IBAR", 1);
  // IBAR is in the store but not in the reply: the listing picks its ids and does not dump the
  // store.
  EXPECT_EQ(Line("#R\r"), "#SLNG0x0000000A\r\n");
  Set("SPOT", 60);
  const std::string all = Line("#R\r");
  // The order of the two items is not fixed by the test, so either is accepted.
  EXPECT_TRUE(all == "#SLNG0x0000000A,SPOT0x0000003C\r\n" || all == "#SPOT0x0000003C,SLNG0x0000000A\r\n") << all;
}

// 's' lists: one acknowledgement per item, a short item or a task's mailbox
// id refused, nothing read past the argument, and a save asked for.
TEST_F(Pcc, SettingsWrites) {
  struct Case {
    const char *name;
    std::string arg;
    std::string out;
    std::vector<std::pair<const char *, U32>> after;
  };
  // A whole item is 14 characters, the id's 4 and "0x" with 8 digits. "SLNG0x000" has 9, so it is
  // refused and SLNG keeps SetUp's 10. A refused mailbox id does not stop the list: the SLNG
  // behind it is still written, giving NAK and then ACK.
  const std::vector<Case> cases = {
      {"one item", "SLNG0x00000001", ACK, {{"SLNG", 1}}},
      {"two items, lower-case digits", "SLNG0x00000002,SPOT0x0000003c", ACK + ACK, {{"SLNG", 2}, {"SPOT", 0x3C}}},
      {"items without separator", "SLNG0x00000003SPOT0x00000004", ACK + ACK, {{"SLNG", 3}, {"SPOT", 4}}},
      {"a short last item", "SLNG0x00000005,SPOT", ACK + NAK, {{"SLNG", 5}, {"SPOT", 0xDEADBEEF}}},
      {"a short only item", "SLNG0x000", NAK, {{"SLNG", 10}}},
      {"a trailing separator", "SLNG0x00000006,", ACK, {{"SLNG", 6}}},
      {"a task's mailbox id", "TPCC0x00000005,SLNG0x00000007", NAK + ACK, {{"TPCC", 0xDEADBEEF}, {"SLNG", 7}}},
  };
  for (const Case &c : cases) {
    // Puts SLNG back to 10 and clears the save semaphore, so neither an earlier row's value nor
    // its signal can satisfy this one.
    SetUp();
    EXPECT_EQ(Line("#s" + c.arg + "\r"), c.out) << c.name;
    for (const auto &[id, v] : c.after) EXPECT_EQ(Value(id), v) << c.name << " " << id;
    // Holds for the rows with nothing but a NAK too: the save is asked for whatever became of the
    // items.
    EXPECT_TRUE(testsupport::Signalled(SEMA_NVRAM_UPDATE)) << c.name;
  }
}

// The owner's text through the settings task: written whole or cut to the
// block, the bytes after a shorter text zero, read back up to its end.
TEST_F(Pcc, PersonalText) {
  // Publishing the mailbox is what makes the task reachable; without it '#P' is refused, as the
  // table of replies shows.
  H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(TEST_s32StartTask(14, SettingsBody), 0);
  // A filler that is neither zero nor text, so the zeros counted after the 11 characters must have
  // come from the command.
  g_block.fill(0xEE);
  EXPECT_EQ(Line("#PSkipper Ann\r"), ACK);
  {
    std::lock_guard<std::mutex> g(g_lock);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(g_block.data()), 11), "Skipper Ann");
    EXPECT_EQ(std::count(g_block.begin() + 11, g_block.end(), 0), static_cast<long>(g_block.size() - 11));
  }
  EXPECT_EQ(Line("#P\r"), "#Skipper Ann\r\n");
  const std::string longText(300, 'L');
  EXPECT_EQ(Line("#P" + longText + "\r"), ACK);
  // Of the 300 characters sent, 252 come back; the write is still acknowledged although the text
  // was cut.
  EXPECT_EQ(Line("#P\r"), "#" + std::string(252, 'L') + "\r\n");
  {
    std::lock_guard<std::mutex> g(g_lock);
    g_bRefuse = true;
  }
  EXPECT_EQ(Line("#PX\r"), NAK);
  EXPECT_EQ(Line("#P\r"), NAK);
}

// The serial task's stand-in: each rate request with the reply bytes sent
// before it arrived.
std::vector<std::pair<U32, size_t>> g_rates;
// The reply length at arrival tells the order: 0 means the rate request came before the
// acknowledgement, 6 after the whole "#ACK\n\r".
void SerialBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_COM1A);
    auto *p = reinterpret_cast<MSG_CHANGE_BAUD_RATE *>(m);
    {
      std::lock_guard<std::mutex> g(g_lock);
      if (p->Header.Cmd == CMD_ID_CHANGE_BAUD_RATE && p->uart == 0) g_rates.emplace_back(p->baud_rate, g_sent.size());
    }
    H_MEMORY_vDumpMail(m);
  }
}

// '#n' acknowledges at the old rate, '#b' at the new one.
TEST_F(Pcc, RateShiftsAroundTheAcknowledgement) {
  // Shortens any waits on the unit's clock around the rate change; normal pace is restored before
  // the results are compared.
  L_CLOCK_vSetSpeedup(20);
  H_DATABASE_bUpdateEverythingU32(FCID("TURT"), M_COM1A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(TEST_s32StartTask(2, SerialBody), 0);
  EXPECT_EQ(Line("#b\r"), ACK);
  EXPECT_EQ(Line("#n\r"), ACK);
  L_CLOCK_vSetSpeedup(1);
  std::lock_guard<std::mutex> g(g_lock);
  EXPECT_EQ(g_rates, (std::vector<std::pair<U32, size_t>>{{115200, 0}, {38400, ACK.size()}}));
}

TEST_F(Pcc, FactoryDefaultsToEveryTaskButTheKeyboard) {
  testsupport::PublishKeyboardAndView();
  T_PCC_vRestoreFactoryDefaults();
  U32 v = 0;
  EXPECT_TRUE(Get("SDBV", &v));
  EXPECT_EQ(v, static_cast<U32>(TRUE));
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_GOOD));
  // An empty keyboard mailbox beside a filled view mailbox shows that the keyboard was left out on
  // purpose, as both were published.
  EXPECT_EQ(L_MBOX_Receive(testsupport::kKeyboardMbox), nullptr);
  RTXCMSG *p = L_MBOX_Receive(testsupport::kViewMbox);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd, CMD_ID_RESET_POS);
  H_MEMORY_vDumpMail(p);
}

TEST_F(Pcc, ItemTextOfAnyValue) {
  DB_DATA_TYPE d;
  d.u32Val = 0x89ABCDEF;
  // Called without a command line, so the text has neither the '#' nor the line end that the
  // commands add around it.
  T_PCC_vSendItem(FCID("SLNG"), d);
  EXPECT_EQ(g_sent, "SLNG0x89ABCDEF");
}

// Entry by the '#' hand-over in normal running, then '#Q': the state, the
// view, the keys and the channel are given back.
TEST_F(Pcc, ConnectionFromNormalRunningAndQuit) {
  Connect(STATE_NORMAL_RUN);
  EXPECT_EQ(Value("CCST"), STATE_PC_CONNECT);
  EXPECT_EQ(Value("CVEW"), static_cast<U32>(PC_CONNECT_VIEW));
  EXPECT_EQ(Value("SVPC"), static_cast<U32>(TRUE));
  EXPECT_EQ(Value("CGRP"), 0u);
  // This slot of the wait list holds the receive queue's semaphore while connected and 0
  // otherwise, so it shows whether the task listens to the line.
  EXPECT_EQ(pcc::s_aWaitList[2], SEMA_QUEUE_RX0);
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_UPDATE));
  // LayerRequests reports a layer being registered as its positive number and one being removed as
  // its negative, as the check after '#Q' shows.
  EXPECT_EQ(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &r) {
              EXPECT_EQ(r.fcidDisplayFlag, FCID("SVPC"));
              EXPECT_EQ(r.where_used, USED_BY_NONE);
            }),
            std::vector<int>{PC_CONNECT_VIEW});
  // The checks inside the callback would not run at all if no request came, so the count is needed
  // to notice that.
  int registrations = 0;
  testsupport::TakeKeyRequests(
      [&](const MSG_REGISTER_FOR_KEYS &k) {
        ++registrations;
        EXPECT_EQ(k.keys, 0xFFFEu);
        EXPECT_EQ(k.usage, REGISTER_PC_CONNECT);
        EXPECT_EQ(k.state, KEY_DOWN);
        EXPECT_EQ(k.mailbox, M_PCCOM);
      },
      [](const MSG_UNREGISTER_FOR_KEYS &) { ADD_FAILURE(); });
  EXPECT_EQ(registrations, 1);

  EXPECT_EQ(Line("#RCCST\r"), "#CCST0x00000008\r\n");
  BOOLEAN more = TRUE;
  EXPECT_EQ(Line("#Q\r\n", &more), ACK);
  EXPECT_FALSE(more);
  EXPECT_EQ(Value("CCST"), static_cast<U32>(STATE_NORMAL_RUN));
  EXPECT_EQ(Value("SVPC"), static_cast<U32>(FALSE));
  EXPECT_EQ(pcc::s_aWaitList[2], 0);
  EXPECT_EQ(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}), std::vector<int>{-PC_CONNECT_VIEW});
  int releases = 0;
  testsupport::TakeKeyRequests([](const MSG_REGISTER_FOR_KEYS &) { ADD_FAILURE(); },
                               [&](const MSG_UNREGISTER_FOR_KEYS &) { ++releases; });
  EXPECT_EQ(releases, 1);
  RTXCMSG *p = L_MBOX_Receive(kSerialMbox);
  ASSERT_NE(p, nullptr);
  auto *d = reinterpret_cast<MSG_DISCONNECT *>(p);
  EXPECT_EQ(d->Header.Cmd, CMD_ID_DISCONNECT);
  EXPECT_EQ(d->channel, 0);
  EXPECT_FALSE(d->flag);
  H_MEMORY_vDumpMail(p);

  // The next connection records the state afresh.
  Set("CCST", STATE_SIMULATION);
  T_PCC_vHandleSemaphore(SEMA_PC_CONNECT);
  // STATE_NORMAL_RUN here would mean that the first connection's record had been kept.
  EXPECT_EQ(pcc::s_u32PreviousSystemState, static_cast<U32>(STATE_SIMULATION));
}

// A refused '#G' ends the session as '#Q' does, with FALSE from the receiver and the former state
// restored, but it answers NAK and sets the warning window's flag.
TEST_F(Pcc, RefusedUploadWithoutGroupsEndsTheConnection) {
  Connect(STATE_NORMAL_RUN);
  BOOLEAN more = TRUE;
  EXPECT_EQ(Line("#G\r", &more), NAK);
  EXPECT_FALSE(more);
  EXPECT_TRUE(pcc::s_bShowWarningWindow);
  EXPECT_EQ(Value("CCST"), static_cast<U32>(STATE_NORMAL_RUN));
}

// A unit started in PC-connect state enters on the run-system message and
// stays connected through '#Q'.
TEST_F(Pcc, StartedInPcConnectStateStays) {
  Set("CCST", STATE_PC_CONNECT);
  testsupport::PublishKeyboardAndView();
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  // Clears the header and the rest of the message, so that nothing but the command is set when it
  // is sent.
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_Send(M_PCCOM, &m->msghdr, NORMAL_PRIORITY, 0);
  T_PCC_vHandleSemaphore(SEMA_MBOX_PCC);
  EXPECT_EQ(pcc::s_aWaitList[2], SEMA_QUEUE_RX0);
  // The state recorded at entry is PC-connect itself, so restoring it on '#Q' changes nothing and
  // the task keeps listening.
  EXPECT_EQ(pcc::s_u32PreviousSystemState, static_cast<U32>(STATE_PC_CONNECT));
  // The view is held against normal writes.
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), 1, P_NORMAL);
  EXPECT_EQ(Value("CVEW"), static_cast<U32>(PC_CONNECT_VIEW));
  EXPECT_EQ(Line("#Q\r"), ACK);
  EXPECT_EQ(Value("CCST"), static_cast<U32>(STATE_PC_CONNECT));
  EXPECT_EQ(pcc::s_aWaitList[2], SEMA_QUEUE_RX0);
}

TEST_F(Pcc, KeysPlayTheRefusedClick) {
  // Allocated at the full size of a key message although just the command is filled in, so a
  // handler reading it as MSG_KEY_CHANGE stays within the block.
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  std::memset(static_cast<void *>(m), 0, sizeof(MSG_KEY_CHANGE));
  m->Cmd = CMD_ID_KEY_CHANGE;
  L_MBOX_Send(M_PCCOM, &m->msghdr, NORMAL_PRIORITY, 0);
  T_PCC_vHandleSemaphore(SEMA_MBOX_PCC);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(L_MBOX_Receive(M_PCCOM), nullptr);
}

// The id is taken at the highest priority by mailbox 99, so the task cannot register its own.
// EXPECT_EXIT runs the block in a child process, which lets the exit with code 10 be checked
// without ending the test run.
TEST_F(Pcc, MailboxHeldByAnotherIsFatal) {
  EXPECT_EXIT(
      {
        H_DATABASE_bUpdateEverythingU32(FCID("TPCC"), 99, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_PCC_vInit();
      },
      ::testing::ExitedWithCode(10), "");
}

}  // namespace
