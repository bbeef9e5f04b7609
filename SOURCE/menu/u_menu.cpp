// Menu client functions: each builds one message and posts it to the menu
// task's mailbox ('TMNU'). They keep no state and take no lock.
#include "menu/u_menu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"

namespace {

// This is the code the private header calls MENU_ID_TMNU. Here it serves as a database key: the
// U32 stored under it is the handle of the menu task's mailbox, so the functions below reach the
// task through the database and need no access to its private state.
const FOURCHARID TMNU = FCID("TMNU");

// The menu task's mailbox, when it has published it.
bool s_bMenuMailbox(MBOX *pMbox) {
  // Both start out as "nothing there", so a fetch that writes neither still ends in the false
  // return below.
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  // Two separate conditions must hold: the fetch succeeds and the value is marked valid. If either
  // is missing the function leaves before the assignment, so *pMbox keeps the caller's value and
  // must not be used after a false return.
  if (!H_DATABASE_bFetchU32(TMNU, &u32Mbox, &bValid, nullptr) || !bValid) return false;
  *pMbox = static_cast<MBOX>(u32Mbox);
  // The handle is looked up afresh for each message and not cached, so a client that was refused
  // earlier gets through as soon as the task has published its mailbox.
  return true;
}

// Allocates one message and stamps its command. MSG must begin its own bookkeeping in a member
// called header, holding Cmd and the msghdr that s_bPost links into the mailbox. The block is
// later given back with H_MEMORY_vFree and no destructor call, so MSG must not own anything that
// needs destroying. Until s_bPost takes it, the block belongs to the caller.
template <typename MSG>
MSG *s_pNew(CMD_ID cmd) {
  void *pv = H_MEMORY_pvMalloc(sizeof(MSG));
  std::memset(pv, 0, sizeof(MSG));
  MSG *pMsg = new (pv) MSG;
  // The command tells the receiver which message structure follows, so cmd and MSG must be chosen
  // as a pair. The compiler cannot check this: a wrong pair would be read with the wrong layout.
  pMsg->header.Cmd = cmd;
  return pMsg;
}

// Hands the message over. After a TRUE return it belongs to the receiver and the sender must not
// touch it again, because the menu task may already be reading or releasing it. After FALSE it has
// been released here, so the pointer is dead in both cases.
template <typename MSG>
BOOLEAN s_bPost(MBOX mbox, MSG *pMsg) {
  // Zero is the success result of the send. All messages from these functions go out with the same
  // priority, so none overtakes another by rank.
  if (L_MBOX_Send(mbox, &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    // A message that was not accepted has no receiver to release it, so without this line each
    // refused send would leak its block.
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

// Posts a message of type MSG filled by fill; FALSE without 'TMNU'.
template <typename MSG, typename FILL>
BOOLEAN s_bSend(CMD_ID cmd, FILL fill) {
  MBOX mbox = 0;
  // The mailbox is looked up before anything is allocated. A call made before the menu task has
  // published it therefore costs nothing and has nothing to release; the request is simply
  // dropped, not kept for later, and the caller must repeat it if it matters.
  if (!s_bMenuMailbox(&mbox)) return FALSE;
  MSG *pMsg = s_pNew<MSG>(cmd);
  // The filler runs here, in the caller's thread and before s_bSend returns. That is why the
  // lambdas below may capture their arguments by reference. It must run before the post, since the
  // message is no longer ours afterwards.
  fill(*pMsg);
  // TRUE means the request is queued, not that the menu has changed. The menu task can still turn
  // it down later, for example when an item names a sub-menu and all 70 slots hold other names,
  // and the client is not told.
  return s_bPost(mbox, pMsg);
}

// Where an item goes: every container field; those not used are none,
// view USED_BY_ALL and split type SPLIT_FULL_WINDOW.
struct PLACE {
  // The builders s_tab, s_hot, s_sub, s_info and s_quick each start from these defaults and set
  // the fields of one container, so a place does not name a tab and a sub-menu at once. Keep to
  // one container when adding a builder, since the receiver has just these fields to tell where
  // the item goes.
  MENU_TEXT_TABLE pTabName = nullptr;
  LAYER_ID view = USED_BY_ALL;
  SPLIT_WINDOW_TYPE splitType = SPLIT_FULL_WINDOW;
  MENU_TEXT_TABLE pSubMenuName = nullptr;
  MENU_TEXT_TABLE pInfoMenuName = nullptr;
  // The icon belongs to the item and is not part of the address. It may be null with any kind of
  // container.
  const ICON *pMenuIcon = nullptr;
};

// Names a main-menu tab. The icon defaults to null because most main-menu entries here have none;
// U_MENU_bRegisterMainSubMenuWithIcon passes one. The floating-menu functions reuse this builder,
// with the floating menu's name in the tab field and a different command to tell the two apart.
PLACE s_tab(MENU_TEXT_TABLE pTab, const ICON *pIcon = nullptr) {
  PLACE p;
  p.pTabName = pTab;
  p.pMenuIcon = pIcon;
  return p;
}
// A hot menu is addressed by view and split type together, so the same view can have different
// entries for different window splits. No name is set: for view 67 with SPLIT_FULL_WINDOW the
// place holds 67, that split type, the icon, and null for tab, sub-menu and info menu.
PLACE s_hot(LAYER_ID view, SPLIT_WINDOW_TYPE split, const ICON *pIcon) {
  PLACE p;
  p.view = view;
  p.splitType = split;
  p.pMenuIcon = pIcon;
  return p;
}
// Addresses a sub-menu by its name alone. View and split type stay at their defaults, so an entry
// registered this way is tied to the sub-menu and not to the view from which the sub-menu is
// opened.
PLACE s_sub(MENU_TEXT_TABLE pSub, const ICON *pIcon) {
  PLACE p;
  p.pSubMenuName = pSub;
  p.pMenuIcon = pIcon;
  return p;
}
// Addresses an info menu by name. There is no icon parameter, so entries of info menus are sent
// with a null icon.
PLACE s_info(MENU_TEXT_TABLE pInfo) {
  PLACE p;
  p.pInfoMenuName = pInfo;
  return p;
}
// The quick menu has no name of its own. What marks it is the split type SPLIT_QUICK_WINDOW
// together with the default view and null names, so that split type must not be passed to s_hot
// for an ordinary hot-menu entry.
PLACE s_quick(void) {
  PLACE p;
  p.splitType = SPLIT_QUICK_WINDOW;
  return p;
}

// Joins the two halves of a registration: the place says where the item goes, the descriptor what
// it is and how it behaves. Ordinary and floating-menu entries share this message and differ in
// cmd. The text tables, icons, limits, lists and functions travel as pointers, so what they point
// to must outlive the call; static data is the natural choice.
BOOLEAN s_bSendItem(CMD_ID cmd, const PLACE &place, const MENU_DESCRIPTOR &d) {
  return s_bSend<MSG_ADD_MENU_ITEM>(cmd, [&](MSG_ADD_MENU_ITEM &m) {
    m.pTabName = place.pTabName;
    m.view = place.view;
    m.splitType = place.splitType;
    m.pSubMenuName = place.pSubMenuName;
    m.pInfoMenuName = place.pInfoMenuName;
    m.pMenuIcon = place.pMenuIcon;
    // The descriptor is copied by value into the message, which is why callers can pass a
    // temporary built by the s_ helpers. The copy is shallow: pointers inside it still refer to
    // the caller's data.
    m.descriptor = d;
  });
}
// The form for main, hot, sub, info and quick entries, which all use one command and are told
// apart by the place. Floating entries must use the longer form, or their menu's name would be
// taken for a tab's.
BOOLEAN s_bSendItem(const PLACE &place, const MENU_DESCRIPTOR &d) {
  return s_bSendItem(CMD_ID_REGISTER_MENU_ITEM, place, d);
}

// Common start of every descriptor. The title pointer does more than label the item: the menu
// model compares titles by address, and a second registration with the same title in the same list
// replaces the first in place. Two tables with equal text count as different items. The callers
// then fill the parameters member that belongs to the control given here.
MENU_DESCRIPTOR s_desc(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control) {
  MENU_DESCRIPTOR d{};
  d.pMenuName = pName;
  d.menuPriority = prio;
  d.menuUserLevel = level;
  d.control = control;
  return d;
}

// Sliders, progress bars and numeric entries.
MENU_DESCRIPTOR s_number(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control,
                         FOURCHARID fcid, const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                         MENU_TEXT_TABLE pLeft, MENU_TEXT_TABLE pRight, MENU_TEXT_TABLE pSuffix) {
  // The control is stored first and then also decides which parameters member is filled below, so
  // the two always agree for the controls handled here.
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, control);
  // A generic lambda, because the progress, numeric-entry and slider parameters are separate types
  // that share these five field names. Renaming a field in one of them stops this from compiling,
  // which keeps the three in step.
  auto fill = [&](auto &p) {
    p.FourCharId = fcid;
    p.pLimits = pLimits;
    p.pCtrlTextLeft = pLeft;
    p.pCtrlTextRight = pRight;
    p.valueStrSuffix = pSuffix;
  };
  // Everything that is neither a progress bar nor a numeric entry is treated as a slider:
  // M_SLIDER, M_SLIDER_VARIABLE_STEP and M_SLIDER_IMMEDIATE in this code. A new numeric control
  // with parameters of its own needs its own branch, or its values would land in the slider
  // member.
  if (control == M_PROGRESS_BAR) {
    fill(d.parameters.progress);
  } else if (control == M_NUMERIC_ENTRY) {
    fill(d.parameters.numEntry);
  } else {
    fill(d.parameters.slider);
    // Step levels exist for sliders alone. Callers using M_SLIDER_VARIABLE_STEP pass a table; the
    // others pass null. For a progress bar or numeric entry the argument is ignored, since their
    // branches do not store it.
    d.parameters.slider.pLevels = pLevels;
  }
  return d;
}

// A selection box shows texts or icons. The callers pass one of pList and pIcons and null for the
// other, and both kinds use the same control, so which pointer is set is what tells them apart.
// The single count n covers the choices and the value array alike: with n = 3, each array supplied
// must have at least three entries.
MENU_DESCRIPTOR s_selector(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, FOURCHARID fcid, U32 n,
                           MENU_TEXT_LIST pList, const ICON *const *pIcons, const U32 *pValues) {
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, M_SELECTION_BOX);
  d.parameters.selector.FourCharId = fcid;
  d.parameters.selector.pSelectionList = pList;
  d.parameters.selector.pSelectionIcons = pIcons;
  // The values are a separate array from the choices, so the stored setting need not equal the
  // position in the list. For the values 5, 10 and 20 the second choice stands for 10.
  d.parameters.selector.pSelectionValueArray = pValues;
  d.parameters.selector.numberSelections = n;
  return d;
}

// Serves M_ACTION and M_ACTION_HOT, which share one parameter set. The confirm flag travels with
// the item, so whether to ask first is settled at registration and not by the function when it is
// called. M_ACTION_EXT has its own parameters and is filled in by its registering function.
MENU_DESCRIPTOR s_action(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control,
                         M_ACTION_FUNCTION *pFn, BOOLEAN bConfirm) {
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, control);
  d.parameters.action.pt2Function = pFn;
  d.parameters.action.confirm = bConfirm;
  return d;
}

// The choices are the texts offered and the names identify the sub-menus they lead to, so the two
// lists run in parallel, with n entries each. The model takes a slot for a sub-menu name it does
// not know yet, and builds no item if none is free. A sub-menu therefore need not be registered
// before an item that refers to it.
MENU_DESCRIPTOR s_subMenu(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control,
                          MENU_TEXT_LIST pChoices, MENU_TEXT_LIST pNames, const ICON *const *pIcons, U32 n,
                          M_ACTION_FUNCTION *pFn) {
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, control);
  d.parameters.submenu.pSubMenuChoices = pChoices;
  d.parameters.submenu.pSubMenuNames = pNames;
  d.parameters.submenu.pSubMenuIcons = pIcons;
  d.parameters.submenu.numberChoices = n;
  // Null for a plain sub-menu entry. Among the functions here only
  // U_MENU_bRegisterMainSubMenuWithAction supplies a function along with the sub-menus.
  d.parameters.submenu.pt2Function = pFn;
  // A new entry starts inactive. The client has no say in this; the flag is run-time state that
  // travels in the parameters.
  d.parameters.submenu.bIsActive = FALSE;
  return d;
}

