// A throw-away board root for one test: VELMAR_ROOT points at it while the
// test runs, and it is removed afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LSVC/l_path.h"

class BoardRoot {
 public:
  BoardRoot() {
    char pattern[] = "/tmp/velmar-dev-XXXXXX";
    const char *made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp/velmar-dev-failed";
    for (const char *dir : {"dev/input", "sys", "mnt", "tmp"}) std::filesystem::create_directories(path_ + "/" + dir);
    setenv("VELMAR_ROOT", path_.c_str(), 1);
    L_PATH_vReset();
  }
  ~BoardRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BoardRoot(const BoardRoot &) = delete;
  BoardRoot &operator=(const BoardRoot &) = delete;

  // The host path of a path inside the board root ("dev/ttyS0").
  std::string operator()(const std::string &relative) const { return path_ + "/" + relative; }

  void Write(const std::string &relative, const std::string &content) const {
    std::filesystem::create_directories(std::filesystem::path((*this)(relative)).parent_path());
    std::ofstream((*this)(relative), std::ios::binary) << content;
  }

  std::string Read(const std::string &relative) const {
    std::ifstream in((*this)(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
