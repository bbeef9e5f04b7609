// The autopilot's entries in the menus: the "Korvel" submenu of the
// accessories tab with its settings, the record entries there, and the
// quick-access entries over the chart and the chart side of its splits. The
// link task decides which entries exist and keeps a note of them (its
// rebuilds and its tests read it); the menu task carries out each posting.
// Registering an entry twice, or removing one that is not there, changes
// nothing in the menu task, so a rebuild may repeat itself freely.
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "korvel/u_nav_korvel.h"
#include "menu/menu_priority.h"
#include "menu/t_menu.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

struct VIEW_AND_SPLIT {
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
};
// The chart side of every view with a chart: each quick-access entry of the
// autopilot is offered on all of them, in this order.
constexpr std::array<VIEW_AND_SPLIT, 15> s_aReqQuickpaneViews = {{
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
}};

// One hot action entry: its text, priority, action and the link's note bit.
struct HOT_ENTRY {
  MENU_TEXT_TABLE pText;
  MENU_PRIORITY ePriority;
  M_ACTION_FUNCTION *pfAction;
  U32 u32Entry;
};
const HOT_ENTRY kHoldfixNow{&KORVEL_Holdfix_At_Vessel, MENU_KRQUICKPANE_HOLDFIX, T_KORVEL_vStartHoldfix,
                            KR_ENTRY_HOLDFIX_NOW};
const HOT_ENTRY kBackTrack{&KORVEL_BackTrack, MENU_KRQUICKPANE_BACKTRACK, T_KORVEL_vStartBackTrack, KR_ENTRY_BACKTRACK};
const HOT_ENTRY kHoldfixHere{&KORVEL_Holdfix_At_Cursor, MENU_KRQUICKPANE_HOLDFIX_HERE, T_KORVEL_vHoldfixHere,
                             KR_ENTRY_HOLDFIX_HERE};
const HOT_ENTRY kReverse{&KORVEL_Reverse_Navigation, MENU_KRQUICKPANE_REVERSE, T_KORVEL_vReverseNavigation,
                         KR_ENTRY_REVERSE_NAV};
const HOT_ENTRY kAutoPilot{&KORVEL_AutoPilot, MENU_KRQUICKPANE_AUTOPILOT, T_KORVEL_vStartAutoPilot, KR_ENTRY_AUTOPILOT};
const HOT_ENTRY kCancelAutoPilot{&KORVEL_Cancel_AutoPilot, MENU_KRQUICKPANE_CANCEL_AP, T_KORVEL_vCancelAutoPilot,
                                 KR_ENTRY_CANCEL_AUTOPILOT};
const HOT_ENTRY kAutoPilotAdjust{&KORVEL_AutoPilot_Adjust, MENU_KRQUICKPANE_OFFSET_AP,
                                 U_NAV_KORVEL_vDisplayAutopilotAdjustMenu, KR_ENTRY_CANCEL_AUTOPILOT};
const HOT_ENTRY kMarkHoldfix{&KORVEL_Mark_Holdfix, MENU_KRQUICKPANE_MARK_HOLDFIX, T_KORVEL_vMarkHoldfix,
                             KR_ENTRY_MARK_HOLDFIX};
const HOT_ENTRY kSaveHoldfix{&KORVEL_Save_Holdfix, MENU_KRQUICKPANE_SAVE_HOLDFIX, T_KORVEL_vSaveHoldfix,
                             KR_ENTRY_SAVE_HOLDFIX};
const HOT_ENTRY kResumeNav{&KORVEL_Resume_Navigation, MENU_KRQUICKPANE_RESUME_NAV, T_KORVEL_vResumeNavigation,
                           KR_ENTRY_RESUME_NAV};

