// The "Edit Route" and "Edit Group" dialogs and the "New Route" and "New
// Group" dialogs that share their update and save: a new item is stored
// empty and the manager enters its edit mode so that the user picks the
// members; "Exit and Discard?" undoes such an edit. Also the default names
// of new items and the counters behind them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "gfx_assets/g_icondata.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

// Fills one shared edit window for creating, editing or saving a copy of an item, and stores the
// result when the window calls back. Each opener loads the module's value buffers and a record,
// the update callback moves the typed values into that record, and the save callback writes it and
// links it into the shown group. Because window, fields and name buffer are shared, only one such
// dialog can be open at a time. Saving also leaves backup ids and an undo list behind, from which
// the discard step restores the earlier state.
ROUTE s_RouteBackupForEdit = {};
// The first id names the stored route that s_RouteBackupForEdit is written back to on discard, the
// second a newly created route that discard deletes. NAV_NO_ITEM means there is nothing to undo.
U16 s_u16RouteIndexBackupForEdit = NAV_NO_ITEM, s_u16RouteIndexBackupForDelete = NAV_NO_ITEM;
U16 s_u16NewAddedItemParentGroupID = NAV_NO_ITEM, s_u16GroupIndexBackupForDelete = NAV_NO_ITEM;
POPUP_EDIT_WINDOW s_EditRouteGroupWindow = {};

namespace {
// Typing lengths of the name fields. They also tell vFillFields which mask to use, so the two
// values must stay different and match the lengths of the masks.
constexpr size_t ROUTE_NAME_FIELD = 19, GROUP_NAME_FIELD = 11;
constexpr S16 ROUTE_VALUE_PERCENT = 21;
constexpr U8 GROUP_HEADER_STATUS = 16;

enum ROW : U32 { ROW_NAME, ROW_SHARED, ROW_VISIBLE, ROW_SAVE, ROW_END };
// One entry more than there are rows, so a blank field follows the save row.
EDIT_FIELD s_Fields[ROW_END + 1];
char s_acName[NAV_ROUTE_NAME_LEN + 1];
// These hold the numbers 0 and 1, not digits. The update functions test the first element against
// 0.
char s_u8Shared, s_u8Visible;
ROUTE s_RouteRecord;
GROUP_HEADER s_GroupRecord;
char s_acCreated[64];
// A GROUP_MGR_TEXT is indexed by language, so the footer needs a table in which each language
// points to the same created-time text.
const char *s_CreatedTable[NUMBER_OF_LANGUAGES];
GROUP_MGR_TEXT s_Footer[2] = {s_CreatedTable, nullptr};

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
const char *Text(GROUP_MGR_TEXT t) { return t[nCurrentLanguage()]; }

// Returns the given fallback when the fetch fails or when the stored value is marked invalid.
S32 s32Setting(U32 id, S32 missing) {
  S32 v = missing;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(id, &v, &bValid, nullptr) || !bValid) return missing;
  return v;
}
void vWriteS32(U32 id, S32 v) {
  H_DATABASE_bUpdateEverythingS32(id, v, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}
// Gives 0 when the clock value cannot be fetched or is not valid, and new items are then dated 0.
U32 u32Now() {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &v, &bValid, nullptr) || !bValid) return 0;
  return v;
}
bool bHaveFix() {
  S32 v = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // Only the validity matters; the fetched number is dropped. Both latitude and longitude have to
  // be valid.
  return H_DATABASE_bFetchS32(FCID("ILAT"), &v, &bLat, nullptr) && bLat &&
         H_DATABASE_bFetchS32(FCID("ILON"), &v, &bLon, nullptr) && bLon;
}

// Name, share and visibility rows and the action row, all values in this module.
void vFillFields(size_t nameLen, S16 percent, GROUP_MGR_TEXT action) {
  static const char kRouteMask[] = "CCCCCCCCCCCCCCCCCCC";
  static const char kGroupMask[] = "CCCCCCCCCCC";
  // Resets the rows first, so a disabled share row or a value pointer from the previous dialog
  // does not carry over. Changes to single rows must therefore come after this call.
  for (EDIT_FIELD &f : s_Fields) f = EDIT_FIELD{};
  auto set = [&](ROW r, GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value, const char *mask,
                 const void *list) {
    s_Fields[r] = T_NAV_GROUP_tEditField(name, type, len, value, mask, r == ROW_NAME ? 0 : -1, percent, list,
                                         list != nullptr ? 2 : 0);
  };
  set(ROW_NAME, NAVGRP_Name, EDIT_TYPE_CHAR, static_cast<U16>(nameLen), s_acName,
      nameLen == ROUTE_NAME_FIELD ? kRouteMask : kGroupMask, nullptr);
  set(ROW_SHARED, NAVGRP_Shared, EDIT_TYPE_ICON_VAR, 1, &s_u8Shared, "V", s_IconListShareLock);
  set(ROW_VISIBLE, NAVGRP_Visible, EDIT_TYPE_ICON_VAR, 1, &s_u8Visible, "V", s_IconListShowHide);
  set(ROW_SAVE, action, EDIT_TYPE_SAVE, 0, nullptr, nullptr, nullptr);
}

