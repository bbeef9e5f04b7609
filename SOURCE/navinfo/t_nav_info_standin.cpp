// The parts of the cursor information page not built yet: no port has a
// pilot-book page or a photo, and those requests only go to the log.
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_info.h"

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT * /*pptMM*/, POINT * /*pptPortMM*/, S32 * /*ps32PortCode*/) {
  return FALSE;
}
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT * /*pptPortMM*/, char * /*pcFileName*/, U32 /*u32FileNameLength*/,
                                          char * /*pcMarina*/, U32 /*u32MarinaLength*/, S32 * /*ps32ChartId*/) {
  return FALSE;
}
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT * /*pptMM*/, MAPCONTEXT2 * /*pMap*/, FEATURECONTEXT2 * /*pFeature*/,
                                   RESOURCECONTEXT2 * /*pResources*/, BOOLEAN /*bIsPortPos*/) {
  return FALSE;
}
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION * /*pPos*/, BOOLEAN bIsPortPos) {
  log_me("information page (not built yet): photo at %d %d, port %d", pptMM->x, pptMM->y, bIsPortPos ? 1 : 0);
}
void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION * /*pPos*/) {
  log_me("information page (not built yet): pilot book at %d %d", pptMM->x, pptMM->y);
}
