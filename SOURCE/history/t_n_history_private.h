// What the sonar history's modules share among themselves: the task's state
// (transducers, sources, playback), the settings its reactions keep, the
// grey-scale tables and palettes, and the parts of later work that still
// stand in (cursor, keys, zoom, 360 control, temperature chart).
#pragma once

#include <atomic>
#include <initializer_list>

#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "database/h_database.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "info/t_info.h"
#include "keyboard/u_keyboard.h"
#include "sonar/s_grayscale.h"

// ---- Colour tables -------------------------------------------------------------------------
extern GRAYSCALE_TABLE StandardBeamGrayScaleTable, SidescanGrayScaleTable, PlumbvueGrayScaleTable,
    SweepscanGrayScaleTable;
extern COLOR s_colorFrequencyIndicator;
extern S8 s_s8RelativeGainSetting50kHz, s_s8RelativeGainSetting83kHz;
extern U32 s_u32FVColor, s_u32SweepscanColor;

// The 2-D palette of 'SSPL' into entries 0-31, the background for a unit palette.
void T_N_HISTORY_vSet2DColorTable(COLOR_PALETTE_ID ePalette);
// Imaging palette 1-8 into entries 200-231; any other number changes nothing.
void T_N_HISTORY_vSetSonarColorTable(U32 u32Color);
// The older 2-D loader: an unknown palette is logged and palette 1 shown. Nothing calls it.
void T_N_HISTORY_vSetColorTable(COLOR_PALETTE_ID ePalette);
// Beam 0's gain from the setting of its frequency (50 or 83 kHz).
void vSetLFBeamRelativeGain(U32 u32LFBeamFrequencyHz);
BLENDING_FUNCTION colorBlend83, colorBlend200, colorBlendPVLeft, colorBlendPVRight;
// The imaging palette of a number 1-8, else null.
const COLOR *T_N_HISTORY_pcSideScanPalette(U32 u32Color);

// ---- The task ------------------------------------------------------------------------------
extern std::atomic<BOOLEAN> s_bEndFill, s_bWaitEndFillDone;
extern std::atomic<BOOLEAN> bRtsWindowUpdateable;
extern U32 s_u32OldPlaybackMode;
extern U32 s_u32LocalPingMask, s_u32NetworkPingMask, s_db_SonarElementSelect, db_SonarEnabled;
extern U32 s_u32LocalTransducer, s_u32CurrentTransducer, s_u32SupportedBeams, s_u32SupportedBeamsLast2D;
extern BOOLEAN s_bInitTransducer, s_bTransducerChanged, s_bDaveZaraChange, s_b2DBeamChange;
extern U32 s_u32SystemState;
extern BOOLEAN s_bMSSViewEnabled, s_bCompassReady, s_bPPIDisplayReset;
extern std::atomic<BOOLEAN> s_bToneComplete;
// The transducer-selection delay's restart (a test puts its own clock here).
extern void (*T_N_HISTORY_pfRestartSelectionDelay)(void);
extern TIMER_INFO *s_pTransducerSelectionDelay;

// Enables the transducers and sources in use (at once the first time, later
// 2 s after the last request).
void T_N_HISTORY_vUpdateAllViews(void);
// What semaphore 201 does: the delayed enabling.
void T_N_HISTORY_vDelayedTransducerEnable(void);
void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId);
BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN bSideBeamViewActive(LAYER_ID CurrentLayer);
BOOLEAN T_N_HISTORY_bIsSideOrDownView(LAYER_ID eView);
// One message of the mailbox's drain; TRUE once the task has been told to stop.
BOOLEAN T_N_HISTORY_bHandleMessage(RTXCMSG *pMessage);
// One semaphore of the loop's wait.
void T_N_HISTORY_vHandleSemaphore(SEMA sSemaphore);
// The task's start-up up to its loop, without the waits for the other tasks.
void T_N_HISTORY_vInitialise(void);

// The windows and view fields a draw works from: a copy taken under lock 28.
namespace t_n_history {
struct FRAME {
  SONAR_WINDOW Window[HISTORY_WINDOWS];
  bool bTotal[HISTORY_WINDOWS];
  BEAM RTSBeam;
  U32 u32RTSWidth, u32DepthLines;
  POST_PROCESS_MODE BottomView;
  UNIT_TYPE unitsDepth;
  BOOLEAN bFishID, bColorIntensityBar, bBottomLockZoom;
};
// Checks the view's windows and copies them; the listed windows' total-redraw
// triggers are taken (and cleared unless expedited).
FRAME s_Frame(LAYER_ID layer, BOOLEAN bExpedited, std::initializer_list<U32> windows);
// The total redraw of a copied window when it was flagged and not expedited.
void s_vTotal(FRAME &f, U32 i, BOOLEAN bExpedited, U32 height, U32 width);
}  // namespace t_n_history

