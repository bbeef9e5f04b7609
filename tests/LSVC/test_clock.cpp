// The runtime clock: units, deadlines and timer settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"

namespace {

// Milliseconds since the process pid started, from the kernel's counts since
// the system started (-1 when they cannot be read).
long long AgeMs(pid_t pid) {
  std::ifstream uptime("/proc/uptime");
  double up = 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!(uptime >> up) || !std::getline(stat, line)) return -1;
  // The fields after the name, which may hold spaces, in brackets: the
  // start time is the 22nd field of the line, the 20th after the name.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 0; i < 20 && rest >> field; ++i) {
  }
  return static_cast<long long>(up * 1000) - std::stoll(field) * 1000 / sysconf(_SC_CLK_TCK);
}

TEST(Clock, UnitsAgreeAndCountFromTheClockStart) {
  const U64 ns = L_CLOCK_qwGetTimeInNans();
  const U64 us = L_CLOCK_qwGetTimeInMicros();
  const U64 ms = L_CLOCK_qwGetTimeInMillis();
  EXPECT_LE(ns / 1000, us);
  EXPECT_LE(us / 1000, ms);
  // Counted from the program's start, not the system's: the clock starts
  // with the program's static objects, so no earlier than its process (or,
  // for a case run in a child of the test program, that child's parent).
  const long long age = std::max(AgeMs(getpid()), AgeMs(getppid()));
  ASSERT_GE(age, 0);
  EXPECT_LE(static_cast<long long>(ms), age + 20);
  EXPECT_LE(L_CLOCK_qwGetTimeInMillis(), L_CLOCK_qwGetTimeInTicks());
  L_CLOCK_Sleep(20);
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - ms, 20u);
  // The free-running timers lie between readings of the clock taken around
  // them, however long the thread is held up in between.
  const U64 usBefore = L_CLOCK_qwGetTimeInMicros();
  const U32 tick200 = H_TICK_u32ReadFreeRunningTimer();
  const U64 usAfter = L_CLOCK_qwGetTimeInMicros();
  EXPECT_GE(tick200 + 1, usBefore / 200);
  EXPECT_LE(tick200, usAfter / 200 + 1);
  const U64 msBefore = L_CLOCK_qwGetTimeInMillis();
  const U32 tickMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  const U64 msAfter = L_CLOCK_qwGetTimeInMillis();
  EXPECT_GE(tickMs + 1, msBefore);
  EXPECT_LE(tickMs, msAfter + 1);
}

// Deadlines are of unit time: the reading now plus the span.
TEST(Clock, DeadlinesCarryNanosecondsIntoSeconds) {
  for (S32 ticks : {0, 1, 999, 1000, 1999, 123456}) {
    SCOPED_TRACE(ticks);
    struct timespec deadline;
    const long long before = static_cast<long long>(L_CLOCK_qwGetTimeInMillis());
    L_CLOCK_PrepTimeoutTicks(&deadline, ticks);
    EXPECT_GE(deadline.tv_nsec, 0);
    EXPECT_LT(deadline.tv_nsec, 1000000000L);
    const long long diffMs = deadline.tv_sec * 1000LL + deadline.tv_nsec / 1000000LL - before;
    EXPECT_GE(diffMs, ticks);
    EXPECT_LE(diffMs, ticks + 1000);  // only a gross error; the thread may be held up
  }
  struct timespec deadline;
  const long long before = static_cast<long long>(L_CLOCK_qwGetTimeInMillis() / 1000);
  L_CLOCK_PrepTimeoutSeconds(&deadline, 3);
  EXPECT_GE(deadline.tv_sec - before, 3);
  EXPECT_LE(deadline.tv_sec - before, 4);
}

