// The "Edit Waypoint" dialog, opened on a waypoint row of the manager or
// alone over a view from the chart's hot menus: its fields, its check of the
// typed position and its save (in place, or as a copy on the other side of
// the share line), and the icon-category hook of every icon chooser.
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "accessory/t_gateway_nav.h"
#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "nav/u_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

// Position texts as they stood at opening. T_NAV_GROUP_vUpdateEditDataWaypoint compares against
// them to tell whether the position was edited.
char s_strOriginWpLat[32] = {}, s_strOriginWpLon[32] = {};
POPUP_EDIT_WINDOW s_EditWaypointWindow = {};
// The index chosen here selects the entry of kCategories in T_NAV_GROUP_vEditIconCategoryChange,
// so both lists must keep the same order.
const GROUP_MGR_TEXT s_StringListIconCategory[8] = {NAVGRP_Cat_All,        NAVGRP_Cat_Environment, NAVGRP_Cat_Fish,
                                                    NAVGRP_Cat_Recreation, NAVGRP_Cat_Navigation,  NAVGRP_Cat_Supplies,
                                                    NAVGRP_Cat_Alerts,     NAVGRP_Cat_Geometry};

// Index 0 is the lock and 1 the check mark, the reverse of bWpNotShared; the next list is likewise
// the reverse of bHide.
const ICON *const s_IconListShareLock[2] = {&wpt_mngmnt_lock_icon, &wpt_mngmnt_check};
const ICON *const s_IconListShowHide[2] = {&wpt_mngmnt_not_visible_icon, &wpt_mngmnt_visible_icon};

namespace {
constexpr size_t NAME_LEN = 11, POSITION_LEN = 32;
constexpr U8 MOB_STATUS = 3;
// Drops the top two status bits before the comparison with MOB_STATUS: 0x43 becomes 0x03 and
// counts as man overboard.
constexpr U8 LOW_STATUS_BITS = 0x3F;
constexpr double LAT_LIMIT = 80.0, LON_LIMIT = 180.0;

const char *const s_LatMask[3] = {"S 79 99999 ", "S 79 59 999 ", "S 79 59 99 "};
const char *const s_LonMask[3] = {"W 199 99999 ", "W 199 59 999 ", "W 199 59 99 "};
// Fixed when the dialog opens and used for masks, formatting and parsing alike, so a change of the
// setting meanwhile cannot make the typed text be read in another format.
U32 s_u32MaskFormat = F_DD_MM_MMM;

char s_acName[NAME_LEN + 1];
char s_acLat[POSITION_LEN], s_acLon[POSITION_LEN];
// Each holds a small number in one byte, not text: a list index, or 0 or 1 for the two switches.
char s_u8Category, s_u8Icon, s_u8Shared, s_u8Visible;
// The dialog's working record: the update writes the fields into it and the save reads it, so the
// stored waypoint stays untouched until then.
WAYPOINT s_Record;
char s_acCreated[64];
const char *s_CreatedTable[NUMBER_OF_LANGUAGES];
GROUP_MGR_TEXT s_Footer[2] = {s_CreatedTable, nullptr};

// The values index s_Fields. ROW_ICON must directly follow ROW_CATEGORY, because the category hook
// changes the field after the category list, and ROW_END is the empty entry that ends the hook's
// search.
enum ROW : U32 { ROW_NAME, ROW_CATEGORY, ROW_ICON, ROW_SHARED, ROW_VISIBLE, ROW_LAT, ROW_LON, ROW_SAVE, ROW_END };
EDIT_FIELD s_Fields[ROW_END + 1];

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

U32 u32Format() {
  U32 v = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &v, nullptr, nullptr);
  return v;
}

// An icon that is not in the list gets index 0, the same answer as the list's first icon.
U8 u8IndexOf(const U8 *list, U32 n, U8 icon) {
  for (U32 i = 0; i < n; ++i)
    if (list[i] == icon) return static_cast<U8>(i);
  return 0;
}

void vField(ROW r, GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value, const char *mask,
            const void *list = nullptr, U16 n = 0) {
  s_Fields[r] = T_NAV_GROUP_tEditField(name, type, len, value, mask, r == ROW_NAME ? 0 : -1, 0, list, n);
}

