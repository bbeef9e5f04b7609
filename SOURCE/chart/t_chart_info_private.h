// The chart information task's steps, for its loop and for tests that drive
// it without the thread.
#pragma once

#include "LSVC/l_svc.h"

// Publishes 'TCIN' (fatal when another task has it) and subscribes to 'SPAL'.
void T_CHART_INFO_vStart(void);
// One message of the mailbox (the caller releases it).
void T_CHART_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg);
