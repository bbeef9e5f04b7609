// The state of the current route's travel, the go-to and the route slots,
// and the small steps their sources share. The current route itself, the leg
// list and the leg's origin are the task's (t_nav_private.h). Everything here
// is guarded by RES_NAV_DATA where another thread (the autopilot link, the
// gateway link) can reach it.
#pragma once

#include "database/h_database.h"
#include "menu/u_menu.h"
#include "nav/t_nav_route.h"
#include "t_nav_private.h"

namespace navtask {

// ---- The travel ------------------------------------------------------------------------------

extern ROUTE *s_pCurrentRoute;  // the saved or given route travelled; null for a go-to
extern BOOLEAN s_bCurrentRouteIsInReverse;
extern U16 s_s16UnifiedRouteSave;  // the autopilot's saved route; 0xFFFF none
extern BOOLEAN s_bUnifiedTempRoute;
// Ends the current navigation as T_NAV_vEndNavigationNow does, except that the
// temporary points pKeep uses (the route about to be travelled; a route
// announced again reuses them) outlive the end. pKeep may be null.
void vEndNavigationKeeping(const ROUTE *pKeep);
extern WAYPOINT s_RouteStartWaypoint;
extern S16 s_s16RouteStartWPIndex;  // -1 none
extern S32 s_s32MiddleWPIndex;      // -1 none
extern S16 s_s16RouteWPCount;
extern BOOLEAN s_bStartedRouteInMiddle;
extern BOOLEAN s_bInitialTravelBackwards;
extern BOOLEAN s_bReverse;
extern BOOLEAN s_bShortenedRoute;

// ---- The go-to and the route slots -----------------------------------------------------------

extern S32 s_aRoutesUnderCursor[NAV_ROUTE_SLOT_COUNT];
extern BOOLEAN s_aDisplayRoutesMenu[NAV_ROUTE_SLOT_COUNT];
extern BOOLEAN s_bSonarCursorView;
// The item names: the routes-under-cursor item of each slot, and each slot's
// four-choice and two-choice list of the go-to menu.
extern const MENU_TEXT_TABLE s_aDisplayedRoutes[NAV_ROUTE_SLOT_COUNT];
extern const MENU_TEXT_TABLE s_aGoToRouteLists[NAV_ROUTE_SLOT_COUNT];
extern const MENU_TEXT_TABLE s_aGoToTravelledRouteLists[NAV_ROUTE_SLOT_COUNT];

// The contour chosen at the cursor for contour following: the lake-chart
// library's selection (null when none) and what its pick reported.
extern void *s_pContourAddr;
extern S32 s_nContourPath;
extern int s_anAzimuthFromStart[2];
extern int s_anDeeperFlag[2];
extern int s_anUserPicked[2];
extern int s_nPickDepthActual;
extern char s_achPickText[32];
extern BOOLEAN s_bInGoToContourMenu;
extern BOOLEAN s_bChartRefreshReqd;

// The contour search at the cursor over the lake-chart data sets the chart
// offers for contour following (the index of the one that held it goes to
// pnPath), and the two-colour picture of the found contour (t_nav_contour.cpp).
void *pFindContourAtCursor(POINT ptCursor, S32 *pnPath);
void vFreeContourSelection(void *pSelection);
void vShowContourSelection(void *pSelection, S32 nPath);

// ---- Shared steps ----------------------------------------------------------------------------

// Data-store reads: a value that is there (bHas) or there and valid (bValid).
bool bHasU32(FOURCHARID id, U32 *pu32);
bool bValidU32(FOURCHARID id, U32 *pu32);
bool bValidS32(FOURCHARID id, S32 *ps32);
bool bIsTrue(FOURCHARID id);
// The boat (x 'ILON', y 'ILAT'), both valid.
bool bBoat(POINT *pBoat);
void vWriteU32(FOURCHARID id, U32 u32);
void vWriteS32(FOURCHARID id, S32 s32);
void vWriteFloat(FOURCHARID id, float f);
void vWriteBool(FOURCHARID id, BOOLEAN b);
// The key clicks and the redraw request.
void vClick(bool bAccepted);
void vRedraw(void);
// A waypoint's position ((0, 0) when there is none) and its name, ended.
POINT ptWaypoint(U32 id);
void vWaypointName(U32 id, char (&sName)[NAV_WAYPOINT_NAME_LEN + 1]);
// 'IDTM' when valid, else 0.
U32 u32NowOrZero(void);
// The leg-list append and mark, the retarget of the active leg from the boat.
void vLegAppend(POINT pt);
void vLegMark(void);
void vRetargetFromBoat(void);
// The course of leg k (from point k - 1 to point k), written to 'ITRK'.
void vWriteLegTrack(U32 k);
// "Reverse" leaves the sixteen panes.
void vRemoveReverseItem(void);
// Hot items on the sixteen navigation panes.
void vRegisterOnNavPanes(MENU_TEXT_TABLE pName, const ICON *pIcon, MENU_PRIORITY ePriority, M_ACTION_FUNCTION *pfn,
                         BOOLEAN bConfirm);
void vUnregisterFromNavPanes(MENU_TEXT_TABLE pName);
// The view and split the route slot items are registered on.
void vSlotPane(U32 *pu32View, U32 *pu32Split);
// Removes every slot item and registers again the routes through the cursor waypoint.
void vRebuildRouteSlots(U32 u32View, U32 u32Split, U32 u32CursorWaypoint);

// Every state of this header back to its program-start value (tests).
void vResetRouteState(void);

}  // namespace navtask
