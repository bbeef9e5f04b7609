// A private data directory per test process for the navigation files: a
// board root of its own with the data directory under it, made before any
// test runs and removed when the process ends.
#pragma once

#include <string>

// The data directory (VELMAR_CWD, under a board root VELMAR_ROOT of its own).
const std::string &NAVF_sDataDir();
// "<data directory>/<relative>".
std::string NAVF_sPath(const std::string &relative);
