// The fixed-point cosine and sine of a turn, in 1/4,096.
#pragma once

#include "types.h"

void itlRotationFix(float angle, S64 *pC, S64 *pS);
