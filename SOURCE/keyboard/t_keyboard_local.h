// What the key routing and the shut-down parts of the keyboard task share.
// Everything here runs in the keyboard task's thread.
#pragma once

#include "types.h"

// A power press restarts the hold measurement at this tick.
void T_KEYBOARD_vPowerPressed(U32 u32Now);
// A power release removes the count-down.
void T_KEYBOARD_vPowerReleased(void);
// One poll's step of the power hold while the power key is down.
void T_KEYBOARD_vProcessPowerDown(U32 u32Now);
// Offers "Restore Defaults" in the main menu's "Setup" tab (the start-up task's).
void T_KEYBOARD_vRegisterMenuItem(void);
// Forgets the power hold, as at process start.
void T_KEYBOARD_vResetPowerState(void);
