// The factory test: lines fed into channel 0's receive queue and the reply
// bytes compared; keys, timer expiries and test pings handed to the task's
// steps directly, on the unit's clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "sema_id.h"
#include "settings/t_nvram.h"
#include "system_state.h"
#include "inline_lines.h"
#include "t_inlinetest_private.h"
#include "temp_dir.h"
#include "test_surface.h"
#include "test_tasks.h"

namespace {

using inltest::RX0;
// Replies end in LF then CR, the reverse of the CR LF that may end a line sent to the unit, so the
// expected strings must keep this order.
const std::string ACK = "#ACK\n\r";
const std::string NAK = "#NAK\n\r";

// Reply bytes collect here until something clears them. Tests that call Key or the task's steps
// directly clear it first, or an earlier reply would be compared as well.
std::string g_sent;
void Collect(U8 c) { g_sent.push_back(static_cast<char>(c)); }

// The marker 0xDEADBEEF comes back when the fetch finds no item, so a test can tell "never
// written" from a stored zero, as the checks on STTP do.
U32 Value(const char *id) {
  U32 v = 0xDEADBEEF;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}
// Writes at normal priority without expiry: the value outlasts the sped-up clock, and a later
// write at a higher priority can still replace it.
void Set(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}
// Measured readings must be stored as D_FLOAT; the U32 helper above would put an integer in the
// item instead.
void SetFloat(const char *id, float f) {
  DB_DATA_TYPE d{};
  d.fVal = f;
  H_DATABASE_bUpdateEverything(FCID(id[0], id[1], id[2], id[3]), d, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
}

std::string ReadFile(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The tank: one echo of 200 at sample 1,600 over a floor of 5, noise 10.
bool g_bEcho = true;
// The floor ripples from 5 to 11 with i % 7, so neighbouring samples can be told apart in the
// tuning dump. Without the echo the strongest sample is 11, far below the minimum signal of 100
// that the sonar lines ask for.
void TankPing(BEAM, U8 *pau8Echo, U8 *pau8Noise) {
  for (U32 i = 0; i < SONAR_TEST_SAMPLES; ++i) pau8Echo[i] = static_cast<U8>(5 + (i % 7));
  if (g_bEcho) pau8Echo[1600] = 200;
  for (U32 i = 0; i < SONAR_TEST_NOISE_SAMPLES; ++i) pau8Noise[i] = 10;
}

// Fixture for a unit already in the PC-driven test: it has its own root directory and a fresh
// database, and its sent bytes land in g_sent. Tests drive it with Line for received text, Key for
// key messages and Tick for one timer expiry, all on the calling thread.
class Inline : public ::testing::Test {
 protected:
  std::string root_;
  // The order matters: the root is set before the path reset so that paths resolve below it, and
  // the output, ping and mode settings follow vResetState so that it cannot undo them.
  void SetUp() override {
    root_ = testsupport::MakeProcessTempDir("inl");
    ASSERT_FALSE(root_.empty());
    ASSERT_EQ(mkdir((root_ + "/tmp").c_str(), 0755), 0);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    inl::vResetState();
    inl::s_pfPutByte = Collect;
    inl::s_pfPing = TankPing;
    inl::s_eTestControl = PC_DRIVEN_TEST;
    inl::s_bInInlineTest = TRUE;
    g_sent.clear();
    g_bEcho = true;
    // Queues and semaphores outlive a single test, so leftovers are removed here; a stale byte
    // would be read as part of the next line, and a stale signal would satisfy a Signalled check.
    for (QUEUE q : {RX0, QUEUE(5), QUEUE(6), QUEUE(7), QUEUE(8)}) L_QUEUE_Purge(q);
    for (SEMA s : {SEMA_NVRAM_UPDATE, SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_VIEW_UPDATE, SEMA_FISH_ALARM_LARGE})
      L_SEMA_SetPending(s);
    // With this state in place '#rCCST' answers 9, which the table of replies expects.
    Set("CCST", STATE_INLINE_TEST);
    // Unit time runs 1,000 times faster, so a 200 ms test time-out passes in about 0.2 ms of real
    // time.
    L_CLOCK_vSetSpeedup(1000);
  }
  // The variable is removed before the path reset, so the next path lookup does not return to this
  // test's directory.
  void TearDown() override {
    L_CLOCK_vSetSpeedup(1);
    inl::vResetState();
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  static std::string Line(const std::string &in) { return inltest::RunLine(g_sent, in); }
  // Hands the message straight to the key handler without a mailbox. CURSOR_UP means that the
  // cursor pad is at rest, which is why it is the default for ordinary keys and is also passed
  // when the pad is released.
  static void Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_UP) {
    MSG_KEY_CHANGE m{};
    m.header.Cmd = CMD_ID_KEY_CHANGE;
    m.key = key;
    m.state = state;
    m.cursor = cursor;
    T_INLINETEST_vHandleKey(&m);
  }
  // Clears g_sent first, so the result holds just what this one timer period sent; an empty string
  // means that the period was silent.
  static std::string Tick() {
    g_sent.clear();
    T_INLINETEST_vTimerStep();
    return g_sent;
  }
  // The log of shell command lines below the test root. Tests search it to prove that a command
  // was issued or, for refused input, that it never got that far.
  std::string Commands() const { return ReadFile(root_ + "/tmp/commands.log"); }
};

// The letters and their replies, a line (or a few) at a time.
TEST_F(Inline, LinesAndTheirReplies) {
  // The cases run in order on one unit without a reset between them, so a new case must not depend
  // on, or disturb, the state left by its neighbours.
  struct Case {
    const char *name;
    std::string in;
    std::string out;
  };
  const std::string a600(600, 'a');
  const std::vector<Case> cases = {
      {"version", "#v\r", "7.670\n\r"},
      {"version ended by LF", "#v\n", "7.670\n\r"},
      {"CR LF leaves a stray LF, ignored", "#v\r\n#v\r\n", "7.670\n\r7.670\n\r"},
      {"a byte after a letter without argument drops the line", "#vx\r", ""},
      {"unknown letter: nothing, then normal", "#z\r#v\r", "7.670\n\r"},
      {"a second '?' changes nothing", "?\r", ""},
      {"system state", "#rCCST\r", "9\n\r"},
      {"missing item", "#rZZZZ\r", NAK},
      {"GPS reset", "#g\r", "GPS Reset\n\r"},
      {"message echoed without line end", "#dHello\r", "Hello"},
      {"empty message", "#d\r", ""},
      {"custom screen echoed", "#iabc\r", "abc"},
      {"fuse read echoed", "#fxyz\r", "xyz"},
      {"stop pinging answers nothing", "#S\r", ""},
      {"map checksums", "#m\r", "\n\r"},
      {"graphics core", "#p\r", "GPU present\n\r"},
      {"shell line refused outside a factory build", "#lreboot\r", "Error in system command!\n\r"},
      {"reserved test number echoed", "#t4\r", "4"},
      {"backlight answers its number", "#t5,1\r", "5"},
      {"buzzer answers its number", "#t6\r", "6"},
      {"temperature without a reading", "#t9,90,30,5\r", NAK},
      {"speed without a reading", "#t8,50,5,0\r", "Paddle Wheel Test --No speed detected\n\r"},
      {"no card in the right slot", "#t17,1\r", "MMC Test Pass in Right slot\n\r"},
      {"no card to test in the left slot", "#t16,0\r", "MMC Test Fail Card not Found in Left slot\n\r"},
      {"negative test number", "#t-3\r", "-3"},
      {"write without a value", "#wSLN\r", NAK},
      // 511 characters run; the '#v' later on the same line is not a command.
      {"over-long argument", "#d" + a600 + "#v\r#v\r", std::string(511, 'a') + "7.670\n\r"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Line(c.in), c.out) << c.name;
    // A line has to leave the receiver waiting for '#'. If it stopped halfway, the next case would
    // fail for a reason that is not its own.
    EXPECT_EQ(inl::eRxState(), INL_RX_WAIT_PREFIX) << c.name;
  }
  // The error reply alone would not prove that the refused shell line was not run; the log does.
  EXPECT_EQ(Commands().find("reboot"), std::string::npos);
}

// The shown text has a tighter limit than the argument: of 300 characters 199 are kept, although
// up to 511 are accepted on the line. An empty message brings back the waiting text.
TEST_F(Inline, StatusTextFollowsTheMessage) {
  Line("#dHello\r");
  EXPECT_STREQ(inl::s_strStartingTest, "Hello");
  Line("#d" + std::string(300, 'b') + "\r");
  EXPECT_EQ(std::string(inl::s_strStartingTest), std::string(199, 'b'));
  Line("#d\r");
  EXPECT_STREQ(inl::s_strStartingTest, "Waiting for Test Command");
}

TEST_F(Inline, OverLongArgumentCannotExit) {
  // '#x' inside the rest of an over-long line would end the program.
  EXPECT_EQ(Line("#i" + std::string(520, 'q') + "#x\r#e\r"), std::string(511, 'q'));
  // Of the 520 characters 511 are echoed, and the other 9 are dropped together with '#x' up to the
  // CR. This further reply shows that the program is still running and the receiver is back in
  // step.
  EXPECT_EQ(Line("#v\r"), "7.670\n\r");
}

TEST_F(Inline, WritesASettingAtTestPriority) {
  Set("SLNG", 10);
  EXPECT_EQ(Line("#wSLNG 3\r"), ACK);
  EXPECT_EQ(Value("SLNG"), 3u);
  EXPECT_TRUE(testsupport::Signalled(SEMA_NVRAM_UPDATE));
  // SPOT is held at the highest priority without expiry, so the test's write must lose: the reply
  // is NAK and the 7 stays. SLNG above was set at normal priority and gives way.
  H_DATABASE_bUpdateEverythingU32(FCID("SPOT"), 7, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(Line("#wSPOT 9\r"), NAK);
  EXPECT_EQ(Value("SPOT"), 7u);
}

TEST_F(Inline, ExitAcknowledgesAndEndsWithStatus10) {
  // EXPECT_EXIT runs the block in a child process, whose g_sent the parent cannot see. The bytes
  // therefore go to stderr, where the pattern finds the acknowledgement sent before the exit.
  EXPECT_EXIT(
      {
        inl::s_pfPutByte = [](U8 c) { std::fputc(c, stderr); };
        Line("#x\r");
      },
      ::testing::ExitedWithCode(10), "#ACK\n\r");
}

TEST_F(Inline, EthernetPingsOnlyADottedAddress) {
  EXPECT_EQ(Line("#t20,10.0.0.1\r"), "Ethernet Test Pass ping address 10.0.0.1grep Failed!\n\r");
  EXPECT_NE(Commands().find("ping -c 1 10.0.0.1 > /dev/null"), std::string::npos) << Commands();
  EXPECT_NE(Commands().find("ifconfig | grep Bcast > ipadd.txt"), std::string::npos);
  // The reply repeats the refused text in full, so it says nothing about what was executed; the
  // log check below shows that no part of it reached a command line.
  EXPECT_EQ(Line("#t20,1.2.3.4;reboot\r"),
            "Ethernet Test Fail--Error No.bad addressaddress pinged 1.2.3.4;rebootgrep Failed!\n\r");
  EXPECT_EQ(Commands().find("reboot"), std::string::npos);
  EXPECT_EQ(Line("#t20\r"), "Ethernet Test Fail--Error No.address pinged grep Failed!\n\r");
}

// Accepted are exactly four decimal parts from 0 to 255 with nothing before or after. A trailing
// space is refused, and so is "0001.2.3.4", although its first part has the value 1.
TEST_F(Inline, DottedAddresses) {
  const std::vector<std::pair<const char *, bool>> cases = {
      {"10.0.0.1", true},        {"255.255.255.255", true}, {"0.0.0.0", true},      {"256.0.0.1", false},
      {"1.2.3", false},          {"1.2.3.4.5", false},      {"1.2.3.4;reboot", false}, {"1..2.3", false},
      {"", false},               {"a.b.c.d", false},        {"1.2.3.4 ", false},  {"0001.2.3.4", false},
      {"$(reboot)", false},      {"1.2.3.-4", false},
  };
  for (const auto &[text, ok] : cases) EXPECT_EQ(H_INLINETEST_bIsDottedAddress(text) != FALSE, ok) << text;
}

// The loop-back plug: what each port sends comes back on its receive queue.
TEST_F(Inline, SerialLoopBack) {
  for (QUEUE q : {QUEUE(6), QUEUE(8)})
    for (const char *p = "%TEST PASSED\n"; *p != 0; ++p) {
      // The queue carries 16-bit entries. Going through U8 keeps a character above 127 from being
      // sign-extended into the upper byte.
      const U16 c = static_cast<U8>(*p);
      ASSERT_EQ(L_QUEUE_Put(q, &c), 0);
    }
  EXPECT_EQ(Line("#t18\r"), "External NMEA Test Pass %TEST PASSED\n\n\r");
  // Test n marks its pass in bit n - 1 of STTP, so test 18 sets bit 17. The other STTP checks
  // follow the same rule.
  EXPECT_EQ(Value("STTP") & (1u << 17), 1u << 17);
  // Without the plug the test gives the first byte its 250 ms of unit time.
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  // The passing run has emptied both queues, so this one finds no byte at all and must wait out
  // its time before failing.
  EXPECT_EQ(Line("#t18\r"), "External NMEA Test Fail\n\r");
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 250u);
  // A plug that stops within the line does not hold the task.
  for (const char *p = "%TEST"; *p != 0; ++p) {
    const U16 c = static_cast<U8>(*p);
    ASSERT_EQ(L_QUEUE_Put(QUEUE(6), &c), 0);
  }
  // The five characters that did arrive are put in the failure reply, directly after "Fail".
  EXPECT_EQ(Line("#t18\r"), "External NMEA Test Fail%TEST\n\r");
}

// The numbers after the test are the maximum, the minimum and the time-out. They are also kept in
// s_testParams, from where closing the test stores them.
TEST_F(Inline, MeasuredValues) {
  SetFloat("ISTW", 12.6f);
  EXPECT_EQ(Line("#t8,50,5,0\r"), "Paddle Wheel Test Pass , 13\n\r");
  EXPECT_EQ(Value("STTP"), 1u << 7);
  EXPECT_EQ(inl::s_testParams.s16MaxSpeed, 50);
  SetFloat("ISTW", 4.6f);
  // The reply rounds the reading but the verdict does not follow the rounded figure: 4.6 is
  // printed as 5 and still fails a minimum of 5.
  EXPECT_EQ(Line("#t8,50,5,0\r"), "Paddle Wheel Test Fail , 5\n\r");
  SetFloat("IVLT", 11.5f);
  EXPECT_EQ(Line("#t12,12,10,0\r"), "Battery Test Pass , 12\n\r");
  SetFloat("ITMT", 20.0f);
  EXPECT_EQ(Line("#t9,30,10,0\r"), "Transducer Water Test Pass , 20\n\r");
  EXPECT_EQ(inl::s_testParams.s16MaxTransducerTemp, 30);
  // Repeated until the time-out (on the unit's clock) when it does not pass.
  EXPECT_EQ(Line("#t9,15,10,200\r"), "Transducer Water Test Fail , 20\n\r");
  EXPECT_EQ(Line("#t11,0\r"), "Accessory Port Test Fail , 20\n\r");
}

TEST_F(Inline, StorageFiles) {
  std::ofstream(root_ + "/a.bin") << "x";
  const std::string a = "/a.bin", b = "/missing.bin";
  // The last number decides whether the missing second file matters: with 0 the test passes
  // without it, with 1 the same two paths fail. Both paths are taken below the test root.
  EXPECT_EQ(Line("#t13," + a + "," + b + ",0\r"), "NAND Map Test Pass \n\r");
  EXPECT_EQ(Line("#t13," + a + "," + b + ",1\r"), "NAND Map Test Fail \n\r");
  EXPECT_EQ(Line("#t14\r"), "NAND Simulator Test Fail \n\r");
}

// The settings task's stand-in keeps the last sonar block it was given.
std::mutex g_lock;
// Shared between the settings task and the test, so g_lock guards it wherever both may be active.
std::array<U8, 508> g_sonar{};
void SettingsBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_NVRAM);
    auto *p = reinterpret_cast<MSG_WRITE_SONAR_DATA *>(m);
    {
      std::lock_guard<std::mutex> g(g_lock);
      if (p->msg.Cmd == CMD_ID_WRITE_SONAR_DATA) std::memcpy(g_sonar.data(), p->pSonarData, g_sonar.size());
      // Success has to be written before the mail is dumped, because the message no longer belongs
      // to this task afterwards.
      p->bSuccess = TRUE;
    }
    H_MEMORY_vDumpMail(m);
  }
}

