// Going places: the current route that everything the unit navigates to is
// (its start, appends, the travel of saved routes and of routes held in
// memory, reversal, and the updates the autopilot link and the linked unit
// drive), the go-to key and its menus, ending, skipping and saving
// navigation, arrival, man overboard and the route items at the cursor.
// The calls named in nav/t_nav.h (end, arrival, man overboard, the go-to
// menu's slot actions) are not repeated here.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// ---- The current route ---------------------------------------------------------------------

// Starts a go-to from ptOrigin (a waypoint there, else a new "START") to the
// waypoint nIndex; FALSE when either has no slot.
BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, POINT *ptOrigin);
// The same from the boat; FALSE without a valid position.
BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex);
// Appends a waypoint to the current route (a go-to from the boat when nothing
// is navigated); FALSE when refused.
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex);
// Travels pRoute (u16RouteNdx its saved index, 0xFFFF for none) from point
// u16StartNdx (counted from 1, 0 the whole route), from ptStart when both its
// coordinates are non-zero, else from the boat.
void T_NAV_vTravelRoute(ROUTE *pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, POINT *ptStart);
// Travels a route held in memory heading for its 0-based point u32StartAt;
// TRUE when it could not be set up.
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse);
void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
// The saved-route travel, then the linked unit is told.
void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
// Travels route slot u32Index's route from the cursor's point.
void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse);
// The "Reverse" hot item: the travel turns back towards the point passed last.
void T_NAV_vReverseRoute(void);
// The autopilot link's updates (its own thread).
BOOLEAN T_NAV_bReverseCurrentRoute(void);
// pNewIndexArray is the caller's allocation; it is freed here in every case.
BOOLEAN T_NAV_bReLoadCurrentRoute(U16 *pNewIndexArray, U16 NewIndex, U32 nNewCnt);
BOOLEAN T_NAV_bUpdateCurrentRoute(ROUTE *pUpdatedRoute, U16 NewIndex, BOOLEAN bReversed);
void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx);
BOOLEAN T_NAV_bUpdateCurrentGoToWayPt(WAYPOINT *pWaypt, U16 WayptIndex);
// The linked unit's calls (its own thread).
void T_NAV_vUpdateCurrentRoute(ROUTE *pRoute);
void T_NAV_vSendRemainingCurrentRoute(void);
// TRUE when saved route u32RteId shares a point with the current route.
BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId);

// ---- Ending, skipping and saving -----------------------------------------------------------

typedef void NAV_COMPLETE_FUNCTION(void);
// Ends, or first asks "Save Current Route" when bStopNavConfirm is set and
// the route has points worth keeping; pComplete runs once it has ended.
void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, NAV_COMPLETE_FUNCTION *pComplete);
// The same, then the linked unit is told to stop.
void T_NAV_vEndNavigation(BOOLEAN bEndNavConfirm, NAV_COMPLETE_FUNCTION *pComplete);
void T_NAV_vCancelNavigation(void);
// The end of a navigation the autopilot carried out: the question only when
// the route changed; u16SaveIndex is the autopilot's saved route.
void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_COMPLETE_FUNCTION *pComplete, U16 u16SaveIndex,
                                      BOOLEAN bTempRoute);
// Yes and No of "Save Current Route".
void T_NAV_vSaveRouteAndEndNavigation(void);
void T_NAV_vEndNavigationOnly(void);
void T_NAV_vSaveCurrentRoute(void);
void T_NAV_vSkipNextWaypoint(void);
void T_NAV_vSkipCurrentRouteWaypoint(void);

// ---- Man overboard ------------------------------------------------------------------------

void T_NAV_vStartMOBNavigation(void);
// A linked unit's man overboard (its waypoint id in this unit's tables).
void T_NAV_vInitiateMOB(U16 u16MOBIndex);
void T_NAV_vStopMOB(void);
void T_NAV_vCancelMOB(void);

// ---- Go-to ---------------------------------------------------------------------------------

void T_NAV_vHandleGoTo(void);
void T_NAV_vSelectPointToGoTo(void);
void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *pEntry);
// nCursorWaypoint 0xFFFF goes to the cursor position.
void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick);
void T_NAV_vGoToWaypoint(U32 nIndex);
void T_NAV_vGoToLastWaypoint(void);
void T_NAV_vHandleGoTo_GoToCursorPosition(void);
void T_NAV_vHandleGoTo_ShowFollowContour(void);
// A contour azimuth rounded to a multiple of 90 degrees, truncating toward zero.
constexpr int T_NAV_nRoundContourAzimuth(int nAzimuth) { return (nAzimuth + 45) / 90 * 90; }
// Leaves contour following's choice (the exit of its floating menus).
void T_NAV_vClearContour(void);
// The autopilot track near the cursor (0xFFFF none), the one the cursor
// marks, and its navigation from either end.
U16 T_NAV_nNearByCursorWakeline(void);
void T_NAV_vUpdateCursorWakeline(U32 u32Track);
void T_NAV_vGoToCursorWakeline_NavToStart(void);
void T_NAV_vGoToCursorWakeline_NavToEnd(void);

// ---- Route items at the cursor and route slots ----------------------------------------------

constexpr U32 NAV_ROUTE_SLOT_COUNT = 5;
void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index, U32 u32RouteIndex);
// s32Index -1 removes every slot.
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index);
void T_NAV_vEditCursoredRoute0(void);
void T_NAV_vEditCursoredRoute1(void);
void T_NAV_vEditCursoredRoute2(void);
void T_NAV_vEditCursoredRoute3(void);
void T_NAV_vEditCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute0(void);
void T_NAV_vDeleteCursoredRoute1(void);
void T_NAV_vDeleteCursoredRoute2(void);
void T_NAV_vDeleteCursoredRoute3(void);
void T_NAV_vDeleteCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute(U32 u32Index);
// The last-saved-route item's actions ('CLRT').
void T_NAV_vTravelForward(void);
void T_NAV_vTravelReverse(void);
void T_NAV_vEditLastSavedRoute(void);
void T_NAV_vDeleteLastSavedRoute(void);
// Registers the go-to menu's items of run system: "Go To Point", the single
// route's four choices and each slot's two route lists.
void T_NAV_vRegisterGoToMenuItems(void);
