// Key changes while the menu task holds keys: moving the highlight,
// switching tabs, opening and leaving sub-menus and choice lists, confirming
// and running actions, stepping values and writing them back to the data
// store with priority 2, with the click that answers each key and the redraw
// request that follows. Runs in the menu task with the menu lock held.
#include "t_menu_keys.h"
#include "fcid.h"

#include <cmath>

#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "menu_draw_texts.h"
#include "Nmea2k/gui.h"
#include "navinfo/t_nav_infobox.h"
#include "nav/t_nav.h"
#include "startup/t_startup.h"
#include "view/t_view.h"

// The row from which a sub-menu was last opened; EXIT puts the highlight back on it when it leaves
// the sub-menus.
U32 s_u32LastMainMenuIndex;
// Direction of the last cursor press. A release or a turn consults it to decide whether a slider
// was being stepped.
U32 s_u32LastCursorDown;

namespace {

// A valid, non-zero value under this id keeps the MENU key from opening the hot menu.
constexpr FOURCHARID RMNU = FCID("RMNU");
// Time after a north or south key during which east and west are ignored.
constexpr U32 EAST_WEST_HOLD_OFF_MS = 500;
constexpr U32 FIRST_ACCELERATED_COUNT = 20;

void s_vGood(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
// The accepted click only for the first event of a press, not its repeats.
void s_vGoodIfFirst(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->count == 1) s_vGood();
}

// Steps of one cursor event: one up to the 19th repeat, then one more for each.
U32 s_u32Steps(const MSG_KEY_CHANGE *pMsg) {
  // Counts up to 20 give 1 step, 21 gives 2 and 30 gives 11.
  return pMsg->count < FIRST_ACCELERATED_COUNT ? 1u : pMsg->count - (FIRST_ACCELERATED_COUNT - 1);
}

// Null when the index lies outside the list, as with an empty one; callers must test for it.
MENU_ITEM *s_pHighlighted(void) {
  if (s_activeMenuItemIndex < 0 || s_activeMenuItemIndex >= s_numActiveMenuItems ||
      s_activeMenuItemIndex >= MAX_ACTIVE_MENU_ITEMS) {
    return nullptr;
  }
  return s_activeMenuList[s_activeMenuItemIndex];
}

// Relies on the main sub-menu states being consecutive in the enumeration.
bool s_bIsMainSubMenu(ACTIVE_MENU e) { return e >= MAIN_SUB_MENU && e <= MAIN_SUB_MENU_3; }
bool s_bIsSubMenuControl(const MENU_ITEM *p) { return p->control == M_SUB_MENU || p->control == M_SUB_MENU_HOT; }
bool s_bIsActionList(const MENU_ITEM *p) { return p->control == M_ACTION_LIST || p->control == M_ACTION_LIST_SHRUNKEN; }
bool s_bIsSlider(const MENU_ITEM *p) {
  return p->control == M_SLIDER || p->control == M_SLIDER_VARIABLE_STEP || p->control == M_SLIDER_IMMEDIATE;
}

// The choice list of the item, when it is one that opens.
BOOLEAN *s_pbListOpen(MENU_ITEM *p) {
  // Handed out by address, so that opening, closing and testing a list share one lookup; null
  // means the control has no list.
  if (s_bIsSubMenuControl(p)) return &p->parameters.submenu.bIsActive;
  if (s_bIsActionList(p)) return &p->parameters.actionList.bIsActive;
  return nullptr;
}
U32 s_u32Choices(const MENU_ITEM *p) {
  if (s_bIsSubMenuControl(p)) return p->parameters.submenu.numberChoices;
  if (s_bIsActionList(p)) return p->parameters.actionList.numberChoices;
  return 0;
}
bool s_bListOpen(MENU_ITEM *p) {
  const BOOLEAN *pb = s_pbListOpen(p);
  return pb != nullptr && *pb;
}
void s_vCloseList(MENU_ITEM *p) {
  if (BOOLEAN *pb = s_pbListOpen(p)) *pb = FALSE;
  // For these controls u32Val is the highlighted choice, not a stored setting. Zero makes the list
  // open at its first choice.
  p->value.u32Val = 0;
}
void s_vOpenList(MENU_ITEM *p) {
  if (BOOLEAN *pb = s_pbListOpen(p)) *pb = TRUE;
  p->value.u32Val = 0;
}

void s_vCloseConfirm(void) {
  // Layer and flag have to change together: the layer shows the box, while the key handlers go by
  // the flag.
  U_VIEW_bUnRegisterLayer(MENU_LAYER_CONFIRM);
  s_bConfirmActive = FALSE;
}
void s_vOpenConfirm(void) {
  T_MENU_vRegisterLayer(MENU_LAYER_CONFIRM);
  s_bConfirmActive = TRUE;
}

void s_vWrite(FOURCHARID id, DB_DATA_TYPE v) {
  // Zero stands for a control without a store entry, and nothing is written.
  if (id != 0) H_DATABASE_bUpdateValue(id, v, P_NORMAL);
}

// The data-store id of a value control, or 0.
FOURCHARID s_fcid(const MENU_ITEM *p) {
  switch (p->control) {
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
      return p->parameters.slider.FourCharId;
    case M_PROGRESS_BAR:
      return p->parameters.progress.FourCharId;
    case M_NUMERIC_ENTRY:
      return p->parameters.numEntry.FourCharId;
    case M_SELECTION_BOX:
      return p->parameters.selector.FourCharId;
    case M_ANGLE_ADJUST:
      return p->parameters.angleadjust.FourCharId;
    default:
      return 0;
  }
}

// The rows shown by the open menu, and the top of its window. The info,
// floating and single-centred menus keep their own top; the list moves work
// on s_TopMenuItem (or s_TopSubMenuItem), so it is lent to them around a move.
U8 s_u8Rows(void) { return s_activeMenu == QUICK_SETUP_MENU ? QUICK_MENU_WINDOW_ROWS : MENU_WINDOW_ROWS; }

S32 *s_ps32OwnTop(void) {
  switch (s_activeMenu) {
    case INFO_MENU:
      return &s_TopInfoMenuItem;
    case FLOATING_MENU:
      return &s_TopFloatingMenuItem;
    case SINGLE_CENTERED_MENU:
      return &s_TopSingleCenteredMenuItem;
    default:
      return nullptr;
  }
}
S32 *s_ps32MoveTop(void) {
  // Depends on the order of the enumeration from QUICKPANE_SUB_MENU to MAIN_SUB_MENU_3.
  return (s_activeMenu >= QUICKPANE_SUB_MENU && s_activeMenu <= MAIN_SUB_MENU_3) ? &s_TopSubMenuItem : &s_TopMenuItem;
}
void s_vLendTop(void) {
  // Must be paired with s_vTakeBackTop, or the move would be lost for a menu that keeps its own
  // top.
  if (S32 *p = s_ps32OwnTop()) s_TopMenuItem = *p;
}
void s_vTakeBackTop(void) {
  if (S32 *p = s_ps32OwnTop()) *p = s_TopMenuItem;
  // The info menu has a bottom of its own as well, which must follow its top.
  if (s_activeMenu == INFO_MENU) s_BottomInfoMenuItem = s_BottomMenuItem;
}

// With 10 items and 7 rows the top becomes 3; a list that fits starts at 0. The top is set first
// because the bottom update works from it.
void s_vGoToLast(void) {
  const S32 n = s_numActiveMenuItems;
  const S32 rows = s_u8Rows();
  s_activeMenuItemIndex = n - 1;
  S32 *pTop = s_ps32MoveTop();
  *pTop = n > rows ? n - rows : 0;
  T_MENU_vUpdateBottomMenuIndex(static_cast<U8>(rows), pTop);
}
void s_vGoToFirst(void) {
  s_activeMenuItemIndex = 0;
  S32 *pTop = s_ps32MoveTop();
  *pTop = 0;
  T_MENU_vUpdateBottomMenuIndex(s_u8Rows(), pTop);
}

void s_vRemember(S32 index) {
  s_u32LastMainMenuIndex = static_cast<U32>(index);
  // Kept per level too, so that a nested sub-menu can be left to the row it was entered from. A
  // level outside the table is not recorded there.
  if (s_menuLevel >= 0 && s_menuLevel < MAX_MENU_LEVELS) MenuItemRange[s_menuLevel].s32_LastActiveMenuIndex = index;
}

// Opens the sub-menu of a sub-menu item: its only choice, the highlighted
// choice of its open list, or else its list. TRUE when something opened.
bool s_bEnterSubMenu(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg) {
  M_SUB_MENU_PARAMETERS &s = p->parameters.submenu;
  s_bShowMenuList = TRUE;
  // A single choice needs no list and opens at once.
  if (s.numberChoices == 1) {
    s_vGoodIfFirst(pMsg);
    T_MENU_vActivateSubMenu(s.subMenuID);
  } else if (s.bIsActive) {
    // The choices have consecutive sub-menu numbers: a first number of 12 and highlight 2 open 14.
    const S32 id = s.subMenuID + static_cast<S32>(p->value.u32Val);
    T_MENU_vActivateSubMenu(id);
  } else {
    s_vOpenList(p);
    s_vGoodIfFirst(pMsg);
  }
  return true;
}

void s_vCloseMenus(void) { T_MENU_vDoRemoveMenus(FALSE); }

// Runs the function of an action; an info menu is closed first, as the
// action usually opens a window of its own.
void s_vRunAction(M_ACTION_FUNCTION *pFunction) {
  if (s_activeMenu == INFO_MENU) s_vCloseMenus();
  if (pFunction != nullptr) pFunction();
}

// ---- East and west on the controls ---------------------------------------------------------------

void s_vStepNumber(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg, bool bEast, DB_DATA_TYPE &minV, DB_DATA_TYPE &maxV,
                   DB_DATA_TYPE &stepV, U32 n, bool bWrite, bool bWriteAtEnd) {
  const BOOLEAN bMoved =
      bEast ? T_MENU_bIncrementValue(p->DataType, &p->value, &p->unitsValue, p->dataFormat, p->units, &maxV, &stepV, n)
            : T_MENU_bDecrementValue(p->DataType, &p->value, &p->unitsValue, p->dataFormat, p->units, &minV, &maxV,
                                     &stepV, n);
  if (bMoved) {
    s_vGoodIfFirst(pMsg);
  } else {
    s_vBad();
  }
  // bWrite stores each step that moved the value; bWriteAtEnd also stores one that already stood
  // at its limit. Sliders that pass neither are written by s_vCursorKey.
  if (bWrite && (bMoved || bWriteAtEnd)) s_vWrite(s_fcid(p), p->value);
}

// Sets stepValue from the current value before s_vStepNumber uses it, and may lower *pn to 1 near
// a threshold. The STEP_LEVEL constants serve directly as step sizes.
void s_vVariableStep(MENU_ITEM *p, bool bEast, U32 *pn) {
  M_SLIDER_PARAMETERS &s = p->parameters.slider;
  const DATA_FORMAT f = p->dataFormat;
  auto get = [f](const DB_DATA_TYPE &v) {
    return f == DF_FLOAT ? v.fVal : (f == DF_UNSIGNED32 ? static_cast<float>(v.u32Val) : static_cast<float>(v.s32Val));
  };
  const STEP_LEVEL e = T_MENU_eGetStepLevel(get(p->unitsValue), get(s.accelStep1), get(s.accelStep2), pn, bEast);
  if (f == DF_FLOAT) {
    s.stepValue.fVal = static_cast<float>(e);
  } else if (f == DF_UNSIGNED32) {
    s.stepValue.u32Val = static_cast<U32>(e);
  } else {
    s.stepValue.s32Val = static_cast<S32>(e);
  }
}

// Angles wrap within [min, max): max is the same direction as min.
void s_vStepAngle(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg, bool bEast) {
  M_ANGLE_ADJUST_PARAMETERS &a = p->parameters.angleadjust;
  const S64 mn = a.minValue.s32Val;
  const S64 mx = a.maxValue.s32Val;
  // With min 0, max 360 and step 5, east from 358 gives 363 and wraps to 3; west from 2 gives -3
  // and wraps to 357.
  const S64 range = mx - mn;
  // Keeps the remainder below from dividing by zero.
  if (range <= 0) {
    s_vBad();
    return;
  }
  const S64 st = a.stepValue.s32Val;
  if (p->dataFormat == DF_FLOAT) {
    double v = static_cast<double>(p->value.fVal) + static_cast<double>(bEast ? st : -st);
    v = std::fmod(v - static_cast<double>(mn), static_cast<double>(range));
    // fmod, like %, keeps the sign of the dividend, so a step below the minimum needs the range
    // added.
    if (v < 0) v += static_cast<double>(range);
    p->value.fVal = static_cast<float>(v + static_cast<double>(mn));
  } else {
    // Widened to 64 bits so that an unsigned angle can go below zero before it wraps.
    const S64 cur = p->dataFormat == DF_UNSIGNED32 ? static_cast<S64>(p->value.u32Val) : p->value.s32Val;
    S64 v = (cur + (bEast ? st : -st) - mn) % range;
    if (v < 0) v += range;
    v += mn;
    if (p->dataFormat == DF_UNSIGNED32) {
      p->value.u32Val = static_cast<U32>(v);
    } else {
      p->value.s32Val = static_cast<S32>(v);
    }
  }
  // The angle is displayed as it is stored, without a unit conversion.
  p->unitsValue = p->value;
  s_vWrite(a.FourCharId, p->value);
  s_vGoodIfFirst(pMsg);
}

void s_vSelection(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg, bool bEast) {
  M_SELECTION_BOX_PARAMETERS &s = p->parameters.selector;
  // Undoes the shrinking to one row that T_MENU_vHandleCursorKey has just done for the hot menu,
  // so this selector is stepped with the whole list in view.
  if (s.FourCharId == CVAS) s_bShowMenuList = TRUE;
  if (s.numberSelections == 0 || s.pSelectionValueArray == nullptr) {
    s_vBad();
    return;
  }
  // The index stops at 255 even if there are more selections: 10 selections give 9, 300 give 255.
  const U32 last = s.numberSelections - 1 < 0xFF ? s.numberSelections - 1 : 0xFF;
  if (bEast) {
    if (s.CurSelection < last) {
      s_vGoodIfFirst(pMsg);
      ++s.CurSelection;
    } else if (s_bLoopSelections) {
      // Wrapping is for east alone; west stops at the first selection.
      s_vGoodIfFirst(pMsg);
      s.CurSelection = 0;
    } else {
      // Nothing changed at the end of the range, so the store is not written.
      s_vBad();
      return;
    }
  } else {
    if (s.CurSelection == 0) {
      s_vBad();
      return;
    }
    s_vGoodIfFirst(pMsg);
    --s.CurSelection;
  }
  // The store gets the value listed for the selection, not its index.
  p->value.u32Val = s.pSelectionValueArray[s.CurSelection];
  s_vWrite(s.FourCharId, p->value);
}

// An action with confirmation takes two presses: the first opens the box, the second runs it.
// Without confirmation it runs at once.
void s_vActionEast(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg, M_ACTION_FUNCTION *pFunction, BOOLEAN bConfirm) {
  s_bShowMenuList = TRUE;
  if (!bConfirm) {
    s_vRunAction(pFunction);
    return;
  }
  (void)p;
  if (!s_bConfirmActive) {
    s_vOpenConfirm();
    s_vGoodIfFirst(pMsg);
    return;
  }
  // The box goes first, so that the function starts with no confirmation pending.
  s_vCloseConfirm();
  if (pFunction != nullptr) pFunction();
  // Ends the repeat, so that a following press in another direction does not count as a turn.
  s_repeatActive = FALSE;
}

// East takes an action list one stage further with each press: open the list, ask for confirmation
// if the choice wants it, run the choice.
void s_vActionListEast(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg) {
  M_ACTION_LIST_PARAMETERS &a = p->parameters.actionList;
  const bool bShrunken = p->control == M_ACTION_LIST_SHRUNKEN;
  if (!a.bIsActive) {
    // A shrunken list opens without bringing the whole hot menu back.
    if (!bShrunken) s_bShowMenuList = TRUE;
    s_bConfirmActive = FALSE;
    s_vOpenList(p);
    s_vGoodIfFirst(pMsg);
    return;
  }
  s_bShowMenuList = TRUE;
  const U32 choice = p->value.u32Val;
  // A missing function table or an index out of range gives null, and nothing is run.
  M_ACTION_FUNCTION *pFunction =
      (a.pt2Function != nullptr && choice < a.numberChoices) ? a.pt2Function[choice] : nullptr;
  const bool bConfirm = a.bConfirm != nullptr && choice < a.numberChoices && a.bConfirm[choice];
  if (!bConfirm) {
    s_vRunAction(pFunction);
    return;
  }
  if (!s_bConfirmActive) {
    s_vOpenConfirm();
    s_vGoodIfFirst(pMsg);
    return;
  }
  s_vCloseConfirm();
  if (pFunction != nullptr) pFunction();
  if (!bShrunken && s_activeMenu == QUICKPANE_MENU) {
    // The action may have changed what the hot menu lists: open it afresh,
    // without holding EXIT back as a closing would.
    T_MENU_vDoRemoveMenus(FALSE);
    T_MENU_vReleaseExitKey();
    T_MENU_vActivateHotMenu();
  }
}

// The controls whose value east and west step the same way, in opposite
// directions; FALSE for the others.
bool s_bStepValueControl(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg, bool bEast) {
  const U32 n = s_u32Steps(pMsg);
  CONTROL_PARAMETERS &c = p->parameters;
  switch (p->control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
      // The immediate slider is stored at each step that moves it; the plain one waits for
      // s_vCursorKey to store it.
      s_vStepNumber(p, pMsg, bEast, c.slider.minValue, c.slider.maxValue, c.slider.stepValue, n,
                    p->control == M_SLIDER_IMMEDIATE, false);
      return true;
    case M_SLIDER_VARIABLE_STEP: {
      // A copy, because the threshold test may reduce the count.
      U32 n2 = n;
      s_vVariableStep(p, bEast, &n2);
      s_vStepNumber(p, pMsg, bEast, c.slider.minValue, c.slider.maxValue, c.slider.stepValue, n2, false, false);
      return true;
    }
    case M_PROGRESS_BAR:
      s_vStepNumber(p, pMsg, bEast, c.progress.minValue, c.progress.maxValue, c.progress.stepValue, n, true, false);
      return true;
    case M_NUMERIC_ENTRY:
      // East writes even when the entry already stands at its maximum, west just after a move.
      s_vStepNumber(p, pMsg, bEast, c.numEntry.minValue, c.numEntry.maxValue, c.numEntry.stepValue, n, true, bEast);
      return true;
    case M_ANGLE_ADJUST:
      s_vStepAngle(p, pMsg, bEast);
      return true;
    default:
      return false;
  }
}

void s_vEast(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg) {
  // Value controls are finished here; the switch below is for those where east means choose, open
  // or run.
  if (s_bStepValueControl(p, pMsg, true)) return;
  CONTROL_PARAMETERS &c = p->parameters;
  switch (p->control) {
    case M_SELECTION_BOX:
    case M_SELECTION_BUTTONS:
      // Selection buttons share the selection box's parameters layout only
      // in their id; they are stepped as a box when they carry a value array.
      if (p->control == M_SELECTION_BOX) {
        s_vSelection(p, pMsg, true);
      } else {
        s_vBad();
      }
      break;
    case M_ACTION:
      s_vActionEast(p, pMsg, c.action.pt2Function, c.action.confirm);
      break;
    case M_ACTION_EXT:
      s_vActionEast(p, pMsg, c.actionExt.pt2Function, c.actionExt.confirm);
      break;
    case M_SUB_MENU:
      // The item's own function runs before the sub-menu is entered, and the row is remembered
      // while s_activeMenuItemIndex still refers to this list.
      if (c.submenu.pt2Function != nullptr) c.submenu.pt2Function();
      s_vRemember(s_activeMenuItemIndex);
      s_bEnterSubMenu(p, pMsg);
      break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
      s_vActionListEast(p, pMsg);
      break;
    case M_CHECK_LIST:
      if (c.checkList.setCheck != nullptr) c.checkList.setCheck(c.checkList.context);
      break;
    case M_CHECK_BOX:
      s_vGood();
      if (c.checkList.setCheck != nullptr) c.checkList.setCheck(c.checkList.context);
      break;
    default:  // text entry and the hot controls (handled before)
      break;
  }
}

// West steps a value down or goes back: it closes a confirmation box or an open list, and is
// refused on those controls when neither is open.
void s_vWest(MENU_ITEM *p, const MSG_KEY_CHANGE *pMsg) {
  if (s_bStepValueControl(p, pMsg, false)) return;
  CONTROL_PARAMETERS &c = p->parameters;
  switch (p->control) {
    case M_SELECTION_BOX:
      s_vSelection(p, pMsg, false);
      break;
    case M_ACTION:
    case M_ACTION_EXT:
      if (s_bConfirmActive) {
        s_vCloseConfirm();
        s_bShowMenuList = TRUE;
        s_vGoodIfFirst(pMsg);
      } else {
        s_vBad();
      }
      break;
    case M_SUB_MENU:
      s_bShowMenuList = TRUE;
      if (c.submenu.numberChoices == 1 || !c.submenu.bIsActive) {
        s_vBad();
      } else {
        s_vCloseList(p);
        s_vGoodIfFirst(pMsg);
      }
      break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
      s_bShowMenuList = TRUE;
      // The box belongs to the open list's choice, so it closes first; a second press closes the
      // list.
      if (s_bConfirmActive) {
        s_vCloseConfirm();
        s_vGoodIfFirst(pMsg);
      } else if (c.actionList.bIsActive) {
        s_vCloseList(p);
        s_vGood();
      } else {
        s_vBad();
      }
      break;
    default:
      break;
  }
}

// ---- North and south ---------------------------------------------------------------------------------

// Moves the highlight of an open choice list; TRUE when one is open.
bool s_bMoveChoice(MENU_ITEM *p, bool bUp) {
  // The result is true even when the highlight already stands at an end, so that the key does not
  // move on to another row.
  if (p == nullptr || !s_bListOpen(p)) return false;
  U32 &v = p->value.u32Val;
  if (bUp) {
    if (v == 0) {
      s_vBad();
    } else {
      --v;
      s_vGood();
    }
  } else {
    if (v + 1 >= s_u32Choices(p)) {
      s_vBad();
    } else {
      ++v;
      s_vGood();
    }
  }
  return true;
}

void s_vNorthSouthList(bool bNorth) {
  MENU_ITEM *p = s_pHighlighted();
  if (s_bMoveChoice(p, bNorth)) return;
  if (s_numActiveMenuItems <= 0) {
    s_vBad();
    return;
  }
  // Lent after the early returns, so that each path from here reaches s_vTakeBackTop.
  s_vLendTop();
  if (bNorth) {
    // These lists wrap: north from the first row goes to the last, and south from the last row to
    // the first.
    if (s_activeMenuItemIndex <= 0) {
      s_vGoToLast();
      s_vGood();
    } else if (T_MENU_bMoveUpMenuList(s_u8Rows())) {
      s_vGood();
    } else {
      s_vBad();
    }
  } else {
    if (s_activeMenuItemIndex >= s_numActiveMenuItems - 1) {
      s_vGoToFirst();
      s_vGood();
    } else if (T_MENU_bMoveDownMenuList(s_u8Rows())) {
      s_vGood();
    } else {
      s_vBad();
    }
  }
  s_vTakeBackTop();
}

// The focus is either on the tab bar or in the list. Instead of wrapping, leaving the list at
// either end puts the focus on the tab bar, and the next north or south enters the list again.
void s_vNorthSouthMain(bool bNorth) {
  if (!s_bMenuItemActive) {
    // Focus on the tab bar: into the list from its far end.
    if (s_numActiveMenuItems <= 0) {
      s_vBad();
      return;
    }
    s_bMenuItemActive = TRUE;
    if (bNorth) {
      s_vGoToLast();
    } else {
      s_vGoToFirst();
    }
    s_vGood();
    return;
  }
  MENU_ITEM *p = s_pHighlighted();
  if (s_bMoveChoice(p, bNorth)) return;
  if (bNorth) {
    if (s_activeMenuItemIndex <= 0) {
      s_bMenuItemActive = FALSE;
      s_activeMenuItemIndex = 0;
      s_TopMenuItem = 0;
    } else {
      T_MENU_bMoveUpMenuList(MENU_WINDOW_ROWS);
    }
  } else {
    if (s_activeMenuItemIndex >= s_numActiveMenuItems - 1) {
      s_bMenuItemActive = FALSE;
      s_activeMenuItemIndex = 0;
      s_TopMenuItem = 0;
      T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopMenuItem);
    } else {
      T_MENU_bMoveDownMenuList(MENU_WINDOW_ROWS);
    }
  }
  s_vGood();
}

