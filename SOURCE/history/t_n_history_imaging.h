// The imaging views' drawing shares this among the history's modules.
#pragma once

#include <atomic>

#include "gfx_assets/g_icon.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "types.h"

// Set: the side-looking view empties the side stores at its next drawing.
extern std::atomic<BOOLEAN> s_bClearFVBuffer;
// The info boxes' offset of the 360 head's icon on the imaging panes.
extern U32 s_u32MSSIconYoffset;

// The boat icon turned towards a bearing seen from a heading, degrees of any
// size: their difference is folded into one turn first.
const ICON *T_N_HISTORY_pBoatIconTowards(float fBearing, float fHeading);

// The history task's key dispatch hands each key to an open enhance dialog
// first: TRUE when a dialog took it (the cursor pad steps it, EXIT closes it).
BOOLEAN T_N_HISTORY_bEnhanceDialogKey(const MSG_KEY_CHANGE *pKey);
BOOLEAN T_N_HISTORY_bEnhanceDialogActive(void);
// The 360 picture's enhance dialog is open.
BOOLEAN T_N_HISTORY_bSweepEnhanceDialogActive(void);
// The item selected in the dialog of a layer (294, 295 or 296).
S32 T_N_HISTORY_s32EnhanceDialogItem(LAYER_ID eLayer);
