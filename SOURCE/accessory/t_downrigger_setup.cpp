// The downrigger set-up screen's model: the link grid built from and saved
// into the saved masks, the tabs (one per link or unlinked unit, between
// "Links" and "All"), each tab's working copy in the user's depth unit, the
// rows of a unit tab by its mode, and the stepping and texts of each setting.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

using namespace downrigger;

namespace downrigger {
// Opening the screen prunes the saved masks into the link grid, groups the units into tabs and
// loads each tab's working copy from its first unit; the row table then follows the active tab's
// mode. Steps change that working copy, though a reel step can also write the first unit's maximum
// depth record. Saving the grid turns its cells back into masks and builds the tabs again. The
// order matters: the link count is set before the grid is built, the grid before the tabs, and the
// tabs before the rows.
DL_MENU_CTRL s_DLMenuCtrl{NO_STATE, 1, 0, 0, 4, 2, FALSE, FALSE, FALSE};
std::array<DL_TAB_SETTINGS, 9> s_aTabSettings{};
S32 s_s32ModeBoxWidth, s_s32SpeedBoxWidth;
TIMER_INFO *s_pTimeoutTimer;
}  // namespace downrigger

namespace {

constexpr U8 ALL_UNITS = 0x3F;
// A 400 ft reel gives a usable depth of 400 * 0.95 = 380 ft.
constexpr float REEL_USABLE = 0.95f;  // of the reel's length a weight may go down

// Unit 0 is bit 5 (0x20) and unit 5 is bit 0 (0x01), so a unit outweighs all the units after it
// together (0x20 > 0x1F); the tab order relies on this. The index must be 0 to 5.
U8 u8Bit(U32 unit) { return static_cast<U8>(1U << (5 - unit)); }
U8 u8Present() { return s_u8NumDownRiggers > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : s_u8NumDownRiggers; }
U8 u8ValidLinks() { return s_u8ValidNumLinks > 3 ? 3 : s_u8ValidNumLinks; }

UNIT_TYPE eDepthUnit() { return H_DATABASE_CurrentUnits(D_DEPTH); }
// The result is in the unit current at the time of the call, so a stored value goes stale when the
// user changes units, until T_DOWNRIGGER_vRefreshTempSettings loads it again.
float fFromFeet(double ft) { return static_cast<float>(dGenericConvert(ft, U_FEET, eDepthUnit())); }
double dToFeet(float f) { return dGenericConvert(f, eDepthUnit(), U_FEET); }
bool bFeet() { return eDepthUnit() == U_FEET; }

// The rows of a unit tab: the fixed ones, and entries 1-3 by the tab's mode.
struct ROW {
  const char *const *name;
  DL_EDIT_STATE state;
};
// Manual mode needs one row only; the NO_STATE entries hold the fixed length of three and are
// skipped when rows are linked and drawn.
constexpr ROW kManualRows[3] = {{DR_Depth, EDIT_MANUAL_DEPTH}, {nullptr, NO_STATE}, {nullptr, NO_STATE}};
constexpr ROW kCycleRows[3] = {{DR_Upper_Limit, EDIT_UPPER_LIMIT}, {DR_Lower_Limit, EDIT_LOWER_LIMIT},
                               {DR_Cyc_Time, EDIT_CYCLE_TIME}};
constexpr ROW kBottomRows[3] = {{DR_Offset, EDIT_OFFSET}, {DR_Wave, EDIT_WAVE}, {DR_Max_Depth, EDIT_MAX_BOTTOM}};
constexpr ROW kFixedTail[5] = {{DR_PIC, EDIT_PIC},
                               {DR_Spd_Up, EDIT_SPEED_UP},
                               {DR_Spd_Dn, EDIT_SPEED_DOWN},
                               {DR_Park, EDIT_PARK},
                               {DR_Reel, EDIT_REEL}};

// Rebuilds the shared row table in place: the mode row, three rows for the mode, then the fixed
// tail. In manual mode the two hidden rows drop out of the chain, so the depth row's next is
// EDIT_PIC and that row's previous is EDIT_MANUAL_DEPTH.
void vSetRows(const ROW (&mid)[3]) {
  std::array<ROW, 9> rows{};
  rows[0] = {DR_Mode, EDIT_MODE};
  for (int i = 0; i < 3; ++i) rows[1 + i] = mid[i];
  for (int i = 0; i < 5; ++i) rows[4 + i] = kFixedTail[i];
  // Each shown row links to the shown rows around it; the mode row's upper
  // neighbour is the tab row, the reel's lower one the Save box.
  DL_EDIT_STATE prev = TAB_SELECT;
  int last = -1;
  for (int i = 0; i < 9; ++i) {
    DL_TAB_SETTINGS &s = s_aTabSettings[i];
    s.pSettingName = rows[i].name;
    s.eCurState = rows[i].state;
    s.bvalid = rows[i].state != NO_STATE ? TRUE : FALSE;
    s.eNextState = s.ePrevState = NO_STATE;
    if (!s.bvalid) continue;
    s.ePrevState = prev;
    // A row's successor is known only when the next shown row turns up, so it is filled in one
    // shown row late.
    if (last >= 0) s_aTabSettings[last].eNextState = s.eCurState;
    prev = s.eCurState;
    last = i;
  }
  // The mode row is always shown, so last is a valid index here.
  s_aTabSettings[last].eNextState = SAVE_SETTINGS;
}

// A float setting of a tab, by its row.
float *pfSetting(DL_MENU_TAB &t, DL_EDIT_STATE e) {
  // Null for the mode and the integer rows; bStep tests for it before stepping, since bStepFloat
  // uses the pointer unchecked.
  switch (e) {
    case EDIT_MANUAL_DEPTH: return &t.fManualDepth;
    case EDIT_OFFSET: return &t.fOffset;
    case EDIT_WAVE: return &t.fWave;
    case EDIT_MAX_BOTTOM: return &t.fMaxBottom;
    case EDIT_UPPER_LIMIT: return &t.fUpperLimit;
    case EDIT_LOWER_LIMIT: return &t.fLowerLimit;
    case EDIT_PARK: return &t.fParkDepth;
    case EDIT_REEL: return &t.fReel;
    default: return nullptr;
  }
}

// The bounds of a float row in the user's depth unit: {upper, lower}.
struct BOUNDS {
  float hi, lo;
};
BOUNDS Bounds(const DL_MENU_TAB &t, DL_EDIT_STATE e) {
  switch (e) {
    case EDIT_OFFSET: {
      const float f1000 = fFromFeet(1000);
      return {t.fMax < f1000 ? t.fMax : f1000, 0};
    }
    case EDIT_WAVE: return {fFromFeet(20), 0};
    // The least upper limit is one less than the least lower limit below (3 and 4 in feet,
    // otherwise 1 and 2), so pushing the upper limit to one less than the lower never takes it
    // under its own bound.
    case EDIT_UPPER_LIMIT: return {t.fMax, bFeet() ? 3.0f : 1.0f};
    case EDIT_LOWER_LIMIT: return {t.fMax, bFeet() ? 4.0f : 2.0f};
    case EDIT_PARK: return {fFromFeet(50), 0};
    case EDIT_REEL: return {fFromFeet(800), fFromFeet(100)};
    default: return {t.fMax, 0};  // manual depth, max bottom
  }
}

// An integer row of the working copy with its bounds.
struct INT_ROW {
  U32 DOWNRIGGER_CONTROL::*field;
  U32 hi, lo;
  bool bByOne;
};
bool bIntRow(DL_EDIT_STATE e, INT_ROW *p) {
  switch (e) {
    // The initialisers run field, highest, lowest, step by one. The PIC row counts tenths of a
    // volt, so 2 to 12 is 0.2 to 1.2 V.
    case EDIT_CYCLE_TIME: *p = {&DOWNRIGGER_CONTROL::u32CycleTimeSeconds, 999, 5, false}; return true;
    case EDIT_PIC: *p = {&DOWNRIGGER_CONTROL::u32PosIonCtrlVoltsX10, 12, 2, false}; return true;
    case EDIT_SPEED_UP: *p = {&DOWNRIGGER_CONTROL::u32SpeedUp, 5, 1, true}; return true;
    case EDIT_SPEED_DOWN: *p = {&DOWNRIGGER_CONTROL::u32SpeedDown, 5, 1, true}; return true;
    default: return false;
  }
}

// The tab's maximum depth, from its first unit, in the user's unit.
void vRefreshMax(DL_MENU_TAB &t) {
  // The record holds quarter feet, and the integer division drops the fraction: 803 gives 200 ft.
  if (t.pDownrigger[0] != nullptr) t.fMax = fFromFeet(t.pDownrigger[0]->u32MaxDepth / 4);
}

// The first unit's record is written as well as the tab, because vRefreshMax reloads fMax from
// that record before each step and would undo a change made to the tab alone. 370.5 ft is stored
// as 1482 quarter feet.
void vNewMax(DL_MENU_TAB &t, float fFeet) {
  t.fMax = fFromFeet(fFeet);
  if (t.pDownrigger[0] != nullptr) t.pDownrigger[0]->u32MaxDepth = static_cast<U32>(fFeet * 4 + 0.5f);
}

// A longer reel lets the weight go deeper; a shorter one brings the deepest
// depths up to what it reaches.
void vReelChanged(DL_MENU_TAB &t, bool bIncrement) {
  // Comparisons are made in feet, whatever the user's unit, because the record's maximum is in
  // quarter feet.
  const float r = static_cast<float>(dToFeet(t.fReel)) * REEL_USABLE;
  const float maxFt = t.pDownrigger[0] != nullptr ? static_cast<float>(t.pDownrigger[0]->u32MaxDepth) / 4 : 0;
  if (bIncrement) {
    if (r > maxFt) vNewMax(t, r);
    return;
  }
  // With the reel stepped from 400 to 390 ft the usable depth is 370.5 ft, so a maximum bottom
  // depth of 380 ft comes down to 370.5 ft.
  if (r < static_cast<float>(dToFeet(t.fMaxBottom))) t.fMaxBottom = fFromFeet(r);
  if (r < maxFt) vNewMax(t, r);
}

bool bStepFloat(DL_MENU_TAB &t, DL_EDIT_STATE e, float step, bool bIncrement) {
  float *pf = pfSetting(t, e);
  const BOUNDS b = Bounds(t, e);
  const float v = *pf;
  if (bIncrement) {
    const float n = v + step;
    // A step that would reach or pass the bound lands exactly on it, and only a value already
    // there is refused: with a bound of 800, 795 + 10 gives 800 and the next step returns false.
    if (n < b.hi)
      *pf = n;
    else if (v < b.hi)
      *pf = b.hi;
    else
      return false;
    // The lower limit is the deeper one and must stay greater than the upper: raising the upper
    // limit to 20 while the lower is 20 moves the lower to 21.
    if (t.fLowerLimit <= t.fUpperLimit) t.fLowerLimit = t.fUpperLimit + 1;
  } else {
    const float n = v - step;
    // The fraction is dropped before comparing, so a result less than one whole unit past a whole
    // bound snaps to it: with a bound of 3, 5.5 - 2 = 3.5 counts as 3 and gives 3.
    if (static_cast<float>(static_cast<S16>(n)) > b.lo)
      *pf = n;
    else if (v > b.lo)
      *pf = b.lo;
    else
      return false;
    // Lowering the lower limit from 5 to 4 while the upper is 4 moves the upper to 3.
    if (t.fUpperLimit >= t.fLowerLimit) t.fUpperLimit = t.fLowerLimit - 1;
  }
  // This comes after the new value is stored, because vReelChanged reads the reel length from the
  // tab.
  if (e == EDIT_REEL) vReelChanged(t, bIncrement);
  return true;
}

bool bStepInt(DL_MENU_TAB &t, const INT_ROW &r, U32 step, bool bIncrement) {
  U32 &v = t.dlTempSettings.*r.field;
  if (r.bByOne) step = 1;
  if (bIncrement) {
    const U32 n = v + step;
    if (n < r.hi)
      v = n;
    else if (v < r.hi)
      v = r.hi;
    else
      return false;
  } else {
    // The unsigned subtraction can wrap; the cast to S16 turns that into a negative number. 3 - 5
    // becomes -2, which is not greater than the bound 2, so the value is set to 2.
    const S32 n = static_cast<S32>(static_cast<S16>(v - step));
    if (n > static_cast<S32>(r.lo))
      v = static_cast<U32>(n);
    else if (v > r.lo)
      v = r.lo;
    else
      return false;
  }
  if (r.field == &DOWNRIGGER_CONTROL::u32PosIonCtrlVoltsX10) v &= 0xFF;
  return true;
}

bool bStep(U32 step, U8 tab, DL_EDIT_STATE e, bool bIncrement) {
  if (tab >= s_aMenuTabs.size()) return false;
  DL_MENU_TAB &t = s_aMenuTabs[tab];
  // The bounds of several depth rows come from fMax, so it is brought up to date before they are
  // worked out.
  vRefreshMax(t);
  if (e == EDIT_MODE) {
    U32 &m = t.dlTempSettings.u32Mode;
    // The mode does not wrap round: a step beyond either end is refused and nothing changes.
    if (bIncrement ? m >= DL_MODE_BOTTOM_TRACK : m <= DL_MODE_MANUAL) return false;
    m = bIncrement ? m + 1 : m - 1;
    // The rows depend on the mode. They are rebuilt from the active tab, so a mode step is
    // expected to be for that tab.
    T_DOWNRIGGER_vUpdateTabSettings();
    return true;
  }
  INT_ROW r{};
  if (bIntRow(e, &r)) return bStepInt(t, r, step, bIncrement);
  if (pfSetting(t, e) != nullptr) return bStepFloat(t, e, static_cast<float>(step), bIncrement);
  return false;
}

void vName(char (&name)[8], const char *const *pText) {
  // A tab name holds at most seven characters and the terminator; a longer text is cut short.
  std::snprintf(name, sizeof name, "%s", T_DOWNRIGGER_pcText(pText));
}

S32 s32Width(const char *s) {
  return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s)));
}

