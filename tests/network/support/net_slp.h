// Service-location helpers of the network tests: the platform's agent
// (velmar-slpd of this build) and the independent Python peer, started in a
// network namespace and stopped by their process ids.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string NetBuildFile(const std::string &name) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  return std::string(build != nullptr ? build : ".") + "/" + name;
}

inline std::string NetSourceFile(const std::string &name) {
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  return std::string(src != nullptr ? src : ".") + "/" + name;
}

// A child started from a test thread inherits the runtime's blocked signals;
// the programs it runs must stop on SIGTERM like any other.
inline void NetChildDefaultSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGTERM, SIG_DFL);
}

// Runs argv (in the named namespace when one is given) and waits for its
// first output line to be `ready` (up to 30 s for each of its characters: an
// interpreter or a sanitizer build on a loaded machine starts slowly); the
// process id, or -1.
inline pid_t NetStartUntil(const std::vector<std::string> &argv, const std::string &netns, const std::string &ready) {
  std::vector<std::string> all;
  if (!netns.empty()) all = {"ip", "netns", "exec", netns};
  all.insert(all.end(), argv.begin(), argv.end());
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    NetChildDefaultSignals();
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char *> args;
    for (std::string &a : all) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  char c;
  pollfd p{fds[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1) line += c;
  close(fds[0]);
  if (line != ready + "\n") {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

inline pid_t NetStartAgent(const std::string &netns = "") {
  return NetStartUntil({NetBuildFile("velmar-slpd")}, netns, "velmar-slpd: ready");
}

inline void NetStop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The Python peer's output for one command that ends by itself.
inline std::string NetSlpPeer(const std::string &netns, const std::string &args) {
  std::string cmd = (netns.empty() ? "" : "ip netns exec " + netns + " ") + "python3 " +
                    NetSourceFile("tests/network/slp_peer.py") + " " + args;
  FILE *f = popen(cmd.c_str(), "r");
  if (f == nullptr) return "";
  std::string out;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, f) != nullptr) out += buf;
  pclose(f);
  return out;
}

// A child process talked to line by line: commands on its standard input,
// answers read from its standard output.
struct NET_CHILD {
  pid_t pid = -1;
  FILE *in = nullptr;   // its standard input
  FILE *out = nullptr;  // its standard output
};

inline NET_CHILD NetSpawn(const std::vector<std::string> &argv, const std::string &netns) {
  std::vector<std::string> all;
  if (!netns.empty()) all = {"ip", "netns", "exec", netns};
  all.insert(all.end(), argv.begin(), argv.end());
  int to[2], from[2];
  NET_CHILD c;
  if (pipe(to) != 0 || pipe(from) != 0) return c;
  c.pid = fork();
  if (c.pid == 0) {
    NetChildDefaultSignals();
    dup2(to[0], 0);
    dup2(from[1], 1);
    for (int fd : {to[0], to[1], from[0], from[1]}) close(fd);
    std::vector<char *> args;
    for (std::string &a : all) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(to[0]);
  close(from[1]);
  c.in = fdopen(to[1], "w");
  c.out = fdopen(from[0], "r");
  return c;
}

inline void NetSend(const NET_CHILD &c, const std::string &line) {
  std::fputs((line + "\n").c_str(), c.in);
  std::fflush(c.in);
}

// Lines up to and including the one that is `last` (without its line feed).
inline std::vector<std::string> NetReadUntil(const NET_CHILD &c, const std::string &last) {
  std::vector<std::string> lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, c.out) != nullptr) {
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    lines.push_back(l);
    if (l == last) break;
  }
  return lines;
}

inline void NetEnd(NET_CHILD &c) {
  if (c.in != nullptr) std::fclose(c.in);
  if (c.out != nullptr) std::fclose(c.out);
  if (c.pid > 0) {
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
  }
  c = NET_CHILD{};
}

// Network namespaces joined by a bridge in one more namespace: unit k gets
// "eth0" with 10.50.0.k/24. Removed with NetRemoveBridged.
inline bool NetAddBridged(const std::string &prefix, int units) {
  std::string s = "ip netns add " + prefix + "br && ip -n " + prefix +
                  "br link add br0 type bridge mcast_snooping 0 && ip -n " + prefix + "br link set br0 up";
  if (std::system(s.c_str()) != 0) return false;
  for (int k = 1; k <= units; ++k) {
    const std::string ns = prefix + std::to_string(k), a = "va" + std::to_string(k) + "_" + std::to_string(getpid()),
                      b = "vb" + std::to_string(k) + "_" + std::to_string(getpid());
    s = "ip netns add " + ns + " && ip link add " + a.substr(0, 15) + " type veth peer name " + b.substr(0, 15) +
        " && ip link set " + a.substr(0, 15) + " netns " + ns + " && ip link set " + b.substr(0, 15) + " netns " +
        prefix + "br && ip -n " + prefix + "br link set " + b.substr(0, 15) + " master br0 && ip -n " + prefix +
        "br link set " + b.substr(0, 15) + " up && ip -n " + ns + " link set " + a.substr(0, 15) +
        " name eth0 && ip -n " + ns + " addr add 10.50.0." + std::to_string(k) + "/24 dev eth0 && ip -n " + ns +
        " link set eth0 up && ip -n " + ns + " link set lo up";
    if (std::system(s.c_str()) != 0) return false;
  }
  // A veth reports its carrier a moment after both ends are up.
  for (int k = 1; k <= units; ++k) {
    const std::string up = "ip -n " + prefix + std::to_string(k) + " link show eth0 | grep -q 'state UP'";
    int tries = 0;
    while (std::system(up.c_str()) != 0) {
      if (++tries > 300) return false;
      usleep(10000);
    }
  }
  return true;
}

inline void NetRemoveBridged(const std::string &prefix, int units) {
  for (int k = 1; k <= units; ++k) std::system(("ip netns del " + prefix + std::to_string(k) + " 2>/dev/null").c_str());
  std::system(("ip netns del " + prefix + "br 2>/dev/null").c_str());
}
