// The colour palette's hooks: the display task offers them to palette menus
// that this unit does not have, so both do nothing.
#pragma once

#include "types.h"

void U_PALETTE_vChangePalette(U32 u32Palette);
// Called by the display task when it sets up its menus.
void U_PALETTE_vRegisterMenuItem(void);
