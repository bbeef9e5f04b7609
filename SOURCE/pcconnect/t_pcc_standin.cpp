// Factory test while it is not built: no test station is answered, so its
// task ends at once.
#include "LSVC/l_task.h"
#include "pcconnect/t_pcc.h"

void T_INLINETEST_vMain(void) { L_TASK_Terminate(0); }
