// The view task (task 5, mailbox 5, 'TVUE'): it owns the screen. It keeps the
// layer list, composes the current view with its overlays into a free display
// page on request and shows it, switches views, and freezes the display for a
// screen capture. Other tasks reach it only through the functions below, the
// redraw semaphore and its mailbox.
#pragma once

#include "view/u_view.h"
#include "sema_id.h"
#include "mbox_id.h"

// ---- Runtime objects of the view and view-key tasks -------------------------
constexpr TASK T_VIEW_TASK = 5;
constexpr RESOURCE RES_VIEW_LIST = 16;  // the layer-list lock

constexpr TASK T_VIEWKEY_TASK = 6;

// Expedited redraw states.
typedef enum tag_EXPEDITED_VIEW_UPDATE : S32 {
  EVU_DONE = 0,
  EVU_REQUESTED = 1,
  EVU_IN_PROGRESS = 2,
} EXPEDITED_VIEW_UPDATE;

// ---- Task entries ----------------------------------------------------------
void T_VIEW_vMain(void);
void T_VIEWKEY_vMain(void);

// ---- Redraw requests and renderer queries (any task) ---------------------------
// An expedited frame: cancels a normal frame in progress and is composed at
// once, at a raised priority. Ordinary requests signal SEMA_VIEW_UPDATE.
void T_VIEW_vRequestExpeditedViewUpdate(void);
// TRUE once the frame being composed has been cancelled: draw functions and
// renderers in the view task's thread poll it and return early.
BOOLEAN T_VIEW_bViewUpdateCancelled(void);
// TRUE when the current view was switched since the frame began.
BOOLEAN T_VIEW_bViewChangedWhileRendering(void);
// Frames started since the previous call.
S32 T_VIEW_s32RefreshesSinceLastRequest(void);

// ---- Split geometry -------------------------------------------------------------
// For a view W pixels wide split at p percent, P = p * (W - 160) / 100: the left
// pane is x 0 .. P+157, the divider P+158 .. P+162, the right pane P+163 .. W-1.
// Renderers that prepare a pane's picture in their own task size it with these.
S32 T_VIEW_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewRightWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewClipLeft(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);
S32 T_VIEW_s32SplitViewClipRight(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);

// ---- Display freeze (screen capture) -------------------------------------------
// TRUE: keep the screen as it is now and redraw only the alarm and card message
// layers every 500 ms, until semaphore 135 is signalled. FALSE: live again.
void T_VIEW_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);
// A full-screen bitmap header over a free display page, or NULL when none is
// free; the caller keeps the page.
BITMAP *T_VIEW_pCreateXMWeatherImageBitmap(void);

// ---- The layer list and the current view ---------------------------------------
// TRUE when a layer with that id is in the list, whatever its visibility or side.
BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID TargeLayer);
// Makes a view current ('CVEW', priority 2) and abandons the frame being drawn.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer);
// Finds a view by the upper-case text of its menu name in the current language
// and makes it visible; its id, or UNKNOWN_VIEW when no view has that name.
LAYER_ID T_VIEW_GetSelectableView(const char *selectableView);
// Makes layerindex current when it is a visible selectable view, else NO_VIEW_PRIORITY.
void T_VIEW_vSetSpcifiedBackgroundLayer(LAYER_ID layerindex);
// The visible selectable view after the shown one (wrapping to the first), or
// NO_VIEW_PRIORITY when there is none. Takes lock 16; writes nothing.
LAYER_ID T_VIEW_vSetNextBackgroundLayer(void);
// The view the compositor is showing: the view task's copy of 'CVEW'.
LAYER_ID T_VIEW_eShownView(void);

// ---- The task's own steps, for the thin loop and for tests ----------------------
// Everything the task does at start before its loop: data-store items, 'TVUE',
// the refresh timer.
void T_VIEW_vInit(void);
// Handles one message of mailbox 5 and releases it.
void T_VIEW_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Handles one signalled semaphore of the task's list (mailbox 5's semaphore
// drains the mailbox).
void T_VIEW_vHandleSemaphore(SEMA sema);
// Composes one frame now, whatever the pacing.
void T_VIEW_vHandleRefreshDisplay(void);
// The head of the layer list (read it under lock 16 from another task).
LAYER_ITEM *T_VIEW_pGetLayerList(void);
// Frees every layer and returns the task's state to that before T_VIEW_vInit.
void T_VIEW_vReset(void);

