// The downrigger views' and set-up screen's keys: in a view the cursor pad
// moves the selection from unit to unit (a link is selected through its first
// unit) and moves the selected unit itself, up and down, until a second passes
// without a key; in the set-up screen it walks the tabs, rows and link grid
// and steps values; the zoom keys change the chart scale of the split view.
// Every key that does nothing is refused with its own click.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "database/h_database.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "t_downrigger_private.h"
#include "view/u_view.h"

using namespace downrigger;

namespace {

// Limits on the scale before the step: zooming in is allowed from 9 upwards and so reaches 8 at
// the lowest, zooming out up to 24 and so reaches 25 at the highest.
constexpr S32 SCALE_MIN_FOR_ZOOM_IN = 9, SCALE_MAX_FOR_ZOOM_OUT = 24;

void vAccept() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void vRefuse() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// A unit is skipped when a lower-numbered unit shares its link.
bool bSkipped(U32 i) {
  // Link number 0 means the unit is in no link, so it is never skipped. With units 0 and 2 both in
  // link 1, unit 2 is skipped and unit 0 stands for the pair.
  const U8 link = s_aDownrigger[i].u8LinkNo;
  if (link == 0) return false;
  for (U32 j = 0; j < i; ++j)
    if (s_aDownrigger[j].u8LinkNo == link) return true;
  return false;
}

// Steps the stored chart scale by one, and only while the split chart and downrigger view is
// shown. Another view, a scale that can't be fetched or one already at its limit gives false,
// which the caller turns into the refusing click.
bool bZoom(bool bIn) {
  S32 scale = 0;
  if (U_VIEW_eCurrentView() != CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY ||
      !H_DATABASE_bFetchS32(FCID("SNCS"), &scale, nullptr, nullptr))
    return false;
  if (bIn ? scale < SCALE_MIN_FOR_ZOOM_IN : scale > SCALE_MAX_FOR_ZOOM_OUT) return false;
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), bIn ? scale - 1 : scale + 1, P_NORMAL);
  return true;
}

}  // namespace

U32 T_DOWNRIGGER_u32CursorStep(U32 u32Count) { return u32Count >= 50 ? 10 : u32Count >= 10 ? 5 : 1; }

BOOLEAN T_DOWNRIGGER_bMoveSelection(BOOLEAN bRight) {
  // The unit count is capped at the array's size, so every index taken modulo n stays inside
  // s_aDownrigger.
  const U32 n = s_u8NumDownRiggers < DL_MAX_DOWNRIGGERS ? s_u8NumDownRiggers : DL_MAX_DOWNRIGGERS;
  if (n == 0) return FALSE;
  // A selection left beyond the present units counts as unit 0. It is only replaced when the
  // search below finds another unit.
  const U32 start = s_u8ActiveDownrigger < n ? s_u8ActiveDownrigger : 0;
  U32 i = start;
  do {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: with n = 4,
    // left from 0 gives (0 + 3) % 4 = 3. With units 0 and 1 in one link, right from 0 passes over
    // 1 and stops at 2. Coming back to the start ends the loop, so a single unit or a single link
    // can't hang it.
    i = bRight ? (i + 1) % n : (i + n - 1) % n;
  } while (i != start && bSkipped(i));
  if (i == start) return FALSE;
  s_u8ActiveDownrigger = static_cast<U8>(i);
  return TRUE;
}

void T_DOWNRIGGER_vRegisterViewKeys(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const bool bWanted = eView == DOWNRIGGER_VIEW_PRIORITY ||
                       (eView == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY && U_VIEW_eCurrentSplit() != SPLIT_RIGHT_WINDOW);
  // Compared with the flag, so calling this again while the same view is shown neither registers
  // nor unregisters the key a second time.
  if (bWanted == (s_bViewKeysRegistered != FALSE)) return;
  if (bWanted)
    U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
  else
    U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR);
  s_bViewKeysRegistered = bWanted ? TRUE : FALSE;
}

