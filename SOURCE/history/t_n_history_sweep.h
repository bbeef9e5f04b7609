// The 360 head's sweep picture as the history's modules share it: the polar
// colour store that every ping of beams 2 and 3 fills and the draw paints
// from, the sweep control's sector fields, and the functions over them.
#pragma once

#include <atomic>

#include "LSVC/l_timer.h"
#include "alarm/t_alarm.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"
#include "types.h"

constexpr U32 MSS_STEPS = 1600;         // head steps a turn
constexpr U32 MSS_COLOR_SAMPLES = 856;  // the widest polar row
constexpr U32 MSS_MAX_STEP_FACTOR = 16;

// The user's sweep modes ('YASS').
typedef enum tag_SWEEPING_SETTING_STATUS : U32 {
  SWEEP_SETTING_OFF = 0,
  QUICK_SWEEP_SETTING = 1,
  QUICK_SWEEP_ON = 2,
  ISOLATE_SWEEP_SETTING = 3,
  ISOLATE_SWEEP_ON = 4,
  QUICK_SWEEP_IN_ISOLATE_SETTING = 5,
  QUICK_SWEEP_IN_ISOLATE_ON = 6,
  SWEEP_NUM_ITEMS = 7,
} SWEEPING_SETTING_STATUS;

// What the head is told to do ('YSPL').
typedef enum tag_SWEEP_STATUS : U32 {
  SWEEP_NO_PINGING = 0,
  FULL_SWEEP = 1,
  SIDE_SWEEP = 2,
  SWEEP_IN_AREA = 3,
} SWEEP_STATUS;

// The sectors in display steps: each runs counter-clockwise from its start
// over its range.
typedef struct tag_MSS_STATUS_DESCRIPTOR {
  SWEEP_STATUS SweepStatus;
  BOOLEAN bMSSEnabled;
  U8 u8CurrentTransducer;
  U32 u8LocalTransducer;
  BOOLEAN bSweep_Navigation;
  SWEEPING_SETTING_STATUS SweepingSetting;
  S32 bIsLastSweepFull;
  S32 s32SweepStart, s32SweepRange;
  S32 s32QuickSweepRangeInIsolate;
  S32 s32SweepDisplayStart, s32SweepDisplayRange;
  S32 s32SweepStartSaved, s32SweepRangeSaved;
  BOOLEAN bPassedZero;
  BOOLEAN bMSSDeployed;
  U32 u32PPISectorStepFactor;
  S32 s32PPISector;
  U32 u32PPIViewOffset, u32PPIViewOffsetSaved;
  BOOLEAN bLastSonarIsSweepingView;
} MSS_STATUS_DESCRIPTOR;
extern MSS_STATUS_DESCRIPTOR s_MSSObject;

// The polar colour store: a row per head step, entry r the colour r pixels
// from the centre (the first u32MaxSamples entries are meaningful).
extern COLOR s_aPPIColorData[MSS_STEPS][MSS_COLOR_SAMPLES];
extern float s_fMssDepth[MSS_STEPS];
extern U8 s_u8PPIAlphaBlending[MSS_STEPS];
extern S32 s_s32PPISector;
extern U32 s_nNumberOfPPISectors, s_u32PPISectorStepFactor;
extern BOOLEAN s_bClockwise, s_bMSSSweepLineHide, s_bMSSDataLocked;
extern float s_fLockedLat, s_fLockedLon;
extern BOOLEAN s_bSweepTerrainMode;
extern U32 s_u32SweepScanFilter;
// A quick sweep inside an isolate sector: its left edge (-1600 none).
extern BOOLEAN s_bQuickSweepLeftEdgeSet;
extern S32 s_s32QuickSweepLeftEdge;
// The head is connected; the raw store is to be cleared at the next draw.
extern BOOLEAN s_bMSSConnected, s_bClearMSSBuffer;

// Display samples of a polar row (the picture's radius + 11, at most 856).
U32 T_N_HISTORY_u32PPIMaxSamples(void);
// The heading offset 'YMHL' in head steps: whole degrees x 4.45, truncated.
S32 T_N_HISTORY_s32HeadingOffsetSteps(void);
// The quick-sweep test of the ping path and the sweep line: TRUE when the
// step is to be dropped (it shares the ping path's two flags).
BOOLEAN T_N_HISTORY_bQuickSweepDrop(S32 s32Step, BOOLEAN bClockwise, U32 u32Factor);
// TRUE when the step lies in the sector from start - range to start.
BOOLEAN T_N_HISTORY_bInSweepSector(S32 s32Step);
// Empties the raw store and rebuilds the colour store from it.
void T_N_HISTORY_vClearMssPicture(void);
// Forgets the ping path's working state (per-beam positions, interpolation).
void T_N_HISTORY_vResetSweepAccumulation(void);
// The reaction to one of the sweep's settings; FALSE when the id is not one.
BOOLEAN T_N_HISTORY_bSweepNewData(FOURCHARID Id, U32 u32Value);

