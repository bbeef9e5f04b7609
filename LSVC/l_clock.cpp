// The runtime's clock: the monotonic clock counted from its first reading,
// running VELMAR_SPEEDUP times faster when the environment asks for it, and
// held still or stepped by tests.
//
// Unit time is what every reading gives; every timed wait keeps a deadline of
// unit time and sleeps on the monotonic clock until the moment the clock will
// reach it, looking again when it wakes, since a hold, a step or a new factor
// moves that moment. The factor, the limit and the point where they took effect
// are kept together under a sequence count, so that a change (tests) never
// makes a reading jump.
#include "LSVC/l_clock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr U64 NANOS_PER_SEC = 1000000000ull;
constexpr U32 MAX_SPEEDUP = 1000;

U64 s_u64Nanos(const struct timespec &ts) {
  return static_cast<U64>(ts.tv_sec) * NANOS_PER_SEC + static_cast<U64>(ts.tv_nsec);
}

U64 s_u64RawNanos() {
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  return s_u64Nanos(ts);
}

constexpr U64 NO_LIMIT = ~0ull;
// A clock held at its limit runs on by itself after this much real time, so a
// hold nobody ends (a test that died) never stops the unit's waits for ever.
constexpr U64 HOLD_MAX_RAW = 60ull * NANOS_PER_SEC;
// While a limit is set, waits look at the clock again at least this often (real
// time), so that a step or the end of a hold reaches them.
constexpr U64 HELD_POLL_RAW = 5000000ull;

// Unit time = unitBase + (raw - rawBase) * speedup, up to limit (a hold or the
// end of a step), where it stays for at most HOLD_MAX_RAW. Odd sequence: being
// changed.
struct RATE {
  std::atomic<U32> seq{0};
  std::atomic<U64> rawBase{0};
  std::atomic<U64> unitBase{0};
  std::atomic<U32> speedup{1};
  std::atomic<U64> limit{NO_LIMIT};
  std::atomic<U32> changes{0};  // how many changes of course there have been
};

void s_vControl(std::string path);

// Wakes are counted (s_wakes) only where something looks for quiet: a unit
// whose clock a test controls, or a test that waits for quiet itself. A unit
// a person runs pays nothing for them on every lock it lets go.
std::atomic<bool> s_bCountWakes{false};

// The test's choice of a unit on one core (L_CLOCK_bOneCore).
std::atomic<bool> s_bOneCore{false};

bool s_bEnvIsOne(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// The core for a unit on one core, of those it may use: the first free of a
// few places on each, so that units run side by side spread evenly over them
// (picked by the process id alone, three or four of four units would share
// one of two cores in more than half the runs). A place is a lock on a
// file of the temporary directory, held while the unit runs and gone with it
// however it ends. With every place taken, or no lock to be had, the process
// id picks.
int s_iFreeCore(const std::vector<int> &cores) {
  const size_t first = static_cast<size_t>(getpid()) % cores.size();
  const char *tmp = std::getenv("TMPDIR");
  const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  constexpr int PLACES = 8;
  for (int place = 0; place < PLACES; ++place)
    for (size_t i = 0; i < cores.size(); ++i) {
      const int core = cores[(first + i) % cores.size()];
      const std::string path = dir + "/velmar-core-" + std::to_string(core) + "-" + std::to_string(place) + ".lock";
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) return core;  // kept open: the place stays taken
      close(fd);
    }
  return cores[first];
}

// Every thread made from now on runs on the one core the calling thread is
// put on.
void s_vTakeOneCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) == 0) return;
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cores.push_back(c);
  const int core = s_iFreeCore(cores);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0)
    std::fprintf(stderr, "clock: the unit could not take core %d alone: %s\n", core, std::strerror(errno));
}

