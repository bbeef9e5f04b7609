// The target and the grid waypoint: at most one of the two exists; setting
// one drops the other. While one exists every navigation pane's Quickpane
// offers the action that removes it. The user's settings and removals are
// sent to the linked unit; what the linked unit sent is not sent back.
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav_cursor.h"
#include "nav/u_meshlane.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

using namespace navtask;

namespace {

// One of the two kinds; the other is its mirror image.
struct MARKED_KIND {
  FOURCHARID id;
  MENU_TEXT_TABLE pRemoveText;
  const ICON *pRemoveIcon;
  MENU_PRIORITY eRemovePriority;
  M_ACTION_FUNCTION *pfnRemove;
  U16 (*pfnSend)(U16 u16WaypointId);
  U16 (*pfnSendCancel)(void);
};

const MARKED_KIND kTarget = {FCID("ITWP"),
                             &NAV_Remove_Target,
                             &quickpane_remove_target_icon,
                             MENU_REMOVE_TARGET,
                             T_NAV_vRemoveTarget,
                             U_MESHLANE_u16SendTargetWaypoint,
                             U_MESHLANE_u16SendTargetCancel};
const MARKED_KIND kGrid = {FCID("IGWP"),
                           &NAV_Remove_Grid,
                           &quickpane_remove_grid_icon,
                           MENU_REMOVE_GRID,
                           T_NAV_vRemoveGrid,
                           U_MESHLANE_u16SendGridWaypoint,
                           U_MESHLANE_u16SendGridCancel};

void vRemoveNow(const MARKED_KIND &k) {
  vWriteU32(k.id, NAV_NO_ITEM);
  vUnregisterFromNavPanes(k.pRemoveText);
}

// The core of every setting: the item, its removal action on the sixteen
// panes, and the other kind dropped (else the accepted click).
void vAdd(const MARKED_KIND &k, const MARKED_KIND &other, U32 nIndex) {
  H_DATABASE_bUpdateEverythingU32(k.id, nIndex, P_NORMAL, D_WAYPOINT, nullptr, DB_TIMEOUT_NEVER);
  vRegisterOnNavPanes(k.pRemoveText, k.pRemoveIcon, k.eRemovePriority, k.pfnRemove, FALSE);
  U32 u32Other = NAV_NO_ITEM;
  if (bHasU32(other.id, &u32Other) && u32Other != NAV_NO_ITEM) {
    vRemoveNow(other);
  } else {
    vClick(true);
  }
}

void vUserSets(const MARKED_KIND &k, const MARKED_KIND &other, U32 nIndex) {
  vAdd(k, other, nIndex);
  k.pfnSend(static_cast<U16>(nIndex));
}

U32 u32ItemOrNone(FOURCHARID id) {
  U32 u = NAV_NO_ITEM;
  return bHasU32(id, &u) ? u : NAV_NO_ITEM;
}

}  // namespace

void T_NAV_vAddWaypointTarget(U32 nIndex) { vAdd(kTarget, kGrid, nIndex); }
void T_NAV_vAddWaypointGrid(U32 nIndex) { vAdd(kGrid, kTarget, nIndex); }

void T_NAV_vTargetWaypoint(U32 nIndex) { vUserSets(kTarget, kGrid, nIndex); }
void T_NAV_vGridWaypoint(U32 nIndex) { vUserSets(kGrid, kTarget, nIndex); }
void T_NAV_vTargetCursorWaypoint(void) { T_NAV_vTargetWaypoint(u32ItemOrNone(FCID("ICWP"))); }
void T_NAV_vGridCursorWaypoint(void) { T_NAV_vGridWaypoint(u32ItemOrNone(FCID("ICWP"))); }
void T_NAV_vTargetLastWaypoint(void) { T_NAV_vTargetWaypoint(u32ItemOrNone(FCID("CLWC"))); }
void T_NAV_vGridLastWaypoint(void) { T_NAV_vGridWaypoint(u32ItemOrNone(FCID("CLWC"))); }

void T_NAV_vRemoveTargetNow(void) { vRemoveNow(kTarget); }
void T_NAV_vRemoveGridNow(void) { vRemoveNow(kGrid); }

void T_NAV_vRemoveTarget(void) {
  vRemoveNow(kTarget);
  kTarget.pfnSendCancel();
  vClick(true);
}

void T_NAV_vRemoveGrid(void) {
  vRemoveNow(kGrid);
  kGrid.pfnSendCancel();
  vClick(true);
}