void s_vNextTab(bool bEast) {
  // Keeps the search inside the tab array even if s_lastTabIndex is larger.
  const S32 last = s_lastTabIndex < MENU_NUM_TABS ? s_lastTabIndex : MENU_NUM_TABS - 1;
  if (last < 0) return;
  S32 t = s_activeTab;
  // Skips inactive tabs and wraps at the ends: with last 4, east from tab 4 tries 0 next. After
  // last + 1 tries the search is back where it started, so it ends even when no tab is active.
  for (S32 k = 0; k <= last; ++k) {
    t = bEast ? (t >= last ? 0 : t + 1) : (t <= 0 ? last : t - 1);
    if (s_mainMenuTabs[t].bTabActive) break;
  }
  s_activeTab = t;
  s_activeMenuItemIndex = 0;
  s_TopMenuItem = 0;
  s_currentTopOffset = 0;
  s_vGood();
  // The list must be rebuilt first, as the loop below works on the new tab's items.
  T_MENU_vUpdateActiveMenuList();
  // The new tab's values are shown fresh.
  for (S16 i = 0; i < s_numActiveMenuItems; ++i) T_MENU_vUpdateDisplayStrings(s_activeMenuList[i], TRUE);
}

// ---- The keys -----------------------------------------------------------------------------------------