RATE &s_rate() {
  // The first reading by any clock function starts the clock, at the factor
  // the environment gives (read once), and the control channel a test asks for.
  static RATE *const rate = [] {
    static RATE r;
    r.speedup = L_CLOCK_u32SpeedupOf(std::getenv("VELMAR_SPEEDUP"));
    r.rawBase = s_u64RawNanos();
    if (s_bEnvIsOne("VELMAR_ONE_CORE")) {
      s_vTakeOneCore();
      s_bOneCore.store(true);
    }
    const char *control = std::getenv("VELMAR_CLOCK_CONTROL");
    if (control != nullptr && *control != '\0') {
      s_bCountWakes.store(true);
      // Held from the first reading (VELMAR_CLOCK_HELD=1), the unit's start
      // takes none of its time, however long its threads take to begin.
      if (s_bEnvIsOne("VELMAR_CLOCK_HELD")) r.limit = 0;
      // The clock starts before the signal thread: the control thread is born
      // with the stop signals blocked, so that they stay with that thread (one
      // taken here would end the unit without its shut-down).
      sigset_t stops, before;
      sigemptyset(&stops);
      sigaddset(&stops, SIGTERM);
      sigaddset(&stops, SIGINT);
      sigaddset(&stops, SIGHUP);
      pthread_sigmask(SIG_BLOCK, &stops, &before);
      std::thread(s_vControl, std::string(control)).detach();
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    return &r;
  }();
  return *rate;
}

struct SNAPSHOT {
  U64 rawBase, unitBase;
  U32 speedup;
  U64 limit;
};

SNAPSHOT s_snapshot() {
  RATE &r = s_rate();
  for (;;) {
    const U32 before = r.seq.load(std::memory_order_acquire);
    if ((before & 1u) != 0) continue;
    SNAPSHOT s{r.rawBase.load(std::memory_order_acquire), r.unitBase.load(std::memory_order_acquire),
               r.speedup.load(std::memory_order_acquire), r.limit.load(std::memory_order_acquire)};
    if (r.seq.load(std::memory_order_acquire) == before) return s;
  }
}

// A span of unit time as monotonic time, rounded up: a wait never ends early.
U64 s_u64RawSpan(U64 unitNanos, U32 speedup) { return (unitNanos + speedup - 1) / speedup; }

// The monotonic time at which a held clock runs on by itself.
U64 s_u64RawRelease(const SNAPSHOT &s) {
  return s.rawBase + s_u64RawSpan(s.limit - s.unitBase, s.speedup) + HOLD_MAX_RAW;
}

U64 s_u64UnitAt(const SNAPSHOT &s, U64 raw) {
  const U64 free = s.unitBase + (raw > s.rawBase ? (raw - s.rawBase) * s.speedup : 0);
  if (free <= s.limit) return free;
  const U64 release = s_u64RawRelease(s);
  return raw <= release ? s.limit : s.limit + (raw - release) * s.speedup;
}

// The monotonic time at which the clock reaches unit, as things stand now
// (a later hold, step or speed-up changes it: waits look again).
U64 s_u64RawWhen(const SNAPSHOT &s, U64 unit) {
  if (unit <= s.unitBase) return s.rawBase;
  if (unit <= s.limit) return s.rawBase + s_u64RawSpan(unit - s.unitBase, s.speedup);
  return s_u64RawRelease(s) + s_u64RawSpan(unit - s.limit, s.speedup);
}

U64 s_u64UnitOf(const struct timespec *tsptr) { return s_u64Nanos(*tsptr); }

void s_vSetNanos(struct timespec *tsptr, U64 nanos) {
  tsptr->tv_sec = static_cast<time_t>(nanos / NANOS_PER_SEC);
  tsptr->tv_nsec = static_cast<long>(nanos % NANOS_PER_SEC);
}

// The monotonic time a wait for the unit deadline sleeps until before it looks
// again; 0 when the deadline has passed. bPoll: the wait may miss a change of
// the clock's course, so while a limit is set it looks again every
// HELD_POLL_RAW as well.
U64 s_u64RawWake(U64 unitDeadline, bool bPoll = true) {
  const SNAPSHOT s = s_snapshot();
  const U64 raw = s_u64RawNanos();
  if (s_u64UnitAt(s, raw) >= unitDeadline) return 0;
  U64 wake = s_u64RawWhen(s, unitDeadline);
  if (bPoll && s.limit != NO_LIMIT) wake = std::min(wake, raw + HELD_POLL_RAW);
  return std::max(wake, raw + 1);
}

// The waits a change of the clock's course wakes, so that each sleeps again
// until the moment its deadline now comes. Without it a wait whose deadline
// lay beyond a hold saw a step only at its next look, up to HELD_POLL_RAW of
// real time late (tens of milliseconds of the unit's time at a test's pace),
// and what it then did (a sonar ping's time stamp) followed that look's phase.
// The sleeps wait on a condition of the clock's own, which a change signals
// under its mutex, so none misses one; L_CLOCK_iCondWait's waits are on their
// callers' conditions, signalled without their mutexes, so a change that
// comes as one begins can be missed, and they still look every HELD_POLL_RAW.
// Each wait is noted with its deadline, so that a step taken by jumps
// (L_CLOCK_vJump) knows the next moment something is due.
struct TIMED_WAIT {
  pthread_cond_t *cond;
  U64 deadline;
  bool operator==(const TIMED_WAIT &o) const { return cond == o.cond && deadline == o.deadline; }
};
struct WAKERS {
  pthread_mutex_t sleepMutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t sleepCond;
  std::mutex mutex;
  std::vector<TIMED_WAIT> waits;
  WAKERS() { CLOCK_internalInitCond(&sleepCond); }
};
WAKERS &s_wakers() {
  // Never destroyed: a detached thread may still sleep while the program ends.
  static WAKERS *const w = new WAKERS;
  return *w;
}

void s_vWakeWaits() {
  WAKERS &w = s_wakers();
  pthread_mutex_lock(&w.sleepMutex);
  pthread_cond_broadcast(&w.sleepCond);
  pthread_mutex_unlock(&w.sleepMutex);
  std::lock_guard<std::mutex> g(w.mutex);
  for (const TIMED_WAIT &t : w.waits)
    if (t.cond != &w.sleepCond) pthread_cond_broadcast(t.cond);
}

void s_vNoteWait(const TIMED_WAIT &t) {
  WAKERS &w = s_wakers();
  std::lock_guard<std::mutex> g(w.mutex);
  w.waits.push_back(t);
}

void s_vForgetWait(const TIMED_WAIT &t) {
  WAKERS &w = s_wakers();
  std::lock_guard<std::mutex> g(w.mutex);
  const auto it = std::find(w.waits.begin(), w.waits.end(), t);
  if (it != w.waits.end()) w.waits.erase(it);
}

// The earliest deadline of a wait after unit; NO_LIMIT when none.
U64 s_u64NextDeadline(U64 unit) {
  WAKERS &w = s_wakers();
  std::lock_guard<std::mutex> g(w.mutex);
  U64 next = NO_LIMIT;
  for (const TIMED_WAIT &t : w.waits)
    if (t.deadline > unit) next = std::min(next, t.deadline);
  return next;
}

// How many times a runtime primitive has made a waiting thread runnable (or
// may have). A look for quiet reads the threads one after another, so a
// thread read asleep can be woken by one read later that is asleep again by
// its turn; a look during which this count moved is not taken as quiet. The
// count moves after the wake, while the waker still runs: moved before it,
// it could fall before a look that then saw neither thread at work.
std::atomic<U64> s_wakes{0};

// On one core (L_CLOCK_bOneCore) a change of course and the wakes it brings
// are one step: the changer outranks every thread of the unit meanwhile, so
// that none it wakes runs before the last is woken, and the woken then take
// their turns by priority, as at a tick of the unit's own clock. The control
// thread, time-shared, can lose the core to other processes between the new
// reading and its wakes, and a task that looked at the clock in that gap
// could run ahead of the ones woken in turn (in a run under load the ping
// task took the transducer's news 5 ms of the unit's time early, and the
// picture differed). Nothing in the step allocates, so it never spins for a
// lock of the sanitizers.
struct ONE_STEP {
  int policy = SCHED_OTHER;
  struct sched_param before {};
  bool raised = false;
  ONE_STEP() {
    if (!s_bOneCore.load() || pthread_getschedparam(pthread_self(), &policy, &before) != 0) return;
    struct sched_param top {};
    top.sched_priority = sched_get_priority_max(SCHED_FIFO);
    raised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &top) == 0;
  }
  ~ONE_STEP() {
    if (raised) pthread_setschedparam(pthread_self(), policy, &before);
  }
  ONE_STEP(const ONE_STEP &) = delete;
  ONE_STEP &operator=(const ONE_STEP &) = delete;
};

