// The accessory firmware push (task 63, mailbox 66, published as 'TEUD'):
// watches the card slots for update files of the network accessories (the
// NMEA 2000 gateway, the 360 sonar module, the autopilot's remote and
// controller), learns the accessories' versions, and serves a file that
// differs: a newer one at once, an older one after the user confirms. The
// gateway and the sonar module fetch it over TCP port 50001 after an update
// service is announced; the autopilot's parts over TCP port 50945 with
// 12-byte messages. A status layer shows the question and the progress.
#pragma once

#include <cstdio>

#include "LSVC/l_svc.h"
#include "types.h"
#include "view/u_view.h"

constexpr U16 ETH_UPDATER_ACCESSORY_PORT = 50001;
constexpr U16 ETH_UPDATER_AUTOPILOT_PORT = 50945;
constexpr U32 ETH_UPDATER_MIN_PACKET = 1024;
constexpr U32 ETH_UPDATER_MAX_PACKET = 1048575;
constexpr U32 ETH_UPDATER_PIECE = 512;  // the autopilot's pieces
constexpr U32 ETH_UPDATER_NO_VERSION = 9999;

typedef enum tag_ETH_UPDATE_TYPE : U32 {
  NO_UPDATE = 0,
  NMEA2K = 1,
  MSS = 2,
  KR2R = 3,  // the autopilot's remote
  KR2C = 4,  // the autopilot's controller
  END_UPDATES = 5,
} ETH_UPDATE_TYPE;

typedef enum tag_ETH_UPDATE_STATE : U32 {
  SEARCHING = 1,
  QUERYING = 2,
  UPDATING = 3,
  FINISHED_UPDATING = 4,
  ERROR_UPDATING = 5,
} ETH_UPDATE_STATE;

// One update target.
typedef struct tag_ETH_UPDATE_INFO {
  ETH_UPDATE_TYPE accType;
  U32 magicNum;            // the product code in its update files, and for the autopilot link
  const char *updateName;  // the service type this unit announces
  const char *clientName;  // the service type the accessory announces
  U8 *pU8Buffer;
  U32 updateVersion;  // the card file's version, 0 for none
  U32 fileSize;
  FILE *pFile;       // the open update file, at its start
  BOOLEAN bQueried;  // the user declined; not offered again until the card changes
  BOOLEAN bClientReady;
  U32 clientVersion;
  U32 tcpPort;
  U16 crcVal;  // CRC-16 of the whole file
  const char *const *pDispName;
} ETH_UPDATE_INFO;

// The autopilot's messages: 12 bytes, little-endian.
typedef enum tag_KORVEL_UPDMSG_ID : U8 {
  UPDMSG_ACK = 'A',
  UPDMSG_NAK = 'B',
  UPDMSG_CONNECT = 'C',
  UPDMSG_DONE = 'D',
  UPDMSG_ERROR = 'E',
  UPDMSG_WAIT = 'F',
  UPDMSG_WANT_SW = 'G',
  UPDMSG_HAVE_SW = 'H',
  UPDMSG_RQST_SW = 'I',
  UPDMSG_SEND_SW = 'J',
  UPDMSG_END_OF_FILE = 'K',
  UPDMSG_TIMEOUT = 76,  // never travels: no message came in time
  UPDMSG_INVALID = 77,  // never travels: the connection broke
} KORVEL_UPDMSG_ID;

typedef struct tag_KORVEL_UPDMSG {
  U32 u32Flag;  // "kRsw" on every message this unit sends
  U8 u8MsgId;
  U8 u8File;  // 'C' the controller's software, 'R' the remote's
  U16 u16Version;
  U32 u32Length;
} KORVEL_UPDMSG;
constexpr U32 KORVEL_UPDMSG_BYTES = 12;

// ---- The task -------------------------------------------------------------------------
void T_ETH_UPDATER_vMain(void);
void T_ETH_UPDATER_vInit(void);
// The task's loop after its start: mail, ticks and port 50945.
void T_ETH_UPDATER_vRun(void);
// One message of mailbox 66 (released here); one tick of its timer.
void T_ETH_UPDATER_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_ETH_UPDATER_vHandleTimer(void);

