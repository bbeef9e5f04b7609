// Shared by the settings tests: a private data directory per test process and
// helpers that read and build the settings files from their documented layout.
// Tasks come from the runtime tests' task table (test_tasks.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LSVC/l_svc.h"
#include "test_tasks.h"

// A fresh temporary directory made the data directory (VELMAR_CWD) and the
// board root (VELMAR_ROOT) of this process; its path.
const std::string &NVRTEST_sDataDir();
std::string NVRTEST_sPath(const char *pcName);

// Raw file access for the tests.
std::vector<unsigned char> NVRTEST_vecRead(const char *pcName);
void NVRTEST_vWrite(const char *pcName, const std::vector<unsigned char> &bytes);
bool NVRTEST_bExists(const char *pcName);
// Removes every file of the data directory (and a plain file standing where
// the directory belongs), so that each test starts from a virgin directory
// also when a whole test program runs in one process.
void NVRTEST_vClearDataDir();
