// The alarm task as a thread: it waits for the tone task's mailbox, then
// shows an alarm a sender posts to 'TALR', lets a key acknowledge it and
// takes a withdrawal, all through its mailbox.
#include <gtest/gtest.h>

#include <cstring>

#include "alarm_fakes.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "alarm/t_alarm.h"
#include "test_tasks.h"

namespace {

// What any task does to raise an alarm.
void Post(GENERIC_MESSAGE *p) {
  U32 mbox = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TALR"), &mbox, nullptr, nullptr));
  ASSERT_EQ(L_MBOX_Send(static_cast<MBOX>(mbox), &p->msghdr, NORMAL_PRIORITY, 0), 0);
}

ALARM_SET_MESSAGE *Request(ALARM_PRIORITY priority, const char *text) {
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = priority;
  p->pMessageString = text;
  p->InitialToneID = static_cast<TONE_SEQUENCE>(9);
  return p;
}

TEST(AlarmTask, ShowsAcknowledgesAndWithdrawsThroughItsMailbox) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), MB_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), MB_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
  ASSERT_EQ(TEST_s32StartTask(T_ALARM_TASK, T_ALARM_vMain), 0);

  // Without the tone task's mailbox the task does not get going.
  EXPECT_TRUE(TEST_bWaitUntil([] { return H_DATABASE_bFetchU32(FCID("TALR"), nullptr, nullptr, nullptr) != FALSE; }));
  H_DATABASE_bUpdateEverythingU32(FCID("TTON"), MB_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The first wait clears the list: post once the task waits for its events.
  ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_ALARM) == T_ALARM_TASK; }));

  Post(&Request(NAV_ARRIVAL_ALARM, "arrival")->header);
  Post(&Request(DEPTH_ALARM, "depth")->header);
  ASSERT_TRUE(TEST_bWaitUntil([] { return T_ALARM_u32ActiveAlarms() == 2 && T_ALARM_s32AlarmShown() == DEPTH_ALARM; }));

  auto *key = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  std::memset(static_cast<void *>(key), 0, sizeof(*key));
  key->header.Cmd = CMD_ID_KEY_CHANGE;
  key->key = KEY_BIT_ZOOM_IN;
  key->state = KEY_DOWN;
  ASSERT_EQ(L_MBOX_Send(M_ALARM, &key->header.msghdr, EXTREMELY_HIGH_PRIORITY, 0), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return T_ALARM_s32AlarmShown() == NAV_ARRIVAL_ALARM; }));

  auto *clr = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  std::memset(static_cast<void *>(clr), 0, sizeof(*clr));
  clr->header.Cmd = CMD_ID_CLEAR_ALARM;
  clr->Priority = NAV_ARRIVAL_ALARM;
  Post(&clr->header);
  ASSERT_TRUE(
      TEST_bWaitUntil([] { return T_ALARM_u32ActiveAlarms() == 0 && T_ALARM_s32AlarmShown() == NO_ALARM_SHOWN; }));

  // Both alarms sounded their alert when they came to the front.
  int tones = 0;
  while (RTXCMSG *p = L_MBOX_Receive(MB_TONE)) {
    EXPECT_EQ(reinterpret_cast<const MSG_PLAY_TONE *>(p)->StandardToneID, static_cast<TONE_SEQUENCE>(9));
    ++tones;
    H_MEMORY_vDumpMail(p);
  }
  EXPECT_EQ(tones, 2);
  L_TASK_Terminate(T_ALARM_TASK);
}

}  // namespace