// Rebuilds every row at each opening, which also undoes the icon list, text lengths and disabled
// flags left by the last one. It must therefore run before vFillFromWaypoint, which adjusts these
// rows.
void vFillFields() {
  static const char *const kMasks[] = {"L", "A", "V"};
  vField(ROW_NAME, NAVGRP_Name, EDIT_TYPE_CHAR, NAME_LEN, s_acName, "CCCCCCCCCCC");
  vField(ROW_CATEGORY, NAVGRP_Icon_Category, EDIT_TYPE_STRING_LIST, 1, &s_u8Category, kMasks[0],
         s_StringListIconCategory, 8);
  s_Fields[ROW_CATEGORY].pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
  vField(ROW_ICON, NAVGRP_Icon, EDIT_TYPE_ICON_ARRAY, 1, &s_u8Icon, kMasks[1], ICONCATEGORY_DEFAULT_ARRAY, 72);
  vField(ROW_SHARED, NAVGRP_Shared, EDIT_TYPE_ICON_VAR, 1, &s_u8Shared, kMasks[2], s_IconListShareLock, 2);
  vField(ROW_VISIBLE, NAVGRP_Visible, EDIT_TYPE_ICON_VAR, 1, &s_u8Visible, kMasks[2], s_IconListShowHide, 2);
  // The first format takes mask 0 and the last mask 2; s_u32MaskFormat is only ever set within
  // that range, which keeps the index inside both mask tables.
  const U32 m = s_u32MaskFormat - F_DD_DDDDD;
  vField(ROW_LAT, NAVGRP_Latitude, EDIT_TYPE_CHAR, 31, s_acLat, s_LatMask[m]);
  vField(ROW_LON, NAVGRP_Longitude, EDIT_TYPE_CHAR, 31, s_acLon, s_LonMask[m]);
  vField(ROW_SAVE, NAVGRP_Save, EDIT_TYPE_SAVE, 0, nullptr, nullptr);
  s_Fields[ROW_END] = EDIT_FIELD{};
}

// Fills the dialog from a stored waypoint (the ids the caller checked).
void vFillFromWaypoint(const WAYPOINT &w, BOOLEAN bShareDisabled) {
  // Depth and creation time stay zero here; the save of a stored waypoint takes them from the
  // store, and a new waypoint gets its time in T_NAV_GROUP_vNewWaypoint.
  s_Record = WAYPOINT{};
  s_Record.pt = w.pt;
  s_Record.u8Status = w.u8Status & LOW_STATUS_BITS;
  s_Record.bHide = w.bHide;
  s_Record.bWpNotShared = w.bWpNotShared;
  s_Record.u8Icon = w.u8Icon;
  // Copies no terminator of its own, so the callers clear s_acName first; otherwise the tail of a
  // longer earlier name could remain.
  std::memcpy(s_acName, w.sName, sizeof w.sName < NAME_LEN ? sizeof w.sName : NAME_LEN);
  // Icon list: every icon, or the man-overboard icon alone.
  s_u8Category = 0;
  if (w.u8Icon == MOB_ICON) {
    s_Fields[ROW_ICON].pDisplayList = ICONCATEGORY_MOB_ARRAY;
    s_Fields[ROW_ICON].nDisplayList = 1;
    s_u8Icon = 0;
  } else {
    s_u8Icon = static_cast<char>(u8IndexOf(ICONCATEGORY_DEFAULT_ARRAY, 72, w.u8Icon));
  }
  s_Fields[ROW_SHARED].bDisabled = bShareDisabled;
  s_u8Shared = w.bWpNotShared ? 0 : 1;
  s_u8Visible = w.bHide ? 0 : 1;
  POSITION pos{};
  nv_MeterToDegr(&w.pt, &pos);
  const auto fmt = static_cast<NAV_FORMAT_ENUM>(s_u32MaskFormat);
  // Language 0 rather than the user's language, matching the parse of these texts in the update.
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, s_acLat, fmt, 0, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, s_acLon, fmt, 0, IPS_SPACE);
  std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
  std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
  std::memcpy(s_strOriginWpLat, s_acLat, strnlen(s_acLat, sizeof s_strOriginWpLat - 1));
  std::memcpy(s_strOriginWpLon, s_acLon, strnlen(s_acLon, sizeof s_strOriginWpLon - 1));
  // Replaces the general length of 31 with that of the text just formatted.
  s_Fields[ROW_LAT].string_len = static_cast<U16>(std::strlen(s_acLat));
  s_Fields[ROW_LON].string_len = static_cast<U16>(std::strlen(s_acLon));
  // A man-overboard waypoint keeps its icon, visibility and position.
  const BOOLEAN bMob = s_Record.u8Status == MOB_STATUS ? TRUE : FALSE;
  for (ROW r : {ROW_CATEGORY, ROW_ICON, ROW_VISIBLE, ROW_LAT, ROW_LON}) s_Fields[r].bDisabled = bMob;
  // At most 63 characters are copied and the last byte of the static buffer is never written, so
  // the text stays terminated.
  std::strncpy(s_acCreated, T_NAV_GROUP_sGetCreateTimeText(w.u32DateTime), sizeof s_acCreated - 1);
  for (auto &p : s_CreatedTable) p = s_acCreated;
}