void vCreated(U32 u32DateTime) {
  // Copied into a buffer of this module, so the footer does not depend on the text buffer behind
  // T_NAV_GROUP_sGetCreateTimeText.
  std::snprintf(s_acCreated, sizeof s_acCreated, "%s", T_NAV_GROUP_sGetCreateTimeText(u32DateTime));
  for (auto &p : s_CreatedTable) p = s_acCreated;
}

// The share row follows the rule of the shown directory: only the root lets it be chosen.
void vShareRule() {
  BOOLEAN bDisabled = TRUE;
  U8 u8Shared = TRUE;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, &u8Shared);
  // Must run after vFillFields, which would reset the flag. The share value returned alongside is
  // used only by vOpenNew.
  s_Fields[ROW_SHARED].bDisabled = bDisabled;
}

// Expects fields, record and created text to be filled already. An id of NAV_NO_ITEM is what later
// makes the save callback create an item instead of changing one.
void vOpen(GROUP_MGR_TEXT title, bool bRoute, U16 id) {
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  POPUP_EDIT_WINDOW &w = s_EditRouteGroupWindow;
  if (bRoute)
    T_NAV_GROUP_vSetupEditWindow(&w, title, (fh + 15) * 6 - 9, s_Fields, T_NAV_GROUP_bUpdateEditDataRoute,
                                 T_NAV_GROUP_vSaveRouteHeader, &s_RouteRecord, id);
  else
    T_NAV_GROUP_vSetupEditWindow(&w, title, (fh + 15) * 6 - 9, s_Fields, T_NAV_GROUP_bUpdateEditDataGroup,
                                 T_NAV_GROUP_vSaveGroupHeader, &s_GroupRecord, id);
  w.parent.ppStrFooter = s_Footer;
  // Set last, because the drawing code shows a window as soon as it is active.
  w.parent.bActive = TRUE;
}

// A "new" dialog: shared as the shown directory is, visible, dated now.
void vOpenNew(GROUP_MGR_TEXT title, bool bRoute, U32 u32DateTime) {
  vShareRule();
  BOOLEAN bDisabled = TRUE;
  U8 u8Shared = TRUE;
  T_NAV_GROUP_vOperateShareProperty(&bDisabled, &u8Shared);
  // Reduced to 0 or 1, since the same byte serves as the value of a field with two icons.
  s_u8Shared = u8Shared ? 1 : 0;
  s_u8Visible = 1;
  vCreated(u32DateTime);
  vOpen(title, bRoute, NAV_NO_ITEM);
}

// True only for a name of exactly one space; the save functions take that as a cancelled dialog.
bool bBlankName(const char *name, size_t size) { return name[0] == ' ' && (size < 2 || name[1] == '\0'); }

void vEditMode(GROUP_MGR_MODE mode, U16 id, const char *name, size_t len) {
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Select_Items_And_Save));
  // The length is bounded with strnlen because a stored name may fill its array without a
  // terminator. The low bar then reads "Save" followed by the name.
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s %.*s", Text(NAVGRP_Save),
                static_cast<int>(strnlen(name, len)), name);
  s_GroupMgrMode = mode;
  s_u16CurrentEditGroupID = id;
  s_InputState = STATE_ITEM_LIST;
}

// Undoes two independent things: an edited route is written back from its backup, and a route
// created by the dialog is unlinked and deleted. Either id may be NAV_NO_ITEM, and its step is
// then skipped.
void vDiscardRoute() {
  if (s_u16RouteIndexBackupForEdit != NAV_NO_ITEM) {
    const U16 slot = T_NAV_GROUP_u16Index(s_u16RouteIndexBackupForEdit);
    T_NAV_bStoreOldRoute(slot);
    T_NAV_bSaveRoute(slot, &s_RouteBackupForEdit, FALSE);
  }
  bool bShownDeleted = false;
  if (s_u16RouteIndexBackupForDelete != NAV_NO_ITEM) {
    const U16 id = s_u16RouteIndexBackupForDelete;
    // The link is taken out before the route is deleted, so the parent group does not keep an id
    // whose slot is already free.
    if (s_u16NewAddedItemParentGroupID != NAV_NO_ITEM) T_NAV_GROUP_DATA_bRemoveLink(s_u16NewAddedItemParentGroupID, id);
    T_NAV_bDeleteRoute(T_NAV_GROUP_u16Index(id), FALSE);
    bShownDeleted = id == s_u16CurrentGroupID;
  }
  s_InputState = STATE_ITEM_LIST;
  if (bShownDeleted && s_u16NewAddedItemParentGroupID != NAV_NO_ITEM) {
    // The deleted route was itself the shown directory, so the path loses its last level and the
    // parent is shown. The depth is not lowered below 1.
    if (s_u16CurrentGroupPathDepth > 1) --s_u16CurrentGroupPathDepth;
    T_NAV_GROUP_bEnterDirectory(s_u16NewAddedItemParentGroupID, NAV_NO_ITEM);
  } else {
    T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, T_NAV_GROUP_u16HighlightedItem());
  }
  // Cleared after use, so a second discard neither restores nor deletes again. The parent id has
  // to survive until here because the directory choice above needs it.
  s_u16RouteIndexBackupForEdit = s_u16RouteIndexBackupForDelete = s_u16NewAddedItemParentGroupID = NAV_NO_ITEM;
  T_NAV_GROUP_vSwitchToBrowseMode();
}

