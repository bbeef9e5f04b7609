// The server monitor: a shared table of servers that data tasks watch. A task
// takes an entry, names the server and its own mailbox, switches the entry on
// when it connects and touches it for every message from the server; once a
// second the service-location client checks the table and sends each entry
// silent for longer than its time-out one message (command 124) and switches
// it off. Every call takes lock 85 for its whole body.
#pragma once

#include "LSVC/l_svc.h"
#include "network/gmsg.h"
#include "types.h"

constexpr RESOURCE RES_SRVMONITOR = 85;

typedef S32 SERVER_MOINITOR_HANDLE_TYPE;  // an entry's index; -1 = none
constexpr SERVER_MOINITOR_HANDLE_TYPE SERVER_MONITOR_NO_HANDLE = -1;
constexpr U32 SERVER_MONITOR_ENTRIES = 20;  // the last one is never handed out
constexpr U32 SERVER_MONITOR_DEFAULT_TIMEOUT_MS = 60000;

typedef struct tag_SERVER_MONITOR_TYPE {
  GMSG_ADDRESS gaServerAddress;
  MBOX mboxId;
  BOOLEAN bActive;
  U32 u32LastMessageReceivedTime;  // ms of the free-running tick
  U32 u32TimeoutTimeInterval;      // ms
  const char *pUserName;           // not owned
} SERVER_MONITOR_TYPE;

// The first call clears the table; entries 0 to 18 are handed out in order
// and never come back; -1 afterwards.
SERVER_MOINITOR_HANDLE_TYPE U_SERVER_MONITOR_u32Allocate(void);
// Each does nothing for a handle that was not handed out.
void U_SERVER_MONITOR_vSetServerAddress(SERVER_MOINITOR_HANDLE_TYPE smhHandle, const GMSG_ADDRESS *pgaServerAddress);
void U_SERVER_MONITOR_vSetMailbox(SERVER_MOINITOR_HANDLE_TYPE smhHandle, MBOX mboxId);
void U_SERVER_MONITOR_vSetTimeoutInterval(SERVER_MOINITOR_HANDLE_TYPE smhHandle, U32 u32TimeoutInterval);
void U_SERVER_MONITOR_vSetUserName(SERVER_MOINITOR_HANDLE_TYPE smhHandle, const char *pUserName);
void U_SERVER_MONITOR_vSetActive(SERVER_MOINITOR_HANDLE_TYPE smhHandle, BOOLEAN bActive);
void U_SERVER_MONITOR_vReceivedMessage(SERVER_MOINITOR_HANDLE_TYPE smhHandle);
void U_SERVER_MONITOR_vCheckForTimeouts(void);
// A copy of one entry (for diagnostics and tests); FALSE for a handle not handed out.
BOOLEAN U_SERVER_MONITOR_bGetEntry(SERVER_MOINITOR_HANDLE_TYPE smhHandle, SERVER_MONITOR_TYPE *pEntry);
