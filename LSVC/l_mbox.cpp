// Mailboxes: numbered lists of messages in priority order.
#include "LSVC/l_mbox.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

// Messages pass between tasks through linked lists, one per mailbox, each guarded by its own
// mutex. L_MBOX_Send links the caller's own message object into the list, lower priority numbers
// first, and the receive calls unlink the head. A receiver can block on the mailbox's condition
// variable, or wait on a semaphore attached with L_MBOX_DefineSema and then poll with
// L_MBOX_Receive. The sending calls that wait block on the semaphore stored in the message until
// L_MBOX_AckMessage signals it or their limit ends the wait.
struct MBOX_INFO {
  RTXCMSG *MboxHeadPtr = nullptr;      // most urgent first
  std::atomic<SEMA> MboxSemaphore{0};  // signalled when mail reaches the empty mailbox
  pthread_mutex_t MboxMutex;
  pthread_cond_t MboxCond;  // for receivers blocked on the mailbox itself
};

// Indexed directly by mailbox number; slot 0 is never used, and s_vInit leaves it uninitialized.
MBOX_INFO s_mboxes[nmboxes + 1];
std::once_flag s_initOnce;

void s_vInit() {
  // The pthread objects have no static initializer, so functions that lock a mailbox come through
  // here first. call_once also holds back concurrent first callers until the whole loop is done.
  std::call_once(s_initOnce, [] {
    for (int n = 1; n <= nmboxes; ++n) {
      CLOCK_internalInitRecursiveMutex(&s_mboxes[n].MboxMutex);
      CLOCK_internalInitCond(&s_mboxes[n].MboxCond);
    }
  });
}

bool s_bValid(MBOX m) { return m >= 1 && m <= nmboxes; }

// The caller must hold MboxMutex. Returns null when the list is empty.
RTXCMSG *s_pTakeHead(MBOX_INFO &mb) {
  RTXCMSG *m = mb.MboxHeadPtr;
  if (m != nullptr) {
    mb.MboxHeadPtr = m->MsgNext;
    // Detached so that the receiver's message no longer points into the list.
    m->MsgNext = nullptr;
  }
  return m;
}

// Blocking receive; deadline null = no limit.
RTXCMSG *s_pReceiveWait(MBOX sMbox, const struct timespec *deadline) {
  s_vInit();
  if (!s_bValid(sMbox)) return nullptr;
  MBOX_INFO &mb = s_mboxes[sMbox];
  pthread_mutex_lock(&mb.MboxMutex);
  // Mail that is already there is returned at once, without the deactivate and activate steps.
  RTXCMSG *m = s_pTakeHead(mb);
  if (m == nullptr) {
    L_TASK_Deactivate();
    L_TASK_vWaitBegin(&mb.MboxMutex, &mb.MboxCond);
    bool bEnd = false;
    // The list is tested again after each wakeup, since a wakeup may be spurious or another
    // receiver may have taken the message first. Mail is also tried before the end request, so a
    // waiting message wins over it.
    while ((m = s_pTakeHead(mb)) == nullptr) {
      if (L_TASK_bEndRequested()) {
        bEnd = true;
        break;
      }
      if (deadline != nullptr) {
        if (L_CLOCK_iCondWait(&mb.MboxCond, &mb.MboxMutex, deadline) == ETIMEDOUT) {
          // Mail may have arrived between the timeout and getting the mutex back, so look once
          // more; null here means a real timeout.
          m = s_pTakeHead(mb);
          break;
        }
      } else {
        pthread_cond_wait(&mb.MboxCond, &mb.MboxMutex);
      }
    }
    L_TASK_vWaitEnd();
    if (bEnd) {
      // Released before the task ends, or the mailbox would stay locked for everyone else. The
      // code relies on L_TASK_vEndSelf not returning, as the path below would unlock a second
      // time.
      pthread_mutex_unlock(&mb.MboxMutex);
      L_TASK_vEndSelf();
    }
    L_TASK_Activate();
  }
  pthread_mutex_unlock(&mb.MboxMutex);
  return m;
}

// Send with the semaphore set pending first, so that an old signal cannot
// count as this message's acknowledgement; then wait for it.
// mode: 0 no limit, 1 milliseconds, 2 seconds.
S32 s_s32SendWait(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore, int mode, S32 sLimit) {
  L_SEMA_SetPending(sSemaphore);
  const S32 rc = L_MBOX_Send(sMbox, mhptr, sPriority, sSemaphore);
  // Nothing was queued, so no acknowledgement can come and waiting would be pointless.
  if (rc != 0) return rc;
  if (mode == 1) return L_SEMA_WaitTicks(sSemaphore, sLimit);
  if (mode == 2) return L_SEMA_WaitSeconds(sSemaphore, sLimit);
  return L_SEMA_Wait(sSemaphore);
}

}  // namespace

