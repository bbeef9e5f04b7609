// The waypoint table with the real peer spaces and navigation data service
// above it, the message layer's calls recorded: each send keeps its id, its
// destination and its body as the encoder writes it, and each change handed
// to the navigation task waits in a list until the test sends it on.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav_store_fixture.h"
#include "runtime/h_memory.h"
#include "t_nav_network_private.h"
#include "t_nav_private.h"

// Stands in for the message layer under the navigation data service, so that tests can examine
// what would go on the wire. Tests feed the service through Deliver and its wrappers, which call
// the message handlers directly, or by changing the table. Answers and requests pass through
// kNetRecorder into NetSent at once, while slices of changes wait in NetPosted until SendPosted
// runs. The lists are process-wide, so SetUp empties them before each test, and TearDown frees
// posted messages before it puts the message layer's own sends back.
struct NET_SENT {
  std::string how;  // "send", "request", "status", "disconnect"
  U32 ip = 0;
  U32 port = 0;
  // In a status entry this is the id of the message being answered, not of the answer.
  GMSG_ID_TYPE id = 0;
  U32 status = 0;
  bool bLockFree = false;  // another thread could take the navigation data lock
  std::vector<U8> body;
};

inline std::vector<NET_SENT> &NetSent() {
  static std::vector<NET_SENT> s;
  return s;
}
// The list owns these messages: SendPosted frees each one after sending it, and TearDown frees
// whatever a test left waiting.
inline std::vector<MSG_NAV_NETWORK_SEND *> &NetPosted() {
  static std::vector<MSG_NAV_NETWORK_SEND *> s;
  return s;
}
// Sends to these addresses fail.
inline std::vector<U32> &NetFailing() {
  static std::vector<U32> s;
  return s;
}

// Runs the type's own serializer, which gets a null output pointer and hands back a buffer that is
// freed here. A negative result fails the test but does not stop it, and the recorded body is then
// empty.
inline std::vector<U8> NetEncode(const G_DATA_TYPE *pType, void *pData) {
  void *out = nullptr;
  int remaining = 0, size = 0;
  const int n = pType->pfSerialize(pData, &out, &remaining, &size, pType);
  EXPECT_GE(n, 0) << "the body does not encode";
  if (n < 0) return {};
  std::vector<U8> v(static_cast<U8 *>(out), static_cast<U8 *>(out) + n);
  H_MEMORY_vFree(out);
  return v;
}

// Tries the lock from a second thread, because a try on the sending thread would say nothing about
// others if the mutex lets its owner lock it again. A lock that is gained is given back at once.
inline bool NetLockFree() {
  bool bFree = false;
  std::thread t([&] {
    if (L_MUTEX_Lock(RES_NAV_DATA) == 0) {
      bFree = true;
      L_MUTEX_Unlock(RES_NAV_DATA);
    }
  });
  t.join();
  return bFree;
}

// Records the send before it looks at NetFailing, so a failed send is in NetSent too. The lock is
// probed here, inside the call, to show its state at the moment of sending.
inline BOOLEAN NetRecord(const char *how, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *d) {
  NET_SENT s;
  s.how = how;
  s.ip = to->uAddr.Socket.u32Address;
  s.port = to->uAddr.Socket.u32Port;
  s.id = id;
  s.bLockFree = NetLockFree();
  s.body = NetEncode(t, d);
  NetSent().push_back(s);
  for (U32 ip : NetFailing()) {
    if (ip == s.ip) return FALSE;
  }
  return TRUE;
}

// The entries are matched by position: send, request, status, disconnect and post to the
// navigation task. Only the first two consult NetFailing; the others succeed for any address.
inline const NAV_NETWORK_SENDS kNetRecorder = {[](MBOX, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *t,
                                                  void *d, U64) { return NetRecord("send", to, id, t, d); },
                                               [](MBOX, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *t,
                                                  void *d, U64) { return NetRecord("request", to, id, t, d); },
                                               [](MBOX, GMSG_INFO *info, U32 status) -> BOOLEAN {
                                                 NET_SENT s;
                                                 s.how = "status";
                                                 s.ip = info->pMsgHeader->SrcAddress.uAddr.Socket.u32Address;
                                                 s.id = info->pMsgHeader->u32MsgId;
                                                 s.status = status;
                                                 NetSent().push_back(s);
                                                 return TRUE;
                                               },
                                               [](MBOX, GMSG_ADDRESS *to) -> BOOLEAN {
                                                 NET_SENT s;
                                                 s.how = "disconnect";
                                                 s.ip = to->uAddr.Socket.u32Address;
                                                 NetSent().push_back(s);
                                                 return TRUE;
                                               },
                                               [](MSG_NAV_NETWORK_SEND *m) -> BOOLEAN {
                                                 NetPosted().push_back(m);
                                                 return TRUE;
                                               }};