const MENU_TEXT_TABLE kOffOn[] = {&KORVEL_Off, &KORVEL_On};
const U32 kOffOnValues[] = {0, 1};
const MENU_TEXT_TABLE kApModes[] = {&KORVEL_Legacy, &KORVEL_Advanced};
const U32 kApModeValues[] = {0, 1};
const MENU_TEXT_TABLE kArrivalModes[] = {&KORVEL_Off, &KORVEL_Holdfix, &KORVEL_AutoPilot};
const U32 kArrivalModeValues[] = {1, 2, 3};
const MENU_TEXT_TABLE kSubMenu[] = {&KORVEL_Korvel};

// One row per unit system; the last serves every other.
const MENU_LIMITS KorvelArrivalLimits[] = {{U_METRES, 0, 100, 1}, {U_FEET, 0, 300, 10}, {U_NONE, 0, 100, 1}};
const MENU_LIMITS KorvelOffCourseLimits[] = {{U_METRES, 0, 100, 1}, {U_FEET, 0, 300, 10}, {U_NONE, 0, 100, 1}};
const MENU_LIMITS s_tBackTrackDistances[] = {{U_KM, 0.16f, 1.6f, 0.16f},
                                             {U_STAT_MILES, 0.1f, 2.0f, 0.1f},
                                             {U_NAUT_MILES, 0.086f, 0.86f, 0.086f},
                                             {U_FEET, 528, 10560, 528},
                                             {U_NONE, 0.1f, 2.0f, 0.1f}};
const MENU_LIMITS FTCoffsetLimits[] = {
    {U_FEET, -300, 300, 1}, {U_METRES, -91, 91, 1}, {U_FATHOMS, -50, 50, 1}, {U_NONE, -10, 10, 1}};

// Written by the link task and by the menu actions' thread.
std::atomic<U32> s_u32Entries{0};

void s_vNote(U32 u32Entries, bool bShown) {
  if (bShown) {
    s_u32Entries.fetch_or(u32Entries);
  } else {
    s_u32Entries.fetch_and(~u32Entries);
  }
}

void s_vHotOne(const HOT_ENTRY &e, bool bAdd, const VIEW_AND_SPLIT &v) {
  if (bAdd) {
    U_MENU_bRegisterHotActionMenu(e.pText, nullptr, e.ePriority, e.pfAction, FALSE, M_BASIC, v.view, v.split);
  } else {
    U_MENU_bUnregisterHotMenuItem(e.pText, v.view, v.split);
  }
}

// One entry on, or off, the 15 quick-access views.
void s_vHot(const HOT_ENTRY &e, bool bAdd) {
  for (const VIEW_AND_SPLIT &v : s_aReqQuickpaneViews) s_vHotOne(e, bAdd, v);
  s_vNote(e.u32Entry, bAdd);
}

