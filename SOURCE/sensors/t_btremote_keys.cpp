// The wireless remote's keys. The current view and split side are classed
// into one of seven remote views; per view the user picks which option the
// MINUS/PLUS pair, a short and a held MENU press act on (key-map settings
// 'SKv2', 'SKv3', 'SKv4'), and one option for a held MARK ('SK01'). Most
// options step the owning subsystem's menu with cursor keys sent to the menu
// task, so that subsystem's own menu logic applies the change.
#include "t_btremote_keys.h"

#include <array>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "cmd_id.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "keyboard/t_keyboard.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "menu/t_menu.h"
#include "nav/t_nav_mark.h"
#include "radar/t_radar.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_btremote_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"

namespace btremote::keys {
namespace {

// Equals the delay of the button timer. The timer catches a key that is still down; this limit
// decides when the release is handled first.
constexpr U32 HOLD_MS = 1000;  // a press longer than this is held

BOOLEAN bSlotHasLakeChart(U32 u32Slot) { return T_CHART_vGetDepthloomMask(u32Slot) != 0 ? TRUE : FALSE; }

// ---- Direct actions -------------------------------------------------------------------------

void vSendKeyChange(MBOX mbox, U32 u32Key, KEY_STATE eState, CURSOR_POSITION eDir) {
  // Zeroed memory, so the fields not set below are 0.
  auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
  if (m == nullptr) return;
  m->header.Cmd = CMD_ID_KEY_CHANGE;
  m->key = u32Key;
  m->state = eState;
  m->count = 1;
  m->cursor = eDir;
  // If the mailbox refuses the message it is still ours and is freed here.
  if (L_MBOX_Send(mbox, &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// A task announces itself by an item in the database; a missing or invalid item means nobody would
// read its mailbox.
BOOLEAN bTaskRegistered(FOURCHARID id) {
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) && bValid ? TRUE : FALSE;
}

// Sends the press and the release together, so one press of the remote is one complete zoom step
// and the unit's key cannot stay down. A key other than PLUS zooms out.
void vZoom(MBOX mbox) {
  const U32 k = s_eKey == REMOTE_KEY_PLUS ? KEY_BIT_ZOOM_IN : KEY_BIT_ZOOM_OUT;
  vSendKeyChange(mbox, k, KEY_DOWN, static_cast<CURSOR_POSITION>(0));
  vSendKeyChange(mbox, k, KEY_UP, static_cast<CURSOR_POSITION>(0));
}
void vChartZoom(void) { vZoom(M_NAV); }
void vSonarZoom(void) { vZoom(M_HISTORY); }

// The setting says what to do next: 1 deploys and 2 retracts. Other values, or a failed read, do
// nothing.
void v360DeployRetract(void) {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("YMSS"), &u, nullptr, nullptr)) return;
  if (u == 1) T_N_HISTORY_vDeployAction();
  if (u == 2) T_N_HISTORY_vRetractAction();
}
void vRadarTransmission(void) {
  // The flag is a copy of 'CRXM', refreshed when the database reports a change and not by this
  // function, so until then a second press makes the same call again.
  if (s_bRadarTransmit)
    T_RADAR_vToggleStopTransmission();
  else
    T_RADAR_vToggleStartTransmission();
}
void vRadarTimedTransmission(void) {
  // Like vRadarTransmission but decided by 'CRXT'; stopping is the same call for both.
  if (s_bRadarTimedTransmit)
    T_RADAR_vToggleStopTransmission();
  else
    T_RADAR_vToggleTimedTransmission();
}
void vMOB(void) { L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO); }
void vHoldfix(void) { log_me("BTR: the autopilot offers no holdfix switch for the remote; nothing done"); }
void vRecording(void) { T_VIEW_vToggleRecordingState(); }
void vDeclutter(void) { T_CHART_vChartDeclutter(); }

// ---- Action tables --------------------------------------------------------------------------

constexpr VISUAL_CONFIRMATION_TYPE MNU = VISUAL_CONF_MENU, BOX = VISUAL_CONF_MESSAGEBOX, NON = VISUAL_CONF_NONE;
// Where the owners keep their menus: a main-menu tab or a sub-menu. An option
// without a place opens its owner's hot-menu item of the current view. The
// names are the owners' own text tables, since a menu is found by the
// address of its name.
const MENU_TEXT_TABLE kSonar = &SONAR_Tab_Sonar, kNav = &NAV_Tab_Nav, kChart = &NAV_Tab_Chart, kRadar = &RADAR_Radar;

// A setting has no function of its own: cursor keys step it in its menu. SET turns its text into
// an item id, while ACT takes a finished id because some actions have no item and pass 0.
#define SET(id, conf, text, loc, add) {FALSE, nullptr, FCID(id), conf, text, loc, add}
#define ACT(fn, id, conf, text, loc, add) {TRUE, fn, id, conf, text, loc, add}

// The position of a row is what the key map stores, in this and the following tables. Moving or
// inserting a row gives saved settings another meaning; a new option is best put at the end. Row 0
// is both the default and the fallback for a bad value.
const REMOTE_KEY_ACTION kSonar2D_PlusMinus[] = {
    SET("SSS2", MNU, &SONAR_Sensitivity, nullptr, MENU_CHOICES_NONE),
    SET("SSSP", MNU, &BTR_Chart_Speed, nullptr, MENU_CHOICES_CHART_SPEED),
    SET("SSCL", MNU, &SMENU_Surface_Clutter, kSonar, MENU_CHOICES_NONE),
    SET("SSMD", MNU, &SMENU_Lower_Range, nullptr, MENU_CHOICES_NONE),
    SET("YSNF", MNU, &BTR_Noise_Filter, kSonar, MENU_CHOICES_NOISEFILTER)};
// One table serves both the short and the held MENU press; the two differ in the key map that
// picks the row.
const REMOTE_KEY_ACTION kSonar2D_Menu[] = {
    SET("SSSV", BOX, &SONAR_Beam_Select, kSonar, MENU_CHOICES_NONE),
    ACT(vRecording, FCID("CSRE"), BOX, &BTR_Sonar_Recording, nullptr, MENU_CHOICES_BOOLEAN),
    SET("SSRW", BOX, &SMENU_RTS_Window, kSonar, MENU_CHOICES_NONE),
    SET("STVG", BOX, &SMENU_Pingflux, kSonar, MENU_CHOICES_NONE),
    SET("SSEN", BOX, &BTR_Sonar, nullptr, MENU_CHOICES_BOOLEAN),
    SET("SSPL", BOX, &SMENU_Sonar_Colors, kSonar, MENU_CHOICES_NONE),
    SET("SSFI", BOX, &SONAR_Finscan, kSonar, MENU_CHOICES_NONE)};
const REMOTE_KEY_ACTION kSonarPV_PlusMinus[] = {
    SET("SDSS", MNU, &SMENU_Down_Sensitivity, nullptr, MENU_CHOICES_NONE),
    SET("SSSP", MNU, &BTR_Chart_Speed, nullptr, MENU_CHOICES_CHART_SPEED),
    SET("SDSN", MNU, &BTR_Contrast, nullptr, MENU_CHOICES_CONTRAST),
    SET("SDSL", MNU, &BTR_Sharpness, nullptr, MENU_CHOICES_SHARPNESS),
    SET("SSMD", MNU, &SMENU_Lower_Range, nullptr, MENU_CHOICES_NONE),
    SET("YSNF", MNU, &BTR_Noise_Filter, kSonar, MENU_CHOICES_NOISEFILTER)};
const REMOTE_KEY_ACTION kSonarPV_Menu[] = {
    SET("YSSF", BOX, &BTR_Imaging_Frequency, kSonar, MENU_CHOICES_PVFREQ),
    SET("SDSC", BOX, &BTR_Imaging_Colors, nullptr, MENU_CHOICES_PVCOLOR),
    ACT(vRecording, FCID("CSRE"), BOX, &BTR_Sonar_Recording, nullptr, MENU_CHOICES_BOOLEAN),
    SET("SSEN", BOX, &BTR_Sonar, nullptr, MENU_CHOICES_BOOLEAN)};
const REMOTE_KEY_ACTION kSonarFV_PlusMinus[] = {
    SET("SSSS", MNU, &SMENU_FV_Sensitivity, nullptr, MENU_CHOICES_NONE),
    SET("SSSP", MNU, &BTR_Chart_Speed, nullptr, MENU_CHOICES_CHART_SPEED),
    SET("SSSN", MNU, &BTR_Contrast, nullptr, MENU_CHOICES_CONTRAST),
    SET("SSSL", MNU, &BTR_Sharpness, nullptr, MENU_CHOICES_SHARPNESS),
    SET("SSSR", MNU, &SONAR_FV_Range, nullptr, MENU_CHOICES_NONE),
    SET("YSNF", MNU, &BTR_Noise_Filter, kSonar, MENU_CHOICES_NOISEFILTER)};
const REMOTE_KEY_ACTION kSonarFV_Menu[] = {
    SET("SITM", BOX, &BTR_Contour_Mode, nullptr, MENU_CHOICES_CONTOUR),
    SET("SSWV", BOX, &BTR_FV_Side, nullptr, MENU_CHOICES_FVSIDE),
    SET("SSSC", BOX, &SMENU_FV_Colors, nullptr, MENU_CHOICES_NONE),
    ACT(vRecording, FCID("CSRE"), BOX, &BTR_Sonar_Recording, nullptr, MENU_CHOICES_BOOLEAN),
    SET("SSEN", BOX, &BTR_Sonar, nullptr, MENU_CHOICES_BOOLEAN)};
// Zoom has no confirmation: the picture itself changes, there is no menu to step, and the action
// runs on the press.
const REMOTE_KEY_ACTION kSonar360_PlusMinus[] = {
    SET("SMSS", MNU, &SWEEP_360_Sensitivity, nullptr, MENU_CHOICES_NONE),
    SET("YSPS", MNU, &SWEEP_360_Speed, nullptr, MENU_CHOICES_NONE),
    SET("SMSN", MNU, &BTR_Contrast, nullptr, MENU_CHOICES_CONTRAST),
    SET("YASR", MNU, &BTR_Range, nullptr, MENU_CHOICES_360RANGE),
    SET("YSNF", MNU, &BTR_Noise_Filter, kSonar, MENU_CHOICES_NOISEFILTER),
    ACT(vSonarZoom, 0, NON, &BTR_Zoom, nullptr, MENU_CHOICES_NONE)};
const REMOTE_KEY_ACTION kSonar360_Menu[] = {
    ACT(v360DeployRetract, FCID("YMSS"), BOX, &BTR_Deploy_Retract, nullptr, MENU_CHOICES_360DEPLOY),
    SET("SMTM", BOX, &BTR_Contour_Mode, nullptr, MENU_CHOICES_CONTOUR),
    SET("SSPO", BOX, &BTR_Display, nullptr, MENU_CHOICES_360DISPLAY),
    SET("SMSC", BOX, &SWEEP_360_Color, &SWEEP_360_Sonar_Settings, MENU_CHOICES_NONE),
    ACT(vRecording, FCID("CSRE"), BOX, &BTR_Sonar_Recording, nullptr, MENU_CHOICES_BOOLEAN)};
// These are the options for the lake charts; kChartNav_PlusMinus and kChartNav_Menu hold those for
// the other charts. T_BTREMOTE_bIsUsingShoalmap decides between them.
const REMOTE_KEY_ACTION kChartVqx_PlusMinus[] = {
    ACT(vChartZoom, 0, NON, &BTR_Zoom, kChart, MENU_CHOICES_NONE),
    SET("SNCR", MNU, &NAV_Casting_Rings, kNav, MENU_CHOICES_NONE),
    SET("SCDC", MNU, &BTR_Depth_Colors, kChart, MENU_CHOICES_NONE),
    SET("SCHZ", MNU, &BTR_Shallow_Water_Highlight, kChart, MENU_CHOICES_NONE),
    SET("SCHD", MNU, &BTR_Depth_Highlight, kChart, MENU_CHOICES_NONE)};
const REMOTE_KEY_ACTION kChartVqx_Menu[] = {
    SET("SVOS", BOX, &BTR_Vessel_Offset, kChart, MENU_CHOICES_BOOLEAN),
    SET("SCOR", BOX, &NAV_Chart_Orientation, kNav, MENU_CHOICES_NONE),
    SET("SNWP", BOX, &BTR_Waypoint_Proximity_Flags, kNav, MENU_CHOICES_WPT_PROXIMITY_FLAG)};
const REMOTE_KEY_ACTION kChartNav_PlusMinus[] = {
    ACT(vChartZoom, 0, NON, &BTR_Zoom, kChart, MENU_CHOICES_NONE),
    SET("SNCR", MNU, &NAV_Casting_Rings, kNav, MENU_CHOICES_NONE),
    SET("SCSD", MNU, &NAV_Shaded_Depth, kChart, MENU_CHOICES_NONE)};
const REMOTE_KEY_ACTION kChartNav_Menu[] = {
    SET("SCDL", BOX, &NAV_Chart_Detail_Level, kChart, MENU_CHOICES_NONE),
    ACT(vDeclutter, 0, BOX, &BTR_Chart_Declutter, nullptr, MENU_CHOICES_NONE),
    SET("SCOR", BOX, &NAV_Chart_Orientation, kNav, MENU_CHOICES_NONE),
    SET("SPCO", BOX, &BTR_Chart_Aerial_Overlay, nullptr, MENU_CHOICES_CHART_PLATINUM),
    SET("SNWP", BOX, &BTR_Waypoint_Proximity_Flags, kNav, MENU_CHOICES_WPT_PROXIMITY_FLAG)};
// Range is the row confirmed by a message box instead of a menu, and T_BTREMOTE_vKeyPlusMinus also
// turns its direction round.
const REMOTE_KEY_ACTION kRadar_PlusMinus[] = {
    SET("CRRG", BOX, &RADAR_Range, nullptr, MENU_CHOICES_NONE), SET("CRGN", MNU, &RADAR_Gain, nullptr, MENU_CHOICES_NONE),
    SET("CRSC", MNU, &RADAR_STC, nullptr, MENU_CHOICES_NONE), SET("SRFC", MNU, &RADAR_FTC, nullptr, MENU_CHOICES_NONE)};
const REMOTE_KEY_ACTION kRadar_Menu[] = {
    ACT(vRadarTransmission, FCID("CRXM"), BOX, &BTR_Transmit, nullptr, MENU_CHOICES_BOOLEAN),
    ACT(vRadarTimedTransmission, FCID("CRXT"), BOX, &BTR_Timed_Transmit, nullptr, MENU_CHOICES_BOOLEAN),
    SET("SRIR", BOX, &RADAR_Interference_Rejection, kRadar, MENU_CHOICES_NONE),
    SET("SRRC", BOX, &RADAR_Radar_Colors, kRadar, MENU_CHOICES_NONE),
    SET("SRRR", BOX, &RADAR_Range_Rings, kRadar, MENU_CHOICES_NONE)};
// A held MARK has one choice for the whole remote, so there is a single table and not one for each
// view.
const REMOTE_KEY_ACTION kMarkHold[] = {
    ACT(T_BTREMOTE_vPowerOff, 0, NON, &BTR_Power_Off, nullptr, MENU_CHOICES_NONE),
    ACT(vMOB, 0, NON, &BTR_MOB, nullptr, MENU_CHOICES_NONE),
    ACT(v360DeployRetract, FCID("YMSS"), BOX, &BTR_360_Deploy_Retract, nullptr, MENU_CHOICES_360DEPLOY),
    ACT(vHoldfix, 0, NON, &BTR_Holdfix, nullptr, MENU_CHOICES_NONE),
    SET("SSEN", BOX, &BTR_Sonar, nullptr, MENU_CHOICES_BOOLEAN)};
#undef SET
#undef ACT

// Pairs a table with its length, so that option numbers can be checked against it.
struct Table {
  const REMOTE_KEY_ACTION *p;
  U32 n;
};
template <size_t N>
constexpr Table T(const REMOTE_KEY_ACTION (&a)[N]) {
  return {a, static_cast<U32>(N)};
}
// Indexed by REMOTE_KEY_VIEW.
const Table kPlusMinus[REMOTE_VIEW_COUNT] = {T(kSonar2D_PlusMinus), T(kSonarPV_PlusMinus), T(kSonarFV_PlusMinus),
                                             T(kSonar360_PlusMinus), T(kChartNav_PlusMinus), T(kChartVqx_PlusMinus),
                                             T(kRadar_PlusMinus)};
// Same order as kPlusMinus, with the other charts before the lake charts. The digits of the
// settings have these two the other way round, which is why kViewOfDigit exists.
const Table kMenu[REMOTE_VIEW_COUNT] = {T(kSonar2D_Menu), T(kSonarPV_Menu), T(kSonarFV_Menu), T(kSonar360_Menu),
                                        T(kChartNav_Menu), T(kChartVqx_Menu), T(kRadar_Menu)};
const Table kMark = T(kMarkHold);

// ---- Key-map settings and the selection table -------------------------------------------------

// The remote view of a setting's view digit: digit 5 is the own lake charts,
// digit 6 the other charts, whose view values run the other way.
constexpr REMOTE_KEY_VIEW kViewOfDigit[8] = {REMOTE_VIEW_INVALID,  REMOTE_VIEW_SONAR_2D,  REMOTE_VIEW_SONAR_PV,
                                             REMOTE_VIEW_SONAR_FV, REMOTE_VIEW_SONAR_360, REMOTE_VIEW_CHART_VQX,
                                             REMOTE_VIEW_CHART_NAV, REMOTE_VIEW_RADAR};

// One key-map setting and its block of u32Count entries in s_RemoteMenuMap, starting at u32First.
struct Group {
  FOURCHARID fcid;
  REMOTE_KEY_VIEW eView;  // invalid for 'SK01'
  U32 u32KeyDigit;        // 1 mark held, 2 plus/minus, 3 menu, 4 menu held
  U32 u32First, u32Count;
};

// Puts the first character in the lowest byte. View digit 2 and key digit 3 give 'SK23', the short
// MENU press of the second view.
constexpr FOURCHARID fcidSK(U32 d1, U32 d2) {
  return static_cast<FOURCHARID>('S') | static_cast<FOURCHARID>('K') << 8 |
         static_cast<FOURCHARID>('0' + d1) << 16 | static_cast<FOURCHARID>('0' + d2) << 24;
}

// Lays the options of all settings end to end: 'SK12' starts at 0 with 5 options, 'SK13' at 5 with
// 7, 'SK14' at 12 with 7 and 'SK22' at 19. Seven views of three settings plus 'SK01' make 22,
// which BT_KEYMAP_SETTINGS must allow for.
std::array<Group, BT_KEYMAP_SETTINGS> groups() {
  std::array<Group, BT_KEYMAP_SETTINGS> g{};
  U32 i = 0, first = 0;
  for (U32 d = 1; d <= 7; ++d) {
    const REMOTE_KEY_VIEW v = kViewOfDigit[d];
    for (U32 k = 2; k <= 4; ++k) {
      // Key digits 3 and 4 both count the menu table, so its options appear twice, once for the
      // short and once for the held press.
      const U32 n = k == 2 ? kPlusMinus[v].n : kMenu[v].n;
      g[i++] = {fcidSK(d, k), v, k, first, n};
      first += n;
    }
  }
  g[i] = {fcidSK(0, 1), REMOTE_VIEW_INVALID, 1, first, kMark.n};
  return g;
}
// Has to stay below the option tables: objects of one source file are set up in the order they are
// written, and groups() reads the lengths.
const std::array<Group, BT_KEYMAP_SETTINGS> kGroups = groups();

// Null means the item is no key map. T_BTREMOTE_bSetSelected relies on this to turn down unrelated
// database items.
const Group *pGroup(FOURCHARID fcid) {
  for (const Group &g : kGroups)
    if (g.fcid == fcid) return &g;
  return nullptr;
}

void vWrite(FOURCHARID id, U32 u32Value, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingU32(id, u32Value, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// ---- Confirmations --------------------------------------------------------------------------

// Opens the confirmation of an option: the single-centred menu the remote
// registers itself, or else the owner's own item, found by its name in its
// place on the current view, so that the owner's menu logic makes the change.
void vOpenConfirmation(const REMOTE_KEY_ACTION &a, BOOLEAN bDisplay, BOOLEAN bLoop) {
  ++s_u32ConfirmationsOpened;
  log_me("BTR confirmation \"%s\" opened (%s)", (*a.pString)[0], bDisplay ? "shown" : "hidden");
  // The remote's own menu is used when the option names a kind of choice; otherwise the current
  // view and the place of the option lead to the owner's menu.
  if (a.u32AddMenuIndex != MENU_CHOICES_NONE)
    T_BTREMOTE_vAddUnhandledMenu(&a, bDisplay, bLoop);
  else
    U_MENU_vActivateSingleCenteredMenu(a.pString, s_eCurrentView, bDisplay, bLoop, a.pLocationMenuString);
}

// The layer and the exclusive hold on the unit's keys are switched together; a hold left behind
// would keep the unit's own keys from working.
void vToggleDataBar(void) {
  s_bDataBarDisplayOn = s_bDataBarDisplayOn ? FALSE : TRUE;
  T_BTREMOTE_vDisplayDataBoxes(s_bDataBarDisplayOn);
  vKeyRegister(s_bDataBarDisplayOn);
}

void vSendKeyToViewTask(void) {
  // Closes the data boxes before the view changes, which also gives the unit's keys back.
  vClearDataBar();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  if (!bTaskRegistered(FCID("TVUE"))) return;
  // VIEW1 acts as the unit's EXIT key and the other view key as VIEW.
  vSendKeyChange(M_VIEWKEY, s_eKey == REMOTE_KEY_VIEW1 ? KEY_BIT_EXIT : KEY_BIT_VIEW, KEY_DOWN, CURSOR_UP);
}

// Carries out a short press. MENU needs a known view because the view is the row of
// s_u32ViewKeyDefs.
void vHandleBtKey(S32 eKey) {
  log_me("BTR T_BTREMOTE_vHandleBtKey eKey=%d\n", static_cast<int>(eKey));
  const REMOTE_KEY_VIEW v = T_BTREMOTE_eActiveView();
  switch (eKey) {
    case REMOTE_KEY_MARK:
      T_NAV_vHandleMark();
      break;
    case REMOTE_KEY_MENU:
      if (v != REMOTE_VIEW_INVALID) T_BTREMOTE_vKeyMenu(v, s_u32ViewKeyDefs[v][REMOTE_KEY_MENU]);
      break;
    case REMOTE_KEY_DATA_BOX:
      vToggleDataBar();
      break;
    default:
      break;
  }
}

void vHandleBtKeyPressHold(S32 eKey) {
  log_me("BTR T_BTREMOTE_vHandleBtKeyPressHold eKey=%d", static_cast<int>(eKey));
  const REMOTE_KEY_VIEW v = T_BTREMOTE_eActiveView();
  switch (eKey) {
    case REMOTE_KEY_MARK:
      // Any row would do, as T_BTREMOTE_bSetSelected writes the held MARK option into all of them.
      // The 7 added to the key selects the held half of the row.
      T_BTREMOTE_vKeyMark(s_u32ViewKeyDefs[0][REMOTE_KEY_MARK + 7]);
      break;
    case REMOTE_KEY_MENU:
      if (v != REMOTE_VIEW_INVALID) T_BTREMOTE_vKeyMenu(v, s_u32ViewKeyDefs[v][REMOTE_KEY_MENU + 7]);
      break;
    case REMOTE_KEY_DATA_BOX:
      // Turning the page has a meaning while the boxes are shown; otherwise a held key leaves the
      // page as it was.
      if (s_bDataBarDisplayOn) s_u32DataBarPage = s_u32DataBarPage == 1 ? 2 : 1;
      break;
    default:
      break;
  }
}

// These keys have a short and a held meaning, so they act at the release or when the button timer
// runs out, not at the press.
BOOLEAN bTimedKey(S32 eKey) {
  return eKey == REMOTE_KEY_MARK || eKey == REMOTE_KEY_MENU || eKey == REMOTE_KEY_DATA_BOX ? TRUE : FALSE;
}

void vPress(S32 k, U32 u32Timestamp) {
  if ((s_eKey == REMOTE_KEY_VIEW1 && k == REMOTE_KEY_VIEW2) || (s_eKey == REMOTE_KEY_VIEW2 && k == REMOTE_KEY_VIEW1)) {
    // Both view keys together pair a remote with the dongle: nothing for the unit.
    log_me("BTR T_BTREMOTE_vHandleRxMessage  BLUETOOTH_TYPE_BUTTON double press ignored\r\n");
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
    s_eKey = KEY_NONE;
    // Set until a release comes. Both releases of the pair then find KEY_NONE and are ignored.
    s_bDoublePress = TRUE;
    return;
  }
  if (s_bDoublePress) return;
  // One key at a time: a second key is dropped while the first is down. This also covers
  // KEY_WAITING_FOR_RELEASE, when a held action has run but the key is not yet up.
  if (s_eKey != KEY_NONE) {
    log_me("BTR T_BTREMOTE_vHandleRxMessage  BLUETOOTH_TYPE_BUTTON Press IGNORED  !! key=%d  press=%d \n", k + 1, 1);
    return;
  }
  s_eKey = k;
  log_me("BTR T_BTREMOTE_vHandleRxMessage s_eLastKey=%d  s_eKey=%d\n", static_cast<int>(s_eLastKey),
         static_cast<int>(s_eKey));
  if (s_eLastKey != KEY_NONE) {
    // PLUS after PLUS keeps stepping the open confirmation; any other change
    // of key, and MINUS after MINUS, starts afresh.
    const bool bPlusMinus = k == REMOTE_KEY_MINUS || k == REMOTE_KEY_PLUS;
    // For keys other than MINUS and PLUS the same key again keeps the confirmation, so MENU after
    // MENU steps on while MARK after MENU closes it.
    const bool bClear = bPlusMinus ? !(s_eLastKey == REMOTE_KEY_PLUS && k == REMOTE_KEY_PLUS) : s_eLastKey != k;
    if (bClear) T_BTREMOTE_vClearVisualConfirmation();
  }
  // Must follow the clearing above, which resets s_eLastKey to none.
  s_eLastKey = s_eKey;
  s_u32KeyPressTimestamp = u32Timestamp;
  switch (k) {
    case REMOTE_KEY_MARK:
    case REMOTE_KEY_MENU:
      vClearDataBar();
      T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
      break;
    case REMOTE_KEY_MINUS:
    case REMOTE_KEY_PLUS:
      vClearDataBar();
      T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_PRESS);
      break;
    case REMOTE_KEY_DATA_BOX:
      // The data boxes are not closed here as they are for the other keys, because this key's
      // action depends on whether they are open.
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
      break;
    default:
      // The view keys have no held meaning, so they act at once.
      vSendKeyToViewTask();
      break;
  }
}

// Works on the key remembered in s_eKey; the key named in the release message is not used.
void vRelease(U32 u32Timestamp) {
  s_bDoublePress = FALSE;
  if (bTimedKey(s_eKey)) {
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
    // Both times come from the remote's messages, so delays in the mailbox do not count. Unsigned
    // subtraction survives a wrap: pressed at 0xFFFFFF00 and released at 0x00000100 gives 512, a
    // short press.
    const U32 d = u32Timestamp - s_u32KeyPressTimestamp;
    const BOOLEAN bHeld = d > HOLD_MS ? TRUE : FALSE;
    log_me("BTR T_BTREMOTE_vHandleRxMessage now=%d prev=%d DeltaTimestamp=%d press&hold=%d\n", u32Timestamp,
           s_u32KeyPressTimestamp, d, bHeld);
    // The short and the held press may act on different options, so a confirmation left from the
    // other kind is closed before the new one opens.
    if (bHeld != s_bLastKeyPressAndHold) T_BTREMOTE_vClearVisualConfirmation();
    s_bLastKeyPressAndHold = bHeld;
    if (bHeld)
      vHandleBtKeyPressHold(s_eKey);
    else
      vHandleBtKey(s_eKey);
  } else if (s_eKey == REMOTE_KEY_MINUS || s_eKey == REMOTE_KEY_PLUS) {
    T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_RELEASE);
  } else if (s_eKey == KEY_NONE || s_eKey == KEY_WAITING_FOR_RELEASE) {
    log_me("BTR T_BTREMOTE_vHandleRxMessage  BLUETOOTH_TYPE_BUTTON Release IGNORED  !! key=%d  press=%d delta=%d\n",
           static_cast<int>(s_eKey), 0, u32Timestamp - s_u32KeyPressTimestamp);
  }
  // Done for every release, including the ignored ones, as this is what lets the next press in.
  s_eKey = KEY_NONE;
}

// One forward step of the open menu, wrapping at its end.
void vStepMenu(void) {
  // Without the menu task there is nothing to step.
  if (!bTaskRegistered(FCID("TMNU"))) return;
  vSendKeyChange(M_MENU, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  vSendKeyChange(M_MENU, KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST);
}

// A short or held MENU option, or a held MARK option.
void vRunMenuOption(const REMOTE_KEY_ACTION &a, BOOLEAN bMark) {
  if (a.eConf == VISUAL_CONF_MENU) s_pMenuString = a.pString;
  if (a.eConf == VISUAL_CONF_MESSAGEBOX) s_pMessageBoxString = a.pString;
  // Held MARK options stop at the ends of their values, but for the sonar's
  // on and off.
  const BOOLEAN bLoop = !bMark || a.fcid == FCID("SSEN") ? TRUE : FALSE;
  // Opened once: while a confirmation is up, further presses go straight to the step below. An
  // option without confirmation sets neither string, so when none is left from before it passes
  // both branches.
  if (s_pMenuString != nullptr && !s_bMenuActive) {
    vOpenConfirmation(a, TRUE, bLoop);
    s_bMenuActive = TRUE;
  } else if (s_pMessageBoxString != nullptr && !s_bMessageBox) {
    log_me("BTR T_BTREMOTE_vKeyMenu 2  s_pMessageBoxString=%d s_pMessageBox=%d\n", 1, 0);
    // The menu is opened hidden because the cursor keys still need it to change the value; the
    // message box is what the user sees.
    vOpenConfirmation(a, FALSE, bLoop);
    T_BTREMOTE_vShowMessageBox(a.pString);
    s_bMessageBox = TRUE;
  }
  // An action changes its setting itself; a plain setting gets one step in the menu just opened,
  // so the first press already changes the value.
  if (a.bAction) {
    log_me("BTR T_BTREMOTE_vKeyMenu call action\n");
    a.pfn();
  } else {
    vStepMenu();
  }
  // Starts or renews the two seconds after which the confirmation closes. A held MARK without a
  // message box leaves the timer alone.
  if (!bMark || a.eConf == VISUAL_CONF_MESSAGEBOX) T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

}  // namespace

// The key now down, KEY_NONE, or KEY_WAITING_FOR_RELEASE once a held action has run.
S32 s_eKey = KEY_NONE;
// The last accepted key. It tells whether the next press continues the open confirmation and goes
// back to none when that is closed.
S32 s_eLastKey = KEY_NONE;
U32 s_u32KeyPressTimestamp = 0;
// Whether the last timed key was held.
BOOLEAN s_bLastKeyPressAndHold = FALSE;
// Follows 'CVEW'. Before the first report it is 0, which T_BTREMOTE_eActiveView answers with the
// invalid view.
LAYER_ID s_eCurrentView{};
U32 s_u32ChartSelect = 0;
// Chosen option by view and key: columns 0 to 6 hold the short presses of the seven keys and 7 to
// 13 the held ones.
U32 s_u32ViewKeyDefs[REMOTE_VIEW_COUNT][14] = {};
// All options of all key maps in one row, in the order of kGroups, with a mark on the chosen one
// of each.
REMOTE_MENU_MAP s_RemoteMenuMap[BT_MENU_COUNT] = {};
// The string names the option being confirmed and the flag says that its menu was opened. The
// message box has a pair of its own below.
MENU_TEXT_TABLE s_pMenuString = nullptr;
BOOLEAN s_bMenuActive = FALSE;
MENU_TEXT_TABLE s_pMessageBoxString = nullptr;
BOOLEAN s_bMessageBox = FALSE;
BOOLEAN s_bDataBarDisplayOn = FALSE;
U32 s_u32DataBarPage = 1;
BOOLEAN s_bRadarTransmit = FALSE, s_bRadarTimedTransmit = FALSE;
SPLIT_WINDOW_TYPE (*g_pfnCurrentSplit)(void) = U_VIEW_eCurrentSplit;
BOOLEAN (*g_pfnSlotHasLakeChart)(U32 u32Slot) = bSlotHasLakeChart;
U32 s_u32ConfirmationsOpened = 0;

// A view out of range gives null, but an option out of range gives row 0, so a bad setting still
// leaves the key working.
const REMOTE_KEY_ACTION *pAction(REMOTE_KEY_VIEW eView, BOOLEAN bMenu, U32 u32Option) {
  if (eView < 0 || eView >= REMOTE_VIEW_COUNT) return nullptr;
  const Table &t = bMenu ? kMenu[eView] : kPlusMinus[eView];
  return &t.p[u32Option < t.n ? u32Option : 0];
}

// The data boxes: the unit's keys go to the remote task while they are shown.
void vKeyRegister(BOOLEAN bRegister) {
  // One call takes back both registrations made below.
  if (!bRegister) {
    U_KEYBOARD_bUnregisterKeys(M_BT_REMOTE, 0xFFFE);
    return;
  }
  // The cursor key is left out here because it is registered separately with settings of its own.
  U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, 0xFFFE & ~KEY_BIT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_EXCLUSIVE);
  U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_EXCLUSIVE);
}
// Returns at once when the boxes are closed, so it can be called on key presses and view changes
// without a check. The page is kept for the next time.
void vClearDataBar(void) {
  if (!s_bDataBarDisplayOn) return;
  s_bDataBarDisplayOn = FALSE;
  T_BTREMOTE_vDisplayDataBoxes(FALSE);
  vKeyRegister(FALSE);
}
U32 u32Options(REMOTE_KEY_VIEW eView, BOOLEAN bMenu) {
  if (eView < 0 || eView >= REMOTE_VIEW_COUNT) return 0;
  return bMenu ? kMenu[eView].n : kPlusMinus[eView].n;
}
U32 u32MarkOptions(void) { return kMark.n; }
U32 u32GroupFirst(FOURCHARID fcid) {
  const Group *g = pGroup(fcid);
  // BT_MENU_COUNT lies just past the map, so T_BTREMOTE_bSelect refuses it if it is passed on.
  return g != nullptr ? g->u32First : BT_MENU_COUNT;
}

