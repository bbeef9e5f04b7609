/*
 * Prefixes paths with the directory in the environment variable VELMAR_ROOT, or with nothing when
 * it is unset. The value is read on first use and kept, so a later change is seen only after
 * L_PATH_vReset.
 */
#include "LSVC/l_path.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::mutex s_mutex;
std::string s_root;
bool s_known = false;
}  // namespace

const std::string &L_PATH_Root() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!s_known) {
    const char *env = std::getenv("VELMAR_ROOT");
    s_root = (env != nullptr) ? env : "";
    while (!s_root.empty() && s_root.back() == '/') s_root.pop_back();
    s_known = true;
  }
  return s_root;
}

std::string L_PATH_Board(const char *pcAbsolute) {
  std::string path = L_PATH_Root();
  if (pcAbsolute == nullptr) return path;
  if (pcAbsolute[0] != '/') path += '/';
  path += pcAbsolute;
  return path;
}

bool L_PATH_bBoard(const char *pcAbsolute, char *pcBuffer, size_t size) {
  if (pcBuffer == nullptr || size == 0) return false;
  std::string path = L_PATH_Board(pcAbsolute);
  // The extra byte is the terminating zero: with an empty root, "/a/b" needs a size of 5.
  if (path.size() + 1 > size) {
    pcBuffer[0] = '\0';
    return false;
  }
  std::memcpy(pcBuffer, path.c_str(), path.size() + 1);
  return true;
}

void L_PATH_vReset() {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_known = false;
}