void vDiscardGroup() {
  const U16 edited = s_u16CurrentEditGroupID;
  // Replays the membership changes newest first, so an item added and then removed ends up as it
  // began. A count of 3 visits entries 2, 1 and 0, and the cap keeps the index inside the list.
  for (U32 i = std::min(s_u32GroupEditUndoListCount, GROUP_MGR_UNDO_MAX); i-- > 0;) {
    const U32 e = s_GroupEditUndoList[i];
    const U16 id = static_cast<U16>(e & 0xFFFFu);
    // An entry holds the item id in its low 16 bits and the kind of change above them. A removal
    // is undone by adding the link, an addition by removing it.
    if ((e & GROUP_MGR_UNDO_REMOVED) != 0)
      T_NAV_GROUP_DATA_bAddLink(edited, id);
    else
      T_NAV_GROUP_DATA_bRemoveLink(edited, id);
  }
  s_u32GroupEditUndoListCount = 0;
  const U16 created = s_u16GroupIndexBackupForDelete;
  if (created != NAV_NO_ITEM) {
    // The default is moved to the root while the new group still exists, so it does not go on
    // naming a group that is about to disappear.
    if (T_NAV_GROUP_DATA_nGetDefaultGroup() == created) T_NAV_GROUP_vResetDefaultToRoot();
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(created);
    // Read before the link is removed and the scan runs, since the header may be gone afterwards.
    const U16 parent = h != nullptr ? h->u16ParentIndex : NAV_NO_ITEM;
    if (parent != NAV_NO_ITEM) T_NAV_GROUP_DATA_bRemoveLink(parent, created);
    // The group is not deleted directly: it has just lost its link to the parent, and the scan
    // from the root deals with what is left.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_InputState = STATE_ITEM_LIST;
    if (created == s_u16CurrentGroupID && parent != NAV_NO_ITEM) {
      if (s_u16CurrentGroupPathDepth > 1) --s_u16CurrentGroupPathDepth;
      T_NAV_GROUP_bEnterDirectory(parent, NAV_NO_ITEM);
    } else {
      T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM);
    }
    T_NAV_vActivateUpdateHideStatus();
    s_u16GroupIndexBackupForDelete = NAV_NO_ITEM;
  }
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, T_NAV_GROUP_u16HighlightedItem());
  T_NAV_GROUP_vSwitchToBrowseMode();
}
}  // namespace

// Drops what a later discard would restore or delete, making the current route or new group
// permanent as far as these backups go. The list of membership changes is not touched.
void T_NAV_GROUP_vForgetEditBackups(void) {
  s_u16RouteIndexBackupForEdit = s_u16RouteIndexBackupForDelete = NAV_NO_ITEM;
  s_u16NewAddedItemParentGroupID = s_u16GroupIndexBackupForDelete = NAV_NO_ITEM;
  s_RouteBackupForEdit = ROUTE{};
}

// ---- Default names ---------------------------------------------------------------------------

// "WP" and one more than the highest number in use; the counter takes that
// number at once, so that the next mark is named one further.
char *T_NAV_GROUP_pGetDefaultWaypointName(void) {
  static char s_acWaypointName[24];
  const S32 n = T_NAV_s32GetMaxWayPointCounter();
  // The previous highest number is kept before the counter is raised. With n = 7 the name is WP008
  // and the counter becomes 8. The text sits in a static buffer that the next call overwrites.
  s_s32OldWaypointCount2Name = n;
  std::snprintf(s_acWaypointName, sizeof s_acWaypointName, "WP%03ld", static_cast<long>(n) + 1);
  vWriteS32(FCID("SWID"), n + 1);
  return s_acWaypointName;
}

// "RT" and the number of the first free shared route slot plus one.
char *T_NAV_GROUP_pGetDefaultRouteName(void) {
  static char s_acRouteName[24];
  const U16 u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
  // Null means that no route slot is free, and callers have to test for it. Slot 0 gives RT001;
  // the slot is only looked up, not reserved.
  if (u16Slot == NAV_NO_ITEM) return nullptr;
  std::snprintf(s_acRouteName, sizeof s_acRouteName, "RT%03u", static_cast<unsigned>(u16Slot) + 1);
  return s_acRouteName;
}

// A missing counter counts as 1, so the first update writes 2.
void T_NAV_GROUP_vUpdateGroupNameCounter(void) { vWriteS32(FCID("SGID"), s32Setting(FCID("SGID"), 1) + 1); }

// ---- New route and group ---------------------------------------------------------------------

void T_NAV_GROUP_vNewRoute(U32 /*u32Unused*/) {
  // A valid position is required before a new route can be opened; without one the user gets an
  // error and the bad click.
  if (!bHaveFix()) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return;
  }
  s_RouteRecord = ROUTE{};
  std::memset(s_acName, 0, sizeof s_acName);
  const char *name = T_NAV_GROUP_pGetDefaultRouteName();
  if (name == nullptr) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Route_Memory);
    vClick(false);
    return;
  }
  if (T_NAV_GROUP_eKind(s_u16CurrentGroupID) != GMK_GROUP) return;
  // The buffer was zeroed above and its last byte is left out of the copy, so the name stays
  // terminated.
  std::memcpy(s_acName, name, std::min(strnlen(name, ROUTE_NAME_FIELD), sizeof s_acName - 1));
  // Has to precede vOpenNew, which sets the disabled flag of the share row in the fields built
  // here.
  vFillFields(ROUTE_NAME_FIELD, ROUTE_VALUE_PERCENT, NAVGRP_Plan_Route);
  s_RouteRecord.u32DateTime = u32Now();
  vOpenNew(NAVGRP_New_Route, true, s_RouteRecord.u32DateTime);
  s_bNewRouteCreated = TRUE;
}

