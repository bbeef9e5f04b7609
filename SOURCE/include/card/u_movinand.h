// The state of the internal map storage, as the card task reports it.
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
// Runs the internal-storage procedure that the card in slot numID asks for;
// FALSE when there is nothing to do now.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID);
