// The navigation task (task 16, mailbox 16, 'TNAV'): its start-up, the wait
// on its six semaphores, the dispatch of its mailbox, the run-system and
// reset-to-defaults commands, the network registration of its mailbox, the
// peers' announcements and disconnections, and the accessors of its state.
// The work itself lies in the tick, the simulator and the track recording
// (t_nav_tick.cpp, t_nav_sim.cpp, t_nav_track.cpp) and in the Parts that
// handle keys, data-store changes and autopilot events.
#include <cstring>
#include <initializer_list>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navinfo/t_nav_alarm.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_network_private.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// The route and the track are changed under RES_NAV_DATA while the task runs; vResetState alone
// writes them without it. The accessors further down return bare pointers to them and take no
// lock.
ROUTE s_CurrentRoute{};
TRACK s_CurrentTrack{};
// NAV_NO_ITEM doubles as the idle state: T_NAV_bIsMOBInProgress only compares with it, so a real
// waypoint number must never equal it.
std::atomic<U16> s_u16MOBWaypoint{NAV_NO_ITEM};
// A one-shot request, not a state: setters write TRUE, and the waypoint timer's service swaps it
// back to FALSE when it runs the check. It starts TRUE so that the first tick does one check.
std::atomic<BOOLEAN> s_bUpdateHideStatus{TRUE};
std::atomic<BOOLEAN> s_b_GPSDetected{FALSE};
std::atomic<BOOLEAN> s_bProcessingData{FALSE};
std::atomic<BOOLEAN> s_bOnMarkedWaypoint{FALSE};
std::atomic<BOOLEAN> s_bCurrentRouteHasChanged{FALSE};
std::atomic<BOOLEAN> s_bCursorToWaypointMenuCreated{FALSE};
std::atomic<BOOLEAN> s_bLastWaypointMenuCreated{FALSE};
std::atomic<BOOLEAN> s_bLastRouteMenuCreated{FALSE};
std::atomic<BOOLEAN> s_bCurrentActiveRouteMenuCreated{FALSE};
// Set once registration has been carried out; from then on T_NAV_SetupNetworkInterface, which runs
// on every pass of the main loop, returns at once.
BOOLEAN s_bNetworkRegistered = FALSE;
void *s_pNetworkDestinations = nullptr;
TIMER_INFO *s_clkAutoZoom = nullptr;
TIMER_INFO *s_pUpdateHideStatusTimer = nullptr;
TIMER_INFO *s_pUpdateTimer = nullptr;
void (*s_pEndNavigationComplete)(void) = nullptr;

// Each call starts the wait again from NAV_AUTO_ZOOM_MS. The 0 stands where the hide-status timer
// passes its repeat period. On expiry T_NAV_vServeSemaphore sets 'IAZR' back to TRUE. Before
// T_NAV_vInit has allocated the timer the call does nothing.
void vRestartAutoZoomTimer(void) {
  if (s_clkAutoZoom != nullptr) L_TIMER_Start(s_clkAutoZoom, NAV_AUTO_ZOOM_MS, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
}

}  // namespace navtask

using namespace navtask;

