// Multi-selection: starting a purpose, the rules of what may be marked, the
// confirming step on the lower bar, and the delete of the marks with its
// in-use check. The purposes whose operations are not built yet still refuse
// from their menu entries; their marking starts through
// T_NAV_GROUP_bStartMarkingFor once those operations can take the marks.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

BOOLEAN T_NAV_KORVEL_bIsWakelineUnderNavigation(U32 u32Index);
// The gateway link's "delete all shared data" (its stand-in logs only).
void T_GATEWAY_NAV_vDeleteSharedNavData(void);

namespace {

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

const char *Text(const char *const *table) { return table[nCurrentLanguage()]; }

void vStart(GROUP_MGR_MULTI_SELECT_MODE ePurpose, GROUP_MGR_TEXT bar, GROUP_MGR_TEXT verb, void (*pfnDone)(U32)) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_u16HighlightIndex = 0;
  s_u16SelectedCount = 0;
  s_GroupMgrMode = MODE_MULTI_SELECT;
  s_InputState = STATE_ITEM_LIST;
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s", Text(bar));
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s %s", Text(NAVGRP_Select_Items_To), Text(verb));
  s_FuncPtr_MultiSelectDone = pfnDone;
  s_GroupMultiSelectMode = ePurpose;
}

// The autopilot stores at most this many waypoints and as many autopilot tracks.
constexpr U16 KORVEL_EXPORT_MAX = 16;

// The export's instruction: its first two "##" read the two limits.
void vKorvelInstruction(void) {
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Select_Upto_Korvel));
  char acLimit[8];
  std::snprintf(acLimit, sizeof acLimit, "%2d", static_cast<int>(KORVEL_EXPORT_MAX));
  char *p = s_strInstructionText;
  for (int n = 0; n < 2; ++n) {
    p = std::strchr(p, '#');
    // A translation ending in a lone '#' keeps it rather than losing its end.
    if (p == nullptr || p[1] == '\0') break;
    p[0] = acLimit[0];
    p[1] = acLimit[1];
    p += 2;
  }
}

// Share relinks copies shared: only into the root or a shared group or route.
// Lock relinks them locked: anywhere but a shared group or route below the root.
bool bDirectoryTakes(GROUP_MGR_MULTI_SELECT_MODE ePurpose) {
  const U16 d = s_u16CurrentGroupID;
  if (d == T_NAV_GROUP_DATA_nGetRootGroup()) return true;
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(d);
  const bool bDirectory = kind == GMK_GROUP || kind == GMK_ROUTE;
  const bool bLocked = bDirectory && T_NAV_bIsNotSharedLink(d) != FALSE;
  if (ePurpose == GROUP_MULTI_SELECT_SHARE) return bDirectory && !bLocked;
  return !bDirectory || bLocked;
}

// Has the row a mark made in the shown directory.
bool bMarkedHere(U16 id) {
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i)
    if (s_u16SelectedIDs[i] == id && s_u16SelectedIDParents[i] == s_u16CurrentGroupID) return true;
  return false;
}

