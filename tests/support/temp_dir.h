// A scratch directory for a test process, removed when that process ends.
//
// CTest runs every test case in a process of its own, so a directory made once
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

}  // namespace testsupport
