// The group tree while it is not built: there is no root and no default
// group, nothing is linked and nothing collected.
#include "navgroup/t_nav_group_data.h"

U16 T_NAV_GROUP_DATA_nGetRootGroup(void) { return NAV_NO_ITEM; }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void) { return NAV_NO_ITEM; }
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void) { return FALSE; }
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 /*u16GroupId*/, U16 /*u16ItemId*/) { return FALSE; }
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char* /*pcSource*/, int /*nLine*/) {}
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* /*pData*/, U16 /*u16RootId*/) {}
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE* /*pData*/) { return NAV_NO_ITEM; }
