// Storage cards: the "sd" watcher thread and mounting (see dd_sd.h).
#include "Platform/dd_sd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "LSVC/l_utils.h"

SD_STATUS s_sSDStatus[DD_SD_NUM_SLOTS];

static pthread_t s_hw_thread = 0;

namespace {

std::atomic<U32> s_u32SettleMs{2000};
std::atomic<U32> s_u32RetryMs{1000};
std::atomic<bool> s_bWatching{false};

void vPause(const std::atomic<U32> &ms) { L_CLOCK_Sleep(static_cast<S32>(ms.load())); }

bool bValidSlot(U32 u32Slot) { return u32Slot < DD_SD_NUM_SLOTS; }

void vMountPoint(U32 u32Slot, char *pcBuffer, size_t size) {
  std::snprintf(pcBuffer, size, "/mnt/mmc%1d", static_cast<int>(u32Slot));
}

void *DD_SD_vThread(void *) {
  L_TASK_vRaiseSelf();
  pthread_detach(pthread_self());

  int fd = inotify_init();
  if (fd < 0) {
    ERROR_error(__FILE__, __LINE__, "DD_SD inotify_init_fail");
    L_UTILS_vReset();
  }
  int wd = inotify_add_watch(fd, L_PATH_Board("/dev").c_str(), IN_CREATE | IN_DELETE);
  if (wd < 0) {
    ERROR_error(__FILE__, __LINE__, "DD_SD inotify_add_watch fail");
    L_UTILS_vReset();
  }
  s_bWatching.store(true);
  U32 lastMask[3] = {0, 0, 0};  // per card number 1 and 2
  alignas(struct inotify_event) char buffer[512];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size_t offset = 0;
    const size_t header = sizeof(struct inotify_event);
    while (static_cast<size_t>(got) - offset >= header) {
      struct inotify_event ev;
      std::memcpy(&ev, buffer + offset, header);
      const size_t whole = header + ev.len;
      if (whole > static_cast<size_t>(got) - offset) break;  // a cut event: the buffer is done
      const char *name = buffer + offset + header;
      offset += whole;
      if (ev.wd != wd || ev.len == 0) continue;
      char safe[NAME_MAX + 1];
      std::snprintf(safe, sizeof safe, "%.*s", static_cast<int>(ev.len), name);
      int n = 0;
      if (std::sscanf(safe, "mmcblk%d", &n) != 1 || n < 1 || n > 2) continue;
      if (ev.mask == lastMask[n]) continue;
      if (ev.mask & IN_CREATE)
        log_me("DD_SD card %d inserted", n);
      else
        log_me("DD_SD card %d removed", n);
      lastMask[n] = ev.mask;
      vPause(s_u32SettleMs);  // device nodes and sysfs settle
      L_SEMA_Signal(SEMA_TIMER_MMC);
    }
  }
  s_bWatching.store(false);
  close(fd);
  return nullptr;
}

// Finds the card of a slot in sysfs; fills cFullName, dir_name and nLogicalID.
bool DD_SD_vFindDevice(U32 u32Slot) {
  SD_STATUS &sd = s_sSDStatus[u32Slot];
  const std::string hostName = sd.cDeviceName;
  std::string dir = "/sys/class/mmc_host/" + hostName;
  std::snprintf(sd.dir_name, sizeof sd.dir_name, "%s", dir.c_str());
  DIR *host = opendir(L_PATH_Board(dir.c_str()).c_str());
  if (host == nullptr) return false;
  const std::string prefix = hostName + ":";
  bool found = false;
  while (struct dirent *de = readdir(host)) {
    const size_t length = std::strlen(de->d_name);
    if (length >= sizeof sd.cFullName || std::strncmp(de->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    std::memcpy(sd.cFullName, de->d_name, length + 1);
    found = true;
    break;
  }
  closedir(host);
  if (!found) return false;
  dir += "/";
  dir += sd.cFullName;
  std::snprintf(sd.dir_name, sizeof sd.dir_name, "%s", dir.c_str());
  char blockDir[300];
  std::snprintf(blockDir, sizeof blockDir, "%s/block", sd.dir_name);
  DIR *block = opendir(L_PATH_Board(blockDir).c_str());
  if (block == nullptr) return false;
  bool ok = false;
  while (struct dirent *de = readdir(block)) {
    int n = 0;
    if (std::strncmp(de->d_name, "mmcblk", 6) == 0 && std::sscanf(de->d_name, "mmcblk%d", &n) == 1 && n >= 0) {
      sd.nLogicalID = n;
      ok = true;
      break;
    }
  }
  closedir(block);
  return ok;
}

bool bMountOnce(const char *pcDevice, const char *pcMountPoint, SD_STATUS &sd, int left, bool bWhole) {
  const char *what = bWhole ? "whole device" : "partition";
  if (DD_SD_nMount(pcDevice, pcMountPoint, "msdos", 0, "check=r") == 0) {
    log_me("DD_SD mounted %s %s on %s, attempts left %d", what, pcDevice, pcMountPoint, left);
    sd.bReadOnly = FALSE;
    return true;
  }
  if (errno == EROFS || errno == EACCES) {
    if (DD_SD_nMount(pcDevice, pcMountPoint, "msdos", MS_RDONLY, "check=r") == 0) {
      log_me("DD_SD found read-only %s %s, mounted on %s", what, pcDevice, pcMountPoint);
      sd.bReadOnly = TRUE;
      return true;
    }
  }
  if (bWhole) log_me("DD_SD mount %s failed: %d %s", pcDevice, errno, strerror(errno));
  return false;
}

bool DD_SD_bMount(int nDevice, U32 u32Slot) {
  SD_STATUS &sd = s_sSDStatus[u32Slot];
  char mountPoint[16];
  vMountPoint(u32Slot, mountPoint, sizeof mountPoint);
  char device[32];
  DD_SD_vSync();
  std::snprintf(device, sizeof device, "/dev/mmcblk%1dp1", nDevice);
  for (int left = 3; left >= 1; --left) {
    if (bMountOnce(device, mountPoint, sd, left, false)) return true;
    vPause(s_u32RetryMs);
  }
  // Cards without a partition table carry the file system on the whole device.
  std::snprintf(device, sizeof device, "/dev/mmcblk%1d", nDevice);
  for (int left = 3; left >= 1; --left) {
    if (bMountOnce(device, mountPoint, sd, left, true)) return true;
    vPause(s_u32RetryMs);
  }
  return false;
}

int nHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DD_SD_bFetchCID(SD_STATUS &sd) {
  char path[300];
  std::snprintf(path, sizeof path, "%s/cid", sd.dir_name);
  int fd = open(L_PATH_Board(path).c_str(), O_RDONLY);
  if (fd < 0) return false;
  char text[32];
  ssize_t got = read(fd, text, sizeof text);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof text)) return false;
  U8 cid[16];
  for (int i = 0; i < 16; ++i) {
    const int hi = nHexDigit(text[2 * i]);
    const int lo = nHexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      log_me("DD_SD %s: CID is not hexadecimal", sd.cFullName);
      return false;  // the old CID stays
    }
    cid[i] = static_cast<U8>((hi << 4) | lo);
  }
  std::memcpy(sd.cCID, cid, sizeof cid);
  return true;
}