// Sets the clock's course from now: the factor (0: kept) and the limit, free,
// a span ahead of the reading now, or kept.
// AT: the reading goes on to the unit time given at once (a jump) and holds
// there.
enum class LIMIT { KEEP, FREE, AHEAD, AT };
// Returns the count of changes with this one.
U32 s_u32Change(U32 speedup, LIMIT how, U64 ahead) {
  const ONE_STEP step;
  static std::mutex writers;
  std::lock_guard<std::mutex> g(writers);
  RATE &r = s_rate();
  const SNAPSHOT before = s_snapshot();
  const U64 raw = s_u64RawNanos();
  const U64 unit = s_u64UnitAt(before, raw);
  U64 limit = before.limit;
  if (how == LIMIT::FREE) limit = NO_LIMIT;
  if (how == LIMIT::AHEAD) limit = ahead > NO_LIMIT - unit ? NO_LIMIT - 1 : unit + ahead;
  // A limit already passed (a hold that ran on by itself) ends.
  if (how == LIMIT::KEEP && limit != NO_LIMIT && unit >= limit && raw > s_u64RawRelease(before)) limit = NO_LIMIT;
  const U64 from = how == LIMIT::AT ? std::max(unit, ahead) : unit;
  if (how == LIMIT::AT) limit = from;
  r.seq.fetch_add(1, std::memory_order_acq_rel);
  r.rawBase.store(raw, std::memory_order_release);
  r.unitBase.store(from, std::memory_order_release);
  r.speedup.store(speedup != 0 ? speedup : before.speedup, std::memory_order_release);
  r.limit.store(limit, std::memory_order_release);
  r.seq.fetch_add(1, std::memory_order_acq_rel);
  const U32 count = r.changes.fetch_add(1, std::memory_order_acq_rel) + 1;
  s_vWakeWaits();
  s_wakes.fetch_add(1, std::memory_order_acq_rel);
  return count;
}

