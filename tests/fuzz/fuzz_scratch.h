// Where a fuzz target keeps the files it writes for every input: a directory
// of its own in memory (/dev/shm) where the machine has one, else in /tmp. A
// disk file system makes each rewrite of a file wait for the disk when the
// file is closed, which would make the run wait on the disk, not exercise
// the readers.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A new directory named after the target; the caller removes it.
inline std::string FuzzScratchDir(const char *pcName) {
  for (const char *pcBase : {"/dev/shm", "/tmp"}) {
    std::string tmpl = std::string(pcBase) + "/velmar-fuzz-" + pcName + "-XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) return tmpl;
  }
  std::abort();
}

// A scratch directory that goes with the object holding it, for a target
// whose state lives in a function-local static to the end of the process.
struct FuzzScratch {
  explicit FuzzScratch(const char *pcName) : path(FuzzScratchDir(pcName) + "/") {}
  ~FuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  FuzzScratch(const FuzzScratch &) = delete;
  FuzzScratch &operator=(const FuzzScratch &) = delete;
  const std::string path;  // ends with '/'
};
