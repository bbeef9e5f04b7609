// Shared by the accessory firmware push's parts: the task's state, kept in
// the updater task's thread; the status layer reads the state and the query
// under the text lock.
#pragma once

#include <atomic>
#include <mutex>

#include "LSVC/l_timer.h"
#include "dialog/u_dialog.h"
#include "network/t_eth_updater.h"

constexpr U32 ETH_UPDATER_QUERY_CHARS = 300;
constexpr U32 ETH_UPDATER_QUERY_LINES = 8;

struct ETH_UPDATER_STATE {
  ETH_UPDATE_INFO rows[END_UPDATES];
  std::atomic<S8> registered{0};  // the row being handled, 0 for none
  std::atomic<ETH_UPDATE_STATE> state{SEARCHING};
  S32 announcedVersion = 0;
  U32 announcedSize = 0;
  U16 announcedCrc = 0;
  const char *announcedName = nullptr;
  BOOLEAN serviceAnnounced = FALSE;
  BOOLEAN serving = FALSE;  // a gateway or 360 update waits for its accessory
  int accessoryListen = -1;
  BOOLEAN autopilotRegistered = FALSE;
  int autopilotListen = -1;
  int autopilotClient = -1;
  S32 clientWait = 0;
  int protocol = 0;  // 0 wait for connect, 1 wait for a request, 2 sending
  BOOLEAN keysHeld = FALSE;
  TIMER_INFO *pTimer = nullptr;
  std::mutex textLock;  // the query and the display name the layer draws
  char query[ETH_UPDATER_QUERY_CHARS] = {};
};

extern ETH_UPDATER_STATE s_updater;
extern U32 s_u32ConnectWaitMs, s_u32ReplyWaitMs, s_u32AutopilotWaitMs;

// The timer once after that many ms, or every `period` ms.
void T_ETH_UPDATER_vTimer(U32 u32FirstMs, U32 u32PeriodMs);
// The status layer shown or removed, and a redraw.
void T_ETH_UPDATER_vShowStatus(BOOLEAN bShow);
void T_ETH_UPDATER_vRedraw(void);
// The update service withdrawn (with the version it was announced with).
void T_ETH_UPDATER_vDeregisterService(void);
// The file of a row closed and the row's card details cleared.
void T_ETH_UPDATER_vCloseFile(ETH_UPDATE_INFO &row);
// The autopilot protocol, as far as the part's messages take it this tick.
void T_ETH_UPDATER_vAutopilotProtocol(void);
// The autopilot connection closed: registered row 0, wait 0, and unless the
// update has ended, the search again with both autopilot rows not ready.
void T_ETH_UPDATER_vCloseAutopilot(void);
// A gateway or 360 update given up (its file gone): the service withdrawn,
// the listening socket closed, searching again.
void T_ETH_UPDATER_vStopServing(void);
