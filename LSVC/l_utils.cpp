#include "LSVC/l_utils.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mem.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"

namespace {

constexpr size_t kTextSize = 256;  // formatted log text, NUL included
constexpr size_t kLineSize = 400;  // text plus stamps, names and "\r\n"
constexpr size_t kFatalLineSize = 128;
constexpr size_t kThreadStack = 0x6000;
// The unit's service stacks are 24 KiB; a PC's C library and the sanitizers
// need more, so every service thread gets at least this much.
constexpr size_t kThreadStackFloor = 256 * 1024;

// The log's stamps and quit_sec count from program start: the runtime clock
// starts with it.
[[maybe_unused]] const U64 s_u64ClockStart = L_CLOCK_qwGetTimeInNans();

std::atomic<FILE *> output_handle{nullptr};
std::atomic<U64> last_time{0};  // ms since program start of the latest line
std::atomic<U32> debug_taskno{0};
std::atomic<bool> s_bDumping{false};
pthread_t s_dumpThread{};
std::atomic<bool> s_bExiting{false};
std::atomic<bool> s_bQuitting{false};
std::atomic<bool> s_bWatchdogStarted{false};
pthread_t debug_thread_id{};
std::once_flag s_firstLine;

const char *baseName(const char *pcPath) {
  if (pcPath == nullptr) return "?";
  const char *slash = std::strrchr(pcPath, '/');
  return slash ? slash + 1 : pcPath;
}

FILE *output() {
  FILE *out = output_handle.load();
  return out ? out : stdout;
}

bool dumpByOtherThread() { return s_bDumping.load() && !pthread_equal(s_dumpThread, pthread_self()); }

[[noreturn]] void parkForever() {
  for (;;) pause();
}

std::atomic<L_UTILS_STOP_FUNCTION> s_pfnStop{nullptr};

// Ends a dump that the process survives: lines of other threads are printed
// again, on the log's own output.
void endDump() {
  std::fflush(stderr);
  output_handle.store(stdout);
  s_bDumping.store(false);
}

const char *signalName(int sig) {
  switch (sig) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal";
  }
}

// The stop after a signal runs in a thread of its own, so that the signal
// thread can still take a second signal while tasks shut down.
void *stopThread(void *pvSignal) {
  const int sig = static_cast<int>(reinterpret_cast<intptr_t>(pvSignal));
  log_me("%s: ordered shut-down", signalName(sig));
  if (L_UTILS_STOP_FUNCTION pfn = s_pfnStop.load()) pfn();
  lm_exit(__FILE__, __LINE__, 2);
}

// SIGTERM, SIGINT and SIGHUP are taken by this thread with sigwait, so that
// the exit they cause (with formatting, a dump, the shut-down of the tasks
// and stdio flushing) never runs in signal context. A second signal while
// the tasks shut down ends the process at once.
void *signalThread(void *) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  bool bStopping = false;
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (bStopping) {
      log_me("%s during the shut-down: ending without waiting for it", signalName(sig));
      lm_exit(__FILE__, __LINE__, 2);
    }
    bStopping = true;
    if (sig == SIGINT) {
      debug_doit();
      endDump();
    }
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, kThreadStackFloor);
    if (pthread_create(&thread, &attr, stopThread, reinterpret_cast<void *>(static_cast<intptr_t>(sig))) != 0) {
      stopThread(reinterpret_cast<void *>(static_cast<intptr_t>(sig)));
    }
    pthread_attr_destroy(&attr);
  }
}

void startSignalHandling() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // Threads created from now on inherit the mask; only the signal thread takes them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t thread;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, kThreadStackFloor);
  if (pthread_create(&thread, &attr, signalThread, nullptr) != 0) {
    std::fprintf(stderr, "could not start the signal thread\n");
  }
  pthread_attr_destroy(&attr);
  output_handle.store(stdout);
}

// Watchdog: ends the process when no log line was written for debug_seconds.
void *lm_debug(void *) {
  L_TASK_vRaiseSelf();
  int counter = 0;
  for (;;) {
    U64 prev = last_time.load();
    unsigned remaining = debug_seconds;
    while (remaining > 0) {
      unsigned left = sleep(remaining);
      if (left == remaining) continue;  // slept nothing: sleep again
      remaining = left;
      std::fprintf(stderr, "%d: after sleep %u remaining (last=%llu prev=%llu)\n", counter++, remaining,
                   static_cast<unsigned long long>(last_time.load()), static_cast<unsigned long long>(prev));
    }
    if (last_time.load() != prev) continue;
    debug_doit();
    lm_exit(__FILE__, __LINE__, 3);
  }
}

