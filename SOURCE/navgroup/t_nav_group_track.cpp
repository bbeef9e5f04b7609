// The "Edit Track" and "Edit Wakeline" dialogs. A saved track's visibility,
// style and colour are settings bits of the store, not part of its record, so
// saving applies only what changed: a track file is rewritten only for a new
// name. An autopilot track's header carries all four and is written whole.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

// Opens one shared pop-up on a track or wakeline, lets its name, visibility, style and colour be
// edited, and writes them back to the store. Opening copies the record into static buffers, sets
// or clears the footer, binds the rows to the buffers through vFillFields and hands the window an
// update and a save callback. The update callback moves the row values into the working record;
// the save callback applies that record to the slot named by the item id and re-enters the shown
// group. Both dialogs use the same window, rows and values, so opening one overwrites what the
// other left there.
BOOLEAN T_NAV_KORVEL_bIsWakelineUnderNavigation(U32 u32Index);

namespace {
constexpr S16 VALUE_PERCENT = 21;
constexpr size_t TRACK_NAME_FIELD = 19, WAKELINE_NAME_FIELD = 11;
// Shown when no track record is found. Style 4 lies outside the range 1 to 3 that bLineStyle
// accepts, so the colour row starts inactive.
constexpr U8 STYLE_UNSET = 4, COLOR_UNSET = 16;

enum ROW : U32 { ROW_NAME, ROW_VISIBLE, ROW_STYLE, ROW_COLOR, ROW_SAVE, ROW_END };

// One dialog open at a time: the fields and values are shared by both kinds.
POPUP_EDIT_WINDOW s_Window;
// One element more than there are rows: the last stays a blank EDIT_FIELD, as the array goes to
// the window without a count.
EDIT_FIELD s_Fields[ROW_END + 1];
char s_acName[NAV_TRACK_NAME_LEN + 1];
// The rows are given the addresses of these values, so they have to outlive the function that
// opens the dialog. They hold small numbers, not printable characters.
char s_u8Visible, s_u8Style, s_u8Color;
TRACK_INFO s_TrackRecord;
WAKELINE_INFO s_WakelineRecord;
char s_acFooter[2][96];
// A text is a table with one string per language. The footer lines are built at run time, so each
// table gets the same string in every language's place.
const char *s_FooterTables[2][NUMBER_OF_LANGUAGES];
GROUP_MGR_TEXT s_Footer[3] = {nullptr, nullptr, nullptr};

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
const char *Text(GROUP_MGR_TEXT t) { return t[nCurrentLanguage()]; }

// Rebuilds all rows for one kind. Changes to a single row, such as bInactive or nDisplayList, must
// follow this call or they are lost.
void vFillFields(size_t nameLen, GROUP_MGR_EDIT_TYPE style, const char *styleMask, GROUP_MGR_EDIT_TYPE color,
                 const char *colorMask, void (*pStyleHook)(POPUP_EDIT_WINDOW *)) {
  // Only the first 11 places of the 19-character mask are reachable for an autopilot track.
  static const char kNameMask[] = "CCCCCCCCCCCCCCCCCCC";
  for (EDIT_FIELD &f : s_Fields) f = EDIT_FIELD{};
  auto set = [](ROW r, GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value, const char *mask) {
    s_Fields[r] = T_NAV_GROUP_tEditField(name, type, len, value, mask, r == ROW_NAME ? 0 : -1,
                                         r == ROW_SAVE ? 0 : VALUE_PERCENT);
  };
  set(ROW_NAME, NAVGRP_Name, EDIT_TYPE_CHAR, static_cast<U16>(nameLen), s_acName, kNameMask);
  set(ROW_VISIBLE, NAVGRP_Visible, EDIT_TYPE_ICON_VAR, 1, &s_u8Visible, "V");
  // Set after set(), which replaces the whole element; the hook of the style row follows its own
  // set() for the same reason.
  s_Fields[ROW_VISIBLE].pDisplayList = s_IconListShowHide;
  s_Fields[ROW_VISIBLE].nDisplayList = 2;
  set(ROW_STYLE, NAVGRP_Style, style, 1, &s_u8Style, styleMask);
  s_Fields[ROW_STYLE].pHookDataFunc = pStyleHook;
  set(ROW_COLOR, NAVGRP_Color, color, 1, &s_u8Color, colorMask);
  set(ROW_SAVE, NAVGRP_Save, EDIT_TYPE_SAVE, 0, nullptr, nullptr);
}

void vFooter(const char *created, const char *count) {
  // Longer text is cut to 95 characters plus the NUL.
  std::snprintf(s_acFooter[0], sizeof s_acFooter[0], "%s", created);
  std::snprintf(s_acFooter[1], sizeof s_acFooter[1], "%s", count);
  for (size_t i = 0; i < 2; ++i) {
    for (auto &p : s_FooterTables[i]) p = s_acFooter[i];
    s_Footer[i] = s_FooterTables[i];
  }
  s_Footer[2] = nullptr;
}

// A null first entry makes vOpen leave the window without a footer, so an item with no record does
// not show the previous item's lines.
void vClearFooter() {
  std::memset(s_acFooter, 0, sizeof s_acFooter);
  s_Footer[0] = s_Footer[1] = s_Footer[2] = nullptr;
}

bool bLineStyle(U8 style) { return style >= 1 && style <= 3; }

// Expects the rows and the footer to be ready. The height grows with the font: a font height of 20
// gives 8 * 20 + 102 = 262.
void vOpen(GROUP_MGR_TEXT title, BOOLEAN (*pUpdate)(POPUP_EDIT_WINDOW *), void (*pSave)(void *, U16), void *pData,
           U16 id) {
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  T_NAV_GROUP_vSetupEditWindow(&s_Window, title, 8 * fh + 102, s_Fields, pUpdate, pSave, pData, id);
  s_Window.parent.ppStrFooter = s_Footer[0] != nullptr ? s_Footer : nullptr;
}

// Back into the shown group or route on the row that was highlighted.
void vReEnter() {
  // NAV_NO_ITEM means there is no group or route to return to, as when the wakeline dialog was
  // opened outside the manager's menu.
  if (s_u16CurrentGroupID == NAV_NO_ITEM) return;
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, T_NAV_GROUP_u16HighlightedItem());
}