void s_vInfoKey(const MSG_KEY_CHANGE *pMsg) {
  MENU_ITEM *p = s_pHighlighted();
  if (s_activeMenu == INFO_MENU) {
    s_vGood();
    s_vCloseMenus();
    return;
  }
  if (s_activeMenu == FLOATING_MENU && p != nullptr && p->control == M_ANGLE_ADJUST) {
    s_vGood();
    // Read while the menu is still open and called after it has closed.
    M_ACTION_FUNCTION *pInfo = p->parameters.angleadjust.fnCbOnInfo;
    s_vCloseMenus();
    if (pInfo != nullptr) pInfo();
    return;
  }
  bool bHandled = false;
  if (p != nullptr) {
    CONTROL_PARAMETERS &c = p->parameters;
    if (s_bReadoutMenuActivate) {
      // Inside the readout sub-menu INFO switches the item's check; above it, INFO opens the
      // sub-menu that the GUI names for this row.
      if (GUI_vGetReadoutSubMenuStatus()) {
        if (c.checkList.setCheck != nullptr && (p->control == M_CHECK_LIST || p->control == M_CHECK_BOX)) {
          c.checkList.setCheck(c.checkList.context);
        }
      } else {
        s_vRemember(s_activeMenuItemIndex);
        const char *(*pName)[NUMBER_OF_LANGUAGES] = nullptr;
        GUI_pGetCurrentItemName(static_cast<U32>(s_activeMenuItemIndex), &pName);
        if (pName != nullptr) T_MENU_vActiveSubMenuByMenuName(pName);
      }
      bHandled = true;
    } else if (p->control == M_CHECK_LIST) {
      // A check list without a callback counts as not handled and gets the refusing click.
      if (c.checkList.setCheck != nullptr) {
        c.checkList.setCheck(c.checkList.context);
        bHandled = true;
      }
    } else if (p->control == M_ACTION_HOT) {
      if (c.action.pt2Function != nullptr) c.action.pt2Function();
      bHandled = true;
    } else if (p->control == M_SUB_MENU_HOT) {
      if (c.submenu.pt2Function != nullptr) c.submenu.pt2Function();
      s_bEnterSubMenu(p, pMsg);
      bHandled = true;
    } else if (p->control == M_CHECK_BOX) {
      if (c.checkList.setCheck != nullptr) c.checkList.setCheck(c.checkList.context);
      bHandled = true;
    }
  }
  if (bHandled) {
    s_vGood();
  } else {
    s_vBad();
  }
}