void T_NAV_GROUP_vNewGroup(U32 /*u32Unused*/) {
  std::memset(s_acName, 0, sizeof s_acName);
  s_GroupRecord = GROUP_HEADER{};
  // The number is used and the counter raised before the checks below, so a refused dialog uses up
  // a number too. A counter of 4 gives GP004 and stores 5; the old value stays in
  // s_s32OldGroupCount2Name.
  s_s32OldGroupCount2Name = s32Setting(FCID("SGID"), 1);
  std::snprintf(s_acName, sizeof s_acName, "GP%03ld", static_cast<long>(s_s32OldGroupCount2Name));
  vWriteS32(FCID("SGID"), s_s32OldGroupCount2Name + 1);
  if (T_NAV_GROUP_eKind(s_u16CurrentGroupID) != GMK_GROUP) return;
  if (!T_NAV_vRoomForWptOrGroup(FALSE)) {
    T_NAV_vSetNavUIError(&NAVGRP_Out_Of_Group_Memory);
    vClick(false);
    return;
  }
  // The shorter name length selects the group mask, and the action row reads "Add Items" because
  // saving goes on to picking members.
  vFillFields(GROUP_NAME_FIELD, 0, NAVGRP_Add_Items);
  s_GroupRecord.u32DateTime = u32Now();
  vOpenNew(NAVGRP_Create_New_Group, false, s_GroupRecord.u32DateTime);
  s_bNewGroupCreated = TRUE;
}

void T_NAV_GROUP_vNewWakeline(U32 /*u32Unused*/) { U_KORVEL_vRecord(TRUE); }
void T_NAV_GROUP_vStopWakelineRecording(U32 /*u32Unused*/) { U_KORVEL_vRecord(FALSE); }

// ---- Edit Route --------------------------------------------------------------------------------

namespace {
// Loads a stored route into the dialog. It returns false for an id that is no route or has none
// stored, without opening the window, though the field rows and the name buffer are reset by then.
bool bOpenRoute(U16 id, bool bOutside) {
  std::memset(s_acName, 0, sizeof s_acName);
  vFillFields(ROUTE_NAME_FIELD, ROUTE_VALUE_PERCENT, NAVGRP_Save);
  const ROUTE *r = T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
  if (r == nullptr) return false;
  std::memcpy(s_acName, r->sName, strnlen(r->sName, sizeof r->sName));
  vShareRule();
  // Applied after vShareRule so that it wins. Changing the share flag replaces the route by a copy
  // in the shown group, and a dialog opened from outside has no such group.
  if (bOutside) s_Fields[ROW_SHARED].bDisabled = TRUE;
  s_u8Shared = r->bRtNotShared ? 0 : 1;
  s_u8Visible = r->bHide ? 0 : 1;
  // The whole route is taken over, not just the edited values, because the save callback also
  // reads the count and the waypoints from this record.
  s_RouteRecord = *r;
  vCreated(r->u32DateTime);
  vOpen(NAVGRP_Edit_Route, true, id);
  return true;
}
}  // namespace

void T_NAV_GROUP_vEditRoute(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const bool bRoute = T_NAV_GROUP_eKind(id) == GMK_ROUTE;
  // An active route may not be edited. For an item that is no route NAV_NO_ITEM is asked instead,
  // and bOpenRoute then rejects it with the bad click.
  if (T_NAV_bIsRouteActive(bRoute ? T_NAV_GROUP_u16Index(id) : NAV_NO_ITEM)) {
    T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
    vClick(false);
    return;
  }
  if (!bOpenRoute(id, false)) vClick(false);
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16RouteIndex) {
  const U16 id = U_NAV_TWR_u16RouteId(u16RouteIndex);
  log_me("route edit from a hot menu: slot %u, id 0x%04X", static_cast<unsigned>(u16RouteIndex),
         static_cast<unsigned>(id));
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (u16RouteIndex >= NAV_ROUTE_SLOTS || !bOpenRoute(id, true)) return FALSE;
  // Tells the save callback that no directory is shown, so it does not try to enter one after
  // storing the route.
  s_u16CurrentGroupID = NAV_NO_ITEM;
  // Set after bOpenRoute, which sets up the window, so that closing this stand-alone dialog leaves
  // it through T_NAV_GROUP_vExitDialog.
  s_EditRouteGroupWindow.parent.pDestoryFunc = [](POPUP_WINDOW *) { T_NAV_GROUP_vExitDialog(); };
  T_NAV_GROUP_vRegisterDialogAlone();
  vClick(true);
  return FALSE;
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pEditWin) {
  ROUTE &rec = *static_cast<ROUTE *>(pEditWin->pData);
  const EDIT_FIELD *f = pEditWin->pEditFields;
  T_NAV_GROUP_vCopyEditName(rec.sName, sizeof rec.sName, f[ROW_NAME].value_string, ROUTE_NAME_FIELD);
  // The field says shared while the record says not shared, so the value is inverted, and likewise
  // for visible and hidden. Count, waypoints and date in the record stay as the opener left them.
  rec.bRtNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1u : 0u;
  rec.bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1u : 0u;
  return TRUE;
}