// ---- Interfaces -----------------------------------------------------------------------
// The version of the accessory whose display name (current language) equals
// pName in its first 30 characters; 0 when none does.
U32 T_ETH_UPDATER_u32GetClientVersion(const char *pName);
// The row's update file on a card slot, open at its start, with its size,
// version (9999 without a marker) and CRC; NULL when the slot has none.
FILE *T_ETH_UPDATER_pfFindUpdateFile(ETH_UPDATE_TYPE type, U8 u8MmcIndex, U32 *pu32FileSize, U32 *pu32Version,
                                     U16 *pu16Checksum);
// Decides about one row: nothing, an update at once, or the question.
void T_ETH_UPDATER_vCheckClientFileReady(ETH_UPDATE_TYPE indx);
// Announces the accessory update service with a version (remembered for its withdrawal).
void T_ETH_UPDATER_vRegisterService(const char *pName, S32 s32Version, U32 u32FileSize, U16 u16crcVal);
// One attempt to serve an accessory on port 50001 (each wait bounded):
// TRUE when the update went through.
BOOLEAN T_ETH_UPDATER_vHandleConnection(void);
// Looks for the accessories and reads the autopilot parts' versions.
void T_ETH_UPDATER_vLookForClients(void);
// TRUE while port 50945 is open and no autopilot part is connected.
BOOLEAN T_ETH_UPDATER_bWatchAutopilotPort(void);
// Takes a part waiting on port 50945 when none is connected, never waiting
// (TRUE when one was taken); the Take form also runs its exchange.
BOOLEAN T_ETH_UPDATER_bAcceptAutopilot(void);
void T_ETH_UPDATER_vTakeWaitingAutopilot(void);
// One autopilot message: its id, or UPDMSG_TIMEOUT, UPDMSG_INVALID, UPDMSG_DONE.
KORVEL_UPDMSG_ID T_ETH_UPDATER_eKorvelGetMsg(KORVEL_UPDMSG *pUpdMsg);
// The status layer (CONFIRM_MENU_LAYER).
void T_ETH_UPDATER_vDrawStatus(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- The byte formats, for the task and its fuzz targets --------------------------------
// A received autopilot message.
void T_ETH_UPDATER_vDecodeKorvelMsg(const U8 au8Bytes[KORVEL_UPDMSG_BYTES], KORVEL_UPDMSG *pMsg);
void T_ETH_UPDATER_vEncodeKorvelMsg(const KORVEL_UPDMSG *pMsg, U8 au8Bytes[KORVEL_UPDMSG_BYTES]);
// An accessory's answer to "RPKS": TRUE with the size when it is 1,024 to 1,048,575.
BOOLEAN T_ETH_UPDATER_bPacketSize(const U8 au8Reply[4], U32 *pu32Size);
// An update file's first 512 bytes: TRUE when "XYZZY" and the magic stand in
// them, with the version after "@V@e@r@" and a zero (9999 without it).
BOOLEAN T_ETH_UPDATER_bParseHeader(const U8 *pu8Header, U32 u32Length, U32 u32Magic, U32 *pu32Version);

// ---- For tests ------------------------------------------------------------------------
// The rows (index by ETH_UPDATE_TYPE), the row being handled, the state.
const ETH_UPDATE_INFO *T_ETH_UPDATER_psRow(ETH_UPDATE_TYPE type);
S8 T_ETH_UPDATER_s8Registered(void);
ETH_UPDATE_STATE T_ETH_UPDATER_eState(void);
// The longest waits: for an accessory to connect and for each of its replies
// (10 s), for each autopilot message (3 s); and the task's sleeps (card mount).
void T_ETH_UPDATER_vSetWaits(U32 u32ConnectMs, U32 u32ReplyMs, U32 u32AutopilotMs);
void T_ETH_UPDATER_vSetSleep(void (*pfnSleepMs)(S32 s32Ms));
// The dialogue with an accessory over a connected socket, for the row being
// handled (TRUE on "DONE"); an autopilot part's connection taken over.
BOOLEAN T_ETH_UPDATER_bDialogue(int fd);
void T_ETH_UPDATER_vTakeAutopilotConnection(int fd);
// Closes everything and forgets the task's state, as at process start.
void T_ETH_UPDATER_vResetState(void);
