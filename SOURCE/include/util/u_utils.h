// Small string helpers on the program allocator.
#pragma once

#include "types.h"

// A copy of str in a block of strlen + 1 bytes from the program allocator; the
// caller frees it with H_MEMORY_vFree. The allocator waits rather than failing,
// so the result is NULL only for a NULL str.
char *U_UTILS_strdup(const char *str);