const REMOTE_KEY_ACTION *pMarkAction(U32 u32Option) { return &kMark.p[u32Option < kMark.n ? u32Option : 0]; }

void vResetState(void) {
  s_eKey = s_eLastKey = KEY_NONE;
  s_u32KeyPressTimestamp = 0;
  s_bLastKeyPressAndHold = FALSE;
  s_eCurrentView = LAYER_ID{};
  s_u32ChartSelect = 0;
  for (auto &row : s_u32ViewKeyDefs)
    for (U32 &u : row) u = 0;
  // Fills the map with positions and setting ids and marks option 0 of each group.
  // T_BTREMOTE_bSelect depends on those ids to find the options that belong together.
  for (const Group &g : kGroups)
    for (U32 i = 0; i < g.u32Count; ++i) s_RemoteMenuMap[g.u32First + i] = {i, g.fcid, static_cast<BOOLEAN>(i == 0 ? TRUE : FALSE)};
  s_pMenuString = s_pMessageBoxString = nullptr;
  s_bMenuActive = s_bMessageBox = FALSE;
  s_bDataBarDisplayOn = FALSE;
  s_u32DataBarPage = 1;
  s_bRadarTransmit = s_bRadarTimedTransmit = FALSE;
  g_pfnCurrentSplit = U_VIEW_eCurrentSplit;
  g_pfnSlotHasLakeChart = bSlotHasLakeChart;
  s_u32ConfirmationsOpened = 0;
}

}  // namespace btremote::keys

