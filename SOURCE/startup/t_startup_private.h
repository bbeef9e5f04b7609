// Shared between the start-up task and its screens only.
#pragma once

#include "types.h"

constexpr int STARTUP_PERSONAL_STRING_SIZE = 253;  // the 252-byte block and a terminating zero
constexpr int STARTUP_MENU_ROWS = 3;

// The text of a start-up menu row (0..2).
const char **T_STARTUP_ppcMenuRowText(S32 s32Row);