namespace {

// The network message layer's lock of this mailbox, and the service's port.
constexpr RESOURCE RES_GMSG_NAV = 86;
constexpr U16 NAV_SERVICE_PORT = 50816;
// The first hide-status tick comes half a second after run system, then one every five seconds, so
// a request from T_NAV_vActivateUpdateHideStatus can wait up to five seconds.
constexpr S32 HIDE_STATUS_FIRST_MS = 500;
constexpr S32 HIDE_STATUS_PERIOD_MS = 5000;

// The wait gets no element count, so the closing 0 must stay last to mark the end. A semaphore
// added here also needs a case in T_NAV_vServeSemaphore, or its signal is consumed without effect.
constexpr SEMA kWaitList[] = {SEMA_MBOX_NAV,
                              SEMA_TIMER_NAV,
                              SEMA_TIMER_WAYPOINT_TIMER,
                              SEMA_KEYBOARD_LONG_GOTO,
                              SEMA_GPS_DETECTED,
                              SEMA_NAVI_AUTOZOOM_RESTORE,
                              0};

// Changes of a subscribed entry reach this task through mailbox M_NAV as CMD_ID_NEW_DATA, which
// T_NAV_vDispatch passes to T_NAV_vHandleNewData.
void s_vSubscribe(FOURCHARID id, BOOLEAN bUpdated = FALSE) {
  H_DATABASE_bRegisterForDataWithConditions(id, M_NAV, TRUE, FALSE, bUpdated);
}

void s_vWriteBoolean(FOURCHARID id, BOOLEAN bValue) {
  H_DATABASE_bUpdateEverythingBoolean(id, bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vWriteDistance(FOURCHARID id, float fValue, U32 u32TimeOut = DB_TIMEOUT_NEVER) {
  H_DATABASE_bUpdateEverythingFloat(id, fValue, P_NORMAL, D_DISTANCE, nullptr, u32TimeOut);
}

// A failed fetch of 'CCST' gives false, so an unknown system state never starts the simulator.
bool s_bStateIs(std::initializer_list<U32> states) {
  U32 u32State = 0;
  if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr)) return false;
  for (U32 s : states) {
    if (s == u32State) return true;
  }
  return false;
}

// Empties the current route, keeping it a route of this unit only.
void s_vEmptyCurrentRoute(void) {
  // The flag has to follow the assignment, which overwrites the whole route. T_NAV_vInit calls
  // this with RES_NAV_DATA held.
  s_CurrentRoute = ROUTE{};
  s_CurrentRoute.bRtNotShared = 1;
}

// The info menus of run system: the waypoint's and the go-to menu with its
// five route slots.
void s_vRegisterInfoMenus(void) {
  U_MENU_bRegisterInfoMenu(&NAV_Waypoint_Info);
  U_MENU_bRegisterInfoActionMenu(&NAV_Chart_Info, &NAV_Waypoint_Info, MENU_CHART_INFO, T_NAV_vHandleInfo, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&NAV_View_Snapshot, &NAV_Waypoint_Info, MENU_SNAPSHOT_INFO, T_NAV_vViewSnapshot, FALSE,
                                 M_BASIC);

  T_NAV_vRegisterGoToMenuItems();
}

}  // namespace

// ---- Network registration ---------------------------------------------------------------------

void T_NAV_SetupNetworkInterface(void) {
  // At start-up the address may not be ready yet. The call then leaves everything untouched, and
  // T_NAV_vMain repeats it each time the task comes round its loop.
  if (s_bNetworkRegistered || !T_ETHERNET_bIsAddressReady()) return;
  U_GMSG_bRegisterMailbox(M_NAV, RES_GMSG_NAV, SEMA_GMSG_NAV, s_NAV_MsgMapInfo, NAV_SERVICE_PORT);
  s_pNetworkDestinations = U_NETWORKDEST_pvNew();
  T_NAV_NETWORK_bInit(vWaypointCallback);
  // Set last, after the destination list exists and the waypoint callback has been handed over.
  s_bNetworkRegistered = TRUE;
}

// Until registration has created the destination list there is no peer to change, and the answer
// is FALSE.
BOOLEAN T_NAV_bHandlePeerDisconnect(MSG_GMSG_DISCONNECT *pMsg) {
  if (pMsg == nullptr || s_pNetworkDestinations == nullptr) return FALSE;
  return U_NETWORKDEST_bRegisterNetworkDestination(s_pNetworkDestinations, &pMsg->Address, FALSE, 0xFFFFFFFFu);
}

// Leaving and joining have different conditions. A leave with ip 0 drops all peers at once, and
// one from an unknown peer is refused. A join needs 'SEND' to be present, valid and TRUE, and a
// peer not yet known, so a repeated announcement does not register it twice. A result of -1 from
// T_NAV_NETWORK_nGetPeer means unknown.
BOOLEAN T_NAV_bHandleServerConnection(NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  if (!pMsg->bRegister) {
    if (pMsg->ip == 0) return T_NAV_vUnregisterForAllNetworkData();
    if (T_NAV_NETWORK_nGetPeer(pMsg->ip) == -1) return FALSE;
    return T_NAV_bUnregisterForNetworkData(pMsg->ip, pMsg->port);
  }
  BOOLEAN bSend = FALSE, bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) || !bValid || !bSend) return FALSE;
  if (T_NAV_NETWORK_nGetPeer(pMsg->ip) != -1) return FALSE;
  return T_NAV_bRegisterForNetworkData(pMsg->ip, pMsg->port);
}

