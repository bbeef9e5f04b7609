// Storage cards: watching for card block devices, finding a card's identity
// and type, mounting it on "/mnt/mmc0" (slot 0) or "/mnt/mmc1" (slot 1).
#pragma once

#include <pthread.h>

#include "LSVC/l_svc.h"
#include "sema_id.h"

enum CARD_PRESENT : U32 {
  NO_CARD_PRESENT = 1,
  MMC_CARD_PRESENT = 2,
  SD_CARD_PRESENT = 3,
  HCSD_CARD_PRESENT = 4,
  CARD_ERROR = 5,
  CHART_CARD_PRESENT = 6,
};

constexpr int DD_SD_NUM_SLOTS = 2;

typedef struct {
  char cDeviceName[12];    // the MMC host in sysfs: "mmc1" for slot 0, "mmc2" for slot 1
  char cFullName[12];      // the card's entry under the host ("mmc1:0001")
  char dir_name[256];      // the card's sysfs directory (platform path)
  unsigned char cCID[16];  // card identification register
  int nLogicalID;          // N of the card's block device "mmcblkN"
  CARD_PRESENT eCardPresent;
  BOOLEAN bReadOnly;  // TRUE when mounted read-only or not mounted
} SD_STATUS;

extern SD_STATUS s_sSDStatus[DD_SD_NUM_SLOTS];

typedef BOOLEAN RODUVIDIS_QUERY_CALLBACK(int);

void DD_SD_vInit(void);
BOOLEAN DD_SD_bIsCardPresent(U32 u32DeviceIndex);
BOOLEAN DD_SD_bInitCard(U32 u32DeviceIndex);
void DD_SD_vUmount(U32 u32DeviceIndex);
CARD_PRESENT DD_SD_eReadCardType(U32 id);
void DD_SD_vGetCID(int numDeviceIndex, U8 *pu8Dest);
BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32 u32DeviceIndex);
void DD_SD_vWriteProtect(U32 u32DeviceIndex, int flags);
void DD_SD_vSetCallback(RODUVIDIS_QUERY_CALLBACK *pfn);

// The pauses of the watcher (device nodes settling, default 2000 ms) and of
// the mount and unmount retries (default 1000 ms); tests shorten them.
void DD_SD_vSetDelays(U32 u32SettleMs, U32 u32RetryMs);
// TRUE once the watcher sees "/dev" (tests wait for it before changing nodes).
BOOLEAN DD_SD_bWatching(void);

// ---- The mount seam ------------------------------------------------------
// The same contract as mount(2), umount(2) and sync(2): 0 or -1 with errno
// (EROFS for a write-protected medium, EBUSY for a busy mount point, EINVAL
// for a mount point with nothing mounted). Paths are platform paths.
int DD_SD_nMount(const char *pcSource, const char *pcTarget, const char *pcType, unsigned long ulFlags,
                 const char *pcData);
int DD_SD_nUmount(const char *pcTarget);
void DD_SD_vSync(void);
