// The navigation task's side of the trolling-motor autopilot: the autopilot
// track it holds for drawing (followed or being recorded) with its approach
// waypoint, the contour being followed with the lake-chart library's handle,
// and the stored autopilot track being moved or copied at the cursor. All of
// it runs in the navigation task except the lake-chart card notice (chart
// task); the tracks are guarded by RES_NAV_DATA, the library's handles by
// RES_LAKE_CONTOUR, always taken in that order: 104 before 9.
#pragma once

#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav_twr.h"
#include "types.h"

namespace navtask {

constexpr RESOURCE RES_LAKE_CONTOUR = 104;

// The contour being followed: the pick, the offset and its side, the
// library's handle (null: no contour followed) and the track points as the
// library gives them (millionths of a degree, x longitude).
struct FTCDATA_STRUCT {
  char achPickText[32];
  int nPickDepthActual;  // feet
  int anAzimuthFromStart[2];
  int anDeeperFlag[2];
  int anUserPicked[2];
  float fCtrOffsetInMeters;
  int nOffsetSign;  // +1 or -1
  void *pKorvelStructAddr;
  POINT astCtrPoints[NAV_WAKELINE_POINTS];
  int nCtrPoints;
  BOOLEAN bInitiatedByMe;
  BOOLEAN bReverseFTCData;
};

// The autopilot track the autopilot follows or records (owned; null: none)
// and the approach waypoint made for it (0xFFFF: none).
struct ST_NAV_WAKELINE_DATA {
  WAKELINE *pWakeline;
  BOOLEAN bToStart;
  U16 u16wpt;
  U32 u32ClosestTP;
  WAKELINE_TYPE eWklnType;
  BOOLEAN bValidBoatPos;
  POINT ptBoatAtFTCSegStart;
};

extern FTCDATA_STRUCT s_tFTCData;
extern WAKELINE s_tContourWakeline;  // the contour track in Mercator metres, for drawing
extern char sDepthloomKorvelPath[8];
extern char sDepthloomKorvelPathSelected[8];
extern int s_nOffsetWklnTimeout;  // timer ticks before a new offset is sent; -1 none
extern ST_NAV_WAKELINE_DATA s_tNavWklnData;
extern U32 s_u32MoveCopyWklnId;   // the stored track moved or copied; 0xFFFF none
extern WAKELINE s_tMoveCopyWkln;  // its shifted preview

// The colours and styles of the held tracks.
constexpr U32 WKLN_COLOUR_CONTOUR = 19;
constexpr U32 WKLN_COLOUR_RECORDING = 17;

// The stored track being moved or copied is forgotten and its preview emptied.
void vForgetMoveCopyWakeline(void);

// Every state of this header back to program start (tests).
void vResetAutopilotState(void);

}  // namespace navtask

// ---- The autopilot-track events (command 90) ---------------------------------------------

void T_NAV_KORVEL_vExecuteWklnCmd(NAV_KORVEL_DATA_MSG *pMsg);
void T_NAV_KORVEL_vExecuteMenuCmd(NAV_KORVEL_DATA_MSG *pMsg);
void T_NAV_KORVEL_vOnNewAPHeadingMenuExit(void);
// Sends the offset contour after checking its depths.
void T_NAV_KORVEL_vCheckMinDepthAndSendOffsetWkln(void);
// Frees the held track and its temporary approach waypoint (caller holds RES_NAV_DATA).
void T_NAV_KORVEL_vClearNavWakelineInfo(void);
// A waypoint exactly at the position, or a new temporary one (0xFFFF: the table is full).
U16 T_NAV_KORVEL_u16GetOrCreateWaypointIdAtPos(POINT *ptPosMM);

// ---- Follow the contour ------------------------------------------------------------------

BOOLEAN T_NAV_KORVEL_bFollowContour(void *pHandle, int nOptionSelected, float fCountourOffset);
void T_NAV_KORVEL_vExecuteFTCCmd(NAV_KORVEL_DATA_MSG *pMsg);
void T_NAV_KORVEL_vOnFTCStarted(void);
void T_NAV_KORVEL_vEndFTC(void);
void T_NAV_KORVEL_vCheckForMinDepth(void *pHandle);
void T_NAV_KORVEL_vPlayWaterDepthAlarmSound(BOOLEAN bAlarmOn);
void T_NAV_KORVEL_vCancelFTCNavReqFromUser(void);
void T_NAV_KORVEL_vContinueFTCNavReqFromUser(void);
void T_NAV_KORVEL_vOnSetNewAPHeading(void);
// The data-store reactions: 'IPFO', 'IPOT', 'SCLO', 'IPID' and 'IPIO'.
void T_NAV_KORVEL_vHandleContourOffsetChange(float fValue);
void T_NAV_KORVEL_vProcessContourOffsetChange(float fValue, BOOLEAN bValid);
void T_NAV_KORVEL_vProcessLakeLevelOffsetChange(float fValue);
void T_NAV_KORVEL_vProcessWakelineOffsetChange(void);

// ---- Stored autopilot tracks at the cursor -----------------------------------------------

BOOLEAN T_NAV_KORVEL_bIsWakelineUnderNavigation(U32 id);
void T_NAV_vNavigateToCursorWakeline(BOOLEAN bStart);
void T_NAV_vNavigateToCursorWakeline_NavToStart(void);
void T_NAV_vNavigateToCursorWakeline_NavToEnd(void);
void T_NAV_vInitMoveCopyWakeline(void);
void T_NAV_vShowMoveCursorWakelineMenu(void);
void T_NAV_vShowCopyCursorWakelineMenu(void);
void T_NAV_vMoveCursorWakeline(void);
void T_NAV_vCopyCursorWakeline(void);
void T_NAV_vEditCursorWakeline(void);
// The start icon and the name of the cursor's track (the overlay's pass holds RES_NAV_DATA).
void T_NAV_vRenderCurosrWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vDeleteCursorWakeline(void);
