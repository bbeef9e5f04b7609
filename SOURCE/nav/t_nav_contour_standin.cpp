// The contour search at the cursor while the lake-chart card glue is not
// built: no contour is ever found there. A selection is freed by the
// lake-chart library.
#include "lakechart/shm_korvel.h"
#include "t_nav_route_private.h"

void *navtask::pFindContourAtCursor(POINT /*ptCursor*/, S32 *pnPath) {
  if (pnPath != nullptr) *pnPath = -1;
  return nullptr;
}
void navtask::vFreeContourSelection(void *pSelection) { SHMKorvelClear(pSelection); }
void navtask::vShowContourSelection(void * /*pSelection*/, S32 /*nPath*/) {}