// Repeated presses lead from no menu to the hot menu, on to the main menu, and then close it.
void s_vMenuKey(void) {
  switch (s_activeMenu) {
    case NO_MENU: {
      U32 u32Remote = 0;
      BOOLEAN bValid = FALSE;
      // A failed fetch or an invalid value counts as no remote menu, so the key still works
      // without that data.
      if (H_DATABASE_bFetchU32(RMNU, &u32Remote, &bValid, nullptr) && bValid && u32Remote != 0) {
        T_NAV_vSetNavUINote(&Remote_menu_open, nullptr, FALSE);
        s_vBad();
      } else {
        T_MENU_vActivateHotMenu();
        s_vGood();
      }
      break;
    }
    case QUICKPANE_MENU:
      // An unanswered confirmation is dropped together with the hot menu instead of being carried
      // into the main menu.
      if (s_bConfirmActive) {
        s_vCloseMenus();
      } else {
        T_MENU_vActivateMainMenu();
      }
      s_vGood();
      break;
    case MAIN_MENU:
    case QUICKPANE_SUB_MENU:
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
      GUI_vResetReadoutSubMenuStatus();
      s_vCloseMenus();
      s_vGood();
      break;
    case INFO_MENU:
    case FLOATING_MENU:
    case INFO_SUB_MENU:
      s_vBad();
      break;
    default:
      break;
  }
  GUI_vResetReadoutSubMenuStatus();
  s_bReadoutMenuActivate = FALSE;
}