// One entry offering several actions. The choice texts and functions are parallel arrays under the
// single count n, and so are the confirm flags when given: with n = 3, choice 2 counted from zero
// uses the third text, the third function and the third flag. A short array would be read past its
// end.
MENU_DESCRIPTOR s_actionList(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control,
                             MENU_TEXT_LIST pChoices, M_ACTION_FUNCTION *const *pFns, U32 n, FOURCHARID fcid,
                             const BOOLEAN *pConfirm) {
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, control);
  d.parameters.actionList.pActionListChoices = pChoices;
  d.parameters.actionList.numberChoices = n;
  d.parameters.actionList.pt2Function = pFns;
  d.parameters.actionList.bIsActive = FALSE;
  // Ties the list to a database value, in addition to its functions. It is passed on as given,
  // without a check that such a value exists.
  d.parameters.actionList.FourCharId = fcid;
  // May be null, meaning that no choice asks for confirmation. Unlike the single flag of s_action
  // this is a pointer to an array, so the array must stay valid after the call.
  d.parameters.actionList.bConfirm = pConfirm;
  return d;
}

// Check boxes and check lists carry no database code, unlike the selectors and sliders. Their
// state is reached through the two functions, one to read it and one to change it.
MENU_DESCRIPTOR s_check(MENU_TEXT_TABLE pName, MENU_PRIORITY prio, MENU_USER_LEVEL level, MENU_CONTROL control,
                        U32 u32Context, GET_CHECK_FUNC *getCheck, SET_CHECK_FUNC *setCheck) {
  MENU_DESCRIPTOR d = s_desc(pName, prio, level, control);
  // A plain number from the client, kept beside the two functions. It lets one pair of functions
  // serve many items: two boxes registered with contexts 0 and 1 can share the same getCheck and
  // setCheck.
  d.parameters.checkList.context = u32Context;
  d.parameters.checkList.getCheck = getCheck;
  d.parameters.checkList.setCheck = setCheck;
  return d;
}

