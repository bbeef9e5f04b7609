// The internal-storage procedure's pieces that its tests reach.
#pragma once

#include <cstddef>

#include "types.h"

// The progress text now.
void U_MOVINAND_vGetMessage(char *pcText, size_t size);
// What the procedure does after COMPARE and IMAGE: stay on the outcome screen
// until the unit is switched off; tests put their own in (NULL: for ever again).
void U_MOVINAND_vSetFinalHold(void (*pfnHold)(void));
// The state is read again at the next call (tests).
void U_MOVINAND_vForgetState(void);
