// The notes of the 360 picture, until they are built: no note takes a key, so
// the keys go on to the sonar views.
#include "t_n_history_cursor.h"

BOOLEAN T_N_HISTORY_CONF_bHandleKeys(MSG_KEY_CHANGE *) { return FALSE; }
