// What the tests of the navigation-data link task share: a waypoint table
// standing in for the navigation store (found by content, added when new),
// numbered waypoints, read replies made from register lists, the registers
// of a write frame, the key, data-store and attention messages the task
// takes, and another task holding the navigation store.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"
#include "test_tasks.h"

namespace navtest {

// The waypoint table of the unit under test: id -> record.
inline std::map<U16, WAYPOINT> g_table;
inline U16 g_u16NextId = 100;

inline void vClearTable() {
  g_table.clear();
  g_u16NextId = 100;
}
inline BOOLEAN bCopy(U16 id, WAYPOINT *p) {
  auto it = g_table.find(id);
  if (it == g_table.end()) return FALSE;
  *p = it->second;
  return TRUE;
}
inline U16 u16Local(WAYPOINT *p) {
  for (auto &[id, w] : g_table)
    if (std::memcmp(&w, p, sizeof w) == 0) return id;
  g_table[g_u16NextId] = *p;
  return g_u16NextId++;
}

inline WAYPOINT Wpt(int i) {
  WAYPOINT w{};
  w.u8Status = 1;
  w.u8Icon = static_cast<U8>(i % 70);
  w.u16Depth = static_cast<U16>(100 * i);
  w.u32DateTime = 1700000000u + static_cast<U32>(i);
  w.pt = POINT{-1000 * i - 7, 2000 * i + 3};
  std::snprintf(w.sName, sizeof w.sName, "WPT%03d", i);
  return w;
}

// A read reply holding these registers, as the bus task hands it back.
struct Reply {
  std::vector<U8> bytes;
  MSG_SEND_2_ACCESSORY msg{};
  explicit Reply(const std::vector<U16> &regs) {
    bytes = {GATEWAY_ADDRESS, ACC_READ_HOLDING_REGISTERS, static_cast<U8>(2 * regs.size())};
    for (U16 r : regs) bytes.push_back(static_cast<U8>(r >> 8)), bytes.push_back(static_cast<U8>(r));
    bytes.push_back(0);
    msg.pu8Receive = bytes.data();
    msg.u32RxCount = static_cast<U32>(bytes.size());
    msg.error = ERROR_NO_ERROR;
  }
};

// The registers of a write frame.
inline std::vector<U16> Registers(const U8 *frame) {
  const int n = frame[4] << 8 | frame[5];
  std::vector<U16> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<U16>(frame[7 + 2 * i] << 8 | frame[8 + 2 * i]));
  return out;
}

// The task as after a fresh start of a unit in normal run, with the counts
// and free places of its store given by these.
inline void vFreshTask(void (*pfCounts)(S16 *, S16 *, S16 *, S16 *), void (*pfFree)(S16 *, S16 *)) {
  H_DATABASE_vInit();
  gateway_nav::vResetState();
  gateway_nav::vResetTaskState();
  gateway_nav::s_pfLocalCounts = pfCounts;
  gateway_nav::s_pfLocalFree = pfFree;
  gateway_nav::s_mboxAccTsk = M_ACC_COMM;
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 700, P_NORMAL);
}

inline void Key(U32 key, CURSOR_POSITION dir = CURSOR_UP) {
  auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
  m->header.Cmd = CMD_ID_KEY_CHANGE;
  m->key = key;
  m->state = KEY_DOWN;
  m->cursor = dir;
  T_GATEWAY_NAV_vHandleMessage(&m->header);
}
// The link raises attention bits of register 70 for this unit.
inline void Attention(U16 u16Word) {
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = GW_GN_NavData_Attn;
  m->gwdata = H_MEMORY_pvMalloc(sizeof u16Word);
  *static_cast<U16 *>(m->gwdata) = u16Word;
  T_GATEWAY_NAV_vHandleMessage(&m->Header);
}

// Runs f while another task holds the navigation data lock.
inline void WithStoreHeld(const std::function<void()> &f) {
  std::atomic<bool> bHeld{false}, bRelease{false};
  ASSERT_EQ(0, TEST_s32StartTask(41, [&] {
              L_MUTEX_HOLD hold(RES_NAV_DATA);
              bHeld = true;
              while (!bRelease) L_CLOCK_Sleep(1);
            }));
  ASSERT_TRUE(TEST_bWaitUntil([&] { return bHeld.load(); }));
  f();
  bRelease = true;
  EXPECT_TRUE(TEST_bWaitTaskEnded(41));
}

inline U32 Item(const char *id) {
  U32 u = 0;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr);
  return u;
}

// The points of the route of that name in this unit's store, by their
// names; empty when there is none.
inline std::vector<std::string> RouteHere(const char *name) {
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    const ROUTE *r = T_NAV_pGetRoute(i);
    if (r == nullptr || r->nCount == 0 || strncmp(r->sName, name, NAV_ROUTE_NAME_LEN) != 0) continue;
    std::vector<std::string> out;
    for (U32 j = 0; j < r->nCount; ++j) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(r->anWaypoint[j]);
      out.emplace_back(w == nullptr ? "?" : std::string(w->sName, strnlen(w->sName, NAV_WAYPOINT_NAME_LEN)));
    }
    return out;
  }
  return {};
}

// Every request waiting at the bus task answered with answer(request bytes)
// and handed back to the task, at most nMax; each logged as "R<reg>/<n>" or
// "W<reg>=<first value>".
template <class ANSWER>
void vServe(ANSWER answer, std::vector<std::string> *pLog, int nMax = 400) {
  for (int n = 0; n < nMax; ++n) {
    RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
    if (p == nullptr) return;
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
    const U8 *t = m->pu8Transmit;
    const int reg = t[2] << 8 | t[3];
    pLog->push_back(t[1] == ACC_READ_HOLDING_REGISTERS ? "R" + std::to_string(reg) + "/" + std::to_string(t[4] << 8 | t[5])
                                                       : "W" + std::to_string(reg) + "=" + std::to_string(t[7] << 8 | t[8]));
    gatewaysim::bFillReply(m, answer(std::vector<U8>(t, t + m->u32TxCount)));
    T_GATEWAY_NAV_vHandleMessage(&m->header);
  }
}

}  // namespace navtest
