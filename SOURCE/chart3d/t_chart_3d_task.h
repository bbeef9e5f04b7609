// The 3-D chart task's own functions, written so that tests drive its logic
// one piece at a time in a task of their own: its start, its mail, one pass
// of its loop and one burst of frame steps.
#pragma once

#include "LSVC/l_svc.h"
#include "nav/t_nav_overlay.h"
#include "types.h"

// The freeze request of the view task (acknowledged on semaphore 181).
typedef struct tag_MSG_FREEZE_3D_LAYER {
  GENERIC_MESSAGE header;  // Cmd = CMD_ID_FREEZE_3D_LAYER
  BOOLEAN bFreeze;
} MSG_FREEZE_3D_LAYER;

// What the task is doing, for tests and the log.
typedef struct tag_CHART_3D_TASK_STATE {
  bool bRenderInProgress;
  bool bReload;
  bool bGuiActivity;
  bool bFreezeLayer;
  bool bShutdown;
  bool bSetupPending;    // the directory waits for the chart task's set-up
  bool bRunSystem;       // the run-system command has come
  bool b3DDataAvailable;
  S32 nTaskPriority;     // its normal priority
  S32 nPriority;         // the one it last asked for (a PC may not apply it)
  S32 nTilesLoaded;     // tiles of the frame being built that are loaded
  S32 nFrameSteps;      // steps rendered since the task started
  S32 nFramesPublished;
} CHART_3D_TASK_STATE;
const CHART_3D_TASK_STATE &T_CHART_3D_rTaskState(void);

// Registers mailbox 40 under 'TC3D' (a second owner is fatal), subscribes to
// the items the view depends on and allocates the render and cursor timers.
void T_CHART_3D_vStart(void);
// Handles one message (the caller disposes of it) / drains mailbox 40.
void T_CHART_3D_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_CHART_3D_vHandleMail(void);
// Waits for the chart task's set-up (semaphore 141), forgets the loaded
// dataset and lists the datasets on the cards again. The run-system command
// and card changes ask for it by mail without waiting: until the chart
// task's set-up is over it stays pending (bSetupPending, nothing rendered)
// while the task goes on handling its mail.
void T_CHART_3D_vSetup3dCharts(void);

// The view centre: the cursor with its heading when the view follows an
// active cursor, else the boat with its heading ('IHDC' before 'IHDG'),
// moved by the chart offset with x wrapped and y clamped to the Mercator
// limits. FALSE when the boat's position or heading is missing.
BOOLEAN T_CHART_3D_bViewCentre(POINT *pptCentre, float *pfHeading);

// One pass of the task's loop: a burst of frame steps when a dataset covers
// the view at a zoom step of 16 to 21, else up to 1 s waiting for mail (and
// for the chart task's set-up while a directory set-up is pending).
void T_CHART_3D_vPass(void);
// Renders frame steps of the view (its nNumTiles tiles) until the frame is
// published, the render timer fires or a change ends the rendering; handles
// mail between steps (a poll without cursor activity, else a wait).
void T_CHART_3D_vRenderBurst(NAV_VIEW_INFO *pNVI);