// Adapts T_NAV_GROUP_vExitDialog to the signature of the window's pDestoryFunc.
void vExitDialog(POPUP_WINDOW * /*pWin*/) { T_NAV_GROUP_vExitDialog(); }
}  // namespace

// ---- Edit Track ------------------------------------------------------------------------------

void T_NAV_GROUP_vEditTrack(U32 /*u32Unused*/) {
  // Opens even when the highlighted item is no track or has no record: the name is then empty and
  // the defaults show. T_NAV_GROUP_vSaveTrack checks the id and the record again and saves nothing
  // in that case.
  std::memset(s_acName, 0, sizeof s_acName);
  vClearFooter();
  s_TrackRecord = TRACK_INFO{};
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  U8 visible = 1, style = STYLE_UNSET, color = COLOR_UNSET;
  const TRACK_HEADER *t =
      T_NAV_GROUP_eKind(id) == GMK_TRACK ? T_NAV_pGetTrackHeader(T_NAV_GROUP_u16Index(id)) : nullptr;
  if (t != nullptr) {
    const U16 slot = T_NAV_GROUP_u16Index(id);
    // The stored name need not end in NUL, so its length is bounded by the field; the buffer was
    // zeroed above.
    std::memcpy(s_acName, t->sName, strnlen(t->sName, sizeof t->sName));
    s_TrackRecord.trackHeader = *t;
    char count[64];
    std::snprintf(count, sizeof count, "%d %s", static_cast<int>(t->u16Count), Text(NAVGRP_Trackpoints));
    vFooter(T_NAV_GROUP_sGetCreateTimeText(t->u32DateTime), count);
    visible = T_NAV_bGetTrackVisibility(slot) ? 1 : 0;
    style = static_cast<U8>(T_NAV_nGetTrackStyle(slot));
    color = static_cast<U8>(T_NAV_nGetTrackColor(slot));
  }
  s_u8Visible = static_cast<char>(visible);
  s_u8Style = static_cast<char>(style);
  s_u8Color = static_cast<char>(color);
  vFillFields(TRACK_NAME_FIELD, EDIT_TYPE_TRACKSTYLE, "T", EDIT_TYPE_COLOR, "O", T_NAV_GROUP_vEditTrackStyleChange);
  // Sets the first state of the colour row; T_NAV_GROUP_vEditTrackStyleChange applies the same
  // rule as the style row's hook.
  s_Fields[ROW_COLOR].bInactive = bLineStyle(style) ? FALSE : TRUE;
  vOpen(NAVGRP_Edit_Track, T_NAV_GROUP_bUpdateEditDataTrack, T_NAV_GROUP_vSaveTrack, &s_TrackRecord, id);
  s_Window.parent.bActive = TRUE;
}