void DD_SD_vFetchType(const SD_STATUS &sd) {
  char path[300];
  std::snprintf(path, sizeof path, "%s/type", sd.dir_name);
  int fd = open(L_PATH_Board(path).c_str(), O_RDONLY);
  if (fd < 0) return;
  char text[6] = {};
  ssize_t got = read(fd, text, 5);
  close(fd);
  if (got <= 0) return;
  text[got] = '\0';
  if (char *nl = std::strchr(text, '\n')) *nl = '\0';
  log_me("DD_SD card type %s", text);
}

}  // namespace

void DD_SD_vSetDelays(U32 u32SettleMs, U32 u32RetryMs) {
  s_u32SettleMs.store(u32SettleMs);
  s_u32RetryMs.store(u32RetryMs);
}

BOOLEAN DD_SD_bWatching(void) { return s_bWatching.load() ? TRUE : FALSE; }

void DD_SD_vInit(void) {
  if (s_hw_thread == 0) s_hw_thread = L_UTILS_threadCreateSimpleThread("sd", DD_SD_vThread, nullptr);
  for (U32 slot = 0; slot < DD_SD_NUM_SLOTS; ++slot) {
    SD_STATUS &sd = s_sSDStatus[slot];
    std::snprintf(sd.cDeviceName, sizeof sd.cDeviceName, "mmc%1d", static_cast<int>(slot + 1));
    sd.eCardPresent = NO_CARD_PRESENT;
    sd.bReadOnly = TRUE;
    DD_SD_vUmount(slot);  // no mount survives a restart
  }
}

BOOLEAN DD_SD_bIsCardPresent(U32 u32DeviceIndex) {
  if (!bValidSlot(u32DeviceIndex)) return FALSE;
  return DD_SD_vFindDevice(u32DeviceIndex) ? TRUE : FALSE;
}

BOOLEAN DD_SD_bInitCard(U32 u32DeviceIndex) {
  if (!bValidSlot(u32DeviceIndex)) return FALSE;
  if (!DD_SD_vFindDevice(u32DeviceIndex)) return FALSE;
  SD_STATUS &sd = s_sSDStatus[u32DeviceIndex];
  if (!DD_SD_bMount(sd.nLogicalID, u32DeviceIndex)) return FALSE;
  DD_SD_bFetchCID(sd);
  DD_SD_vFetchType(sd);
  sd.eCardPresent = SD_CARD_PRESENT;
  return TRUE;
}

void DD_SD_vUmount(U32 u32DeviceIndex) {
  if (!bValidSlot(u32DeviceIndex)) return;
  char mountPoint[16];
  vMountPoint(u32DeviceIndex, mountPoint, sizeof mountPoint);
  for (int left = 5; left >= 1; --left) {
    int result = DD_SD_nUmount(mountPoint);
    const int err = (result == 0) ? 0 : errno;
    log_me("DD_SD umount %s attempts left %d result %d errno %d %s", mountPoint, left, result, err, strerror(err));
    if (result == 0 || err != EBUSY) break;
    vPause(s_u32RetryMs);
  }
  s_sSDStatus[u32DeviceIndex].eCardPresent = NO_CARD_PRESENT;
  s_sSDStatus[u32DeviceIndex].bReadOnly = TRUE;
}

CARD_PRESENT DD_SD_eReadCardType(U32 id) { return bValidSlot(id) ? s_sSDStatus[id].eCardPresent : NO_CARD_PRESENT; }

void DD_SD_vGetCID(int numDeviceIndex, U8 *pu8Dest) {
  if (pu8Dest == nullptr || numDeviceIndex < 0 || numDeviceIndex >= DD_SD_NUM_SLOTS) return;
  std::memcpy(pu8Dest, s_sSDStatus[numDeviceIndex].cCID, sizeof s_sSDStatus[numDeviceIndex].cCID);
}

BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32 u32DeviceIndex) {
  if (!bValidSlot(u32DeviceIndex)) return FALSE;
  return s_sSDStatus[u32DeviceIndex].bReadOnly ? FALSE : TRUE;
}

void DD_SD_vWriteProtect(U32, int) {}
void DD_SD_vSetCallback(RODUVIDIS_QUERY_CALLBACK *) {}
