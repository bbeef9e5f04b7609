// The scanner simulator's side of the network tests: a UDP socket on port
// 10001 in the scanner's own network namespace, its answers to the unit at
// 10.20.0.1 and the datagrams the master sends it, as hex text.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace scannerpeer {

inline std::string Hex(const unsigned char *p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i == 0 ? "%02X" : " %02X", p[i]);
    s += b;
  }
  return s;
}

// The socket, bound in the namespace named, the caller staying in its own;
// -1 when it cannot be made.
inline int Open(const std::string &netns) {
  const int home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  const int there = open(("/var/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
  int fd = -1;
  if (home >= 0 && there >= 0 && setns(there, CLONE_NEWNET) == 0) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(10001);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
      close(fd);
      fd = -1;
    }
    if (setns(home, CLONE_NEWNET) != 0 && fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  if (home >= 0) close(home);
  if (there >= 0) close(there);
  return fd;
}

// One answer to the unit; TRUE when it went whole.
inline bool Answer(int fd, const std::vector<unsigned char> &d) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(10001);
  inet_pton(AF_INET, "10.20.0.1", &to.sin_addr);
  return sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) ==
         static_cast<ssize_t>(d.size());
}

// The datagrams that reach the scanner within about ms milliseconds, or
// fewer once `until` have come.
inline std::vector<std::string> Receive(int fd, int ms, size_t until = SIZE_MAX) {
  std::vector<std::string> got;
  pollfd p{fd, POLLIN, 0};
  for (int i = 0; i < ms / 10 && got.size() < until; ++i) {
    while (poll(&p, 1, 10) > 0) {
      unsigned char b[2048];
      const ssize_t n = recv(fd, b, sizeof b, 0);
      if (n > 0) got.push_back(Hex(b, static_cast<size_t>(n)));
    }
  }
  return got;
}

// A status answer of a warm scanner in standby.
inline std::vector<unsigned char> StandbyStatus() {
  std::vector<unsigned char> status(67, 0);
  status[0] = 0x23;
  status[1] = 0x9A;
  status[2] = 0x01;
  return status;
}

}  // namespace scannerpeer
