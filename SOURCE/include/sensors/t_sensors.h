// The accessory tasks and sensors: water speed, water temperature, battery,
// downrigger and wireless remote tasks, named by the task table.
#pragma once

#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "types.h"

void T_SPEED_vMain(void);
// The speed task's settings (calibration, distance and speed units): with
// FALSE only those without a value, with TRUE the factory values.
void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// One poll of the paddle wheel: water speed and trip log.
void T_SPEED_vPollSensor(void);
// The trip log back to zero distance and time (the menu action).
void T_SPEED_vResetTripLog(void);
// The trip-log data box with its lower-left corner at *ppt.
void IBRF_vRenderTripLogInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void T_TEMP_vMain(void);
void T_BATTERY_vMain(void);
void T_DOWNRIGGER_vMain(void);
void T_BTREMOTE_vMain(void);

// TRUE when the water-temperature sensor of that channel (0 the transducer's,
// 1 the auxiliary one, up to 7) has been found.
BOOLEAN T_TEMP_bIsSensorPresent(U8 u8Channel);
