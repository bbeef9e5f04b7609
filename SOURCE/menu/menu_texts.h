// The texts the menu task uses: its own (assets/text/menu.txt) and, declared
// weak, the few of other modules that it recognises by address. A weak text
// whose module is not built has the address null and matches nothing.
#pragma once

#include "database/h_database.h"

// Of the menu task.
extern const char *Hidden[NUMBER_OF_LANGUAGES];
extern const char *No_Menus_Available[NUMBER_OF_LANGUAGES];
extern const char *MENU_User_Mode[NUMBER_OF_LANGUAGES];
extern const char *MENU_Normal[NUMBER_OF_LANGUAGES];
extern const char *MENU_Advanced[NUMBER_OF_LANGUAGES];
extern const char *Change_To_RadarView[NUMBER_OF_LANGUAGES];

// The "Setup" tab, registered by the start-up task.
extern const char *Startup_Tab_Setup[NUMBER_OF_LANGUAGES] __attribute__((weak));
// The info task's "Select Readouts" sub-menu.
extern const char *INFO_Select_Readouts[NUMBER_OF_LANGUAGES] __attribute__((weak));
// The radar's sub-menus that the menu task checks before opening them.
extern const char *Installation[NUMBER_OF_LANGUAGES] __attribute__((weak));
extern const char *Trigger_Delays[NUMBER_OF_LANGUAGES] __attribute__((weak));
extern const char *Manual_Tune[NUMBER_OF_LANGUAGES] __attribute__((weak));
extern const char *Tune[NUMBER_OF_LANGUAGES] __attribute__((weak));