void s_vChange(U32 speedup, LIMIT how, U64 ahead) { s_u32Change(speedup, how, ahead); }

void s_vAddNanos(struct timespec *tsptr, U64 nanos) {
  tsptr->tv_sec += static_cast<time_t>(nanos / NANOS_PER_SEC);
  tsptr->tv_nsec += static_cast<long>(nanos % NANOS_PER_SEC);
  if (tsptr->tv_nsec >= static_cast<long>(NANOS_PER_SEC)) {
    tsptr->tv_sec += 1;
    tsptr->tv_nsec -= static_cast<long>(NANOS_PER_SEC);
  }
}

void s_vSleepUntilRaw(const struct timespec &deadline) {
  // Absolute deadline, so that interruptions by signals do not stretch the sleep.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// A thread's /proc stat line: its state letter, its name and the processor
// time it has had (clock ticks, user and system).
struct THREAD_STAT {
  char cState = 0;
  std::string name;
  unsigned long long cpuTicks = 0;
};

// Reads the stat line of the open file fd from its start; FALSE when the
// thread has ended or the line is not one.
bool s_bReadThreadStat(int fd, THREAD_STAT *pStat) {
  char line[512];
  const ssize_t n = pread(fd, line, sizeof line - 1, 0);
  if (n <= 0) return false;
  line[n] = '\0';
  // The name is in brackets and may itself hold ")".
  const char *open = std::strchr(line, '(');
  const char *end = std::strrchr(line, ')');
  if (open == nullptr || end == nullptr || end < open || end[1] != ' ' || end[2] == '\0') return false;
  pStat->cState = end[2];
  pStat->name.assign(open + 1, end);
  // After the state: ppid pgrp session tty tpgid flags and four fault
  // counts, then the user and system time.
  const char *p = end + 3;
  for (int field = 0; field < 10 && *p != '\0'; ++field) {
    while (*p == ' ') ++p;
    while (*p != ' ' && *p != '\0') ++p;
  }
  char *next = nullptr;
  const unsigned long long user = std::strtoull(p, &next, 10);
  if (next == p) return true;
  p = next;
  const unsigned long long sys = std::strtoull(p, &next, 10);
  if (next != p) pStat->cpuTicks = user + sys;
  return true;
}

bool s_bThreadStat(const char *pcPath, THREAD_STAT *pStat) {
  const int fd = open(pcPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = s_bReadThreadStat(fd, pStat);
  close(fd);
  return ok;
}

// The unit's threads as the looks find them: /proc/self/task and each
// thread's stat file stay open from one look to the next and are read again
// from their start. Opened anew for each look, some fifty files a
// millisecond, their lookups and allocations cost more processor than all
// the unit's own work while a test stepped its clock.
struct THREAD_FILES {
  std::mutex mutex;
  pid_t owner = 0;  // a child forked from the process opens its own
  DIR *tasks = nullptr;
  std::vector<std::pair<long, int>> stats;  // thread id, its open stat file
};
THREAD_FILES &s_threadFiles() {
  static THREAD_FILES f;
  return f;
}

// The stat file of thread tid, opened on its first look; -1 when the thread
// has gone. A file whose thread ended (its number may be another's by now) is
// closed and the number opened again.
int s_iThreadStatFile(THREAD_FILES &files, long tid, THREAD_STAT *pStat) {
  auto it = std::find_if(files.stats.begin(), files.stats.end(), [tid](const auto &s) { return s.first == tid; });
  if (it != files.stats.end()) {
    if (s_bReadThreadStat(it->second, pStat)) return it->second;
    close(it->second);
    files.stats.erase(it);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!s_bReadThreadStat(fd, pStat)) {
    close(fd);
    return -1;
  }
  files.stats.emplace_back(tid, fd);
  return fd;
}

// The threads that said they work back to back (L_CLOCK_vWorksBackToBack);
// 0 marks a free place. There are only ever one or two of them.
constexpr size_t MAX_BACK_TO_BACK = 8;
std::atomic<long> s_backToBack[MAX_BACK_TO_BACK];

bool s_bWorksBackToBack(long tid) {
  for (const std::atomic<long> &t : s_backToBack)
    if (t.load(std::memory_order_acquire) == tid) return true;
  return false;
}

// Looks at the unit's threads once: the first of them found running or
// waiting for a processor (state R), or for a disk (state D: a file read at
// the unit's start is work under way), or 0 when none is. Only the unit's own
// threads count, which carry the program's name: a library's workers name
// themselves and work for one of them (the 3-D view's renderer). A thread
// that works back to back by design is not waited for; any other is, however
// long a draw takes on a slow build or a loaded machine: a step that stood
// while a view was still being drawn let the test step again at once, and
// the view fell behind the unit's time.
long s_lRunningThread() {
  static const std::string program = [] {
    THREAD_STAT st;
    return s_bThreadStat("/proc/self/stat", &st) ? st.name : std::string();
  }();
  const long self = gettid();
  THREAD_FILES &files = s_threadFiles();
  std::lock_guard<std::mutex> g(files.mutex);
  if (files.owner != getpid()) {
    if (files.tasks != nullptr) closedir(files.tasks);
    for (const auto &s : files.stats) close(s.second);
    files.stats.clear();
    files.tasks = opendir("/proc/self/task");
    files.owner = getpid();
  }
  if (files.tasks == nullptr) return 0;
  rewinddir(files.tasks);
  long running = 0;
  std::vector<long> listed;
  while (const dirent *e = readdir(files.tasks)) {
    const long tid = std::atol(e->d_name);
    if (tid <= 0) continue;
    listed.push_back(tid);
    if (tid == self || running != 0) continue;
    THREAD_STAT st;
    if (s_iThreadStatFile(files, tid, &st) < 0 || st.name != program) continue;
    if ((st.cState == 'R' || st.cState == 'D') && !s_bWorksBackToBack(tid)) running = tid;
  }
  // The files of threads that have ended are closed.
  files.stats.erase(std::remove_if(files.stats.begin(), files.stats.end(),
                                   [&listed](const auto &s) {
                                     if (std::find(listed.begin(), listed.end(), s.first) != listed.end()) return false;
                                     close(s.second);
                                     return true;
                                   }),
                    files.stats.end());
  return running;
}

// A held clock stands for the test once the unit has done what the time up
// to the hold brought: its tasks woken late in a step may still be at work
// when the clock reaches its end, more so on a loaded machine. That is when
// a look finds no thread of the unit running and no runtime primitive woke
// a thread while it looked (a task that wakes another makes it runnable
// before it sleeps itself, but the look reads the threads one after another
// and can read the woken one before and the waker after), or after
// QUIET_MAX_RAW (a thread that never sleeps does not stop the test; the log
// names it). The looks are a millisecond apart.
constexpr U64 QUIET_MAX_RAW = 2ull * NANOS_PER_SEC;
void s_vWaitQuiet(U64 gapRaw = 1000000u) {
  s_bCountWakes.store(true);
  const U64 giveUp = s_u64RawNanos() + QUIET_MAX_RAW;
  for (;;) {
    const U64 wakes = s_wakes.load(std::memory_order_acquire);
    const long running = s_lRunningThread();
    if (running == 0 && s_wakes.load(std::memory_order_acquire) == wakes) return;
    if (s_u64RawNanos() >= giveUp) {
      if (running != 0)
        std::fprintf(stderr, "clock: thread %ld was still running after the longest wait for quiet\n", running);
      else
        std::fprintf(stderr, "clock: the unit's threads still woke each other after the longest wait for quiet\n");
      return;
    }
    if (running == 0) continue;  // woken during the look: looked at again at once
    struct timespec wake;
    s_vSetNanos(&wake, s_u64RawNanos() + gapRaw);
    s_vSleepUntilRaw(wake);
  }
}

// A held clock taken on by spanNanos in jumps: from one wait's deadline to the
// next, each once the unit has done what the one before brought, so that
// the unit's work takes none of its time, as on a machine of any speed. A
// ping's time stamp, and whatever follows from it, is then the same on every
// run. The looks for quiet come closer together than a stepped hold's: a
// scene makes some hundreds of jumps for each second of the unit's time.
// Another change of course meanwhile (the unit's sonar scene holding the
// clock at its stop) ends the jumps where they are, as it ends a step.
constexpr U64 JUMP_LOOK_GAP_RAW = 100000u;
void s_vJump(U64 spanNanos) {
  const U64 end = L_CLOCK_qwGetTimeInNans() + spanNanos;
  U32 mine = s_rate().changes.load(std::memory_order_acquire);
  for (;;) {
    s_vWaitQuiet(JUMP_LOOK_GAP_RAW);
    if (s_rate().changes.load(std::memory_order_acquire) != mine) return;
    const U64 now = L_CLOCK_qwGetTimeInNans();
    const U64 next = std::min(end, s_u64NextDeadline(now));
    mine = s_u32Change(0, LIMIT::AT, next);
    if (next >= end) return;
  }
}

// A test's control of the clock (VELMAR_CLOCK_CONTROL=PATH): lines "hold",
// "run", "step MS" and "jump MS" read from the FIFO PATH.in; each is answered on PATH.out,
// once a hold or a step stands and the unit is quiet (L_CLOCK_vWaitQuiet), with
// "held MS" or "running MS" (the reading then), or with "refused" for a line
// it does not know.
void s_vControl(std::string path) {
  FILE *in = std::fopen((path + ".in").c_str(), "r");
  FILE *out = std::fopen((path + ".out").c_str(), "w");
  if (in == nullptr || out == nullptr) {
    std::fprintf(stderr, "clock: no control channel at %s: %s\n", path.c_str(), std::strerror(errno));
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return;
  }
  char line[80];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    unsigned long ms = 0;
    char end = 0;
    if (std::strcmp(line, "hold\n") == 0) {
      L_CLOCK_vHold();
    } else if (std::strcmp(line, "run\n") == 0) {
      L_CLOCK_vRun();
    } else if (std::sscanf(line, "step %lu%c", &ms, &end) == 2 && end == '\n' && ms <= 3600000ul) {
      L_CLOCK_vStep(static_cast<U64>(ms) * 1000000u);
    } else if (std::sscanf(line, "jump %lu%c", &ms, &end) == 2 && end == '\n' && ms <= 3600000ul) {
      L_CLOCK_vJump(static_cast<U64>(ms) * 1000000u);
    } else {
      std::fputs("refused\n", out);
      std::fflush(out);
      continue;
    }
    // A step stands once the clock has reached its end (unless the hold has
    // run on by itself meanwhile): asleep until the moment the clock comes to
    // it as things stand (this thread changes its course only between lines),
    // looking again at least as often as a wait does.
    const U64 giveUp = s_u64RawNanos() + HOLD_MAX_RAW;
    while (std::strcmp(line, "run\n") != 0 && !L_CLOCK_bHeld() && s_u64RawNanos() < giveUp) {
      const SNAPSHOT s = s_snapshot();
      const U64 raw = s_u64RawNanos();
      U64 when = raw + HELD_POLL_RAW;
      if (s.limit != NO_LIMIT) when = std::min(when, std::max(s_u64RawWhen(s, s.limit), raw + 1));
      struct timespec wake;
      s_vSetNanos(&wake, when);
      s_vSleepUntilRaw(wake);
    }
    if (L_CLOCK_bHeld()) s_vWaitQuiet();
    std::fprintf(out, "%s %llu\n", L_CLOCK_bHeld() ? "held" : "running",
                 static_cast<unsigned long long>(L_CLOCK_qwGetTimeInMillis()));
    std::fflush(out);
  }
  std::fclose(in);
  std::fclose(out);
}

// Fine timers are only recorded: nothing arms them on this platform.
struct FINE_TIMER {
  U32 u32FineTicks;
  void (*pvfTurnAroundFn)(void);
};
FINE_TIMER s_fineTimers[3];

}  // namespace

