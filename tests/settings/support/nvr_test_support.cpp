#include "nvr_test_support.h"

#include <stdlib.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_task.h"
#include "temp_dir.h"

namespace {

std::string s_sDataDir;

void s_vMakeDataDir() { s_sDataDir = testsupport::MakeProcessDataDir("nvr", false); }

}  // namespace

const std::string &NVRTEST_sDataDir() {
  if (s_sDataDir.empty()) s_vMakeDataDir();
  return s_sDataDir;
}

std::string NVRTEST_sPath(const char *pcName) { return NVRTEST_sDataDir() + "/" + pcName; }

std::vector<unsigned char> NVRTEST_vecRead(const char *pcName) {
  // One read of the whole file: tests poll the value file (up to 186,636
  // bytes) every millisecond while they wait for a save.
  if (!std::filesystem::is_regular_file(NVRTEST_sPath(pcName))) return {};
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
// nothing ever reaches the real board paths; a child forked to run one case
// gets its own.
const bool s_bDataDirReady = !NVRTEST_sDataDir().empty() && testsupport::AtEachChild(s_vMakeDataDir);
}  // namespace
