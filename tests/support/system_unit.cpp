/*
 * Runs the unit's executable as a child process on a temporary board root and drives it from the
 * test. SetUp builds the root and opens the key FIFO, Start forks the unit through Spawn, and
 * TearDown kills it and deletes the root unless the test failed. Keys go in through Hold; results
 * come back through the log, the buzzer file and the frame buffers that Shot reads. While
 * clockHeld_ is false, waits sleep in real time; while it is true, UnitSleep and StepUntil move
 * the unit's clock over two FIFOs. The switches Spawn reads must be set before Start.
 */
#include "system_unit.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/input.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/fb_host.h"
#include "screen_compare.h"
#include "screen_png.h"
#include "view_keys.h"

namespace systemtest {

using Clock = std::chrono::steady_clock;

bool EnterPrivateNetwork() {
  // Making a network namespace takes CAP_SYS_ADMIN. The user namespace made in the same call gives
  // an ordinary user that capability inside it, and with it the right to bring the loopback up.
  const int flags = geteuid() == 0 ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET;
  if (unshare(flags) != 0) return false;
  // Its loopback, brought up by ioctl.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq lo{};
  // Three bytes: the name and its terminator.
  std::memcpy(lo.ifr_name, "lo", 3);
  bool ok = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &lo) == 0;
  if (ok) {
    // SIOCSIFFLAGS replaces the whole set of flags, so IFF_UP is added to those just read.
    lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
    ok = ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
  }
  if (fd >= 0) close(fd);
  return ok;
}

// Reads the file afresh on each call, so a caller that polls sees what has been written since. A
// missing file and an empty one look the same.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void SystemUnitTest::SetUp() {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  const char *source = std::getenv("VELMAR_SOURCE_DIR");
  ASSERT_NE(build, nullptr);
  ASSERT_NE(source, nullptr);
  build_ = build;
  std::string pattern = "/tmp/velmar-" + rootName_ + "-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. root_ takes it
  // only once the directory exists.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + root_ + " > /dev/null").c_str()), 0);
  // Held open for reading and writing, the key FIFO never blocks us and never
  // shows the unit an end of input.
  keys_ = open((root_ + "/dev/input/event0").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(keys_, 0);
  std::system(("mkdir -p " + build_ + "/" + shotsDir_).c_str());
}

void SystemUnitTest::TearDown() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught, and waitpid returns only when the process is gone, so the unit no
    // longer writes into the root when it is deleted below.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (pty_ > 0) {
    kill(pty_, SIGTERM);
    waitpid(pty_, nullptr, 0);
  }
  if (keys_ >= 0) close(keys_);
  if (clockIn_ >= 0) close(clockIn_);
  if (clockOut_ >= 0) close(clockOut_);
  if (!HasFailure()) {
    std::system(("rm -rf " + root_).c_str());
    return;
  }
  // A failed test's board root stays, and with it the last screen the test
  // looked at: a test run again alone writes its kept shots over the failed
  // run's.
  std::string error;
  if (!lastShot_.empty()) SCREEN_bWritePng(root_ + "/last-shot.png", lastShot_, 800, 480, error);
  std::printf("the unit's board root, with its log and the last screen looked at (last-shot.png): %s\n",
              root_.c_str());
}

