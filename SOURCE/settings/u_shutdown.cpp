#include "settings/u_shutdown.h"
#include "fcid.h"

#include <mutex>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"

namespace {

constexpr FOURCHARID FCID_TNVR = FCID("TNVR");

// Acknowledgement semaphores. A semaphore carries no sender, so a task that
// answers after its 500 ms would end the wait for the next task early if both
// shared one. A late task therefore keeps its semaphore until its answer
// arrives, and the next task is told with another. 105 is the shut-down's
// own; the others are semaphores of the table that nothing on this platform
// signals or waits on (the settings timer signals 104, and there is no A/D
// test or DMA completion here).
constexpr SEMA s_aAckSemas[] = {SEMA_SHUTDOWN_KEYB, SEMA_TIMER_NVRAM, SEMA_A2D_TEST, SEMA_BDMA1_COMPLETE};
constexpr size_t ACK_SEMAS = sizeof s_aAckSemas / sizeof s_aAckSemas[0];

struct AckPool {
  bool bHeld[ACK_SEMAS] = {};

  // A free semaphore's index, or -1 when every one waits for a late answer.
  int nTake() {
    for (size_t i = 0; i < ACK_SEMAS; ++i) {
      if (bHeld[i] && L_SEMA_GetWaitingTaskID(s_aAckSemas[i]) == -lsSEMA_DONE) {
        L_SEMA_SetPending(s_aAckSemas[i]);  // the late answer came: free again
        bHeld[i] = false;
      }
    }
    for (size_t i = 0; i < ACK_SEMAS; ++i) {
      if (!bHeld[i]) return static_cast<int>(i);
    }
    return -1;
  }
};

bool s_bInList(const FOURCHARID *pList, FOURCHARID id) {
  if (pList == nullptr) return false;
  for (; *pList != 0; ++pList) {
    if (*pList == id) return true;
  }
  return false;
}

MSG_SHUTDOWN *s_pNewMessage() {
  auto *pMsg = static_cast<MSG_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(MSG_SHUTDOWN)));
  *pMsg = MSG_SHUTDOWN{};
  pMsg->msg.Cmd = CMD_ID_SHUTDOWN;
  return pMsg;
}

const char *s_pcName(FOURCHARID id, char (&buf)[5]) {
  for (int i = 0; i < 4; ++i) buf[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  buf[4] = '\0';
  return buf;
}

// Tells one task with a message of its own and waits up to u32Limit ms
// (0 = without limit). The result of the wait; -1 when the task was late.
S32 s_s32Tell(AckPool &pool, FOURCHARID id, MBOX mbox, S32 s32LimitMs) {
  char name[5];
  MSG_SHUTDOWN *pMsg = s_pNewMessage();
  int idx = pool.nTake();
  if (idx < 0) {
    if (s32LimitMs > 0) {
      // Every semaphore awaits a late answer: tell this task without waiting;
      // it frees the message itself.
      log_me("shutdown: %s told without waiting, too many tasks are late", s_pcName(id, name));
      if (L_MBOX_Send(mbox, &pMsg->msg.msghdr, SHUTDOWN_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
      return 0;
    }
    idx = 0;  // the settings task must be waited for in any case
  }
  const SEMA sema = s_aAckSemas[idx];
  const S32 rc = s32LimitMs > 0 ? L_MBOX_SendWaitTicks(mbox, &pMsg->msg.msghdr, SHUTDOWN_PRIORITY, sema, s32LimitMs)
                                : L_MBOX_SendWait(mbox, &pMsg->msg.msghdr, SHUTDOWN_PRIORITY, sema);
  if (rc == -lsMBOX_INVALID) {
    log_me("shutdown: %s names mailbox %d, which does not exist", s_pcName(id, name), static_cast<int>(mbox));
    H_MEMORY_vFree(pMsg);
    return rc;
  }
  if (rc == 0) {
    H_MEMORY_vFree(pMsg);
    return 0;
  }
  // Late (or the wait failed): the task keeps the message, and its answer the semaphore.
  log_me("shutdown: %s did not answer within %d ms", s_pcName(id, name), static_cast<int>(s32LimitMs));
  pool.bHeld[idx] = true;
  return rc;
}

}  // namespace

S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList) {
  // A power-down and a stop by signal may meet: the walks share their
  // semaphores, so the second waits until the first has finished.
  static std::mutex s_walk;
  std::lock_guard<std::mutex> walk(s_walk);
  // A task in a long settle answers within its time.
  L_CLOCK_vStopping(TRUE);
  AckPool pool;
  MBOX settingsMbox = 0;
  bool bSettingsFound = false;

  MULTI_FETCH_CONTROL_STRUCTURE ctl{};
  ctl.cMatch = 'T';
  ctl.__bNotFirst = FALSE;
  while (H_DATABASE_bFetchNextBeginningWith(&ctl)) {
    const MBOX mbox = static_cast<MBOX>(ctl.data.u32Val);
    if (ctl.id == FCID_TNVR) {
      settingsMbox = mbox;
      bSettingsFound = true;
      continue;
    }
    if (ctl.id == TKBD || s_bInList(pfcidNoKillList, ctl.id)) continue;
    s_s32Tell(pool, ctl.id, mbox, SHUTDOWN_WAIT_MS);
  }
  if (!bSettingsFound) return 0;
  return s_s32Tell(pool, FCID_TNVR, settingsMbox, 0);
}
