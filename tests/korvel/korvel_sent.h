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
#include "korvel/t_korvel_msgs.h"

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

// The i-th track of a test's automatic upload: three points 600 units apart,
// each track 60,000 units east of the one before, UID i + 1; its points live
// in pts (6 values), which must outlive the record.
inline GMSG_KRVL_U_WAKELINE korvelUploadTrack(int i, std::vector<S32> &pts) {
  pts.assign(6, 0);
  for (int k = 0; k < 3; ++k) {
    pts[2 * k] = -523800000 + i * 60000 + k * 600;
    pts[2 * k + 1] = 271800000 + k * 600;
  }
  GMSG_KRVL_U_WAKELINE w{};
  w.u32UID_L = static_cast<U32>(i + 1);
  w.daPoints = DATATYPE_DYNAMIC_ARRAY{6, pts.data()};
  return w;
}
