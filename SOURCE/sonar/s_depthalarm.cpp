// The depth alarm's states per source, and its set and clear mails to the
// alarm task. The states are single words written by the processing task and,
// on acknowledgement, by the alarm task; each change is one store.
#include "sonar/s_depthalarm.h"

#include <atomic>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "runtime/h_memory.h"
#include "s_alarm_post.h"
#include "tone/t_tone.h"

namespace {

// Turns depths and a set point into alarm mails, with one state per source: cleared, active or
// manually cancelled. A shallow depth raises the alarm, and the set mail carries a callback that
// the alarm task uses on acknowledgement to record the cancel and inform the second unit. A cancel
// that comes from the second unit enters through the two remote functions, which do not inform it
// again. S_ALARM_vPost is the common way to build and send both kinds of mail.
const char *s_DepthAlarmText[NUMBER_OF_LANGUAGES] = {"Depth Alarm"};
const char *s_RemoteDepthAlarmText[NUMBER_OF_LANGUAGES] = {"Remote Depth Alarm"};

// How long an active alarm survives after the last shallow depth while the water stays within 10
// ft of the set point.
constexpr U32 HOLD_MS = 5000;

std::atomic<DEPTH_ALARM_STATE> s_bAlarmActive[2] = {DEPTH_ALARM_CLEARED, DEPTH_ALARM_CLEARED};
std::atomic<U32> TimeLastTriggered{0};
std::atomic<U32 (*)(void)> s_pfnNow{nullptr};

U32 s_u32Now() {
  // Loaded once, so that the test and the call use the same pointer even if it is exchanged in
  // between.
  U32 (*pfn)(void) = s_pfnNow;
  return pfn != nullptr ? pfn() : H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

// Tells the second unit that the user acknowledged an alarm, so that it
// silences its copy. Only while the gateway task has its mailbox: without the
// link nobody would take (and free) the mail.
void vTellGateway(GATEWAY_DATA_IDS eType) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TX03"), &u32Mbox, &bValid, nullptr) || !bValid) return;
  auto *pData = static_cast<U8 *>(H_MEMORY_pvMalloc(1));
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GATEWAY_DATA_MESSAGE)));
  // Either allocation can fail alone, so both blocks are given back.
  if (pData == nullptr || m == nullptr) {
    H_MEMORY_vFree(pData);
    H_MEMORY_vFree(m);
    return;
  }
  *pData = 1;
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = eType;
  m->datasrc = ID_INVALID;
  m->gwdata = pData;
  // A result other than 0 means the mail was not taken, so both blocks still belong to this
  // function.
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &m->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pData);
    H_MEMORY_vFree(m);
  }
}

void vAlarmCancelledCallback(void) {
  // Cancelled rather than cleared: a cleared state would raise the alarm again at the next shallow
  // depth.
  s_bAlarmActive[DEPTH_SOURCE_LOCAL_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED;
  vTellGateway(GW_DP_Cancel_Depth_Alarm);
}
void vRemoteAlarmCancelledCallback(void) {
  s_bAlarmActive[DEPTH_SOURCE_REMOTE_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED;
  vTellGateway(GW_DP_Cancel_Remote_Depth_Alarm);
}

}  // namespace

// Mails carry only the address of a tone, so tones need static storage.
const TONE_BURST g_tDepthAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST g_tDepthAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};

// The set or clear mail of a source.
void vPostDepthAlarmMessage(DEPTH_SOURCE eSource, DEPTH_ALARM_STATE eState, const char **pAlarmMsg) {
  const bool bLocal = eSource == DEPTH_SOURCE_LOCAL_DEPTH;
  const char *const *pTable = pAlarmMsg != nullptr ? pAlarmMsg : bLocal ? s_DepthAlarmText : s_RemoteDepthAlarmText;
  S_ALARM_vPost(bLocal ? DEPTH_ALARM : REMOTE_DEPTH_ALARM, eState == DEPTH_ALARM_ACTIVE, S_ALARM_pcText(pTable),
                &g_tDepthAlarmTone, &g_tDepthAlarmReminderTone,
                bLocal ? vAlarmCancelledCallback : vRemoteAlarmCancelledCallback, NORMAL_PRIORITY);
}

