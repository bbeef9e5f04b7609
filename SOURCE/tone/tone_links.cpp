// Weak default of the sonar history's tone-state call (see tone_links.h): a
// build or test without the sonar history has nobody to tell.
#include "tone_links.h"

__attribute__((weak)) void T_N_HISTORY_vUpdateToneState(BOOLEAN /*bComplete*/) {}
