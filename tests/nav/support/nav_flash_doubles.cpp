// Recording doubles of the flash files, for the tests of the tables: every
// save and delete is logged in order instead of written.
#include "nav/t_nav_nvram_movinand.h"
#include "nav_store_doubles.h"

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 index, BOOLEAN bOverride) {
  NAVD_vAdd("nvram save waypoint", index, bOverride, 0, pWaypoint);
}
// A batch is recorded as the saves it stands for.
void T_NAV_NVRAM_vSaveWaypoints(const WAYPOINT *pTable, const U16 *pu16Slots, U32 u32Count, BOOLEAN bOverride) {
  for (U32 i = 0; i < u32Count; ++i) T_NAV_NVRAM_vSaveWaypoint(&pTable[pu16Slots[i]], pu16Slots[i], bOverride);
}
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 index, BOOLEAN bOverride) {
  NAVD_vAdd("nvram save route", index, bOverride, 0, nullptr, pRoute);
}
void T_NAV_NVRAM_vDeleteWaypoint(U16 index, BOOLEAN bOverride) { NAVD_vAdd("nvram delete waypoint", index, bOverride); }
void T_NAV_NVRAM_vDeleteRoute(U16 index, BOOLEAN bOverride) { NAVD_vAdd("nvram delete route", index, bOverride); }
void T_NAV_NVRAM_vSaveWakeline(const WAKELINE * /*pWakeline*/, U16 index, BOOLEAN bOverride) {
  NAVD_vAdd("nvram save wakeline", index, bOverride);
}
void T_NAV_NVRAM_vDeleteWakeline(U16 index, BOOLEAN bOverride) { NAVD_vAdd("nvram delete wakeline", index, bOverride); }
void T_NAV_NVRAM_vSaveTrack(const TRACK * /*pTrack*/, U16 index, BOOLEAN bOverride) {
  NAVD_vAdd("nvram save track", index, bOverride);
}
void T_NAV_NVRAM_vDeleteTrack(U16 index, BOOLEAN bOverride) { NAVD_vAdd("nvram delete track", index, bOverride); }