// The parent returns at once with the child's pid, before the program has necessarily started. A
// child that cannot get that far reports why by its exit status: 96 for the network, 97 for the
// exec, 98 for the redirected output. It leaves by _exit, which neither runs the test program's
// exit handlers nor flushes the stdio buffers copied by the fork.
pid_t SystemUnitTest::Spawn(const std::vector<std::string> &args, const std::string &logPath,
                            const std::string &errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", DataDir().c_str(), 1);
    setenv("VELMAR_FB_VSYNC", "0", 1);
    setenv("VELMAR_SPEEDUP", std::to_string(speedup_).c_str(), 1);
    // The value is a path without its ending: Start makes the FIFOs by adding ".in" and ".out" to
    // it.
    if (clockControl_) setenv("VELMAR_CLOCK_CONTROL", (root_ + "/tmp/clock").c_str(), 1);
    if (oneCore_) {
      // Such a unit outlives no test process: first in first out on its
      // core, it would take that core from everything after.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setenv("VELMAR_ONE_CORE", "1", 1);
      setenv("VELMAR_CLOCK_HELD", "1", 1);
    }
    // Mode "w" empties the files, so a second process given the same names wipes out the first
    // one's log.
    if (!freopen(logPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) {
      _exit(98);
    }
    if (privateNetwork_ && !EnterPrivateNetwork()) _exit(96);
    if (respectFileModes_) {
      // Gone from the bounding set, these stay gone for the program executed.
      prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }
    std::vector<char *> argv{const_cast<char *>(exe_.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe_.c_str(), argv.data());
    _exit(97);
  }
  return pid;
}

// Does not wait for the helper to make its ports; OpenSerialInput does that.
void SystemUnitTest::StartSerialPorts() {
  pty_ = fork();
  if (pty_ == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(98);
    execl((build_ + "/velmar-pty").c_str(), "velmar-pty", root_.c_str(), static_cast<char *>(nullptr));
    _exit(97);
  }
}

int SystemUnitTest::OpenSerialInput(const std::string &port) {
  const std::string in = root_ + "/tmp/serial/" + port + ".in";
  struct stat st {};
  // Waits for both the FIFO and the device, at most 500 looks 10 ms apart, about 5 s. If the FIFO
  // never appears, the open below fails with -1. If it is there, a write-only open blocks until
  // some process has it open for reading.
  for (int i = 0; i < 500 && (stat(in.c_str(), &st) != 0 || stat((root_ + "/dev/" + port).c_str(), &st) != 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return open(in.c_str(), O_WRONLY | O_CLOEXEC);
}

void SystemUnitTest::Start(const std::vector<std::string> &args) {
  // A second Start in the same test keeps the FIFOs it finds, since mkfifo fails on a path that
  // exists.
  if (clockControl_ && clockIn_ < 0) {
    // Held open for reading and writing at both ends, as the key FIFO is.
    const std::string path = root_ + "/tmp/clock";
    ASSERT_EQ(mkfifo((path + ".in").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((path + ".out").c_str(), 0600), 0);
    clockIn_ = open((path + ".in").c_str(), O_RDWR | O_CLOEXEC);
    clockOut_ = open((path + ".out").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(clockIn_, 0);
    ASSERT_GE(clockOut_, 0);
  }
  pid_ = Spawn(args, root_ + "/log.txt", root_ + "/err.txt");
}

// Sends one line and collects the answer up to its newline. The test holds both ends of the answer
// FIFO itself, so a unit that has died gives no end of input: the call then comes back empty only
// after the 60 seconds. Commands must not overlap, because an answer carries nothing here that
// ties it to its question.
std::string SystemUnitTest::ClockCommand(const std::string &line) {
  if (clockIn_ < 0) return "";
  const std::string text = line + "\n";
  if (write(clockIn_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
  std::string answer;
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    pollfd p{clockOut_, POLLIN, 0};
    // The short poll lets the loop look at the deadline ten times a second. Reading single bytes
    // afterwards leaves anything behind the newline in the FIFO.
    if (poll(&p, 1, 100) != 1) continue;
    char c = 0;
    if (read(clockOut_, &c, 1) != 1) return "";
    if (c == '\n') return answer;
    answer += c;
  }
  return "";
}

bool SystemUnitTest::ClockAnswer(const std::string &line, const std::string &state) {
  const std::string answer = ClockCommand(line);
  // rfind from position 0 tests the prefix only. For the state "held" and the answer "held 1250",
  // the number is read from index 5 and clockMs_ becomes 1250.
  if (answer.rfind(state + " ", 0) != 0) return false;
  clockMs_ = std::strtoll(answer.c_str() + state.size() + 1, nullptr, 10);
  return true;
}

bool SystemUnitTest::HoldClock() {
  // Without the right answer the flag goes false, and UnitSleep and Hold fall back to real-time
  // waits.
  clockHeld_ = ClockAnswer("hold", "held");
  return clockHeld_;
}

bool SystemUnitTest::StepClock(int ms) {
  clockHeld_ = ClockAnswer((jumpSteps_ ? "jump " : "step ") + std::to_string(ms), "held");
  return clockHeld_;
}

bool SystemUnitTest::RunClock() {
  const bool ok = ClockAnswer("run", "running");
  // On failure the flag stays as it was, since the clock may still be held.
  if (ok) clockHeld_ = false;
  return ok;
}

// Looks before the first step and again after the last, so a condition that already holds costs no
// unit time. Steps are not shortened to fit: with unitMs 250 and stepMs 100 it looks at 0, 100,
// 200 and 300 ms.
bool SystemUnitTest::StepUntil(const std::function<bool()> &done, int unitMs, int stepMs) {
  for (int t = 0; t < unitMs; t += stepMs) {
    if (done()) return true;
    if (!StepClock(stepMs)) {
      ADD_FAILURE() << "the unit's clock did not answer";
      return false;
    }
  }
  return done();
}

void SystemUnitTest::StepUntilStartTakesKeys() { StepUntilLog("T_N_HISTORY: sonar history running", 10000); }

bool SystemUnitTest::StepUntilLog(const std::string &text, int unitMs) {
  return StepUntil([&] { return Log().find(text) != std::string::npos; }, unitMs);
}

size_t SystemUnitTest::ViewsTakenIn() const {
  std::istringstream log(Log());
  size_t n = 0;
  for (std::string line; std::getline(log, line);)
    n += line.find("T_VIEW: view ") != std::string::npos && line.find(" taken in") != std::string::npos;
  return n;
}

// The returned function carries its own count between calls and adds stepMs per call without
// measuring time, so it must be called once per step of that size. It also holds this fixture's
// pointer and must not outlive it.
std::function<bool()> SystemUnitTest::ViewsStillFor(int stillMs, int stepMs) const {
  return [this, stillMs, stepMs, seen = ViewsTakenIn(), still = 0]() mutable {
    const size_t now = ViewsTakenIn();
    still = now == seen ? still + stepMs : 0;
    seen = now;
    // Strictly greater, because the first look counts a step before any time has passed. With
    // stillMs 1000 and stepMs 250, the fifth look reaches 1250 and holds, after four steps, which
    // is 1000 ms.
    return still > stillMs;
  };
}

bool SystemUnitTest::StepUntilViewsStill(int stillMs, int unitMs) {
  constexpr int kStepMs = 250;
  return StepUntil(ViewsStillFor(stillMs, kStepMs), unitMs, kStepMs);
}

void SystemUnitTest::StartHeldToNormalState(const std::vector<std::string> &args) {
  ASSERT_TRUE(clockControl_);
  Start(args);
  // Taken before anything is looked at, so that from here on the unit's time moves only by the
  // test's steps.
  ASSERT_TRUE(HoldClock()) << Log();
  ASSERT_TRUE(StepUntil([this] { return IsSplash(Shot()); }, 60000)) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to", 20000)) << Log();
}

void SystemUnitTest::StartHeldInSimulator(const std::vector<std::string> &args) {
  ASSERT_TRUE(clockControl_);
  Start(args);
  ASSERT_TRUE(HoldClock()) << Log();
  ASSERT_TRUE(StepUntil([this] { return IsSplash(Shot()); }, 60000)) << Log();
  StepUntilStartTakesKeys();
  for (U16 key : {KEY_M, KEY_DOWN}) {
    // Taken once for each key and not for each attempt, so a change that an earlier press brings
    // late still counts.
    const Screen before = Shot();
    bool bChanged = false;
    for (int attempt = 0; attempt < 3 && !bChanged; ++attempt) {
      Press(key);
      bChanged = StepUntil([&] { return Shot().px != before.px; }, 10000);
    }
    ASSERT_TRUE(bChanged) << "key " << key << " did not change the start-up screen\n" << Log();
  }
  Press(KEY_RIGHT);
  ASSERT_TRUE(StepUntilLog("STARTUP: system state 4", 20000)) << Log();
}

int SystemUnitTest::InUnitsNetwork(const std::string &command) const {
  // Enters the namespace through the unit's entry in /proc, so the unit must be running.
  return std::system(("nsenter --net=/proc/" + std::to_string(pid_) + "/ns/net " + command).c_str());
}

bool SystemUnitTest::AddUnitsEth0(const std::string &address) const {
  // The two ends of a veth pair carry traffic only while both are up, hence the second link
  // command. The && chain gives 0 only if each step worked.
  return InUnitsNetwork("sh -c 'ip link add eth0 type veth peer name eth0p && ip addr add " + address +
                        " dev eth0 && ip link set eth0p up && ip link set eth0 up'") == 0;
}

int SystemUnitTest::WaitExitOf(pid_t pid, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    int st = 0;
    // A process ended by a signal gives -1, the same as one still running at the deadline.
    if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

int SystemUnitTest::WaitExit(int seconds) {
  const int status = WaitExitOf(pid_, seconds);
  // The unit has been reaped. Clearing the pid keeps TearDown from signalling a number the system
  // may have given to another process.
  if (status >= 0) pid_ = -1;
  return status;
}

std::vector<uint32_t> SystemUnitTest::BuzzerTones() const {
  const std::string raw = ReadFile(root_ + "/dev/buzzer0");
  // Four bytes a tone in the host's byte order; an incomplete tone at the end is dropped, so 10
  // bytes give 2 tones.
  std::vector<uint32_t> tones(raw.size() / 4);
  if (!tones.empty()) std::memcpy(tones.data(), raw.data(), tones.size() * 4);
  return tones;
}

bool SystemUnitTest::WaitForLog(const std::string &text, int seconds) {
  return WaitUntil([&] { return Log().find(text) != std::string::npos; }, seconds);
}

bool SystemUnitTest::WaitUntil(const std::function<bool()> &done, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look after the deadline, so the condition is tested at least once even with a wait of
  // 0 seconds.
  return done();
}

Screen SystemUnitTest::Shot(const std::string &keepAs) {
  // Looks at a unit whose clock runs freely keep about the pace a look through
  // the screenshot tool had, unless the test asks for every look at once: a
  // test that looks again and again gives the unit its time between looks, and
  // looks no more often into the moments a view is half drawn (longer under
  // the sanitizers).
#ifdef VELMAR_SANITIZE
  constexpr auto kLookPace = std::chrono::milliseconds(60);
#else
  constexpr auto kLookPace = std::chrono::milliseconds(20);
#endif
  // Measured from the last look, not from now: a test that has spent longer than the pace on other
  // work does not wait here.
  if (!directShots_ && !clockHeld_) std::this_thread::sleep_until(lastLook_ + kLookPace);
  lastLook_ = Clock::now();
  Screen screen;
  std::string error;
  // Emptied first, so that after a failed look neither Keep nor TearDown writes an older screen as
  // if it were this one.
  lastShot_.clear();
  // A Screen is therefore either empty or exactly 384000 pixels, the size Screen::At insists on.
  if (!HOST_FB_bComposeScreen(root_, lastShot_, error) || lastShot_.size() != 800u * 480u) {
    lastShot_.clear();
    return screen;
  }
  screen.px.assign(lastShot_.begin(), lastShot_.end());
  Keep(keepAs);
  return screen;
}

void SystemUnitTest::Keep(const std::string &keepAs) {
  if (keepAs.empty()) return;
  std::string error;
  if (!lastShot_.empty()) SCREEN_bWritePng(build_ + "/" + shotsDir_ + "/" + keepAs, lastShot_, 800, 480, error);
}

// After a time-out this returns the last screen although it did not match, so a caller has to test
// the result again, as PressUntil does.
Screen SystemUnitTest::ShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs,
                                int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  Screen s;
  while (Clock::now() < end) {
    s = Shot();
    if (!s.empty() && pred(s)) {
      Keep(keepAs);  // the screenshot that matched, not a later one
      return s;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(shotPollMs_));
  }
  return s;
}

void SystemUnitTest::Press(U16 code) { Hold(code, 250); }

Screen SystemUnitTest::PressUntil(U16 code, const std::function<bool(const Screen &)> &pred, int seconds,
                                  int attempts) {
  Screen s;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Press(code);
    s = ShotWhen(pred, "", seconds);
    // The predicate runs a second time on the screen that matched, so it must give the same answer
    // for the same screen.
    if (!s.empty() && pred(s)) return s;
  }
  return s;
}

Screen SystemUnitTest::PressRoundUntil(U16 code, const std::function<bool(const Screen &)> &pred, int lookMs,
                                       int attempts) {
  Screen s;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Taken anew for each press, as the round has moved on since the last one.
    const Screen before = Shot();
    Press(code);
    // Only a wait: if nothing changes within the second, the looks below follow all the same. The
    // do loop makes at least one, even with lookMs 0.
    ShotWhen([&before](const Screen &now) { return now.px != before.px; }, "", 1);
    const auto end = Clock::now() + std::chrono::milliseconds(lookMs);
    do {
      s = Shot();
      if (!s.empty() && pred(s)) return s;
    } while (Clock::now() < end);
  }
  return s;
}

bool SystemUnitTest::PressUntilChanged(U16 code, int seconds, int attempts) {
  const Screen before = Shot();
  const Screen after =
      PressUntil(code, [&before](const Screen &x) { return !x.empty() && x.px != before.px; }, seconds, attempts);
  return !after.empty() && after.px != before.px;
}

Screen SystemUnitTest::StepShotWhen(const std::function<bool(const Screen &)> &pred, const std::string &keepAs,
                                    int unitMs) {
  Screen s;
  StepUntil(
      [&] {
        s = Shot();
        return !s.empty() && pred(s);
      },
      unitMs);
  // Keep writes lastShot_, which is the same look as s, since no other Shot has come between.
  if (!s.empty() && pred(s)) Keep(keepAs);
  return s;
}

Screen SystemUnitTest::StepShotEvery(const std::function<bool(const Screen &)> &pred, const std::string &keepAs,
                                     int unitMs, int stepMs) {
  Screen s;
  // Uses StepUntil's own result instead of asking the predicate again, so each screen is judged
  // once.
  const bool matched = StepUntil(
      [&] {
        s = Shot();
        return !s.empty() && pred(s);
      },
      unitMs, stepMs);
  if (matched) Keep(keepAs);
  return s;
}

// Needs a screen that differs from before, then two equal looks in a row. If before is A and the
// looks show A, B, B, the change is seen at 100 ms and the third look returns at 200 ms. With
// unitMs 2000 it gives up after 21 looks.
Screen SystemUnitTest::Settled(const Screen &before, int unitMs) {
  constexpr int kLookMs = 100;
  Screen last;
  bool changed = false;
  for (int t = 0;; t += kLookMs) {
    Screen now = Shot();
    changed = changed || (!now.empty() && now.px != before.px);
    // Two failed looks are equal as well; the test for an empty last keeps them from passing as a
    // still screen.
    if (changed && !last.empty() && now.px == last.px) return now;
    last = std::move(now);
    if (t >= unitMs) return last;
    UnitSleep(kLookMs);
  }
}

bool SystemUnitTest::PressUntilDone(U16 code, const std::function<bool()> &done, int seconds, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Press(code);
    if (WaitUntil(done, seconds)) return true;
  }
  return false;
}

void SystemUnitTest::SplashToSimulator(const Screen &splash) {
  const Screen menu = PressUntil(KEY_M, [&splash](const Screen &x) { return !x.empty() && x.px != splash.px; });
  // An empty menu would make any screen count as a change in the next wait.
  ASSERT_FALSE(menu.empty());
  PressUntil(KEY_DOWN, [&menu](const Screen &x) { return !x.empty() && x.px != menu.px; });
  Press(KEY_RIGHT);
}

void SystemUnitTest::UnitSleep(int ms) {
  if (clockHeld_) {
    EXPECT_TRUE(StepClock(ms)) << "the unit's clock took no step";
    return;
  }
  // At a speed-up of 4, 250 ms of unit time is a real sleep of 63 ms, rounded up so that a key is
  // not held too short.
  std::this_thread::sleep_for(std::chrono::milliseconds(RealMs(ms)));
}

void SystemUnitTest::KeysTaken() {
  // Until the unit's key reader has read the FIFO (at most two seconds, a
  // unit that does not read keys any more): a press that waits there while
  // the test steps the clock would reach the unit later than the test meant,
  // and on a loaded machine its hold time and the pause before the next key
  // would follow the machine's pace.
  const auto end = Clock::now() + std::chrono::seconds(2);
  // FIONREAD gives the bytes still waiting in the FIFO; 0 means they have been read. A failing
  // call ends the wait too.
  for (int unread = 1; Clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
    if (ioctl(keys_, FIONREAD, &unread) != 0 || unread == 0) return;
}

// Writes a press, lets ms of unit time pass, then writes the release, waiting after each write
// until the FIFO is empty. With the clock held, a Press therefore moves the unit by 250 + 150 =
// 400 ms.
void SystemUnitTest::Hold(U16 code, int ms) {
  // With the clock held, the unit sees the release only in the time the step
  // after it gives; running, the pause comes before the next press.
  if (!clockHeld_) std::this_thread::sleep_until(lastRelease_ + std::chrono::milliseconds(RealMs(150)));
  unsigned char buf[64];
  size_t n = VIEW_nEncodeKey(code, 1, buf, sizeof buf);
  // One write of at most 64 bytes is atomic on a FIFO, so events from the key tool cannot land in
  // the middle of these.
  ASSERT_EQ(write(keys_, buf, n), static_cast<ssize_t>(n));
  KeysTaken();
  UnitSleep(ms);
  n = VIEW_nEncodeKey(code, 0, buf, sizeof buf);
  ASSERT_EQ(write(keys_, buf, n), static_cast<ssize_t>(n));
  KeysTaken();
  lastRelease_ = Clock::now();
  if (clockHeld_) UnitSleep(150);
}

bool IsSplash(const Screen &s) {
  constexpr uint16_t kWhite = 0xFFFF, kRowFill = 0xD6DF, kGrey = 0x8C94;
  // Rows count upwards, so 0 to 20 is the bottom edge. Count throws on an empty screen, so a
  // failed look is reported as an error and not taken for another screen.
  return s.Count(kGrey, 280, 180, 520, 330) > 500 && s.Count(kWhite, 200, 0, 600, 20) > 50 &&
         s.Count(kRowFill, 0, 0, 799, 479) == 0;
}

bool SystemUnitTest::InsertDemoCard() {
  const std::string card = root_ + "/cards/demo";
  // SetUp has already asserted that the variable is set; a string cannot be built from null.
  const std::string source = std::getenv("VELMAR_SOURCE_DIR");
  return std::system(("mkdir -p " + card + "/RODUVIDI/CHARTS && " + build_ + "/velmar-chartgen " + card +
                      "/RODUVIDI/CHARTS/DEMO.NV2 --demo && " + source + "/tools/board/velmar-card " + root_ +
                      " insert 0 " + card)
                         .c_str()) == 0;
}

int ChartScaleBarX(const Screen &s) {
  if (s.empty()) return -1;
  constexpr uint16_t kDark = 0x0000, kLight = 0x4A4A;
  for (int x = 0; x < 200; ++x) {
    bool bBar = true;
    // The dark and the light column must stand side by side in all 21 rows from 230 to 250, so
    // text or a chart line crossing the area seldom passes. The leftmost match wins.
    for (int y = 230; y <= 250 && bBar; ++y) bBar = s.At(x, y) == kDark && s.At(x + 1, y) == kLight;
    if (bBar) return x;
  }
  return -1;
}

bool IsFullChartView(const Screen &s) {
  // The test for an empty screen comes first because Count would throw. 150000 is about 39 % of
  // the 384000 pixels.
  if (s.empty() || s.Count(0xFFFF, 0, 0, 799, 479) < 150000 || ChartScaleBarX(s) < 0) return false;
  // A column with more than 400 of its 480 pixels black is taken for a split line; shorter black
  // strokes of the chart pass.
  for (int x = 200; x < 600; ++x)
    if (s.Count(0x0000, x, 0, x, 479) > 400) return false;
  return true;
}

int SystemUnitTest::KeyTool(const std::vector<std::string> &keys) {
  std::string command = "VELMAR_SPEEDUP=" + std::to_string(speedup_) + " " + build_ + "/velmar-key " + root_;
  for (const std::string &k : keys) command += " " + k;
  const int status = std::system(command.c_str());
  // system returns a wait status, not the exit code itself; -1 stands for a shell that could not
  // be run or ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Spot ColourCentre(const Screen &s, uint16_t colour, int x0, int y0, int x1, int y1) {
  Spot c;
  long sx = 0, sy = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (s.At(x, y) == colour) {
        sx += x;
        sy += y;
        ++c.n;
      }
  if (c.n > 0) {
    // The mean of the coordinates, cut to a whole number: pixels at x 10 and 11 give 10. For a
    // ring or two separate patches the point can lie on another colour.
    c.x = static_cast<int>(sx / c.n);
    c.y = static_cast<int>(sy / c.n);
  }
  return c;
}

}  // namespace systemtest