S32 L_MBOX_Send(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore) {
  s_vInit();
  if (!s_bValid(sMbox) || mhptr == nullptr) return -lsMBOX_INVALID;
  // The message is linked in, not copied: it must stay alive until received, and with its single
  // MsgNext it can be in only one mailbox at a time.
  mhptr->sema = sSemaphore;
  mhptr->MsgPriority = sPriority;
  mhptr->task = L_TASK_GetID(0);
  mhptr->MsgNext = nullptr;

  MBOX_INFO &mb = s_mboxes[sMbox];
  pthread_mutex_lock(&mb.MboxMutex);
  // Only the change from empty to non-empty signals. Two quick sends may give one signal, so a
  // task woken by the semaphore should receive until it gets null. Blocked receivers need no more
  // either, because they sleep only when the list is empty.
  if (mb.MboxHeadPtr == nullptr) {
    mb.MboxHeadPtr = mhptr;
    const SEMA s = mb.MboxSemaphore.load();
    if (s != 0) L_SEMA_Signal(s);
    pthread_cond_broadcast(&mb.MboxCond);
    L_CLOCK_vNoteWake();
  } else if (sPriority < mb.MboxHeadPtr->MsgPriority) {
    mhptr->MsgNext = mb.MboxHeadPtr;
    mb.MboxHeadPtr = mhptr;
  } else {
    // After the last message of the same or a more urgent priority.
    RTXCMSG *p = mb.MboxHeadPtr;
    while (p->MsgNext != nullptr && p->MsgNext->MsgPriority <= sPriority) p = p->MsgNext;
    // With priorities 1, 3, 3, 5 queued, a new 3 goes between the second 3 and the 5, so equal
    // priorities leave in the order they were sent.
    mhptr->MsgNext = p->MsgNext;
    p->MsgNext = mhptr;
  }
  pthread_mutex_unlock(&mb.MboxMutex);
  return 0;
}

S32 L_MBOX_SendWait(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore) {
  return s_s32SendWait(sMbox, mhptr, sPriority, sSemaphore, 0, 0);
}

S32 L_MBOX_SendWaitSeconds(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sSeconds) {
  return s_s32SendWait(sMbox, mhptr, sPriority, sSemaphore, 2, sSeconds);
}

S32 L_MBOX_SendWaitTicks(MBOX sMbox, RTXCMSG *mhptr, PRIORITY sPriority, SEMA sSemaphore, S32 sTicks) {
  return s_s32SendWait(sMbox, mhptr, sPriority, sSemaphore, 1, sTicks);
}

S32 L_MBOX_DefineSema(MBOX mbox, SEMA sema) {
  s_vInit();
  if (!s_bValid(mbox)) return -lsMBOX_INVALID;
  // 0 is accepted and detaches the semaphore.
  if (sema < 0 || sema > nsemas) return -lsSEMA_INVALID;
  // Mail that came before the semaphore was named gave no signal: give it now,
  // or a task that names its semaphore after announcing its mailbox would never
  // see that first mail.
  MBOX_INFO &mb = s_mboxes[mbox];
  // Sends test the list and read the semaphore under this same mutex, so a first message is
  // signalled either by its sender or here, never missed between the two.
  pthread_mutex_lock(&mb.MboxMutex);
  mb.MboxSemaphore = sema;
  if (sema != 0 && mb.MboxHeadPtr != nullptr) L_SEMA_Signal(sema);
  pthread_mutex_unlock(&mb.MboxMutex);
  return 0;
}

RTXCMSG *L_MBOX_Receive(MBOX sMbox) {
  s_vInit();
  // A bad number gives the same null as an empty mailbox.
  if (!s_bValid(sMbox)) return nullptr;
  MBOX_INFO &mb = s_mboxes[sMbox];
  pthread_mutex_lock(&mb.MboxMutex);
  RTXCMSG *m = s_pTakeHead(mb);
  pthread_mutex_unlock(&mb.MboxMutex);
  return m;
}

RTXCMSG *L_MBOX_ReceiveWait(MBOX sMbox) { return s_pReceiveWait(sMbox, nullptr); }

RTXCMSG *L_MBOX_ReceiveWaitSeconds(MBOX sMbox, S32 sSeconds) {
  struct timespec deadline;
  // Set once before the wait, so wakeups that find no mail do not extend the limit.
  L_CLOCK_PrepTimeoutSeconds(&deadline, sSeconds);
  return s_pReceiveWait(sMbox, &deadline);
}

RTXCMSG *L_MBOX_ReceiveWaitTicks(MBOX sMbox, S32 sTicks) {
  struct timespec deadline;
  L_CLOCK_PrepTimeoutTicks(&deadline, sTicks);
  return s_pReceiveWait(sMbox, &deadline);
}

S32 L_MBOX_AckMessage(RTXCMSG *mhptr) {
  if (mhptr == nullptr) return -lsSEMA_INVALID;
  // The semaphore is read from the message, so acknowledge before sending the same message on:
  // L_MBOX_Send overwrites it.
  return L_SEMA_Signal(mhptr->sema);
}

void L_MBOX_Debug(void) {
  s_vInit();
  log_me("mbox information (%d total)", nmboxes);
  for (int n = 1; n <= nmboxes; ++n) {
    MBOX_INFO &mb = s_mboxes[n];
    const int lockWord = mb.MboxMutex.__data.__lock;  // as it was, before the dump takes it
    pthread_mutex_lock(&mb.MboxMutex);
    const SEMA s = mb.MboxSemaphore.load();
    log_me("  %02d %s: sema #%d (%s) mutex.lock %d", n, str_mailboxes[n], s, get_semaphore_name(s), lockWord);
    int i = 0;
    // Walked under the mutex, so no send or receive can relink the list during the dump.
    for (RTXCMSG *m = mb.MboxHeadPtr; m != nullptr; m = m->MsgNext) {
      log_me("    msg #%d: sema %d (%s) priority %d task %d (%s)", ++i, m->sema, get_semaphore_name(m->sema),
             static_cast<int>(m->MsgPriority), m->task, get_task_name(m->task));
    }
    pthread_mutex_unlock(&mb.MboxMutex);
  }
}
