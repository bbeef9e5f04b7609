// The accessory tasks and sensors: water speed, water temperature, battery,
// downrigger and wireless remote tasks, named by the task table.
#pragma once

void T_SPEED_vMain(void);
void T_TEMP_vMain(void);
void T_BATTERY_vMain(void);
void T_DOWNRIGGER_vMain(void);
void T_BTREMOTE_vMain(void);