// An entry of every view (the full-window side).
void s_vHotEveryView(MENU_TEXT_TABLE pText, const ICON *pIcon, MENU_PRIORITY ePriority, M_ACTION_FUNCTION *pf,
                     BOOLEAN bConfirm, bool bAdd) {
  if (bAdd) {
    U_MENU_bRegisterHotActionMenu(pText, pIcon, ePriority, pf, bConfirm, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
  } else {
    U_MENU_bUnregisterHotMenuItem(pText, USED_BY_ALL, SPLIT_FULL_WINDOW);
  }
}

void s_vKorvelItem(MENU_TEXT_TABLE pText, bool bAdd, MENU_PRIORITY ePriority, FOURCHARID id, size_t n,
                   MENU_TEXT_LIST pChoices, const U32 *pValues) {
  if (!bAdd) {
    U_MENU_bUnregisterSubMenuItem(&KORVEL_Korvel, pText);
  } else {
    U_MENU_bRegisterSubMenuSelectorMenu(pText, &KORVEL_Korvel, nullptr, ePriority, id, static_cast<U32>(n), pChoices,
                                        pValues, M_BASIC);
  }
}

void s_vKorvelSlider(MENU_TEXT_TABLE pText, bool bAdd, MENU_PRIORITY ePriority, FOURCHARID id,
                     const MENU_LIMITS *pLimits) {
  if (!bAdd) {
    U_MENU_bUnregisterSubMenuItem(&KORVEL_Korvel, pText);
  } else {
    U_MENU_bRegisterSubMenuSliderMenu(pText, &KORVEL_Korvel, nullptr, ePriority, id, pLimits, nullptr, nullptr,
                                      nullptr, M_BASIC);
  }
}

// The submenu exists once an autopilot was ever found, its upload switch
// while one is found.
void s_vKorvelSubmenu() {
  if (!s_link.s_bPreviouslyFound) return;
  U_MENU_bRegisterMainSubMenu(&KORVEL_Korvel, &Startup_Tab_Accessories, MENU_KORVEL, nullptr, kSubMenu, nullptr, 1,
                              M_BASIC);
  s_vKorvelItem(&KORVEL_Korvel_Navigation, true, MENU_KORVEL_NAVIGATION, FCID("SINE"), std::size(kOffOn), kOffOn,
                kOffOnValues);
  s_vKorvelItem(&KORVEL_Auto_upload_Data, s_link.s_bUnitFound != FALSE, MENU_KORVEL_AUTO_UPLOAD, FCID("SIAU"),
                std::size(kOffOn), kOffOn, kOffOnValues);
}

// The setting items that exist while navigation by the autopilot is allowed.
void s_vSettingItems(bool bAdd) {
  s_vKorvelSlider(&KORVEL_Pre_Arrival_Alarm, bAdd, MENU_KRALARM_WAKELINE_END, FCID("SIAA"), KorvelArrivalLimits);
  s_vKorvelSlider(&KORVEL_Off_Course_Alarm, bAdd, MENU_KRALARM_OFF_COURSE, FCID("SIOC"), KorvelOffCourseLimits);
  if (!bAdd) T_NAV_vRegisterArrivalAlarms(FALSE);
  s_vKorvelItem(&KORVEL_AutoPilot_Mode, bAdd, MENU_KORVEL_AUTOPILOT_MODE, FCID("SATO"), std::size(kApModes), kApModes,
                kApModeValues);
  s_vKorvelItem(&KORVEL_Prop_Auto_On, bAdd, MENU_KORVEL_AUTO_PROP, FCID("SIAP"), std::size(kOffOn), kOffOn,
                kOffOnValues);
  s_vKorvelItem(&KORVEL_AutoPilot_Heading_Line, bAdd, MENU_KORVEL_HEADING_LINE, FCID("SIHL"), std::size(kOffOn),
                kOffOn, kOffOnValues);
  s_vKorvelItem(&KORVEL_Arrival_Mode, bAdd, MENU_KORVEL_NAVCOMPLETE, FCID("SINC"), std::size(kArrivalModes),
                kArrivalModes, kArrivalModeValues);
  s_vKorvelSlider(&KORVEL_BackTrack_Distance, bAdd, MENU_KORVEL_BACKTRACK, FCID("SIBT"), s_tBackTrackDistances);
  s_vNote(KR_ENTRY_SETTINGS, bAdd);
}

void s_vAccepted() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }

}  // namespace

U32 T_KORVEL_u32MenuEntries(void) { return s_u32Entries.load(); }
void T_KORVEL_vResetMenuEntries(void) { s_u32Entries = 0; }

void T_KORVEL_vRegister_HoldfixNow_Quickpane(BOOLEAN bRemove) { s_vHot(kHoldfixNow, bRemove == FALSE); }
void T_KORVEL_vRegister_BackTrack_Quickpane(BOOLEAN bRemove) { s_vHot(kBackTrack, bRemove == FALSE); }
void T_KORVEL_vRegister_HoldfixHere_Quickpane(BOOLEAN bRemove) { s_vHot(kHoldfixHere, bRemove == FALSE); }
void T_KORVEL_vRegister_ReverseNav_Quickpane(BOOLEAN bRemove) { s_vHot(kReverse, bRemove == FALSE); }
void T_KORVEL_vRegister_MarkHoldfix_Quickpane(BOOLEAN bRemove) { s_vHot(kMarkHoldfix, bRemove == FALSE); }
void T_KORVEL_vRegister_SaveHoldfix_Quickpane(BOOLEAN bRemove) { s_vHot(kSaveHoldfix, bRemove == FALSE); }
void T_KORVEL_vRegister_ResumeNav_Quickpane(BOOLEAN bRemove) { s_vHot(kResumeNav, bRemove == FALSE); }

