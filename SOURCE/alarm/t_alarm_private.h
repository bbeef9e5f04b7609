// Shared between the alarm task's modules only.
#pragma once

#include "database/h_database.h"
#include "sema_id.h"
#include "system_state.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "LSVC/l_svc.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "network/u_gmsg.h"
#include "sonar/s_sonar.h"
#include "tone/t_tone.h"
#include "types.h"
#include "view/u_view.h"
#include "alarm/t_alarm.h"
#include "texts/text_tables.h"

// Command 123 to mailbox 20, sent by the alarm-peer client (u_alarm.h).
typedef struct tag_ALARM_NETWORK_PEER_ADD_MSG {
  GENERIC_MESSAGE header;
  BOOLEAN bAdd;              // TRUE add, FALSE remove
  GMSG_ADDRESS gmsgAddress;  // the peer; the alarm task sets its port to 50752
} ALARM_NETWORK_PEER_ADD_MSG;

namespace alarm_detail {

// The key clicks (SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD) are the tone task's (t_tone.h).

constexpr FOURCHARID FCID_TALR = FCID("TALR");
constexpr FOURCHARID FCID_STAW = FCID("STAW");
constexpr FOURCHARID FCID_ITAW = FCID("ITAW");

// The key sets of the alarm layer, the timer editor and the timer question.
constexpr U32 ALARM_KEYS = 0x3FE;
constexpr U32 TIMER_EDITOR_KEYS = 0x3EE;

// A text of the current language (English when the language has none).
const char *pcText(const char *const *ppcTable);

// The timer's part of the key routing: the editor is open / the question is up.
bool bTimerDisplayed();
bool bTimerToConfirm();

// A screen of the unit.
constexpr S32 SCREEN_WIDTH = 800;
constexpr S32 SCREEN_HEIGHT = 480;

}  // namespace alarm_detail