using namespace btremote;
using namespace btremote::keys;

// Gives 0 past the last setting, so a caller can walk the settings until it meets a 0.
FOURCHARID T_BTREMOTE_fcidKeyMap(U32 u32Index) { return u32Index < BT_KEYMAP_SETTINGS ? kGroups[u32Index].fcid : 0; }

void T_BTREMOTE_vWriteKeyMapDefaults(U32 u32Priority) {
  for (const Group &g : kGroups) vWrite(g.fcid, 0, u32Priority);
}

// u32Context is an index into the whole map, not an option number. Index 7 lies in 'SK13', which
// starts at 5, so the value written is 2. The other options of the same setting lose their mark
// first, which keeps one marked for each setting.
BOOLEAN T_BTREMOTE_bSelect(U32 u32Context) {
  if (u32Context >= BT_MENU_COUNT) return FALSE;
  REMOTE_MENU_MAP &e = s_RemoteMenuMap[u32Context];
  for (REMOTE_MENU_MAP &o : s_RemoteMenuMap)
    if (o.fcid == e.fcid) o.bIsSelected = FALSE;
  e.bIsSelected = TRUE;
  vWrite(e.fcid, e.u32MenuPosition, P_NORMAL);
  return TRUE;
}

BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context) {
  return u32Context < BT_MENU_COUNT ? s_RemoteMenuMap[u32Context].bIsSelected : FALSE;
}

