// What the navigation alarms' tests reach beyond the public header.
#pragma once

#include <cstddef>

// The note's text: pcText up to its first '{', then the parameter (may be
// null), then what follows the next '}' (nothing when no '}' follows); cut to
// nOut - 1 characters and terminated.
void T_NAV_ALARM_vComposeNote(const char *pcText, const char *pcParam, char *pcOut, size_t nOut);
