#include "nvr_test_support.h"

#include <stdlib.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "l_clock.h"
#include "l_config.h"
#include "l_task.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

namespace {

std::mutex s_bodyLock;
std::function<void()> s_bodies[ntasks + 1];

template <int N>
void s_vEntry() {
  std::function<void()> body;
  {
    std::lock_guard<std::mutex> g(s_bodyLock);
    body = s_bodies[N];
  }
  if (body) body();
}

template <int... N>
constexpr auto s_makeTable(std::integer_sequence<int, N...>) {
  return std::array<TASK_PARAM, ntasks>{TASK_ROW(N + 1, &s_vEntry<N + 1>)...};
}

constexpr auto s_table = s_makeTable(std::make_integer_sequence<int, ntasks>{});

}  // namespace

const TASK_PARAM TaskParams[ntasks] = {
#define ROW(i) s_table[i]
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),  ROW(10), ROW(11),
    ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21), ROW(22), ROW(23),
    ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30), ROW(31), ROW(32), ROW(33), ROW(34), ROW(35),
    ROW(36), ROW(37), ROW(38), ROW(39), ROW(40), ROW(41), ROW(42), ROW(43), ROW(44), ROW(45), ROW(46), ROW(47),
    ROW(48), ROW(49), ROW(50), ROW(51), ROW(52), ROW(53), ROW(54), ROW(55), ROW(56), ROW(57), ROW(58), ROW(59),
    ROW(60), ROW(61), ROW(62), ROW(63), ROW(64), ROW(65), ROW(66), ROW(67), ROW(68),
#undef ROW
};

void NVRTEST_vSetTaskBody(TASK n, std::function<void()> body) {
  if (n < 1 || n > ntasks) return;
  std::lock_guard<std::mutex> g(s_bodyLock);
  s_bodies[n] = std::move(body);
}

S32 NVRTEST_s32StartTask(TASK n, std::function<void()> body) {
  NVRTEST_vSetTaskBody(n, std::move(body));
  return L_TASK_Start(n);
}

bool NVRTEST_bWaitUntil(const std::function<bool()> &pred) {
  for (int i = 0; i < 5000; ++i) {
    if (pred()) return true;
    L_CLOCK_Sleep(1);
  }
  return pred();
}

const std::string &NVRTEST_sDataDir() {
  static const std::string s_dir = [] {
    char tmpl[] = "/tmp/velmar_nvr_XXXXXX";
    const char *dir = mkdtemp(tmpl);
    std::string d = dir != nullptr ? dir : "/tmp";
    std::string data = d + "/usr/velmar";
    setenv("VELMAR_ROOT", d.c_str(), 1);
    setenv("VELMAR_CWD", data.c_str(), 1);
    return data;
  }();
  return s_dir;
}

std::string NVRTEST_sPath(const char *pcName) { return NVRTEST_sDataDir() + "/" + pcName; }

std::vector<unsigned char> NVRTEST_vecRead(const char *pcName) {
  // One read of the whole file: tests poll the value file (up to 186,636
  // bytes) every millisecond while they wait for a save.
  std::ifstream f(NVRTEST_sPath(pcName), std::ios::binary | std::ios::ate);
  if (!f) return {};
  const std::streamoff size = f.tellg();
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  f.seekg(0);
  f.read(reinterpret_cast<char *>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(f.gcount()));
  return bytes;
}

void NVRTEST_vClearDataDir() {
  const std::string &dir = NVRTEST_sDataDir();
  struct stat st {};
  if (lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(dir.c_str());
  if (DIR *d = opendir(dir.c_str())) {
    while (const dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(d);
  }
}

void NVRTEST_vWrite(const char *pcName, const std::vector<unsigned char> &bytes) {
  const std::string &dir = NVRTEST_sDataDir();
  mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0777);
  mkdir(dir.c_str(), 0777);
  std::ofstream f(NVRTEST_sPath(pcName), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool NVRTEST_bExists(const char *pcName) {
  struct stat st {};
  return stat(NVRTEST_sPath(pcName).c_str(), &st) == 0;
}

namespace {
// Every test process gets its own data directory before any test runs, so
// nothing ever reaches the real board paths.
const bool s_bDataDirReady = !NVRTEST_sDataDir().empty();
}  // namespace