TEST_F(Inline, ClosingStoresTheLimits) {
  // TNVR tells the unit which mailbox the settings task listens on; closing can store nothing
  // until it is published.
  H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(TEST_s32StartTask(14, SettingsBody), 0);
  // A fill that is neither zero nor a likely limit, so bytes that the write did not cover would
  // show up in the comparison below.
  g_sonar.fill(0xEE);
  SetFloat("IVLT", 11.5f);
  Line("#t12,12,10,0\r");
  EXPECT_EQ(Line("#t31\r"), ACK);
  EXPECT_EQ(Value("STTP") & (1u << 30), 1u << 30);
  EXPECT_EQ(inl::s_eCurrentTest, TESTING_FINISHED_PASS);
  std::lock_guard<std::mutex> g(g_lock);
  V3_TEST_PARAMETERS stored{};
  std::memcpy(&stored, g_sonar.data(), sizeof stored);
  EXPECT_EQ(stored.s16MaxVoltage, 12);
  EXPECT_EQ(stored.s16MinVoltage, 10);
  // The block is 508 bytes and the check starts at byte 264, so 508 - 264 = 244 bytes must have
  // been sent as zeros, with neither 0xEE nor stray memory left in them.
  EXPECT_EQ(std::count(g_sonar.begin() + 264, g_sonar.end(), 0), 244);
}

