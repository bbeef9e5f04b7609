// What the navigation alarm and dialog tests share: the alarm task stood in
// for by a mailbox published as 'TALR', whose requests read back as short
// texts ("+25 Off Course Alarm", "-25").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "key_message.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_edit.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "runtime/h_memory.h"

namespace navinfotest {

// One request to the alarm task as it arrived.
struct ALARM_MAIL {
  U32 cmd = 0;
  S32 priority = 0;
  const char *pcText = nullptr;
  TONE_SEQUENCE first{};
  const TONE_BURST *pFirst = nullptr;
  const TONE_BURST *pReminder = nullptr;
  ALARM_CALLBACK *pfnCancel = nullptr;
  std::string Short() const {
    return (cmd == CMD_ID_SET_ALARM ? "+" : "-") + std::to_string(priority);
  }
};

inline void PublishAlarmTask() {
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
}

inline std::vector<ALARM_MAIL> AlarmMails() {
  std::vector<ALARM_MAIL> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    ALARM_MAIL m;
    m.cmd = g->Cmd;
    if (g->Cmd == CMD_ID_SET_ALARM) {
      auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      m.priority = s->Priority;
      m.pcText = s->pMessageString;
      m.first = s->InitialToneID;
      m.pFirst = s->pInitialCustomTone;
      m.pReminder = s->pReminderCustomTone;
      m.pfnCancel = s->pFunctionAlarmCancel;
      EXPECT_EQ(s->ReminderToneID, 0u);
      EXPECT_EQ(s->pLeftIcon, nullptr);
      EXPECT_EQ(s->pRightIcon, nullptr);
    } else {
      m.priority = reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority;
    }
    H_MEMORY_vDumpMail(p);
    out.push_back(m);
  }
  return out;
}

// The requests as short texts, with the set requests' texts.
inline std::vector<std::string> ShortMails() {
  std::vector<std::string> out;
  for (const ALARM_MAIL &m : AlarmMails())
    out.push_back(m.Short() + (m.cmd == CMD_ID_SET_ALARM && m.pcText != nullptr ? std::string(" ") + m.pcText : ""));
  return out;
}

inline bool Signalled(SEMA sema) { return L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE; }
inline void ClearSemas() {
  for (SEMA s : {SEMA(102), SEMA(103), SEMA(106)}) L_SEMA_SetPending(s);
}

// A dialog test: a fresh data store with the keyboard and view tasks stood in
// for, their requests drained, and any question and dialog closed after.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    Drain();
    ClearSemas();
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    T_NAV_EDIT_vResetState();
    Drain();
  }
  static void Drain() {
    testsupport::TakeKeyRequests([](const MSG_REGISTER_FOR_KEYS &) {}, [](const MSG_UNREGISTER_FOR_KEYS &) {});
    testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {});
  }
};

// Keys as the navigation task offers them, the question first, then the open
// dialog: n s e w the cursor, x EXIT; every one must be taken.
inline void PressKeys(const std::string &keys) {
  for (char c : keys) {
    MSG_KEY_CHANGE k = c == 'x' ? testsupport::Key(KEY_BIT_EXIT)
                                : testsupport::Key(KEY_BIT_CURSOR, c == 'n'   ? CURSOR_NORTH
                                                                   : c == 's' ? CURSOR_SOUTH
                                                                   : c == 'e' ? CURSOR_EAST
                                                                              : CURSOR_WEST);
    if (!T_NAV_CONF_bHandleKeys(&k)) {
      EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&k)) << c;
    }
  }
}

}  // namespace navinfotest
