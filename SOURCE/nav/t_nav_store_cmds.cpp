// Commands on the whole navigation store from the menus and the manager:
// deleting all of it, exporting all of it to a card and formatting the
// navigation directories of the internal flash, with the notices that ask
// the user to wait meanwhile.
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_infobox.h"
#include "t_nav_private.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/t_keyboard.h"
#include "layer_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "settings/u_shutdown.h"
#include "t_nav_store_cmds_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"
#include "view/u_view.h"

namespace navcmds {

namespace {
void vSleep(U32 u32Milliseconds) { L_CLOCK_Sleep(static_cast<S32>(u32Milliseconds)); }

// The keyboard task ends first, so no key press arrives while the rest shuts down. The list given
// to the shutdown ends with 0.
void vRestart(int nStatus) {
  L_TASK_Terminate(KEYBOARD_TASK);
  static const FOURCHARID fcidKeep[] = {FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(fcidKeep);
  lm_exit(__FILE__, __LINE__, nStatus);
}
}  // namespace

void (*s_pfnPause)(U32 u32Milliseconds) = vSleep;
void (*s_pfnRestart)(int nStatus) = vRestart;

}  // namespace navcmds

namespace {

// The process's exit status after the internal storage was wiped: the parent
// restarts the unit.
constexpr int EXIT_STORAGE_WIPED = 5;
constexpr U16 FORMAT_NOTICE_WIDTH = 533;
constexpr U16 BUSY_NOTICE_WIDTH = 400;
constexpr PRIORITY CARD_COMMAND_PRIORITY = 3;

// Sends the bare command to the mailbox whose number is in TMMC, looked up on each call; without
// that item the command is logged and dropped.
void vSendCardCommand(CMD_ID eCmd) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TMMC"), &u32Mbox, nullptr, nullptr)) {
    log_me("navigation: no card task to send command %d to", eCmd);
    return;
  }
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  // The fields this method does not set reach the receiver as zero.
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->Cmd = eCmd;
  // A sent message belongs to its receiver; after a failed send nobody else has it, so it is freed
  // here.
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->msghdr, CARD_COMMAND_PRIORITY, 0) != 0) {
    log_me("navigation: card command %d not sent", eCmd);
    H_MEMORY_vFree(pMsg);
  }
}

// Puts the busy notice on the screen before the work starts.
void vShowBusy(void) {
  // The order matters: the layer has to be registered before the update is requested, and the
  // pause of one second gives the view time to draw before the caller gets busy. The notice stays
  // until T_NAV_vStopBusy takes the layer away.
  navtask::s_bProcessingData = TRUE;
  U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  T_VIEW_vRequestExpeditedViewUpdate();
  navcmds::s_pfnPause(1000);
}

// Default names start from the beginning again.
void vResetNameCounters(void) {
  H_DATABASE_bUpdateEverythingS32(FCID("SGID"), 1, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

}  // namespace

void T_NAV_vStartBusy(void) { vShowBusy(); }

void T_NAV_vStopBusy(void) {
  navtask::s_bProcessingData = FALSE;
  U_VIEW_bUnRegisterLayer(NOTE_LAYER);
}

// The text is picked at drawing time, so a change of language shows at the next draw.
void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, NAV_DATA_Processing[nCurrentLanguage()], std_11x14_font_def_ptr, 2, BUSY_NOTICE_WIDTH,
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// Deletes no navigation data itself: it refuses while a navigation or a wakeline is active, and
// otherwise asks the user, with T_NAV_vDoDeleteAllNavData as the action on agreement.
void T_NAV_vDeleteAllNavData(void) {
  vResetNameCounters();
  U32 u32Navigating = 0;
  if ((H_DATABASE_bFetchU32(FCID("INIP"), &u32Navigating, nullptr, nullptr) && u32Navigating != 0) ||
      U_NAV_KORVEL_bIsWakelineNavActive()) {
    T_NAV_vSetNavUINote(&NAV_DATA_Delete_All_In_Use, nullptr, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  // The statement about linked units is chosen when this unit takes part and NLUF is true; a
  // missing NLUF counts as not linked.
  BOOLEAN bLinked = FALSE;
  const bool bMeshlane =
      T_GATEWAY_NAV_bIsParticipating() && H_DATABASE_bFetchBoolean(FCID("NLUF"), &bLinked, nullptr, nullptr) && bLinked;
  T_NAV_CONF_vSetup(bMeshlane ? &NAV_DATA_Delete_All_Linked_Statement : &NAV_DATA_Delete_All_Statement,
                    T_NAV_vDoDeleteAllNavData, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Time passes between the question and the answer, so the name counters are set back once more
// before the data goes.
void T_NAV_vDoDeleteAllNavData(void) {
  vResetNameCounters();
  vShowBusy();
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  T_NAV_vStopBusy();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, NAV_DATA_Formatting[nCurrentLanguage()], std_11x14_font_def_ptr, 2, FORMAT_NOTICE_WIDTH,
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vExportAllNavData(void) {
  T_NAV_CONF_vSetup(&NAV_DATA_Export_All_Statement, T_NAV_vDoExportAllNavData, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vDoExportAllNavData(void) {
  // A second request queued meanwhile would export again for nothing.
  T_NAV_CONF_vRemoveAllMatching(&NAV_DATA_Export_All_Statement);
  vSendCardCommand(CMD_ID_EXPORT_NAV_DATA);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Also drops a waiting question about exporting everything, so the user is not asked for a full
// export after choosing a selective one.
void T_NAV_vExportSelectNavData(void) {
  T_NAV_CONF_vRemoveAllMatching(&NAV_DATA_Export_All_Statement);
  vSendCardCommand(CMD_ID_EXPORT_SELECTED_NAV_DATA);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Leaves the data alone until the user confirms; the formatting is in T_NAV_vWipeFlash.
void T_NAV_vWipeNav(void) {
  T_NAV_CONF_vSetup(&NAV_DATA_Format_Statement, T_NAV_vWipeFlash, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// The click sounds first and the notice gets a second to appear, because the process ends in this
// method. For the same reason the notice layer is not unregistered.
void T_NAV_vWipeFlash(void) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  U_VIEW_bRegisterLayer(T_NAV_vBusyFormatNoticeDisplay, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  T_VIEW_vRequestExpeditedViewUpdate();
  navcmds::s_pfnPause(1000);
  log_me("navigation: formatting the navigation directories");
  T_NAV_NVRAM_vErase();
  T_NAV_NVRAM_vInit();
  navcmds::s_pfnRestart(EXIT_STORAGE_WIPED);
}