// Only the working record changes here, not the store. Each one-character value is taken as a
// number, matching how the dialog filled it, and every entry is accepted.
BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pEditWin) {
  TRACK_INFO &rec = *static_cast<TRACK_INFO *>(pEditWin->pData);
  const EDIT_FIELD *f = pEditWin->pEditFields;
  T_NAV_GROUP_vCopyEditName(rec.trackHeader.sName, sizeof rec.trackHeader.sName, f[ROW_NAME].value_string, TRACK_NAME_FIELD);
  rec.u8TrackVisible = static_cast<U8>(f[ROW_VISIBLE].value_string[0]);
  rec.u8TrackStyle = static_cast<U8>(f[ROW_STYLE].value_string[0]);
  rec.u8TrackColor = static_cast<U8>(f[ROW_COLOR].value_string[0]);
  return TRUE;
}

void T_NAV_GROUP_vSaveTrack(void *pData, U16 nIndex) {
  if (pData == nullptr || T_NAV_GROUP_eKind(nIndex) != GMK_TRACK) return;
  const TRACK_INFO &rec = *static_cast<const TRACK_INFO *>(pData);
  const U16 slot = T_NAV_GROUP_u16Index(nIndex);
  // The header is fetched anew and compared with the edited record, so the checks below run
  // against the store's present state and not the copy made on opening.
  const TRACK_HEADER *t = T_NAV_pGetTrackHeader(slot);
  if (t == nullptr) return;
  // Bytes after the name's end do not count: only a new name rewrites the file.
  if (std::strncmp(t->sName, rec.trackHeader.sName, sizeof t->sName) != 0) {
    // The extra zeroed byte ends a name that fills its whole field.
    char name[NAV_TRACK_NAME_LEN + 1] = {};
    std::memcpy(name, rec.trackHeader.sName, NAV_TRACK_NAME_LEN);
    T_NAV_vRenameTrack(slot, name);
  }
  // Both sides are reduced to 0 or 1 first, so two different nonzero values do not count as a
  // change.
  if ((T_NAV_bGetTrackVisibility(slot) ? 1 : 0) != (rec.u8TrackVisible != 0 ? 1 : 0))
    T_NAV_vSetTrackVisibility(slot, rec.u8TrackVisible != 0 ? TRUE : FALSE);
  if (T_NAV_nGetTrackStyle(slot) != rec.u8TrackStyle) T_NAV_bSetTrackStyle(slot, rec.u8TrackStyle);
  if (T_NAV_nGetTrackColor(slot) != rec.u8TrackColor) T_NAV_bSetTrackColor(slot, rec.u8TrackColor);
  vReEnter();
}