// No TNVR item and no task exist here. Besides the NAK, STTP must stay unwritten, which Value
// reports as its marker.
TEST_F(Inline, ClosingFailedWithoutSettingsTask) {
  EXPECT_EQ(Line("#t32\r"), NAK);
  EXPECT_EQ(inl::s_eCurrentTest, TESTING_FINISHED_FAIL);
  EXPECT_EQ(Value("STTP"), 0xDEADBEEFu);
}

// The sixteen keys in the table's order, each pressed and released.
TEST_F(Inline, KeypadSequencePasses) {
  Line("#t1,30000\r");
  EXPECT_EQ(inl::s_eCurrentTest, TESTING_KEYPAD);
  // VIEW is due first, so MENU leaves the step at 0 and sounds the refused click, yet it is still
  // recorded as the last action.
  Key(KEY_BIT_MENU, KEY_DOWN);
  EXPECT_EQ(inl::s_u32KeyStep, 0u);
  EXPECT_STREQ(inl::s_strLastKeyAction, "Menu Key--Pressed");
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  Key(KEY_BIT_MENU, KEY_UP);
  const U32 keys[] = {KEY_BIT_VIEW,   KEY_BIT_MENU, KEY_BIT_EXIT, KEY_BIT_SOFT_KEY_1, KEY_BIT_SOFT_KEY_2,
                      KEY_BIT_SOFT_KEY_3, KEY_BIT_POWER, KEY_BIT_GOTO, KEY_BIT_MARK, KEY_BIT_INFO,
                      KEY_BIT_ZOOM_OUT, KEY_BIT_ZOOM_IN};
  g_sent.clear();
  for (U32 k : keys) {
    Key(k, KEY_DOWN);
    Key(k, KEY_UP);
  }
  // Twelve keys at two steps each, press and release, give 24. The four cursor directions add 8
  // more, and the release that completes step 32 ends the test.
  EXPECT_EQ(inl::s_u32KeyStep, 24u);
  for (CURSOR_POSITION d : {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_WEST}) {
    Key(KEY_BIT_CURSOR, KEY_DOWN, d);
    Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_UP);
  }
  // Comparing the whole of g_sent also proves that nothing was sent for the steps before the last.
  EXPECT_EQ(g_sent, "Pass");
  EXPECT_EQ(Value("STTP"), 1u);
  EXPECT_EQ(inl::s_eCurrentTest, WAITING_FOR_TEST);
  EXPECT_STREQ(inl::s_strLastKeyAction, "");
}