TEST(Clock, TimerSettingsRoundTrip) {
  struct itimerspec it;
  L_CLOCK_StoreTimerspec(&it, 1500, 40);
  EXPECT_EQ(1, it.it_value.tv_sec);
  EXPECT_EQ(500000000L, it.it_value.tv_nsec);
  EXPECT_EQ(0, it.it_interval.tv_sec);
  EXPECT_EQ(40000000L, it.it_interval.tv_nsec);
  EXPECT_EQ(1500, L_CLOCK_ScanTimerspec(&it));
  it.it_value.tv_nsec = 499999;  // rounded to the nearest millisecond
  EXPECT_EQ(1000, L_CLOCK_ScanTimerspec(&it));
  it.it_value.tv_nsec = 500000;
  EXPECT_EQ(1001, L_CLOCK_ScanTimerspec(&it));
}

TEST(Clock, RawTimeInMilliseconds) {
  struct timeval tv;
  const int ms = lm_gettime(&tv);
  // An int of milliseconds wraps after about 24 days of uptime.
  EXPECT_EQ(static_cast<int>(static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000), ms);
}

// The cores a thread may run on.
std::vector<int> AllowedCores() {
  cpu_set_t set;
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cores.push_back(c);
  return cores;
}

// Units on one core run side by side spread evenly over the cores they may
// use: four on two cores take two each, even when their process ids are all
// even (by the id alone, they would all share one core). The units are this
// test program run again (its clock starts with its static objects, so only
// a new program makes the one-core choice): each tells the core it is on,
// then keeps it until its standard input ends.
TEST(ClockOneCore, UnitsSideBySideSpreadEvenlyOverTheirCores) {
  if (const char *report = std::getenv("VELMAR_TEST_CORE_REPORT")) {
    const std::vector<int> mine = AllowedCores();
    dprintf(std::atoi(report), "%d\n", mine.size() == 1 ? mine[0] : -1);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return;
  }
  const std::vector<int> allowed = AllowedCores();
  if (allowed.size() < 2) GTEST_SKIP() << "one core only";
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(allowed[0], &two);
  CPU_SET(allowed[1], &two);
  ASSERT_EQ(0, sched_setaffinity(0, sizeof two, &two));
  char dir[] = "/tmp/velmar-cores-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::map<int, int> units;  // by core
  std::vector<pid_t> children;
  std::vector<int> holds;
  for (int i = 0; i < 4; ++i) {
    int report[2], hold[2];
    ASSERT_EQ(0, pipe(report));
    ASSERT_EQ(0, pipe(hold));
    pid_t child = -1;
    for (int tries = 0; tries < 1000 && child < 0; ++tries) {
      child = fork();
      if (child == 0 && getpid() % 2 != 0) _exit(0);  // an odd id: another try
      if (child > 0 && child % 2 != 0) {
        waitpid(child, nullptr, 0);
        child = -1;
      }
    }
    ASSERT_GT(child, -1) << "no even process id";
    if (child == 0) {
      dup2(hold[0], 0);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      close(hold[1]);
      close(report[0]);
      setenv("VELMAR_TEST_CORE_REPORT", std::to_string(report[1]).c_str(), 1);
      setenv("VELMAR_ONE_CORE", "1", 1);
      setenv("TMPDIR", dir, 1);
      execl("/proc/self/exe", "unit", "--gtest_filter=ClockOneCore.UnitsSideBySideSpreadEvenlyOverTheirCores",
            static_cast<char *>(nullptr));
      _exit(127);
    }
    children.push_back(child);
    close(hold[0]);
    close(report[1]);
    holds.push_back(hold[1]);
    // The next unit starts once this one holds its core.
    struct pollfd p {report[0], POLLIN, 0};
    char line[16] = {};
    ASSERT_EQ(1, poll(&p, 1, 30000)) << "unit " << i << " told no core";
    ASSERT_GT(read(report[0], line, sizeof line - 1), 0);
    close(report[0]);
    ++units[std::atoi(line)];
  }
  for (int fd : holds) close(fd);
  for (pid_t child : children) {
    int status = 0;
    EXPECT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(2, units[allowed[0]]) << "units on core " << allowed[0];
  EXPECT_EQ(2, units[allowed[1]]) << "units on core " << allowed[1];
}

}  // namespace
