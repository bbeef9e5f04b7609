// Card mounting on a PC: links instead of mounts, so the host is never touched.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Platform/dd_sd.h"
#include "Platform/dd_sd_host.h"
#include "LSVC/l_path.h"

namespace {
// Imitates mount and unmount inside the board's file tree. Mounting makes a symbolic link at the
// target to the resolved source directory, unmounting removes it, and both answer 0 or -1 with
// errno set. The link itself is the only record of a mount; s_busy, guarded by s_mutex, just
// counts the failures that DD_SD_HOST_vSimulateBusy orders and DD_SD_nUmount uses up.
std::mutex s_mutex;
std::map<std::string, int> s_busy;  // mount point -> unmounts still to fail

// "/dev/mmcblk1p1" or "/dev/mmcblk1": is the card's write-protect switch on?
bool bWriteProtected(const char *pcSource) {
  int n = -1;
  const char *base = std::strrchr(pcSource, '/');
  // The number ends at the first non-digit, so mmcblk1p1 and mmcblk1 both give 1.
  if (base == nullptr || std::sscanf(base + 1, "mmcblk%d", &n) != 1 || n < 0) return false;
  char path[64];
  std::snprintf(path, sizeof path, "/sys/block/mmcblk%d/ro", n);
  FILE *f = std::fopen(L_PATH_Board(path).c_str(), "r");
  if (f == nullptr) return false;
  int c = std::fgetc(f);
  std::fclose(f);
  return c == '1';
}
}  // namespace

int DD_SD_nMount(const char *pcSource, const char *pcTarget, const char *pcType, unsigned long ulFlags,
                 const char * /*pcData*/) {
  if (pcSource == nullptr || pcTarget == nullptr || pcType == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const std::string source = L_PATH_Board(pcSource);
  const std::string target = L_PATH_Board(pcTarget);
  struct stat st;
  if (stat(source.c_str(), &st) != 0) return -1;  // errno from stat: ENOENT
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTBLK;
    return -1;
  }
  // lstat doesn't follow links, so a link whose source has gone still counts as mounted.
  if (lstat(target.c_str(), &st) == 0) {
    errno = EBUSY;
    return -1;
  }
  if ((ulFlags & MS_RDONLY) == 0 && bWriteProtected(pcSource)) {
    errno = EROFS;
    return -1;
  }
  char resolved[PATH_MAX];
  // The link needs an absolute path; a relative one would be looked up from the link's own
  // directory.
  if (realpath(source.c_str(), resolved) == nullptr) return -1;
  return symlink(resolved, target.c_str());
}

int DD_SD_nUmount(const char *pcTarget) {
  if (pcTarget == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const std::string target = L_PATH_Board(pcTarget);
  struct stat st;
  if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Looked up by the path as passed in, so the simulation must use the same spelling.
    auto it = s_busy.find(pcTarget);
    if (it != s_busy.end() && it->second > 0) {
      --it->second;
      errno = EBUSY;
      return -1;
    }
  }
  return unlink(target.c_str());
}

void DD_SD_vSync(void) {}  // links hold no data to flush

void DD_SD_HOST_vSimulateBusy(const char *pcTarget, int nCount) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_busy[pcTarget] = nCount;
}
