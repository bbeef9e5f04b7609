// The sonar history's calls that other modules make: its cursor views, the
// zoom windows of the imaging views, the 360 sonar's cursor and the tone state.
#pragma once

#include <atomic>

#include "graphics/g_bitmap.h"
#include "layer_id.h"
#include "sonar/s_sonar.h"
#include "types.h"
#include "view/u_view.h"

// -3 for either argument means the current view or side.
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bDrawFvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset);
BOOLEAN T_N_HISTORY_bDrawPvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset);
BOOLEAN T_N_HISTORY_bMSSCursorOffset(POINT *pPoint);
BOOLEAN T_N_HISTORY_bCursoredWaypointInMSS(void);
// TRUE when the current view and side show side-looking imaging.
BOOLEAN T_N_HISTORY_bInFlankvueView(void);
// TRUE for the three 360 sweep views (layers 56 to 58).
BOOLEAN T_N_HISTORY_bIsSweepingView(LAYER_ID eView);
// A fish alarm starts only after the previous sound: FALSE when a pulse
// starts, TRUE when it ends.
void T_N_HISTORY_vUpdateToneState(BOOLEAN bComplete);

// Playback: the ping time stamps of the columns written last in the scroll direction,
// for beams 0-3 (0 where the column holds no ping).
void T_N_HISTORY_vLookupColumnPingTimeStamps(BOOLEAN bReverseScroll, U32 *pu32TimeStamps);
// The same in the current scroll direction.
void T_N_HISTORY_vLookupColumnPingTimeStamps(S32 *ps32TimeStamps);
void T_N_HISTORY_vPrepareForPlayback(void);
// The 360 head pulled in (also the answer to the speed alarm), or let down.
void T_N_HISTORY_vRetractAction(void);
void T_N_HISTORY_vDeployAction(void);
// The heading offset of the 360 picture is adjusted with the keys.
void T_N_HISTORY_vSetHeadingOffsetStartArea(void);

// The ping task's questions: the last imaging view did not take its side
// images from the 360 head; the short transmit wanted; the scroll direction a
// playback mode implies (TRUE reverse; other modes keep bReverseScroll); the
// lower range shown, metres.
BOOLEAN T_N_HISTORY_bGetNon360FVOrQuadViewLastVisited(void);
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable);
BOOLEAN T_N_HISTORY_bReverseScrollForMode(U32 u32PlaybackMode, BOOLEAN bReverseScroll);
float T_N_HISTORY_fGetLowerRangeForDisplay(void);

// The processing task's calls after each ping: k new history columns of a
// beam; a ping of the 360 head (its step, beam, position and direction bit);
// the scroll direction of a playback.
void T_N_HISTORY_vAddColumns(S32 s32NewColumns, BEAM Beam, U8 u8Transducer);
void T_N_HISTORY_vProcessPPISonar(S32 s32Step, BEAM Beam, U32 u32Position, BOOLEAN bDirection);
// Recolours the whole 360 picture from its raw store (a deployed, connected head only).
void T_N_HISTORY_vRecalculateMSSData(void);
void T_N_HISTORY_vSetReverseScroll(BOOLEAN bReverse, BOOLEAN bEndFill);

// Entries in the task table: the sonar history task and the 360 sonar's control, updater and
// broadcast tasks.
void T_N_HISTORY_vMain(void);
void T_MSSCONTROL_vMain(void);
void T_MSS_UPDATER_vMain(void);
void T_MSSBCAST_vMain(void);

// Set once the pictures exist; draw functions of other views poll it.
extern std::atomic<BOOLEAN> gbSonarWindowsSetup;
// The imaging transducer held ('YST3', low byte).
U8 T_N_HISTORY_u8CurrentFVTransducer(void);
// The next drawing of the vertical side-scan view empties the side stores.
void T_N_HISTORY_vClearFVBuffer(void);
void T_N_HISTORY_vUpdateFVPVMSSiconDataboxOffset(U32 u32Yoffset);

// ---- Draw functions of the sonar views (the view task's thread) -------------------------
void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The 2-D pane of the split views 35, 41, 52 and 57.
void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Two 2-D beams side by side.
void T_N_HISTORY_vDrawTwinrayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The 2-D picture inside another view: x 0 .. u32Width - 1 above u32YOffset;
// the range shown, whole feet.
void T_N_HISTORY_vDrawSonarOverlay(BITMAP *pBitmap, U32 u32Width, U32 *lowerDepth, U32 *upperDepth, BOOLEAN bExpedite,
                                   U32 u32YOffset);
void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawPlumbvue(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawPlumbvueSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawPlumbvueSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawDownAndSidebeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDrawPPIDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- Enhance dialogs of the imaging pictures -------------------------------------------------
// Side-looking, 360 and down-looking: opened by their menu actions, drawn as
// layers 294, 296 and 295, closed with EXIT.
void T_N_HISTORY_vCreateFvEnhanceDialog(void);
void T_N_HISTORY_vCreateSweepEnhanceDialog(void);
void T_N_HISTORY_vCreatePvEnhanceDialog(void);
void T_N_HISTORY_vRenderFvEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vRenderSweepEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vRenderPvEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_N_HISTORY_vDestroyFvEnhanceDialog(void);
void T_N_HISTORY_vDestroySweepEnhanceDialog(void);
void T_N_HISTORY_vDestroyPvEnhanceDialog(void);
// Plays the refused click; nothing calls it.
void T_N_HISTORY_vCreateFvSweepDialog(void);
