// Services of the menu, tone and instrument-view modules that the keyboard
// and button tasks use. The menu client, the menu task's direct calls and the
// tone task's requests come from those modules' own headers (their libraries
// are not linked here: the menu library links this one, and the tests bring
// their own menu stand-ins). The instrument views are not in every build
// yet, so their functions are declared weak: the program links without them,
// and a call to one that is absent is skipped (the caller checks the address).
#pragma once

#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"

// ---- Instrument views' view-selection menu ------------------------------------

void GUI_vRegisterSelectViewMenu(void) __attribute__((weak));
void GUI_vUnRegisterSelectViewMenu(void) __attribute__((weak));