void T_NAV_GROUP_vEditTrackStyleChange(POPUP_EDIT_WINDOW *pEditWin) {
  if (pEditWin == nullptr || pEditWin->pEditFields == nullptr) return;
  EDIT_FIELD *f = pEditWin->pEditFields;
  // Colour can be chosen only for styles 1 to 3; going from 3 to 4 makes the row inactive.
  f[ROW_COLOR].bInactive = bLineStyle(static_cast<U8>(f[ROW_STYLE].value_string[0])) ? FALSE : TRUE;
}

// ---- Edit Wakeline ---------------------------------------------------------------------------

void T_NAV_GROUP_vEditWakeline(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  // Anything but a wakeline within the table is ignored without a note or a click.
  if (T_NAV_GROUP_eKind(id) != GMK_WAKELINE || T_NAV_GROUP_u16Index(id) >= NAV_WAKELINE_SLOTS) return;
  const U16 slot = T_NAV_GROUP_u16Index(id);
  // A wakeline being navigated is refused with a note and the bad click, before any of the shared
  // dialog state is touched.
  if (T_NAV_KORVEL_bIsWakelineUnderNavigation(slot)) {
    T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
    vClick(false);
    return;
  }
  T_NAV_GROUP_vEditSelectedWakeline_Setup(slot, TRUE);
  vClick(true);
}

// Serves the manager's menu and callers outside it. Without bFromManagerMenu the dialog stands
// alone: it forgets the current group, gets its own exit function, registers itself and sets the
// mode.
void T_NAV_GROUP_vEditSelectedWakeline_Setup(U32 u32Index, U32 bFromManagerMenu) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Makes vReEnter do nothing after saving, so a lone dialog does not lead into a group shown
  // earlier.
  if (!bFromManagerMenu) s_u16CurrentGroupID = NAV_NO_ITEM;
  std::memset(s_acName, 0, sizeof s_acName);
  vClearFooter();
  s_WakelineRecord = WAKELINE_INFO{};
  const WAKELINE_HEADER *k = T_NAV_pGetWakelineHeader(u32Index);
  if (k != nullptr) {
    std::memcpy(s_acName, k->sName, strnlen(k->sName, sizeof k->sName));
    s_WakelineRecord.WakelineHeader = *k;
    char count[64];
    std::snprintf(count, sizeof count, "%u %s", static_cast<unsigned>(k->nCount), Text(NAVGRP_Wakeline_Points));
    vFooter(T_NAV_GROUP_sGetCreateTimeText(k->u32DateTime), count);
  }
  s_u8Visible = static_cast<char>(T_NAV_bGetWakelineVisibility(u32Index) ? 1 : 0);
  s_u8Style = static_cast<char>(T_NAV_nGetWakelineStyle(u32Index));
  s_u8Color = static_cast<char>(T_NAV_nGetWakelineColor(u32Index));
  vFillFields(WAKELINE_NAME_FIELD, EDIT_TYPE_WAKELINESTYLE, "P", EDIT_TYPE_WAKELINECOLOR, "R",
              T_NAV_GROUP_vEditWakelineStyleChange);
  // Has to follow vFillFields, which would reset it.
  s_Fields[ROW_COLOR].nDisplayList = 17;
  // An index beyond the table gets no id built from it.
  const U16 id = u32Index < NAV_WAKELINE_SLOTS ? U_NAV_TWR_u16WakelineId(u32Index) : NAV_NO_ITEM;
  vOpen(NAVGRP_Edit_Wakeline, T_NAV_GROUP_bUpdateEditDataWakeline, T_NAV_GROUP_vSaveWakeline, &s_WakelineRecord, id);
  if (!bFromManagerMenu) s_Window.parent.pDestoryFunc = vExitDialog;
  s_Window.parent.bActive = TRUE;
  if (!bFromManagerMenu) {
    // The lone dialogs share one layer draw: the open pop-up over the view.
    T_NAV_GROUP_vRegisterDialogAlone();
    s_GroupMgrMode = MODE_WAKELINE_SETTINGS;
    // The menu path clicks in T_NAV_GROUP_vEditWakeline, so a click here for both would sound
    // twice.
    vClick(true);
  }
}