void T_KORVEL_vRegister_StopRecord_Quickpane(BOOLEAN bRemove) {
  s_vHotEveryView(&KORVEL_Stop_Recording_Wakeline, nullptr, MENU_KRQUICKPANE_STOP_RECORD, T_KORVEL_vStopRecord, FALSE,
                  bRemove == FALSE);
  s_vNote(KR_ENTRY_STOP_RECORD_QP, bRemove == FALSE);
}

// The one entry added by TRUE.
void T_KORVEL_vRegister_Cancel_Nav(BOOLEAN bActive) {
  s_vHotEveryView(&KORVEL_Cancel_Korvel_Navigation, &CancelNav_icon, MENU_CANCEL_NAV, T_KORVEL_vCancelNavigation, TRUE,
                  bActive != FALSE);
  s_vNote(KR_ENTRY_CANCEL_NAV, bActive != FALSE);
}

// View by view: the heading autopilot's start entry gives way to its cancel
// and adjust entries while it runs, and comes back after.
void T_KORVEL_vRegister_AutoPilot_Quickpane(BOOLEAN bRemove, BOOLEAN bActive) {
  for (const VIEW_AND_SPLIT &v : s_aReqQuickpaneViews) {
    if (bRemove) {
      s_vHotOne(kAutoPilot, false, v);
      s_vHotOne(kCancelAutoPilot, false, v);
      s_vHotOne(kAutoPilotAdjust, false, v);
    } else if (bActive) {
      s_vHotOne(kAutoPilot, false, v);
      s_vHotOne(kCancelAutoPilot, true, v);
      s_vHotOne(kAutoPilotAdjust, true, v);
    } else {
      s_vHotOne(kCancelAutoPilot, false, v);
      s_vHotOne(kAutoPilotAdjust, false, v);
      s_vHotOne(kAutoPilot, true, v);
    }
  }
  s_vNote(KR_ENTRY_AUTOPILOT | KR_ENTRY_CANCEL_AUTOPILOT, false);
  if (!bRemove) s_vNote(bActive ? KR_ENTRY_CANCEL_AUTOPILOT : KR_ENTRY_AUTOPILOT, true);
}

// The offset slider only for a contour this unit started; the reverse and
// cancel entries for any contour.
void T_KORVEL_vRegister_FTContour_Quickpane(BOOLEAN bRemove, BOOLEAN bActive) {
  if (bRemove) {
    T_MENU_vRemoveHotMenuListIfActive(&KORVEL_Contour_Offset);
    for (const VIEW_AND_SPLIT &v : s_aReqQuickpaneViews) {
      U_MENU_bUnregisterHotMenuItem(&KORVEL_Contour_Offset, v.view, v.split);
    }
    s_vNote(KR_ENTRY_CONTOUR_OFFSET, false);
    T_KORVEL_vRegister_ReverseNav_Quickpane(TRUE);
    T_KORVEL_vRegister_Cancel_Nav(FALSE);
  } else if (bActive) {
    if (s_link.s_bFTCinitiator) {
      for (const VIEW_AND_SPLIT &v : s_aReqQuickpaneViews) {
        U_MENU_bRegisterHotImmediateSliderMenu(&KORVEL_Contour_Offset, &ContourOffset_icon, MENU_KRQUICKPANE_OFFSET_FTC,
                                               FCID("IPFO"), FTCoffsetLimits, nullptr, nullptr, nullptr, M_BASIC,
                                               v.view, v.split);
      }
      s_vNote(KR_ENTRY_CONTOUR_OFFSET, true);
    }
    T_KORVEL_vRegister_ReverseNav_Quickpane(FALSE);
    T_KORVEL_vRegister_Cancel_Nav(TRUE);
  }
}

