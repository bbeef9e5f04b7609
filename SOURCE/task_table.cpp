// The task table: the one place that names every task's entry.
//
// Each subsystem declares its tasks' entries in its public header and defines
// them in its own folder; a subsystem not built yet has a stand-in there whose
// entries end their task at once. Only the entries that have nothing to do on
// this unit, and task 7's mailbox sink, belong to the table itself.
#include <atomic>

#include "mbox_id.h"
#include "LSVC/l_config.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"
#include "settings/t_nvram.h"

#include "alarm/t_alarm.h"
#include "display/t_display.h"
#include "info/t_info.h"
#include "keyboard/t_button.h"
#include "keyboard/t_keyboard.h"
#include "menu/t_menu.h"
#include "startup/t_startup.h"
#include "tone/t_tone.h"
#include "view/t_view.h"

#include "accessory/t_acc.h"
#include "card/t_mmc.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_html.h"
#include "chart3d/t_chart_3d.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "network/sudp.h"
#include "network/u_gmsg.h"
#include "nmea/t_nmea.h"
#include "pcconnect/t_pcc.h"
#include "radar/t_radar.h"
#include "sensors/t_sensors.h"
#include "sonar/s_sonar.h"
#include "weather/t_xmweather.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

// Tasks with nothing to do on this unit end themselves at once.
void T_DUMMY_vMain(void) { L_TASK_Terminate(0); }
void T_PELORA_vMain(void) { L_TASK_Terminate(0); }
void T_3D_HISTORY_vMain(void) { L_TASK_Terminate(0); }
void T_3D_PROCESS_vMain(void) { L_TASK_Terminate(0); }
void T_DEVELOPMENT_vMain(void) { L_TASK_Terminate(0); }
void T_3D_HISTORY_RENDER_vMain(void) { L_TASK_Terminate(0); }
void T_BATHYMETRY_vMain(void) { L_TASK_Terminate(0); }
void T_SOUND_vMain(void) { L_TASK_Terminate(0); }
void T_SOCKET_vMain(void) { L_TASK_Terminate(0); }
void T_XDUCERID_vMain(void) { L_TASK_Terminate(0); }
void T_GMSG_vTestMain(void) { L_TASK_Terminate(0); }

// Task 7 keeps mailbox 7 empty: every message is disposed of as it comes.
void T_ADC_vMain(void) {
  for (;;) {
    RTXCMSG *pMsg = L_MBOX_ReceiveWait(M_ADC);
    if (pMsg != nullptr) H_MEMORY_vDumpMail(pMsg);
  }
}

const TASK_PARAM TaskParams[ntasks] = {
    TASK_ROW(1, rtxcbug),
    TASK_ROW(2, T_UART_vMain),
    TASK_ROW(3, T_DUMMY_vMain),
    TASK_ROW(4, T_DISPLAY_vMain),
    TASK_ROW(5, T_VIEW_vMain),
    TASK_ROW(6, T_VIEWKEY_vMain),
    TASK_ROW(7, T_ADC_vMain),
    TASK_ROW(8, T_KEYBOARD_vMain),
    TASK_ROW(9, T_SPEED_vMain),
    TASK_ROW(10, T_INFO_vMain),
    TASK_ROW(11, T_N_PROCESS_vMain),
    TASK_ROW(12, T_N_PING_vMain),
    TASK_ROW(13, T_CHART_vMain),
    TASK_ROW(14, T_NVRAM_vMain),
    TASK_ROW(15, T_MENU_vMain),
    TASK_ROW(16, T_NAV_vMain),
    TASK_ROW(17, T_STARTUP_vMain),
    TASK_ROW(18, T_TONE_vMain),
    TASK_ROW(19, T_NMEA_vMain),
    TASK_ROW(20, T_ALARM_vMain),
    TASK_ROW(21, T_PCC_vMain),
    TASK_ROW(22, T_BAROMETER_vMain),
    TASK_ROW(23, T_ACC_vMain),
    TASK_ROW(24, T_TEMP_vMain),
    TASK_ROW(25, T_BATTERY_vMain),
    TASK_ROW(26, T_INLINETEST_vMain),
    TASK_ROW(27, T_ACC_COMM_vMain),
    TASK_ROW(28, T_MMC_vMain),
    TASK_ROW(29, T_PELORA_vMain),
    TASK_ROW(30, T_N_HISTORY_vMain),
    TASK_ROW(31, T_BUTTON_vMain),
    TASK_ROW(32, T_CHART_INFO_vMain),
    TASK_ROW(33, T_3D_HISTORY_vMain),
    TASK_ROW(34, T_3D_PROCESS_vMain),
    TASK_ROW(35, T_DEVELOPMENT_vMain),
    TASK_ROW(36, T_3D_HISTORY_RENDER_vMain),
    TASK_ROW(37, T_DOWNRIGGER_vMain),
    TASK_ROW(38, T_BATHYMETRY_vMain),
    TASK_ROW(39, T_CHART_3D_vMain),
    TASK_ROW(40, T_HTML_vMain),
    TASK_ROW(41, T_GATEWAY_vMain),
    TASK_ROW(42, T_GATEWAY_NAV_vMain),
    TASK_ROW(43, T_ETHERNET_vMain),
    TASK_ROW(44, T_SOUND_vMain),
    TASK_ROW(45, T_XMWEATHER_vMain),
    TASK_ROW(46, T_XMWEATHER_DATA_vMain),
    TASK_ROW(47, T_SLPD_vMain),
    TASK_ROW(48, T_SLPTEST_vMain),
    TASK_ROW(49, T_SOCKET_vMain),
    TASK_ROW(50, T_XDUCERID_vMain),
    TASK_ROW(51, T_GMSG_vMain),
    TASK_ROW(52, T_GMSG_vSocketMain),
    TASK_ROW(53, T_GMSG_vTestMain),
    TASK_ROW(54, T_SLP_CLIENT_vMain),
    TASK_ROW(55, T_SUDP_IN_vMain),
    TASK_ROW(56, T_SUDP_OUT_vMain),
    TASK_ROW(57, T_RADAR_vMain),
    TASK_ROW(58, T_RADAR_DATA_vMain),
    TASK_ROW(59, T_RADAR_SERVER_vMain),
    TASK_ROW(60, T_READ_RECORD_PINGDATA_vMain),
    TASK_ROW(61, T_RADAR_CLIENT_vMain),
    TASK_ROW(62, T_ETHBCAST_vMain),
    TASK_ROW(63, T_ETH_UPDATER_vMain),
    TASK_ROW(64, T_MSSCONTROL_vMain),
    TASK_ROW(65, T_MSS_UPDATER_vMain),
    TASK_ROW(66, T_MSSBCAST_vMain),
    TASK_ROW(67, T_NET_PING_RECEIVE_vMain),
    TASK_ROW(68, T_KORVEL_vMain),
    TASK_ROW(69, T_BTREMOTE_vMain),
};
