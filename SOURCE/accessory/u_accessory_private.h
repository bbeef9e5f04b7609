// The firmware download's waits, which tests replace to record them.
#pragma once

#include "types.h"

namespace accdownload {

// Blocks the calling driver for the milliseconds of unit time.
extern void (*s_pfWait)(S32 s32Ms);

}  // namespace accdownload
