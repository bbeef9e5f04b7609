// Where this build tree put the unit and the tools that tests run, and where
// the sources (their oracle scripts and fixtures) are.
//
// One source generated per build tree holds these paths (see the top
// CMakeLists.txt). A path compiled into each test's own objects made every
// such object differ between two clones in different folders, so a fresh
// clone compiled about a hundred files again that the compiler cache held.
#pragma once

#include <string>

namespace build_paths {

const char *VelmarExe();
const char *N2kGatewayExe();
const char *NavFlashWriterExe();
const char *TpgExe();
const char *Jp2Exe();
const char *ChartInfoExe();
const char *SourceDir();

// A file or folder of the sources, by its path below the top folder.
inline std::string Source(const std::string &below) { return std::string(SourceDir()) + "/" + below; }

}  // namespace build_paths