// Flag every window for a total redraw (under lock 28).
void vTriggerAllTotalScreenUpdate(void);
// Flag, resample, ask for a redraw.
void T_N_HISTORY_vRepaint(void);
// A whole window redrawn from its column store.
void vTotalScreenUpdate(SONAR_WINDOW *pWindow, U32 u32Height, U32 u32Width, POST_PROCESS_MODE BottomView,
                        BOOLEAN bBottomLockZoom);

// ---- Settings ------------------------------------------------------------------------------
// (In a namespace of their own: the ping task's items have functions of the same names.)
namespace t_n_history {
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
// The reaction to one subscribed item (lock 28 held by the caller).
void vHandleNewData(const MESSAGE_NEW_DATA *pMessage);
}  // namespace t_n_history
// Its pause between choosing the transducer and writing it, ms (2000; a test's 0).
extern U32 T_N_HISTORY_u32SettleMs;
void T_N_HISTORY_vCalculateMinimumDepthRange(void);
// Whole display digits of a depth in metres: a depth that is no number or not
// below the surface is 0, one beyond any range stops at a million.
U32 T_N_HISTORY_u32DepthDigits(double dMetres, UNIT_TYPE u);
// The zoom view's bottom-range slider, there only with the bottom-lock zoom.
void vSetupZoomLevelOrBottomRangeMenu(void);

extern U8 s_u8FullScreenSensitivity200kHz, s_u8EdgeglowLevel;
extern BOOLEAN s_bSelectTvgView, bTemperatureOverlay, bInitialTemperatureCycle;
extern S32 db_s32SidebeamSensitivity, s_s32ZoomBias;
extern U32 s_FishAlarmSize;
// The 360 head's speed alarm: the boat's speed and the set point (the data
// store's speed unit) and the end of the set point's 5-s delay.
void T_N_HISTORY_vSpeedReport(float fSpeed);
void T_N_HISTORY_vSpeedAlarmSetPoint(float fSetPoint);
void T_N_HISTORY_vSpeedAlarmDelayElapsed(void);
extern TIMER_INFO *s_pSweepSpeedAlarmDelay;
extern float fCurrentPingDepthMetres;
extern U32 s_u32SideScanSensitivity, s_u32SideScanGamma, s_u32SideScanContrast, s_u32SideScanFilter;
extern U32 s_u32PlumbvueSensitivity, s_u32PlumbvueGamma, s_u32PlumbvueContrast, s_u32PlumbvueFilter;
extern U32 s_u32SweepSensitivity, s_u32SweepGamma, s_u32SweepContrast;
extern BOOLEAN s_bSideScanAutoSensitivity, s_bPlumbvueAutoSensitivity, s_bSideLineOn, s_bFV_Navigation;
extern FOURCHARID s_fcidSideViewFreq;
extern U32 db_u32ComboViewSonarWindowHeight, db_u32ComboViewSonarWindowWidth;

// The 2-D, side-looking, down-looking and 360 tables from the held settings.
void T_N_HISTORY_v2DTable(void);
void T_N_HISTORY_vFlankvueTable(void);
void T_N_HISTORY_vPlumbvueTable(void);
void T_N_HISTORY_vSweepTable(void);

// ---- Column pipeline -----------------------------------------------------------------------
void vProcessAccumulators(U8 u8Beam);
void vProcessTemperature(void);
void vCombinePlumbvueBeams(U8 *u8LeftColumn, U8 *u8RightColumn, U8 *u8OutputColumn);
// The same over h samples (at most 480).
void vCombinePlumbvueSamples(U8 *u8LeftColumn, U8 *u8RightColumn, U8 *u8OutputColumn, U32 h);
void vScaleDaveZaraColumnData(U8 *pu8ReturnData, U32 nLength);
extern float fTemperatureReading[800];
extern float fMinTemperatureReading, fMaxTemperatureReading;
extern U32 u32TemperatureRange;
// The temperature chart's scale in display degrees.
extern S32 s32UpperRange, s32LowerRange;

// ---- Later work, standing in -------------------------------------------------------------
extern std::atomic<BOOLEAN> s_bCursorActive;
extern WINDOW_LOCATION CursorWindow;
void vMakeCursorInactive(void);
void vUpdateCursorDepthHorizScroll(void);
void vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void vHandleKeys(MSG_KEY_CHANGE *pKey);
void T_N_HISTORY_vHandleSweepingStatus(LAYER_ID eView);
void T_N_HISTORY_vHandleSweepSemaphore(SEMA sSemaphore);
void vSetupZoomRange(BOOLEAN bForce);
void T_N_HISTORY_vDrawTemperatureChart(BITMAP *pBitmap, const POINT *pAt, U32 u32Width, U32 u32Height);
void vDrawAScopeRTS(BITMAP *pBitmap, const U8 *pu8Values, U32 u32X, U32 u32Width);
