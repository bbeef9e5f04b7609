// Every test process runs under a board root of its own unless its
// environment names one. A test that forgets to make a root would otherwise
// write the host's /usr/velmar, /etc/network or /sys, and find there what an
// earlier process left behind. Its /tmp is the host's: tests keep their
// scratch files there and hand those paths to code that opens them through the
// board root.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "default_board_root.h"
#include "temp_dir.h"

namespace {

bool s_bMadeRoot = false;

void s_vMakeRoot() {
  const std::string dir = testsupport::MakeProcessTempDir("root");
  if (dir.empty() || symlink("/tmp", (dir + "/tmp").c_str()) != 0) return;
  setenv("VELMAR_ROOT", dir.c_str(), 1);
  s_bMadeRoot = true;
}

struct DefaultBoardRoot {
  DefaultBoardRoot() {
    if (std::getenv("VELMAR_ROOT") == nullptr) s_vMakeRoot();
  }
};

const DefaultBoardRoot s_defaultBoardRoot;

}  // namespace

void testsupport::StartChild() {
  OwnedTempDirs().clear();
  TempDirOwner() = getpid();
  if (s_bMadeRoot) s_vMakeRoot();
  for (void (*setUp)() : ChildSetUps()) setUp();
}