U32 L_CLOCK_u32SpeedupOf(const char *pcText) {
  if (pcText == nullptr || *pcText == '\0') return 1;
  char *end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(pcText, &end, 10);
  if (errno != 0 || *end != '\0' || *pcText == '-' || n < 1 || n > MAX_SPEEDUP) return 1;
  return static_cast<U32>(n);
}

U32 L_CLOCK_u32Speedup(void) { return s_snapshot().speedup; }

void L_CLOCK_vSetSpeedup(U32 u32Speedup) {
  if (u32Speedup < 1 || u32Speedup > MAX_SPEEDUP) return;
  s_vChange(u32Speedup, LIMIT::KEEP, 0);
}

void L_CLOCK_vHold(void) { s_vChange(0, LIMIT::AHEAD, 0); }
void L_CLOCK_vRun(void) { s_vChange(0, LIMIT::FREE, 0); }
void L_CLOCK_vStep(U64 u64Nanos) { s_vChange(0, LIMIT::AHEAD, u64Nanos); }
void L_CLOCK_vJump(U64 u64Nanos) {
  if (L_CLOCK_bHeld()) {
    s_vJump(u64Nanos);
  } else {
    L_CLOCK_vStep(u64Nanos);
  }
}

void L_CLOCK_vWaitQuiet(void) { s_vWaitQuiet(); }