namespace {

constexpr S32 CONTROL_TIMEOUT_MS = 1000;

// A step: accepted with a click on the first event of a press, silent on its
// repeats; refused when nothing changed.
void vStepAnswer(bool bChanged, U32 u32Count, bool bMarksEdit) {
  if (!bChanged) {
    vRefuse();
    return;
  }
  if (u32Count != 1) return;
  if (bMarksEdit) s_DLMenuCtrl.bSaveSettings = TRUE;
  vAccept();
}

// ---- Direct control of the selected unit from a view --------------------------------

void vArmTimeout() {
  // The timer is allocated on first use and kept for later keys. Each start gives the full second
  // again, with period 0 making it a one-shot that signals SEMA_TIMEOUT_DR.
  if (s_pTimeoutTimer == nullptr) s_pTimeoutTimer = L_TIMER_Allocate();
  if (s_pTimeoutTimer != nullptr) L_TIMER_Start(s_pTimeoutTimer, CONTROL_TIMEOUT_MS, 0, SEMA_TIMEOUT_DR);
}


// Control ends: the controlled unit's tab goes to the units.
void vEndControl() {
  const DOWNRIGGER_CONTROL &u = s_aDownrigger[s_u8ActiveDownrigger < DL_MAX_DOWNRIGGERS ? s_u8ActiveDownrigger : 0];
  s_DLMenuCtrl.eState = NO_STATE;
  s_bCtrlDownrigger = FALSE;
  T_DOWNRIGGER_vSaveSettings(u.u8TabNo);
}

// Control is a state of the same machine the set-up screen uses. The steps that follow change the
// tab's edited values, not the unit's record, so those values are refreshed first and vEndControl
// saves them later.
void vStartControl(DOWNRIGGER_CONTROL &u) {
  s_DLMenuCtrl.eState = CTRL_DOWNRIGGER;
  s_bCtrlDownrigger = TRUE;
  T_DOWNRIGGER_vRefreshTempSettings(u.u8TabNo);
  vArmTimeout();
  if (u.u32Mode != DL_MODE_CYCLE) return;
  // Where each unit stands in its cycle, so the band moves under it.
  for (U32 i = 0; i < DL_MAX_DOWNRIGGERS; ++i) {
    DOWNRIGGER_CONTROL &d = s_aDownrigger[i];
    // All units of the link move together, so each gets its own offset from its own upper limit.
    // In quarter feet, a depth of 100 with an upper limit of 80 gives 20, which is five feet into
    // the band.
    if (&d == &u || (u.u8LinkNo != 0 && d.u8LinkNo == u.u8LinkNo))
      d.s16CycleOffset = static_cast<U32>(static_cast<S16>(d.u32CurrentDepthFtX4 - d.u32UpperLimit));
  }
}

// Up means shallower: depths and limits shrink, but the bottom-tracking offset grows, since it is
// counted from the bottom. A mode not listed here can't be moved and returns false.
bool bMoveUnit(const DOWNRIGGER_CONTROL &u, bool bUp, U32 step) {
  const U8 tab = u.u8TabNo;
  switch (u.u32Mode) {
    case DL_MODE_CYCLE:
      // The limit leading the movement goes first, the upper one on the way up and the lower one
      // on the way down. If it is refused, && leaves the other untouched, so the band isn't
      // squeezed against a stop.
      if (bUp)
        return T_DOWNRIGGER_bDecrementCtrlSetting(step, tab, EDIT_UPPER_LIMIT) &&
               T_DOWNRIGGER_bDecrementCtrlSetting(step, tab, EDIT_LOWER_LIMIT);
      return T_DOWNRIGGER_bIncrementCtrlSetting(step, tab, EDIT_LOWER_LIMIT) &&
             T_DOWNRIGGER_bIncrementCtrlSetting(step, tab, EDIT_UPPER_LIMIT);
    case DL_MODE_BOTTOM_TRACK:
      return bUp ? T_DOWNRIGGER_bIncrementCtrlSetting(step, tab, EDIT_OFFSET)
                 : T_DOWNRIGGER_bDecrementCtrlSetting(step, tab, EDIT_OFFSET);
    case DL_MODE_MANUAL:
      return bUp ? T_DOWNRIGGER_bDecrementCtrlSetting(step, tab, EDIT_MANUAL_DEPTH)
                 : T_DOWNRIGGER_bIncrementCtrlSetting(step, tab, EDIT_MANUAL_DEPTH);
    default:
      return false;
  }
}

void vViewCursor(const MSG_KEY_CHANGE *pMsg) {
  const U32 n = s_u8NumDownRiggers < DL_MAX_DOWNRIGGERS ? s_u8NumDownRiggers : DL_MAX_DOWNRIGGERS;
  if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
    if (n == 0) {
      vRefuse();
      return;
    }
    // Timer first, then control, then selection: the edited unit is saved while it is still the
    // selected one. Ending control earns the accepting click even when there is no other unit to
    // move to.
    T_DOWNRIGGER_vReleaseControlTimer();
    const bool bEnded = s_DLMenuCtrl.eState == CTRL_DOWNRIGGER;
    if (bEnded) vEndControl();
    const bool bMoved = T_DOWNRIGGER_bMoveSelection(pMsg->cursor == CURSOR_EAST ? TRUE : FALSE) != FALSE;
    if (bEnded || bMoved)
      vAccept();
    else
      vRefuse();
    return;
  }
  if (pMsg->cursor != CURSOR_NORTH && pMsg->cursor != CURSOR_SOUTH) return;
  if (n == 0 || s_u8ActiveDownrigger >= n) {
    vRefuse();
    return;
  }
  DOWNRIGGER_CONTROL &u = s_aDownrigger[s_u8ActiveDownrigger];
  // A key during control only restarts the second; the tab isn't refreshed again, which would
  // disturb the steps already made.
  if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER) {
    vArmTimeout();
  } else {
    if (!u.bDownriggerActive) {
      vRefuse();
      return;
    }
    vStartControl(u);
  }
  // Checked again because a unit can become inactive while it is under control. The key is then
  // refused, and the timeout still ends control.
  if (!u.bDownriggerActive) {
    vRefuse();
    return;
  }
  vStepAnswer(bMoveUnit(u, pMsg->cursor == CURSOR_NORTH, T_DOWNRIGGER_u32CursorStep(pMsg->count)), pMsg->count,
              false);
}

