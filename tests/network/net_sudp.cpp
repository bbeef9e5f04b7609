// A 100,000-byte message sent in parts to a multicast group whose member
// lives in another network namespace, both made and removed by the test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net_namespace.h"
#include "network/sudp.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "test_tasks.h"

namespace {

TEST(NetSudpTest, AHundredThousandBytesCrossToAGroupAsNinetyEightDatagrams) {
  if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
  const std::string peer = "velmar-sudp-" + std::to_string(getpid());
  ASSERT_TRUE(NetAddPeerNamespace(peer));

  std::atomic<bool> joined{false};
  std::vector<int> sizes;
  std::vector<U8> reassembled;
  std::thread member([&] {
    int ns = open(("/var/run/netns/" + peer).c_str(), O_RDONLY);
    ASSERT_GE(ns, 0);
    ASSERT_EQ(setns(ns, CLONE_NEWNET), 0);
    close(ns);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(50880);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any), 0);
    // Room for a whole burst, as the receive task gives its sockets.
    int room = SUDP_RECEIVE_BUFFER;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room);
    ip_mreq m{};
    inet_pton(AF_INET, "239.20.0.1", &m.imr_multiaddr);
    inet_pton(AF_INET, "10.20.0.2", &m.imr_interface);
    ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m), 0);
    joined = true;
    SUDP_REASSEMBLY r{};
    SUDP_vResetReassembly(&r);
    std::vector<U8> buf(2000);
    for (int i = 0; i < 200 && reassembled.empty(); ++i) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval tv{5, 0};
      if (select(fd + 1, &set, nullptr, nullptr, &tv) <= 0) break;
      ssize_t n = recv(fd, buf.data(), buf.size(), 0);
      sizes.push_back(static_cast<int>(n));
      unsigned char *message = nullptr;
      U32 len = 0;
      if (SUDP_bReassemble(&r, buf.data(), static_cast<int>(n), &message, &len)) {
        reassembled.assign(message, message + len);
        H_MEMORY_vFree(message);
      }
    }
    close(fd);
  });
  for (int i = 0; i < 5000 && !joined; ++i) usleep(1000);
  ASSERT_TRUE(joined);

  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  in_addr iface{};
  inet_pton(AF_INET, "10.20.0.1", &iface);
  ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface), 0);
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(50880);
  inet_pton(AF_INET, "239.20.0.1", &group.sin_addr);
  std::vector<U8> message(100000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<U8>(i * 31 + 7);
  EXPECT_EQ(T_SUDP_OUT_s32SudpSend(message.data(), static_cast<int>(message.size()), 0, fd,
                                   reinterpret_cast<sockaddr *>(&group)),
            0);
  member.join();
  close(fd);
  NetRemovePeerNamespace(peer);
  EXPECT_EQ(sizes, std::vector<int>(98, 1040));
  EXPECT_EQ(reassembled, message);
}

// Starts both tasks in this test's namespace.
void StartTasks() {
  L_MBOX_DefineSema(M_SUDPIN, SEMA_MBOX_SUDPIN);
  L_MBOX_DefineSema(M_SUDPOUT, SEMA_MBOX_SUDPOUT);
  ASSERT_EQ(TEST_s32StartTask(55, T_SUDP_IN_vMain), 0);
  ASSERT_EQ(TEST_s32StartTask(56, T_SUDP_OUT_vMain), 0);
}

// Registers the ping mailbox for port 50880 and group 239.20.0.1; returns once
// the receive task has taken the registration.
void Register() {
  auto *reg = static_cast<MSG_SUDP_IN_REGISTER *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_REGISTER)));
  *reg = MSG_SUDP_IN_REGISTER{};
  reg->header.Cmd = CMD_ID_SUDP_IN_REGISTER;
  reg->doRegister = 1;
  reg->port = 50880;
  reg->mailBox = M_NETPING;
  reg->isRaw = 1;
  reg->isMultiPacket = 1;
  std::strcpy(reg->mcastAddress, "239.20.0.1");
  ASSERT_EQ(L_MBOX_SendWait(M_SUDPIN, &reg->header.msghdr, 3, SEMA_GMSG_TEST), 0);
  H_MEMORY_vFree(reg);
}

// A 5,000-byte message handed to the send task reaches the registered client
// whole, as one command 129 mail.
void SendAndReceive() {
  const U32 length = 5000;
  auto *out = static_cast<MSG_SUDP_OUT_SEND *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_OUT_SEND)));
  *out = MSG_SUDP_OUT_SEND{};
  out->header.Cmd = CMD_ID_SUDP_OUT_SEND;
  out->ucpMessage = static_cast<unsigned char *>(H_MEMORY_pvMalloc(length));
  for (U32 i = 0; i < length; ++i) out->ucpMessage[i] = static_cast<U8>(i % 251);
  out->u32MessageLength = length;
  inet_pton(AF_INET, "10.20.0.1", &out->u32Address);
  out->u32Port = 50880;
  out->u32Raw = 1;
  out->u32MultiPacket = 1;
  L_MBOX_Send(M_SUDPOUT, &out->header.msghdr, 3, 0);

  auto *got = reinterpret_cast<MSG_SUDP_IN_RECEIVE *>(L_MBOX_ReceiveWaitSeconds(M_NETPING, 5));
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->header.Cmd, CMD_ID_SUDP_IN_RECEIVE);
  EXPECT_EQ(got->u32MessageLength, length);
  EXPECT_EQ(got->u32Port, 50880u);
  EXPECT_STREQ(got->mcastAddress, "239.20.0.1");
  for (U32 i = 0; i < length; ++i) {
    if (got->cpMessageBody[i] != static_cast<U8>(i % 251)) {
      ADD_FAILURE() << "byte " << i;
      break;
    }
  }
  H_MEMORY_vFree(got->cpMessageBody);
  H_MEMORY_vDumpMail(&got->header.msghdr);
}

// A datagram socket bound to port 50880 here, or -1 when another holds it.
int BindPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(50880);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// The two tasks: a message handed to the send task in parts reaches the
// client registered with the receive task as one command 129 mail.
TEST(NetSudpTest, TheTasksCarryAMessageToARegisteredClient) {
  if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  StartTasks();
  Register();
  SendAndReceive();
}

// A port still held by another socket when the client registers (a socket of
// the same port being closed) is tried again each second: once it is free the
// client gets its messages, instead of never again.
TEST(NetSudpTest, ARegistrationWhosePortIsBusyIsTriedAgainUntilBound) {
  if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
  ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
  const int holder = BindPort();
  ASSERT_GE(holder, 0);
  StartTasks();
  Register();
  close(holder);
  // The unit's seconds pass a thousand times as fast until the receive task
  // holds the port again (a bind here fails then); bounded.
  L_CLOCK_vSetSpeedup(1000);
  bool bound = false;
  for (int i = 0; i < 5000 && !bound; ++i) {
    const int probe = BindPort();
    bound = probe < 0;
    if (probe >= 0) close(probe);
    if (!bound) usleep(1000);
  }
  L_CLOCK_vSetSpeedup(1);
  ASSERT_TRUE(bound) << "the receive task never bound its port again";
  SendAndReceive();
}

}  // namespace