// The single-centred menu has its own command and a larger message, because the item and the way
// its menu behaves are sent together. There is one such menu in the model, not a table of them, so
// its name and its item's title are the same text table in all three callers.
BOOLEAN s_bSendSingleCentered(MENU_TEXT_TABLE pMenuName, const ICON *pIcon, const MENU_DESCRIPTOR &d,
                              BOOLEAN bDisplayMenu, BOOLEAN bLoop) {
  return s_bSend<MSG_ADD_SINGLE_CENTERED_MENU_ITEM>(CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM,
                                                    [&](MSG_ADD_SINGLE_CENTERED_MENU_ITEM &m) {
                                                      // The tab field carries the name of the
                                                      // single-centred menu here. The command tells the
                                                      // receiver to read it that way, as with floating
                                                      // menus.
                                                      m.pTabName = pMenuName;
                                                      m.view = USED_BY_ALL;
                                                      m.splitType = SPLIT_FULL_WINDOW;
                                                      m.pMenuIcon = pIcon;
                                                      m.descriptor = d;
                                                      // Display and loop are properties of opening the
                                                      // menu, not of the item, so they sit beside the
                                                      // descriptor. Both are also parameters of the
                                                      // activation request, which can therefore choose
                                                      // differently each time.
                                                      m.bDisplayMenu = bDisplayMenu;
                                                      m.bLoopSelection = bLoop;
                                                    });
}