// Puts a setting's value into s_u32ViewKeyDefs, the table the key handlers read. FALSE means the
// item is not a key map.
BOOLEAN T_BTREMOTE_bSetSelected(FOURCHARID fcid, U32 u32Value) {
  const Group *g = pGroup(fcid);
  if (g == nullptr) return FALSE;
  if (u32Value >= g->u32Count) {
    // Written by another unit or an older version: the table has no such row.
    log_me("BTR: key map %.4s holds %u, beyond its %u options; option 0 is used", reinterpret_cast<const char *>(&fcid),
           u32Value, g->u32Count);
    u32Value = 0;
  }
  if (g->u32KeyDigit == 1) {
    // Held MARK does not depend on the view, so all rows get the value.
    for (auto &row : s_u32ViewKeyDefs) row[REMOTE_KEY_MARK + 7] = u32Value;
  } else if (g->u32KeyDigit == 2) {
    // MINUS and PLUS step the same option in opposite directions, so both columns are kept equal;
    // T_BTREMOTE_vKeyPlusMinus reads the PLUS one.
    s_u32ViewKeyDefs[g->eView][REMOTE_KEY_MINUS] = s_u32ViewKeyDefs[g->eView][REMOTE_KEY_PLUS] = u32Value;
  } else {
    s_u32ViewKeyDefs[g->eView][g->u32KeyDigit == 3 ? REMOTE_KEY_MENU : REMOTE_KEY_MENU + 7] = u32Value;
  }
  return TRUE;
}

