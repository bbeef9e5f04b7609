// The texts of the menu keys and the menu drawers (assets/text/menudraw.txt).
#pragma once

#include "database/h_database.h"

extern const char *Remote_menu_open[NUMBER_OF_LANGUAGES];
extern const char *Quick_Setup[NUMBER_OF_LANGUAGES];
extern const char *Choose_Settings[NUMBER_OF_LANGUAGES];
extern const char *Confirm[NUMBER_OF_LANGUAGES];
extern const char *Yes[NUMBER_OF_LANGUAGES];
extern const char *No[NUMBER_OF_LANGUAGES];
extern const char *Holdfix[NUMBER_OF_LANGUAGES];