// Counterpart of s_bSendItem for removal: pMenuName is the item, the remaining arguments name its
// container with the same fields a PLACE has. The item is matched by the address of its title, so
// the very table used to register it must be passed; a copy with the same text finds nothing.
BOOLEAN s_bSendRemove(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTab, LAYER_ID view, SPLIT_WINDOW_TYPE split,
                      MENU_TEXT_TABLE pSub) {
  return s_bSend<MSG_REMOVE_MENU>(CMD_ID_UNREGISTER_MENU_ITEM, [&](MSG_REMOVE_MENU &m) {
    m.pMenuName = pMenuName;
    m.pTabName = pTab;
    m.view = view;
    m.splitType = split;
    m.pSubMenuName = pSub;
  });
}

// For commands that need no data beyond the command itself. MSG_CLEAR_MENU serves as the carrier
// for clear, hide and restore, and the empty filler leaves it as allocated.
BOOLEAN s_bSendBare(CMD_ID cmd) {
  return s_bSend<MSG_CLEAR_MENU>(cmd, [](MSG_CLEAR_MENU &) {});
}

}  // namespace

// ---- Main-menu entries --------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) {
  // Text choices, so the icon list is null.
  return s_bSendItem(s_tab(pTabName), s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions,
                                                 pSelectionList, nullptr, pSelectionValues));
}

// The choices are pictures. The text list is null and the icon list set, the reverse of
// U_MENU_bRegisterMainSelectorMenu; everything else is the same.
BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                             const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                             MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, nullptr,
                                                 pSelectionIcons, pSelectionValues));
}

BOOLEAN U_MENU_bRegisterMainSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                       MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel) {
  // The null after the limits is the table of step levels, which a plain slider does not have.
  return s_bSendItem(s_tab(pTabName), s_number(pMenuName, menuPriority, userLevel, M_SLIDER, FourCharId, pLimits,
                                               nullptr, pControlTextLeft, pControlTextRight, pValueSuffix));
}

// The one main-menu slider with a table of step levels. pLevels is sent as a pointer like pLimits,
// so both tables must remain valid for as long as the item is registered.
BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                              const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                                              MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                              MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_number(pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP, FourCharId,
                                               pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix));
}

// Takes the same arguments as the slider, but M_PROGRESS_BAR makes s_number fill the progress
// parameters instead.
BOOLEAN U_MENU_bRegisterMainProgBarMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                        MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_number(pMenuName, menuPriority, userLevel, M_PROGRESS_BAR, FourCharId, pLimits,
                                               nullptr, pControlTextLeft, pControlTextRight, pValueSuffix));
}

// M_NUMERIC_ENTRY selects the numeric-entry parameters in s_number, so the limits and side texts
// go there and not to the slider member.
BOOLEAN U_MENU_bRegisterMainNumEntryMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                         MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                         MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_number(pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY, FourCharId, pLimits,
                                               nullptr, pControlTextLeft, pControlTextRight, pValueSuffix));
}

// The last two parameters are passed on in the order s_actionList expects: the database code, then
// the array of confirm flags, which may be null.
BOOLEAN U_MENU_bRegisterMainActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                           MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID fourCharId, const BOOLEAN *bConfirm) {
  return s_bSendItem(s_tab(pTabName),
                     s_actionList(pMenuName, menuPriority, userLevel, M_ACTION_LIST, pActionListChoices, pt2Function,
                                  u32numActionItems, fourCharId, bConfirm));
}

BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_action(pMenuName, menuPriority, userLevel, M_ACTION, p2Function, bConfirm));
}

// A sub-menu entry without a function: the trailing null fills the action slot that
// U_MENU_bRegisterMainSubMenuWithAction uses.
BOOLEAN U_MENU_bRegisterMainSubMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                    MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                    const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName), s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU, pSumMenuChoices,
                                                pSumMenuNames, pSubMenuIcons, u32numSubMenus, nullptr));
}

// Differs from U_MENU_bRegisterMainSubMenu in pMenuIcon, which is shown for the entry itself.
// pSubMenuIcons is something else: a list with one icon for each sub-menu.
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                            MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                            U32 u32numSubMenus, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_tab(pTabName, pMenuIcon),
                     s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU, pSumMenuChoices, pSumMenuNames,
                               pSubMenuIcons, u32numSubMenus, nullptr));
}

// Sends an ordinary M_SUB_MENU entry that also carries a function. The control is the same as
// without one, so the non-null function pointer is the sole difference the menu task sees.
BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                              MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                              U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                              M_ACTION_FUNCTION *p2Function) {
  return s_bSendItem(s_tab(pTabName), s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU, pSumMenuChoices,
                                                pSumMenuNames, pSubMenuIcons, u32numSubMenus, p2Function));
}

// ---- Hot-menu entries -------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType) {
  // Hot-menu functions take the icon as their second argument, and the view and split type towards
  // the end. Here they are regrouped: place data into s_hot, item data into the descriptor helper.
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, pSelectionList, nullptr,
                                pSelectionValues));
}

BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                            const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, nullptr, pSelectionIcons,
                                pSelectionValues));
}

BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                      MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_SLIDER, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                                             MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                             MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                             SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP, FourCharId, pLimits, pLevels,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

