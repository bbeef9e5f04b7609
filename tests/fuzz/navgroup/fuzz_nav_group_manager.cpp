// The manager window over group tables as damaged flash or an import may
// leave them: slots of any bytes (headers whose parents loop, bodies whose
// chains come back or name themselves, links of every id kind), then the
// window opened, directories entered with every sort order, members gathered,
// group distances, paths built, the tree searched and the frame drawn. Every walk must end and
// nothing may be read or written outside the tables.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_group_support.h"
#include "fuzz_nav_support.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_private.h"

namespace {

void Setup() {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("manager");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  FUZZ_vFreshManager();
  FUZZ_READER r{data, size};
  if (r.Byte() & 1) T_NAV_GROUP_DATA_bBuildRootGroup();
  // Slots straight into the own table: nothing checks them on the way in.
  for (U32 k = r.Byte() % 64; k > 0 && r.n >= 2 + sizeof(WAYPOINT); --k) {
    const U16 slot = r.Word() % NAV_WAYPOINT_SLOTS;
    r.Take(&twr::s_Waypoint[0][slot], sizeof(WAYPOINT));
  }
  for (U32 k = r.Byte() % 4; k > 0 && r.n >= 1 + sizeof(ROUTE); --k) {
    r.Take(&twr::s_Route[r.Byte() % NAV_ROUTE_SLOTS], sizeof(ROUTE));
  }
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
  T_NAV_GROUP_vSetup();
  BITMAP screen = FUZZ_tScreen();
  for (U32 k = r.Byte() % 8; k > 0; --k) {
    const U16 id = r.Word();
    s_SortByOrder = static_cast<SORTBY_ORDER>(r.Byte() % 6);
    s_u16CurrentGroupPathDepth = r.Byte() % 20;
    T_NAV_GROUP_bEnterDirectory(id, r.Word());
    T_NAV_GROUP_vShowGroupList(id);
    FLOAT d = 0;
    T_NAV_GROUP_vCalGroupDistance(id, &d);
    T_NAV_GROUP_vGenerateGroupPath(id);
    T_NAV_GROUP_bIsValidAllParentGroup(id);
    s_u16HighlightIndex = r.Byte() % 12;
    s_GroupMgrMode = r.Byte() & 1 ? MODE_MULTI_SELECT : MODE_BROWSE;
    s_u16SelectedIDs[0] = r.Word();
    s_u16SelectedCount = 1;
    T_NAV_GROUP_vOpenDirectory(0);
    WINDOW_SPECIFICATION ws{};
    ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_NAV_GROUP_vRender(&screen, &ws);
    // A search from that directory by any criteria (names without their
    // terminators), its result path and its results drawn.
    r.Take(&s_pSearchByMode, sizeof s_pSearchByMode);
    s_SearchbyIconCategoryFlag = static_cast<ICONCATEGORY_MENU>(r.Byte() % 10);
    s_u16ListCount = 0;
    s_u16SearchResultListCount = 0;
    T_NAV_GROUP_vRecursionGetData(id, r.Word(), static_cast<SEARCHBY_MENU_MODE>(r.Byte() % 5));
    s_GroupMgrMode = MODE_SEARCH;
    s_u16HighLightSearchResultListIndex = r.Word();
    T_NAV_GROUP_vGetRootPath();
    T_NAV_GROUP_vRender(&screen, &ws);
  }
  T_NAV_GROUP_vRefreshDirectory();
  return 0;
}