void L_CLOCK_vNoteWake(void) {
  if (s_bCountWakes.load(std::memory_order_relaxed)) s_wakes.fetch_add(1, std::memory_order_acq_rel);
}

void L_CLOCK_vWorksBackToBack(BOOLEAN bWorks) {
  const long self = gettid();
  if (!bWorks) {
    for (std::atomic<long> &t : s_backToBack) {
      long expected = self;
      t.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
    return;
  }
  if (s_bWorksBackToBack(self)) return;
  for (std::atomic<long> &t : s_backToBack) {
    long expected = 0;
    if (t.compare_exchange_strong(expected, self, std::memory_order_acq_rel)) return;
  }
  std::fprintf(stderr, "clock: no room to note thread %ld as working back to back\n", self);
}

BOOLEAN L_CLOCK_bHeld(void) {
  const SNAPSHOT s = s_snapshot();
  return (s.limit != NO_LIMIT && s_u64UnitAt(s, s_u64RawNanos()) == s.limit) ? TRUE : FALSE;
}

BOOLEAN L_CLOCK_bOneCore(void) {
  s_rate();
  return s_bOneCore.load() ? TRUE : FALSE;
}

BOOLEAN L_CLOCK_bPassed(const struct timespec *tsptr) {
  return (tsptr == nullptr || L_CLOCK_qwGetTimeInNans() >= s_u64UnitOf(tsptr)) ? TRUE : FALSE;
}

void L_CLOCK_vWakeRaw(const struct timespec *tsptr, struct timespec *rawptr) {
  if (rawptr == nullptr) return;
  const U64 wake = tsptr == nullptr ? 0 : s_u64RawWake(s_u64UnitOf(tsptr));
  s_vSetNanos(rawptr, wake == 0 ? s_u64RawNanos() : wake);
}

namespace {
// Whether the caller's wait can miss no change of course, so that it need
// not look again on its own while the clock is held: on one core, a thread
// first in first out. A change there comes from a thread that outranks none
// of them (the control thread, once it found none at work; the sonar scene's
// stop, which takes no time on), so none is between noting its wait and its
// sleep when one comes. Such a look, at a moment of real time, would put the
// waiting task's turn at the machine's pace.
bool s_bOutranksChanges() { return s_bOneCore.load() && sched_getscheduler(0) == SCHED_FIFO; }
}  // namespace

int L_CLOCK_iCondWait(pthread_cond_t *pCond, pthread_mutex_t *pMutex, const struct timespec *tsptr) {
  if (tsptr == nullptr) return pthread_cond_wait(pCond, pMutex);
  // Noted before the wake-up is reckoned: a change after it wakes this wait.
  const TIMED_WAIT noted{pCond, s_u64UnitOf(tsptr)};
  s_vNoteWait(noted);
  const U64 wake = s_u64RawWake(noted.deadline, !s_bOutranksChanges());
  int rc = ETIMEDOUT;
  if (wake != 0) {
    struct timespec raw;
    s_vSetNanos(&raw, wake);
    rc = pthread_cond_timedwait(pCond, pMutex, &raw);
  }
  s_vForgetWait(noted);
  if (wake == 0 || rc != ETIMEDOUT) return rc;
  return L_CLOCK_bPassed(tsptr) ? ETIMEDOUT : 0;
}

void CLOCK_internalGetTimespec(struct timespec *tsptr) {
  if (tsptr != nullptr) clock_gettime(CLOCK_MONOTONIC, tsptr);
}

U64 L_CLOCK_qwGetTimeInNans(void) {
  const SNAPSHOT s = s_snapshot();
  return s_u64UnitAt(s, s_u64RawNanos());
}

U64 L_CLOCK_qwGetTimeInMicros(void) { return L_CLOCK_qwGetTimeInNans() / 1000u; }
U64 L_CLOCK_qwGetTimeInMillis(void) { return L_CLOCK_qwGetTimeInNans() / 1000000u; }
U64 L_CLOCK_qwGetTimeInTicks(void) { return L_CLOCK_qwGetTimeInMillis(); }

int lm_gettime(struct timeval *tvptr) {
  struct timespec ts;
  CLOCK_internalGetTimespec(&ts);
  if (tvptr != nullptr) {
    tvptr->tv_sec = ts.tv_sec;
    tvptr->tv_usec = ts.tv_nsec / 1000;
  }
  return static_cast<int>(static_cast<S64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void L_CLOCK_PrepTimeoutNanos(struct timespec *tsptr, U64 u64Nanos) {
  if (tsptr == nullptr) return;
  s_vSetNanos(tsptr, L_CLOCK_qwGetTimeInNans());
  s_vAddNanos(tsptr, u64Nanos);
}

void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, S32 sSecs) {
  L_CLOCK_PrepTimeoutNanos(tsptr, sSecs > 0 ? static_cast<U64>(sSecs) * NANOS_PER_SEC : 0);
}

void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, S32 sTicks) {
  L_CLOCK_PrepTimeoutNanos(tsptr, sTicks > 0 ? static_cast<U64>(sTicks) * 1000000u : 0);
}

// Timer settings are for timers of the monotonic clock: their spans are the
// unit's divided by the speed-up, and read back multiplied by it.
void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, S32 sStart, S32 sRecur) {
  if (itptr == nullptr) return;
  const U32 speedup = L_CLOCK_u32Speedup();
  const U64 start = s_u64RawSpan(static_cast<U64>(sStart < 0 ? 0 : sStart) * 1000000u, speedup);
  const U64 recur = s_u64RawSpan(static_cast<U64>(sRecur < 0 ? 0 : sRecur) * 1000000u, speedup);
  itptr->it_value.tv_sec = static_cast<time_t>(start / NANOS_PER_SEC);
  itptr->it_value.tv_nsec = static_cast<long>(start % NANOS_PER_SEC);
  itptr->it_interval.tv_sec = static_cast<time_t>(recur / NANOS_PER_SEC);
  itptr->it_interval.tv_nsec = static_cast<long>(recur % NANOS_PER_SEC);
}

