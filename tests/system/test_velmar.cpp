// The unit's executable: command line, start-up order, signals and the watchdog.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "system_unit.h"
#include "build_paths.h"

namespace {

// A file that does not exist yet reads as an empty string, so polling a log before the unit has
// created it finds nothing and does not fail.
std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One run of the unit under a fresh board root, its log and its errors in files.
class Unit {
 public:
  // bWithDevices FALSE: a board root without its "dev" directory.
  explicit Unit(const std::vector<std::string> &args, bool bWithDevices = true, const std::string &dataDir = "") {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/velmar_board_XXXXXX";
    root_ = mkdtemp(tmpl);
    // With "dev/input" left out, mkdir -p creates no "dev" at all, which is what bWithDevices =
    // false relies on.
    std::string mk = "mkdir -p " + root_ + "/usr/velmar " + root_ + "/tmp" +
                     (bWithDevices ? " " + root_ + "/dev/input" : "") +
                     (dataDir.empty() ? "" : " " + root_ + "/" + dataDir);
    if (std::system(mk.c_str()) != 0) ADD_FAILURE() << mk;
    out_ = root_ + "/stdout.txt";
    err_ = root_ + "/stderr.txt";
    // The child must never return into the test program: each path below ends in execv or _exit.
    // _exit also skips the parent's exit handlers and buffered output, which the child holds as
    // copies.
    pid_ = fork();
    if (pid_ == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      // The test's own environment may already carry VELMAR_CWD, so it is removed to get the
      // default data directory.
      if (dataDir.empty()) {
        unsetenv("VELMAR_CWD");
      } else {
        setenv("VELMAR_CWD", (root_ + "/" + dataDir).c_str(), 1);
      }
      // The redirection comes before execv because the unit inherits the open descriptors. The
      // codes 98, 96 and 97 reach waitExit and tell which step failed: the redirection, the
      // private network or the exec.
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(98);
      if (!systemtest::EnterPrivateNetwork()) _exit(96);
      std::vector<char *> argv{const_cast<char *>(build_paths::VelmarExe())};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(build_paths::VelmarExe(), argv.data());
      _exit(97);
    }
  }
  ~Unit() {
    // A negative status_ means the process has not been reaped. Once it has been, the system may
    // give its pid to another process, so it must not be killed here. Waiting after the kill makes
    // sure nothing is still writing when the root is deleted.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf " + root_).c_str());
  }

  // True once the log holds the text (within a generous limit).
  bool waitForLog(const std::string &text, int seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The exit status, or -1 when the process did not end (or ended by a signal).
  int waitExit(int seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      // WNOHANG gives 0 while the process runs. Once it has been reaped, a further call finds no
      // child and returns -1 only after the full limit, so call this once per unit and keep the
      // result.
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        // A death by signal is stored as 1000 plus the signal, such as 1009 for SIGKILL. The
        // caller sees -1, but status_ is no longer negative and the destructor leaves the pid
        // alone.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
        return WIFEXITED(st) ? status_ : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  void signal(int sig) { kill(pid_, sig); }
  const std::string &root() const { return root_; }
  std::string out() const { return readFile(out_); }
  std::string err() const { return readFile(err_); }

 private:
  std::string root_, out_, err_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// Tasks the debug dump shows as having run (a thread now, or active time).
std::set<int> startedTasks(const std::string &dump) {
  std::set<int> started;
  // The groups are the task number, the active time and the pthread ID. The time is compared as
  // text: a row with 0.000000 and #0 is dropped, while one with 0.000000 and a nonzero ID counts.
  // "02" is stored as 2.
  std::regex row(R"(   (\d\d) [A-Z0-9_]+: active \d+ time \(\d+%\) (\d+\.\d{6}) priority -?\d+ pthread ID #(\d+))");
  for (std::sregex_iterator it(dump.begin(), dump.end(), row), end; it != end; ++it) {
    if ((*it)[2] != "0.000000" || (*it)[3] != "0") started.insert(std::stoi((*it)[1]));
  }
  return started;
}

// getline removes the \n but leaves the \r, so the pattern asks for it at the end.
const std::regex kLogLine(R"(^ +\d+\.\d{3} +\d+\.\d{3} +\d+ [A-Z0-9_]+ .*\r$)");

}  // namespace

// Arguments before the bad one are accepted: "notone quit_sec 5" passes and only "Notone" is
// refused, so case matters.
TEST(VelmarBinary, BadCommandLineEndsWithStatus1AndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"bogus"}, "invalid argument bogus"},
      {{"notone", "quit_sec", "5", "Notone"}, "invalid argument Notone"},
      {{"quit_sec"}, "specifier required for argument quit_sec"},
      {{"task_flush", "task_add"}, "specifier required for argument task_add"},
      {{"task_add", "2,70"}, "invalid argument 2,70"},
      {{"task_rem", "0"}, "invalid argument 0"},
      {{"fake_key", "16"}, "invalid argument 16"},
      {{"no_log", "bogus"}, "invalid argument bogus"},  // shown even with no_log
  };
  for (const Case &c : cases) {
    Unit unit(c.args);
    EXPECT_EQ(unit.waitExit(), 1) << c.text;
    std::string out = unit.out();
    // The text must follow the thread name directly and end its line, so a longer message fails as
    // well.
    EXPECT_NE(out.find(" 70 MAINTHREAD " + c.text + "\r\n"), std::string::npos) << out;
    if (c.args[0] != "no_log") {
      EXPECT_TRUE(std::regex_search(out, std::regex(R"(exit from file main\.cpp line #\d+ status 1\r\n)"))) << out;
      EXPECT_TRUE(std::regex_search(out, std::regex(R"(^ +\d+\.\d{3} +\d+\.\d{3} 70 MAINTHREAD VM800 start\r\n)")))
          << out;
    }
  }
}

