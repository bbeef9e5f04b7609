// PC connection and factory test: the PC-connect task and the factory test
// task, named by the task table.
#pragma once

void T_PCC_vMain(void);
void T_INLINETEST_vMain(void);

// Settings back to their defaults in every task but the keyboard's, without
// asking for the quick set-up at the next start.
void T_PCC_vRestoreFactoryDefaults(void);