void vExitDialog(POPUP_WINDOW * /*pWin*/) { T_NAV_GROUP_vExitDialog(); }

void vOpenWindow(GROUP_MGR_TEXT title, U16 id, bool bOutside) {
  POPUP_EDIT_WINDOW &win = s_EditWaypointWindow;
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  T_NAV_GROUP_vSetupEditWindow(&win, title, (fh + 15) * 10 - 9, s_Fields, T_NAV_GROUP_vUpdateEditDataWaypoint,
                               T_NAV_GROUP_vSaveWaypoint, &s_Record, id);
  win.parent.ppStrFooter = s_Footer;
  if (bOutside) win.parent.pDestoryFunc = vExitDialog;
  // Set last, so the window becomes active only with its footer and exit function in place.
  win.parent.bActive = TRUE;
}

// Both openings: the checks, the fields and the window; FALSE, with the
// caller's refusal, when nothing opened.
bool bOpen(U16 id, bool bOutside) {
  const bool bWaypoint = T_NAV_GROUP_eKind(id) == GMK_WAYPOINT;
  if (T_NAV_bWaypointUsedInRoute(bWaypoint ? id : NAV_NO_ITEM, T_NAV_pGetCurrentRoute())) {
    T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
    return false;
  }
  const WAYPOINT *w = bWaypoint ? T_NAV_GROUP_pWaypoint(id) : nullptr;
  // An id that is no stored waypoint has nothing to edit, and its save would
  // write a waypoint over whatever that slot holds.
  if (w == nullptr) return false;
  const U32 fmt = u32Format();
  // A setting outside the three known formats leaves the previous one in force, at first
  // F_DD_MM_MMM.
  if (fmt >= F_DD_DDDDD && fmt <= F_DD_MM_SS) s_u32MaskFormat = fmt;
  std::memset(s_acName, 0, sizeof s_acName);
  vFillFields();
  BOOLEAN bShareDisabled = TRUE;
  U8 u8Shared = TRUE;
  // Only the disabled flag is used here; whether the row shows shared comes from the waypoint
  // itself.
  T_NAV_GROUP_vOperateShareProperty(&bShareDisabled, &u8Shared);
  // Changing the share state swaps links in the current group, and a dialog over a view has none,
  // so the row is disabled whatever the call above answered.
  if (bOutside) {
    bShareDisabled = TRUE;
    s_u16CurrentGroupID = NAV_NO_ITEM;
  }
  vFillFromWaypoint(*w, bShareDisabled);

  vOpenWindow(NAVGRP_Edit_Waypoint, id, bOutside);
  return true;
}
}  // namespace

void T_NAV_GROUP_vEditWaypoint(U32 /*u32Unused*/) {
  if (!bOpen(T_NAV_GROUP_u16HighlightedItem(), false)) vClick(false);
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (!bOpen(nIndex, true)) return FALSE;
  T_NAV_GROUP_vRegisterDialogAlone();
  vClick(true);
  return TRUE;
}

// A dialog for a new waypoint at the boat, its name the next default name.
void T_NAV_GROUP_vNewWaypoint(U32 /*u32Unused*/) {
  std::memset(s_acName, 0, sizeof s_acName);
  S32 lat = 0, lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // Both coordinates must be fetched and flagged valid; otherwise no dialog opens.
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &bLon, nullptr) || !bLon) {
    T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
    vClick(false);
    return;
  }
  if (!T_NAV_vRoomForWptOrGroup(FALSE)) {
    T_NAV_vSetNavUIError(&NAV_Out_Of_Waypoint_Memory);
    vClick(false);
    return;
  }
  const U32 fmt = u32Format();
  if (fmt >= F_DD_DDDDD && fmt <= F_DD_MM_SS) s_u32MaskFormat = fmt;
  vFillFields();
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  // Longitude goes first, as x. The values are stored unconverted, since a waypoint's point is
  // already in Mercator metres.
  w.pt = POINT{lon, lat};
  U32 icon = 0;
  BOOLEAN bIcon = FALSE;
  // A default icon that is missing, invalid or out of range leaves icon 0 from the empty record.
  if (H_DATABASE_bFetchU32(FCID("SWDI"), &icon, &bIcon, nullptr) && bIcon && icon < NAV_ICON_COUNT)
    w.u8Icon = static_cast<U8>(icon);
  U32 now = 0;
  BOOLEAN bNow = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &now, &bNow, nullptr) || !bNow) now = 0;
  w.u32DateTime = now;
  const char *name = T_NAV_GROUP_pGetDefaultWaypointName();
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  BOOLEAN bShareDisabled = TRUE;
  U8 u8Shared = TRUE;
  T_NAV_GROUP_vOperateShareProperty(&bShareDisabled, &u8Shared);
  w.bWpNotShared = u8Shared ? 0 : 1;
  vFillFromWaypoint(w, bShareDisabled);
  // Has to follow vFillFromWaypoint, which resets the record; the save of a new waypoint has no
  // stored one to take the time from.
  s_Record.u32DateTime = now;
  // No opening texts: the save takes the position from the texts.
  std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
  std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
  vOpenWindow(NAVGRP_Create_New_Waypoint, NAV_NO_ITEM, false);
  s_bNewWaypointCreated = TRUE;
}

