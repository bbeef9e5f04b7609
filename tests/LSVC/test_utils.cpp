// Command-line options, number helpers, debug names, the data directory, the
// command runner and service threads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log fails the comparison
// instead of stopping the test.
std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The options are globals that outlive a parse. Setting them all back first means a test sees only
// what its own words changed.
void resetOptions() {
  std::memset(task_disabled, 0, sizeof task_disabled);
  quit_seconds = 0;
  debug_seconds = 0;
  opt_sleeper = 1000;
  opt_fakekey = OPTIONS_FAKEKEY_OFF;
  opt_fake_transducer = opt_nolog = opt_noadc = opt_fsync = opt_nodisclaimer = opt_notone = FALSE;
}

// Parses a command line given as words after the program name.
BOOLEAN parse(std::vector<std::string> words, std::string *pError = nullptr) {
  resetOptions();
  // The words were passed by value, so the parser gets writable strings that belong to this call
  // and last until it returns.
  std::vector<char *> argv{const_cast<char *>("velmar")};
  for (std::string &w : words) argv.push_back(w.data());
  const char *format = nullptr;
  const char *word = nullptr;
  BOOLEAN ok = L_OPTIONS_bParse(static_cast<int>(argv.size()), argv.data(), &format, &word);
  if (!ok && pError) {
    char text[256];
    // The text is built here because word may point into the words, which are gone after the
    // return.
    std::snprintf(text, sizeof text, format, word);
    *pError = text;
  }
  return ok;
}

}  // namespace

TEST(CommandLine, FlushThenAddLeavesOnlyTheListedTasks) {
  // Words act from left to right: the flush disables all 69 tasks, then the list enables 2 and 17,
  // which are entries 1 and 16.
  ASSERT_TRUE(parse({"task_flush", "task_add", "2,17"}));
  for (int n = 1; n <= 69; ++n) EXPECT_EQ(task_disabled[n - 1], (n == 2 || n == 17) ? FALSE : TRUE) << n;
  // parse() starts again with every task enabled. 69 and 1 are disabled, then 1 is enabled again,
  // which leaves only 69 disabled.
  ASSERT_TRUE(parse({"task_rem", "69,1", "task_add", "1"}));
  for (int n = 1; n <= 69; ++n) EXPECT_EQ(task_disabled[n - 1], n == 69 ? TRUE : FALSE) << n;
}

TEST(CommandLine, ValuesAndFlags) {
  ASSERT_TRUE(parse({"quit_sec", "30", "debug_sec", "5", "sleeper", "0", "fake_key", "15", "fake_transducer", "no_log",
                     "no_adc", "fsync", "nodisclaimer", "notone"}));
  // quit_sec is kept in milliseconds, so 30 becomes 30000, while debug_sec below stays in seconds.
  EXPECT_EQ(quit_seconds, 30000u);
  EXPECT_EQ(debug_seconds, 5u);
  EXPECT_EQ(opt_sleeper, 0u);
  // 15 is the highest key accepted; 16 is refused in the test of bad command lines.
  EXPECT_EQ(opt_fakekey, 15u);
  EXPECT_TRUE(opt_fake_transducer && opt_nolog && opt_noadc && opt_fsync && opt_nodisclaimer && opt_notone);
  ASSERT_TRUE(parse({}));
  EXPECT_EQ(opt_sleeper, 1000u);
  EXPECT_EQ(opt_fakekey, OPTIONS_FAKEKEY_OFF);
  ASSERT_TRUE(parse({"quit_sec", "0"}));
  EXPECT_EQ(quit_seconds, 0u);
}

