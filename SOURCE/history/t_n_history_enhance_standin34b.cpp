// The enhance dialogs of the imaging and 360 pictures and the notes of the
// 360 picture, until they are built: no dialog is ever open and no note
// takes a key, so the keys never reach them.
#include "t_n_history_cursor.h"

BOOLEAN s_bFvEnhanceDialogActive = FALSE, s_bSweepEnhanceDialogActive = FALSE, s_bPvEnhanceDialogActive = FALSE;

void T_N_HISTORY_vDestroyFvEnhanceDialog(void) { s_bFvEnhanceDialogActive = FALSE; }
void T_N_HISTORY_vDestroySweepEnhanceDialog(void) { s_bSweepEnhanceDialogActive = FALSE; }
void T_N_HISTORY_vDestroyPvEnhanceDialog(void) { s_bPvEnhanceDialogActive = FALSE; }
void T_N_HISTORY_vFvEnhanceKeys(MSG_KEY_CHANGE *) {}
void T_N_HISTORY_vSweepEnhanceKeys(MSG_KEY_CHANGE *) {}
void T_N_HISTORY_vPvEnhanceKeys(MSG_KEY_CHANGE *) {}
BOOLEAN T_N_HISTORY_CONF_bHandleKeys(MSG_KEY_CHANGE *) { return FALSE; }
