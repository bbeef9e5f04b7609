// PC connection and factory test: the PC-connect task and the factory test
// task, named by the task table.
#pragma once

void T_PCC_vMain(void);
void T_INLINETEST_vMain(void);
