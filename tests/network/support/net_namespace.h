// A private network namespace for the calling test process: only its own
// loopback and, on request, an "eth0" with a 10.x address (a veth whose
// other end stays in the namespace too). It vanishes
// with the process, so nothing reaches the host's interfaces.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// FALSE when the test cannot make one (not root).
inline bool NetEnterPrivateNamespace() {
  if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) return false;
  return std::system("ip link set lo up") == 0;
}

inline bool NetAddEth0(const std::string &cidr) {
  std::string cmd = "ip link add eth0 type veth peer name eth0p && ip addr add " + cidr +
                    " dev eth0 && ip link set eth0p up && ip link set eth0 up";
  return std::system(cmd.c_str()) == 0;
}