// ---- Start-up ---------------------------------------------------------------------------------

void T_NAV_vInit(void) {
  s_clkAutoZoom = L_TIMER_Allocate();
  // A true result is read as the entry having existed before, that is, another owner of the name.
  // The unit resets rather than run with two claimants of one mailbox.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Nav Task Mailbox");
    U_RESET_vReset();
  }
  s_fDistTraveled = -1.0f;
  s_u32NavStartTime = 0;
  s_bUpdateHideStatus = TRUE;
  s_pUpdateHideStatusTimer = L_TIMER_Allocate();
  // Lack of this timer ends in a reset, whereas a missing auto-zoom timer is tolerated: its users
  // test the pointer.
  if (s_pUpdateHideStatusTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "Could allocate waypoint management hide status timer");
    U_RESET_vReset();
  }
  s_vWriteDistance(FCID("IDST"), 0.0f);
  H_DATABASE_bUpdateEverythingS32(FCID("IETM"), 0, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  s_vSubscribe(FCID("IPNE"));
  // The autopilot-track state starts empty (nothing held, no contour chosen).
  s_vSubscribe(FCID("SCLO"));
  // This is the one distance written with a time-out of its own; the other calls take the default
  // and never expire.
  s_vWriteDistance(FCID("IPOT"), 0.0f, 1);
  H_DATABASE_bUpdateEverythingFloat(FCID("IPID"), 0.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  s_vWriteDistance(FCID("IPIO"), 0.0f);
  T_NAV_vSetDefaultSettings(FALSE);
  T_NAV_ALARM_vInit();
  s_vSubscribe(FCID("IERD"));
  T_NAV_SetupNetworkInterface();
  // Each name must have exactly four characters, because the loop body picks them out one by one
  // to build the identifier.
  for (const char *id : {"CVEW", "CNDA", "CVAS", "SNTN", "CCST", "IPEN", "IPPB", "SPCO"}) {
    s_vSubscribe(FCID(id[0], id[1], id[2], id[3]));
  }
  s_vWriteBoolean(FCID("CCNC"), FALSE);
  s_vWriteBoolean(FCID("SCTV"), TRUE);
  s_vWriteBoolean(FCID("IARO"), FALSE);
  s_vWriteBoolean(FCID("IARA"), TRUE);
  s_vWriteBoolean(FCID("IAZR"), TRUE);
  H_DATABASE_bUpdateValueBoolean(FCID("KZHD"), FALSE, P_NORMAL);
  s_vSubscribe(FCID("SNLF"));
  BOOLEAN bLinked = FALSE;
  // A subscription reports later changes, so the present value is fetched as well to catch a link
  // that is already on. Subscribing first means that a change between the two steps still arrives
  // as a message.
  if (H_DATABASE_bFetchBoolean(FCID("SNLF"), &bLinked, nullptr, nullptr) && bLinked) {
    T_NAV_EDIT_vUpdateWyptStateTable();
  }
  s_vSubscribe(FCID("SNHL"));
  {
    // One hold covers clearing and loading, so no other holder of the lock sees an emptied track
    // beside routes not yet loaded. The braces release it before the data-store writes below.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
    s_vEmptyCurrentRoute();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  s_bCursorToWaypointMenuCreated = FALSE;
  s_bLastWaypointMenuCreated = FALSE;
  s_bLastRouteMenuCreated = FALSE;
  s_bCurrentActiveRouteMenuCreated = FALSE;
  s_vSubscribe(FCID("CLWC"), TRUE);
  s_vSubscribe(FCID("CLRT"), TRUE);
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_vSubscribe(FCID("CCRT"), TRUE);
  // A refusal is only logged; start-up is complete either way and the task goes on to serve its
  // semaphores.
  if (!bRegisterOverlayBitmaps()) log_me("navigation: the raster library refused an overlay bitmap set");
}

// ---- Commands ------------------------------------------------------------------------------------

void T_NAV_vHandleRunSystem(void) {
  s_vRegisterInfoMenus();
  // In any other state, or when the state cannot be read, the simulator is left alone.
  if (s_bStateIs({STATE_SIMULATION, STATE_POINT_OF_SALE})) T_NAV_vInitSimulation();
  {
    // The scan works on the shared track itself, hence the lock, which ends before the initial
    // scan that follows.
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_NVRAM_vScanCurrentTrack(&s_CurrentTrack);
  }
  T_NAV_TWR_vInitialScan();
  if (s_pUpdateHideStatusTimer != nullptr) {
    // The timer starts here and not in T_NAV_vInit, so the request pending since start-up is first
    // looked at 500 ms after run system.
    L_TIMER_Start(s_pUpdateHideStatusTimer, HIDE_STATUS_FIRST_MS, HIDE_STATUS_PERIOD_MS, SEMA_TIMER_WAYPOINT_TIMER);
  }
  U_MENU_bRegisterMainActionMenu(&NAV_Format_Nav_Directories, &Startup_Tab_Setup, MENU_WIPE_NAV_ALL, T_NAV_vWipeNav,
                                 FALSE, M_ADVANCED);
}

// Outside the two demonstration states this does nothing, so a CMD_ID_RESET_POS on a normal unit
// restores the settings and leaves the track as it is.
void T_NAV_vResetInteractiveNavSim(void) {
  if (!s_bStateIs({STATE_SIMULATION, STATE_POINT_OF_SALE})) return;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
    T_NAV_vInitTracksWaypointsRoutes();
  }
  T_NAV_vInitSimulation();
  // The square course and its index are set after T_NAV_vInitSimulation, so these values hold
  // whatever that call does to them; the run begins again at aim point 0.
  s_bSimulatingSquare = TRUE;
  s_u32IndexInAimpointList = 0;
}

void T_NAV_vHandleShutdown(void) {
  T_NAV_GROUP_vShutdown();
  T_NAV_vUnregisterForAllNetworkData();
}

// One message of mailbox 16; the caller releases it.
void T_NAV_vDispatch(GENERIC_MESSAGE *pMsg) {
  // Cmd alone decides which layout the message is read through, so sender and case must agree on
  // the type. The pointer must not be null. An unknown command is ignored, and the caller still
  // releases it.
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      T_NAV_vHandleShutdown();
      break;
    case CMD_ID_NEW_DATA:
      T_NAV_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_NAV_vSetDefaultSettings(TRUE);
      T_NAV_vResetInteractiveNavSim();
      break;
    case CMD_ID_KEY_CHANGE:
      T_NAV_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      T_NAV_vHandleRunSystem();
      break;
    case CMD_ID_NAV_KORVEL:
      T_NAV_KORVEL_vExecuteKorvelCmd(reinterpret_cast<NAV_KORVEL_DATA_MSG *>(pMsg));
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      // Both commands are read through one layout, so a monitor time-out must carry its Address
      // where a disconnect does.
      T_NAV_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg));
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      T_NAV_bHandleServerConnection(reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(pMsg));
      break;
    case CMD_ID_NAV_NETWORK_SEND:
      T_NAV_vSendWaypointSlice(reinterpret_cast<MSG_NAV_NETWORK_SEND *>(pMsg));
      break;
    default:
      break;
  }
}

