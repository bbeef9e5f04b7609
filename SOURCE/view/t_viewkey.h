// The view-key task (task 6, mailbox 6, 'TVKY'): steps through the selectable
// views on the VIEW and EXIT keys, chooses the view at start and saves the
// shown view at shut-down.
#pragma once

#include "view/t_view.h"

// Key bits of the view-key task.
constexpr U32 T_VIEWKEY_KEY_VIEW = 0x2;
constexpr U32 T_VIEWKEY_KEY_EXIT = 0x8;

// The view at first start, after a reset and when the saved one cannot be read.
constexpr LAYER_ID T_VIEWKEY_DEFAULT_VIEW = CHART_PLUS_SIDESCAN_VIEW_PRIORITY;

void T_VIEWKEY_vInit(void);
// Handles one message of mailbox 6 and releases it.
void T_VIEWKEY_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The view before the current one ('CVEW'), wrapping to the last; NO_VIEW_PRIORITY
// when no view is selectable.
LAYER_ID T_VIEWKEY_vSetPriorBackgroundLayer(void);
// Returns the task to its state before T_VIEWKEY_vInit.
void T_VIEWKEY_vReset(void);
