// The tests' main. Run plainly it is GoogleTest's own main. Given
// --each-case-in-a-child=SECONDS (how ctest runs the tests outside the
// whole-unit label) it runs every test case in a child process of its own,
// one after another, each ended after SECONDS: the runtime is global state,
// so no case may see what another left, but a new process per case paid the
// loader, the static constructors and, under the sanitizers, their start and
// the leak checker's first touch of every static page thousands of times per
// run. A child forked from a process that has run no test starts from exactly
// the state a fresh process has after its static constructors, at the cost of
// a fork. Each child gets a board root of its own; its output is kept and
// shown only when it fails. --case-share=I/N (with the flag above) runs only
// the I-th of N shares of the cases, so that ctest can run the shares of a
// long executable side by side.
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "default_board_root.h"
#include "temp_dir.h"
#ifdef VELMAR_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char kEachFlag[] = "--each-case-in-a-child=";
constexpr const char kShareFlag[] = "--case-share=";

// The cases of the share a plain run would run (disabled ones never run
// unasked), every count-th from the index-th (from 0).
std::vector<std::string> CaseNames(int index, int count) {
  std::vector<std::string> names;
  int n = 0;
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite &suite = *unit.GetTestSuite(s);
    if (std::strncmp(suite.name(), "DISABLED_", 9) == 0) continue;
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo &info = *suite.GetTestInfo(t);
      if (std::strncmp(info.name(), "DISABLED_", 9) == 0) continue;
      if (n++ % count != index) continue;
      names.push_back(std::string(suite.name()) + "." + info.name());
    }
  }
  return names;
}

// Threads do not survive a fork: a process that started any before its first
// test (none of ours does today) runs each case by starting itself anew.
bool OnlyOneThread() {
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n == 1;
}

void CopyToStdout(int fd) {
  fflush(stdout);
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = write(STDOUT_FILENO, buf + off, static_cast<size_t>(n - off));
      if (w <= 0) return;
      off += w;
    }
  }
}

struct Outcome {
  bool passed;
  std::string how;  // why it failed, when it did
};

// Waits for the child, killing its process group once `seconds` have passed
// (without a process descriptor, an old kernel, it waits for the child alone).
Outcome Await(pid_t child, double seconds) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  bool timedOut = false;
  if (pidfd >= 0) {
    struct pollfd p{pidfd, POLLIN, 0};
    int rc;
    while ((rc = poll(&p, 1, static_cast<int>(seconds * 1000))) < 0 && errno == EINTR) {
    }
    if (rc == 0) timedOut = true;
    close(pidfd);
    // Whatever the case left running in its group goes with it (before the
    // child is reaped, while its number cannot be another's).
    kill(-child, SIGKILL);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    char how[64];
    snprintf(how, sizeof how, "timed out after %g s", seconds);
    return {false, how};
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, ""};
  if (WIFEXITED(status)) return {false, "exit status " + std::to_string(WEXITSTATUS(status))};
  if (WIFSIGNALED(status)) return {false, std::string("killed by signal ") + strsignal(WTERMSIG(status))};
  return {false, "ended strangely"};
}

#ifdef VELMAR_SANITIZE
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
constexpr uintptr_t kPage = 4096, kHugePage = uintptr_t{2} << 20;

// Copies words without the address sanitizer's checks (the statics hold its
// poisoned gaps) and without a call to memcpy, which it would check too.
__attribute__((no_sanitize("address"))) void CopyUnchecked(uintptr_t to, uintptr_t from, uintptr_t bytes) {
  for (uintptr_t i = 0; i < bytes; i += sizeof(uint64_t)) {
    *reinterpret_cast<volatile uint64_t *>(to + i) = *reinterpret_cast<volatile const uint64_t *>(from + i);
  }
}

// The program's own initialised statics are a private mapping of its file,
// which the kernel backs only with small pages: they are moved, contents and
// all, onto anonymous memory at the same addresses. Nothing else runs while
// they move (the process has one thread), and a failure leaves them as they
// were.
void MakeAnonymous(uintptr_t begin, uintptr_t end) {
  void *copy = mmap(nullptr, end - begin, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return;
  CopyUnchecked(reinterpret_cast<uintptr_t>(copy), begin, end - begin);
  if (mremap(copy, end - begin, end - begin, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void *>(begin)) ==
      MAP_FAILED)
    munmap(copy, end - begin);
}

// Each child's leak check reads every writable static of the program and its
// libraries, some 80 MB under the sanitizers (the undefined-behaviour checks'
// data, the unit's pixel buffers). On the virtual machines we run on, a
// process's first read of each small page costs far more than on bare metal:
// about 0.2 s a child, most of a typical case. Backed by 2 MB pages before
// the first fork, the parent and every child share a few dozen pages instead
// of twenty thousand (a child's write still copies only 4 KB), and the
// sanitizer runs of these tests took half the processor time. Each whole 2 MB of a writable
// segment goes onto one huge page where the kernel can; the part made
// read-only after relocation is left as it is.
int BackWithHugePages(struct dl_phdr_info *info, size_t, void *) {
  const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
  uintptr_t relroEnd = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_GNU_RELRO) relroEnd = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
  }
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0) continue;
    const uintptr_t begin =
        (std::max<uintptr_t>(info->dlpi_addr + ph.p_vaddr, relroEnd) + kPage - 1) & ~(kPage - 1);
    const uintptr_t fileEnd = (info->dlpi_addr + ph.p_vaddr + ph.p_filesz + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
    if (program && fileEnd > begin + kHugePage) MakeAnonymous(begin, fileEnd);
    const uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    for (uintptr_t chunk = from; chunk + kHugePage <= end; chunk += kHugePage) {
      void *at = reinterpret_cast<void *>(chunk);
      if (madvise(at, kHugePage, MADV_HUGEPAGE) == 0) madvise(at, kHugePage, MADV_COLLAPSE);
    }
  }
  return 0;
}
#endif

