// The key handling and value stepping of the menu task (t_menu_keys.cpp,
// t_menu_edit.cpp), and the state they share with the drawers.
#pragma once

#include "t_menu_private.h"

// The step of a variable-step slider.
typedef enum tag_STEP_LEVEL : U32 {
  VAR_STEP_1 = 1,
  VAR_STEP_2 = 5,
  VAR_STEP_3 = 10,
} STEP_LEVEL;

// The highlighted index of the level below, kept while a sub-menu is open.
extern U32 s_u32LastMainMenuIndex;
// The cursor direction of the last cursor key-down handled.
extern U32 s_u32LastCursorDown;

// The cursor directions (north, south, east, west) of a press or repeat.
void T_MENU_vHandleCursorKey(MSG_KEY_CHANGE *pMsg);

// Step unitsValue (display units) by u32Count steps within the limits and put
// its conversion to internal units into value; TRUE when it moved, FALSE
// (value and unitsValue at the limit) when it was there already.
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *maxValue,
                               DB_DATA_TYPE *stepValue, U32 u32Count);
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *minValue,
                               DB_DATA_TYPE *maxValue, DB_DATA_TYPE *stepValue, U32 u32Count);
// The step of a variable-step slider at val (thresholds lowerStep and
// upperStep) for a move up or down; *increment, the step count, is lowered to
// 1 where the move crosses into a coarser or finer step.
STEP_LEVEL T_MENU_eGetStepLevel(float val, float lowerStep, float upperStep, U32 *increment, BOOLEAN bUp);