// With nIndex NAV_NO_ITEM it stores a new route and starts picking its waypoints; otherwise it
// updates the stored one. A name of a single space ends the dialog without storing.
void T_NAV_GROUP_vSaveRouteHeader(void *pData, U16 nIndex) {
  if (pData == nullptr) return;
  const ROUTE &rec = *static_cast<const ROUTE *>(pData);
  if (bBlankName(rec.sName, sizeof rec.sName)) {
    s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vRefreshDirectory();
    s_bNewRouteCreated = FALSE;
    return;
  }
  if (nIndex == NAV_NO_ITEM) {
    s_bNewRouteCreated = FALSE;
    ROUTE r{};
    // The count is limited to the size of the waypoint array, here and wherever a route record is
    // built for storing.
    r.nCount = std::min<U32>(rec.nCount, NAV_ROUTE_POINTS);
    r.bHide = rec.bHide;
    r.bRtNotShared = rec.bRtNotShared;
    r.u32DateTime = rec.u32DateTime;
    std::memcpy(r.sName, rec.sName, sizeof r.sName);
    std::memcpy(r.anWaypoint, rec.anWaypoint, sizeof r.anWaypoint);
    T_NAV_vActivateUpdateHideStatus();
    const U16 slot = T_NAV_nAddRoute(&r);
    if (slot == NAV_NO_ITEM) return;
    const U16 id = U_NAV_TWR_u16RouteId(slot);
    T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, id);
    // Parent and id are remembered so that a discard can unlink and delete the route just created.
    s_u16NewAddedItemParentGroupID = s_u16CurrentGroupID;
    s_u16RouteIndexBackupForDelete = id;
    T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, id);
    vEditMode(MODE_EDIT_ROUTE, id, r.sName, sizeof r.sName);
    return;
  }
  const U16 slot = T_NAV_GROUP_u16Index(nIndex);
  const ROUTE *stored = T_NAV_pGetRoute(slot);
  if (stored == nullptr) return;
  T_NAV_bStoreOldRoute(slot);
  U16 saved = nIndex;
  // A changed share flag is not written in place. The route is copied, the copy is linked, and
  // only then is the old link removed, so when copying or linking fails the original stays in the
  // group and saved keeps its id.
  if (rec.bRtNotShared != stored->bRtNotShared) {
    const U16 copy = T_NAV_GROUP_u16CopyRouteContent(const_cast<ROUTE *>(&rec));
    if (copy != NAV_NO_ITEM && T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, copy)) {
      T_NAV_GROUP_DATA_bRemoveLink(s_u16CurrentGroupID, nIndex);
      saved = copy;
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  } else {
    // Starts from the stored route, so the members this dialog does not set, such as the creation
    // date, are kept.
    ROUTE r = *stored;
    r.nCount = std::min<U32>(rec.nCount, NAV_ROUTE_POINTS);
    r.bHide = rec.bHide;
    std::memcpy(r.sName, rec.sName, sizeof r.sName);
    std::memcpy(r.anWaypoint, rec.anWaypoint, sizeof r.anWaypoint);
    T_NAV_bSaveRoute(slot, &r, FALSE);
  }
  // The backup is the record as just saved, new name included. A later discard goes back to this
  // state and not to the one before the dialog.
  s_RouteBackupForEdit = rec;
  s_u16RouteIndexBackupForEdit = saved;
  // Skipped for a dialog opened from outside the manager, where no directory is shown.
  if (s_u16CurrentGroupID != NAV_NO_ITEM) T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, saved);
  T_NAV_GROUP_vSwitchToBrowseMode();
  s_u16CurrentEditGroupID = saved;
  s_InputState = STATE_ITEM_LIST;
}

// ---- Edit Group --------------------------------------------------------------------------------

void T_NAV_GROUP_vEditGroup(U32 /*u32Unused*/) {
  std::memset(s_acName, 0, sizeof s_acName);
  vFillFields(GROUP_NAME_FIELD, 0, NAVGRP_Save);
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
  // The highlighted item is not a group with a header, so the bad click is given and the window
  // stays closed.
  if (h == nullptr) {
    vClick(false);
    return;
  }
  std::memcpy(s_acName, h->sName, strnlen(h->sName, sizeof h->sName));
  vShareRule();
  s_u8Shared = h->bWpNotShared ? 0 : 1;
  s_u8Visible = h->bHide ? 0 : 1;
  vCreated(h->u32DateTime);
  // Can start empty, because saving an existing group takes only the name and the two flags from
  // this record and the rest from the stored header.
  s_GroupRecord = GROUP_HEADER{};
  vOpen(NAVGRP_Edit_Group, false, id);
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pEditWin) {
  GROUP_HEADER &rec = *static_cast<GROUP_HEADER *>(pEditWin->pData);
  const EDIT_FIELD *f = pEditWin->pEditFields;
  T_NAV_GROUP_vCopyEditName(rec.sName, sizeof rec.sName, f[ROW_NAME].value_string, GROUP_NAME_FIELD);
  rec.bWpNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1 : 0;
  rec.bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1 : 0;
  return TRUE;
}

