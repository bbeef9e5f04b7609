// Configuration data of the runtime: queue shapes and debug names.
#include <array>

#include "LSVC/l_config.h"
#include "mbox_id.h"
#include "sema_id.h"

// Fixed lookup tables hold the queue settings and the printable names of the runtime's numbered
// objects. The name tables are indexed by the object's own number, and the hand-written ones spend
// index 0 on an empty string. QueueParams has no such spare row, so a queue's settings sit one
// index below its number. Mailbox and semaphore names are filled in by a macro handed to the ID
// lists, while task, mutex and queue names depend on their position and must be kept in step with
// the numbering by hand.
const QUEUE_PARAM QueueParams[nqueues] = {
    {1, 128},   // 1 Q_TRANSMIT_UART0
    {2, 1050},  // 2 Q_RECEIVE_UART0
    {1, 256},   // 3 Q_TRANSMIT_UART1
    {2, 1024},  // 4 Q_RECEIVE_UART1
    {1, 128},   // 5 Q_TRANSMIT_UART2
    {2, 256},   // 6 Q_RECEIVE_UART2
    {1, 128},   // 7 Q_TRANSMIT_UART3
    {2, 128},   // 8 Q_RECEIVE_UART3
    {2, 64},    // 9 Q_PING
    {4, 256},   // 10 Q_ETHERNET_TX
    {2, 16},    // 11 Q_SOUND
    {2, 1024},  // 12 Q_MSSBCAST_RX
};

// The position is the task number: "RTXCBUG" is 1 and "UARTTASK" is 2. Inserting or removing a
// line in the middle renames each task after it. The size allows two entries beyond ntasks: the
// empty one at index 0 and "MAINTHREAD" at the end. Too many strings fail to compile, but too few
// leave null pointers in the last slots.
const char *const str_tasks[ntasks + 2] = {
    "",
    "RTXCBUG",
    "UARTTASK",
    "DUMMYTASK",
    "DISPTASK",
    "VIEWTASK",
    "VIEWKEYTASK",
    "ADCTASK",
    "KBDTASK",
    "SPEEDTASK",
    "INFOTASK",
    "PROCESSTASK",
    "PINGTASK",
    "CHARTTASK",
    "NVRTASK",
    "MENUTASK",
    "NAVTASK",
    "STARTTASK",
    "TONETASK",
    "NMEATASK",
    "ALARMTASK",
    "PCCTASK",
    "BARTASK",
    "ACCTASK",
    "WTEMPTASK",
    "BATTTASK",
    "INLINETESTTASK",
    "ACCCOMM",
    "MMCTASK",
    "PELORATASK",
    "HISTORYTASK",
    "BUTTONTASK",
    "CHARTINFOTASK",
    "HISTORY3DTASK",
    "PROCESS3DTASK",
    "DEVELOPMENTTASK",
    "RENDER3DTASK",
    "DOWNRIGGERTASK",
    "BATHYMETRYTASK",
    "CHART3DTASK",
    "HTMLTASK",
    "GATEWAYTASK",
    "GATEWAYNAVTASK",
    "ETHERNETTASK",
    "SOUNDTASK",
    "XMWEATHERTASK",
    "XMWEATHERDATATASK",
    "SLPDTASK",
    "SLPTESTTASK",
    "SOCKETTASK",
    "XIDTASK",
    "GMSGTASK",
    "GMSGSOCKETTASK",
    "GMSGTESTTASK",
    "SLPCLIENTTASK",
    "SUDPIN",
    "SUDPOUT",
    "RADARTASK",
    "RADARDATATASK",
    "RADARSERVERTASK",
    "PINGRECORDREADTASK",
    "RADARCLIENTTASK",
    "ETHBCASTTASK",
    "ETHUPDATERTASK",
    "MSSCONTROLTASK",
    "MSSUPDATERTASK",
    "MSSBCASTTASK",
    "NETPINGRECEIVETASK",
    "KORVELTASK",
    "BTREMOTETASK",
    "MAINTHREAD",
};

// The mailbox and semaphore names come from the program's one list of each,
// so a number and its name cannot drift apart.
#define VELMAR_NAME_ID(number, name) names[number] = #name;

// The lambda runs once to build the table, which is const from then on. The extra element lets a
// mailbox number be used as the index without subtracting 1.
const std::array<const char *, nmboxes + 1> str_mailboxes = [] {
  std::array<const char *, nmboxes + 1> names{};
  // Value initialization leaves null pointers, so each slot first gets an empty string; a number
  // that the list skips can then still be printed with %s.
  names.fill("");
  // Expands to one assignment per list entry, with the identifier's spelling as the string. The
  // order of the list doesn't matter, but each number must stay within 0 to nmboxes because
  // operator[] does not check it.
  VELMAR_MAILBOXES(VELMAR_NAME_ID)
  return names;
}();