// M_SLIDER_IMMEDIATE is neither of the two controls s_number tests for, so it takes the slider
// branch and uses the same parameters as M_SLIDER. Only the control value sets it apart, and no
// step levels are sent.
BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                               MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_SLIDER_IMMEDIATE, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterHotProgBarMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                       MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                       SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_PROGRESS_BAR, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterHotNumEntryMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                        MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pActionListChoices, M_ACTION_FUNCTION *const *pt2Function,
                                          U32 u32numActionItems, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId, const BOOLEAN *bConfirm) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_actionList(pMenuName, menuPriority, userLevel, M_ACTION_LIST, pActionListChoices, pt2Function,
                                  u32numActionItems, FourCharId, bConfirm));
}

// Same data as U_MENU_bRegisterHotActionListMenu. The control M_ACTION_LIST_SHRUNKEN is the whole
// difference, so a change to the parameters of action lists applies to both.
BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                                  MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                                  M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                                  MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType,
                                                  FOURCHARID FourCharId, const BOOLEAN *bConfirm) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_actionList(pMenuName, menuPriority, userLevel, M_ACTION_LIST_SHRUNKEN, pActionListChoices,
                                  pt2Function, u32numActionItems, FourCharId, bConfirm));
}

BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel,
                                      LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_action(pMenuName, menuPriority, userLevel, M_ACTION, p2Function, bConfirm));
}

BOOLEAN U_MENU_bRegisterHotSubMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                   MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                   const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU, pSumMenuChoices, pSumMenuNames,
                               pSubMenuIcons, u32numSubMenus, nullptr));
}

// The same entry as U_MENU_bRegisterHotSubMenu apart from the control, M_SUB_MENU_HOT instead of
// M_SUB_MENU. Code that tests for sub-menu entries has to accept both controls.
BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                              MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                              U32 u32numSubMenus, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                              SPLIT_WINDOW_TYPE splitType) {
  return s_bSendItem(s_hot(view, splitType, pMenuIcon),
                     s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU_HOT, pSumMenuChoices, pSumMenuNames,
                               pSubMenuIcons, u32numSubMenus, nullptr));
}

// ---- Sub-menu entries ---------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                            const U32 *pSelectionValues, MENU_USER_LEVEL userLevel) {
  // In this group pMenuName is the item and pSubMenuName the container it goes into. They have the
  // same type, so swapping them compiles and would register the wrong title in the wrong sub-menu.
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, pSelectionList, nullptr,
                                pSelectionValues));
}

BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                                const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                                FOURCHARID FourCharId, U32 numSelctions,
                                                const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                                MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, nullptr, pSelectionIcons,
                                pSelectionValues));
}

BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                          const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                          MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                          MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_SLIDER, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                           const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                           MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                           MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_PROGRESS_BAR, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                            MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                            MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_number(pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                              const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pActionListChoices, M_ACTION_FUNCTION *const *pt2Function,
                                              U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID FourCharId) {
  // No confirmation flags: no choice of this list asks for confirmation.
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_actionList(pMenuName, menuPriority, userLevel, M_ACTION_LIST, pActionListChoices, pt2Function,
                                  u32numActionItems, FourCharId, nullptr));
}

BOOLEAN U_MENU_bRegisterSubMenuActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                          const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_action(pMenuName, menuPriority, userLevel, M_ACTION, p2Function, bConfirm));
}

// Despite the name, the entry goes into a sub-menu and not directly into a hot menu: the place
// comes from s_sub and no view or split type is sent. It differs from
// U_MENU_bRegisterSubMenuActionMenu in using M_ACTION_HOT.
BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                             const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                             M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                             MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_action(pMenuName, menuPriority, userLevel, M_ACTION_HOT, p2Function, bConfirm));
}

// An entry inside one sub-menu that leads on to others. pSubMenuName is the parent holding the
// entry, while pSumMenuNames lists the sub-menus it opens. The menu state keeps MAX_MENU_LEVELS,
// that is 4, levels of calling menus, which bounds how deep such nesting can usefully go.
BOOLEAN U_MENU_bRegisterSubMenuSubMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName, const ICON *pMenuIcon,
                                       MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                       MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                       U32 u32numSubMenus, MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_subMenu(pMenuName, menuPriority, userLevel, M_SUB_MENU, pSumMenuChoices, pSumMenuNames,
                               pSubMenuIcons, u32numSubMenus, nullptr));
}

// Both check functions here send identical parameters; M_CHECK_BOX against M_CHECK_LIST is what
// separates them.
BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, U32 u32Context,
                                            GET_CHECK_FUNC *getCheck, SET_CHECK_FUNC *setCheck,
                                            MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_check(pMenuName, menuPriority, userLevel, M_CHECK_BOX, u32Context, getCheck, setCheck));
}

BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                             const ICON *pMenuIcon, MENU_PRIORITY menuPriority, U32 u32Context,
                                             GET_CHECK_FUNC *getCheck, SET_CHECK_FUNC *setCheck,
                                             MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_sub(pSubMenuName, pMenuIcon),
                     s_check(pMenuName, menuPriority, userLevel, M_CHECK_LIST, u32Context, getCheck, setCheck));
}

// ---- Info-menu entries --------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                       MENU_USER_LEVEL userLevel) {
  // Info-menu entries are found by the name of the info menu alone, so the title given to
  // U_MENU_bRegisterInfoMenu and pInfoMenuName must be the same table.
  return s_bSendItem(s_info(pInfoMenuName),
                     s_action(pMenuName, menuPriority, userLevel, M_ACTION, p2Function, bConfirm));
}

