/*
 * Replaces the services that the keyboard and button code calls with functions that turn each call
 * into a FAKE_CALL and append it to one shared log. The FAKE_ functions answer a test's questions
 * from that log alone, so clearing it also forgets which layers are up. Services that return a
 * value report a fixed one, so callers take their success path. The demonstration's functions are
 * reached through a hook table, which is set while static objects are initialised, before a test
 * runs.
 */
#include "kbd_fakes.h"

#include "call_log.h"
#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "Nmea2k/gui.h"
#include "demo/t_keyboard_pos.h"
#include "keyboard/t_keyboard.h"
#include "view/u_view.h"

namespace {

testsupport::CallLog<FAKE_CALL> s_log;

// Callers pass brace lists in member order; members left off the end, such as pvTab, keep their
// defaults.
void s_vAdd(FAKE_CALL c) { s_log.Add(std::move(c)); }

}  // namespace

std::vector<FAKE_CALL> FAKE_vecCalls() { return s_log.All(); }
void FAKE_vClear() { s_log.Clear(); }
int FAKE_nCount(const std::string &what) { return s_log.Count(what); }
FAKE_CALL FAKE_last(const std::string &what) { return s_log.Last(what); }

// Replays the log, so the latest of the two events wins: register, unregister, register gives
// true. Other kinds may carry the same number, as a box width does, and are passed over by name. A
// layer registered before the last clear reads as down.
bool FAKE_bLayerUp(S32 s32Layer) {
  bool up = false;
  for (const FAKE_CALL &c : FAKE_vecCalls()) {
    if (c.s32Arg != s32Layer) continue;
    if (c.what == "register") up = true;
    if (c.what == "unregister") up = false;
  }
  return up;
}

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID, U32, FOURCHARID, BOOLEAN,
                              VIEW_TEXT_TABLE, VIEW_TEXT_TABLE, VIEW_TEXT_TABLE) {
  s_vAdd({"register", layer, "", reinterpret_cast<void *>(pfnDraw)});
  return TRUE;
}

BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer) {
  s_vAdd({"unregister", layer, "", nullptr});
  return TRUE;
}

void U_DIALOG_vDrawDialog(BITMAP *, const char *pString, const FONT_DEF *, U16, U16 u16BoxWidth, const ICON *,
                          const ICON *, JUSTIFICATION, JUSTIFICATION) {
  // A null text is recorded as empty, because a std::string must not be built from a null pointer.
  s_vAdd({"dialog", u16BoxWidth, pString != nullptr ? pString : "", nullptr});
}

U32 U_DIALOG_u32DrawMessageBlock(BITMAP *, const char *pString, const FONT_DEF *, U32, JUSTIFICATION, JUSTIFICATION,
                                 POINT *, U32 u32BoxWidth, COLOR, COLOR) {
  s_vAdd({"block", static_cast<S32>(u32BoxWidth), pString != nullptr ? pString : "", nullptr});
  return 17;
}

BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN, MENU_USER_LEVEL) {
  // Only the first string of the name table is kept; the tab is kept as a pointer, to be compared
  // by identity.
  s_vAdd({"menu", static_cast<S32>(menuPriority), pMenuName != nullptr ? (*pMenuName)[0] : "",
          reinterpret_cast<void *>(p2Function), pTabName});
  return TRUE;
}

void T_MENU_vActivateSpecifiedHotMenu(U32 u32View) { s_vAdd({"hotmenu", static_cast<S32>(u32View), "", nullptr}); }
void GUI_vRegisterSelectViewMenu(void) { s_vAdd({"gui-reg", 0, "", nullptr}); }
void GUI_vUnRegisterSelectViewMenu(void) { s_vAdd({"gui-unreg", 0, "", nullptr}); }

// The point-of-sale demonstration: only where the keyboard task calls it.
void T_KEYBOARD_vPOSRunSystem(void) { s_vAdd({"pos-run", 0, "", nullptr}); }
void T_KEYBOARD_vPOSNewData(const MESSAGE_NEW_DATA *pMsg) {
  const FOURCHARID id = pMsg->FourCharId;
  // The first character is in the lowest byte: 0x44434241 becomes "ABCD". The closing zero lets it
  // be stored as a string.
  const char acId[5] = {static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                        static_cast<char>(id >> 24), '\0'};
  s_vAdd({"pos-data", 0, acId, nullptr});
}
void T_KEYBOARD_vPOSTick(void) { s_vAdd({"pos-tick", 0, "", nullptr}); }
void T_KEYBOARD_vPOSKeysChanged(void) { s_vAdd({"pos-keys", 0, "", nullptr}); }
void T_KEYBOARD_vPOSKeyChange(const MSG_KEY_CHANGE *pMsg) {
  s_vAdd({"pos-key", static_cast<S32>(pMsg->key), "", nullptr});
}
// Leaves no entry in the log, so a reset does not disturb a test's counts.
void T_KEYBOARD_vPOSResetState(void) {}

// The demonstration registers its entry points at start; here the recording
// stand-ins above take its place.
namespace {

const KEYBOARD_POS_HOOK s_posHook = {SEMA_TIMER_POS,           T_KEYBOARD_vPOSRunSystem,   T_KEYBOARD_vPOSNewData,
                                     T_KEYBOARD_vPOSTick,      T_KEYBOARD_vPOSKeysChanged, T_KEYBOARD_vPOSKeyChange,
                                     T_KEYBOARD_vPOSResetState};
// The comma expression exists only to make the call during initialisation. Within one source file
// that runs from top to bottom, so s_log and s_posHook are ready by then.
const bool s_bPosHookSet = (T_KEYBOARD_vSetPOSHook(&s_posHook), true);

}  // namespace