S32 s32Round(float f) { return static_cast<S32>(std::lround(f)); }

}  // namespace

const char *T_DOWNRIGGER_pcText(const char *const *pText) {
  const int n = nCurrentLanguage();
  // A language number outside the table falls back to the first text.
  return pText[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

void T_DOWNRIGGER_vBuildLinkGrid(void) {
  static const char *const *const kNames[3] = {DR_Link_A, DR_Link_B, DR_Link_C};
  const U8 n = u8Present(), nLinks = u8ValidLinks();
  // Masks outlive the units they name (a unit may go away, the link count
  // fall); a unit no longer present, or already claimed by an earlier link,
  // is dropped here so that no link meets one of its unavailable cells.
  U8 present = 0;
  for (U8 i = 0; i < n; ++i) present |= u8Bit(i);
  U8 taken = 0;
  for (U8 l = 0; l < 3; ++l) {
    U8 &mask = s_aSavedLinks[l + 1];
    // With four units present (0x3C), link A saved as 0x30 and link B as 0x18, A keeps 0x30 and B
    // only 0x08, because unit 2 is already taken.
    const U8 kept = l < nLinks ? static_cast<U8>(mask & present & ~taken) : 0;
    if (kept != mask) log_me("downrigger: link %c drops units 0x%02X no longer in it", 'A' + l, mask & ~kept);
    mask = kept;
    taken |= kept;
  }
  for (U8 l = 0; l < 3; ++l) {
    s_eLinks[l].pLinkName = T_DOWNRIGGER_pcText(kNames[l]);
    // Every cell is reset before any unit is marked, so nothing stays from an earlier grid.
    // Columns without a unit and rows past the link count become DISABLED.
    for (U8 i = 0; i < DL_MAX_DOWNRIGGERS; ++i)
      s_eLinks[l].eLinkStatus[i] = l < nLinks && i < n ? NOT_IN_LINK : DISABLED;
  }
  for (U8 i = 0; i < n; ++i) s_aDownrigger[i].u8LinkNo = 0;
  for (U8 l = 0; l < nLinks; ++l)
    for (U8 i = 0; i < n; ++i)
      if (s_aSavedLinks[l + 1] & u8Bit(i)) {
        T_DOWNRIGGER_vUpdateLinks(l, i);
        // Link numbers count from 1; 0 means that the unit is in no link.
        s_aDownrigger[i].u8LinkNo = static_cast<U8>(l + 1);
      }
  // Entry 0 collects the units in no link. It may also hold bits of absent units, which
  // vUpdateTabs masks off.
  s_aSavedLinks[0] = static_cast<U8>(~taken & ALL_UNITS);
}

void T_DOWNRIGGER_vSaveLinkGrid(void) {
  const U8 n = u8Present(), nLinks = u8ValidLinks();
  s_aSavedLinks = {0, 0, 0, 0};
  for (U8 i = 0; i < n; ++i) s_aDownrigger[i].u8LinkNo = 0;
  U8 linked = 0;
  for (U8 l = 0; l < nLinks; ++l)
    for (U8 i = 0; i < n; ++i)
      if (s_eLinks[l].eLinkStatus[i] == IN_LINK) {
        s_aSavedLinks[l + 1] |= u8Bit(i);
        s_aDownrigger[i].u8LinkNo = static_cast<U8>(l + 1);
        linked |= u8Bit(i);
      }
  s_aSavedLinks[0] = static_cast<U8>(~linked & ALL_UNITS);
  // Tabs are regrouped only after all the masks are complete. This also copies the first unit's
  // settings to the others of its link and reloads the working copies.
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  if (s_bAccessoryUnit && !s_bGatewayUnit) {
    for (U8 i = 0; i < n; ++i) s_aDownrigger[i].bParkPending = s_aDownrigger[i].bMoving = TRUE;
    // The bit is added to the pending set, so steps already waiting there are kept.
    s_nPendingSequence |= SEQ_UPDATE;
  }
}

void T_DOWNRIGGER_vUpdateTabs(BOOLEAN bInit) {
  // A local copy is used because placing a unit clears its bit; the saved masks must survive.
  std::array<U8, 4> masks = s_aSavedLinks;
  // During initialisation all the units are placed, whatever number is present.
  const U8 n = bInit ? DL_MAX_DOWNRIGGERS : u8Present();
  U8 present = 0;
  for (U8 i = 0; i < n; ++i) present |= u8Bit(i);
  for (U8 &m : masks) m &= present;
  vName(s_aMenuTabs[0].tabName, DR_Links);
  s_aMenuTabs[0].u8NumLinks = 0;
  U8 t = 1;
  U8 remaining = n;
  // The last entry is kept free for the "All" tab.
  while (remaining > 0 && t < s_aMenuTabs.size() - 1) {
    // The greatest mask holds the lowest-numbered unit left (unit 1 is the
    // highest bit).
    U8 pick = 0;
    // With A = 0x30 and unlinked units 0x0C, A is picked first and makes tab "12"; then 0x0C gives
    // tab "3" and the 0x04 left gives tab "4". "All" follows at index 4, five tabs in all.
    for (U8 j = 1; j < masks.size(); ++j)
      if (masks[j] > masks[pick]) pick = j;
    if (masks[pick] == 0) break;  // a present unit in no mask: nothing more to place
    DL_MENU_TAB &tab = s_aMenuTabs[t];
    std::memset(tab.tabName, 0, sizeof tab.tabName);
    tab.u8NumLinks = 0;
    U8 k = 0;
    for (U8 i = 0; i < n && remaining > 0; ++i) {
      if (!(masks[pick] & u8Bit(i))) continue;
      DOWNRIGGER_CONTROL &d = s_aDownrigger[i];
      tab.pDownrigger[k] = &d;
      d.u8TabNo = t;
      tab.tabName[k] = static_cast<char>('1' + i);
      // The units of a link move together: each holds the settings of the one before.
      if (k > 0) T_DOWNRIGGER_vCopySettings(&d, tab.pDownrigger[k - 1]);
      ++k;
      masks[pick] = static_cast<U8>(masks[pick] & ~u8Bit(i));
      --remaining;
      if (pick == 0) break;  // an unlinked unit has a tab of its own
    }
    tab.u8NumLinks = k;
    // Pointers left from an earlier grouping are cleared, so a unit that left the link is no
    // longer reached through this tab.
    for (U8 j = k; j < DL_MAX_DOWNRIGGERS; ++j) tab.pDownrigger[j] = nullptr;
    T_DOWNRIGGER_vRefreshTempSettings(t);
    ++t;
  }
  DL_MENU_TAB &all = s_aMenuTabs[t];
  vName(all.tabName, DR_All);
  all.u8NumLinks = 0;
  for (auto &p : all.pDownrigger) p = nullptr;
  s_DLMenuCtrl.u8NumTabs = static_cast<U8>(t + 1);
}

void T_DOWNRIGGER_vRefreshTempSettings(U8 tab) {
  // The "Links" and "All" tabs have no unit to load from, so a null first pointer ends the call.
  if (tab >= s_aMenuTabs.size() || s_aMenuTabs[tab].pDownrigger[0] == nullptr) return;
  DL_MENU_TAB &t = s_aMenuTabs[tab];
  const DOWNRIGGER_CONTROL &d = *t.pDownrigger[0];
  T_DOWNRIGGER_vCopySettings(&t.dlTempSettings, &d);
  // Quarter feet become whole feet before the unit conversion: 1520 gives 380 ft.
  auto f = [](U32 x4) { return fFromFeet(x4 / 4); };
  for (const DL_TAB_DEPTH &k : kTabDepths) t.*k.pfTab = f(d.*k.pu32Record);
  t.fMax = f(d.u32MaxDepth);
}

void T_DOWNRIGGER_vDepthUnitChanged(void) {
  // The tabs hold their depths in the user's unit, and the views draw from
  // them: they are reloaded in the new unit unless the user is editing one.
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  if (s_DLMenuCtrl.bMenuActive || s_DLMenuCtrl.eState == CTRL_DOWNRIGGER) return;
  // The first and last tabs are left out, as they hold no unit settings.
  for (U8 t = 1; t + 1 < s_DLMenuCtrl.u8NumTabs && t < s_aMenuTabs.size(); ++t) T_DOWNRIGGER_vRefreshTempSettings(t);
}

void T_DOWNRIGGER_vUpdateTabSettings(void) {
  const U8 tab = s_DLMenuCtrl.u8activeMenuTab;
  if (tab >= s_aMenuTabs.size()) return;
  switch (s_aMenuTabs[tab].dlTempSettings.u32Mode) {
    case DL_MODE_MANUAL: vSetRows(kManualRows); break;
    case DL_MODE_CYCLE: vSetRows(kCycleRows); break;
    case DL_MODE_BOTTOM_TRACK: vSetRows(kBottomRows); break;
    default: break;  // a unit that is off keeps the rows it had
  }
}

void T_DOWNRIGGER_vResetSetupScreen(void) {
  // Remembered before the flags are cleared below, because the keys are given back and taken again
  // only if the screen was open.
  const bool bWasOpen = s_DLMenuCtrl.bMenuActive != FALSE;
  if (bWasOpen) {
    U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, 0xFFEF);
    U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR);
  }
  U_VIEW_bUnRegisterLayer(DOWNRIGGER_EDIT_LAYER);
  U_VIEW_bUnRegisterLayer(CHART_PLUS_DOWNRIGGER_EDIT_LAYER);
  s_DLMenuCtrl.u8activeMenuTab = 1;
  s_DLMenuCtrl.u8MenuVertPos = s_DLMenuCtrl.u8MenuHorizPos = 0;
  s_DLMenuCtrl.bSaveSettings = s_DLMenuCtrl.bMenuActive = s_DLMenuCtrl.bConfirmActive = FALSE;
  s_DLMenuCtrl.eState = NO_STATE;
  if (bWasOpen) {
    // The view's cursor key went with the dialog's: taken again if a view wants it.
    s_bViewKeysRegistered = FALSE;
    T_DOWNRIGGER_vRegisterViewKeys();
  }
}

