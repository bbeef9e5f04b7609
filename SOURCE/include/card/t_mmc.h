// The storage card task (task 28, mailbox 29, 'TMMC'): the two card slots,
// their flags, which card a file is written to, free space, and the message
// overlay that shows the outcome of every card operation.
#pragma once

#include "LSVC/l_svc.h"
#include "Platform/dd_sd.h"
#include "view/u_view.h"
#include "types.h"

constexpr TASK T_MMC_TASK = 28;
constexpr int T_MMC_NUM_SLOTS = 2;

// One byte per slot, bit 0 the lowest.
typedef struct tag_CARD_FLAGS {
  U8 bWriteEnabled : 1;    // present, hardware-writable and not a chart card
  U8 bHardwareWP : 1;      // mounted read-only, or no card
  U8 bRoduvidisWP : 1;     // a chart card, or no card
  U8 bQuestionAsked : 1;   // the user was told once that the chart card is not written
  U8 bCardPresent : 1;     // a card is mounted
  U8 bCardRoduvidis : 1;   // the card has a "RODUVIDI" directory at its root
  U8 bWriteCandidate : 1;  // scratch flag of the card choice
} CARD_FLAGS;
static_assert(sizeof(CARD_FLAGS) == 1, "one byte per slot");

// The outcome the message overlay shows.
typedef enum tag_SAVE_STATUS : U32 {
  SUCCESS = 1,
  FAILURE = 2,
  BUSY = 3,
  NO_MMC = 4,
  DELETING = 5,
  DELETED = 6,
  RODUVIDIS_WRITE_DISABLE = 7,
  BUSY_ENDFILL = 8,
  BUSY_ENDFILL_DONE = 9,
  MMC_FULL = 10,
  MMC_CREATE_ERROR = 11,
  MMC_WRITE_ERROR = 12,
  MMC_FILE_TOO_BIG = 13,
} SAVE_STATUS;

// The size of a mounted card. KB fields saturate at 0xFFFFFFFF (4 TiB).
typedef struct tag_VOL_INFO {
  U32 u32BytesPerBlock;
  U32 u32TotalKB;
  U32 u32FreeKB;
} VOL_INFO;

// The task entry; never returns.
void T_MMC_vMain(void);

// A newly allocated path (no trailing '/') of the directory to write into, on
// the card chosen from pcDirList (NULL-terminated, the first name the one to
// create) and the sizes of pu32SizeList (0-terminated, or NULL); NULL when no
// card can take it. The caller frees the path with H_MEMORY_vFree.
char *T_MMC_pcDeviceMakeDirectory(char **pcDirList, U32 *pu32SizeList);
BOOLEAN T_MMC_bIsCardWriteable(S32 s32Device);
BOOLEAN T_MMC_bDeviceSpaceCheck(int nDeviceIndex, U32 *pu32SizeList);
CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex);
int T_MMC_vFindMMCSlot(int nDeviceIndex);
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO *pVolInfo);
BOOLEAN T_MMC_bGetVolumeInfoFromDeviceName(const char *pcDeviceName, VOL_INFO *pVolInfo);
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO *pVolInfo);
BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceName(const char *pcDeviceName, VOL_INFO *pVolInfo);
// Shows "Error creating file" unless the overlay is up already.
void T_MMC_vDrawErrorMessage(void);
void T_MMC_vSetEndFillDone(void);
// The message overlay (MMC_MESSAGE_LAYER, every view).
void T_MMC_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
