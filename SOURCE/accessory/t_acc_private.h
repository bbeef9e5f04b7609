// The accessory manager's state and handlers, for its tests.
#pragma once

#include "LSVC/l_svc.h"
#include "accessory/t_acc.h"
#include "accessory/u_accessory.h"
#include "types.h"
#include "view/u_view.h"

// A text the same in every language: the accessory texts are known in English only.
#define ACC_EN22(text) {text, text, text, text, text, text, text, text, text, text, text, \
                        text, text, text, text, text, text, text, text, text, text, text}

enum UNIT_CONNECT : U32 {
  CONNECT_STARTUP_OFFLINE = 1,
  CONNECT_STARTUP_ONLINE_NO_DRIVER = 2,
  CONNECT_NO_DRIVER = 3,
  CONNECT_ONLINE = 4,
  CONNECT_OFFLINE = 5,
  CONNECT_GATEWAY = 6,  // seen through the gateway link, not on the local bus
};

typedef struct tag_UNIT_STATUS {
  MBOX mailbox;  // the driver's, 0 = none
  U32 address;
  UNIT_CONNECT unitStatus;
  U16 unittype;
  U16 versionHardware;
  U16 versionSoftware;
  char nameASCII[ASCII_ID_LENGTH];  // not terminated when 12 characters long
  U32 u32OfflineCount;   // consecutive failed polls
  U32 u32NoDriverCount;  // consecutive good identity polls without a driver
} UNIT_STATUS;

// The poll's tag (private1).
enum T_ACC_POLL : U32 {
  MESSAGE_ONLINE_POLL = 1,
  MESSAGE_ATTENTION_POLL = 2,
  MESSAGE_EXTERNAL = 3,
};

enum T_ACC_MESSAGES : U32 {
  MESSAGE_ONLINE = 1,
  MESSAGE_OFFLINE = 2,
  MESSAGE_NO_DRIVER = 3,
};

constexpr U32 ACC_NOTE_CHARS = 80;
typedef struct tag_DISPLAY_MESSAGE {
  struct tag_DISPLAY_MESSAGE *next;
  char string[ACC_NOTE_CHARS];
} DISPLAY_MESSAGE;

constexpr U8 ACC_FIRST_POLLED = 30;
constexpr U32 ACC_STARTUP_CYCLES = 5;       // fast cycles after the first
constexpr S32 ACC_FAST_CYCLE_MS = 200;
constexpr S32 ACC_SLOW_CYCLE_MS = 15000;
constexpr U32 ACC_FAILURES_OFFLINE = 3;     // a fourth failure in a row makes an address offline
constexpr U32 ACC_NOTE_SHOWN_MS = 6999;
// Notes waiting to be shown, at most: one for each unit going on and off line.
constexpr U32 ACC_NOTES_QUEUED_MAX = 16;
constexpr U32 ACC_POLL_BUFFER = 256;

namespace accmgr {
extern UNIT_STATUS s_aUnit[ACC_NUM_ADDRESSES];
extern BOOLEAN s_bPolling;
extern BOOLEAN s_bShutdown;
extern U32 s_u32StartupCycles;
extern U8 s_u8PollAddress;       // the address of the poll outstanding, 0 = none
extern S32 s_s32NextCycleMs;     // the delay the cycle timer was last started with, -1 = stopped
extern BOOLEAN s_bPowerOn;
extern DISPLAY_MESSAGE *s_pNotes;  // oldest first
extern MSG_SEND_2_ACCESSORY s_poll;
// The state, the notes and the poll back to the program's start.
void vResetState(void);
}  // namespace accmgr

void T_ACC_vInit(void);
void T_ACC_vHandleMessage(GENERIC_MESSAGE *pMsg);
// A completed poll from the reply mailbox.
void T_ACC_vHandleReply(GENERIC_MESSAGE *pMsg);
// The cycle timer's signal: a poll cycle starts at address 30.
void T_ACC_vHandleTimer(void);
void T_ACC_vAddMessage(T_ACC_MESSAGES kind, U32 u32Address);
void T_ACC_vSendUnitConnectStatus(UNIT_STATUS *pStatus, BOOLEAN bState);
void T_ACC_vSaveUnitParticulars(const U8 *pu8Reply, UNIT_STATUS *pStatus);
void T_ACC_vDisplayMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// One row of the accessory page: an accessory the unit supports and whether
// it is there.
typedef struct tag_SUPPORTED_ACCESSORY {
  const char *const *pAccessoryName;  // one text per language
  BOOLEAN bConnected;                 // recomputed at every drawing
  FOURCHARID FourCharId;              // the item that tells presence
  U8 unitID;                          // bus address, 0 when not on the bus
  struct tag_SUPPORTED_ACCESSORY *next;
  BOOLEAN bShowVer;
} SUPPORTED_ACCESSORY;

namespace accmgr {
extern SUPPORTED_ACCESSORY *s_pSupported;  // in name order
// The list's nodes released.
void vFreeSupported(void);
}  // namespace accmgr

// The list anew from the fixed rows, in name order.
void T_ACC_vBuildSupportedList(void);
// Every 'X' item with a name added as a row (a name already listed is not).
void T_ACC_vFindAllSupportedAccessories(void);
// The list sorted again by the names in the current language.
void T_ACC_vSortAccessoryList(void);
int T_ACC_nNameCompare(const char *pcA, const char *pcB);
void T_ACC_vUpdateConnectionStatus(SUPPORTED_ACCESSORY *pNode);
void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