void startWatchdog() {
  if (debug_seconds == 0 || s_bWatchdogStarted.exchange(true)) return;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, kThreadStackFloor);
  if (pthread_create(&debug_thread_id, &attr, lm_debug, nullptr) != 0) {
    s_bWatchdogStarted.store(false);
  }
  pthread_attr_destroy(&attr);
}

void checkQuit() {
  if (s_bExiting.load() || quit_seconds == 0 || output() != stdout) return;
  if (last_time.load() < quit_seconds) return;
  if (s_bQuitting.exchange(true)) return;
  debug_doit();
  std::fprintf(output(), "quit seconds expired\n");
  lm_exit(__FILE__, __LINE__, 4);
}

void emitLine(const char *pcText) {
  U64 now = L_UTILS_u64UptimeMs();
  U64 prev = last_time.exchange(now);
  U64 since = now >= prev ? now - prev : 0;
  int task = L_TASK_GetID(0);
  char line[kLineSize];
  size_t len = L_UTILS_nFormatLogLine(line, sizeof line, since, now, task, get_task_name(task), pcText);
  FILE *out = output();
  std::fwrite(line, 1, len, out);
  std::fflush(out);
  if (opt_fsync) fsync(fileno(out));
}

// FALSE while another thread dumps the runtime: the line is dropped rather
// than interleaved with the dump. Waiting here instead would stall the caller
// with whatever locks it holds, and the dump needs some of them; every dump
// ends in an exit, so nothing after it is lost that would have been shown.
bool beginLine() {
  if (dumpByOtherThread() && !s_bExiting.load()) return false;
  std::call_once(s_firstLine, startSignalHandling);
  return true;
}

const char *nameFrom(const char *const *table, int count, int n) {
  if (n < 0 || n > count) return "INVALID";
  const char *name = table[n];
  return name ? name : "INVALID";
}

std::mutex s_stackMutex;
// Service stacks live as long as the process (never destroyed, so still owned at exit).
std::vector<void *> *const s_stacks = new std::vector<void *>;

std::mutex s_dateMutex;
S64 time_tLastTime = 0;

}  // namespace

// Unit time, as every other reading: the log's stamps and quit_sec follow a
// clock that runs faster.
U64 L_UTILS_u64UptimeMs() { return L_CLOCK_qwGetTimeInMillis(); }

size_t L_UTILS_nFormatLogLine(char *pcBuffer, size_t size, U64 u64SinceLastMs, U64 u64UptimeMs, int nTask,
                              const char *pcTaskName, const char *pcText) {
  if (pcBuffer == nullptr || size == 0) return 0;
  int n = std::snprintf(
      pcBuffer, size, "%5llu.%03llu %5llu.%03llu %2d %s %s\r\n", static_cast<unsigned long long>(u64SinceLastMs / 1000),
      static_cast<unsigned long long>(u64SinceLastMs % 1000), static_cast<unsigned long long>(u64UptimeMs / 1000),
      static_cast<unsigned long long>(u64UptimeMs % 1000), nTask, pcTaskName ? pcTaskName : "", pcText ? pcText : "");
  if (n < 0) {
    pcBuffer[0] = '\0';
    return 0;
  }
  size_t len = static_cast<size_t>(n);
  if (len >= size) {
    // Cut, but keep the line a line.
    len = size - 1;
    if (len >= 2) {
      pcBuffer[len - 2] = '\r';
      pcBuffer[len - 1] = '\n';
    }
  }
  return len;
}

void L_UTILS_vLogText(const char *pcText, BOOLEAN bForce) {
  if (!beginLine()) return;
  if (!opt_nolog || bForce) {
    emitLine(pcText);
  } else {
    last_time.store(L_UTILS_u64UptimeMs());
  }
  checkQuit();
  startWatchdog();
}

void log_me(const char *format, ...) {
  if (opt_nolog) {
    L_UTILS_vLogText(nullptr, FALSE);
    return;
  }
  char text[kTextSize];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  L_UTILS_vLogText(text, FALSE);
}

