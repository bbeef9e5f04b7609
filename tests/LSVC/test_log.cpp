// The log line, its quit check, the signal exits and the exit line.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "LSVC/l_options.h"
#include "LSVC/l_utils.h"
#include "temp_dir.h"

namespace {

// Death tests re-run the test binary, so the child starts without the parent's threads.
void threadsafeDeath() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// The directory is settled once per process. Death tests call this before EXPECT_EXIT: the re-run
// child repeats the test body and gets the parent's path only because the variable is already in
// its environment.
std::string tempFile(const char *name) {
  // Shared with a death test's child through the environment.
  static const std::string dir = [] {
    if (const char *set = getenv("VELMAR_TEST_TMP")) return std::string(set);
    std::string d = testsupport::MakeProcessTempDir("log");
    setenv("VELMAR_TEST_TMP", d.c_str(), 1);
    return d;
  }();
  return dir + "/" + name;
}

// A file that can't be opened gives an empty string, so the searches below then fail as ordinary
// test failures.
std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// In a death test's child: the log goes to a file the parent reads afterwards.
void logToFile(const std::string &path) {
  // No test here expects status 99, so a failed redirect can't pass for the exit being tested.
  if (freopen(path.c_str(), "w", stdout) == nullptr) _exit(99);
}

}  // namespace

TEST(LogLine, FieldsAreSecondsDotMillisRightAligned) {
  // Times come in milliseconds: 1250 prints as 1.250, right-aligned in nine columns, and the task
  // number in two. A wider value such as 123456.789 pushes the rest along instead of being cut.
  // The last row's uptime doesn't fit in 32 bits.
  struct Case {
    U64 since, uptime;
    int task;
    const char *name, *text, *expected;
  } cases[] = {
      {1250, 5000, 17, "STARTTASK", "hello", "    1.250     5.000 17 STARTTASK hello\r\n"},
      {0, 7, 70, "MAINTHREAD", "x", "    0.000     0.007 70 MAINTHREAD x\r\n"},
      {999, 123456789, 5, "VIEWTASK", "", "    0.999 123456.789  5 VIEWTASK \r\n"},
      {10000000, 4294967296000ull, 2, "UARTTASK", "t", "10000.000 4294967296.000  2 UARTTASK t\r\n"},
  };
  for (const Case &c : cases) {
    char line[400];
    size_t len = L_UTILS_nFormatLogLine(line, sizeof line, c.since, c.uptime, c.task, c.name, c.text);
    EXPECT_EQ(std::string(line, len), c.expected);
  }
}

TEST(LogLine, CutLineStillEndsTheLine) {
  char line[24];
  size_t len = L_UTILS_nFormatLogLine(line, sizeof line, 1, 2, 3, "NAME", "a long text that does not fit");
  // 23 characters and the terminator fill the buffer, so the text gives way to the line end. The
  // string built below reads up to the terminator, which checks its place too.
  ASSERT_EQ(len, sizeof line - 1);
  EXPECT_EQ(std::string(line + len - 2), "\r\n");
}

TEST(LogMe, PrintsOneStampedLinePerCallAndCutsLongTexts) {
  testing::internal::CaptureStdout();
  log_me("hello %d", 42);
  log_me("%s", std::string(400, 'x').c_str());
  std::string out = testing::internal::GetCapturedStdout();
  std::regex first(R"(^ +\d+\.\d{3} +\d+\.\d{3} 70 MAINTHREAD hello 42\r\n)");
  EXPECT_TRUE(std::regex_search(out, first)) << out;
  // The second line starts after the first line's two end characters. Matching the name before and
  // the line end after 255 x's proves that exactly 255 of the 400 were kept.
  size_t second = out.find("\r\n") + 2;
  std::string line2 = out.substr(second);
  EXPECT_NE(line2.find(" 70 MAINTHREAD " + std::string(255, 'x') + "\r\n"), std::string::npos) << line2;
}

TEST(LogMe, NoLogPrintsNothing) {
  opt_nolog = TRUE;
  testing::internal::CaptureStdout();
  log_me("silent");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LogDeath, LineAtOrAfterQuitTimeEndsWithStatus4) {
  threadsafeDeath();
  EXPECT_EXIT(
      {
        quit_seconds = 1;  // 1 ms after program start
        usleep(5000);      // a fresh process may still be within its first millisecond
        log_me("late");
      },
      testing::ExitedWithCode(4), "quit seconds expired");
}

// Suppressing output must not skip the comparison with quit_seconds, or a silent run would never
// end by itself.
TEST(LogDeath, QuitCheckWorksWithNoLogToo) {
  threadsafeDeath();
  EXPECT_EXIT(
      {
        opt_nolog = TRUE;
        quit_seconds = 1;
        usleep(5000);  // a fresh process may still be within its first millisecond
        log_me("late");
      },
      testing::ExitedWithCode(4), "quit seconds expired");
}

TEST(LogMe, QuitTimeNotReachedOrOffKeepsRunning) {
  quit_seconds = 0;
  log_me("off");
  // A billion milliseconds is about eleven and a half days of uptime. Passing simply means that
  // the process is still running after both calls.
  quit_seconds = 1000ull * 1000 * 1000;  // far ahead
  log_me("early");
  SUCCEED();
}

TEST(LogDeath, ExitLogsTheModuleLineAndStatus) {
  threadsafeDeath();
  const std::string out = tempFile("exit.out");
  EXPECT_EXIT(
      {
        logToFile(out);
        lm_exit("/some/dir/dd_power.cpp", 12, 5);
      },
      testing::ExitedWithCode(5), "");
  // Only the last path component is logged, and the status given to lm_exit is also the exit code.
  EXPECT_NE(readFile(out).find(" exit from file dd_power.cpp line #12 status 5\r\n"), std::string::npos)
      << readFile(out);
}

TEST(LogDeath, SigtermEndsWithStatus2OutsideSignalContext) {
  threadsafeDeath();
  const std::string out = tempFile("term.out");
  // The main thread only pauses, so status 2 must come from the handling of the signal. The loop
  // is needed because pause returns whenever a handler has run in its thread.
  EXPECT_EXIT(
      {
        logToFile(out);
        log_me("first line sets up the signal thread");
        kill(getpid(), SIGTERM);
        for (;;) pause();
      },
      testing::ExitedWithCode(2), "");
  EXPECT_NE(readFile(out).find("status 2\r\n"), std::string::npos) << readFile(out);
}

// Unlike the SIGTERM test this one leaves stdout alone: EXPECT_EXIT matches its pattern against
// the child's stderr, where the dump has to appear.
TEST(LogDeath, SigintDumpsTheRuntimeAndEndsWithStatus2) {
  threadsafeDeath();
  EXPECT_EXIT(
      {
        log_me("first line");
        kill(getpid(), SIGINT);
        for (;;) pause();
      },
      testing::ExitedWithCode(2), "memory block information");
}