// Name, icon and flags go into the record before the position is checked, so a FALSE answer leaves
// it partly updated; the next call writes them again.
BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pEditWin) {
  WAYPOINT &rec = *static_cast<WAYPOINT *>(pEditWin->pData);
  EDIT_FIELD *f = pEditWin->pEditFields;
  std::memset(rec.sName, 0, sizeof rec.sName);
  const size_t n = strnlen(f[ROW_NAME].value_string, NAME_LEN);
  std::memcpy(rec.sName, f[ROW_NAME].value_string, n < sizeof rec.sName ? n : sizeof rec.sName);
  // Trailing blanks are cut but the first character is kept: "DOCK  " becomes "DOCK", while a name
  // of blanks only becomes a single blank, which is refused below.
  for (size_t i = sizeof rec.sName; i > 1 && (rec.sName[i - 1] == ' ' || rec.sName[i - 1] == '\0'); --i)
    rec.sName[i - 1] = '\0';
  const EDIT_FIELD &icon = f[ROW_ICON];
  const U8 v = static_cast<U8>(icon.value_string[0]);
  // The index counts within the list currently shown, which the category hook may have exchanged;
  // an index beyond it leaves the record's icon as it was.
  if (icon.pDisplayList != nullptr && v < icon.nDisplayList) rec.u8Icon = static_cast<const U8 *>(icon.pDisplayList)[v];
  rec.bWpNotShared = f[ROW_SHARED].value_string[0] == 0 ? 1 : 0;
  rec.bHide = f[ROW_VISIBLE].value_string[0] == 0 ? 1 : 0;
  if (rec.sName[0] == ' ' && rec.sName[1] == '\0') return FALSE;
  const char *lat = f[ROW_LAT].value_string, *lon = f[ROW_LON].value_string;
  // Untouched texts keep the stored point exactly, without the rounding of a trip through text.
  // The limits below are skipped too, so a point outside them can still be renamed.
  if (std::strcmp(lat, s_strOriginWpLat) == 0 && std::strcmp(lon, s_strOriginWpLon) == 0) return TRUE;
  POSITION pos{};
  const auto fmt = static_cast<NAV_FORMAT_ENUM>(s_u32MaskFormat);
  if (!U_NAV_bParsePosition(D_POSITION_LAT, lat, &pos.lat, fmt, 0) || pos.lat < -LAT_LIMIT || pos.lat > LAT_LIMIT)
    return FALSE;
  if (!U_NAV_bParsePosition(D_POSITION_LON, lon, &pos.lon, fmt, 0) || pos.lon < -LON_LIMIT || pos.lon > LON_LIMIT) {
    T_NAV_vSetNavUIError(&NAVGRP_Invalid_Longitude);
    return FALSE;
  }
  // Reached only with both coordinates accepted, so a refused text never changes the point.
  nv_DegrToMeter(&pos, &rec.pt);
  return TRUE;
}

namespace {
// The copy starts as a plain waypoint whatever its other status, except that a man-overboard one
// stays man overboard.
WAYPOINT Copy(const WAYPOINT &w) {
  WAYPOINT c = w;
  c.u8Status = w.u8Status == MOB_STATUS ? MOB_STATUS : static_cast<U8>(WAYPOINT_STATUS_WAYPOINT);
  return c;
}

U16 u16AddPublished(WAYPOINT &w) {
  // Switched on just for this add and off again before the result is looked at, so a failed add
  // does not leave it on.
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
  const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
  return id;
}
}  // namespace

