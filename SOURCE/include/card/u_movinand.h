// The state of the internal map storage, as the card task reports it, and the
// card task's entry.
#pragma once

#include "types.h"

typedef enum tag_MOVINAND_STATE : U32 {
  MOVINAND_STATE_BLANK = 1,
  MOVINAND_STATE_INCOMPLETE = 2,
  MOVINAND_STATE_GRIDUM = 3,
  MOVINAND_STATE_NVB = 4,
  MOVINAND_STATE_BATHYVEIL = 5,
} MOVINAND_STATE;
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);

// The storage card task: its entry in the task table.
void T_MMC_vMain(void);
