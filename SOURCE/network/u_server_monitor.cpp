// The server monitor's table and its time-out check, all under lock 85.
#include "network/u_server_monitor.h"

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "net_clock.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"

namespace {

// Watches servers for silence: an entry records when its server was last heard, and the check
// sends a time-out message to the entry's mailbox once the silence exceeds its interval. A client
// allocates a handle, sets address, mailbox and interval, activates the entry and then reports the
// messages it receives. Nothing here runs by itself, so the check has to be called repeatedly.
// Handles are indices into the table and are not given back.
SERVER_MONITOR_TYPE smtServerMonitorArray[SERVER_MONITOR_ENTRIES];
U32 u32NextArrayIndex = 0;
BOOLEAN bInitialized = FALSE;

// The final entry is not handed out: a table of 10 would give handles 0 to 8.
constexpr U32 LAST_HANDED_OUT = SERVER_MONITOR_ENTRIES - 2;

// The entry of a handle that was handed out, under the lock; else nullptr.
SERVER_MONITOR_TYPE *s_pEntry(SERVER_MOINITOR_HANDLE_TYPE h) {
  if (!bInitialized || h < 0 || static_cast<U32>(h) >= u32NextArrayIndex) return nullptr;
  return &smtServerMonitorArray[h];
}

}  // namespace

SERVER_MOINITOR_HANDLE_TYPE U_SERVER_MONITOR_u32Allocate(void) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (!bInitialized) {
    for (SERVER_MONITOR_TYPE &e : smtServerMonitorArray) e = SERVER_MONITOR_TYPE{};
    u32NextArrayIndex = 0;
    bInitialized = TRUE;
  } else if (u32NextArrayIndex > LAST_HANDED_OUT) {
    return SERVER_MONITOR_NO_HANDLE;
  }
  SERVER_MONITOR_TYPE &e = smtServerMonitorArray[u32NextArrayIndex];
  // Cleared, the entry is inactive, so it cannot time out before U_SERVER_MONITOR_vSetActive turns
  // it on.
  e = SERVER_MONITOR_TYPE{};
  e.u32TimeoutTimeInterval = SERVER_MONITOR_DEFAULT_TIMEOUT_MS;
  e.u32LastMessageReceivedTime = NET_u32NowMs();
  return static_cast<SERVER_MOINITOR_HANDLE_TYPE>(u32NextArrayIndex++);
}

void U_SERVER_MONITOR_vSetServerAddress(SERVER_MOINITOR_HANDLE_TYPE smhHandle, const GMSG_ADDRESS *pgaServerAddress) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle);
  if (e == nullptr || pgaServerAddress == nullptr) return;
  e->gaServerAddress = *pgaServerAddress;
  // A new address restarts the clock, which gives the new server a full interval.
  e->u32LastMessageReceivedTime = NET_u32NowMs();
}

void U_SERVER_MONITOR_vSetMailbox(SERVER_MOINITOR_HANDLE_TYPE smhHandle, MBOX mboxId) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle)) e->mboxId = mboxId;
}

void U_SERVER_MONITOR_vSetTimeoutInterval(SERVER_MOINITOR_HANDLE_TYPE smhHandle, U32 u32TimeoutInterval) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle)) e->u32TimeoutTimeInterval = u32TimeoutInterval;
}

void U_SERVER_MONITOR_vSetUserName(SERVER_MOINITOR_HANDLE_TYPE smhHandle, const char *pUserName) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  // Just the pointer is kept and the check logs it later, so the string must outlive the entry.
  if (SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle)) e->pUserName = pUserName;
}

void U_SERVER_MONITOR_vSetActive(SERVER_MOINITOR_HANDLE_TYPE smhHandle, BOOLEAN bActive) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle)) {
    e->bActive = bActive;
    // Restarting the clock keeps the time spent inactive from counting as silence.
    e->u32LastMessageReceivedTime = NET_u32NowMs();
  }
}

void U_SERVER_MONITOR_vReceivedMessage(SERVER_MOINITOR_HANDLE_TYPE smhHandle) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle)) e->u32LastMessageReceivedTime = NET_u32NowMs();
}

BOOLEAN U_SERVER_MONITOR_bGetEntry(SERVER_MOINITOR_HANDLE_TYPE smhHandle, SERVER_MONITOR_TYPE *pEntry) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  SERVER_MONITOR_TYPE *e = s_pEntry(smhHandle);
  if (e == nullptr || pEntry == nullptr) return FALSE;
  *pEntry = *e;
  return TRUE;
}

void U_SERVER_MONITOR_vCheckForTimeouts(void) {
  L_MUTEX_HOLD hold(RES_SRVMONITOR);
  if (!bInitialized) return;
  for (U32 i = 0; i < u32NextArrayIndex; ++i) {
    SERVER_MONITOR_TYPE &e = smtServerMonitorArray[i];
    if (!e.bActive) continue;
    const U32 u32TimeNow = NET_u32NowMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is
    // 0x200, or 512 ms.
    const U32 u32TimeInterval = u32TimeNow - e.u32LastMessageReceivedTime;  // modulo 2^32
    if (u32TimeInterval > e.u32TimeoutTimeInterval) {
      log_me(
          "U_SERVER_MONITOR_vCheckForTimeouts: Timeout! pName = %s u32TimeNow = %d u32TimeInterval = %d "
          "mtServerMonitorArray[%d].u32TimeoutTimeInterval = %d\n",
          e.pUserName != nullptr ? e.pUserName : "(null)", static_cast<int>(u32TimeNow),
          static_cast<int>(u32TimeInterval), static_cast<int>(i), static_cast<int>(e.u32TimeoutTimeInterval));
      auto *m = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_GMSG_DISCONNECT)));
      // Without a block the entry stays active, and as its clock is restarted below, the next
      // attempt comes after another full interval.
      if (m != nullptr) {
        *m = MSG_GMSG_DISCONNECT{};
        m->header.Cmd = CMD_ID_SERVER_MONITOR_TIMEOUT;
        m->Mailbox = e.mboxId;
        m->Address = e.gaServerAddress;
        // One silence gives one message: the entry is skipped from now on until it is activated
        // again.
        e.bActive = FALSE;
        L_MBOX_Send(e.mboxId, &m->header.msghdr, 3, 0);
      }
      e.u32LastMessageReceivedTime = u32TimeNow;
    }
  }
}