void T_KORVEL_vRegister_Record_Menu(BOOLEAN bRemove, BOOLEAN bStartNotStop) {
  const bool bStart = !bRemove && bStartNotStop;
  const bool bStop = !bRemove && !bStartNotStop;
  // Removals first, so the accessories tab never shows both.
  if (!bStart) U_MENU_bUnregisterMainMenuItem(&KORVEL_Record_Wakeline, &Startup_Tab_Accessories);
  if (!bStop) U_MENU_bUnregisterMainMenuItem(&KORVEL_Stop_Recording_Wakeline, &Startup_Tab_Accessories);
  if (bStart) {
    U_MENU_bRegisterMainActionMenu(&KORVEL_Record_Wakeline, &Startup_Tab_Accessories, MENU_KORVEL_RECORD,
                                   T_KORVEL_vStartRecord, FALSE, M_BASIC);
  }
  if (bStop) {
    U_MENU_bRegisterMainActionMenu(&KORVEL_Stop_Recording_Wakeline, &Startup_Tab_Accessories, MENU_KORVEL_STOP_RECORD,
                                   T_KORVEL_vStopRecord, FALSE, M_BASIC);
  }
  s_vNote(KR_ENTRY_RECORD, bStart);
  s_vNote(KR_ENTRY_STOP_RECORD, bStop);
}

void T_KORVEL_vSetupDynamicMenuItems(void) {
  s_vKorvelSubmenu();
  const bool bAllowed = s_link.s_bNavAllowed != FALSE;
  if (bAllowed) {
    T_KORVEL_vRegister_BackTrack_Quickpane(FALSE);
    T_KORVEL_vRegister_AutoPilot_Quickpane(FALSE, FALSE);
    T_KORVEL_vRegister_HoldfixNow_Quickpane(FALSE);
    // The autopilot's own alarms take the place of the unit's.
    T_NAV_vRegisterArrivalAlarms(TRUE);
    s_vSettingItems(true);
    U_MENU_bUnregisterMainMenuItem(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav);
    s_vNote(KR_ENTRY_CONT_NAV_MODE, false);
  } else {
    s_vSettingItems(false);
    T_KORVEL_vRegister_HoldfixNow_Quickpane(TRUE);
    T_KORVEL_vRegister_BackTrack_Quickpane(TRUE);
    T_KORVEL_vRegister_AutoPilot_Quickpane(TRUE, FALSE);
    U_MENU_bRegisterMainSelectorMenu(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav, MENU_CONT_NAV_MODE, FCID("SNCM"),
                                     static_cast<U32>(std::size(kOffOn)), kOffOn, kOffOnValues, M_BASIC);
    s_vNote(KR_ENTRY_CONT_NAV_MODE, true);
    H_DATABASE_bUpdateValueU32(FCID("IPAH"), 0, P_NORMAL);
  }
  if (s_link.s_bPreviouslyFound && (T_NAV_bGPSDetected() || bAllowed)) {
    T_KORVEL_vRegister_Record_Menu(FALSE, TRUE);
  } else {
    T_KORVEL_vRegister_Record_Menu(TRUE, FALSE);
  }
  T_KORVEL_vRegister_MarkHoldfix_Quickpane(s_link.s_bPreviouslyFound ? FALSE : TRUE);
  // What an activity in progress offered; the autopilot's events add back
  // what still applies.
  T_KORVEL_vRegister_HoldfixHere_Quickpane(TRUE);
  T_KORVEL_vRegister_SaveHoldfix_Quickpane(TRUE);
  T_KORVEL_vRegister_ResumeNav_Quickpane(TRUE);
  T_KORVEL_vRegister_StopRecord_Quickpane(TRUE);
  T_KORVEL_vRegister_FTContour_Quickpane(TRUE, FALSE);
}