// An even step waits for the press of key step / 2 and the following odd step for its release:
// step 0 is VIEW down, step 1 VIEW up, step 4 the third key down, step 24 the first cursor
// direction. A wrong event leaves an even step alone, a wrong press at step 1 falls back to 0, and
// a step beyond the table restarts at 0.
TEST_F(Inline, KeypadMachineSteps) {
  struct Case {
    const char *name;
    U32 start;
    U32 key;
    KEY_STATE state;
    CURSOR_POSITION cursor;
    U32 after;
    const char *last;
  };
  const std::vector<Case> cases = {
      {"due press", 0, KEY_BIT_VIEW, KEY_DOWN, CURSOR_UP, 1, "View Key--Pressed"},
      {"release before press", 0, KEY_BIT_VIEW, KEY_UP, CURSOR_UP, 0, "View Key--Released"},
      {"another key while VIEW is held", 1, KEY_BIT_MENU, KEY_DOWN, CURSOR_UP, 0, "Menu Key--Pressed"},
      {"due release", 1, KEY_BIT_VIEW, KEY_UP, CURSOR_UP, 2, "View Key--Released"},
      {"release out of order", 4, KEY_BIT_VIEW, KEY_UP, CURSOR_UP, 4, "View Key--Released"},
      {"cursor north", 24, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_NORTH, 25, "Cursor North Key--Pressed"},
      {"cursor back to centre", 25, KEY_BIT_CURSOR, KEY_UP, CURSOR_UP, 26, "Cursor Key--Released"},
      {"cursor diagonal", 24, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_POSITION(2), 24, "Pressed"},
      {"cursor out of order", 26, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_WEST, 26, "Cursor West Key--Pressed"},
      {"unknown key", 6, 0x0400, KEY_DOWN, CURSOR_UP, 6, "Pressed"},
      {"a step past the end resets", 40, KEY_BIT_VIEW, KEY_DOWN, CURSOR_UP, 0, "View Key--Pressed"},
  };
  for (const Case &c : cases) {
    U32 step = c.start;
    // The previous text must become "older" in all cases, even where the step does not move: the
    // two action texts shift on any key event.
    char last[200] = "older", prev[200] = "";
    MSG_KEY_CHANGE m{};
    m.key = c.key;
    m.state = c.state;
    m.cursor = c.cursor;
    H_INLINETEST_vHandleKeypadTest(&m, &step, last, prev);
    EXPECT_EQ(step, c.after) << c.name;
    EXPECT_STREQ(last, c.last) << c.name;
    EXPECT_STREQ(prev, "older") << c.name;
  }
}