// Built in the same way as the mailbox names, with nsemas as the highest usable index.
const std::array<const char *, nsemas + 1> str_semaphores = [] {
  std::array<const char *, nsemas + 1> names{};
  names.fill("");  // 275 has no name
  VELMAR_SEMAPHORES(VELMAR_NAME_ID)
  return names;
}();

#undef VELMAR_NAME_ID

// Positional like the task names: str_mutexes[5] is "RES_RTS" because four names and the empty
// entry come before it.
const char *const str_mutexes[nres + 1] = {
    "",
    "RES_DATABASE",
    "RES_ADC",
    "RES_BDMA1",
    "RES_HISTORY",
    "RES_RTS",
    "RES_FISHID",
    "RES_XMODEM",
    "RES_MENU",
    "RES_NAV_DATA",
    "RES_NAV_EDIT",
    "RES_NAV_CONF",
    "RES_NAV_INFO",
    "RES_ALARMLIST",
    "RES_BAROMETER",
    "RES_FS_FOP",
    "RES_VIEW_LIST",
    "RES_CHART_MMC",
    "RES_MMC_HDWR",
    "RES_NAND_HDWR",
    "RES_CHART_CACHE",
    "RES_CHART_IMAGES",
    "RES_PELORA",
    "RES_ACC_200",
    "RES_ACC_83",
    "RES_ACC_455_L",
    "RES_ACC_455_R",
    "RES_TSU",
    "RES_S_INFO",
    "RES_PINGLIST",
    "RES_3D_HISTORY",
    "RES_3D_RENDER",
    "RES_MMU_ALLOC",
    "RES_DMA0",
    "RES_DMA1",
    "RES_DMA2",
    "RES_DMA3",
    "RES_INLINETEST",
    "RES_STATIC_TRACK",
    "RES_NAND_FILE_OPEN",
    "RES_POS_TUTORIAL",
    "RES_DOWNLINK",
    "RES_CHART3D",
    "RES_HTML",
    "RES_IIT",
    "RES_DAMTILES",
    "RES_MESHLANE",
    "RES_FUSION_0",
    "RES_FUSION_1",
    "RES_FUSION_2",
    "RES_FUSION_3",
    "RES_FUSION_4",
    "RES_FUSION_5",
    "RES_FUSION_6",
    "RES_FUSION_7",
    "RES_ETHERNET_QUEUE",
    "RES_GDC_SYNCDATA",
    "RES_GDC0",
    "RES_GDC1",
    "RES_GDC2",
    "RES_GDC3",
    "RES_GDC4",
    "RES_GDC5",
    "RES_GDC6",
    "RES_GDC_INIT",
    "RES_HSMMC_HDWR",
    "RES_IIC",
    "RES_PPI_MOTOR",
    "RES_AIS_DATA",
    "RES_XMWEATHER_DATA",
    "RES_XMWEATHER_STATUS",
    "RES_CHART_GENERIC",
    "RES_XMWEATHER_POS_IMAGE",
    "RES_SLP",
    "RES_C_SYS",
    "RES_GMSG_MBOX_LIST",
    "RES_GMSG_TEST",
    "RES_NMEA",
    "RES_TEMP",
    "RES_PRINT",
    "RES_PING",
    "RES_GLOBAL_SERVICE_DIRECTORY",
    "RES_NET_DIALOG",
    "RES_TRACE",
    "RES_ALARM",
    "RES_SRVMONITOR",
    "RES_NAV",
    "RES_MTRACE",
    "RES_RADAR_SERVER",
    "RES_RADAR_SERVER_TCP",
    "RES_RADAR_DATA",
    "RES_RADAR_CLIENT",
    "RES_ACC_SHORT_TRANMIT",
    "RES_ETHBCAST",
    "RES_NMEADATA_MGR",
    "RES_NMEASRC_MGR",
    "RES_DATA_SOURCE",
    "RES_LOG",
    "RES_MSS",
    "RES_HISTORY_CONF",
    "RES_SONAR_SHARE",
    "RES_MSS_VIEW",
    "RES_WAKELINE_DATA",
    "RES_GMSG_KORVEL",
    "RES_SHM_VCIMAGE",
};

// Must keep the order of the rows in QueueParams, shifted by one: str_queues[10] is
// "Q_ETHERNET_TX", and its settings are QueueParams[9], {4, 256}.
const char *const str_queues[nqueues + 1] = {
    "",
    "Q_TRANSMIT_UART0",
    "Q_RECEIVE_UART0",
    "Q_TRANSMIT_UART1",
    "Q_RECEIVE_UART1",
    "Q_TRANSMIT_UART2",
    "Q_RECEIVE_UART2",
    "Q_TRANSMIT_UART3",
    "Q_RECEIVE_UART3",
    "Q_PING",
    "Q_ETHERNET_TX",
    "Q_SOUND",
    "Q_MSSBCAST_RX",
};
