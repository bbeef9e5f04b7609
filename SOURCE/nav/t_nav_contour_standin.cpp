// Contour following and the autopilot tracks at the cursor while they are not
// built: the lake-chart library is not part of the unit, so no contour is
// ever found at the cursor, and no autopilot track lies near it.
#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "t_nav_route_private.h"

void *navtask::pFindContourAtCursor(POINT /*ptCursor*/, S32 *pnPath) {
  if (pnPath != nullptr) *pnPath = -1;
  return nullptr;
}
void navtask::vFreeContourSelection(void * /*pSelection*/) {}
void navtask::vShowContourSelection(void * /*pSelection*/, S32 /*nPath*/) {}

// The contour chosen is forgotten and the chart no longer shows it.
void T_NAV_vClearContour(void) {
  navtask::s_bInGoToContourMenu = FALSE;
  navtask::s_bChartRefreshReqd = FALSE;
  if (navtask::s_pContourAddr != nullptr) navtask::vFreeContourSelection(navtask::s_pContourAddr);
  navtask::s_pContourAddr = nullptr;
  navtask::s_nContourPath = -1;
}

U16 T_NAV_nNearByCursorWakeline(void) { return NAV_NO_ITEM; }
void T_NAV_vUpdateCursorWakeline(U32 /*u32Track*/) {}
void T_NAV_vGoToCursorWakeline_NavToStart(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void T_NAV_vGoToCursorWakeline_NavToEnd(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
