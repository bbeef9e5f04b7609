// The image enhance dialogs while they are not built: choosing "FV Enhance"
// or "PV Enhance" opens nothing.
#include "history/t_n_history.h"

void T_N_HISTORY_vCreateFvEnhanceDialog(void) {}
void T_N_HISTORY_vCreatePvEnhanceDialog(void) {}