BOOLEAN U_MENU_bRegisterInfoActionListMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pInfoMenuName,
                                           MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                           M_ACTION_FUNCTION *const *pt2Function, U32 u32numActionItems,
                                           MENU_USER_LEVEL userLevel, FOURCHARID fourCharId, const BOOLEAN *bConfirm) {
  return s_bSendItem(s_info(pInfoMenuName),
                     s_actionList(pMenuName, menuPriority, userLevel, M_ACTION_LIST, pActionListChoices, pt2Function,
                                  u32numActionItems, fourCharId, bConfirm));
}

// ---- Quick-menu entries ----------------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          U32 numSelctions, MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                          MENU_USER_LEVEL userLevel) {
  // Quick-menu functions take no container argument, as there is a single quick menu; s_quick
  // supplies the whole address.
  return s_bSendItem(s_quick(), s_selector(pMenuName, menuPriority, userLevel, FourCharId, numSelctions, pSelectionList,
                                           nullptr, pSelectionValues));
}

BOOLEAN U_MENU_bRegisterQuickSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                        MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                        MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_quick(), s_number(pMenuName, menuPriority, userLevel, M_SLIDER, FourCharId, pLimits, nullptr,
                                         pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               const MENU_STEP_LEVELS *pLevels, MENU_TEXT_TABLE pControlTextLeft,
                                               MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                               MENU_USER_LEVEL userLevel) {
  return s_bSendItem(s_quick(), s_number(pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP, FourCharId,
                                         pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix));
}

// ---- Floating-menu entries (command 24: the tab field names the floating menu) ----------------------

BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT_TABLE pFloatingMenuName, MENU_TEXT_TABLE pSliderName,
                                               const ICON *pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                               MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel) {
  // The longer s_bSendItem is needed for the floating-menu command. In this group the container
  // comes first and the item second, the reverse of the main-menu and sub-menu functions, and both
  // arguments have the same type.
  return s_bSendItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_tab(pFloatingMenuName, pFloatingMenuItemIcon),
                     s_number(pSliderName, menuPriority, userLevel, M_SLIDER, FourCharId, pLimits, nullptr,
                              pControlTextLeft, pControlTextRight, pValueSuffix));
}

BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT_TABLE pFloatingMenuName,
                                                  MENU_TEXT_TABLE pFloatingMenuItemName,
                                                  const ICON *pFloatingMenuItemIcon, BOOLEAN bDispIconAlways,
                                                  BOOLEAN bDispIconOnly, MENU_PRIORITY menuItemPriority,
                                                  M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm,
                                                  MENU_USER_LEVEL userLevel) {
  // Built by hand because M_ACTION_EXT has its own parameter set, actionExt, with two icon flags
  // that s_action does not know. Its function and confirm flag live there too, not in the action
  // member.
  MENU_DESCRIPTOR d = s_desc(pFloatingMenuItemName, menuItemPriority, userLevel, M_ACTION_EXT);
  d.parameters.actionExt.pt2Function = p2Function;
  d.parameters.actionExt.confirm = bConfirm;
  d.parameters.actionExt.bDispIconAlways = bDispIconAlways;
  d.parameters.actionExt.bDispIconOnly = bDispIconOnly;
  return s_bSendItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_tab(pFloatingMenuName, pFloatingMenuItemIcon), d);
}

BOOLEAN U_MENU_bRegisterFloatingMenuAngleAdjustItem(MENU_TEXT_TABLE pFloatingMenuName, MENU_TEXT_TABLE pMenuItemName,
                                                    const ICON *pItemIcon, M_ACTION_FUNCTION *fnCbOnInfo,
                                                    MENU_PRIORITY menuPriority, FOURCHARID FourCharId, S32 s32MinVal,
                                                    S32 s32MaxVal, S32 s32StepVal, BOOLEAN bWrapOver,
                                                    MENU_TEXT_TABLE pChkItemName, const ICON *pChkIcon,
                                                    MENU_USER_LEVEL userLevel) {
  MENU_DESCRIPTOR d = s_desc(pMenuItemName, menuPriority, userLevel, M_ANGLE_ADJUST);
  // A reference, not a copy: the assignments below write straight into the descriptor that is
  // sent.
  M_ANGLE_ADJUST_PARAMETERS &a = d.parameters.angleadjust;
  a.FourCharId = FourCharId;
  // Range and step are given as signed integers and stored inside the descriptor, unlike the
  // sliders, which point to a MENU_LIMITS table. The caller may therefore use computed values
  // without keeping a table alive.
  a.minValue.s32Val = s32MinVal;
  a.maxValue.s32Val = s32MaxVal;
  a.stepValue.s32Val = s32StepVal;
  a.bWrapOver = bWrapOver;
  a.pChkItemName = pChkItemName;
  a.pChkIcon = pChkIcon;
  // A function of the item itself, separate from the go-to and exit handlers given when the
  // floating menu is registered.
  a.fnCbOnInfo = fnCbOnInfo;
  return s_bSendItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_tab(pFloatingMenuName, pItemIcon), d);
}

// ---- Single-centred menu entries (command 27) ---------------------------------------------------------

BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections, MENU_TEXT_LIST pSelectionList,
                                                       const U32 *pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues) {
  // The menu holds one item, so there is nothing to sort and no list to filter by level: priority
  // and user level are fixed at MENU_PRIORITY_0 and M_BASIC. The name goes in twice, once for the
  // menu and once as the title of its item. The null is the icon.
  return s_bSendSingleCentered(pMenuName, nullptr,
                               s_selector(pMenuName, MENU_PRIORITY_0, M_BASIC, FourCharId, u32numSelections,
                                          pSelectionList, nullptr, pSelectionValues),
                               bDisplayMenu, bLoopValues);
}

BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(MENU_TEXT_TABLE pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                                     MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                                     BOOLEAN bDisplayMenu, BOOLEAN bLoopValues) {
  return s_bSendSingleCentered(pMenuName, nullptr,
                               s_number(pMenuName, MENU_PRIORITY_0, M_BASIC, M_SLIDER, FourCharId, pLimits, nullptr,
                                        pControlTextLeft, pControlTextRight, pValueSuffix),
                               bDisplayMenu, bLoopValues);
}

BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(
    MENU_TEXT_TABLE pMenuName, const ICON *pIcon, FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
    const MENU_STEP_LEVELS *pLevels, MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
    MENU_TEXT_TABLE pValueSuffix, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues) {
  // The one single-centred form that takes an icon; the selector and the plain slider send null in
  // its place.
  return s_bSendSingleCentered(pMenuName, pIcon,
                               s_number(pMenuName, MENU_PRIORITY_0, M_BASIC, M_SLIDER_VARIABLE_STEP, FourCharId,
                                        pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix),
                               bDisplayMenu, bLoopValues);
}

// ---- Containers, removal, opening and closing ----------------------------------------------------------

BOOLEAN U_MENU_bRegisterTab(MENU_TEXT_TABLE pTabName, TAB_PRIORITY priority, const ICON *pTabIcon,
                            MENU_USER_LEVEL userLevel) {
  // Creates the container that main-menu entries refer to by pTabName. Use the same text table for
  // the tab and for its entries, since it is the pointer that travels and not the text.
  return s_bSend<MSG_ADD_MENU_TAB>(CMD_ID_REGISTER_MENU_TAB, [&](MSG_ADD_MENU_TAB &m) {
    m.pTabName = pTabName;
    m.priority = priority;
    m.pTabIcon = pTabIcon;
    m.menuUserLevel = userLevel;
  });
}

BOOLEAN U_MENU_bRegisterSubMenu(MENU_TEXT_TABLE pSubMenuName, MENU_PRIORITY priority, const ICON *pMenuIcon,
                                MENU_USER_LEVEL userLevel) {
  return s_bSend<MSG_ADD_SUB_MENU>(CMD_ID_REGISTER_SUB_MENU, [&](MSG_ADD_SUB_MENU &m) {
    m.pSubMenuName = pSubMenuName;
    // The message field has the tab's priority type although the caller gives a menu priority. The
    // cast keeps the number and changes the type only, so the receiver must read it as a menu
    // priority's number.
    m.priority = static_cast<TAB_PRIORITY>(priority);
    m.pMenuIcon = pMenuIcon;
    m.menuUserLevel = userLevel;
  });
}

// Registers the hot menu of a view and split type, the same pair that s_hot puts into its entries.
// The model has 48 places for such pairs and treats view 0 as a free one.
BOOLEAN U_MENU_bRegisterQuickpaneMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSend<MSG_ADD_HOT_MENU>(CMD_ID_REGISTER_HOT_MENU, [&](MSG_ADD_HOT_MENU &m) {
    m.view = view;
    m.type = splitType;
  });
}

// The model keeps four info menus and marks a free slot by a null name, so the title must not be
// null.
BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT_TABLE pMenuTitle) {
  return s_bSend<MSG_ADD_INFO_MENU>(CMD_ID_REGISTER_INFO_MENU,
                                    [&](MSG_ADD_INFO_MENU &m) { m.pInfoMenuName = pMenuTitle; });
}

BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT_TABLE pMenuTitle, M_ACTION_FUNCTION *fnCbOnGoTo,
                                     M_ACTION_FUNCTION *fnCbOnExit, BOOLEAN bDisplayAltName, const char *pStrAltName) {
  return s_bSend<MSG_ADD_FLOATING_MENU>(CMD_ID_REGISTER_FLOATING_MENU, [&](MSG_ADD_FLOATING_MENU &m) {
    m.pFloatingMenuName = pMenuTitle;
    m.GoToKeyHandler = fnCbOnGoTo;
    m.ExitKeyHandler = fnCbOnExit;
    // The alternative name is optional. The flag to display it is honoured only if there is a
    // name, so the else branch forces FALSE even when the caller passed TRUE; otherwise the menu
    // would be told to show an empty name.
    if (pStrAltName != nullptr) {
      m.bDisplayAltName = bDisplayAltName;
      // The text itself is copied, so unlike the title the caller's string may be a local buffer.
      // A name that does not fit is cut and still terminated: a 20-byte field, the size the model
      // uses, keeps the first 19 characters. The "%s" keeps percent signs in the name from being
      // read as formats.
      std::snprintf(m.aStrAltName, sizeof m.aStrAltName, "%s", pStrAltName);
    } else {
      m.bDisplayAltName = FALSE;
    }
  });
}

// The result of the send is dropped, so the caller cannot tell whether the request was queued. The
// same holds for the other functions here that return void.
void U_MENU_ActivateFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName) {
  s_bSend<MSG_ACTIVATE_FLOATING_MENU>(CMD_ID_ACTIVATE_FLOATING_MENU,
                                      [&](MSG_ACTIVATE_FLOATING_MENU &m) { m.pFloatingMenuName = pFloatingMenuName; });
}

