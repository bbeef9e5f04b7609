// The parts of the sonar history that later work builds: the imaging zoom
// windows and the 360 head's control and picture.
#include "database/h_database.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "LSVC/l_task.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"


namespace {

BOOLEAN s_bNoZoomWindow(U32 *pZoomFactor, S32 *pTopOffset) {
  if (pZoomFactor != nullptr) *pZoomFactor = 0;
  if (pTopOffset != nullptr) *pTopOffset = 0;
  return FALSE;
}

}  // namespace

BOOLEAN T_N_HISTORY_bDrawFvZoomWindow(BITMAP *, WINDOW_SPECIFICATION *, U32 *pZoomFactor, S32 *pTopOffset) {
  return s_bNoZoomWindow(pZoomFactor, pTopOffset);
}
BOOLEAN T_N_HISTORY_bDrawPvZoomWindow(BITMAP *, WINDOW_SPECIFICATION *, U32 *pZoomFactor, S32 *pTopOffset) {
  return s_bNoZoomWindow(pZoomFactor, pTopOffset);
}


void T_N_HISTORY_vHandleSweepingStatus(LAYER_ID) {}
void T_N_HISTORY_vHandleSweepSemaphore(SEMA) {}

void T_MSSCONTROL_vMain(void) { L_TASK_Terminate(0); }
void T_MSS_UPDATER_vMain(void) { L_TASK_Terminate(0); }
void T_MSSBCAST_vMain(void) { L_TASK_Terminate(0); }

// The 360 head's control is not built yet: there is no head to retract.
void T_N_HISTORY_vRetractAction(void) {}