S32 L_CLOCK_ScanTimerspec(const struct itimerspec *itptr) {
  if (itptr == nullptr) return 0;
  const U64 unit = s_u64Nanos(itptr->it_value) * L_CLOCK_u32Speedup();
  return static_cast<S32>((unit + 500000u) / 1000000u);
}

void L_CLOCK_Sleep(S32 sTicks) {
  if (sTicks <= 0) return;
  L_CLOCK_SleepNanos(static_cast<U64>(sTicks) * 1000000u);
}

void L_CLOCK_SleepNanos(U64 u64Nanos) {
  if (u64Nanos == 0) return;
  struct timespec deadline;
  L_CLOCK_PrepTimeoutNanos(&deadline, u64Nanos);
  WAKERS &w = s_wakers();
  const TIMED_WAIT noted{&w.sleepCond, s_u64UnitOf(&deadline)};
  pthread_mutex_lock(&w.sleepMutex);
  s_vNoteWait(noted);
  for (U64 wake; (wake = s_u64RawWake(noted.deadline, false)) != 0;) {
    struct timespec raw;
    s_vSetNanos(&raw, wake);
    pthread_cond_timedwait(&w.sleepCond, &w.sleepMutex, &raw);
  }
  s_vForgetWait(noted);
  pthread_mutex_unlock(&w.sleepMutex);
}