// Closes a confirmation box or an open choice list; TRUE when there was one.
bool s_bCloseBoxOrList(bool bSubMenuOrActionListOnly) {
  if (s_bConfirmActive) {
    s_vCloseConfirm();
    return true;
  }
  MENU_ITEM *p = s_pHighlighted();
  if (p == nullptr || !s_bListOpen(p)) return false;
  // In the main menu the list of a hot sub-menu is not closed on its own; EXIT goes on to the tab
  // bar there.
  if (bSubMenuOrActionListOnly && p->control == M_SUB_MENU_HOT) return false;
  s_vCloseList(p);
  return true;
}

// EXIT undoes one thing at a time: a confirmation box, then an open list, then a sub-menu level or
// the menu itself.
void s_vExitKey(void) {
  s_bMenuHidden = FALSE;
  // Saved first, because the quick set-up branch changes s_activeMenu while the switch must go by
  // the state at the key press.
  const ACTIVE_MENU eState = s_activeMenu;
  if (s_bQuickConfigMenuDisplayed) {
    T_STARTUP_vRemoveQuickConfigMenu();
    U_VIEW_bUnRegisterLayer(MENU_LAYER_QUICK);
    s_bQuickConfigMenuDisplayed = FALSE;
    T_MENU_vSetActiveMenu(NO_MENU);
  }
  switch (eState) {
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
    case QUICKPANE_SUB_MENU:
    case INFO_SUB_MENU: {
      const S32 level = s_menuLevel;
      MENU_ITEM *p = s_pHighlighted();
      if (p != nullptr && p->control == M_SELECTION_BOX) s_bReadoutMenuActivate = FALSE;
      if (s_bCloseBoxOrList(false)) break;
      // level - 1 is used as an index below, so a level without a saved entry closes everything
      // instead.
      if (level < 1 || level > MAX_MENU_LEVELS) {
        s_vCloseMenus();
        break;
      }
      // Back one level, to the row and window it had.
      const MENU_ITEM_RANGE &r = MenuItemRange[level - 1];
      if (s_bIsMainSubMenu(eState)) {
        s_BottomMenuItem = r.s32_BottomMenuItem;
        s_TopSubMenuItem = r.s32_TopMenuItem;
        GUI_vUpdateReadoutMenuItems();
        if (level == 1) s_u32LastMainMenuIndex = static_cast<U32>(MenuItemRange[0].s32_LastActiveMenuIndex);
      }
      s_activeMenuItemIndex = r.s32_LastActiveMenuIndex;
      // Leaving level 2 gives 1, the index whose range entry was just read and whose calling menu
      // is taken next.
      s_menuLevel = level - 1;
      const ACTIVE_MENU eBack = s_callingMenu[s_menuLevel];
      s_callingMenu[s_menuLevel] = NO_MENU;
      T_MENU_vSetActiveMenu(eBack);
      if (!s_bIsMainSubMenu(eBack)) {
        U_VIEW_bUnRegisterLayer(MENU_LAYER_SUB);
        // Replaces the index set above: outside the main sub-menus the row comes from
        // s_u32LastMainMenuIndex.
        s_activeMenuItemIndex = static_cast<S32>(s_u32LastMainMenuIndex);
      }
      // Comes last because the list depends on the menu that is active now.
      T_MENU_vUpdateActiveMenuList();
      break;
    }
    case QUICKPANE_MENU:
    case INFO_MENU:
    case FLOATING_MENU:
    case SINGLE_CENTERED_MENU: {
      if (s_bCloseBoxOrList(false)) break;
      M_ACTION_FUNCTION *pExit = nullptr;
      // The handler is looked up while s_activeFloatingMenu still names the menu, and runs once
      // the menu is closed.
      if (eState == FLOATING_MENU && s_activeFloatingMenu >= 0 && s_activeFloatingMenu < NUM_FLOATING_MENUS) {
        pExit = s_floatingMenus[s_activeFloatingMenu].ExitKeyHandler;
      }
      s_vCloseMenus();
      if (pExit != nullptr) pExit();
      break;
    }
    case MAIN_MENU:
      if (s_bConfirmActive) {
        s_vCloseConfirm();
      } else if (!s_bMenuItemActive) {
        // On the tab bar EXIT closes the main menu; from a row with nothing open it first returns
        // to the tab bar.
        s_vCloseMenus();
      } else if (!s_bCloseBoxOrList(true)) {
        s_bMenuItemActive = FALSE;
        s_activeMenuItemIndex = 0;
        s_TopMenuItem = 0;
        T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &s_TopMenuItem);
      }
      break;
    default:
      break;
  }
  s_vGood();
  GUI_vResetReadoutSubMenuStatus();
}