void T_DOWNRIGGER_vEditDownriggerSetup(void) {
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  // The keys are taken in two calls whose masks must match those that
  // T_DOWNRIGGER_vResetSetupScreen gives back.
  U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawEditDownrigger, DOWNRIGGER_EDIT_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                        nullptr, nullptr, nullptr);
  const U8 n = u8Present();
  s_DLMenuCtrl.eState = TAB_SELECT;
  s_DLMenuCtrl.u8activeMenuTab = 1;
  s_DLMenuCtrl.u8MenuVertPos = s_DLMenuCtrl.u8MenuHorizPos = 0;
  s_DLMenuCtrl.u8MaxVerticalPos = 4;
  // A provisional count, as if no unit were linked; T_DOWNRIGGER_vUpdateTabs sets the real one.
  s_DLMenuCtrl.u8NumTabs = static_cast<U8>(n + 2);
  // One link for every two units, so five units allow two links and a single unit none. The grid
  // built below reads this count.
  s_u8ValidNumLinks = static_cast<U8>(n / 2);
  s_DLMenuCtrl.bMenuActive = TRUE;
  s_DLMenuCtrl.bConfirmActive = s_DLMenuCtrl.bSaveSettings = FALSE;
  T_DOWNRIGGER_vBuildLinkGrid();
  const char *const *modes[3] = {DR_Manual, DR_Cycle, DR_Bottom_Track};
  S32 widest = 0;
  // The box is sized for the longest mode name in the current language, so it keeps its width as
  // the mode is stepped.
  for (const char *const *m : modes) widest = std::max(widest, s32Width(T_DOWNRIGGER_pcText(m)));
  s_s32SpeedBoxWidth = s32Width(" ") + 4;
  s_s32ModeBoxWidth = widest + s_s32SpeedBoxWidth;
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  T_DOWNRIGGER_vUpdateTabSettings();
  vName(s_aMenuTabs[0].tabName, DR_Links);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BOOLEAN T_DOWNRIGGER_bIncrementCtrlSetting(U32 incrementValue, U8 tab, DL_EDIT_STATE editParam) {
  return bStep(incrementValue, tab, editParam, true) ? TRUE : FALSE;
}

