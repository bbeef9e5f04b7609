// The chart layers as the chart task calls them: the 28 layer-group items
// 'JL00' to 'JL27', their subscription, a change of one, and the custom
// layer menu of the "Custom" detail level.
#pragma once

#include "types.h"

constexpr U32 CHART_LAYER_GROUPS = 28;

// 'JL00' + n for n below 28.
FOURCHARID T_CHART_LAYER_fcidLayerGroup(U32 n);
// Subscribes the mailbox to a change of every layer-group item.
void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailbox);
void T_CHART_LAYER_vProcessLayerChange(FOURCHARID id, U8 u8Value);
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bCustom);
