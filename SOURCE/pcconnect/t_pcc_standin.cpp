// PC connection and factory test while they are not built: no serial
// protocol is answered, so both tasks end at once.
#include "LSVC/l_task.h"
#include "pcconnect/t_pcc.h"

void T_PCC_vMain(void) { L_TASK_Terminate(0); }
void T_INLINETEST_vMain(void) { L_TASK_Terminate(0); }