TEST(VelmarBinary, SigtermEndsWithStatus2) {
  Unit unit({"task_flush"});
  // A signal sent before the unit handles it would kill the process by default, and waitExit would
  // give -1 instead of 2.
  ASSERT_TRUE(unit.waitForLog("start-up task disabled"));
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.waitExit(), 2);
  EXPECT_TRUE(std::regex_search(unit.out(), std::regex(R"(exit from file l_utils\.cpp line #\d+ status 2\r\n)")))
      << unit.out();
  // Every line of the log is a whole log line.
  std::istringstream lines(unit.out());
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, kLogLine)) << line;
}

TEST(VelmarBinary, SigintDumpsTheRuntimeAndEndsWithStatus2) {
  Unit unit({});
  ASSERT_TRUE(unit.waitForLog("pthread_create (sync)"));
  unit.signal(SIGINT);
  EXPECT_EQ(unit.waitExit(), 2) << unit.out() << unit.err();
  // The dump goes to stderr, and it is read only after the exit so that it is complete.
  std::string err = unit.err();
  for (const char *section :
       {"task information (70 total)", "timer information", "semaphore information", "queue information",
        "mutex information", "mbox information", "memory block information"}) {
    EXPECT_NE(err.find(section), std::string::npos) << section;
  }
}

TEST(VelmarBinary, FlushThenAddStartsOnlyTheListedTasksAndWatchdogEndsWith3) {
  Unit unit({"task_flush", "task_add", "2,17", "debug_sec", "1"});
  EXPECT_EQ(unit.waitExit(), 3);
  std::string err = unit.err();
  EXPECT_NE(err.find("0: after sleep 0 remaining"), std::string::npos) << err;
  // Task 70 is the main thread, as the log lines show, and it counts as started without being
  // listed. The sets must be equal, so an extra task fails as surely as a missing one.
  EXPECT_EQ(startedTasks(err), (std::set<int>{2, 17, 70})) << err;
}

TEST(VelmarBinary, PlainCommandLineStartsEveryTaskOfTheStartUpOrder) {
  Unit unit({"debug_sec", "1"});
  EXPECT_EQ(unit.waitExit(), 3);
  // Together the two lists name 54 of the 70 tasks. The other 16, such as 1 and 3, must not show
  // as started.
  std::set<int> expected{2, 17, 4, 5, 6, 14, 8, 15, 70};
  for (int t : {26, 43, 47, 54, 51, 52, 53, 55, 56, 68, 18, 10, 23, 27, 22, 37, 41, 42, 9,  28, 13, 39, 40,
                16, 32, 19, 20, 25, 21, 24, 31, 12, 60, 67, 11, 30, 45, 46, 57, 58, 59, 61, 62, 63, 69}) {
    expected.insert(t);
  }
  EXPECT_EQ(startedTasks(unit.err()), expected);
  // The set-up steps of the graphics libraries and the chart block cache ran.
  const std::string out = unit.out();
  // A step that ran is recognised only by the absence of its "no ..." line, so this means
  // something only after the exit status above has shown that the unit came up.
  for (const char *step : {"icon palette", "chart block cache", "raster palette", "raster fonts", "chart patterns"}) {
    EXPECT_EQ(out.find(std::string("platform set-up: no ") + step), std::string::npos) << step;
  }
  EXPECT_EQ(out.find("chart patterns refused"), std::string::npos) << out;
}

// The storage-card watcher cannot watch a board without "dev": a fatal error at
// start-up, reported in the data directory before the reset.
TEST(VelmarBinary, FatalErrorIsAppendedToFatalLogAndEndsWith10) {
  struct Case {
    std::string dataDir;  // "" = the default under the board root
    std::string logPath;
  } cases[] = {{"", "usr/velmar/FATAL.LOG"}, {"data", "data/FATAL.LOG"}};
  for (const Case &c : cases) {
    Unit unit({"task_flush"}, false, c.dataDir);
    EXPECT_EQ(unit.waitExit(), 10);
    // This has to be read while the Unit is alive, because its destructor deletes the root. The
    // pattern must match the whole file, so exactly one record is accepted: a date line, then the
    // error line.
    std::string fatal = readFile(unit.root() + "/" + c.logPath);
    EXPECT_TRUE(std::regex_match(
        fatal,
        std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\nerror: .+ in [a-z_]+\.cpp at \d+\n)")))
        << fatal;
    std::string out = unit.out();
    EXPECT_TRUE(std::regex_search(out, std::regex(R"( 70 MAINTHREAD error: .+ in [a-z_]+\.cpp at \d+\r\n)"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(exit from file dd_power\.cpp line #\d+ status 10\r\n)"))) << out;
  }
}