// The in-use test of the marks, made only while something is navigated.
bool bMarksInUse(void) {
  U32 u32Inip = 0;
  if (!H_DATABASE_bFetchU32(FCID("INIP"), &u32Inip, nullptr, nullptr)) u32Inip = 0;
  const bool bTarget = (u32Inip & 0xFF) != 0;
  const bool bWakeline = U_NAV_KORVEL_bIsWakelineNavActive() != FALSE;
  if ((!bTarget && !bWakeline) || s_u16SelectedCount == 0) return false;
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
    const U16 id = s_u16SelectedIDs[i];
    switch (T_NAV_GROUP_eKind(id)) {
      case GMK_ROUTE:
        if (bTarget && T_NAV_bIsRouteActive(T_NAV_GROUP_u16Index(id))) return true;
        break;
      case GMK_WAYPOINT:
        if (bTarget && pCurrent != nullptr && T_NAV_bWaypointUsedInRoute(id, pCurrent)) return true;
        break;
      case GMK_WAKELINE:
        if (bWakeline && T_NAV_KORVEL_bIsWakelineUnderNavigation(T_NAV_GROUP_u16Index(id))) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// ---- Starting ------------------------------------------------------------------------------------------

void T_NAV_GROUP_vSelectMultipleAndDelete(U32 /*u32Unused*/) {
  vStart(GROUP_MULTI_SELECT_DELETE, NAVGRP_Done, NAV_Delete, T_NAV_GROUP_vDeleteSelectedConfirm);
  T_NAV_vActivateUpdateHideStatus();
}
void T_NAV_GROUP_vSelectMultipleAndShow(U32 /*u32Unused*/) {
  vStart(GROUP_MULTI_SELECT_SHOW, NAVGRP_Done, NAVGRP_Show, T_NAV_GROUP_vShowSelectedItems);
}
void T_NAV_GROUP_vSelectMultipleAndHide(U32 /*u32Unused*/) {
  vStart(GROUP_MULTI_SELECT_HIDE, NAVGRP_Done, NAVGRP_Hide, T_NAV_GROUP_vHideSelectedItems);
}

void T_NAV_GROUP_vSelectAllAndDelete(U32 /*u32Unused*/) { T_NAV_vDeleteAllNavData(); }
void T_NAV_GROUP_vSelectAllAndExport(U32 /*u32Unused*/) { T_NAV_vExportAllNavData(); }
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32 /*u32Unused*/) { T_GATEWAY_NAV_vDeleteSharedNavData(); }

// ---- Marking -------------------------------------------------------------------------------------------

bool T_NAV_GROUP_bStartMarkingFor(GROUP_MGR_MULTI_SELECT_MODE ePurpose, void (*pfnDone)(U32)) {
  switch (ePurpose) {
    case GROUP_MULTI_SELECT_SHARE:
    case GROUP_MULTI_SELECT_LOCK: {
      const bool bShare = ePurpose == GROUP_MULTI_SELECT_SHARE;
      if (!bDirectoryTakes(ePurpose)) {
        T_NAV_vSetNavUINote(bShare ? &NAVGRP_Cannot_Be_Shared : &NAVGRP_Cannot_Be_Locked, nullptr, FALSE);
        return false;
      }
      vStart(ePurpose, NAVGRP_Done, bShare ? NAVGRP_Share : NAVGRP_Lock, pfnDone);
      return true;
    }
    case GROUP_MULTI_SELECT_DUPLICATE:
    case GROUP_MULTI_SELECT_MOVE: {
      const bool bMove = ePurpose == GROUP_MULTI_SELECT_MOVE;
      vStart(ePurpose, NAVGRP_Paste_Here, bMove ? NAVGRP_Move : NAVGRP_Duplicate, pfnDone);
      T_NAV_vActivateUpdateHideStatus();
      return true;
    }
    case GROUP_MULTI_SELECT_EXPORT:
      vStart(ePurpose, NAVGRP_Export_Selected, NAVGRP_Export, pfnDone);
      return true;
    case GROUP_MULTI_SELECT_SETWAYPOINTICON:
      vStart(ePurpose, NAVGRP_Select_Icon, NAVGRP_Set_Waypoint_Icon, pfnDone);
      return true;
    case GROUP_MULTI_SELECT_EXPORT_TO_KORVEL:
      s_nWaypointsSelected = 0;
      s_nWakelinesSelected = 0;
      vStart(ePurpose, NAVGRP_Export_Selected_To_Korvel, NAVGRP_Export_To_Korvel, pfnDone);
      vKorvelInstruction();
      return true;
    default:
      log_me("manager: marking for purpose %u is started from its own entry", static_cast<unsigned>(ePurpose));
      return false;
  }
}

bool T_NAV_GROUP_bMayMark(U16 id) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  const GROUP_MGR_MULTI_SELECT_MODE p = s_GroupMultiSelectMode;
  if (kind == GMK_NONE) return false;
  if (p == GROUP_MULTI_SELECT_SETWAYPOINTICON && (kind == GMK_TRACK || kind == GMK_WAKELINE)) return false;
  if (kind == GMK_WAYPOINT) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
    if (w == nullptr || T_NAV_TWR_bIsLocalWaypoint(id) == FALSE) return false;
    if (w->u8Status == WAYPOINT_STATUS_MOB && p >= GROUP_MULTI_SELECT_DUPLICATE && p <= GROUP_MULTI_SELECT_SETWAYPOINTICON)
      return false;
  }
  if (kind == GMK_WAKELINE && (p == GROUP_MULTI_SELECT_SHARE || p == GROUP_MULTI_SELECT_LOCK)) return false;
  if (p == GROUP_MULTI_SELECT_EXPORT_TO_KORVEL) {
    if (kind != GMK_WAYPOINT && kind != GMK_WAKELINE) return false;
    const U16 n = kind == GMK_WAYPOINT ? s_nWaypointsSelected : s_nWakelinesSelected;
    return bMarkedHere(id) || n < KORVEL_EXPORT_MAX;
  }
  return true;
}

