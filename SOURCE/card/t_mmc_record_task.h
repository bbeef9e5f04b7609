// The recording writer's pieces that its tests reach directly.
#pragma once

#include "types.h"

// Moves the open recording's beam file to an offset (a sparse file: a test of
// the largest recording without writing it). FALSE when the beam has no file.
BOOLEAN T_MMC_bSeekRecordingForTest(U32 u32Beam, long lOffset);