// Without a time argument the first timer step already finds the time used up. The failure is
// reported, but the keypad test stays the current one.
TEST_F(Inline, KeypadTimesOut) {
  Line("#t1\r");
  EXPECT_EQ(Tick(), "Fail--Timeout occured");
  EXPECT_EQ(inl::s_eCurrentTest, TESTING_KEYPAD);
}

TEST_F(Inline, DisplayRefusesMenuForFiveSteps) {
  EXPECT_EQ(Line("#t2,1\r"), "");
  for (int i = 0; i < 5; ++i) {
    // Resets the semaphore in each round, so the check proves a new refused click and not the one
    // from the round before.
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    Key(KEY_BIT_MENU, KEY_DOWN);
    EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD)) << i;
    EXPECT_EQ(inl::s_eCurrentTest, TESTING_DISPLAY);
    Tick();
  }
  g_sent.clear();
  Key(KEY_BIT_MENU, KEY_DOWN);
  EXPECT_EQ(g_sent, "Pass");
  EXPECT_EQ(Value("STTP"), 2u);
  Line("#t2,0\r");
  g_sent.clear();
  // EXIT is accepted at once, with no timer step since the line; the wait of five steps holds for
  // MENU.
  Key(KEY_BIT_EXIT, KEY_DOWN);
  EXPECT_EQ(g_sent, "Fail");
}

TEST_F(Inline, BacklightStepsAndBuzzer) {
  Line("#t5,1\r");
  std::vector<U32> levels;
  for (int i = 0; i < 4; ++i) {
    Tick();
    levels.push_back(Value("CBAK"));
  }
  // The level moves one place per timer step and wraps after the third: 3, 6, 10, then 3 again.
  EXPECT_EQ(levels, (std::vector<U32>{3, 6, 10, 3}));
  g_sent.clear();
  Key(KEY_BIT_MENU, KEY_DOWN);
  EXPECT_EQ(g_sent, "Pass");
  Line("#t6\r");
  Tick();
  EXPECT_TRUE(testsupport::Signalled(SEMA_FISH_ALARM_LARGE));
  g_sent.clear();
  Key(KEY_BIT_EXIT, KEY_DOWN);
  EXPECT_EQ(g_sent, "Fail");
}

// Test 7 over the tank: the decision on one period, the report on the next.
TEST_F(Inline, SonarEchoPasses) {
  // The limits in this line are signal 100 to 255, depth 90 to 110 and noise 20. The tank returns
  // 200, 100 and 10, so all three hold, and the report lists them in that order.
  EXPECT_EQ(Line("#t7,0,200,0,1,100,255,90,110,20,3000\r"), "");
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(inl::s_eTestResult, PASS);
  EXPECT_EQ(Tick(), "Sonar Test Pass,200,100,10\n\r");
  EXPECT_EQ(Value("STTP"), 1u << 6);
  // The report is sent once; later periods stay silent until another line starts a test.
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(inl::s_testParams.aBeamData[0].s16MaxDepth, 110);
}

TEST_F(Inline, SonarWithoutEchoFailsOnTheFifthPeriod) {
  g_bEcho = false;
  Line("#t7,2,455,2,1,100,255,90,110,20,3000\r");
  // A failing beam is tried again: the verdict is in place after the fourth period and goes out on
  // the fifth, where the passing beam above needed two.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Tick(), "") << i;
  EXPECT_EQ(inl::s_eTestResult, FAIL);
  EXPECT_EQ(Tick().rfind("Sonar Test Fail,", 0), 0u);
  // A later passing beam marks nothing: the first one failed.
  g_bEcho = true;
  Line("#t7,0,200,0,1,100,255,90,110,20,3000\r");
  Tick();
  EXPECT_EQ(Tick(), "Sonar Test Pass,200,100,10\n\r");
  // STTP has one bit for the whole sonar test, so a beam that failed earlier keeps it unset even
  // though this beam reports a pass.
  EXPECT_EQ(Value("STTP"), 0xDEADBEEFu);
}