void lm_exit(const char *fname, int lineno, int status) {
  // Whoever is dumping the runtime ends the process itself after the dump.
  if (dumpByOtherThread()) parkForever();
  if (s_bExiting.exchange(true)) parkForever();
  log_me("exit from file %s line #%d status %d", baseName(fname), lineno, status);
  std::fflush(stdout);
  std::fflush(stderr);
  // At once: no static destructors or atexit handlers while tasks still run.
  _exit(status);
}

void L_UTILS_vSetStopFunction(L_UTILS_STOP_FUNCTION pfnStop) { s_pfnStop.store(pfnStop); }

void debug_doit() {
  if (s_bDumping.exchange(true)) {
    if (!pthread_equal(s_dumpThread, pthread_self())) parkForever();  // that dump ends the process
    return;
  }
  s_dumpThread = pthread_self();
  debug_taskno.store(static_cast<U32>(L_TASK_GetID(0)));
  std::fflush(stdout);
  output_handle.store(stderr);
  L_TASK_Debug();
  L_TIMER_Debug();
  L_SEMA_Debug();
  L_QUEUE_Debug();
  L_MUTEX_Debug();
  L_MBOX_Debug();
  L_MEM_Debug();
  std::fflush(stderr);
}

void ERROR_error(const char *pFilename, U32 u32LineNumber, const char *pDescription) {
  const char *description = pDescription ? pDescription : "";
  const char *file = baseName(pFilename);
  std::string path = std::string(L_UTILS_cpGetPathnamePtr()) + "/FATAL.LOG";
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) {
    int err = errno;
    log_me(" Error opening %s, Result = %d, error %d, %s", path.c_str(), fd, err, std::strerror(err));
  } else {
    char stamp[64];  // ctime text, newline included
    time_t now = time(nullptr);
    if (ctime_r(&now, stamp) == nullptr) std::snprintf(stamp, sizeof stamp, "%lld\n", static_cast<long long>(now));
    char line[kFatalLineSize];
    int n = std::snprintf(line, sizeof line, "error: %s in %s at %u%c", description, file, u32LineNumber, '\n');
    size_t len = n < 0 ? 0 : static_cast<size_t>(n);
    if (len >= sizeof line) {
      len = sizeof line - 1;
      line[len - 1] = '\n';
    }
    std::string record = std::string(stamp) + std::string(line, len);
    // One write, so that the two lines of one report stay together.
    if (write(fd, record.data(), record.size()) < 0) {
      log_me(" Error writing %s, error %d, %s", path.c_str(), errno, std::strerror(errno));
    }
    fsync(fd);  // a reset follows at once
    close(fd);
  }
  log_me("error: %s in %s at %u", description, file, u32LineNumber);
}

namespace {
// The runtime sits below the reset path (the platform shut-down); the program
// hands it in at start. Without one a fatal error still ends the process with
// the reset status.
std::atomic<void (*)()> s_pfnReset{nullptr};
}  // namespace

void L_UTILS_vSetResetHook(void (*pfnReset)()) { s_pfnReset.store(pfnReset); }

[[noreturn]] void L_UTILS_vReset() {
  if (void (*pfn)() = s_pfnReset.load()) pfn();
  lm_exit(__FILE__, __LINE__, 10);
}

extern "C" void __rt_raise() {
  ERROR_error(__FILE__, __LINE__, "rt_raise");
  L_UTILS_vReset();
}

const char *get_task_name(int n) { return nameFrom(str_tasks, ntasks + 1, n); }
const char *get_mailbox_name(int n) { return nameFrom(str_mailboxes.data(), nmboxes, n); }
const char *get_semaphore_name(int n) {
  if (n == -1) return "RC_TIMEOUT";
  return nameFrom(str_semaphores.data(), nsemas, n);
}
const char *get_mutex_name(int n) { return nameFrom(str_mutexes, nres, n); }
const char *get_queue_name(int n) { return nameFrom(str_queues, nqueues, n); }
const char *get_memory_name(int n) { return n == 0 ? "" : "INVALID"; }

