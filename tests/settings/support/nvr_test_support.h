// Shared by the settings tests: a task table whose tasks run bodies the test
// sets, a private data directory per test process, and helpers that read and
// build the settings files from their documented layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "l_svc.h"

// The body task n runs when started; an empty body ends the task at once.
void NVRTEST_vSetTaskBody(TASK n, std::function<void()> body);
S32 NVRTEST_s32StartTask(TASK n, std::function<void()> body);
// Polls pred every millisecond for up to about 5 s; its last answer.
bool NVRTEST_bWaitUntil(const std::function<bool()> &pred);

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