// ---- The set-up screen ---------------------------------------------------------

DL_MENU_CTRL &M() { return s_DLMenuCtrl; }
bool bLinksTab() { return M().u8activeMenuTab == 0; }
// The last tab. The sum is an int, so a tab count of 0 also gives true instead of wrapping.
bool bAllTab() { return M().u8activeMenuTab + 1 >= M().u8NumTabs; }

void vShowTab(U8 tab) {
  M().u8activeMenuTab = tab;
  // The first tab holds the link grid and the last has no rows to enter, so only the tabs between
  // them load values to edit.
  if (tab == 0 || bAllTab()) return;
  T_DOWNRIGGER_vRefreshTempSettings(tab);
  T_DOWNRIGGER_vUpdateTabSettings();
}

// Back to the tab row, asking first about edits not saved.
void vToTabRow() {
  // The state changes before the question is answered; while bConfirmActive is set, bSetupCursor
  // hands every cursor key to bConfirmAnswer.
  M().eState = TAB_SELECT;
  if (M().bSaveSettings) M().bConfirmActive = TRUE;
}

void vSaveGrid() {
  T_DOWNRIGGER_vSaveLinkGrid();
  M().bSaveSettings = FALSE;
  // Saving links can change which units the selection skips. Unit 0 has no lower-numbered unit and
  // so can always be selected.
  s_u8ActiveDownrigger = 0;
  M().u8MenuVertPos = M().u8MenuHorizPos = 0;
}

const DL_TAB_SETTINGS *pRow(DL_EDIT_STATE e) {
  // A row marked not valid is treated as missing. States that aren't rows also give nullptr, and
  // the key is refused.
  for (const DL_TAB_SETTINGS &r : s_aTabSettings)
    if (r.bvalid && r.eCurState == e) return &r;
  return nullptr;
}

