// A scratch directory for a test process, removed when that process ends.
//
// Every test case runs in a process of its own, so a directory made once
// per process and left behind adds up to thousands of folders in /tmp per run.
// Only the process that made the directory removes it: a death test's child
// shares it and must not take it away from its parent.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> &OwnedTempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

inline pid_t &TempDirOwner() {
  static pid_t owner = 0;
  return owner;
}

inline void RemoveOwnedTempDirs() {
  if (getpid() != TempDirOwner()) return;
  for (const std::string &dir : OwnedTempDirs()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

// Work a test child forked from the tests' main (test_main.cpp) does before
// its case: a process that makes its scratch directory before any test runs
// (a static constructor) registers here how to make a fresh one, so that no
// case shares the directory of the process it was forked from.
inline std::vector<void (*)()> &ChildSetUps() {
  static std::vector<void (*)()> setUps;
  return setUps;
}

inline bool AtEachChild(void (*setUp)()) {
  ChildSetUps().push_back(setUp);
  return true;
}

// Makes /tmp/velmar_<tag>_XXXXXX; returns "" when it cannot.
inline std::string MakeProcessTempDir(const char *tag) {
  std::string pattern = std::string("/tmp/velmar_") + tag + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  if (OwnedTempDirs().empty()) {
    TempDirOwner() = getpid();
    std::atexit(RemoveOwnedTempDirs);
  }
  OwnedTempDirs().push_back(pattern);
  return pattern;
}

// A board root of this process, named by VELMAR_ROOT, and its data directory
// usr/velmar, named by VELMAR_CWD (made too when `make` is true); returns the
// data directory ("/tmp/usr/velmar" when no root could be made).
inline std::string MakeProcessDataDir(const char *tag, bool make) {
  std::string root = MakeProcessTempDir(tag);
  if (root.empty()) root = "/tmp";
  const std::string data = root + "/usr/velmar";
  if (make) {
    std::error_code ignored;
    std::filesystem::create_directories(data, ignored);
  }
  setenv("VELMAR_ROOT", root.c_str(), 1);
  setenv("VELMAR_CWD", data.c_str(), 1);
  return data;
}

}  // namespace testsupport