TEST_F(Inline, SonarRowsAndPositionsOutsideTheSamplesRefused) {
  // A copy of the limits from before the refused lines. The checks must come before anything is
  // stored, or a bad row would have written outside the eight beam entries or changed a good one.
  const V3_TEST_PARAMETERS before = inl::s_testParams;
  for (const char *line : {"#t7,8,200,0,1,100,255,90,110,20,3000\r", "#t7,-1,200,0,1,100,255,90,110,20,3000\r",
                           "#t21,8,200,0,1,100,0\r", "#t21,0,200,0,1,0,100\r", "#t21,0,200,0,1,256,100\r",
                           "#t21,0,200,0,1,-5,100\r"}) {
    EXPECT_EQ(Line(line), NAK) << line;
    EXPECT_EQ(std::memcmp(&before, &inl::s_testParams, sizeof before), 0) << line;
  }
}

TEST_F(Inline, SonarTuning) {
  // With 0 as the last number the reply is just the echo value; with 100 it is a dump of the
  // samples around it.
  EXPECT_EQ(Line("#t21,0,200,0,1,100,0\r"), "200\n\r");
  std::string dump;
  // Nineteen samples, 1,600 with nine on either side. The dump starts "7, 8, 9, 10, 11, 5, " since
  // 1,591 % 7 is 2, and the centre sample is set between arrows.
  for (U32 i = 1591; i <= 1609; ++i) {
    const int v = i == 1600 ? 200 : static_cast<int>(5 + i % 7);
    dump += i == 1600 ? ">> " + std::to_string(v) + " << " : std::to_string(v) + ", ";
  }
  EXPECT_EQ(Line("#t21,0,200,0,1,100,100\r"), dump + "\n\r");
  g_sent.clear();
  Key(KEY_BIT_MENU, KEY_DOWN);
  EXPECT_EQ(g_sent, "Pass\n\r");
}

TEST_F(Inline, EchoEvaluation) {
  std::array<U8, SONAR_TEST_SAMPLES> echo{};
  std::array<U8, SONAR_TEST_NOISE_SAMPLES> noise{};
  noise.fill(9);
  echo[10] = 250;  // before sample 50: not an echo
  echo[1600] = 120;
  // In proportion, sample 1,700 would lie at about 106, which is also within 90 to 110. The exact
  // depth of 100 below is therefore what shows which of the two peaks was taken.
  echo[1700] = 120;  // the first of two equal peaks counts
  V3_BEAM_DATA limits{};
  limits.s16MinSignalLevel = 100;
  limits.s16MaxSignalLevel = 255;
  limits.s16MinDepth = 90;
  limits.s16MaxDepth = 110;
  // One below the measured noise of 9, so the noise verdict fails while signal and depth pass: the
  // three are judged separately.
  limits.s16NoiseFloor = 8;
  SONAR_DISPLAY_DATA d{};
  T_INLINETEST_vEvaluateEcho(echo.data(), noise.data(), SONAR_TEST_SAMPLE_PERIOD_US, &limits, &d);
  EXPECT_EQ(d.u16Signal, 120);
  EXPECT_EQ(d.u16Depth, 100);
  EXPECT_EQ(d.u16Noise, 9);
  EXPECT_TRUE(d.bSignalPass);
  EXPECT_TRUE(d.bDepthPass);
  EXPECT_FALSE(d.bNoisePass);
}

TEST_F(Inline, ScannersSplitInPlace) {
  char text[] = "7,0,F,-12,abc,,9";
  int *f = scan_ints(text);
  EXPECT_EQ(inl::s_eCurrentTest, 7);
  // The first field goes to s_eCurrentTest and the rest follow from index 0. 'F' reads as 1, while
  // "abc" and the empty field read as 0 and keep their places, so the 9 lands at index 5; the
  // unused entries are 0.
  EXPECT_EQ(std::vector<int>(f, f + 8), (std::vector<int>{0, 1, -12, 0, 0, 9, 0, 0}));
  char text2[] = "13,/a,/b";
  char **s = scan_strs(text2);
  EXPECT_EQ(inl::s_eCurrentTest, 13);
  EXPECT_STREQ(s[0], "/a");
  EXPECT_STREQ(s[1], "/b");
  // A null pointer marks the end of the strings, so a test can tell a missing argument.
  EXPECT_EQ(s[2], nullptr);
  // Forty commas make 41 empty fields, far more than any line in these tests has. Nothing is
  // compared; the calls just have to return.
  std::string many(40, ',');
  std::vector<char> buf(many.begin(), many.end());
  buf.push_back(0);
  scan_ints(buf.data());
  scan_strs(buf.data());
}

