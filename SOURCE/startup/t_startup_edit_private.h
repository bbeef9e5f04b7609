// Shared by the IP address editor's logic, its drawing and the start-up task.
#pragma once

#include <mutex>

#include "startup/t_startup.h"

// The editor's and the boxes' lock (recursive: an answer may queue a box).
std::recursive_mutex &T_STARTUP_EDIT_Lock();
// The text of a 22-language table in a language (English when it has none).
const char *T_STARTUP_pcTextIn(const char *const *ppcTable, U32 u32Language);
// Forgets the editor and every box, as at process start (tests only).
void T_STARTUP_EDIT_vForget(void);