// Like the route version it creates or updates depending on nIndex, but a changed share flag makes
// a copy of the group with its content. The undo list is emptied, so membership changes are
// counted from this point.
void T_NAV_GROUP_vSaveGroupHeader(void *pData, U16 nIndex) {
  if (pData == nullptr) return;
  const GROUP_HEADER &rec = *static_cast<const GROUP_HEADER *>(pData);
  if (bBlankName(rec.sName, sizeof rec.sName)) {
    s_u32GroupEditUndoListCount = 0;
    s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vRefreshDirectory();
    s_bNewGroupCreated = FALSE;
    return;
  }
  U16 saved = nIndex;
  if (nIndex == NAV_NO_ITEM) {
    s_bNewGroupCreated = FALSE;
    GROUP_HEADER g{};
    g.u8Status = GROUP_HEADER_STATUS;
    g.bHide = rec.bHide;
    g.bWpNotShared = rec.bWpNotShared;
    g.u8Icon = rec.u8Icon;
    g.u32DateTime = rec.u32DateTime;
    // The new group hangs under the shown directory and starts without members.
    g.u16ParentIndex = s_u16CurrentGroupID;
    g.u16FirstBodyIndex = NAV_NO_ITEM;
    std::memcpy(g.sName, rec.sName, sizeof g.sName);
    saved = T_NAV_GROUP_DATA_nNewGroup(&g);
    if (saved == NAV_NO_ITEM) return;
    T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, saved);
    T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, saved);
    vEditMode(MODE_EDIT_GROUP, saved, g.sName, sizeof g.sName);
    // Marks the group as new, so that vDiscardGroup removes it and does not merely undo its
    // membership changes.
    s_u16GroupIndexBackupForDelete = saved;
  } else {
    const GROUP_HEADER *stored = T_NAV_GROUP_pHeader(nIndex);
    if (stored == nullptr) return;
    // A copy of the stored header keeps the link to the first member, the parent and the date;
    // only the name and flags are replaced.
    GROUP_HEADER g = *stored;
    std::memcpy(g.sName, rec.sName, sizeof g.sName);
    g.bHide = rec.bHide;
    if (rec.bWpNotShared == stored->bWpNotShared) {
      T_NAV_GROUP_DATA_bModifyGroup(nIndex, &g);
      T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, nIndex);
    } else {
      // Read before the original is unlinked, so that the default role can pass to the copy.
      const bool bDefault = T_NAV_GROUP_DATA_nGetDefaultGroup() == nIndex;
      const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(nIndex, s_u16CurrentGroupID, rec.bWpNotShared);
      if (copy != NAV_NO_ITEM) {
        // The name and visibility typed in the same dialog belong to the copy.
        if (const GROUP_HEADER *c = T_NAV_GROUP_pHeader(copy)) {
          GROUP_HEADER n = *c;
          std::memcpy(n.sName, rec.sName, sizeof n.sName);
          n.bHide = rec.bHide;
          T_NAV_GROUP_DATA_bModifyGroup(copy, &n);
        }
        if (bDefault) T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
        // Removed only once the copy exists. If copying fails, the original stays linked and saved
        // still names it, but the typed name is not stored.
        T_NAV_GROUP_DATA_bRemoveLink(s_u16CurrentGroupID, nIndex);
        saved = copy;
      }
      T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, saved);
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_u16CurrentEditGroupID = saved;
  }
  s_u32GroupEditUndoListCount = 0;
  s_InputState = STATE_ITEM_LIST;
  T_NAV_vActivateUpdateHideStatus();
}

// ---- Discard -------------------------------------------------------------------------------------

void T_NAV_GROUP_vDiscardChangesConfirm(void) {
  // Held over the whole discard, since restoring, unlinking and entering a directory must be seen
  // as one change. Reordering waypoints uses the same route backup as editing, so both modes share
  // a branch.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  switch (s_GroupMgrMode) {
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      vDiscardRoute();
      break;
    case MODE_EDIT_GROUP:
      vDiscardGroup();
      break;
    default:
      T_NAV_GROUP_vSwitchToBrowseMode();
      break;
  }
}

// ---- Save as -------------------------------------------------------------------------------------