// A missing value is reported with the option's name, a bad value with the whole value word: for
// "2,70" the text names the list, not just 70. Option names are matched with their case, so
// "Notone" is refused.
TEST(CommandLine, BadCommandLinesNameTheWord) {
  struct Case {
    std::vector<std::string> words;
    const char *error;
  } cases[] = {
      {{"bogus"}, "invalid argument bogus"},
      {{"notone", "nodisclaimer", "Notone"}, "invalid argument Notone"},
      {{"quit_sec"}, "specifier required for argument quit_sec"},
      {{"no_log", "task_add"}, "specifier required for argument task_add"},
      {{"task_add", "0"}, "invalid argument 0"},
      {{"task_add", "2,70"}, "invalid argument 2,70"},
      {{"task_rem", "2,,3"}, "invalid argument 2,,3"},
      {{"task_rem", "-1"}, "invalid argument -1"},
      {{"fake_key", "16"}, "invalid argument 16"},
      {{"quit_sec", "ten"}, "invalid argument ten"},
      {{"debug_sec", "99999999999"}, "invalid argument 99999999999"},
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.words, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // A refused list leaves the flags as they were.
  EXPECT_FALSE(parse({"task_rem", "5,99"}));
  // Entry 4 is task 5, the good number ahead of the bad 99. It must not have been disabled before
  // the list was refused.
  EXPECT_EQ(task_disabled[4], FALSE);
}

// A negative value is written as a sign and its magnitude in any radix, so -255 in 16 is -FF and
// not a two's complement pattern. INT_MIN is listed because its magnitude does not fit in an int.
TEST(UtilsNumbers, ItoaWritesSignAndCapitalDigits) {
  struct Case {
    int value, radix;
    const char *expected;
  } cases[] = {{-255, 16, "-FF"}, {0, 10, "0"}, {INT_MIN, 10, "-2147483648"}, {INT_MAX, 16, "7FFFFFFF"}, {35, 36, "Z"},
               {5, 2, "101"},     {-7, 8, "-7"}};
  for (const Case &c : cases) {
    // Radix 2 needs the most room: 32 digits, a sign and the terminator, 34 characters in all.
    char buf[40];
    EXPECT_STREQ(itoa(c.value, buf, c.radix), c.expected);
  }
}

// Each character counts times 16 even when its own value is above 15: "1aZ" is 1 * 256 + 10 * 16 +
// 35 = 451. Reading stops at the first character that is neither digit nor letter, so "12 34"
// gives 0x12.
TEST(UtilsNumbers, AtohCountsLettersOnFromTen) {
  struct Case {
    const char *text;
    int expected;
  } cases[] = {{"1aZ", 451}, {"ff", 255}, {"FF", 255}, {"12 34", 0x12}, {"", 0}, {"G", 16}, {"7f-1", 0x7F}};
  for (const Case &c : cases) EXPECT_EQ(atoh(c.text), c.expected) << c.text;
  EXPECT_EQ(atoh(nullptr), 0);
}

TEST(DebugNames, TablesAndTheirEnds) {
  EXPECT_STREQ(get_task_name(0), "");
  EXPECT_STREQ(get_task_name(17), "STARTTASK");
  EXPECT_STREQ(get_task_name(70), "MAINTHREAD");
  EXPECT_STREQ(get_task_name(71), "INVALID");
  EXPECT_STREQ(get_task_name(-1), "INVALID");
  EXPECT_STREQ(get_mailbox_name(71), "M_BT_REMOTE");
  EXPECT_STREQ(get_mailbox_name(72), "INVALID");
  // -1 has a name of its own here, unlike in the task table, where it is INVALID.
  EXPECT_STREQ(get_semaphore_name(-1), "RC_TIMEOUT");
  EXPECT_STREQ(get_semaphore_name(106), "SEMA_VIEW_UPDATE");
  EXPECT_STREQ(get_semaphore_name(281), "INVALID");
  EXPECT_STREQ(get_mutex_name(1), "RES_DATABASE");
  EXPECT_STREQ(get_mutex_name(105), "INVALID");
  EXPECT_STREQ(get_queue_name(13), "INVALID");
  EXPECT_STREQ(get_memory_name(0), "");
  EXPECT_STREQ(get_memory_name(1), "INVALID");
}

TEST(DataDirectory, EnvironmentNamesIt) {
  setenv("VELMAR_CWD", "/tmp/velmar_data_here", 1);
  EXPECT_STREQ(L_UTILS_cpGetPathnamePtr(), "/tmp/velmar_data_here");
  setenv("VELMAR_CWD", "/elsewhere", 1);
  EXPECT_STREQ(L_UTILS_cpGetPathnamePtr(), "/tmp/velmar_data_here") << "found once and kept";
}

TEST(DataDirectory, DefaultIsUnderTheBoardRoot) {
  // The variable would take precedence over the default, so one left by the surroundings or an
  // earlier test has to go.
  unsetenv("VELMAR_CWD");
  setenv("VELMAR_ROOT", "/tmp/velmar_board", 1);
  L_PATH_vReset();
  EXPECT_STREQ(L_UTILS_cpGetPathnamePtr(), "/tmp/velmar_board/usr/velmar");
}

TEST(UtilsCommands, SetSysDateRecordsTheCommandOnlyForAnHourOrMore) {
  const std::string root = testsupport::MakeProcessTempDir("board");
  ASSERT_FALSE(root.empty());
  // The commands are logged in tmp under the root, so that directory must exist before the first
  // one is run.
  ASSERT_EQ(system(("mkdir -p " + root + "/tmp").c_str()), 0);
  setenv("VELMAR_ROOT", root.c_str(), 1);
  L_PATH_vReset();
  const std::string log = root + "/tmp/commands.log";
  L_UTILS_vSetSysDate(1700000000);  // 2023-11-14 22:13:20 UTC
  L_UTILS_vSetSysDate(1700000000 + 3599);
  // The hour counts from the last date that was set, not from the last call. Had the skipped call
  // at +3599 moved that point, this one would be 7198 s away and would be logged.
  L_UTILS_vSetSysDate(1700000000 - 3599);
  EXPECT_EQ(readFile(log), "date -u -s 2023.11.14-22:13:20 > /dev/null\n");
  L_UTILS_vSetSysDate(1700000000 + 3600);
  EXPECT_EQ(readFile(log),
            "date -u -s 2023.11.14-22:13:20 > /dev/null\n"
            "date -u -s 2023.11.14-23:13:20 > /dev/null\n");
  EXPECT_EQ(L_UTILS_nRunCommand("/sbin/ifup eth0"), 0);
  // The log is appended to and still holds the date commands, so the new line is searched for.
  EXPECT_NE(readFile(log).find("/sbin/ifup eth0\n"), std::string::npos);
}

TEST(UtilsCommands, MissingBoardDirectoryIsReported) {
  setenv("VELMAR_ROOT", "/nonexistent/velmar_board", 1);
  L_PATH_vReset();
  // "true" succeeds in any shell, so the -1 comes from the missing directory and not from the
  // command.
  EXPECT_EQ(L_UTILS_nRunCommand("true"), -1);
}

TEST(ServiceThreads, CreateRunsTheRoutineAndLogsIt) {
  // The routine is passed as a plain function pointer, so the lambda cannot capture; a static is
  // within its reach without that.
  static std::atomic<int> ran{0};
  static int seven = 7;
  testing::internal::CaptureStdout();
  pthread_t id = L_UTILS_threadCreateSimpleThread(
      "probe",
      [](void *arg) -> void * {
        ran = *static_cast<int *>(arg);
        return nullptr;
      },
      &seven);
  // The capture ends before the join, so the log line has to be out by the time the create call
  // returns.
  std::string out = testing::internal::GetCapturedStdout();
  // An id of 0 stands for a failed create and must not reach pthread_join.
  ASSERT_NE(id, 0u);
  pthread_join(id, nullptr);
  EXPECT_EQ(ran.load(), 7);
  EXPECT_NE(out.find("pthread_create (probe): "), std::string::npos) << out;
}

TEST(ServiceThreads, PriorityIsShownWithTheRangeOnce) {
  testing::internal::CaptureStdout();
  show_linux_priority("main");
  show_linux_priority("again");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("sched priorities min 1 max 99"), std::string::npos) << out;
  // The second search starts one character after the first find, so it meets only a repeat of the
  // range line.
  EXPECT_EQ(out.find("sched priorities", out.find("sched priorities") + 1), std::string::npos);
  // Priority 0 with policy 0 is Linux's normal scheduling; the range 1 to 99 belongs to the
  // real-time policies.
  EXPECT_NE(out.find("priority for \"main\" is 0 policy 0"), std::string::npos) << out;
  EXPECT_NE(out.find("priority for \"again\" is 0 policy 0"), std::string::npos) << out;
}
