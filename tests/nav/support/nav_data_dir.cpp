#include "nav_data_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace {

std::string s_sDataDir;

void s_vMakeDataDir() { s_sDataDir = testsupport::MakeProcessDataDir("navflash", true); }

}  // namespace

const std::string &NAVF_sDataDir() {
  if (s_sDataDir.empty()) s_vMakeDataDir();
  return s_sDataDir;
}

namespace {
// Every test process has its data directory before any test runs, and a
// child forked to run one case has its own.
const bool s_bReady = !NAVF_sDataDir().empty() && testsupport::AtEachChild(s_vMakeDataDir);
}  // namespace

std::string NAVF_sPath(const std::string &relative) { return NAVF_sDataDir() + "/" + relative; }
