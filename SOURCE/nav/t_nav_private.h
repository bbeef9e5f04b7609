// The navigation task's own state and the steps its sources share: the task
// loop, the one-second tick, the boat simulator and the current-track
// recording. Everything here runs in the navigation task's thread unless a
// comment says otherwise; the current route and the current track are guarded
// by RES_NAV_DATA.
#pragma once

#include <atomic>

#include "LSVC/l_timer.h"
#include "nav/t_nav.h"
#include "nav/t_nav_network.h"
#include "nav/u_nav_twr.h"
#include "network/gmsg.h"
#include "types.h"

namespace navtask {

// ---- The task (loop, accessors) ---------------------------------------------------------

extern ROUTE s_CurrentRoute;
extern TRACK s_CurrentTrack;
// Read by other tasks without a lock: single values, kept atomic.
extern std::atomic<U16> s_u16MOBWaypoint;
extern std::atomic<BOOLEAN> s_bUpdateHideStatus;
extern std::atomic<BOOLEAN> s_b_GPSDetected;
extern std::atomic<BOOLEAN> s_bProcessingData;
extern std::atomic<BOOLEAN> s_bOnMarkedWaypoint;
extern std::atomic<BOOLEAN> s_bCurrentRouteHasChanged;
extern std::atomic<BOOLEAN> s_bCursorToWaypointMenuCreated;
extern std::atomic<BOOLEAN> s_bLastWaypointMenuCreated;
extern std::atomic<BOOLEAN> s_bLastRouteMenuCreated;
extern std::atomic<BOOLEAN> s_bCurrentActiveRouteMenuCreated;
extern BOOLEAN s_bNetworkRegistered;
extern void *s_pNetworkDestinations;
extern TIMER_INFO *s_clkAutoZoom;
extern TIMER_INFO *s_pUpdateHideStatusTimer;
// The one-second timer; the position-source handling allocates and starts it.
extern TIMER_INFO *s_pUpdateTimer;
// Run by the next end of navigation; every requester stores its own (often null).
extern void (*s_pEndNavigationComplete)(void);

// The navigation data service's message map and its waypoint-change callback.
extern const GMSG_MAP_INFO s_NAV_MsgMapInfo[];
void vWaypointCallback(U32 u32IpAddress, U16 u16Index, U16 u16Count, WAYPOINT *pWaypointData,
                       NAV_NETWORK_OP eNetworkOp);

// Restarts the auto-zoom timer (one-shot, 5,000 ms) when it exists.
constexpr S32 NAV_AUTO_ZOOM_MS = 5000;
void vRestartAutoZoomTimer(void);

// ---- The tick --------------------------------------------------------------------------

extern float s_fDistTraveled;  // -1.0: not measuring
extern POINT s_ptPreviousBoat;
extern U32 s_u32NavStartTime;  // 0: the next navigating tick takes 'IDTM'
// Millisecond stamp of a zoom key press that may become a long one; 0 = none.
extern U32 s_u32ZoomKeyDownTime;
// The leg start: course and speed made good and the man-overboard time count from here.
extern POINT s_ptOWT;
extern std::atomic<U32> s_u32TimeOWT;

// The leg list of the route overlay and the cross-track reset's origin.
constexpr S32 NAV_ROUTE_LEG_POINTS = 50;
extern POINT s_ptRoutePoint[NAV_ROUTE_LEG_POINTS];
extern S32 s_nRoutePointUsed;
extern S32 s_nRoutePointTarget;
extern POINT s_ptRecalculateOrigin;
extern BOOLEAN s_bRecalculate;

// The tick with the monotonic milliseconds it runs at (the simulator's time
// step is the difference from the previous tick's stamp).
void vTick(U32 u32NowMs);

// Rhumb-line bearing (degrees, 0 to 360) and distance (metres) between two
// Mercator points; 0 metres where either lies beyond 80 degrees of latitude.
double dBearing(const POINT &ptFrom, const POINT &ptTo);
double dDistance(const POINT &ptFrom, const POINT &ptTo);
double dDistanceAlong(const POINT &ptFrom, const POINT &ptTo, double dBearingDeg);

// ---- The boat simulator -------------------------------------------------------------------

typedef struct tag_BOAT_DESCRIPTOR {
  double fHeadingDegrees;
  float fSpeedMetresPerSecond;
  float fSpeedLimitMetresPerSecond;
  float fTurnGain;
  float fRudderAngle;
  float fAccelerationMetresPerSecondPerSecond;
  struct {
    double dX;
    double dY;
  } CurrentPositionDoubleMM;
} BOAT_DESCRIPTOR;

typedef struct tag_SIMULATION_STEP {
  float fAcceleration;
  float fSpeedLimit;
  POINT ptAimpoint;
} SIMULATION_STEP;

extern BOAT_DESCRIPTOR s_BoatDescriptor;
extern POINT s_ptSimulationStartPoint;
extern POINT s_ptAbsoluteAimPoint;
extern U32 s_u32IndexInAimpointList;
extern BOOLEAN s_bSimulatingSquare;
extern POINT s_ptTempRestoreAbsoluteAimPoint;
extern U32 s_u32TempRestoreIndexInAimpointList;
extern BOOLEAN s_bCurrentNavInProgress;
extern U32 s_u32RudderIndex;
// The stamp of the previous step (monotonic milliseconds).
extern U32 s_u32SimulationStamp;

// One step of dDt seconds at the monotonic time u32NowMs (which places the
// rudder disturbance); u32FirstIDTM is the tick's first 'IDTM'. Moves *pB.
// FALSE, nothing moved, when 'IDTM' holds no value.
BOOLEAN bSimulationStep(POINT *pB, double dDt, U32 u32NowMs, U32 u32FirstIDTM);

// ---- The navigation panes ------------------------------------------------------------------

typedef struct tag_VIEW_AND_SPLIT {
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
} VIEW_AND_SPLIT;
// The 16 chart panes whose Quickpane carries the navigation items, in order.
constexpr U32 NAV_VIEW_COUNT = 16;
extern const VIEW_AND_SPLIT s_aNavViews[NAV_VIEW_COUNT];

// ---- The overlays ------------------------------------------------------------------------

// Set by the autopilot part while a new heading is proposed: the boat then
// shows the proposed heading beside the bearing.
extern std::atomic<BOOLEAN> s_bDisplayAPNewHeadingLine;

// ---- The current track ------------------------------------------------------------------

extern BOOLEAN s_bTrackEnable;
extern BOOLEAN s_bAddPowerOnGapPoint;
extern BOOLEAN s_bFTCNavOn;
extern int s_nTrackTickCounter;
extern BOOLEAN s_bTrackingMemoryWarning;
extern BOOLEAN s_bTrackingMemoryWarningDisplayed;
extern U8 s_u8TrackingMemoryWarningTime;

// The "Current Track" list of the "Nav" tab as tracking is on or off.
void vRegisterTrackingMenus(void);
// The recording step of the tick at the boat position P.
void vTrackStep(POINT P);
// Takes the memory warning off the screen (a key press while it shows).
void vRemoveTrackMemoryWarning(void);
// The menus of running tracking and tracking on, without the click.
void vSwitchTrackingOn(void);

// ---- Start-up -------------------------------------------------------------------------------

// The dash pattern family of dashed navigation lines.
constexpr S32 NAV_DASH_PATTERN_FAMILY = 49;
// Registers the dash pattern and the seven bitmap sets of the overlays in
// order; FALSE at the first that the raster library refuses.
BOOLEAN bRegisterOverlayBitmaps(void);

// ---- Tests -------------------------------------------------------------------------------

// The navigation menus' own state back to program start.
void vResetMenuState(void);
// Every state of this header back to its program-start value (timers are
// forgotten, not released).
void vResetState(void);

}  // namespace navtask

// ---- The steps of the task loop (plain functions, so that tests drive them) ------------------

struct tag_MSG_GMSG_DISCONNECT;
struct tag_NETWORK_REGISTER_4DATA_MESSAGE;

// Start-up, before the first wait.
void T_NAV_vInit(void);
// Registers mailbox 16 on port 50816 once the Ethernet interface has an address.
void T_NAV_SetupNetworkInterface(void);
void T_NAV_vHandleShutdown(void);
void T_NAV_vHandleRunSystem(void);
// Step 2 of a reset to defaults (simulation and point of sale only).
void T_NAV_vResetInteractiveNavSim(void);
BOOLEAN T_NAV_bHandlePeerDisconnect(struct tag_MSG_GMSG_DISCONNECT *pMsg);
BOOLEAN T_NAV_bHandleServerConnection(struct tag_NETWORK_REGISTER_4DATA_MESSAGE *pMsg);
// One message (the caller releases it); the whole mailbox; one signalled semaphore.
void T_NAV_vDispatch(GENERIC_MESSAGE *pMsg);
void T_NAV_vServeMailbox(void);
void T_NAV_vServeSemaphore(SEMA sema);