// A floating menu's own handler comes first, then the waypoint and route rows of the info menu;
// elsewhere the key is refused.
void s_vGoToKey(void) {
  bool bDone = false;
  if (s_activeMenu == FLOATING_MENU && s_activeFloatingMenu >= 0 && s_activeFloatingMenu < NUM_FLOATING_MENUS &&
      s_floatingMenus[s_activeFloatingMenu].GoToKeyHandler != nullptr) {
    s_floatingMenus[s_activeFloatingMenu].GoToKeyHandler();
    bDone = true;
  } else if (s_activeMenu == INFO_MENU) {
    const MENU_ITEM *p = s_pHighlighted();
    // The row is recognised by its priority, so those items must stay within this range of the
    // enumeration.
    if (p != nullptr && p->priority >= MENU_GO_TO_WAYPOINT && p->priority <= MENU_GOTO_ROUTE4) {
      T_NAV_vGoToWaypointInMenu();
      U_MENU_vClearMenus();
      bDone = true;
    }
  }
  if (!bDone) s_vBad();
}

bool s_bIsEastWest(U32 cursor) { return cursor == CURSOR_EAST || cursor == CURSOR_WEST; }

void s_vCursorKey(MSG_KEY_CHANGE *pMsg) {
  MENU_ITEM *p = s_pHighlighted();
  const U32 dir = pMsg->cursor;
  const bool bPress = pMsg->state == KEY_DOWN;
  // The hot controls take east and west themselves.
  if (bPress && p != nullptr && s_bIsEastWest(dir) && (p->control == M_ACTION_HOT || p->control == M_SUB_MENU_HOT)) {
    // West does nothing on a hot control, and east runs a hot action just while the whole list is
    // shown.
    if (dir == CURSOR_EAST) {
      if (p->control == M_SUB_MENU_HOT) {
        if (p->parameters.submenu.pt2Function != nullptr) p->parameters.submenu.pt2Function();
        s_bEnterSubMenu(p, pMsg);
        s_vGood();
      } else if (s_bShowMenuList && p->parameters.action.pt2Function != nullptr) {
        p->parameters.action.pt2Function();
      }
    }
    return;
  }
  // A slider's value reaches the store when the key is let go, when the
  // direction changes during a repeat, and at every step of an immediate one.
  const bool bRelease = pMsg->state == KEY_UP;
  const bool bTurn = bPress && s_repeatActive && dir != s_u32LastCursorDown;
  const bool bImmediate = bPress && p != nullptr && p->control == M_SLIDER_IMMEDIATE;
  // Tests the previous direction, so it must run before s_u32LastCursorDown is updated. On a turn
  // the value stored is the one reached before the new step.
  if ((bRelease || bTurn || bImmediate) && s_bIsEastWest(s_u32LastCursorDown) && p != nullptr && s_bIsSlider(p)) {
    s_vWrite(s_fcid(p), p->value);
  }
  if (bRelease) {
    s_repeatActive = FALSE;
    return;
  }
  if (!bPress) return;
  // Set before the key is handled, because a confirmed action clears s_repeatActive again.
  s_repeatActive = TRUE;
  s_u32LastCursorDown = dir;
  T_MENU_vHandleCursorKey(pMsg);
}