// ---- The picture -------------------------------------------------------------------------
// The head step shown in the direction (dx, dy) from the centre (y up),
// clockwise from straight up.
U32 T_N_HISTORY_u32StepOfPixel(S32 dx, S32 dy);
// The picture's geometry for the window (lock 28 held by the caller).
void vInitPPIDisplayDescriptor(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// A diameter (a radius in the isolate settings) at a head step.
void T_N_HISTORY_vDrawPPISweepLine(BITMAP *pBitmap, S32 SweepPosition, COLOR LineColor);
// The range box, the zoom box and the quick-sweep label.
void T_N_HISTORY_vDrawSweepInfoBox(BITMAP *pBitmap, WINDOW_LOCATION *pWindowLocation);
// The navigation view over the picture ('SNIM'): scale from the sweep range,
// centre on the picture's, boat position and heading; FALSE (nothing to
// draw) without a position, a heading or a scale.
BOOLEAN T_N_HISTORY_bSetUpSweepNavView(BITMAP *pBitmap, const WINDOW_LOCATION *pClip, LAYER_ID eView);
// The compass heading of the overlay, averaged over up to 41 readings; a
// reading 3 degrees or more from the average starts it again.
float T_N_HISTORY_fAverageSweepHeading(float fReading);
typedef struct tag_NAV_VIEW_INFO NAV_VIEW_INFO;
extern NAV_VIEW_INFO s_MSS_NVI;

// ---- The control -------------------------------------------------------------------------
extern TIMER_INFO *s_pSidePositionLockDelay, *s_pStartSweepingDelay, *pMSSDepthDelayTimer, *pMSSViewOffsetDelayTimer,
    *pMSSDelayYASRUpdateTimer, *s_pMSSRetractDoneTimer, *s_pDeploymentMessageTimer;
// The retract action's pause before it writes the head's items (ms; a test's 0).
extern U32 T_N_HISTORY_u32RetractPauseMs;
extern BOOLEAN s_bMSSRetracting, s_bMSSWaitConfirm, s_bAutoDeployUserCancelled;
extern U32 s_bPodIsBowMounted, s_u32NumberOf360Clients, s_u32360HeadingOffsetEnabled, s_u32DeploymentCounter;
extern S32 s_s32HeadingOffsetDegrees;
extern BOOLEAN s_bMaintWarningAck, s_bRetractButtonPressed;
extern std::atomic<BOOLEAN> s_bClearFVBuffer;
extern std::atomic<BOOLEAN> s_bNon360FVOrQuadViewLastVisited;

void T_N_HISTORY_vAlarm(ALARM_PRIORITY ePriority);
void T_N_HISTORY_vClearAlarm(ALARM_PRIORITY ePriority);
void T_N_HISTORY_vMaintenanceWarningAcknowledged(void);
void T_N_HISTORY_vAutoDeployUserCancelled(void);
void T_N_HISTORY_vSetSweepingSetting(SWEEPING_SETTING_STATUS s);
void T_N_HISTORY_vSetIsolateSweepArea(void);
void T_N_HISTORY_vCreateIsolateSweepArea(void);
void T_N_HISTORY_vClearIsolateSweepArea(void);
void T_N_HISTORY_vResumeFullSweep(void);
void T_N_HISTORY_vFindHome(void);
void T_N_HISTORY_vSetSweepSpeed(void);
// INFO (the check key) and EXIT of the sweep settings and the heading-offset
// mode; FALSE when the key is not theirs (INFO: the head is not deployed).
BOOLEAN T_N_HISTORY_bSweepKey(const MSG_KEY_CHANGE *pKey);
// The head is deployed and not retracting.
BOOLEAN T_N_HISTORY_bSweepDeployed(void);
// A view change: the sweep status, or the deploy question for a retracted head.
void T_N_HISTORY_vSweepViewChanged(LAYER_ID eView);
// The head's reports: state 'MSSS'/'YMSS', event 'YMSE', retract request
// 'YMRR', deployment count 'YMSM'.
void T_N_HISTORY_vHeadState(U32 v);
void T_N_HISTORY_vHeadEvent(U32 v);
void T_N_HISTORY_vRetractRequested(U32 v);
void T_N_HISTORY_vDeploymentCount(U32 v);
// 'YASS' decoded: setting and quick-sweep left edge.
void T_N_HISTORY_vSweepingSettingWord(U32 v);
// 'YISS', 'YISR', 'YQSS', 'YQSR', 'YQSO'.
void T_N_HISTORY_vSweepSector(FOURCHARID Id, S32 v);
void T_N_HISTORY_vSweepDepthChanged(void);
void T_N_HISTORY_vSweepViewOffset(U32 v);
// The sweep control's menu items: the connect items, the deployed items.
void T_N_HISTORY_vSweepMenus(BOOLEAN bConnected, BOOLEAN bDeployed);
void T_N_HISTORY_vResumeFullSweepItems(BOOLEAN bRegister);
// The "Resume Full Sweep" items are on the sweep views' menus.
extern BOOLEAN s_bResumeFullRegistered;
// Auto-deploy: its speed ('SADS'/'YADS', float bits) and a speed report.
void T_N_HISTORY_vAutoDeploySpeed(FOURCHARID Id, U32 u32FloatBits);
void T_N_HISTORY_vAutoDeployOnSpeed(float fSpeed);
// 'YBMT' 0 a pod, 1 a bow-mounted head.
void T_N_HISTORY_vMountType(U32 v);