// ---- Seams: the display and the clock -------------------------------------------
// The compositor takes pages from, and shows them on, the display output.
// Tests put their own calls in; NULL restores the display.
typedef struct tag_T_VIEW_DISPLAY_CALLS {
  U32 *(*pfnGetDisplayBuffer)(void);
  void (*pfnFreeDisplayBuffer)(U32 *pu32Buffer);
  void (*pfnDisplayBitmap)(BITMAP *pBitmap);
  void (*pfnScreenDump)(U32 *pu32Buffer);  // 800 x 480 pixels
} T_VIEW_DISPLAY_CALLS;
void T_VIEW_vSetDisplayCalls(const T_VIEW_DISPLAY_CALLS *pCalls);
// The millisecond clock the redraw pacing reads; NULL restores the runtime's.
void T_VIEW_vSetClock(U32 (*pfnNowMs)(void));

// ---- Screen capture and image review --------------------------------------------------

// The states of the capture review view (71).
typedef enum tag_SR_VIEW_STATE : U32 {
  SR_VIEW_INIT = 0,
  SR_VIEW_THUMBNAILS = 1,
  SR_VIEW_FULLIMAGE = 2,
  SR_VIEW_RECORDING = 3,
  SR_VIEW_PLAYBACK = 4,
} SR_VIEW_STATE;

// The playback mode 'CPSP' and the "Playback Speed" item 'CPSM'.
typedef enum tag_PLAYBACK_MODE_TYPE : U32 {
  PLAYBACK_MODE_BEGIN = 1,
  PLAYBACK_MODE_4XREVERSE = 2,
  PLAYBACK_MODE_2XREVERSE = 3,
  PLAYBACK_MODE_REVERSE = 4,
  PLAYBACK_MODE_REVERSE_SLOW = 5,
  PLAYBACK_MODE_PAUSED = 6,
  PLAYBACK_MODE_FORWARD_SLOW = 7,
  PLAYBACK_MODE_FORWARD = 8,
  PLAYBACK_MODE_2XFORWARD = 9,
  PLAYBACK_MODE_4XFORWARD = 10,
  PLAYBACK_MODE_END = 11,
  PLAYBACK_MODE_END_FILL = 12,
  PLAYBACK_MODE_STOP = 13,
  PLAYBACK_MODE_RECORD = 14,
  PLAYBACK_MODE_PAUSED_BEGIN = 15,
  PLAYBACK_MODE_PAUSED_END = 16,
} PLAYBACK_MODE_TYPE;

// Command 16 from the card task: a recording file has been opened.
typedef struct tag_MSG_PING_VIEW_START {
  GENERIC_MESSAGE header;
  U32 u32StartDateTime;
  U32 u32CardAvailableKB;
  U32 u32CardSizeKB;
  U8 u8DeviceNumber;  // the card slot
  char sFileName[8];  // the recording's root name, R<nnnnn>
} MSG_PING_VIEW_START;

// Asks for the image sName (its name up to the first '.' with "PNG") in a
// full-screen display bitmap (*ppBitmap, taken when NULL); sema is signalled
// when the card task has loaded it. FALSE when nothing was sent (no free page,
// or the card task does not run), and then nobody signals sema.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA sema);
// The frame of a snapshot preview and of the review view.
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP *pBitmap);
// The card task's reports, called in its thread.
void T_VIEW_vSnapshotSaveComplete(void);
void T_VIEW_vRecordingSaveComplete(void);
void T_VIEW_vDeleteComplete(void);
void T_VIEW_vDeleteAllComplete(void);
// The review view's hot-menu actions (run in the menu task).
void T_VIEW_vToggleRecordingState(void);
void T_VIEW_vStopPlayback(void);
void T_VIEW_vDeleteCurrentImage(void);
void T_VIEW_vDeleteAllImages(void);
void T_VIEW_vDeleteAllRecordings(void);
// The review state machine (view, menu and card tasks).
void T_VIEW_vSetSRViewState(SR_VIEW_STATE eNewViewState);
SR_VIEW_STATE T_VIEW_eGetSRViewState(void);
// The capture of the MARK key without its key tests.
void T_VIEW_vScreenCapture(void);
// Steps 'CPSP' by a CURSOR direction (3 east, 7 west) in playback; FALSE when
// no step is possible.
BOOLEAN T_VIEW_bUpdatePlaybackMode(U32 u32Direction);
// Keeps 'CPSP' and 'CPSM' in step after either changed.
void T_VIEW_vUpdatePlaybackSpeedState(BOOLEAN bCPSPChanged, BOOLEAN bCPSMChanged);
