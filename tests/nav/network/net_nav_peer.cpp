// The navigation data service on the network message task, in a private
// network namespace (root), against a peer written in Python from the wire
// format: the peer asks for the waypoints and checks the answer, the whole
// table and the unit asking back, sends one waypoint of its own, and checks
// the slice of a deletion byte for byte. The test plays the navigation task:
// it serves mailbox 16 as the task does.
#include <arpa/inet.h>
#include <sys/wait.h>

#include "net_fixture.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "net_tasks.h"
#include "sema_id.h"

namespace {

constexpr RESOURCE RES_GMSG_NAV = 86;

class NavPeer : public NavNetwork {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
    NavNetwork::SetUp();
    T_NAV_vSetNetworkSends(nullptr);  // the message layer's own sends and mailbox 16
    ASSERT_TRUE(NetStartMessageTasks());
    ASSERT_TRUE(
        U_GMSG_bRegisterMailbox(M_NAV, RES_GMSG_NAV, SEMA_GMSG_NAV, navtask::s_NAV_MsgMapInfo, NAV_DATA_SERVICE_PORT));
    T_NAV_NETWORK_vStart(inet_addr("10.20.0.1"), navtask::vWaypointCallback);
  }
  // Serves mailbox 16 for a moment.
  static void Serve(int ms) {
    for (int i = 0; i < ms / 5; ++i) {
      while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
        T_NAV_vDispatch(reinterpret_cast<GENERIC_MESSAGE *>(p));
        H_MEMORY_vDumpMail(p);
      }
      usleep(5000);
    }
  }
};

TEST_F(NavPeer, APeerFollowsTheUnitAndTheUnitFollowsThePeer) {
  WAYPOINT pike = MakeWaypoint("PIKE HOLE", -1234567, 7654321, WAYPOINT_STATUS_WAYPOINT, false, 1700000000, 7);
  pike.u16Depth = 0x234;
  pike.bHide = 1;
  PutWaypoint(0, 5, pike);
  const U32 peer = inet_addr("127.0.0.2");
  const pid_t pid = NetStartUntil({"python3", NetSourceFile("tests/nav/network/nav_peer.py"), "10.20.0.1", "127.0.0.2",
                                   std::to_string(NAV_DATA_SERVICE_PORT)},
                                  "", "listening");
  ASSERT_GT(pid, 0);
  // Until the peer is followed and its waypoint is in its space (at most 10 s).
  for (int i = 0; i < 100 && twr::s_Waypoint[1][3].u8Status == WAYPOINT_STATUS_FREE; ++i) Serve(100);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(peer), 1);
  EXPECT_EQ(Name(twr::s_Waypoint[1][3]), "PEER WP");
  ASSERT_EQ(Destinations().size(), 1u);
  EXPECT_EQ(Destinations()[0].uAddr.Socket.u32Address, peer);

  T_NAV_bDeleteWaypoint(5, FALSE);
  int status = -1;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) Serve(100);
  if (!WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer saw every message as it expected";
}

}  // namespace