// Drains mailbox 16: its semaphore fires only when a message arrives in an
// empty mailbox.
void T_NAV_vServeMailbox(void) {
  // Three messages queued before the task wakes may give a single signal, so the loop runs until
  // L_MBOX_Receive returns null. Each message is released right after its dispatch; a handler that
  // needs data later has to copy it.
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
    T_NAV_vDispatch(reinterpret_cast<GENERIC_MESSAGE *>(p));
    H_MEMORY_vDumpMail(p);
  }
}

void T_NAV_vServeSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_NAV:
      T_NAV_vServeMailbox();
      break;
    case SEMA_TIMER_NAV:
      // The three handlers share one timer signal and run in this order on each tick.
      T_NAV_vHandleUpdateNAVUITimer();
      T_NAV_vHandleUpdateTimer();
      T_NAV_KORVEL_vHandleNavTimer();
      break;
    case SEMA_TIMER_WAYPOINT_TIMER:
      // Test and clear are one atomic step taken before the check, so a request made while the
      // check is running survives to the next tick.
      if (s_bUpdateHideStatus.exchange(FALSE)) T_NAV_GROUP_vCheckWaypointInVisibleGroup();
      break;
    case SEMA_KEYBOARD_LONG_GOTO:
      // Holding the key again while a MOB is in progress is ignored, so the waypoint already
      // stored is not replaced.
      if (s_u16MOBWaypoint == NAV_NO_ITEM) T_NAV_vStartMOB();
      break;
    case SEMA_GPS_DETECTED:
      T_NAV_vHandleGPSDetected();
      break;
    case SEMA_NAVI_AUTOZOOM_RESTORE:
      if (s_clkAutoZoom != nullptr) H_DATABASE_bUpdateValueBoolean(FCID("IAZR"), TRUE, P_NORMAL);
      break;
    default:
      break;
  }
}