namespace {
WAYPOINT s_SaveAsWaypoint;
EDIT_FIELD s_SaveAsFields[3];

// A name row and "Save" over the record; the source's name in the field.
void vOpenSaveAs(GROUP_MGR_TEXT title, size_t nameLen, S16 percent, const char *name, size_t len,
                 BOOLEAN (*pUpdate)(POPUP_EDIT_WINDOW *), void (*pSave)(void *, U16), void *pData) {
  std::memset(s_acName, 0, sizeof s_acName);
  // The first limit ends the read at the source array, the second at the length of the name field.
  if (name != nullptr) std::memcpy(s_acName, name, std::min(strnlen(name, len), nameLen));
  vFillFields(nameLen, percent, NAVGRP_Save);
  // vFillFields builds the full set of rows, but only name and save are taken over, so share and
  // visibility are not offered and come from the source item.
  s_SaveAsFields[0] = s_Fields[ROW_NAME];
  s_SaveAsFields[1] = s_Fields[ROW_SAVE];
  s_SaveAsFields[1].left_part_percent = 0;
  s_SaveAsFields[2] = EDIT_FIELD{};
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  POPUP_EDIT_WINDOW &w = s_EditRouteGroupWindow;
  // The last argument is the source item. The update functions read it back from u32Index and the
  // save functions receive it as nIndex.
  T_NAV_GROUP_vSetupEditWindow(&w, title, (fh + 15) * 3, s_SaveAsFields, pUpdate, pSave, pData,
                               T_NAV_GROUP_u16HighlightedItem());
  w.parent.bActive = TRUE;
}

// The typed name without trailing blanks into the record; refused with the
// note when it is the stored one.
bool bNewName(char *dst, size_t size, const POPUP_EDIT_WINDOW *w, size_t len, const char *stored) {
  T_NAV_GROUP_vCopyEditName(dst, size, w->pEditFields[0].value_string, len);
  // Without a stored name there is nothing to compare with, and the typed one is accepted. The
  // comparison covers the whole field, so a different ending is enough to pass.
  if (stored == nullptr || std::strncmp(dst, stored, size) != 0) return true;
  T_NAV_vSetNavUIError(&NAVGRP_New_Name_Required);
  return false;
}
}  // namespace

void T_NAV_GROUP_vSaveAsWaypoint(U32 /*u32Unused*/) {
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(T_NAV_GROUP_u16HighlightedItem());
  s_SaveAsWaypoint = WAYPOINT{};
  // sizeof does not evaluate its operand, so taking the size of the name through w is valid even
  // when w is null. The route and track versions below do the same.
  vOpenSaveAs(NAVGRP_Save_As_Waypoint, GROUP_NAME_FIELD, 0, w != nullptr ? w->sName : nullptr, sizeof w->sName,
              T_NAV_GROUP_vUpdateSaveAsDataWaypoint, T_NAV_GROUP_vWaypointSaveAs, &s_SaveAsWaypoint);
}

BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pEditWin) {
  WAYPOINT &rec = *static_cast<WAYPOINT *>(pEditWin->pData);
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(static_cast<U16>(pEditWin->u32Index));
  if (!bNewName(rec.sName, sizeof rec.sName, pEditWin, GROUP_NAME_FIELD, w != nullptr ? w->sName : nullptr))
    return FALSE;
  if (w == nullptr) return TRUE;
  // A man-overboard mark keeps its status in the record; the other kinds become an ordinary
  // waypoint.
  rec.u8Status = w->u8Status == WAYPOINT_STATUS_MOB ? WAYPOINT_STATUS_MOB : WAYPOINT_STATUS_WAYPOINT;
  rec.bWpNotShared = w->bWpNotShared;
  rec.bHide = w->bHide;
  rec.u8Icon = w->u8Icon;
  rec.u16Depth = w->u16Depth;
  rec.u32DateTime = w->u32DateTime;
  rec.pt = w->pt;
  return TRUE;
}

void T_NAV_GROUP_vWaypointSaveAs(void *pData, U16 nIndex) {
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(nIndex);
  if (pData == nullptr || w == nullptr) return;
  // Copied afresh from the stored waypoint; only the name is taken from the dialog's record.
  WAYPOINT copy = *w;
  std::memcpy(copy.sName, static_cast<const WAYPOINT *>(pData)->sName, sizeof copy.sName);
  const U16 id = T_NAV_nAddWaypoint(&copy, FALSE);
  // Without a free place nothing is linked and the directory is not entered again; only the input
  // state returns to the list.
  if (id != NAV_NO_ITEM) {
    T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, id);
    T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, id);
  }
  s_InputState = STATE_ITEM_LIST;
}

void T_NAV_GROUP_vSaveAsRoute(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const ROUTE *r = T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
  s_RouteRecord = ROUTE{};
  vOpenSaveAs(NAVGRP_Save_As_Route, ROUTE_NAME_FIELD, ROUTE_VALUE_PERCENT, r != nullptr ? r->sName : nullptr,
              sizeof r->sName, T_NAV_GROUP_bUpdateSaveAsDataRoute, T_NAV_GROUP_vSaveAsRouteHeader, &s_RouteRecord);
}

BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pEditWin) {
  ROUTE &rec = *static_cast<ROUTE *>(pEditWin->pData);
  const U16 id = static_cast<U16>(pEditWin->u32Index);
  const ROUTE *r = T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
  if (r == nullptr) return TRUE;
  // Checked before the other members are filled, so a refused name leaves the rest of the record
  // unchanged.
  if (!bNewName(rec.sName, sizeof rec.sName, pEditWin, ROUTE_NAME_FIELD, r->sName)) return FALSE;
  rec.nCount = std::min<U32>(r->nCount, NAV_ROUTE_POINTS);
  rec.bRtNotShared = r->bRtNotShared;
  rec.bHide = r->bHide;
  rec.u32DateTime = r->u32DateTime;
  std::memcpy(rec.anWaypoint, r->anWaypoint, sizeof rec.anWaypoint);
  return TRUE;
}

