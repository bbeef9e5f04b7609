// Alarm sharing between units at the network layer's boundary: the network
// mailbox set-up, peers added and removed through the alarm-peer client, the
// clear sent to every peer on acknowledgement and withdrawal, and clears
// received from a peer.
#include <gtest/gtest.h>

#include <cstring>

#include "alarm_fakes.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "alarm/u_alarm.h"

namespace {

// Begins with a zeroed structure, so that fields the tests do not set have a fixed value when
// whole addresses are compared.
GMSG_ADDRESS Address(U32 ip, U32 port) {
  GMSG_ADDRESS a{};
  a.uAddr.Socket.u32Address = ip;
  a.uAddr.Socket.u32Port = port;
  return a;
}

class AlarmPeers : public AlarmFixture {
 protected:
  void SetUp() override {
    AlarmFixture::SetUp();
    // The address is reported ready before the set-up is called, so that the set-up finds it so.
    FAKE_vSetAddressReady(true);
    T_ALARM_SetupNetworkInterface();
  }
  // The client only posts a request to the alarm task's mailbox. Serving the mailbox afterwards
  // makes the change to the peer list take effect before the test goes on.
  static void AddPeer(U32 ip, U32 port, bool bAdd = true) {
    GMSG_ADDRESS a = Address(ip, port);
    ASSERT_TRUE(bAdd ? U_ALARM_bAddPeer(&a) : U_ALARM_bRemovePeer(&a));
    T_ALARM_vServeMailbox();
  }
  // {activate, priority, ip, port} of every message sent since the last call.
  static std::vector<std::vector<U32>> Sent() {
    std::vector<std::vector<U32>> out;
    for (const FAKE_CALL &c : FAKE_vecCalls("gmsgsend")) {
      EXPECT_EQ(c.s64Arg, M_ALARM);
      EXPECT_EQ(c.data[0], GMSG_ID_ALARM_RECEIVE_DATA);
      EXPECT_EQ(c.pv, static_cast<const void *>(&DT_NETWORK_ALARM_MESSAGE));
      out.push_back({c.data[1], c.data[2], c.data[3], c.data[4]});
    }
    // Forgets every recorded call, not just the sends, so a test has to look at other kinds of
    // calls before it calls Sent.
    FAKE_vClear();
    return out;
  }
  // Calls the network handler directly, as the network layer would on a message from a peer.
  // Message and info live on the stack and stay with the caller.
  static BOOLEAN Receive(U32 activate, U32 priority) {
    NETWORK_ALARM_MESSAGE m{activate, priority};
    GMSG_INFO info{};
    info.pStructMsg = &m;
    return T_ALARM_bHandleDataRecieve(M_ALARM, &info, nullptr, nullptr);
  }
};

TEST_F(AlarmPeers, NetworkMailboxIsRegisteredOnceWithItsMap) {
  // The fixture has set the network up already, so this is the second call, and it must not
  // register the mailbox again.
  T_ALARM_SetupNetworkInterface();
  const auto calls = FAKE_vecCalls("gmsgreg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].s64Arg, M_ALARM);
  EXPECT_EQ(calls[0].data, (std::vector<U32>{84, 212, 50752, 0x190001, 0}));
  EXPECT_EQ(calls[0].pv2, reinterpret_cast<const void *>(&T_ALARM_bHandleDataRecieve));
}

TEST_F(AlarmPeers, ClientSendsThePeerRequestToMailbox20) {
  GMSG_ADDRESS a = Address(0x0100A8C0u, 1234);
  // Calls the client without AddPeer, which would serve the mailbox and consume the message that
  // is examined here.
  ASSERT_TRUE(U_ALARM_bRemovePeer(&a));
  RTXCMSG *p = L_MBOX_Receive(M_ALARM);
  ASSERT_NE(p, nullptr);
  const auto *m = reinterpret_cast<const ALARM_NETWORK_PEER_ADD_MSG *>(p);
  EXPECT_EQ(m->header.Cmd, CMD_ID_ALARM_ADD_PEER);
  EXPECT_EQ(m->header.msghdr.MsgPriority, NORMAL_PRIORITY);
  // Adding and removing share one command; this flag alone tells them apart.
  EXPECT_EQ(m->bAdd, FALSE);
  EXPECT_EQ(std::memcmp(&m->gmsgAddress, &a, sizeof a), 0);
  // The test took the message out of the mailbox in the task's place, so it must also free it.
  H_MEMORY_vDumpMail(p);
  EXPECT_FALSE(U_ALARM_bAddPeer(nullptr));
}

TEST_F(AlarmPeers, AcknowledgementIsSentToEveryPeerOnTheAlarmPort) {
  AddPeer(0x0B00000Au, 1234);
  AddPeer(0x0C00000Au, 50752);
  AddPeer(0x0C00000Au, 999);  // the same unit again: one destination
  Send(NewAlarm(NAV_ARRIVAL_ALARM, "arrival"));
  // The ports given when the peers were added (1234, 50752, 999) play no part: every clear goes to
  // 50752. So the third AddPeer names a destination that exists already, and two messages are
  // sent, not three.
  Key(KEY_BIT_MENU);
  EXPECT_EQ(Sent(), (std::vector<std::vector<U32>>{{0, NAV_ARRIVAL_ALARM, 0x0B00000Au, 50752},
                                                   {0, NAV_ARRIVAL_ALARM, 0x0C00000Au, 50752}}));
}

TEST_F(AlarmPeers, WithdrawalIsSharedAndRemovedPeersHearNothing) {
  AddPeer(0x0B00000Au, 1);
  AddPeer(0x0C00000Au, 2);
  // Port 3 differs from the port 1 the peer was added with, and the peer is removed all the same:
  // it is found by its IP address.
  AddPeer(0x0B00000Au, 3, false);
  Send(NewAlarm(DEPTH_ALARM, "depth"));
  Clear(DEPTH_ALARM);
  EXPECT_EQ(Sent(), (std::vector<std::vector<U32>>{{0, DEPTH_ALARM, 0x0C00000Au, 50752}}));
  Clear(-5);  // out of the table: neither used nor shared
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AlarmPeers, DisconnectedPeerIsForgotten) {
  AddPeer(0x0B00000Au, 1);
  auto *p = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvMalloc(sizeof(MSG_GMSG_DISCONNECT)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_GMSG_DISCONNECT;
  // The disconnect names the mailbox it concerns and carries the alarm port 50752, while the peer
  // had been added with port 1.
  p->Mailbox = M_ALARM;
  p->Address = Address(0x0B00000Au, 50752);
  T_ALARM_vHandleMessage(&p->header);
  Send(NewAlarm(DEPTH_ALARM, "depth"));
  Key(KEY_BIT_EXIT);
  // The acknowledgement would have been sent to the peer, so an empty list shows that the peer is
  // gone.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AlarmPeers, ClearFromAPeerRemovesTheAlarmHere) {
  Send(NewAlarm(DEPTH_ALARM, "depth"));
  Send(NewAlarm(NAV_DRIFT_ALARM, "drift"));
  EXPECT_TRUE(Receive(1, DEPTH_ALARM)) << "activate 1 is ignored";
  EXPECT_EQ(T_ALARM_s32AlarmShown(), DEPTH_ALARM);
  // 0 withdraws the alarm here as a local withdrawal would: the next one comes to the front. The
  // return value is TRUE in both cases and does not tell whether anything was cleared.
  EXPECT_TRUE(Receive(0, DEPTH_ALARM));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NAV_DRIFT_ALARM);
  EXPECT_TRUE(Sent().empty()) << "a peer's clear is not sent back";
}

TEST_F(AlarmPeers, HostilePeerMessagesAreDropped) {
  Send(NewAlarm(DEPTH_ALARM, "depth"));
  // 80 is past the table. The other two, read as signed numbers, are -1 and -2147483648, so a
  // check of the upper end alone would let them through.
  for (U32 bad : {80u, 0xFFFFFFFFu, 0x80000000u}) EXPECT_TRUE(Receive(0, bad));
  // First an info without a message, then no info at all. Both are accepted with TRUE and leave
  // the alarm alone.
  GMSG_INFO empty{};
  EXPECT_TRUE(T_ALARM_bHandleDataRecieve(M_ALARM, &empty, nullptr, nullptr));
  EXPECT_TRUE(T_ALARM_bHandleDataRecieve(M_ALARM, nullptr, nullptr, nullptr));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), DEPTH_ALARM);
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 1u);
}

// A plain TEST without the fixture, so no network set-up runs here. The send reports FALSE and
// hands nothing to the network layer.
TEST(AlarmPeersNoNetwork, NothingIsSentBeforeTheNetworkIsSetUp) {
  EXPECT_FALSE(T_ALARM_bSendToNetworkDestinations(FALSE, 3));
  EXPECT_TRUE(FAKE_vecCalls("gmsgsend").empty());
}

}  // namespace