// Initialisation runs once in the task itself, before the first wait; the loop never returns.
void T_NAV_vMain(void) {
  T_NAV_vInit();
  for (;;) {
    T_NAV_SetupNetworkInterface();
    const S32 s32Sema = L_SEMA_WaitMultiple(kWaitList);
    // A result of zero or less names no semaphore; the loop then just waits again, after another
    // try at the network registration.
    if (s32Sema > 0) T_NAV_vServeSemaphore(s32Sema);
  }
}

// ---- Accessors ----------------------------------------------------------------------------------

BOOLEAN T_NAV_bGPSDetected(void) { return s_b_GPSDetected; }
void T_NAV_vActivateUpdateHideStatus(void) { s_bUpdateHideStatus = TRUE; }
TRACK *T_NAV_pGetCurrentTrackPtr(void) { return &s_CurrentTrack; }
ROUTE *T_NAV_pGetCurrentRoute(void) { return &s_CurrentRoute; }
// Returns the same pointer as T_NAV_pGetCurrentRoute.
ROUTE *T_NAV_vGetCurrentRoute(void) { return &s_CurrentRoute; }
void T_NAV_vSetRouteHasChanged(void) { s_bCurrentRouteHasChanged = TRUE; }
BOOLEAN T_NAV_bIsMOBInProgress(void) { return s_u16MOBWaypoint != NAV_NO_ITEM ? TRUE : FALSE; }
U16 T_NAV_u16GetMOBWaypoint(void) { return s_u16MOBWaypoint; }
void T_NAV_vOnMarkedWaypoint(BOOLEAN bOnMarkedWaypoint) { s_bOnMarkedWaypoint = bOnMarkedWaypoint; }
BOOLEAN T_NAV_bIsBusyNotice(void) { return s_bProcessingData; }
void T_NAV_vSetBusyNotice(BOOLEAN bBusy) { s_bProcessingData = bBusy; }
BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void) { return s_bCursorToWaypointMenuCreated; }
void T_NAV_vRefreshBusy(void) {}

namespace {

// A failed fetch is turned into NAV_NO_ITEM, so callers have one value to test for both a missing
// entry and no item.
U32 s_u32ItemOrNone(FOURCHARID id) {
  U32 u32Value = 0;
  return H_DATABASE_bFetchU32(id, &u32Value, nullptr, nullptr) ? u32Value : NAV_NO_ITEM;
}

// The proximity items: {float to the boat, float to the view centre, POINT}.
int s_nCompare(float a, float b) { return a > b ? 1 : (a < b ? -1 : 0); }
// The item arrives as untyped bytes, so the float is copied out instead of being read through a
// cast pointer, which would depend on alignment and type. Offset 0 is the distance to the boat,
// sizeof(float) the one to the view centre.
float s_fProximity(const void *p, size_t nOffset) {
  float f = 0;
  std::memcpy(&f, static_cast<const U8 *>(p) + nOffset, sizeof f);
  return f;
}

}  // namespace

U32 T_NAV_nCursorWaypoint(void) { return s_u32ItemOrNone(FCID("ICWP")); }
U32 T_NAV_nCursorWakeline(void) { return s_u32ItemOrNone(FCID("ICIT")); }

// Sorts the nearest first. The sign comes from comparing, not subtracting: 2.5 against 2.9 gives
// -1, where the difference cut to an int would be 0 and the two would count as equal.
int T_NAV_iProximitySortBoat(const void *pX, const void *pY) {
  return s_nCompare(s_fProximity(pX, 0), s_fProximity(pY, 0));
}
int T_NAV_iProximitySortCenter(const void *pX, const void *pY) {
  return s_nCompare(s_fProximity(pX, sizeof(float)), s_fProximity(pY, sizeof(float)));
}