// Takes away the floating menu as a whole, by name. No function here removes a single item from
// it.
BOOLEAN U_MENU_bUnregisterFloatingMenu(MENU_TEXT_TABLE pFloatingMenuName) {
  return s_bSend<MSG_REMOVE_FLOATING_MENU>(
      CMD_ID_UNREGISTER_FLOATING_MENU, [&](MSG_REMOVE_FLOATING_MENU &m) { m.pFloatingMenuName = pFloatingMenuName; });
}

// Opens a single-centred menu for the given view. Display and loop are sent again with each
// activation and need not match what the registration said. pMenuLocation is another text table
// passed on by pointer, so it must still be valid when the menu task handles the message.
void U_MENU_vActivateSingleCenteredMenu(MENU_TEXT_TABLE pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                        BOOLEAN bLoopValues, MENU_TEXT_TABLE pMenuLocation) {
  s_bSend<MSG_ACTIVATE_SINGLE_CENTERED_MENU>(CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU,
                                             [&](MSG_ACTIVATE_SINGLE_CENTERED_MENU &m) {
                                               m.pSingleCenteredMenuName = pMenuName;
                                               m.eCurrentView = eCurrentView;
                                               m.bDisplayMenu = bDisplayMenu;
                                               m.bLoopSelection = bLoopValues;
                                               m.pMenuLocation = pMenuLocation;
                                             });
}

BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(MENU_TEXT_TABLE pSingleCenteredMenuName) {
  return s_bSend<MSG_REMOVE_SINGLE_CENTERED_MENU>(
      CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU,
      [&](MSG_REMOVE_SINGLE_CENTERED_MENU &m) { m.pSingleCenteredMenuName = pSingleCenteredMenuName; });
}

void U_MENU_ActivateInfoMenu(MENU_TEXT_TABLE pInfoMenuName, const MENU_TEXT_TABLE *pActiveMenus, U8 u8numActiveMenus) {
  s_bSend<MSG_ACTIVATE_INFO_MENU>(CMD_ID_ACTIVATE_INFO_MENU, [&](MSG_ACTIVATE_INFO_MENU &m) {
    m.pInfoMenuName = pInfoMenuName;
    // The array is passed by pointer and not copied into the message. The menu task reads it after
    // this function may have returned, so the array must not be a local variable of the caller.
    // Its length goes along as a U8, which limits it to 255 entries.
    m.pActiveMenus = pActiveMenus;
    m.u8numActiveMenus = u8numActiveMenus;
  });
}

BOOLEAN U_MENU_bUnregisterTab(MENU_TEXT_TABLE pTabName) {
  return s_bSend<MSG_REMOVE_TAB>(CMD_ID_UNREGISTER_MENU_TAB, [&](MSG_REMOVE_TAB &m) { m.pTabName = pTabName; });
}

// Removes one item from a tab. The default view and split type are sent along, matching what s_tab
// sent at registration.
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName) {
  return s_bSendRemove(pMenuName, pTabName, USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr);
}

// The container comes first here, unlike in U_MENU_bUnregisterMainMenuItem and in the functions
// that register sub-menu items. The call below puts them back in the order s_bSendRemove expects,
// item first. The item is removed; the sub-menu itself stays.
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT_TABLE pSubMenuName, MENU_TEXT_TABLE pSubMenuItemName) {
  return s_bSendRemove(pSubMenuItemName, nullptr, USED_BY_ALL, SPLIT_FULL_WINDOW, pSubMenuName);
}

// View and split type must be the pair the item was registered with, because the same title may
// stand in the hot menus of several views and this removes it from one place.
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  return s_bSendRemove(pMenuName, nullptr, view, splitType, nullptr);
}

BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT_TABLE pMenuName) {
  return s_bSendRemove(pMenuName, nullptr, USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr);
}

// Clear, hide and restore differ in nothing but the command code. They are requests like all the
// others: the menus may still be on the screen when the call returns, until the menu task has
// handled the message.
void U_MENU_vClearMenus(void) { s_bSendBare(CMD_ID_CLEAR_MENU); }
void U_MENU_vHideMenus(void) { s_bSendBare(CMD_ID_HIDE_MENU); }
void U_MENU_vRestoreMenus(void) { s_bSendBare(CMD_ID_RESTORE_MENU); }

void U_MENU_vPrecisionFormat(char *endString, float value, int precision) {
  // A null destination is quietly ignored, so nothing is written and nothing reported.
  if (endString == nullptr) return;
  // The widest float prints in under 64 characters; the caller's buffer must
  // hold the text, as for every caller of this function.
  char acText[64];
  // Precisions 0, 1 and 2 are used as given; anything else, negative values included, means three
  // decimals. For 12.3456, precision 1 gives "12.3", 2 gives "12.35", and both -1 and 7 give
  // "12.346". The longest finite result has a sign, 39 digits, the point and three decimals, 44
  // characters in all.
  std::snprintf(acText, sizeof acText, "%.*f", (precision >= 0 && precision <= 2) ? precision : 3,
                static_cast<double>(value));
  // The extra byte is the terminator. Just the text is copied and not all 64 bytes, so the
  // caller's buffer needs room for the actual result: "12.35" takes 6 bytes.
  std::memcpy(endString, acText, std::strlen(acText) + 1);
}