void T_BTREMOTE_vLoadSettings(void) {
  for (const Group &g : kGroups) {
    // A setting that cannot be read counts as option 0.
    U32 v = 0;
    H_DATABASE_bFetchU32(g.fcid, &v, nullptr, nullptr);
    T_BTREMOTE_bSetSelected(g.fcid, v);  // logs a value beyond the table
    // Needed beside the call above, because one fills the table for the keys and the other the
    // marks for the menus. It also writes the value back, so a stored number beyond the table is
    // replaced by 0.
    T_BTREMOTE_bSelect(g.u32First + (v < g.u32Count ? v : 0));
  }
  U32 u = 0;
  if (H_DATABASE_bFetchU32(FCID("SCSL"), &u, nullptr, nullptr)) s_u32ChartSelect = u;
  if (H_DATABASE_bFetchU32(FCID("CRXM"), &u, nullptr, nullptr)) s_bRadarTransmit = u != 0 ? TRUE : FALSE;
  if (H_DATABASE_bFetchU32(FCID("CRXT"), &u, nullptr, nullptr)) s_bRadarTimedTransmit = u != 0 ? TRUE : FALSE;
}

// Selection 0 accepts a lake chart in either slot, 2 looks at slot 0 and 4 at slot 1. Other
// selections are never a lake chart.
BOOLEAN T_BTREMOTE_bIsUsingShoalmap(void) {
  switch (s_u32ChartSelect) {
    case 0:
      return g_pfnSlotHasLakeChart(0) || g_pfnSlotHasLakeChart(1) ? TRUE : FALSE;
    case 2:
      return g_pfnSlotHasLakeChart(0);
    case 4:
      return g_pfnSlotHasLakeChart(1);
    default:
      return FALSE;
  }
}