// The next cell of the current link row that can be entered, from column
// `from` in direction dir (+1 right, -1 left); 0 when there is none.
U8 u8NextCell(U8 from, int dir) {
  // Rows and columns count from 1 here and the arrays from 0, so the cursor must be on a link row,
  // not on row 0. Going left from column 3 with unit 2 disabled returns 1.
  const DL_LINK_CTRL &l = s_eLinks[M().u8MenuVertPos - 1];
  for (int c = from + dir; c >= 1 && c <= static_cast<int>(DL_MAX_DOWNRIGGERS); c += dir)
    if (l.eLinkStatus[c - 1] != DISABLED) return static_cast<U8>(c);
  return 0;
}

// The answer of the "Save Changes?" box: right is yes, left no.
bool bConfirmAnswer(U32 cursor) {
  // Up and down are refused and leave the box open. A "no" brings back the stored state, by
  // rebuilding the grid or by showing the tab afresh.
  if (cursor != CURSOR_EAST && cursor != CURSOR_WEST) return false;
  M().bConfirmActive = M().bSaveSettings = FALSE;
  if (cursor == CURSOR_EAST) {
    if (bLinksTab())
      vSaveGrid();
    else
      T_DOWNRIGGER_vSaveSettings(M().u8activeMenuTab);
  } else if (bLinksTab()) {
    T_DOWNRIGGER_vBuildLinkGrid();
  } else {
    vShowTab(M().u8activeMenuTab);
  }
  return true;
}

// TRUE when the key did something; steps answer for themselves.
bool bSetupCursor(const MSG_KEY_CHANGE *pMsg, bool *pbAnswered) {
  const U32 c = pMsg->cursor;
  const bool up = c == CURSOR_NORTH, down = c == CURSOR_SOUTH, right = c == CURSOR_EAST, left = c == CURSOR_WEST;
  if (M().bConfirmActive) return bConfirmAnswer(c);
  // At least 1, since it is the divisor when the tabs wrap. With 5 tabs, left from tab 0 gives (0
  // + 4) % 5 = 4.
  const U8 nTabs = M().u8NumTabs > 0 ? M().u8NumTabs : 1;
  switch (M().eState) {
    case TAB_SELECT:
      if (down) {
        if (bLinksTab()) {
          // The grid is rebuilt on entry, so editing starts from the saved links.
          T_DOWNRIGGER_vBuildLinkGrid();
          M().u8MenuVertPos = 1;
          M().eState = LINK_SELECT;
          return true;
        }
        if (bAllTab()) return false;
        M().eState = EDIT_MODE;
        return true;
      }
      if (right || left) {
        vShowTab(static_cast<U8>((M().u8activeMenuTab + (right ? 1 : nTabs - 1)) % nTabs));
        return true;
      }
      return false;
    case LINK_SELECT:
      if (up) {
        // Stepping up from row 1 reaches row 0, the tab row; stepping down to the last position
        // reaches the Save line instead.
        if (--M().u8MenuVertPos == 0) vToTabRow();
        return true;
      }
      if (down) {
        if (++M().u8MenuVertPos >= M().u8MaxVerticalPos) M().eState = LINK_SAVE;
        return true;
      }
      if (right) {
        const U8 cell = u8NextCell(0, +1);
        if (cell == 0) return false;
        M().u8MenuHorizPos = cell;
        M().eState = LINK_EDIT;
        return true;
      }
      return false;
    case LINK_EDIT:
      // A cell is changed by either key in the same way, so up and down don't leave the cell; only
      // left, past the first usable cell, returns to the row's name.
      if (up || down) {
        T_DOWNRIGGER_vUpdateLinks(static_cast<U8>(M().u8MenuVertPos - 1), static_cast<U8>(M().u8MenuHorizPos - 1));
        M().bSaveSettings = TRUE;
        return true;
      }
      if (right || left) {
        const U8 cell = u8NextCell(M().u8MenuHorizPos, right ? +1 : -1);
        if (cell != 0) {
          M().u8MenuHorizPos = cell;
          return true;
        }
        if (right) return false;
        M().u8MenuHorizPos = 0;
        M().eState = LINK_SELECT;
        return true;
      }
      return false;
    case LINK_SAVE:
      if (up) {
        M().u8MenuVertPos = 3;
        M().eState = LINK_SELECT;
        return true;
      }
      if (right) {
        vSaveGrid();
        M().eState = TAB_SELECT;
        return true;
      }
      return false;
    case SAVE_SETTINGS:
      if (up) {
        M().eState = EDIT_REEL;
        return true;
      }
      if (right) {
        T_DOWNRIGGER_vSaveSettings(M().u8activeMenuTab);
        M().bSaveSettings = FALSE;
        M().eState = TAB_SELECT;
        return true;
      }
      return false;
    default: {
      const DL_TAB_SETTINGS *r = pRow(M().eState);
      if (r == nullptr) return false;
      if (up) {
        if (M().eState == EDIT_MODE)
          vToTabRow();
        else
          M().eState = r->ePrevState;
        return true;
      }
      if (down) {
        M().eState = r->eNextState;
        return true;
      }
      // Left and right change the value, by more as the key is held. vStepAnswer has already
      // clicked or stayed silent, so pbAnswered keeps the caller from clicking on every repeat.
      const U32 step = T_DOWNRIGGER_u32CursorStep(pMsg->count);
      const BOOLEAN b = right ? T_DOWNRIGGER_bIncrementCtrlSetting(step, M().u8activeMenuTab, M().eState)
                              : T_DOWNRIGGER_bDecrementCtrlSetting(step, M().u8activeMenuTab, M().eState);
      vStepAnswer(b != FALSE, pMsg->count, true);
      *pbAnswered = true;
      return true;
    }
  }
}