void show_linux_priority(const char *cptr) {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    log_me("sched priorities min %d max %d", sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
  });
  int policy = 0;
  sched_param param{};
  if (pthread_getschedparam(pthread_self(), &policy, &param) == 0) {
    log_me("priority for \"%s\" is %d policy %d", cptr ? cptr : "", param.sched_priority, policy);
  } else {
    log_me("could not get priority for \"%s\"", cptr ? cptr : "");
  }
}

pthread_t L_UTILS_threadCreateSimpleThread(const char *pThreadName, void *(*start_routine)(void *), void *arg) {
  const char *name = pThreadName ? pThreadName : "";
  size_t size = kThreadStack < kThreadStackFloor ? kThreadStackFloor : kThreadStack;
  void *stack = nullptr;
  if (posix_memalign(&stack, 64, size) != 0) stack = nullptr;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int result = stack ? pthread_attr_setstack(&attr, stack, size) : ENOMEM;
  if (result != 0) {
    log_me("pthread_attr_setstack result = %d, %d, %s", result, result, std::strerror(result));
    pthread_attr_destroy(&attr);
    std::free(stack);
    return 0;
  }
  pthread_t thread{};
  result = pthread_create(&thread, &attr, start_routine, arg);
  pthread_attr_destroy(&attr);
  if (result != 0) {
    log_me("pthread_create result = %d, %d, %s", result, result, std::strerror(result));
    std::free(stack);
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(s_stackMutex);
    s_stacks->push_back(stack);
  }
  log_me("pthread_create (%s): %lu", name, static_cast<unsigned long>(thread));
  return thread;
}

const char *L_UTILS_cpGetPathnamePtr() {
  static const std::string s_path = [] {
    const char *env = std::getenv("VELMAR_CWD");
    if (env != nullptr && *env != '\0') return std::string(env);
    return L_PATH_Board("/usr/velmar");
  }();
  return s_path.c_str();
}

int L_UTILS_nRunCommand(const char *pcCommand) {
  if (pcCommand == nullptr) return -1;
  std::string path = L_PATH_Board("/tmp/commands.log");
  std::string line = std::string(pcCommand) + "\n";
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) {
    log_me("cannot record command \"%s\" in %s: %s", pcCommand, path.c_str(), std::strerror(errno));
    return -1;
  }
  ssize_t written = write(fd, line.data(), line.size());
  close(fd);
  return written == static_cast<ssize_t>(line.size()) ? 0 : -1;
}

void L_UTILS_vSetSysDate(U32 u32DateTime) {
  std::lock_guard<std::mutex> lock(s_dateMutex);
  S64 diff = static_cast<S64>(u32DateTime) - time_tLastTime;
  if (diff < 0) diff = -diff;
  if (diff < 3600) return;
  time_t t = static_cast<time_t>(u32DateTime);
  tm utc{};
  if (gmtime_r(&t, &utc) == nullptr) return;
  char command[96];
  std::snprintf(command, sizeof command, "date -u -s %4d.%02d.%02d-%02d:%02d:%02d > /dev/null", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  L_UTILS_nRunCommand(command);
  time_tLastTime = static_cast<S64>(u32DateTime);
}

void rtxcbug() {}

char *itoa(int value, char *optr, int radix) {
  if (optr == nullptr) return optr;
  if (radix < 2 || radix > 36) {
    optr[0] = '\0';
    return optr;
  }
  char digits[40];
  size_t n = 0;
  // Unsigned magnitude: INT_MIN has no positive int.
  unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  do {
    unsigned int d = magnitude % static_cast<unsigned int>(radix);
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    magnitude /= static_cast<unsigned int>(radix);
  } while (magnitude != 0);
  char *p = optr;
  if (value < 0) *p++ = '-';
  while (n > 0) *p++ = digits[--n];
  *p = '\0';
  return optr;
}

int atoh(const char *cptr) {
  if (cptr == nullptr) return 0;
  unsigned int value = 0;
  for (; *cptr != '\0'; ++cptr) {
    char c = *cptr;
    unsigned int count;
    if (c >= '0' && c <= '9') {
      count = static_cast<unsigned int>(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      count = static_cast<unsigned int>(c - 'A') + 10;
    } else if (c >= 'a' && c <= 'z') {
      count = static_cast<unsigned int>(c - 'a') + 10;
    } else {
      break;
    }
    value = (value << 4) + count;
  }
  return static_cast<int>(value);
}