namespace {
// The unit's stop and the sleeps it cuts short.
struct STOP {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond;
  bool bStopping = false;
  STOP() { CLOCK_internalInitCond(&cond); }
};
STOP &s_stop() {
  static STOP s;
  return s;
}
}  // namespace

void L_CLOCK_vStopping(BOOLEAN bStopping) {
  STOP &s = s_stop();
  pthread_mutex_lock(&s.mutex);
  s.bStopping = bStopping != FALSE;
  pthread_cond_broadcast(&s.cond);
  pthread_mutex_unlock(&s.mutex);
}

BOOLEAN L_CLOCK_bSleepUnlessStopping(S32 sTicks) {
  STOP &s = s_stop();
  struct timespec deadline;
  L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
  pthread_mutex_lock(&s.mutex);
  while (!s.bStopping && L_CLOCK_iCondWait(&s.cond, &s.mutex, &deadline) != ETIMEDOUT) {
  }
  const bool bStopped = s.bStopping;
  pthread_mutex_unlock(&s.mutex);
  return bStopped ? TRUE : FALSE;
}

void L_CLOCK_SleepUntilMicros(U64 u64Micros) {
  const U64 target = u64Micros * 1000u;
  const U64 now = L_CLOCK_qwGetTimeInNans();
  if (target > now) L_CLOCK_SleepNanos(target - now);
}

U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }

U32 H_TICK_u32ReadFreeRunningTimer(void) { return static_cast<U32>(L_CLOCK_qwGetTimeInMicros()) / 200u; }

U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End) { return u32End - u32Start; }

void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)(void)) {
  if (u32Number > 2) return;
  s_fineTimers[u32Number].u32FineTicks = u32FineTicks;
  s_fineTimers[u32Number].pvfTurnAroundFn = pvfTurnAroundFn;
}

void H_TICK_vSetup(U16 u16Clkrate) { (void)u16Clkrate; }
void H_TICK_vHandleTick(void) {}

void CLOCK_internalInitRecursiveMutex(pthread_mutex_t *pMutex) {
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(pMutex, &ma);
  pthread_mutexattr_destroy(&ma);
}

void CLOCK_internalInitCond(pthread_cond_t *pCond) {
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(pCond, &ca);
  pthread_condattr_destroy(&ca);
}
