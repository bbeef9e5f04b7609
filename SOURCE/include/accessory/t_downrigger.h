// The downrigger task (task 37, mailbox 38): up to six electric downriggers
// behind the downrigger link at accessory-bus address 4, or behind the link
// of the second unit. Its records, and the calls the link task and the menus
// make into it.
#pragma once

#include "types.h"

constexpr U32 DL_MAX_DOWNRIGGERS = 6;
constexpr U32 DL_MAX_SNTS = 6;

enum DL_MODE : U32 { DL_MODE_OFF = 0, DL_MODE_MANUAL = 1, DL_MODE_CYCLE = 2, DL_MODE_BOTTOM_TRACK = 3 };
enum DL_SPEED : U32 { DL_SPEED_SLOW = 1, DL_SPEED_MEDSLOW = 2, DL_SPEED_MEDIUM = 3, DL_SPEED_MEDHIGH = 4, DL_SPEED_HIGH = 5 };
enum SNT_TYPES : U32 { SNT_UNKNOWN = 0, SNT_CALYRA = 1, SNT_PACEWAY = 2 };

// Commands between the two units (payload of GW_DL_Command).
enum DL_REMOTE_CMDS : U16 {
  DL_CMD_NONE = 0,
  DL_CMD_STOP_ALL = 1,
  DL_CMD_PARK_ALL = 2,
  DL_CMD_PARK_1 = 3,  // to DL_CMD_PARK_6 = 8
  DL_CMD_ACTIVATE_ALL = 9,
  DL_CMD_ACTIVATE_1 = 10,  // to DL_CMD_ACTIVATE_6 = 15
  DL_CMD_CANCEL_ALARM = 16,
  DL_CMD_LAST_CMD = 17,
};

// One downrigger. Depths and lengths in feet x 4.
typedef struct tag_DOWNRIGGER_CONTROL {
  U32 u32MaxDepth;
  U32 u32Mode;  // DL_MODE
  U32 u32UpperLimit;
  U32 u32LowerLimit;
  U32 u32CycleTimeSeconds;
  U32 u32PosIonCtrlVoltsX10;
  U32 u32SpeedUp;    // DL_SPEED
  U32 u32SpeedDown;  // DL_SPEED
  U32 u32ParkDepth;
  U32 u32Reel;
  U32 u32ManualDepth;
  U32 u32Offset;
  U32 u32Wave;
  U32 u32MaxBottom;
  U32 u32CurrentDepthFtX4;
  U32 u32PrevDepth;
  U32 s16CycleOffset;
  U8 u8LinkNo;  // 0 none, 1-3 links A-C
  U8 u8TabNo;
  U32 u32ReportedMode;
  U8 bReadConfig;
  U8 bDownriggerActive;
  U8 bConfigChanged;
  U8 bModeChanged;
  U8 bParkPending;
  U8 bCommsPowerLoss;
  U8 bStopPending;
  U8 bSyncPending;
  U8 u8RemoteActivatePending;
  U8 bMoving;
  U8 bCycleToLower;
  U16 u16CycleTimerCount;
  U8 u8DrNo;
} DOWNRIGGER_CONTROL;

// A speed-and-temperature module's readings, as the module reports them.
typedef struct tag_SNT_CONTROL {
  U16 u16Depth;
  U16 u16Temp;
  U16 u16Speed;
  U16 u16Light;
  U16 u16BatteryVoltage;
} SNT_CONTROL;

// What the link task sends the other unit as the downriggers' state.
typedef struct tag_DR_OPERATIONAL_DATA {
  U16 u16NumDRs;
  U16 u16NumSNTs;
  U32 u16Depth1, u16Mode1, u16Depth2, u16Mode2, u16Depth3, u16Mode3;
  U32 u16Depth4, u16Mode4, u16Depth5, u16Mode5, u16Depth6, u16Mode6;
} DR_OPERATIONAL_DATA;

void T_DOWNRIGGER_vMain(void);

// ---- Calls of the link task (in its thread) -----------------------------------
// The other unit's downrigger link came online (TRUE) or went; ignored while
// this unit has its own. Handled by the downrigger task.
void T_DOWNRIGGER_vGatewayUnitFound(BOOLEAN bOnOffLine);
// The record of a unit below the reported count, else NULL.
DOWNRIGGER_CONTROL *T_DOWNRIGGER_pGetDownriggerConfig(U8 u8NumDR);
void T_DOWNRIGGER_vLoadDownriggerOpData(DR_OPERATIONAL_DATA *pDrOpData);
// Module 0 to 5, else NULL.
SNT_CONTROL *T_DOWNRIGGER_pGetSNTData(U8 u8NumSNT);
// Every unit's configuration is to go to the other unit.
void T_DOWNRIGGER_vSyncConfig2Meshlane(void);

// ---- Menu actions (in the menu task's thread) ----------------------------------
void T_DOWNRIGGER_vStopAllMenuCmd(void);
void T_DOWNRIGGER_vParkAllMenuCmd(void);
void T_DOWNRIGGER_vActivateAllMenuCmd(void);
void T_DOWNRIGGER_vPark1MenuCmd(void);
void T_DOWNRIGGER_vPark2MenuCmd(void);
void T_DOWNRIGGER_vPark3MenuCmd(void);
void T_DOWNRIGGER_vPark4MenuCmd(void);
void T_DOWNRIGGER_vPark5MenuCmd(void);
void T_DOWNRIGGER_vPark6MenuCmd(void);
void T_DOWNRIGGER_vActivate1MenuCmd(void);
void T_DOWNRIGGER_vActivate2MenuCmd(void);
void T_DOWNRIGGER_vActivate3MenuCmd(void);
void T_DOWNRIGGER_vActivate4MenuCmd(void);
void T_DOWNRIGGER_vActivate5MenuCmd(void);
void T_DOWNRIGGER_vActivate6MenuCmd(void);

// ---- Menus ----------------------------------------------------------------------
// The Quickpane items of both downrigger views, by the reported count.
void T_DOWNRIGGER_vSetupMenus(void);
// The TrolvaneLink sub-menu of the Accessories tab, added (TRUE) or removed.
void T_DOWNRIGGER_vSetupAccessoryMenu(BOOLEAN bEnable);
// "Downrigger Setup": opens the set-up screen.
void T_DOWNRIGGER_vEditDownriggerSetup(void);

// Raises (TRUE) or clears the downrigger depth alarm.
void T_DOWNRIGGER_vPostDownRiggerAlarm(BOOLEAN bAlarmState);
