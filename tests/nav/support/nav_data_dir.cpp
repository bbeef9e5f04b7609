#include "nav_data_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

const std::string &NAVF_sDataDir() {
  static const std::string s_dir = [] {
    char tmpl[] = "/tmp/velmar_navflash_XXXXXX";
    const char *dir = mkdtemp(tmpl);
    std::string root = dir != nullptr ? dir : "/tmp";
    std::string data = root + "/usr/velmar";
    std::filesystem::create_directories(data);
    setenv("VELMAR_ROOT", root.c_str(), 1);
    setenv("VELMAR_CWD", data.c_str(), 1);
    static std::string s_root = root;
    std::atexit([] { std::filesystem::remove_all(s_root); });
    return data;
  }();
  return s_dir;
}

namespace {
// Every test process has its data directory before any test runs.
const bool s_bReady = !NAVF_sDataDir().empty();
}  // namespace

std::string NAVF_sPath(const std::string &relative) { return NAVF_sDataDir() + "/" + relative; }
