// The two dialogs that decide the icon of marked waypoints ("Waypoint
// Settings" and the "New Waypoint Icon" chooser opened by MARK), both shown
// alone over the current view, and the layer draw of such lone dialogs.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

// Both dialogs are built in one static window over one field table, so opening either replaces
// what the other left there. Opening reads the stored defaults, fills the rows and a small record,
// and sets the window active last. While the user edits, the update callback turns row positions
// into real values in that record, and only the save callback passes them on, to the database or
// to the new mark. The entry points that register keys and the layer hold RES_NAV_DATA, as does
// the render, so a half-built window is not drawn. A last function works out the share state of
// the current directory.
U8 s_u8DefaultWaypointIcon = 0, s_u8WaypointIconUsed = 0;
BOOLEAN s_bTurnOnSelectionForMark = FALSE;
POINT posSavedBeforeMark = {0, 0};

namespace {
// The low sixteen bits without bit 4 (0xFFFF - 0x10), since the cursor key is registered by a call
// of its own with other arguments.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;

POPUP_EDIT_WINDOW s_Window;
// Sized for the larger dialog: four rows and the empty entry that ends them, as no count is handed
// to the window setup.
EDIT_FIELD s_Fields[5];
// The rows edit these through pointers, so they must outlive the function that opens the dialog.
// They hold list positions, not icon numbers.
char s_u8Category, s_u8Icon, s_u8Select;
WAYPOINT_SETTINGS s_Settings;
WAYPOINT_ICON s_IconRecord;
const GROUP_MGR_TEXT s_StringListDefaultSelect[2] = {NAVGRP_Default, NAVGRP_Select};

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
void vExitDialog(POPUP_WINDOW * /*pWin*/) { T_NAV_GROUP_vExitDialog(); }

// 'SWDI', written as 0 when missing or beyond the icons.
U8 u8DefaultIcon() {
  U32 v = 0;
  // The range test runs only after a successful fetch. NAV_ICON_COUNT itself is already out of
  // range; the repaired value is written back so that the next read finds a valid one.
  if (!H_DATABASE_bFetchU32(FCID("SWDI"), &v, nullptr, nullptr) || v >= NAV_ICON_COUNT) {
    v = 0;
    H_DATABASE_bUpdateEverythingU32(FCID("SWDI"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  return static_cast<U8>(v);
}

// 'STOS', repaired like the default icon: a missing value, or one above TRUE, is stored again as
// FALSE.
BOOLEAN bSelectForMark() {
  BOOLEAN b = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("STOS"), &b, nullptr, nullptr) || b > TRUE) {
    b = FALSE;
    H_DATABASE_bUpdateEverythingBoolean(FCID("STOS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  return b;
}

}  // namespace

// Callers hold RES_NAV_DATA, because the layer registered here draws under that same mutex.
void T_NAV_GROUP_vRegisterDialogAlone(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vWaypointSettingsRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  s_InputState = STATE_ITEM_LIST;
  s_GroupMgrMode = MODE_WAYPOINTSETTINGS;
}

namespace {

EDIT_FIELD Field(GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, char *value, const char *mask, S16 percent,
                 const void *list, U16 n) {
  return T_NAV_GROUP_tEditField(name, type, type == EDIT_TYPE_SAVE ? 0 : 1, value, mask, -1, percent, list, n);
}

// The category row and the icon row, on the icon's place in the full list.
void vIconRows(U8 icon, S16 percent, GROUP_MGR_TEXT iconLabel) {
  s_u8Category = 0;
  s_u8Icon = 0;
  // An icon that is not in the list leaves position 0, and of duplicates the last one wins. An
  // icon found at entry 5 gives s_u8Icon = 5, which u8ChosenIcon later maps back through the same
  // entry.
  for (U8 i = 0; i < 72; ++i)
    if (ICONCATEGORY_DEFAULT_ARRAY[i] == icon) s_u8Icon = static_cast<char>(i);
  s_Fields[0] = Field(NAVGRP_Icon_Category, EDIT_TYPE_STRING_LIST, &s_u8Category, "L", percent,
                      s_StringListIconCategory, 8);
  s_Fields[0].pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
  s_Fields[0].highlight = 0;
  s_Fields[1] = Field(iconLabel, EDIT_TYPE_ICON_ARRAY, &s_u8Icon, "A", percent, ICONCATEGORY_DEFAULT_ARRAY, 72);
}

// Leaves bActive to the caller, which sets it once everything else is in place.
void vWindow(GROUP_MGR_TEXT title, S32 height, bool bOutside, BOOLEAN (*pKeys)(POPUP_WINDOW *, MSG_KEY_CHANGE *),
             BOOLEAN (*pUpdate)(POPUP_EDIT_WINDOW *), void (*pSave)(void *, U16), void *pData) {
  T_NAV_GROUP_vSetupEditWindow(&s_Window, title, height, s_Fields, pUpdate, pSave, pData, NAV_NO_ITEM);
  s_Window.parent.pKeyHandleFunc = pKeys;
  s_Window.parent.pDestoryFunc = vExitDialog;
  s_Window.bOutside = bOutside ? TRUE : FALSE;
}

U8 u8ChosenIcon() {
  const EDIT_FIELD &f = s_Fields[1];
  const U8 v = static_cast<U8>(s_u8Icon);
  // Reads the list the row holds now, not the full array, because the position counts within that
  // list. A missing list or a position past its end gives icon 0: a char of -1 becomes 255 and
  // fails the test against 72 entries.
  return f.pDisplayList != nullptr && v < f.nDisplayList ? static_cast<const U8 *>(f.pDisplayList)[v] : 0;
}
}  // namespace

void T_NAV_GROUP_vWaypointSettings_Setup(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_GROUP_vRegisterDialogAlone();
  vClick(true);
  T_NAV_GROUP_vEditWaypointSettingsDiag(0);
}

// Takes no lock of its own; the setup function calls it with RES_NAV_DATA held.
void T_NAV_GROUP_vEditWaypointSettingsDiag(U32 /*u32Unused*/) {
  s_u8DefaultWaypointIcon = u8DefaultIcon();
  s_bTurnOnSelectionForMark = bSelectForMark();
  vIconRows(s_u8DefaultWaypointIcon, -1, NAVGRP_Default_Waypoint_Icon);
  // Position in s_StringListDefaultSelect: 0 is Default, 1 is Select.
  s_u8Select = static_cast<char>(s_bTurnOnSelectionForMark ? 1 : 0);
  s_Fields[2] = Field(NAVGRP_New_Waypoint_Icon, EDIT_TYPE_STRING_LIST, &s_u8Select, "L", -1,
                      s_StringListDefaultSelect, 2);
  s_Fields[3] = Field(NAVGRP_Save, EDIT_TYPE_SAVE, nullptr, nullptr, 0, nullptr, 0);
  s_Fields[4] = EDIT_FIELD{};
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  // Seeded with the current settings, so the record is valid before the first update.
  s_Settings = WAYPOINT_SETTINGS{s_u8DefaultWaypointIcon, s_bTurnOnSelectionForMark};
  // With a font height of 20 the window is 4 * 20 + 114 = 194 high.
  vWindow(NAVGRP_Waypoint_Settings, 4 * fh + 114, true, T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys,
          T_NAV_GROUP_vUpdateEditWaypointSettings, T_NAV_GROUP_vSaveWaypointSettings, &s_Settings);
  s_Window.parent.bActive = TRUE;
}

// Changes only the record; the live settings stay as they are until the save.
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pEditWin) {
  auto *rec = static_cast<WAYPOINT_SETTINGS *>(pEditWin->pData);
  rec->u8DefaultWaypointIcon = u8ChosenIcon();
  rec->s_bTurnOnSelection = s_u8Select != 0 ? TRUE : FALSE;
  return TRUE;
}

void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U16 /*nIndex*/) {
  const auto *rec = static_cast<const WAYPOINT_SETTINGS *>(pData);
  s_u8DefaultWaypointIcon = rec->u8DefaultWaypointIcon;
  s_bTurnOnSelectionForMark = rec->s_bTurnOnSelection;
  H_DATABASE_bUpdateEverythingU32(FCID("SWDI"), s_u8DefaultWaypointIcon, P_NORMAL, D_UNSIGNED32, nullptr,
                                  DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("STOS"), s_bTurnOnSelectionForMark, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
  T_NAV_vActivateUpdateHideStatus();
  vClick(true);
}

void T_NAV_GROUP_vSelectWaypointIconForMark(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  posSavedBeforeMark = POINT{0, 0};
  // Fetched before anything is registered, so without a position the key only gives the bad click
  // and no dialog opens. The position is kept for the save callback, which marks there however
  // long the choice takes.
  if (!T_NAV_vGetPosBeforeMark(&posSavedBeforeMark)) {
    vClick(false);
    return;
  }
  T_NAV_GROUP_vRegisterDialogAlone();
  vClick(true);
  s_u8DefaultWaypointIcon = u8DefaultIcon();
  s_u8WaypointIconUsed = s_u8DefaultWaypointIcon;
  vIconRows(s_u8DefaultWaypointIcon, 60, NAVGRP_Icon);
  s_Fields[2] = Field(NAVGRP_Save, EDIT_TYPE_SAVE, nullptr, nullptr, 0, nullptr, 0);
  s_Fields[3] = EDIT_FIELD{};
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  s_IconRecord = WAYPOINT_ICON{s_u8WaypointIconUsed};
  vWindow(NAVGRP_New_Waypoint_Icon, (fh + 15) * 4, false, T_NAV_GROUP_bEditWindowHandleKeys,
          T_NAV_GROUP_vUpdateEditWaypointIcon, T_NAV_GROUP_vSaveWaypointIcon, &s_IconRecord);
  s_bMarkFlag = TRUE;
  s_Window.parent.bActive = TRUE;
}

// For callers with their own save and cancel handling. It starts on the first icon of the list
// instead of the stored default, and neither locks nor registers keys or the layer, so that
// remains with the caller.
void T_NAV_GROUP_vOpenWaypointIconChooser(void (*pSave)(void *, U16), void (*pCancel)(U16)) {
  vIconRows(ICONCATEGORY_DEFAULT_ARRAY[0], 60, NAVGRP_Icon);
  s_Fields[2] = Field(NAVGRP_Save, EDIT_TYPE_SAVE, nullptr, nullptr, 0, nullptr, 0);
  s_Fields[3] = EDIT_FIELD{};
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  s_IconRecord = WAYPOINT_ICON{ICONCATEGORY_DEFAULT_ARRAY[0]};
  T_NAV_GROUP_vSetupEditWindow(&s_Window, NAVGRP_New_Waypoint_Icon, (fh + 15) * 4, s_Fields,
                               T_NAV_GROUP_vUpdateEditWaypointIcon, pSave, &s_IconRecord, NAV_NO_ITEM);
  s_Window.pCancelFunc = pCancel;
  s_Window.parent.bActive = TRUE;
}

BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pEditWin) {
  static_cast<WAYPOINT_ICON *>(pEditWin->pData)->u8WaypointIconUsed = u8ChosenIcon();
  return TRUE;
}

void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U16 /*nIndex*/) {
  const auto *rec = static_cast<const WAYPOINT_ICON *>(pData);
  T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, rec->u8WaypointIconUsed, &posSavedBeforeMark, nullptr);
  // Cleared after use, so that a later mark cannot pick up this position.
  posSavedBeforeMark = POINT{0, 0};
  vClick(true);
}

void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_GROUP_vDrawPopups(pBitmap);
}

// Directory share state for the edit and new-item dialogs.
void T_NAV_GROUP_vOperateShareProperty(BOOLEAN *pbDisabled, U8 *pu8Shared) {
  // Editing of the share state is enabled only when this directory is the root group.
  const U16 dir = s_u16CurrentGroupID;
  switch (T_NAV_GROUP_eKind(dir)) {
    case GMK_GROUP:
      // The record stores the opposite sense, hence the inversion. If no header or route is found,
      // *pu8Shared keeps the caller's value, so it must be set beforehand.
      if (const GROUP_HEADER *h = T_NAV_GROUP_pHeader(dir)) *pu8Shared = h->bWpNotShared ? FALSE : TRUE;
      break;
    case GMK_ROUTE:
      if (const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(dir))) *pu8Shared = r->bRtNotShared ? FALSE : TRUE;
      break;
    default:
      *pu8Shared = TRUE;
      break;
  }
  *pbDisabled = dir == T_NAV_GROUP_DATA_nGetRootGroup() ? FALSE : TRUE;
}
