// The display task (see t_display.h).
#include "display/t_display.h"
#include "fcid.h"

#include "korvel/t_korvel.h"
#include "display/u_palette.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "sonar/s_sonar.h"
#include "view/u_view.h"
#include "database/h_database.h"
#include "graphics/g_bmp.h"
#include "graphics/h_display.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "tone/t_tone.h"
#include "view/t_view.h"
#include "texts/text_tables.h"
#include "database/u_model.h"
#include "runtime/u_reset.h"

namespace {

// Keys of data-store items. Changes to IPNE, IPPL and IPMS come back as messages and drive s_menu;
// IPPT only gets its default in this task, and SQCD decides whether POWER may open the menu.
const FOURCHARID TDSP = FCID("TDSP");
const FOURCHARID DSFB = FCID("DSFB");
const FOURCHARID MBMS = FCID("MBMS");
const FOURCHARID SVOM = FCID("SVOM");
const FOURCHARID IPNE = FCID("IPNE");
const FOURCHARID IPPL = FCID("IPPL");
const FOURCHARID IPMS = FCID("IPMS");
const FOURCHARID IPPT = FCID("IPPT");
const FOURCHARID SQCD = FCID("SQCD");

// Must equal the value paired with the white choice in t_display_menu.cpp (1 white, 2 blue, 3
// black), or a palette reset would pick another background.
constexpr U32 PALETTE_WHITE = 1;
constexpr U32 RETRY_PERIOD_MS = 100;
constexpr U32 VIDEO_CHECK_PERIOD_MS = 1000;
// The power-key menu's keys besides POWER: all but POWER and CURSOR, then CURSOR.
constexpr U32 KEYS_ALL_BUT_POWER_AND_CURSOR = 0xFFEE;
// Used on closing: one mask takes back both registrations made on opening, and leaving POWER out
// keeps the key that opens the menu.
constexpr U32 KEYS_ALL_BUT_POWER = 0xFFFE;

// ---- Task state (the task's thread only; the menu's draw function reads it) -------------------
T_DISPLAY_POWER_MENU_STATE s_menu = {FALSE, PwrMnu_Prop_Control, FALSE, FALSE, FALSE, FALSE, NG_UNKNOWN};
// TRUE once a check has found the port, until the LCD mode is handled. While TRUE, a new mode goes
// straight to the hardware without a check.
BOOLEAN s_bVideoOutConnected = FALSE;
// Doubles as the "check running" flag: non-null from start to stop of a check.
TIMER_INFO *s_pCheckVideoOutPortTimer = nullptr;
// Non-null only while start-up registrations are still being retried.
TIMER_INFO *s_pA2DTimer = nullptr;
BOOLEAN s_bKeysRegistered = FALSE;
BOOLEAN s_bStateRegistered = FALSE;

// The "Video Out" choices of this model, built at run-system.
MENU_TEXT_TABLE VideoOutModeSelectList[M_VIDEO_MODE_COUNT] = {};
// Runs parallel to VideoOutModeSelectList: entry i is the SVOM value for name i. Only the first
// s_u32VideoOutModeCount entries count.
U32 au32VideoOutModeValues[M_VIDEO_MODE_COUNT] = {};
U32 s_u32VideoOutModeCount = 0;

// A stored mode the output cannot take is shown as no TV output at all.
VIDEO_MODE s_eVideoMode(U32 u32Value) {
  // Tested before the cast, so that no value outside the enumeration reaches the display driver;
  // M_VIDEO_MODE_COUNT itself is refused too.
  if (u32Value >= M_VIDEO_MODE_COUNT) {
    log_me("T_DISPLAY: video-output mode %u unknown, output off", static_cast<unsigned>(u32Value));
    return M_VIDEO_MODE_LCD;
  }
  return static_cast<VIDEO_MODE>(u32Value);
}

void s_vRequestRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// The motor row that a motor state offers first (pause, stow or deploy), or
// the sonar row when the state offers none.
POWER_KEY_MENU_ITEMS s_eMotorRow(KORVEL_NG_STATE eState, POWER_KEY_MENU_ITEMS eNone) {
  // Must agree with s_vComputeShown in t_display_menu.cpp, so that the row returned is one the
  // menu shows. NG_PAUSED shows both stow and deploy; stow wins here.
  switch (eState) {
    case NG_DEPLOYING:
    case NG_STOWING:
    case NG_ERROR:
      return PwrMnu_Motor_Pause;
    case NG_DEPLOYED:
    case NG_PAUSED:
      return PwrMnu_Motor_Stow;
    case NG_STOWED:
      return PwrMnu_Motor_Deploy;
    default:
      return eNone;
  }
}

bool s_bOnPropRow(void) {
  return s_menu.eActiveMenuItem == PwrMnu_Prop_Control || s_menu.eActiveMenuItem == PwrMnu_Prop_Thrust;
}

// bPropMenuActive is derived, and the menu rows read it rather than the two flags behind it. Call
// this after changing either flag, or the propeller rows go stale.
void s_vUpdatePropActive(void) {
  s_menu.bPropMenuActive = (s_menu.bPropMenuEnabled && !s_menu.bPropLockedOut) ? TRUE : FALSE;
}

// ---- Start-up registrations ---------------------------------------------------------------------

BOOLEAN T_DISPLAY_bRegister4Keys(void) {
  // POWER alone is enough to open the menu; the other keys are registered only while it is open.
  return U_KEYBOARD_bRegisterKeys(M_DISPLAY, KEY_BIT_POWER, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
}

// Subscribes first and reads afterwards, so a state stored before the subscription is applied too.
// An item without a valid value still counts as success, since a later change arrives as a
// message.
BOOLEAN T_DISPLAY_bRegister4OperatingMode(void) {
  if (!H_DATABASE_bRegisterForDataWithConditions(CCST, M_DISPLAY, TRUE, FALSE, FALSE)) return FALSE;
  U32 u32State = 0;
  if (H_DATABASE_bFetchValid(CCST, &u32State)) T_DISPLAY_vHandleOperatingMode(static_cast<SYSTEM_STATE>(u32State));
  return TRUE;
}

// Retries what is not registered yet; TRUE once both are.
BOOLEAN s_bRegisterAll(void) {
  if (!s_bKeysRegistered) s_bKeysRegistered = T_DISPLAY_bRegister4Keys();
  if (!s_bStateRegistered) s_bStateRegistered = T_DISPLAY_bRegister4OperatingMode();
  return (s_bKeysRegistered && s_bStateRegistered) ? TRUE : FALSE;
}

// Without this timer the missing keys or state would never be registered, so a failed allocation
// resets the unit instead of just being logged. A second call while it runs does nothing.
void T_DISPLAY_vStartTimer(void) {
  if (s_pA2DTimer != nullptr) return;
  s_pA2DTimer = L_TIMER_Allocate();
  if (s_pA2DTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_DISPLAY: no timer free");
    U_RESET_vReset();
  }
  L_TIMER_Start(s_pA2DTimer, RETRY_PERIOD_MS, RETRY_PERIOD_MS, SEMA_TIMER_DISPLAY1);
}

// The null test comes first, so a tick still pending after the timer's release does nothing. The
// timer keeps running until both registrations hold.
void s_vHandleRetryTimer(void) {
  if (s_pA2DTimer == nullptr || !s_bRegisterAll()) return;
  U_VIEW_bUnRegisterLayer(PRESS_POWER_LAYER);
  if (s_pA2DTimer != nullptr) L_TIMER_Release(s_pA2DTimer);
  s_pA2DTimer = nullptr;
}

// ---- Messages -------------------------------------------------------------------------------------

void T_DISPLAY_vHandleShutdown(void) { H_DISPLAY_vPowerDown(); }

// With a check running and nothing connected, neither branch acts: the next tick reads SVOM
// itself. Changing from NTSC to PAL during a check, for instance, needs no step here, as the tick
// that finds the port applies PAL.
void s_vHandleVideoOutModeChange(U32 u32Value) {
  const VIDEO_MODE eMode = s_eVideoMode(u32Value);
  if (s_bVideoOutConnected) {
    H_DISPLAY_vChangeVideoOutMode(eMode);
    if (eMode == M_VIDEO_MODE_LCD) s_bVideoOutConnected = FALSE;
  } else if (s_pCheckVideoOutPortTimer == nullptr && eMode != M_VIDEO_MODE_LCD) {
    // Disconnected with no check running, the output is off already: choosing
    // "Off" must not switch the encoder on for the length of a check.
    T_DISPLAY_vStartVideoOutCheck();
  }
}

// Updates the task's state by item first, then refreshes an open menu. Items without a branch
// here, such as SPAL, still reach that refresh.
void T_DISPLAY_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 u32Value = pMsg->dbValue.u32Val;
  const FOURCHARID id = pMsg->FourCharId;
  if (id == CBAK) {
    if (pMsg->bValid) H_BACKLIGHT_vChangeIntensity(pMsg->dbValue.s32Val);
  } else if (id == CREV) {
    H_BACKLIGHT_vProcessRevisionBits(pMsg->bValid ? u32Value : 0);
    // The new panel's table applies at once, and 'CBAK' says what is shown.
    T_DISPLAY_vSetBacklightLevel(BACKLIGHT_MAX_LEVEL);
    H_BACKLIGHT_vChangeIntensity(BACKLIGHT_MAX_LEVEL);
  } else if (id == CCST) {
    if (pMsg->bValid) T_DISPLAY_vHandleOperatingMode(static_cast<SYSTEM_STATE>(u32Value));
  } else if (id == SVOM) {
    // An item that is no longer valid counts as the LCD mode, which turns a connected output off.
    s_vHandleVideoOutModeChange(pMsg->bValid ? u32Value : U32{M_VIDEO_MODE_LCD});
  } else if (id == IPNE) {
    // Only the low byte counts as the flag: 0x0100 reads as off, 0x0001 as on.
    s_menu.bPropMenuEnabled = (u32Value & 0xFFu) ? TRUE : FALSE;
    s_vUpdatePropActive();
    // The stow row may be hidden in the present motor state. The rebuild below then moves the
    // selection to a shown row, and a closed menu picks its row afresh on opening.
    if (s_bOnPropRow()) s_menu.eActiveMenuItem = PwrMnu_Motor_Stow;
  } else if (id == IPPL) {
    s_menu.bPropLockedOut = (u32Value & 0xFFu) ? TRUE : FALSE;
    s_vUpdatePropActive();
    if (s_menu.bPropLockedOut && s_bOnPropRow())
      s_menu.eActiveMenuItem = s_eMotorRow(s_menu.eMotorState, PwrMnu_Motor_Stow);
  } else if (id == IPMS) {
    s_menu.eMotorState = static_cast<KORVEL_NG_STATE>(u32Value);
    // The range test needs the stow, deploy and pause rows to stay adjacent in the enumeration, in
    // that order from stow to pause.
    const bool bOnMotorRow =
        s_menu.eActiveMenuItem >= PwrMnu_Motor_Stow && s_menu.eActiveMenuItem <= PwrMnu_Motor_Pause;
    // Follows the motor: on the pause row, a change from deploying to deployed selects stow. A
    // state above NG_ERROR, or one that offers no motor row, leaves the selection where it is.
    if (bOnMotorRow && u32Value <= NG_ERROR)
      s_menu.eActiveMenuItem = s_eMotorRow(s_menu.eMotorState, s_menu.eActiveMenuItem);
  }
  // The open menu shows the change at once, and never a row that has gone.
  if (s_menu.bContrastMenuDisplayed && T_DISPLAY_bIsPowerMenuItem(id)) {
    // The rebuild must precede the redraw, because the draw function only sees the copy that the
    // build hands over.
    T_DISPLAY_bBuildPowerMenu();
    s_vRequestRedraw();
  }
}

// Full light is forced only in the point-of-sale state; the palette and video mode go back to
// their defaults in any state. The output itself follows when the SVOM change comes back as new
// data.
void T_DISPLAY_vHandlePOSReset(void) {
  U32 u32State = 0;
  if (H_DATABASE_bFetchValid(CCST, &u32State) && u32State == STATE_POINT_OF_SALE)
    T_DISPLAY_vSetBacklightLevel(BACKLIGHT_MAX_LEVEL);
  if (s_menu.bContrastMenuDisplayed) T_DISPLAY_vRemoveContrastMenu();
  T_DISPLAY_vSetDefaultPalette();
  H_DATABASE_bUpdateValueU32(SVOM, M_VIDEO_MODE_LCD, P_NORMAL);
}

// Takes over the bitmap header and frees it on both paths, so the sender must not use it after
// posting the request.
void T_DISPLAY_vHandleDisplayRequest(const MSG_DISPLAY_SCREEN *pMsg) {
  if (pMsg->pBitmap == nullptr || pMsg->pBitmap->pBuffer == nullptr) {
    log_me("T_DISPLAY: screen request without a bitmap ignored");
    if (pMsg->pBitmap != nullptr) G_BUFFERS_vFreeFullScreenBitmapHeader(pMsg->pBitmap);
    return;
  }
  H_DISPLAY_vDisplayBitmap(pMsg->pBitmap);
  G_BUFFERS_vFreeFullScreenBitmapHeader(pMsg->pBitmap);
}

// An open menu gets all key events; a closed one reacts only to POWER going down.
void T_DISPLAY_vHandleKeyChange(const MSG_KEY_CHANGE *pMsg) {
  if (s_menu.bContrastMenuDisplayed) {
    T_DISPLAY_vHandleMenuKey(pMsg);
    return;
  }
  if (pMsg->key != KEY_BIT_POWER || pMsg->state != KEY_DOWN) return;
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  // Saved before the menu can change the light, so that closing can restore it if the light row
  // was not used.
  H_BACKLIGHT_vSave();
  // Must be chosen before the menu opens, as the build starts from this selection.
  s_menu.eActiveMenuItem = T_DISPLAY_eFirstMenuItem();
  BOOLEAN bDone = FALSE;
  // If SQCD is false or cannot be read, the key clicks but no menu opens.
  if (H_DATABASE_bFetchBoolean(SQCD, &bDone, nullptr, nullptr) && bDone) T_DISPLAY_vDisplayContrastMenu();
  s_menu.bBacklightChanged = FALSE;
}

// Starts the count at 0, so a repeated run-system command rebuilds the list instead of lengthening
// it. A purely domestic model gets Off and NTSC (count 2); one that is only international 1 gets
// Off, NTSC, PAL and PAL-M (count 4).
void T_DISPLAY_vHandleStartup(void) {
  // The TV standards this model may use, in menu order.
  s_u32VideoOutModeCount = 0;
  // Does not check the bounds: the add calls that can run together must not exceed
  // M_VIDEO_MODE_COUNT.
  auto add = [](MENU_TEXT_TABLE pName, VIDEO_MODE eMode) {
    VideoOutModeSelectList[s_u32VideoOutModeCount] = pName;
    au32VideoOutModeValues[s_u32VideoOutModeCount] = eMode;
    ++s_u32VideoOutModeCount;
  };
  const bool bDomestic = MODEL_bDomesticModel();
  const bool bIntl1 = MODEL_bInternationalModel1();
  const bool bIntl2 = MODEL_bInternationalModel2();
  const bool bIntl3 = MODEL_bInternationalModel3();
  const bool bIntl4 = MODEL_bInternationalModel4();
  add(&DISPLAY_Off, M_VIDEO_MODE_LCD);
  if (bDomestic || bIntl1 || bIntl2 || bIntl4) add(&DISPLAY_NTSC, M_VIDEO_MODE_NTSC);
  if (bIntl3) add(&DISPLAY_NTSC_J, M_VIDEO_MODE_NTSC_J);
  if (bIntl1 || bIntl2 || bIntl4) add(&DISPLAY_PAL, M_VIDEO_MODE_PAL);
  if (bIntl1 || bIntl2) add(&DISPLAY_PAL_M, M_VIDEO_MODE_PAL_M);

  H_DATABASE_bUpdateEverythingU32(SVOM, M_VIDEO_MODE_LCD, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  U_MENU_bRegisterMainSelectorMenu(&DISPLAY_Video_Out, &Startup_Tab_Setup, MENU_VIDEO_OUT, SVOM, s_u32VideoOutModeCount,
                                   VideoOutModeSelectList, au32VideoOutModeValues, M_ADVANCED);
  H_DATABASE_bRegisterForDataWithConditions(SVOM, M_DISPLAY, TRUE, FALSE, FALSE);
  U_PALETTE_vRegisterMenuItem();

  // The trolling-motor items, 0 until the autopilot link says otherwise.
  const DB_ATTRIBUTES attr = {D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  // Carries the default in and the stored value out, so it is set again before each call;
  // otherwise one item's value would become the next one's default.
  DB_DATA_TYPE value;
  value.u32Val = 0;
  H_DATABASE_vReadOrSetDefault(IPNE, &value, P_NORMAL, &attr);
  s_menu.bPropMenuEnabled = (value.u32Val & 0xFFu) ? TRUE : FALSE;
  value.u32Val = 0;
  H_DATABASE_vReadOrSetDefault(IPPL, &value, P_NORMAL, &attr);
  s_menu.bPropLockedOut = (value.u32Val & 0xFFu) ? TRUE : FALSE;
  value.u32Val = 0;
  H_DATABASE_vReadOrSetDefault(IPMS, &value, P_NORMAL, &attr);
  s_menu.eMotorState = static_cast<KORVEL_NG_STATE>(value.u32Val);
  value.fVal = 0.0f;
  H_DATABASE_vReadOrSetDefault(IPPT, &value, P_NORMAL, &attr);
  for (FOURCHARID id : {IPNE, IPPL, IPMS}) H_DATABASE_bRegisterForDataWithConditions(id, M_DISPLAY, TRUE, FALSE, FALSE);
  s_vUpdatePropActive();
}

}  // namespace

// ---- Operating mode, light and palette ---------------------------------------------------------------

void T_DISPLAY_vSetBacklightLevel(DISPLAY_BACKLIGHT eLevel) { H_DATABASE_bUpdateValueS32(CBAK, eLevel, P_NORMAL); }

void T_DISPLAY_vSetDefaultPalette(void) { H_DATABASE_bUpdateValueU32(SPAL, PALETTE_WHITE, P_NORMAL); }

// The burn-in, inline-test and point-of-sale states force full light and the white palette, and
// only point of sale has its own colour table. Other states leave the stored light and palette
// alone. Reached from new data and from the first registration.
void T_DISPLAY_vHandleOperatingMode(SYSTEM_STATE state) {
  switch (state) {
    case STATE_BURN_IN:
    case STATE_INLINE_TEST:
      T_DISPLAY_vSetBacklightLevel(BACKLIGHT_MAX_LEVEL);
      T_DISPLAY_vSetDefaultPalette();
      COLOR_vSetStandardPalette();
      break;
    case STATE_POINT_OF_SALE:
      T_DISPLAY_vSetBacklightLevel(BACKLIGHT_MAX_LEVEL);
      T_DISPLAY_vSetDefaultPalette();
      COLOR_vSetPOSPalette();
      break;
    default:
      COLOR_vSetStandardPalette();
      break;
  }
}

// ---- The power-key menu: open and close ------------------------------------------------------------------

const T_DISPLAY_POWER_MENU_STATE &T_DISPLAY_sPowerMenuState(void) { return s_menu; }

// Subscribes before building, so a change that arrives after the build still triggers a rebuild.
// POWER is in neither key mask because it stays registered from start-up.
void T_DISPLAY_vDisplayContrastMenu(void) {
  U_KEYBOARD_bRegisterKeys(M_DISPLAY, KEYS_ALL_BUT_POWER_AND_CURSOR, KEY_DOWN, FALSE, FALSE, CURSOR_4,
                           REGISTER_CONTRAST);
  U_KEYBOARD_bRegisterKeys(M_DISPLAY, KEY_BIT_CURSOR, KEY_DOWN, TRUE, FALSE, CURSOR_4, REGISTER_CONTRAST);
  // The rows are built before the layer can be drawn.
  T_DISPLAY_vSubscribePowerMenuItems();
  T_DISPLAY_bBuildPowerMenu();
  U_VIEW_bRegisterLayer(T_DISPLAY_vDrawLayer, CONTRAST_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  // From here on, key events go to the menu's handler and item changes rebuild the rows.
  s_menu.bContrastMenuDisplayed = TRUE;
  s_vRequestRedraw();
}

// Does not restore the saved light; T_DISPLAY_vHandleMenuKey does that after calling this. Items
// the task follows anyway, such as IPMS, stay subscribed.
void T_DISPLAY_vRemoveContrastMenu(void) {
  U_KEYBOARD_bUnregisterKeys(M_DISPLAY, KEYS_ALL_BUT_POWER);
  U_VIEW_bUnRegisterLayer(CONTRAST_LAYER);
  T_DISPLAY_vUnsubscribePowerMenuItems();
  s_menu.bContrastMenuDisplayed = FALSE;
  s_vRequestRedraw();
}

// Does not check that the row is shown; the next build moves the selection off a hidden one.
void T_DISPLAY_vSelectMenuItem(POWER_KEY_MENU_ITEMS eItem) { s_menu.eActiveMenuItem = eItem; }

void T_DISPLAY_vMarkBacklightChanged(void) { s_menu.bBacklightChanged = TRUE; }

// ---- Video output --------------------------------------------------------------------------------------------

void T_DISPLAY_vStartVideoOutCheck(void) {
  if (s_pCheckVideoOutPortTimer != nullptr) return;
  s_pCheckVideoOutPortTimer = L_TIMER_Allocate();
  if (s_pCheckVideoOutPortTimer == nullptr) {
    log_me("T_DISPLAY: no timer free for the video-output check");
    return;
  }
  // NTSC is only the mode used for probing; the stored mode follows once the port is found. Being
  // after the allocation, this leaves the output untouched when no timer is free.
  H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_NTSC);
  L_TIMER_Start(s_pCheckVideoOutPortTimer, VIDEO_CHECK_PERIOD_MS, VIDEO_CHECK_PERIOD_MS, SEMA_TIMER_CHECK_VIDEO_OUT);
}

void T_DISPLAY_vStopVideoOutCheck(void) {
  if (s_pCheckVideoOutPortTimer != nullptr) L_TIMER_Release(s_pCheckVideoOutPortTimer);
  s_pCheckVideoOutPortTimer = nullptr;
}

// Runs on each tick of the check and reads SVOM afresh, so a choice made meanwhile counts. The
// stored LCD mode ends the check with the output off. Otherwise the port is probed every 1000 ms,
// and while none is found the timer simply keeps running.
void T_DISPLAY_vHandleCheckVideoOutPort(void) {
  U32 u32Mode = 0;
  const VIDEO_MODE eMode = H_DATABASE_bFetchValid(SVOM, &u32Mode) ? s_eVideoMode(u32Mode) : M_VIDEO_MODE_LCD;
  if (eMode != M_VIDEO_MODE_LCD) {
    if (!s_bVideoOutConnected) {
      if (H_DISPLAY_bCheckVideoOutPort()) {
        H_DISPLAY_vChangeVideoOutMode(eMode);
        T_DISPLAY_vStopVideoOutCheck();
        s_bVideoOutConnected = TRUE;
      }
    } else {
      T_DISPLAY_vStopVideoOutCheck();
    }
    return;
  }
  H_DISPLAY_vChangeVideoOutMode(M_VIDEO_MODE_LCD);
  s_bVideoOutConnected = FALSE;
  T_DISPLAY_vStopVideoOutCheck();
}

BOOLEAN T_DISPLAY_bVideoOutConnected(void) { return s_bVideoOutConnected; }

U32 T_DISPLAY_u32VideoOutModeCount(void) { return s_u32VideoOutModeCount; }

// Valid only up to T_DISPLAY_u32VideoOutModeCount, which is 0 until the run-system command.
const U32 *T_DISPLAY_pu32VideoOutModeValues(void) { return au32VideoOutModeValues; }

// ---- The task ------------------------------------------------------------------------------------------------

namespace {

// Puts a blank page on display. Until a page is on display the frame buffer
// has no address to publish and a whole-screen bitmap has nowhere to go.
void s_vShowBlankPage(void) {
  U32 *pu32Page = H_DISPLAY_pu32GetDisplayBuffer();
  if (pu32Page == nullptr) return;  // a page is shown already, or no display
  BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
  if (pBitmap == nullptr) {
    // The page was never shown, so it has to be given back here.
    H_DISPLAY_vFreeDisplayBuffer(pu32Page);
    return;
  }
  pBitmap->pBuffer = pu32Page;
  G_BMP_vSet(pBitmap, 0);
  H_DISPLAY_vDisplayBitmap(pBitmap);
  // Only the header goes; the page it pointed to is now on display.
  G_BUFFERS_vFreeFullScreenBitmapHeader(pBitmap);
}

}  // namespace

// The order matters: a page must be on display before the frame buffer's address is published
// under DSFB, and the completion semaphore comes last, so that whoever waits for it finds the
// items already stored.
void T_DISPLAY_vInit(void) {
  H_DISPLAY_vInitScreen(M_DISPLAY);
  if (H_DISPLAY_psbGetFrameBufferPointer() == nullptr) s_vShowBlankPage();
  H_BACKLIGHT_vSetup(M_DISPLAY);
  // TRUE means the item existed already, so another owner has claimed it and the unit resets. DSFB
  // below follows the same rule.
  if (H_DATABASE_bUpdateEverythingU32(TDSP, M_DISPLAY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Display Task Maibox");
    U_RESET_vReset();
  }
  if (!s_bRegisterAll()) T_DISPLAY_vStartTimer();
  if (H_DATABASE_bUpdateEverythingVoidPointer(DSFB, H_DISPLAY_psbGetFrameBufferPointer(), P_NORMAL, D_POINTER, nullptr,
                                              DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Screen Frame Buffer Pointer");
    U_RESET_vReset();
  }
  H_DATABASE_bUpdateEverythingU32(SPAL, PALETTE_WHITE, P_DEFAULT_SETTING, D_UNKNOWN, DISPLAY_Color_Palette,
                                  DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(MBMS, 0, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_DISPINIT_COMPLETE);
}

// Cmd alone decides which structure the message is cast to. Every message is released at the end,
// unknown commands included, so handlers must neither free it nor keep a pointer into it.
void T_DISPLAY_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      T_DISPLAY_vHandleShutdown();
      break;
    case CMD_ID_NEW_DATA:
      T_DISPLAY_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_DISPLAY_vHandlePOSReset();
      break;
    case CMD_ID_DISPLAY_SCREEN:
      T_DISPLAY_vHandleDisplayRequest(reinterpret_cast<const MSG_DISPLAY_SCREEN *>(pMsg));
      break;
    case CMD_ID_START_VIDEO_OUT_CHECK:
      T_DISPLAY_vStartVideoOutCheck();
      break;
    case CMD_ID_KEY_CHANGE:
      T_DISPLAY_vHandleKeyChange(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      T_DISPLAY_vHandleStartup();
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_DISPLAY_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_DISPLAY:
      // Empties the mailbox on one wake-up, so messages that queued up behind a single signal are
      // not left waiting.
      while (RTXCMSG *pMsg = L_MBOX_Receive(M_DISPLAY))
        T_DISPLAY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
      break;
    case SEMA_TIMER_DISPLAY1:
      s_vHandleRetryTimer();
      break;
    case SEMA_TIMER_CHECK_VIDEO_OUT:
      T_DISPLAY_vHandleCheckVideoOutPort();
      break;
    default:
      break;
  }
}

void T_DISPLAY_vMain(void) {
  T_DISPLAY_vInit();
  // The 0 at the end terminates the list, so new semaphores go before it.
  static const SEMA kSemaphores[] = {SEMA_MBOX_DISPLAY, SEMA_TIMER_DISPLAY1, SEMA_TIMER_DISPLAY2,
                                     SEMA_TIMER_CHECK_VIDEO_OUT, 0};
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kSemaphores);
    // A result of 0 or less names no semaphore; the loop just waits again.
    if (s32Sema > 0) T_DISPLAY_vHandleSemaphore(s32Sema);
  }
}

// Releases both timers before forgetting them and clears the registration flags, so the next
// T_DISPLAY_vInit registers again.
void T_DISPLAY_vReset(void) {
  T_DISPLAY_vStopVideoOutCheck();
  if (s_pA2DTimer != nullptr) L_TIMER_Release(s_pA2DTimer);
  s_pA2DTimer = nullptr;
  // Must match the initial value at the definition of s_menu.
  s_menu = {FALSE, PwrMnu_Prop_Control, FALSE, FALSE, FALSE, FALSE, NG_UNKNOWN};
  s_bVideoOutConnected = FALSE;
  s_bKeysRegistered = FALSE;
  s_bStateRegistered = FALSE;
  s_u32VideoOutModeCount = 0;
  T_DISPLAY_vResetPowerMenu();
}
