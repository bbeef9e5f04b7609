// A 100,000-byte message sent in parts to a multicast group whose member
// lives in another network namespace, both made and removed by the test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net_namespace.h"
#include "network/sudp.h"
#include "runtime/h_memory.h"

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

}  // namespace
