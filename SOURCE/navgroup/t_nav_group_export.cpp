// Three operations on the marks: one waypoint icon for all marked waypoints,
// the export of the marks to the storage card, and the export of marked
// waypoints and autopilot tracks to the autopilot. Each ends in browse mode
// with the count of marks at 0; the marked ids stay where they are, since the
// card export reads them later in the card task.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "runtime/h_memory.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

U16 s_u16SelectedForExportCount = 0;

namespace {
constexpr U16 WAYPOINT_ID_END = 0x4000;

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Browse mode, no marks counted, the first row highlighted, the shown
// directory entered again.
void vBackToBrowse() {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_GROUP_vSwitchToBrowseMode();
  s_u16SelectedCount = 0;
  s_u16HighlightIndex = 0;
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM);
}

// The marking goes on with its marks: the purpose and its done action again.
void vReArm(GROUP_MGR_MULTI_SELECT_MODE ePurpose, void (*pfnDone)(U32)) {
  s_FuncPtr_MultiSelectDone = pfnDone;
  s_GroupMultiSelectMode = ePurpose;
}

void vAsk(NAV_CONF_TEXT question, void (*pfnYes)(void), void (*pfnNo)(void)) {
  s_FuncPtr_NavConf_Yes = pfnYes;
  s_FuncPtr_NavConf_No = pfnNo;
  T_NAV_CONF_vSetup(question, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
  vClick(true);
}

U16 u16Marks() { return std::min<U16>(s_u16SelectedCount, GROUP_MGR_LIST_MAX); }
bool bWaypointId(U16 id) { return id < WAYPOINT_ID_END && (id & 0x0FFFu) < NAV_WAYPOINT_SLOTS; }
}  // namespace

// ---- Starting the marking --------------------------------------------------------------------

void T_NAV_GROUP_vSelectMultipleAndExport(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_EXPORT, T_NAV_GROUP_vExportSelectedItems);
}
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_SETWAYPOINTICON, T_NAV_GROUP_vSetWaypointIconForSelectedItems);
}
void T_NAV_GROUP_vSelectMultipleAndExportToKorvel(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, T_NAV_GROUP_vExportSelectedItemsToKorvel);
}

// ---- Set Waypoint Icon -----------------------------------------------------------------------

void T_NAV_GROUP_vSetWaypointIconForSelectedItems(U32 /*u32Unused*/) {
  // Nothing marked: back to browsing without a dialog.
  if (s_u16SelectedCount == 0) {
    vBackToBrowse();
    vClick(true);
    return;
  }
  T_NAV_GROUP_vOpenWaypointIconChooser(T_NAV_GROUP_vSaveWaypointIconForMultiSelect,
                                       T_NAV_GROUP_vCancelWaypointIconForMultiSelect);
}

void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U16 /*nIndex*/) {
  if (pData != nullptr) {
    const U8 icon = *static_cast<const U8 *>(pData);
    for (U16 i = 0; i < u16Marks(); ++i) {
      const U16 id = s_u16SelectedIDs[i];
      if (!bWaypointId(id)) continue;
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      // A man-overboard waypoint keeps the icon that marks it.
      if (w == nullptr || w->u8Icon == MOB_ICON) continue;
      WAYPOINT rec = *w;
      rec.u8Icon = icon;
      if (rec.bWpNotShared == 0) U_MESHLANE_u16SendWayPointEdit(id, &rec);
      T_NAV_vSaveWaypoint(id, &rec, 0, 0);
    }
  }
  // The edit window gives the click of its save.
  vBackToBrowse();
}

void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U16 /*nIndex*/) {
  vReArm(GROUP_MULTI_SELECT_SETWAYPOINTICON, T_NAV_GROUP_vSetWaypointIconForSelectedItems);
}

// ---- Export to the card ----------------------------------------------------------------------

void T_NAV_GROUP_vExportSelectedItems(U32 /*u32Unused*/) {
  vAsk(&NAVGRP_Export_Card_Statement, T_NAV_GROUP_vDoExportSelectedItems, T_NAV_GROUP_vCancelExportSelectedItems);
}

void T_NAV_GROUP_vDoExportSelectedItems(void) {
  // The count is in place before the card task is asked to read it.
  s_u16SelectedForExportCount = u16Marks();
  T_NAV_vExportSelectNavData();
  vClick(true);
  vBackToBrowse();
}

void T_NAV_GROUP_vCancelExportSelectedItems(void) {
  vReArm(GROUP_MULTI_SELECT_EXPORT, T_NAV_GROUP_vExportSelectedItems);
  vClick(true);
}

void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  if (pSelection == nullptr) return;
  const U16 n = std::min<U16>(std::min<U16>(s_u16SelectedForExportCount, NAV_WAYPOINT_SLOTS), GROUP_MGR_LIST_MAX);
  pSelection->SelectedExportCount = n;
  std::copy(s_u16SelectedIDs, s_u16SelectedIDs + n, pSelection->SelectedExportIDs);
}

// ---- Export to the autopilot -----------------------------------------------------------------

void T_NAV_GROUP_vExportSelectedItemsToKorvel(U32 /*u32Unused*/) {
  vAsk(&NAVGRP_Overwrite_Korvel, T_NAV_GROUP_vDoExportSelectedItemsToKorvel,
       T_NAV_GROUP_vCancelExportSelectedItemsToKorvel);
}

void T_NAV_GROUP_vDoExportSelectedItemsToKorvel(void) {
  const U16 marks = u16Marks();
  const U32 size = static_cast<U32>(std::max<U16>(marks, 1) * sizeof(U16));
  auto *pWaypoints = static_cast<U16 *>(H_MEMORY_pvMalloc(size));
  auto *pWakelines = static_cast<U16 *>(H_MEMORY_pvMalloc(size));
  U16 nWaypoints = 0, nWakelines = 0;
  for (U16 i = 0; i < marks; ++i) {
    const U16 id = s_u16SelectedIDs[i];
    if (bWaypointId(id)) {
      pWaypoints[nWaypoints++] = id;
    } else if (T_NAV_GROUP_eKind(id) == GMK_WAKELINE) {
      pWakelines[nWakelines++] = T_NAV_GROUP_u16Index(id);
    } else {
      break;
    }
  }
  if (nWaypoints == s_nWaypointsSelected && nWakelines == s_nWakelinesSelected) {
    U_KORVEL_vExportToKorvel(nWaypoints, pWaypoints, nWakelines, pWakelines);
    vClick(true);
  } else {
    log_me("Selection List doesn't match the counters");
    H_MEMORY_vFree(pWaypoints);
    H_MEMORY_vFree(pWakelines);
    vClick(false);
  }
  vBackToBrowse();
}

void T_NAV_GROUP_vCancelExportSelectedItemsToKorvel(void) {
  vReArm(GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, T_NAV_GROUP_vExportSelectedItemsToKorvel);
  vClick(true);
}