// Turns the view number and the active half of a split screen into the set of options the keys
// use. The invalid view means that the keys have no options there, and callers must test for it
// before using it as an index.
REMOTE_KEY_VIEW T_BTREMOTE_eActiveView(void) {
  const SPLIT_WINDOW_TYPE split = g_pfnCurrentSplit();
  const bool bLM = T_BTREMOTE_bIsUsingShoalmap() != FALSE;
  const REMOTE_KEY_VIEW chart = bLM ? REMOTE_VIEW_CHART_VQX : REMOTE_VIEW_CHART_NAV;
  // Without a split both are false, so the branch after the colon applies: view 33 gives the chart
  // when the right side is active and REMOTE_VIEW_SONAR_PV otherwise.
  const bool left = split == SPLIT_LEFT_WINDOW, right = split == SPLIT_RIGHT_WINDOW;
  const S32 v = static_cast<S32>(s_eCurrentView);
  log_me("BTR   T_BTREMOTE_eActiveView()  Currview=%d   split=%d  bLM=%d", v, static_cast<int>(split), bLM);
  REMOTE_KEY_VIEW e = REMOTE_VIEW_INVALID;
  switch (v) {
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 30: case 31: case 32:
      e = chart; break;
    case 29: case 37: case 106:
      // The left side is the chart; the other side has no options for the remote.
      e = left ? chart : REMOTE_VIEW_INVALID; break;
    case 33:
      e = right ? chart : REMOTE_VIEW_SONAR_PV; break;
    case 35:
      e = right ? chart : REMOTE_VIEW_SONAR_2D; break;
    case 36: case 38:
      e = right ? chart : REMOTE_VIEW_SONAR_FV; break;
    case 39: case 43:
      e = REMOTE_VIEW_SONAR_PV; break;
    case 40:
      e = left ? REMOTE_VIEW_SONAR_PV : REMOTE_VIEW_SONAR_FV; break;
    case 41:
      e = right ? REMOTE_VIEW_SONAR_PV : REMOTE_VIEW_SONAR_2D; break;
    case 42: case 52:
      e = right ? REMOTE_VIEW_SONAR_FV : REMOTE_VIEW_SONAR_2D; break;
    case 44: case 48: case 49: case 50: case 51: case 53:
      e = REMOTE_VIEW_SONAR_2D; break;
    case 45: case 47:
      e = REMOTE_VIEW_SONAR_FV; break;
    case 46:
      e = left ? REMOTE_VIEW_SONAR_FV : REMOTE_VIEW_SONAR_PV; break;
    case 56: case 59:
      e = REMOTE_VIEW_SONAR_360; break;
    case 57:
      e = right ? REMOTE_VIEW_SONAR_360 : REMOTE_VIEW_SONAR_2D; break;
    case 58:
      // Both sides have options here: the 360 sonar on the right, a chart otherwise.
      e = right ? REMOTE_VIEW_SONAR_360 : chart; break;
    case 65:
      e = REMOTE_VIEW_RADAR; break;
    case 66:
      e = left ? chart : REMOTE_VIEW_RADAR; break;
    case 104:
      e = right ? chart : REMOTE_VIEW_INVALID; break;
    default:
      break;
  }
  log_me("BTR T_BTREMOTE_eActiveView() eView = %d\n", static_cast<int>(e));
  return e;
}