void S_ALARM_vPost(ALARM_PRIORITY Priority, bool bSet, const char *pcText, const TONE_BURST *pInitialTone,
                   const TONE_BURST *pReminderTone, ALARM_CALLBACK *pfnCancel, PRIORITY clearPriority) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return;
  // A clear mail names the alarm by its priority alone, so this must match the set mail.
  if (!bSet) {
    auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
    if (p == nullptr) return;
    std::memset(static_cast<void *>(p), 0, sizeof(*p));
    p->header.Cmd = CMD_ID_CLEAR_ALARM;
    p->Priority = Priority;
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &p->header.msghdr, clearPriority, 0) != 0) H_MEMORY_vFree(p);
    return;
  }
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  if (p == nullptr) return;
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = Priority;
  p->bExtended = FALSE;
  // Only the pointer travels, so the text must stay valid after this call.
  p->pMessageString = pcText;
  p->InitialToneID = TONE_USE_CUSTOM;
  p->pInitialCustomTone = pInitialTone;
  p->ReminderToneID = TONE_USE_CUSTOM;
  p->pReminderCustomTone = pReminderTone;
  p->pFunctionAlarmCancel = pfnCancel;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &p->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(p);
}

const char *S_ALARM_pcText(const char *const *pTable) {
  const int n = nCurrentLanguage();
  const char *p = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? pTable[n] : nullptr;
  // A language without its own text falls back to the first entry, which each table must therefore
  // fill.
  return p != nullptr ? p : pTable[0];
}

void S_DEPTHALARM_vInitDepthAlarms(void) {}

void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eSource, float fCurrentDepth,
                                                       float fAlarmSetPoint) {
  if (eSource > DEPTH_SOURCE_REMOTE_DEPTH) return;
  std::atomic<DEPTH_ALARM_STATE> &s = s_bAlarmActive[eSource];
  // A set point of 0 switches the alarm off. An active alarm is cleared; a cancelled state is
  // kept.
  if (fAlarmSetPoint == 0.0f) {
    if (s == DEPTH_ALARM_ACTIVE) {
      s = DEPTH_ALARM_CLEARED;
      vPostDepthAlarmMessage(eSource, DEPTH_ALARM_CLEARED, nullptr);
    }
    return;
  }
  const U32 now = s_u32Now();
  if (fCurrentDepth <= fAlarmSetPoint) {
    TimeLastTriggered = now;
    // Only the cleared state raises, so repeated shallow depths send one mail.
    if (s == DEPTH_ALARM_CLEARED) {
      s = DEPTH_ALARM_ACTIVE;
      vPostDepthAlarmMessage(eSource, DEPTH_ALARM_ACTIVE, nullptr);
    }
    return;
  }
  // The first depth beyond the set point re-arms a cancelled alarm, without margin and without a
  // mail.
  if (s == DEPTH_ALARM_MANUALLY_CANCELLED) {
    s = DEPTH_ALARM_CLEARED;
    return;
  }
  const float h = static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET));
  // With a set point of 20 ft, 25 ft keeps the alarm until 5 seconds have passed since the last
  // shallow depth, while 31 ft clears it at once. The unsigned difference survives a timer wrap.
  if (fCurrentDepth <= fAlarmSetPoint + h && now - TimeLastTriggered <= HOLD_MS) return;
  if (s == DEPTH_ALARM_ACTIVE) {
    s = DEPTH_ALARM_CLEARED;
    vPostDepthAlarmMessage(eSource, DEPTH_ALARM_CLEARED, nullptr);
  }
}

void S_DEPTHALARM_vRemotelyCancelledDepthAlarm(void) {
  vPostDepthAlarmMessage(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_CLEARED, nullptr);
  // Stays cancelled, so the same shallow water does not raise the alarm again here.
  s_bAlarmActive[DEPTH_SOURCE_LOCAL_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED;
}

void S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm(void) {
  vPostDepthAlarmMessage(DEPTH_SOURCE_REMOTE_DEPTH, DEPTH_ALARM_CLEARED, nullptr);
  s_bAlarmActive[DEPTH_SOURCE_REMOTE_DEPTH] = DEPTH_ALARM_MANUALLY_CANCELLED;
}

DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eSource) {
  return eSource <= DEPTH_SOURCE_REMOTE_DEPTH ? s_bAlarmActive[eSource].load() : DEPTH_ALARM_CLEARED;
}

// A null function returns to the real timer.
void S_DEPTHALARM_vResetForTest(U32 (*pfnNowMs)(void)) {
  s_pfnNow = pfnNowMs;
  TimeLastTriggered = 0;
  for (auto &s : s_bAlarmActive) s = DEPTH_ALARM_CLEARED;
}