void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U16 nIndex) {
  if (pData == nullptr || T_NAV_GROUP_eKind(nIndex) != GMK_ROUTE) return;
  ROUTE r = *static_cast<const ROUTE *>(pData);
  r.nCount = std::min<U32>(r.nCount, NAV_ROUTE_POINTS);
  T_NAV_bStoreOldRoute(T_NAV_GROUP_u16Index(nIndex));
  T_NAV_vActivateUpdateHideStatus();
  const U16 slot = T_NAV_nAddRoute(&r);
  // No free slot: the copy is neither linked nor taken as a backup.
  if (slot == NAV_NO_ITEM) return;
  const U16 id = U_NAV_TWR_u16RouteId(slot);
  T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, id);
  T_NAV_bSaveRoute(slot, &r, FALSE);
  // The copy becomes the route that a later discard would write back, replacing an earlier backup.
  s_RouteBackupForEdit = r;
  s_u16RouteIndexBackupForEdit = id;
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, id);
}

namespace {
TRACK_HEADER s_SaveAsTrack;

// The header of one of this unit's stored tracks; null for any other id.
const TRACK_HEADER *pOwnTrack(U16 id) {
  U32 len = 0;
  if (T_NAV_GROUP_eKind(id) != GMK_TRACK || T_NAV_GROUP_pcName(id, &len) == nullptr) return nullptr;
  const U16 slot = T_NAV_GROUP_u16Index(id);
  // The id is rebuilt from the slot and this unit's number and must come out the same. Otherwise a
  // track of another unit with the same slot number would be taken for a local one.
  if (U_NAV_TWR_u16TrackId(slot, T_NAV_GROUP_DATA_u16Getu7UnitID()) != id) return nullptr;
  return T_NAV_pGetTrackHeader(slot);
}
}  // namespace

void T_NAV_GROUP_vSaveAsTrack(U32 /*u32Unused*/) {
  const TRACK_HEADER *t = pOwnTrack(T_NAV_GROUP_u16HighlightedItem());
  // The whole header serves as the record, but the save takes only the name from it; the rest of
  // the copy comes from the track file.
  s_SaveAsTrack = t != nullptr ? *t : TRACK_HEADER{};
  vOpenSaveAs(NAVGRP_Save_As_Track, ROUTE_NAME_FIELD, ROUTE_VALUE_PERCENT, t != nullptr ? t->sName : nullptr,
              sizeof t->sName, T_NAV_GROUP_bUpdateEditDataSaveAsTrack, T_NAV_GROUP_vDoSaveAsTrack, &s_SaveAsTrack);
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pEditWin) {
  TRACK_HEADER &rec = *static_cast<TRACK_HEADER *>(pEditWin->pData);
  const TRACK_HEADER *t = pOwnTrack(static_cast<U16>(pEditWin->u32Index));
  return bNewName(rec.sName, sizeof rec.sName, pEditWin, ROUTE_NAME_FIELD, t != nullptr ? t->sName : nullptr);
}

void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U16 nIndex) {
  if (pData == nullptr || pOwnTrack(nIndex) == nullptr) return;
  // The copy is made in a buffer of its own: the shared track buffer is
  // needed again when the copy's file is written.
  std::unique_ptr<TRACK> copy(new (std::nothrow) TRACK);
  // The nothrow form returns null when memory is short, so the save ends with a log entry and the
  // source stays untouched.
  if (copy == nullptr) {
    log_me("track save-as: no memory for the copy");
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 source = T_NAV_GROUP_u16Index(nIndex);
  const TRACK *loaded = T_NAV_NVRAM_pLoadTrack(source);
  if (loaded == nullptr || loaded->sHeader.u16Count == 0) {
    // An unreadable file comes back empty: no empty copy is made of it.
    T_NAV_NVRAM_vReleaseTrack();
    log_me("track save-as: track %u could not be read", static_cast<unsigned>(source));
    return;
  }
  // Taken under the lock while the shared buffer still holds the loaded track; from here on only
  // the private copy is changed.
  std::memcpy(copy.get(), loaded, sizeof(TRACK));
  // One byte longer than the stored name and zeroed, so the name passed on is terminated even when
  // it fills the field.
  char name[NAV_TRACK_NAME_LEN + 1] = {};
  std::memcpy(name, static_cast<const TRACK_HEADER *>(pData)->sName, NAV_TRACK_NAME_LEN);
  std::memset(copy->sHeader.sName, 0, sizeof copy->sHeader.sName);
  std::memcpy(copy->sHeader.sName, name, NAV_TRACK_NAME_LEN);
  const U16 slot = T_NAV_nAddTrack(copy.get(), copy->sHeader.u32DateTime, name, FALSE);
  // Released whether or not a slot was found, matching the release on the failed load above.
  T_NAV_NVRAM_vReleaseTrack();
  if (slot != NAV_NO_ITEM) {
    // Visibility, style and colour are kept per slot and not in the copied track, so they are
    // carried over one by one.
    T_NAV_vSetTrackVisibility(slot, T_NAV_bGetTrackVisibility(source));
    T_NAV_bSetTrackStyle(slot, T_NAV_nGetTrackStyle(source));
    T_NAV_bSetTrackColor(slot, T_NAV_nGetTrackColor(source));
    T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, U_NAV_TWR_u16TrackId(slot, T_NAV_GROUP_DATA_u16Getu7UnitID()));
  }
  // The source track stays highlighted here, unlike the waypoint and route versions, which move
  // the highlight to the copy.
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, nIndex);
}