void T_BTREMOTE_vHandleKeyEvent(U32 u32DongleKey, REMOTE_KEY_STATE eState, U32 u32Timestamp) {
  REMOTE_KEY key{};
  if (!T_BTREMOTE_bRemoteKey(u32DongleKey, &key)) {
    log_me("BTR: key number %u is no key of the remote, ignored", u32DongleKey);
    return;
  }
  // A state other than a press is handled as a release.
  if (eState == REMOTE_KEY_PRESS) {
    vPress(static_cast<S32>(key), u32Timestamp);
  } else {
    vRelease(u32Timestamp);
  }
}

void T_BTREMOTE_vHandleButtonTimer(void) {
  // Frees the expired one-shot; otherwise T_BTREMOTE_vStartTimer would take it for running and the
  // next held key would go unnoticed.
  T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
  // The key may have been released while the timer's signal was waiting to be handled; the release
  // has then done the work.
  if (s_eKey == KEY_NONE || s_eKey == KEY_WAITING_FOR_RELEASE) return;
  // The same rule as in vRelease: going from a short to a held press closes the old confirmation.
  if (!s_bLastKeyPressAndHold) T_BTREMOTE_vClearVisualConfirmation();
  s_bLastKeyPressAndHold = TRUE;
  log_me("BTR T_BTREMOTE_vHandleButtonTimer()  Key %d Press&Hold\n", static_cast<int>(s_eKey));
  vHandleBtKeyPressHold(s_eKey);
  // The held action has run: the release that follows is ignored.
  s_eKey = KEY_WAITING_FOR_RELEASE;
}

