// What the link task sent, as the tests' stand-in of the message layer keeps
// it (one stand-in for the whole test program): address, id, token and the
// encoded body.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "alarm/t_alarm.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "network/gmsg.h"

struct KORVEL_SENT {
  U32 u32Address, u32Port;
  GMSG_ID_TYPE id;
  U64 u64Token;
  std::vector<U8> body;
};
extern std::vector<KORVEL_SENT> g_korvelSent;

// One message from the autopilot's address (10.0.0.2) handed to a handler as
// the message layer would, with the given token.
using KORVEL_HANDLER = BOOLEAN (*)(MBOX, GMSG_INFO *, void *, void *);
inline void korvelDeliver(KORVEL_HANDLER h, void *pBody, U64 u64Token) {
  GMSG_HEADER hdr{};
  GMSG_vMakeSocketAddress(&hdr.SrcAddress, 0x0200000A, 40000);
  hdr.u64Token = u64Token;
  GMSG_INFO info{};
  info.pMsgHeader = &hdr;
  info.pStructMsg = pBody;
  EXPECT_TRUE(h(M_KORVEL, &info, nullptr, nullptr));
}

// The texts of the notes the unit showed since the last look.
inline std::vector<std::string> korvelNotes() {
  std::vector<std::string> v;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    const auto *m = reinterpret_cast<const ALARM_SET_MESSAGE *>(p);
    if (m->header.Cmd == CMD_ID_SET_ALARM && m->Priority == NAV_UI_ALARM) v.emplace_back(m->pMessageString);
    H_MEMORY_vDumpMail(p);
  }
  return v;
}

// The key clicks signalled since the last look: 'g' accepted, 'b' refused,
// '2' both, 0 none.
inline char korvelClick() {
  bool good = false, bad = false;
  for (int i = 0; i < 1000 && L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0; ++i) good = true;
  for (int i = 0; i < 1000 && L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0; ++i) bad = true;
  return good && bad ? '2' : good ? 'g' : bad ? 'b' : 0;
}