// Step 8: slider and angle steps ask for a normal (merged) redraw, every
// other key for one at once.
void s_vRequestRedraw(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->state != KEY_DOWN) return;
  // Looked up after the key was handled, so the row highlighted now decides.
  const MENU_ITEM *p = s_pHighlighted();
  if (p == nullptr) {
    // The menus may just have closed: their layers go at the next drawing.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return;
  }
  const bool bEastWest = pMsg->key == KEY_BIT_CURSOR && s_bIsEastWest(pMsg->cursor);
  // A slider with variable steps merges its redraws for east and west alone, the other three
  // controls for any key.
  if (p->control == M_SLIDER || p->control == M_SLIDER_IMMEDIATE || p->control == M_ANGLE_ADJUST ||
      (p->control == M_SLIDER_VARIABLE_STEP && bEastWest)) {
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else {
    T_VIEW_vRequestExpeditedViewUpdate();
  }
}

}  // namespace

// Carries out one cursor press: north and south move the highlight, east and west act on the
// highlighted row or change the tab.
void T_MENU_vHandleCursorKey(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return;
  const U32 dir = pMsg->cursor;
  if (dir == CURSOR_NORTH || dir == CURSOR_SOUTH) {
    // North and south hand over s_timer itself, east and west a copy, so that their test cannot
    // disturb the stamp the hold-off is measured from.
    L_TIMER_GetElapsed(&s_timer);
    // An open confirmation box keeps the highlight on its row, since the answer applies to that
    // item.
    if (s_bConfirmActive) {
      s_vBad();
      return;
    }
    s_bShowMenuList = TRUE;
    const bool bNorth = dir == CURSOR_NORTH;
    switch (s_activeMenu) {
      case QUICK_SETUP_MENU:
      case QUICKPANE_MENU:
      case QUICKPANE_SUB_MENU:
      case MAIN_SUB_MENU:
      case MAIN_SUB_MENU_1:
      case MAIN_SUB_MENU_2:
      case MAIN_SUB_MENU_3:
      case INFO_MENU:
      case FLOATING_MENU:
      case INFO_SUB_MENU:
        s_vNorthSouthList(bNorth);
        break;
      case MAIN_MENU:
        s_vNorthSouthMain(bNorth);
        break;
      default:  // the single-centred menu shows one item: nothing to move
        return;
    }
    if (s_bReadoutMenuActivate) GUI_vRegisterReadoutSubMenuItems(static_cast<U32>(s_activeMenuItemIndex));
    return;
  }
  if (dir != CURSOR_EAST && dir != CURSOR_WEST) return;  // diagonals do nothing
  U32 u32Stamp = s_timer;
  // A press 300 ms after the stamp is dropped without a click; from 500 ms on it is handled.
  if (L_TIMER_GetElapsed(&u32Stamp) < EAST_WEST_HOLD_OFF_MS) return;
  const bool bEast = dir == CURSOR_EAST;
  if (s_activeMenu == MAIN_MENU && !s_bMenuItemActive) {
    s_vNextTab(bEast);
    return;
  }
  // The hot menu shrinks to its active row while a value is stepped; handlers that need the list
  // set s_bShowMenuList again.
  if (s_activeMenu == QUICKPANE_MENU && s_bShowMenuList) s_bShowMenuList = FALSE;
  MENU_ITEM *p = s_pHighlighted();
  if (p == nullptr) {
    s_vBad();
    return;
  }
  if (bEast) {
    s_vEast(p, pMsg);
  } else {
    s_vWest(p, pMsg);
  }
}

