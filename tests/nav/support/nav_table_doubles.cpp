// Doubles that only the tests of the tables use: the group tree (a fixed
// root and default group, every link accepted and recorded, no collection)
// and the conversion of records received big-endian. The tests of the group
// tree and of the whole store link the real ones instead.
#include <utility>

#include "nav/t_nav_data.h"
#include "nav_store_doubles.h"
#include "navgroup/t_nav_group_data.h"

U16 T_NAV_GROUP_DATA_nGetRootGroup(void) { return NAVD_u16RootGroup(); }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void) { return 0xC005; }
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void) {
  NAVD_vAdd("group build root");
  return TRUE;
}
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 u16GroupId, U16 u16ItemId) {
  NAVD_vAdd("group add link", u16GroupId, u16ItemId);
  return TRUE;
}
void T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(U16 u16OldId, U16 u16NewId) {
  NAVD_vAdd("group relink", u16OldId, u16NewId);
}
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char * /*pcSource*/, int nLine) {
  NAVD_vAdd("group data error", static_cast<U32>(nLine));
}
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE * /*pData*/, U16 u16RootId) {
  NAVD_vAdd("group garbage collection", u16RootId);
}
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE * /*pData*/) { return 0xC000; }

// Records of other units arrive big-endian: the 32-bit fields and the 16-bit
// fields of a waypoint slot are swapped back here as the card format does.
void T_NAV_DATA_vGNDBigEndianToHost(U32 /*u32Version*/, U32 u32Type, U8 *pu8Body) {
  NAVD_vAdd("big endian to host", u32Type);
  if (u32Type != 2) return;
  auto swap = [pu8Body](size_t at, size_t n) {
    for (size_t i = 0; i < n / 2; ++i) std::swap(pu8Body[at + i], pu8Body[at + n - 1 - i]);
  };
  swap(2, 2);
  swap(4, 4);
  swap(8, 4);
  swap(12, 4);
}