// The test view for each test the station can run, drawn after the
// station's lines as the view task would draw it, against pictures a person
// has looked at (tests/pcconnect/expected/). A measured test that passes
// gives the view back to the status text at once, so each is shown failed.
TEST_F(Inline, TheTestViewOfEachTest) {
  COLOR_vSetStandardPalette();
  SetFloat("ISTW", 12.6f);
  SetFloat("ITMT", 20.0f);
  SetFloat("ITMS", 31.0f);
  SetFloat("IVLT", 11.5f);
  std::ofstream(root_ + "/a.bin") << "x";
  // The lines are fed first, then the given number of timer steps is run, for views that change
  // with the timer such as the display colour and the sonar result.
  struct Case {
    const char *name;
    std::vector<std::string> lines;
    int ticks;
  };
  const std::vector<Case> cases = {
      {"inline_waiting", {}, 0},
      {"inline_message", {"#dPlace the unit in the tank\r"}, 0},
      {"inline_keypad", {"#t1,30000\r"}, 0},
      {"inline_display_green", {"#t2,1\r"}, 1},
      {"inline_backlight", {"#t5,1\r"}, 0},
      {"inline_buzzer", {"#t6\r"}, 0},
      {"inline_sonar", {"#t7,0,200,0,1,100,255,90,110,20,3000\r"}, 1},
      {"inline_speed_fail", {"#t8,10,5,0\r"}, 0},
      {"inline_water_transducer_fail", {"#t9,15,10,0\r"}, 0},
      {"inline_water_speed_port_fail", {"#t10,30,10,0\r"}, 0},
      {"inline_accessory_pending", {"#t11,0\r"}, 0},
      {"inline_battery_fail", {"#t12,11,10,0\r"}, 0},
      {"inline_nand_map_fail", {"#t13,/a.bin,/missing.bin,1\r"}, 0},
      {"inline_card_missing", {"#t16,0\r"}, 0},
      {"inline_card_right_empty", {"#t17,1\r"}, 0},
      {"inline_external_nmea_fail", {"#t18\r"}, 0},
      {"inline_ethernet_fail", {"#t20,1.2.3.4;reboot\r"}, 0},
      {"inline_finished_fail", {"#t32\r"}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each picture from the idle state, so that texts and results of the previous case do
    // not appear in it.
    inl::vResetState();
    inl::s_eTestControl = PC_DRIVEN_TEST;
    inl::s_bInInlineTest = TRUE;
    for (const std::string &line : c.lines) Line(line);
    for (int i = 0; i < c.ticks; ++i) Tick();
    if (std::string(c.name) == "inline_keypad") {
      // Two keys seen: the last one and the one before it are shown.
      Key(KEY_BIT_MENU, KEY_DOWN);
      Key(KEY_BIT_MENU, KEY_UP);
    }
    // A new, blank surface per case, so the picture holds nothing but what this one call draws.
    Surface screen(800, 480, 0);
    T_INLINETEST_vDrawTestLayer(&screen.bm, nullptr);
    CheckScreen(screen.bm, "pcconnect", c.name);
  }
}

// '?' on the port: the unit enters the test, asks its neighbours and answers;
// neighbours that never come up hold it back no longer than the bound.
TEST_F(Inline, EntryWithSilentNeighbours) {
  // Takes back the "already in the test" state that SetUp prepared; with it, '?' would be ignored,
  // as the second one below is.
  inl::vResetState();
  inl::s_pfPutByte = Collect;
  testsupport::PublishKeyboardAndView();
  g_sent.clear();
  // No sonar device, no sonar history task, no battery task: 10 s of unit
  // time for each, and 1 s for each of the five neighbours' answers.
  L_CLOCK_vSetSpeedup(100);
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  T_INLINETEST_vHandleSemaphore(SEMA_TEST_CONNECT);
  const U64 waited = L_CLOCK_qwGetTimeInMillis() - start;
  // Three waits of 10 s and five of 1 s make 35 s, the least that silent neighbours can cost.
  EXPECT_GE(waited, 35000u);
  EXPECT_LT(waited, 50000u) << "each wait ends by the unit's clock, however long its sleeps took";
  EXPECT_EQ(g_sent, ACK);
  EXPECT_EQ(Value("CCST"), static_cast<U32>(STATE_INLINE_TEST));
  EXPECT_EQ(Value("CVEW"), static_cast<U32>(IN_LINE_TEST_LAYER));
  EXPECT_EQ(inl::s_eTestControl, PC_DRIVEN_TEST);
  // After entry the task's wait list includes channel 0's receive queue, so that incoming lines
  // can wake it.
  EXPECT_EQ(inl::s_wait_list[5], SEMA_QUEUE_RX0);
  EXPECT_TRUE(testsupport::Signalled(SEMA_VIEW_UPDATE));
  const std::vector<int> layers = testsupport::LayerRequests([](const auto &) {});
  EXPECT_EQ(layers, (std::vector<int>{IN_LINE_TEST_LAYER}));
  g_sent.clear();
  T_INLINETEST_vHandleSemaphore(SEMA_TEST_CONNECT);  // a second '?'
  EXPECT_EQ(g_sent, "");
  // Nobody took the requests sent to these mailboxes, so they are emptied here and do not reach a
  // later test.
  for (MBOX m : {M_PING, M_PROCESS, M_HISTORY, M_MMC, M_ACCESSORY, testsupport::kKeyboardMbox}) testsupport::Drain(m);
}

}  // namespace

namespace {

// The settings task's stand-in serving the sonar block from g_sonar.
void BlockBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_NVRAM);
    // The read layout is used for both commands, with pSonarData as the target of a read and the
    // source of a write. A converted block that the unit writes back therefore replaces the old
    // one in g_sonar.
    auto *p = reinterpret_cast<MSG_READ_SONAR_DATA *>(m);
    {
      std::lock_guard<std::mutex> g(g_lock);
      if (p->msg.Cmd == CMD_ID_READ_SONAR_DATA) std::memcpy(p->pSonarData, g_sonar.data(), g_sonar.size());
      if (p->msg.Cmd == CMD_ID_WRITE_SONAR_DATA) std::memcpy(g_sonar.data(), p->pSonarData, g_sonar.size());
      p->bSuccess = TRUE;
    }
    H_MEMORY_vDumpMail(m);
  }
}

// Copies bytes because the offsets need not suit the alignment of T. Name the type in the call: a
// plain 30 would store four bytes instead of the two of a U16. It takes no lock and checks no
// bounds, so use it before the load starts and keep offset + sizeof(T) within 508.
template <typename T>
void Put(size_t offset, T v) {
  std::memcpy(g_sonar.data() + offset, &v, sizeof v);
}

