// The sonar history's tone-state call, recorded for the tone tests.
#include "tone_log.h"

void T_N_HISTORY_vUpdateToneState(BOOLEAN bComplete) { RecordToneState(bComplete); }
