// The chart information task: the nearest port, tide station, current station
// or AIS target, and what the INFO key shows for a point of the chart (the
// "Port Info" menu, the information page, the pilot book or a photo). Menu
// handlers and the navigation task only send a message; the searches run in
// the task's own thread.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_svc.h"
#include "types.h"

typedef enum tag_INFO_MENU_SELECTION : S32 {
  INFO_MENU_NEAREST_PORT = 0,
  INFO_MENU_NEAREST_TIDE = 1,
  INFO_MENU_NEAREST_CURRENT = 2,
  INFO_MENU_NEAREST_VESSEL = 3,
} INFO_MENU_SELECTION;

typedef enum tag_INFO_REQUEST_TYPE : S32 {
  INFO_REQUEST_INFO = 0,
  INFO_REQUEST_PILOT_BOOK = 1,
  INFO_REQUEST_PANORAMIC_PHOTO = 2,
} INFO_REQUEST_TYPE;

typedef enum tag_PORT_INFO_MENU_SELECTION : S32 {
  PORT_INFO_MENU_INFO = 0,
  PORT_INFO_MENU_PILOT_BOOK = 1,
  PORT_INFO_MENU_PANORAMIC_PHOTO = 2,
} PORT_INFO_MENU_SELECTION;

// Command 71.
typedef struct tag_MSG_CHART_INFO_MENU {
  GENERIC_MESSAGE header;
  INFO_MENU_SELECTION selection;
} MSG_CHART_INFO_MENU;

// Command 72: a chart point in Mercator metres and in degrees.
typedef struct tag_MSG_CHART_INFO_REQUEST {
  GENERIC_MESSAGE header;
  POINT ptMM;
  POSITION pos;
  INFO_REQUEST_TYPE request_type;
  BOOLEAN bIsPortPos;  // photo requests only
} MSG_CHART_INFO_REQUEST;

// Command 74.
typedef struct tag_MSG_PORT_INFO_MENU {
  GENERIC_MESSAGE header;
  PORT_INFO_MENU_SELECTION selection;
} MSG_PORT_INFO_MENU;

// Requests for the information at a chart point (any task; nothing is sent
// before the task has published 'TCIN').
void T_CHART_INFO_vRequest(const POINT *pptMM, const POSITION *pPos);
void T_CHART_INFO_vRequestPilotBook(const POINT *pptMM, const POSITION *pPos);
void T_CHART_INFO_vRequestPanoramicPhoto(const POINT *pptMM, const POSITION *pPos, BOOLEAN bIsPortPos);

// The actions of the "Chart Info" and "Port Info" menus.
void T_CHART_INFO_vChartInfoNearestPort(void);
void T_CHART_INFO_vChartInfoNearestTide(void);
void T_CHART_INFO_vChartInfoNearestCurrent(void);
void T_CHART_INFO_vChartInfoNearestTargetVessel(void);
void T_CHART_INFO_vPortInfoInfo(void);
void T_CHART_INFO_vPortInfoPilotBook(void);
void T_CHART_INFO_vPortInfoPanoramicPhoto(void);
// "Nearest Target Vessel" joins "Chart Info" (once the AIS menus exist).
void T_CHART_INFO_vAddNearestTargetVessel(void);

// What the INFO key shows for the cursor: the "Port Info" menu for a port
// with a pilot-book page or a photo, else the information page (with the
// photo of a chart object there). Runs in the caller's thread, inside its
// recovery point for chart reads.
void T_CHART_INFO_vHandlePortInfoMenu(const POINT *pptCursorMM, const POSITION *pCursorPos);
// The cursor onto the AIS target nearest to the point; TRUE when there was one.
BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(const POINT *pptMM);

// The task (32).
void T_CHART_INFO_vMain(void);