// Adds a settings task that serves g_sonar, so that a test can lay out a stored block with Put,
// load it and look at both the result and what was written back.
class Limits : public Inline {
 protected:
  void SetUp() override {
    // The base comes first because it initialises the database; the mailbox item has to be
    // published after that.
    Inline::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    ASSERT_EQ(TEST_s32StartTask(14, BlockBody), 0);
    g_sonar.fill(0);
  }
};

}  // namespace

TEST_F(Limits, CurrentRecordTakenAsItIs) {
  // The version is kept in tenths, so 30 marks the current layout, the same number that converted
  // blocks receive.
  Put<U16>(0, 30);
  Put<S16>(16, 14);  // maximum voltage
  V3_TEST_PARAMETERS p{};
  U_INLINETEST_vLoadTestParametersUserTest(&p);
  EXPECT_EQ(p.s16MaxVoltage, 14);
  EXPECT_EQ(Value("STTP"), 0xDEADBEEFu);  // nothing converted, nothing selected
}

TEST_F(Limits, VersionTwoConverted) {
  // Version numbers in the first word are zero for the older layouts here.
  Put<U32>(8, 8);                  // beams
  // The eight frequencies follow the beam count at 12 + 4 * row, so row 7 is at byte 40 and the
  // next table, the minimum depths, begins at byte 44.
  Put<U32>(8 + 4 + 4 * 7, 455);    // row 7 frequency
  Put<U32>(8 + 36, 90);            // row 0 minimum depth
  Put<float>(396 + 4, 50.9f);      // maximum speed
  Put<float>(396 + 28, 12.7f);     // maximum voltage
  Put<U8>(448, 40);                // maximum signal level of the GPS
  Put<float>(468, 35.5f);          // speed-sensor maximum temperature
  Put<U8>(472, 3);                 // bandwidth
  V3_TEST_PARAMETERS p{};
  U_INLINETEST_vLoadTestParametersUserTest(&p);
  EXPECT_EQ(p.u32Version_X10, 30u);
  EXPECT_EQ(p.u8NumberMMC_Slots, 2);
  // The old layout's fractions are cut off, not rounded: 50.9 becomes 50, 12.7 becomes 12 and 35.5
  // becomes 35.
  EXPECT_EQ(p.s16MaxSpeed, 50);
  EXPECT_EQ(p.s16MaxVoltage, 12);
  EXPECT_EQ(p.s16MaxCNOvalue, 40);
  EXPECT_EQ(p.s16MaxPaddleWheelTemp, 35);
  EXPECT_EQ(p.aBeamData[7].s16TransmitFrequency, 455);
  EXPECT_EQ(p.aBeamData[0].s16MinDepth, 90);
  std::vector<int> receivers;
  for (const V3_BEAM_DATA &b : p.aBeamData) receivers.push_back(b.s16RecieverNumber);
  // The old block has no receiver set here; the conversion assigns it by row.
  EXPECT_EQ(receivers, (std::vector<int>{0, 0, 2, 2, 2, 1, 1, 1}));
  EXPECT_EQ(p.aBeamData[5].s16Bandwidth, 3);
  // With test n in bit n - 1 this selects tests 1 to 3, 5 to 12, 16, 18 and 31; the reserved test
  // 4 stays out.
  EXPECT_EQ(Value("STTP"), 0x40028FF7u);
  std::lock_guard<std::mutex> g(g_lock);
  EXPECT_EQ(g_sonar[0], 30);  // stored back converted
}

TEST_F(Limits, VersionOneAndEmptyBlockConverted) {
  Put<U32>(8 + 4 + 4 * 4, 200);  // row 4 frequency
  // The single-value limits begin at byte 252 in this layout, against 396 in version two; the
  // maximum voltage is 28 bytes further on in both.
  Put<float>(252 + 28, 13.2f);   // maximum voltage
  V3_TEST_PARAMETERS p{};
  U_INLINETEST_vLoadTestParametersUserTest(&p);
  EXPECT_EQ(p.aBeamData[4].s16TransmitFrequency, 200);
  EXPECT_EQ(p.s16MaxVoltage, 13);
  EXPECT_EQ(p.aBeamData[5].s16TransmitFrequency, 0);
  // The settings task accepts writes into g_sonar, so the block is cleared again; the second load
  // must see one that is entirely zero and still produce a current record.
  g_sonar.fill(0);
  V3_TEST_PARAMETERS q{};
  U_INLINETEST_vLoadTestParametersUserTest(&q);
  EXPECT_EQ(q.u32Version_X10, 30u);
  EXPECT_EQ(q.aBeamData[2].s16RecieverNumber, 2);
}

TEST_F(Limits, UserSequenceSkipsUnselectedTests) {
  inl::s_eTestControl = USER_TEST;
  // In this mode the bits act as the selection. Starting from the speed test, the run passes over
  // the tests whose bits are clear and stops to measure at test 12.
  inl::s_u32PassedTests = 1u << 11;  // only test 12
  SetFloat("IVLT", 11.5f);
  // No '#t12' line supplies the limits here, so they are set directly; 11.5 lies between 10 and 12
  // and passes.
  inl::s_testParams.s16MaxVoltage = 12;
  inl::s_testParams.s16MinVoltage = 10;
  T_INLINETEST_vRunUserTest(TESTING_SPEED);
  EXPECT_EQ(inl::s_eTestResult, PASS);
  EXPECT_EQ(inl::s_eCurrentTest, TESTING_BATTERY_VOLTAGE + 1);  // a pass advances in this mode
}
