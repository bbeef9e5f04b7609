// Fatal-error report, reset and power-down.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/h_shutdown.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"
#include "temp_dir.h"

namespace {

// Death tests re-run the test binary, so the child starts without the parent's threads.
void threadsafeDeath() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// One data directory per test, set before the runtime first looks for it; a
// death test's child inherits it through the environment.
const std::string &dataDir() {
  // The lambda runs once per process, at the first call, so each later call returns the same path
  // even after a test changes VELMAR_CWD. A value already in the environment wins, so a re-run
  // death test child writes where its parent will read.
  static const std::string dir = [] {
    if (const char *set = getenv("VELMAR_CWD")) return std::string(set);
    std::string d = testsupport::MakeProcessTempDir("fatal");
    setenv("VELMAR_CWD", d.c_str(), 1);
    return d;
  }();
  return dir;
}

// A missing file gives an empty vector, which the callers' size checks catch. Only the newline is
// stripped, so the exact comparisons would also fail on a carriage return in the log.
std::vector<std::string> lines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(FatalError, AppendsTimeAndErrorLineOldestFirstAndLogsIt) {
  const std::string log = dataDir() + "/FATAL.LOG";
  testing::internal::CaptureStdout();
  ERROR_error("/src/SOURCE/t_menu.cpp", 42, "Somebody else registered the Menu Task Maibox");
  ERROR_error("u_x.cpp", 7, "second");
  std::string out = testing::internal::GetCapturedStdout();
  auto got = lines(log);
  // Each report appends two lines, the time and then the error, so two reports give four. The
  // exact count needs a log that is empty when the test starts.
  ASSERT_EQ(got.size(), 4u);
  // ctime text: "Wed Jun 30 21:49:08 1993"
  EXPECT_EQ(got[0].size(), 24u) << got[0];
  // The folders are dropped from the source path: "/src/SOURCE/t_menu.cpp" is logged as
  // "t_menu.cpp".
  EXPECT_EQ(got[1], "error: Somebody else registered the Menu Task Maibox in t_menu.cpp at 42");
  EXPECT_EQ(got[3], "error: second in u_x.cpp at 7");
  EXPECT_NE(out.find(" error: second in u_x.cpp at 7\r\n"), std::string::npos) << out;
}

TEST(FatalError, LongDescriptionIsCutToOneLine) {
  const std::string log = dataDir() + "/FATAL.LOG";
  ERROR_error("f.cpp", 1, std::string(500, 'd').c_str());
  auto got = lines(log);
  ASSERT_EQ(got.size(), 2u);
  // "error: " takes 7 of the 126 characters, so at most 119 of the 500 d's fit.
  EXPECT_EQ(got[1].size(), 126u);
  EXPECT_EQ(got[1].rfind("error: dd", 0), 0u);
}

TEST(FatalError, UnwritableDirectoryIsLoggedNotFatal) {
  setenv("VELMAR_CWD", "/nonexistent/velmar/data", 1);
  testing::internal::CaptureStdout();
  ERROR_error("f.cpp", 3, "lost");
  std::string out = testing::internal::GetCapturedStdout();
  // Error 2 is ENOENT, from the missing folder. The report itself must still reach stdout.
  EXPECT_NE(out.find(" Error opening /nonexistent/velmar/data/FATAL.LOG, Result = -1, error 2, "), std::string::npos)
      << out;
  EXPECT_NE(out.find("error: lost in f.cpp at 3"), std::string::npos);
}

TEST(FatalErrorDeath, ResetEndsWithStatus10ThroughThePowerModule) {
  threadsafeDeath();
  // Calling dataDir() before EXPECT_EXIT puts VELMAR_CWD in the environment before the child
  // starts.
  const std::string log = dataDir() + "/FATAL.LOG";
  const std::string out = dataDir() + "/reset.out";
  EXPECT_EXIT(
      {
        if (freopen(out.c_str(), "w", stdout) == nullptr) _exit(99);
        ERROR_error("h_database.cpp", 99, "no such id");
        U_RESET_vReset();
      },
      testing::ExitedWithCode(10), "");
  auto got = lines(log);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "error: no such id in h_database.cpp at 99");
  std::string text = readFile(out);
  EXPECT_NE(text.find("error: no such id in h_database.cpp at 99\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("exit from file dd_power.cpp line #"), std::string::npos) << text;
  EXPECT_NE(text.find("status 10\r\n"), std::string::npos) << text;
}

TEST(FatalErrorDeath, ShutdownAndRtRaiseEndWithStatus10) {
  threadsafeDeath();
  const std::string log = dataDir() + "/FATAL.LOG";
  EXPECT_EXIT(H_SHUTDOWN_vShutdown(), testing::ExitedWithCode(10), "");
  EXPECT_EXIT(__rt_raise(), testing::ExitedWithCode(10), "");
  // The search stops after "at ", so the test does not depend on the line number in l_utils.cpp.
  EXPECT_NE(readFile(log).find("error: rt_raise in l_utils.cpp at "), std::string::npos);
}
