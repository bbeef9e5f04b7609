// The name alphabets of the navigation dialogs' name editors, which other
// editors of names (the unit name) step through as well.
#pragma once

#include "types.h"

// The next (previous) character of the language's name alphabet after (before)
// c, wrapping from the last to the first (the first to the last); a character
// outside the alphabet, the zero character included, gives the first (last).
char T_NAV_cNextCharInAlphabet(U32 u32Language, char c);
char T_NAV_cPrevCharInAlphabet(U32 u32Language, char c);