// Counterpart of T_NAV_GROUP_bUpdateEditDataTrack with the shorter name field; the store stays
// unchanged until the save.
BOOLEAN T_NAV_GROUP_bUpdateEditDataWakeline(POPUP_EDIT_WINDOW *pEditWin) {
  WAKELINE_INFO &rec = *static_cast<WAKELINE_INFO *>(pEditWin->pData);
  const EDIT_FIELD *f = pEditWin->pEditFields;
  T_NAV_GROUP_vCopyEditName(rec.WakelineHeader.sName, sizeof rec.WakelineHeader.sName, f[ROW_NAME].value_string,
            WAKELINE_NAME_FIELD);
  rec.u8WakelineVisible = static_cast<U8>(f[ROW_VISIBLE].value_string[0]);
  rec.u8WakelineStyle = static_cast<U8>(f[ROW_STYLE].value_string[0]);
  rec.u8WakelineColor = static_cast<U8>(f[ROW_COLOR].value_string[0]);
  return TRUE;
}

void T_NAV_GROUP_vSaveWakeline(void *pData, U16 nIndex) {
  // Not an autopilot track, or a slot beyond the table: the store has no
  // record for it, and the flash write must never see a null one.
  if (pData == nullptr || (nIndex & 0xCE00) != 0x4C00 || (nIndex & 0x3F) >= NAV_WAKELINE_SLOTS) {
    log_me("autopilot-track edit: id 0x%04X names no autopilot track, nothing saved", static_cast<unsigned>(nIndex));
    // The shown group is entered again even though nothing was saved.
    vReEnter();
    return;
  }
  const WAKELINE_INFO &rec = *static_cast<const WAKELINE_INFO *>(pData);
  // The low six bits are the slot. For 0x4C05 the mask 0xCE00 leaves 0x4C00, which passes, and the
  // slot is 5; 0x4E05 leaves 0x4E00 and is refused above.
  const U16 slot = nIndex & 0x3F;
  char name[NAV_WAKELINE_NAME_LEN + 1] = {};
  std::memcpy(name, rec.WakelineHeader.sName, NAV_WAKELINE_NAME_LEN);
  T_NAV_vRenameWakeline(slot, name);
  T_NAV_vSetWakelineVisibility(slot, rec.u8WakelineVisible != 0 ? TRUE : FALSE);
  T_NAV_bSetWakelineStyle(slot, rec.u8WakelineStyle);
  T_NAV_bSetWakelineColor(slot, rec.u8WakelineColor);
  // Comes after the four setters, since the record written to flash is the one the store holds
  // now. Unlike for a track, this happens on every save, changed or not.
  if (const WAKELINE *k = T_NAV_pGetWakeline(slot)) T_NAV_NVRAM_vSaveWakeline(k, slot, FALSE);
  // A wakeline just hidden must not stay the one selected by the cursor.
  if (rec.u8WakelineVisible == 0 && T_NAV_nCursorWakeline() == slot) T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
  vReEnter();
}

void T_NAV_GROUP_vEditWakelineStyleChange(POPUP_EDIT_WINDOW *pEditWin) {
  if (pEditWin == nullptr || pEditWin->pEditFields == nullptr) return;
  // The colour row stays active for every style, unlike in the track dialog.
  pEditWin->pEditFields[ROW_COLOR].bInactive = FALSE;
}

void T_NAV_GROUP_vWakelineSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  T_NAV_GROUP_vWaypointSettingsRender(pBitmap, psWindowSpec);
}
