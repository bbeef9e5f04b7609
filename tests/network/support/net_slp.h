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

// Runs argv (in the named namespace when one is given) and waits up to 5 s
// for its first output line to be `ready`; the process id, or -1.
inline pid_t NetStartUntil(const std::vector<std::string> &argv, const std::string &netns, const std::string &ready) {
  std::vector<std::string> all;
  if (!netns.empty()) all = {"ip", "netns", "exec", netns};
  all.insert(all.end(), argv.begin(), argv.end());
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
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
  while (line.find('\n') == std::string::npos && poll(&p, 1, 5000) == 1 && read(fds[0], &c, 1) == 1) line += c;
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