class NavNetwork : public NavStore {
 protected:
  static constexpr U32 OWN = 0x0100000A;  // 10.0.0.1 as the socket layer holds it
  static constexpr U32 A = 0x0200000A, B = 0x0300000A, C = 0x0400000A, D = 0x0500000A;

  void SetUp() override {
    NavStore::SetUp();
    NetSent().clear();
    NetPosted().clear();
    NetFailing().clear();
    T_NAV_vSetNetworkSends(&kNetRecorder);
    navtask::s_pNetworkDestinations = U_NETWORKDEST_pvNew();
    Sharing(true);
  }
  void TearDown() override {
    for (MSG_NAV_NETWORK_SEND *m : NetPosted()) H_MEMORY_vFree(m);
    NetPosted().clear();
    U_NETWORKDEST_pvFree(navtask::s_pNetworkDestinations);
    navtask::s_pNetworkDestinations = nullptr;
    T_NAV_vSetNetworkSends(nullptr);
    NavStore::TearDown();
  }
  static void Sharing(bool bOn) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), bOn ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_TIMEOUT_NEVER);
  }
  // The service's callback registered, as the navigation task does.
  static void Start() { T_NAV_NETWORK_vStart(OWN, navtask::vWaypointCallback); }

  // A message of the service as it arrives from ip.
  static void Deliver(GMSG_HANDLER_FP h, U32 ip, void *body, GMSG_ID_TYPE id = 0) {
    // The header and info live on this stack only for the call. The source address tells the
    // service which unit is speaking. The handler has to return true even for a message it
    // refuses.
    GMSG_HEADER header{};
    header.u32MsgId = id;
    GMSG_vMakeSocketAddress(&header.SrcAddress, ip, NAV_DATA_SERVICE_PORT);
    GMSG_INFO info{};
    info.pMsgHeader = &header;
    info.pStructMsg = body;
    EXPECT_TRUE(h(M_NAV, &info, nullptr, nullptr));
  }
  static void Request(U32 ip, U32 flag) {
    NAVRequestDataType r{flag, 0};
    Deliver(T_NAV_bHandleNewDataRequest, ip, &r, GMSG_ID_NAV_REQUEST_DATA);
  }
  static void Status(U32 ip, U32 status, U32 requestId = GMSG_ID_NAV_REQUEST_DATA) {
    GMSG_STATUS s{status, requestId, 0};
    Deliver(T_NAV_bHandleStatus, ip, &s, GMSG_ID_STATUS);
  }
  // The array's own count comes from records, apart from count, so a test can claim three slots
  // and supply two records.
  static void Slice(U32 ip, NAV_NETWORK_OP op, S32 first, S32 count, std::vector<WAYPOINT> records) {
    DynamicWaypointArraySlice s{
        op, first, count, {static_cast<S32>(records.size()), records.empty() ? nullptr : records.data()}};
    Deliver(T_NAV_bHandleRecieveWaypointArraySlice, ip, &s, GMSG_ID_NAV_RECEIVE_DATA);
  }
  // Sends every change handed to the navigation task, as its mailbox does.
  static void SendPosted() {
    for (MSG_NAV_NETWORK_SEND *m : NetPosted()) {
      T_NAV_vSendWaypointSlice(m);
      H_MEMORY_vFree(m);
    }
    // The messages are already freed, so they have to leave the list or TearDown would free them
    // again.
    NetPosted().clear();
  }
  static std::vector<NET_SENT> Sent(const std::string &how) {
    std::vector<NET_SENT> out;
    for (const NET_SENT &s : NetSent()) {
      if (s.how == how) out.push_back(s);
    }
    return out;
  }
  static std::vector<GMSG_ADDRESS> Destinations() {
    std::vector<GMSG_ADDRESS> out;
    U32 index = 0, word = 0;
    while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(navtask::s_pNetworkDestinations, &index, &word)) out.push_back(*a);
    return out;
  }
};

inline U32 Get32(const std::vector<U8> &v, size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<U32>(v[at + 3]) << 24);
}
