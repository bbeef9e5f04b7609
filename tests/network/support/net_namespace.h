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

// Waits (at most 3 s) until the interface runs: a veth reports its carrier a
// moment after both ends are up.
inline bool NetWaitRunning(const std::string &name = "eth0") {
  for (int i = 0; i < 300; ++i) {
    if (std::system(("ip link show " + name + " 2>/dev/null | grep -q 'state UP'").c_str()) == 0) return true;
    usleep(10000);
  }
  return false;
}

// Waits (at most 3 s) until the interface no longer runs: the loss of a
// veth's carrier when its other end goes down is reported a moment later.
inline bool NetWaitNotRunning(const std::string &name = "eth0") {
  for (int i = 0; i < 300; ++i) {
    if (std::system(("ip link show " + name + " 2>/dev/null | grep -q 'state UP'").c_str()) != 0) return true;
    usleep(10000);
  }
  return false;
}

inline bool NetAddEth0(const std::string &cidr) {
  std::string cmd = "ip link add eth0 type veth peer name eth0p && ip addr add " + cidr +
                    " dev eth0 && ip link set eth0p up && ip link set eth0 up";
  return std::system(cmd.c_str()) == 0 && NetWaitRunning();
}

// A second, named namespace for the peer unit: this namespace's "eth0"
// (10.20.0.1/24) is a veth whose other end is the peer's "eth0" (10.20.0.2/24).
// Removed with NetRemovePeerNamespace.
inline bool NetAddPeerNamespace(const std::string &peer) {
  if (std::system(("ip netns add " + peer).c_str()) != 0) return false;
  std::string setup = "ip link add eth0 type veth peer name eth0p && ip link set eth0p netns " + peer +
                      " && ip addr add 10.20.0.1/24 dev eth0 && ip link set eth0 up && ip netns exec " + peer +
                      " sh -c 'ip link set eth0p name eth0 && ip addr add 10.20.0.2/24 dev eth0 && "
                      "ip link set eth0 up && ip link set lo up'";
  return std::system(setup.c_str()) == 0 && NetWaitRunning();
}

inline void NetRemovePeerNamespace(const std::string &peer) { std::system(("ip netns del " + peer).c_str()); }