// ---- Menu actions (the menu task's thread: they only send) ------------------------------

void T_KORVEL_vStartRecord(void) {
  T_KORVEL_vRecord(1);
  s_vAccepted();
}

void T_KORVEL_vStopRecord(void) {
  T_KORVEL_vRecord(0);
  s_vAccepted();
}

// With an active cursor of known bearing the autopilot steers that heading.
void T_KORVEL_vStartAutoPilot(void) {
  BOOLEAN bCursor = FALSE, bCursorValid = FALSE, bBearingValid = FALSE;
  float fBearing = 0;
  H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, &bCursorValid, nullptr);
  H_DATABASE_bFetchFloat(FCID("ICBH"), &fBearing, &bBearingValid, nullptr);
  if (bCursorValid && bCursor && bBearingValid) {
    const U32 u32Heading = fBearing > 0 ? static_cast<U32>(fBearing) : 0;
    T_KORVEL_vSendGmsgCmdOneParam(KR_CMD_START_AP_HEADING, u32Heading);
    T_NAV_vMakeCursorInactive();
  } else {
    T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_START_AUTOPILOT);
  }
  s_vAccepted();
}

void T_KORVEL_vStartHoldfix(void) {
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_START_HOLDFIX);
  s_vAccepted();
}

void T_KORVEL_vCancelNavigation(void) {
  T_KORVEL_vSendGmsgCmdNoParam(s_link.s_bHoldfixActive ? KR_CMD_STOP_HOLDFIX : KR_CMD_STOP_GOTO);
  s_vAccepted();
}

void T_KORVEL_vBluetoothRemoteHoldfix(void) {
  T_KORVEL_vSendGmsgCmdNoParam(s_link.s_bHoldfixActive ? KR_CMD_STOP_HOLDFIX : KR_CMD_START_HOLDFIX);
  s_vAccepted();
}

void T_KORVEL_vCancelAutoPilot(void) {
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_STOP_AUTOPILOT);
  s_vAccepted();
}

void T_KORVEL_vResumeNavigation(void) {
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_RESUME_NAV);
  s_vAccepted();
}

void T_KORVEL_vReverseNavigation(void) {
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_REVERSE_NAV);
  s_vAccepted();
}

void T_KORVEL_vSaveHoldfix(void) {
  T_KORVEL_vSaveTempWaypoint();
  T_KORVEL_vSendGmsgCmdNoParam(KR_CMD_SAVE_HOLDFIX);
  s_vAccepted();
}

// ---- The active name ----------------------------------------------------------------------

// The name is kept without a terminator when it fills all 12 places; the
// autopilot gets it as 12 UTF-16 units in the current language. Nothing goes
// out while no autopilot is found (it has no address to go to).
void T_KORVEL_vSetActiveStr(const char *pcName) {
  if (pcName == nullptr) return;
  const size_t n = strnlen(pcName, KORVEL_NAME_LEN);
  std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
  std::memcpy(s_link.s_acActiveNameStr, pcName, n);
  if (!T_KORVEL_bIsUnitFound()) {
    log_me("T_KORVEL: active name kept, no autopilot to send it to");
    return;
  }
  char acName[KORVEL_NAME_LEN + 1] = {};
  std::memcpy(acName, s_link.s_acActiveNameStr, n);
  U32 u32Language = 0;
  H_DATABASE_bFetchU32(FCID("SLNG"), &u32Language, nullptr, nullptr);
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  U_UNICODE_vFromVC(auName, acName, KORVEL_NAME_LEN + 1, u32Language);
  GMSG_KRVL_U_NAME_CHANGE m{0, KR_CMD_UPDATE_WAKELINE_NAME, {}};
  std::memcpy(m.uName, auName, sizeof m.uName);
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_NAME_CHANGE, &DT_KRVL_U_NAME_CHANGE, &m);
}