// Goes back one level at a time: from a grid cell to its row, from a row to the tabs with the
// question about unsaved edits, and from the tabs out of the screen.
void vExit() {
  if (M().eState == TAB_SELECT) {
    T_DOWNRIGGER_vResetSetupScreen();
  } else if (bLinksTab() && M().eState == LINK_EDIT) {
    M().u8MenuHorizPos = 0;
    M().eState = LINK_SELECT;
  } else {
    if (bLinksTab()) M().u8MenuVertPos = M().u8MenuHorizPos = 0;
    vToTabRow();
  }
}

}  // namespace

void T_DOWNRIGGER_vControlTimeout(void) {
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  // The state is checked under the lock because a left or right key may have ended control after
  // the timer had already fired; saving again would then touch whichever unit is selected now.
  if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER) vEndControl();
}

void T_DOWNRIGGER_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  // Held for the whole key, so the helpers above work on the units and menu state without locking
  // themselves.
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  switch (pMsg->key) {
    case KEY_BIT_CURSOR: {
      if (pMsg->state != KEY_DOWN) return;
      // The same cursor key serves both uses, and bMenuActive alone decides which one gets it.
      if (!s_DLMenuCtrl.bMenuActive) {
        vViewCursor(pMsg);
        return;
      }
      bool bAnswered = false;
      const bool bDone = bSetupCursor(pMsg, &bAnswered);
      if (bAnswered) return;
      if (bDone)
        vAccept();
      else
        vRefuse();
      return;
    }
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
      if (pMsg->state != KEY_DOWN) return;
      if (bZoom(pMsg->key == KEY_BIT_ZOOM_IN))
        vAccept();
      else
        vRefuse();
      return;
    case KEY_BIT_EXIT:
      if (pMsg->state != KEY_DOWN) return;
      if (!s_DLMenuCtrl.bMenuActive) {
        vRefuse();
        return;
      }
      vExit();
      vAccept();
      return;
    default:
      if (pMsg->state == KEY_DOWN) vRefuse();
      return;
  }
}

void T_DOWNRIGGER_vReleaseControlTimer(void) {
  if (s_pTimeoutTimer == nullptr) return;
  L_TIMER_Stop(s_pTimeoutTimer);
  L_TIMER_Release(s_pTimeoutTimer);
  // Cleared so that a second call returns at once and vArmTimeout allocates a new timer at the
  // next control.
  s_pTimeoutTimer = nullptr;
}