void T_NAV_GROUP_vSaveWaypoint(void *pData, U16 nIndex) {
  std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
  std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
  WAYPOINT &rec = *static_cast<WAYPOINT *>(pData);
  // The id the list highlights afterwards; it differs from nIndex when the save creates a
  // waypoint.
  U16 saved = nIndex;
  if (nIndex == NAV_NO_ITEM) {
    s_bNewWaypointCreated = FALSE;
    WAYPOINT w = Copy(rec);
    saved = u16AddPublished(w);
    if (saved == NAV_NO_ITEM) return;
    T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, saved);
  } else {
    // Looked up again, because the waypoint may have gone while the dialog was open; then nothing
    // is written.
    const WAYPOINT *stored = T_NAV_GROUP_pWaypoint(nIndex);
    if (stored == nullptr) return;
    rec.u16Depth = stored->u16Depth;
    rec.u32DateTime = stored->u32DateTime;
    // A changed share state is not written in place: a copy is added under a new id and linked
    // into the current group. The old link goes only after the new one is in, so a failed add or
    // link leaves the old waypoint where it was.
    if (rec.bWpNotShared != stored->bWpNotShared) {
      WAYPOINT w = Copy(rec);
      saved = T_NAV_nAddWaypoint(&w, FALSE);
      if (saved != NAV_NO_ITEM && T_NAV_GROUP_DATA_bAddLink(s_u16CurrentGroupID, saved))
        T_NAV_GROUP_DATA_bRemoveLink(s_u16CurrentGroupID, nIndex);
      T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    } else {
      // Starts from the stored waypoint so that what the dialog does not edit survives, including
      // the status bits that the record has masked off.
      WAYPOINT w = *stored;
      w.bWpNotShared = rec.bWpNotShared;
      w.bHide = rec.bHide;
      w.pt = rec.pt;
      w.u8Icon = rec.u8Icon;
      std::memcpy(w.sName, rec.sName, sizeof w.sName);
      if (!T_GATEWAY_bLocalSupportGroupNavData() && !w.bWpNotShared) U_MESHLANE_u16SendWayPointEdit(nIndex, &w);
      T_NAV_vSaveWaypoint(nIndex, &w, FALSE, FALSE);
    }
  }
  // Enters the directory again with the saved id, so that the list is rebuilt around the result.
  const GROUP_MGR_KIND dir = T_NAV_GROUP_eKind(s_u16CurrentGroupID);
  if (dir == GMK_GROUP)
    T_NAV_GROUP_bEnterGroup(s_u16CurrentGroupID, saved);
  else if (dir == GMK_ROUTE)
    T_NAV_GROUP_bEnterRoute(s_u16CurrentGroupID, saved);
  s_InputState = STATE_ITEM_LIST;
  // The hide flag or the links may have changed, so the table of visible waypoints needs a
  // rebuild.
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vEditIconCategoryChange(POPUP_EDIT_WINDOW *pEditWin) {
  struct CATEGORY {
    const U8 *list;
    U16 n;
  };
  static const CATEGORY kCategories[] = {
      {ICONCATEGORY_DEFAULT_ARRAY, 72},   {ICONCATEGORY_ENVIRONMENT_ARRAY, 16}, {ICONCATEGORY_FISH_ARRAY, 9},
      {ICONCATEGORY_RECREATION_ARRAY, 7}, {ICONCATEGORY_NAVIGATION_ARRAY, 17}, {ICONCATEGORY_SUPPLIES_ARRAY, 5},
      {ICONCATEGORY_ALERTS_ARRAY, 6},     {ICONCATEGORY_GEOMETRY_ARRAY, 7}};
  if (pEditWin == nullptr || pEditWin->pEditFields == nullptr) return;
  // Looks for a category list directly followed by an icon field, which lets one hook serve
  // dialogs with different rows. Testing the next name keeps f[1] off the end entry.
  for (EDIT_FIELD *f = pEditWin->pEditFields; f->name != nullptr && f[1].name != nullptr; ++f) {
    if (f->type != EDIT_TYPE_STRING_LIST || f[1].type != EDIT_TYPE_ICON_ARRAY) continue;
    const U8 v = static_cast<U8>(f->value_string[0]);
    if (v >= sizeof kCategories / sizeof kCategories[0]) return;
    f[1].pDisplayList = kCategories[v].list;
    f[1].nDisplayList = kCategories[v].n;
    // The old index belongs to the previous list: 40 is valid among the 72 default icons but lies
    // beyond the 9 of the fish list.
    f[1].value_string[0] = 0;
    return;
  }
}