// Entry point for key events. The order of the checks matters, as an earlier one can end the
// handling before the later ones see the key.
void T_MENU_vHandleKeyChange(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return;
  // 1. The EXIT hold-back after the menus closed.
  if (s_pExitTimer != nullptr) {
    // EXIT is swallowed while the hold-back runs; any other key ends the hold-back and is then
    // handled as usual.
    if (pMsg->key == KEY_BIT_EXIT) return;
    T_MENU_vReleaseExitKey();
    L_SEMA_SetPending(SEMA_TIMER_EXIT_KEY);
  }
  // 2. Hidden menus take no key but EXIT.
  if (s_bMenuHidden && pMsg->key != KEY_BIT_EXIT) {
    s_vRequestRedraw(pMsg);
    return;
  }
  // 3. MENU.
  if (pMsg->key == KEY_BIT_MENU) {
    // MENU is taken before the test for an open menu, since it is the key that opens one.
    if (pMsg->state != KEY_DOWN) return;
    s_vMenuKey();
    s_vRequestRedraw(pMsg);
    return;
  }
  // 4. No menu open: nothing else is ours.
  if (s_activeMenu == NO_MENU) {
    s_vRequestRedraw(pMsg);
    return;
  }
  // 5. to 7.
  switch (pMsg->key) {
    case KEY_BIT_CURSOR:
      // Releases are passed on for the cursor too, because a slider is stored when its key is let
      // go; the other keys act on the press alone.
      s_vCursorKey(pMsg);
      break;
    case KEY_BIT_EXIT:
      if (pMsg->state != KEY_DOWN) return;
      s_vExitKey();
      break;
    case KEY_BIT_GOTO:
      if (pMsg->state != KEY_DOWN) return;
      s_vGoToKey();
      break;
    case KEY_BIT_INFO:
      if (pMsg->state != KEY_DOWN) return;
      s_vInfoKey(pMsg);
      break;
    default:
      if (pMsg->state == KEY_DOWN) s_vBad();
      break;
  }
  // 8.
  s_vRequestRedraw(pMsg);
}