int RunEachCaseInAChild(const char *self, double seconds, int index, int count) {
  const std::vector<std::string> names = CaseNames(index, count);
  const bool fork_only = OnlyOneThread();
#ifdef VELMAR_SANITIZE
  if (fork_only) dl_iterate_phdr(BackWithHugePages, nullptr);
#endif
  std::vector<std::string> failed;
  using Clock = std::chrono::steady_clock;
  printf("[==========] %zu test cases, each in a child process\n", names.size());
  for (const std::string &name : names) {
    // The child's output, shown only if the case fails.
    FILE *out = tmpfile();
    if (out == nullptr) {
      perror("tmpfile");
      return 1;
    }
    fflush(stdout);
    fflush(stderr);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
      perror("fork");
      return 1;
    }
    if (child == 0) {
      // A group of its own, so that a time-out also ends what the case started.
      setpgid(0, 0);
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(out), STDERR_FILENO);
      fclose(out);
      testsupport::StartChild();
      if (!fork_only) {
        const std::string filter = "--gtest_filter=" + name;
        execl(self, self, filter.c_str(), static_cast<char *>(nullptr));
        perror("exec");
        _exit(127);
      }
      GTEST_FLAG_SET(filter, name);
      const int failed = RUN_ALL_TESTS();
      // The child ends without the exit handlers and static destructors:
      // under the sanitizers they undid every global's registration, writing
      // shadow pages shared with the parent, each copied on its first write,
      // which took longer than most cases. The leak check they end with runs
      // first, as it would at exit (a leak ends the child with its report),
      // and the case's scratch directories go as they would.
      fflush(nullptr);
#ifdef VELMAR_SANITIZE
      __lsan_do_leak_check();
#endif
      testsupport::RemoveOwnedTempDirs();
      _exit(failed);
    }
    setpgid(child, child);
    const Outcome o = Await(child, seconds);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.passed) {
      printf("[       OK ] %s (%.2f s)\n", name.c_str(), took);
    } else {
      CopyToStdout(fileno(out));
      printf("[  FAILED  ] %s (%.2f s): %s\n", name.c_str(), took, o.how.c_str());
      failed.push_back(name);
    }
    fclose(out);
  }
  printf("[==========] %zu of %zu test cases passed\n", names.size() - failed.size(), names.size());
  for (const std::string &name : failed) printf("[  FAILED  ] %s\n", name.c_str());
  fflush(stdout);
  return failed.empty() ? 0 : 1;
}

// The programs the tests start (the Python oracles, the board's tools) are the
// system's, which scripts/deps installs: their directory comes first, before
// whatever a PATH puts ahead of it, such as a version manager's shims (one
// took a second or more at each start of python3, and some tests start it
// dozens of times).
void PreferTheSystemsPrograms() {
  const char *path = std::getenv("PATH");
  const std::string now = path != nullptr ? path : "";
  if (now.rfind("/usr/bin:", 0) == 0) return;
  setenv("PATH", ("/usr/bin" + (now.empty() ? std::string() : ":" + now)).c_str(), 1);
}

}  // namespace

int main(int argc, char **argv) {
  PreferTheSystemsPrograms();
  // The flag is taken out before the framework sees the arguments, so that a
  // death test that starts this program again runs only its own case.
  double seconds = 0;
  int index = 1, count = 1;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kEachFlag, sizeof kEachFlag - 1) == 0) {
      seconds = std::atof(argv[i] + sizeof kEachFlag - 1);
    } else if (std::strncmp(argv[i], kShareFlag, sizeof kShareFlag - 1) == 0) {
      if (std::sscanf(argv[i] + sizeof kShareFlag - 1, "%d/%d", &index, &count) != 2 || count < 1 || index < 1 ||
          index > count) {
        fprintf(stderr, "%s: want I/N with 1 <= I <= N\n", argv[i]);
        return 2;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  argv[kept] = nullptr;
  argc = kept;
  testing::InitGoogleTest(&argc, argv);
  if (seconds <= 0) return RUN_ALL_TESTS();
  return RunEachCaseInAChild("/proc/self/exe", seconds, index - 1, count);
}
