// The runtime's build-time configuration: the task table's shape, the queue
// shapes and the debug names of every numbered object.
#pragma once

#include <array>
#include <atomic>

#include "LSVC/l_svc.h"

// One row of the task table (task n is row n-1).
typedef struct tag_TASK_PARAM {
  U16 TParamStackSize;      // stack bytes on the unit (a PC gives more, see l_task)
  PRIORITY TParamPriority;  // lower = more urgent; 100 = least
  void (*TParamStartFunction)(void);
} TASK_PARAM;

// The stack sizes and table priorities of tasks 1..69 (index n-1). The table
// itself, with the entry functions, belongs to the program (or to a test), so
// that the runtime library names no task entry.
inline constexpr U16 TaskStackSizes[ntasks] = {
    2048,   // 1 "RTXCBUG"
    1024,   // 2 "UARTTASK"
    1024,   // 3 "DUMMYTASK"
    1024,   // 4 "DISPTASK"
    8192,   // 5 "VIEWTASK"
    512,    // 6 "VIEWKEYTASK"
    1024,   // 7 "ADCTASK"
    2048,   // 8 "KBDTASK"
    1024,   // 9 "SPEEDTASK"
    1024,   // 10 "INFOTASK"
    2048,   // 11 "PROCESSTASK"
    2048,   // 12 "PINGTASK"
    20480,  // 13 "CHARTTASK"
    1024,   // 14 "NVRTASK"
    4098,   // 15 "MENUTASK"
    16384,  // 16 "NAVTASK"
    2048,   // 17 "STARTTASK"
    1024,   // 18 "TONETASK"
    4096,   // 19 "NMEATASK"
    1024,   // 20 "ALARMTASK"
    2048,   // 21 "PCCTASK"
    1024,   // 22 "BARTASK"
    512,    // 23 "ACCTASK"
    1024,   // 24 "WTEMPTASK"
    1024,   // 25 "BATTTASK"
    4096,   // 26 "INLINETESTTASK"
    512,    // 27 "ACCCOMM"
    4096,   // 28 "MMCTASK"
    1024,   // 29 "PELORATASK"
    2048,   // 30 "HISTORYTASK"
    512,    // 31 "BUTTONTASK"
    32768,  // 32 "CHARTINFOTASK"
    4096,   // 33 "HISTORY3DTASK"
    4096,   // 34 "PROCESS3DTASK"
    1024,   // 35 "DEVELOPMENTTASK"
    4096,   // 36 "RENDER3DTASK"
    1024,   // 37 "DOWNRIGGERTASK"
    2048,   // 38 "BATHYMETRYTASK"
    32768,  // 39 "CHART3DTASK"
    8192,   // 40 "HTMLTASK"
    2048,   // 41 "GATEWAYTASK"
    2048,   // 42 "GATEWAYNAVTASK"
    2048,   // 43 "ETHERNETTASK"
    1024,   // 44 "SOUNDTASK"
    16384,  // 45 "XMWEATHERTASK"
    2048,   // 46 "XMWEATHERDATATASK"
    16384,  // 47 "SLPDTASK"
    16384,  // 48 "SLPTESTTASK"
    4096,   // 49 "SOCKETTASK"
    4096,   // 50 "XIDTASK"
    4096,   // 51 "GMSGTASK"
    4096,   // 52 "GMSGSOCKETTASK"
    8192,   // 53 "GMSGTESTTASK"
    16384,  // 54 "SLPCLIENTTASK"
    2048,   // 55 "SUDPIN"
    2048,   // 56 "SUDPOUT"
    2048,   // 57 "RADARTASK"
    1024,   // 58 "RADARDATATASK"
    2048,   // 59 "RADARSERVERTASK"
    2048,   // 60 "PINGRECORDREADTASK"
    1024,   // 61 "RADARCLIENTTASK"
    32768,  // 62 "ETHBCASTTASK"
    16384,  // 63 "ETHUPDATERTASK"
    4096,   // 64 "MSSCONTROLTASK"
    32768,  // 65 "MSSUPDATERTASK"
    32768,  // 66 "MSSBCASTTASK"
    2048,   // 67 "NETPINGRECEIVETASK"
    16384,  // 68 "KORVELTASK"
    2048,   // 69 "BTREMOTETASK"
};
inline constexpr PRIORITY TaskPriorities[ntasks] = {
    90,   // 1 "RTXCBUG"
    70,   // 2 "UARTTASK"
    100,  // 3 "DUMMYTASK"
    100,  // 4 "DISPTASK"
    100,  // 5 "VIEWTASK"
    98,   // 6 "VIEWKEYTASK"
    90,   // 7 "ADCTASK"
    95,   // 8 "KBDTASK"
    100,  // 9 "SPEEDTASK"
    100,  // 10 "INFOTASK"
    81,   // 11 "PROCESSTASK"
    100,  // 12 "PINGTASK"
    100,  // 13 "CHARTTASK"
    100,  // 14 "NVRTASK"
    98,   // 15 "MENUTASK"
    98,   // 16 "NAVTASK"
    95,   // 17 "STARTTASK"
    92,   // 18 "TONETASK"
    70,   // 19 "NMEATASK"
    100,  // 20 "ALARMTASK"
    100,  // 21 "PCCTASK"
    100,  // 22 "BARTASK"
    100,  // 23 "ACCTASK"
    100,  // 24 "WTEMPTASK"
    100,  // 25 "BATTTASK"
    100,  // 26 "INLINETESTTASK"
    80,   // 27 "ACCCOMM"
    100,  // 28 "MMCTASK"
    100,  // 29 "PELORATASK"
    100,  // 30 "HISTORYTASK"
    100,  // 31 "BUTTONTASK"
    100,  // 32 "CHARTINFOTASK"
    100,  // 33 "HISTORY3DTASK"
    100,  // 34 "PROCESS3DTASK"
    100,  // 35 "DEVELOPMENTTASK"
    100,  // 36 "RENDER3DTASK"
    100,  // 37 "DOWNRIGGERTASK"
    100,  // 38 "BATHYMETRYTASK"
    100,  // 39 "CHART3DTASK"
    100,  // 40 "HTMLTASK"
    100,  // 41 "GATEWAYTASK"
    100,  // 42 "GATEWAYNAVTASK"
    80,   // 43 "ETHERNETTASK"
    92,   // 44 "SOUNDTASK"
    100,  // 45 "XMWEATHERTASK"
    100,  // 46 "XMWEATHERDATATASK"
    90,   // 47 "SLPDTASK"
    100,  // 48 "SLPTESTTASK"
    100,  // 49 "SOCKETTASK"
    60,   // 50 "XIDTASK"
    90,   // 51 "GMSGTASK"
    90,   // 52 "GMSGSOCKETTASK"
    100,  // 53 "GMSGTESTTASK"
    100,  // 54 "SLPCLIENTTASK"
    100,  // 55 "SUDPIN"
    100,  // 56 "SUDPOUT"
    100,  // 57 "RADARTASK"
    100,  // 58 "RADARDATATASK"
    85,   // 59 "RADARSERVERTASK"
    100,  // 60 "PINGRECORDREADTASK"
    100,  // 61 "RADARCLIENTTASK"
    97,   // 62 "ETHBCASTTASK"
    100,  // 63 "ETHUPDATERTASK"
    60,   // 64 "MSSCONTROLTASK"
    99,   // 65 "MSSUPDATERTASK"
    97,   // 66 "MSSBCASTTASK"
    100,  // 67 "NETPINGRECEIVETASK"
    100,  // 68 "KORVELTASK"
    90,   // 69 "BTREMOTETASK"
};

// A row of the task table from the shape above and an entry.
constexpr TASK_PARAM TASK_ROW(int n, void (*entry)(void)) {
  return TASK_PARAM{TaskStackSizes[n - 1], TaskPriorities[n - 1], entry};
}

extern const TASK_PARAM TaskParams[ntasks];

// Set by the start-up task when its initialisation is complete; Main polls it.
extern std::atomic<BOOLEAN> bStartupTaskInitialized;

// Default shape of each queue (queue n is row n-1).
typedef struct tag_QUEUE_PARAM {
  U32 QParamWidth;  // bytes per element
  U32 QParamDepth;  // elements
} QUEUE_PARAM;
extern const QUEUE_PARAM QueueParams[nqueues];

// Debug names; index 0 is the empty text.
extern const char *const str_tasks[ntasks + 2];  // 70 is "MAINTHREAD"
extern const std::array<const char *, nmboxes + 1> str_mailboxes;
extern const std::array<const char *, nsemas + 1> str_semaphores;
extern const char *const str_mutexes[nres + 1];
extern const char *const str_queues[nqueues + 1];