// Called for the press and again for the release. The press opens the confirmation if none is open
// and sends the cursor key down, and the release sends it up.
void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eKeyState) {
  const REMOTE_KEY_VIEW v = T_BTREMOTE_eActiveView();
  if (v == REMOTE_VIEW_INVALID) return;
  const REMOTE_KEY_ACTION *a = pAction(v, FALSE, s_u32ViewKeyDefs[v][REMOTE_KEY_PLUS]);
  if (a == nullptr) {
    log_me("BTR T_BTREMOTE_vKeyPlusMinus action NULL!! \n");
    return;
  }
  // A string already set means the confirmation is from an earlier press of PLUS, and the keys go
  // on stepping it.
  if (a->eConf == VISUAL_CONF_MENU && s_pMenuString == nullptr) {
    s_pMenuString = a->pString;
    if (!s_bMenuActive) vOpenConfirmation(*a, TRUE, FALSE);
    s_bMenuActive = TRUE;
  } else if (a->eConf == VISUAL_CONF_MESSAGEBOX && s_pMenuString == nullptr) {
    s_pMessageBoxString = a->pString;
    if (!s_bMessageBox) {
      vOpenConfirmation(*a, FALSE, FALSE);
      T_BTREMOTE_vShowMessageBox(a->pString);
      s_bMessageBox = TRUE;
    }
  }
  if (eKeyState == REMOTE_KEY_PRESS && a->bAction) {
    a->pfn();
    // A direct action such as zoom is complete at the press, so no cursor key goes down for it.
    return;
  }
  if (bTaskRegistered(FCID("TMNU"))) {
    // The radar's range grows to the west: its menu lists the ranges downwards.
    const bool bPlus = s_eKey == REMOTE_KEY_PLUS;
    // PLUS normally steps east. For 'CRRG' it is turned round: PLUS goes west and MINUS east.
    const bool bEast = a->fcid == FCID("CRRG") ? !bPlus : bPlus;
    vSendKeyChange(M_MENU, KEY_BIT_CURSOR, eKeyState == REMOTE_KEY_PRESS ? KEY_DOWN : KEY_UP,
                   bEast ? CURSOR_EAST : CURSOR_WEST);
  }
  // The two seconds count from the release, and a timer already running is set back to its full
  // time.
  if (eKeyState == REMOTE_KEY_RELEASE) T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW eView, U32 u32Option) {
  const REMOTE_KEY_ACTION *a = pAction(eView, TRUE, u32Option);
  if (a == nullptr) {
    log_me("BTR T_BTREMOTE_vKeyMenu action NULL!! \n");
    return;
  }
  vRunMenuOption(*a, FALSE);
}

// No view is needed, and an option out of range falls back to the first row inside pMarkAction, so
// there is no null to test for.
void T_BTREMOTE_vKeyMark(U32 u32Option) { vRunMenuOption(*pMarkAction(u32Option), TRUE); }

void T_BTREMOTE_vClearVisualConfirmation(void) {
  // Only a menu the remote opened is closed: a menu the user opened since is
  // not the remote's to take away.
  if (s_bMenuActive || s_bMessageBox) T_MENU_vDoRemoveSingleCenteredMenu();
  // Menus are known by the address of their name, so they must be unregistered before the strings
  // are cleared below.
  if (s_pMenuString != nullptr) U_MENU_bUnregisterSingleCenteredMenu(s_pMenuString);
  if (s_bMessageBox && s_pMessageBoxString != nullptr) U_MENU_bUnregisterSingleCenteredMenu(s_pMessageBoxString);
  s_pMenuString = nullptr;
  s_bMenuActive = FALSE;
  s_pMessageBoxString = nullptr;
  s_bMessageBox = FALSE;
  // Layer 263 goes whatever it shows: a message box or the pairing message.
  T_BTREMOTE_vCloseMessageBox();
  // Also needed when the timer itself led here: it frees the expired one-shot so that the next
  // confirmation can start it.
  T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
  // The next press then counts as a first one and does not clear again.
  s_eLastKey = KEY_NONE;
}

void T_BTREMOTE_vPowerOff(void) {
  U32 mbox = 0;
  BOOLEAN bValid = FALSE;
  // The mailbox number is read from the database, where the receiving task has registered it. If
  // it is not there, the request is dropped.
  if (!H_DATABASE_bFetchU32(FCID("TKBD"), &mbox, &bValid, nullptr) || !bValid) return;
  auto *m = static_cast<MSG_INITIATE_SHUTDOWN *>(H_MEMORY_pvCalloc(1, sizeof(MSG_INITIATE_SHUTDOWN)));
  if (m == nullptr) return;
  m->header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
  m->bReset = FALSE;
  m->bPowerOff = TRUE;
  // The shutdown is carried out by the receiver; here the message is freed if it could not be
  // queued.
  if (L_MBOX_Send(static_cast<MBOX>(mbox), &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

void T_BTREMOTE_vSubscribeKeyItems(void) {
  for (FOURCHARID id : {FCID("CVEW"), FCID("SCSL"), FCID("CRXM"), FCID("CRXT"), FCID("CSD0"), FCID("CSD1")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_BT_REMOTE, TRUE, FALSE, FALSE);
  // The task also hears of key maps changed elsewhere, and T_BTREMOTE_bKeysNewData passes them to
  // T_BTREMOTE_bSetSelected.
  for (const Group &g : kGroups) H_DATABASE_bRegisterForDataWithConditions(g.fcid, M_BT_REMOTE, TRUE, FALSE, FALSE);
}

BOOLEAN T_BTREMOTE_bKeysNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  const U32 u = pMsg->dbValue.u32Val;
  if (id == FCID("CVEW")) {
    // The data boxes and the confirmation belong to the view being left, so they are closed before
    // the new one is stored.
    vClearDataBar();
    T_BTREMOTE_vClearVisualConfirmation();
    s_eCurrentView = static_cast<LAYER_ID>(u);
  } else if (id == FCID("SCSL")) {
    log_me("BTR chart select changed to %d\n", static_cast<int>(u));
    s_u32ChartSelect = u;
  } else if (id == FCID("CRXM")) {
    // This copy decides whether the next radar key press starts or stops the transmission.
    s_bRadarTransmit = u != 0 ? TRUE : FALSE;
  } else if (id == FCID("CRXT")) {
    s_bRadarTimedTransmit = u != 0 ? TRUE : FALSE;
  } else if (id == FCID("CSD0") || id == FCID("CSD1")) {
    // The card slots only matter when a key is pressed.
  } else {
    // What remains is either a key map or not meant for the keys, and the result says which.
    return T_BTREMOTE_bSetSelected(id, u);
  }
  return TRUE;
}