BOOLEAN T_DOWNRIGGER_bDecrementCtrlSetting(U32 decrementValue, U8 tab, DL_EDIT_STATE editParam) {
  return bStep(decrementValue, tab, editParam, false) ? TRUE : FALSE;
}

// Writes the value's text and returns the width of the widest text expected for that row, not of
// this value, so a box keeps its size while the number changes. The caller's buffer must hold 32
// bytes. A row not listed gives an empty text.
S32 T_DOWNRIGGER_s32FormatValueString(float fValue, char *valueStr, DL_EDIT_STATE curCtrl, BOOLEAN bIncludeUnits) {
  const char *units = bIncludeUnits ? H_DATABASE_pcUnitsString(eDepthUnit(), static_cast<U32>(nCurrentLanguage())) : "";
  constexpr size_t N = 32;
  char widest[N] = "";
  valueStr[0] = '\0';
  switch (curCtrl) {
    case EDIT_MANUAL_DEPTH:
    case EDIT_MAX_BOTTOM:
    case EDIT_UPPER_LIMIT:
    case EDIT_LOWER_LIMIT:
    case EDIT_REEL:
      std::snprintf(valueStr, N, "%d%s", static_cast<int>(static_cast<S16>(fValue + 0.5f)), units);
      std::snprintf(widest, N, "800%s", units);
      break;
    case EDIT_OFFSET:
      std::snprintf(valueStr, N, "%d%s", s32Round(fValue), units);
      std::snprintf(widest, N, "-400%s", units);
      break;
    case EDIT_WAVE:
      std::snprintf(valueStr, N, "%d%s", s32Round(fValue), units);
      std::snprintf(widest, N, "-80%s", units);
      break;
    case EDIT_CYCLE_TIME:
      std::snprintf(valueStr, N, bIncludeUnits ? "%dsec" : "%d", static_cast<int>(fValue));
      std::snprintf(widest, N, bIncludeUnits ? "%dsec" : "%d", 999);
      break;
    case EDIT_PIC: {
      const char *volts = bIncludeUnits ? H_DATABASE_pcUnitsString(U_VOLTS, static_cast<U32>(nCurrentLanguage())) : "";
      // The value is in tenths of a volt: 12 is shown as 1.2.
      std::snprintf(valueStr, N, "%.1f%s", s32Round(fValue) * 0.1, volts);
      std::snprintf(widest, N, "1.2%s", volts);
      break;
    }
    case EDIT_SPEED_UP:
    case EDIT_SPEED_DOWN:
      std::snprintf(valueStr, N, "%d", s32Round(fValue));
      std::snprintf(widest, N, "10");
      break;
    case EDIT_PARK:
      // Park depths are stored positive and shown with a minus sign. Testing the rounded value
      // keeps 0.4 from appearing as "-0".
      if (s32Round(fValue) == 0)
        std::snprintf(valueStr, N, "0%s", units);
      else
        std::snprintf(valueStr, N, "-%d%s", s32Round(fValue), units);
      std::snprintf(widest, N, "-50%s", units);
      break;
    default:
      break;
  }
  return s32Width(widest);
}
