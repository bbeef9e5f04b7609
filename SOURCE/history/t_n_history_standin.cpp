// The part of the sonar history that later work builds: the imaging zoom
// windows.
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