bool T_NAV_GROUP_bMarkRow(U16 id) {
  if (!T_NAV_GROUP_bMayMark(id)) return false;
  if (s_GroupMultiSelectMode == GROUP_MULTI_SELECT_EXPORT_TO_KORVEL) {
    U16 &n = T_NAV_GROUP_eKind(id) == GMK_WAYPOINT ? s_nWaypointsSelected : s_nWakelinesSelected;
    if (bMarkedHere(id))
      --n;
    else
      ++n;
  }
  T_NAV_GROUP_vSelectItem(0);
  return true;
}

// ---- Confirming ------------------------------------------------------------------------------------------

void T_NAV_GROUP_vConfirmMultiSelect(void) {
  void (*pfnDone)(U32) = s_FuncPtr_MultiSelectDone;
  if (pfnDone == nullptr) return;
  const GROUP_MGR_MULTI_SELECT_MODE ePurpose = s_GroupMultiSelectMode;
  // The done action may re-arm both (a question answered "No").
  s_FuncPtr_MultiSelectDone = nullptr;
  s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
  pfnDone(0);
  // Their done actions only switch to pasting: the marks go where the user stands.
  if (ePurpose == GROUP_MULTI_SELECT_DUPLICATE || ePurpose == GROUP_MULTI_SELECT_MOVE) T_NAV_GROUP_vPasteSelectedItems();
}

// ---- Deleting the marks ------------------------------------------------------------------------------------

void T_NAV_GROUP_vDeleteSelectedConfirm(U32 /*u32Unused*/) {
  s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDeleteSelectedItemsEx;
  s_FuncPtr_NavConf_No = T_NAV_GROUP_vCancelDeleteSelectedItemsEx;
  T_NAV_CONF_vSetup(&NAVGRP_Confirm_Deletion, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
}

void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void) {
  s_FuncPtr_MultiSelectDone = T_NAV_GROUP_vDeleteSelectedConfirm;
  s_GroupMultiSelectMode = GROUP_MULTI_SELECT_DELETE;
  vClick(true);
}

void T_NAV_GROUP_vDeleteSelectedItemsEx(void) {
  if (bMarksInUse()) {
    T_NAV_vSetNavUINote(&NAVGRP_Selection_In_Use, nullptr, FALSE);
    vClick(false);
    s_FuncPtr_MultiSelectDone = T_NAV_GROUP_vDeleteSelectedConfirm;
    s_GroupMultiSelectMode = GROUP_MULTI_SELECT_DELETE;
    return;
  }
  T_NAV_GROUP_vInitKorvelDeleteData();
  T_NAV_GROUP_vStartBusyUnlocked();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
      const U16 id = s_u16SelectedIDs[i], dir = s_u16SelectedIDParents[i];
      if (id != NAV_NO_ITEM && id == T_NAV_GROUP_DATA_nGetDefaultGroup()) T_NAV_GROUP_vResetDefaultToRoot();
      if (id == NAV_NO_ITEM || dir == NAV_NO_ITEM) continue;
      T_NAV_GROUP_DATA_bRemoveLink(dir, id);
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    // Browse mode again, the marks cleared, the first row highlighted, the directory re-entered.
    T_NAV_GROUP_vReturnToBrowseState();
  }
  T_NAV_vStopBusy();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
}
