// The parts of the sonar history that later work builds: the cursor (it knows
// which views are its cursor views, and is never active), the view keys, the
// zoom view's ranges, the imaging zoom windows and the 360 head's control and
// picture.
#include <initializer_list>

#include "database/h_database.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "LSVC/l_task.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"

namespace {

bool s_bIn(LAYER_ID e, std::initializer_list<int> views) {
  for (int v : views)
    if (e == v) return true;
  return false;
}

}  // namespace

BOOLEAN T_N_HISTORY_bIsSweepingView(LAYER_ID eView) {
  return (eView >= SONAR_PPI_DISPLAY_VIEW_PRIORITY && eView <= SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) ? TRUE : FALSE;
}

// No imaging view is drawn yet.
BOOLEAN T_N_HISTORY_bInFlankvueView(void) { return FALSE; }

BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  if (s_bIn(v, {39, 40, 41, 42, 48, 49, 50, 51, 56, 57})) return TRUE;
  if (v == 52 && (s == SPLIT_LEFT_WINDOW || s == SPLIT_RIGHT_WINDOW)) return TRUE;
  if (v == 58 && s == SPLIT_RIGHT_WINDOW) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {33, 35, 38, 60})) return TRUE;
  if (v == 47) {
    U32 u32Mode = 0;
    return (H_DATABASE_bFetchU32(FCID("YST3"), &u32Mode, nullptr, nullptr) && u32Mode == 3) ? FALSE : TRUE;
  }
  return FALSE;
}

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
BOOLEAN T_N_HISTORY_bMSSCursorOffset(POINT *) { return FALSE; }
BOOLEAN T_N_HISTORY_bCursoredWaypointInMSS(void) { return FALSE; }


std::atomic<BOOLEAN> s_bCursorActive{FALSE};
void vMakeCursorInactive(void) { s_bCursorActive = FALSE; }
void vUpdateCursorDepthHorizScroll(void) {}
void vCheckKeyRegistration(LAYER_ID, SPLIT_WINDOW_TYPE) {}
// An open enhance dialog takes its keys before anything else of the sonar.
void vHandleKeys(MSG_KEY_CHANGE *pKey) { T_N_HISTORY_bEnhanceDialogKey(pKey); }
void T_N_HISTORY_vHandleSweepingStatus(LAYER_ID) {}
void T_N_HISTORY_vHandleSweepSemaphore(SEMA) {}
void vSetupZoomRange(BOOLEAN) {}
void T_N_HISTORY_vProcessPPISonar(S32, BEAM, U32, BOOLEAN) {}

void T_MSSCONTROL_vMain(void) { L_TASK_Terminate(0); }
void T_MSS_UPDATER_vMain(void) { L_TASK_Terminate(0); }
void T_MSSBCAST_vMain(void) { L_TASK_Terminate(0); }

// The 360 head's control is not built yet: there is no head to retract.
void T_N_HISTORY_vRetractAction(void) {}