// Takes one waypoint out of the current route and closes the gap. With {5, 7, 9} and id 7 the
// match is at index 1, the 9 moves down and nCount becomes 2; the old last slot keeps its 9 beyond
// the count. The search begins at index 1, so an id at index 0 is left in place, and it ends at
// the first match.
void T_NAV_vUpdateCurrentRouteArray(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The count is limited to the array size before it is used as a bound, so an oversized nCount
  // cannot lead past the end of anWaypoint.
  const U32 n = s_CurrentRoute.nCount > NAV_ROUTE_POINTS ? NAV_ROUTE_POINTS : s_CurrentRoute.nCount;
  if (n < 2) return;
  for (U32 j = 1; j < n; ++j) {
    if (s_CurrentRoute.anWaypoint[j] != id) continue;
    // The condition k + 1 < n keeps the read at k + 1 within the used entries; a match in the last
    // slot moves nothing and only shortens the count.
    for (U32 k = j; k + 1 < n; ++k) s_CurrentRoute.anWaypoint[k] = s_CurrentRoute.anWaypoint[k + 1];
    s_CurrentRoute.nCount = n - 1;
    return;
  }
}

// ---- Back to program start (tests) ----------------------------------------------------------------

void navtask::vResetState(void) {
  // Restores the value of the definition above, without the not-shared mark that T_NAV_vInit adds
  // later.
  s_CurrentRoute = ROUTE{};
  U_NAV_vClearTrack(&s_CurrentTrack.sHeader);
  s_u16MOBWaypoint = NAV_NO_ITEM;
  s_bUpdateHideStatus = TRUE;
  // s_bUpdateHideStatus is missing from this list because its start value is TRUE.
  for (std::atomic<BOOLEAN> *p :
       {&s_b_GPSDetected, &s_bProcessingData, &s_bOnMarkedWaypoint, &s_bCurrentRouteHasChanged,
        &s_bCursorToWaypointMenuCreated, &s_bLastWaypointMenuCreated, &s_bLastRouteMenuCreated,
        &s_bCurrentActiveRouteMenuCreated}) {
    *p = FALSE;
  }
  s_bNetworkRegistered = FALSE;
  vResetMenuState();
  // The list is freed before its pointer is cleared. With the registered flag also down, the next
  // T_NAV_SetupNetworkInterface builds a new one.
  if (s_pNetworkDestinations != nullptr) U_NETWORKDEST_pvFree(s_pNetworkDestinations);
  s_pNetworkDestinations = nullptr;
  // With null timers, vRestartAutoZoomTimer and the auto-zoom restore do nothing until T_NAV_vInit
  // allocates again.
  s_clkAutoZoom = s_pUpdateHideStatusTimer = s_pUpdateTimer = nullptr;
  s_pEndNavigationComplete = nullptr;
  vResetRouteState();

  // This value and the start time below repeat what T_NAV_vInit sets; keep the two places in step.
  s_fDistTraveled = -1.0f;
  s_ptPreviousBoat = POINT{};
  s_u32NavStartTime = 0;
  s_u32ZoomKeyDownTime = 0;
  s_ptOWT = POINT{};
  s_u32TimeOWT = 0;
  for (POINT &pt : s_ptRoutePoint) pt = POINT{};
  s_nRoutePointUsed = s_nRoutePointTarget = 0;
  s_ptRecalculateOrigin = POINT{};
  s_bRecalculate = FALSE;

  s_BoatDescriptor = BOAT_DESCRIPTOR{};
  s_ptSimulationStartPoint = s_ptAbsoluteAimPoint = s_ptTempRestoreAbsoluteAimPoint = POINT{};
  s_u32IndexInAimpointList = s_u32TempRestoreIndexInAimpointList = 0;
  s_bSimulatingSquare = TRUE;
  s_bCurrentNavInProgress = FALSE;
  s_u32RudderIndex = 0;
  s_u32SimulationStamp = 0;

  s_bTrackEnable = TRUE;
  s_bAddPowerOnGapPoint = TRUE;
  s_bFTCNavOn = FALSE;
  s_nTrackTickCounter = 0;
  s_bTrackingMemoryWarning = s_bTrackingMemoryWarningDisplayed = FALSE;
  s_u8TrackingMemoryWarningTime = 0;

  vResetCursorState();
  vResetNewDataState();
  vResetAutopilotState();
}
